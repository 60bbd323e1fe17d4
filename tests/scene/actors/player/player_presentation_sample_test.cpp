// The first-person view and the spell effects over the activated sample, drawn offscreen in a small room of
// boxes. Set VULDO_TEST_PICTURES to a folder to keep the pictures.
#include <cstdlib>
#include <filesystem>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/png/png_writer.h"
#include "base/time/clock.h"
#include "classic_ui/hud/presentation_geometry.h"
#include "content/runtime/direct_source_runtime.h"
#include "engine/collision/collider.h"
#include "engine/interface/interface_pass.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh.h"
#include "engine/scene/scene.h"
#include "release/activation.h"
#include "rules/rpg/magic/presentation.h"
#include "scene/actors/player/player_presentation_assets.h"
#include "scene/actors/player/spell_effects.h"
#include "scene/actors/player/viewmodel.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/presentation/presentation_assets.h"
#include "support/error_matchers.h"
#include "support/release/sample_release.h"
#include "support/render/offscreen_context.h"

namespace vuldo::testing {
namespace {

using engine::Vec3;
using Assets = VuldoHydratedPlayerPresentationAssetsV01;
namespace Magic = VuldoSpellPresentationAuthorityV01;

// The pixel rectangles and thresholds in the tests below are worked out for this screen size and
// have to change with it.
constexpr int Width = 640;
constexpr int Height = 360;
constexpr std::string_view Sword = "VULDO-ITEM-WEAPON-LONGSWORD";

// Stands in for the HUD: it configures the weapon view for its layout each time it draws, then draws it.
class HudStandIn : public engine::Component {
 public:
  HudStandIn(VuldoFirstPersonViewmodelRuntime& viewmodel, VuldoHudProfileV01 profile)
      : Component({.InterfacePass = true}), viewmodel_(viewmodel), profile_(profile) {}

 protected:
  void OnInterfacePass() override {
    auto& pass = GetScene().System<engine::InterfacePass>();
    // The pass can also run for reasons other than drawing; the weapon is configured and painted
    // only on a repaint.
    if (!pass.IsRepaint()) return;
    viewmodel_.ConfigurePresentation(profile_, 1.0f, false);
    viewmodel_.ConfigureAppearance(false, race_);
    viewmodel_.DrawInHud(pass.Paint(), GetScene().Screen());
    // The band is filled after the weapon, so in the classic layout it covers whatever part of the
    // weapon reaches into the HUD.
    const VuldoViewportRectangleV01 band =
        VuldoGameplayPresentationGeometryV01(Width, Height, profile_).ClassicHudRect();
    pass.Paint().FillRect({band.X, band.Y, band.Width, band.Height}, {0.15f, 0.12f, 0.1f, 1.0f});
  }

 public:
  // Open to the tests, which change it between two pictures; the next repaint hands it on to the
  // weapon view.
  std::int32_t race_ = 0;

 private:
  VuldoFirstPersonViewmodelRuntime& viewmodel_;
  VuldoHudProfileV01 profile_;
};

class PlayerPresentationSampleTest : public ::testing::Test {
 protected:
  // The sample, the clock and the error list are declared before the scene, because the scene is
  // given the clock's address and a callback that writes to the list. The direct source runtime
  // read below is current only because the sample was activated first.
  PlayerPresentationSampleTest()
      : scene(engine::SceneSetup{
            &clock, {Width, Height}, [this](const engine::HookError& e) { errors.push_back(e.Message); }}),
        context(Width, Height) {
    // The shaders must be registered before the map session and the materials built from it look
    // them up.
    VuldoClassicShadersV01::Register(shaders);
    map_assets = std::make_unique<VuldoHydratedMapAssetSessionV01>(
        shaders, VuldoHydratedMapAssetInputsV01{sample.Activation().Plan(),
                                                sample.Activation().WildernessRequirements(),
                                                sample.Activation().Profile().Presentation});
    assets = std::make_shared<Assets>(VuldoDirectSourceRuntimeV01::Current().ValidatedSourceSession(),
                                      *map_assets);
  }

