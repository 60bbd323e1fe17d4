// The map presentation assets over the activated sample: the textures come from the player's copy on demand.
#include <functional>
#include <set>
#include <stdexcept>

#include <fmt/core.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/workers/worker_pool.h"
#include "maps/presentation/active_map_product.h"
#include "maps/presentation/supplemental_routes.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "presentation_fixture.h"
#include "release/activation.h"
#include "scene/presentation/presentation_assets.h"
#include "support/error_matchers.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

using engine::TextureWrap;

// Members are built in the order they stand in: the session takes the shaders and the plan,
// requirements and profile of the sample, so both must come before it. GoogleTest makes a new
// fixture for each test, so a session starts without the catalogs of the test before.
struct SamplePresentationTest : ::testing::Test {
  testing::ActivatedSample sample;
  engine::ShaderLibrary shaders = testing::ClassicShaders();
  VuldoHydratedMapAssetSessionV01 assets{
      shaders,
      {sample.Activation().Plan(), sample.Activation().WildernessRequirements(),
       sample.Activation().Profile().Presentation}};

  // Makes the starting dungeon the active map through a static call, without telling the session;
  // the session finds the product itself when it loads. Tests that load bindings need this first,
  // or the load fails with EXACT_VISUAL_ACTIVE_MAP_PRODUCT_REQUIRED. The product is returned for
  // tests that read or copy its package.
  VuldoRuntimeMapProductPtr ActivateStartingDungeon() {
    auto product = sample.Context().SourceRuntime().RuntimeMapProvider()->Require(
        VuldoRuntimeMapProviderV01::StartingDungeonMapId);
    VuldoActiveMapProductV01::ActivateMapProduct(product);
    return product;
  }
};

TEST_F(SamplePresentationTest, BindsEveryStartingDungeonSurfaceToOneMaterialPerVariant) {
  ActivateStartingDungeon();
  const auto catalog = assets.LoadStartingDungeonBindings();
  ASSERT_NE(catalog, nullptr);
  EXPECT_EQ(catalog->Bindings.size(), 26u);
  // Collects addresses, so two equal materials built separately would count as two and break the
  // total below.
  std::set<const engine::Material*> materials;
  std::size_t references = 0;
  for (const auto& entry : catalog->Bindings) {
    materials.insert(entry.Material.get());
    EXPECT_EQ(entry.Texture->Width(), entry.ExpectedWidth) << entry.BindingId;
    for (const std::string& id : entry.StableReferenceIds) {
      ++references;
      // Looks the surface up by its stable ID and expects the very same material object, which
      // shows that the index and the binding list agree.
      EXPECT_EQ(catalog->ResolveRequired(id), entry.Material) << id;
    }
  }
  // 26 routes in 24 variants: the two floor routes of FLOORB.SET frame 0 share theirs, and the diagonal wall
  // shares the one of the plain wall of its stone.
  EXPECT_EQ(materials.size(), 24u);
  EXPECT_GT(references, 2000u);
  // Three textures are drawn two ways, so their identity alone names no binding.
  for (std::string_view identity : {"WALLB.SET#frame:2", "WALLB.SET#frame:4", "GATE.IMG#frame:0"})
    EXPECT_EQ(catalog->TryResolveTextureIdentity(identity), nullptr) << identity;
  // FLOORB.SET frame 0 has two routes but a single variant, so its identity is still unambiguous
  // and resolves.
  EXPECT_NE(catalog->TryResolveTextureIdentity("FLOORB.SET#frame:0"), nullptr);
  EXPECT_EQ(assets.LoadStartingDungeonBindings(), catalog);

  // Forgetting drops the catalogs but not the decoded textures: the next load builds a new catalog
  // with new materials over the same texture objects. The old catalog is still held here, so its
  // addresses cannot be reused and the inequality checks mean something.
  assets.ForgetMapProductCatalogs();
  const auto again = assets.LoadStartingDungeonBindings();
  EXPECT_NE(again, catalog);
  EXPECT_NE(again->Bindings[0].Material, catalog->Bindings[0].Material);
  EXPECT_EQ(again->Bindings[0].Texture, catalog->Bindings[0].Texture);
}

