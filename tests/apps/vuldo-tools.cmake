# The command line of vuldo-tools: help on standard output, and each failure as one line on standard error with
# exit status 1. Run by CTest with PROGRAM set to the program.

function(expect_run expected_status expected_out expected_err)
  execute_process(COMMAND ${PROGRAM} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "vuldo-tools ${ARGN}: exit status ${status}, not ${expected_status}\n${out}${err}")
  endif()
  if(NOT out MATCHES "${expected_out}")
    message(FATAL_ERROR "vuldo-tools ${ARGN}: standard output does not match \"${expected_out}\":\n${out}")
  endif()
  if(NOT err MATCHES "${expected_err}")
    message(FATAL_ERROR "vuldo-tools ${ARGN}: standard error does not match \"${expected_err}\":\n${err}")
  endif()
endfunction()

expect_run(0 "Subcommands:.*\n  inspect  " "^$" --help)
expect_run(0 "--out TEXT REQUIRED" "^$" inspect --help)
expect_run(1 "^$" "^vuldo-tools: A subcommand is required; --help lists them\n$")
expect_run(1 "^$" "^vuldo-tools: The following argument was not expected: nonsense\n$" nonsense)
expect_run(1 "^$" "^vuldo-tools: --out is required\n$" inspect)
expect_run(1 "^$" "^vuldo-tools: INSPECT_NOTHING_TO_READ \\(paths\\)\n$" inspect --out unused)
expect_run(0 "\"event_sequence\":73,[^\n]*\"event_type\":\"ACTOR_REMOVED\"" "^73 events, 11 draws\nSame-seed replay: byte-identical\n$"
           rooms combat --replay)

# probe replacements: a developer's picture for WALLB.SET, kept beside the copy and not in it, is accepted;
# a second entry for the same file is rejected as a duplicate, after the summaries are printed.
string(RANDOM LENGTH 10 token)
set(scratch "${CMAKE_CURRENT_BINARY_DIR}/probe-replacements-${token}")
file(WRITE "${scratch}/copy/WALLB.SET" "classic")
file(WRITE "${scratch}/own/art/wallb.png" "generated picture")
file(WRITE "${scratch}/own/one.json" [[
{ "Entries": [ { "Kind": "voxel", "OriginalFilename": "WALLB.SET", "ReplacementPath": "art/wallb.png" }, ] }
]])
file(WRITE "${scratch}/own/two.json" [[
{
  // the same wall twice
  "entries": [
    { "kind": "VoxelTexture", "originalFilename": "wallb.set", "replacementPath": "art/wallb.png" },
    { "kind": "voxel", "originalFilename": "WALLB.SET", "replacementPath": "art/wallb.png" },
  ],
}
]])
expect_run(0 "\"AcceptedCount\": 1,\n    \"RejectedCount\": 0" "^$"
           probe replacements --data "${scratch}/copy" --profile "${scratch}/own/one.json")
expect_run(1 "\"Status\": \"Rejected\",\n        \"RejectionReasons\": \\[\n          \"duplicate-original-filename\""
           "^vuldo-tools: REPLACEMENT_REJECTED:VoxelTexture:WALLB.SET \\(duplicate-original-filename\\)\n$"
           probe replacements --data "${scratch}/copy" --profile "${scratch}/own/two.json")
file(REMOVE_RECURSE "${scratch}")

# probe on the sample world: runs compare by their fingerprint alone, and the report follows the copy.
get_filename_component(bin "${PROGRAM}" DIRECTORY)
set(sample "${bin}/../sample")

# rooms catalog on the sample world validates; rooms query finds a file by its name.
set(scratch "${CMAKE_CURRENT_BINARY_DIR}/rooms-catalog-${token}")
expect_run(0 "\"asset_count\": [1-9][0-9]*," "^[0-9]+ assets, [0-9]+ placeholders, [0-9]+ previews; the catalog validates"
           rooms catalog --data "${sample}" --out "${scratch}")
expect_run(0 "\"asset_id\":\"ASSET-START.MIF\".*\"primary_reason\":\"COLLISION_OR_INTERACTION_RECORD\"" "^1 assets\n$"
           rooms query --catalog "${scratch}" START.MIF)
