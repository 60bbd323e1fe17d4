# Each of the 64 standard spells cast with the cast key from the same save, by a character with the magicka
# for any of them, standing beside a rat of the starting dungeon with 10 health lost: every cast is accepted
# and spends magicka, and its outcome shows. A lasting spell on the caster is among the character's effects,
# a healing one gives health back, and a harmful one hurts the rat. The script is written here, a block a
# spell; the spells' names come from the sample's list. Run by CTest with PROGRAM set to vuldo-dev and HOME
# set to a folder of the build.

cmake_policy(SET CMP0057 NEW)
get_filename_component(bin ${PROGRAM} DIRECTORY)
get_filename_component(sample ${bin}/../sample ABSOLUTE)
string(RANDOM LENGTH 12 token)
set(work ${bin}/../journey-body-magic-spells-${token})
file(MAKE_DIRECTORY ${work})

include(${CMAKE_CURRENT_LIST_DIR}/../support/script_checks.cmake)

# The rat stands at 10,22, west of the player at 9,22, who faces it.
set(script "wait 1\nnew-game\nuntil screen Gameplay 600\nwait 5\nplace 1216 2880 128\nwait 10\nsave 9\nwait 5\n")
foreach(id RANGE 63)
  string(APPEND script "load 9\nuntil status SLOT 09 LOADED 600\nwait 2\nwound 10\nmagicka 2000\nlearn ${id}\n"
                       "key Mouse2\nwait 40\nstate spell-${id}.json\n")
endforeach()
file(WRITE ${work}/spells.script "${script}")

play("the spells" ${work}/spells.script)

# What each kind of spell leaves: an effect on the caster (by its effect id), health given back, a rat hurt.
set(lasting 1:24 2:17 5:11 14:10 15:10 17:20 18:16 23:10 24:15 38:10 43:22 44:23 48:22 50:23 52:10 54:10
            55:20 56:24 58:15)
set(healing 11 13 33 62)
set(harmful 6 8 12 16 20 22 28 35 39 41 46 47 53 57 59 61)

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../../src/sample/data/spells.txt lines REGEX "^[0-9]+;")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([0-9]+); ([^;]+);" _ "${line}")
  set(id ${CMAKE_MATCH_1})
  string(TOUPPER "${CMAKE_MATCH_2}" name)
  # The state's text escapes an apostrophe.
  string(REPLACE "'" "\\\\u0027" name "${name}")
  file(READ ${work}/spell-${id}.json text)
  set(patterns "\"status\": \"SPELL ${name} [^ ]+ (Applied|Resisted)\"" "\"magicka\": (1?[0-9]?[0-9]?[0-9])," "\"spell\": ${id},"
               "\"escaped_errors\": 0")
  foreach(entry IN LISTS lasting)
    if(entry MATCHES "^${id}:([0-9]+)$")
      list(APPEND patterns "\"effects\": \\[[^]]*[^0-9]${CMAKE_MATCH_1}[^0-9]")
    endif()
  endforeach()
  if(id IN_LIST healing)
    list(APPEND patterns "\"health\": (2[5-9]|3[0-9]),")
  endif()
  if(id IN_LIST harmful)
    list(APPEND patterns "\"foe_health\": [0-3],")
  endif()
  foreach(pattern IN LISTS patterns)
    if(NOT text MATCHES "${pattern}")
      fail("spell ${id} (${name}): its state does not match \"${pattern}\":\n${text}")
    endif()
  endforeach()
endforeach()
list(LENGTH lines count)
if(NOT count EQUAL 64)
  fail("the sample lists ${count} spells, not 64")
endif()
file(REMOVE_RECURSE ${work})
