# The development build of the game: an error that escapes a frame ends the script's run with a failure and
# leaves a diagnostics file in the user folder, with the home folder's path and a secret's value redacted; and
# the wilderness: out of the home town by its city gate, two window shift lines crossed eastwards on foot, a
# save in the window loaded there, back westwards and through the gate to the point of departure; and a
# journey across the world map; a shop left after a save and a new run; an automap note; and a spell made,
# bought and cast; tavern work accepted, its item fetched and paid once; a holiday's notice shown once; and the
# journeys' helpers walk, face, goto and gate; the vision of a rest at level 2; and a death's film, ending in
# the main menu; and a HUD click held back by the input ownership; a loot pile opened by a click and by a tap;
# the world map asked for from the HUD by mouse and pad, and the pad's presses on the enhanced bar; a haggle
# whose counter-offer field is left by Escape; and a wound that jolts the world view for a moment.
# Run by CTest with PROGRAM set to the program and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../vuldo-dev-test-${token})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

file(WRITE ${work}/raise.txt "wait 1
raise cannot read $ENV{HOME}/saves/slot0 with password=hunter2
wait 2
")
play("vuldo-dev" ${work}/raise.txt UNSEEDED STATUS 1)
file(GLOB files ${work}/user/VuldoDiagnostics/vuldo-diagnostic-*Z.json)
list(LENGTH files count)
if(NOT count EQUAL 1)
  fail("vuldo-dev: ${count} diagnostics files, not 1\n${err}")
endif()
if(NOT err MATCHES "wrote ${files}")
  fail("vuldo-dev: standard error does not name ${files}:\n${err}")
endif()
file(READ ${files} text)
expect(${files} "\"schema\": \"vuldo-crash-diagnostics-v1\"" "\"utc\": \"[0-9]+-[0-9]+-[0-9]+T"
       "\"screen\": \"Startup\"" "\"map_id\": \"\""
       "\"error\": \"[^\"]*cannot read ~/saves/slot0 with password=\\[REDACTED\\]\"" "\"events\": \\[")
foreach(secret "hunter2" "$ENV{HOME}")
  string(FIND "${text}" "${secret}" at)
  if(NOT at EQUAL -1)
    fail("${files} holds \"${secret}\":\n${text}")
  endif()
endforeach()
# The seed fixes the home town: Miros, whose western gate is the cell beside the arrival. The scripts that
# play in the town begin with a new game walked out of the starting dungeon by its gate.
set(new_game_in_town "wait 1
new-game
until screen Gameplay 600
place 5952 6080 0
down W
wait 20
up W
until status SHIFT GATE ARRIVAL — Miros 600
")
# The weapon is drawn for the walks west after the load: a wayfarer who meets the player unarmed stops
# before them, and the wilderness places its wayfarers where they can reach the player.
# The far ground's colliders follow some frames after its streaming reports PASS.
file(WRITE ${work}/wilderness.txt "${new_game_in_town}place 192 5568 384
wait 5
key E
until status WILDERNESS ENTRY — Miros 3000
place 11900 5568 128
wait 240
down W
until status WILDERNESS WINDOW 31,31 600
up W
place 11900 5568 128
wait 240
down W
until status WILDERNESS WINDOW 32,31 600
up W
until streaming PASS 3000
until colliders 21 600
state ${work}/streamed.json
save 3
load 3
until screen Gameplay 1200
wait 5
state ${work}/loaded.json
key Q
wait 60
place 4900 5568 384
wait 240
down W
until status WILDERNESS WINDOW 31,31 1200
up W
place 4900 5568 384
wait 240
down W
until status WILDERNESS WINDOW 30,31 1200
up W
place 8128 5568 128
wait 5
key E
until status SETTLEMENT RETURN — Miros 600
wait 5
state ${work}/returned.json
")
play("vuldo-dev wilderness" ${work}/wilderness.txt USER ${work}/wild)
expect(streamed.json "\"continuous_streaming_result\": \"PASS\"" "\"continuous_collision_proxy_count\": 21")
expect(loaded.json "\"map_id\": \"VULDO-MAP-WILDERNESS-WINDOW-V01:[^\"]*:BX32:BY31\"" "\"escaped_errors\": 0")
expect(returned.json "\"cell_x\": 1," "\"cell_y\": 43," "\"escaped_errors\": 0")

# The world map: refused in the starting dungeon; in the home town, the first province, a search for "a",
# and a journey confirmed with Enter that ends in Athbran at the quoted date, with the arrival notice.
file(WRITE ${work}/journey.txt "wait 1
new-game
until screen Gameplay 600
wait 5
key M
wait 5
state ${work}/refused.json
place 5952 6080 0
down W
wait 20
up W
until status SHIFT GATE ARRIVAL — Miros 600
wait 10
key M
wait 5
key Right
wait 5
key Return
wait 5
key E
wait 5
type a
wait 5
key Return
wait 5
key Return
wait 5
key Return
wait 5
key Return
until status WORLD TRAVEL ARRIVAL — Athbran 600
wait 5
state ${work}/arrived.json
")
play("vuldo-dev journey" ${work}/journey.txt USER ${work}/journey)
expect(refused.json "\"panel\": \"\"" "\"map_id\": \"VULDO-MAP-STARTING-DUNGEON-0001\"")
# Noon of the first day and 8 days and 8 hours on the road: 8:00 in the evening of the 9th.
expect(arrived.json "\"screen\": \"Gameplay\"" "\"panel\": \"ENTRYNOTICE\""
       "\"map_id\": \"VULDO-MAP-LOCATION-P00-S26\"" "\"world_minutes\": 358320" "\"escaped_errors\": 0")

# A shop of the home town: entered from before its door at noon, saved inside, loaded by a new run, and left
# by its exit, which stands the player on the cell before the door, facing away from it.
file(WRITE ${work}/shop-in.txt "${new_game_in_town}wait 10
place 1472 960 0
wait 5
key E
until status ENTERED — VULDO-MAP-INTERIOR-P00-S14-L000-X011-Y008 600
wait 5
save 1
")
file(WRITE ${work}/shop-out.txt "wait 1
load 1
until screen Gameplay 1200
wait 10
state ${work}/shop-loaded.json
look 900 0
wait 3
key E
until status RETURNED — VULDO-MAP-LOCATION-P00-S14 600
wait 5
state ${work}/shop-left.json
")
foreach(run shop-in shop-out)
  play("vuldo-dev ${run}" ${work}/${run}.txt USER ${work}/shop)
endforeach()
expect(shop-loaded.json "\"map_id\": \"VULDO-MAP-INTERIOR-P00-S14-L000-X011-Y008\"" "\"cell_x\": 9," "\"cell_y\": 12,"
       "\"escaped_errors\": 0")
expect(shop-left.json "\"map_id\": \"VULDO-MAP-LOCATION-P00-S14\"" "\"cell_x\": 11," "\"cell_y\": 7,"
       "\"heading\": 256," "\"escaped_errors\": 0")

# The automap: a note begun with a right click on the map, dropped by Escape while the map stays open, then
# typed again and confirmed; it is in the save, and the automap of a new run that loads the save shows it.
file(WRITE ${work}/note.txt "wait 1
new-game
until screen Gameplay 600
wait 10
key Tab
wait 10
click 490 412 1
wait 5
type Key
wait 5
key Escape
wait 5
state ${work}/note-escaped.json
click 490 412 1
wait 5
type Key here
wait 5
key Return
wait 5
key Tab
wait 5
save 2
")
file(WRITE ${work}/note-load.txt "wait 1
load 2
until screen Gameplay 1200
wait 10
key Tab
wait 10
state ${work}/note-loaded.json
")
foreach(run note note-load)
  play("vuldo-dev ${run}" ${work}/${run}.txt USER ${work}/note)
endforeach()
file(READ ${work}/note-escaped.json escaped)
if(NOT escaped MATCHES "\"panel\": \"AUTOMAP\"")
  fail("Escape in the note closed the automap:\n${escaped}")
endif()
file(GLOB saves ${work}/note/VuldoGameStartSavesV01/*slot-02*.json)
file(READ ${saves} saved)
string(REGEX MATCHALL "\"text\": \"Key[^\"]*\"" notes "${saved}")
if(NOT notes STREQUAL "\"text\": \"Key here\"")
  fail("the save holds the notes \"${notes}\", not the one typed")
endif()
expect(note-loaded.json "\"panel\": \"AUTOMAP\"" "\"escaped_errors\": 0")
# The starting dungeon's riddle: posed on its cell; the right answer closes it and opens the stone door, and
# coming back to the cell poses it no more. Its response stays up until Return confirms it.
file(WRITE ${work}/riddle.txt "wait 1
new-game
until screen Gameplay 600
wait 5
place 4288 5184 0
wait 60
state ${work}/riddle-posed.json
type shadow
wait 2
key Return
wait 30
state ${work}/riddle-answered.json
key Return
wait 30
state ${work}/riddle-solved.json
place 4416 5184 0
wait 5
place 4288 5184 0
wait 30
state ${work}/riddle-again.json
")
play("vuldo-dev riddle" ${work}/riddle.txt USER ${work}/riddle)
file(READ ${work}/riddle-posed.json posed)
if(NOT posed MATCHES "\"panel\": \"RIDDLE\"")
  fail("the riddle's cell did not pose it:\n${posed}")
endif()
file(READ ${work}/riddle-answered.json answered)
if(NOT answered MATCHES "\"panel\": \"RIDDLE\"")
  fail("the riddle's response did not stay up until confirmed:\n${answered}")
endif()
foreach(name solved again)
  file(READ ${work}/riddle-${name}.json state)
  if(NOT state MATCHES "\"panel\": \"\"")
    fail("the riddle ${name}: a panel is still open:\n${state}")
  endif()
endforeach()
# A walk asked for while the riddle's prompt is open fails at once and says why, rather than wait behind it.
file(WRITE ${work}/riddle-walk.txt "wait 1
new-game
until screen Gameplay 600
wait 5
place 4288 5184 0
until panel RIDDLE 60
walk 33 38
")
play("vuldo-dev walk behind the riddle" ${work}/riddle-walk.txt USER ${work}/riddle-walk STATUS 1)
if(NOT err MATCHES "INPUT_SCRIPT_LINE_FAILED:7: SCRIPT_WALK_PANEL_OPEN:RIDDLE at 33,40: answer or close it")
  fail("the walk behind the riddle's prompt did not fail at once with the panel named:\n${err}")
endif()
# The spellmaker of the home town's mages guild: a name typed, left by Escape and typed again; the first
# effect stepped on to Restore Health on the caster; the spell bought with the starting gold, readied from
# the spellbook and cast on the wounded caster.
file(WRITE ${work}/spellmaker.txt "${new_game_in_town}wait 10
place 2752 12096 384
wait 5
key E
until status ENTERED — VULDO-MAP-INTERIOR-P00-S14-L000-X020-Y094 600
wait 10
place 1088 1600 256
wait 5
key E
wait 10
key Down
wait 2
key Down
wait 2
key Return
wait 20
key Return
wait 5
type Vig
wait 5
key Escape
wait 5
state ${work}/spellmaker-name.json
key Return
wait 5
type or
wait 5
key Return
wait 5
key Down
wait 2
key Down
wait 2
key Down
wait 2
key Return
wait 20
key Return
wait 5
key Right
wait 3
key Right
wait 3
key Right
wait 3
key Right
wait 3
key Right
wait 3
key Right
wait 3
key Right
wait 3
key Right
wait 3
key Right
wait 3
key Right
wait 3
key Right
wait 3
key Right
wait 3
key Down
wait 3
key Right
wait 3
key Escape
wait 5
key Up
wait 2
key Up
wait 2
key Left
wait 3
key Down
wait 2
key Down
wait 2
key Down
wait 2
key Down
wait 2
key Return
wait 10
key Escape
wait 10
key Escape
wait 10
key K
wait 30
key Down
wait 3
key Down
wait 3
key Return
wait 10
wound 10
wait 10
key Mouse2
wait 5
state ${work}/spellmaker-cast.json
")
play("vuldo-dev spellmaker" ${work}/spellmaker.txt USER ${work}/spellmaker)
file(READ ${work}/spellmaker-name.json named)
if(NOT named MATCHES "\"panel\": \"SPELLMAKER\"")
  fail("Escape in the spell's name left the spellmaker:\n${named}")
endif()
expect(spellmaker-cast.json "\"panel\": \"\"" "\"Vigor ready.\"" "\"status\": \"SPELL VIGOR " "\"escaped_errors\": 0")


# Tavern work: arriving in the home town fills its stock; in the inn entered from the west, the innkeeper's
# rumours of work offer it, and the player accepts. The smith of The Iron Forge hands over the splintered
# staff, and back at the inn the innkeeper's work pays for it once.
set(work_rumour "place 1344 1856 256
wait 10
key E
wait 20
key Down
wait 3
key Down
wait 3
key Down
wait 3
key Return
wait 30
key Down
wait 3
key Return
wait 40
")
file(WRITE ${work}/tavern.txt "${new_game_in_town}wait 10
place 8640 11840 128
wait 5
key E
until status ENTERED — VULDO-MAP-INTERIOR-P00-S14-L000-X068-Y092 600
wait 10
place 1344 1856 256
wait 10
key E
wait 20
key Down
wait 3
key Down
wait 3
key Down
wait 3
key Return
wait 30
key Down
wait 3
key Return
wait 40
state ${work}/tavern-offer.json
key Return
wait 30
key Return
wait 30
state ${work}/tavern-accepted.json
place 1344 2112 0
wait 5
key E
until status RETURNED — VULDO-MAP-LOCATION-P00-S14 600
wait 10
place 4800 11968 384
wait 5
key E
until status ENTERED — VULDO-MAP-INTERIOR-P00-S14-L000-X036-Y093 600
wait 10
place 1216 1216 256
wait 10
key E
wait 30
state ${work}/tavern-picked-up.json
key Return
wait 10
place 1216 1600 0
wait 5
key E
until status RETURNED — VULDO-MAP-LOCATION-P00-S14 600
wait 10
place 8640 11840 128
wait 5
key E
until status ENTERED — VULDO-MAP-INTERIOR-P00-S14-L000-X068-Y092 600
wait 10
${work_rumour}state ${work}/tavern-paid.json
key Return
wait 30
${work_rumour}state ${work}/tavern-paid-again.json
")
play("vuldo-dev tavern" ${work}/tavern.txt USER ${work}/tavern)
file(READ ${work}/tavern-accepted.json accepted)
expect(tavern-offer.json "\"panel\": \"QUESTDIALOGUE\"" "GENERATED_QUEST_NATURAL_PRODUCT_OFFER_COMMITTED")
expect(tavern-accepted.json "\"panel\": \"\"" "QUEST_ACCEPTED" "\"escaped_errors\": 0")
expect(tavern-picked-up.json "\"panel\": \"QUESTDIALOGUE\"" "GENERATED_QUEST_TARGET_ITEM_ACQUIRED_RETURN_TO_ORIGIN")
string(REGEX MATCH "\"gold\": [0-9]+" gold_accepted "${accepted}")
string(REGEX MATCH "\"experience\": [0-9]+" experience_accepted "${accepted}")
string(REGEX MATCH "[0-9]+" gold_accepted "${gold_accepted}")
string(REGEX MATCH "[0-9]+" experience_accepted "${experience_accepted}")
math(EXPR gold_paid "${gold_accepted} + 20")
math(EXPR experience_paid "${experience_accepted} + 200")
expect(tavern-paid.json "GENERATED_QUEST_REWARD_COMMITTED" "\"gold\": ${gold_paid},"
       "\"experience\": ${experience_paid},")
expect(tavern-paid-again.json "\"gold\": ${gold_paid}," "\"experience\": ${experience_paid}," "\"escaped_errors\": 0")

# A holiday: a room taken at the home town's inn for four days, and rests there into the 243rd day of the year,
# Hearthwarming; the street shows the day's notice once, and neither a second visit that day nor a load of
# a save made then shows it again.
file(WRITE ${work}/holiday.txt "${new_game_in_town}wait 10
place 8640 11840 128
wait 5
key E
until status ENTERED — VULDO-MAP-INTERIOR-P00-S14-L000-X068-Y092 600
wait 10
place 1344 1856 256
wait 10
key E
wait 20
key Down
wait 3
key Return
wait 30
key Return
wait 20
type 4
wait 3
key Return
wait 20
key Return
wait 20
key Escape
wait 20
key R
wait 3
key Return
wait 3
type 24
wait 2
key Return
wait 328
key R
wait 3
key Return
wait 3
type 24
wait 2
key Return
wait 328
key R
wait 3
key Return
wait 3
type 14
wait 2
key Return
wait 208
place 1344 2112 0
wait 5
key E
until status RETURNED — VULDO-MAP-LOCATION-P00-S14 600
until status HOLIDAY NOTICE — HEARTHWARMING 120
state ${work}/holiday-notice.json
key Return
wait 20
place 8640 11840 128
wait 5
key E
until status ENTERED — VULDO-MAP-INTERIOR-P00-S14-L000-X068-Y092 600
wait 10
place 1344 2112 0
wait 5
key E
until status RETURNED — VULDO-MAP-LOCATION-P00-S14 600
wait 30
state ${work}/holiday-again.json
save 1
load 1
until screen Gameplay 600
wait 30
state ${work}/holiday-loaded.json
")
play("vuldo-dev holiday" ${work}/holiday.txt USER ${work}/holiday)
file(READ ${work}/holiday-notice.json notice)
if(NOT notice MATCHES "\"panel\": \"ENTRYNOTICE\"")
  fail("the holiday's notice does not show:\n${notice}")
endif()
foreach(file holiday-again holiday-loaded)
  expect(${file}.json "\"panel\": \"\"" "\"map_id\": \"VULDO-MAP-LOCATION-P00-S14\"" "\"escaped_errors\": 0")
endforeach()

# The journeys' helpers: a walk to the starting dungeon's portcullis, which wants a key and ends the walk
# before it, turns made exactly, and a load of the home town as the atlas review makes it, where a walk goes
# round what stands in the streets to the door of a shop, which opens on the shop.
file(WRITE ${work}/helpers.txt "wait 1
new-game
until screen Gameplay 600
wait 5
walk 3 23
face 384
face 5
state ${work}/helpers-faced.json
goto VULDO-MAP-LOCATION-P00-S14
wait 10
walk 11 7
face 0
key E
until status ENTERED — VULDO-MAP-INTERIOR-P00-S14-L000-X011-Y008 600
state ${work}/helpers-shop.json
")
file(WRITE ${work}/helpers-locked.txt "wait 1
new-game
until screen Gameplay 600
wait 5
walk 46 47
")
play("vuldo-dev helpers" ${work}/helpers.txt USER ${work}/helpers)
play("vuldo-dev helpers" ${work}/helpers-locked.txt USER ${work}/helpers STATUS ANY)
if(NOT status STREQUAL "1" OR NOT err MATCHES "SCRIPT_WALK_BLOCKED:4,23 by the door at 4,23")
  fail("vuldo-dev helpers: the walk through the locked portcullis ended with ${status}:\n${err}")
endif()
# With seed 13002 a citizen stands in the cell before the palace's door, where the walk ends, and stays while
# the player is near: the walk steps back out of its way, waits for it to walk on, and then goes in.
file(WRITE ${work}/helpers-taken.txt "wait 1
new-game
until screen Gameplay 600
wait 5
goto VULDO-MAP-LOCATION-P00-S14
wait 5
walk 54 104
face 0
key E
until map_id VULDO-MAP-INTERIOR-P00-S14-PALACE 600
")
play("vuldo-dev helpers: the walk to the palace's door, its cell taken" ${work}/helpers-taken.txt
     USER ${work}/helpers-taken SEED 13002 SHOW SCRIPT)
# From the street before the inn, the nearest gate of the home town lies across it: the walk takes most of a
# minute, and the gate is still taken.
file(WRITE ${work}/helpers-gate.txt "wait 1
new-game
until screen Gameplay 600
wait 5
goto VULDO-MAP-LOCATION-P00-S14
wait 10
place 8640 11840 128
wait 5
gate
state ${work}/helpers-gate.json
")
play("vuldo-dev helpers: the gate across the town" ${work}/helpers-gate.txt USER ${work}/helpers-gate)
expect(helpers-gate.json "\"map_id\": \"VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P00-S14:")
expect(helpers-faced.json "\"map_id\": \"VULDO-MAP-STARTING-DUNGEON-0001\"" "\"cell_x\": 3," "\"cell_y\": 23,"
       "\"heading\": 5,")
expect(helpers-shop.json "\"map_id\": \"VULDO-MAP-INTERIOR-P00-S14-L000-X011-Y008\"" "\"escaped_errors\": 0")

# A classic save slot of the sample imported from the main menu: the tavern slot resumes where it stood, and
# its door leads back to the street.
file(WRITE ${work}/import.txt "wait 10
key Return
wait 20
key Escape
wait 20
key Escape
wait 20
key Escape
until screen MainMenu 3000
wait 5
click 640 584
wait 10
click 640 144
wait 5
click 968 728
until screen Gameplay 4000
wait 30
state ${work}/imported.json
place 1344 2112 0
wait 5
key E
until map_id VULDO-MAP-LOCATION-P00-S00 600
wait 5
state ${work}/left.json
")
play("vuldo-dev import" ${work}/import.txt USER ${work}/import UNSEEDED)
expect(imported.json "\"map_id\": \"VULDO-MAP-INTERIOR-P00-S00-L000-X020-Y010\"" "\"cell_x\": 11," "\"cell_y\": 16,"
       "\"heading\": 384," "\"status\": \"CLASSIC SLOT 02 IMPORTED TO SLOT 00\"")
# The tavern's door leads to its street.
expect(left.json "\"map_id\": \"VULDO-MAP-LOCATION-P00-S00\"" "\"cell_x\": 21," "\"cell_y\": 10,"
       "\"escaped_errors\": 0")

# A death in the starting dungeon: its film plays with the early death's speech, and its end is the main menu,
# where the music stops.
file(WRITE ${work}/death.txt "wait 1
new-game
until screen Gameplay 600
wait 5
wound 10000
until panel DEATH 600
wait 30
state ${work}/dying.json
until screen MainMenu 3000
wait 60
state ${work}/dead.json
")
play("vuldo-dev death" ${work}/death.txt USER ${work}/death)
expect(dying.json "\"panel\": \"DEATH\"" "\"status\": \"EARLY CASTREL DUNGEONS DEATH")
expect(dead.json "\"music\": \"\"" "\"escaped_errors\": 0")

# The mages guild: inside a building the world's registry knows only the town outside, and the guild's
# keeper, spoken to in the opening of his counter, opens the services without a failure of the quest talk.
file(WRITE ${work}/guild.txt "${new_game_in_town}wait 10
place 2752 12096 384
wait 5
key E
until status ENTERED — VULDO-MAP-INTERIOR-P00-S14-L000-X020-Y094 600
wait 10
walk 8 12
face 256
wait 5
key E
wait 30
state ${work}/guild.json
")
play("vuldo-dev guild" ${work}/guild.txt USER ${work}/guild)
file(READ ${work}/guild.json guild)
if(NOT guild MATCHES "\"panel\": \"SERVICE\"" OR guild MATCHES "FAILED CLOSED")
  fail("the mages guild's keeper does not open the services cleanly:\n${guild}")
endif()

# The vision: experience to reach level 2, its points distributed, and a rest of an hour; the rest plays the
# vision with its speech, which ends by itself and leaves play to go on.
file(WRITE ${work}/vision.txt "wait 1
new-game
until screen Gameplay 600
wait 5
experience 400
key R
wait 3
key Return
wait 3
type 1
wait 2
key Return
until panel LEVELUPNOTICE 1200
key Space
until panel LEVELUP 120
key Right
wait 2
key Right
wait 2
key Right
wait 2
key Right
wait 2
key Return
wait 10
key R
wait 3
key Return
wait 3
type 1
wait 2
key Return
until status QUEST CINEMATIC — VISION 1200
wait 30
state ${work}/vision.json
until status QUEST CINEMATIC COMPLETE 12000
key J
wait 10
state ${work}/after-vision.json
")
play("vuldo-dev vision" ${work}/vision.txt USER ${work}/vision)
file(READ ${work}/vision.json vision)
if(NOT vision MATCHES "\"music\": \"VuldoOriginalAudio/VISION\"")
  fail("the vision plays without its music:\n${vision}")
endif()
expect(after-vision.json "\"panel\": \"JOURNAL\"" "\"escaped_errors\": 0")

# A HUD button answers a left click only when the classic screens grant the press: the interaction cursor
# switched on while the right button is held leaves the next click to wait for its release.
file(WRITE ${work}/hud.txt "new-game
until screen Gameplay 4000
wait 30
mouse 644 744
down Mouse1
wait 3
key X
wait 5
click 644 744
wait 10
state ${work}/hud-held.json
up Mouse1
wait 5
click 644 744
wait 10
state ${work}/hud-released.json
")
play("vuldo-dev hud" ${work}/hud.txt USER ${work}/hud UNSEEDED)
file(READ ${work}/hud-held.json held)
file(READ ${work}/hud-released.json released)
if(NOT held MATCHES "\"panel\": \"\"" OR NOT released MATCHES "\"panel\": \"USEITEM\"")
  fail("the HUD's inventory button does not wait for a held press to end:\n${held}\n${released}")
endif()

# A loot pile opened by the pointer keeps its pop-up: the click on the pile in the starting dungeon, a cell
# ahead, and a tap shorter than a frame, whose press comes to the pop-up in the frame it opens, neither takes
# from it nor dismisses it.
foreach(press "click 700 440" "mouse 700 440\ndown Mouse0\nup Mouse0")
  file(WRITE ${work}/pile.txt "new-game
until screen Gameplay 4000
wait 30
place 2624 3264 256
wait 30
key X
wait 5
${press}
wait 10
state ${work}/pile.json
")
  play("vuldo-dev pile" ${work}/pile.txt USER ${work}/pile UNSEEDED)
  file(READ ${work}/pile.json pile)
  if(NOT pile MATCHES "\"panel\": \"CONTAINER\"")
    fail("a press on the pile (${press}) does not leave its loot pop-up open:\n${pile}")
  endif()
endforeach()

# The Automap button's second press asks for the world map, which the starting dungeon refuses: a right click
# with the mouse, and the pad's right shoulder with its pointer on the button; a left click opens the automap.
file(WRITE ${work}/worldmap.txt "new-game
until screen Gameplay 4000
wait 30
key X
wait 5
click 528 648 1
wait 10
state ${work}/worldmap-mouse.json
click 528 648
wait 10
state ${work}/worldmap-left.json
")
play("vuldo-dev world map" ${work}/worldmap.txt USER ${work}/worldmap UNSEEDED)
file(READ ${work}/worldmap-mouse.json mouse)
file(READ ${work}/worldmap-left.json left)
if(NOT mouse MATCHES "\"panel\": \"\"" OR NOT mouse MATCHES "You cannot travel from here."
   OR NOT left MATCHES "\"panel\": \"AUTOMAP\"")
  fail("the Automap button's right click does not ask for the world map:\n${mouse}\n${left}")
endif()

# The pad: its pointer starts at the middle of the classic bar once the interaction cursor is on, and the right
# stick moves it at 4 classic pixels a frame. On the classic bar the right shoulder over the Automap button asks
# for the world map; beside the enhanced bar the south button presses the action under the pointer, the quick
# menu's Open (the equipment) at the lower left of its list, and the small map beyond the middle.
file(WRITE ${work}/pad.txt "new-game
until screen Gameplay 4000
wait 30
pad LeftShoulder
wait 5
stick right -1 0
wait 7
stick right 0 0
wait 3
pad RightShoulder
wait 10
state ${work}/pad-worldmap.json
")
file(MAKE_DIRECTORY ${work}/pad-classic)
file(WRITE ${work}/pad-classic/vuldo-launcher-v01.json
     "{\"schemaId\":\"VULDO_LAUNCHER_SETTINGS_V01\",\"settings\":{\"controlProfile\":\"Controller\"},\"dataPath\":\"\"}")
play("vuldo-dev pad" ${work}/pad.txt USER ${work}/pad-classic UNSEEDED)
file(READ ${work}/pad-worldmap.json pad)
if(NOT pad MATCHES "You cannot travel from here.")
  fail("the pad's right shoulder on the Automap button does not ask for the world map:\n${pad}")
endif()
foreach(press "open;-1 -0.227;28;INVENTORY" "map;1 0;15;AUTOMAP")
  list(GET press 0 name)
  list(GET press 1 stick)
  list(GET press 2 frames)
  list(GET press 3 panel)
  file(WRITE ${work}/enhanced-${name}.txt "new-game
until screen Gameplay 4000
wait 30
pad LeftShoulder
wait 5
stick right ${stick}
wait ${frames}
stick right 0 0
wait 3
state ${work}/enhanced-${name}-before.json
pad South
wait 40
state ${work}/enhanced-${name}.json
")
  file(MAKE_DIRECTORY ${work}/enhanced-${name})
  file(WRITE ${work}/enhanced-${name}/vuldo-launcher-v01.json
       "{\"schemaId\":\"VULDO_LAUNCHER_SETTINGS_V01\",\"settings\":{\"hudProfile\":\"ClassicEnhanced\",\"controlProfile\":\"Controller\"},\"dataPath\":\"\"}")
  play("vuldo-dev enhanced ${name}" ${work}/enhanced-${name}.txt USER ${work}/enhanced-${name} UNSEEDED)
  file(READ ${work}/enhanced-${name}-before.json before)
  file(READ ${work}/enhanced-${name}.json after)
  if(NOT before MATCHES "\"panel\": \"\"" OR NOT after MATCHES "\"panel\": \"${panel}\"")
    fail("the pad's press on the enhanced bar's ${name} does not open ${panel}:\n${before}\n${after}")
  endif()
endforeach()

# Escape in the haggle's counter-offer field leaves only the field: the offer menu is back, the shop stays open
# and the next counter offer and its acceptance buy the staff at the smith of the home town's store.
file(WRITE ${work}/haggle.txt "wait 1
new-game
until screen Gameplay 600
wait 5
goto VULDO-MAP-LOCATION-P00-S14
wait 30
walk 37 93
face 384
key E
until map_id VULDO-MAP-INTERIOR-P00-S14-L000-X036-Y093 600
until screen Gameplay 1200
wait 10
walk 9 10
face 256
key E
until panel SERVICE 60
wait 60
key Return
wait 30
key Return
wait 30
state ${work}/haggle-stock.json
key B
wait 30
key Down
wait 10
key Return
wait 30
type 8
wait 5
key Escape
wait 30
state ${work}/haggle-escaped.json
key Return
wait 30
type 8
wait 5
key Return
wait 30
key Return
wait 30
state ${work}/haggle-bought.json
")
play("vuldo-dev haggle" ${work}/haggle.txt USER ${work}/haggle)
foreach(name stock escaped bought)
  file(READ ${work}/haggle-${name}.json ${name})
  if(NOT ${name} MATCHES "\"panel\": \"SERVICE\"" OR NOT ${name} MATCHES "\"gold\": ([0-9]+)")
    fail("the haggle's ${name} state is not in the shop:\n${${name}}")
  endif()
  set(${name}_gold ${CMAKE_MATCH_1})
  string(REGEX MATCH "\"items\": ([0-9]+)" _ "${${name}}")
  set(${name}_items ${CMAKE_MATCH_1})
endforeach()
math(EXPR one_more "${stock_items} + 1")
if(NOT escaped_gold EQUAL stock_gold OR NOT bought_items EQUAL one_more OR NOT bought_gold LESS stock_gold)
  fail("the haggle after an Escape in its field did not buy one item: gold ${stock_gold}, ${escaped_gold}, "
       "${bought_gold}; items ${stock_items}, ${escaped_items}, ${bought_items}")
endif()

# The front door's music: the opening plays its own, the main menu is silent, the new game's story has its
# piece, and character creation another, which holds from screen to screen.
file(WRITE ${work}/music.txt "wait 1
key Return
wait 30
state ${work}/music-opening.json
key Escape
wait 30
state ${work}/music-menu.json
key Return
wait 30
state ${work}/music-story.json
key Escape
wait 80
state ${work}/music-class.json
key Return
wait 40
key Return
wait 40
state ${work}/music-questions.json
")
play("vuldo-dev music" ${work}/music.txt USER ${work}/music)
foreach(step "opening;OpeningAnimation;VuldoOriginalAudio/PERCNTRO" "menu;MainMenu;"
             "story;NewGameScrollOpen;VuldoOriginalAudio/EVLINTRO" "class;ClassPath;VuldoOriginalAudio/SHEET"
             "questions;Questionnaire;VuldoOriginalAudio/SHEET")
  list(GET step 0 name)
  list(GET step 1 screen)
  list(LENGTH step count)
  set(music "")
  if(count GREATER 2)
    list(GET step 2 music)
  endif()
  file(READ ${work}/music-${name}.json music_state)
  if(NOT music_state MATCHES "\"screen\": \"${screen}\"" OR NOT music_state MATCHES "\"music\": \"${music}\"")
    fail("the music of ${name} is not \"${music}\" on ${screen}:\n${music_state}")
  endif()
endforeach()


# A hit taken jolts the world view: the frame after a wound is drawn shifted, and half a second later the
# view is back where it was. Nothing moves in the starting cell, so without a jolt both frames are the same.
file(WRITE ${work}/jolt.txt "wait 1
new-game
until screen Gameplay 3000
wait 120
wound 5
wait 1
shot ${work}/jolt-hit.png
wait 30
shot ${work}/jolt-after.png
wait 1
shot ${work}/jolt-still.png
clear-status
wait 1
shot ${work}/jolt-clear.png
state ${work}/jolt-clear.json
")
play("vuldo-dev jolt" ${work}/jolt.txt USER ${work}/jolt)
file(SHA256 ${work}/jolt-hit.png hit)
file(SHA256 ${work}/jolt-after.png after)
file(SHA256 ${work}/jolt-still.png still)
if(NOT after STREQUAL still)
  fail("the starting cell does not stand still: two frames of it differ")
endif()
if(hit STREQUAL after)
  fail("a wound did not jolt the world view")
endif()
# The development build's status strip goes with its text, for the tour's pictures.
file(SHA256 ${work}/jolt-clear.png clear)
file(READ ${work}/jolt-clear.json state)
if(clear STREQUAL still OR NOT state MATCHES "\"status\": \"\"")
  fail("clear-status left the status line:\n${state}")
endif()

file(REMOVE_RECURSE ${work})
