// The map presentation assets over the activated sample: the textures come from the player's copy on demand.
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/workers/worker_pool.h"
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

struct SamplePresentationTest : ::testing::Test {
  testing::ActivatedSample sample;
  engine::ShaderLibrary shaders = testing::ClassicShaders();
  VuldoHydratedMapAssetSessionV01 assets{
      shaders,
      {sample.Activation().Plan(), sample.Activation().WildernessRequirements(),
       sample.Activation().Profile().Presentation}};

  VuldoRuntimeMapProductPtr ActivateStartingDungeon() {
    auto product = sample.Context().SourceRuntime().RuntimeMapProvider()->Require(
        VuldoRuntimeMapProviderV01::StartingDungeonMapId);
    VuldoReleaseActivationV01::ActivateMapProduct(product);
    return product;
  }
};

TEST_F(SamplePresentationTest, BindsEveryStartingDungeonSurfaceToOneMaterialPerVariant) {
  ActivateStartingDungeon();
  const auto catalog = assets.LoadStartingDungeonBindings();
  ASSERT_NE(catalog, nullptr);
  EXPECT_EQ(catalog->Bindings.size(), 25u);
  std::set<const engine::Material*> materials;
  std::size_t references = 0;
  for (const auto& entry : catalog->Bindings) {
    materials.insert(entry.Material.get());
    EXPECT_EQ(entry.Texture->Width(), entry.ExpectedWidth) << entry.BindingId;
    for (const std::string& id : entry.StableReferenceIds) {
      ++references;
      EXPECT_EQ(catalog->ResolveRequired(id), entry.Material) << id;
    }
  }
  // 25 routes in 24 variants: the two floor routes of FLOORB.SET frame 0 share theirs.
  EXPECT_EQ(materials.size(), 24u);
  EXPECT_GT(references, 2000u);
  // Three textures are drawn two ways, so their identity alone names no binding.
  for (std::string_view identity : {"WALLB.SET#frame:2", "WALLB.SET#frame:4", "GATE.IMG#frame:0"})
    EXPECT_EQ(catalog->TryResolveTextureIdentity(identity), nullptr) << identity;
  EXPECT_NE(catalog->TryResolveTextureIdentity("FLOORB.SET#frame:0"), nullptr);
  EXPECT_EQ(assets.LoadStartingDungeonBindings(), catalog);

  assets.ForgetMapProductCatalogs();
  const auto again = assets.LoadStartingDungeonBindings();
  EXPECT_NE(again, catalog);
  EXPECT_NE(again->Bindings[0].Material, catalog->Bindings[0].Material);
  EXPECT_EQ(again->Bindings[0].Texture, catalog->Bindings[0].Texture);
}

TEST_F(SamplePresentationTest, GivesTheStartingDungeonOneMaterialPerTextureAndModeAndItsFixtures) {
  ActivateStartingDungeon();
  std::weak_ptr<const VuldoPresentationAssetCatalogV01> freed;
  {
    const auto catalog = assets.LoadPresentationCatalog();
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(catalog->Name, "VULDO_EXACT_MAP_PRESENTATION_ASSET_CATALOG_V01");
    // 21 textures, two of which (WALLB.SET frames 2 and 4) are also doors cut out.
    EXPECT_EQ(catalog->Materials().size(), 23u);
    EXPECT_EQ(catalog->ResolveMaterial("GATE.IMG#frame:0", "OPAQUE").Texture->Wrap(), TextureWrap::Repeat);
    EXPECT_EQ(catalog->ResolveMaterial("WALLB.SET#frame:2").TransparencyMode, "INDEX_0_BINARY_CUTOUT");
    std::vector<std::string> prefixes;
    for (const auto& fixture : catalog->Fixtures) prefixes.push_back(fixture.SourceRecordPrefix);
    EXPECT_THAT(prefixes,
                ::testing::ElementsAre("BAGAGE1.IMG#flat:0", "CHAINS1.IMG#flat:19", "CHAINS2.IMG#flat:20",
                                       "ROOTS1.IMG#flat:16", "ROOTS2.IMG#flat:17"));
    ASSERT_EQ(catalog->WaterFrames.size(), 5u);
    EXPECT_EQ(catalog->WaterFrames[4]->Width(), 320);
    EXPECT_EQ(catalog->LavaFrames[0]->Height(), 100);
    EXPECT_EQ(catalog->WaterMaterial->Name(), "MAT_HYDRATED_CLASSIC_WATER");
    EXPECT_EQ(assets.LoadPresentationCatalog(), catalog);
    freed = catalog;
    assets.ForgetMapProductCatalogs();
  }
  EXPECT_TRUE(freed.expired());
}

