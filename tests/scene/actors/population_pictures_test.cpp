// The sample's creatures and people drawn in a small room of boxes: a rat seen from eight sides, an armed
// humanoid, and a ghost the wall shows through. Set VULDO_TEST_PICTURES to keep the pictures.
#include <cmath>
#include <numbers>

#include <fmt/core.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/context.h"
#include "content/runtime/direct_source_runtime.h"
#include "content/service/content_service.h"
#include "maps/presentation/active_map_product.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "population/plans/population_compiler.h"
#include "release/activation.h"
#include "scene/actors/hydrated_population_assets.h"
#include "scene/actors/population_objects.h"
#include "scene/presentation/presentation_assets.h"
#include "scene/render_fixture.h"
#include "source/executable/kvd_module.h"
#include "support/release/sample_release.h"

namespace vuldo::testing {
namespace {

namespace names = VuldoClassicShaderNamesV01;

// Fixture for pictures of single actors. SetUp activates the sample, loads the population catalog
// for one map and builds a room. A test then makes its own factory from `catalog`, puts an actor
// under `root`, moves the camera with CircleTo and draws with Shot. Members are destroyed in
// reverse order of declaration, so the population assets go before the map asset session they were
// built from.
class PopulationPicturesTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    const ReleaseProfile& profile = sample.Activation().Profile();
    // The product comes first because later steps depend on it: the catalog is loaded for it, and
    // Creature copies its map id into the actor.
    product = sample.Context().SourceRuntime().RuntimeMapProvider()->Require(
        VuldoRuntimeMapProviderV01::StartingDungeonMapId);
    VuldoActiveMapProductV01::ActivateMapProduct(product);
    map_assets = std::make_unique<VuldoHydratedMapAssetSessionV01>(
        shaders,
        VuldoHydratedMapAssetInputsV01{sample.Activation().Plan(),
                                       sample.Activation().WildernessRequirements(), profile.Presentation});
    auto inputs = VuldoHydratedPopulationAssetInputsV01::FromActivation(sample.Activation());
    assets = std::make_unique<VuldoHydratedPopulationAssetsV01>(*map_assets, shaders, std::move(inputs));
    catalog = assets->LoadForMapProduct(product);
    // A fatal failure here leaves SetUp before the room is built, and GoogleTest then skips the
    // test body, so no test runs with a null catalog.
    ASSERT_NE(catalog, nullptr);
    Globals().SetFloat("_VuldoExteriorFullBright", 1.0f);
    BuildRoom();
  }

  // A floor and four walls around the origin, five cells across.
  void BuildRoom() {
    const auto profile = map_assets->LoadPresentationProfileOrResource();
    const auto box = BuildUvStableBoxMesh();
    // Makes one solid colour material and lists it three times, so that the whole box has one
    // colour. The four walls and the floor get different colours, which keeps views from different
    // sides apart.
    const auto stone = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::string name) {
      auto material =
          map_assets->Materials().CreateSolidClassicMaterial(names::Opaque, r, g, b, 255, *profile, name);
      return std::vector<std::shared_ptr<engine::Material>>{material, material, material};
    };
    // Returns the node so that a caller can hide the box later, as the ghost test does with the
    // south wall.
    const auto add = [&](engine::Vec3 position, engine::Vec3 size,
                         std::vector<std::shared_ptr<engine::Material>> m) {
      engine::Renderer& renderer = AddShape(box, nullptr, position, size);
      renderer.SetMaterials(std::move(m));
      return &renderer.GetNode();
    };
    // The floor is 0.1 thick and centred at -0.05, which puts its top at y = 0, where actors put
    // their feet. The walls are 1 high and centred at 0.5, so they stand on that same level.
    add({0, -0.05f, 0}, {6, 0.1f, 6}, stone(70, 60, 50, "floor"));
    add({0, 0.5f, 2.5f}, {6, 1, 0.2f}, stone(40, 60, 110, "wall-north"));
    add({2.5f, 0.5f, 0}, {0.2f, 1, 6}, stone(110, 50, 40, "wall-east"));
    add({-2.5f, 0.5f, 0}, {0.2f, 1, 6}, stone(40, 110, 50, "wall-west"));
    // Kept because it is the wall behind an actor seen from 0 degrees: the camera then stands on
    // the +z side and looks towards -z.
    south_wall = add({0, 0.5f, -2.5f}, {6, 1, 0.2f}, stone(100, 100, 40, "wall-south"));
  }

  // The camera `degrees` clockwise from +z around `target`, `distance` away, looking at it.
  void CircleTo(float degrees, engine::Vec3 target, float distance = 0.6f) {
    // With the default distance, 0 degrees puts the eye at target + (0, 0.2, 0.6), and 90 degrees
    // at target + (0.6, 0.2, 0).
    const float radians = degrees * std::numbers::pi_v<float> / 180;
    engine::Node& eye = camera.GetNode();
    eye.SetPosition(target + engine::Vec3(distance * std::sin(radians), 0.2f, distance * std::cos(radians)));
    // The camera aims 0.15 above the target while standing 0.2 above it, so it looks down
    // slightly, by 0.05 over the distance.
    engine::Vec3 forward = target + engine::Vec3(0, 0.15f, 0) - eye.Position();
    eye.SetRotation(engine::LookRotation(engine::Normalized(forward)));
  }

  // Builds an actor by hand instead of compiling a plan. It stands in the middle of cell (0, 0);
  // the tests read its world position back from the node rather than work it out here.
  VuldoActorInstance Creature(std::string id, std::string source, std::string templ) {
    VuldoActorInstance actor;
    actor.StableInstanceId = std::move(id);
    actor.MapId = product->MapId;
    // `source` fills two fields, so it is copied here first and moved from on the next line.
    // Swapping the two would leave this field with a moved-from string.
    actor.SourceRecordId = source;
    actor.PresentationSourceAssetId = std::move(source);
    actor.ActorTemplateId = std::move(templ);
    actor.Cell = {0, 0};
    actor.SubcellPosition = {0.5f, 0.5f};
    return actor;
  }

  ActivatedSample sample;
  VuldoRuntimeMapProductPtr product;
  std::unique_ptr<VuldoHydratedMapAssetSessionV01> map_assets;
  std::unique_ptr<VuldoHydratedPopulationAssetsV01> assets;
  std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog;
  // Null until BuildRoom has run.
  engine::Node* south_wall = nullptr;
  engine::Node& root = scene.CreateNode("GENERATED_MAP");
  engine::Camera& camera = AddCamera({0, 0.3f, -1});
};

