# The checks that end a test script, such as a journey, with one clear message.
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
