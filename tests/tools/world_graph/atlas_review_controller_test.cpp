/*
 * Tests the atlas review controller against a temporary folder, a map provider and a recording
 * shell. Entry, Index and CatalogOf build matching data; Fixture writes it to disk and binds shell
 * and provider. Control then runs from Open, which compares index and catalog, through SelectMap,
 * which fetches a product from Maps, to LoadSelectedMap, whose request ends as text in
 * Shell::load. Loading needs a selected product and an open window, while selecting works with the
 * window closed.
 */
#include "tools/world_graph/atlas_review_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "base/error.h"
#include "base/files/files.h"
#include "maps/providers/package_store.h"
#include "shell/world/atlas_review.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using Controller = VuldoAtlasReviewControllerV01;
namespace Runtime = VuldoAtlasReviewRuntimeV01;
constexpr std::string_view kStart = "VULDO-MAP-STARTING-DUNGEON-0001";

// The ids derive from map_id: "M-000" gets levels M-000:L0 and M-000:L1 and anchors M-000:a and
// M-000:b. Maps::Require indexes LevelIds[0] and [1], so at least two levels must stay.
VuldoAtlasReviewEntryV01 Entry(std::string map_id, std::string family, int exceptions = 0) {
  VuldoAtlasReviewEntryV01 entry;
  entry.MapId = map_id;
  entry.LocationId = "LOC-" + map_id;
  entry.ProvinceId = "province-1";
  entry.LocationClass = "dungeon";
  entry.MapFamily = std::move(family);
  entry.SourceKind = "FIXED_MAP";
  entry.LevelIds = {map_id + ":L0", map_id + ":L1"};
  entry.ArrivalAnchorIds = {map_id + ":a", map_id + ":b"};
  entry.ValidationDisposition = "AUTO_ACCEPTED_BOUNDED";
  entry.ExceptionCount = exceptions;
  entry.PackageRelativePath = "maps/" + map_id + ".json.gz";
  return entry;
}

// `cities` settlements M-000 onward, a story dungeon with exceptions and the starting dungeon.
VuldoAtlasReviewIndexV01 Index(int cities) {
  VuldoAtlasReviewIndexV01 index{"VULDO_ATLAS_REVIEW_INDEX_V01", "PASS",
                                 "VULDO_COMPLETE_WORLD_GRAPH_COMPILER_V01"};
  for (int i = 0; i < cities; ++i)
    index.Entries.push_back(Entry(fmt::format("M-{:03}", i), "SETTLEMENT_CITY"));
  index.Entries.push_back(Entry("STORY-1", "FIXED_STORY_DUNGEON", 2));
  VuldoAtlasReviewEntryV01 start = Entry(std::string(kStart), "FIXED_STORY_DUNGEON");
  start.Bootstrap = true;
  start.ValidationDisposition = "HUMAN_ACCEPTED_EXACT";
  index.Entries.push_back(start);
  index.EntryCount = index.PhysicalEntryCount = static_cast<std::int32_t>(index.Entries.size());
  return index;
}

// The catalog of a store holding every entry but the starting dungeon.
VuldoProductionMapPackageCatalogV01 CatalogOf(const VuldoAtlasReviewIndexV01& index) {
  VuldoProductionMapPackageCatalogV01 catalog;
  for (const auto& entry : index.Entries) {
    // The comparison in Open expects this gap: for Index(2) the index has 4 entries and the
    // catalog 3.
    if (entry.Bootstrap) continue;
    VuldoProductionMapPackageCatalogEntryV01 stored;
    stored.MapId = entry.MapId;
    stored.LocationId = entry.LocationId;
    stored.PackageRelativePath = entry.PackageRelativePath;
    stored.ManifestRelativePath = "maps/" + entry.MapId + ".manifest.json";
    stored.PackageSha256 = std::string(64, 'a');
    stored.ManifestSha256 = std::string(64, 'b');
    stored.LevelIds = entry.LevelIds;
    // The anchors go in reversed, b before a, and the index still has to match: anchor order does
    // not count in the comparison, while level order does.
    stored.ArrivalAnchorIds = {entry.ArrivalAnchorIds.rbegin(), entry.ArrivalAnchorIds.rend()};
    catalog.Entries.push_back(stored);
  }
  return catalog;
}

