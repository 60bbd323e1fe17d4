/*
 * Puts one citizen in a small scene and checks how its state and the camera's bearing decide what
 * its sprite shows. The fixture builds the citizen's node with a sprite child, hands it a living
 * and a corpse family, and starts it facing +z. Tests then move the camera and run frames, or
 * apply movement and violence directly, and read back the material, scale and components. The
 * state object is shared with the citizen, so a test's change to it shows up on a later frame.
 */
#include "scene/actors/citizen_runtime.h"

#include <cmath>
#include <numbers>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/presentation/classic_materials.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

// Fills directions 1 up to `directions` with three frames each, all of one size, and leaves the
// higher ones empty. The shader is shared between calls, but each family gets its own base
// material.
std::shared_ptr<VuldoPopulationVisualBindingV01> Family(std::string id, int directions, int width,
                                                        int height) {
  static const auto shader =
      std::make_shared<const engine::Shader>(engine::ShaderDescription{"plain", "v", "f"});
  auto family = std::make_shared<VuldoPopulationVisualBindingV01>();
  family->StableVisualId = std::move(id);
  family->BaseMaterial = std::make_shared<engine::Material>(shader, "citizen");
  for (int d = 1; d <= directions; ++d) {
    for (int f = 0; f < 3; ++f)
      family->Direction(d).push_back(std::make_shared<engine::Texture>(width, height));
  }
  return family;
}

class CitizenRuntimeTest : public SceneTest {
 protected:
  CitizenRuntimeTest() {
    auto identity = std::make_shared<VuldoCitizenIdentityV01>();
    identity->StableCitizenId = "TOWN:L000:citizen-3";
    state->Identity = identity;
    engine::Node& node = scene.CreateNode("CITIZEN__TOWN:L000:citizen-3", &root);
    // The node stays inactive until its components are in place, the citizen's fields are set and
    // InitializeProjection has run. The sprite child must carry the VISUAL__ name, by which
    // Sprite() looks it up.
    node.SetActive(false);
    engine::Node& sprite = scene.CreateNode("VISUAL__TOWN:L000:citizen-3", &node);
    sprite.AddComponent<engine::Renderer>();
    sprite.AddComponent<VuldoPopulationBillboardRuntime>();
    body = &node.AddComponent<engine::Body>();
    interaction = &node.AddComponent<VuldoPopulationInteractionRuntime>();
    citizen = &node.AddComponent<VuldoCitizenRuntimeV01>();
    citizen->CoordinateMapRoot = engine::Handle<engine::Node>(root);
    citizen->State = state;
    citizen->LivingVisual = living;
    citizen->CorpseVisual = corpse;
    citizen->InitializeProjection();
    node.SetActive(true);
  }

  // The camera `degrees` clockwise from the citizen's facing (+z), 5 away.
  void ViewFrom(float degrees) {
    // 0 degrees puts the camera at +z and 90 at +x, that is (5, 1.6, 0). The frame that follows
    // lets the citizen pick its drawing for the new view.
    const float radians = degrees * std::numbers::pi_v<float> / 180;
    camera.GetNode().SetPosition({5 * std::sin(radians), 1.6f, 5 * std::cos(radians)});
    Frame();
  }
  engine::Node& Sprite() { return *citizen->GetNode().FindChild("VISUAL__TOWN:L000:citizen-3"); }
  engine::Material& SpriteMaterial() { return *Sprite().GetComponent<engine::Renderer>()->GetMaterial(); }

  // These initializers run in order before the constructor's body, so the root, camera, state and
  // both families exist by the time the citizen is wired up.
  engine::Node& root = scene.CreateNode("GENERATED_MAP");
  engine::Camera& camera = AddMainCamera({0, 1.6f, 5});
  std::shared_ptr<VuldoCitizenStateV01> state = std::make_shared<VuldoCitizenStateV01>();
  std::shared_ptr<VuldoPopulationVisualBindingV01> living = Family("FMGEN01", 5, 64, 128);
  std::shared_ptr<VuldoPopulationVisualBindingV01> corpse = Family("DEADBODY", 1, 96, 32);
  engine::Body* body = nullptr;
  VuldoPopulationInteractionRuntime* interaction = nullptr;
  VuldoCitizenRuntimeV01* citizen = nullptr;
};

