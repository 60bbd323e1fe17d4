// The authored table of the developer rooms' families: the six GROUP families, the zones that show them,
// and the LEAF families with the rules that put a file of the copy into one. Every LEAF family has one page,
// whose key is the family's id.
//
// A file goes to the first LEAF, in table order, whose rule takes it: a name of its list, or an extension of
// its list together with a name prefix or a part of the name from its lists (any name when it has neither),
// or any file at all for the last family. Names compare in upper case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"

namespace vuldo::dev_room_catalog {

struct DevRoomTableZone {
  std::string Zone;
  std::vector<std::string> Groups;
};
VULDO_FIELDS(DevRoomTableZone, Zone, Groups)

struct DevRoomTableGroup {
  std::string FamilyId;
  std::string CanonicalName;
  std::string Zone;
};
VULDO_FIELDS(DevRoomTableGroup, FamilyId, CanonicalName, Zone)

struct DevRoomTableLeaf {
  std::string FamilyId;
  std::string CanonicalName;
  std::string Parent;
  bool BlocksFirstDungeon = false;
  std::vector<std::string> Names;
  std::vector<std::string> Extensions;
  std::vector<std::string> Prefixes;
  std::vector<std::string> Contains;
  bool Any = false;

  // Whether the rule takes the file of this upper-case name.
  bool Takes(std::string_view upper_name) const;
};
VULDO_FIELDS(DevRoomTableLeaf, FamilyId, CanonicalName, Parent, BlocksFirstDungeon, Names, Extensions,
             Prefixes, Contains, Any)

struct DevRoomFamilyTable {
  static constexpr const char* Schema = "vuldo-dev-room-family-table-v01";

  std::string SchemaVersion;
  std::vector<DevRoomTableZone> Zones;
  std::vector<DevRoomTableGroup> Groups;
  std::vector<DevRoomTableLeaf> Leaves;

  // The embedded table, and its text.
  static const DevRoomFamilyTable& Authored();
  static std::string_view AuthoredText();
  // Invalid data for a wrong schema, a leaf under no group, or a file that no leaf takes.
  static DevRoomFamilyTable Parse(std::string_view text);

  const DevRoomTableLeaf& LeafFor(std::string_view upper_name) const;
  const DevRoomTableGroup& Group(std::string_view family_id) const;
};
VULDO_FIELDS(DevRoomFamilyTable, SchemaVersion, Zones, Groups, Leaves)

}  // namespace vuldo::dev_room_catalog
