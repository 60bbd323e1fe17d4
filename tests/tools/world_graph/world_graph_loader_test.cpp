/*
 * Writes a small map store to a temporary folder, loads it as compiler input and checks the
 * result, the refusals and the loader's text substitution. Store lays out one gzip package, one
 * plain template shared by two catalog entries, a registry and a separate start package, and its
 * catalog quotes hashes computed from the same strings. Tests spoil the store by rewriting the
 * catalog or a file and then call Load again.
 */
#include "tools/world_graph/world_graph_loader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <fmt/format.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/pack/gzip.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Loader = VuldoCompleteWorldGraphInputLoaderV01;

// Doubled braces are fmt escapes, and {0} puts the map id into each id, so Package("TPL") holds
// TPL:L0 where Package("MAP-A") holds MAP-A:L0. The anchors stand b before a, the reverse of the
// catalog.
std::string Package(std::string_view map_id) {
  return fmt::format(
      R"({{"identity":{{"map_id":"{0}","map_family":"FAMILY","source_kind":"KIND","extra":[1,2]}},
"levels":[{{"level_id":"{0}:L0"}},{{"level_id":"{0}:L1"}}],
"player_start_anchors":[{{"anchor_id":"{0}:b"}},{{"anchor_id":"{0}:a"}}],
"level_transitions":[{{"transition_id":"{0}:t1","level_id":"{0}:L0","x":3,"y":4,"kind":"LEVEL_DOWN",
"destination_id":"{0}:L1:3:4","source_asset_id":"asset","authority":"by {0}"}}]}})",
      map_id);
}
std::string Manifest(std::string_view location_id) {
  // The single element of exception_dispositions makes the map's exception count 1 on loading.
  return fmt::format(R"({{"location_id":"{}","exception_dispositions":[{{}}]}})", location_id);
}

// A store of one gzip package and one template that two materialized entries share.
struct Store {
  testing::TempDirectory folder;
  std::string stored_bytes_sha;

  Store() {
    std::filesystem::create_directories(folder / "store/maps");
    std::filesystem::create_directories(folder / "store/shared");
    const auto gz = GzipCompress(Package("MAP-A"));
    // The package has two hashes: this one covers the compressed bytes, while package_sha256 in
    // the catalog covers the text before compression.
    stored_bytes_sha = Sha256HexLower(gz);
    WriteFile(folder / "store/maps/a.json.gz", gz);
    WriteFile(folder / "store/maps/a.manifest.json", Manifest("LOC-A"));
    WriteFile(folder / "store/shared/t.json", Package("TPL"));
    WriteFile(folder / "store/shared/t.manifest.json", Manifest("TPL-LOC"));
    WriteFile(
        folder / "registry.json",
        R"({"locations":[{"disposition":"source_active_required","location_id":"LOC-A","province_id":"P",
"province_index":1,"source_slot":2,"source_name":null,"location_class":"dungeon","initially_revealed":true,
"is_bootstrap_location":false,"destination_map_id":"MAP-A","arrival_anchor_id":"MAP-A:a"}]})");
    // The start package lies outside the store and has no catalog entry, so Load is given its
    // paths separately.
    WriteFile(folder / "start.json", Package("START"));
    WriteFile(folder / "start.manifest.json", Manifest("LOC-S"));
    WriteCatalog(stored_bytes_sha, "MAP-A:L0\",\"MAP-A:L1", "gzip");
  }

  // The entry points at the shared template and quotes its hashes, but lists levels and anchors
  // under the target's name. The descriptor pairs the template's ids with those that take their
  // place: for INT-1, TPL:L0 has to appear as INT-1:L0.
  std::string Materialized(std::string_view target) const {
    return fmt::format(
        R"({{"map_id":"{0}","location_id":"{0}-LOC","package_relative_path":"shared/t.json",
"manifest_relative_path":"shared/t.manifest.json","compression":"NONE_UTF8","level_ids":["{0}:L0","{0}:L1"],
"arrival_anchor_ids":["{0}:a","{0}:b"],"materialization":{{"stored_package_content_sha256":"{1}",
"stored_manifest_sha256":"{2}","descriptor":{{"template_map_id":"TPL","target_map_id":"{0}",
"template_location_id":"TPL-LOC","target_location_id":"{0}-LOC","template_parent_map_id":"TPL-P",
"target_parent_map_id":"MAP-A","template_parent_location_id":"TPL-PL","target_parent_location_id":"LOC-A",
"source_mif_name":"TAVERN.MIF"}}}}}})",
        target, Sha256HexLower(Package("TPL")), Sha256HexLower(Manifest("TPL-LOC")));
  }

  // `levels` is set between the quotes of a one-element array, so a caller passes
  // MAP-A:L0","MAP-A:L1 to get two ids. The word gzip as `package` means maps/a.json.gz, and other
  // values are taken as the path itself.
  void WriteCatalog(std::string_view stored_sha, std::string_view levels, std::string_view package) const {
    std::string path;
    for (const char c : package == "gzip" ? std::string_view("maps/a.json.gz") : package) {
      // JSON needs a backslash doubled, so a\..\b is written as a\\..\\b and reads back unchanged.
      if (c == '\\') path += '\\';
      path += c;
    }
    WriteFile(
        folder / "store/VULDO_PRODUCTION_MAP_PACKAGE_CATALOG_V01.json",
        fmt::format(R"({{"entries":[{{"map_id":"MAP-A","location_id":"LOC-A","package_relative_path":"{}",
"manifest_relative_path":"maps/a.manifest.json","compression":"GZIP_UTF8","stored_package_sha256":"{}",
"package_sha256":"{}","manifest_sha256":"{}","level_ids":["{}"],"arrival_anchor_ids":["MAP-A:a","MAP-A:b"],
"materialization":null}},{},{}]}})",
                    path, stored_sha, Sha256HexLower(Package("MAP-A")), Sha256HexLower(Manifest("LOC-A")),
                    levels, Materialized("INT-1"), Materialized("INT-2")));
  }

  VuldoCompleteWorldGraphInputV01 Load() const {
    return Loader::Load(folder / "store", folder / "registry.json", folder / "start.json",
                        folder / "start.manifest.json");
  }
};

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "no error";
}

