# The land's gates: a settlement of each of the 22 base maps (the first the world lists of each), reached as
# the atlas review reaches it (vuldo-dev's `goto`), left by its nearest city gate into the wilderness and
# entered again by the gate behind the player, by input alone (`gate`), and the player stands beside the
# gate again. Then out of Lumdusk's gate, whose window holds a den's mouth in the open, a citizen met
# outside is asked for the nearest dungeon and points east to it. Every window and every return loads, no
# error escapes a frame, and no surface is drawn with the diagnostic material. Run by CTest with PROGRAM set
# to vuldo-dev and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-the-land-gates-${token})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)
# Every state that the journey checks is in play, and no error escaped a frame up to it.
set(expect_always "\"escaped_errors\": 0" "\"screen\": \"Gameplay\"")

file(WRITE ${work}/places.script "wait 1\nnew-game\nuntil screen Gameplay 600\nwait 5\nplaces ${work}/places.txt\n")
play("the land's gates, places" ${work}/places.script SHOW "error|FAILED")
materials_found("the land's gates, places" "${err}")
file(STRINGS ${work}/places.txt lines REGEX "^location [^ ]+ [a-z_]+ [A-Z0-9]+\\.MIF")
set(bases "")
foreach(line IN LISTS lines)
  string(REPLACE " " ";" words "${line}")
  list(GET words 1 id)
  list(GET words 3 base)
  if(NOT DEFINED settlement_${base})
    set(settlement_${base} ${id})
    list(APPEND bases ${base})
  endif()
endforeach()
list(LENGTH bases count)
if(NOT count EQUAL 22)
  fail("the world's settlements stand on ${count} base maps, not 22: ${bases}")
endif()

# Two games play half the bases each, side by side, each in its own user folder.
set(script_0 "")
set(script_1 "")
set(index 0)
foreach(base IN LISTS bases)
  math(EXPR half "${index} % 2")
  string(APPEND script_${half} "goto ${settlement_${base}}\nwait 10\nstate ${base}-in.json\n"
                               "places ${base}-places.txt\n"
                       "gate\nuntil screen Gameplay 1200\nwait 5\nstate ${base}-out.json\n"
                       "gate\nuntil screen Gameplay 1200\nwait 5\nstate ${base}-back.json\n")
  math(EXPR index "${index} + 1")
endforeach()
# Where is..., then the last of its nine places, Nearest Dungeon.
string(REPEAT "key Down\nwait 5\n" 8 to_the_dungeon)
string(APPEND script_0 "goto VULDO-MAP-LOCATION-P03-S12\nwait 10\ngate\nuntil screen Gameplay 1200\nwait 5\n"
                       "talk\nwait 30\nkey Down\nwait 5\nkey Return\nwait 30\n${to_the_dungeon}key Return\nwait 30\n"
                       "state den-asked.json\n")
set(commands "")
foreach(half 0 1)
  file(WRITE ${work}/gates-${half}.txt "wait 1\nnew-game\nuntil screen Gameplay 600\nwait 5\n${script_${half}}")
  list(APPEND commands COMMAND ${PROGRAM} --data ${sample} --user-dir ${work}/user-${half} --headless --seed 7
       --script ${work}/gates-${half}.txt)
endforeach()
execute_process(${commands} WORKING_DIRECTORY ${work} RESULTS_VARIABLE statuses ERROR_VARIABLE err
                OUTPUT_QUIET)
if(NOT statuses STREQUAL "0;0")
  string(REGEX MATCHALL "[^\n]*(error|FAILED)[^\n]*" errors "${err}")
  list(JOIN errors "\n" errors)
  fail("the land's gates: exit statuses ${statuses}, not 0\n${errors}")
endif()
materials_found("the land's gates" "${err}")

foreach(base IN LISTS bases)
  set(id ${settlement_${base}})
  string(REPLACE "VULDO-MAP-LOCATION-" "VULDO-LOCATION-" location ${id})
  expect(${base}-in.json "\"map_id\": \"${id}\"")
  expect(${base}-out.json "\"map_id\": \"VULDO-MAP-WILDERNESS-WINDOW-V01:${location}:BX[0-9]+:BY[0-9]+\""
         "\"status\": \"WILDERNESS ENTRY")
  expect(${base}-back.json "\"map_id\": \"${id}\"" "\"status\": \"SETTLEMENT RETURN")
  # Back beside a gate of the settlement, where the player left it.
  file(READ ${work}/${base}-back.json back)
  string(REGEX MATCH "\"cell_x\": ([0-9]+),\n  \"cell_y\": ([0-9]+)," _ "${back}")
  set(x ${CMAKE_MATCH_1})
  set(y ${CMAKE_MATCH_2})
  file(STRINGS ${work}/${base}-places.txt gates REGEX "^gate ")
  set(beside FALSE)
  foreach(gate IN LISTS gates)
    string(REPLACE " " ";" words "${gate}")
    list(GET words 1 gx)
    list(GET words 2 gy)
    math(EXPR steps "(${gx} - ${x}) * (${gx} - ${x}) + (${gy} - ${y}) * (${gy} - ${y})")
    if(steps EQUAL 1)
      set(beside TRUE)
    endif()
  endforeach()
  if(NOT beside)
    fail("back in ${id} from its wilderness at ${x},${y}, beside none of its gates: ${gates}")
  endif()
endforeach()
expect(den-asked.json
       "\"map_id\": \"VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P03-S12:BX[0-9]+:BY[0-9]+\""
       "\"dialogue\": \"[^\"]* east[ .][^\"]*\"")
message(STATUS "the land's gates: ${count} base maps left and entered again")
file(REMOVE_RECURSE ${work})
