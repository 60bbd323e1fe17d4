/*
 * Covers finding a map in the hydrated store and the rules for the values involved. A lookup
 * combines two sources under one runtime root: a manifest in the atlas folder, which supplies the
 * map's family, and a store catalog, which supplies the store folder and the package hash. The
 * fixture writes both as minimal JSON files, and the remaining tests call the hash, map id and
 * quoting rules directly.
 */
#include "content/ondemand/map_package_lookup.h"

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace request = VuldoDirectContentRequestV01;

class MapPackageLookup : public ::testing::Test {
 protected:
  void Manifest(std::string_view folder, std::string_view map_id) {
    CreateFolders(root_ / "Hydrated/Assets/Vuldo/WorldAtlas" / folder);
    WriteFile(root_ / "Hydrated/Assets/Vuldo/WorldAtlas" / folder / "VULDO_MAP_PACKAGE_MANIFEST_V01.json",
              "{\"map_id\": \"" + std::string(map_id) + "\", \"map_family\": \"DUNGEON\"}");
  }
  // Takes the entries as raw JSON, so a test can choose each entry's form and the order in which
  // they are listed.
  void Catalog(std::string_view folder, std::string_view entries) {
    CreateFolders(root_ / "Hydrated" / folder);
    WriteFile(root_ / "Hydrated" / folder / "VULDO_PRODUCTION_MAP_PACKAGE_CATALOG_V01.json",
              "{\"schema_id\": \"VULDO_PRODUCTION_MAP_PACKAGE_CATALOG_V01\", \"entries\": [" +
                  std::string(entries) + "]}");
  }
  void SetUp() override { CreateFolders(root_); }

  testing::TempDirectory folder_;
  std::filesystem::path root_ = folder_ / "runtime";
};

TEST_F(MapPackageLookup, FindsTheManifestAndTheFirstCatalogThatListsTheMap) {
  // An empty runtime root is a plain miss, not an error.
  EXPECT_EQ(request::TryResolveFullStoreMap(root_.string(), "START"), std::nullopt);
  Manifest("a", "start");
  const std::string upper(64, 'A');
  // Written first and matching, yet store-a is the expected winner, so the choice must follow the
  // folder names and not the order of creation.
  Catalog("store-b", "{\"map_id\": \"START\", \"package_sha256\": \"" + upper + "\"}");
  // The first entry is for another map, so the search has to go on within the catalog. The
  // manifest, the entries and the request spell the id in different cases and still match.
  Catalog("store-a", "{\"map_id\": \"OTHER\", \"package_sha256\": \"" + upper +
                         "\"}, {\"map_id\": \"Start\", "
                         "\"materialization\": {\"stored_package_content_sha256\": \"" +
                         std::string(64, 'b') + "\"}}");
  const auto result = request::TryResolveFullStoreMap(root_.string(), "START");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->Disposition, "FULL_R50_STORE_HIT");
  EXPECT_EQ(result->MapId, "START");
  EXPECT_EQ(result->Family, "DUNGEON");
  EXPECT_EQ(result->StoreRoot, (root_ / "Hydrated/store-a").string());
  // The letter b proves that the hash came from the materialization object of store-a; store-b
  // would have given A.
  EXPECT_EQ(result->PackageSha256, std::string(64, 'b'));
  EXPECT_EQ(request::TryResolveFullStoreMap(root_.string(), "NOWHERE"), std::nullopt);
}

TEST_F(MapPackageLookup, PackageHashesAreReadByTheEntrysForm) {
  const json::Value lower = json::Value::EmptyObject();
  EXPECT_VULDO_ERROR(request::RequirePackagePayloadSha(lower, "M"), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_REQUEST_PACKAGE_HASH_MISSING:M");
  // The mere presence of a materialization object decides which hash is required. It is empty
  // here, and the valid package_sha256 beside it must not be used in its place.
  json::Value materialized = json::Value::EmptyObject();
  materialized.Add("materialization", json::Value::EmptyObject());
  materialized.Add("package_sha256", std::string(64, 'a'));
  EXPECT_VULDO_ERROR(request::RequirePackagePayloadSha(materialized, "M"), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_REQUEST_MATERIALIZED_PACKAGE_HASH_MISSING:M");
  // A hash that is present but one character short is reported as invalid, not as missing.
  json::Value short_hash = json::Value::EmptyObject();
  short_hash.Add("package_sha256", std::string(63, 'a'));
  EXPECT_VULDO_ERROR(request::RequirePackagePayloadSha(short_hash, "M"), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_REQUEST_PACKAGE_HASH_INVALID:M");
}

TEST(MapPackageRules, MapIdsAndQuotedArguments) {
  // Outer spaces are trimmed and letters raised to upper case; the colon is allowed.
  EXPECT_EQ(request::RequireMapId(" start:01 "), "START:01");
  for (const std::string& bad :
       {std::string(161, 'A'), std::string("A/B"), std::string("A B"), std::string("")}) {
    EXPECT_VULDO_ERROR(request::RequireMapId(bad), ErrorKind::Argument,
                       "DIRECT_CONTENT_REQUEST_MAP_ID_INVALID");
  }
  // Quotes are added only where needed, which includes the empty argument, since it would vanish
  // without them. Backslashes are doubled only before a quote: in "C:\My Data\" the last one is
  // and the inner one is not. Two backslashes and a quote become five backslashes and a quote,
  // four for the pair and one to escape the quote.
  const struct {
    std::string_view Value, Quoted;
  } cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"C:\\My Data\\", "\"C:\\My Data\\\\\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(request::QuoteArgument(c.Value), c.Quoted);
  }
}

}  // namespace
}  // namespace vuldo
