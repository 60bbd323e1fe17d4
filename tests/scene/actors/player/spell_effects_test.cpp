/*
 * Drives the spell effect runtime through launches, ticks and impacts, and checks the positions,
 * counters, effect nodes and error codes that result. The fixture puts a runtime on a scene node
 * and gives it providers that make frames and a material when asked, with flags that let a test
 * spoil what they return. Time moves only through Step: a missile covers 200 classic units
 * (1.5625) inside its launch call, then 100 (0.78125) a tick. Handlers and pause checks capture
 * test locals by reference, so those locals must outlive the effect that calls them.
 */
#include "scene/actors/player/spell_effects.h"

#include <cmath>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/collision/collider.h"
#include "rules/rpg/magic/presentation.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/presentation/presentation_fixture.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using engine::Vec3;
using Runtime = VuldoSpellVfxRuntime;
namespace Magic = VuldoSpellPresentationAuthorityV01;

// One animation frame and one flight tick, in seconds. Steps of exactly this length make positions
// countable: n ticks after launch a missile stands at 1.5625 + n × 0.78125 along its line.
constexpr double Tick = 1.0 / 12.0;
constexpr std::int32_t Fire = 4;

// Each entry is a texture of its own with only a size set, since the runtime's checks here concern
// frame counts and dimensions.
VuldoSpriteFrames Frames(std::size_t count, std::int32_t width = 16, std::int32_t height = 16) {
  VuldoSpriteFrames frames;
  for (std::size_t i = 0; i < count; ++i) frames.push_back(std::make_shared<engine::Texture>(width, height));
  return frames;
}

// The tolerance is far below one classic unit (1/128, about 0.0078), so a burst that is off by a
// single unit still fails.
void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The providers capture the fixture and read its flags at the moment they are asked, so a test
// must set a flag before the first use of the binding it wants spoiled. A binding already taken is
// not asked for again.
class SpellEffectsTest : public SceneTest {
 protected:
  SpellEffectsTest() : runtime(scene.CreateNode("effects").AddComponent<Runtime>()) {
    runtime.BindLazyHydratedAssetProviders(
        [this](std::int32_t index) -> std::optional<VuldoSpellVfxFamilyBindingV01> {
          ++family_asks;
          // The second set has three frames, which gives a burst its length of 3/12 of a second.
          // With wrong_code set, every index gets the code of family 0, so index 0 itself would
          // still match.
          return VuldoSpellVfxFamilyBindingV01{std::string(Magic::FamilyCodeAt(wrong_code ? 0 : index)),
                                               Frames(2), Frames(3)};
        },
        [this](VuldoSpellElementV01 element) -> std::optional<VuldoSpellOverlayBindingV01> {
          const auto& geometry = Magic::OverlayGeometry(element);
          return VuldoSpellOverlayBindingV01{
              element, Frames(8, geometry.Width, geometry.Height + overlay_height_error)};
        },
        [this](const std::shared_ptr<engine::Texture>& seed) {
          auto material =
              std::make_shared<engine::Material>(shaders.Require(VuldoClassicShaderNamesV01::Cutout));
          material->SetTexture(VuldoClassicShaderNamesV01::MainTexture, seed);
          return material;
        });
  }

  // The returned collider is compared by address with the one in the impact report. Passing a
  // parent makes the box part of that node's body, which is how a caster gets a collider of its
  // own.
  engine::Collider& Wall(Vec3 centre, Vec3 size, engine::Node* parent = nullptr) {
    engine::Node& node = scene.CreateNode("wall", parent);
    node.SetPosition(centre);
    auto& box = node.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    return box;
  }

  // Whether the handler ran, what it got, and what it does.
  struct Report {
    int Calls = 0;
    VuldoSpellVfxImpactV01 Impact;
  };
  // The report is held by reference and must stay alive until the missile has burst, vanished or
  // been reset.
  Runtime::ImpactHandler Into(Report& report) {
    return [&report](const VuldoSpellVfxImpactV01& impact) {
      ++report.Calls;
      report.Impact = impact;
    };
  }

