# A ruler's errand, played through vuldo-dev (palace_errand.script): a character raised to level 9, the
# king of Zarmesh offering the rescue of his daughter from a dungeon of his province, which is taken and
# enters the journal, a save and its load; that dungeon, named by the court, with the captive and her guard
# on its last level (its stairs lead only up), the guard fought and the captive freed, which the player is
# told; the king's pay and the errand completed in the journal. The save made after the pay is left in
# journey-palace-errand-save/ of the build for the artifact rumour's journey. Run by CTest with PROGRAM set
# to vuldo-dev and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-palace-errand-${token})
set(script ${CMAKE_CURRENT_LIST_DIR}/palace_errand.script)

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

file(MAKE_DIRECTORY ${work})
play("the palace errand" ${script} SEED 8)

set(palace "\"map_id\": \"VULDO-MAP-INTERIOR-P01-S00-PALACE\"")
set(errand "You are to free the youngest daughter of the court at Zarmesh from Heketu\\\\u0027s Dungeon")
set(clean "\"escaped_errors\": 0")
expect(${work}/level.json "\"status\": \"LEVEL 9 " ${clean})
expect(${work}/offer.json "${palace}" "\"panel\": \"QUESTDIALOGUE\""
       "\"status\": \"QUEST EVENT [^\"]*GENERATED_QUEST_NATURAL_PRODUCT_OFFER_COMMITTED\"" ${clean})
expect(${work}/accepted.json "\"panel\": \"\"" "\"status\": \"QUEST DIALOGUE [^\"]*QUEST_ACCEPTED\""
       "\"journal\": \\[[^]]*\"Active ${errand}[^\"]*for 4248 gold\\.\"" "\"gold\": 101," ${clean})
expect(${work}/loaded.json "${palace}" "\"status\": \"SLOT 01 LOADED\"" "\"Active ${errand}" ${clean})
expect(${work}/dungeon.json "\"map_id\": \"VULDO-MAP-LOCATION-P01-S42\"" "\"location\": \"VULDO-LOCATION-P01-S42\""
       "\"level\": 0," ${clean})
expect(${work}/first.txt "\nstair 10 10 LEVEL_DOWN\n")
lacks(${work}/first.txt "quest-npc")
expect(${work}/last.json "\"level\": 1," ${clean})
set(captive "VULDO-MAP-LOCATION-P01-S42:L001:quest-npc:VULDO-GENERATED-ACTOR-VULDO_GENERATED_PALACE_ZARMESH_0001")
expect(${work}/last.txt "\nstair 10 10 LEVEL_UP\n" "\nquest-npc 10 26 ${captive}" "\nquest-actor [0-9]+ [0-9]+ ")
lacks(${work}/last.txt "LEVEL_DOWN")
expect(${work}/guard.json "\"foe_dead\": true" ${clean})
expect(${work}/rescued.json "\"status\": \"QUEST EVENT [^\"]*GENERATED_QUEST_ACTOR_OBJECTIVE_COMMITTED_RETURN_TO_ORIGIN\""
       "\"messages\": \\[[^]]*\"You have freed the captive. Return to the court for your reward.\"" ${clean})
lacks(${work}/freed.txt "quest-npc" "quest-actor")
expect(${work}/paid.json "${palace}" "\"status\": \"QUEST EVENT [^\"]*GENERATED_QUEST_REWARD_COMMITTED\""
       "\"gold\": 4349," "\"journal\": \\[[^]]*\"Completed ${errand}" ${clean})
expect(${work}/closed.json "\"panel\": \"\"" "\"gold\": 4349," ${clean})
file(GLOB paid ${work}/user/VuldoGameStartSavesV01/*slot-02*.json)
if(NOT paid)
  fail("no save after the king's pay")
endif()
set(kept ${bin}/../journey-palace-errand-save)
file(REMOVE_RECURSE ${kept})
file(COPY ${paid} DESTINATION ${kept})
file(REMOVE_RECURSE ${work})
