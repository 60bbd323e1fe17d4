# The checks that end a test script, such as a journey, with one clear message, and the journeys' run of the
# game.
#
# A script sets `work`, its own folder, before its first check. A failure removes that folder, unless the
# script sets `keep_work` to keep it for a look; the message then says where it is. A relative file name is
# read from `work`. Every `expect` also checks the patterns of the list `expect_always`, when a script sets
# one.

function(fail message)
  if(keep_work)
    message(FATAL_ERROR "${message} (kept in ${work})")
  endif()
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "${message}")
endfunction()

# Fails unless the file matches every pattern given.
function(expect file)
  cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${work} OUTPUT_VARIABLE path)
  file(READ ${path} text)
  foreach(pattern IN LISTS ARGN expect_always)
    if(NOT text MATCHES "${pattern}")
      fail("${file} does not match \"${pattern}\":\n${text}")
    endif()
  endforeach()
endfunction()

# Fails if the file matches any pattern given.
function(lacks file)
  cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${work} OUTPUT_VARIABLE path)
  file(READ ${path} text)
  foreach(pattern IN LISTS ARGN)
    if(text MATCHES "${pattern}")
      fail("${file} matches \"${pattern}\":\n${text}")
    endif()
  endforeach()
endfunction()

# Sets `out` to the whole number that the file's member `name` holds; fails when it holds none.
function(number_of file name out)
  cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${work} OUTPUT_VARIABLE path)
  file(READ ${path} text)
  if(NOT text MATCHES "\"${name}\": (-?[0-9]+)")
    fail("${file} holds no number ${name}:\n${text}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# Sets `out` to the member `name` of a JSON file: a number or a word, or a list's entries as a CMake list.
function(member file name out)
  cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${work} OUTPUT_VARIABLE path)
  file(READ ${path} text)
  string(JSON type TYPE "${text}" ${name})
  if(type STREQUAL "ARRAY")
    set(entries "")
    string(JSON count LENGTH "${text}" ${name})
    if(count GREATER 0)
      math(EXPR last "${count} - 1")
      foreach(at RANGE ${last})
        string(JSON entry GET "${text}" ${name} ${at})
        list(APPEND entries "${entry}")
      endforeach()
    endif()
    set(${out} "${entries}" PARENT_SCOPE)
  else()
    string(JSON value GET "${text}" ${name})
    set(${out} "${value}" PARENT_SCOPE)
  endif()
endfunction()

# play(LABEL SCRIPT [PROGRAM program] [DATA folder] [USER folder] [IN folder] [SEED seed | UNSEEDED]
#      [TIMEOUT seconds] [STATUS status] [SHOW pattern] [QUIET] [ARGS arguments...])
#
# Runs the game headless on the script file SCRIPT and fails unless it ends with the exit status STATUS, 0
# unless given; ANY takes whatever status it ends with. A relative SCRIPT is one of the scripts beside the
# calling file. The game is PROGRAM, on the copy DATA, with the user folder USER, run in the folder IN and
# with the seed SEED: `PROGRAM`, `sample`, `work`/user, `work` and 7 unless given. UNSEEDED gives it no
# seed, so that it takes its own; TIMEOUT kills it after that long; ARGS are more of its arguments; QUIET
# drops what it prints. A failure names LABEL and shows the game's error output, or its lines that match
# SHOW when given. Sets `status` and `err`, that output.
function(play label script)
  cmake_parse_arguments(PARSE_ARGV 2 run "QUIET;UNSEEDED" "PROGRAM;DATA;USER;IN;SEED;TIMEOUT;STATUS;SHOW" "ARGS")
  set(defaults PROGRAM "${PROGRAM}" DATA "${sample}" USER "${work}/user" IN "${work}" SEED 7 STATUS 0)
  while(defaults)
    list(POP_FRONT defaults key value)
    if(NOT DEFINED run_${key})
      set(run_${key} "${value}")
    endif()
  endwhile()
  cmake_path(ABSOLUTE_PATH script BASE_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
  set(extra "")
  set(seed --seed ${run_SEED})
  if(run_UNSEEDED)
    set(seed "")
  endif()
  if(DEFINED run_TIMEOUT)
    list(APPEND extra TIMEOUT ${run_TIMEOUT})
  endif()
  if(run_QUIET)
    list(APPEND extra OUTPUT_QUIET)
  endif()
  execute_process(COMMAND ${run_PROGRAM} --data ${run_DATA} --user-dir ${run_USER} --headless ${seed}
                          --script ${script} ${run_ARGS} WORKING_DIRECTORY ${run_IN} ${extra}
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT run_STATUS STREQUAL "ANY" AND NOT status STREQUAL "${run_STATUS}")
    set(shown "${err}")
    if(DEFINED run_SHOW)
      string(REGEX MATCHALL "[^\n]*(${run_SHOW})[^\n]*" shown "${err}")
      list(JOIN shown "\n" shown)
    endif()
    fail("${label}: exit status ${status}, not ${run_STATUS}\n${shown}")
  endif()
  set(status "${status}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Fails when the game's error output `output` names a surface drawn with the diagnostic material, which stands
# in for one whose material was not found; LABEL names the run.
function(materials_found label output)
  if(output MATCHES "UNRESOLVED_EXPLICIT[^\n]*")
    fail("${label}: a surface has the diagnostic material: ${CMAKE_MATCH_0}")
  endif()
endfunction()

# Fails at once unless each program given, a path into a build, is built; the message names the target that
# builds it, whose name is the program's.
function(built)
  foreach(program IN LISTS ARGN)
    if(NOT EXISTS "${program}")
      get_filename_component(target "${program}" NAME)
      fail("${target} is not built: build the target ${target}")
    endif()
  endforeach()
endfunction()

# A script's own program, PROGRAM, is the first that it needs.
if(DEFINED PROGRAM)
  built(${PROGRAM})
endif()