// Two levels: the first with two player starts, the second with none and walkable cells.
class Maps final : public IVuldoRuntimeMapProviderV01 {
 public:
  explicit Maps(const VuldoAtlasReviewIndexV01& index) {
    for (const auto& entry : index.Entries) entries_[entry.MapId] = entry;
  }
  bool CanProvide(std::string_view map_id) const override { return entries_.contains(std::string(map_id)); }
  VuldoRuntimeMapProductPtr Require(std::string_view map_id) const override {
    // at() throws std::out_of_range for an unknown id. A new product is built at each call, so a
    // changed bootstrap text shows at the next Require.
    const auto& entry = entries_.at(std::string(map_id));
    auto product = std::make_shared<VuldoRuntimeMapProductV01>();
    product->MapId = entry.MapId;
    auto& package = product->Package.Edit();
    package.Identity.MapId = entry.MapId;
    package.Identity.SourceKind = entry.SourceKind;
    // The player starts that follow are listed b before a, against the order in the index entry,
    // so that a test can tell which of the two the arrivals keep.
    for (const auto& level_id : entry.LevelIds) package.Levels.push_back({.LevelId = level_id});
    package.PlayerStartAnchors = {{.AnchorId = entry.MapId + ":b", .LevelId = entry.LevelIds[0]},
                                  {.AnchorId = entry.MapId + ":a", .LevelId = entry.LevelIds[0]}};
    // Of the four cells, "solid" is walkable but solid and "wall" is not walkable. That leaves
    // "later" at X 1, Y 3 and "door" at X 5, Y 2, which counts through its open-door flag alone.
    // Ordering by Y first picks "door"; ordering by X first would pick "later".
    const std::string& second = entry.LevelIds[1];
    package.TileGrid = {
        {.CellId = "solid", .LevelId = second, .X = 0, .Y = 0, .WalkableWithoutDoors = true, .Solid = true},
        {.CellId = "later", .LevelId = second, .X = 1, .Y = 3, .WalkableWithoutDoors = true},
        {.CellId = "door", .LevelId = second, .X = 5, .Y = 2, .WalkableWhenDoorOpen = true},
        {.CellId = "wall", .LevelId = second, .X = 2, .Y = 1}};
    // Palettes PAL19 down to PAL00 over three textures, and two doors: one palette more, one repeated.
    for (int i = 19; i >= 0; --i) {
      // i % 3 yields T0, T1 and T2, hence "Texture identities: 3" in the details. As the palettes
      // arrive in descending order, a sorted list cannot be mere insertion order.
      VuldoNormalizedSurfaceBinding binding;
      binding.PaletteId = fmt::format("PAL{:02}", i);
      binding.TextureIdentity = fmt::format("T{}", i % 3);
      package.SurfaceBindings.push_back(binding);
    }
    package.DoorDescriptors.resize(2);
    package.DoorDescriptors[0].PaletteId = "PAL05";
    package.DoorDescriptors[1].PaletteId = "DOOR.COL";
    package.MonsterSpawnAnchors.resize(1);
    package.NpcAnchors.resize(2);
    package.Provenance.PrimarySource = "SOURCE.MIF";
    product->Manifest.ContainerReferences = {"chest"};
    product->Manifest.LootReferences = {"loot-1", "loot-2"};
    product->Manifest.LocationId = entry.LocationId;
    product->Manifest.MapFamily = entry.MapFamily;
    product->Manifest.ExceptionDispositions.assign(static_cast<std::size_t>(entry.ExceptionCount), "X");
    // Ordinary maps leave both texts at their defaults and still select, so the requirement for
    // them applies to the starting dungeon alone.
    if (entry.Bootstrap) {
      product->CanonicalPackageJson = bootstrap_package;
      product->CanonicalManifestJson = bootstrap_manifest;
    }
    return product;
  }

  // The texts that the starting dungeon's product keeps.
  std::string bootstrap_package = "{}";
  std::string bootstrap_manifest = "{}";