TEST(WorldGraphLoader, LoadsStoredMaterializedAndBootstrapMaps) {
  const Store store;
  const VuldoCompleteWorldGraphInputV01 input = store.Load();
  // The catalog entries come first, in catalog order, and the start map last: MAP-A, INT-1, INT-2,
  // START.
  ASSERT_EQ(input.Maps.size(), 4u);
  EXPECT_EQ(input.Maps[0].PackageSha256, Sha256HexLower(Package("MAP-A")));
  const VuldoWorldGraphMapInputV01& interior = input.Maps[2];
  EXPECT_EQ(interior.MapId, "INT-2");
  EXPECT_EQ(interior.LevelIds, (std::vector<std::string>{"INT-2:L0", "INT-2:L1"}));
  // The package's own order is kept. The catalog lists a before b and is still accepted, so the
  // order of anchors does not have to agree, unlike that of levels.
  EXPECT_EQ(interior.ArrivalAnchorIds, (std::vector<std::string>{"INT-2:b", "INT-2:a"}));
  EXPECT_EQ(std::tie(interior.ParentMapId, interior.ParentLocationId, interior.SourceTemplate,
                     interior.PackageSha256),
            std::tuple("MAP-A", "LOC-A", "TAVERN.MIF", "MATERIALIZED_AT_RUNTIME"));
  const VuldoWorldGraphMapInputV01& start = input.Maps[3];
  EXPECT_EQ(
      std::tie(start.MapId, start.PackageRelativePath, start.ValidationDisposition, start.ExceptionCount),
      std::tuple("START", "start.json", "HUMAN_ACCEPTED_EXACT", 1));
  // Each map carries one transition, so index 2 belongs to INT-2. Its authority reads "by TPL" in
  // the template, which shows that free text is rewritten along with the ids.
  ASSERT_EQ(input.Transitions.size(), 4u);
  EXPECT_EQ(input.Transitions[2].TransitionId, "INT-2:t1");
  EXPECT_EQ(input.Transitions[2].Authority, "by INT-2");
  // The package has no such member, and an absent one reads as an empty string, as does the
  // registry's null source_name below.
  EXPECT_EQ(input.Transitions[2].ActivationPolicy, "");
  ASSERT_EQ(input.Locations.size(), 1u);
  EXPECT_TRUE(input.Locations[0].Active);
  EXPECT_EQ(input.Locations[0].SourceName, "");
  EXPECT_EQ(input.CatalogSha256.size(), 64u);
}

