// The population catalog of the activated sample's starting dungeon, and the arithmetic of ghosts' frames.
#include "scene/actors/hydrated_population_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "content/context.h"
#include "content/runtime/direct_source_runtime.h"
#include "content/service/content_service.h"
#include "maps/presentation/active_map_product.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "population/plans/population_compiler.h"
#include "release/activation.h"
#include "scene/actors/population_runtime.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/presentation/presentation_assets.h"
#include "scene/scene_fixture.h"
#include "source/executable/kvd_module.h"
#include "support/error_matchers.h"
#include "support/release/sample_release.h"

namespace vuldo::testing {
namespace {

using Assets = VuldoHydratedPopulationAssetsV01;

// A stem is what is left of a reference once the part from '#' on, the outer spaces, a leading
// '@', any folder and the extension are gone, in upper case. For " chestc.img #flat:1" the cut at
// '#' leaves " chestc.img ", which trims to "chestc.img" and ends as CHESTC. An empty reference
// gives an empty stem and no error.
TEST(HydratedPopulationAssetsTest, ReferencesReduceToTheirStems) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"RAT.DFA#flat:3", "RAT"}, {" chestc.img #flat:1", "CHESTC"},
      {"@GHOST1.CFA", "GHOST1"}, {"Npcs/king.img", "KING"},
      {"KESSOK", "KESSOK"},      {"", ""}};
  for (const auto& [reference, stem] : cases) EXPECT_EQ(Assets::ReferenceStem(reference), stem) << reference;
  // The base is a milder reduction that keeps the extension. With two '#' in the text the cut is
  // at the first one, and the spaces before it are trimmed as well.
  EXPECT_EQ(Assets::ReferenceBase("  A.IMG  #flat:2#x"), "A.IMG");
  VuldoRuntimeMapProductV01 product;
  product.SourceSessionIdentity = "S";
  product.MapId = "M";
  product.PackageSha256 = "ABC";
  // The identity joins session, map and digest with newlines. The digest is put in lower case, so
  // ABC and abc name one catalog instead of two.
  EXPECT_EQ(Assets::CatalogIdentity(product), "S\nM\nabc");
}

TEST(HydratedPopulationAssetsTest, GhostsAreAsClearAsTheLightRowsDarken) {
  // Entries 16..255 all (0, 0, 10); entry 1 black. Row 0 maps every entry to itself, row 1 to black, row 2
  // to entry 2 of (0, 0, 5): opacities 1 - 1 = 0, 1 - 0 = 1 and 1 - 1/2 = 0.5, so 0, 255 and 127.5 -> 128.
  std::vector<std::uint8_t> palette(768, 0);
  // The palette holds three bytes an entry, so 3 * j + 2 is the blue byte of entry j. Entry 1
  // stays at zero, which is the black that row 1 points to.
  for (int j = 16; j < 256; ++j) palette[3 * j + 2] = 10;
  palette[3 * 2 + 2] = 5;
  // 3328 bytes are 13 rows of 256. The rows from 3 on stay zero, and their opacities are not
  // looked at here.
  std::vector<std::uint8_t> light(3328, 0);
  for (int j = 0; j < 256; ++j) {
    light[j] = static_cast<std::uint8_t>(j);
    light[256 + j] = 1;
    light[512 + j] = 2;
  }
  const auto opacities = Assets::SpectralOpacities(palette, light);
  EXPECT_EQ(opacities[0], 0);
  EXPECT_EQ(opacities[1], 255);
  EXPECT_EQ(opacities[2], 128);
  // A palette of 767 bytes is one short of 256 entries. It is refused under the same error name as
  // the light table.
  EXPECT_VULDO_ERROR(Assets::SpectralOpacities(std::span(palette).first(767), light), ErrorKind::InvalidData,
                     "SOURCE_SPECTRAL_LIGHT_TABLE_INVALID");

  // These two colours change only after the opacities were worked out, so the opacities keep their
  // values. Entry 158 is now (7, 0, 10) and entry 200 (0, 9, 10), since both had blue 10 from the
  // loop above.
  palette[3 * 158] = 7;
  palette[3 * 200 + 1] = 9;
  // Two rows: top 0, 2 (black at row 1's opacity); bottom 14 (colour 158), 200.
  const std::vector<std::uint8_t> indices = {0, 2, 14, 200};
  // Index 2 takes opacities[1], which is 255, and so comes out as solid black, while index 0 stays
  // clear. Index 14 lies just past the 13 light rows and is drawn as the solid colour 158. Rows
  // are written from the bottom up, so 14 and 200 lead the result.
  const auto rgba = Assets::SpectralPixels(2, 2, indices, palette, opacities);
  const std::vector<std::uint8_t> expected = {7, 0, 10, 255, 0, 9, 10, 255,  // bottom row first
                                              0, 0, 0,  0,   0, 0, 0,  255};
  EXPECT_EQ(rgba, expected);
}