 private:
  std::map<std::string, VuldoAtlasReviewEntryV01> entries_;
};

class Shell final : public IAtlasReview {
 public:
  // Opening outside play throws, while closing is accepted in either state. A controller opened
  // with `playing` false must therefore get by without this call succeeding.
  void SetAtlasReviewInterfaceOpen(bool open) override {
    if (open && !playing) Throw(ErrorKind::InvalidOperation, "ATLAS_REVIEW_GAMEPLAY_STATE_REQUIRED");
    review_open = open;
  }
  bool AtlasReviewInterfaceOpen() const override { return review_open; }
  bool TryLoadAtlasReviewMap(std::string_view map_id, std::optional<std::string_view> level_id,
                             std::optional<std::string_view> arrival_id,
                             std::optional<VuldoMapPositionV01> point, std::string& result) override {
    // The parts are map, level, arrival and point, with "-" for one that was not given, as in
    // "STORY-1 STORY-1:L0 STORY-1:a -".
    load = fmt::format("{} {} {} {}", map_id, level_id.value_or("-"), arrival_id.value_or("-"),
                       point ? fmt::format("{},{}", point->X, point->Y) : "-");
    result = "ATLAS LOAD PASS — " + std::string(map_id);
    return true;
  }
  bool TryArriveAtMap(std::string_view, std::string&) override { return false; }

  bool playing = true;
  bool review_open = false;
  std::string load;
};

// Returns the message of an Error; other exception types pass through and fail the test. The fixed
// "no error" makes a missing throw visible in the comparison.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "no error";
}

struct Fixture {
  explicit Fixture(const VuldoAtlasReviewIndexV01& index, bool with_catalog = true)
      : maps(std::make_shared<Maps>(index)), controller(true, folder.Path()) {
    const auto dir = folder / std::string(Controller::IndexDirectory);
    CreateFolders(dir);
    WriteFile(dir / std::string(Controller::IndexFilename), Runtime::Serialize(Runtime::Check(index)));
    if (with_catalog) WriteCatalog(CatalogOf(index));
    controller.Bind(&shell, maps);
  }
  void WriteCatalog(const VuldoProductionMapPackageCatalogV01& catalog) {
    WriteFile(folder / std::string(Controller::IndexDirectory) /
                  std::string(VuldoProductionMapPackageStoreV01::CatalogFileName),
              VuldoProductionMapPackageStoreV01::SerializeCatalog(catalog));
  }

  // The order of these members matters. They are built from top to bottom and the controller takes
  // folder.Path(), so the folder must come first. Bind receives the address of the shell, and the
  // controller, declared last, is destroyed before it.
  testing::TempDirectory folder;
  Shell shell;
  std::shared_ptr<Maps> maps;
  Controller controller;
};

TEST(AtlasReviewController, OpensOnlyOnAnIndexThatMatchesTheCatalogBesideIt) {
  Fixture fixture(Index(2));
  Controller& review = fixture.controller;
  review.HandleKeys(true, false);
  EXPECT_TRUE(review.IsOpen());
  EXPECT_TRUE(fixture.shell.review_open);
  EXPECT_EQ(review.LastStatus(), "ATLAS REVIEW READY — 4 MAPS");
  // The empty first choice means no filter. The families follow sorted and without repeats, though
  // two dungeons share one.
  EXPECT_EQ(review.Choices(Controller::Choice::MapFamily),
            (std::vector<std::string>{"", "FIXED_STORY_DUNGEON", "SETTLEMENT_CITY"}));
  review.HandleKeys(false, true);
  EXPECT_FALSE(review.IsOpen());
  EXPECT_FALSE(fixture.shell.review_open);
  EXPECT_EQ(review.LastStatus(), "ATLAS REVIEW CLOSED");
  review.HandleKeys(false, true);  // Escape does nothing while closed
  EXPECT_EQ(review.LastStatus(), "ATLAS REVIEW CLOSED");

  // Outside play the window opens for browsing, and the world is not paused.
  fixture.shell.playing = false;
  review.Open();
  EXPECT_TRUE(review.IsOpen());
  EXPECT_FALSE(fixture.shell.review_open);
}