  // Reads the shader globals rather than the runtime, so the tests see the values that were
  // published for drawing.
  const std::vector<engine::Vec4>& Lights() {
    return Globals().GetArray(VuldoClassicShaderNamesV01::Wanderlights);
  }
  int LightCount() { return Globals().GetInt(VuldoClassicShaderNamesV01::WanderlightCount); }
  // Missiles and their bursts share one node name, so this finds either, and null once neither is
  // left.
  engine::Node* Effect(std::string_view name) { return runtime.GetNode().FindChild(name); }

  engine::ShaderLibrary shaders = ClassicShaders();
  Runtime& runtime;
  int family_asks = 0;
  bool wrong_code = false;
  std::int32_t overlay_height_error = 0;
};

TEST_F(SpellEffectsTest, ASpellThatMeetsAWallWithinItsFirstStepBurstsBeforeTheLaunchReturns) {
  engine::Collider& wall = Wall({0, 0.5f, 1.5f}, {4, 4, 1});
  bool launched = false;
  Report report;
  // The launch step reaches z 1.5625 and the wall's face is at z 1, so the hit falls inside the
  // call. The direction has length 2 and still gives the same flight, so it need not be
  // normalised. The handler is written out here because it must see that launched is still false.
  const bool result = runtime.LaunchProjectile(Fire, {0.2f, 0.5f, 0}, {0, 0, 2}, 10, nullptr,
                                               [&](const VuldoSpellVfxImpactV01& impact) {
                                                 EXPECT_FALSE(launched);
                                                 ++report.Calls;
                                                 report.Impact = impact;
                                               });
  launched = result;
  EXPECT_TRUE(result);
  ASSERT_EQ(report.Calls, 1);
  EXPECT_EQ(report.Impact.Collider, &wall);
  EXPECT_EQ(report.Impact.FamilyIndex, Fire);
  // The wall's face is at z 1: the burst stands a classic unit short of it, ten classic units lower.
  ExpectNear(report.Impact.Position, {0.2f, 0.421875f, 0.9921875f});
  EXPECT_EQ(runtime.TotalImpactCount(), 1);
  EXPECT_EQ(runtime.ActiveProjectileCount(), 0);
  EXPECT_EQ(runtime.ActiveExplosionCount(), 1);
  EXPECT_EQ(runtime.LastFamilyIndex(), Fire);
  engine::Node* burst = Effect("SPELL_VFX__SOURCE_CFA");
  ASSERT_NE(burst, nullptr);
  ExpectNear(burst->Position(), {0.2f, 0.421875f, 0.9921875f});

  // Three burst frames at 12 a second, then it is gone.
  runtime.Step(Tick);
  runtime.Step(Tick);
  EXPECT_EQ(runtime.ActiveExplosionCount(), 1);
  // A little more than a tick: 2/12 + 0.1 is 0.267 seconds, clear of the burst's 0.25, so rounding
  // cannot leave the last frame showing.
  runtime.Step(0.1);
  EXPECT_EQ(runtime.ActiveWorldVfxCount(), 0);
  EXPECT_EQ(Effect("SPELL_VFX__SOURCE_CFA"), nullptr);
  EXPECT_EQ(report.Calls, 1);
}

TEST_F(SpellEffectsTest, ASpellBurstsWhereItsDistanceRunsOutTenClassicUnitsLower) {
  engine::Node& map = scene.CreateNode("map");
  map.SetPosition({10, 0, 20});
  // With the map root away from the origin, a burst that snapped to the map's cells or mixed map
  // and world coordinates would miss the expected points.
  runtime.CoordinateMapRoot = engine::Handle<engine::Node>(map);
  const struct {
    Vec3 Origin;
    float Distance;
    Vec3 Burst;
  } cases[] = {
      // Half a cell east, not drawn to the middle or a corner of a cell.
      {{13.2f, 1, 25.2f}, 0.5f, {13.7f, 0.921875f, 25.2f}},
      // A distance of 1 ends inside the spawn step.
      {{13.2f, 1, 20.2f}, 1.0f, {14.2f, 0.921875f, 20.2f}},
  };
  for (const auto& c : cases) {
    Report report;
    EXPECT_TRUE(runtime.LaunchProjectile(Fire, c.Origin, {1, 0, 0}, c.Distance, nullptr, Into(report)));
    ASSERT_EQ(report.Calls, 1);
    // Running out of distance is reported like a hit but with a null collider, and the burst is
    // not pulled back along the line: 13.2 + 0.5 gives 13.7 exactly.
    EXPECT_EQ(report.Impact.Collider, nullptr);
    ExpectNear(report.Impact.Position, c.Burst);
  }
}