TEST(HydratedPopulationAssetsTest, SettlementsPrewarmTheirStreetCitizensAndTheCorpse) {
  VuldoPopulationAssetCatalogV01 catalog;
  std::vector<std::string> asked;
  // The resolver notes each id in the order it is asked for and answers with a visual, so no
  // request fails and the list shows exactly what was prewarmed.
  catalog.LazyVisualResolver = [&](std::string_view id) -> VuldoPopulationVisual {
    asked.emplace_back(id);
    auto visual = std::make_shared<VuldoPopulationVisualBindingV01>();
    visual->StableVisualId = std::string(id);
    return visual;
  };
  VuldoNormalizedMapPackage dungeon;
  dungeon.Identity.MapFamily = "DUNGEON";
  Assets::PrewarmTransientCitizenVisuals(dungeon, catalog);
  EXPECT_TRUE(asked.empty());
  VuldoNormalizedMapPackage town;
  town.Identity.MapFamily = "SETTLEMENT_TOWN";
  Assets::PrewarmTransientCitizenVisuals(town, catalog);
  // ElementsAre fixes the order and the number of requests too: a town asks once for each of these
  // four records, and a dungeon for none.
  EXPECT_THAT(asked, ::testing::ElementsAre("MLGEN01T.CFA", "FMGEN01.CFA", "FMGENW01.CFA", "DEADBODY.IMG"));
}

// Returns a filled library by value, so that the fixture can initialise its shader member before
// the members that take it.
engine::ShaderLibrary RegisteredShaders() {
  engine::ShaderLibrary library;
  VuldoClassicShadersV01::Register(library);
  return library;
}

// The members depend on their order: the sample is activated first, then the shaders are
// registered, then the map session takes both, and the population assets take all three.
// Reordering them would hand a later constructor something not yet built.
struct SamplePopulationAssetsTest : SceneTest {
  ActivatedSample sample;
  engine::ShaderLibrary shaders = RegisteredShaders();
  VuldoHydratedMapAssetSessionV01 map_assets{
      shaders,
      {sample.Activation().Plan(), sample.Activation().WildernessRequirements(),
       sample.Activation().Profile().Presentation}};
  Assets assets{map_assets, shaders,
                VuldoHydratedPopulationAssetInputsV01::FromActivation(sample.Activation())};

  // Fetches the dungeon from the activated sample's provider and makes it the active map product
  // before returning it.
  VuldoRuntimeMapProductPtr StartingDungeon() {
    auto product = sample.Context().SourceRuntime().RuntimeMapProvider()->Require(
        VuldoRuntimeMapProviderV01::StartingDungeonMapId);
    VuldoActiveMapProductV01::ActivateMapProduct(product);
    return product;
  }
};

