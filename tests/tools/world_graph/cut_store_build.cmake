# The store of a few dungeons that the world graph's tests use, built from the sample world as the whole
# world's store is: one story and one procedural dungeon compiled, published, upgraded and extended, and an
# inputs folder whose location registry is cut to those two, the starting dungeon and the centre province's
# two system records. Included by a script that sets TOOLS (vuldo-tools), sample, work, story and procedural
# and defines fail(MESSAGE).

# tool(EXPECTED_STATUS OUT_VARIABLE ERR_VARIABLE ARGS...)
function(tool expected out_var err_var)
  execute_process(COMMAND ${TOOLS} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL "${expected}")
    fail("vuldo-tools ${ARGN}: exit status ${status}, not ${expected}\n${out}${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
endfunction()

set(registry_name VULDO_WORLD_LOCATION_REGISTRY_V02.json)
set(bootstrap_inputs VULDO_MAP_STARTING_DUNGEON_0001_NORMALIZED_MAP_V02.json VULDO_MAP_PACKAGE_MANIFEST_V01.json)

# Writes the registry of FROM, cut to the locations named and the starting dungeon's, to TO.
function(cut_registry from to)
  file(READ ${from} text)
  string(JSON count LENGTH "${text}" locations)
  math(EXPR last "${count} - 1")
  # From the end, so that the positions still to visit do not move.
  foreach(position RANGE ${last} 0 -1)
    string(JSON id GET "${text}" locations ${position} location_id)
    string(JSON bootstrap GET "${text}" locations ${position} is_bootstrap_location)
    if(NOT bootstrap AND NOT id IN_LIST ARGN)
      string(JSON text REMOVE "${text}" locations ${position})
    endif()
  endforeach()
  string(JSON kept LENGTH "${text}" locations)
  list(LENGTH ARGN named)
  math(EXPR expected "${named} + 1")
  if(NOT kept EQUAL expected)
    fail("the cut registry holds ${kept} locations, not ${expected}")
  endif()
  file(WRITE ${to} "${text}")
endfunction()

# Sets `store` to the store's folder, and leaves the whole inputs in ${work}/whole and the cut ones in
# ${work}/cut.
macro(build_cut_store)
  tool(0 out err world inputs --data ${sample} --out ${work}/whole)
  set(maps ${work}/maps)
  set(stores ${work}/stores)
  tool(0 out err maps compile --data ${sample} --out ${maps} --run PROCEDURAL --set procedural
       --select ${procedural})
  tool(0 out err maps compile --data ${sample} --out ${maps} --run STORY --set story --select ${story})
  tool(0 out err store build --data ${sample} --set procedural --results ${maps}/runs/PROCEDURAL/results
       --out ${stores}/procedural --select ${procedural})
  tool(0 out err store upgrade --base ${stores}/procedural --out ${stores}/upgraded)
  tool(0 out err store extend --data ${sample} --base ${stores}/upgraded --set story
       --results ${maps}/runs/STORY/results --out ${stores}/world --select ${story})
  set(store ${stores}/world)

  string(REPLACE "-MAP-" "-" story_location ${story})
  string(REPLACE "-MAP-" "-" procedural_location ${procedural})
  set(system_records VULDO-LOCATION-P08-S32 VULDO-LOCATION-P08-S33)
  foreach(name IN LISTS bootstrap_inputs)
    file(COPY ${work}/whole/${name} DESTINATION ${work}/cut)
  endforeach()
  cut_registry(${work}/whole/${registry_name} ${work}/cut/${registry_name} ${story_location}
               ${procedural_location} ${system_records})
endmacro()
