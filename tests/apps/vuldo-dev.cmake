# The development build of the game: an error that escapes a frame ends the script's run with a failure and
# leaves a diagnostics file in the user folder, with the home folder's path and a secret's value redacted.
# Run by CTest with PROGRAM set to the program and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../vuldo-dev-test-${token})
file(MAKE_DIRECTORY ${work})

function(fail message)
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "${message}")
endfunction()

file(WRITE ${work}/raise.txt "wait 1
raise cannot read $ENV{HOME}/saves/slot0 with password=hunter2
wait 2
")
execute_process(COMMAND ${PROGRAM} --data ${sample} --user-dir ${work}/user --headless --script ${work}/raise.txt
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status STREQUAL "1")
  fail("vuldo-dev: exit status ${status}, not 1\n${err}")
endif()
file(GLOB files ${work}/user/VuldoDiagnostics/vuldo-diagnostic-*Z.json)
list(LENGTH files count)
if(NOT count EQUAL 1)
  fail("vuldo-dev: ${count} diagnostics files, not 1\n${err}")
endif()
if(NOT err MATCHES "wrote ${files}")
  fail("vuldo-dev: standard error does not name ${files}:\n${err}")
endif()
file(READ ${files} text)
foreach(pattern "\"schema\": \"vuldo-crash-diagnostics-v1\"" "\"utc\": \"[0-9]+-[0-9]+-[0-9]+T" "\"screen\": \"Startup\""
        "\"map_id\": \"\"" "\"error\": \"[^\"]*cannot read ~/saves/slot0 with password=\\[REDACTED\\]\""
        "\"events\": \\[")
  if(NOT text MATCHES "${pattern}")
    fail("${files} does not match \"${pattern}\":\n${text}")
  endif()
endforeach()
foreach(secret "hunter2" "$ENV{HOME}")
  string(FIND "${text}" "${secret}" at)
  if(NOT at EQUAL -1)
    fail("${files} holds \"${secret}\":\n${text}")
  endif()
endforeach()
file(REMOVE_RECURSE ${work})