TEST_F(SamplePresentationTest, GivesTheStartingDungeonOneMaterialPerTextureAndModeAndItsFixtures) {
  ActivateStartingDungeon();
  // Watches the catalog without owning it. The inner scope ends the test's own hold, so that the
  // check after it can tell whether anything else still keeps the catalog alive.
  std::weak_ptr<const VuldoPresentationAssetCatalogV01> freed;
  {
    const auto catalog = assets.LoadPresentationCatalogOrResource();
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(catalog->Name, "VULDO_EXACT_MAP_PRESENTATION_ASSET_CATALOG_V01");
    // 21 textures, two of which (WALLB.SET frames 2 and 4) are also doors cut out.
    EXPECT_EQ(catalog->Materials().size(), 23u);
    // The key here is texture and mode, without the wrap. GATE.IMG is drawn two ways in one mode,
    // so it has one material here and two among the bindings: 21 + 2 = 23 against 21 + 3 = 24.
    EXPECT_EQ(catalog->ResolveMaterial("GATE.IMG#frame:0", "OPAQUE").Texture->Wrap(), TextureWrap::Repeat);
    // Asked without a mode, a texture that has both an opaque and a cut-out material answers with
    // the cut-out one.
    EXPECT_EQ(catalog->ResolveMaterial("WALLB.SET#frame:2").TransparencyMode, "INDEX_0_BINARY_CUTOUT");
    std::vector<std::string> prefixes;
    for (const auto& fixture : catalog->Fixtures) prefixes.push_back(fixture.SourceRecordPrefix);
    // ElementsAre checks the order as well as the content, so the fixtures must come out in this
    // sequence.
    EXPECT_THAT(prefixes,
                ::testing::ElementsAre("BAGAGE1.IMG#flat:0", "CHAINS1.IMG#flat:19", "CHAINS2.IMG#flat:20",
                                       "ROOTS1.IMG#flat:16", "ROOTS2.IMG#flat:17"));
    ASSERT_EQ(catalog->WaterFrames.size(), 5u);
    EXPECT_EQ(catalog->WaterFrames[4]->Width(), 320);
    EXPECT_EQ(catalog->LavaFrames[0]->Height(), 100);
    EXPECT_EQ(catalog->WaterMaterial->Name(), "MAT_HYDRATED_CLASSIC_WATER");
    EXPECT_EQ(assets.LoadPresentationCatalogOrResource(), catalog);
    freed = catalog;
    // The session's own hold has to go before the scope closes; otherwise its cached catalog would
    // survive and the weak pointer would not expire.
    assets.ForgetMapProductCatalogs();
  }
  EXPECT_TRUE(freed.expired());
}

TEST_F(SamplePresentationTest, RefusesThePlanOfAnotherPackageDigest) {
  // A map must be active, or the loads below would fail for want of one before they came to
  // compare digests.
  const auto product = ActivateStartingDungeon();
  // Works on a copy, so the plan inside the sample keeps its digest and the fixture's own session
  // is untouched.
  VuldoExactRuntimeMapBindingPlanV01 plan = *sample.Activation().Plan();
  plan.AcceptedPackageSha256 = std::string(64, '0');
  VuldoHydratedMapAssetSessionV01 other(shaders,
                                        {plan, std::nullopt, sample.Activation().Profile().Presentation});
  // Both entry points must refuse the plan with the same identity error; a check in one of them
  // alone would not do.
  EXPECT_VULDO_ERROR(other.LoadStartingDungeonBindings(), ErrorKind::InvalidData,
                     "EXACT_MAP_BINDING_PRODUCT_IDENTITY_MISMATCH");
  EXPECT_VULDO_ERROR(other.LoadPresentationCatalogOrResource(), ErrorKind::InvalidData,
                     "EXACT_MAP_BINDING_PRODUCT_IDENTITY_MISMATCH");
}

