// The palaces of the world: one for every active city-state, town and village, 257 in all.
//
// Derived from the world location registry by the classic rules, nothing read from files: which palace
// family and which of its three variants a settlement uses, the ids of the palace map and location, the
// profiles of presentation and population, the ruler's seed, sex and title, and the opening hours. The same
// world always gives the same palaces.
//
// A registry is immutable once built and indexed by id, so build it once a session and share it: `TryResolve`
// finds a palace by any of its three ids without a search. All failures are invalid-data errors unless
// stated.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "source/world/continental.h"
#include "source/world/world_locations.h"
#include "world/palaces/palace_definition.h"

namespace vuldo {

class VuldoPalaceRegistryV01 {
 public:
  static constexpr std::string_view Schema = "VULDO_PALACE_REGISTRY_V01";
  static constexpr std::int32_t ExpectedPalaceCount = 257;
  static constexpr std::string_view SourceGateProfile = "SOURCE_EXACT_PGATE.IMG#frame:0";
  static constexpr std::string_view SourceFacadeProfile =
      "SOURCE_EXACT_TBK01PAL.IMG#frame:0+TBK02PAL.IMG#frame:0";
  static constexpr std::string_view AccessPolicyId = "SOURCE_DAYTIME_0600_TO_1800";
  static constexpr std::array<std::string_view, 5> RulerAnchorRoles = {
      "JESTER_NPC_ANCHOR", "CITY_JESTER_NPC_ANCHOR", "PALACE_COURT_JESTER_QUEST_ANCHOR", "RULER_NPC_ANCHOR",
      "PALACE_RULER_NPC_ANCHOR"};
  static constexpr std::array<std::string_view, 14> RulerTitles = {
      "Lord", "Baron",    "Count",    "Duke",    "Prince",   "King",  "Emperor",
      "Lady", "Baroness", "Countess", "Duchess", "Princess", "Queen", "Empress"};

  // The palaces as given, indexed; `Validate` checks them against a world.
  explicit VuldoPalaceRegistryV01(std::vector<VuldoPalaceDefinitionV01> palaces,
                                  std::string schema_id = std::string(Schema));

  // Validates the world ("CITYDATA_..." failures), derives its palaces in province and slot order and
  // validates them. "PALACE_LOCATION_CLASS_INVALID:{id}" for a settlement slot of another class.
  static VuldoPalaceRegistryV01 Build(const VuldoWorldLocationRegistryV02& world);
  // "PALACE_REGISTRY_IDENTITY_OR_DENOMINATOR_INVALID" (schema, count, or repeated location, palace map or
  // ruler role ids), "PALACE_REGISTRY_LOCATION_COVERAGE_INVALID" (the world's settlements and the palaces'
  // locations differ), "PALACE_REGISTRY_DEFINITION_INVALID:{location id}" for the first palace whose derived
  // fields disagree with its location.
  static void Validate(const VuldoPalaceRegistryV01& registry, const VuldoWorldLocationRegistryV02& world);

  // 1..3, from a settlement's continental position and flag byte.
  static std::int32_t ResolveTemplateVariant(std::int32_t x, std::int32_t y, std::int32_t flags);
  // The seed of the ruler of a settlement at this continental position; the ruler is a man unless the seed,
  // and so the position's x, is a multiple of 4.
  static std::uint32_t RulerSeedAt(const VuldoContinentalPointV01& point);
  static bool RulerIsMale(std::uint32_t ruler_seed) { return ruler_seed % 4 != 0; }
  // True when the family is not blank and contains "PALACE" ignoring case.
  static bool IsPalaceMapFamily(std::string_view map_family);
  // True for one of `RulerAnchorRoles`, spaces read as underscores and case ignored.
  static bool IsRulerAnchor(std::string_view semantic_role);
  // The speaker name's first word as written when it is a ruler title, else "Ruler".
  static std::string ResolveRulerTitle(std::string_view speaker_name);
  // The speaker name without its title; the location name when nothing is left.
  static std::string ResolveRulerName(std::string_view speaker_name, std::string_view location_name);
  // Upper case, every character that is not a letter or digit an underscore: "HARROW_FORD".
  static std::string Slug(std::string_view name);

  const std::string& SchemaId() const { return schema_id_; }
  const std::vector<VuldoPalaceDefinitionV01>& Palaces() const { return palaces_; }

  // The palace whose location id, palace location id or palace map id is `current_location_id`; none for a
  // blank id or one no palace has.
  const VuldoPalaceDefinitionV01* TryResolve(std::string_view current_location_id) const;
  // Key not found "PALACE_LOCATION_NOT_REGISTERED:{id}" where `TryResolve` finds none.
  const VuldoPalaceDefinitionV01& Require(std::string_view current_location_id) const;

  // Indented JSON with snake-case names and the class as its number, ending in a line feed.
  std::string SerializeCanonical() const;
  // One header line and one line a palace, each ending in a line feed.
  std::string ToCoverageCsv() const;

 private:
  std::string schema_id_;
  std::vector<VuldoPalaceDefinitionV01> palaces_;
  // Each of a palace's three ids to its position; -1 for an id that two palaces share.
  std::unordered_map<std::string, std::int32_t> positions_;
};

}  // namespace vuldo
