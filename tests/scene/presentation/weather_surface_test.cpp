/*
 * Drives a component that swaps a renderer's material slots between normal, rain and snow forms as
 * the weather changes. Most tests bind slots first and then apply a weather, reading the result
 * back as material names, the active state text and a running count of material changes. Others
 * look at refused bindings, at a renderer destroyed between two weathers, and at the list of
 * surfaces kept per scene. The last test needs no scene: it looks up the rain and snow identities
 * that belong to a normal one.
 */
#include "scene/presentation/weather_surface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using Visual = VuldoOriginalWeatherVisualV01;
using MaterialPtr = std::shared_ptr<engine::Material>;

// One shader serves every material made here, because the tests tell materials apart by name
// alone.
std::shared_ptr<const engine::Shader> PlainShader() {
  static const auto shader =
      std::make_shared<const engine::Shader>(engine::ShaderDescription{"plain", "v", "f"});
  return shader;
}
MaterialPtr Named(std::string name) {
  return std::make_shared<engine::Material>(PlainShader(), std::move(name));
}

class WeatherSurfaceTest : public SceneTest {
 protected:
  // Three slots make 0 to 2 the valid range for BindSlot. Slot 1 is never bound, so "wall" has to
  // come through every weather untouched.
  WeatherSurfaceTest() { renderer.SetMaterials({Named("placeholder"), Named("wall"), Named("placeholder")}); }
  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (const MaterialPtr& m : renderer.Materials()) names.push_back(m->Name());
    return names;
  }
  // Slot 0 grass with all three forms; slot 2 a hedge, whose rain form is its normal one.
  void BindGroundAndHedge() {
    surface.BindSlot(0, "NGRASS.IMG#frame:0", "RGRASS.IMG#frame:0", "SGRASS.IMG#frame:0", grass, rain_grass,
                     snow_grass);
    surface.BindSlot(2, "NHEDGE.IMG#frame:0", "", "SHEDGE.IMG#frame:0", hedge, hedge, snow_hedge);
  }

  // Declaration order matters: the node comes first, then its renderer, then the surface, since
  // each initialiser uses what stands above it and BindSlot refuses a node without a renderer.
  engine::Node& node = scene.CreateNode("ground");
  engine::Renderer& renderer = node.AddComponent<engine::Renderer>();
  VuldoWeatherSurfaceRuntimeV01& surface = node.AddComponent<VuldoWeatherSurfaceRuntimeV01>();
  MaterialPtr grass = Named("grass"), rain_grass = Named("rain grass"), snow_grass = Named("snow grass");
  MaterialPtr hedge = Named("hedge"), snow_hedge = Named("snow hedge");
};

TEST_F(WeatherSurfaceTest, EachWeatherShowsItsFormAndRepeatingItChangesNothing) {
  BindGroundAndHedge();
  // Binding alone already puts the normal forms in place, before any weather is applied.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"grass", "wall", "hedge"}));
  // Taken after binding, so the numbers below count only what Apply does.
  const int after_binding = surface.MaterialMutationCount();
  const struct {
    Visual Weather;
    std::vector<std::string> Shown;
    const char* State;
    // A running total since binding, not a figure per row. Going from rain to snow changes both
    // slot 0 and slot 2 yet raises it only from 1 to 2, so it counts applications that changed
    // something, not slots.
    int Mutations;
  } cases[] = {
      {Visual::Rain, {"rain grass", "wall", "hedge"}, "RAIN", 1},
      {Visual::Rain, {"rain grass", "wall", "hedge"}, "RAIN", 1},
      {Visual::SnowCoveredOvercast, {"snow grass", "wall", "snow hedge"}, "SNOW", 2},
      {Visual::Snow, {"snow grass", "wall", "snow hedge"}, "SNOW", 2},
      {Visual::Overcast, {"grass", "wall", "hedge"}, "NORMAL", 3},
      {Visual::None, {"grass", "wall", "hedge"}, "NORMAL", 3},
  };
  // The rows share one surface and depend on their order: each starts from the weather the row
  // before it left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.State);
    surface.Apply(c.Weather);
    EXPECT_EQ(Shown(), c.Shown);
    EXPECT_EQ(surface.ActiveState(), c.State);
    EXPECT_EQ(surface.MaterialMutationCount() - after_binding, c.Mutations);
  }
}

TEST_F(WeatherSurfaceTest, RainOnAHedgeAloneChangesNoMaterial) {
  surface.BindSlot(2, "NHEDGE.IMG#frame:0", "", "SHEDGE.IMG#frame:0", hedge, hedge, snow_hedge);
  // The hedge has already replaced its placeholder here, and its rain form is the same material,
  // so rain finds nothing to swap. The state still moves to RAIN.
  const int before = surface.MaterialMutationCount();
  surface.Apply(Visual::Rain);
  EXPECT_EQ(surface.MaterialMutationCount(), before);
  EXPECT_EQ(surface.ActiveState(), "RAIN");
}

