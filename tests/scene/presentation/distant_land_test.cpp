/*
 * Checks how a profile of horizon cards, with an optional volcano, becomes renderers around the
 * camera. Profile and Volcano build valid data in memory, and the fixture fills a catalog with
 * materials under the same identities, which Configure needs to find. From there the tests follow
 * the placed cards through queue order, size and bearing, then camera movement and volcano time,
 * and last the refusals. A land accepts Configure once, so a test that needs a second configured
 * land puts it on another node.
 */
#include "scene/presentation/distant_land.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/presentation/classic_materials.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using Land = VuldoDistantLandRuntimeV01;
using engine::Vec3;
// Cards, profile and catalog entries all carry this one mode, so they agree by construction.
constexpr const char* kCutout = "INDEX_0_BINARY_CUTOUT";

// Builds a profile that passes ValidateProfile, so a test can spoil one field at a time. Card
// indices count from 0 but picture names from 001. Angles step by a quarter turn and wrap: five
// cards get 0, 128, 256, 384 and 0 again. The draw count follows the number of cards, 2 × 2 + 1 =
// 5 for two of them.
VuldoSettlementDistantLandProfileV01 Profile(int cards, std::string climate = "MOUNT",
                                             std::string prefix = "MOUNT") {
  VuldoSettlementDistantLandProfileV01 profile;
  profile.ProfileId = "VULDO-SETTLEMENT-DISTANT-LAND-P03-S01";
  profile.ClimateFamily = std::move(climate);
  profile.StaticCardCount = cards;
  for (int i = 0; i < cards; ++i)
    profile.StaticCards.push_back(
        {i, fmt::format("{}{:03}.IMG#frame:0", prefix, i + 1), i * 128 % 512, 20000, kCutout});
  profile.GeneratorDrawCount = 2 * cards + 1;
  profile.GeneratorIsolationPolicy = "ORIGINAL_SKY_RNG_CALLER_STATE_SAVED_AND_RESTORED";
  profile.PlacementPolicy = "CAMERA_RELATIVE_HORIZON_PRESERVE_ANGLE_AND_SOURCE_PIXEL_ANGULAR_SIZE";
  profile.TransparencyMode = kCutout;
  return profile;
}

// Seven frames at 18 a second; the animation test relies on both numbers.
VuldoSettlementDistantLandVolcanoV01 Volcano() {
  VuldoSettlementDistantLandVolcanoV01 volcano;
  volcano.SourceFamilyId = "VOLCANO2.DFA";
  for (int i = 0; i < 7; ++i)
    volcano.FrameTextureIdentities.push_back(fmt::format("VOLCANO2.DFA#frame:{}", i));
  volcano.Angle512 = 300;
  volcano.RadiusVuldoUnits = 20000;
  volcano.FrameRate = 18;
  return volcano;
}

class DistantLandTest : public SceneTest {
 protected:
  // The shaders are registered first because add looks each one up by name. The members below have
  // their initial values before this body runs, so the library and the catalog can already be
  // used.
  DistantLandTest() {
    VuldoClassicShadersV01::Register(shaders);
    std::vector<VuldoPresentationMaterialEntryV01> entries;
    const auto add = [&](std::string identity, std::string_view shader) {
      auto material = std::make_shared<engine::Material>(shaders.Require(shader), identity);
      // The 64 × 32 texture decides the size of a card in the scene: the placement test expects
      // 360 × 180 from it.
      entries.push_back({identity, "", "", kCutout, std::make_shared<engine::Texture>(64, 32), material});
    };
    for (int i = 1; i <= 5; ++i)
      add(fmt::format("MOUNT{:03}.IMG#frame:0", i), VuldoClassicShaderNamesV01::Cutout);
    for (int i = 0; i < 7; ++i)
      add(fmt::format("VOLCANO2.DFA#frame:{}", i), VuldoClassicShaderNamesV01::Cutout);
    // TEMP001 has the opaque shader on purpose: a profile that uses it is valid in itself but must
    // be refused by Configure.
    add("TEMP001.IMG#frame:0", VuldoClassicShaderNamesV01::Opaque);
    add("TEMP002.IMG#frame:0", VuldoClassicShaderNamesV01::Cutout);
    catalog->SetMaterials(std::move(entries));
  }
  Land& AddLand() { return root.AddComponent<Land>(); }

  engine::ShaderLibrary shaders;
  std::shared_ptr<VuldoPresentationAssetCatalogV01> catalog =
      std::make_shared<VuldoPresentationAssetCatalogV01>();
  std::shared_ptr<engine::Mesh> plane = engine::Mesh::UnitQuad();
  // The environment is declared before the root, which takes it as parent; members are initialised
  // in the order of declaration.
  engine::Node& environment = scene.CreateNode("VULDO_MAP_ENVIRONMENT_ROOT_V01");
  engine::Node& root = scene.CreateNode("VULDO_DISTANT_LAND_ROOT_V01", &environment);
};