TEST_F(CitizenRuntimeTest, StandsAsItsFirstFrameOnItsOwnMaterial) {
  EXPECT_EQ(citizen->CurrentPresentation, "ALIVE");
  EXPECT_FLOAT_EQ(Sprite().LocalScale().y, 0.78125f);
  // Half of the height, which keeps the feet at 0.
  EXPECT_FLOAT_EQ(Sprite().LocalPosition().y, 0.390625f);
  EXPECT_EQ(SpriteMaterial().Name(), "citizen__TOWN:L000:citizen-3");
  EXPECT_NE(&SpriteMaterial(), living->BaseMaterial.get());
  EXPECT_FLOAT_EQ(body->Radius(), 0.18f);
}

TEST_F(CitizenRuntimeTest, TurnsToTheViewerHoldingASectorPastItsEdge) {
  struct Step {
    float degrees;
    std::int32_t direction;
    bool mirrored;
  };
  // Order matters, as each view starts from the sector held before it. Sectors are 45 degrees wide
  // with an edge at 22.5, yet 25 still shows drawing 1 and 27 switches to 2. On the way back 20
  // holds drawing 2 and 18 lets it go. Five drawings serve the full circle: 270 reuses drawing 3,
  // mirrored.
  const Step steps[] = {{0, 1, false},  {25, 1, false}, {27, 2, false}, {50, 2, false},
                        {20, 2, false}, {18, 1, false}, {270, 3, true}, {180, 5, false}};
  for (const Step& step : steps) {
    ViewFrom(step.degrees);
    EXPECT_EQ(citizen->CurrentFileDirection, step.direction) << step.degrees;
    EXPECT_EQ(citizen->CurrentMirrored, step.mirrored) << step.degrees;
    Frame();
    EXPECT_EQ(Sprite().LocalScale().x < 0, step.mirrored) << step.degrees;
  }
  // With this flag set the citizen shows drawing 1 from the side, though the sector is still
  // worked out as -2. Clearing it brings back drawing 3 for the same view.
  state->Flags = 1;
  ViewFrom(90);
  EXPECT_EQ(citizen->CurrentFileDirection, 1);
  EXPECT_EQ(citizen->CurrentLogicalSector(), -2);
  state->Flags = 0;
  ViewFrom(90);
  EXPECT_EQ(citizen->CurrentFileDirection, 3);
}

TEST_F(CitizenRuntimeTest, WalksByTheRulesUnlessFrozenAndLiesDownWhenKilled) {
  state->Frame = 0;
  VuldoCitizenMovementDecisionV01 step{.X = 640, .Y = 384, .Angle = 128, .Frame = 7, .Flags = 0};
  citizen->SetFrozen(true);
  // A frozen citizen drops the whole decision; it isn't kept for later, so the same step has to be
  // applied again after thawing.
  citizen->ApplyMovement(step, 0);
  EXPECT_EQ(state->X, 0);
  citizen->SetFrozen(false);
  citizen->ApplyMovement(step, 0);
  EXPECT_EQ(state->X, 640);
  EXPECT_EQ(state->Angle, 128);
  // Frame 7 of three shows the last.
  EXPECT_EQ(SpriteMaterial().GetTexture(VuldoClassicShaderNamesV01::MainTexture), living->Direction1[2]);
  EXPECT_TRUE(body->Enabled());

  citizen->ApplyViolence({.Disposition = VuldoCitizenDispositionV01::Corpse, .PresentationState = "CORPSE"});
  // A corpse no longer blocks or answers interaction, so both components are switched off along
  // with the change of picture.
  EXPECT_FALSE(body->Enabled());
  EXPECT_FALSE(interaction->Enabled());
  EXPECT_EQ(citizen->CurrentPresentation, "CORPSE");
  // The corpse picture is 96 by 32: 96 / 128 = 0.75 wide and 32 / 128 x 0.78125 = 0.1953125 tall.
  // The width's sign is dropped because mirroring may flip it.
  EXPECT_FLOAT_EQ(std::abs(Sprite().LocalScale().x), 0.75f);
  EXPECT_FLOAT_EQ(Sprite().LocalScale().y, 0.1953125f);
  EXPECT_EQ(SpriteMaterial().GetTexture(VuldoClassicShaderNamesV01::MainTexture), corpse->Direction1[0]);
}

TEST_F(CitizenRuntimeTest, RefusesAFamilyWithoutFiveDirections) {
  // Directions 1 to 4 have frames and the fifth is empty, which is enough to refuse the family;
  // the error carries its visual id.
  EXPECT_VULDO_ERROR(citizen->RebindLivingVisual(Family("GUARD", 4, 64, 128)), ErrorKind::InvalidOperation,
                     "CITIZEN_FIVE_DIRECTION_VISUAL_REQUIRED:GUARD");
}

}  // namespace
}  // namespace vuldo::testing
