/*
 * Follows the Dev Room catalog from generation to use: it is generated once from the sample copy,
 * loaded back, held against its contract and reached through a scene component. The fixture's
 * tests share that one generation and only read it, making their own folders for anything they
 * alter. The last test needs no sample and checks the name matching of the family table.
 */
#include "tools/dev_rooms/catalog_generator.h"

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/json/serialize.h"
#include "base/time/clock.h"
#include "engine/scene/scene.h"
#include "source/archive/file_provider.h"
#include "support/error_matchers.h"
#include "support/release/sample_copy.h"
#include "support/temp_dir.h"
#include "tools/dev_rooms/catalog_loader.h"
#include "tools/dev_rooms/catalog_runtime.h"
#include "tools/dev_rooms/diagnostic_policy.h"
#include "tools/dev_rooms/family_table.h"

namespace vuldo::dev_room_catalog {
namespace {

class DevRoomCatalogGeneratorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    copy_ = VuldoFileProvider::Open(testing::SampleFolder());
    folder_ = new testing::TempDirectory();
    generation_ = DevRoomCatalogGenerator::Generate(*copy_, folder_->Path());
  }
  static void TearDownTestSuite() {
    delete folder_;
    copy_.reset();
  }

  static inline std::shared_ptr<const VuldoFileProvider> copy_;
  // Held by pointer so that the folder is made in SetUpTestSuite and removed in TearDownTestSuite,
  // not at program start and exit.
  static inline testing::TempDirectory* folder_ = nullptr;
  static inline DevRoomCatalogGeneration generation_;
};

TEST_F(DevRoomCatalogGeneratorTest, TheSampleGivesOneValidatedAssetForEachIndexedFile) {
  const DevRoomCatalogIndex index = DevRoomCatalogLoader::LoadFromResources(folder_->Path());
  ASSERT_EQ(static_cast<std::int32_t>(index.Assets().size()), copy_->Index().Count());
  EXPECT_EQ(generation_.Contract.AssetCount, copy_->Index().Count());
  EXPECT_EQ(generation_.PreviewCount, generation_.Contract.PrismReadyCount);
  EXPECT_EQ(generation_.Contract.GroupFamilyCount, 6);
  for (const VuldoSourceIndexEntry& entry : copy_->Index().Entries())
    EXPECT_NE(index.TryResolveAssetOrAlias(entry.RelativePath), nullptr) << entry.RelativePath;

  struct Case {
    const char* Name;
    const char* Family;
    const char* Class;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"KEY.IMG", "FAM-ITEM-QUEST", "NONE"},
           {"FLOORA.SET", "FAM-ENV-FLOOR", "NONE"},
           {"WALLA.SET", "FAM-ENV-WALL", "NONE"},
           {"START.MIF", "FAM-DATA-INTERACTION", "RUNTIME_BEHAVIOR_REQUIRED"},
           {"END01.FLC", "FAM-ANIMATION-FILM", "ANIMATION_VALIDATION_REQUIRED"},
           {"RAT.DFA", "FAM-ACTOR-CREATURE", "ANIMATION_VALIDATION_REQUIRED"},
           {"PARCH.CIF", "FAM-DATA-INTERFACE", "MISSING_OR_BROKEN"},
           {"KVD.EXE", "FAM-DATA-PROGRAM", "PRIVATE_SOURCE_ONLY"},
       }) {
    const DevRoomAssetRecord* asset = index.TryResolveAssetOrAlias(c.Name);
    ASSERT_NE(asset, nullptr) << c.Name;
    EXPECT_EQ(asset->FamilyId, c.Family) << c.Name;
    EXPECT_EQ(asset->PlaceholderClass, c.Class) << c.Name;
    // The class NONE goes with no placeholder and any other class with one. The string_view makes
    // this compare characters; two plain pointers would compare addresses.
    EXPECT_EQ(asset->PlaceholderRequired, std::string_view(c.Class) != "NONE") << c.Name;
  }

  // A ready picture's preview lies under the staged prefix in the folder, and its size is the picture's.
  const DevRoomAssetRecord& key = *index.TryResolveAssetOrAlias("KEY.IMG");
  // Asserted, because the path is dereferenced in the checks that follow.
  ASSERT_TRUE(key.PrismReadyRelativePath.has_value());
  EXPECT_TRUE(DevRoomAssetResolver::IsApprovedStagedProjectPath(*key.PrismReadyRelativePath));
  EXPECT_TRUE(IsFile(folder_->Path() / *key.PrismReadyRelativePath));
  EXPECT_GT(key.Width, 0);
  EXPECT_FALSE(index.EnumerateStatus(true).empty());
  for (const DevRoomAssetRecord* sound : index.EnumerateFamily("FAM-AUDIO-SOUND"))
    EXPECT_EQ(sound->PlaceholderClass, "AUDIO_VALIDATION_REQUIRED");

  const DevRoomFamilyRecord& quest = index.GetRequiredFamily("FAM-ITEM-QUEST");
  EXPECT_TRUE(quest.BlocksFirstDungeon);
  // KEY.IMG is ready and belongs to this family, yet the family doesn't count as covered.
  EXPECT_NE(quest.CoverageStatus, "COVERED");
}

