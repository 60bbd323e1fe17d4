# Each of the 15 potions bought and drunk as a player does: a new character given the gold walks into the
# Mages Guild of Miros, asks the keeper to Buy, picks Potions and takes every row of the list in turn; then,
# worn down, diseased, poisoned, paralysed and cursed, it opens the inventory and drinks the first potion of
# the pack, one after the other, closing the inventory after each and waiting out a minute of the game. Each
# potion does what its name says, seen in the character's state before and after it; none costs magicka.
# The run is made twice, and the same seed and script give the same save. The script is written here, a
# block a potion. Run by CTest with PROGRAM set to vuldo-dev and HOME set to a folder of the build.

cmake_policy(VERSION 3.25)
get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-body-magic-potions-${token})
file(MAKE_DIRECTORY ${work}/one ${work}/two)

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

# The potions in the order of the guild's list, which is the order they lie in the pack once bought: the
# name, what the character is given before drinking it (script commands split by commas), and what the
# drink shows: a member of the state that rises, a number that comes into a list, or conditions that go.
set(potions
    "Stamina||fatigue rises"
    "Strength||strength rises"
    "Healing|wound 20|health rises"
    "Restore Power||magicka rises"
    "Resist Fire||resistances gain 0"
    "Resist Cold||resistances gain 1"
    "Resist Shock||resistances gain 2"
    "Cure Disease||conditions lose DISEASE"
    "Heal True|wound 20|health rises"
    "Levitation||effects gain 16"
    "Resist Poison||resistances gain 4"
    "Free Action||conditions lose PARALYSIS"
    "Cure Poison||conditions lose POISON"
    "Invisibility||effects gain 15"
    "Purification|afflict disease,afflict poison|conditions lose DISEASE POISON CURSE")

# Into the guild by its door, which faces the street to the west, and up to the keeper in the opening of his
# counter; Buy, Potions, and each row taken (Return asks the price, Return accepts it, Down goes on).
set(script "wait 1
new-game
until screen Gameplay 600
wait 5
goto VULDO-MAP-LOCATION-P00-S14
until screen Gameplay 1200
wait 10
walk 21 94
face 384
key E
until map_id VULDO-MAP-INTERIOR-P00-S14-L000-X020-Y094 600
until screen Gameplay 1200
wait 10
gold 2000
walk 8 12
face 256
key E
until panel SERVICE 60
wait 20
state counter.json
key Return
wait 20
key Return
wait 20
")
foreach(potion IN LISTS potions)
  string(APPEND script "key Return\nwait 10\nkey Return\nwait 10\nkey Down\nwait 5\n")
endforeach()
# Out of the list, the menu and the keeper; magicka spent and every condition caught.
string(APPEND script "state bought.json
key Escape
wait 20
key Escape
wait 20
key Escape
wait 20
magicka 20
afflict disease
afflict poison
afflict paralysis
afflict curse
")
set(index 0)
foreach(potion IN LISTS potions)
  string(REPLACE "|" ";" fields "${potion}")
  list(GET fields 1 given)
  if(given)
    string(REPLACE "," "\n" given "${given}")
    string(APPEND script "${given}\n")
  endif()
  # A boost takes hold after its first minute, which passes in 300 frames of play and not in the inventory.
  string(APPEND script "wait 2
state before-${index}.json
key I
until panel INVENTORY 300
wait 5
key Down
wait 5
key Return
wait 10
state drunk-${index}.json
key Escape
wait 330
state after-${index}.json
")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND script "save 1\nwait 5\n")
file(WRITE ${work}/potions.script "${script}")

foreach(run one two)
  play("the potions, run ${run}" ${work}/potions.script USER ${work}/${run}/user IN ${work}/${run})
endforeach()

# The purchase: every row bought, for gold.
member(one/counter.json gold gold_before)
member(one/bought.json gold gold_after)
member(one/counter.json items items_before)
member(one/bought.json items items_after)
list(LENGTH potions count)
math(EXPR bought "${items_after} - ${items_before}")
if(NOT bought EQUAL count OR NOT gold_after LESS gold_before)
  fail("the guild sold ${bought} potions of ${count}, for ${gold_before} gold before and ${gold_after} after")
endif()
# Each purchase is told: the gold does not drop without a word. Told in a row, they share one line that
# counts them.
member(one/bought.json messages messages)
if(NOT "You purchase the item. (x${count})" IN_LIST messages)
  fail("the purchases left the messages \"${messages}\", which do not tell of them")
endif()

set(index 0)
foreach(potion IN LISTS potions)
  string(REPLACE "|" ";" fields "${potion}")
  list(GET fields 0 name)
  list(GET fields 2 shows)
  string(REPLACE " " ";" shows "${shows}")
  list(POP_FRONT shows subject verb)
  set(before before-${index}.json)
  set(after after-${index}.json)
  set(what "Potion of ${name} (${before}, ${after})")
  foreach(file IN ITEMS ${before} ${after})
    member(one/${file} escaped_errors errors)
    if(NOT errors EQUAL 0)
      fail("${what}: ${errors} errors escaped a frame")
    endif()
  endforeach()
  # The first potion of the pack was the one drunk, and it is gone.
  member(one/drunk-${index}.json messages messages)
  if(NOT "Potion of ${name} used." IN_LIST messages)
    fail("${what}: the messages say \"${messages}\", not that it was used")
  endif()
  member(one/${before} items held)
  member(one/${after} items left)
  math(EXPR drunk "${held} - ${left}")
  if(NOT drunk EQUAL 1)
    fail("${what}: ${held} items before and ${left} after")
  endif()
  member(one/${before} ${subject} was)
  member(one/${after} ${subject} now)
  if(verb STREQUAL "rises")
    if(NOT now GREATER was)
      fail("${what}: ${subject} ${was} before and ${now} after")
    endif()
  elseif(verb STREQUAL "gain")
    if(shows IN_LIST was OR NOT shows IN_LIST now)
      fail("${what}: ${subject} [${was}] before and [${now}] after, where ${shows} should come")
    endif()
  else()
    foreach(condition IN LISTS shows)
      if(NOT condition IN_LIST was OR condition IN_LIST now)
        fail("${what}: ${subject} [${was}] before and [${now}] after, where ${condition} should go")
      endif()
    endforeach()
  endif()
  if(name STREQUAL "Levitation")
    member(one/${after} body body)
    if(NOT body STREQUAL "levitating")
      fail("${what}: the body is ${body}, not levitating")
    endif()
  endif()
  # Drinking is never paid with magicka.
  if(NOT subject STREQUAL "magicka")
    member(one/${before} magicka was)
    member(one/${after} magicka now)
    if(NOT now EQUAL was)
      fail("${what}: magicka ${was} before and ${now} after")
    endif()
  endif()
  math(EXPR index "${index} + 1")
endforeach()

file(GLOB save_one ${work}/one/user/VuldoGameStartSavesV01/*slot-01*.json)
file(GLOB save_two ${work}/two/user/VuldoGameStartSavesV01/*slot-01*.json)
if(NOT save_one OR NOT save_two)
  fail("the potions left no save: '${save_one}' '${save_two}'")
endif()
file(SHA256 ${save_one} one)
file(SHA256 ${save_two} two)
if(NOT one STREQUAL two)
  fail("the same seed and script gave two saves: ${save_one} and ${save_two} differ")
endif()
file(REMOVE_RECURSE ${work})
