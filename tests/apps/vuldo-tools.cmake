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
