# Town life in Miros, played by input from a new game brought there (town_life.script): fifteen citizens by
# day and none in the evening; rest refused until a room is rented; a citizen's directions to a store agree
# with the map, with the heading the compass shows and with the walk there, and near it the store is marked
# on the automap at its door; a staff haggled for and sold back; a room free of charge on a holiday; a
# killing that brings the guards, the player told of both. Run by CTest with PROGRAM set to vuldo-dev and
# HOME set to a folder of the build.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-town-life-${token})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)
# No error escaped a frame up to any state that the journey checks.
set(expect_always "\"escaped_errors\": 0")

# The compass point of a step of DX, DY cells: north is -Y and west +X, as on the automap; a point within
# 22.5 degrees of an axis is named by that axis alone (tan 22.5 is about 0.414).
function(compass_point dx dy out)
  if(dx LESS 0)
    math(EXPR ax "-(${dx})")
  else()
    set(ax ${dx})
  endif()
  if(dy LESS 0)
    math(EXPR ay "-(${dy})")
  else()
    set(ay ${dy})
  endif()
  set(vertical "")
  set(horizontal "")
  math(EXPR ax_scaled "${ax} * 1000")
  math(EXPR ay_scaled "${ay} * 1000")
  math(EXPR ax_narrow "${ax} * 414")
  math(EXPR ay_narrow "${ay} * 414")
  if(ay_scaled GREATER ax_narrow)
    if(dy LESS 0)
      set(vertical north)
    else()
      set(vertical south)
    endif()
  endif()
  if(ax_scaled GREATER ay_narrow)
    if(dx LESS 0)
      set(horizontal east)
    else()
      set(horizontal west)
    endif()
  endif()
  set(${out} "${vertical}${horizontal}" PARENT_SCOPE)
endfunction()

play("town life" town_life.script)

set(town "\"map_id\": \"VULDO-MAP-LOCATION-P00-S14\"")
# Fifteen citizens in the street by day.
expect(arrived.json "\"screen\": \"Gameplay\"" "${town}" "\"citizens\": 15,")
number_of(arrived.json world_minutes arrival)
math(EXPR day_minute "${arrival} % 1440")
if(day_minute LESS 360 OR NOT day_minute LESS 1140)
  fail("the town was reached at minute ${day_minute} of the day, not by day")
endif()

# Rest in the street is refused, and no time passes.
expect(refused.json "${town}" "\"You must secure a room before resting here.\"")
number_of(refused.json world_minutes refused_at)
if(NOT refused_at EQUAL arrival)
  fail("the refused rest let the clock run from minute ${arrival} to ${refused_at}")
endif()

# The citizen's direction to the Iron Forge, whose door is at 36,93, is where the door lies from the
# player.
set(door_x 36)
set(door_y 93)
set(points "(northeast|northwest|southeast|southwest|north|south|east|west)")
expect(asked.json "${town}" "\"dialogue\": \"[^\"]*[^a-z]${points}[^a-z]")
file(READ ${work}/asked.json asked)
string(REGEX MATCH "\"dialogue\": \"[^\"]*[^a-z]${points}[^a-z]" named "${asked}")
set(named ${CMAKE_MATCH_1})
number_of(asked.json cell_x asked_x)
number_of(asked.json cell_y asked_y)
math(EXPR dx "${door_x} - ${asked_x}")
math(EXPR dy "${door_y} - ${asked_y}")
compass_point(${dx} ${dy} point)
if(NOT named STREQUAL point)
  fail("a citizen at ${asked_x},${asked_y} said the store at ${door_x},${door_y} lies ${named}, not ${point}")
endif()
message(STATUS "from ${asked_x},${asked_y} the Iron Forge lies ${named}, the citizen said")

# Facing that way (north is heading 256, east 384), and walking on, brings the player nearer to the door.
set(headings north 256 northeast 320 east 384 southeast 448 south 0 southwest 64 west 128 northwest 192)
list(FIND headings ${named} index)
math(EXPR index "${index} + 1")
list(GET headings ${index} heading)
expect(faced.json "\"heading\": ${heading},")
number_of(walked.json cell_x walked_x)
number_of(walked.json cell_y walked_y)
math(EXPR before "(${dx}) * (${dx}) + (${dy}) * (${dy})")
math(EXPR after "(${door_x} - ${walked_x}) * (${door_x} - ${walked_x}) + (${door_y} - ${walked_y}) * (${door_y} - ${walked_y})")
if(NOT after LESS before)
  fail("walking ${named} from ${asked_x},${asked_y} to ${walked_x},${walked_y} did not bring the store nearer")
endif()