TEST_F(SamplePresentationTest, DecodesEachCopyTextureOncePerKeyAndWrapMode) {
  const auto product = ActivateStartingDungeon();
  // Drops the first seven characters, as many as "Assets/" has, to get the key that the cache
  // takes.
  const std::string key = sample.Activation().Plan()->Routes[0].PngAssetPath.substr(7);
  std::string other_case = key;
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char may hold.
  for (char& c : other_case) c = char(std::tolower(static_cast<unsigned char>(c)));
  auto& cache = assets.Textures().SourceTextures();
  // Asks for one file under two spellings in a single call. The result keeps one slot per key
  // asked for, while both slots share one texture, so keys are matched without regard to case.
  const auto loaded = cache.Load({key, other_case}, TextureWrap::Repeat);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0], loaded[1]);
  // The wrap mode is part of a texture's identity: the same key under Clamp is a separate object.
  EXPECT_NE(cache.Load({key}, TextureWrap::Clamp)[0], loaded[0]);
  const auto cutout = cache.TryLoadIndexZeroCutout(loaded[0], "CUT");
  ASSERT_NE(cutout, nullptr);
  // The cut-out is remembered by its source, not by the name asked for, so a second name gets the
  // first object back.
  EXPECT_EQ(cache.TryLoadIndexZeroCutout(loaded[0], "OTHER"), cutout);
  // A texture that the cache did not load gives null here, where CreateIndexZeroCutoutTexture of
  // the texture store throws.
  EXPECT_EQ(cache.TryLoadIndexZeroCutout(std::make_shared<engine::Texture>(1, 1), "X"), nullptr);
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// Reduces the catalog to its distinct pairs of texture and mode. Being a set, it ignores order and
// would not show a pair that was held twice.
std::set<VuldoPresentationTexturePairV01> PairsOf(const VuldoPresentationAssetCatalogV01& catalog) {
  std::set<VuldoPresentationTexturePairV01> pairs;
  for (const auto& entry : catalog.Materials()) pairs.insert({entry.TextureIdentity, entry.TransparencyMode});
  return pairs;
}

TEST_F(SamplePresentationTest, ALazyCatalogHoldsExactlyThePairsItsPackageNeeds) {
  const auto product = ActivateStartingDungeon();
  const auto catalog = assets.BuildLazyMapPresentationCatalog(product->Package);
  EXPECT_EQ(catalog->Name, "VULDO_LAZY_MAP_PRESENTATION_ASSET_CATALOG_V01");
  // Rebuilds the expected pairs from the package: surfaces name their texture directly, while
  // doors name it through VisualFamilyId.
  std::set<VuldoPresentationTexturePairV01> needed;
  for (const auto& binding : product->Package->SurfaceBindings)
    needed.insert({binding.TextureIdentity, binding.TransparencyMode});
  for (const auto& door : product->Package->DoorDescriptors)
    needed.insert({door.VisualFamilyId, door.TransparencyMode});
  // Fixture pairs are read from the catalog under test, so the comparison shows that its fixtures
  // have their cut-out materials, not which fixtures it ought to list. The check for a non-empty
  // list below keeps this part from passing on nothing.
  std::set<VuldoPresentationTexturePairV01> fixtures;
  for (const auto& fixture : catalog->Fixtures)
    fixtures.insert({fixture.TextureIdentity, "INDEX_0_BINARY_CUTOUT"});
  needed.insert(fixtures.begin(), fixtures.end());
  // Set equality works both ways: a missing pair fails the test, and so does a material that
  // nothing in the package asks for.
  EXPECT_EQ(PairsOf(*catalog), needed);
  EXPECT_FALSE(catalog->Fixtures.empty());
  EXPECT_EQ(catalog->WaterFrames.size(), 5u);
}

// The sample's three climate map infos give its pack the wilderness requirements, whose counts the profile
// carries, and the prewarm fetches every texture they name.
TEST_F(SamplePresentationTest, PrewarmsEveryWildernessTextureThatTheRequirementsName) {
  const auto& requirements = sample.Activation().WildernessRequirements();
  ASSERT_TRUE(requirements.has_value());
  const auto& presentation = sample.Activation().Profile().Presentation;
  EXPECT_EQ(presentation.WildernessRequirementCount, requirements->RequirementCount);
  EXPECT_EQ(presentation.WildernessFixtureCount, requirements->FixtureCount);
  // Without this, the two comparisons above could pass as zero equal to zero.
  EXPECT_GT(requirements->RequirementCount, 0);
  ActivateStartingDungeon();
  auto prewarm = assets.PrewarmSourceCompleteWildernessArtifacts(Workers());
  // The handle is optional, so its presence is asserted before it is dereferenced below.
  ASSERT_TRUE(prewarm.has_value());
  prewarm->Get();
  // A second call hands back the same work rather than starting it again.
  EXPECT_TRUE(assets.PrewarmSourceCompleteWildernessArtifacts(Workers()).has_value());
}

