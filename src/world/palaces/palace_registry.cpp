/*
 * Derives one palace record for each eligible settlement of a world and answers lookups by id from
 * an index. Build validates the world, sorts its settlements, derives each palace, indexes the
 * result in the constructor and passes it through Validate before returning it. Validate
 * recomputes many derived fields with the same helpers and formulas as Derive, so a rule changed
 * in one must be changed in the other. The text helpers for titles, names and anchors use no
 * registry state. Lookups return pointers or references into the registry's own vector, so they
 * last no longer than the registry.
 */
#include "world/palaces/palace_registry.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include <fmt/format.h>

#include "base/error.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "base/text/unicode.h"
#include "base/text/utf.h"
#include "source/world/city_data_decoder.h"
#include "source/world/continental.h"
#include "source/world/palace_variant.h"

namespace vuldo {
namespace {

constexpr std::string_view kAuthority =
    "Derived from the world location registry: one palace for each city-state, town and village slot, with "
    "its variant from the continental position and flags and its ruler from the position's seed.";
// Minutes since midnight: 360 is 06:00 and 1080 is 18:00. The hours also stand as text in
// AccessPolicyId and in the CSV rows, which do not follow these constants.
constexpr std::int32_t kOpening = 360;
constexpr std::int32_t kClosing = 1080;

// The slot range keeps packed selectors distinct: with 32 selectors a province, slot 32 of
// province 0 would equal slot 0 of province 1. The location class is not tested here; FamilyOf
// rejects an unsuitable one.
bool Eligible(const VuldoWorldLocationDefinitionV02& location) {
  return location.Active() && !location.IsBootstrapLocation && location.SourceSlot >= 0 &&
         location.SourceSlot <= 31;
}

std::int32_t VariantOf(const VuldoProvinceDefinitionV01& province,
                       const VuldoWorldLocationDefinitionV02& location) {
  const auto point = Continental(province, location);
  return ResolveTemplateVariant(point.X, point.Y, location.AuthoredFlags);
}

// Indexes RulerTitles, where each female title stands seven places after its male counterpart.
// Province 8 is tested first, so its rulers are Emperor or Empress whatever the settlement class.
std::int32_t TitleIndexOf(const VuldoWorldLocationDefinitionV02& location, bool male, std::uint32_t seed) {
  if (location.ProvinceIndex == 8) return male ? 6 : 13;
  if (location.LocationClass == VuldoWorldLocationClassV02::Village) return male ? 0 : 7;
  if (location.LocationClass == VuldoWorldLocationClassV02::CityState) return male ? 5 : 12;
  // Towns draw one of four ranks from bits 16 and 17 of the product, which wraps at 32 bits; the
  // shift binds before the mask. Seed 0x00070005 gives r = 2, and as its ruler is a man the index
  // is 3, "Duke".
  const auto r = static_cast<std::int32_t>((seed * 151093u) >> 16 & 3u);
  return male ? 1 + r : 8 + r;
}

std::string_view FamilyOf(const VuldoWorldLocationDefinitionV02& location) {
  switch (location.LocationClass) {
    case VuldoWorldLocationClassV02::CityState:
      return "PALACE";
    case VuldoWorldLocationClassV02::Town:
      return "TOWNPAL";
    case VuldoWorldLocationClassV02::Village:
      return "VILPAL";
    default:
      // Stops the whole build, since a settlement slot of another class has no palace family to
      // name its model after.
      RequireData(false, "PALACE_LOCATION_CLASS_INVALID:{}", location.LocationId);
      return {};
  }
}

// Seed, sex and title are worked out in that order because each depends on the one before. The
// slot text is shared by the map, location and ruler role ids, which keeps the three in step.
VuldoPalaceDefinitionV01 Derive(const VuldoProvinceDefinitionV01& province,
                                const VuldoWorldLocationDefinitionV02& location) {
  const std::string slot = VuldoCityData65DecoderV01::SlotText(location.ProvinceIndex, location.SourceSlot);
  const std::string family(FamilyOf(location));
  const std::int32_t variant = VariantOf(province, location);
  const std::uint32_t seed = VuldoPalaceRegistryV01::RulerSeedAt(Continental(province, location));
  const bool male = VuldoPalaceRegistryV01::RulerIsMale(seed);
  const std::int32_t title = TitleIndexOf(location, male, seed);

  VuldoPalaceDefinitionV01 palace;
  palace.LocationId = location.LocationId;
  palace.LocationName = location.SourceName;
  palace.ProvinceId = location.ProvinceId;
  palace.ProvinceIndex = location.ProvinceIndex;
  palace.SourceSlot = location.SourceSlot;
  palace.SettlementClass = location.LocationClass;
  // Slot 5 of province 2 gives 5 + 2 * 32 = 69.
  palace.PackedLocationSelector = location.SourceSlot + location.ProvinceIndex * 32;
  palace.PalaceFamily = family;
  palace.PalaceVariant = variant;
  palace.SourceMifName = fmt::format("{}{}.MIF", family, variant);
  palace.ExteriorMapId = location.DestinationMapId;
  palace.PalaceMapId = "VULDO-MAP-INTERIOR-" + slot + "-PALACE";
  palace.PalaceLocationId = "VULDO-LOCATION-INTERIOR-" + slot + "-PALACE";
  palace.ExteriorProfile =
      std::string(VuldoPalaceRegistryV01::SourceFacadeProfile) + ";SETTLEMENT_REGION=" + location.ProvinceId;
  palace.GateProfile = std::string(VuldoPalaceRegistryV01::SourceGateProfile);
  palace.InteriorProfile = fmt::format("SOURCE_DERIVED_{}{}", family, variant);
  palace.RulerRoleId = "VULDO-PALACE-RULER-" + slot;
  // Built from the settlement's name, not its slot, so two names with the same slug would share
  // this role id; Validate does not require it to be distinct.
  palace.MainQuestRoleId = "VULDO-QUEST-ROLE-RULER-" + VuldoPalaceRegistryV01::Slug(location.SourceName);
  palace.RulerSeed = seed;
  palace.RulerIsMale = male;
  palace.RulerTitleIndex = title;
  palace.RulerTitle = std::string(VuldoPalaceRegistryV01::RulerTitles[static_cast<std::size_t>(title)]);
  palace.AccessPolicyId = std::string(VuldoPalaceRegistryV01::AccessPolicyId);
  palace.OpeningMinuteOfDay = kOpening;
  palace.ClosingMinuteOfDay = kClosing;
  palace.PopulationProfile = "SOURCE_MAP_POPULATION+LOCATION_OWNED_RULER_GUARDS_COURT";
  palace.QuestProfile = "ORIGINAL_PALACE_GENERATED_QUESTS+PALACE_MAIN_QUEST_ROLE_HOOKS";
  palace.Authority = std::string(kAuthority);
  return palace;
}

// Compares a stored palace with values recomputed from its location and with values implied by its
// own fields, such as the sex from the stored seed.
bool DefinitionHolds(const VuldoPalaceDefinitionV01& palace, const VuldoProvinceDefinitionV01& province,
                     const VuldoWorldLocationDefinitionV02& location) {
  const std::int32_t variant = VariantOf(province, location);
  // The range test comes first, so an index outside 0..13 fails the check instead of reading past
  // the title array.
  const bool title_sound =
      palace.RulerTitleIndex >= 0 && palace.RulerTitleIndex <= 13 &&
      palace.RulerTitle ==
          VuldoPalaceRegistryV01::RulerTitles[static_cast<std::size_t>(palace.RulerTitleIndex)];
  return palace.PackedLocationSelector == location.SourceSlot + location.ProvinceIndex * 32 &&
         palace.PalaceVariant == variant &&
         palace.SourceMifName == fmt::format("{}{}.MIF", palace.PalaceFamily, palace.PalaceVariant) &&
         palace.ExteriorProfile == std::string(VuldoPalaceRegistryV01::SourceFacadeProfile) +
                                       ";SETTLEMENT_REGION=" + location.ProvinceId &&
         palace.GateProfile == VuldoPalaceRegistryV01::SourceGateProfile &&
         palace.AccessPolicyId == VuldoPalaceRegistryV01::AccessPolicyId &&
         palace.OpeningMinuteOfDay == kOpening && palace.ClosingMinuteOfDay == kClosing &&
         !IsBlank(palace.LocationName) && !IsBlank(palace.RulerRoleId) &&
         palace.RulerRoleId == "VULDO-PALACE-RULER-" + VuldoCityData65DecoderV01::SlotText(
                                                           palace.ProvinceIndex, palace.SourceSlot) &&
         palace.MainQuestRoleId ==
             "VULDO-QUEST-ROLE-RULER-" + VuldoPalaceRegistryV01::Slug(palace.LocationName) &&
         palace.RulerIsMale == VuldoPalaceRegistryV01::RulerIsMale(palace.RulerSeed) && title_sound;
}

// Makes a CSV field: commas inside it do not split the column, and each inner quote is doubled, so
// a "b" becomes "a ""b""".
std::string Quoted(std::string_view value) { return "\"" + ReplaceAll(value, "\"", "\"\"") + "\""; }

// The top level of the JSON text; the field list below names what is written.
struct PalaceRegistryDocument {
  std::string SchemaId;
  std::vector<VuldoPalaceDefinitionV01> Palaces;
};
VULDO_FIELDS(PalaceRegistryDocument, SchemaId, Palaces)

}  // namespace

// Takes the palaces without checking them, so a registry made directly, not through Build, needs a
// call to Validate.
VuldoPalaceRegistryV01::VuldoPalaceRegistryV01(std::vector<VuldoPalaceDefinitionV01> palaces,
                                               std::string schema_id)
    : schema_id_(std::move(schema_id)), palaces_(std::move(palaces)) {
  for (std::size_t i = 0; i < palaces_.size(); ++i) {
    const auto& palace = palaces_[i];
    for (const std::string* id : {&palace.LocationId, &palace.PalaceLocationId, &palace.PalaceMapId}) {
      const auto [it, inserted] = positions_.emplace(*id, static_cast<std::int32_t>(i));
      // An id repeated within one palace keeps its position. One shared by two palaces becomes -1
      // and stays so, since no later position equals -1; lookups then find nothing rather than
      // pick one of them.
      if (!inserted && it->second != static_cast<std::int32_t>(i)) it->second = -1;
    }
  }
}

// The sorted list holds pointers into the world's locations, used only during this call; the
// palaces hold their own strings.
VuldoPalaceRegistryV01 VuldoPalaceRegistryV01::Build(const VuldoWorldLocationRegistryV02& world) {
  VuldoCityData65DecoderV01::Validate(world);
  std::vector<const VuldoWorldLocationDefinitionV02*> settlements;
  for (const auto& location : world.Locations)
    if (Eligible(location)) settlements.push_back(&location);
  std::stable_sort(settlements.begin(), settlements.end(), [](const auto* a, const auto* b) {
    return a->ProvinceIndex != b->ProvinceIndex ? a->ProvinceIndex < b->ProvinceIndex
                                                : a->SourceSlot < b->SourceSlot;
  });
  std::vector<VuldoPalaceDefinitionV01> palaces;
  palaces.reserve(settlements.size());
  for (const auto* location : settlements)
    palaces.push_back(Derive(world.RequireProvince(location->ProvinceId), *location));
  VuldoPalaceRegistryV01 registry(std::move(palaces));
  Validate(registry, world);
  return registry;
}

// The checks build on each other: distinct ids first, then coverage, then the fields of each
// palace, whose location is looked up in the world.
void VuldoPalaceRegistryV01::Validate(const VuldoPalaceRegistryV01& registry,
                                      const VuldoWorldLocationRegistryV02& world) {
  const auto& palaces = registry.palaces_;
  std::unordered_set<std::string_view> locations, maps, rulers;
  bool distinct = true;
  // The sets hold views into the registry's strings, so nothing is copied. The running flag stands
  // last so that a repeat found earlier does not skip the inserts.
  for (const auto& palace : palaces)
    distinct = locations.insert(palace.LocationId).second && maps.insert(palace.PalaceMapId).second &&
               rulers.insert(palace.RulerRoleId).second && distinct;
  RequireData(registry.schema_id_ == Schema && palaces.size() == ExpectedPalaceCount && distinct,
              "PALACE_REGISTRY_IDENTITY_OR_DENOMINATOR_INVALID");

  std::size_t eligible = 0;
  bool covered = true;
  for (const auto& location : world.Locations) {
    if (!Eligible(location)) continue;
    ++eligible;
    covered = covered && locations.contains(location.LocationId);
  }
  // Palace locations are already known to be distinct, so equal counts with each settlement found
  // also rule out a palace for an ineligible location, provided the world's own ids are distinct.
  RequireData(eligible == palaces.size() && covered, "PALACE_REGISTRY_LOCATION_COVERAGE_INVALID");

  for (const auto& palace : palaces) {
    const auto& location = world.Require(palace.LocationId);
    const auto& province = world.RequireProvince(location.ProvinceId);
    RequireData(DefinitionHolds(palace, province, location), "PALACE_REGISTRY_DEFINITION_INVALID:{}",
                palace.LocationId);
  }
}

// Packs X above Y, then swaps the 16-bit halves, which brings X's low bits to the bottom, where
// RulerIsMale reads them. X 5 and Y 7 pack to 0x00050007 and give the seed 0x00070005; the
// remainder by 4 is 1, so a man.
std::uint32_t VuldoPalaceRegistryV01::RulerSeedAt(const VuldoContinentalPointV01& point) {
  const std::uint32_t w = static_cast<std::uint32_t>(point.Y) + static_cast<std::uint32_t>(point.X) * 65536u;
  return w >> 16 | w << 16;
}

std::int32_t VuldoPalaceRegistryV01::ResolveTemplateVariant(std::int32_t x, std::int32_t y,
                                                            std::int32_t flags) {
  // The qualifier is needed: the bare name would find this member and call itself without end.
  return vuldo::ResolveTemplateVariant(x, y, flags);
}

bool VuldoPalaceRegistryV01::IsPalaceMapFamily(std::string_view map_family) {
  return !IsBlank(map_family) && ToUpper(map_family).find("PALACE") != std::string::npos;
}

bool VuldoPalaceRegistryV01::IsRulerAnchor(std::string_view semantic_role) {
  if (IsBlank(semantic_role)) return false;
  // Each space becomes one underscore, so "ruler npc anchor" matches but a doubled space does not.
  const std::string key = ToUpper(ReplaceAll(semantic_role, " ", "_"));
  return std::find(RulerAnchorRoles.begin(), RulerAnchorRoles.end(), key) != RulerAnchorRoles.end();
}

// "Ruler" is not among the titles, so callers can take it to mean that no title was found.
std::string VuldoPalaceRegistryV01::ResolveRulerTitle(std::string_view speaker_name) {
  const auto words = Split(speaker_name, ' ', SplitOptions::RemoveEmpty);
  if (words.empty()) return "Ruler";
  const std::string upper = ToUpper(words.front());
  for (const auto& title : RulerTitles)
    if (ToUpper(title) == upper) return std::string(words.front());
  return "Ruler";
}

// "Count Varn" gives "Varn", "Count" alone gives the location name, and a name without a title
// comes back trimmed but otherwise whole.
std::string VuldoPalaceRegistryV01::ResolveRulerName(std::string_view speaker_name,
                                                     std::string_view location_name) {
  const std::string_view trimmed = Trim(speaker_name);
  if (trimmed.empty()) return std::string(location_name);
  const std::string title = ResolveRulerTitle(trimmed);
  if (title == "Ruler") return std::string(trimmed);
  // Cutting by the title's length works because the title is returned as the speaker wrote it and
  // the trimmed name begins with it.
  const std::string_view rest = Trim(trimmed.substr(title.size()));
  return rest.empty() ? std::string(location_name) : std::string(rest);
}

std::string VuldoPalaceRegistryV01::Slug(std::string_view name) {
  std::string slug;
  const std::string upper = ToUpper(name);
  for (std::size_t position = 0; position < upper.size();) {
    const std::size_t start = position;
    // Advances position past one whole code point, which is why the loop has no step of its own. A
    // letter of several bytes is copied whole, and any other character gives one underscore,
    // however many bytes it has.
    const char32_t code_point = NextCodePoint(upper, position);
    if (IsLetterOrDigit(code_point))
      slug.append(upper, start, position - start);
    else
      slug.push_back('_');
  }
  return slug;
}

// The pointer refers to an element of this registry and must not outlive it.
const VuldoPalaceDefinitionV01* VuldoPalaceRegistryV01::TryResolve(
    std::string_view current_location_id) const {
  if (IsBlank(current_location_id)) return nullptr;
  const auto it = positions_.find(std::string(current_location_id));
  if (it == positions_.end() || it->second < 0) return nullptr;
  return &palaces_[static_cast<std::size_t>(it->second)];
}

const VuldoPalaceDefinitionV01& VuldoPalaceRegistryV01::Require(std::string_view current_location_id) const {
  const auto* palace = TryResolve(current_location_id);
  // Qualified because the member of the same name would hide the checking function.
  vuldo::Require(palace != nullptr, ErrorKind::KeyNotFound, "PALACE_LOCATION_NOT_REGISTERED:{}",
                 current_location_id);
  return *palace;
}

std::string VuldoPalaceRegistryV01::SerializeCanonical() const {
  const PalaceRegistryDocument document{schema_id_, palaces_};
  // Leaves bare line feeds, so the text does not depend on the line ending the writer uses.
  return ReplaceAll(json::Write(document, json::Canonical), "\r\n", "\n");
}

std::string VuldoPalaceRegistryV01::ToCoverageCsv() const {
  std::string csv =
      "LOCATION_ID,LOCATION_NAME,PROVINCE,SETTLEMENT_TYPE,PALACE_EXPECTED,PALACE_VARIANT,EXTERIOR_PROFILE,"
      "GATE_"
      "PROFILE,INTERIOR_PROFILE,RULER_ROLE,ACCESS_POLICY,OPEN_CLOSE_POLICY,ORDINARY_QUESTS,MAIN_QUEST_ROLE,"
      "STATUS\n";
  for (const auto& p : palaces_) {
    // The order must match the header's fifteen columns. YES, the hours, the quest family and PASS
    // are fixed text, not read from the palace, and the variant column holds the model file name.
    csv += Quoted(p.LocationId) + "," + Quoted(p.LocationName) + "," + Quoted(p.ProvinceId) + "," +
           std::string(LocationClassName(p.SettlementClass)) + ",YES," + Quoted(p.SourceMifName) + "," +
           Quoted(p.ExteriorProfile) + "," + Quoted(p.GateProfile) + "," + Quoted(p.InteriorProfile) + "," +
           Quoted(p.RulerRoleId) + "," + Quoted(p.AccessPolicyId) +
           ",0600-1800,ORIGINAL_GENERATED_PALACE_FAMILIES," + Quoted(p.MainQuestRoleId) + ",PASS\n";
  }
  return csv;
}

}  // namespace vuldo
