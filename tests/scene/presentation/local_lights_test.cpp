/*
 * Checks how a map's lamps reach the shaders as a count and a fixed array of light slots in the
 * global shader values. A runtime is configured with lamps and intensities, then activated, which
 * makes it the scene's owner and publishes. Where the lamps outnumber the cap, the nearest to the
 * camera are chosen, and later frames may choose again. The cap and the owner belong to the scene,
 * so the tests also cover two maps that compete for it and what is left after a refusal.
 */
#include "scene/presentation/local_lights.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using ::testing::HasSubstr;
using Lights = VuldoClassicLocalLightRuntimeV01;

class LocalLightTest : public SceneTest {
 protected:
  // `count` lamps of intensity 10 along +x, lamp i at x = i.
  Lights& AddMap(std::string map_id, int count) {
    engine::Node& root = scene.CreateNode(map_id);
    std::vector<engine::Node*> lamps;
    for (int i = 0; i < count; ++i) {
      engine::Node& lamp = scene.CreateNode("lamp", &root);
      lamp.SetPosition({float(i), 0.0f, 0.0f});
      lamps.push_back(&lamp);
    }
    // Parentheses matter here: they make `count` entries of 10, where braces would make a list of
    // the two numbers.
    const std::vector<std::int32_t> intensities(count, 10);
    Lights& lights = root.AddComponent<Lights>();
    lights.Configure(map_id, lamps, intensities);
    return lights;
  }

  int Count() { return Globals().GetInt("_VuldoLocalLightCount"); }
  // The x positions of the published lights, in slot order.
  std::vector<float> PublishedX() {
    std::vector<float> xs;
    const auto& lights = Globals().GetArray("_VuldoLocalLights");
    // Reads no further than the published count, since the array keeps its 128 slots however few
    // lights are in use.
    for (int i = 0; i < Count(); ++i) xs.push_back(lights[i].x);
    return xs;
  }
  static std::vector<float> Range(int from, int to) {
    std::vector<float> xs;
    for (int i = from; i < to; ++i) xs.push_back(float(i));
    return xs;
  }
};

TEST_F(LocalLightTest, AllLightsThatFitArePublishedOnceInConfiguredOrder) {
  // From x = 50 a choice by distance would put lamp 50 first. As 100 lamps fit under the cap of
  // 128, the configured order stands.
  AddMainCamera({50.0f, 0.0f, 0.0f});
  Lights& lights = AddMap("dungeon", 100);
  lights.Activate();
  EXPECT_EQ(Count(), 100);
  EXPECT_EQ(PublishedX(), Range(0, 100));
  EXPECT_EQ(Globals().GetArray("_VuldoLocalLights").size(), 128u);
  // The w of a slot is the light's end radius: intensity 10 × 1.28 = 12.8.
  EXPECT_FLOAT_EQ(Globals().GetArray("_VuldoLocalLights")[7].w, 12.8f);

  // Nothing is chosen again: a moved lamp keeps its published place until the next publication.
  lights.GetNode().FirstChild()->SetPosition({-5.0f, 0.0f, 0.0f});
  // The camera moves 50 cells and a whole second passes, enough on both counts to choose again,
  // yet slot 0 keeps x = 0 because every lamp is already published.
  scene.MainCamera()->GetNode().SetPosition({0.0f, 0.0f, 0.0f});
  Frame(1.0);
  EXPECT_EQ(PublishedX()[0], 0.0f);
}

TEST_F(LocalLightTest, TheNearestAreChosenAgainOnlyAfterTheCameraMovesHalfACellAndAQuarterSecondPasses) {
  engine::Camera& camera = AddMainCamera({0.0f, 0.0f, 0.0f});
  Lights& lights = AddMap("city", 200);
  lights.Activate();
  EXPECT_EQ(PublishedX(), Range(0, 128));

  camera.GetNode().SetPosition({199.0f, 0.0f, 0.0f});
  Frame(0.1);
  EXPECT_EQ(PublishedX(), Range(0, 128)) << "before a quarter second";
  // The waiting time adds up over frames: 0.1 + 0.2 = 0.3 passes the quarter second, though
  // neither frame does so alone.
  Frame(0.2);
  // From x = 199 the nearest 128 lamps are 72 to 199, and the nearest comes first, so the range is
  // reversed.
  std::vector<float> nearest_far_end = Range(72, 200);
  std::reverse(nearest_far_end.begin(), nearest_far_end.end());
  EXPECT_EQ(PublishedX(), nearest_far_end);

  camera.GetNode().SetPosition({199.0f, 0.0f, 0.4f});
  lights.GetNode().FirstChild()->SetPosition({199.0f, 0.0f, 0.0f});
  Frame(1.0);
  EXPECT_EQ(PublishedX()[0], 199.0f) << "a move of 0.4 chooses nothing";

  // A lower cap publishes at once.
  Lights::SetMobileMaxActiveLights(scene, 24);
  // No frame runs between the new cap and this count. Slot 1 held lamp 198 before; 199 there shows
  // that the lamps' positions were read again.
  EXPECT_EQ(Count(), 24);
  EXPECT_EQ(PublishedX()[1], 199.0f) << "the moved lamp ties with lamp 199 and stands after it";
}