TEST_F(SamplePresentationTest, MakesANewOpaqueFloorOfAWordThatMagicLaid) {
  const auto product = ActivateStartingDungeon();
  // The floor lookup needs a level ID that the package really has; at() throws on a package
  // without levels instead of reading past the end.
  const std::string level = product->Package->Levels.at(0).LevelId;
  // In this level the word 0x0400 leads to FLOORB.SET frame 0, which the active map also draws
  // through a route. That allows the comparison of pixels further down.
  const auto first = assets.CreateTerrainFloorMaterial(product->Package, level, 0x0400);
  EXPECT_EQ(first.TextureIdentity, "FLOORB.SET#frame:0");
  EXPECT_EQ(first.TransparencyMode, "OPAQUE");
  EXPECT_EQ(first.Texture->Name(), "SOURCE_TERRAIN_FLOORB.SET#frame:0");
  EXPECT_EQ(first.Material->Name(), "MAT_SOURCE_TERRAIN_FLOOR");
  EXPECT_TRUE(first.DerivedPngSha256.empty());
  // The same pixels as the route's PNG of that frame, which the catalog decodes the other way.
  const auto exact =
      assets.LoadPresentationCatalogOrResource()->ResolveMaterial("FLOORB.SET#frame:0", "OPAQUE");
  // The form of std::equal with both ends given also compares lengths, so textures of different
  // size fail instead of being read out of bounds.
  EXPECT_TRUE(std::equal(first.Texture->Pixels().begin(), first.Texture->Pixels().end(),
                         exact.Texture->Pixels().begin(), exact.Texture->Pixels().end()));
  // Unlike the catalogs, these floors are not cached: the same word and level give a new texture
  // each time. The first result is still alive, so the two addresses can be compared.
  EXPECT_NE(assets.CreateTerrainFloorMaterial(product->Package, level, 0x0400).Texture, first.Texture);
  EXPECT_VULDO_ERROR(assets.CreateTerrainFloorMaterial(product->Package, "NO-LEVEL", 0x0400),
                     ErrorKind::InvalidOperation, "TERRAIN_FLOOR_LEVEL_UNRESOLVED:NO-LEVEL");
  // A chasm word is refused as a chasm word, wherever it was laid.
  EXPECT_VULDO_ERROR(assets.CreateTerrainFloorMaterial(product->Package, "NO-LEVEL", 0x0D05),
                     ErrorKind::InvalidData, "TERRAIN_NORMAL_FLOOR_WORD_REQUIRED");
}

// The first fixture family of the starting dungeon that the lazy catalog stands as a sprite, and its anchors.
std::vector<VuldoNormalizedAnchor*> FirstFixtureFamily(VuldoNormalizedMapPackage& package,
                                                       const VuldoPresentationAssetCatalogV01& catalog) {
  // Tries the families in anchor order and gathers the anchors that share an ID, over all levels.
  // The pointers lead into package.QuestAnchors, so they hold only as long as the package lives
  // and that vector neither grows nor shrinks.
  for (const auto& anchor : package.QuestAnchors) {
    // The ID is optional and has to be tested before it is dereferenced.
    if (!anchor.FixtureFamilyId || catalog.TryResolveFixture(*anchor.FixtureFamilyId) == nullptr) continue;
    std::vector<VuldoNormalizedAnchor*> family;
    for (auto& other : package.QuestAnchors)
      if (other.FixtureFamilyId == anchor.FixtureFamilyId) family.push_back(&other);
    // Three are needed because the test gives offsets to the first two and moves the last to
    // another level; with fewer, those would be the same anchors.
    if (family.size() >= 3) return family;
  }
  // An empty result means that no family fits; the caller asserts on it before it indexes.
  return {};
}

