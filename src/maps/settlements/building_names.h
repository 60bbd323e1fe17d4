// The names of a settlement's taverns, equipment stores and temples, drawn as the classic game draws them.
//
// A name code is a prefix index and a suffix index drawn from the classic generator: taverns continue from
// the plan's generator state after its last draw, stores and temples start again from its seed. A code is
// never repeated within one settlement and family. The code becomes a template that may still hold the
// owner's first name ("%ef", "%n"); the words of the pools are the project's own, in one data file, and the
// codes and building records are exact. Stateless; any thread.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/random/rpg_rng.h"
#include "maps/settlements/interior_records.h"
#include "maps/settlements/location_plan.h"
#include "source/world/world_locations.h"

namespace vuldo {

// The name of one building entrance. Held in memory only.
struct VuldoSettlementBuildingNameBindingV01 {
  // The door's menu surface: the key of the binding map.
  std::string SurfaceBindingId;
  // "TAVERN", "EQUIP" or "TEMPLE".
  std::string BuildingFamily;
  // Y * 128 + X.
  std::int32_t SourceRowIndex = 0;
  std::int32_t FirstIndex = 0;
  std::int32_t SecondIndex = 0;
  // May still hold "%ef" and "%n".
  std::string DisplayNameTemplate;
  // The rule's provenance, then "; GENERATOR_POST_STATE=" and the plan's post state as eight hex digits.
  std::string Authority;

  bool operator==(const VuldoSettlementBuildingNameBindingV01&) const = default;
};

namespace VuldoSettlementBuildingNameAuthorityV01 {

// The generator of building names: the classic rule, one per family and call.
using VuldoSettlementBuildingNameRngV01 = VuldoRpgRngV01;

// The words of the pools, by role.
struct NamePools {
  std::vector<std::string> TavernPrefixes;
  std::vector<std::string> TavernLandSuffixes;
  std::vector<std::string> TavernMaritimeSuffixes;
  std::vector<std::string> EquipmentPrefixes;
  std::vector<std::string> EquipmentSuffixes;
  std::vector<std::string> TemplePrefixes;
  // One deity list for each temple order.
  std::vector<std::vector<std::string>> TempleSuffixes;
};
const NamePools& Pools();
// The packed selectors of the maritime settlements, whose taverns take the maritime suffixes.
bool IsMaritimeLocation(std::int32_t packed_location_selector);

// A name for every tavern, store and temple entrance of the plan's own map, by surface binding id.
std::map<std::string, VuldoSettlementBuildingNameBindingV01> BuildBindings(
    const VuldoSettlementLocationPlanV01& plan,
    std::span<const VuldoSettlementMenuSurfaceBindingV01> menu_surfaces);
// The next code of `family` not yet in `used_codes` (first + 256 * second), which it joins. Invalid operation
// "SOURCE_TEMPLE_NAME_PAIR_EXHAUSTED" or "SOURCE_BUILDING_NAME_PAIR_EXHAUSTED:<family>" after 256 tries.
std::pair<std::int32_t, std::int32_t> NextSourceNameCode(VuldoSettlementBuildingNameRngV01& rng,
                                                         std::string_view family,
                                                         std::set<std::int32_t>& used_codes);
// The template of a code, with the class word in place of "%ct".
std::string FormatTemplate(std::string_view family, std::int32_t first, std::int32_t second,
                           std::int32_t packed_location_selector, std::string_view location_class);
// The city type that a building name reads for a settlement of the class: "City", "Town", "Village", or
// "Settlement" for any other.
std::string_view CityTypeWord(VuldoWorldLocationClassV02 location_class);
// The template with the owner's first word in place of "%ef" and "%n" and the city type in place of "%ct". An
// owner name of blanks only is used whole; an empty one leaves the placeholders empty.
std::string ResolveDisplayName(std::string_view display_name_template, std::string_view owner_name,
                               std::string_view city_type);
// The classic building record: X, Y, first index and second index, one byte each from the lowest.
std::uint32_t SourceBuildingRecordDword(const VuldoSettlementBuildingNameBindingV01& binding);
// The classic name pool: TAVERN 0, EQUIP 1, TEMPLE 3.
std::int32_t SourcePoolForFamily(std::string_view family);

}  // namespace VuldoSettlementBuildingNameAuthorityV01
}  // namespace vuldo
