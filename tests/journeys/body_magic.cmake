# The body and terrain magic (body_magic.script): in the starting dungeon, swimming in the pool and climbing
# out; a save in the water, one on the low ledge and their loads, each back where it was made; levitation; a
# wall opened by spell and walked into, and an earlier save that brings it back; a save in a diagonal wall's
# cell and its load. In the wilderness, a hedge that stops a walk, and once opened by spell lets it through
# in the neighbouring window. A save on a palace's upper level and its load. A boat boarded, rowed and left.
# Run by CTest with PROGRAM set to vuldo-dev and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-body-magic-${token})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)
# No error escaped a frame up to any state that the journey checks.
set(expect_always "\"escaped_errors\": 0")

play("body and magic" body_magic.script)

expect(swimming.json "\"body\": \"swimming\"" "\"cell_x\": 21," "\"cell_y\": 2[01]," "\"feet\": -[0-9]+,")
expect(climbed.json "\"body\": \"dry\"" "\"cell_y\": 24," "\"feet\": 0,")
expect(water-loaded.json "\"status\": \"SLOT 02 LOADED\"" "\"body\": \"swimming\"" "\"cell_y\": 2[01],"
       "\"feet\": -[0-9]+,")
expect(ledge.json "\"cell_x\": 7," "\"cell_y\": 26," "\"feet\": 25,")
expect(ledge-loaded.json "\"status\": \"SLOT 03 LOADED\"" "\"cell_x\": 7," "\"cell_y\": 26," "\"feet\": 25,")
expect(levitating.json "\"body\": \"levitating\"" "\"effects\": \\[[^]]*16")
expect(through.json "\"cell_x\": 4," "\"cell_y\": 26,")
expect(blocked.json "\"status\": \"SLOT 01 LOADED\"" "\"cell_x\": 3," "\"cell_y\": 26,")
expect(diagonal.json "\"cell_x\": 1," "\"cell_y\": 20,")
expect(diagonal-loaded.json "\"status\": \"SLOT 06 LOADED\"" "\"cell_x\": 1," "\"cell_y\": 20,")
set(east "\"map_id\": \"VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P00-S14:BX29:BY31\"")
expect(hedge.json "${east}" "\"cell_x\": 89," "\"cell_y\": 80,")
expect(breach.json "${east}" "\"cell_x\": 87," "\"cell_y\": 80,")
set(marsh "\"map_id\": \"VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P00-S00:BX29:BY32\"")
expect(boarded.json "${marsh}" "\"body\": \"boat\"" "\"cell_y\": 48,")
expect(rowed.json "${marsh}" "\"body\": \"boat\"" "\"cell_y\": (3[6-9]|4[0-5]),")
expect(overboard.json "${marsh}" "\"body\": \"swimming\"")
set(palace "\"map_id\": \"VULDO-MAP-INTERIOR-P03-S00-PALACE\"")
expect(upstairs.json "${palace}" "\"level\": 0," "\"cell_x\": 15," "\"cell_y\": 2,")
expect(upstairs-loaded.json "${palace}" "\"status\": \"SLOT 07 LOADED\"" "\"level\": 0," "\"cell_x\": 15,"
       "\"cell_y\": 2,")
file(REMOVE_RECURSE ${work})
