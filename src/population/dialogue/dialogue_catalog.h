// The citizen dialogue catalog: dialogue template sections by number, the 100 occupations with three
// descriptions each, 24 jokes, ten oaths for each of the 8 provinces, and the name-chunk lists of citizen
// names.
//
// The content compilers write it from the player's template and name-chunk files; this side only reads it,
// refuses one that is incomplete, and hands out checked parts. A loaded catalog is only read and may be
// shared between threads.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoCitizenDialogueCatalogV01 {
  static constexpr std::string_view Schema = "VULDO_CITIZEN_DIALOGUE_CATALOG_V01";

  std::string SchemaId{Schema};
  std::string TemplateSourceSha256;
  std::string NameChunkSourceSha256;
  std::map<std::string, std::vector<std::string>> Sections;  // "0100" -> templates
  std::vector<std::string> Occupations;
  std::vector<std::vector<std::string>> OccupationDescriptions;
  std::vector<std::string> Jokes;
  std::vector<std::vector<std::string>> OathsByProvince;
  std::vector<std::vector<std::string>> NameChunks;

  // The catalog of a JSON document, validated. Member names match without regard to case and unknown ones
  // are ignored; the literal null fails with "CITIZEN_DIALOGUE_CATALOG_EMPTY", malformed JSON with the
  // reader's error.
  static VuldoCitizenDialogueCatalogV01 LoadCanonical(std::string_view json_text);

  // Invalid operation, the first failing check winning: "CITIZEN_DIALOGUE_CATALOG_SCHEMA_MISMATCH",
  // "CITIZEN_DIALOGUE_SOURCE_IDENTITY_REQUIRED" (a digest not 64 characters long),
  // "CITIZEN_DIALOGUE_TEMPLATE_SECTIONS_INCOMPLETE" (sections 0100 to 0129, 0159 and 0160, each non-empty and
  // without blank entries), "CITIZEN_NAME_CHUNKS_INCOMPLETE" (58 lists, the first 58 non-empty),
  // "CITIZEN_OCCUPATION_SOURCE_INCOMPLETE" (100 occupations with 3 descriptions each) and
  // "CITIZEN_FLAVOR_SOURCE_INCOMPLETE" (24 jokes, 8 provinces of 10 oaths); none of them blank.
  void Validate() const;

  // The templates of a section, by its number in at least four digits; "CITIZEN_DIALOGUE_SECTION_REQUIRED:"
  // + key when it is missing or empty.
  const std::vector<std::string>& RequireSection(std::int32_t section) const;
  // Argument out of range ("index") outside the lists.
  const std::string& RequireOccupation(std::int32_t index) const;
  const std::vector<std::string>& RequireOccupationDescriptions(std::int32_t index) const;
  const std::string& RequireJoke(std::int32_t index) const;
  const std::string& RequireOath(std::int32_t province_index, std::int32_t index) const;

  // An oath of the province chosen by a generator of its own seeded with `seed`: one draw, or two for the
  // central province 8, which first draws a province. "CITIZEN_OATH_PROVINCES_INCOMPLETE" without 8 lists,
  // out of range ("provinceIndex") outside 0..7 after that.
  const std::string& ResolveOathForProvince(std::int32_t province_index, std::uint32_t seed) const;

  bool operator==(const VuldoCitizenDialogueCatalogV01&) const = default;
};
VULDO_FIELDS(VuldoCitizenDialogueCatalogV01, SchemaId, TemplateSourceSha256, NameChunkSourceSha256, Sections,
             Occupations, OccupationDescriptions, Jokes, OathsByProvince, NameChunks)

}  // namespace vuldo
