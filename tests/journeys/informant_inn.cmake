# An informant's inn, played by input alone (informant_inn.script) from the save that the first hour left in
# journey-first-hour-save/ of the build: the keeper's first offer on being addressed, then his menu, whose
# Rumors keep General, Work and Back while the offer stands declined or unpaid; General repeats the offer,
# Work gives an errand, and the offer is bought through General. Run by CTest with PROGRAM set to vuldo-dev
# and HOME set to a folder of the build, after journey-first_hour.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-informant-inn-${token})
set(script ${CMAKE_CURRENT_LIST_DIR}/informant_inn.script)

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

file(GLOB arrival ${bin}/../journey-first-hour-save/*slot-02*.json)
if(NOT arrival)
  fail("no save of the first hour's arrival in the home town: run journey-first_hour first")
endif()
file(COPY ${arrival} DESTINATION ${work}/user/VuldoGameStartSavesV01)
play("the informant's inn" ${script})

set(clean "\"escaped_errors\": 0")
set(inn "\"map_id\": \"VULDO-MAP-INTERIOR-P00-S14-L000-X096-Y034\"")
expect(${work}/rumour.json "\"status\": \"QUEST EVENT [^\"]*ARTIFACT_RUMOR_CONTACT_REVEALED\""
       "The Jolly Haystack Tavern is kept by Silov Branford" ${clean})
expect(${work}/first-offer.json "${inn}" "\"panel\": \"QUESTDIALOGUE\""
       "\"status\": \"QUEST EVENT [^\"]*ARTIFACT_INFORMANT_INITIAL_OFFER_PRESENTED\"" ${clean})
expect(${work}/menu.json "${inn}" "\"panel\": \"SERVICE\""
       "\"status\": \"QUEST DIALOGUE [^\"]*QUEST_DECLINED_REOFFERABLE_WITH_FROZEN_CONTEXT\"" ${clean})
expect(${work}/rumors.json "\"panel\": \"SERVICE\"" "\"dialogue\": \"RUMORS\\.\\.\\.\"" ${clean})
expect(${work}/repeated.json "\"panel\": \"QUESTDIALOGUE\""
       "\"status\": \"QUEST EVENT [^\"]*ARTIFACT_INFORMANT_REPEAT_OFFER_PRESENTED\"" ${clean})
expect(${work}/too-dear.json "\"status\": \"QUEST DIALOGUE [^\"]*ARTIFACT_QUEST_INSUFFICIENT_GOLD_REOFFERABLE\""
       ${clean})
expect(${work}/work.json "\"panel\": \"QUESTDIALOGUE\""
       "\"status\": \"QUEST EVENT [^\"]*GENERATED_QUEST_NATURAL_PRODUCT_OFFER_COMMITTED\"" ${clean})
expect(${work}/bought.json "\"status\": \"QUEST DIALOGUE [^\"]*QUEST_ACCEPTED\"" "\"gold\": 1134," ${clean})
file(REMOVE_RECURSE ${work})
