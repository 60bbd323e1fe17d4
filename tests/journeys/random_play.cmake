# Random play: random keys, clicks, pad buttons and sticks in each kind of map, with saves and loads among
# them (vuldo-dev's `wander`). It fails when an error escapes a frame, when the player leaves the level or
# has no ground below, or when a save that it wrote does not load.
# Run by CTest with PROGRAM set to vuldo-dev; SEED (the first of the seeds) and FRAMES (for each map) may
# be given with -D, ROUNDS for seeds after the first, and MAPS to play only some kinds.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
if(NOT DEFINED SEED)
  set(SEED 1)
endif()
if(NOT DEFINED FRAMES)
  set(FRAMES 300)
endif()
if(NOT DEFINED ROUNDS)
  set(ROUNDS 1)
endif()
if(NOT DEFINED WORK)
  string(RANDOM LENGTH 12 token)
  set(WORK ${bin}/../journey-random-play-${token})
endif()

# Each kind of map, entered as the atlas review enters it: the starting dungeon, a dungeon of the world, a
# city, the quest palace and a wilderness window beside the home town. A shop and the town's palace are
# entered by their doors from the street, as the player enters them: an interior that the review put the
# player in has no street behind its door, and leaving it fails.
set(kinds starting dungeon city shop palace quest_palace wilderness)
# CI plays four of them, briefly; a long run by hand gives MAPS "all", FRAMES and ROUNDS.
set(starting "")
set(dungeon VULDO-MAP-LOCATION-P00-S34)
set(city VULDO-MAP-LOCATION-P00-S14)
set(shop VULDO-MAP-LOCATION-P00-S14)
set(shop_door "walk 37 93\nface 384\nkey E\nuntil map_id VULDO-MAP-INTERIOR-P00-S14-L000-X036-Y093 600
until screen Gameplay 1200\nwait 5\n")
set(palace VULDO-MAP-LOCATION-P00-S14)
set(palace_door "walk 54 104\nface 0\nkey E\nuntil map_id VULDO-MAP-INTERIOR-P00-S14-PALACE 600
until screen Gameplay 1200\nwait 5\n")
set(quest_palace VULDO-MAP-QUEST-CASTREL-PALACE-V01)
set(wilderness VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P00-S14:BX31:BY31)
if(NOT DEFINED MAPS)
  set(kinds dungeon city shop wilderness)
elseif(NOT MAPS STREQUAL "all")
  set(kinds ${MAPS})
endif()

set(work ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)
set(keep_work TRUE)

math(EXPR last "${SEED} + ${ROUNDS} - 1")
set(frames_run 0)
foreach(seed RANGE ${SEED} ${last})
  foreach(kind IN LISTS kinds)
    set(run ${WORK}/${seed}-${kind})
    file(REMOVE_RECURSE ${run})
    file(MAKE_DIRECTORY ${run})
    set(script "wait 1\nnew-game\nuntil screen Gameplay 600\nwait 5\n")
    if(NOT "${${kind}}" STREQUAL "")
      string(APPEND script "goto ${${kind}}\nwait 5\n${${kind}_door}")
    endif()
    string(APPEND script "wander ${seed} ${FRAMES}\nstate ${run}/end.json\n")
    file(WRITE ${run}/play.txt "${script}")
    execute_process(COMMAND ${PROGRAM} --data ${sample} --user-dir ${run}/user --headless --seed ${seed}
                            --script ${run}/play.txt RESULT_VARIABLE status OUTPUT_VARIABLE out
                            ERROR_VARIABLE err)
    if(NOT status STREQUAL "0")
      string(REGEX MATCHALL "[^\n]*(error|FAILED|RANDOM_PLAY)[^\n]*" errors "${err}")
      list(JOIN errors "\n" errors)
      fail("random play, seed ${seed}, ${kind}: exit status ${status}, not 0\n${errors}")
    endif()
    file(READ ${run}/end.json end)
    if(NOT end MATCHES "\"escaped_errors\": 0")
      fail("random play, seed ${seed}, ${kind}: an error escaped\n${end}")
    endif()
    string(REGEX MATCH "wander: ([0-9]+) frames" counted "${out}")
    math(EXPR frames_run "${frames_run} + ${CMAKE_MATCH_1}")
    file(REMOVE_RECURSE ${run})
  endforeach()
endforeach()
message(STATUS "random play: ${frames_run} frames over seeds ${SEED} to ${last}")
file(REMOVE_RECURSE ${WORK})