expect_run(1 "^$" "^vuldo-tools: ROOMS_QUERY_UNKNOWN_ID:NOTHING.IMG\n$" rooms query --catalog "${scratch}" NOTHING.IMG)
file(REMOVE_RECURSE "${scratch}")
set(scratch "${CMAKE_CURRENT_BINARY_DIR}/probe-report-${token}")
function(probe_json variable)
  execute_process(COMMAND ${PROGRAM} probe ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vuldo-tools probe ${ARGN}: exit status ${status}\n${out}${err}")
  endif()
  set(${variable} "${out}" PARENT_SCOPE)
endfunction()
function(expect_json json expected)
  string(JSON value GET "${json}" ${ARGN})
  if(NOT value STREQUAL expected)
    message(FATAL_ERROR "probe: ${ARGN} is \"${value}\", not \"${expected}\"")
  endif()
endfunction()

probe_json(first --data "${sample}" --fingerprint)
probe_json(second --data "${sample}" --fingerprint)
file(COPY "${sample}/" DESTINATION "${scratch}/copy")
probe_json(moved --data "${scratch}/copy" --fingerprint)
if(NOT first STREQUAL second OR NOT first STREQUAL moved)
  message(FATAL_ERROR "probe: fingerprints differ between runs or folders:\n${first}\n${second}\n${moved}")
endif()
string(JSON total GET "${first}" Sha256)
string(JSON digest_count LENGTH "${first}" ComponentSha256)
if(NOT digest_count EQUAL 22)
  message(FATAL_ERROR "probe --fingerprint: ${digest_count} digests, not 22")
endif()

probe_json(report --data "${sample}")
expect_json("${report}" 0 AssetAvailabilitySummaries 0 MissingAssetCount)
expect_json("${report}" ON PaletteMetadata 0 IsValidForPaletteUse)
expect_json("${report}" 1 Executable PkliteUnpack CandidateOffsetsTried)
expect_json("${report}" 752 Executable PkliteUnpack CompressedStartOffset)
get_filename_component(normal_sample "${sample}" ABSOLUTE)
expect_json("${report}" "${normal_sample}" VuldoDirectory)
# A missing executable is recorded, not raised.
probe_json(no_exe --data "${sample}" --exe ABSENT.EXE)
expect_json("${no_exe}" OFF Executable File Exists)
expect_json("${no_exe}" ABSENT.EXE Executable File RelativePath)
probe_json(lower_exe --data "${sample}" --exe kvd.exe)
expect_json("${lower_exe}" ON Executable File Exists)

# One pixel of the loose wall set changes its texture record and the total, and nothing of the geometry.
execute_process(COMMAND sh -c "printf '\\001' | dd of='${scratch}/copy/WALLB.SET' bs=1 seek=100 conv=notrunc 2>/dev/null")
probe_json(repainted --data "${scratch}/copy" --fingerprint)
string(JSON repainted_total GET "${repainted}" Sha256)
if(repainted_total STREQUAL total)
  message(FATAL_ERROR "probe: a changed pixel left the total unchanged")
endif()
string(JSON names LENGTH "${first}" ComponentSha256)
math(EXPR last "${names} - 1")
foreach(index RANGE ${last})
  string(JSON name MEMBER "${first}" ComponentSha256 ${index})
  string(JSON before GET "${first}" ComponentSha256 ${name})
  string(JSON after GET "${repainted}" ComponentSha256 ${name})
  if(name STREQUAL "TextureMetadata" AND before STREQUAL after)
    message(FATAL_ERROR "probe: a changed pixel left the TextureMetadata digest unchanged")
  elseif(NOT name STREQUAL "TextureMetadata" AND NOT before STREQUAL after)
    message(FATAL_ERROR "probe: a changed pixel changed the ${name} digest")
  endif()
endforeach()

# A developer's picture for WALLB.SET turns its resolution and its bindings to "Replacement".
file(WRITE "${scratch}/own/art/wallb.png" "generated picture")
file(WRITE "${scratch}/own/one.json" [[
{ "Entries": [ { "Kind": "voxel", "OriginalFilename": "WALLB.SET", "ReplacementPath": "art/wallb.png" } ] }
]])
probe_json(replaced --data "${scratch}/copy" --profile "${scratch}/own/one.json" --plans)
string(JSON resolutions GET "${replaced}" Report TextureResolutionSummaries 0 Resolutions)
string(JSON count LENGTH "${resolutions}")
math(EXPR last "${count} - 1")
set(seen_resolution OFF)
foreach(index RANGE ${last})
  string(JSON name GET "${resolutions}" ${index} Filename)
  string(JSON mode GET "${resolutions}" ${index} Mode)
  if(name STREQUAL "WALLB.SET")
    set(seen_resolution ON)
    if(NOT mode STREQUAL "Replacement")
      message(FATAL_ERROR "probe --profile: WALLB.SET resolves as ${mode}")
    endif()
  elseif(mode STREQUAL "Replacement")
    message(FATAL_ERROR "probe --profile: ${name} resolves as a replacement")
  endif()
endforeach()
string(JSON bindings GET "${replaced}" Report MaterialBindingSummaries 0 Bindings)
string(JSON count LENGTH "${bindings}")
math(EXPR last "${count} - 1")
set(wall_bindings 0)
foreach(index RANGE ${last})
  string(JSON name GET "${bindings}" ${index} Filename)
  string(JSON mode GET "${bindings}" ${index} ResolutionMode)
  if(name STREQUAL "WALLB.SET")
    math(EXPR wall_bindings "${wall_bindings} + 1")
    if(NOT mode STREQUAL "Replacement")
      message(FATAL_ERROR "probe --profile: a WALLB.SET binding resolves as ${mode}")
    endif()
  endif()
endforeach()
if(NOT seen_resolution OR wall_bindings EQUAL 0)
  message(FATAL_ERROR "probe --profile: WALLB.SET has no resolution or no binding")
endif()
string(JSON audio_count LENGTH "${replaced}" AudioReplacementSummaries)
string(JSON asset_count LENGTH "${replaced}" AssetResolutionSummaries)
if(audio_count EQUAL 0 OR asset_count EQUAL 0)
  message(FATAL_ERROR "probe --plans: no sound replacement or asset resolution summaries")
endif()

# Without the wall set and with a palette of 0xFF bytes the run still succeeds and says so.
file(REMOVE "${scratch}/copy/WALLB.SET")
execute_process(COMMAND sh -c "head -c 776 /dev/zero | tr '\\000' '\\377' > '${scratch}/copy/PAL.COL'")
probe_json(damaged --data "${scratch}/copy")
expect_json("${damaged}" WALLB.SET AssetAvailabilitySummaries 0 MissingFilenames 0)
string(JSON resolutions GET "${damaged}" TextureResolutionSummaries 0 Resolutions)
string(JSON count LENGTH "${resolutions}")
math(EXPR last "${count} - 1")
set(missing "")
foreach(index RANGE ${last})
  string(JSON mode GET "${resolutions}" ${index} Mode)
  if(mode STREQUAL "Missing")
    string(JSON name GET "${resolutions}" ${index} Filename)
    list(APPEND missing "${name}")
  endif()
endforeach()
if(NOT missing STREQUAL "WALLB.SET")
  message(FATAL_ERROR "probe: the missing textures are \"${missing}\", not WALLB.SET")
endif()
string(JSON palettes GET "${damaged}" PaletteMetadata)
string(JSON count LENGTH "${palettes}")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON name GET "${palettes}" ${index} Filename)
  if(name STREQUAL "PAL.COL")
    expect_json("${palettes}" OFF ${index} IsValidForPaletteUse)
    expect_json("${palettes}" "loose" ${index} File Source)
  endif()