TEST_F(SpellEffectsTest, AMissilePassesThroughItsCastersOwnBodyAndFliesNineAndAThirdUnitsASecond) {
  engine::Node& caster = scene.CreateNode("caster");
  // The missile starts at the centre of this box, so without the caster exemption it would burst
  // during the launch call.
  Wall({0, 0.5f, 0}, {1, 1, 1}, &caster);
  engine::Collider& far_wall = Wall({0, 0.5f, 5.5f}, {4, 4, 1});
  Report report;
  ASSERT_TRUE(runtime.LaunchProjectile(Fire, {0, 0.5f, 0}, {0, 0, 1}, 40, &caster, Into(report)));
  EXPECT_EQ(report.Calls, 0);
  engine::Node* missile = Effect("SPELL_VFX__SOURCE_CFA");
  ExpectNear(missile->Position(), {0, 0.5f, 1.5625f});
  // Two steps of 50 classic units a tick.
  runtime.Step(Tick);
  ExpectNear(missile->Position(), {0, 0.5f, 2.34375f});
  // The wall's face is at z 5. After 2.34375 come 3.125, 3.90625 and 4.6875, and the fourth tick
  // of this loop crosses it; the limit of 8 only keeps a missile that never bursts from looping
  // forever.
  for (int i = 0; i < 8 && report.Calls == 0; ++i) runtime.Step(Tick);
  ASSERT_EQ(report.Calls, 1);
  EXPECT_EQ(report.Impact.Collider, &far_wall);
  ExpectNear(report.Impact.Position, {0, 0.421875f, 4.9921875f});
}

// For the box on the right, the near edge is at x 0.13 - 0.05 = 0.08, inside the radius of 0.12,
// so the burst moves to x 0.08. The box below has its top at 0.42, and 0.42 - 0.078125 gives
// 0.341875. A radius of 0 acts as a ray, misses the side box and bursts at its full distance, z 4.
TEST_F(SpellEffectsTest, AMissileSweepsItsRadiusAndBurstsWhereItMetWhatItStruck) {
  // Bodies near a missile flying along z at height 0.5, their near faces at z 2. A ray meets only the one
  // straight ahead; a missile of radius 0.12 meets the others by an edge, and bursts on that edge, not on
  // its own line: a classic unit short of the face and ten classic units lower.
  const struct {
    const char* Name;
    Vec3 Centre;
    Vec3 Size;
    float Radius;
    bool Struck;
    Vec3 Burst;
  } cases[] = {
      {"ahead", {0, 0.5f, 2.05f}, {0.4f, 0.4f, 0.1f}, 0.12f, true, {0, 0.421875f, 1.9921875f}},
      {"ahead, ray", {0, 0.5f, 2.05f}, {0.4f, 0.4f, 0.1f}, 0.0f, true, {0, 0.421875f, 1.9921875f}},
      {"right", {0.13f, 0.5f, 2.05f}, {0.1f, 4, 0.1f}, 0.12f, true, {0.08f, 0.421875f, 1.9921875f}},
      {"right, ray", {0.13f, 0.5f, 2.05f}, {0.1f, 4, 0.1f}, 0.0f, false, {0, 0.421875f, 4}},
      {"left", {-0.13f, 0.5f, 2.05f}, {0.1f, 4, 0.1f}, 0.12f, true, {-0.08f, 0.421875f, 1.9921875f}},
      {"below", {0, 0.37f, 2.05f}, {0.4f, 0.1f, 0.1f}, 0.12f, true, {0, 0.341875f, 1.9921875f}},
  };
  for (const auto& c : cases) {
    engine::Collider& box = Wall(c.Centre, c.Size);
    Report report;
    ASSERT_TRUE(runtime.LaunchProjectile(Fire, {0, 0.5f, 0}, {0, 0, 1}, 4, nullptr, Into(report), c.Radius));
    for (int i = 0; i < 8 && report.Calls == 0; ++i) runtime.Step(Tick);
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(report.Calls, 1);
    EXPECT_EQ(report.Impact.Collider, c.Struck ? &box : nullptr);
    ExpectNear(report.Impact.Position, c.Burst);
    ExpectNear(Effect("SPELL_VFX__SOURCE_CFA")->Position(), c.Burst);
    // Clears the burst before the next case, since Effect looks up by name and could find the old
    // one. The box goes too, or it would stand in the path of later missiles.
    runtime.ResetPresentation();
    scene.Destroy(box.GetNode());
  }
}

