# An artifact's rumour, played through vuldo-dev (artifact_rumour.script) from the save that the palace
# errand's journey left in journey-palace-errand-save/ of the build: a citizen of Zarmesh naming the
# informant, the informant in his tavern selling the news and naming the dungeon of its map, which enters the
# journal; that dungeon's four levels with the map on the last (its stairs lead only up), the map naming the
# second dungeon, on screen and in the journal, a save and its load; the second dungeon's four levels with
# the artifact on the last, and the artifact carried once taken. Run by CTest with PROGRAM set to vuldo-dev
# and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-artifact-rumour-${token})
set(script ${CMAKE_CURRENT_LIST_DIR}/artifact_rumour.script)

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

file(GLOB paid ${bin}/../journey-palace-errand-save/*slot-02*.json)
if(NOT paid)
  fail("no save of the palace errand's pay: run journey-palace_errand first")
endif()
file(MAKE_DIRECTORY ${work}/user/VuldoGameStartSavesV01)
file(COPY ${paid} DESTINATION ${work}/user/VuldoGameStartSavesV01)
play("the artifact rumour" ${script} SEED 8)

set(clean "\"escaped_errors\": 0")
set(tavern "\"map_id\": \"VULDO-MAP-INTERIOR-P01-S00-L000-X012-Y018\"")
set(rumour "Sazabib told me of the Ulmara Evermark\\. Its map lies in Cavern of Hakash, in Kharoun\\.")
set(map "VULDO-QUEST-ITEM-ARTIFACT-MAP-14-V01")
set(lead "The self-drawing map shows the Ulmara Evermark at Mines of Kalov, in Lirrafen\\.")
expect(${work}/start.json "\"status\": \"SLOT 02 LOADED\"" "\"gold\": 4349," ${clean})
expect(${work}/rumors.json "\"panel\": \"DIALOGUE\"" "\"dialogue\": \"RUMORS")
expect(${work}/rumour.json "\"location\": \"VULDO-LOCATION-P01-S00\"" "\"panel\": \"QUESTDIALOGUE\""
       "\"status\": \"QUEST EVENT [^\"]*ARTIFACT_RUMOR_CONTACT_REVEALED\"" ${clean})
expect(${work}/informant.json "${tavern}" "\"panel\": \"QUESTDIALOGUE\""
       "\"status\": \"QUEST EVENT [^\"]*ARTIFACT_INFORMANT_INITIAL_OFFER_PRESENTED\"" ${clean})
expect(${work}/bought.json "\"status\": \"QUEST DIALOGUE [^\"]*QUEST_ACCEPTED\"" "\"gold\": 3429,"
       "\"Active ${rumour}\"" ${clean})
foreach(dungeon first second)
  expect(${work}/${dungeon}0.json "\"level\": 0," ${clean})
  foreach(level 1 2 3)
    expect(${work}/${dungeon}${level}.json "\"level\": ${level}," ${clean})
  endforeach()
  foreach(level 0 1 2)
    expect(${work}/${dungeon}${level}.txt "\nstair [0-9]+ [0-9]+ LEVEL_DOWN\n")
    lacks(${work}/${dungeon}${level}.txt "quest-item")
  endforeach()
  lacks(${work}/${dungeon}3.txt "LEVEL_DOWN")
endforeach()
expect(${work}/first0.json "\"map_id\": \"VULDO-MAP-LOCATION-P06-S40\"" "\"location\": \"VULDO-LOCATION-P06-S40\"")
expect(${work}/first3.txt "\nquest-item 48 9 ${map}\n")
expect(${work}/map.json "\"quest_items\": \\[[^]]*${map}"
       "\"status\": \"QUEST EVENT [^\"]*ARTIFACT_QUEST_MAP_ACQUIRED_SECOND_DUNGEON_REVEALED\""
       "\"text\": \"The map [^\"]*ends at Mines of Kalov, in Lirrafen\\.\"" "\"Active ${lead}\"" "\"artifacts\": \\[\\]" ${clean})
expect(${work}/loaded.json "\"status\": \"SLOT 03 LOADED\"" "\"quest_items\": \\[[^]]*${map}" "\"Active ${lead}\""
       ${clean})
expect(${work}/second0.json "\"map_id\": \"VULDO-MAP-LOCATION-P05-S39\"" "\"location\": \"VULDO-LOCATION-P05-S39\"")
expect(${work}/second3.txt "\nquest-item 54 23 VULDO-ARTIFACT-014-V01\n")
expect(${work}/artifact.json "\"status\": \"QUEST EVENT [^\"]*ARTIFACT_QUEST_UNIQUE_ARTIFACT_ACQUIRED\""
       "\"artifacts\": \\[\n *\"0x8E VULDO-ITEM-ARTIFACT-8E-V01\"\n *\\]" "\"Completed ${lead}\"" "You hold the Ulmara Evermark\\."
       ${clean})
lacks(${work}/taken.txt "quest-item")
expect(${work}/tome.json "\"panel\": \"ULMARA\""
       "\"status\": \"The Ulmara Evermark must be completed. distribute every point\\.\"" ${clean})
file(REMOVE_RECURSE ${work})