TEST_F(SamplePopulationAssetsTest, TheStartingDungeonsPopulationGeneratesFromItsCatalog) {
  const VuldoRuntimeMapProductPtr product = StartingDungeon();
  assets.ActivateMapProduct(product);
  const auto catalog = assets.LoadForMapProduct(product);
  ASSERT_NE(catalog, nullptr);
  // A second load for the same product returns the same object, not an equal copy.
  EXPECT_EQ(assets.LoadForMapProduct(product), catalog);
  EXPECT_EQ(catalog->CatalogId, "VULDO_POPULATION_ASSET_CATALOG_V01:VULDO-MAP-STARTING-DUNGEON-0001");
  EXPECT_GT(catalog->EagerVisualCount, 0);
  // No visual has been asked for by name yet, so the catalog holds just the eagerly built ones.
  EXPECT_EQ(catalog->Visuals.size(), static_cast<std::size_t>(catalog->EagerVisualCount));
  EXPECT_TRUE(catalog->LazyPopulationProviderBound());

  engine::Node& staging = scene.CreateNode("staging");
  // The staging node stays inactive for the whole test, so the population is generated beneath a
  // parent that is switched off.
  staging.SetActive(false);
  engine::Node& map_root = scene.CreateNode("GENERATED_MAP", &staging);
  auto& population = staging.AddComponent<VuldoPopulationCompilerRuntimeV01>();
  // The catalog and the map root have to be set before the generation call below, which works from
  // them.
  population.AssetCatalog = catalog;
  population.CoordinateMapRoot = engine::Handle<engine::Node>(map_root);
  population.GenerateFromNormalizedMap(product->Package, "");
  const VuldoPopulationCompilationPlanV01& plan = population.LastCompilationPlan();
  EXPECT_EQ(population.Result, "PASS");
  // Each count of built pieces is held against the plan, so a planned piece that was dropped on
  // the way shows up as a difference.
  EXPECT_EQ(population.GeneratedActorCount, static_cast<int>(plan.Actors.size()));
  EXPECT_EQ(population.GeneratedEntityCount, static_cast<int>(plan.Entities.size()));
  EXPECT_EQ(population.GeneratedContainerCount, static_cast<int>(plan.Containers.size()));
  EXPECT_EQ(population.GeneratedFixedItemCount, static_cast<int>(plan.FixedItems.size()));
  // Without these two checks an empty plan would pass the comparisons above as 0 == 0.
  EXPECT_GT(plan.Actors.size(), 0u);
  EXPECT_GT(plan.Containers.size(), 0u);
  // Activating the same product keeps its catalog.
  assets.ActivateMapProduct(product);
  EXPECT_EQ(assets.LoadForMapProduct(product), catalog);
}

TEST_F(SamplePopulationAssetsTest, BuildsEveryOtherVisualOnItsFirstUse) {
  const VuldoRuntimeMapProductPtr product = StartingDungeon();
  // The catalog is declared outside the block so that it outlives the assets that made it, which
  // the last check needs.
  std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog;
  {
    Assets local{map_assets, shaders,
                 VuldoHydratedPopulationAssetInputsV01::FromActivation(sample.Activation())};
    catalog = local.LoadForMapProduct(product);
    struct Case {
      std::string Record;
      std::string Id;
      std::string Kind;
      std::size_t Frames;
    };
    // FMGEN03 answers with the visual named after FMGEN01, so the id need not repeat the record
    // asked for. A frame count of 0, as for the ghost, means that the id and the frames are not
    // compared.
    const Case cases[] = {
        {"GUARD03.CFA", "VULDO-GUARD-VISUAL-GUARD03-V01", "GENERATED_GUARD", 12},
        {"FMGEN03.CFA", "VULDO-CITIZEN-VISUAL-FMGEN01-V01", "GENERATED_CITIZEN_DIRECTIONAL_CFA", 9},
        {"DEADBODY.IMG", "VULDO-ITEM-VISUAL-DEADBODY-V01", "SINGLE_SOURCE_FLAT", 1},
        {"KING.IMG#flat:1", "VULDO-NPC-VISUAL-KING-V01", "FIXED_SOURCE_NPC", 1},
        {"GHOST.DFA", "VULDO-POPULATION-GHOST-V01", "DIRECTIONAL_ACTOR", 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Record);
      const VuldoPopulationVisual visual = catalog->TryResolve(c.Record);
      ASSERT_NE(visual, nullptr);
      EXPECT_EQ(visual->PresentationKind, c.Kind);
      if (c.Frames != 0) {
        EXPECT_EQ(visual->StableVisualId, c.Id);
        EXPECT_EQ(visual->Direction1.size(), c.Frames);
      }
      ASSERT_NE(visual->BaseMaterial, nullptr);
    }
    // An unknown guard gives null here and does not throw, so callers have to test the result.
    EXPECT_EQ(catalog->TryResolve("GUARD07.CFA"), nullptr);
    EXPECT_EQ(catalog->TryResolve("GUARD0A.CFA"), nullptr);
    // The directions of one citizen differ in length: nine frames in the first, six in the fifth.
    EXPECT_EQ(catalog->TryResolve("FMGEN03.CFA")->Direction5.size(), 6u);
  }
  // GUARD04 was not resolved inside the block, so it would have to be built now, after its builder
  // is gone. A record resolved earlier would not show this.
  EXPECT_VULDO_ERROR(catalog->TryResolve("GUARD04.CFA"), ErrorKind::InvalidOperation,
                     "EXACT_POPULATION_ASSETS_RETIRED");
}

