// The places of the sample world: every city data slot in use, with its name, position and flags.
//
// Provinces 0 to 7 use slots 0 to 33 named and 34 to 47 as bare positions; the crown province uses slot 0
// (the capital) and slots 32 to 47 as bare positions. That gives the 401 active slots, 273 named ones and
// 257 settlements that the game expects. The capital, the quest givers' cities and the story dungeons are
// named by hand in data/places.txt; the rest are made from the province's syllables and move with the seed.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "base/geometry/native_rect.h"
#include "sample/sample_random.h"
#include "sample/world_lists.h"
#include "source/world/continental.h"

namespace vuldo {

// Province-map hit boxes of the world map: no two may overlap.
inline constexpr int SamplePlaceBoxWidth = 18;
inline constexpr int SamplePlaceBoxHeight = 13;
// How far from a place's point the world map draws over its province map: the icon, its outline and the
// ticks that mark where the player is all lie within this many pixels of it.
inline constexpr int SamplePlaceMarkReach = 10;

// `ruler_givers_male` holds, by province, the sex of a giver who rules the province's slot 0 city: that
// city is then moved sideways by the fewest pixels that seat a ruler of that sex in its palace, keeping every
// rule of its position and its palace map, so that every other place stays where the seed put it. A place
// drawn where a lower-numbered neighbour's rectangle overlaps its own province's, and would take that
// neighbour's weather, on another province's name on the continent, or under the world map's tabs, is
// moved likewise to the nearest position under its own weather, off the others' names and clear of the tabs.
// Where the places leave no room for a province's name plate (`SampleProvinceNamePlate`), those in reach of
// the plate at the lower right are moved off it the same way. The continental map paints the lowest-numbered
// province whose rectangle holds a pixel and lifts each province's land round its places, so every place
// then stands on its own province's land. Invalid operation "SAMPLE_RULER_GIVER_UNPLACEABLE" or
// "SAMPLE_PLACE_WEATHER_UNPLACEABLE" when no such position exists.
std::vector<SamplePlace> MakeSamplePlaces(
    std::uint32_t seed, const std::array<SampleProvince, SampleProvinceCount>& provinces,
    const std::array<std::optional<bool>, SampleStageCount>& ruler_givers_male);

// Where the world map marks a province map position on the continent: scaled into the province's rectangle.
VuldoContinentalPointV01 SampleContinentalOf(const SampleProvince& province, int x, int y);

// The continent's pixels about a province's name: the name as the continental map writes it, in the middle of
// the province's rectangle, and two pixels round it. The continental map gives them to that province,
// whichever neighbour's rectangle overlaps there.
VuldoNativeRectV01 SampleProvinceNameArea(const SampleProvince& province);

// The plate on which the map of province `province` writes its name: `name` in the display face with a
// margin, 15 pixels high. It stands at the lower right or else the upper right, out of reach of the
// province's `places` (`SamplePlaceMarkReach`); or else as far right along the foot as leaves it out of their
// reach, right of the buttons, or likewise along the top, right of the tabs. Where every such position is in
// reach it stands at the lower right, and the place generator moves the places off it.
VuldoNativeRectV01 SampleProvinceNamePlate(std::string_view name, int province,
                                           const std::vector<SamplePlace>& places);

// True when a place's position keeps the world map's rules: x below 320, y 1 to 199, and its box inside the
// screen and clear of the buttons at x 34 to 89, y 167 to 194 and of the tabs at x 4 to 157, y 2 to 17.
bool SamplePositionFits(int x, int y);

// The palace variant 1 to 3 that the game reads from a settlement's province map position, scaled into the
// province's rectangle of the continent, and its flags.
int SamplePalaceVariant(const SampleProvince& province, int x, int y, int flags);

// Whether the game seats a man in the palace of a settlement at this province map position: a woman rules
// where its x, scaled into the province's rectangle of the continent, is a multiple of 4.
bool SampleRulerIsMale(const SampleProvince& province, int x, int y);

}  // namespace vuldo