TEST_F(WeatherSurfaceTest, BindingASlotAgainReplacesItsRecordInPlaceAndABadSlotIsRefused) {
  BindGroundAndHedge();
  surface.BindSlot(0, "NROAD.IMG#frame:1", "RROAD.IMG#frame:1", "SROAD.IMG#frame:1", hedge, hedge, hedge);
  // Records are indexed by order of binding, not by slot number: slot 2 stays at index 1, and
  // binding slot 0 again neither adds a third record nor moves the first.
  ASSERT_EQ(surface.MaterialSlots().size(), 2u);
  EXPECT_EQ(surface.MaterialSlots()[0].NormalTextureIdentity, "NROAD.IMG#frame:1");
  EXPECT_EQ(surface.MaterialSlots()[1].MaterialSlot, 2);
  // With three materials, 3 is the first index past the end and -1 the first below the start.
  for (const int slot : {3, -1})
    EXPECT_VULDO_ERROR(surface.BindSlot(slot, "", "", "", grass, grass, grass), ErrorKind::ArgumentOutOfRange,
                       "WEATHER_SURFACE_MATERIAL_SLOT_INVALID");

  // A node without a renderer fails with another code, even for slot 0.
  VuldoWeatherSurfaceRuntimeV01& bare =
      scene.CreateNode("bare").AddComponent<VuldoWeatherSurfaceRuntimeV01>();
  EXPECT_VULDO_ERROR(bare.BindSlot(0, "", "", "", grass, grass, grass), ErrorKind::InvalidOperation,
                     "WEATHER_SURFACE_RENDERER_REQUIRED");
}

TEST_F(WeatherSurfaceTest, AppliesNothingOnceItsRendererIsGone) {
  BindGroundAndHedge();
  surface.Apply(Visual::Snow);
  scene.Destroy(renderer);
  surface.Apply(Visual::Rain);
  // The second Apply returns quietly and leaves the state at SNOW, the last weather that really
  // reached a renderer.
  EXPECT_EQ(surface.ActiveState(), "SNOW");
}

TEST_F(WeatherSurfaceTest, TheListFindsTheLivingSurfacesBelowARootInTheOrderTheyJoined) {
  engine::Node& map = scene.CreateNode("map");
  std::vector<VuldoWeatherSurfaceRuntimeV01*> made;
  for (int i = 0; i < 5; ++i) {
    engine::Node& ground = scene.CreateNode("ground", &map);
    ground.AddComponent<engine::Renderer>().SetMaterials({Named("placeholder")});
    auto& joined = ground.AddComponent<VuldoWeatherSurfaceRuntimeV01>();
    joined.BindSlot(0, "NGRASS.IMG#frame:0", "", "", grass, grass, grass);
    made.push_back(&joined);
  }
  // This surface hangs on a node outside `map`, so CollectBelow must leave it out, though it
  // counts towards the total at the end.
  surface.BindSlot(0, "NGRASS.IMG#frame:0", "", "", grass, grass, grass);
  const auto below = [&] {
    std::vector<VuldoWeatherSurfaceRuntimeV01*> found;
    VuldoWeatherSurfaceRuntimeV01::CollectBelow(map, found);
    return found;
  };
  // Pointers are compared, so both the identity and the order of the surfaces have to match.
  EXPECT_EQ(below(), made);
  // The second reading closes up the first one's place, so the one destroyed then has moved up a place.
  for (const std::size_t gone : {1, 2}) {
    // Of surfaces 0 to 4, the first pass destroys 1 and leaves 0, 2, 3, 4; index 2 is then surface
    // 3, which leaves 0, 2, 4.
    scene.Destroy(made[gone]->GetNode());
    Frame();
    made.erase(made.begin() + static_cast<std::ptrdiff_t>(gone));
    EXPECT_EQ(below(), made);
  }
  // Five below the map and the fixture's own: destroying two does not lower the number.
  EXPECT_EQ(VuldoWeatherSurfaceRuntimeV01::JoinedSoFar(scene), 6u);
}

TEST(WeatherSurfaceCounterparts, KeepTheFramePartAndMissWithoutAFileOfTheTable) {
  const struct {
    const char* Normal;
    // True means that the table knows the file, not that both counterparts exist: the hedge is
    // found with an empty rain identity. Lower case letters or a missing frame part make a miss.
    bool Found;
    const char* Rain;
    const char* Snow;
  } cases[] = {
      {"NGRASS.IMG#frame:3", true, "RGRASS.IMG#frame:3", "SGRASS.IMG#frame:3"},
      {"NHEDGE.IMG#frame:0", true, "", "SHEDGE.IMG#frame:0"},
      {"XNROADD.IMG#frame:2", true, "XRROADD.IMG#frame:2", ""},
      {"ngrass.img#frame:0", false, "", ""},
      {"#frame:0", false, "", ""},
      {"NGRASS.IMG", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Normal);
    // Filled beforehand so that a miss has to clear both outputs rather than leave them as they
    // were.
    std::string rain = "x", snow = "x";
    EXPECT_EQ(VuldoWeatherSurfaceRuntimeV01::TryResolveCounterparts(c.Normal, rain, snow), c.Found);
    EXPECT_EQ(rain, c.Rain);
    EXPECT_EQ(snow, c.Snow);
  }
}

}  // namespace
}  // namespace vuldo::testing
