# A death played through vuldo-dev (death.script): the character of a new game dies in the starting dungeon,
# the death's film and speech play, and the game ends in the main menu. Run by CTest with PROGRAM set to
# vuldo-dev and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-death-${token})
set(script ${CMAKE_CURRENT_LIST_DIR}/death.script)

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

file(MAKE_DIRECTORY ${work})
execute_process(COMMAND ${PROGRAM} --data ${sample} --user-dir ${work}/user --headless --seed 7
                        --script ${script} WORKING_DIRECTORY ${work} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  fail("the death: exit status ${status}, not 0\n${err}")
endif()

# The speech of a death in the early dungeons is Ilvra's, and its film is on screen while it plays.
expect(${work}/death.json "\"screen\": \"Gameplay\"" "\"panel\": \"DEATH\""
       "\"status\": \"EARLY CASTREL DUNGEONS DEATH [^\"]*ILVRA VELLAMOR\"" "\"escaped_errors\": 0")
expect(${work}/menu.json "\"screen\": \"MainMenu\"" "\"escaped_errors\": 0")
file(REMOVE_RECURSE ${work})
