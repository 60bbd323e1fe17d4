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

  bool operator==(const VuldoCitizenDialogueCatalogV01&) const = default;
};
VULDO_FIELDS(VuldoCitizenDialogueCatalogV01, SchemaId, TemplateSourceSha256, NameChunkSourceSha256, Sections,
             Occupations, OccupationDescriptions, Jokes, OathsByProvince, NameChunks)

}  // namespace vuldo
