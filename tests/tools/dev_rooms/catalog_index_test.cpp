/*
 * Builds one small catalog in memory and uses it as the valid baseline for the index and the
 * loader. The index tests read lookups, orderings and bounded pages from it, then damage one copy
 * per case and expect the index constructor to refuse it. The loader tests attach a contract whose
 * counts match the catalog, then change the document or the expected contract to provoke a
 * refusal. Later tests address families, pages and assets by position, so the order in which the
 * baseline is filled is part of what they depend on.
 */
#include "tools/dev_rooms/catalog_index.h"

#include <functional>

#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "support/error_matchers.h"
#include "tools/dev_rooms/catalog_loader.h"

namespace vuldo::dev_room_catalog {
namespace {

using ::testing::HasSubstr;

// The exhibit ID and the zone are derived from the arguments, so a test can ask for "EXHIBIT-W2"
// after creating "W2". The zone matches the one that the small catalog adds for the same group.
DevRoomAssetRecord Asset(const std::string& id, const std::string& family, const std::string& group,
                         const std::string& sort_key) {
  DevRoomAssetRecord asset;
  asset.AssetId = id;
  asset.ExhibitId = "EXHIBIT-" + id;
  asset.Family = family;
  asset.FamilyId = family;
  asset.ParentGroupId = group;
  asset.Zone = "ZONE-" + group;
  asset.Page = family;
  asset.SortKey = sort_key;
  return asset;
}

// The declared and actual counts start out equal; the refusal cases rely on that to upset one side
// at a time.
DevRoomPageRecord Page(const std::string& family, const std::string& group, std::int32_t assets) {
  DevRoomPageRecord page;
  page.PageKey = family;
  page.FamilyId = family;
  page.Zone = "ZONE-" + group;
  page.AssetCount = assets;
  page.DeclaredAssetCount = assets;
  page.BoundedPageSize = 2;
  page.RecommendedPageSize = 2;
  // Rounds up for a page size of 2: three assets give (3 + 1) / 2 = 2 pages. An empty family gives
  // 0, which is raised to 1, so it still has one page.
  page.BoundedPageCount = std::max(1, (assets + 1) / 2);
  return page;
}

// The six groups, a wall leaf of three assets and the quest-item leaf, empty.
DevRoomCatalogDocument SmallCatalog() {
  DevRoomCatalogDocument document;
  document.SchemaVersion = CatalogSchema;
  // The groups go in before the leaves, so they take positions 0 to 5 and the leaves take 6 and 7.
  // The refusal cases count on position 0 being FAM-ACTOR and position 4 being FAM-ENV.
  for (const std::string_view group : DevRoomCatalogIndex::RequiredGroupIds) {
    DevRoomFamilyRecord family;
    family.FamilyId = group;
    family.NodeType = "GROUP";
    document.Families.push_back(family);
    document.Zones.push_back({"ZONE-" + std::string(group), 0, {}, true});
  }
  // Links a leaf in both directions, by the parent's name in the leaf and the leaf's name in the
  // parent's child list. The index refuses a catalog in which the two sides disagree, so the group
  // must already be in the document when this runs.
  const auto leaf = [&](const std::string& id, const std::string& group) {
    DevRoomFamilyRecord family;
    family.FamilyId = id;
    family.NodeType = "LEAF";
    family.ParentFamily = group;
    family.ExhibitGeneration = true;
    document.Families.push_back(family);
    for (DevRoomFamilyRecord& parent : document.Families)
      if (parent.FamilyId == group) parent.ChildFamilyIds.push_back(id);
  };
  leaf("FAM-ENV-WALL", "FAM-ENV");
  leaf("FAM-ITEM-QUEST", "FAM-ITEM");
  // The quest leaf is the last family at this point; a leaf added between these two lines would
  // receive the flag instead.
  document.Families.back().BlocksFirstDungeon = true;
  document.Pages = {Page("FAM-ENV-WALL", "FAM-ENV", 3), Page("FAM-ITEM-QUEST", "FAM-ITEM", 0)};
  // A page without assets needs both this flag and a reason that is not blank.
  document.Pages[1].IntentionalEmptyPage = true;
  document.Pages[1].EmptyPageReason = "No quest items in this copy.";
  // Listed out of order on purpose for the ordering test: W3 comes before W1 although both have
  // the sort key "b", and W2 has the smallest key but comes last.
  document.Assets = {Asset("W3", "FAM-ENV-WALL", "FAM-ENV", "b"), Asset("W1", "FAM-ENV-WALL", "FAM-ENV", "b"),
                     Asset("W2", "FAM-ENV-WALL", "FAM-ENV", "a")};
  // An asset may list its own ID among its aliases. The ID of another asset is refused, as the
  // collision case shows.
  document.Assets[0].Aliases = {"WALL3.IMG", "W3"};
  return document;
}

TEST(DevRoomCatalogIndex, IndexesAndOrdersTheExhibits) {
  const DevRoomCatalogIndex index(SmallCatalog());
  // This list does not follow the document, whose first asset is W3, nor the sort keys, which
  // would put W2 first.
  EXPECT_EQ(index.Assets().front()->AssetId, "W1");
  EXPECT_EQ(index.GroupFamilies().size(), 6u);
  EXPECT_EQ(index.LeafFamilies().size(), 2u);
  std::vector<std::string> order;
  for (const auto* asset : index.EnumerateFamily("FAM-ENV-WALL")) order.push_back(asset->AssetId);
  // W2 leads by its key "a". W1 and W3 tie on "b" and come out in ID order, not in the order they
  // were added.
  EXPECT_EQ(order, (std::vector<std::string>{"W2", "W1", "W3"}));
  EXPECT_EQ(index.TryResolveAssetOrAlias("WALL3.IMG")->AssetId, "W3");
  EXPECT_EQ(index.TryResolveAssetOrAlias("W3")->AssetId, "W3");
  EXPECT_EQ(index.TryResolveAssetOrAlias("NOTHING"), nullptr);
  EXPECT_EQ(index.GetRequiredExhibit("EXHIBIT-W2").SortKey, "a");
  EXPECT_EQ(index.EnumerateStatus(true).size(), 0u);

  // Without an explicit size the page record's bound of 2 applies. Pages count from zero, so page
  // 1 holds the one asset left of three, and a page past the end is empty, not an error.
  EXPECT_EQ(index.GetBoundedPage("FAM-ENV-WALL", 1).size(), 1u);
  EXPECT_EQ(index.GetBoundedPage("FAM-ENV-WALL", 5).size(), 0u);
  // With an explicit size an unknown page is merely empty. Without one the size has to come from
  // the page record, so the missing record is an error.
  EXPECT_TRUE(index.GetBoundedPage("NO-SUCH-PAGE", 0, 4).empty());
  EXPECT_VULDO_ERROR(index.GetBoundedPage("NO-SUCH-PAGE", 0), ErrorKind::KeyNotFound,
                     "Unknown Dev Room page 'NO-SUCH-PAGE'.");
  // The offset of a page far past the end is still counted in 32 bits, and an overflow is refused.
  EXPECT_VULDO_ERROR(index.GetBoundedPage("FAM-ENV-WALL", 8'388'608, 256), ErrorKind::Overflow, ::testing::_);
  EXPECT_TRUE(index.GetBoundedPage("FAM-ENV-WALL", 8'388'607, 256).empty());
  EXPECT_VULDO_ERROR(index.GetBoundedPage("FAM-ENV-WALL", -1, 0), ErrorKind::ArgumentOutOfRange,
                     ::testing::_);
  // Both the page index and the size are invalid in this call; the parameter name shows that the
  // size is the one reported.
  try {
    index.GetBoundedPage("FAM-ENV-WALL", -1, 0);
  } catch (const Error& error) {
    EXPECT_EQ(error.Parameter(), "pageSize");
  }
}

TEST(DevRoomCatalogIndex, RefusesAnInconsistentCatalog) {
  // Each case pairs one change to the valid catalog with the exact message expected for it.
  struct Case {
    std::function<void(DevRoomCatalogDocument&)> Break;
    std::string Message;
  };
  // Positions refer to the small catalog: families 0, 4, 6 and 7 are FAM-ACTOR, FAM-ENV, the wall
  // leaf and the quest leaf, and assets 0, 1 and 2 are W3, W1 and W2. Removing the last asset
  // therefore drops W2 and leaves two against the three that the page declares.
  const std::vector<Case> cases = {
      {[](auto& d) { d.Families[0].NodeType = "LEAF"; },
       "V01.1 GROUP family identity set differs from the corrected contract."},
      {[](auto& d) { d.Families[4].ChildFamilyIds.clear(); },
       "LEAF family 'FAM-ENV-WALL' has a dangling or asymmetric parent link."},
      {[](auto& d) { d.Families[0].ChildFamilyIds.push_back("FAM-ENV-WALL"); },
       "GROUP family 'FAM-ACTOR' has invalid child 'FAM-ENV-WALL'."},
      {[](auto& d) { d.Families[0].ChildFamilyIds.push_back("FAM-NONE"); },
       "GROUP family 'FAM-ACTOR' references missing child 'FAM-NONE'."},
      {[](auto& d) { d.Families[6].ExhibitGeneration = false; },
       "LEAF family 'FAM-ENV-WALL' lacks its generating parent relationship."},
      {[](auto& d) { d.Pages[0].BoundedPageCount = 1; },
       "Page 'FAM-ENV-WALL' bounded page count is 1, expected 2."},
      {[](auto& d) { d.Pages[0].BoundedPageSize = 257; }, "Page 'FAM-ENV-WALL' has invalid bound 257."},
      {[](auto& d) { d.Pages[1].EmptyPageReason = " "; },
       "Intentional empty page 'FAM-ITEM-QUEST' lacks its required empty-page state."},
      {[](auto& d) { d.Assets[2].ParentGroupId = "FAM-DATA"; },
       "Exhibit 'EXHIBIT-W2' parent GROUP 'FAM-DATA' differs from family hierarchy 'FAM-ENV'."},
      {[](auto& d) { d.Assets[2].CandidatePathPromoted = true; },
       "Unqualified same-name path candidate was promoted for 'W2'."},
      {[](auto& d) { d.Assets[0].Aliases.push_back("W1"); }, "Alias 'W1' collides with an active asset ID."},
      {[](auto& d) { d.Assets[1].Aliases.push_back("WALL3.IMG"); },
       "Duplicate active Dev Room alias 'WALL3.IMG'."},
      {[](auto& d) { d.Assets.pop_back(); }, "Page 'FAM-ENV-WALL' declares 3 assets but catalog contains 2."},
      {[](auto& d) { d.Families[7].CoverageStatus = "COVERED"; },
       "Corrected quest_items first-dungeon blocking state was not retained."},
  };
  for (const Case& c : cases) {
    // A new catalog per case keeps one breakage from hiding or causing the next.
    DevRoomCatalogDocument document = SmallCatalog();
    c.Break(document);
    EXPECT_VULDO_ERROR(DevRoomCatalogIndex(document), ErrorKind::InvalidData, c.Message);
  }
}

// The contract that the small catalog was measured to have.
DevRoomRegistryContract SmallCatalogContract() {
  DevRoomRegistryContract contract;
  contract.ContractId = ExpectedContractId;
  contract.ContractVersion = ExpectedContractVersion;
  contract.OriginalV01ManifestSha256 = std::string(64, 'a');
  contract.FrozenManifestSha256 = std::string(64, 'b');
  contract.RegistrySha256 = std::string(64, 'c');
  contract.FamilyRegistrySha256 = std::string(64, 'd');
  contract.AssetSchemaVersion = ExpectedAssetSchema;
  contract.FamilySchemaVersion = ExpectedFamilySchema;
  contract.ZoneSchemaVersion = ExpectedZoneSchema;
  contract.PageSchemaVersion = ExpectedPageSchema;
  contract.AssetCount = contract.ExhibitCount = contract.SourceSealCount = 3;
  // Six groups and two leaves make eight families; a family added to the small catalog changes
  // these numbers too.
  contract.FamilyCount = contract.FamilyNodeCount = 8;
  contract.LeafFamilyCount = 2;
  contract.GroupFamilyCount = 6;
  contract.ZoneCount = 6;
  contract.PageCount = 2;
  contract.IntentionalEmptyPageCount = 1;
  contract.QuestItemsBlocksFirstDungeon = true;
  contract.DefaultBoundedPageSize = 256;
  return contract;
}

TEST(DevRoomCatalogLoader, ChecksTheContractAndCounts) {
  DevRoomCatalogDocument document = SmallCatalog();
  const DevRoomRegistryContract expected = SmallCatalogContract();
  document.Contract = expected;
  // Set in the document's contract and not in the expected one, yet the load below succeeds: this
  // count is not held against the expected contract.
  document.Contract.CoveredFamilyCount = 5;
  const std::string text = json::Write(document, json::WriteOptions{});
  EXPECT_EQ(DevRoomCatalogLoader::LoadFromJson(text, "catalog", expected).Assets().size(), 3u);

  DevRoomRegistryContract changed = expected;
  // Only the expectation changes. The text still carries a contract with three assets, so the two
  // contracts disagree.
  changed.AssetCount = 4;
  EXPECT_VULDO_ERROR(DevRoomCatalogLoader::LoadFromJson(text, "catalog", changed),
                     ErrorKind::InvalidOperation, HasSubstr("qualification counts"));

  DevRoomCatalogDocument no_contract = document;
  // With the whole contract blank, the contract ID is the field that gets reported.
  no_contract.Contract = {};
  EXPECT_VULDO_ERROR(DevRoomCatalogLoader::ValidateDocument(no_contract, "catalog", expected),
                     ErrorKind::InvalidOperation,
                     "Dev Room contract field 'contract_id' is '', expected "
                     "'DEV_ROOM_ASSET_REGISTRY_CONTRACT_V01_1_CORRECTED_FROZEN'.");
  // The two values just outside the range; the baseline contract already uses the upper limit of
  // 256.
  for (const std::int32_t size : {0, 257}) {
    DevRoomCatalogDocument bad = document;
    bad.Contract.DefaultBoundedPageSize = size;
    EXPECT_VULDO_ERROR(DevRoomCatalogLoader::ValidateDocument(bad, "catalog", expected),
                       ErrorKind::InvalidOperation,
                       fmt::format("Bounded page size {} is outside the accepted range 1..256.", size));
  }
  DevRoomCatalogDocument extra = document;
  // One asset now counts as Prism-ready while the contract's count stays at 0, so the counts taken
  // from the assets no longer agree with it.
  extra.Assets[0].PrismReadyRelativePath = "ready/WALL3.png";
  EXPECT_VULDO_ERROR(DevRoomCatalogLoader::ValidateDocument(extra, "catalog", expected),
                     ErrorKind::InvalidData, "Dev Room Prism-ready count in 'catalog' is 1, expected 0.");
  DevRoomCatalogDocument schema = document;
  // A single trailing space is enough to be refused, so the schema is compared without trimming.
  schema.SchemaVersion += " ";
  EXPECT_VULDO_ERROR(DevRoomCatalogLoader::ValidateDocument(schema, "catalog", expected),
                     ErrorKind::InvalidData, HasSubstr("Unsupported Dev Room catalog schema"));
  // Text of nothing but spaces is reported as empty, not as malformed JSON.
  EXPECT_VULDO_ERROR(DevRoomCatalogLoader::LoadFromJson("  ", "catalog", expected), ErrorKind::InvalidData,
                     "Dev Room catalog 'catalog' is empty.");
}

}  // namespace
}  // namespace vuldo::dev_room_catalog
