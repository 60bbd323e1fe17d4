/*
 * Checks how binding a map generator fills a presentation compiler from an asset session. A test
 * first activates the starting dungeon's product in the session; BindGenerator then returns the
 * binding catalog and the asset catalog, and writes the asset catalog and the profile into the
 * compiler. Whether a package is passed, and whose map ID it carries, decides which catalogs come
 * back.
 */
#include "scene/presentation/generator_binding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/context.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "release/activation.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"
#include "support/release/sample_release.h"

namespace vuldo::testing {
namespace {

namespace binding = VuldoMapPresentationBindingV01;

class GeneratorBindingTest : public SceneTest {
 protected:
  GeneratorBindingTest() { VuldoClassicShadersV01::Register(shaders); }

  VuldoRuntimeMapProductPtr StartingDungeon() {
    return sample.Context().SourceRuntime().RuntimeMapProvider()->Require(
        VuldoRuntimeMapProviderV01::StartingDungeonMapId);
  }

  // The sample and the shader library stand before the session because its initialiser uses both,
  // and members are built in the order they are declared.
  ActivatedSample sample;
  engine::ShaderLibrary shaders;
  VuldoHydratedMapAssetSessionV01 assets{
      shaders,
      {sample.Activation().Plan(), sample.Activation().WildernessRequirements(),
       sample.Activation().Profile().Presentation}};
  VuldoMapPresentationCompilerV01& compiler =
      scene.CreateNode("builder").AddComponent<VuldoMapPresentationCompilerV01>();
};

TEST_F(GeneratorBindingTest, TheBootstrapMapGetsTheStartingDungeonsCatalogsAndOtherMapsALazyOne) {
  const auto product = StartingDungeon();
  binding::ActivateMapProduct(assets, product);
  const VuldoGeneratorBindingV01 bootstrap = binding::BindGenerator(assets, &compiler);
  ASSERT_NE(bootstrap.ClassicOriginalBindingCatalog, nullptr);
  EXPECT_EQ(bootstrap.UnresolvedClassicOriginalMaterial->Name(), "MAT_HYDRATED_CLASSIC_ORIGINAL_UNRESOLVED");
  ASSERT_NE(bootstrap.AssetCatalog, nullptr);
  EXPECT_EQ(compiler.AssetCatalog, assets.LoadPresentationCatalogOrResource());
  EXPECT_EQ(compiler.Profile, bootstrap.Profile);
  EXPECT_NO_THROW(compiler.BeginCompile());

  // The starting dungeon's own package keeps its binding catalog but gets a lazy catalog of its own.
  const VuldoGeneratorBindingV01 with_package =
      binding::BindGenerator(assets, &compiler, &product->Package.Get());
  EXPECT_EQ(with_package.ClassicOriginalBindingCatalog, bootstrap.ClassicOriginalBindingCatalog);
  EXPECT_NE(with_package.AssetCatalog, bootstrap.AssetCatalog);

  // A copy, so the new map ID leaves the product's own package as it was. The ID is the one
  // difference, and it alone costs this package the binding catalog.
  VuldoNormalizedMapPackage other = product->Package;
  other.Identity.MapId = "VULDO-MAP-ELSEWHERE";
  EXPECT_EQ(binding::BindGenerator(assets, &compiler, &other).ClassicOriginalBindingCatalog, nullptr);

  // Without a compiler only the binding catalog and the mark are given.
  const VuldoGeneratorBindingV01 bare = binding::BindGenerator(assets, nullptr);
  EXPECT_NE(bare.ClassicOriginalBindingCatalog, nullptr);
  EXPECT_EQ(bare.AssetCatalog, nullptr);
}

TEST_F(GeneratorBindingTest, ActivatingAProductAgainBuildsItsCatalogAnew) {
  const auto product = StartingDungeon();
  binding::ActivateMapProduct(assets, product);
  const auto first = assets.LoadPresentationCatalogOrResource();
  // Two loads in a row give the same catalog, so the change seen below comes from the second
  // activation and not from loading.
  EXPECT_EQ(assets.LoadPresentationCatalogOrResource(), first);
  binding::ActivateMapProduct(assets, product);
  EXPECT_NE(assets.LoadPresentationCatalogOrResource(), first);
  EXPECT_VULDO_ERROR(binding::ActivateMapProduct(assets, nullptr), ErrorKind::Argument, ::testing::_);
}

}  // namespace
}  // namespace vuldo::testing