TEST_F(DistantLandTest, FiveCardsAndAVolcanoStandInQueueOrderAtTheirBearingsAndAngularSizes) {
  VuldoSettlementDistantLandProfileV01 profile = Profile(5);
  profile.QeldmoorVolcano = Volcano();
  Land& land = AddLand();
  land.Configure("CITY_01", profile, catalog, plane, 1000.0f);
  EXPECT_EQ(land.Result, "PASS");
  EXPECT_EQ(land.GeneratedRendererCount, 6);
  EXPECT_EQ(land.BackgroundRenderQueueMin, 2501);
  EXPECT_EQ(land.BackgroundRenderQueueMax, 2509);
  // Five card materials and one for each of the seven volcano frames make twelve, though only six
  // renderers exist.
  EXPECT_EQ(land.OwnedMaterialCount(), 12u);
  ASSERT_EQ(land.StaticRenderers.size(), 5u);
  // Cards take queues 2501 to 2505 in profile order, so a later card is drawn over an earlier one.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(land.StaticRenderers[k]->GetMaterial()->Queue(), 2501 + k);
  const auto& card0 = land.StaticRenderers[0]->GetNode();
  EXPECT_EQ(card0.Name(), "DISTANT_LAND_STATIC_00_MOUNT001_IMG_FRAME_0");
  EXPECT_EQ(land.VolcanoRenderer->GetNode().Name(), "DISTANT_LAND_VOLCANO_VOLCANO2_DFA");
  EXPECT_EQ(land.StaticRenderers[0]->GetMaterial()->GetFloat("_ZWrite"), 0.0f);
  EXPECT_EQ(land.VolcanoRenderer->GetMaterial()->GetFloat("_VuldoHorizonSrcBlend"), 5.0f);

  // Radius 900: a picture of 64 × 32 becomes 360 × 180 with its centre 45 above the eye. Angle 0 is +z,
  // 128 is -x, 384 is +x.
  EXPECT_FLOAT_EQ(land.ProxyRadiusPrism, 900.0f);
  // The radius is 0.9 of the distance given, 1000. A width of 360 at 900 is 0.4 for 64 pixels, so
  // the angular size stays the same at any radius. With its centre at 45 and a height of 180, a
  // card reaches from -45 to 135 and its foot lies below eye level.
  EXPECT_EQ(card0.LocalScale(), Vec3(360.0f, 180.0f, 1.0f));
  const struct {
    int Card;
    Vec3 Position;
  } bearings[] = {{0, {0.0f, 45.0f, 900.0f}}, {1, {-900.0f, 45.0f, 0.0f}}, {3, {900.0f, 45.0f, 0.0f}}};
  for (const auto& b : bearings) {
    const Vec3 p = land.StaticRenderers[b.Card]->GetNode().LocalPosition();
    EXPECT_NEAR(p.x, b.Position.x, 1e-2f);
    EXPECT_NEAR(p.y, b.Position.y, 1e-4f);
    EXPECT_NEAR(p.z, b.Position.z, 1e-2f);
  }
  EXPECT_VULDO_ERROR(land.Configure("CITY_01", profile, catalog, plane, 1000.0f), ErrorKind::InvalidOperation,
                     "DISTANT_LAND_RUNTIME_ALREADY_CONFIGURED");
}

TEST_F(DistantLandTest, TheCardsFollowTheCameraButKeepTheirCompassBearings) {
  engine::Camera& camera = AddMainCamera({10.0f, 1.5f, -40.0f});
  // The camera is turned by 70 degrees, so a card that took over its rotation would leave the +z
  // axis. Only the position is followed, at a radius of 128 × 0.9 = 115.2.
  camera.GetNode().SetEulerAngles({0.0f, 70.0f, 0.0f});
  Land& land = AddLand();
  land.Configure("CITY_01", Profile(2), catalog, plane, 128.0f);
  Frame();
  const Vec3 eye = camera.GetNode().Position();
  const Vec3 north = land.StaticRenderers[0]->GetNode().Position() - eye;
  EXPECT_NEAR(north.x, 0.0f, 1e-3f);
  EXPECT_NEAR(north.z, 115.2f, 1e-3f);
  // After a long move the offset from the eye must be what it was; the card's world position alone
  // would say nothing.
  camera.GetNode().SetPosition({-300.0f, 1.5f, 900.0f});
  Frame();
  const Vec3 moved = land.StaticRenderers[0]->GetNode().Position() - camera.GetNode().Position();
  EXPECT_NEAR(moved.x, north.x, 1e-3f);
  EXPECT_NEAR(moved.z, north.z, 1e-3f);
}