TEST_F(LocalLightTest, EqualDistancesGoToTheEarlierLightAndWithoutACameraToTheOrigin) {
  // The cap is kept by the scene, so it can be set before any map has lights. With ten lamps and a
  // cap of eight, activation has to choose.
  Lights::SetMobileMaxActiveLights(scene, 8);
  engine::Node& root = scene.CreateNode("map");
  std::vector<engine::Node*> lamps;
  // Lamps at x = 9, -9, 1, -1, 2, -2 ... : the origin's nearest eight are ±1 to ±4, and -9 loses to 9.
  for (const float x : {9.0f, -9.0f, 1.0f, -1.0f, 2.0f, -2.0f, 3.0f, -3.0f, 4.0f, -4.0f}) {
    engine::Node& lamp = scene.CreateNode("lamp", &root);
    lamp.SetPosition({x, 0.0f, 0.0f});
    lamps.push_back(&lamp);
  }
  Lights& lights = root.AddComponent<Lights>();
  lights.Configure("map", lamps, std::vector<std::int32_t>(10, 1));
  lights.Activate();
  EXPECT_EQ(PublishedX(), (std::vector<float>{1, -1, 2, -2, 3, -3, 4, -4}));

  // One more slot leaves the pair at distance 9 to compete for it, and 9 was configured before -9.
  Lights::SetMobileMaxActiveLights(scene, 9);
  EXPECT_EQ(PublishedX().back(), 9.0f);
  Frame(1.0);
  EXPECT_EQ(PublishedX().back(), 9.0f) << "no main camera, no choosing again";
}

TEST_F(LocalLightTest, TheCapIsKeptWithinEightTo128AndAnUnchangedCapPublishesNothing) {
  const struct {
    int Set;
    int Stored;
  } cases[] = {{0, 8}, {200, 128}, {24, 24}, {8, 8}, {128, 128}};
  for (const auto& c : cases) {
    Lights::SetMobileMaxActiveLights(scene, c.Set);
    EXPECT_EQ(Lights::MobileMaxActiveLights(scene), c.Stored) << c.Set;
  }
  // The last case above left the cap at 128, which the unchanged calls below rely on.
  AddMap("dungeon", 200).Activate();
  // No publication can write -1, so it stays for as long as nothing is published.
  Globals().SetInt("_VuldoLocalLightCount", -1);
  Lights::SetMobileMaxActiveLights(scene, 128);
  EXPECT_EQ(Count(), -1);
  // 300 is brought down to 128 before it is compared with the stored cap, so this too counts as
  // unchanged.
  Lights::SetMobileMaxActiveLights(scene, 300);
  EXPECT_EQ(Count(), -1);
}

