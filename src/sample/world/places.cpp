#include "sample/world/places.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "base/text/parse.h"
#include "base/text/strings.h"
#include "sample/sample_data.h"
#include "sample/world/place_names.h"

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

bool BoxesOverlap(int ax, int ay, int bx, int by) {
  return std::abs(ax - bx) < SamplePlaceBoxWidth && std::abs(ay - by) < SamplePlaceBoxHeight;
}

bool IsNamedSlot(int province, int slot) {
  return province == SampleCapitalProvince ? slot == 0 : slot < NamedSlotsOfOuterProvince;
}

bool IsUsedSlot(int province, int slot) {
  return province == SampleCapitalProvince ? (slot == 0 || slot >= FirstBareSlotOfCapital) : true;
}

// Each of the nine palace maps (three families, three variants) must serve at least two settlements; the
// flags are drawn again until they do.
void SpreadPalaceVariants(SampleRandom& random, std::vector<SamplePlace>& places) {
  for (;;) {
    int served[3][3] = {};
    for (const SamplePlace& place : places) {
      if (place.Slot >= SampleMainDungeonSlot) continue;
      const int family = place.Slot < 8 ? 0 : place.Slot < 16 ? 1 : 2;
      ++served[family][SamplePalaceVariant(place.X, place.Y, place.Flags) - 1];
    }
    bool spread = true;
    for (const auto& family : served) {
      for (int count : family) spread = spread && count >= 2;
    }
    if (spread) return;
    for (SamplePlace& place : places) {
      if (place.Slot >= SampleMainDungeonSlot) continue;
      const std::int64_t high_bits = random.Between(0, 15);
      place.Flags = static_cast<std::uint8_t>(high_bits << 4);
    }
  }
}

}  // namespace

bool SamplePositionFits(int x, int y) {
  // The box may hang from the point or centre on it: keep a whole box clear on every side.
  const int width = SamplePlaceBoxWidth;
  const int height = SamplePlaceBoxHeight;
  if (x - width < 0 || x + width > 319 || y - height < 1 || y + height > 199) return false;
  const bool under_buttons = x + width >= 34 && x - width <= 90 && y + height >= 167;
  return !under_buttons;
}

int SamplePalaceVariant(int x, int y, int flags) {
  const int shift = (flags >> 3) & 30;
  const auto shifted_x = static_cast<std::uint32_t>(x) << shift;
  const auto shifted_y = static_cast<std::uint32_t>(y) << shift;
  const std::uint32_t value = ((shifted_x >> 8) & 0xFF) | ((shifted_y & 0xFF) << 8);
  return static_cast<int>(value % 3) + 1;
}

std::vector<SamplePlace> MakeSamplePlaces(std::uint32_t seed,
                                          const std::array<SampleProvince, SampleProvinceCount>& provinces) {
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
        if (!SamplePositionFits(x, y) || raw_positions.contains({x, y})) continue;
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
  SpreadPalaceVariants(random, places);
  return places;
}

}  // namespace vuldo