TEST(WorldGraphLoader, RefusesAStoreThatDiffersFromItsCatalog) {
  const Store store;
  store.WriteCatalog(std::string(64, '0'), "MAP-A:L0\",\"MAP-A:L1", "gzip");
  EXPECT_EQ(ErrorOf([&] { store.Load(); }), "WORLD_GRAPH_STORED_PACKAGE_HASH_MISMATCH:MAP-A");
  // The same two levels in reverse order are refused, so the catalog has to repeat the package's
  // level order.
  store.WriteCatalog(store.stored_bytes_sha, "MAP-A:L1\",\"MAP-A:L0", "gzip");
  EXPECT_EQ(ErrorOf([&] { store.Load(); }), "WORLD_GRAPH_CATALOG_LEVEL_OR_ARRIVAL_MISMATCH:MAP-A");
  // One flipped byte of the stored package.
  store.WriteCatalog(store.stored_bytes_sha, "MAP-A:L0\",\"MAP-A:L1", "gzip");
  auto bytes = ReadFileBytes(store.folder / "store/maps/a.json.gz", 1 << 20);
  // The catalog is right again and one bit of the file differs. The refusal carries the code of
  // the stored hash, not an unpacking error.
  bytes[bytes.size() / 2] ^= 0x01;
  WriteFile(store.folder / "store/maps/a.json.gz", bytes);
  EXPECT_EQ(ErrorOf([&] { store.Load(); }), "WORLD_GRAPH_STORED_PACKAGE_HASH_MISMATCH:MAP-A");
  // Empty, dot and dot-dot segments, a leading or trailing slash and backslashes are refused. The
  // store holds no files at these paths, yet the code names the path, so its form is judged before
  // the package is opened.
  for (const char* path : {"a//b", "./a", "a/../b", "/a", "a/", "a\\..\\b"}) {
    store.WriteCatalog("", "MAP-A:L0\",\"MAP-A:L1", path);
    EXPECT_EQ(ErrorOf([&] { store.Load(); }), std::string("WORLD_GRAPH_STORE_PATH_INVALID:") + path) << path;
  }
}

TEST(WorldGraphLoader, ReadsOnlyWhatItNeedsOfAPackageYetRefusesAnyOfItThatIsNoStrictJson) {
  const Store store;
  // The members besides the four that the graph reads are skipped, whatever they hold.
  const std::string start = Package("START");
  // substr(1) drops the opening brace, so the new members are spliced in ahead of the ordinary
  // ones.
  WriteFile(store.folder / "start.json",
            R"({"tile_grid":[{"cell_id":"c","walls":{"deep":[[1,2],[3]]}}],"surface_bindings":7,)" +
                start.substr(1));
  EXPECT_EQ(store.Load().Maps.back().LevelIds, (std::vector<std::string>{"START:L0", "START:L1"}));
  // Yet they are checked: a trailing comma, and a repeated member, anywhere refuse the package.
  WriteFile(store.folder / "start.json", R"({"tile_grid":[1,2,],)" + start.substr(1));
  EXPECT_NE(ErrorOf([&] { store.Load(); }).find("JSON_SYNTAX"), std::string::npos);
  // The object now holds levels twice, the first time empty. The loader refuses it instead of
  // choosing one of the two.
  WriteFile(store.folder / "start.json", R"({"levels":[],)" + start.substr(1));
  EXPECT_NE(ErrorOf([&] { store.Load(); }).find("JSON_DUPLICATE_NAME"), std::string::npos);
}

TEST(WorldGraphLoader, SubstitutesLongestFirstEachOnThePreviousOutput) {
  Loader::Replacements r;
  Loader::AddReplacement(r, "A", "AB");
  Loader::AddReplacement(r, "AB", "X");
  // A pair that would change nothing is not stored, which leaves two replacements.
  Loader::AddReplacement(r, "same", "same");
  EXPECT_EQ(r.size(), 2u);
  // "AB" goes first (longer), then "A" acts on the result.
  EXPECT_EQ(Loader::Replace("AB-A", r), "X-AB");
  // An empty search text can be added, but Replace then throws.
  Loader::AddReplacement(r, "", "Y");
  EXPECT_THROW(Loader::Replace("AB", r), Error);
}

}  // namespace
}  // namespace vuldo
