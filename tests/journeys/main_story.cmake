# The main story's first steps, played through vuldo-dev (main_story.script): the vision at a rest on
# reaching level 2, the ruler of the city it names offering the lead, which is taken and its answer closed
# with the acceptance still on the status line; a save, its load, and the way to the lead's dungeon, where
# the vault's key is found, its door unlocked and the lead's item taken; the item turned in to the ruler,
# whose palace the player goes straight into, leaving the item's text behind; his answer reveals the main
# dungeon, a save and its load, and the way to the main dungeon, which shows its introduction and then its
# arrival text; its three levels down, the vault's key on the last, the first piece of the staff taken from
# the vault and the next vision, with the lead done in the journal; a save and its load, and a citizen of
# Ulrenhald who names the next giver's province and city; that giver's lead taken in Zarmesh's temple, its
# riddle vault answered and its item taken, a save and its load, the item turned in, and the journey on the
# world map to the second main dungeon, which the villain's film interrupts before it goes on. Run by CTest
# with PROGRAM set to vuldo-dev and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-main-story-${token})
set(script ${CMAKE_CURRENT_LIST_DIR}/main_story.script)

function(fail message)
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "${message}")
endfunction()

function(expect file)
  file(READ ${file} text)
  foreach(pattern IN LISTS ARGN)
    if(NOT text MATCHES "${pattern}")
      fail("${file} does not match \"${pattern}\":\n${text}")
    endif()
  endforeach()
endfunction()

file(MAKE_DIRECTORY ${work})
execute_process(COMMAND ${PROGRAM} --data ${sample} --user-dir ${work}/user --headless --seed 7
                        --script ${script} WORKING_DIRECTORY ${work} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  fail("the main story: exit status ${status}, not 0\n${err}")
endif()

set(palace "\"map_id\": \"VULDO-MAP-INTERIOR-P00-S00-PALACE\"")
expect(${work}/vision.json "\"status\": \"QUEST CINEMATIC COMPLETE\"" "\"escaped_errors\": 0")
expect(${work}/offer.json "${palace}" "\"panel\": \"QUESTDIALOGUE\""
       "\"status\": \"QUEST EVENT [^\"]*MAIN_QUEST_LEAD_OFFERED\"")
expect(${work}/accepted.json "\"panel\": \"QUESTDIALOGUE\"" "\"status\": \"QUEST DIALOGUE [^\"]*MAIN_QUEST_LEAD_ACCEPTED\"")
expect(${work}/continued.json "\"panel\": \"\"" "\"status\": \"QUEST DIALOGUE [^\"]*MAIN_QUEST_LEAD_ACCEPTED\"")
expect(${work}/loaded.json "${palace}" "\"location\": \"VULDO-LOCATION-P00-S00\""
       "\"status\": \"SLOT 01 LOADED\"" "\"escaped_errors\": 0")
expect(${work}/support.json "\"map_id\": \"VULDO-MAP-LOCATION-P00-S33\"" "\"escaped_errors\": 0")
expect(${work}/vault.json "\"cell_x\": 14" "\"cell_y\": 25" "\"escaped_errors\": 0")
expect(${work}/item.json "\"quest_items\": \\[[^]]*VULDO-QUEST-ITEM-STAFF-LEAD-01-V01"
       "\"status\": \"QUEST EVENT [^\"]*MAIN_QUEST_LEAD_ITEM_ACQUIRED\"" "\"escaped_errors\": 0")
expect(${work}/item.json "\"text\": \"The riders[^\"]*parchment, stained but whole")
expect(${work}/left.json "${palace}" "\"location\": \"VULDO-LOCATION-P00-S00\"" "\"text\": \"\"")
expect(${work}/revealed.json "${palace}" "\"panel\": \"QUESTDIALOGUE\""
       "\"status\": \"QUEST EVENT [^\"]*MAIN_QUEST_DUNGEON_REVEALED\"" "\"escaped_errors\": 0")
expect(${work}/closed.json "\"panel\": \"\"" "\"text\": \"The riders[^\"]*notes name Ulthren Hollow"
       "\"escaped_errors\": 0")
expect(${work}/loaded2.json "${palace}" "\"status\": \"SLOT 02 LOADED\"" "\"escaped_errors\": 0")
expect(${work}/main.json "\"map_id\": \"VULDO-MAP-LOCATION-P00-S32\"" "\"panel\": \"STORYINTRO\""
       "\"location\": \"VULDO-LOCATION-P00-S32\"" "\"escaped_errors\": 0")
expect(${work}/arrival.json "\"panel\": \"\"" "\"text\": \"Ulthren Hollow was a charcoal burners"
       "\"escaped_errors\": 0")
set(piece "\"quest_items\": \\[[^]]*VULDO-QUEST-ITEM-STAFF-PIECE-01-V01")
expect(${work}/level1.json "\"level\": 1" "\"escaped_errors\": 0")
expect(${work}/level2.json "\"level\": 2" "\"escaped_errors\": 0")
expect(${work}/key.json "You have found a key\\." "\"escaped_errors\": 0")
expect(${work}/piece.json "${piece}" "The key unlocks the door\\." "\"status\": \"QUEST CINEMATIC [^\"]*VISION\"")
expect(${work}/vision2.json "${piece}" "\"status\": \"QUEST CINEMATIC COMPLETE\""
       "\"text\": \"A length of black wood" "\"Completed Lord Haldren Osmir of Ulrenhald" "\"escaped_errors\": 0")
expect(${work}/loaded3.json "${piece}" "\"map_id\": \"VULDO-MAP-LOCATION-P00-S32\"" "\"status\": \"SLOT 03 LOADED\"")
expect(${work}/clue.json "\"panel\": \"DIALOGUE\"" "\"dialogue\": \"[^\"]*Sundral[^\"]*Zarmesh"
       "\"escaped_errors\": 0")
set(tablet "\"quest_items\": \\[[^]]*VULDO-QUEST-ITEM-STAFF-LEAD-02-V01")
set(zarmesh "\"location\": \"VULDO-LOCATION-P01-S00\"")
expect(${work}/offer2.json "\"panel\": \"QUESTDIALOGUE\"" "${zarmesh}"
       "\"status\": \"QUEST EVENT [^\"]*MAIN_QUEST_LEAD_OFFERED\"" "\"escaped_errors\": 0")
expect(${work}/riddle.json "\"panel\": \"RIDDLE\"" "\"map_id\": \"VULDO-MAP-LOCATION-P01-S33\"")
expect(${work}/tablet.json "${tablet}" "\"status\": \"QUEST EVENT [^\"]*MAIN_QUEST_LEAD_ITEM_ACQUIRED\""
       "\"text\": \"A clay tablet" "\"escaped_errors\": 0")
expect(${work}/loaded4.json "${tablet}" "\"status\": \"SLOT 04 LOADED\"" "\"escaped_errors\": 0")
expect(${work}/revealed2.json "${zarmesh}" "\"status\": \"QUEST EVENT [^\"]*MAIN_QUEST_DUNGEON_REVEALED\"")
expect(${work}/villain.json "\"map_id\": \"VULDO-MAP-LOCATION-P01-S00\"" "\"status\": \"QUEST CINEMATIC [^\"]*\""
       "\"escaped_errors\": 0")
expect(${work}/journey.json "\"map_id\": \"VULDO-MAP-LOCATION-P01-S32\"" "\"location\": \"VULDO-LOCATION-P01-S32\""
       "\"panel\": \"STORYINTRO\"" "\"escaped_errors\": 0")
file(REMOVE_RECURSE ${work})