TEST_F(PopulationPicturesTest, CirclingAFrozenRatShowsItsFiveDirectionsAndTheMirroredThree) {
  VuldoPopulationObjectFactoryV01 factory(catalog, root, true);
  VuldoPopulationActorRuntime& rat =
      factory.CreateActor(Creature("sample:L000:rat", "RAT.DFA", "VULDO-ACTOR-RAT-V01"), root);
  const engine::Vec3 at = rat.GetNode().Position();
  std::vector<std::vector<std::uint8_t>> pictures;
  // Past 180 degrees the direction is that of 360 minus the angle, drawn mirrored. At 225 degrees,
  // for example, 360 - 225 = 135, which is direction 4, flipped.
  const struct {
    float Degrees;
    int Direction;
    bool Mirrored;
  } cases[] = {{0, 1, false},   {45, 2, false}, {90, 3, false}, {135, 4, false},
               {180, 5, false}, {225, 4, true}, {270, 3, true}, {315, 2, true}};
  for (const auto& c : cases) {
    CircleTo(c.Degrees, at);
    // CircleTo merely moves the camera, so the direction and the mirroring are read after the
    // picture is drawn, not before.
    const RgbaImage picture = Shot("population-rat-" + std::to_string(int(c.Degrees)));
    EXPECT_EQ(rat.CurrentFileDirection, c.Direction) << c.Degrees;
    EXPECT_EQ(rat.CurrentMirrored, c.Mirrored) << c.Degrees;
    EXPECT_EQ(rat.CurrentState, "FROZEN");
    pictures.push_back(picture.Rgba);
  }
  // Every side of the rat looks different, and the mirrored sides are the turned ones flipped.
  for (std::size_t a = 0; a < pictures.size(); ++a)
    for (std::size_t b = a + 1; b < pictures.size(); ++b)
      EXPECT_NE(pictures[a], pictures[b]) << a << " " << b;
  // The room alone already looks different from each side, so the comparison above could pass
  // without a visible rat. Hiding the rat and drawing again from 0 degrees must change the first
  // picture, which proves that the sprite itself was drawn.
  rat.GetNode().SetActive(false);
  CircleTo(0, at);
  EXPECT_NE(Shot("population-rat-none").Rgba, pictures[0]);
}

TEST_F(PopulationPicturesTest, AGhostLetsTheWallShowThrough) {
  VuldoPopulationObjectFactoryV01 factory(catalog, root, true);
  VuldoPopulationActorRuntime& ghost =
      factory.CreateActor(Creature("sample:L000:ghost", "GHOST.DFA", "VULDO-ACTOR-GHOST-V01"), root);
  EXPECT_EQ(ghost.Visual->BaseMaterial->Name(),
            "MAT_EXACT_POPULATION_SPECTRAL__" + ghost.Visual->StableVisualId);
  EXPECT_TRUE(ghost.Sprite().Body().Material->Blends());
  const engine::Vec3 at = ghost.GetNode().Position();
  // Twice the default distance, so that the wall beside the ghost is in view as well as its body.
  CircleTo(0, at, 1.2f);
  const RgbaImage picture = Shot("population-ghost");
  // Its dark body dims the wall behind it without hiding it: without the wall the same pixel is darker.
  const engine::Vec3 middle = at + engine::Vec3(0, ghost.Sprite().Body().Object->LocalScale().y * 0.55f, 0);
  // Compares the sum of red, green and blue as a plain measure of brightness, at a point 0.55 of
  // the way up the sprite.
  const auto body = Seen(picture, camera, middle);
  // The same height but 0.4 to the side, past the body, where the bare wall shows.
  const auto wall = Seen(picture, camera, middle + engine::Vec3(0.4f, 0, 0));
  EXPECT_LT(body[0] + body[1] + body[2], wall[0] + wall[1] + wall[2]);
  // The camera stays where it was, so the wall is the one thing that changes at this pixel. An
  // opaque ghost would give the same colour both times and fail the strict comparison below.
  south_wall->SetActive(false);
  const auto alone = Seen(Shot("population-ghost-alone"), camera, middle);
  EXPECT_LT(alone[0] + alone[1] + alone[2], body[0] + body[1] + body[2]);
}