TEST_F(LocalLightTest, ConfigureRefusesBadListsAndKeepsTheEarlierOne) {
  Lights& lights = AddMap("dungeon", 3);
  std::vector<engine::Node*> lamps;
  // One lamp more than the 256 a map may configure; that limit is apart from the cap of 128 on
  // published lights.
  for (int i = 0; i < 257; ++i) lamps.push_back(&scene.CreateNode("lamp"));
  const std::vector<std::int32_t> ones(257, 1);
  const auto first = [&](std::size_t n) { return std::span<engine::Node* const>(lamps).first(n); };
  const auto some = [&](std::size_t n) { return std::span<const std::int32_t>(ones).first(n); };

  EXPECT_VULDO_ERROR(lights.Configure(" ", first(1), some(1)), ErrorKind::Argument,
                     HasSubstr("Map ID is required."));
  EXPECT_VULDO_ERROR(lights.Configure("x", first(2), some(1)), ErrorKind::InvalidOperation,
                     "SOURCE_LOCAL_LIGHT_TRANSFORM_INTENSITY_COUNT_MISMATCH");
  EXPECT_VULDO_ERROR(lights.Configure("x", first(257), some(257)), ErrorKind::InvalidOperation,
                     "SOURCE_LOCAL_LIGHT_SHADER_CAPACITY_EXCEEDED:257:256");
  // Entry 2 has neither a lamp nor a valid intensity, and the missing lamp is reported first. Once
  // it is filled in, the intensity of entry 2 is reported, ahead of the equally bad entry 3.
  std::vector<engine::Node*> gap = {lamps[0], lamps[1], nullptr, lamps[3]};
  std::vector<std::int32_t> intensities = {1, 1, 0, 0};
  EXPECT_VULDO_ERROR(lights.Configure("x", gap, intensities), ErrorKind::InvalidOperation,
                     "SOURCE_LOCAL_LIGHT_TRANSFORM_MISSING:2");
  gap[2] = lamps[2];
  EXPECT_VULDO_ERROR(lights.Configure("x", gap, intensities), ErrorKind::InvalidOperation,
                     "SOURCE_LOCAL_LIGHT_INTENSITY_INVALID:2");
  // The list still points to the destroyed lamp, which counts as missing just as null does. Entry
  // 1 is reported before the bad intensity of entry 2.
  scene.Destroy(*lamps[1]);
  EXPECT_VULDO_ERROR(lights.Configure("x", gap, intensities), ErrorKind::InvalidOperation,
                     "SOURCE_LOCAL_LIGHT_TRANSFORM_MISSING:1");

  EXPECT_EQ(lights.MapId(), "dungeon");
  EXPECT_EQ(lights.ConfiguredLightCount(), 3);
  // An empty list is accepted and replaces the earlier one, but it leaves nothing to activate.
  lights.Configure("empty", {}, {});
  EXPECT_EQ(lights.ConfiguredLightCount(), 0);
  EXPECT_VULDO_ERROR(lights.Activate(), ErrorKind::InvalidOperation,
                     "SOURCE_LOCAL_LIGHT_RUNTIME_NOT_CONFIGURED");
}

TEST_F(LocalLightTest, OneMapOwnsTheLightsUntilItIsDeactivatedOrDestroyed) {
  Lights& first = AddMap("town", 3);
  Lights& second = AddMap("dungeon", 5);
  first.Activate();
  EXPECT_VULDO_ERROR(second.Activate(), ErrorKind::InvalidOperation,
                     "SOURCE_LOCAL_LIGHT_ACTIVE_OWNER_CONFLICT:town");
  EXPECT_EQ(Lights::ActiveOwner(scene), &first);
  EXPECT_EQ(Count(), 3);

  second.Deactivate();
  EXPECT_EQ(Count(), 3) << "a runtime that is not the owner touches nothing";
  first.Deactivate();
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Lights::ActiveOwner(scene), nullptr);
  EXPECT_FALSE(first.IsActiveOwner());

  second.Activate();
  EXPECT_EQ(Count(), 5);
  // Destroying the owner's node gives up the lights as Deactivate does, so the next map can
  // activate without a conflict.
  scene.Destroy(second.GetNode());
  EXPECT_EQ(Lights::ActiveOwner(scene), nullptr);
  EXPECT_EQ(Count(), 0);
  first.Activate();
  EXPECT_TRUE(first.IsActiveOwner());
}

TEST(LocalLightRadius, EndRadiusIs128HundredthsOfTheIntensityAndStartHalfOfIt) {
  EXPECT_EQ(Lights::EndRadiusForSourceIntensity(1), 1.28f);
  EXPECT_EQ(Lights::StartRadiusForSourceIntensity(1), 0.64f);
  EXPECT_FLOAT_EQ(Lights::EndRadiusForSourceIntensity(10), 12.8f);
  EXPECT_VULDO_ERROR(Lights::EndRadiusForSourceIntensity(0), ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(Lights::StartRadiusForSourceIntensity(-1), ErrorKind::ArgumentOutOfRange, ::testing::_);
}

}  // namespace
}  // namespace vuldo::testing