  void SetUp() override {
    // Without a graphics context the test fails here and its body is skipped, before anything is
    // attached.
    if (!context.Ready()) FAIL() << "no offscreen GL context: " << context.Failure();
    graphics.AttachContext();
    engine::ConnectScene(scene, graphics);
  }
  void TearDown() override {
    for (const std::string& e : errors) ADD_FAILURE() << "unexpected error " << e;
    // TearDown also runs after a SetUp that failed, when no context was attached, hence the
    // question before detaching.
    if (graphics.HasContext()) graphics.DetachContext();
  }

  // A corridor of one cell running north from the eye to a wall at z 6.5, cells centred on whole numbers,
  // lit by the eye's classic light.
  void BuildRoom() {
    // Two tones in a checked pattern give the walls some structure, so that a change of light or
    // cover shows in the pixels.
    auto stone =
        std::make_shared<engine::Texture>(2, 2,
                                          std::vector<std::uint8_t>{150, 140, 120, 255, 120, 110, 95, 255,
                                                                    120, 110, 95, 255, 150, 140, 120, 255});
    auto material = std::make_shared<engine::Material>(shaders.Require(VuldoClassicShaderNamesV01::Opaque));
    material->SetTexture(VuldoClassicShaderNamesV01::MainTexture, stone);
    // The cube and its collider both have size 1 and are scaled by the node, so what is seen and
    // what is hit coincide.
    const auto box = [&](Vec3 centre, Vec3 size) {
      engine::Node& node = scene.CreateNode("box");
      node.SetPosition(centre);
      node.SetLocalScale(size);
      auto& renderer = node.AddComponent<engine::Renderer>();
      renderer.SetMesh(engine::Mesh::UnitCube());
      renderer.SetMaterial(material);
      node.AddComponent<engine::BoxCollider>().SetSize({1, 1, 1});
    };
    // The side walls run from 2.75 - 3.75 = -1 to 6.5, with their inner faces at x -0.5 and 0.5.
    box({-1, 0.5f, 2.75f}, {1, 1, 7.5f});
    box({1, 0.5f, 2.75f}, {1, 1, 7.5f});
    // Centred at 7 with a depth of 1, the end wall has its face at z 6.5, the distance the impact
    // check uses.
    box({0, 0.5f, 7}, {1, 1, 1});
    // The floor's top is at 0 and the ceiling's underside at 1, so the corridor is one unit high
    // and the eye at 0.5 is in the middle.
    box({0, -0.5f, 2.75f}, {1, 1, 7.5f});
    box({0, 1.5f, 2.75f}, {1, 1, 7.5f});
    engine::Node& eye = scene.CreateNode("eye");
    eye.SetPosition({0, 0.5f, -0.4f});
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.SetFieldOfView(60.0f);
    camera.SetNearPlane(1.0f / 64.0f);
    camera.SetFarPlane(32.0f);
    camera.SetMain(true);
  }

  // Moves the scene on in frames of a sixtieth of a second without drawing. The small allowance
  // keeps rounding from adding a frame: Run(0.05) makes three, and Run(1.0 / 60.0) exactly one.
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) {
      clock.Advance(std::chrono::microseconds(16667));
      graphics.BeginFrame({.Draw = false, .Screen = {Width, Height}});
      scene.RunFrame();
      graphics.EndFrame();
    }
  }

  // Taking a picture also advances the clock by one frame, so animations move on with each shot.
  // The screen is read before the frame is ended.
  RgbaImage Shot(const std::string& name) {
    clock.Advance(std::chrono::microseconds(16667));
    graphics.BeginFrame({.Draw = true, .Screen = {Width, Height}});
    scene.RunFrame();
    RgbaImage image = graphics.ReadScreen();
    graphics.EndFrame();
    if (const char* folder = std::getenv("VULDO_TEST_PICTURES"))
      WriteFile(std::filesystem::path(folder) / (name + ".png"),
                EncodePngRgba(image.Width, image.Height, image.Rgba));
    return image;
  }

