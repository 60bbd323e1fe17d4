/*
 * Sorts file names into families by an ordered table of leaf rules, parsed from embedded JSON.
 * Parsing checks the schema, the parent groups and the closing catch-all rule, and the lookups
 * build on that. Names are compared as given, so callers pass them in upper case.
 */
#include "tools/dev_rooms/family_table.h"

#include <algorithm>

#include "base/error.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "embedded/tools.h"

namespace vuldo::dev_room_catalog {

bool DevRoomTableLeaf::Takes(std::string_view upper_name) const {
  if (Any) return true;
  if (std::ranges::find(Names, upper_name) != Names.end()) return true;
  // The extension starts at the last dot and includes it: "A.B.PNG" gives ".PNG", and a name
  // without a dot gives an empty one.
  const std::size_t dot = upper_name.rfind('.');
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : upper_name.substr(dot);
  if (std::ranges::find(Extensions, extension) == Extensions.end()) return false;
  // Without prefixes or fragments the extension alone decides; otherwise one match from either
  // list is enough.
  if (Prefixes.empty() && Contains.empty()) return true;
  return std::ranges::any_of(Prefixes, [&](const std::string& p) { return upper_name.starts_with(p); }) ||
         std::ranges::any_of(Contains,
                             [&](const std::string& c) { return upper_name.find(c) != upper_name.npos; });
}

std::string_view DevRoomFamilyTable::AuthoredText() {
  return embedded::tools::Require("dev_rooms/data/dev_room_families.json").Text();
}

const DevRoomFamilyTable& DevRoomFamilyTable::Authored() {
  static const DevRoomFamilyTable table = Parse(AuthoredText());
  return table;
}

DevRoomFamilyTable DevRoomFamilyTable::Parse(std::string_view text) {
  DevRoomFamilyTable table = json::Read<DevRoomFamilyTable>(text);
  RequireData(table.SchemaVersion == Schema, "DEV_ROOM_FAMILY_TABLE_SCHEMA_UNSUPPORTED:{}",
              table.SchemaVersion);
  // Called for its error alone: a leaf with an unknown parent fails here rather than at a later
  // lookup.
  for (const DevRoomTableLeaf& leaf : table.Leaves) table.Group(leaf.Parent);
  RequireData(!table.Leaves.empty() && table.Leaves.back().Any, "DEV_ROOM_FAMILY_TABLE_WITHOUT_LAST_FAMILY");
  return table;
}

const DevRoomTableLeaf& DevRoomFamilyTable::LeafFor(std::string_view upper_name) const {
  // The first leaf that takes the name wins, so narrow rules have to stand before broad ones.
  for (const DevRoomTableLeaf& leaf : Leaves)
    if (leaf.Takes(upper_name)) return leaf;
  Throw(ErrorKind::InvalidData, "DEV_ROOM_FAMILY_TABLE_TAKES_NO_FAMILY:" + std::string(upper_name));
}

const DevRoomTableGroup& DevRoomFamilyTable::Group(std::string_view family_id) const {
  for (const DevRoomTableGroup& group : Groups)
    if (group.FamilyId == family_id) return group;
  Throw(ErrorKind::InvalidData, "DEV_ROOM_FAMILY_TABLE_GROUP_UNKNOWN:" + std::string(family_id));
}

}  // namespace vuldo::dev_room_catalog
