/*
 * Loads the dialogue catalog from JSON, refuses an incomplete one and looks up its parts.
 * LoadCanonical parses the text, strips null members, maps the rest onto the struct and validates
 * before returning. The lookups repeat their own bounds and emptiness checks, so they also hold on
 * a catalog that was built by hand and never validated. They return references into the catalog,
 * which must outlive them.
 */
#include "population/dialogue/dialogue_catalog.h"

#include <fmt/core.h>
#include <algorithm>

#include "base/error.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/random/rpg_rng.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

constexpr std::size_t NameChunkLists = 58;

// An empty list passes, so callers test the size or emptiness separately.
bool AllFilled(const std::vector<std::string>& entries) {
  return std::none_of(entries.begin(), entries.end(),
                      [](const std::string& entry) { return IsBlank(entry); });
}

bool ListsOf(const std::vector<std::vector<std::string>>& lists, std::size_t count, std::size_t each) {
  return lists.size() == count && std::all_of(lists.begin(), lists.end(), [each](const auto& list) {
           return list.size() == each && AllFilled(list);
         });
}

std::vector<std::string> ExpectedSectionKeys() {
  std::vector<std::string> keys;
  for (int section = 100; section <= 129; ++section) keys.push_back(fmt::format("{:04}", section));
  keys.push_back("0159");
  keys.push_back("0160");
  return keys;
}

template <typename List>
const typename List::value_type& At(const List& list, std::int32_t index, std::string_view parameter) {
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  RequireInRange(index >= 0 && static_cast<std::size_t>(index) < list.size(), parameter);
  return list[static_cast<std::size_t>(index)];
}

}  // namespace

VuldoCitizenDialogueCatalogV01 VuldoCitizenDialogueCatalogV01::LoadCanonical(std::string_view json_text) {
  json::Value tree = json::Parse(json_text);
  RequireOperation(!tree.IsNull(), "CITIZEN_DIALOGUE_CATALOG_EMPTY");
  // A member written as null fails the check that concerns it: the lists stay empty, and a null schema id
  // (unlike an absent one) is no schema id.
  bool null_schema = false;
  if (tree.IsObject()) {
    auto& members = tree.Members();
    // Removing null members lets the mapping leave those fields at their defaults. Only top-level
    // members are treated this way; nulls nested in a list stay in the tree.
    std::erase_if(members, [&](const json::Member& member) {
      if (!member.Value.IsNull()) return false;
      null_schema = null_schema || EqualsIgnoreCase(member.Name, "schema_id");
      return true;
    });
  }
  auto catalog = json::FromTree<VuldoCitizenDialogueCatalogV01>(tree, {.IgnoreCase = true});
  // SchemaId defaults to the valid schema, so a document without the member passes; clearing it
  // here makes an explicit null fail validation instead.
  if (null_schema) catalog.SchemaId.clear();
  catalog.Validate();
  return catalog;
}

void VuldoCitizenDialogueCatalogV01::Validate() const {
  RequireOperation(SchemaId == Schema, "CITIZEN_DIALOGUE_CATALOG_SCHEMA_MISMATCH");
  // Only the length of the digests is checked, not their characters or what they were computed
  // from.
  RequireOperation(TemplateSourceSha256.size() == 64 && NameChunkSourceSha256.size() == 64,
                   "CITIZEN_DIALOGUE_SOURCE_IDENTITY_REQUIRED");
  for (const std::string& key : ExpectedSectionKeys()) {
    const auto section = Sections.find(key);
    RequireOperation(section != Sections.end() && !section->second.empty() && AllFilled(section->second),
                     "CITIZEN_DIALOGUE_TEMPLATE_SECTIONS_INCOMPLETE");
  }
  // The size test must come first: it keeps `begin() + NameChunkLists` inside the vector. Lists
  // beyond the first 58 are allowed and not examined, and single blank chunks are accepted.
  RequireOperation(NameChunks.size() >= NameChunkLists &&
                       std::all_of(NameChunks.begin(), NameChunks.begin() + NameChunkLists,
                                   [](const auto& list) { return !list.empty(); }),
                   "CITIZEN_NAME_CHUNKS_INCOMPLETE");
  RequireOperation(
      Occupations.size() == 100 && AllFilled(Occupations) && ListsOf(OccupationDescriptions, 100, 3),
      "CITIZEN_OCCUPATION_SOURCE_INCOMPLETE");
  RequireOperation(Jokes.size() == 24 && AllFilled(Jokes) && ListsOf(OathsByProvince, 8, 10),
                   "CITIZEN_FLAVOR_SOURCE_INCOMPLETE");
}

const std::vector<std::string>& VuldoCitizenDialogueCatalogV01::RequireSection(std::int32_t section) const {
  // Padding must match the stored keys: 159 becomes "0159".
  const std::string key = fmt::format("{:04}", section);
  const auto found = Sections.find(key);
  RequireOperation(found != Sections.end() && !found->second.empty(), "CITIZEN_DIALOGUE_SECTION_REQUIRED:{}",
                   key);
  return found->second;
}

const std::string& VuldoCitizenDialogueCatalogV01::RequireOccupation(std::int32_t index) const {
  return At(Occupations, index, "index");
}

const std::vector<std::string>& VuldoCitizenDialogueCatalogV01::RequireOccupationDescriptions(
    std::int32_t index) const {
  return At(OccupationDescriptions, index, "index");
}

const std::string& VuldoCitizenDialogueCatalogV01::RequireJoke(std::int32_t index) const {
  return At(Jokes, index, "index");
}

const std::string& VuldoCitizenDialogueCatalogV01::RequireOath(std::int32_t province_index,
                                                               std::int32_t index) const {
  // Both lookups report "index", so the error does not tell which of the two was out of range.
  return At(At(OathsByProvince, province_index, "index"), index, "index");
}

const std::string& VuldoCitizenDialogueCatalogV01::ResolveOathForProvince(std::int32_t province_index,
                                                                          std::uint32_t seed) const {
  RequireOperation(OathsByProvince.size() == 8, "CITIZEN_OATH_PROVINCES_INCOMPLETE");
  VuldoRpgRngV01 rng(seed, 0);
  // Province 8 has no list of its own and borrows one: a draw of 19 gives 19 % 8 = 3. This draw
  // must come before the range check, which would reject 8, and it makes the oath below use the
  // generator's second draw.
  if (province_index == 8) province_index = rng.NextUInt16() % 8;
  RequireInRange(province_index >= 0 && province_index < 8, "provinceIndex");
  const auto& oaths = OathsByProvince[static_cast<std::size_t>(province_index)];
  // Guards the modulo below against an empty list.
  RequireOperation(!oaths.empty(), "CITIZEN_OATH_PROVINCES_INCOMPLETE");
  return oaths[rng.NextUInt16() % oaths.size()];
}

}  // namespace vuldo
