# The game's command line and a headless run on the sample world: through the opening and the main menu into
# the new-game story, a script that waits in vain, and a changed copy refused. Run by CTest with PROGRAM set
# to the program; the build leaves the sample world beside the programs' folder.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../vuldo-test-${token})
file(MAKE_DIRECTORY ${work})

function(expect_run expected_status expected_err)
  execute_process(COMMAND ${PROGRAM} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL expected_status)
    file(REMOVE_RECURSE ${work})
    message(FATAL_ERROR "vuldo ${ARGN}: exit status ${status}, not ${expected_status}\n${out}${err}")
  endif()
  if(NOT err MATCHES "${expected_err}")
    file(REMOVE_RECURSE ${work})
    message(FATAL_ERROR "vuldo ${ARGN}: standard error does not match \"${expected_err}\":\n${err}")
  endif()
endfunction()

function(expect_file_matches file pattern)
  file(READ ${file} text)
  if(NOT text MATCHES "${pattern}")
    file(REMOVE_RECURSE ${work})
    message(FATAL_ERROR "${file} does not match \"${pattern}\":\n${text}")
  endif()
endfunction()

set(run --data ${sample} --user-dir ${work}/user --headless)

expect_run(0 "" --help)
# The help claims a fixed wall clock only offscreen: in a window the game dates its saves by the real clock.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help)
if(NOT help MATCHES "--seed[^\n]*offscreen, the wall clock too")
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "vuldo --help does not say that --seed fixes the wall clock only offscreen:\n${help}")
endif()
expect_run(1 "^vuldo: WINDOW_SIZE_INVALID" --size 100x100)

# The story's nine slides: a confirm from the scroll's opening turns to the first, each further one to the
# next, and the one on the last slide closes the scroll; ten in all, then one more runs the story out.
string(REPEAT "key Return\nwait 2\n" 10 story_pages_by_key)
string(REPEAT "click 640 390\nwait 2\n" 10 story_pages_by_click)
string(REPEAT "pad South\nwait 2\n" 10 story_pages_by_pad)