TEST_F(SpellEffectsTest, AMissileMeetsACreatureThatStepsIntoItsSphereBetweenTicks) {
  engine::Node& caster = scene.CreateNode("caster");
  Wall({0, 0.5f, 0}, {0.4f, 1, 0.4f}, &caster);
  // Within the sphere where it leaves, as the aim's sweep it passes what holds its start.
  Wall({0.15f, 0.5f, 0}, {0.1f, 1, 0.1f});
  Report report;
  // The bystander's near edge is at x 0.1, already inside the radius of 0.12 at the start, yet the
  // launch must not report it.
  ASSERT_TRUE(runtime.LaunchProjectile(Fire, {0, 0.5f, 0}, {0, 0, 1}, 10, &caster, Into(report), 0.12f));
  EXPECT_EQ(report.Calls, 0);
  // Beside the missile, now at z 1.5625, and within its radius, but not over its centre: it bursts on the
  // body's near side.
  engine::Collider& body = Wall({0.1f, 0.5f, 1.5625f}, {0.1f, 1, 0.1f});
  runtime.Step(Tick);
  ASSERT_EQ(report.Calls, 1);
  EXPECT_EQ(report.Impact.Collider, &body);
  // The sphere already overlaps the body when the tick begins, so z is one classic unit back from
  // the missile's own position, not from the body's face at 1.5125. The near side in x is 0.1 -
  // 0.05.
  ExpectNear(report.Impact.Position, {0.05f, 0.421875f, 1.5625f - 1.0f / 128});
}

TEST_F(SpellEffectsTest, AnArrowHangsWhilePausedAndVanishesUnreportedAfterThirtyTicks) {
  runtime.ArrowFrames = Frames(6);
  bool paused = true;
  Report report;
  ASSERT_TRUE(runtime.LaunchArrow({0, 0.5f, 0}, {0, 0, 3}, nullptr, Into(report), [&] { return paused; }));
  engine::Node* arrow = Effect("ARROW_PROJECTILE__SOURCE_1B");
  ASSERT_NE(arrow, nullptr);
  ExpectNear(arrow->Position(), {0, 0.5f, 1.5625f});
  // Three seconds is longer than the arrow's whole life of 30 ticks, so this also shows that
  // paused time does not age it.
  runtime.Step(3.0);
  ExpectNear(arrow->Position(), {0, 0.5f, 1.5625f});
  EXPECT_EQ(runtime.ActiveProjectileCount(), 1);

  paused = false;
  for (int tick = 1; tick <= 29; ++tick) runtime.Step(Tick);
  // 1.5625 + 29 × 0.78125.
  ExpectNear(arrow->Position(), {0, 0.5f, 24.21875f});
  EXPECT_EQ(runtime.ActiveProjectileCount(), 1);
  // The thirtieth tick ends the flight without calling the handler or adding to the impact count,
  // unlike a spell that runs out of distance.
  runtime.Step(Tick);
  EXPECT_EQ(runtime.ActiveWorldVfxCount(), 0);
  EXPECT_EQ(report.Calls, 0);
  EXPECT_EQ(runtime.TotalImpactCount(), 0);
  // Arrows leave the spell family alone.
  EXPECT_EQ(runtime.LastFamilyIndex(), -1);
}