TEST_F(SamplePopulationAssetsTest, AQueenIsDrawnAsTheKingWhenThePalaceHasAKing) {
  // The test works on a copy of the product, because the one from the provider is shared and must
  // not be changed. The new map id and digest also give the copy a catalog identity of its own.
  auto palace = std::make_shared<VuldoRuntimeMapProductV01>(*StartingDungeon());
  palace->MapId = "VULDO-MAP-TEST-PALACE";
  palace->PackageSha256 = std::string(64, 'a');
  VuldoNormalizedAnchor ruler;
  ruler.AnchorId = "VULDO-MAP-TEST-PALACE:L000:ruler";
  ruler.Role = "PALACE_RULER_NPC_ANCHOR";
  palace->Package.Edit().NpcAnchors.push_back(ruler);
  std::vector<std::string> asked;
  auto inputs = VuldoHydratedPopulationAssetInputsV01::FromActivation(sample.Activation());
  // Replaces the question about the ruler's sex with a fixed answer and records which map it was
  // asked for.
  inputs.RulerSex = [&](std::string_view map_id) -> std::optional<VuldoHumanoidSexV01> {
    asked.emplace_back(map_id);
    return VuldoHumanoidSexV01::Male;
  };
  Assets palace_assets{map_assets, shaders, std::move(inputs)};
  const auto catalog = palace_assets.LoadForMapProduct(palace);
  ASSERT_NE(catalog, nullptr);
  // The question has been asked once before any visual is looked up, so the ruler is settled while
  // the catalog loads.
  EXPECT_THAT(asked, ::testing::ElementsAre("VULDO-MAP-TEST-PALACE"));
  const VuldoPopulationVisual queen = catalog->TryResolve("QUEEN.IMG");
  ASSERT_NE(queen, nullptr);
  EXPECT_EQ(queen->StableVisualId, "VULDO-NPC-VISUAL-KING-V01");
  // The visual keeps the record that was asked for as its prefix, while the asset id names the
  // picture that is really drawn.
  EXPECT_EQ(queen->SourcePrefix, "QUEEN.IMG");
  EXPECT_EQ(queen->SourceAssetId, "KING.IMG");

  // The same map with another package digest is another catalog.
  auto changed = std::make_shared<VuldoRuntimeMapProductV01>(*palace);
  changed->PackageSha256 = std::string(64, 'b');
  EXPECT_EQ(palace_assets.LoadForMapProduct(palace), catalog);
  EXPECT_NE(palace_assets.LoadForMapProduct(changed), catalog);
}

