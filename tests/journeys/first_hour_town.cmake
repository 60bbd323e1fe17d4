# The first hour's second journey, played by input alone (first_hour_town.script) from the save that the first
# left in journey-first-hour-save/ of the build on arriving in the home town: a purchase in the Iron Forge,
# seen in the gold before and after; the temple open at noon and shut in the evening; rest at the inn; the
# town gate out and back; a save and the quit from the pause menu; and a new run that loads the last save
# and the one made in the shop, and walks out of the shop's door. Run by CTest with PROGRAM set to vuldo-dev and HOME set to a folder of the
# build, after journey-first_hour.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-first-hour-town-${token})
set(script ${CMAKE_CURRENT_LIST_DIR}/first_hour_town.script)

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

file(GLOB arrival ${bin}/../journey-first-hour-save/*slot-02*.json)
if(NOT arrival)
  fail("no save of the first hour's arrival in the home town: run journey-first_hour first")
endif()
file(COPY ${arrival} DESTINATION ${work}/user/VuldoGameStartSavesV01)
play("the first hour in the town" ${script})

set(town "\"map_id\": \"VULDO-MAP-LOCATION-P00-S14\"")
set(store "\"map_id\": \"VULDO-MAP-INTERIOR-P00-S14-L000-X036-Y093\"")
expect(${work}/arrived.json "\"screen\": \"Gameplay\"" "${town}")
# In at the door facing east, the player stands before it facing into the shop, away from its door in the
# south wall, toward the smith.
expect(${work}/store.json "${store}" "\"cell_x\": 9," "\"cell_y\": 12," "\"heading\": 256," "\"escaped_errors\": 0")
expect(${work}/offer.json "${store}" "\"panel\": \"SERVICE\"")
expect(${work}/bought.json "${store}" "\"panel\": \"SERVICE\"" "\"escaped_errors\": 0")
number_of(${work}/store.json gold before)
number_of(${work}/bought.json gold after)
if(NOT after LESS before)
  fail("the purchase in the Iron Forge took no gold: ${before} before, ${after} after")
endif()
message(STATUS "the Iron Forge: ${before} gold before the purchase, ${after} after")
expect(${work}/shop-saved.json "${store}" "\"status\": \"GAME SAVED TO SLOT 04\"")
# Out of the door the player came in by, facing away from it into the street.
expect(${work}/street.json "${town}" "\"cell_x\": 37," "\"cell_y\": 93," "\"heading\": 128," "\"escaped_errors\": 0")

# The temple admits at half past noon and is shut at ten to seven, after the rest, which a rented room allows.
set(temple "\"map_id\": \"VULDO-MAP-INTERIOR-P00-S14-L000-X038-Y034\"")
expect(${work}/temple.json "${temple}")
number_of(${work}/temple.json world_minutes noon)
math(EXPR noon "${noon} % 1440")
if(noon LESS 720 OR NOT noon LESS 1080)
  fail("the temple was entered at minute ${noon} of the day, not in the afternoon")
endif()
number_of(${work}/room.json gold rent)
if(NOT rent LESS after)
  fail("the room at the inn took no gold: ${after} before, ${rent} after")
endif()
expect(${work}/rested.json "\"status\": \"You have rested for 6 hours.\"")
expect(${work}/closed.json "${town}" "\"cell_x\": 39," "\"cell_y\": 34," "\"status\": \"CLOSED_BY_TIME_POLICY")
number_of(${work}/closed.json world_minutes evening)
math(EXPR evening "${evening} % 1440")
if(evening LESS 1080)
  fail("the temple was found shut at minute ${evening} of the day, before 18:00")
endif()
expect(${work}/wilderness.json "\"map_id\": \"VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P00-S14:" "\"escaped_errors\": 0")
expect(${work}/back.json "${town}" "\"cell_x\": 1," "\"cell_y\": 43," "\"escaped_errors\": 0")
expect(${work}/saved.json "${town}" "\"status\": \"GAME SAVED TO SLOT 03\"")
if(EXISTS ${work}/after-quit.json)
  fail("the pause menu's Quit did not end the game")
endif()

# A new run loads the save made at the gate, then the one made in the shop, and walks out of the shop.
file(WRITE ${work}/load.txt "wait 1
load 3
until screen Gameplay 1200
wait 10
state ${work}/loaded-gate.json
load 4
until map_id VULDO-MAP-INTERIOR-P00-S14-L000-X036-Y093 1200
until screen Gameplay 1200
wait 10
state ${work}/loaded-shop.json
walk 9 12
face 0
key E
until map_id VULDO-MAP-LOCATION-P00-S14 600
until screen Gameplay 1200
wait 10
state ${work}/loaded-street.json
")
play("loading the town's saves" ${work}/load.txt)
# The load is told among the messages, as the save is.
expect(${work}/loaded-gate.json "${town}" "\"cell_x\": 1," "\"cell_y\": 43," "\"escaped_errors\": 0"
       "\"Game loaded\\.\"")
number_of(${work}/loaded-shop.json gold loaded)
if(NOT loaded EQUAL after)
  fail("the shop's save holds ${loaded} gold, not the ${after} left after the purchase")
endif()
expect(${work}/loaded-street.json "${town}" "\"cell_x\": 37," "\"cell_y\": 93," "\"heading\": 128,"
       "\"escaped_errors\": 0")

file(REMOVE_RECURSE ${work})
