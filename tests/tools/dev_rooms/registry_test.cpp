/*
 * Writes small JSON and JSONL files to a temporary folder and loads them through the two dev room
 * registries, one for the family hierarchy and one for assets with their aliases. Builder
 * functions produce valid records, and each faulty case changes such a text in one place, so the
 * expected error can be tied to that change. The good files check lookups, listings and empty
 * input. The faulty ones go through a table whose messages hold a percent sign where the temporary
 * path belongs, filled in just before the comparison.
 */
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"
#include "tools/dev_rooms/asset_registry.h"
#include "tools/dev_rooms/family_registry.h"

namespace vuldo::dev_room_registry {
namespace {

using ::testing::HasSubstr;
using ::vuldo::testing::TempDirectory;

// A family object whose members can be replaced one by one.
std::string Family(const std::string& id, const std::string& type, const std::string& parent,
                   const std::string& children, const std::string& extra = "") {
  // The parent and children arguments are raw JSON, so a string needs its own quotes and null is
  // passed bare. The extra text goes last: a member repeated there overrides the earlier one,
  // which is how a case replaces a single value. Exhibit generation is true for LEAF and false for
  // any other type, and the counts agree with each other (2 assets, 1 ready and 1 placeholder).
  return "{\"family_id\":\"" + id + "\",\"canonical_name\":\"" + id + "\",\"node_type\":\"" + type +
         "\",\"parent_family\":" + parent + ",\"child_family_ids\":" + children +
         ",\"exhibit_generation\":" + (type == "LEAF" ? "true" : "false") +
         ",\"asset_identity_count\":2,\"member_disposition_counts\":{\"READY\":1,\"PLACEHOLDER\":1}," +
         "\"ready_member_count\":1,\"placeholder_member_count\":1,\"blocked_member_count\":0," +
         "\"mixed_readiness\":true,\"aggregate_disposition\":\"MIXED\",\"worst_case_disposition\":"
         "\"PLACEHOLDER\"," +
         "\"best_available_disposition\":\"READY\",\"blocks_first_dungeon\":false" + extra + "}";
}

// Wraps the families, already joined with commas, in the root object. An empty string gives an
// empty array, and another schema can be passed to test its refusal.
std::string Registry(const std::string& families,
                     const std::string& schema = "dev-room-asset-family-registry-v01.1") {
  return "{\"schema_version\":\"" + schema + "\",\"families\":[" + families + "]}";
}

// This group and the leaf below name each other, as parent and child must. Used alone or with a
// changed partner, they make the faulty hierarchies further down.
const std::string Group = Family("FAM-ENV", "GROUP", "null", "[\"FAM-ENV-WALL\"]");
const std::string Leaf = Family("FAM-ENV-WALL", "LEAF", "\"FAM-ENV\"", "[]");

TEST(DevRoomFamilyRegistry, LoadsAHierarchyAndAnswersById) {
  TempDirectory root;
  WriteFile(root / "families.json", Registry(Group + "," + Leaf));
  const auto registry = DevRoomAssetFamilyRegistry::Load(root / "families.json");
  ASSERT_EQ(registry.Groups().size(), 1u);
  ASSERT_EQ(registry.Leaves().size(), 1u);
  const DevRoomAssetFamilyRecord& leaf = registry.GetRequiredById("FAM-ENV-WALL");
  EXPECT_EQ(leaf.ParentFamily, "FAM-ENV");
  EXPECT_EQ(leaf.MemberDispositionCounts.at("PLACEHOLDER"), 1);
  ASSERT_EQ(registry.EnumerateChildren("FAM-ENV").size(), 1u);
  // Compares addresses: the listing points at the registry's own records and does not copy them,
  // so it must not be used after the registry is gone.
  EXPECT_EQ(registry.EnumerateChildren("FAM-ENV")[0], &leaf);
  // Ids are matched with their case, so the lower-case spelling finds nothing and throws.
  EXPECT_VULDO_ERROR(registry.GetRequiredById("fam-env-wall"), ErrorKind::KeyNotFound,
                     "Dev Room family ID 'fam-env-wall' was not found.");

  // An empty list of families is a valid registry, and so is a group without children.
  WriteFile(root / "empty.json", Registry(""));
  EXPECT_TRUE(DevRoomAssetFamilyRegistry::Load(root / "empty.json").Families().empty());
  WriteFile(root / "lonely.json", Registry(Family("FAM-ENV", "GROUP", "null", "[]")));
  EXPECT_EQ(DevRoomAssetFamilyRegistry::Load(root / "lonely.json").Groups().size(), 1u);
}

TEST(DevRoomFamilyRegistry, RefusesWhatIsMalformedOrInconsistent) {
  struct Case {
    std::string Text;
    std::string Message;
  };
  // The percent sign marks where the file's path goes; the loop below fills it in.
  const std::string file = "'%'";
  // The cases run from broken JSON through wrong property types to families that contradict each
  // other. Counts must be written as plain whole numbers: 3.0 and 1e2 are refused although their
  // values are whole. A disposition repeated inside the counts is an error too, while a repeated
  // member of the family itself just replaces the earlier one. In the last case A and B are each
  // other's parent, so following the parents never ends at a root.
  const std::vector<Case> cases = {
      {"[1", "Malformed Dev Room family registry '%'."},
      {"[]", "Dev Room family registry root must be an object."},
      {Registry("", "dev-room-asset-family-registry-v01"),
       "Unsupported Dev Room family schema 'dev-room-asset-family-registry-v01'; expected "
       "'dev-room-asset-family-registry-v01.1'."},
      {"{\"schema_version\":\" \",\"families\":[]}",
       file + " requires non-empty string property 'schema_version'."},
      {"{\"schema_version\":\"dev-room-asset-family-registry-v01.1\"}",
       "Dev Room family registry requires array property 'families'."},
      {Registry("3"), "Dev Room family record must be an object."},
      {Registry(Family("A", "LEAF", "null", "[]", ",\"asset_identity_count\":3.0")),
       file + " property 'asset_identity_count' must be a nonnegative integer."},
      {Registry(Family("A", "LEAF", "null", "[]", ",\"ready_member_count\":1e2")),
       file + " property 'ready_member_count' must be a nonnegative integer."},
      {Registry(Family("A", "LEAF", "null", "[]", ",\"blocked_member_count\":-1")),
       file + " property 'blocked_member_count' must be a nonnegative integer."},
      {Registry(Family("A", "LEAF", "null", "[]", ",\"member_disposition_counts\":{\"READY\":\"1\"}")),
       file + " property 'member_disposition_counts.READY' must be a nonnegative integer."},
      {Registry(
           Family("A", "LEAF", "null", "[]", ",\"member_disposition_counts\":{\"READY\":1,\"READY\":2}")),
       file + " property 'member_disposition_counts' repeats member 'READY'."},
      {Registry(Family("A", "LEAF", "7", "[]")),
       file + " property 'parent_family' must be a string or null."},
      {Registry(Family("A", "LEAF", "null", "[\"\"]")),
       file + " property 'child_family_ids' must contain non-empty strings."},
      {Registry(Family("A", "LEAF", "null", "[]", ",\"exhibit_generation\":\"true\"")),
       file + " property 'exhibit_generation' must be a boolean."},
      {Registry(Leaf + "," + Leaf), "Duplicate Dev Room family ID 'FAM-ENV-WALL'."},
      {Registry(Family("A", "LEAF", "\"\"", "[]")), "Dev Room family 'A' has missing parent ''."},
      {Registry(Family("FAM-ENV", "GROUP", "null", "[]", ",\"exhibit_generation\":true")),
       "Dev Room GROUP family 'FAM-ENV' may not generate exhibits."},
      {Registry(Group), "Dev Room GROUP family 'FAM-ENV' has missing child 'FAM-ENV-WALL'."},
      {Registry(Group + "," + Family("FAM-ENV-WALL", "LEAF", "null", "[]")),
       "Dev Room child 'FAM-ENV-WALL' does not point back to GROUP 'FAM-ENV'."},
      {Registry(Family("A", "BRANCH", "null", "[]")),
       "Dev Room family 'A' has unsupported node type 'BRANCH'."},
      {Registry(Family("A", "LEAF", "null", "[]", ",\"exhibit_generation\":false")),
       "Dev Room LEAF family 'A' has invalid child/exhibit semantics."},
      {Registry(Family("A", "LEAF", "\"B\"", "[]") + "," + Family("B", "LEAF", "\"A\"", "[]")),
       "Dev Room family hierarchy contains a cycle at 'A'."},
  };
  TempDirectory root;
  const std::filesystem::path path = root / "families.json";
  // The same file is overwritten for each case, so nothing of the previous one remains.
  for (const Case& c : cases) {
    WriteFile(path, c.Text);
    std::string message = c.Message;
    // Replaces the first percent sign only, which is enough because no message has more than one.
    // Messages without one are compared as they stand.
    if (const auto at = message.find('%'); at != std::string::npos) message.replace(at, 1, path.string());
    // The whole message must match, not just the kind of error. The JSON text is printed on
    // failure, since the cases have no names.
    EXPECT_VULDO_ERROR(DevRoomAssetFamilyRegistry::Load(path), ErrorKind::InvalidData, message) << c.Text;
  }
}

// One JSONL record on a single line, without a line break of its own. As with families, the extra
// text comes last and overrides an earlier member of the same name.
std::string Asset(const std::string& id, const std::string& key, const std::string& extra = "") {
  return "{\"schema_version\":\"dev-room-asset-registry-v01\",\"asset_id\":\"" + id +
         "\",\"canonical_source_key\":\"" + key +
         "\",\"asset_family\":\"FAM-ENV-WALL\",\"display_name\":\"Wall\",\"media_type\":\"image\","
         "\"dev_room_zone\":\"ZONE-ENV\",\"dev_room_page_key\":\"FAM-ENV-WALL\","
         "\"authority_disposition\":\"READY\",\"private_source_status\":\"SEALED\","
         "\"private_source_path\":null,\"aliases\":[],\"blockers\":[]" +
         extra + "}";
}

// The active argument is raw JSON: true gives a boolean, a quoted "true" gives a string, and an
// empty argument leaves the property out. The last two are needed for the faulty cases.
std::string Alias(const std::string& id, const std::string& target, const std::string& active) {
  return "{\"schema_version\":\"dev-room-asset-alias-v01\",\"alias_id\":\"" + id +
         "\",\"canonical_asset_id\":\"" + target + "\",\"alias_type\":\"FILE_NAME\"" +
         (active.empty() ? "" : ",\"active\":" + active) + "}";
}

TEST(DevRoomAssetRegistry, LoadsLinesAndResolvesAliases) {
  TempDirectory root;
  // The blank line between the two records is skipped and makes no record.
  WriteFile(root / "assets.jsonl", Asset("A1", "WALL.IMG") + "\n\n" + Asset("A2", "FLOOR.IMG") + "\n");
  // Two of the four aliases are inactive, and neither may cause an error: OLD points at an asset
  // that does not exist, and the second WALL.IMG repeats the name of an active one.
  WriteFile(root / "aliases.jsonl", Alias("WALL.IMG", "A1", "true") + "\n" + Alias("A2", "A1", "true") +
                                        "\n" + Alias("OLD", "NONE", "false") + "\n" +
                                        Alias("WALL.IMG", "A2", "false"));
  const auto registry = DevRoomAssetRegistry::Load(root / "assets.jsonl", root / "aliases.jsonl");
  // Inactive aliases stay in the list of records even though they cannot be resolved.
  EXPECT_EQ(registry.AliasRecords().size(), 4u);
  EXPECT_EQ(registry.ResolveAlias("WALL.IMG").AssetId, "A1");
  // An asset id is found before an alias of the same name.
  EXPECT_EQ(registry.ResolveAlias("A2").AssetId, "A2");
  EXPECT_EQ(registry.GetRequiredBySourceKey("FLOOR.IMG").AssetId, "A2");
  // A null path in the file becomes an empty optional, not an empty string.
  EXPECT_FALSE(registry.GetRequiredById("A1").PrivateSourcePath.has_value());
  EXPECT_EQ(registry.EnumeratePage("FAM-ENV-WALL").size(), 2u);
  // Listing an unknown zone gives an empty result, whereas looking up an unknown id or key throws.
  EXPECT_TRUE(registry.EnumerateZone("ZONE-OTHER").empty());
  EXPECT_VULDO_ERROR(registry.ResolveAlias("OLD"), ErrorKind::KeyNotFound,
                     "Dev Room asset alias 'OLD' was not found.");
  EXPECT_VULDO_ERROR(registry.GetRequiredBySourceKey("wall.img"), ErrorKind::KeyNotFound,
                     "Dev Room source key 'wall.img' was not found.");

  WriteFile(root / "none.jsonl", "");
  // An empty file is valid for both arguments, and here one file serves as both.
  EXPECT_TRUE(DevRoomAssetRegistry::Load(root / "none.jsonl", root / "none.jsonl").Assets().empty());
}

TEST(DevRoomAssetRegistry, RefusesFaultsAtTheirLine) {
  struct Case {
    std::string Assets;
    std::string Aliases;
    std::string Message;
  };
  // A valid asset line, used where the fault lies in a later line or in the aliases.
  const std::string a1 = Asset("A1", "K1");
  const std::vector<Case> cases = {
      {a1 + "\n\n\n\n{\"asset_id\":1,}", "", "Malformed Dev Room JSONL at '%assets:5'."},
      {"[1]", "", "JSONL record must be an object."},
      {"\n" + Asset("A1", "K1", ",\"schema_version\":\"v2\""), "",
       "Unsupported Dev Room schema 'v2' at '%assets:2'; expected 'dev-room-asset-registry-v01'."},
      {Asset("A1", "K1", ",\"private_source_path\":3"), "",
       "'%assets:1' property 'private_source_path' must be a string or null."},
      {Asset("A1", "K1", ",\"display_name\":\"  \""), "",
       "'%assets:1' requires non-empty string property 'display_name'."},
      {Asset("A1", "K1", ",\"blockers\":[\"\"]"), "",
       "'%assets:1' property 'blockers' must contain only non-empty strings."},
      {Asset("A1", "K1", ",\"aliases\":null"), "", "'%assets:1' property 'aliases' must be an array."},
      {a1 + "\n" + Asset("A1", "K2"), "", "Duplicate active Dev Room asset ID 'A1'."},
      {a1 + "\n" + Asset("A2", "K1"), "", "Duplicate canonical Dev Room source key 'K1'."},
      {a1, Alias("X", "A1", ""), "'%aliases:1' requires boolean property 'active'."},
      {a1, Alias("X", "A1", "\"true\""), "'%aliases:1' requires boolean property 'active'."},
      {a1, Alias("X", "A9", "true"), "Dev Room alias 'X' targets missing asset 'A9'."},
      {a1, Alias("X", "A1", "true") + "\n" + Alias("X", "A1", "true"),
       "Duplicate active Dev Room alias 'X'."},
  };
  TempDirectory root;
  for (const Case& c : cases) {
    // Both files are rewritten in each round. A case without aliases writes an empty file, which
    // by itself loads without error, so the fault must come from the assets.
    WriteFile(root / "assets", c.Assets);
    WriteFile(root / "aliases", c.Aliases);
    std::string message = c.Message;
    // Joining the folder with an empty name adds the trailing separator, so with the folder /tmp/x
    // the text %assets:5 becomes /tmp/x/assets:5.
    if (const auto at = message.find('%'); at != std::string::npos)
      message.replace(at, 1, (root.Path() / "").string());
    EXPECT_VULDO_ERROR(DevRoomAssetRegistry::Load(root / "assets", root / "aliases"), ErrorKind::InvalidData,
                       message)
        << c.Assets << c.Aliases;
  }
}

}  // namespace
}  // namespace vuldo::dev_room_registry