TEST_F(DevRoomCatalogGeneratorTest, AContractThatDiffersFromTheCatalogIsRefused) {
  const DevRoomRegistryContract expected = DevRoomCatalogGenerator::ReadExpectedContract(folder_->Path());
  const std::filesystem::path catalog = folder_->Path() / CatalogFileName;
  // Each altered contract starts from the expected one and differs in one field, so the refusal
  // must come from that field.
  DevRoomRegistryContract counted = expected;
  ++counted.PlaceholderCount;
  EXPECT_VULDO_ERROR(
      DevRoomCatalogLoader::LoadFromFile(catalog, counted), ErrorKind::InvalidOperation,
      "V01.1 Dev Room contract qualification counts or dependency facts differ from the corrected "
      "frozen contract.");
  DevRoomRegistryContract digest = expected;
  // Choosing between '0' and '1' by the present digit guarantees a different digest of the same
  // length.
  digest.RegistrySha256[0] = digest.RegistrySha256[0] == '0' ? '1' : '0';
  EXPECT_VULDO_ERROR(DevRoomCatalogLoader::LoadFromFile(catalog, digest), ErrorKind::InvalidOperation,
                     ::testing::HasSubstr("Dev Room contract field 'registry_sha256' is '"));

  // The contract written beside the catalog is the one read: a count changed there is refused too.
  testing::TempDirectory changed;
  // The shared folder must stay intact for the other tests, so the changed contract goes beside a
  // copy of the catalog.
  std::filesystem::copy_file(catalog, changed / CatalogFileName);
  DevRoomRegistryContract written = expected;
  written.AssetCount += 1;
  WriteFile(changed / ContractFileName, json::Write(written, json::Canonical));
  EXPECT_VULDO_ERROR(DevRoomCatalogLoader::LoadFromResources(changed.Path()), ErrorKind::InvalidOperation,
                     ::testing::HasSubstr("qualification counts"));

  testing::TempDirectory empty;
  EXPECT_VULDO_ERROR(DevRoomCatalogLoader::LoadFromResources(empty.Path()), ErrorKind::InvalidData,
                     "Generated Dev Room catalog resource 'DevRoomCatalogV01_1' was not found.");
}

TEST_F(DevRoomCatalogGeneratorTest, TheRoomsMakeTheirCatalogOnFirstUseAndAgainWhenItNoLongerValidates) {
  testing::TempDirectory user;
  const std::filesystem::path folder = DevRoomCatalogRuntime::FolderFor(user.Path(), std::string(64, 'A'));
  // The 64 letters passed in are shortened and lower-cased for the folder's name.
  EXPECT_EQ(folder, user.Path() / "dev-rooms" / "aaaaaaaaaaaa");
  EXPECT_EQ(DevRoomCatalogRuntime::Ensure(*copy_, folder).Assets().size(), generation_.Contract.AssetCount);
  const auto made = std::filesystem::last_write_time(folder / CatalogFileName);
  DevRoomCatalogRuntime::Ensure(*copy_, folder);
  // An unchanged write time shows that the second call used the catalog already there instead of
  // generating it again.
  EXPECT_EQ(std::filesystem::last_write_time(folder / CatalogFileName), made);

  // An empty JSON object is no valid contract, so Ensure has to generate the catalog again instead
  // of throwing.
  WriteFile(folder / ContractFileName, "{}");
  EXPECT_EQ(DevRoomCatalogRuntime::Ensure(*copy_, folder).Assets().size(), generation_.Contract.AssetCount);

  // The scene's access loads once and resolves names.
  ManualMonotonicClock clock;
  // The scene is given the clock's address, so the clock is declared first and outlives it. Errors
  // that reach the scene's handler become test failures.
  engine::Scene scene(
      {.Clock = &clock, .Errors = [](const engine::HookError& e) { ADD_FAILURE() << e.Message; }});
  auto& access = scene.CreateNode("Catalog").AddComponent<DevRoomCatalogRuntimeAccess>();
  // A failed load must not stick: once Folder names the real folder, the same component loads.
  access.Folder = user.Path() / "nowhere";
  EXPECT_VULDO_ERROR(access.Index(), ErrorKind::InvalidData, ::testing::HasSubstr("was not found"));
  access.Folder = folder;
  ASSERT_NE(access.TryResolveStableId("START.MIF"), nullptr);
  EXPECT_EQ(access.TryResolveStableId("START.MIF")->AssetId, "ASSET-START.MIF");
  // Equal addresses show that both calls return one loaded index.
  EXPECT_EQ(&access.Index(), &access.Index());
}

TEST(DevRoomFamilyTable, ALeafTakesItsNamesOrItsExtensionsWithAPrefixOrAPart) {
  // A listed name is enough by itself; otherwise the extension must match together with a prefix
  // or a part. KEY.IMG passes by name and NGRASSD.IMG by the GRASS inside it, while WALLA.SET has
  // only the extension and FLOORA.CIF only the prefix.
  DevRoomTableLeaf leaf;
  leaf.Names = {"KEY.IMG"};
  leaf.Extensions = {".SET", ".IMG"};
  leaf.Prefixes = {"FLOOR"};
  leaf.Contains = {"GRASS"};
  EXPECT_TRUE(leaf.Takes("KEY.IMG"));
  EXPECT_TRUE(leaf.Takes("FLOORA.SET"));
  EXPECT_TRUE(leaf.Takes("NGRASSD.IMG"));
  EXPECT_FALSE(leaf.Takes("WALLA.SET"));
  EXPECT_FALSE(leaf.Takes("FLOORA.CIF"));
  // With both lists empty the extension alone decides, so WALLA.SET now passes and README, which
  // has none, fails.
  leaf.Prefixes.clear();
  leaf.Contains.clear();
  EXPECT_TRUE(leaf.Takes("WALLA.SET"));
  EXPECT_FALSE(leaf.Takes("README"));
  // The error carries the unsupported version after its code, here "other".
  EXPECT_VULDO_ERROR(DevRoomFamilyTable::Parse(R"({"schema_version":"other"})"), ErrorKind::InvalidData,
                     "DEV_ROOM_FAMILY_TABLE_SCHEMA_UNSUPPORTED:other");
}

}  // namespace
}  // namespace vuldo::dev_room_catalog