  // How many pixels of `image` inside the rectangle (origin top left) differ from `other`.
  static int Changed(const RgbaImage& image, const RgbaImage& other, int x0, int y0, int x1, int y1) {
    int changed = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const std::size_t at = (std::size_t(y) * std::size_t(image.Width) + std::size_t(x)) * 4;
        // The differences of red and green are added up and must exceed 24, so slight shading
        // noise is not counted. Blue and alpha play no part.
        if (std::abs(image.Rgba[at] - other.Rgba[at]) + std::abs(image.Rgba[at + 1] - other.Rgba[at + 1]) >
            24)
          ++changed;
      }
    return changed;
  }

  // The order of these members matters: each may use those above it while it is built, and they
  // are destroyed from the last to the first.
  ActivatedSample sample;
  ManualMonotonicClock clock;
  std::vector<std::string> errors;
  engine::Scene scene;
  engine::ShaderLibrary shaders;
  engine::testing::OffscreenContext context;
  engine::Graphics graphics;
  std::unique_ptr<VuldoHydratedMapAssetSessionV01> map_assets;
  std::shared_ptr<Assets> assets;
};

TEST_F(PlayerPresentationSampleTest, LoadsEveryWeaponFamilyAndSpellFrameOfTheReleasePack) {
  std::int32_t weapon_frames = 0;
  // Each family is counted by itself and again in the total, so the table of families and the
  // overall constant have to agree.
  for (const Assets::ViewmodelFamily& family : Assets::ViewmodelFamilies) {
    SCOPED_TRACE(family.Identity);
    const VuldoSpriteFrames frames = assets->LoadViewmodelFamily(family.Identity);
    EXPECT_EQ(std::ssize(frames), family.Frames);
    weapon_frames += std::int32_t(frames.size());
  }
  EXPECT_EQ(weapon_frames, Assets::ViewmodelFrameCount);
  // Family names must match in case: "Sword" is not "SWORD".
  EXPECT_VULDO_ERROR(assets->LoadViewmodelFamily("Sword"), ErrorKind::InvalidData,
                     "HYDRATED_VIEWMODEL_FAMILY_UNOWNED:Sword");
  const VuldoSpriteFrames bow = assets->LoadViewmodelFamily("BOW");
  ASSERT_EQ(bow.size(), 2u);
  EXPECT_EQ(bow[0]->Width(), 320);
  EXPECT_EQ(bow[0]->Height(), 200);

  std::int32_t spell_frames = 0;
  // Family indices run from 0 to 11, and 12, the first one past them, is refused below.
  for (std::int32_t index = 0; index < 12; ++index) {
    const VuldoSpellVfxFamilyBindingV01 family = assets->LoadSpellFamily(index);
    EXPECT_EQ(family.FamilyCode, Magic::FamilyCodeAt(index));
    EXPECT_EQ(std::ssize(family.ProjectileFrames), Assets::SpellProjectileFrameCounts[std::size_t(index)]);
    spell_frames += std::int32_t(family.ProjectileFrames.size() + family.ExplosionFrames.size());
  }
  for (const auto& geometry : Magic::OverlayGeometries) {
    const VuldoSpellOverlayBindingV01 overlay = assets->LoadSpellOverlay(geometry.Element);
    EXPECT_EQ(overlay.Frames.front()->Width(), geometry.Width);
    // The overlay frames belong to the total as well; projectiles and explosions alone would not
    // reach it.
    spell_frames += std::int32_t(overlay.Frames.size());
  }
  EXPECT_EQ(spell_frames, Assets::SpellFrameCount);
  EXPECT_VULDO_ERROR(assets->LoadSpellFamily(12), ErrorKind::InvalidData,
                     "HYDRATED_SPELL_FAMILY_INDEX_INVALID:12");
  EXPECT_VULDO_ERROR(assets->LoadSpellOverlay(VuldoSpellElementV01::None), ErrorKind::InvalidData,
                     "HYDRATED_SPELL_OVERLAY_UNOWNED:None");

  // The material is built from a frame given as its seed, so a null frame is an error and not an
  // empty material.
  const auto material = assets->BuildSpellWorldMaterial(bow[0]);
  EXPECT_EQ(material->Queue(), 2451);
  EXPECT_EQ(material->Name(), "VuldoSpellVfxSourceCutout_Hydrated");
  EXPECT_VULDO_ERROR(assets->BuildSpellWorldMaterial(nullptr), ErrorKind::InvalidData,
                     "HYDRATED_SPELL_WORLD_MATERIAL_SEED_REQUIRED");
}

