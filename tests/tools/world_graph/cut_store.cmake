cmake_minimum_required(VERSION 3.20)
# The world graph over a store of a few dungeons, built from the sample world as the whole world's store is:
# one story and one procedural dungeon compiled, published, upgraded and extended, with the location registry
# cut to those two, the starting dungeon and the centre province's two system records. The graph must pass,
# write an index with one entry more than the store's catalog, and page through it with `world query`. One
# flipped byte in a stored package stops the load, and a registry that names a dungeon the store lacks fails.
# Run by CTest with PROGRAM set to vuldo-tools.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../world-graph-cut-store-${token})
set(story VULDO-MAP-LOCATION-P00-S32)
set(procedural VULDO-MAP-LOCATION-P00-S34)
set(catalog_name VULDO_PRODUCTION_MAP_PACKAGE_CATALOG_V01.json)
set(index_name VULDO_ATLAS_REVIEW_INDEX_V01.json)

include(${CMAKE_CURRENT_LIST_DIR}/../../support/script_checks.cmake)
set(keep_work TRUE)

set(TOOLS ${PROGRAM})
include(${CMAKE_CURRENT_LIST_DIR}/cut_store_build.cmake)

file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
build_cut_store()
foreach(name IN LISTS bootstrap_inputs)
  file(COPY ${work}/whole/${name} DESTINATION ${work}/lacking)
endforeach()

# The graph passes, and the index has one entry for each catalog entry and one for the starting dungeon.
tool(0 out err world graph --store ${store} --inputs ${work}/cut --out ${work}/graph)
if(NOT out MATCHES "^PASS: 3 maps, [0-9]+ transitions, 0 orphan maps, 0 unresolved, 0 missing reciprocals\n$")
  fail("world graph on the cut store:\n${out}${err}")
endif()
file(READ ${store}/${catalog_name} catalog)
file(READ ${work}/graph/${catalog_name} copied)
if(NOT catalog STREQUAL copied)
  fail("the catalog beside the index is not the store's")
endif()
file(READ ${work}/graph/${index_name} index)
string(JSON catalog_entries LENGTH "${catalog}" entries)
string(JSON index_entries LENGTH "${index}" entries)
math(EXPR expected "${catalog_entries} + 1")
if(NOT index_entries EQUAL expected)
  fail("the index has ${index_entries} entries, not ${expected}")
endif()

# One entry a page: every map once, in the index's order, and a page past the end clamped to the last.
set(seen "")
math(EXPR last "${index_entries} - 1")
foreach(page RANGE 0 ${last})
  tool(0 out err world query --index ${work}/graph/${index_name} --page ${page} --page-size 1)
  string(JSON total GET "${out}" total_pages)
  string(JSON listed LENGTH "${out}" entries)
  string(JSON id GET "${out}" entries 0 map_id)
  string(JSON expected_id GET "${index}" entries ${page} map_id)
  if(NOT total EQUAL index_entries OR NOT listed EQUAL 1 OR NOT id STREQUAL expected_id)
    fail("world query page ${page}:\n${out}")
  endif()
  list(APPEND seen ${id})
endforeach()
foreach(id IN ITEMS ${story} ${procedural} VULDO-MAP-STARTING-DUNGEON-0001)
  if(NOT id IN_LIST seen)
    fail("world query never listed ${id}: ${seen}")
  endif()
endforeach()
tool(0 out err world query --index ${work}/graph/${index_name} --page ${index_entries} --page-size 1)
string(JSON page GET "${out}" page_index)
if(NOT page EQUAL last)
  fail("a page past the end is not the last:\n${out}")
endif()
tool(0 out err world query --index ${work}/graph/${index_name} --family RANDOM_DUNGEON_INSTANCE)
string(JSON total GET "${out}" total_entries)
string(JSON id GET "${out}" entries 0 map_id)
if(NOT total EQUAL 1 OR NOT id STREQUAL procedural)
  fail("world query by family:\n${out}")
endif()

# A store whose one package has a flipped byte: a byte in the middle of the gzip stream is set to another
# value, in place.
file(COPY ${store}/ DESTINATION ${work}/flipped)
set(package ${work}/flipped/maps/${story}.json.gz)
file(SIZE ${package} size)
math(EXPR offset "${size} / 2")
file(READ ${package} byte OFFSET ${offset} LIMIT 1 HEX)
if(byte STREQUAL "41")
  file(WRITE ${work}/byte.txt "B")
else()
  file(WRITE ${work}/byte.txt "A")
endif()
execute_process(COMMAND dd of=${package} bs=1 seek=${offset} conv=notrunc status=none
                INPUT_FILE ${work}/byte.txt RESULT_VARIABLE status)
file(SIZE ${package} flipped_size)
if(NOT status STREQUAL "0" OR NOT flipped_size EQUAL size)
  fail("could not flip a byte of ${package}")
endif()
tool(1 out err world graph --store ${work}/flipped --inputs ${work}/cut --out ${work}/flipped-graph)
if(NOT err MATCHES "WORLD_GRAPH_STORED_PACKAGE_HASH_MISMATCH:${story}")
  fail("the flipped byte did not stop the load:\n${out}${err}")
endif()

# A registry that names a third dungeon, which the store lacks.
cut_registry(${work}/whole/${registry_name} ${work}/lacking/${registry_name} ${story_location}
             ${procedural_location} VULDO-LOCATION-P00-S35 ${system_records})
tool(1 out err world graph --store ${store} --inputs ${work}/lacking --out ${work}/lacking-graph)
if(NOT err MATCHES "ACTIVE_LOCATION_DESTINATION_MAP_MISSING")
  fail("the lacking dungeon did not stop the graph:\n${out}${err}")
endif()
if(EXISTS ${work}/lacking-graph/${index_name})
  fail("a failed graph wrote an index")
endif()

file(REMOVE_RECURSE ${work})
