#include "sample/world/places.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "base/error.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "sample/pictures/faces.h"
#include "sample/sample_data.h"
#include "sample/world/place_names.h"
#include "source/world/continental.h"
#include "source/world/palace_variant.h"
#include "world/palaces/palace_registry.h"
#include "world/travel/travel_geography.h"

namespace vuldo {
namespace {

constexpr std::string_view PlacesFile = "places.txt";
constexpr int SlotCount = 48;
constexpr int NamedSlotsOfOuterProvince = 34;
constexpr int FirstBareSlotOfCapital = 32;

using SlotKey = std::pair<int, int>;

std::map<SlotKey, std::string> ReadHandNamedPlaces() {
  std::map<SlotKey, std::string> names;
  for (std::string_view line : Split(SampleDataText(PlacesFile), '\n')) {
    if (line.empty() || line.starts_with('#')) continue;
    const std::vector<std::string_view> parts = Split(line, ' ');
    RequireSampleData(parts.size() >= 3, PlacesFile, "a line is not province, slot and name");
    const std::optional<int> province = TryParseInteger<int>(parts[0]);
    const std::optional<int> slot = TryParseInteger<int>(parts[1]);
    RequireSampleData(province && slot && *province >= 0 && *province < SampleProvinceCount && *slot >= 0 &&
                          *slot < SlotCount,
                      PlacesFile, "a province or slot out of range");
    const std::string name(line.substr(parts[0].size() + parts[1].size() + 2));
    if (std::optional<std::string> broken = BrokenPlaceNameRule(name))
      FailSampleData(PlacesFile, name + ": " + *broken);
    RequireSampleData(names.emplace(SlotKey{*province, *slot}, name).second, PlacesFile,
                      "a slot named twice");
  }
  for (int province = 0; province < SampleCapitalProvince; ++province) {
    for (int slot : {0, SampleMainDungeonSlot, SampleSupportDungeonSlot})
      RequireSampleData(
          names.contains({province, slot}), PlacesFile,
          "no name for slot " + std::to_string(slot) + " of province " + std::to_string(province));
  }
  RequireSampleData(names.contains({SampleCapitalProvince, 0}), PlacesFile, "no name for the capital");
  return names;
}

// The box may hang from the point or centre on it: keep a whole box clear on every side.
constexpr int BoxWidth = SamplePlaceBoxWidth;
constexpr int BoxHeight = SamplePlaceBoxHeight;

// Whether a drawn position keeps its box inside the screen and clear of the buttons at x 34 to 89, y 167 to
// 194.
bool DrawnPositionFits(int x, int y) {
  if (x - BoxWidth < 0 || x + BoxWidth > 319 || y - BoxHeight < 1 || y + BoxHeight > 199) return false;
  const bool under_buttons = x + BoxWidth >= 34 && x - BoxWidth <= 90 && y + BoxHeight >= 167;
  return !under_buttons;
}

// Whether a place's box reaches under the "Local Map" and "World Map" tabs at x 4 to 157, y 2 to 17.
bool UnderTabs(int x, int y) { return x + BoxWidth >= 4 && x - BoxWidth <= 157 && y - BoxHeight <= 17; }

bool BoxesOverlap(int ax, int ay, int bx, int by) {
  return std::abs(ax - bx) < SamplePlaceBoxWidth && std::abs(ay - by) < SamplePlaceBoxHeight;
}

bool IsNamedSlot(int province, int slot) {
  return province == SampleCapitalProvince ? slot == 0 : slot < NamedSlotsOfOuterProvince;
}

bool IsUsedSlot(int province, int slot) {
  return province == SampleCapitalProvince ? (slot == 0 || slot >= FirstBareSlotOfCapital) : true;
}

// Whether each of the nine palace maps (three families, three variants) serves at least two settlements.
bool PalacesSpread(const std::array<SampleProvince, SampleProvinceCount>& provinces,
                   const std::vector<SamplePlace>& places) {
  int served[3][3] = {};
  for (const SamplePlace& place : places) {
    if (place.Slot >= SampleMainDungeonSlot) continue;
    const int family = place.Slot < 8 ? 0 : place.Slot < 16 ? 1 : 2;
    ++served[family][SamplePalaceVariant(provinces[place.Province], place.X, place.Y, place.Flags) - 1];
  }
  for (const auto& family : served) {
    for (int count : family) {
      if (count < 2) return false;
    }
  }
  return true;
}

// The flags are drawn again until the palace maps are spread.
void SpreadPalaceVariants(SampleRandom& random,
                          const std::array<SampleProvince, SampleProvinceCount>& provinces,
                          std::vector<SamplePlace>& places) {
  while (!PalacesSpread(provinces, places)) {
    for (SamplePlace& place : places) {
      if (place.Slot >= SampleMainDungeonSlot) continue;
      const std::int64_t high_bits = random.Between(0, 15);
      place.Flags = static_cast<std::uint8_t>(high_bits << 4);
    }
  }
}

// Whether a city may stand at x, y instead: the rules of a drawn position, and the same palace map or, where
// `keep_palace` is false, palace maps still spread.
bool MayMoveTo(const std::array<SampleProvince, SampleProvinceCount>& provinces,
               std::vector<SamplePlace>& places, SamplePlace& city, int x, int y, bool keep_palace) {
  if (!SamplePositionFits(x, y)) return false;
  const SampleProvince& province = provinces[city.Province];
  const bool same_palace = SamplePalaceVariant(province, x, y, city.Flags) ==
                           SamplePalaceVariant(province, city.X, city.Y, city.Flags);
  if (keep_palace && !same_palace) return false;
  for (const SamplePlace& other : places) {
    if (&other == &city) continue;
    if (other.X == x && other.Y == y) return false;
    if (other.Province == city.Province && BoxesOverlap(x, y, other.X, other.Y)) return false;
  }
  if (same_palace) return true;
  const SamplePlace was = city;
  city.X = static_cast<std::uint16_t>(x);
  city.Y = static_cast<std::uint16_t>(y);
  const bool spread = PalacesSpread(provinces, places);
  city = was;
  return spread;
}

// The province whose weather a continental point takes, as the game reads it: the lowest-numbered province
// whose rectangle holds the point.
int WeatherProvinceAt(const VuldoWorldLocationRegistryV02& rectangles, VuldoContinentalPointV01 point) {
  const std::int32_t band = VuldoOriginalTravelRuntimeV03::FindWeatherBand(rectangles, point.X, point.Y);
  return band == VuldoOriginalTravelRuntimeV03::NoProvinceWeatherBand ? -1 : band / 4;
}

// The provinces' rectangles as the game holds them, for `WeatherProvinceAt`.
VuldoWorldLocationRegistryV02 RectanglesOf(const std::array<SampleProvince, SampleProvinceCount>& provinces) {
  VuldoWorldLocationRegistryV02 rectangles;
  for (int i = 0; i < SampleProvinceCount; ++i) {
    VuldoProvinceDefinitionV01& rectangle = rectangles.Provinces.emplace_back();
    rectangle.ProvinceIndex = i;
    rectangle.ContinentalX = provinces[i].X;
    rectangle.ContinentalY = provinces[i].Y;
    rectangle.ContinentalWidth = provinces[i].Width;
    rectangle.ContinentalHeight = provinces[i].Height;
  }
  return rectangles;
}

// Where each province's places may stand: under its own weather, and on no other province's name nor so
// near it that the land round the place would frame the name.
struct OwnGround {
  const std::array<SampleProvince, SampleProvinceCount>& Provinces;
  VuldoWorldLocationRegistryV02 Rectangles = RectanglesOf(Provinces);
  std::array<VuldoNativeRectV01, SampleProvinceCount> Names = NameAreasOf(Provinces);

