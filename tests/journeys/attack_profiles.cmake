# The rat past the portcullis, killed once by the pad and once by the classic profile's stroke. Under the
# Controller profile the player walks to it, draws the weapon and saves, then presses the right trigger at a
# sweep of headings; under the ClassicVuldo profile the same save is loaded, the player turns away and back with
# the journeys' turns, then turns with the Right arrow and strokes across the view with mouse button 1. Run by
# CTest with PROGRAM set to vuldo-dev.

get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-attack-profiles-${token})

function(fail message)
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "${message}")
endfunction()

function(play name profile script)
  file(MAKE_DIRECTORY ${work}/${name})
  file(WRITE ${work}/${name}/vuldo-launcher-v01.json
       "{\"schemaId\":\"VULDO_LAUNCHER_SETTINGS_V01\",\"settings\":{\"controlProfile\":\"${profile}\"},\"dataPath\":\"\"}")
  file(WRITE ${work}/${name}.txt "${script}")
  execute_process(COMMAND ${PROGRAM} --data ${sample} --user-dir ${work}/${name} --headless --seed 7
                          --script ${work}/${name}.txt RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status STREQUAL "0")
    fail("${name}: exit status ${status}, not 0\n${err}")
  endif()
endfunction()

function(expect file)
  file(READ ${file} text)
  foreach(pattern IN LISTS ARGN)
    if(NOT text MATCHES "${pattern}")
      fail("${file} does not match \"${pattern}\":\n${text}")
    endif()
  endforeach()
endfunction()

set(pad "new-game
until screen Gameplay 4000
wait 5
walk 3 21
face 256
key E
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
string(APPEND pad "state ${work}/pad-after.json\n")
play(pad Controller "${pad}")
expect(${work}/pad-before.json "\"foe_health\": 4," "\"foe_dead\": false,")
expect(${work}/pad-after.json "\"foe_health\": 0," "\"foe_dead\": true," "\"escaped_errors\": 0")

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
play(classic ClassicVuldo "${classic}")
expect(${work}/classic-away.json "\"heading\": 2(39|40|41),")
expect(${work}/classic-before.json "\"heading\": (79|80|81)," "\"foe_health\": 4," "\"foe_dead\": false,")
expect(${work}/classic-after.json "\"foe_health\": 0," "\"foe_dead\": true," "\"escaped_errors\": 0")

file(REMOVE_RECURSE ${work})