TEST_F(SamplePresentationTest, RefusesThePlanOfAnotherPackageDigest) {
  const auto product = ActivateStartingDungeon();
  VuldoExactRuntimeMapBindingPlanV01 plan = *sample.Activation().Plan();
  plan.AcceptedPackageSha256 = std::string(64, '0');
  VuldoHydratedMapAssetSessionV01 other(shaders,
                                        {plan, std::nullopt, sample.Activation().Profile().Presentation});
  EXPECT_VULDO_ERROR(other.LoadStartingDungeonBindings(), ErrorKind::InvalidData,
                     "EXACT_MAP_BINDING_PRODUCT_IDENTITY_MISMATCH");
  EXPECT_VULDO_ERROR(other.LoadPresentationCatalog(), ErrorKind::InvalidData,
                     "EXACT_MAP_BINDING_PRODUCT_IDENTITY_MISMATCH");
}

TEST_F(SamplePresentationTest, DecodesEachCopyTextureOncePerKeyAndWrapMode) {
  const auto product = ActivateStartingDungeon();
  const std::string key = sample.Activation().Plan()->Routes[0].PngAssetPath.substr(7);
  std::string other_case = key;
  for (char& c : other_case) c = char(std::tolower(static_cast<unsigned char>(c)));
  auto& cache = assets.Textures().SourceTextures();
  const auto loaded = cache.Load({key, other_case}, TextureWrap::Repeat);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0], loaded[1]);
  EXPECT_NE(cache.Load({key}, TextureWrap::Clamp)[0], loaded[0]);
  const auto cutout = cache.TryLoadIndexZeroCutout(loaded[0], "CUT");
  ASSERT_NE(cutout, nullptr);
  EXPECT_EQ(cache.TryLoadIndexZeroCutout(loaded[0], "OTHER"), cutout);
  EXPECT_EQ(cache.TryLoadIndexZeroCutout(std::make_shared<engine::Texture>(1, 1), "X"), nullptr);
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

std::set<VuldoPresentationTexturePairV01> PairsOf(const VuldoPresentationAssetCatalogV01& catalog) {
  std::set<VuldoPresentationTexturePairV01> pairs;
  for (const auto& entry : catalog.Materials()) pairs.insert({entry.TextureIdentity, entry.TransparencyMode});
  return pairs;
}

TEST_F(SamplePresentationTest, ALazyCatalogHoldsExactlyThePairsItsPackageNeeds) {
  const auto product = ActivateStartingDungeon();
  const auto catalog = assets.BuildLazyMapPresentationCatalog(product->Package);
  EXPECT_EQ(catalog->Name, "VULDO_LAZY_MAP_PRESENTATION_ASSET_CATALOG_V01");
  std::set<VuldoPresentationTexturePairV01> needed;
  for (const auto& binding : product->Package.SurfaceBindings)
    needed.insert({binding.TextureIdentity, binding.TransparencyMode});
  for (const auto& door : product->Package.DoorDescriptors)
    needed.insert({door.VisualFamilyId, door.TransparencyMode});
  std::set<VuldoPresentationTexturePairV01> fixtures;
  for (const auto& fixture : catalog->Fixtures)
    fixtures.insert({fixture.TextureIdentity, "INDEX_0_BINARY_CUTOUT"});
  needed.insert(fixtures.begin(), fixtures.end());
  EXPECT_EQ(PairsOf(*catalog), needed);
  EXPECT_FALSE(catalog->Fixtures.empty());
  EXPECT_EQ(catalog->WaterFrames.size(), 5u);
}

// The sample has no wilderness yet, so its pack ships no wilderness requirements.
TEST_F(SamplePresentationTest, WithoutWildernessRequirementsRefusesTheWildernessCatalogAndItsPrewarm) {
  ASSERT_FALSE(sample.Activation().WildernessRequirements().has_value());
  const auto product = ActivateStartingDungeon();
  EXPECT_VULDO_ERROR(assets.LoadSourceCompleteWildernessCatalog(product->Package),
                     ErrorKind::InvalidOperation, "WILDERNESS_PRESENTATION_REQUIREMENTS_RESOURCE_REQUIRED");
  EXPECT_VULDO_ERROR(assets.PrewarmSourceCompleteWildernessArtifacts(Workers()), ErrorKind::InvalidOperation,
                     "WILDERNESS_PRESENTATION_REQUIREMENTS_RESOURCE_REQUIRED");
}

}  // namespace
}  // namespace vuldo
