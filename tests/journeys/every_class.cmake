# Each of the eighteen classes of the class list, a first-level character made by input alone, leaves the
# starting dungeon alive by the main way and stands in a home town (every_class.script, once a class). Run by
# CTest with PROGRAM set to vuldo-dev and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-every-class-${token})
file(READ ${CMAKE_CURRENT_LIST_DIR}/every_class.script template)

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

# Twelve presses of Right on each row, top to bottom: more than any class's bonus pool; a refused press
# changes nothing.
set(bonus "")
foreach(row RANGE 7)
  foreach(press RANGE 11)
    string(APPEND bonus "key Right\nwait 2\n")
  endforeach()
  string(APPEND bonus "key Down\nwait 2\n")
endforeach()

foreach(entry RANGE 17)
  set(steps "")
  if(entry GREATER 0)
    foreach(press RANGE 1 ${entry})
      string(APPEND steps "key Down\nwait 3\n")
    endforeach()
  endif()
  string(REPLACE "@CLASS_STEPS@\n" "${steps}" script "${template}")
  string(REPLACE "@BONUS_STEPS@\n" "${bonus}" script "${script}")
  set(run ${work}/${entry})
  file(MAKE_DIRECTORY ${run})
  file(WRITE ${run}/class.script "${script}")
  execute_process(COMMAND ${PROGRAM} --data ${sample} --user-dir ${run}/user --headless --seed 7
                          --script ${run}/class.script WORKING_DIRECTORY ${run} RESULT_VARIABLE status
                          ERROR_VARIABLE err)
  file(READ ${run}/listed.json listed)
  string(REGEX MATCH "\"status\": \"[^\"]*\"" class "${listed}")
  if(NOT status STREQUAL "0")
    fail("class list entry ${entry} (${class}): exit status ${status}, not 0\n${err}")
  endif()
  file(READ ${run}/town.json town)
  foreach(pattern "\"screen\": \"Gameplay\"" "\"map_id\": \"VULDO-MAP-LOCATION-" "\"health\": [1-9]"
                  "\"escaped_errors\": 0")
    if(NOT town MATCHES "${pattern}")
      fail("class list entry ${entry} (${class}): the arrival does not match \"${pattern}\":\n${town}")
    endif()
  endforeach()
  foreach(foe rat goblin)
    file(READ ${run}/${foe}.json fought)
    if(NOT fought MATCHES "\"foe_dead\": true")
      fail("class list entry ${entry} (${class}): the ${foe} is not dead:\n${fought}")
    endif()
  endforeach()
  message(STATUS "class list entry ${entry} (${class}) reached the home town")
endforeach()
file(REMOVE_RECURSE ${work})
