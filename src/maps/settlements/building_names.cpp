/*
 * Reads the word pools from an embedded text, draws an unrepeated pair of indexes for each tavern,
 * store and temple entrance, and joins the words into a template. BuildBindings drives this,
 * calling NextSourceNameCode and then FormatTemplate for one entrance after another. The order of
 * the draws decides the names, so the sorting of the entrances and the start state of each
 * generator are part of the result. ResolveDisplayName and SourceBuildingRecordDword work later on
 * what a binding holds, one on its template and the other on its indexes and position.
 */
#include "maps/settlements/building_names.h"

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/core.h>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "embedded/maps.h"
#include "maps/model/provenance_texts.h"

namespace vuldo::VuldoSettlementBuildingNameAuthorityV01 {
namespace {

// Membership is all that counts here; the lookup does not rely on the ascending order.
constexpr std::array<std::uint8_t, 58> MaritimeLocations = {
    0,   1,   2,   4,   6,   16,  17,  23,  32,  33,  34,  35,  36,  41,  45,  57,  64,  65,  66,  96,
    98,  99,  100, 102, 122, 123, 124, 125, 126, 127, 128, 129, 133, 134, 140, 141, 143, 148, 150, 154,
    156, 157, 158, 162, 164, 166, 167, 170, 176, 193, 194, 196, 223, 225, 228, 230, 231, 254};

// Lines under a bracketed heading form one pool, and their order gives the indexes, so moving a
// line renames buildings. Blank lines and lines that start with # are skipped and take no index.
NamePools LoadPools() {
  std::map<std::string, std::vector<std::string>, std::less<>> sections;
  std::vector<std::string>* current = nullptr;
  for (const auto line : Split(embedded::maps::Require("settlements/data/building_names.txt").Text(), '\n')) {
    const auto text = TrimEnd(line);
    if (text.empty() || text.starts_with('#')) continue;
    if (text.starts_with('[') && text.ends_with(']')) {
      // The pointer stays good while further sections are added, since a std::map does not move
      // its elements. A heading that occurs twice goes on filling the same pool.
      current = &sections[std::string(text.substr(1, text.size() - 2))];
      continue;
    }
    RequireData(current != nullptr, "SETTLEMENT_BUILDING_NAMES_ENTRY_OUTSIDE_POOL");
    current->emplace_back(text);
  }
  NamePools pools;
  // A section absent from the file comes back as an empty list, which the count check below turns
  // into an error.
  pools.TavernPrefixes = sections["tavern_prefixes"];
  pools.TavernLandSuffixes = sections["tavern_land_suffixes"];
  pools.TavernMaritimeSuffixes = sections["tavern_maritime_suffixes"];
  pools.EquipmentPrefixes = sections["equipment_prefixes"];
  pools.EquipmentSuffixes = sections["equipment_suffixes"];
  pools.TemplePrefixes = sections["temple_orders"];
  // The list number must match the position of the order in temple_orders, because a temple's
  // first index selects both.
  for (int order = 0; order < 3; ++order)
    pools.TempleSuffixes.push_back(sections[fmt::format("deities_{}", order)]);
  // The counts are the classic pools' own: a name code indexes them.
  const bool shape = pools.TavernPrefixes.size() == 23 && pools.TavernLandSuffixes.size() == 23 &&
                     pools.TavernMaritimeSuffixes.size() == 23 && pools.EquipmentPrefixes.size() == 20 &&
                     pools.EquipmentSuffixes.size() == 10 && pools.TemplePrefixes.size() == 3 &&
                     pools.TempleSuffixes[0].size() == 5 && pools.TempleSuffixes[1].size() == 9 &&
                     pools.TempleSuffixes[2].size() == 10;
  RequireData(shape, "SETTLEMENT_BUILDING_NAME_POOLS_SHAPE_INVALID");
  return pools;
}

// Expects the class in upper case; other spellings fall through to the last word. CityTypeWord
// raises the case before it calls this.
std::string_view ClassWord(std::string_view location_class) {
  if (location_class == "CITYSTATE") return "City";
  if (location_class == "TOWN") return "Town";
  if (location_class == "VILLAGE") return "Village";
  return "Settlement";
}

// The index is tested for a negative value first, and the size is made signed so that the
// comparison is too.
bool InPool(const std::vector<std::string>& pool, std::int32_t index) {
  return index >= 0 && index < static_cast<std::int32_t>(pool.size());
}

// Whether the code indexes the family's pools; the tavern's second index is bounded by the land pool.
bool CodeInDomain(std::string_view family, std::int32_t first, std::int32_t second) {
  const auto& pools = Pools();
  if (family == "TAVERN")
    return InPool(pools.TavernPrefixes, first) && InPool(pools.TavernLandSuffixes, second);
  if (family == "EQUIP")
    return InPool(pools.EquipmentPrefixes, first) && InPool(pools.EquipmentSuffixes, second);
  // The first test must come first: it keeps an order outside 0 to 2 from indexing the list of
  // lists. The second bound depends on the order, so code 0, 5 is refused while 1, 5 is accepted.
  if (family == "TEMPLE")
    return InPool(pools.TemplePrefixes, first) && InPool(pools.TempleSuffixes[first], second);
  return false;
}

// The order has no effect on the names, since each family gets a generator of its own.
constexpr std::string_view kFamilies[] = {"TAVERN", "EQUIP", "TEMPLE"};

}  // namespace

const NamePools& Pools() {
  // Loaded on the first call, which the language makes safe for several threads at once. If
  // loading throws, the next call tries again.
  static const NamePools pools = LoadPools();
  return pools;
}

bool IsMaritimeLocation(std::int32_t packed_location_selector) {
  // The list's bytes are widened for the comparison, so a selector of 256 matches nothing instead
  // of wrapping round to 0.
  return std::ranges::find(MaritimeLocations, packed_location_selector) != MaritimeLocations.end();
}

std::map<std::string, VuldoSettlementBuildingNameBindingV01> BuildBindings(
    const VuldoSettlementLocationPlanV01& plan,
    std::span<const VuldoSettlementMenuSurfaceBindingV01> menu_surfaces) {
  std::map<std::string, VuldoSettlementBuildingNameBindingV01> bindings;
  const auto authority = fmt::format("{}; GENERATOR_POST_STATE={:08X}",
                                     MapProvenanceTexts::SettlementBuildingNames, plan.GeneratorPostState);
  for (const auto family : kFamilies) {
    std::vector<const VuldoSettlementMenuSurfaceBindingV01*> surfaces;
    // Entrances of other maps, other dispatch kinds and other families must be left out before any
    // draw, as each extra one would shift the names after it.
    for (const auto& surface : menu_surfaces)
      if (surface.ParentMapId == plan.MapId &&
          surface.DispatchDisposition == "LOCATION_OWNED_INTERIOR_ENTRY" && surface.InteriorFamily == family)
        surfaces.push_back(&surface);
    if (surfaces.empty()) continue;
    // Names are drawn row by row from the lowest Y, then by X, so the order of the input does not
    // matter. The id settles entrances on the same cell.
    std::ranges::sort(surfaces, [](const auto* a, const auto* b) {
      if (a->Y != b->Y) return a->Y < b->Y;
      if (a->X != b->X) return a->X < b->X;
      return a->SurfaceBindingId < b->SurfaceBindingId;
    });
    // Stores and temples each start afresh from the same seed, so the number of stores does not
    // affect the temples.
    VuldoSettlementBuildingNameRngV01 rng(family == "TAVERN" ? plan.GeneratorPostState : plan.GeneratorSeed);
    // One set for each family: a tavern and a store may hold the same pair of indexes.
    std::set<std::int32_t> used;
    for (const auto* surface : surfaces) {
      const auto [first, second] = NextSourceNameCode(rng, family, used);
      VuldoSettlementBuildingNameBindingV01 binding;
      binding.SurfaceBindingId = surface->SurfaceBindingId;
      binding.BuildingFamily = family;
      // For Y 5 and X 10 this is 650, which SourceBuildingRecordDword takes apart again.
      binding.SourceRowIndex = CheckedAdd(CheckedMultiply(surface->Y, 128), surface->X);
      binding.FirstIndex = first;
      binding.SecondIndex = second;
      binding.DisplayNameTemplate =
          FormatTemplate(family, first, second, plan.PackedLocationSelector, plan.LocationClass);
      binding.Authority = authority;
      // The map spans the three families, so an id that occurs twice fails even when its entrances
      // differ in family.
      RequireData(bindings.emplace(binding.SurfaceBindingId, binding).second,
                  "Settlement building-name surface identity duplicated.");
    }
  }
  return bindings;
}

std::pair<std::int32_t, std::int32_t> NextSourceNameCode(VuldoSettlementBuildingNameRngV01& rng,
                                                         std::string_view family,
                                                         std::set<std::int32_t>& used_codes) {
  const auto& pools = Pools();
  const std::vector<std::string>* prefixes = family == "TAVERN"   ? &pools.TavernPrefixes
                                             : family == "EQUIP"  ? &pools.EquipmentPrefixes
                                             : family == "TEMPLE" ? &pools.TemplePrefixes
                                                                  : nullptr;
  RequireData(prefixes != nullptr, "Settlement building family has no original name stream: {}", family);
  // A repeated pair still uses up two draws, which moves the names of later buildings. The limit
  // counts tries, not free pairs, so a crowded family can fail before its pairs run out. Temples
  // have 5 + 9 + 10 = 24 pairs, so a 25th temple must fail.
  for (int attempt = 0; attempt < 256; ++attempt) {
    const auto first = rng.NextOriginalRangeExclusive(0, static_cast<std::int32_t>(prefixes->size()));
    // A temple's second draw ranges over the deities of the order just drawn. Taverns draw over
    // the land pool even in maritime places; both pools hold 23 words, so the index fits either.
    const auto& suffixes = family == "TAVERN"  ? pools.TavernLandSuffixes
                           : family == "EQUIP" ? pools.EquipmentSuffixes
                                               : pools.TempleSuffixes[first];
    const auto second = rng.NextOriginalRangeExclusive(0, static_cast<std::int32_t>(suffixes.size()));
    // The sum is unique for each pair because the first index stays below 256: 3 and 7 give 3 +
    // 1792 = 1795.
    if (used_codes.insert(first + 256 * second).second) return {first, second};
  }
  if (family == "TEMPLE") Throw(ErrorKind::InvalidOperation, "SOURCE_TEMPLE_NAME_PAIR_EXHAUSTED");
  Throw(ErrorKind::InvalidOperation, fmt::format("SOURCE_BUILDING_NAME_PAIR_EXHAUSTED:{}", family));
}

std::string_view CityTypeWord(VuldoWorldLocationClassV02 location_class) {
  return ClassWord(ToUpper(LocationClassName(location_class)));
}

std::string FormatTemplate(std::string_view family, std::int32_t first, std::int32_t second,
                           std::int32_t packed_location_selector, std::string_view location_class) {
  // Must precede the lookups below, which index the pools unchecked.
  RequireData(CodeInDomain(family, first, second),
              "Settlement building name code is outside its source domain.");
  const auto& pools = Pools();
  if (family == "TAVERN") {
    const auto& suffixes = IsMaritimeLocation(packed_location_selector) ? pools.TavernMaritimeSuffixes
                                                                        : pools.TavernLandSuffixes;
    return pools.TavernPrefixes[first] + " " + suffixes[second];
  }
  // Only the store's prefix has the class word filled in here; a %ct elsewhere stays until
  // ResolveDisplayName.
  if (family == "EQUIP")
    return ReplaceAll(pools.EquipmentPrefixes[first], "%ct", ClassWord(location_class)) + " " +
           pools.EquipmentSuffixes[second];
  // Only temples get this far, since the check at the top refuses unknown families.
  return pools.TemplePrefixes[first] + " " + pools.TempleSuffixes[first][second];
}

std::string ResolveDisplayName(std::string_view display_name_template, std::string_view owner_name,
                               std::string_view city_type) {
  RequireArgument(!IsBlank(display_name_template), "template", "Building name template is required.");
  // Starts as the whole name, which stays in use when no piece with text is found. Leading spaces
  // give empty pieces that are passed over.
  std::string_view first_name = owner_name;
  for (const auto piece : Split(owner_name, ' ')) {
    if (piece.empty()) continue;
    first_name = piece;
    break;
  }
  auto name = ReplaceAll(display_name_template, "%ef", first_name);
  name = ReplaceAll(name, "%n", first_name);
  return ReplaceAll(name, "%ct", city_type);
}

std::uint32_t SourceBuildingRecordDword(const VuldoSettlementBuildingNameBindingV01& binding) {
  // 16383 is 127 * 128 + 127, the last cell of a 128 by 128 grid, so X and Y each fit their byte.
  RequireData(
      binding.SourceRowIndex >= 0 && binding.SourceRowIndex <= 16383 && !IsBlank(binding.DisplayNameTemplate),
      "Settlement building source-name identity is invalid.");
  RequireData(CodeInDomain(binding.BuildingFamily, binding.FirstIndex, binding.SecondIndex),
              "Settlement building source-name code is invalid.");
  const auto row = static_cast<std::uint32_t>(binding.SourceRowIndex);
  // Row 650 with indexes 3 and 7 gives X 10, Y 5 and the record 0x0703050A.
  return (row % 128) | ((row / 128) << 8) | (static_cast<std::uint32_t>(binding.FirstIndex) << 16) |
         (static_cast<std::uint32_t>(binding.SecondIndex) << 24);
}

// An unknown family throws instead of getting a default. A new one has to be added here as well as
// in kFamilies, CodeInDomain, NextSourceNameCode and FormatTemplate.
std::int32_t SourcePoolForFamily(std::string_view family) {
  if (family == "TAVERN") return 0;
  if (family == "EQUIP") return 1;
  if (family == "TEMPLE") return 3;
  Throw(ErrorKind::InvalidData,
        fmt::format("Settlement building family has no original name pool: {}", family));
}

}  // namespace vuldo::VuldoSettlementBuildingNameAuthorityV01
