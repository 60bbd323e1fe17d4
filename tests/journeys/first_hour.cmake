# The first journey, played by input alone (first_hour.script), twice with the same seed: both runs leave the
# same saves, and a new run that loads the first stands in the iron door of the pools again, in the dungeon;
# the music follows the screens, the places and the fight.
# The second save, made on arriving in the home town, is left in journey-first-hour-save/ of the build for the
# town's journey. Run by CTest with PROGRAM set to vuldo-dev and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-first-hour-${token})
set(script ${CMAKE_CURRENT_LIST_DIR}/first_hour.script)

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

foreach(run one two)
  file(MAKE_DIRECTORY ${work}/${run})
  play("the first hour, run ${run}" ${script} USER ${work}/${run}/user IN ${work}/${run})
endforeach()

set(dungeon "\"map_id\": \"VULDO-MAP-STARTING-DUNGEON-0001\"")
# The music: the opening's under the opening, none in the main menu, the character sheet's one piece from the
# first page of creation to the portrait, the dungeon's, the fight's while a foe is near, the town's jingle on
# arrival and then the weather's.
set(music "\"music\": \"VuldoOriginalAudio/")
expect(${work}/one/opening.json "\"screen\": \"OpeningAnimation\"" "${music}PERCNTRO\"")
expect(${work}/one/menu.json "\"screen\": \"MainMenu\"" "\"music\": \"\"")
expect(${work}/one/result.json "${music}SHEET\"")
expect(${work}/one/portrait.json "\"screen\": \"Portrait\"" "${music}SHEET\"")
expect(${work}/one/arrived.json "${music}DEPTHS2\"")
expect(${work}/one/rat.json "${music}FIGHT\"")
expect(${work}/one/town.json "${music}TOWNBELL\"")
expect(${work}/one/town_later.json "\"weather\": \"Overcast\"" "${music}GREYDAY\"")
expect(${work}/one/result.json "\"screen\": \"QuestionnaireResult\"" "\"status\": \"CLASS ")
expect(${work}/one/arrived.json "\"screen\": \"Gameplay\"" "${dungeon}" "\"cell_x\": 2," "\"cell_y\": 26,")
file(READ ${work}/one/arrived.json arrived)
file(READ ${work}/one/turned.json turned)
string(REGEX MATCH "\"heading\": ([0-9]+)" before "${arrived}")
set(before "${CMAKE_MATCH_1}")
string(REGEX MATCH "\"heading\": ([0-9]+)" after "${turned}")
set(after "${CMAKE_MATCH_1}")
# The Right arrow, held for twenty frames of a sixtieth of a second, turns a steady 1.5 degrees a frame: 30
# degrees, 43 of a turn's 512 steps, with no quickening while it is held.
if(before STREQUAL "" OR after STREQUAL "")
  fail("the states before and after the turn hold no heading")
endif()
math(EXPR turned_steps "(${after} - ${before} + 512) % 512")
if(NOT turned_steps EQUAL 43)
  fail("holding the Right arrow for twenty frames turned ${turned_steps} of 512 steps, not 43 (30 degrees)")
endif()
expect(${work}/one/key.json "\"cell_x\": 3," "\"cell_y\": 21,")
expect(${work}/one/through.json "${dungeon}" "\"cell_x\": 5," "\"cell_y\": 23," "\"escaped_errors\": 0")
expect(${work}/one/rat.json "${dungeon}" "\"foe_health\": 0," "\"foe_dead\": true," "\"escaped_errors\": 0")
expect(${work}/one/barred.json "${dungeon}" "\"cell_x\": 20," "\"cell_y\": 30," "\"escaped_errors\": 0")
expect(${work}/one/goblin.json "${dungeon}" "\"foe_dead\": true," "\"escaped_errors\": 0")
expect(${work}/one/town.json "\"screen\": \"Gameplay\"" "\"map_id\": \"VULDO-MAP-LOCATION-P00-S14\""
       "\"escaped_errors\": 0")
# Both fights are won with health to spare.
file(READ ${work}/one/town.json town)
string(REGEX MATCH "\"health\": ([0-9]+)" health "${town}")
if(NOT CMAKE_MATCH_1 GREATER 0)
  fail("the player reached the town with ${health}")
endif()

foreach(slot 01 02)
  file(GLOB saves_one ${work}/one/user/VuldoGameStartSavesV01/*slot-${slot}*.json)
  file(GLOB saves_two ${work}/two/user/VuldoGameStartSavesV01/*slot-${slot}*.json)
  if(NOT saves_one OR NOT saves_two)
    fail("the first hour left no save in slot ${slot}: '${saves_one}' '${saves_two}'")
  endif()
  file(SHA256 ${saves_one} one)
  file(SHA256 ${saves_two} two)
  if(NOT one STREQUAL two)
    fail("the same seed and script gave two saves: ${saves_one} and ${saves_two} differ")
  endif()
endforeach()
set(handoff ${bin}/../journey-first-hour-save)
file(REMOVE_RECURSE ${handoff})
file(COPY ${saves_one} DESTINATION ${handoff})

file(WRITE ${work}/load.txt "wait 1
load 1
until screen Gameplay 1200
wait 10
state ${work}/loaded.json
")
play("loading the first hour's save" ${work}/load.txt USER ${work}/one/user)
expect(${work}/loaded.json "${dungeon}" "\"cell_x\": 20," "\"cell_y\": 30," "\"escaped_errors\": 0")

file(REMOVE_RECURSE ${work})
