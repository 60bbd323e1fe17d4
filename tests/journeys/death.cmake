# A death played through vuldo-dev (death.script): the character of a new game dies in the starting dungeon, the
# death's film and speech play, and the game ends in the main menu; a save asked for during the death is refused
# and the slot keeps the game saved before it, while a quick load goes back to it at once; with a save, the menu
# after a death opens on Load Game, and so does the menu of a game begun again; the menu after an opening read
# on by clicks stays deaf to them, as after a death; on a copy of the sample
# without one of that speech's clips, and on one without any, the death reports it once, shows the plain
# screen, and its button returns to the main menu (death_plain.script); and on that copy without the
# vision's speech as well, the vision after character creation plays silent and play begins; and on a copy whose
# release description has no narrative section, the launcher says so once and the game plays on, silent and
# without quests. Run by CTest with PROGRAM set to vuldo-dev and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-death-${token})
set(script ${CMAKE_CURRENT_LIST_DIR}/death.script)

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

file(MAKE_DIRECTORY ${work})
play("the death" ${script})

# The speech of a death in the early dungeons is Ilvra's, and its film is on screen while it plays.
expect(${work}/death.json "\"screen\": \"Gameplay\"" "\"panel\": \"DEATH\""
       "\"status\": \"EARLY CASTREL DUNGEONS DEATH [^\"]*ILVRA VELLAMOR\"" "\"escaped_errors\": 0")
# The main menu keeps no word of the death on its status line; under its buttons it says that the character
# died and, with no save to go back to, that New Game begins again.
expect(${work}/menu.json "\"screen\": \"MainMenu\"" "\"status\": \"\"" "\"escaped_errors\": 0"
       "\"text\": \"You have died, and no game was saved\\. New Game begins again\\.\"")

