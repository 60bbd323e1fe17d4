# The graybox prototype played by a script (graybox_proof.script): the start checkpoint is saved once, the
# opening proof item is taken and its enemy defeated, a door opens, and walking into the exit at (42, 44)
# completes the dungeon slice; a chasm drains health to defeat and respawning returns to the start; a goblin of the
# dungeon walks up to the standing player and strikes. Run by CTest with PROGRAM set to vuldo-dev and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-graybox-proof-${token})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

file(READ ${CMAKE_CURRENT_LIST_DIR}/graybox_proof.script script)
string(CONFIGURE "${script}" script)
file(WRITE ${work}/proof.script "${script}")
execute_process(COMMAND ${PROGRAM} --scene graybox --data ${sample} --headless --script ${work}/proof.script
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  fail("vuldo-dev --scene graybox: exit status ${status}\n${err}")
endif()
expect(${work}/start.json "\"CheckpointSaveCount\": 1," "\"LastFeedbackKind\": \"CheckpointSaved\"")
expect(${work}/door.json "\"CollectedItemCount\": 1," "\"DefeatedEntityCount\": 1," "\"IsOpen\": true")
expect(${work}/exit.json "\"LastFirstDungeonObjectiveStatus\": \"Dungeon slice complete\""
       "\"LastTransitionId\": \"transition:first-dungeon-shift-gate-poc\"" "\"CheckpointSaveCount\": 1,")
expect(${work}/chasm.json "\"IsPlayerDefeated\": true," "\"LastDamageFeedbackKind\": \"Damage\"")
expect(${work}/respawn.json "\"RespawnCount\": 1," "\"IsPlayerDefeated\": false,"
       "\"Name\": \"PlayerSpawn_[^\"]*\",\n *\"Position\": .\n *2.25,\n *[0-9.]+,\n *26.25\n"
       "\"CheckpointSaveCount\": 1,")
expect(${work}/goblin.json "\"LastDamageFeedbackKind\": \"EnemyTimedAttack\"")
if(NOT EXISTS ${work}/exit.png)
  fail("vuldo-dev --scene graybox: no screenshot")
endif()
file(REMOVE_RECURSE ${work})
