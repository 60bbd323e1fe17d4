/*
 * Checks the parts of a map package store on small inputs and then whole stores made from compiled
 * maps. Gzip encoding, path checks and id projection are tried on literals, and the choice of
 * attempts on result files written by hand. That choice links compiling to storing: a run's result
 * files go in, and one passing attempt for each map comes out. The last test reuses one compiled
 * map for several stores, and it damages that map's artifacts only at the end, after the builds
 * that need them whole.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "base/files/files.h"
#include "base/hash/crc32.h"
#include "base/json/serialize.h"
#include "map_package_test_world.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"
#include "tools/map_packages/map_package_compiler.h"
#include "tools/map_packages/result_selection.h"
#include "tools/map_packages/store_compilers.h"
#include "tools/map_packages/store_format.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;
namespace files = VuldoPackageStoreFilesV01;
namespace selection = VuldoMapBuildResultSelectionV01;
namespace store_v1 = VuldoProductionMapPackageStoreCompilerV01;
using ::testing::HasSubstr;
using testing::MapBuildOptions;
using testing::MapPackageWorld;
using testing::SourceRecord;
using ::testing::StartsWith;
using testing::TempDirectory;

// Pairs relative paths with file bytes, so comparing two trees covers names, contents and listing
// order in one step.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Tree(const fs::path& root) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> tree;
  for (const auto& relative : files::ListStoreFiles(root))
    tree.emplace_back(relative, ReadFileBytes(root / relative, std::uint64_t{1} << 30));
  return tree;
}

// Takes in folders as well as files, which lets the last test find a staging directory by its
// name.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : ListFolder(folder)) names.push_back(entry.Name);
  return names;
}

TEST(MapPackageStoreGzip, WritesOneFixedHeaderAndTheTrailerOfTheContent) {
  const auto content = files::ToBytes("{\"map\": \"a\"}\n");
  const auto gzip = store_v1::EncodeDeterministicGzip(content);
  EXPECT_EQ(gzip, store_v1::EncodeDeterministicGzip(content));
  // A gzip file has a 10-byte header and an 8-byte trailer, so more than 18 bytes means there is
  // compressed data between them. The test must stop here otherwise, as the lines below index from
  // both ends.
  ASSERT_GT(gzip.size(), 18u);
  // Gzip headers have room for a time stamp and the writing system; fixed bytes there keep the
  // output equal whenever and wherever it is made.
  EXPECT_EQ(std::vector<std::uint8_t>(gzip.begin(), gzip.begin() + 10),
            (std::vector<std::uint8_t>{0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 2, 255}));
  const std::uint32_t crc = Crc32(content);
  const std::size_t n = gzip.size();
  // The trailer holds the checksum of the uncompressed content, low byte first. The top byte is
  // widened to unsigned before the shift by 24, which could otherwise reach the sign bit of an
  // int.
  EXPECT_EQ(gzip[n - 8] | gzip[n - 7] << 8 | gzip[n - 6] << 16 | std::uint32_t{gzip[n - 5]} << 24, crc);
  // The length field is four bytes, low byte first. The 13 bytes of content fit in the first;
  // content of 256 bytes or more would need the others.
  EXPECT_EQ(gzip[n - 4], content.size());
  EXPECT_EQ(store_v1::DecodeGzip(gzip), content);
}

TEST(MapPackageStorePaths, KeepEveryFileInsideItsStore) {
  const files::PathMessages messages{"UNSAFE:", "ESCAPES:"};
  // The form of the path decides, not where it leads: "./a" and "a/../b" would end up inside the
  // store and are refused all the same.
  for (const char* bad : {"", "..", "a/../b", "a//b", "/etc/passwd", "maps\\..\\x", "./a"}) {
    EXPECT_VULDO_ERROR(files::OwnedPath("/store", bad, messages), ErrorKind::InvalidData,
                       StartsWith("UNSAFE:"))
        << bad;
  }
  EXPECT_EQ(files::OwnedPath("/store/", "maps/A.json.gz", messages), fs::path("/store/maps/A.json.gz"));
}

// Writes a passing result file with no artifacts, named as the compiler names it unless told otherwise.
void WriteResult(const fs::path& folder, const std::string& map_id, const std::string& attempt,
                 std::string result = "PASS", std::string file_name = {}) {
  VuldoMapBuildResultV01 record;
  record.Result = std::move(result);
  record.MapId = map_id;
  record.AttemptId = attempt;
  // For map A and attempt-10 this gives "A--attempt-10.json". Selection compares the file name
  // with the record, so a test passes another name only to provoke a refusal.
  if (file_name.empty()) file_name = map_id + "--" + attempt + ".json";
  CreateFolders(folder);
  WriteFile(folder / file_name, VuldoMapPackageCompilerV02::ToJson(record));
}

TEST(SharedInteriorStore, NamesTemplatesAndProjectsTheirIds) {
  namespace v2 = VuldoProductionMapPackageStoreCompilerV02;
  const std::string sha(64, 'a');
  // The stem is the upper-case name without its extension, followed by the leading characters of
  // the hash, so two files of one name but different content get different stems.
  EXPECT_EQ(v2::SharedStem("tavern1.mif", sha), "TAVERN1-aaaaaaaaaaaaaaaa");
  EXPECT_VULDO_ERROR(v2::SharedStem("TAV ERN.MIF", sha), ErrorKind::InvalidData,
                     "Shared source-MIF identity is not path safe: TAV ERN.MIF");
  // The name is fine here; the short hash alone brings the refusal, under the same message.
  EXPECT_VULDO_ERROR(v2::SharedStem("TAVERN.MIF", "abc"), ErrorKind::InvalidData,
                     "Shared source-MIF identity is not path safe: TAVERN.MIF");
  // The owner before the colon is swapped and the rest kept. "TL000" also begins with T but has no
  // colon after it, so a bare prefix does not count as ownership.
  EXPECT_EQ(v2::ProjectMapOwnedId("T:L000", "T", "X"), "X:L000");
  EXPECT_VULDO_ERROR(v2::ProjectMapOwnedId("TL000", "T", "X"), ErrorKind::InvalidData,
                     "Template stable ID is not owned by its template map: TL000");
}

TEST(MapBuildResultSelection, TakesTheNewestPassingAttemptOfEachMap) {
  TempDirectory root;
  const auto& m = selection::DirectStoreMessages();
  const selection::IdSet ids = {"A", "B"};
  WriteResult(root / "r", "A", "attempt-9");
  // Attempt numbers compare as numbers: 10 beats 9, although "attempt-9" sorts after "attempt-10"
  // as text.
  WriteResult(root / "r", "A", "attempt-10");
  WriteResult(root / "r", "B", "attempt-0001");
  // A later failure does not hide an earlier pass, so B keeps attempt-0001.
  WriteResult(root / "r", "B", "attempt-0002", "FAIL");
  // C is not among the ids, yet a failed result is passed over without complaint. The case with Z
  // below shows that a passing one is refused.
  WriteResult(root / "r", "C", "attempt-0001", "FAIL");
  const auto chosen = selection::SelectLatestPassingResults(root / "r", ids, ids, m);
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen.at("A").second.AttemptId, "attempt-10");
  EXPECT_EQ(chosen.at("B").second.AttemptId, "attempt-0001");
  selection::RequireExactSelection(ids, chosen, "P; ");
  // D has no result, so it is named as missing; the unexpected part stays blank because A and B
  // are both wanted.
  EXPECT_VULDO_ERROR(selection::RequireExactSelection({"A", "B", "D"}, chosen, "P; "), ErrorKind::InvalidData,
                     "P; missing=D; unexpected=");

  const struct {
    std::string MapId, Attempt, FileName, Message;
  } cases[] = {
      {"A", "attempt-0", "", "Map result attempt identity is invalid: attempt-0"},
      {"A", "attempt-x1", "", "Map result attempt identity is invalid: attempt-x1"},
      {"A", "attempt-0003", "A--renamed.json",
       "Map result filename does not match immutable attempt identity: "},
      {"Z", "attempt-0001", "", "Unexpected PASS result in selected store input: Z"},
  };
  for (const auto& c : cases) {
    TempDirectory case_root;
    // A good result lies beside the bad one in each case, so the refusal shows that one bad file
    // stops the whole selection.
    WriteResult(case_root / "r", "A", "attempt-0002");
    WriteResult(case_root / "r", c.MapId, c.Attempt, "PASS", c.FileName);
    EXPECT_VULDO_ERROR(selection::SelectLatestPassingResults(case_root / "r", ids, ids, m),
                       ErrorKind::InvalidData, StartsWith(c.Message));
  }
}

TEST(MapPackageStore, BuildsTheSameStoreTwiceAndNeverOverwritesOrPublishesAFailure) {
  TempDirectory root;
  const auto& world = MapPackageWorld();
  const auto& start = SourceRecord("START.MIF");
  const auto result = VuldoMapPackageCompilerV02::CompileOne(
      world.Sources, start, MapBuildOptions(root.Path(), "s"), {}, world.BuildSource());
  const std::vector<std::string> ids = {start.MapId};
  const auto expected = VuldoMapPackageWorldCatalogsV01::Cut(world.Sources, ids);
  const fs::path results = root / "out" / "runs" / "S" / "results";

  const auto built = store_v1::Build(results, expected, root / "store-a");
  EXPECT_EQ(built.PackagedMapCount, 1);
  // One map makes four files: its package and manifest, the catalog, and the manifest of the store
  // itself.
  EXPECT_EQ(built.PayloadFileCount, 4);
  EXPECT_EQ(Tree(root / "store-a").size(), 4u);
  store_v1::Build(results, expected, root / "store-b");
  // Equal bytes under two output names mean that neither the folder name nor the time of the build
  // finds its way into a store.
  EXPECT_EQ(Tree(root / "store-a"), Tree(root / "store-b"));

  // A file that the store's manifest does not list: an extension passes it over, an upgrade refuses the
  // store.
  WriteFile(root / "store-b" / "notes.txt", std::string_view("mine"));
  const auto story = VuldoMapPackageWorldCatalogsV01::BuildStory(world);
  const auto& other = story.Production.Records.front();
  VuldoMapPackageCompilerV02::CompileOne(story.Production, other, MapBuildOptions(root.Path(), "other"), {},
                                         world.BuildSource());
  const std::vector<std::string> other_ids = {other.MapId};
  const auto extended = VuldoProductionMapPackageStoreCompilerV03::ExtendWithDirectMaps(
      root / "store-b", root / "out" / "runs" / "OTHER" / "results",
      VuldoMapPackageWorldCatalogsV01::Cut(story.Production, other_ids), root / "store-c");
  EXPECT_EQ(extended.FinalMapCount, 2);
  // Two files for each of the two maps and the catalog make five; the stray notes.txt is neither
  // counted nor copied.
  EXPECT_EQ(extended.FinalManifestedFileCount, 5);
  EXPECT_FALSE(IsFile(root / "store-c" / "notes.txt"));
  EXPECT_VULDO_ERROR(
      VuldoProductionMapPackageStoreCompilerV04::UpgradeEncounterProfiles(root / "store-b", root / "store-d"),
      ErrorKind::InvalidData, "Base store contains missing or unowned physical files.");

  const auto catalog_text =
      ReadFileText(root / "store-a" / "VULDO_PRODUCTION_MAP_PACKAGE_CATALOG_V01.json", 1 << 24);
  const auto catalog = json::Read<VuldoProductionMapPackageCatalogV01>(catalog_text);
  catalog.Validate();
  ASSERT_EQ(catalog.Entries.size(), 1u);
  EXPECT_EQ(catalog.Entries[0].PackageSha256, result.PackageSha256);
  // Checked on the raw text, because a parsed entry could not tell a written null from a property
  // that was left out.
  EXPECT_THAT(catalog_text, HasSubstr("\"materialization\": null"));

  EXPECT_VULDO_ERROR(
      store_v1::Build(results, expected, root / "store-a"), ErrorKind::InputOutput,
      StartsWith("Production package-store output already exists and will not be overwritten: "));

  // A changed artifact fails inside staging: the staging folder stays, the store never appears.
  const fs::path manifest = fs::path(result.ArtifactDirectory) / "VULDO_MAP_PACKAGE_MANIFEST_V01.json";
  // One added space keeps the JSON valid but changes the bytes, so only a check of the content
  // itself can notice it.
  WriteFile(manifest, ReadFileText(manifest, 1 << 24) + " ");
  // An empty parent folder of its own makes whatever the failed build leaves behind the only entry
  // in it.
  CreateFolders(root / "failed");
  EXPECT_VULDO_ERROR(store_v1::Build(results, expected, root / "failed" / "store"), ErrorKind::InvalidData,
                     StartsWith("Production package-store build failed; retained staging directory: "));
  const auto left = Names(root / "failed");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_THAT(left[0], StartsWith("store.staging-"));
  EXPECT_EQ(left[0].size(), std::string("store.staging-").size() + 32);
}

}  // namespace
}  // namespace vuldo