endforeach()
file(REMOVE_RECURSE "${scratch}")

# graybox build on the sample world: nine enemies of the route wake and 58 stay dormant, every source-side
# prerequisite holds, and settings and replacements reach the build.
set(scratch "${CMAKE_CURRENT_BINARY_DIR}/graybox-${token}")
function(graybox_json variable)
  execute_process(COMMAND ${PROGRAM} graybox build ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vuldo-tools graybox build ${ARGN}: exit status ${status}\n${err}")
  endif()
  set(${variable} "${out}" PARENT_SCOPE)
endfunction()
graybox_json(scene --data "${sample}")
expect_json("${scene}" 9 Counts PocActiveEnemyCount)
expect_json("${scene}" 58 Counts DormantEnemyMarkerCount)
expect_json("${scene}" 1 Counts PlayablePawnCount)
expect_json("${scene}" "QYRN Vuldo Graybox Generated" Root Name)
if(NOT scene MATCHES "\"PassedSourceSidePrerequisiteCount\": 21,"
   OR NOT scene MATCHES "\"Status\": \"ReadyForFirstDungeonRoomEncounterPlanProof\""
   OR NOT scene MATCHES "\"Status\": \"PrismPngBridgeNotConfigured\"")
  message(FATAL_ERROR "graybox build: the checklist, rebuild plan or bridge marker is not as expected")
endif()
file(WRITE "${scratch}/no-chunks.json" [[{ "usechunkmeshes": false, "CreatePlayablePawn": false, }]])
graybox_json(plain --data "${sample}" --settings "${scratch}/no-chunks.json")
expect_json("${plain}" 0 Counts ChunkMeshObjectCount)
expect_json("${plain}" 0 Counts PlayablePawnCount)
if(NOT plain MATCHES "\"MissingSourceSidePrerequisites\": \"player-input:playable-pawn-not-requested,")
  message(FATAL_ERROR "graybox build: a build without a pawn does not say so first")
endif()
# A replacement kept inside the copy is rejected, and the rejection stops the build.
file(WRITE "${scratch}/inside.json" "{ \"ReplacementCatalogEntries\": [ { \"Kind\": \"voxel\",
  \"OriginalFilename\": \"WALLB.SET\", \"ReplacementPath\": \"${sample}/WALLB.SET\" } ] }")
expect_run(1 "^$" "^vuldo-tools: Replacement catalog validation rejected 1 entry: VoxelTexture:WALLB.SET->WALLB.SET \\["
           graybox build --data "${sample}" --settings "${scratch}/inside.json")
expect_run(1 "^$" "^vuldo-tools: --data is required\n$" graybox build)
# The exported pictures bind through the manifest: every candidate is accepted and the enemies show theirs.
expect_run(0 "texture_export_manifest.json\n28 files exported, 138 PNG files\n" "^$"
           graybox export-textures --data "${sample}" --out "${scratch}/textures")
file(WRITE "${scratch}/bridged.json"
     "{ \"PrismTextureExportManifestPath\": \"${scratch}/textures/texture_export_manifest.json\" }")
graybox_json(bridged --data "${sample}" --settings "${scratch}/bridged.json")
if(NOT bridged MATCHES "\"Status\": \"ReadyForFirstDungeonPrismPngBridgeBindingProof\""
   OR NOT bridged MATCHES "\"ColorName\": \"ExportedEnemySprite\""
   OR NOT bridged MATCHES "\"MissingRequiredFilenames\": \"GOBLIN.DFA,RAT.DFA\"")
  message(FATAL_ERROR "graybox build: the exported textures do not bind")
endif()
file(REMOVE_RECURSE "${scratch}")

# maps starting-dungeon writes the dungeon's ten files under its own names; the exit gate is among the
# transitions.
set(scratch "${CMAKE_CURRENT_BINARY_DIR}/starting-dungeon-${token}")
expect_run(0 "^[0-9a-f]+  STARTING_DUNGEON_CELL_REGISTRY_V01.jsonl\n.*  STARTING_DUNGEON_NORMALIZED_MAP_V01.json\n.*  VULDO_NORMALIZED_MAP_PACKAGE_SCHEMA_V01.json\n$"
           "^$" maps starting-dungeon --data "${sample}" --out "${scratch}")
file(GLOB written "${scratch}/*")
list(LENGTH written count)
file(READ "${scratch}/STARTING_DUNGEON_TRANSITION_REGISTRY_V01.json" transitions)
if(NOT count EQUAL 10 OR NOT transitions MATCHES "VULDO-MAP-STARTING-DUNGEON-0001:L000:transition:dungeon-exit:")
  message(FATAL_ERROR "maps starting-dungeon: ${count} files, and the transitions hold no exit gate")
endif()
file(REMOVE_RECURSE "${scratch}")

# maps stairs writes the story dungeons' special-wall audit and stair registry; the registry holds sixteen maps
# and passed its check.
set(scratch "${CMAKE_CURRENT_BINARY_DIR}/stairs-${token}")
expect_run(0 "^[^\n]*/VULDO_FIXED_MAP_LEVEL_TRANSITION_SOURCE_AUDIT_V01.json\n[^\n]*/VULDO_FIXED_MAP_LEVEL_TRANSITION_RUNTIME_REGISTRY_V01.json\n$"
           "^$" maps stairs --data "${sample}" --out "${scratch}")
file(READ "${scratch}/VULDO_FIXED_MAP_LEVEL_TRANSITION_RUNTIME_REGISTRY_V01.json" registry)
string(JSON result GET "${registry}" result)
string(JSON maps GET "${registry}" map_count)
if(NOT result STREQUAL "PASS" OR NOT maps EQUAL 16)
  message(FATAL_ERROR "maps stairs: the registry says ${result} over ${maps} maps, not PASS over 16")
endif()
file(REMOVE_RECURSE "${scratch}")

# world palaces writes the palace registry of the copy's city data and its coverage table: 257 palaces, a line
# of the table each, after its header.
set(scratch "${CMAKE_CURRENT_BINARY_DIR}/palaces-${token}")
expect_run(0 "^Wrote [^\n]*: 257 palaces\n$" "^$" world palaces --data "${sample}" --out "${scratch}")
file(READ "${scratch}/VULDO_PALACE_REGISTRY_V01.json" registry)
string(JSON schema GET "${registry}" schema_id)
string(JSON palaces LENGTH "${registry}" palaces)
file(STRINGS "${scratch}/VULDO_PALACE_REGISTRY_V01.csv" lines)
list(LENGTH lines rows)
list(GET lines 0 header)
if(NOT schema STREQUAL "VULDO_PALACE_REGISTRY_V01" OR NOT palaces EQUAL 257 OR NOT rows EQUAL 258
   OR NOT header MATCHES "^LOCATION_ID,LOCATION_NAME,PROVINCE,")
  message(FATAL_ERROR "world palaces: ${schema} with ${palaces} palaces, a table of ${rows} lines under ${header}")
endif()
file(REMOVE_RECURSE "${scratch}")
