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
# world map to the second main dungeon, which the villain's film interrupts before it goes on, and its
# piece. The story goes on in three more scripts, each from the save the one before made: the third to fifth
# stages (main_story_stages_3_to_5.script, the third's main dungeon reached on the world map, where the
# villain's film interrupts the journey again), the sixth to eighth (main_story_stages_6_to_8.script),
# and the end (main_story_ending.script): the capital's palace gate, the villain's palace, the Cinder
# Stone, the ending and the return to the capital. At each stage a citizen points to the giver, the journal names the
# giver and the dungeons, the quest items grow by the lead item and the staff piece, a save is loaded and no
# error escapes a frame. Run by CTest with PROGRAM set to vuldo-dev and HOME set to a folder of
# the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-main-story-${token})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

file(MAKE_DIRECTORY ${work})
# Each part of the story is played in the same folders as the others.
play("the main story, main_story.script" main_story.script)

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
# Every clue of the wrong province names the giver's province; only some name the city too.
expect(${work}/clue.json "\"panel\": \"DIALOGUE\"" "\"dialogue\": \"[^\"]*Sundral" "\"escaped_errors\": 0")
set(tablet "\"quest_items\": \\[[^]]*VULDO-QUEST-ITEM-STAFF-LEAD-02-V01")
set(zarmesh "\"location\": \"VULDO-LOCATION-P01-S00\"")
expect(${work}/offer2.json "\"panel\": \"QUESTDIALOGUE\"" "${zarmesh}"
       "\"status\": \"QUEST EVENT [^\"]*MAIN_QUEST_LEAD_OFFERED\"" "\"escaped_errors\": 0")
expect(${work}/riddle.json "\"panel\": \"RIDDLE\"" "\"map_id\": \"VULDO-MAP-LOCATION-P01-S33\"")
expect(${work}/tablet.json "${tablet}" "\"status\": \"QUEST EVENT [^\"]*MAIN_QUEST_LEAD_ITEM_ACQUIRED\""
       "\"text\": \"A clay tablet" "\"escaped_errors\": 0")
expect(${work}/loaded4.json "${tablet}" "\"status\": \"SLOT 04 LOADED\"" "\"escaped_errors\": 0")
expect(${work}/revealed2.json "${zarmesh}" "\"status\": \"QUEST EVENT [^\"]*MAIN_QUEST_DUNGEON_REVEALED\"")
expect(${work}/villain.json "\"map_id\": \"VULDO-MAP-LOCATION-P01-S00\"" "\"status\": \"QUEST CINEMATIC [^\"]*MORPH\""
       "\"escaped_errors\": 0")
expect(${work}/journey.json "\"map_id\": \"VULDO-MAP-LOCATION-P01-S32\"" "\"location\": \"VULDO-LOCATION-P01-S32\""
       "\"panel\": \"STORYINTRO\"" "\"escaped_errors\": 0")
expect(${work}/strong.json "\"status\": \"LEVEL 16 [^\"]*ATTRIBUTES COMMITTED\"" "\"escaped_errors\": 0")
expect(${work}/keshar2.json "\"map_id\": \"VULDO-MAP-LOCATION-P01-S32\"" "\"level\": 2")
expect(${work}/keshar_key.json "You have found a key\\." "\"escaped_errors\": 0")

# The quest items of the stages up to n: each stage's lead item and staff piece.
function(items_through n out)
  set(patterns)
  foreach(k RANGE 1 ${n})
    list(APPEND patterns "\"quest_items\": \\[[^]]*VULDO-QUEST-ITEM-STAFF-LEAD-0${k}-V01"
         "\"quest_items\": \\[[^]]*VULDO-QUEST-ITEM-STAFF-PIECE-0${k}-V01")
  endforeach()
  set(${out} ${patterns} PARENT_SCOPE)
endfunction()

items_through(2 pieces)
expect(${work}/piece2.json ${pieces} "The key unlocks the door\\." "\"status\": \"QUEST CINEMATIC [^\"]*VISION\"")
expect(${work}/vision_after2.json ${pieces} "\"status\": \"QUEST CINEMATIC COMPLETE\"" "\"text\": \"Another length"
       "\"Completed Sister Kasha Ibdar of the temple in Zarmesh" "\"escaped_errors\": 0")

play("the main story, main_story_stages_3_to_5.script" main_story_stages_3_to_5.script)
play("the main story, main_story_stages_6_to_8.script" main_story_stages_6_to_8.script)
expect(${work}/morning.json "\"status\": \"You have rested for 5 hours\\.\"" "\"escaped_errors\": 0")
# The third stage's main dungeon is reached on the world map from Stenvik: the villain's film, with the
# second piece held, interrupts the journey, which then goes on for days into the night; the fourth city
# is reached after a night's rest at an inn.
items_through(2 pieces)
expect(${work}/villain3.json "\"map_id\": \"VULDO-MAP-LOCATION-P02-S00\"" ${pieces}
       "\"status\": \"QUEST CINEMATIC [^\"]*MORPH\"" "\"escaped_errors\": 0")