TEST_F(SpellEffectsTest, ArrowAndBloodWithoutFramesNeedTheClassicFiles) {
  // No player presentation assets are bound here, so unset frames cannot be read.
  EXPECT_VULDO_ERROR(runtime.LaunchArrow({0, 0, 0}, {0, 0, 1}, nullptr, nullptr, nullptr),
                     ErrorKind::InvalidOperation, "ARROW_DIRECT_SOURCE_REQUIRED");
  EXPECT_VULDO_ERROR(runtime.PlayCombatBlood(Vec3(0, 0, 0)), ErrorKind::InvalidOperation,
                     "COMBAT_BLOOD_DIRECT_SOURCE_REQUIRED");
  // A refused launch must leave no half-made effect behind.
  EXPECT_EQ(runtime.ActiveWorldVfxCount(), 0);
  runtime.BloodFrames = Frames(5, 51, 44);
  runtime.PlayCombatBlood(Vec3(0, 0.5f, 0));
  EXPECT_EQ(runtime.ActiveWorldVfxCount(), 1);
}

TEST_F(SpellEffectsTest, AnArrowThatHitsReportsItsOwnFamily) {
  runtime.ArrowFrames = Frames(6);
  engine::Collider& wall = Wall({0, 0.5f, 3.5f}, {4, 4, 1});
  Report report;
  ASSERT_TRUE(runtime.LaunchArrow({0.3f, 0.5f, 0}, {0, 0, 1}, nullptr, Into(report), nullptr));
  for (int i = 0; i < 4; ++i) runtime.Step(Tick);
  ASSERT_EQ(report.Calls, 1);
  EXPECT_EQ(report.Impact.FamilyIndex, 27);
  EXPECT_EQ(report.Impact.Collider, &wall);
  // An arrow is reported right on the wall's face at z 3, without the setback and drop of a spell
  // burst, and it leaves no burst effect.
  ExpectNear(report.Impact.Position, {0.3f, 0.5f, 3.0f});
  EXPECT_EQ(runtime.ActiveWorldVfxCount(), 0);

  runtime.ArrowFrames = Frames(5);
  EXPECT_VULDO_ERROR(runtime.LaunchArrow({0, 0, 0}, {0, 0, 1}, nullptr, nullptr, nullptr),
                     ErrorKind::InvalidOperation, "ARROW_PROJECTILE_FRAMES_INVALID");
}

TEST_F(SpellEffectsTest, AWanderlightLightsTheMapAsItFliesAndGoesOutOnItsThirtiethTick) {
  ASSERT_TRUE(runtime.LaunchWanderlight(256, {1, 0.5f, 1}, {0, 0, 1}, nullptr));
  EXPECT_EQ(runtime.LastFamilyIndex(), 10);
  ASSERT_EQ(LightCount(), 1);
  EXPECT_EQ(Lights().size(), 12u);
  // The fourth component is the strength in world units, 256 / 128 = 2. The light starts at its
  // origin with no launch step, so z is still 1. Exact comparison works because these values are
  // exact binary fractions.
  EXPECT_EQ(Lights()[0], engine::Vec4(1, 0.5f, 1, 2));
  runtime.Step(Tick);
  EXPECT_EQ(Lights()[0], engine::Vec4(1, 0.5f, 1.78125f, 2));
  for (int tick = 2; tick <= 29; ++tick) runtime.Step(Tick);
  EXPECT_EQ(LightCount(), 1);
  // 29 ticks of two steps: 22.65625, short of its 23.4375.
  EXPECT_NEAR(Lights()[0].z, 1 + 22.65625f, 1e-4f);
  runtime.Step(Tick);
  EXPECT_EQ(LightCount(), 0);
  EXPECT_EQ(runtime.ActiveWorldVfxCount(), 0);
  EXPECT_EQ(runtime.TotalImpactCount(), 0);

  EXPECT_FALSE(runtime.LaunchWanderlight(0, {1, 0.5f, 1}, {0, 0, 1}, nullptr));
  ASSERT_TRUE(runtime.LaunchWanderlight(128, {1, 0.5f, 1}, {0, 0, 1}, nullptr));
  // A reset must also publish a count of zero, or the map would stay lit by a light that no longer
  // exists.
  runtime.ResetPresentation();
  EXPECT_EQ(LightCount(), 0);
}

