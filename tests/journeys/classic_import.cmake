# The sample's quest slot imported from the main menu by keys (classic_import.script): it becomes native slot
# 00 standing in its city, its last line names the character and both slots, its palace, city and artifact
# quests are in the journal once each, and a save, a load and another save add nothing. Then its slot with an
# empty pack and a broken created spell (classic_import_pack.script): the gold stays, also after a save and a
# load, and the spellbook opens with a spell in hand. Last its slot inside a tavern
# (classic_import_interior.script): the destroyed wall is gone, also after a save and a load, another tavern of
# the same file keeps it, and the door leads to the street.
# Run by CTest with PROGRAM set to vuldo-dev and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-classic-import-${token})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

play("the classic import" classic_import.script UNSEEDED)
file(READ ${work}/imported.json imported)
foreach(pattern "\"screen\": \"Gameplay\"" "\"status\": \"CLASSIC SLOT 04 IMPORTED TO SLOT 00\""
                "\"map_id\": \"VULDO-MAP-LOCATION-" "\"escaped_errors\": 0"
                "\"Tamsin Hale imported from classic save 04 into save slot 1\\.\"\n *\\]")
  if(NOT imported MATCHES "${pattern}")
    fail("imported.json does not match \"${pattern}\":\n${imported}")
  endif()
endforeach()
# The import tells itself in place of the load.
if(imported MATCHES "Game loaded")
  fail("imported.json tells the import as a plain load:\n${imported}")
endif()

foreach(slot 01 02)
  file(GLOB save ${work}/user/VuldoGameStartSavesV01/*slot-${slot}-*.json)
  if(NOT save)
    fail("no save in slot ${slot}")
  endif()
  file(READ ${save} text)
  foreach(quest PALACE-STOCK-00-[0-9A-F] TAVERN-00-[0-9A-F] ARTIFACT-[0-9a-f])
    string(REGEX MATCHALL "\"stableId\": \"VULDO-JOURNAL-VULDO-DOS-${quest}+\"" entries "${text}")
    list(LENGTH entries count)
    if(NOT count EQUAL 1)
      fail("save ${slot} has ${count} journal entries of the classic ${quest} quest, not 1")
    endif()
  endforeach()
endforeach()

play("the import of the empty pack" classic_import_pack.script USER ${work}/pack-user UNSEEDED)
file(READ ${work}/spellbook.json spellbook)
file(READ ${work}/pack-reloaded.json reloaded)
foreach(pattern "\"panel\": \"SPELLBOOK\"" "\"status\": \"CLASSIC SLOT 01 IMPORTED TO SLOT 00\""
                "\"gold\": [1-9]" "\"spell\": [0-9]" "\"escaped_errors\": 0")
  if(NOT spellbook MATCHES "${pattern}")
    fail("spellbook.json does not match \"${pattern}\":\n${spellbook}")
  endif()
endforeach()
string(REGEX MATCH "\"gold\": [0-9]+" imported_gold "${spellbook}")
if(NOT reloaded MATCHES "${imported_gold},")
  fail("the gold of the empty pack changed after a save and a load (${imported_gold}):\n${reloaded}")
endif()

play("the import inside the tavern" classic_import_interior.script USER ${work}/interior-user UNSEEDED)
foreach(check "interior.json|\"map_id\": \"VULDO-MAP-INTERIOR-P00-S00-L000-X020-Y010\""
              "wall.json|\"cell_x\": 13," "wall-reloaded.json|\"cell_x\": 13,"
              "other-tavern.json|\"cell_x\": 12," "street.json|\"map_id\": \"VULDO-MAP-LOCATION-P00-S00\"")
  string(REPLACE "|" ";" check "${check}")
  list(GET check 0 file)
  list(GET check 1 pattern)
  file(READ ${work}/${file} text)
  if(NOT text MATCHES "${pattern}")
    fail("${file} does not match \"${pattern}\":\n${text}")
  endif()
endforeach()
file(REMOVE_RECURSE ${work})