# A game loaded after another names no sound of the one before (after a death it named the death's cry):
# the weapon's swing is heard, and the game loaded next has heard nothing yet.
file(WRITE ${work}/heard.script "wait 1
new-game
until screen Gameplay 600
wait 5
save 1
key Q
wait 30
click 640 300
wait 60
state heard.json
load 1
until screen Gameplay 1200
wait 5
state after_heard.json
")
play("a load after a sound" ${work}/heard.script USER ${work}/user-heard)
expect(${work}/heard.json "\"sound\": \"PLAYER_WEAPON_SWING\"")
expect(${work}/after_heard.json "\"screen\": \"Gameplay\"" "\"sound\": \"\"")

# A save asked for while the death shows is refused: the slot keeps the living character's game, whose load
# shows play and the load on the status line, not the death again.
file(WRITE ${work}/dead_save.script "wait 1
new-game
until screen Gameplay 600
wait 5
save 1
wound 100000
until panel DEATH 600
wait 30
save 1
")
play("a save while the death shows" ${work}/dead_save.script USER ${work}/user-save STATUS ANY)
if(status STREQUAL "0" OR NOT err MATCHES "SAVE FAILED: SAVE_REQUIRES_A_LIVING_CHARACTER")
  fail("a save while the death shows: exit status ${status}, and not refused\n${err}")
endif()
file(WRITE ${work}/dead_load.script "wait 1\nload 1\nuntil screen Gameplay 1200\nwait 30\nstate alive.json\n")
play("loading the save kept over the death" ${work}/dead_load.script USER ${work}/user-save)
expect(${work}/alive.json "\"screen\": \"Gameplay\"" "\"panel\": \"\"" "\"status\": \"SLOT 01 LOADED\""
       "\"escaped_errors\": 0")

# A quick load (F9) while the death shows goes back to the quick save (F5) at once and says so among the
# messages; the death's film and its speech are gone.
file(WRITE ${work}/dead_quick_load.script "wait 1
new-game
until screen Gameplay 600
wait 5
key F5
wait 30
wound 100000
until panel DEATH 600
wait 30
key F9
until status SLOT 00 LOADED 1200
wait 30
state quick_loaded.json
")
play("a quick load while the death shows" ${work}/dead_quick_load.script USER ${work}/user-quick)
expect(${work}/quick_loaded.json "\"screen\": \"Gameplay\"" "\"panel\": \"\"" "\"health\": [1-9]"
       "\"messages\": .\n    \"Game loaded.\"" "\"music\": \"VuldoOriginalAudio/DEPTHS2\"" "\"escaped_errors\": 0")

# After a death with a save to go back to, the main menu's focus is on Load Game: Return once the menu has
# settled opens the load list, not a new game, and Return there loads the save written last, not the one
# in the row above it.
file(WRITE ${work}/died_saved.script "wait 1
new-game
until screen Gameplay 600
wait 5
save 0
wait 5
save 1
wound 100000
until screen MainMenu 6000
wait 120
state died_notice.json
key Return
wait 10
state died_menu.json
key Return
until screen Gameplay 1200
wait 5
state died_load.json
")
play("a death with a save" ${work}/died_saved.script USER ${work}/user-died)
expect(${work}/died_notice.json "\"text\": \"You have died\\. Load Game takes you back to your last save\\.\"")
expect(${work}/died_menu.json "\"screen\": \"MainMenu\"" "\"panel\": \"LOAD_LIST\"" "\"text\": \"\""
       "\"escaped_errors\": 0")
expect(${work}/died_load.json "\"screen\": \"Gameplay\"" "\"status\": \"SLOT 01 LOADED\""
       "\"escaped_errors\": 0")

# A game begun again with a save on disk opens its main menu on Load Game as well: Return opens the load list,
# marked on the save written last, and Return there loads it.
file(WRITE ${work}/come_back.script "wait 1
key Return
until screen OpeningAnimation 600
key Escape
until screen MainMenu 3000
wait 30
key Return
wait 10
state come_back.json
key Return
until screen Gameplay 1200
wait 5
state come_back_load.json
")
play("the main menu with a save on disk" ${work}/come_back.script USER ${work}/user-died)
expect(${work}/come_back.json "\"screen\": \"MainMenu\"" "\"panel\": \"LOAD_LIST\"" "\"escaped_errors\": 0")
expect(${work}/come_back_load.json "\"screen\": \"Gameplay\"" "\"status\": \"SLOT 01 LOADED\""
       "\"escaped_errors\": 0")

# The opening read on by clicks at the middle of the screen, where New Game is: the clicks after its last page
# start no new game, and the menu is seen first; once they have stopped, a click there starts one.
set(read_on "wait 1\nkey Return\nuntil screen OpeningAnimation 600\nwait 30\n")
foreach(k RANGE 1 14)
  string(APPEND read_on "click 640 396\nwait 20\n")
endforeach()
file(WRITE ${work}/read_on.script "${read_on}state read_on.json
wait 120
click 640 396
until screen NewGameScrollOpen 600
")
play("the opening read on by clicks" ${work}/read_on.script USER ${work}/user-read-on)
expect(${work}/read_on.json "\"screen\": \"MainMenu\"" "\"escaped_errors\": 0")

# F9 at the main menu that a death ends in, once the menu has settled: after a quick save (F5) it loads that
# save, as it does in play, and the character lives again; with no save the menu stays, with its notice.
foreach(case "saved;key F5;until screen Gameplay 1200;.screen.: .Gameplay.;.health.: [1-9]"
             "unsaved;wait 1;wait 120;.screen.: .MainMenu.;New Game begins again")
  list(GET case 0 label)
  list(GET case 1 before)
  list(GET case 2 after)
  list(SUBLIST case 3 -1 seen)
  file(WRITE ${work}/menu_f9_${label}.script "wait 1
new-game
until screen Gameplay 600
wait 5
${before}
wait 30
wound 100000
until screen MainMenu 6000
wait 120
key F9
${after}
wait 30
state menu_f9_${label}.json
")
  play("F9 at the main menu after a death, ${label}" ${work}/menu_f9_${label}.script USER ${work}/user-f9-${label})
  expect(${work}/menu_f9_${label}.json ${seen} "\"escaped_errors\": 0")
endforeach()

file(COPY ${sample}/ DESTINATION ${work}/sample)
file(GLOB clips ${work}/sample/SPEECH/1402_*.VOC)
list(LENGTH clips count)
if(count LESS 2)
  fail("the early death's speech has ${count} clips, not two or more")
endif()
# Without one clip, then without all of them, the death says once that its speech is unavailable, shows the
# plain screen, and its button returns to the main menu.
function(play_plain label)
  play("the death ${label}" death_plain.script DATA ${work}/sample USER ${work}/user-${label})
  string(REGEX MATCHALL "SPEECH_SECTION_UNAVAILABLE:1402" reports "${err}")
  list(LENGTH reports count)
  if(NOT count EQUAL 1)
    fail("the death ${label}: the unavailable speech is reported ${count} times, not once:\n${err}")
  endif()
  expect(${work}/plain.json "\"panel\": \"DEATH\"" "\"status\": \"YOU HAVE DIED\"" "\"escaped_errors\": 0")
  expect(${work}/plain_menu.json "\"screen\": \"MainMenu\"" "\"escaped_errors\": 0")
  file(REMOVE ${work}/plain.json ${work}/plain_menu.json)
endfunction()

list(GET clips 0 clip)
file(REMOVE ${clip})
play_plain(without-one-clip)
file(REMOVE ${clips})
play_plain(without-its-clips)

# The vision after character creation, on the copy without any clip of its speech either: it says once that
# the speech is unavailable, shows for the speech's whole length, 133 s, with its text and no voice, and play
# then begins in the starting dungeon. The character is made by the first hour's input up to the vision.
file(GLOB vision_clips ${work}/sample/SPEECH/1400_*.VOC)
list(LENGTH vision_clips count)
if(count LESS 2)
  fail("the vision's speech has ${count} clips, not two or more")
endif()
file(REMOVE ${vision_clips})
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/first_hour.script creation REGEX "^[^#]")
list(FIND creation "until screen PrisonVision 600" shown)
if(shown EQUAL -1)
  fail("the first hour's input no longer reaches the vision")
endif()
math(EXPR count "${shown} + 1")
list(SUBLIST creation 0 ${count} creation)
list(JOIN creation "\n" creation)
file(WRITE ${work}/vision_silent.script "${creation}
wait 6000
state vision.json
until screen Gameplay 3000
wait 5
state vision_end.json
")
play("the silent vision" ${work}/vision_silent.script DATA ${work}/sample USER ${work}/user-vision)
string(REGEX MATCHALL "(error|warning): [A-Z_]*:1400" reports "${err}")
list(LENGTH reports count)
if(NOT count EQUAL 1)
  fail("the silent vision: the unavailable speech is reported ${count} times, not once:\n${err}")
endif()
expect(${work}/vision.json "\"screen\": \"PrisonVision\"" "\"status\": \"ILVRA VELLAMOR.u0027S VISION\""
       "\"escaped_errors\": 0")
expect(${work}/vision_end.json "\"screen\": \"Gameplay\"" "\"map_id\": \"VULDO-MAP-STARTING-DUNGEON-0001\""
       "\"escaped_errors\": 0")

# On a copy whose release description has no narrative section, the launcher says once that it plays without
# quests and speech; the vision then plays silent without reporting it again, play begins, and a death shows
# the plain screen, whose button returns to the main menu.
set(bare ${work}/bare)
file(COPY ${sample}/ DESTINATION ${bare})
file(READ ${bare}/VULDO-RELEASE.JSON description)
string(JSON description REMOVE "${description}" narrative)
file(WRITE ${bare}/VULDO-RELEASE.JSON "${description}")
file(WRITE ${work}/bare.script "wait 5\nstate launcher.json\n${creation}
until screen Gameplay 9000
wait 5
state bare_play.json
wound 100000
until panel DEATH 600
wait 60
state bare_death.json
click 640 648
until screen MainMenu 600
wait 5
state bare_menu.json
")
play("the copy without a narrative" ${work}/bare.script DATA ${bare} USER ${work}/user-bare)
string(REGEX MATCHALL "error: [^\n]*" reports "${err}")
if(reports)
  fail("the copy without a narrative reports errors:\n${reports}")
endif()
expect(${work}/launcher.json
       "\"notice\": \"This copy.u0027s release description lacks what it needs for quests and speech, so it")
expect(${work}/bare_play.json "\"screen\": \"Gameplay\"" "\"map_id\": \"VULDO-MAP-STARTING-DUNGEON-0001\""
       "\"escaped_errors\": 0")
expect(${work}/bare_death.json "\"panel\": \"DEATH\"" "\"status\": \"YOU HAVE DIED\"" "\"escaped_errors\": 0")
expect(${work}/bare_menu.json "\"screen\": \"MainMenu\"" "\"status\": \"\"" "\"escaped_errors\": 0")
file(REMOVE_RECURSE ${work})
