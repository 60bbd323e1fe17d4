# Ilvra's next vision where the opening sends the player, played through vuldo-dev (first_vision.script): out
# of the dungeon, in the wilderness by Miros's gate, a rest at the first level ends with no vision,
# and after the second level is reached a rest there plays the campaign's first vision to its end. Run by
# CTest with PROGRAM set to vuldo-dev and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-first-vision-${token})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

file(MAKE_DIRECTORY ${work})
play("the first vision, first_vision.script" first_vision.script)

set(wild "\"map_id\": \"VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P00-S14:BX30:BY31\"")
expect(${work}/outside.json "${wild}" "\"screen\": \"Gameplay\"")
expect(${work}/level-one.json "${wild}" "\"status\": \"You have rested for 1 hour.\"")
expect(${work}/vision.json "${wild}" "\"status\": \"QUEST CINEMATIC [^\"]*VISION\"")
expect(${work}/after.json "${wild}" "\"status\": \"QUEST CINEMATIC COMPLETE\"" "\"escaped_errors\": 0")
file(REMOVE_RECURSE ${work})
