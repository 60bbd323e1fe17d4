cmake_minimum_required(VERSION 3.20)
# Other copies than the build's sample (other_copies.script): the sample of another seed, written now, with
# every name in lower case and packed as a ZIP, reaches a town; so does the build's sample without its
# release description, whose launcher says once what the copy lacks. Then a mod that makes Spark Bolt
# cheaper (other_copies_mod.script): its cost in play is the mod's, and a save made with it loads without it
# (other_copies_load.script), with the notice, at the spell's own cost; and a mod that rewrites the vision's
# text shows in a new game's vision (other_copies_vision.script). No error escapes a frame and no surface is
# drawn with the diagnostic material. Run by CTest with PROGRAM set to vuldo-dev and HOME set to
# a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-other-copies-${token})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)
built(${bin}/vuldo-sample)
# No error escaped a frame up to any state that the journey checks.
set(expect_always "\"escaped_errors\": 0")

# Each copy is played in a folder of its own, where the script writes its states.
function(play_copy name data script user)
  file(MAKE_DIRECTORY ${work}/${name})
  play("other copies, ${name}" ${script} DATA ${data} USER ${user} IN ${work}/${name} SHOW "error|FAILED")
  materials_found("other copies, ${name}" "${err}")
endfunction()

# The sample of seed 2, its names in lower case, as a ZIP.
execute_process(COMMAND ${bin}/vuldo-sample --out ${work}/seed-2 --seed 2 RESULT_VARIABLE status
                OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  fail("the sample of seed 2 could not be written: ${err}")
endif()
file(SHA256 ${work}/seed-2/GLOBAL.QDA other)
file(SHA256 ${sample}/GLOBAL.QDA own)
if(other STREQUAL own)
  fail("the sample of seed 2 is the build's sample")
endif()
file(GLOB_RECURSE files RELATIVE ${work}/seed-2 ${work}/seed-2/*)
foreach(file IN LISTS files)
  string(TOLOWER "${file}" lower)
  get_filename_component(folder ${work}/lower/copy/${lower} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${work}/seed-2/${file} ${work}/lower/copy/${lower})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${work}/other-copy.zip --format=zip copy
                WORKING_DIRECTORY ${work}/lower RESULT_VARIABLE status)
if(NOT status STREQUAL "0" OR NOT EXISTS ${work}/lower/copy/global.qda)
  fail("the ZIP of lower-case names could not be made")
endif()
play_copy(zip ${work}/other-copy.zip other_copies.script ${work}/user-zip)
set(town "\"map_id\": \"VULDO-MAP-LOCATION-P00-S14\"")
expect(zip/start.json "\"notice\": \"\"")
expect(zip/town.json "${town}" "\"screen\": \"Gameplay\"")

# The build's sample without its release description.
file(COPY ${sample}/ DESTINATION ${work}/bare PATTERN VULDO-RELEASE.JSON EXCLUDE)
play_copy(bare ${work}/bare other_copies.script ${work}/user-bare)
set(lacks "This copy has no release description, so it plays without story dungeons, quests, speech and ")
expect(bare/start.json "\"notice\": \"${lacks}classic save import.\"")
expect(bare/town.json "${town}" "\"screen\": \"Gameplay\"")
expect(bare/settings.json "\"screen\": \"Settings\"" "\"notice\": \"\"")

# A mod that gives Spark Bolt a stored cost of 6, enabled in the settings.
set(mod ${work}/user-mod/Mods/cheap-spell)
file(WRITE ${mod}/mod.json
     "{\"id\": \"cheap.spell\", \"name\": \"Cheap spell\", \"version\": \"1.0.0\", \"capabilities\": [\"DataPatch\"]}\n")
file(WRITE ${mod}/data/spells.json "{\"domain\": \"Spells\", \"patches\": [{\"targetId\": \"VULDO-SPELL-061-V01\", "
                                   "\"operation\": \"Merge\", \"payload\": {\"stored_point_cost_u16\": 6}}]}\n")
file(WRITE ${work}/user-mod/mods-config.json
     "{\"schemaVersion\": 1, \"enabledModIds\": [\"cheap.spell\"], \"loadOrderIds\": [\"cheap.spell\"]}\n")
play_copy(mod ${sample} other_copies_mod.script ${work}/user-mod)
expect(mod/mod-cast.json "\"status\": \"SPELL SPARK BOLT [^ ]+ Applied\"")
number_of(mod/mod-before.json magicka before)
number_of(mod/mod-cast.json magicka after)
math(EXPR modded "${before} - ${after}")

file(REMOVE_RECURSE ${work}/user-mod/Mods)
file(REMOVE ${work}/user-mod/mods-config.json)
play_copy(load ${sample} other_copies_load.script ${work}/user-mod)
expect(load/loaded.json "\"status\": \"SLOT 01 LOADED\""
       "\"Mod compatibility notice: Missing mods required by save: cheap.spell@1.0.0\"")
expect(load/loaded-cast.json "\"status\": \"SPELL SPARK BOLT [^ ]+ Applied\"")
number_of(load/loaded.json magicka before)
number_of(load/loaded-cast.json magicka after)
math(EXPR plain "${before} - ${after}")
if(NOT modded LESS plain OR modded LESS 1)
  fail("Spark Bolt cost ${modded} magicka with the mod and ${plain} without it")
endif()
message(STATUS "other copies: Spark Bolt cost ${modded} magicka with the mod and ${plain} without it")

# A mod that rewrites the vision's text in the quest registry (other_copies_vision.script): the vision of a new
# character shows the mod's words, with the player's name.
set(story ${work}/user-story/Mods/story)
file(WRITE ${story}/mod.json
     "{\"id\": \"story\", \"name\": \"Story\", \"version\": \"1.0.0\", \"capabilities\": [\"DataPatch\"]}\n")
file(WRITE ${story}/data/quests.json "{\"domain\": \"Quests\", \"patches\": [{\"targetId\": \"QUEST_CORE\", "
                                     "\"operation\": \"Merge\", \"payload\": {\"main_campaign\": "
                                     "{\"opening_ilvra_text\": \"A mod speaks to %pcn.\"}}}]}\n")
file(WRITE ${work}/user-story/mods-config.json
     "{\"schemaVersion\": 1, \"enabledModIds\": [\"story\"], \"loadOrderIds\": [\"story\"]}\n")
play_copy(vision ${sample} other_copies_vision.script ${work}/user-story)
expect(vision/vision.json "\"screen\": \"PrisonVision\"" "\"text\": \"A mod speaks to Arden.\"")
file(REMOVE_RECURSE ${work})