TEST_F(PlayerPresentationSampleTest, RecoloursOnlyTheHandsOfRaceOne) {
  const VuldoSpriteFrames unarmed = assets->LoadViewmodelFamily("UNARMED");
  // Addresses are compared here, not contents: for another race the caller's own frames come back,
  // uncopied. The result may therefore live no longer than the argument.
  EXPECT_EQ(&assets->RacialViewmodelFrames("UNARMED", false, 2, unarmed), &unarmed);
  const VuldoSpriteFrames arrows = assets->LoadViewmodelFamily("ARROWS");
  // Arrows are passed through even for race 1.
  EXPECT_EQ(&assets->RacialViewmodelFrames("ARROWS", false, 1, arrows), &arrows);

  const VuldoSpriteFrames& male = assets->RacialViewmodelFrames("UNARMED", false, 1, unarmed);
  ASSERT_EQ(male.size(), 13u);
  EXPECT_EQ(male[3]->Name(), "VULDO_SOURCE_SARRAK_UNARMED_03");
  // The recoloured frames are made once and kept, so the second call returns the same object.
  EXPECT_EQ(&assets->RacialViewmodelFrames("UNARMED", false, 1, unarmed), &male);
  // Each sex has a set of its own. The male set is read again after this call, so keeping a
  // further set must not move the earlier ones.
  const VuldoSpriteFrames& female = assets->RacialViewmodelFrames("UNARMED", true, 1, unarmed);
  EXPECT_NE(&female, &male);
  EXPECT_NE(male[12]->Pixels().size(), 0u);

  // The hand file must hold as many frames as the family: SWORD.CIF has 33.
  const VuldoSpriteFrames sword = assets->LoadViewmodelFamily("SWORD");
  // Leaves 32 of the 33 frames, so the counts no longer match and nothing is recoloured.
  const VuldoSpriteFrames short_of_one(sword.begin(), sword.end() - 1);
  EXPECT_VULDO_ERROR(assets->RacialViewmodelFrames("SWORD", true, 1, short_of_one), ErrorKind::InvalidData,
                     "RACIAL_VIEWMODEL_SOURCE_INVALID");

  EXPECT_EQ(assets->LoadOriginalArrowFrames(false).size(), 6u);
  const VuldoSpriteFrames& blood = assets->LoadCombatBloodFrames();
  ASSERT_EQ(blood.size(), 5u);
  EXPECT_EQ(blood[4]->Name(), "VULDO_COMBAT_BLOOD_SOURCE_FRAME_04");
  EXPECT_EQ(&assets->LoadCombatBloodFrames(), &blood);
}

