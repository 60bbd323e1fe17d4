# The rat past the portcullis, killed by the pad under the default profile and by the classic profile's
# stroke. Under ModernQeldmoorStyle, which binds a pad as it is plugged in, the player takes the key on the
# ledge with the interaction cursor, pointing with the right stick and pressing South, walks to the rat, draws
# the weapon and saves, then presses the right trigger at a sweep of headings, and once it is dead turns with
# the right stick and walks with the left. Under ClassicVuldo the same save is loaded, the player turns away and
# back with the journeys' turns, then turns with the Right arrow and strokes across the view with mouse button
# 1; from the same save the journeys' fight kills the rat again with the classic stroke. Run by CTest with
# PROGRAM set to vuldo-dev.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-attack-profiles-${token})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

# A game under a control profile, in the user folder of its name.
function(play_under name profile script)
  file(MAKE_DIRECTORY ${work}/${name})
  file(WRITE ${work}/${name}/vuldo-launcher-v01.json
       "{\"schemaId\":\"VULDO_LAUNCHER_SETTINGS_V01\",\"settings\":{\"controlProfile\":\"${profile}\"},\"dataPath\":\"\"}")
  file(WRITE ${work}/${name}.txt "${script}")
  play(${name} ${work}/${name}.txt USER ${work}/${name})
endfunction()

set(pad "new-game
until screen Gameplay 4000
wait 5
walk 3 21
face 256
pad LeftShoulder
wait 2
stick right 0 0.25
wait 27
stick right 0 0
wait 2
pad South
wait 30
state ${work}/pad-key.json
pad LeftShoulder
wait 2
walk 5 23
key Q
wait 120
face 80
wait 5
save 1
wait 10
state ${work}/pad-before.json
")
foreach(heading 64 80 96 112 128)
  string(APPEND pad "face ${heading}\nhold RightTrigger 10\nwait 40\nhold RightTrigger 10\nwait 40\n")
endforeach()
string(APPEND pad "state ${work}/pad-after.json
face 80
wait 5
state ${work}/pad-facing.json
stick right 1 0
wait 20
stick right 0 0
wait 5
state ${work}/pad-turned.json
face 80
wait 5
stick left 0 1
wait 60
stick left 0 0
wait 5
state ${work}/pad-walked.json
")
play_under(pad ModernQeldmoorStyle "${pad}")
# The key on the ledge is taken where the pad's pointer points, in the middle of the view, not where the
# mouse was left.
expect(${work}/pad-key.json "You have found a key\\.")
expect(${work}/pad-before.json "\"foe_health\": 4," "\"foe_dead\": false,")
expect(${work}/pad-after.json "\"foe_health\": 0," "\"foe_dead\": true," "\"escaped_errors\": 0")
expect(${work}/pad-facing.json "\"heading\": (7[4-9]|8[0-6]),")
# The right stick turned the view, the left one walked the player along the heading.
file(READ ${work}/pad-facing.json facing)
file(READ ${work}/pad-turned.json turned)
file(READ ${work}/pad-walked.json walked)
string(JSON from GET "${facing}" heading)
string(JSON to GET "${turned}" heading)
math(EXPR turn "(${to} - ${from} + 768) % 512 - 256")
if(turn GREATER -16 AND turn LESS 16)
  fail("the right stick did not turn: heading ${from}, then ${to}")
endif()
string(JSON from_x GET "${facing}" cell_x)
string(JSON from_y GET "${facing}" cell_y)
string(JSON to_x GET "${walked}" cell_x)
string(JSON to_y GET "${walked}" cell_y)
if(from_x STREQUAL to_x AND from_y STREQUAL to_y)
  fail("the left stick did not walk: cell ${from_x},${from_y} before and after")
endif()

# The classic profile: the save made above, the rat alive before it.
file(COPY ${work}/pad/VuldoGameStartSavesV01 DESTINATION ${work}/classic)
# The journeys' turns work here too: away from the rat and back with the turning keys.
set(classic "load 1
until screen Gameplay 4000
wait 30
face 240
state ${work}/classic-away.json
face 80
state ${work}/classic-before.json
")
foreach(step RANGE 1 6)
  string(APPEND classic "hold Right 4
wait 3
mouse 300 200
wait 2
down Mouse1
wait 2
mouse 500 200
wait 2
up Mouse1
wait 40
")
endforeach()
string(APPEND classic "state ${work}/classic-after.json\n")
play_under(classic ClassicVuldo "${classic}")
expect(${work}/classic-away.json "\"heading\": 2(39|40|41),")
expect(${work}/classic-before.json "\"heading\": (79|80|81)," "\"foe_health\": 4," "\"foe_dead\": false,")
expect(${work}/classic-after.json "\"foe_health\": 0," "\"foe_dead\": true," "\"escaped_errors\": 0")

# The journeys' fight under the classic profile swings as that profile does, by a stroke.
file(COPY ${work}/pad/VuldoGameStartSavesV01 DESTINATION ${work}/classic-fight)
play_under(classic-fight ClassicVuldo "load 1
until screen Gameplay 4000
wait 30
fight 30
state ${work}/classic-fight.json
")
expect(${work}/classic-fight.json "\"foe_dead\": true," "\"escaped_errors\": 0")

file(REMOVE_RECURSE ${work})