TEST_F(SpellEffectsTest, TwelveLiveEffectsRefuseEveryLaunchButBlood) {
  runtime.ArrowFrames = Frames(6);
  // Uses each valid family index, 0 to 11, once, and fills the limit of twelve. A null handler is
  // allowed.
  for (int i = 0; i < 12; ++i)
    ASSERT_TRUE(runtime.LaunchProjectile(i, {float(i), 0, 0}, {0, 0, 1}, 30, nullptr, nullptr));
  EXPECT_FALSE(runtime.CanLaunchProjectile());
  EXPECT_FALSE(runtime.LaunchProjectile(0, {0, 0, 0}, {0, 0, 1}, 30, nullptr, nullptr));
  EXPECT_FALSE(runtime.LaunchArrow({0, 0, 0}, {0, 0, 1}, nullptr, nullptr, nullptr));
  EXPECT_FALSE(runtime.LaunchWanderlight(128, {0, 0, 0}, {0, 0, 1}, nullptr));
  // Blood goes past the limit, so the total can reach 13 while the projectile count stays at 12.
  runtime.PlayCombatBlood(Frames(5, 51, 44), {0, 0.5f, 0});
  EXPECT_EQ(runtime.ActiveWorldVfxCount(), 13);
  EXPECT_EQ(runtime.ActiveProjectileCount(), 12);

  runtime.ResetPresentation();
  EXPECT_EQ(runtime.ActiveWorldVfxCount(), 0);
  EXPECT_EQ(runtime.LastFamilyIndex(), -1);
  EXPECT_EQ(runtime.GetNode().ChildCount(), 0u);
}

TEST_F(SpellEffectsTest, RefusesALaunchThatCannotStartAndChangesNothing) {
  EXPECT_FALSE(runtime.LaunchProjectile(-1, {0, 0, 0}, {0, 0, 1}, 5, nullptr, nullptr));
  EXPECT_FALSE(runtime.LaunchProjectile(12, {0, 0, 0}, {0, 0, 1}, 5, nullptr, nullptr));
  EXPECT_FALSE(runtime.LaunchProjectile(Fire, {0, 0, 0}, {0, 0, 1}, 0, nullptr, nullptr));
  // A direction this short counts as none, so it is refused rather than normalised.
  EXPECT_FALSE(runtime.LaunchProjectile(Fire, {0, 0, 0}, {0, 0.0005f, 0}, 5, nullptr, nullptr));
  EXPECT_FALSE(runtime.LaunchArrow({0, 0, 0}, {0, 0, 0}, nullptr, nullptr, nullptr));
  EXPECT_EQ(runtime.ActiveWorldVfxCount(), 0);
  // The arguments are checked before the providers are asked, so a refused launch loads nothing.
  EXPECT_EQ(family_asks, 0);
  EXPECT_EQ(runtime.LazyWorldMaterializationCount(), 0);
}

TEST_F(SpellEffectsTest, BloodPlaysItsFiveFramesWhereItWasPlaced) {
  // Each set breaks one rule: width 50 instead of 51, then one frame too few, then one too many.
  for (const auto& frames : {Frames(5, 50, 44), Frames(4, 51, 44), Frames(6, 51, 44)})
    EXPECT_VULDO_ERROR(runtime.PlayCombatBlood(frames, {0, 0, 0}), ErrorKind::InvalidOperation,
                       "COMBAT_BLOOD_FRAME_FAMILY_INVALID");
  runtime.PlayCombatBlood(Frames(5, 51, 44), {2, 0.5f, 3});
  engine::Node* blood = Effect("COMBAT_BLOOD__SOURCE_BLOODEXP_CFA");
  ASSERT_NE(blood, nullptr);
  // 51 × 44 pixels at 128 a unit.
  EXPECT_EQ(blood->LocalScale(), Vec3(51.0f / 128, 44.0f / 128, 1));
  for (int i = 0; i < 4; ++i) runtime.Step(Tick);
  EXPECT_EQ(runtime.ActiveExplosionCount(), 1);
  // Five frames last 0.417 seconds; 4/12 + 0.1 is 0.433, just past the end.
  runtime.Step(0.1);
  EXPECT_EQ(runtime.ActiveWorldVfxCount(), 0);
}

