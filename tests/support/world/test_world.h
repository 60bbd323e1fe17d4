// A small world for the world rules: city data and terrain written with the encoders and read back.
//
// Nine provinces in a 3 x 3 grid of 100 x 60 rectangles, 106 and 66 pixels apart. Provinces 0 to 7 name
// slots 0 to 33 and place 34 to 47 without a name; province 8 names slot 0, leaves 1 to 31 empty and places
// 32 to 47. Slot s of a province stands at (10 + 9 * (s % 32), 20 + 5 * (s / 8)) on its province map. The
// terrain's family is (x / 40 + y / 50) mod 7.
#pragma once

#include <string>

#include "source/world/travel_terrain.h"
#include "source/world/world_locations.h"

namespace vuldo::testing {

const VuldoWorldLocationRegistryV02& TestWorldLocations();
const VuldoOriginalTravelTerrainV01& TestWorldTerrain();
std::string TestLocationId(int province, int slot);

}  // namespace vuldo::testing
