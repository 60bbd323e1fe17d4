# Interrupted writes: the game is killed (SIGKILL, as a timeout kills it) at random moments while it saves a
# game into slot 1 and changes a setting again and again, and now and then while it builds its release pack
# and fills its cache from an emptied user folder. After each kill the next start must work, slot 1 must
# load and hold the game that was there or the one being written, and the settings files must read whole.
# Run by CTest with PROGRAM set to vuldo-dev; SEED and KILLS may be given with -D, and SCALE, a whole factor
# on the moments of the kills, for a slower build (the sanitizers' saves some five times slower). A kill in
# play is timed from the moment that the last start took to reach play, so that it lands in the writes.

# The game runs in the work folder, so a program given from the source folder is made absolute first.
get_filename_component(PROGRAM ${PROGRAM} ABSOLUTE)
get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
if(NOT DEFINED SEED)
  set(SEED 1)
endif()
if(NOT DEFINED KILLS)
  set(KILLS 6)
endif()
if(NOT DEFINED SCALE)
  set(SCALE 1)
endif()
if(NOT DEFINED WORK)
  string(RANDOM LENGTH 12 token)
  set(WORK ${bin}/../journey-interrupted-writes-${token})
endif()
set(user ${WORK}/user)
set(saves ${user}/VuldoGameStartSavesV01)

set(work ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)
set(keep_work TRUE)

# Runs the game on the user folder with the script text given, taking whatever status it ends with; more
# arguments go to `play`, such as a TIMEOUT that kills it. Sets `started` to the moment it started, in
# microseconds.
function(run script)
  file(WRITE ${WORK}/play.txt "${script}")
  string(TIMESTAMP started "%s%f" UTC)
  play("kill ${kill}" ${WORK}/play.txt USER ${user} SEED ${SEED} STATUS ANY QUIET ${ARGN})
  set(status "${status}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(started "${started}" PARENT_SCOPE)
endfunction()

# A JSON file that reads whole, and the value at a key path of it.
function(read_json file out)
  if(NOT EXISTS ${file})
    fail("kill ${kill}: ${file} is missing")
  endif()
  file(READ ${file} text)
  string(JSON value ERROR_VARIABLE broken GET "${text}" ${ARGN})
  if(broken)
    fail("kill ${kill}: ${file} does not read whole: ${broken}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(kill 0)
run("wait 1\nnew-game\nuntil screen Gameplay 600\nmusic-volume 0.5\nsave 1\nstate ${WORK}/state.json\n")
if(NOT status STREQUAL "0")
  fail("kill ${kill}: the first game: exit status ${status}\n${err}")
endif()
set(volumes "0.5")
set(minutes 0)
# Sets `ready` to the tenths of a second that the last start took to reach play, when it wrote its state:
# the rest of its run, its exit and whatever it waits for then, is not counted.
function(time_to_play)
  file(TIMESTAMP ${WORK}/state.json reached "%s%f" UTC)
  math(EXPR tenths "(${reached} - ${started}) / 100000")
  set(ready ${tenths} PARENT_SCOPE)
endfunction()
file(REMOVE ${WORK}/state.json)
run("wait 1\nload 1\nuntil screen Gameplay 1200\nstate ${WORK}/state.json\n")
if(NOT status STREQUAL "0")
  fail("kill ${kill}: the first load: exit status ${status}\n${err}")
endif()
time_to_play()
string(RANDOM LENGTH 1 ALPHABET 0 RANDOM_SEED ${SEED} ignored)

# Each round: load slot 1 and check it, then save into it and change the volume until the kill; there are
# enough writes to outlast the latest kill, which a quiet machine reached with 200 of them.
set(writes "")
foreach(step RANGE 1 2000)
  math(EXPR tenth "${step} % 10")
  string(APPEND writes "music-volume 0.${tenth}\nsave 1\nwait 1\n")
endforeach()
foreach(kill RANGE 1 ${KILLS})
  string(RANDOM LENGTH 2 ALPHABET 0123456789 draw)
  math(EXPR rebuild "${draw} % 8")
  if(rebuild EQUAL 0)
    # The release pack and the cache are built again from nothing.
    file(REMOVE_RECURSE ${user}/packs ${user}/c)
    math(EXPR tenths "(2 + ${draw} % 60) * ${SCALE}")
  else()
    # Within the first 1.7 s of play, however long the machine and the build take to get there: a moment
    # counted from the start alone lands in the load, not in the writes, on a busy machine.
    math(EXPR tenths "${ready} + (1 + ${draw} % 17) * ${SCALE}")
  endif()
  math(EXPR whole "${tenths} / 10")
  math(EXPR part "${tenths} % 10")
  run("wait 1\nload 1\nuntil screen Gameplay 1200\n${writes}" TIMEOUT ${whole}.${part})
  if(status STREQUAL "0")
    fail("kill ${kill}: the game was not killed at ${whole}.${part} s")
  endif()
  # The next start works and loads the slot.
  file(REMOVE ${WORK}/state.json)
  run("wait 1\nload 1\nuntil screen Gameplay 1200\nstate ${WORK}/state.json\n")
  if(NOT status STREQUAL "0")
    fail("kill ${kill}: the start after a kill at ${whole}.${part} s: exit status ${status}\n${err}")
  endif()
  read_json(${WORK}/state.json loaded escaped_errors)
  read_json(${WORK}/state.json screen screen)
  read_json(${WORK}/state.json now world_minutes)
  if(NOT loaded EQUAL 0 OR NOT screen STREQUAL "Gameplay" OR now LESS minutes)
    fail("kill ${kill}: slot 1 after a kill at ${whole}.${part} s: ${screen}, ${loaded} errors, ${now} minutes after ${minutes}")
  endif()
  set(minutes ${now})
  # After a kill in a rebuild, this start may have built the pack again before play.
  if(NOT rebuild EQUAL 0)
    time_to_play()
  endif()
  file(GLOB slot ${saves}/*slot-01*.json)
  list(LENGTH slot count)
  if(NOT count EQUAL 1)
    fail("kill ${kill}: slot 1 is not one file: ${slot}")
  endif()
  read_json(${slot} ignored)
  read_json(${user}/vuldo-launcher-v01.json volume settings musicVolume)
  read_json(${user}/vuldo-preferences-v01.json ignored)
  # A tenth, as a float reads when written as a double.
  if(NOT volume MATCHES "^(0|1|0\\.[0-9]|0\\.[0-9](0000|9999)[0-9]*)$")
    fail("kill ${kill}: the music volume reads ${volume}, which was never written")
  endif()
endforeach()
# What a kill leaves half written is cleared away by a later write, not left to pile up: none of it may be
# two minutes older than the last save, while the writes go on every few seconds (the last rounds may be
# killed before they save).
file(GLOB_RECURSE leftovers ${user}/*.tmp* ${user}/*.partial* ${user}/.staging-*/*)
file(GLOB slot ${saves}/*slot-01*.json)
file(TIMESTAMP ${slot} now "%s" UTC)
set(old "")
foreach(file IN LISTS leftovers)
  file(TIMESTAMP ${file} written "%s" UTC)
  math(EXPR age "${now} - ${written}")
  if(age GREATER 120)
    list(APPEND old "${file} (${age} s)")
  endif()
endforeach()
list(LENGTH leftovers count)
if(old)
  list(JOIN old ", " named)
  fail("kill ${kill}: half-written files pile up: ${named}")
endif()
message(STATUS "interrupted writes: ${KILLS} kills; ${count} files of the last two minutes left half written")
file(REMOVE_RECURSE ${WORK})