# Near its door a citizen marks the store on the automap, at the door's cell, and the door leads into it.
expect(marked.json "${town}" "\"automap_notes\": \\[\n    \"${door_x},${door_y} The Iron Forge\"")
expect(automap.json "\"panel\": \"AUTOMAP\"")
expect(store.json "\"map_id\": \"VULDO-MAP-INTERIOR-P00-S14-L000-X036-Y093\"")

# The staff bought by haggling costs less than its list price, and the smith buys it back for no more than
# he took for it; selling hands it over.
foreach(name smith stock offer haggled sold)
  expect(${name}.json "\"panel\": \"SERVICE\"")
endforeach()
number_of(stock.json gold listed_gold)
number_of(stock.json items listed_items)
number_of(haggled.json gold haggled_gold)
number_of(haggled.json items haggled_items)
number_of(sold.json gold sold_gold)
number_of(sold.json items sold_items)
math(EXPR paid "${listed_gold} - ${haggled_gold}")
math(EXPR sale "${sold_gold} - ${haggled_gold}")
math(EXPR bought "${haggled_items} - ${listed_items}")
math(EXPR handed "${haggled_items} - ${sold_items}")
if(NOT bought EQUAL 1 OR NOT handed EQUAL 1 OR NOT paid GREATER 0 OR NOT sale GREATER 0 OR sale GREATER paid)
  fail("the haggle paid ${paid} gold for ${bought} item and the sale gave ${sale} gold for ${handed}")
endif()
message(STATUS "the staff: ${paid} gold after haggling, sold back for ${sale}")

# A room at the inn of the south costs gold, and then the rest runs its seven hours into the evening (the
# world runs on for a moment between the room and the rest).
number_of(inn.json gold before_room)
number_of(room.json gold after_room)
if(NOT after_room LESS before_room)
  fail("the room took no gold: ${before_room} before, ${after_room} after")
endif()
expect(rested.json "\"status\": \"You have rested for 7 hours.\"")
number_of(room.json world_minutes rest_began)
number_of(rested.json world_minutes rest_ended)
math(EXPR rested_minutes "${rest_ended} - ${rest_began}")
if(rested_minutes LESS 420 OR rested_minutes GREATER 425)
  fail("the rest of seven hours took ${rested_minutes} minutes")
endif()

# No citizens in the street after seven in the evening.
expect(night.json "${town}" "\"citizens\": 0,")
number_of(night.json world_minutes night_at)
math(EXPR day_minute "${night_at} % 1440")
if(day_minute LESS 1140)
  fail("the evening street was seen at minute ${day_minute} of the day, before 19:00")
endif()

# A room for a day costs the same on the two days after, and nothing on Hearthwarming, day 243 of the year.
number_of(night.json gold night_gold)
number_of(day241.json gold day241_gold)
number_of(day242.json gold day242_gold)
number_of(holiday.json gold holiday_gold)
math(EXPR rent "${before_room} - ${after_room}")
math(EXPR rent241 "${night_gold} - ${day241_gold}")
math(EXPR rent242 "${day241_gold} - ${day242_gold}")
math(EXPR rent243 "${day242_gold} - ${holiday_gold}")
number_of(holiday.json world_minutes holiday_at)
math(EXPR holiday_day "${holiday_at} / 1440 % 360")
if(NOT rent241 EQUAL rent OR NOT rent242 EQUAL rent OR NOT rent243 EQUAL 0 OR NOT holiday_day EQUAL 243)
  fail("a day's room cost ${rent}, ${rent241}, ${rent242}, and ${rent243} on day ${holiday_day}")
endif()
foreach(name day241 day242 holiday)
  expect(${name}.json "\"panel\": \"SERVICE\"" "\"status\": \"You have rested for 24 hours.\"")
endforeach()
message(STATUS "a day's room: ${rent} gold, and ${rent243} on Hearthwarming")

# The next morning the street is full again; a citizen struck down leaves its gold, and the guards that the
# killing brings clear the street and come for the player.
expect(morning.json "${town}" "\"citizens\": 15,")
expect(killed.json "${town}" "\"citizens\": 14,")
expect(guards.json "${town}" "\"citizens\": 0," "\"guards\": [1-3]," "\"foe\": \"VULDO-MAP-LOCATION-P00-S14:L000:citizen-guard:")
expect(guards-told.json "Citizen killed! The guards are coming!" "The guards are here!")
number_of(morning.json gold morning_gold)
number_of(killed.json gold killed_gold)
if(NOT killed_gold GREATER morning_gold)
  fail("the citizen struck down left no gold: ${morning_gold} before, ${killed_gold} after")
endif()

file(REMOVE_RECURSE ${work})
