/*
 * Loads, indexes and searches the registry of provinces and locations. `LoadCanonical` parses the
 * JSON, validates it and then calls `Reindex`, which maps each id to its position in `Locations`.
 * `Find` uses that map while it still fits the list and otherwise scans the list. Both `Require`
 * overloads rest on `Find` and turn its null into an error, while `RequireProvince` and `Search`
 * scan their lists directly.
 */
#include "source/world/world_locations.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "source/world/city_data_decoder.h"

namespace vuldo {

std::string_view LocationClassName(VuldoWorldLocationClassV02 location_class) {
  switch (location_class) {
    case VuldoWorldLocationClassV02::CityState:
      return "CityState";
    case VuldoWorldLocationClassV02::Town:
      return "Town";
    case VuldoWorldLocationClassV02::Village:
      return "Village";
    case VuldoWorldLocationClassV02::DungeonOrSpecial:
      break;
  }
  return "DungeonOrSpecial";
}

bool VuldoWorldLocationDefinitionV02::IsRevealed(const OrderedSet<std::string>* revealed) const {
  // The flag alone does not reveal a story slot: slot 32 of province 3 stays hidden until its id
  // is in `revealed`, even when `InitiallyRevealed` is true.
  if (InitiallyRevealed && !RequiresQuestDiscovery()) return true;
  return revealed != nullptr && revealed->contains(LocationId);
}

std::string VuldoWorldLocationRegistryV02::SerializeCanonical() const {
  return json::Write(*this, json::Locations);
}

VuldoWorldLocationRegistryV02 VuldoWorldLocationRegistryV02::LoadCanonical(std::string_view text) {
  json::ReadOptions options;
  options.IgnoreCase = true;
  auto registry = json::Read<std::optional<VuldoWorldLocationRegistryV02>>(text, options);
  // A JSON null reads as an empty optional, so this check has to come before the dereferences
  // below.
  RequireOperation(registry.has_value(), "WORLD_LOCATION_REGISTRY_EMPTY");
  VuldoCityData65DecoderV01::Validate(*registry);
  // The index is not among the JSON fields, so a registry just read has none until this call.
  registry->Reindex();
  return std::move(*registry);
}

void VuldoWorldLocationRegistryV02::Reindex() {
  location_positions_.clear();
  location_positions_.reserve(Locations.size());
  for (std::size_t i = 0; i < Locations.size(); ++i) {
    const auto [it, added] =
        location_positions_.emplace(Locations[i].LocationId, static_cast<std::int32_t>(i));
    // `emplace` leaves an existing entry alone and returns it. With one id at positions 2 and 5,
    // the entry goes from 2 to -1, so neither location wins by its position.
    if (!added) it->second = -1;
  }
  indexed_count_ = Locations.size();
}

const VuldoWorldLocationDefinitionV02* VuldoWorldLocationRegistryV02::Find(
    std::string_view location_id) const {
  // Equal lengths do not prove that the index is current, so the id at the found position is
  // compared too.
  if (indexed_count_ == Locations.size()) {
    const auto found = location_positions_.find(std::string(location_id));
    if (found != location_positions_.end() && found->second >= 0 &&
        Locations[static_cast<std::size_t>(found->second)].LocationId == location_id) {
      return &Locations[static_cast<std::size_t>(found->second)];
    }
  }
  // The lists changed since they were indexed, or the id is missing or shared: search.
  const VuldoWorldLocationDefinitionV02* match = nullptr;
  for (const VuldoWorldLocationDefinitionV02& location : Locations) {
    if (location.LocationId != location_id) continue;
    // A second match settles that the id is shared, which callers see as null, just like a missing
    // id.
    if (match) return nullptr;
    match = &location;
  }
  return match;
}

const VuldoWorldLocationDefinitionV02& VuldoWorldLocationRegistryV02::Require(
    std::string_view location_id) const {
  const VuldoWorldLocationDefinitionV02* location = Find(location_id);
  RequireOperation(location != nullptr, "WORLD_LOCATION_NOT_UNIQUE:{}", location_id);
  return *location;
}

VuldoWorldLocationDefinitionV02& VuldoWorldLocationRegistryV02::Require(std::string_view location_id) {
  // `std::as_const` selects the const overload; without it this would call itself. The cast is
  // valid because `this` is not const here.
  return const_cast<VuldoWorldLocationDefinitionV02&>(std::as_const(*this).Require(location_id));
}

const VuldoProvinceDefinitionV01& VuldoWorldLocationRegistryV02::RequireProvince(
    std::string_view province_id) const {
  const VuldoProvinceDefinitionV01* match = nullptr;
  int count = 0;
  for (const VuldoProvinceDefinitionV01& province : Provinces) {
    if (province.ProvinceId != province_id) continue;
    match = &province;
    ++count;
  }
  RequireOperation(count == 1, "WORLD_PROVINCE_NOT_UNIQUE:{}", province_id);
  return *match;
}

std::vector<const VuldoWorldLocationDefinitionV02*> VuldoWorldLocationRegistryV02::Search(
    std::string_view province_id, std::string_view query, const OrderedSet<std::string>* revealed) const {
  // An empty query is found at position 0 of any name, so it filters nothing out.
  const std::string query_key = ToUpper(query);  // containment ignoring case, as upper-cased texts
  std::vector<const VuldoWorldLocationDefinitionV02*> found;
  for (const VuldoWorldLocationDefinitionV02& location : Locations) {
    if (location.ProvinceId != province_id || !location.Active()) continue;
    if (location.SourceName.empty() && location.QuestDisplayName.empty()) continue;
    if (!location.IsRevealed(revealed)) continue;
    if (ToUpper(location.DisplayName()).find(query_key) == std::string::npos) continue;
    // The pointers refer into `Locations` and are invalid once that vector reallocates.
    found.push_back(&location);
  }
  std::stable_sort(found.begin(), found.end(), [](const auto* a, const auto* b) {
    if (a->DisplayName() != b->DisplayName()) return a->DisplayName() < b->DisplayName();
    return a->SourceSlot < b->SourceSlot;
  });
  return found;
}

}  // namespace vuldo