  static std::array<VuldoNativeRectV01, SampleProvinceCount> NameAreasOf(
      const std::array<SampleProvince, SampleProvinceCount>& provinces) {
    std::array<VuldoNativeRectV01, SampleProvinceCount> names;
    // A place's land reaches three pixels round it; a pixel more keeps the border off the name.
    constexpr std::int32_t Reach = 4;
    for (int i = 0; i < SampleProvinceCount; ++i) {
      const VuldoNativeRectV01 name = SampleProvinceNameArea(provinces[i]);
      names[i] = {name.X - Reach, name.Y - Reach, name.Width + 2 * Reach, name.Height + 2 * Reach};
    }
    return names;
  }

  // Whether a place of province `province_index` may stand at x, y on its province map.
  bool Holds(int province_index, int x, int y) const {
    const VuldoContinentalPointV01 point =
        SampleContinentalOf(Provinces[static_cast<std::size_t>(province_index)], x, y);
    if (WeatherProvinceAt(Rectangles, point) != province_index) return false;
    for (int other = 0; other < SampleProvinceCount; ++other)
      if (other != province_index && Names[static_cast<std::size_t>(other)].Contains(point.X, point.Y))
        return false;
    return true;
  }
};

// Whether a dungeon or bare position may stand at x, y instead: the rules of a drawn position.
bool MayMoveBareTo(const std::vector<SamplePlace>& places, const SamplePlace& place, int x, int y) {
  if (!SamplePositionFits(x, y)) return false;
  for (const SamplePlace& other : places) {
    if (&other == &place) continue;
    if (other.X == x && other.Y == y) return false;
    if (other.Province == place.Province && BoxesOverlap(x, y, other.X, other.Y)) return false;
  }
  return true;
}

// Moves a place to the nearest free position where `may_stand` holds, keeping its palace map and the sex of
// its ruler. Invalid operation "SAMPLE_PLACE_WEATHER_UNPLACEABLE" when no position is free.
template <typename MayStand>
void MoveToNearestFree(const std::array<SampleProvince, SampleProvinceCount>& provinces,
                       std::vector<SamplePlace>& places, SamplePlace& place, const MayStand& may_stand) {
  const SampleProvince& province = provinces[place.Province];
  const bool settlement = place.Slot < SampleMainDungeonSlot;
  const bool male = SampleRulerIsMale(province, place.X, place.Y);
  // The nearest; at one distance, the least change of row, then the smallest x and y.
  std::optional<std::tuple<int, int, int, int>> best;
  for (int y = 1; y <= 199; ++y) {
    for (int x = 0; x <= 319; ++x) {
      const int dx = x - place.X;
      const int dy = y - place.Y;
      const std::tuple<int, int, int, int> rank{dx * dx + dy * dy, std::abs(dy), x, y};
      if (best && rank >= *best) continue;
      if (!may_stand(x, y)) continue;
      if (settlement
              ? SampleRulerIsMale(province, x, y) == male && MayMoveTo(provinces, places, place, x, y, true)
              : MayMoveBareTo(places, place, x, y))
        best = rank;
    }
  }
  RequireOperation(best.has_value(), "SAMPLE_PLACE_WEATHER_UNPLACEABLE");
  place.X = static_cast<std::uint16_t>(std::get<2>(*best));
  place.Y = static_cast<std::uint16_t>(std::get<3>(*best));
}

// The provinces' rectangles overlap, and a place in a lower-numbered neighbour's rectangle takes that
// neighbour's weather, and stands on that neighbour's land: a desert town could see its neighbour's snow.
// A place on another province's name would stand on that province's land too. A place drawn under the
// world map's tabs would hide there. Moves each such place to the nearest free position on its own ground.
// No draw is made, so no other place moves.
void KeepPlacesOnOwnGround(const std::array<SampleProvince, SampleProvinceCount>& provinces,
                           const OwnGround& ground, std::vector<SamplePlace>& places) {
  for (SamplePlace& place : places) {
    const auto on_own_ground = [&](int x, int y) { return ground.Holds(place.Province, x, y); };
    if (on_own_ground(place.X, place.Y) && SamplePositionFits(place.X, place.Y)) continue;
    MoveToNearestFree(provinces, places, place, on_own_ground);
  }
}

// The pixels that the world map draws about a place's point.
VuldoNativeRectV01 MarkArea(int x, int y) {
  constexpr int Reach = SamplePlaceMarkReach;
  return {x - Reach, y - Reach, 2 * Reach + 1, 2 * Reach + 1};
}

// Where a province's places leave its name plate nowhere free, the plate stands at the lower right over some
// of them: moves each of those to the nearest free position on its own ground and off the plate, which then
// stands there free. No draw is made, so no other place moves.
void KeepPlacesOffNamePlates(const std::array<SampleProvince, SampleProvinceCount>& provinces,
                             const OwnGround& ground, std::vector<SamplePlace>& places) {
  for (int province = 0; province < SampleProvinceCount; ++province) {
    const VuldoNativeRectV01 plate = SampleProvinceNamePlate(provinces[province].Name, province, places);
    for (SamplePlace& place : places) {
      if (place.Province != province || !MarkArea(place.X, place.Y).Overlaps(plate)) continue;
      MoveToNearestFree(provinces, places, place, [&](int x, int y) {
        return ground.Holds(province, x, y) && !MarkArea(x, y).Overlaps(plate);
      });
    }
  }
}

// Moves the city of each ruler giver to the nearest free position that gives its palace a ruler of the
// giver's sex (the ruler's sex follows the column alone), keeping its palace map where it can (on some flags
// the sex and the map go together, and the palace maps must stay spread). No draw is made, so no other place
// moves. The new position keeps the province's own ground.
void SeatRulerGivers(const std::array<SampleProvince, SampleProvinceCount>& provinces,
                     const OwnGround& ground,
                     const std::array<std::optional<bool>, SampleStageCount>& ruler_givers_male,
                     std::vector<SamplePlace>& places) {
  for (SamplePlace& city : places) {
    if (city.Slot != 0 || city.Province >= SampleStageCount) continue;
    const std::optional<bool> male = ruler_givers_male[city.Province];
    const SampleProvince& province = provinces[city.Province];
    if (!male || SampleRulerIsMale(province, city.X, city.Y) == *male) continue;
    // The nearest; at one distance, the least change of row, then the smallest x and y.
    std::optional<std::tuple<int, int, int, int>> best;
    for (const bool keep_palace : {true, false}) {
      for (int y = 1; y <= 199; ++y) {
        for (int x = 0; x <= 319; ++x) {
          const int dx = x - city.X;
          const int dy = y - city.Y;
          const std::tuple<int, int, int, int> rank{dx * dx + dy * dy, std::abs(dy), x, y};
          if (best && rank >= *best) continue;
          if (SampleRulerIsMale(province, x, y) == *male && ground.Holds(city.Province, x, y) &&
              MayMoveTo(provinces, places, city, x, y, keep_palace))
            best = rank;
        }
      }
      if (best) break;
    }
    RequireOperation(best.has_value(), "SAMPLE_RULER_GIVER_UNPLACEABLE");
    city.X = static_cast<std::uint16_t>(std::get<2>(*best));
    city.Y = static_cast<std::uint16_t>(std::get<3>(*best));
  }
}

}  // namespace

VuldoContinentalPointV01 SampleContinentalOf(const SampleProvince& province, int x, int y) {
  VuldoProvinceDefinitionV01 definition;
  definition.ContinentalX = province.X;
  definition.ContinentalY = province.Y;
  definition.ContinentalWidth = province.Width;
  definition.ContinentalHeight = province.Height;
  VuldoWorldLocationDefinitionV02 location;
  location.WorldX = x;
  location.WorldY = y;
  return Continental(definition, location);
}

VuldoNativeRectV01 SampleProvinceNameArea(const SampleProvince& province) {
  const SampleFace& small = SampleFaceOf(SampleFaceKind::Small);
  const std::int32_t width = small.Measure(province.Name);
  return {province.X + province.Width / 2 - width / 2 - 2,
          province.Y + (province.Height - small.Height) / 2 - 2, width + 4, small.Height + 4};
}

VuldoNativeRectV01 SampleProvinceNamePlate(std::string_view name, int province,
                                           const std::vector<SamplePlace>& places) {
  constexpr int MapWidth = 320;
  constexpr int PlateHeight = 15;
  // Right of the buttons' brass plate, which ends at x 93, and of the tabs, which end at x 157.
  constexpr int FootLeftmost = 96;
  constexpr int TopLeftmost = 160;
  const int width = SampleFaceOf(SampleFaceKind::Display).Measure(name) + 16;
  const auto free = [&](const VuldoNativeRectV01& plate) {
    return std::none_of(places.begin(), places.end(), [&](const SamplePlace& place) {
      return place.Province == province && MarkArea(place.X, place.Y).Overlaps(plate);
    });
  };
  const int rightmost = MapWidth - width - 6;
  constexpr std::pair<int, int> Rows[] = {{180, FootLeftmost}, {5, TopLeftmost}};
  // The two corners on the right first, then along the foot and the top from the right.
  for (const auto& [top, leftmost] : Rows)
    if (const VuldoNativeRectV01 plate{rightmost, top, width, PlateHeight}; free(plate)) return plate;
  for (const auto& [top, leftmost] : Rows) {
    for (int x = rightmost - 1; x >= leftmost; --x)
      if (const VuldoNativeRectV01 plate{x, top, width, PlateHeight}; free(plate)) return plate;
  }
  return {rightmost, 180, width, PlateHeight};
}

bool SamplePositionFits(int x, int y) { return DrawnPositionFits(x, y) && !UnderTabs(x, y); }

int SamplePalaceVariant(const SampleProvince& province, int x, int y, int flags) {
  const VuldoContinentalPointV01 point = SampleContinentalOf(province, x, y);
  return ResolveTemplateVariant(point.X, point.Y, flags);
}

bool SampleRulerIsMale(const SampleProvince& province, int x, int y) {
  return VuldoPalaceRegistryV01::RulerIsMale(
      VuldoPalaceRegistryV01::RulerSeedAt(SampleContinentalOf(province, x, y)));
}

std::vector<SamplePlace> MakeSamplePlaces(
    std::uint32_t seed, const std::array<SampleProvince, SampleProvinceCount>& provinces,
    const std::array<std::optional<bool>, SampleStageCount>& ruler_givers_male) {
  const std::map<SlotKey, std::string> hand_named = ReadHandNamedPlaces();
  std::vector<std::string> province_names;
  for (const SampleProvince& province : provinces) province_names.push_back(province.Name);
  const std::vector<std::vector<std::string>> palettes = ReadProvinceSyllables(province_names);

  std::set<std::string> reduced_names;
  for (const auto& [key, name] : hand_named) {
    RequireSampleData(reduced_names.insert(ReducedPlaceName(name)).second, PlacesFile, name + " given twice");
  }
  for (const std::string& name : province_names) reduced_names.insert(ReducedPlaceName(name));
  // A generated town must not share the first word of a hand-named place, or "Tasmel" and "Tasmel Grotto"
  // would read as one place.
  for (const auto& [key, name] : hand_named) reduced_names.insert(ReducedPlaceName(Split(name, ' ').front()));

  SampleRandom random(seed, "CITYDATA.65");
  std::set<SlotKey> raw_positions;
  std::vector<SamplePlace> places;
  for (int province = 0; province < SampleProvinceCount; ++province) {
    std::vector<SlotKey> boxes;
    for (int slot = 0; slot < SlotCount; ++slot) {
      if (!IsUsedSlot(province, slot)) continue;
      SamplePlace place;
      place.Province = static_cast<std::uint8_t>(province);
      place.Slot = static_cast<std::uint8_t>(slot);
      if (const auto found = hand_named.find({province, slot}); found != hand_named.end()) {
        place.Name = found->second;
      } else if (IsNamedSlot(province, slot)) {
        do {
          place.Name = MakePlaceName(random, palettes[province]);
        } while (!reduced_names.insert(ReducedPlaceName(place.Name)).second);
      }
      int x = 0;
      int y = 0;
      for (;;) {
        x = static_cast<int>(random.Between(0, 319));
        y = static_cast<int>(random.Between(1, 199));
        if (!DrawnPositionFits(x, y) || raw_positions.contains({x, y})) continue;
        bool clear = true;
        for (const auto& [bx, by] : boxes) clear = clear && !BoxesOverlap(x, y, bx, by);
        if (clear) break;
      }
      boxes.emplace_back(x, y);
      raw_positions.emplace(x, y);
      place.X = static_cast<std::uint16_t>(x);
      place.Y = static_cast<std::uint16_t>(y);
      if (slot < SampleMainDungeonSlot) {
        const std::int64_t high_bits = random.Between(0, 15);
        place.Flags = static_cast<std::uint8_t>(high_bits << 4);
      }
      places.push_back(std::move(place));
    }
  }
  SpreadPalaceVariants(random, provinces, places);
  const OwnGround ground{provinces};
  KeepPlacesOnOwnGround(provinces, ground, places);
  SeatRulerGivers(provinces, ground, ruler_givers_male, places);
  KeepPlacesOffNamePlates(provinces, ground, places);
  return places;
}

}  // namespace vuldo