TEST(AtlasReviewController, AnIndexThatFailsTheComparisonIsRefusedAtEveryOpening) {
  struct Case {
    const char* name;
    std::function<void(VuldoProductionMapPackageCatalogV01&)> spoil;
    std::string error;
  };
  const Case cases[] = {
      {"no catalog", nullptr, "ATLAS_REVIEW_PACKAGE_STORE_REQUIRED"},
      {"catalog holds the starting dungeon too",
       [](auto& catalog) {
         // Starts as a copy of STORY-1, the last entry of the catalog, and gets its own map id,
         // levels and paths. The catalog then holds 4 entries where the index has 3 beside the
         // starting dungeon, so the count is what fails.
         auto extra = catalog.Entries.back();
         extra.MapId = "Z";
         extra.LevelIds = {"Z:L0"};
         extra.ArrivalAnchorIds = {};
         extra.PackageRelativePath = "maps/Z.json.gz";
         extra.ManifestRelativePath = "maps/Z.manifest.json";
         catalog.Entries.push_back(extra);
       },
       "ATLAS_REVIEW_PRODUCT_DENOMINATOR_MISMATCH"},
      {"levels in another order",
       [](auto& catalog) { std::swap(catalog.Entries[1].LevelIds[0], catalog.Entries[1].LevelIds[1]); },
       "ATLAS_REVIEW_PRODUCT_IDENTITY_MISMATCH:M-001"},
      {"another location", [](auto& catalog) { catalog.Entries[0].LocationId = "LOC-ELSEWHERE"; },
       "ATLAS_REVIEW_PRODUCT_IDENTITY_MISMATCH:M-000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture fixture(Index(2), false);
    if (c.spoil) {
      auto catalog = CatalogOf(Index(2));
      c.spoil(catalog);
      fixture.WriteCatalog(catalog);
    }
    EXPECT_EQ(ErrorOf([&] { fixture.controller.Open(); }), c.error);
    // The second try must fail alike: a refused index may not be kept as ready.
    EXPECT_EQ(ErrorOf([&] { fixture.controller.Open(); }), c.error);
    EXPECT_FALSE(fixture.controller.IsOpen());
    EXPECT_FALSE(fixture.controller.IndexReady());
  }

  Fixture missing(Index(1));
  // A matching index lies in the usual folder, so the error shows that the override replaces that
  // path without falling back to it.
  missing.controller.IndexPathOverride = (missing.folder / "elsewhere.json").string();
  EXPECT_EQ(ErrorOf([&] { missing.controller.Open(); }), "ATLAS_REVIEW_INDEX_MISSING");
  Controller release(false, missing.folder.Path());
  // With false as the first constructor argument the key is ignored quietly, while a direct Open
  // throws. Neither needs a Bind before it.
  release.HandleKeys(true, false);
  EXPECT_FALSE(release.IsOpen());
  EXPECT_EQ(ErrorOf([&] { release.Open(); }), "ATLAS_REVIEW_DEVELOPMENT_BUILD_REQUIRED");
}

TEST(AtlasReviewController, NavigatesPagesAndSelectsAcrossThem) {
  Fixture fixture(Index(28));  // 30 entries: pages of 14, 14 and 2
  Controller& review = fixture.controller;
  review.Open();
  ASSERT_TRUE(review.SelectMap("M-013"));  // the last entry of the first page
  // M-014 has index 14, and 14 / 14 = 1, so the step leaves the first page and the page shown has
  // to follow the selection.
  review.MoveSelection(1);
  EXPECT_EQ(review.SelectedMapId(), "M-014");
  EXPECT_EQ(review.Page()->PageIndex, 1);
  review.ChangePage(-1);
  review.MoveSelection(-1);  // not on this page: the first entry
  EXPECT_EQ(review.SelectedMapId(), "M-000");
  // At the first entry a step back stays put instead of wrapping.
  review.MoveSelection(-1);
  EXPECT_EQ(review.SelectedMapId(), "M-000");
  EXPECT_FALSE(review.SelectMap("NOWHERE"));
  EXPECT_EQ(review.LastStatus(), "MAP NOT FOUND — NOWHERE");

  // One step of a linear congruential generator in unsigned arithmetic that wraps modulo 2^32:
  // 0x41544C41 becomes 2,524,035,244. With 30 entries and no filter the remainder is 4, so the
  // pick lies on page 4 / 14 = 0 at place 4 % 14 = 4. The constants repeat those of the
  // controller, so a change there has to be made here too.
  const std::uint32_t state = 0x41544C41u * 1664525u + 1013904223u;
  review.SelectRandom();
  EXPECT_EQ(review.RandomState(), state);
  EXPECT_EQ(review.SelectedMapId(), review.Page()->Entries[(state % 30) % 14].MapId);
  EXPECT_EQ(review.Page()->PageIndex, static_cast<std::int32_t>((state % 30) / 14));

  // Filters: the exceptions button cycles and the choices wrap to no filter.
  std::vector<VuldoAtlasReviewExceptionFilterV01> seen;
  for (int i = 0; i < 3; ++i) {
    review.CycleExceptionFilter();
    seen.push_back(review.Query().ExceptionFilter);
  }
  EXPECT_EQ(seen, (std::vector{VuldoAtlasReviewExceptionFilterV01::WithExceptions,
                               VuldoAtlasReviewExceptionFilterV01::WithoutExceptions,
                               VuldoAtlasReviewExceptionFilterV01::Any}));
  review.CycleChoice(Controller::Choice::MapFamily);
  EXPECT_EQ(review.Query().MapFamily, "FIXED_STORY_DUNGEON");
  review.RefreshQuery();
  EXPECT_EQ(review.Page()->TotalEntries, 2);
  // Two more steps pass SETTLEMENT_CITY and come back to the empty choice.
  review.CycleChoice(Controller::Choice::MapFamily);
  review.CycleChoice(Controller::Choice::MapFamily);
  EXPECT_EQ(review.Query().MapFamily, "");
  review.SelectNextException();
  EXPECT_EQ(review.SelectedMapId(), "STORY-1");
  // No RefreshQuery follows: SelectNextException must take the new text into account itself, and
  // without a match it leaves a status instead of throwing.
  review.SetSearch("no such map");
  review.SelectNextException();
  EXPECT_EQ(review.LastStatus(), "NO EXCEPTION ENTRIES IN CURRENT FILTER");
  review.ClearFilters();
  // The entries are AUTO_ACCEPTED_BOUNDED or HUMAN_ACCEPTED_EXACT, and neither counts as blocking
  // or as needing human review.
  review.SelectBlockingOrReview();
  EXPECT_EQ(review.LastStatus(), "NO BLOCKING OR HUMAN-REVIEW-REQUIRED MAPS");
}

TEST(AtlasReviewController, LoadsTheChosenLevelAtTheChosenArrivalThroughTheShell) {
  Fixture fixture(Index(1));
  Controller& review = fixture.controller;
  EXPECT_FALSE(review.LoadSelectedMap());
  EXPECT_EQ(review.LastStatus(), "SELECT A LOADABLE MAP FIRST");
  ASSERT_TRUE(review.SelectMap("STORY-1"));
  EXPECT_EQ(review.LastStatus(), "SELECTED — STORY-1");
  EXPECT_EQ(review.SelectedExceptionCount(), 2);
  EXPECT_FALSE(review.LoadSelectedMap());  // the window is closed

  // The first level offers its player starts in package order.
  ASSERT_EQ(review.Arrivals().size(), 2u);
  EXPECT_EQ(review.Arrivals()[0].ArrivalId, "STORY-1:b");
  // Stepping back from the first arrival wraps to the last. Of b and a that is a, which the load
  // text below confirms.
  review.ChangeArrival(-1);
  review.Open();
  EXPECT_TRUE(review.LoadSelectedMap());
  EXPECT_EQ(fixture.shell.load, "STORY-1 STORY-1:L0 STORY-1:a -");
  EXPECT_EQ(review.LastStatus(), "ATLAS LOAD PASS — STORY-1");

  // "Level" back from the first goes to the last: no starts, so the first walkable open cell by Y, then X.
  review.ChangeLevel(-1);
  EXPECT_EQ(review.SelectedLevelIndex(), 1);
  EXPECT_EQ(review.SelectedArrivalIndex(), 0);
  // This one arrival is made from a cell, since no player start sits on the level. The shell gets
  // the cell id as arrival together with a point, the middle of the cell at 128 units each: 5 ×
  // 128 + 64 = 704 and 2 × 128 + 64 = 320.
  ASSERT_EQ(review.Arrivals().size(), 1u);
  EXPECT_TRUE(review.LoadSelectedMap());
  EXPECT_EQ(fixture.shell.load, "STORY-1 STORY-1:L1 door 704,320");

  // The level index carries over to the next selection.
  ASSERT_TRUE(review.SelectMap("M-000"));
  EXPECT_EQ(review.SelectedLevelIndex(), 1);

  // A new session closes the window silently and drops the selection, keeping the index.
  review.CloseForSessionBoundary();
  EXPECT_FALSE(review.IsOpen());
  EXPECT_EQ(review.SelectedMapId(), "");
  EXPECT_TRUE(review.Arrivals().empty());
  EXPECT_TRUE(review.IndexReady());
  EXPECT_TRUE(fixture.shell.review_open);  // the shell resets its own flag
}

TEST(AtlasReviewController, TheStartingDungeonSelectsOnlyWithTheTextsItShipsAs) {
  struct Case {
    const char* name;
    // A pointer to member lets one loop body clear either text.
    std::string Maps::*text;
    std::string error;
  };
  const Case cases[] = {
      {"no package text", &Maps::bootstrap_package, "ATLAS_REVIEW_BOOTSTRAP_PACKAGE_REQUIRED"},
      {"no manifest text", &Maps::bootstrap_manifest, "ATLAS_REVIEW_BOOTSTRAP_MANIFEST_REQUIRED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture fixture(Index(1));
    Controller& review = fixture.controller;
    review.Open();
    ASSERT_TRUE(review.SelectMap(kStart));
    // Leaves a product and arrivals in place, which the failed selection below must drop.
    ASSERT_TRUE(review.SelectMap("STORY-1"));
    (*fixture.maps).*c.text = "";
    EXPECT_EQ(ErrorOf([&] { review.SelectMap(kStart); }), c.error);
    // Nothing of the map selected before stays to be loaded under the new one's id.
    EXPECT_EQ(review.SelectedProduct(), nullptr);
    EXPECT_TRUE(review.Arrivals().empty());
    EXPECT_FALSE(review.LoadSelectedMap());
    EXPECT_EQ(review.LastStatus(), "SELECT A LOADABLE MAP FIRST");
  }
}

TEST(AtlasReviewController, DescribesTheSelectedPackageOnceForEachSelection) {
  Fixture fixture(Index(1));
  Controller& review = fixture.controller;
  EXPECT_TRUE(review.DetailLines().empty());
  ASSERT_TRUE(review.SelectMap("STORY-1"));
  // Population 3 is 1 monster anchor plus 2 NPC anchors. The 21 palettes are PAL00 to PAL19 and
  // DOOR.COL, with the door's PAL05 counted once. "DIRECT" appears because Entry sets no source
  // template.
  EXPECT_EQ(
      review.DetailLines(),
      (std::vector<std::string>{
          "STORY-1", "Location: LOC-STORY-1", "Province / class: province-1 / dungeon",
          "Family / source kind: FIXED_STORY_DUNGEON / FIXED_MAP", "Source: SOURCE.MIF", "Template: DIRECT",
          "Disposition / exceptions: AUTO_ACCEPTED_BOUNDED / 2",
          // The first 12 of 21 distinct palettes, in ordinal order.
          "Palette(s): DOOR.COL, PAL00, PAL01, PAL02, PAL03, PAL04, PAL05, PAL06, PAL07, PAL08, PAL09, PAL10",
          "Texture identities: 3", "Population 3 • containers 1 • fixed items 0 • loot refs 2",
          "Transitions 0 • automap levels 0 • cells 4 • doors 2"}));
  review.CloseForSessionBoundary();
  EXPECT_TRUE(review.DetailLines().empty());
}

}  // namespace
}  // namespace vuldo
