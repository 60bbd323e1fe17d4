# A load of an empty slot told where the player looks, played through vuldo-dev (empty_slot.script): F9 at a
# fresh main menu, and F9 in a new game before anything was saved. Run by CTest with PROGRAM set to vuldo-dev
# and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-empty-slot-${token})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

file(MAKE_DIRECTORY ${work})
play("an empty slot's load, empty_slot.script" empty_slot.script)

set(told "No game is saved in the selected slot\\.")
expect(${work}/menu.json "\"screen\": \"MainMenu\"" "\"text\": \"${told}\"")
expect(${work}/play.json "\"screen\": \"Gameplay\"" "\"messages\": \\[[^]]*\"${told}\"")
file(REMOVE_RECURSE ${work})