TEST_F(PlayerPresentationSampleTest, DrawsSwingsAndSheathesTheSwordOverTheViewInBothLayouts) {
  BuildRoom();
  auto& viewmodel = scene.CreateNode("viewmodel").AddComponent<VuldoFirstPersonViewmodelRuntime>(assets);
  auto& hud = scene.CreateNode("hud").AddComponent<HudStandIn>(viewmodel, VuldoHudProfileV01::ClassicVuldo);
  // A few frames let the component start and load its bare hands before anything is checked.
  Run(0.05);
  EXPECT_TRUE(viewmodel.Enabled());
  EXPECT_EQ(viewmodel.UnarmedFrames.size(), 13u);
  // Taken with the HUD band but no weapon; the later pictures are compared with this one.
  const RgbaImage room = Shot("viewmodel-room");

  // 640 × 360: the viewport is 480 × 360 at x 80, and the HUD leaves gutters, so a sword at rest stands at
  // x 160 on the screen's bottom, 95.4 from the top.
  viewmodel.PlayReady(Sword);
  const RgbaImage drawing = Shot("viewmodel-classic-drawing");
  EXPECT_EQ(viewmodel.CurrentState, "DRAWING");
  Run(0.25);
  // The completion is there to be picked up once the drawing movement has run its course.
  EXPECT_TRUE(viewmodel.ConsumeReadyCompletion());
  const RgbaImage ready = Shot("viewmodel-classic-ready");
  EXPECT_GT(Changed(ready, room, 160, 96, 640, 360), 1000);
  // This corner lies to the left of the sword and above it, so it must stay exactly as it was. It
  // shows that the weapon is placed correctly and not just drawn somewhere.
  EXPECT_EQ(Changed(ready, room, 0, 0, 160, 96), 0);
  viewmodel.PlayAttack(Sword, VuldoAttackFamilyV02::ForwardThrust);
  Run(0.15);
  const RgbaImage thrust = Shot("viewmodel-classic-thrust");
  EXPECT_EQ(viewmodel.CurrentState, "ATTACK_FORWARDTHRUST");
  EXPECT_GT(Changed(thrust, ready, 0, 0, Width, Height), 2000);
  // Gives the thrust time to end before the sword is put away.
  Run(0.3);
  viewmodel.PlaySheath(Sword);
  Shot("viewmodel-classic-sheathing");
  Run(0.3);
  EXPECT_TRUE(viewmodel.ConsumeSheathCompletion());
  // Not one pixel may differ, so the sheathed sword is gone completely.
  EXPECT_EQ(Changed(Shot("viewmodel-classic-hidden"), room, 0, 0, Width, Height), 0);

  // Modern: 640 wide, 480 high, standing 0.735 × 480 above the bottom, so its top edge is 7.2 down.
  scene.Destroy(hud);
  auto& modern =
      scene.CreateNode("modern hud").AddComponent<HudStandIn>(viewmodel, VuldoHudProfileV01::ModernMinimal);
  // The layout has changed, so the comparison needs a new picture of the empty room.
  const RgbaImage modern_room = Shot("viewmodel-modern-room");
  viewmodel.PlayReady(Sword);
  Shot("viewmodel-modern-drawing");
  Run(0.25);
  const RgbaImage modern_ready = Shot("viewmodel-modern-ready");
  EXPECT_GT(Changed(modern_ready, ready, 0, 0, Width, Height), 2000);
  viewmodel.PlayAttack(Sword, VuldoAttackFamilyV02::VerticalChop);
  Run(0.15);
  Shot("viewmodel-modern-chop");
  Run(0.3);
  viewmodel.PlaySheath(Sword);
  Run(0.3);
  EXPECT_EQ(Changed(Shot("viewmodel-modern-hidden"), modern_room, 0, 0, Width, Height), 0);

  // Race 1 shows the bare hands recoloured.
  viewmodel.RestoreState("", VuldoWeaponState::ReadyIdle);
  const RgbaImage hands = Shot("viewmodel-modern-hands");
  modern.race_ = 1;
  const RgbaImage recoloured = Shot("viewmodel-modern-hands-race-1");
  EXPECT_GT(Changed(recoloured, hands, 0, 0, Width, Height), 500);
  (void)drawing;
}