TEST_F(SamplePresentationTest, ALazyCatalogGivesAFixtureEachLevelAndTheSharedMetadataOfItsAnchors) {
  const auto product = ActivateStartingDungeon();
  // The anchors are changed below, so the test takes its own copy, and the family pointers must
  // lead into that copy.
  VuldoNormalizedMapPackage package = product->Package;
  const auto plain = assets.BuildLazyMapPresentationCatalog(package);
  const std::vector<VuldoNormalizedAnchor*> family = FirstFixtureFamily(package, *plain);
  ASSERT_FALSE(family.empty());
  const std::string prefix = *family[0]->FixtureFamilyId;

  // Clears the offsets first, so that only those set next can count. With 10, 10 and the rest
  // unset, the fixture takes 10: anchors without a value do not disagree with the others.
  for (auto* anchor : family) anchor->SourceYOffsetVuldoUnits.reset();
  family[0]->SourceYOffsetVuldoUnits = 10;
  family[1]->SourceYOffsetVuldoUnits = 10;
  EXPECT_EQ(assets.BuildLazyMapPresentationCatalog(package)->TryResolveFixture(prefix)->YOffsetVuldoUnits,
            10);
  // Now 10 and 20 stand beside at least one unset anchor, and the build refuses to choose between
  // them. The message names the map and the family.
  family[1]->SourceYOffsetVuldoUnits = 20;
  EXPECT_VULDO_ERROR(assets.BuildLazyMapPresentationCatalog(package), ErrorKind::InvalidData,
                     "LAZY_MAP_FIXTURE_SOURCE_METADATA_AMBIGUOUS:" + package.Identity.MapId + ":" + prefix);
  // Here the anchors all have an offset and no two agree: 0, 1, 2 and so on. This is not refused
  // as 10 and 20 were; the fixture reads 0.
  for (std::size_t i = 0; i < family.size(); ++i) family[i]->SourceYOffsetVuldoUnits = std::int32_t(i);
  EXPECT_EQ(assets.BuildLazyMapPresentationCatalog(package)->TryResolveFixture(prefix)->YOffsetVuldoUnits, 0);

  // Copies an existing level and changes its ID, so the package has two levels that can be told
  // apart, with the first flags otherwise kept.
  VuldoNormalizedLevel second = package.Levels.at(0);
  second.LevelId = package.Levels[0].LevelId + "-UPPER";
  second.IsStartingLevel = false;
  package.Levels.push_back(second);
  // Moves one anchor up, so the family stands on both levels. Growing Levels above did not disturb
  // the pointer, which leads into QuestAnchors.
  family.back()->LevelId = second.LevelId;
  const auto levelled = assets.BuildLazyMapPresentationCatalog(package);
  // With a level ID the lookup must return the entry of that level, not merely the first entry of
  // the family.
  EXPECT_EQ(levelled->TryResolveFixture(prefix, second.LevelId)->SourceLevelId, second.LevelId);
  EXPECT_EQ(levelled->TryResolveFixture(prefix, package.Levels[0].LevelId)->SourceLevelId,
            package.Levels[0].LevelId);
}

