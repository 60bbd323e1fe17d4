# The first hour's second journey, played by input alone (first_hour_town.script) from the save that the first
# left in journey-first-hour-save/ of the build on arriving in the home town: a purchase in the Iron Emporium,
# seen in the gold before and after. Run by CTest with PROGRAM set to vuldo-dev and HOME set to a folder of the
# build, after journey-first_hour.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-first-hour-town-${token})
set(script ${CMAKE_CURRENT_LIST_DIR}/first_hour_town.script)

function(fail message)
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "${message}")
endfunction()

function(expect file)
  file(READ ${file} text)
  foreach(pattern IN LISTS ARGN)
    if(NOT text MATCHES "${pattern}")
      fail("${file} does not match \"${pattern}\":\n${text}")
    endif()
  endforeach()
endfunction()

# The member's number in a state file.
function(number_of file name out)
  file(READ ${file} text)
  if(NOT text MATCHES "\"${name}\": ([0-9]+)")
    fail("${file} holds no number ${name}:\n${text}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

file(GLOB arrival ${bin}/../journey-first-hour-save/*slot-02*.json)
if(NOT arrival)
  fail("no save of the first hour's arrival in the home town: run journey-first_hour first")
endif()
file(COPY ${arrival} DESTINATION ${work}/user/VuldoGameStartSavesV01)
execute_process(COMMAND ${PROGRAM} --data ${sample} --user-dir ${work}/user --headless --seed 7
                        --script ${script} WORKING_DIRECTORY ${work} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  fail("the first hour in the town: exit status ${status}, not 0\n${err}")
endif()

set(town "\"map_id\": \"VULDO-MAP-LOCATION-P00-S14\"")
set(store "\"map_id\": \"VULDO-MAP-INTERIOR-P00-S14-L000-X036-Y093\"")
expect(${work}/arrived.json "\"screen\": \"Gameplay\"" "${town}")
expect(${work}/store.json "${store}" "\"escaped_errors\": 0")
expect(${work}/offer.json "${store}" "\"panel\": \"SERVICE\"")
expect(${work}/bought.json "${store}" "\"panel\": \"SERVICE\"" "\"escaped_errors\": 0")
number_of(${work}/store.json gold before)
number_of(${work}/bought.json gold after)
if(NOT after LESS before)
  fail("the purchase in the Iron Emporium took no gold: ${before} before, ${after} after")
endif()
message(STATUS "the Iron Emporium: ${before} gold before the purchase, ${after} after")
# Out of the door the player came in by, facing away from it into the street.
expect(${work}/street.json "${town}" "\"cell_x\": 37," "\"cell_y\": 93," "\"heading\": 128," "\"escaped_errors\": 0")

file(REMOVE_RECURSE ${work})
