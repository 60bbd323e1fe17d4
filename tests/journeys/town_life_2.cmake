# Town life in Miros, the second part, played by input (town_life_2.script): a strong character with the
# dagger drawn is caught stealing from the smith, whose guards come into the store; the first guard killed
# with the dagger is looted of a weapon and gold; after the street the guards are gone, and the dagger,
# worn by the fight, is left with the smith for ten days; out by the town gate and on the world map to a
# village five days away and back, and the dagger is collected, whole again. Run by CTest with PROGRAM set
# to vuldo-dev and HOME set to a folder of the build.

cmake_policy(VERSION 3.25)
get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-town-life-2-${token})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)
# No error escaped a frame up to any state that the journey checks.
set(expect_always "\"escaped_errors\": 0")

play("town life 2" town_life_2.script)

set(store "\"map_id\": \"VULDO-MAP-INTERIOR-P00-S14-L000-X036-Y093\"")
expect(strong.json "\"map_id\": \"VULDO-MAP-LOCATION-P00-S14\"" "\"experience\": 2000700,")
# The new character's dagger is in hand already: the inventory opens on it and nothing is equipped.
expect(equipped.json "\"panel\": \"INVENTORY\"" "\"messages\": \\[\\]")

# The theft is caught: nothing is taken, no guard is there yet, and then they come for the player.
expect(stolen.json "${store}" "\"You are caught trying to steal!\"" "\"guards\": 0,")
number_of(strong.json items items_before)
number_of(stolen.json items items_stolen)
if(NOT items_stolen EQUAL items_before)
  fail("a caught theft changed the pack from ${items_before} items to ${items_stolen}")
endif()
expect(guards.json "${store}" "\"guards\": [1-3],"
       "\"foe\": \"VULDO-MAP-INTERIOR-P00-S14-L000-X036-Y093:L000:citizen-guard:" "\"foe_dead\": false")

# The first guard dies, and its body is searched: one of its things and then its gold are taken.
expect(fought1.json "\"foe_dead\": true" "\"You gain [0-9]+ experience.\"")
expect(loot.json "\"panel\": \"CONTAINER\"")
# An item of one word or more, a word maybe joined by a hyphen ("Dagger taken.", "War Axe taken.").
expect(took.json "\"[A-Z][a-z]+([ -][A-Z][a-z]+)* taken.\"")
expect(looted.json "\"Gold taken.\"")
number_of(loot.json items items_corpse)
number_of(took.json items items_took)
number_of(took.json gold gold_took)
number_of(looted.json gold gold_looted)
math(EXPR taken "${items_took} - ${items_corpse}")
if(NOT taken EQUAL 1 OR NOT gold_looted GREATER gold_took)
  fail("the guard's body gave ${taken} items and gold from ${gold_took} to ${gold_looted}")
endif()

# Out in the street and back in the store, no guard is left.
expect(street.json "\"map_id\": \"VULDO-MAP-LOCATION-P00-S14\"" "\"guards\": 0,")
expect(back.json "${store}" "\"guards\": 0,")

# The dagger, worn by the fight, is offered for repair for ten days; accepted, the smith keeps it and the
# price.
expect(repairs.json "\"panel\": \"SERVICE\"" "\"repairs\": 0,")
expect(confirm.json "\"panel\": \"SERVICE\"")
expect(repaired.json "\"panel\": \"SERVICE\"" "\"repairs\": 1,")
number_of(repairs.json gold gold_before)
number_of(repaired.json gold gold_after)
number_of(repairs.json items items_before_repair)
number_of(repaired.json items items_after_repair)
math(EXPR price "${gold_before} - ${gold_after}")
math(EXPR handed "${items_before_repair} - ${items_after_repair}")
if(NOT price GREATER 0 OR NOT handed EQUAL 1)
  fail("the repair took ${price} gold and ${handed} items")
endif()
# The smith's keeping of the dagger is told: it leaves the hand without a word otherwise.
member(repaired.json messages messages)
if(NOT "Your item has been left for repair." IN_LIST messages)
  fail("the repair left the messages \"${messages}\", which do not tell of it")
endif()
message(STATUS "the dagger left for repair for ${price} gold")

# The guard's weapon sells.
expect(sold.json "\"panel\": \"SERVICE\"" "\"items\": 0,")
number_of(sold.json gold sold_gold)
if(NOT sold_gold GREATER gold_after)
  fail("the guard's weapon sold for nothing: ${gold_after} gold before, ${sold_gold} after")
endif()

# Out by the gate and on the world map to Tovbran and back to Miros, five days each way, the clock run by
# the journeys alone; travel costs no gold.
expect(wilderness.json "\"map_id\": \"VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P00-S14:BX30:BY31\"")
expect(travel.json "\"panel\": \"WORLDMAP\"" "\"status\": \"WORLD MAP [^\"]* ENTER TO CONFIRM TRAVEL\"")
expect(tovbran.json "\"map_id\": \"VULDO-MAP-LOCATION-P00-S23\"" "\"You have arrived in Tovbran\""
       "\"Days on the road: 5\"")
expect(returned.json "\"map_id\": \"VULDO-MAP-LOCATION-P00-S14\"" "\"You have arrived in Miros\""
       "\"Days on the road: 5\"")
number_of(wilderness.json world_minutes set_out_at)
number_of(returned.json world_minutes returned_at)
number_of(returned.json gold returned_gold)
number_of(repaired.json world_minutes left_at)
math(EXPR travelled "${returned_at} - ${set_out_at}")
math(EXPR away "${returned_at} - ${left_at}")
if(travelled LESS 14400 OR away LESS 14400 OR NOT returned_gold EQUAL sold_gold)
  fail("the journeys took ${travelled} minutes, ${away} after the dagger was left, and the gold went from "
       "${sold_gold} to ${returned_gold}")
endif()

# Ten days on, the smith still holds the dagger, and hands it back.
expect(ready.json "\"panel\": \"SERVICE\"" "\"repairs\": 1," "\"items\": 0,")
expect(collected.json "\"panel\": \"SERVICE\"" "\"repairs\": 0," "\"items\": 1,")
number_of(ready.json gold ready_gold)
number_of(collected.json gold collected_gold)
if(NOT collected_gold EQUAL ready_gold)
  fail("collecting the dagger changed the gold from ${ready_gold} to ${collected_gold}")
endif()
# Offered for repair again, the dagger needs none: it came back at its full condition.
expect(whole.json "\"panel\": \"SERVICE\"" "\"repairs\": 0," "\"Your Dagger does not need any repairing.\"")

file(REMOVE_RECURSE ${work})