TEST_F(SamplePopulationAssetsTest, FixedHumanoidsAreRebuiltForThePlayersLevelOrFromTheirSave) {
  const VuldoRuntimeMapProductPtr product = StartingDungeon();
  const auto catalog = assets.LoadForMapProduct(product);
  // Copies the package so that the added knight does not reach the product that the provider
  // shares.
  VuldoNormalizedMapPackage package = product->Package;
  VuldoNormalizedAnchor knight;
  knight.AnchorId = package.Identity.MapId + ":L000:anchor:knight";
  knight.LevelId = package.Levels.front().LevelId;
  knight.SubcellX = 0.5;
  knight.SubcellY = 0.5;
  knight.SourceRecordId = "KNIGHT.CFA#flat:7";
  knight.OriginalEntityIndex = 71;
  knight.Authority = "imported flat";
  package.NpcAnchors.push_back(knight);

  engine::Node& staging = scene.CreateNode("staging");
  staging.SetActive(false);
  engine::Node& map_root = scene.CreateNode("GENERATED_MAP", &staging);
  auto& population = staging.AddComponent<VuldoPopulationCompilerRuntimeV01>();
  population.AssetCatalog = catalog;
  population.CoordinateMapRoot = engine::Handle<engine::Node>(map_root);
  population.GenerateFromNormalizedMap(package, "");
  // Looks the knight up again on each call, because binding rebuilds the actors and a kept
  // reference could point into an older plan. It throws when there is no knight, as there would be
  // nothing to refer to.
  const auto humanoid = [&]() -> const VuldoActorInstance& {
    for (const VuldoActorInstance& actor : population.LastCompilationPlan().Actors)
      if (actor.StableInstanceId == knight.AnchorId) return actor;
    throw std::logic_error("no knight");
  };
  ASSERT_EQ(humanoid().SourceActorLevel, 1);
  const std::string name = "ENTITY__" + knight.AnchorId;
  // A handle turns null once its node is destroyed, which is how the test sees that the old knight
  // was removed and not merely altered.
  const engine::Handle<engine::Node> before(*population.GeneratedRoot.Get()->FindChild(name));

  VuldoPersistentMapStateV01 persistent;
  // With false the saved states are left aside and the last argument, the player's level, decides:
  // the knight goes from level 1 to 3.
  population.BindFixedHumanoidGeneration(package, persistent, false, 3);
  EXPECT_EQ(before.Get(), nullptr);
  const engine::Node* after = population.GeneratedRoot.Get()->FindChild(name);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(humanoid().SourceActorLevel, 3);
  // The level must reach the generation inputs of the built actor as well as the plan.
  EXPECT_EQ(after->GetComponent<VuldoPopulationActorRuntime>()
                ->FoundationState()
                ->HumanoidGenerationInputs->SourceActorLevel,
            3);

  // A saved state without inputs brings the fighter back at level 1; one of another id fails first.
  VuldoActorRuntimeStateV01 saved;
  saved.StableInstanceId = knight.AnchorId;
  saved.TemplateId = humanoid().ActorTemplateId;
  persistent.ActorStateById.insert_or_assign(knight.AnchorId, json::Write(saved, json::WriteOptions{}));
  // The same saved state is now present, but with false it has no effect and the level follows the
  // player to 2.
  population.BindFixedHumanoidGeneration(package, persistent, false, 2);
  EXPECT_EQ(humanoid().SourceActorLevel, 2);
  // With true the saved state wins, and the player's level 2 is not used.
  population.BindFixedHumanoidGeneration(package, persistent, true, 2);
  EXPECT_EQ(humanoid().SourceActorLevel, 1);
  saved.StableInstanceId = "someone-else";
  persistent.ActorStateById.insert_or_assign(knight.AnchorId, json::Write(saved, json::WriteOptions{}));
  EXPECT_VULDO_ERROR(population.BindFixedHumanoidGeneration(package, persistent, true, 2),
                     ErrorKind::InvalidOperation, "FIXED_HUMANOID_SAVED_ID_MISMATCH:" + knight.AnchorId);
  // The id is checked before anything is destroyed, so the knight from the previous call is still
  // standing after the failure.
  EXPECT_NE(population.GeneratedRoot.Get()->FindChild(name), nullptr);
}

}  // namespace
}  // namespace vuldo::testing