TEST_F(DistantLandTest, TheVolcanoStepsAtEighteenFramesASecond) {
  VuldoSettlementDistantLandProfileV01 profile = Profile(2);
  profile.QeldmoorVolcano = Volcano();
  Land& land = AddLand();
  land.Configure("CITY_01", profile, catalog, plane, 128.0f);
  // 0.1 s is 1.8 frames, shown as frame 1. The elapsed time is summed before it is rounded down:
  // rounding each step alone would give 1 + 5 = 6 after the next call, not 0.
  land.AdvanceAnimation(0.1);
  EXPECT_EQ(land.VolcanoFrame(), 1);
  land.AdvanceAnimation(0.3);
  EXPECT_EQ(land.VolcanoFrame(), 0) << "0.4 s is 7.2 frames: a whole loop and one";
  EXPECT_VULDO_ERROR(land.AdvanceAnimation(-0.1), ErrorKind::ArgumentOutOfRange, ::testing::_);

  VuldoSettlementDistantLandProfileV01 still = Profile(2);
  still.QeldmoorVolcano = Volcano();
  still.QeldmoorVolcano->SourceFamilyId = "VOLCANO3.IMG";
  still.QeldmoorVolcano->FrameTextureIdentities = {"VOLCANO3.IMG#frame:0"};
  // A single picture needs no rate, so 0 is valid here, while seven frames with a rate of 0 are
  // refused in the test below.
  still.QeldmoorVolcano->FrameRate = 0;
  EXPECT_NO_THROW(Land::ValidateProfile(still));
  // This land has no volcano, so even a negative step passes without an error.
  Land& plain = scene.CreateNode("other").AddComponent<Land>();
  plain.Configure("CITY_02", Profile(2), catalog, plane, 128.0f);
  EXPECT_NO_THROW(plain.AdvanceAnimation(-1.0)) << "nothing to animate";
}

TEST_F(DistantLandTest, AProfileOutOfShapeIsRefused) {
  // Each case starts from a fresh valid profile and gets one change, so the message can only come
  // from that change.
  const auto broken = [](auto change) {
    VuldoSettlementDistantLandProfileV01 profile = Profile(2);
    change(profile);
    return profile;
  };
  // A card's index must equal its place in the list, the count must match the list, and an angle
  // must stay below 512. DESERT is a known climate whose pictures are not MOUNT, so it gives a
  // mismatch; SWAMP is no known family and gives a different message.
  const struct {
    VuldoSettlementDistantLandProfileV01 Profile;
    const char* Message;
  } cases[] = {
      {broken([](auto& p) { std::swap(p.StaticCards[0].CardIndex, p.StaticCards[1].CardIndex); }),
       "DISTANT_LAND_PROFILE_INVALID"},
      {broken([](auto& p) { p.StaticCardCount = 1; }), "DISTANT_LAND_PROFILE_INVALID"},
      {broken([](auto& p) { p.StaticCards[1].Angle512 = 512; }), "DISTANT_LAND_PROFILE_INVALID"},
      {broken([](auto& p) { p.GeneratorDrawCount = 4; }), "DISTANT_LAND_PROFILE_INVALID"},
      {broken([](auto& p) { p.ClimateFamily = "DESERT"; }), "DISTANT_LAND_CLIMATE_ASSET_MISMATCH"},
      {broken([](auto& p) { p.ClimateFamily = "SWAMP"; }), "DISTANT_LAND_CLIMATE_FAMILY_INVALID"},
      {broken([](auto& p) {
         p.QeldmoorVolcano = Volcano();
         p.QeldmoorVolcano->FrameRate = 0;
       }),
       "DISTANT_LAND_VOLCANO_PROFILE_INVALID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_VULDO_ERROR(Land::ValidateProfile(c.Profile), ErrorKind::InvalidOperation, c.Message);
  }
  EXPECT_NO_THROW(Land::ValidateProfile(Profile(2, "TEMPERATE", "TEMP")));
  // ValidateProfile accepts this profile because it gets no catalog to look in. Configure does
  // look up the materials, and its message names the first card with an unsuitable shader.
  EXPECT_VULDO_ERROR(AddLand().Configure("CITY_01", Profile(2, "TEMPERATE", "TEMP"), catalog, plane, 128.0f),
                     ErrorKind::InvalidOperation,
                     "DISTANT_LAND_BACKGROUND_SHADER_CONTRACT_REQUIRED:TEMP001.IMG#frame:0");
  EXPECT_VULDO_ERROR(
      scene.CreateNode("x").AddComponent<Land>().Configure("CITY_01", Profile(2), catalog, plane, 0.0f),
      ErrorKind::ArgumentOutOfRange, ::testing::_);
}

}  // namespace
}  // namespace vuldo::testing
