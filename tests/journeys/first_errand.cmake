# A newcomer's first errand, played by input from a new game (first_errand.script): in Miros a citizen asked
# about work sends the player to the inns, and the Baron's court, which has no errand for a stranger, says
# so and names them too; at the Copper Oxcart Inn the keeper's work is taken and enters the journal; the
# smith of the Iron Forge sends the splintered staff back and says where to take word and what to ask there;
# back at the inn the work asked for again pays its 20 gold and completes the errand, and its experience
# raises the character to level 2. In a second new game (first_delivery.script) the Jolly Haystack
# Tavern's keeper sends word to the Copper Oxcart Inn, and the journal names no town the thing comes from;
# the pack stays as it was, and the keeper there, spoken to, pays for the delivery. Run by CTest with
# PROGRAM set to vuldo-dev and HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-first-errand-${token})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)
set(expect_always "\"escaped_errors\": 0")

play("the first errand" first_errand.script)

set(errand "have Venara Corwood at the Iron Forge in Miros send the splintered staff back")
expect(street.json "\"panel\": \"DIALOGUE\"" "\"dialogue\": \"[^\"]*[Ii]nn")
expect(court.json "\"map_id\": \"VULDO-MAP-INTERIOR-P00-S14-PALACE\"" "\"panel\": \"QUESTDIALOGUE\""
       "\"status\": \"QUEST EVENT [^\"]*GENERATED_QUEST_SOURCE_NO_OFFER_PRESENTED\""
       "\"dialogue\": \"The Baron [^\"]*the inns of Miros")
expect(offer.json "\"panel\": \"QUESTDIALOGUE\"" "GENERATED_QUEST_NATURAL_PRODUCT_OFFER_COMMITTED"
       "\"dialogue\": \"[^\"]*the Iron Forge in Miros and ask [^\"]* to send the splintered staff back")
expect(accepted.json "\"panel\": \"\"" "QUEST_ACCEPTED" "\"journal\": .\n    \"Active [^\"]*${errand}")
expect(pickup.json "\"map_id\": \"VULDO-MAP-INTERIOR-P00-S14-L000-X036-Y093\"" "\"panel\": \"QUESTDIALOGUE\""
       "GENERATED_QUEST_TARGET_ITEM_ACQUIRED_RETURN_TO_ORIGIN"
       "\"dialogue\": \"So [^\"]* wants the splintered staff back. I will send it today. The Copper Oxcart Inn is where"
       "will pay you, if you go back before [^\"]* and ask about work there")
expect(paid.json "\"map_id\": \"VULDO-MAP-INTERIOR-P00-S14-L000-X068-Y092\"" "\"panel\": \"QUESTDIALOGUE\""
       "GENERATED_QUEST_REWARD_COMMITTED" "\"journal\": .\n    \"Completed [^\"]*${errand}")
expect(done.json "\"panel\": \"LEVELUPNOTICE\"" "\"status\": \"LEVEL ADVANCED [^\"]*LEVEL 2\"")
number_of(accepted.json gold before)
number_of(paid.json gold after)
math(EXPR pay "${after} - ${before}")
if(NOT pay EQUAL 20)
  fail("the errand paid ${pay} gold, not 20")
endif()

play("the first delivery" first_delivery.script)
set(delivery "tell [^\"]* at the Copper Oxcart Inn in Miros by ")
expect(delivery_offer.json "\"map_id\": \"VULDO-MAP-INTERIOR-P00-S14-L000-X096-Y034\"" "\"panel\": \"QUESTDIALOGUE\""
       "GENERATED_QUEST_NATURAL_PRODUCT_OFFER_COMMITTED" "\"dialogue\": \"[^\"]*Copper Oxcart Inn[^\"]* is ready")
expect(delivery_accepted.json "QUEST_ACCEPTED" "\"Active [^\"]*${delivery}")
lacks(delivery_accepted.json "\"Active [^\"]* from Miros")
expect(delivered.json "\"map_id\": \"VULDO-MAP-INTERIOR-P00-S14-L000-X068-Y092\"" "\"panel\": \"QUESTDIALOGUE\""
       "GENERATED_QUEST_REWARD_COMMITTED" "\"Completed [^\"]*${delivery}" "\"dialogue\": \"[^\"]* is ready at last")
number_of(delivery_offer.json items held)
number_of(delivery_accepted.json items taken)
if(NOT taken EQUAL held)
  fail("the delivery changed the pack from ${held} items to ${taken}")
endif()
number_of(delivery_accepted.json gold before)
number_of(delivered.json gold after)
if(NOT after GREATER before)
  fail("the delivery paid nothing: ${before} gold before, ${after} after")
endif()

file(REMOVE_RECURSE ${work})
