cmake_minimum_required(VERSION 3.20)
# The atlas review window played through vuldo-dev over the index of a store of a few dungeons, built from
# the sample world with vuldo-tools (atlas_review.script): F10 pauses the game and shows the window, the
# family filter narrows it to the story dungeon, whose second level the window loads, and play goes on there
# after Escape; the script commands load another dungeon's second level, and a new game closes the window. An
# index whose catalog differs is refused at every F10 (atlas_review_refused.script), and in vuldo F10 does
# nothing (atlas_review_plain.script). Run by CTest with PROGRAM set to vuldo-dev and HOME set to a folder of
# the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-atlas-review-${token})
set(TOOLS ${bin}/vuldo-tools)
set(story VULDO-MAP-LOCATION-P00-S32)
set(procedural VULDO-MAP-LOCATION-P00-S34)
set(index_name VULDO_ATLAS_REVIEW_INDEX_V01.json)
set(catalog_name VULDO_PRODUCTION_MAP_PACKAGE_CATALOG_V01.json)

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)
built(${TOOLS} ${bin}/vuldo)
set(keep_work TRUE)

# Each run is on a screen of 1280 by 800, where the scripts' clicks land on the window's buttons. A scripted
# run in which errors escaped a frame ends with status 1.

include(${CMAKE_CURRENT_LIST_DIR}/../tools/world_graph/cut_store_build.cmake)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
build_cut_store()
tool(0 out err world graph --store ${store} --inputs ${work}/cut --out ${work}/graph)

play(atlas_review atlas_review.script USER ${work}/user-atlas_review
     ARGS --size 1280x800 --atlas-index ${work}/graph/${index_name})
set(open "\"status\": \"DEVELOPMENT ATLAS REVIEW OPEN\"")
set(start "\"map_id\": \"VULDO-MAP-STARTING-DUNGEON-0001\"")
# F10 opens the window and the world stands still under it, ten seconds long.
expect(before.json "\"screen\": \"Gameplay\"" "${start}")
expect(open.json "${open}" "${start}")
member(before.json world_minutes minutes)
expect(paused.json "${open}" "\"world_minutes\": ${minutes},")
# Typing in its search field moves nobody.
member(before.json cell_x x)
member(before.json cell_y y)
expect(typed.json "${open}" "\"cell_x\": ${x}," "\"cell_y\": ${y}," "\"panel\": \"\"")
# The story dungeon's second level, from its first walkable cell.
expect(loaded.json "\"map_id\": \"${story}\"" "\"level\": 1," "\"world_minutes\": ${minutes},")
member(loaded.json status status)
if(NOT status MATCHES "^ATLAS LOAD PASS — ${story} / ${story}:L001 / ${story}:L001:cell:[0-9]+:[0-9]+$")
  fail("loaded.json: ${status}")
endif()
# Closed, the game goes on there: time passes and the forward key walks.
expect(closed.json "\"status\": \"DEVELOPMENT ATLAS REVIEW CLOSED\"" "\"panel\": \"\"" "\"map_id\": \"${story}\"")
member(closed.json cell_y closed_y)
member(played.json cell_y played_y)
member(played.json world_minutes played_minutes)
if(played_y EQUAL closed_y OR NOT played_minutes GREATER minutes)
  fail("play did not go on after the window closed: row ${closed_y} to ${played_y}, minute ${played_minutes}")
endif()
expect(played.json "\"map_id\": \"${story}\"" "\"level\": 1,")
expect(commanded.json "\"map_id\": \"${procedural}\"" "\"level\": 1,")
member(commanded.json status status)
if(NOT status MATCHES "^ATLAS LOAD PASS — ${procedural} / ${procedural}:L001 / ")
  fail("commanded.json: ${status}")
endif()
# The new game plays, and the window it closed opens again at the next F10.
expect(new_game.json "${start}" "\"level\": 0,")
member(new_game.json cell_y new_y)
if(new_y EQUAL y)
  fail("the new game after the window does not walk: row ${new_y}")
endif()
expect(reopened.json "${open}" "\"escaped_errors\": 0")

# The same index beside a catalog that puts the story dungeon elsewhere: each F10 is refused.
file(COPY ${work}/graph/ DESTINATION ${work}/spoiled)
file(READ ${work}/spoiled/${catalog_name} catalog)
string(JSON catalog SET "${catalog}" entries 0 location_id "\"VULDO-LOCATION-ELSEWHERE\"")
file(WRITE ${work}/spoiled/${catalog_name} "${catalog}")
play(atlas_review_refused atlas_review_refused.script USER ${work}/user-atlas_review_refused STATUS 1
     ARGS --size 1280x800 --atlas-index ${work}/spoiled/${index_name})
string(REGEX MATCHALL "ATLAS_REVIEW_PRODUCT_IDENTITY_MISMATCH:${story}" refusals "${err}")
list(LENGTH refusals count)
if(NOT count EQUAL 2)
  fail("the spoiled index was refused ${count} times, not twice:\n${err}")
endif()
expect(refused_first.json "\"escaped_errors\": 1")
expect(refused_second.json "\"escaped_errors\": 2")
foreach(file IN ITEMS refused_first.json refused_second.json)
  file(READ ${work}/${file} text)
  if(text MATCHES "ATLAS REVIEW")
    fail("${file}: the refused window opened:\n${text}")
  endif()
endforeach()

# vuldo has no window and no option for it.
play(atlas_review_plain atlas_review_plain.script PROGRAM ${bin}/vuldo USER ${work}/user-atlas_review_plain
     ARGS --size 1280x800)
expect(plain.json "\"screen\": \"Gameplay\"" "${start}" "\"escaped_errors\": 0")
file(READ ${work}/plain.json text)
if(text MATCHES "ATLAS REVIEW")
  fail("F10 did something in vuldo:\n${text}")
endif()
execute_process(COMMAND ${bin}/vuldo --atlas-index ${work}/graph/${index_name} --headless RESULT_VARIABLE status
                OUTPUT_QUIET ERROR_QUIET)
if(status STREQUAL "0")
  fail("vuldo took --atlas-index")
endif()

file(REMOVE_RECURSE ${work})
