# A hostile machine, the cases that need no privileges: a file where the saves' folder should be, where a save
# must fail, say why and never report success; two games at once on one user folder, each saving into its
# own slot and into one shared slot, after which every slot reads whole and loads; a copy whose archive
# vanishes during play, after which a panel and a load fail with one message and the game stays usable; and
# a save of another version, whose error box closes on the main menu's load list that it was chosen from.
# Run by CTest with PROGRAM set to vuldo-dev.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-hostile-machine-${token})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)
set(keep_work TRUE)

file(REMOVE_RECURSE ${work})
# A file where the saves' folder should be fails the save before its text is handed on; a folder where the
# slot's file should be fails it on the worker that writes it, while the game goes on.
file(MAKE_DIRECTORY ${work}/blocked
                    ${work}/slot_taken/VuldoGameStartSavesV01/vuldo-game-start-save-slot-00-v03.json)
file(WRITE ${work}/blocked/VuldoGameStartSavesV01 "a file where the saves' folder should be")
foreach(case blocked slot_taken)
  file(WRITE ${work}/${case}.txt "wait 1
new-game
until screen Gameplay 600
wait 5
key F5
wait 3
state ${work}/${case}.json
")
  play("saving into ${case}" ${work}/${case}.txt USER ${work}/${case} SEED 3)
  expect(${work}/${case}.json "\"screen\": \"Gameplay\"" "\"status\": \"SAVE FAILED: [^\"]*VuldoGameStartSavesV01"
         "\"escaped_errors\": 0")
endforeach()

# Two games at once: CMake runs the commands of one call side by side.
foreach(game 1 2)
  set(writes "")
  foreach(step RANGE 1 30)
    string(APPEND writes "save ${game}\nmusic-volume 0.${game}\nwait 2\nsave 3\n")
  endforeach()
  file(WRITE ${work}/two-${game}.txt "wait 1\nnew-game\nuntil screen Gameplay 1200\n${writes}load ${game}
until screen Gameplay 1200\nload 3\nuntil screen Gameplay 1200\nstate ${work}/two-${game}.json\n")
endforeach()
execute_process(COMMAND ${PROGRAM} --data ${sample} --user-dir ${work}/shared --headless --seed 3
                        --script ${work}/two-1.txt
                COMMAND ${PROGRAM} --data ${sample} --user-dir ${work}/shared --headless --seed 4
                        --script ${work}/two-2.txt
                RESULTS_VARIABLE statuses ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT statuses STREQUAL "0;0")
  fail("two games on one user folder: exit statuses ${statuses}, not 0 and 0\n${err}")
endif()
foreach(game 1 2)
  expect(${work}/two-${game}.json "\"screen\": \"Gameplay\"" "\"status\": \"SLOT 03 LOADED\"" "\"escaped_errors\": 0")
endforeach()
file(WRITE ${work}/after.txt "wait 1\nload 1\nuntil screen Gameplay 1200\nload 2\nuntil screen Gameplay 1200
load 3\nuntil screen Gameplay 1200\nstate ${work}/after.json\n")
play("the slots that two games wrote" ${work}/after.txt USER ${work}/shared SEED 3)
expect(${work}/after.json "\"status\": \"SLOT 03 LOADED\"" "\"escaped_errors\": 0")

# The copy vanishes under the game: a second command takes its archive away once the game has saved. The
# character sheet, which reads its picture from the copy, closes with the message; then the load, which needs
# the copy, fails and leaves the main menu, which draws without the copy once the message is closed.
file(COPY ${sample}/ DESTINATION ${work}/copy)
file(WRITE ${work}/vanish.txt "wait 1
new-game
until screen Gameplay 1200
key F5
wait 3
state ${work}/saved.json
wait 600
key C
wait 30
state ${work}/sheet.json
click 640 490
wait 10
state ${work}/closed.json
key F9
until screen MainMenu 600
wait 30
state ${work}/failed.json
key Return
wait 60
state ${work}/menu.json
")
execute_process(COMMAND ${PROGRAM} --data ${work}/copy --user-dir ${work}/vanish --headless --seed 3
                        --script ${work}/vanish.txt
                COMMAND sh -c "for i in $(seq 600); do [ -f '${work}/saved.json' ] && break; sleep 0.1; done
                               mv '${work}/copy/GLOBAL.QDA' '${work}/GLOBAL.QDA'"
                RESULTS_VARIABLE statuses ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT statuses STREQUAL "0;0")
  fail("a copy that vanishes during play: exit statuses ${statuses}, not 0 and 0\n${err}")
endif()
expect(${work}/sheet.json "\"screen\": \"Gameplay\"" "\"panel\": \"\"" "\"escaped_errors\": 0")
# The click that closes the message is not a look or a turn of the player's.
file(READ ${work}/sheet.json sheet)
string(REGEX MATCH "\"heading\": [0-9]+" heading "${sheet}")
expect(${work}/closed.json "\"screen\": \"Gameplay\"" "${heading}[,\n]")
expect(${work}/failed.json "\"status\": \"LOAD FAILED: " "\"escaped_errors\": 0")
expect(${work}/menu.json "\"screen\": \"MainMenu\"" "\"escaped_errors\": 0")

# A save of another version in slot 1, chosen in the main menu's load list by clicks: Load Game, the slot,
# Load, then OK on the error box.
file(WRITE ${work}/other-version/VuldoGameStartSavesV01/vuldo-game-start-save-slot-01-v03.json
     "{\"schemaId\": \"VULDO_GAME_START_SAVE_PAYLOAD_V01\", \"schemaVersion\": 999}\n")
file(WRITE ${work}/other-version.txt "wait 1
key Return
wait 30
key Escape
until screen MainMenu 3000
wait 30
click 640 490
wait 10
click 640 86
wait 5
click 887 725
until screen MainMenu 600
wait 30
state ${work}/refused.json
click 640 490
wait 10
state ${work}/listed.json
")
play("a save of another version" ${work}/other-version.txt USER ${work}/other-version)
expect(${work}/refused.json "\"status\": \"LOAD FAILED: [^\"]*incompatible" "\"escaped_errors\": 0")
expect(${work}/listed.json "\"screen\": \"MainMenu\"" "\"panel\": \"LOAD_LIST\"" "\"escaped_errors\": 0")
file(REMOVE_RECURSE ${work})