# The launcher's Play begins the opening, Escape skips it, a click on the first button of the main menu starts
# a new game, and the confirms turn the story's pages and run it out.
file(WRITE ${work}/play.txt "wait 1
state ${work}/launcher.json
key Return
until screen OpeningAnimation 10
key Escape
until screen MainMenu 10
state ${work}/menu.json
click 640 390
until screen NewGameScrollOpen 5
wait 10
${story_pages_by_key}until screen NewGameScrollClose 5
key Return
until screen ClassPath 10
state ${work}/story.json
")
expect_run(0 "" ${run} --script ${work}/play.txt --stats ${work}/stats.json)
expect_file_matches(${work}/launcher.json "\"screen\": \"Startup\"")
expect_file_matches(${work}/launcher.json "\"status\": \"SOURCE-BACKED GAME-START AUTHORITY READY\"")
expect_file_matches(${work}/menu.json "\"screen\": \"MainMenu\"")
expect_file_matches(${work}/menu.json "\"map_id\": null")
expect_file_matches(${work}/story.json "\"screen\": \"ClassPath\"")
expect_file_matches(${work}/stats.json "^\\[\n  {\n    \"main_ms\": ")

# The second start finds the pack that the first one built, and a script whose wait runs out fails.
file(WRITE ${work}/wait.txt "until screen Gameplay 30\n")
expect_run(1 "INPUT_SCRIPT_LINE_FAILED:1: SCRIPT_UNTIL_TIMED_OUT: screen is" ${run} --script ${work}/wait.txt)

# From an empty user folder the set-up screen asks; a folder dropped on the window activates, and the second
# start, remembering it, asks nothing.
file(WRITE ${work}/drop.txt "state ${work}/asking.json
drop ${sample}
key Return
until screen OpeningAnimation 10
")
expect_run(0 "" --user-dir ${work}/fresh --headless --script ${work}/drop.txt)
expect_file_matches(${work}/asking.json "\"screen\": \"Startup\"")
file(WRITE ${work}/again.txt "key Return\nuntil screen OpeningAnimation 3\n")
expect_run(0 "" --user-dir ${work}/fresh --headless --script ${work}/again.txt)
expect_file_matches(${work}/fresh/vuldo-launcher-v01.json "\"dataPath\": \"[^\"]*sample\"")

# A copy named with --data, as every run above named it, is remembered too: a start without it asks nothing.
expect_run(0 "" --user-dir ${work}/user --headless --script ${work}/again.txt)

# The sample given as a ZIP archive, as CMake writes one (sizes in data descriptors), is unpacked into the user
# folder on the set-up screen, and the second start asks nothing.
get_filename_component(sample_parent ${sample} DIRECTORY)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${work}/sample.zip --format=zip sample
                WORKING_DIRECTORY ${sample_parent} RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "the sample could not be zipped")
endif()
file(WRITE ${work}/drop_zip.txt "drop ${work}/sample.zip
key Return
until screen OpeningAnimation 600
key Escape
until screen MainMenu 10
")
expect_run(0 "" --user-dir ${work}/zipped --headless --script ${work}/drop_zip.txt)
expect_run(0 "" --user-dir ${work}/zipped --headless --script ${work}/again.txt)
expect_file_matches(${work}/zipped/vuldo-launcher-v01.json "\"dataPath\": \"[^\"]*zipped/data/[^\"]*/sample\"")

# A new game saved, and loaded after a restart, is in the same state; two runs with one seed write the same
# save; a damaged slot loads from its backup, and a missing one fails the script.
set(slot ${work}/game/VuldoGameStartSavesV01/vuldo-game-start-save-slot-00-v03.json)
file(WRITE ${work}/save.txt "new-game\nwait 2\nstate ${work}/saved.json\nsave 0\nsave 0\n")
file(WRITE ${work}/load.txt "load 0\nwait 2\nstate ${work}/loaded.json\n")
expect_run(0 "" --data ${sample} --user-dir ${work}/game --headless --seed 7 --script ${work}/save.txt)
file(READ ${slot} first_save)
expect_run(0 "" --data ${sample} --user-dir ${work}/game --headless --seed 7 --script ${work}/load.txt)
foreach(file saved loaded)
  file(STRINGS ${work}/${file}.json ${file}_lines REGEX "\"(screen|map_id|level|heading|health)\"")
endforeach()
if(NOT saved_lines STREQUAL loaded_lines OR NOT saved_lines MATCHES "Gameplay")
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "the loaded game differs from the saved one:\n${saved_lines}\n${loaded_lines}")
endif()
# A load in the middle of a rest ends that rest with the game it belonged to: the loaded game plays on, and
# rests again.
set(rest_24_hours "key r\nwait 2\nkey Return\nwait 2\ntype 24\nkey Return\nwait 5\n")
file(WRITE ${work}/rest_load.txt "load 0\nwait 2\n${rest_24_hours}state ${work}/resting.json
load 0\nwait 30\nstate ${work}/rest_loaded.json\n${rest_24_hours}state ${work}/resting_again.json\n")
expect_run(0 "" --data ${sample} --user-dir ${work}/game --headless --seed 7 --script ${work}/rest_load.txt)
expect_file_matches(${work}/resting.json "\"status\": \"RESTING")
expect_file_matches(${work}/rest_loaded.json "\"status\": \"SLOT 00 LOADED\".*\"escaped_errors\": 0\n")
expect_file_matches(${work}/resting_again.json "\"status\": \"RESTING.*\"escaped_errors\": 0\n")
expect_run(0 "" --data ${sample} --user-dir ${work}/again --headless --seed 7 --script ${work}/save.txt)
file(READ ${work}/again/VuldoGameStartSavesV01/vuldo-game-start-save-slot-00-v03.json second_save)
if(NOT first_save STREQUAL second_save)
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "two runs with one seed wrote different saves")
endif()
# Return in the main menu's load list loads the marked save, also while the mouse rests on another row: here
# the first slot, with the mouse left on the ninth, an empty one, by the click on Load Game.
file(WRITE ${work}/menu_return.txt "key Return
until screen OpeningAnimation 10
key Escape
until screen MainMenu 10
click 640 488
wait 2
key Return
until screen Gameplay 1200
state ${work}/menu_returned.json
")
expect_run(0 "" --data ${sample} --user-dir ${work}/game --headless --script ${work}/menu_return.txt)
expect_file_matches(${work}/menu_returned.json "\"status\": \"SLOT 00 LOADED\"")
# The arrows move the mark on from the marked save to the next save, over the empty rows, wherever the mouse
# rests: Down from the first slot, with the mouse on the ninth, marks the fourth, and Return loads it.
set(fourth_slot ${work}/game/VuldoGameStartSavesV01/vuldo-game-start-save-slot-03-v03.json)
file(COPY_FILE ${slot} ${fourth_slot})
file(WRITE ${work}/menu_down.txt "key Return
until screen OpeningAnimation 10
key Escape
until screen MainMenu 10
click 640 488
wait 2
key Down
wait 2
key Return
until screen Gameplay 1200
state ${work}/menu_down.json
")
expect_run(0 "" --data ${sample} --user-dir ${work}/game --headless --script ${work}/menu_down.txt)
expect_file_matches(${work}/menu_down.json "\"status\": \"SLOT 03 LOADED\"")
file(REMOVE ${fourth_slot})
# The main menu comes back under a mouse that the load list left resting over Exit: with a save on disk
# Return takes Load Game, where the menu opens then, and does not quit.
file(WRITE ${work}/menu_rest.txt "key Return
until screen OpeningAnimation 10
key Escape
until screen MainMenu 10
click 640 488
wait 2
mouse 640 680
wait 2
key Escape
wait 2
key Return
wait 2
state ${work}/menu_rest.json
")
expect_run(0 "" --data ${sample} --user-dir ${work}/game --headless --script ${work}/menu_rest.txt)
expect_file_matches(${work}/menu_rest.json "\"screen\": \"MainMenu\"")
expect_file_matches(${work}/menu_rest.json "\"panel\": \"LOAD_LIST\"")
file(WRITE ${slot} "{ damaged")
expect_run(0 "" --data ${sample} --user-dir ${work}/game --headless --script ${work}/load.txt)
expect_file_matches(${work}/loaded.json "\"status\": \"SLOT 00 LOADED\"")
# An unreadable slot, chosen from the main menu's load list, shows the dialog and leaves a usable menu.
file(WRITE ${slot} "{ damaged")
file(WRITE ${slot}.bak "{ damaged")
file(WRITE ${work}/menu_load.txt "key Return
until screen OpeningAnimation 10
key Escape
until screen MainMenu 10
click 640 488
wait 1
click 400 32
wait 1
click 968 728
until screen MainMenu 30
wait 1
state ${work}/failed.json
key Escape
wait 1
click 640 488
wait 1
state ${work}/usable.json
")
expect_run(0 "" --data ${sample} --user-dir ${work}/game --headless --script ${work}/menu_load.txt)
expect_file_matches(${work}/failed.json "\"status\": \"LOAD FAILED: LOAD_FAILED:UNRECOVERABLE")
expect_file_matches(${work}/usable.json "\"screen\": \"MainMenu\"")
file(WRITE ${work}/missing.txt "load 4\n")
expect_run(1 "INPUT_SCRIPT_LINE_FAILED:1: LOAD_FAILED:MISSING" --data ${sample} --user-dir ${work}/game --headless
           --script ${work}/missing.txt)

# A character made on each path: by questionnaire with the mouse alone, whose vision then ends by itself
# with no voice; by the class list with the keyboard alone; and by the class list with a pad alone, with a
# reroll. The window is 1280x800 and the classic screen 1066x800 from x 107: a logical point (x, y) is the
# client point (107 + 10x/3, 4y). Every step waits for the screen it leads to, so that a press acting on
# two screens fails the run.
set(story_by_click "key Return
until screen OpeningAnimation 10
key Escape
until screen MainMenu 10
click 640 390
until screen NewGameScrollOpen 5
wait 10
${story_pages_by_click}until screen NewGameScrollClose 5
click 640 390
until screen ClassPath 10
wait 20
")
# Each question is answered on its fourth text line, an answer line for prompts of up to three lines.
set(answers "")
foreach(question RANGE 1 10)
  string(APPEND answers "click 640 562\nwait 20\n")
endforeach()
# The on-screen keyboard at 1280x800: A, Y, L, A, then Done.
set(typed_by_mouse "click 640 300\nwait 5\nclick 86 566\nclick 576 662\nclick 208 614\nclick 86 566\nclick 1048 758\n")
set(raised_by_mouse "")
foreach(row RANGE 0 7)
  math(EXPR label_y "(56 + 8 * ${row}) * 4")
  math(EXPR plus_y "(52 + 8 * ${row}) * 4 + 2")
  string(APPEND raised_by_mouse "click 160 ${label_y}\n")
  foreach(press RANGE 1 4)
    string(APPEND raised_by_mouse "click 244 ${plus_y}\n")
  endforeach()
endforeach()
file(WRITE ${work}/by_mouse.txt "${story_by_click}click 636 476
until screen QuestionnaireInstructions 5
wait 20
click 640 400
until screen Questionnaire 5
wait 20
${answers}state ${work}/mouse_class.json
click 636 516
until screen Name 5
wait 20
${typed_by_mouse}until screen Sex 5
wait 20
click 640 632
until screen RaceMapSelect 5
wait 10
click 910 308
until screen RaceProvinceInformation 5
wait 20
click 640 400
until screen RaceProvinceConfirmation 5
wait 20
click 640 516
until screen RaceLorePage 5
wait 20
click 640 400
until screen RaceClassGuidancePage 5
wait 20
click 640 400
until screen RaceFinalMessage 5
wait 20
click 640 400
until screen Attributes 5
wait 20
click 640 400
until screen BonusPointAllocation 5
wait 5
${raised_by_mouse}click 190 740
until screen StatisticsChoice 5
wait 20
click 640 410
until screen AppearanceInstructions 5
wait 20
click 640 400
until screen Portrait 5
wait 20
click 915 90
wait 2
click 190 740
until screen PrisonVision 5
until screen Gameplay 9000
state ${work}/by_mouse.json
")
expect_run(0 "" ${run} --seed 7 --script ${work}/by_mouse.txt)
expect_file_matches(${work}/mouse_class.json "\"screen\": \"QuestionnaireResult\"")
expect_file_matches(${work}/by_mouse.json "\"screen\": \"Gameplay\"")
expect_file_matches(${work}/by_mouse.json "\"health\": [1-9]")

function(raise_all press step prefix out)
  set(text "")
  foreach(row RANGE 0 7)
    foreach(raise RANGE 1 4)
      string(APPEND text "${prefix} ${press}\n")
    endforeach()
    string(APPEND text "${prefix} ${step}\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
raise_all(Right Down key raised_by_keys)
file(WRITE ${work}/by_keys.txt "key Return
until screen OpeningAnimation 10
key Escape
until screen MainMenu 10
wait 5
key Return
until screen NewGameScrollOpen 5
wait 10
${story_pages_by_key}until screen NewGameScrollClose 5
key Return
until screen ClassPath 10
wait 20
key Down
key Return
until screen DirectClass 5
wait 20
key Down
key Down
key Return
until screen Name 5
wait 5
key Escape
until screen DirectClass 5
wait 20
key Return
until screen Name 5
wait 5
type Wenna Ash
key Return
until screen Sex 5
wait 20
key Down
key Return
until screen RaceMapSelect 5
key Right
key Right
key Return
until screen RaceProvinceInformation 5
key Return
until screen RaceProvinceConfirmation 5
wait 20
key Return
until screen RaceLorePage 5
key Return
until screen RaceClassGuidancePage 5
key Return
until screen RaceFinalMessage 5
key Return
until screen Attributes 5
key Return
until screen BonusPointAllocation 5
${raised_by_keys}key Return
until screen StatisticsChoice 5
wait 20
key Return
until screen AppearanceInstructions 5
key Return
until screen Portrait 5
key Right
key Return
until screen PrisonVision 5
key Escape
until screen Gameplay 100
state ${work}/by_keys.json
")
expect_run(0 "" ${run} --seed 7 --script ${work}/by_keys.txt)
expect_file_matches(${work}/by_keys.json "\"screen\": \"Gameplay\"")

raise_all(DpadRight DpadDown pad raised_by_pad)
file(WRITE ${work}/by_pad.txt "pad South
until screen OpeningAnimation 10
until screen MainMenu 6000
wait 5
pad South
until screen NewGameScrollOpen 5
wait 10
${story_pages_by_pad}until screen NewGameScrollClose 5
pad South
until screen ClassPath 10
wait 20
pad DpadDown
pad South
until screen DirectClass 5
wait 20
pad DpadDown
pad South
until screen Name 5
pad South
pad South
pad DpadRight
pad South
pad Start
until screen Sex 5
wait 20
pad South
until screen RaceMapSelect 5
pad DpadLeft
pad South
until screen RaceProvinceInformation 5
pad South
until screen RaceProvinceConfirmation 5
wait 20
pad South
until screen RaceLorePage 5
pad South
until screen RaceClassGuidancePage 5
pad South
until screen RaceFinalMessage 5
pad South
until screen Attributes 5
pad South
until screen BonusPointAllocation 5
${raised_by_pad}pad South
until screen StatisticsChoice 5
wait 20
pad DpadDown
pad South
until screen Attributes 5
pad South
until screen BonusPointAllocation 5
${raised_by_pad}pad South
until screen StatisticsChoice 5
wait 20
pad South
until screen AppearanceInstructions 5
pad South
until screen Portrait 5
pad South
until screen PrisonVision 5
pad East
until screen Gameplay 100
state ${work}/by_pad.json
")
expect_run(0 "" ${run} --seed 7 --script ${work}/by_pad.txt)
expect_file_matches(${work}/by_pad.json "\"screen\": \"Gameplay\"")

# A mod dropped into the mods folder is there but off: the class list is the copy's. Turned on on the Mods
# page, its new name for class 0 is on the class list after Play.
file(WRITE ${work}/modded/Mods/renamer/mod.json
     "{\"id\": \"renamer\", \"name\": \"Renamer\", \"author\": \"Tester\", \"capabilities\": [\"DataPatch\"]}")
file(WRITE ${work}/modded/Mods/renamer/data/classes.json "{\"domain\": \"Classes\", \"patches\": [{\"targetId\":
  \"VULDO-CLASS-000-V01\", \"operation\": \"merge\", \"payload\": {\"original_name\": \"Spellwright\"}}]}")
function(class_list_names toggle out)
  set(script "wait 3\n")
  if(toggle)
    string(APPEND script "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Return\nwait 2\n")
    string(APPEND script "key Return\nwait 2\nkey Escape\nwait 2\n")
    string(APPEND script "key Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\n")
  endif()
  string(APPEND script "key Return
until screen OpeningAnimation 10
key Escape
until screen MainMenu 10
wait 5
key Return
until screen NewGameScrollOpen 5
key Escape
until screen ClassPath 10
wait 20
key Down
key Return
until screen DirectClass 5
")
  foreach(row RANGE 1 17)
    string(APPEND script "key Down\nstate ${work}/list-${row}.json\n")
  endforeach()
  file(WRITE ${work}/list.txt "${script}")
  expect_run(0 "" --data ${sample} --user-dir ${work}/modded --headless --script ${work}/list.txt)
  set(names "")
  foreach(row RANGE 1 17)
    file(STRINGS ${work}/list-${row}.json line REGEX "CLASS LIST")
    string(APPEND names "${line}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()
class_list_names(OFF copy_names)
if(copy_names MATCHES "Spellwright" OR NOT copy_names MATCHES "Mage")
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "a mod that is off changed the class list: ${copy_names}")
endif()
class_list_names(ON modded_names)
if(NOT modded_names MATCHES "Spellwright" OR modded_names MATCHES "Mage")
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "the mod turned on did not rename class 0: ${modded_names}")
endif()
expect_file_matches(${work}/modded/mods-config.json "renamer")

# F5 saves the running game into the selected slot, told once it is on disk, and F9 loads it, after a save
# still on its way; deleting the slot from the load list needs DELETE typed exactly, and removes the backup
# too.
set(quick_slot ${work}/quick/VuldoGameStartSavesV01/vuldo-game-start-save-slot-00-v03.json)
file(WRITE ${work}/quick.txt "new-game\nwait 2\nkey F5\nuntil status GAME SAVED TO SLOT 00 600\nstate ${work}/quick_saved.json\nkey F5\nwait 2
key F9\nwait 5\nstate ${work}/quick_loaded.json\n")
expect_run(0 "" --data ${sample} --user-dir ${work}/quick --headless --seed 7 --script ${work}/quick.txt)
expect_file_matches(${work}/quick_saved.json "\"status\": \"GAME SAVED TO SLOT 00\"")
# The status line shows in the development build only: the player reads the save among the messages.
expect_file_matches(${work}/quick_saved.json "\"Game saved\\.\"")
expect_file_matches(${work}/quick_loaded.json "\"status\": \"SLOT 00 LOADED\"")
if(NOT EXISTS ${quick_slot} OR NOT EXISTS ${quick_slot}.bak)
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "the quick saves left no slot with its backup")
endif()
# F5 and F9 in one frame: the load waits for the first save of the slot, still on its way, and loads it.
file(WRITE ${work}/at_once.txt "new-game\nwait 2\ndown F5\ndown F9\nwait 1\nup F5\nup F9\nwait 5
state ${work}/at_once.json\n")
expect_run(0 "" --data ${sample} --user-dir ${work}/at_once --headless --seed 7 --script ${work}/at_once.txt)
expect_file_matches(${work}/at_once.json "\"status\": \"SLOT 00 LOADED\"")
file(WRITE ${work}/delete.txt "key Return
until screen OpeningAnimation 10
key Escape
until screen MainMenu 10
click 640 488
wait 1
click 400 32
wait 1
click 730 724
wait 2
type delete
key Return
wait 2
state ${work}/kept.json
click 730 724
wait 2
type DELETE
key Return
wait 2
state ${work}/deleted.json
")
expect_run(0 "" --data ${sample} --user-dir ${work}/quick --headless --script ${work}/delete.txt)
expect_file_matches(${work}/kept.json "\"status\": \"SAVE SLOT 00 KEPT\"")
expect_file_matches(${work}/deleted.json "\"status\": \"SAVE SLOT 00 DELETED\"")
if(EXISTS ${quick_slot} OR EXISTS ${quick_slot}.bak)
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "a deleted slot left its file or its backup")
endif()

# A key rebound and a volume turned down on the launcher survive a restart: the second start reads them, and
# its own change is written beside them.
file(WRITE ${work}/settings1.txt "wait 3\nkey Down\nkey Down\nkey Down\nkey Return\nwait 2\nkey Down\nkey Left
wait 2\nkey Escape\nwait 2\nkey Down\nkey Return\nwait 2\nkey Return\nwait 2\nkey K\nwait 2\n")
file(WRITE ${work}/settings2.txt "wait 3\nkey Down\nkey Down\nkey Down\nkey Return\nwait 2\nkey Down\nkey Down
key Down\nkey Left\nwait 2\n")
expect_run(0 "" --data ${sample} --user-dir ${work}/settings --headless --script ${work}/settings1.txt)
expect_run(0 "" --data ${sample} --user-dir ${work}/settings --headless --script ${work}/settings2.txt)
expect_file_matches(${work}/settings/vuldo-launcher-v01.json "\"musicVolume\": 0.7")
expect_file_matches(${work}/settings/vuldo-launcher-v01.json "\"footstepsVolume\": 0.4")
expect_file_matches(${work}/settings/vuldo-controls-v01.json "\"MoveForward\": \\[\n *\"K\"")
# The wheel's walking speed in play is kept with the controls at once, as the launcher's speed row keeps it.
file(WRITE ${work}/wheel.txt "new-game\nwait 2\nwheel -1\nwait 2\nwheel -1\nwait 2\nwheel -1\nwait 2\n")
expect_run(0 "" --data ${sample} --user-dir ${work}/settings --headless --seed 7 --script ${work}/wheel.txt)
expect_file_matches(${work}/settings/vuldo-controls-v01.json "\"selectedMovementSpeedTier\": 5")

# A copy whose executable was changed is refused with the validation's message.
file(COPY ${sample}/ DESTINATION ${work}/changed)
file(APPEND ${work}/changed/KVD.EXE "changed")
expect_run(1 "\nvuldo: Validation failed: RELEASE_COPY_DIFFERS_FROM_DESCRIPTION:KVD.EXE\n$" --data ${work}/changed --user-dir ${work}/user --headless)

file(REMOVE_RECURSE ${work})
