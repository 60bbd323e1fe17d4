# The maps' texts and a lapsed tavern errand, played by input from a new game (quest_texts.script): in the
# starting dungeon a text that shows once stays gone, also after a save and its load, while its neighbour
# shows each time; the stone door's riddle answered wrong leaves the door shut, and answered right opens
# it, each answer's response standing until it is confirmed; in Miros the innkeeper's errand, taken and let
# lapse in a rented room, fails in the journal and says so, naming the smith whom the journal names. Run by
# CTest with PROGRAM set to vuldo-dev and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-quest-texts-${token})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)
# No error escaped a frame up to any state that the journey checks.
set(expect_always "\"escaped_errors\": 0")

play("the maps' texts and the errand" quest_texts.script)

# The iron door's text is a once-only one; the fresh air's shows on every entry, before the load and after.
set(door "\"text\": \"Claw marks and droppings cover the iron door.\\\\nMany small things breed behind it.\"")
set(air "\"text\": \"Fresh air from the gate out blows from the south.\\\\nThe gate out cannot be far.\"")
set(none "\"text\": \"\"")
expect(once.json "${door}" "\"cell_x\": 32," "\"cell_y\": 9,")
expect(air.json "${air}")
expect(once_again.json "${none}" "\"cell_x\": 32," "\"cell_y\": 9,")
expect(air_loaded.json "${air}" "\"status\": \"SLOT 01 LOADED\"")
expect(once_loaded.json "${none}" "\"cell_x\": 32," "\"cell_y\": 9,")

# The riddle: a wrong answer's response stands, then the answer line again, and the door holds the walk in
# its own cell; the right answer's response stands, and the walk goes on beyond the door.
expect(riddle.json "\"panel\": \"RIDDLE\"" "\"cell_x\": 33," "\"cell_y\": 40,")
expect(wrong.json "\"panel\": \"RIDDLE\"")
expect(wrong_again.json "\"panel\": \"RIDDLE\"")
expect(shut.json "\"panel\": \"\"" "\"cell_x\": 33," "\"cell_y\": 4[01],")
expect(right.json "\"panel\": \"RIDDLE\"")
expect(answered.json "\"panel\": \"\"" "\"cell_y\": 40,")
expect(through.json "\"cell_x\": 33," "\"cell_y\": 42,")

# The errand is open after half a day of rest and has failed after a whole one more, with the failure told.
# The inn that pays is named with its own name.
set(errand "have Venara Corwood at the Iron Forge in Miros send the splintered staff back, and bring word of it by 12:00 noon")
expect(accepted.json "\"journal\": .\n    \"Active You are to ${errand}[^\"]*\\. The Copper Oxcart Inn in Miros is where")
expect(rested.json "\"journal\": .\n    \"Active [^\"]*${errand}" "\"status\": \"You have rested for 12 hours.\"")
expect(lapsed.json "\"journal\": .\n    \"Failed [^\"]*${errand}[^\"]*\"\n  ."
       "\"status\": \"You have rested for 24 hours.\"" "\"text\": \"You brought no word that Venara Corwood at the Iron Forge in Miros sent the splintered staff back")
# The errand is due at noon of the day the half day of rest ends on: still before it then, past it a day on.
number_of(rested.json world_minutes rested_at)
number_of(lapsed.json world_minutes lapsed_at)
math(EXPR due "${rested_at} / 1440 * 1440 + 720")
if(NOT rested_at LESS due OR NOT lapsed_at GREATER due)
  fail("the errand due at minute ${due} was open at ${rested_at} and failed at ${lapsed_at}")
endif()

file(REMOVE_RECURSE ${work})