TEST_F(PlayerPresentationSampleTest, AFireSpellShowsTheHandFliesAndBurstsOnAWall) {
  BuildRoom();
  // The whole corridor in full light, so that the missile shows all the way.
  scene.System<engine::SceneDrawing>().Globals().SetFloat("_VuldoExteriorFullBright", 1.0f);
  auto& effects = scene.CreateNode("effects").AddComponent<VuldoSpellVfxRuntime>(assets);
  Run(0.02);
  const RgbaImage room = Shot("spell-room");
  effects.PlayPlayerOverlay(VuldoSpellElementV01::Fire);
  int impacts = 0;
  VuldoSpellVfxImpactV01 impact;
  const std::int32_t fire = Magic::FamilyIndex(VuldoSpellElementV01::Fire, 0);
  // The missile starts a little left of the middle and flies straight along z, so x must still be
  // -0.2 when it hits. The callback counts its calls, which would reveal a hit reported twice.
  ASSERT_TRUE(effects.LaunchProjectile(fire, {-0.2f, 0.45f, 0}, {0, 0, 1}, 20, nullptr,
                                       [&](const VuldoSpellVfxImpactV01& at) {
                                         ++impacts;
                                         impact = at;
                                       }));
  Run(0.1);
  const RgbaImage cast = Shot("spell-fire-hand-and-missile");
  EXPECT_TRUE(effects.OverlayActive());
  // The fire hand covers logical (166, 45) to (321, 147) of the world view: 80 + 166 × 1.5 on.
  EXPECT_GT(Changed(cast, room, 329, 68, 560, 220), 2000);
  Run(0.2);
  // Half way, left of the middle of the view.
  EXPECT_GT(Changed(Shot("spell-fire-flight"), room, 200, 120, 320, 240), 100);
  // Goes on by single frames, 60 at most, and stops at the hit. One long run could pass the whole
  // burst before it is looked at.
  for (int i = 0; i < 60 && impacts == 0; ++i) Run(1.0 / 60.0);
  ASSERT_EQ(impacts, 1);
  ASSERT_NE(impact.Collider, nullptr);
  // Where it flew, a classic unit short of the wall's face at z 6.5.
  EXPECT_FLOAT_EQ(impact.Position.z, 6.5f - 1.0f / 128);
  EXPECT_FLOAT_EQ(impact.Position.x, -0.2f);
  EXPECT_EQ(effects.ActiveExplosionCount(), 1);
  const RgbaImage burst = Shot("spell-fire-burst");
  EXPECT_GT(Changed(burst, room, 200, 120, 320, 240), 100);
  // Two seconds are enough for the burst and the hand to end, so the last picture must match the
  // empty room exactly.
  Run(2.0);
  EXPECT_EQ(effects.ActiveWorldVfxCount(), 0);
  EXPECT_FALSE(effects.OverlayActive());
  EXPECT_EQ(Changed(Shot("spell-fire-gone"), room, 0, 0, Width, Height), 0);
}

TEST_F(PlayerPresentationSampleTest, AWanderlightLightsTheCorridorAsItGoesAndAPausedArrowHangs) {
  BuildRoom();
  auto& effects = scene.CreateNode("effects").AddComponent<VuldoSpellVfxRuntime>(assets);
  Run(0.02);
  // Here the corridor keeps its ordinary light, so the changes below can come from the light that
  // the spell carries.
  const RgbaImage dark = Shot("wanderlight-dark");
  ASSERT_TRUE(effects.LaunchWanderlight(256, {0, 0.5f, 0.5f}, {0, 0, 1}, nullptr));
  Run(0.3);
  const RgbaImage near = Shot("wanderlight-near");
  Run(0.3);
  const RgbaImage far = Shot("wanderlight-far");
  EXPECT_GT(Changed(near, dark, 0, 0, Width, Height), 2000);
  // The two pictures must differ from each other too, which shows that the light moves on and does
  // not stay where it began.
  EXPECT_GT(Changed(far, near, 0, 0, Width, Height), 2000);
  Run(2.5);
  EXPECT_EQ(effects.ActiveWorldVfxCount(), 0);
  EXPECT_EQ(Changed(Shot("wanderlight-gone"), dark, 0, 0, Width, Height), 0);

  bool paused = true;
  // The arrow asks for the pause through a callback that refers to the local variable, so changing
  // the variable later is enough to release it.
  ASSERT_TRUE(effects.LaunchArrow({0, 0.45f, 0.2f}, {0, 0, 1}, nullptr, nullptr, [&] { return paused; }));
  Run(1.0);
  engine::Node* arrow = effects.GetNode().FindChild("ARROW_PROJECTILE__SOURCE_1B");
  ASSERT_NE(arrow, nullptr);
  // After a second on pause the arrow hangs at 0.2 + 1.5625 = 1.7625: ahead of its launch point,
  // but no further.
  EXPECT_FLOAT_EQ(arrow->Position().z, 0.2f + 1.5625f);
  const RgbaImage hanging = Shot("arrow-paused");
  EXPECT_GT(Changed(hanging, dark, 0, 0, Width, Height), 50);
  paused = false;
  Run(0.5);
  // Half a second after the release it has covered more than 5.0 - 1.7625 = 3.2375 units. The same
  // node is read again, so the arrow must not have been removed yet.
  EXPECT_GT(arrow->Position().z, 5.0f);
}

}  // namespace
}  // namespace vuldo::testing