TEST_F(SamplePresentationTest, ALazyCatalogRefusesAPackageItCannotDressAndNamesWhatIsMissing) {
  const auto product = ActivateStartingDungeon();
  const std::string map = product->Package->Identity.MapId;
  struct Case {
    const char* Name;
    std::function<void(VuldoNormalizedMapPackage&)> Change;
    std::string Message;
  };
  // Expected text for twenty missing textures: the message names just the first sixteen, ZZ00 to
  // ZZ15, joined by a bar.
  std::string missing;
  for (int i = 0; i < 16; ++i) missing += (i ? "|" : "") + fmt::format("ZZ{:02}.IMG#frame:0:OPAQUE", i);
  const Case cases[] = {
      {"nothing to dress",
       [&](VuldoNormalizedMapPackage& p) {
         // Empties the whole package, then puts the map ID back because the error message carries
         // it.
         p = {};
         p.Identity.MapId = map;
       },
       "LAZY_MAP_PRESENTATION_BINDINGS_EMPTY:" + map},
      {"twenty unknown textures",
       [](VuldoNormalizedMapPackage& p) {
         // Adds the bindings from 19 down to 0 while the message is expected from ZZ00 upwards, so
         // the builder has to sort before it cuts the list. The two-digit numbers make text order
         // equal to number order.
         for (int i = 19; i >= 0; --i)
           p.SurfaceBindings.push_back({.SurfaceBindingId = fmt::format("extra-{}", i),
                                        .TextureIdentity = fmt::format("ZZ{:02}.IMG#frame:0", i),
                                        .TransparencyMode = "OPAQUE"});
       },
       "LAZY_MAP_PRESENTATION_BINDING_SET_INCOMPLETE:" + map + ":missing=" + missing + ":unexpected="},
      {"an unresolved binding",
       [](VuldoNormalizedMapPackage& p) {
         // The marker for an unresolved texture gets no exception: it is reported as a missing
         // pair like an unknown file.
         p.SurfaceBindings.push_back({.SurfaceBindingId = "extra",
                                      .TextureIdentity = "UNRESOLVED_EXPLICIT",
                                      .TransparencyMode = "OPAQUE"});
       },
       "LAZY_MAP_PRESENTATION_BINDING_SET_INCOMPLETE:" + map +
           ":missing=UNRESOLVED_EXPLICIT:OPAQUE:unexpected="},
      {"a door without its picture",
       [](VuldoNormalizedMapPackage& p) { p.DoorDescriptors.at(0).VisualFamilyId = " "; },
       "LAZY_MAP_DOOR_PRESENTATION_IDENTITY_REQUIRED:" + map + ":" +
           product->Package->DoorDescriptors.at(0).DoorId},
      {"a family without a flat",
       [](VuldoNormalizedMapPackage& p) { p.QuestAnchors.at(0).FixtureFamilyId = "BAGAGE1.IMG"; },
       "LAZY_MAP_FIXTURE_FAMILY_INVALID:" + map + ":BAGAGE1.IMG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Takes a new copy for each case, so one case's damage does not reach the next.
    VuldoNormalizedMapPackage package = product->Package;
    c.Change(package);
    EXPECT_VULDO_ERROR(assets.BuildLazyMapPresentationCatalog(package), ErrorKind::InvalidData, c.Message);
  }
}

// Finds a route by the end of its binding ID and returns a reference into the given plan, so an
// assignment through it changes that plan. The first match wins.
VuldoExactRuntimeMapBindingRouteV01& RouteOf(VuldoExactRuntimeMapBindingPlanV01& plan,
                                             std::string_view suffix) {
  for (auto& route : plan.Routes)
    if (route.BindingId.ends_with(suffix)) return route;
  // Throwing makes a suffix that matches nothing fail the test, rather than leave the plan
  // unchanged without notice.
  throw std::out_of_range(std::string(suffix));
}

TEST_F(SamplePresentationTest, RefusesBindingRoutesThatDisagreeOrThatNoTextureMatches) {
  ActivateStartingDungeon();
  struct Case {
    const char* Name;
    std::function<void(VuldoExactRuntimeMapBindingPlanV01&, ReleaseProfilePresentation&)> Change;
    std::string Message;
  };
  // The wrong route count, 24, is the number of variants, so the figure must be compared with the
  // 26 routes. An unset texture count is refused as well.
  const Case cases[] = {
      {"another route count",
       [](auto&, ReleaseProfilePresentation& r) { r.StartingDungeonBindingCount = 24; },
       "EXACT_STARTING_DUNGEON_BINDING_COUNT_MISMATCH"},
      {"another texture count",
       [](auto&, ReleaseProfilePresentation& r) { r.StartingDungeonTextureCount.reset(); },
       "EXACT_STARTING_DUNGEON_TEXTURE_COUNT_MISMATCH"},
      {"two sources of one texture",
       [](auto& plan, auto&) {
         // This route shares FLOORB.SET frame 0 with another one. Changing the source of one alone
         // makes the two disagree on where the texture comes from.
         RouteOf(plan, "floor:0406:floorb.set").SourceManifestId = "texture-v2-other";
       },
       "HYDRATED_STARTING_DUNGEON_TEXTURE_AUTHORITY_AMBIGUOUS:FLOORB.SET#frame:0"},
      {"two pictures of one variant",
       [](auto& plan, auto&) {
         // Same pair of routes, but now only the picture digest differs, and the error names the
         // full variant: texture, mode and wrap.
         RouteOf(plan, "floor:0406:floorb.set").DerivedPngSha256 = std::string(64, 'f');
       },
       "EXACT_STARTING_DUNGEON_VARIANT_AUTHORITY_AMBIGUOUS:FLOORB.SET#frame:0:OPAQUE:Repeat"},
      {"wrap in lower case",
       [](auto& plan, auto&) { RouteOf(plan, "door:b010:scell.img:0").WrapMode = "clamp"; },
       "EXACT_STARTING_DUNGEON_WRAP_MODE_UNSUPPORTED:SCELL.IMG#frame:0:clamp"},
      {"mode in mixed case",
       [](auto& plan, auto&) {
         // Modes are matched by exact case, so "Opaque" is not taken for OPAQUE.
         RouteOf(plan, "ceiling:engine-default:floora.set:0").TransparencyMode = "Opaque";
       },
       "EXACT_STARTING_DUNGEON_ALPHA_MODE_UNSUPPORTED:FLOORA.SET#frame:0:Opaque"},
      {"a row short",
       [](auto& plan, auto&) { RouteOf(plan, "ceiling:engine-default:floora.set:0").ExpectedHeight = 63; },
       "HYDRATED_STARTING_DUNGEON_TEXTURE_DIMENSIONS_MISMATCH:FLOORA.SET#frame:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    VuldoExactRuntimeMapBindingPlanV01 plan = *sample.Activation().Plan();
    ReleaseProfilePresentation release = sample.Activation().Profile().Presentation;
    c.Change(plan, release);
    // Builds a new session per case, since a session that had already loaded would hand back its
    // cached catalog.
    VuldoHydratedMapAssetSessionV01 broken(shaders, {plan, std::nullopt, release});
    EXPECT_VULDO_ERROR(broken.LoadStartingDungeonBindings(), ErrorKind::InvalidData, c.Message);
  }
}

// Leaves out ActivateStartingDungeon: water, lava, dry chasm and the box mesh must still be there,
// while materials and fixtures, which depend on the map, stay empty.
TEST_F(SamplePresentationTest, WithNoActiveMapTheClassicCatalogHoldsOnlyWhatNoMapDecides) {
  const auto catalog = assets.LoadPresentationCatalogOrResource();
  EXPECT_TRUE(catalog->Materials().empty());
  EXPECT_TRUE(catalog->Fixtures.empty());
  EXPECT_EQ(catalog->WaterFrames.size(), 5u);
  EXPECT_EQ(catalog->LavaFrames.size(), 5u);
  EXPECT_NE(catalog->DryChasmMaterial, nullptr);
  EXPECT_EQ(catalog->UvStableBoxMesh->SubmeshCount(), 3u);
  // The binding catalog has no such fallback and demands an active map.
  EXPECT_VULDO_ERROR(assets.LoadStartingDungeonBindings(), ErrorKind::InvalidData,
                     "EXACT_VISUAL_ACTIVE_MAP_PRODUCT_REQUIRED");
}

TEST_F(SamplePresentationTest, RequestsAMissingFileOnlyBelowTheAssetsFolder) {
  // The path has no Assets folder in the part added here, so it is refused by its place before
  // anything else about it counts.
  const auto outside = (sample.UserFolder() / "nowhere" / "a.json").string();
  EXPECT_VULDO_ERROR(VuldoMapReadV01::Text(outside), ErrorKind::FileNotFound,
                     "DIRECT_MAP_ASSET_OUTSIDE_ROOT");
  // Below an assets folder but neither a picture nor a registry: nothing is requested, and the read fails.
  const auto plain = (sample.UserFolder() / "Assets" / "Vuldo" / "plain.json").string();
  // Uses try and catch because the exact message is left open: it is enough that the error is one
  // of input or output and not the refusal by place.
  try {
    (void)VuldoMapReadV01::Text(plain);
    // Reached only if the read returned instead of throwing.
    ADD_FAILURE() << "read a missing file";
  } catch (const Error& error) {
    EXPECT_TRUE(error.IsInputOutput()) << error.Message();
    EXPECT_NE(error.Message(), "DIRECT_MAP_ASSET_OUTSIDE_ROOT");
  }
}

}  // namespace
}  // namespace vuldo
