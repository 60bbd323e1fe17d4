# The same seed and input give the same save: same_save.script played twice through vuldo-dev with --seed 7,
# each time in a fresh user folder, leaves two saves that are equal byte for byte. The player stands by a rat
# that bites, and the save holds the timed effect of a spell cast before it. Run by CTest with PROGRAM set to vuldo-dev and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-same_save-${token})
set(save VuldoGameStartSavesV01/vuldo-game-start-save-slot-01-v03.json)

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

foreach(run first second)
  file(MAKE_DIRECTORY ${work}/${run})
  play("the ${run} run" same_save.script USER ${work}/${run}/user IN ${work}/${run})
  if(NOT EXISTS ${work}/${run}/user/${save})
    fail("the ${run} run left no save in slot 1")
  endif()
endforeach()

file(READ ${work}/first/user/${save} first)
if(NOT first MATCHES "SourceSpellId[^,]*: 18,")
  fail("the save holds no effect of the levitation spell:\n${first}")
endif()
file(SHA256 ${work}/first/user/${save} first_hash)
file(SHA256 ${work}/second/user/${save} second_hash)
if(NOT first_hash STREQUAL second_hash)
  file(READ ${work}/second/user/${save} second)
  fail("two runs of the same seed and input gave different saves:\n${first}\n----\n${second}")
endif()
file(REMOVE_RECURSE ${work})