expect(${work}/main3.json "\"status\": \"WORLD TRAVEL ARRIVAL [^\"]* Hrotharn Deep\"")
expect(${work}/morning4.json "\"status\": \"You have rested for 15 hours\\.\"" "\"escaped_errors\": 0")
# Each stage: its giver, the giver's city, the support dungeon, the main dungeon, the save slot, and the
# word that each of the stage's clues has for where the giver is (a citizen picks one of three).
set(stage3 "Magister Runa Thigar" Stenvik "Eldrun Barrow" "Hrotharn Deep" 06 guild)
set(stage4 "Lady Wenith Lumral" Saeberith "Wenral Stilts" "Lumith Mire" 07 "[Ll]ady")
set(stage5 "Loremaster Orian Tasquin" Vesquin "Tasmel Grotto" "Glasmere Spire" 08 guild)
set(stage6 "Healer Briel Tamwyn" Aeldewin "Ioldew Burrow" "Fernheart Maze" 06 temple)
set(stage7 "Lord Sahmun Jirtal" Jirsah "Ishdah Well" "Zulkarah Tomb" 07 palace)
set(stage8 "Mother Ilsel Ashro" Nethossa "Vareshen Crypt" "Perlamere Sink" 08 temple)
foreach(n RANGE 3 8)
  list(GET stage${n} 0 giver)
  list(GET stage${n} 1 city)
  list(GET stage${n} 2 support)
  list(GET stage${n} 3 main)
  list(GET stage${n} 4 slot)
  list(GET stage${n} 5 hint)
  math(EXPR p "${n} - 1")
  set(here "\"location\": \"VULDO-LOCATION-P0${p}-S00\"")
  math(EXPR before "${n} - 1")
  items_through(${before} earlier)
  expect(${work}/clue${n}.json ${here} "\"panel\": \"DIALOGUE\"" "\"dialogue\": \"[^\"]*${hint}")
  expect(${work}/offer${n}.json ${here} ${earlier} "\"panel\": \"QUESTDIALOGUE\""
         "\"status\": \"QUEST EVENT [^\"]*MAIN_QUEST_LEAD_OFFERED\"" "\"escaped_errors\": 0")
  expect(${work}/accepted${n}.json "\"status\": \"QUEST DIALOGUE [^\"]*MAIN_QUEST_LEAD_ACCEPTED\""
         "\"Active ${giver}[^\"]*${city}[^\"]*${support}")
  set(lead "\"quest_items\": \\[[^]]*VULDO-QUEST-ITEM-STAFF-LEAD-0${n}-V01")
  expect(${work}/lead${n}.json ${lead} "\"map_id\": \"VULDO-MAP-LOCATION-P0${p}-S33\""
         "\"status\": \"QUEST EVENT [^\"]*MAIN_QUEST_LEAD_ITEM_ACQUIRED\"" "\"text\": \"[^\"]*${city}"
         "\"escaped_errors\": 0")
  expect(${work}/revealed${n}.json ${here} ${lead} "\"status\": \"QUEST EVENT [^\"]*MAIN_QUEST_DUNGEON_REVEALED\"")
  expect(${work}/answer${n}.json "\"panel\": \"\"" "\"text\": \"[^\"]*${main}")
  expect(${work}/main${n}.json "\"location\": \"VULDO-LOCATION-P0${p}-S32\"" "\"panel\": \"STORYINTRO\""
         "\"escaped_errors\": 0")
  items_through(${n} pieces)
  expect(${work}/piece${n}.json ${pieces} "\"status\": \"QUEST CINEMATIC [^\"]*VISION\"")
  expect(${work}/vision${n}.json ${pieces} "\"status\": \"QUEST CINEMATIC COMPLETE\"" "\"Completed ${giver}"
         "\"escaped_errors\": 0")
  expect(${work}/loaded-piece${n}.json ${pieces} "\"map_id\": \"VULDO-MAP-LOCATION-P0${p}-S32\""
         "\"status\": \"SLOT ${slot} LOADED\"" "\"escaped_errors\": 0")
endforeach()
foreach(n 4 6 8)
  expect(${work}/lead${n}-riddle.json "\"panel\": \"RIDDLE\"")
endforeach()

expect(${work}/refused.json "\"map_id\": \"VULDO-MAP-LOCATION-P08-S00\""
       "\"status\": \"CASTREL PALACE ENTRY RESTRICTED [^\"]*MAIN CAMPAIGN GATE\"" "ENTRY RESTRICTED\"")

play("the main story, main_story_ending.script" main_story_ending.script)
set(capital "\"map_id\": \"VULDO-MAP-LOCATION-P08-S00\"")
set(palace "\"map_id\": \"VULDO-MAP-QUEST-CASTREL-PALACE-V01\"")
expect(${work}/capital.json ${capital} ${pieces})
expect(${work}/palace.json ${palace} "\"status\": \"QUEST CINEMATIC [^\"]*KESSOK\"" "\"escaped_errors\": 0")
expect(${work}/loaded9.json ${palace} ${pieces} "\"status\": \"SLOT 09 LOADED\"" "\"escaped_errors\": 0")
expect(${work}/palace3.json ${palace} "\"level\": 3")
# The throne hall's text shows on the cell by its door and leaves once the player walks on to the key.
expect(${work}/throne.json ${palace} "\"text\": \"The throne hall")
expect(${work}/palace_key.json "You have found a key\\.")
# The villain falls to fists with the character still above half of his 117 points of health, so that a
# player by hand, less sure of his blows, can outlast him too.
expect(${work}/kessok.json "\"foe\": \"[^\"]*:flat:48\"" "\"foe_dead\": true" "\"health\": ([6-9][0-9]|1[0-9][0-9]),"
       "\"escaped_errors\": 0")
expect(${work}/stone.json ${palace} "The key unlocks the door\\." "\"status\": \"QUEST CINEMATIC [^\"]*\"")
set(ending "\"Completed The Cinder Stone lies cold")
expect(${work}/ending.json ${capital} ${ending} "\"status\": \"RETURNED TO CASTREL CITY\"" "\"escaped_errors\": 0")
expect(${work}/loaded_end.json ${capital} ${ending} "\"status\": \"SLOT 05 LOADED\"")
expect(${work}/after.json "\"map_id\": \"VULDO-MAP-INTERIOR-P08-S00-PALACE\"" "\"escaped_errors\": 0")
file(REMOVE_RECURSE ${work})