// The handler runs in the middle of a step, so the runtime has to cope with its list of effects
// growing or being emptied under it.
TEST_F(SpellEffectsTest, AnImpactHandlerMayResetOrLaunchAgain) {
  Wall({0, 0.5f, 3.5f}, {4, 4, 1});
  int second = 0;
  ASSERT_TRUE(runtime.LaunchProjectile(
      Fire, {0, 0.5f, 0}, {0, 0, 1}, 20, nullptr, [&](const VuldoSpellVfxImpactV01&) {
        runtime.LaunchProjectile(Fire, {0, 0.5f, 0}, {0, 0, -1}, 20, nullptr,
                                 [&](const VuldoSpellVfxImpactV01&) { ++second; });
      }));
  for (int i = 0; i < 3 && runtime.TotalImpactCount() == 0; ++i) runtime.Step(Tick);
  ASSERT_EQ(runtime.TotalImpactCount(), 1);
  // The new missile made only its launch step in that frame.
  EXPECT_EQ(runtime.ActiveProjectileCount(), 1);
  EXPECT_EQ(second, 0);

  runtime.ResetPresentation();
  ASSERT_TRUE(runtime.LaunchProjectile(Fire, {0, 0.5f, 0}, {0, 0, 1}, 20, nullptr,
                                       [&](const VuldoSpellVfxImpactV01&) { runtime.ResetPresentation(); }));
  for (int i = 0; i < 3; ++i) runtime.Step(Tick);
  EXPECT_EQ(runtime.ActiveWorldVfxCount(), 0);
  // The wall is still there, so the second missile hits it too. The impact count goes to 2 because
  // a reset does not clear it.
  EXPECT_EQ(runtime.TotalImpactCount(), 2);
}

TEST_F(SpellEffectsTest, TakesEachBindingOnceAndChecksIt) {
  ASSERT_TRUE(runtime.LaunchProjectile(Fire, {0, 0, 0}, {0, 0, 1}, 20, nullptr, nullptr));
  ASSERT_TRUE(runtime.LaunchProjectile(Fire, {0, 0, 0}, {0, 0, 1}, 20, nullptr, nullptr));
  EXPECT_EQ(family_asks, 1);
  EXPECT_EQ(runtime.LazyFamilyMaterializationCount(), 1);
  EXPECT_EQ(runtime.LazyWorldMaterializationCount(), 1);
  EXPECT_VULDO_ERROR(runtime.RequireFamilyBinding(12), ErrorKind::InvalidOperation,
                     "SPELL_VFX_FAMILY_INDEX_INVALID:12");
  wrong_code = true;
  EXPECT_VULDO_ERROR(runtime.RequireFamilyBinding(3), ErrorKind::InvalidOperation,
                     "SPELL_VFX_FAMILY_BINDING_INVALID:3");
  // Only one of the family's two frame sets is filled in. That is an error, and the provider is
  // not used to complete it.
  runtime.Families[5].ProjectileFrames = Frames(1);
  EXPECT_VULDO_ERROR(runtime.RequireFamilyBinding(5), ErrorKind::InvalidOperation,
                     "SPELL_VFX_FAMILY_PARTIALLY_BOUND:5");
  // The launches above have already bound the world material, so validation gets as far as the
  // families and stops at the first, which was never taken.
  EXPECT_VULDO_ERROR(runtime.ValidateBindings(), ErrorKind::InvalidOperation,
                     "SPELL_VFX_FAMILY_BINDING_INVALID:0");

  // One pixel too tall is enough for the overlay to be refused.
  overlay_height_error = 1;
  EXPECT_VULDO_ERROR(runtime.RequireOverlayBinding(VuldoSpellElementV01::Fire), ErrorKind::InvalidOperation,
                     "SPELL_OVERLAY_BINDING_INVALID:Fire");
  EXPECT_VULDO_ERROR(runtime.RequireOverlayBinding(VuldoSpellElementV01::None), ErrorKind::InvalidOperation,
                     "SPELL_OVERLAY_NOT_DEFINED:None");

  auto& bare = scene.CreateNode("bare").AddComponent<Runtime>();
  EXPECT_FALSE(bare.LazyHydratedAssetProvidersBound());
  EXPECT_VULDO_ERROR(bare.RequireFamilyBinding(0), ErrorKind::InvalidOperation,
                     "SPELL_VFX_LAZY_FAMILY_PROVIDER_REQUIRED");
  EXPECT_VULDO_ERROR(bare.ValidateBindings(), ErrorKind::InvalidOperation,
                     "SPELL_VFX_WORLD_MATERIAL_REQUIRED");
  // The family list must keep its full length. This is checked before the provider, as the same
  // call on the same runtime now gives a different error.
  bare.Families.pop_back();
  EXPECT_VULDO_ERROR(bare.RequireFamilyBinding(0), ErrorKind::InvalidOperation,
                     "SPELL_VFX_LAZY_FAMILY_IDENTITY_INVALID");
}