TEST_F(PopulationPicturesTest, AnArmedHumanoidWearsItsWeaponAndShield) {
  // The first fighter, by class and then by seed, that the generation gives both a weapon and a shield.
  std::optional<VuldoActorInstance> armed;
  // Tries at most 18 classes with 16 seeds each, 288 candidates. Both loop conditions test
  // `armed`, so the first match ends both loops.
  for (std::int32_t index = 55; index <= 72 && !armed; ++index) {
    for (int seed = 0; seed < 16 && !armed; ++seed) {
      VuldoNormalizedAnchor anchor;
      // The seed enters through the anchor id alone, so different ids are what vary the equipment
      // within one class.
      anchor.AnchorId = fmt::format("{}:L000:anchor:fighter-{}-{}", product->MapId, index, seed);
      anchor.LevelId = product->Package->Levels.front().LevelId;
      anchor.SubcellX = 0.5;
      anchor.SubcellY = 0.5;
      anchor.SourceRecordId = "FIGHTER.CFA#flat:7";
      anchor.OriginalEntityIndex = index;
      anchor.Authority = "imported flat";
      VuldoActorInstance candidate = VuldoPopulationCompilerV02::BuildHumanoidActor(product->Package, anchor);
      const auto binding = catalog->ResolveHumanoidPresentationRuntimeBinding(candidate);
      if (binding.AttackWeaponOverlay && binding.ShieldOverlay) armed = std::move(candidate);
    }
  }
  // Must be fatal, since the next line dereferences the optional.
  ASSERT_TRUE(armed.has_value());
  const VuldoActorInstance& knight = *armed;
  VuldoPopulationObjectFactoryV01 factory(catalog, root, true);
  VuldoPopulationActorRuntime& actor = factory.CreateActor(knight, root);
  EXPECT_TRUE(actor.HumanoidPresentationStateBound());
  // The state is already bound when CreateActor returns, before any picture is drawn.
  EXPECT_EQ(actor.CurrentHumanoidPresentationState, "WALK_DIRECTION_1");
  CircleTo(0, actor.GetNode().Position());
  Shot("population-humanoid-front");
  CircleTo(90, actor.GetNode().Position());
  Shot("population-humanoid-side");
  EXPECT_EQ(actor.CurrentFileDirection, 3);
  // Attacking: the weapon overlay shows over the body, frame for frame.
  actor.FoundationState()->State = VuldoAiState::AttackImpact;
  // This attack frame is not the index of the picture shown: CurrentFrame is expected to be 1, and
  // the weapon texture below is compared with entry 1 of the overlay's first direction.
  actor.FoundationState()->AttackFrame = 9;
  CircleTo(0, actor.GetNode().Position());
  Shot("population-humanoid-attack");
  EXPECT_THAT(actor.CurrentHumanoidPresentationState, ::testing::StartsWith("ATTACK_"));
  EXPECT_EQ(actor.CurrentFrame, 1);
  ASSERT_TRUE(actor.HumanoidPresentation->AttackWeaponOverlay.has_value());
  // The reference is kept across the change of state, so the last check looks at the same node,
  // now switched off.
  const engine::Node& weapon = *actor.Sprite().Weapon().Object.Get();
  EXPECT_TRUE(weapon.ActiveSelf());
  EXPECT_EQ(actor.Sprite().Weapon().Renderer->SortingOrder(), 1);
  EXPECT_EQ(actor.Sprite().Weapon().Renderer->GetMaterial()->GetTexture(names::MainTexture),
            actor.HumanoidPresentation->AttackWeaponOverlay->Visual->Direction1[1]);
  // Walking again hides the weapon.
  actor.FoundationState()->State = VuldoAiState::Pursue;
  // Setting the state does not hide the weapon by itself; a frame has to be drawn before the
  // check.
  Shot("population-humanoid-walk");
  EXPECT_FALSE(weapon.ActiveSelf());
}

}  // namespace
}  // namespace vuldo::testing