TEST_F(SpellEffectsTest, PlaysTheCastingHandOnceAndPlacesItFromTheMiddleOfTheWorldView) {
  runtime.PlayPlayerOverlay(VuldoSpellElementV01::Fire);
  EXPECT_TRUE(runtime.OverlayActive());
  EXPECT_EQ(runtime.OverlayFrameIndex(), 0);
  runtime.Step(Tick);
  EXPECT_EQ(runtime.OverlayFrameIndex(), 1);
  // 1/12 + 0.5 is 7/12, which is the eighth and last frame, index 7. Another 0.1 passes the end at
  // 8/12.
  runtime.Step(0.5);
  EXPECT_EQ(runtime.OverlayFrameIndex(), 7);
  runtime.Step(0.1);
  EXPECT_FALSE(runtime.OverlayActive());
  EXPECT_EQ(runtime.OverlayFrameIndex(), -1);
  EXPECT_EQ(runtime.LazyOverlayMaterializationCount(), 1);

  runtime.PlayPlayerOverlay(VuldoSpellElementV01::None);
  EXPECT_FALSE(runtime.OverlayActive());
  EXPECT_EQ(runtime.OverlayElement(), VuldoSpellElementV01::None);

  // 640 × 400 doubles the logical screen: the fire hand is 166 logical pixels from the world view's left
  // and 45 from its top, 155 × 102 large.
  const VuldoViewportRectangleV01 rect =
      VuldoSpellHandOverlayV01::DestinationRect(VuldoSpellElementV01::Fire, 640, 400);
  EXPECT_EQ(rect, (VuldoViewportRectangleV01{332, 90, 310, 204}));
  // On 1280 × 720 the world view is 960 × 529.2 at x 160: scales 3 and 3.6.
  const VuldoViewportRectangleV01 wide =
      VuldoSpellHandOverlayV01::DestinationRect(VuldoSpellElementV01::Cold, 1280, 720);
  // The hand's 57 is counted from the middle of the 320 logical pixels, hence the added 160, while
  // the leading 160 is the real side margin, (1280 - 960) / 2. Together they give 160 + 217 × 3 =
  // 811. The two axes scale separately, so width uses 3 and height 3.6.
  EXPECT_NEAR(wide.X, 160 + (57 + 160) * 3.0f, 1e-3f);
  EXPECT_NEAR(wide.Y, 87 * 3.6f, 1e-3f);
  EXPECT_NEAR(wide.Width, 103 * 3.0f, 1e-3f);
  EXPECT_NEAR(wide.Height, 60 * 3.6f, 1e-3f);
}

}  // namespace
}  // namespace vuldo::testing
