/*
 * Checks how a map's environment drives the main camera and the global shader values for darkness,
 * fog, sky, night and spell light. An environment is configured with the contract of its map
 * family, activated with a profile, and then fed world clocks, whose weather also swaps the
 * materials of the ground surfaces on that map's tree. One environment owns these values at a
 * time: activating another takes them over, and a former owner must leave them alone. Most tests
 * run without a source session, so their sky fails to build while the rest goes on; the last
 * fixture supplies one.
 */
#include "scene/presentation/map_environment.h"

#include "rules/rpg/rule_state.h"
#include "rules/rpg/spellbook_texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/presentation/classic_materials.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"
#include "support/log_capture.h"
#include "support/release/sample_release.h"
#include "world/weather/weather.h"

namespace vuldo::testing {
namespace {

using Environment = VuldoMapEnvironmentRuntimeV01;
using Visual = VuldoOriginalWeatherVisualV01;
namespace contract = VuldoMapEnvironmentContractV01;

// The same arguments give the same projection, which the tests use to apply unchanged weather
// twice. Day runs from hour 6 up to but not including 18, so hour 22 gives 1320 minutes and Night.
VuldoWorldClockProjectionV02 Clock(int hour, Visual visual = Visual::Clear, int precipitation = 0,
                                   std::string province = "CORVATH") {
  VuldoWorldClockProjectionV02 projection;
  projection.Hour = hour;
  projection.WorldMinutes = hour * 60;
  projection.DayPhase = hour >= 6 && hour < 18 ? VuldoDayPhaseV02::Day : VuldoDayPhaseV02::Night;
  projection.WeatherPresentation.Visual = visual;
  projection.WeatherPresentation.PrecipitationCount = precipitation;
  projection.ProvinceId = std::move(province);
  return projection;
}

class MapEnvironmentTest : public SceneTest {
 protected:
  MapEnvironmentTest() { VuldoClassicShadersV01::Register(shaders); }

  // The environment sits on a child of the map's root. Ground must therefore hang from its node's
  // parent, not from the node itself, to stand beside it on the map's tree.
  Environment& AddMap(std::string map_id, std::string_view family) {
    engine::Node& root = scene.CreateNode(map_id);
    engine::Node& node = scene.CreateNode(std::string(Environment::EnvironmentRootName), &root);
    Environment& environment = node.AddComponent<Environment>(shaders);
    environment.Configure(map_id, contract::Resolve(family));
    return environment;
  }
  float Flag(std::string_view name) { return Globals().GetFloat(name); }

  engine::ShaderLibrary shaders;
  VuldoMapPresentationProfileV01 profile;
  // The camera is made with the fixture, so it is there before any test activates a map and reads
  // its far plane or clear colour.
  engine::Camera& camera = AddMainCamera({0.0f, 0.5f, 0.0f});
};

TEST_F(MapEnvironmentTest, IndoorsTheProfileSetsTheCameraAndTheDarknessAndAnOpenSkyLightsAll) {
  Environment& dungeon = AddMap("dungeon", "FIXED_STARTING_DUNGEON");
  // This component is on a node of its own and was never configured. Its refusal leaves the
  // dungeon's activation count untouched, which is why that reaches 2 and not 3 below.
  EXPECT_VULDO_ERROR(scene.CreateNode("x").AddComponent<Environment>(shaders).Activate(profile),
                     ErrorKind::InvalidOperation, "MAP_ENVIRONMENT_NOT_CONFIGURED");
  dungeon.Activate(profile);
  EXPECT_EQ(Environment::ActiveMapId(scene), "dungeon");
  EXPECT_EQ(dungeon.EnvironmentCategory, "DUNGEON");
  EXPECT_EQ(camera.FarPlane(), 32.0f);
  EXPECT_EQ(camera.ClearColor(), Environment::InteriorBackgroundColor);
  EXPECT_EQ(Flag("_VuldoExteriorFullBright"), 0.0f);
  EXPECT_EQ(Flag("_VuldoExteriorDistanceFogEnabled"), 0.0f);
  EXPECT_FALSE(dungeon.ExteriorSun.has_value());

  // The flag is set on an environment that is already active, and activating it again brings the
  // new values out.
  dungeon.SourceOutdoorDungeonSky = true;
  dungeon.Activate(profile);
  EXPECT_EQ(Flag("_VuldoExteriorFullBright"), 1.0f);
  EXPECT_EQ(Flag("_VuldoExteriorDistanceFogEnabled"), 1.0f);
  EXPECT_EQ(Flag("_VuldoExteriorDistanceFogEnd"), 2.5f);
  EXPECT_EQ(camera.ClearColor(), Environment::OutdoorDungeonFogColor);
  EXPECT_EQ(dungeon.ActivationCount, 2);

  dungeon.ApplyWorldClock(Clock(22));
  EXPECT_FALSE(dungeon.WorldClockHookBound) << "indoors the clock changes nothing";
  // A null player is accepted and means no spell light.
  dungeon.ApplyPlayerSpellLight(nullptr);
  EXPECT_EQ(Flag("_VuldoPlayerSpellLightEnd"), 0.0f);
}

TEST_F(MapEnvironmentTest, EveryWeatherButClearGreysTheSkyUntilTheMapIsLeft) {
  Environment& town = AddMap("town", "SETTLEMENT_TOWN");
  Environment& dungeon = AddMap("dungeon", "FIXED_STARTING_DUNGEON");
  town.Activate(profile);
  // By the weather code: clear, overcast, rain, snow, snow-covered overcast, then clear again.
  for (const auto& [code, dreary] :
       {std::pair{0, 0.0f}, {1, 1.0f}, {2, 1.0f}, {3, 1.0f}, {4, 1.0f}, {0, 0.0f}}) {
    // The clock supplies a plain noon; its weather is then replaced whole by what the runtime
    // resolves for the code, so the grey is tested from the code onwards.
    VuldoWorldClockProjectionV02 projection = Clock(12);
    projection.WeatherPresentation = VuldoOriginalWeatherRuntimeV01::ResolvePresentation(code, 0);
    town.ApplyWorldClock(projection);
    EXPECT_EQ(Flag("_VuldoDrearySky"), dreary) << "weather code " << code;
  }
  // Kept in one variable so that the very same weather can be applied before and after the town
  // loses the scene.
  VuldoWorldClockProjectionV02 overcast = Clock(12);
  overcast.WeatherPresentation = VuldoOriginalWeatherRuntimeV01::ResolvePresentation(1, 0);
  town.ApplyWorldClock(overcast);
  dungeon.Activate(profile);
  EXPECT_EQ(Flag("_VuldoDrearySky"), 0.0f) << "indoors there is no sky";
  // Indoors the grey was cleared. If the town still took this weather for the one last applied and
  // skipped it, its sky would stay clear.
  town.Activate(profile);
  town.ApplyWorldClock(overcast);
  EXPECT_EQ(Flag("_VuldoDrearySky"), 1.0f) << "the same weather again greys the sky of a map taken back";
  town.Deactivate();
  EXPECT_EQ(Flag("_VuldoDrearySky"), 0.0f);
}

TEST_F(MapEnvironmentTest, AnotherMapTakesOverAndTheOldOnesDeactivationLeavesItsGlobals) {
  Environment& town = AddMap("town", "SETTLEMENT_TOWN");
  Environment& dungeon = AddMap("dungeon", "FIXED_STARTING_DUNGEON");
  town.Activate(profile);
  // No source session here: the sky fails, is logged and is tried again later, and the map goes on.
  EXPECT_THAT(town.ClassicSkyResult, ::testing::StartsWith("FAILED:"));
  EXPECT_EQ(town.ClassicSky(), nullptr);
  EXPECT_EQ(camera.FarPlane(), 128.0f);
  town.ApplyWorldClock(Clock(12, Visual::Snow, 60));
  EXPECT_EQ(town.ExteriorFogReason, "SETTLEMENT_SNOW");
  EXPECT_EQ(Flag("_VuldoSettlementSkyFogEnabled"), 1.0f);
  EXPECT_EQ(Globals().GetColor("_VuldoExteriorDistanceFogColor"), (engine::Color{0.8f, 0.83f, 0.88f, 1.0f}));
  EXPECT_EQ(Flag("_VuldoExteriorDistanceFogEnd"), 20.0f) << "a snowy street reads past eight cells";
  // A town at night without snow has no fog, and its night still falls.
  town.ApplyWorldClock(Clock(2));
  EXPECT_EQ(town.ExteriorFogReason, "NONE");
  EXPECT_EQ(Flag("_VuldoExteriorNight"), 1.0f);

  // Nothing calls Deactivate on the town here: the dungeon's activation does it, so the town's
  // count goes to 1 and its weather values return to 0 and -1.
  dungeon.Activate(profile);
  EXPECT_EQ(Flag("_VuldoExteriorNight"), 0.0f) << "indoors knows no night";
  EXPECT_FALSE(town.IsEnvironmentActive);
  EXPECT_EQ(town.DeactivationCount, 1);
  EXPECT_EQ(town.ActiveWeatherPrecipitationCount, 0);
  EXPECT_EQ(town.ActiveWeatherPrecipitationPaletteIndex, -1);
  EXPECT_EQ(Flag("_VuldoExteriorDistanceFogEnabled"), 0.0f) << "indoors clears the snow fog";
  EXPECT_EQ(Flag("_VuldoSettlementSkyFogEnabled"), 0.0f);
  // 0.5 is a mark that neither indoor nor outdoor activation writes in these tests. It survives
  // the former owner's Deactivate, and the real owner's Deactivate further down sets it back to 0.
  Globals().SetFloat("_VuldoExteriorFullBright", 0.5f);
  town.Deactivate();
  EXPECT_EQ(Flag("_VuldoExteriorFullBright"), 0.5f);
  EXPECT_EQ(Environment::ActiveOwner(scene), &dungeon);

  dungeon.Deactivate();
  EXPECT_EQ(Environment::ActiveMapId(scene), "");
  EXPECT_EQ(Flag("_VuldoExteriorFullBright"), 0.0f);
}

TEST_F(MapEnvironmentTest, TheWildernessNightFogDrawsInAndRainSwapsTheGroundOnlyWhenTheWeatherChanges) {
  Environment& wilderness = AddMap("wild", "WILDERNESS_COMPOSITION_BASE");
  // Hung from the map's root, beside the environment's node, so that the weather pass finds the
  // surface.
  engine::Node& ground = scene.CreateNode("ground", wilderness.GetNode().Parent());
  auto& renderer = ground.AddComponent<engine::Renderer>();
  const auto shader = shaders.Require(VuldoClassicShaderNamesV01::Opaque);
  const auto grass = std::make_shared<engine::Material>(shader, "grass");
  const auto wet = std::make_shared<engine::Material>(shader, "wet grass");
  renderer.SetMaterial(grass);
  auto& surface = ground.AddComponent<VuldoWeatherSurfaceRuntimeV01>();
  // The identities and the materials run in the same order: dry, rain, snow. Snow reuses the grass
  // material here, so a change to the wet one can come from rain alone.
  surface.BindSlot(0, "NGRASS.IMG#frame:0", "RGRASS.IMG#frame:0", "SGRASS.IMG#frame:0", grass, wet, grass);

  wilderness.Activate(profile);
  EXPECT_EQ(camera.FarPlane(), 2048.0f);
  wilderness.ApplyWorldClock(Clock(12));
  EXPECT_EQ(wilderness.ExteriorFogReason, "WILDERNESS_DAY_CLEAR");
  EXPECT_EQ(wilderness.ExteriorHorizonFogBlend, 0.0f);
  EXPECT_EQ(Flag("_VuldoExteriorNight"), 0.0f);
  EXPECT_TRUE(wilderness.ExteriorSun->Enabled) << "without a sky, the weather lights the sun by day";

  // The same snow that turns on the settlement fog in a town turns on the overcast fog here, and
  // the province gives the reason its name.
  wilderness.ApplyWorldClock(Clock(12, Visual::Snow, 60, "FRELUND"));
  EXPECT_EQ(wilderness.ExteriorFogReason, "FRELUND_SNOW");
  EXPECT_EQ(Flag("_VuldoOvercastSkyFogEnabled"), 1.0f) << "falling snow hides the wilderness's sky";
  EXPECT_EQ(Flag("_VuldoSettlementSkyFogEnabled"), 0.0f);

  // By night the reason is the night's even in rain, and the fog runs from 16 to 48 cells. The
  // change from snow to rain is what sets off the repainting of the ground.
  wilderness.ApplyWorldClock(Clock(22, Visual::Rain, 100));
  EXPECT_EQ(wilderness.ExteriorFogReason, "WILDERNESS_NIGHT");
  EXPECT_EQ(Flag("_VuldoOvercastSkyFogEnabled"), 0.0f);
  EXPECT_EQ(Flag("_VuldoExteriorDistanceFogStart"), 16.0f);
  EXPECT_EQ(Flag("_VuldoExteriorDistanceFogEnd"), 48.0f);
  EXPECT_FLOAT_EQ(Flag("_VuldoExteriorHorizonFogBlend"), 0.55f);
  EXPECT_EQ(Flag("_VuldoExteriorNight"), 1.0f) << "the night dims the ground, not only the far fog";
  EXPECT_EQ(renderer.GetMaterial(), wet);
  EXPECT_EQ(wilderness.ActiveWeatherSurfaceState, "RAIN");
  EXPECT_EQ(wilderness.WeatherSurfaceBindingCount, 1);
  EXPECT_FALSE(wilderness.ExteriorSun->Enabled);

  // The same weather again paints nothing: a surface made meanwhile stays as it is.
  engine::Node& later = scene.CreateNode("later ground", wilderness.GetNode().Parent());
  later.AddComponent<engine::Renderer>().SetMaterial(grass);
  later.AddComponent<VuldoWeatherSurfaceRuntimeV01>().BindSlot(0, "", "", "", grass, wet, grass);
  wilderness.ApplyWorldClock(Clock(22, Visual::Rain, 100));
  EXPECT_EQ(later.GetComponent<engine::Renderer>()->GetMaterial(), grass);
  EXPECT_EQ(wilderness.ClassicSky(), nullptr);
}

TEST_F(MapEnvironmentTest, TheDistanceFogIsLoggedWhenItChangesNotEachTimeTheClockApplies) {
  struct Case {
    const char* What;
    std::vector<VuldoWorldClockProjectionV02> Clocks;
    std::size_t Lines;
  };
  // A line is due when the fog in force differs from the one before. Hour 20 is Night, so noon and
  // 20 under one snow give two lines. Lifting the fog logs nothing itself, but it makes the return
  // of the same fog count as a change, so snow, clear, snow also gives two.
  const std::vector<Case> cases = {
      {"the same snowy noon three times",
       {Clock(12, Visual::Snow, 60), Clock(12, Visual::Snow, 60), Clock(12, Visual::Snow, 60)},
       1},
      {"the snow moves on to another province",
       {Clock(12, Visual::Snow, 60), Clock(12, Visual::Snow, 60, "FRELUND")},
       2},
      {"the daylight changes under the snow", {Clock(12, Visual::Snow, 60), Clock(20, Visual::Snow, 60)}, 2},
      {"the fog lifts and comes back as it was",
       {Clock(12, Visual::Snow, 60), Clock(12), Clock(12, Visual::Snow, 60)},
       2},
      {"no fog logs nothing", {Clock(12), Clock(2)}, 0},
  };
  for (const Case& c : cases) {
    // Each case has a map of its own and leaves it at the end, so no fog remembered from one case
    // can hide a line in the next.
    Environment& town = AddMap(std::string("town ") + c.What, "SETTLEMENT_TOWN");
    town.Activate(profile);
    // Opened after Activate, so the count covers the clocks alone.
    LogCapture log;
    for (const VuldoWorldClockProjectionV02& clock : c.Clocks) town.ApplyWorldClock(clock);
    std::size_t lines = 0;
    // The space after the name keeps out messages whose first word merely begins the same way.
    for (const std::string& message : log.Messages())
      lines += message.starts_with("VULDO_EXTERIOR_DISTANCE_FOG ") ? 1 : 0;
    EXPECT_EQ(lines, c.Lines) << c.What;
    town.Deactivate();
  }
}

TEST_F(MapEnvironmentTest, TheLightSpellReachesTheShadersOnlyIndoorsAndOnlyFromTheOwner) {
  VuldoGlobalRpgStateV01 player;
  // An effect counts as the player's light here through its ID, its source kind and the ticks it
  // has left; its magnitude sets the reach worked out below.
  VuldoActiveSpellEffectV01 light;
  light.EffectId = 17;
  light.Magnitude = 1;
  light.RemainingTicks = 30;
  light.SourceKind = std::string(VuldoLightRuntimeV01::PlayerLightSource);
  player.ActiveEffects.push_back(light);

  Environment& dungeon = AddMap("dungeon", "FIXED_STARTING_DUNGEON");
  Environment& town = AddMap("town", "SETTLEMENT_TOWN");
  dungeon.Activate(profile);
  // (1 + 2) × 256 classic units, 768 / 128 = 6 cells.
  dungeon.ApplyPlayerSpellLight(&player);
  EXPECT_EQ(Flag("_VuldoPlayerSpellLightEnd"), 6.0f);
  // From an owner a null player would set the value to 0, so the 6 that remains shows the call was
  // ignored.
  town.ApplyPlayerSpellLight(nullptr);
  EXPECT_EQ(Flag("_VuldoPlayerSpellLightEnd"), 6.0f) << "not the owner";
  town.Activate(profile);
  // The town owns the scene now and the player still carries the light, so the 0 comes from being
  // outdoors.
  town.ApplyPlayerSpellLight(&player);
  EXPECT_EQ(Flag("_VuldoPlayerSpellLightEnd"), 0.0f) << "outdoors";
}

TEST_F(MapEnvironmentTest, ASurfaceDestroyedSinceTheLastPassMakesTheNextOneCollectThemAllAgain) {
  Environment& town = AddMap("town", "SETTLEMENT_TOWN");
  const auto shader = shaders.Require(VuldoClassicShaderNamesV01::Opaque);
  const auto dry = std::make_shared<engine::Material>(shader, "dry");
  const auto wet = std::make_shared<engine::Material>(shader, "wet");
  const auto add_ground = [&](const char* name) -> engine::Renderer& {
    engine::Node& ground = scene.CreateNode(name, town.GetNode().Parent());
    auto& renderer = ground.AddComponent<engine::Renderer>();
    renderer.SetMaterial(dry);
    // Dry stands in for the snow material as well, so a wet renderer can only have been painted by
    // rain.
    ground.AddComponent<VuldoWeatherSurfaceRuntimeV01>().BindSlot(0, "", "", "", dry, wet, dry);
    return renderer;
  };
  engine::Renderer& first = add_ground("first");
  town.Activate(profile);
  // The first pass collects the surfaces, and at this point there is just one.
  town.ApplyWorldClock(Clock(12, Visual::Clear));
  // Added after that pass, so it is missing from what was collected. The loss of the first surface
  // is what makes the next pass look again and find it.
  engine::Renderer& later = add_ground("later");
  scene.Destroy(first.GetNode());
  // The weather has to differ from the clear noon before, since the same weather again would paint
  // nothing.
  town.ApplyWorldClock(Clock(12, Visual::Rain, 100));
  EXPECT_EQ(later.GetMaterial(), wet);
  EXPECT_EQ(town.WeatherSurfaceBindingCount, 1);
}

// The weather reaches every surface on its map's tree: however deep, below a hidden node, and one bound
// elsewhere and moved onto the map since; and none on another map's tree.
TEST_F(MapEnvironmentTest, TheWeatherReachesEverySurfaceOfItsMapAndNoneOfAnother) {
  Environment& town = AddMap("town", "SETTLEMENT_TOWN");
  // Never activated, though of the same family, so its ground shows whether the rain stays on the
  // town's own tree.
  Environment& other = AddMap("other", "SETTLEMENT_TOWN");
  engine::Node& root = *town.GetNode().Parent();
  const auto shader = shaders.Require(VuldoClassicShaderNamesV01::Opaque);
  const auto dry = std::make_shared<engine::Material>(shader, "dry");
  const auto wet = std::make_shared<engine::Material>(shader, "wet");
  const auto ground = [&](const char* name, engine::Node* parent) -> engine::Renderer* {
    engine::Node& node = scene.CreateNode(name, parent);
    auto& renderer = node.AddComponent<engine::Renderer>();
    renderer.SetMaterial(dry);
    node.AddComponent<VuldoWeatherSurfaceRuntimeV01>().BindSlot(0, "", "", "", dry, wet, dry);
    return &renderer;
  };
  engine::Node& block = scene.CreateNode("block", &scene.CreateNode("quarter", &root));
  engine::Node& hidden = scene.CreateNode("hidden", &block);
  // The node is hidden before its surface is added, so the search has to look below inactive nodes
  // too.
  hidden.SetActive(false);
  // Made without a parent, so its surface is bound while it belongs to no map; it joins the tree
  // further down, before the town is activated.
  engine::Renderer* moved = ground("moved", nullptr);
  const struct {
    const char* where;
    engine::Renderer* renderer;
    bool wet;
  } surfaces[] = {
      {"on the root", ground("floor", &root), true},
      {"two nodes below", ground("street", &block), true},
      {"below a hidden node", ground("yard", &hidden), true},
      {"moved onto the map", moved, true},
      {"on another map", ground("field", other.GetNode().Parent()), false},
  };
  moved->GetNode().SetParent(&block);

  town.Activate(profile);
  town.ApplyWorldClock(Clock(12, Visual::Rain, 100));
  for (const auto& surface : surfaces)
    EXPECT_EQ(surface.renderer->GetMaterial(), surface.wet ? wet : dry) << surface.where;
  // The five surfaces less the one on the other map.
  EXPECT_EQ(town.WeatherSurfaceBindingCount, 4);
}

// A map built out of sight finds its surfaces ahead; its first weather still reaches each surface that is on
// the map by then, and no other.
TEST_F(MapEnvironmentTest, AMapsSurfacesFoundAheadTakeItsFirstWeatherWithThoseThatCameSince) {
  const auto shader = shaders.Require(VuldoClassicShaderNamesV01::Opaque);
  const auto dry = std::make_shared<engine::Material>(shader, "dry");
  const auto wet = std::make_shared<engine::Material>(shader, "wet");
  const auto ground = [&](const char* name, engine::Node* parent) -> engine::Renderer& {
    engine::Node& node = scene.CreateNode(name, parent);
    auto& renderer = node.AddComponent<engine::Renderer>();
    renderer.SetMaterial(dry);
    node.AddComponent<VuldoWeatherSurfaceRuntimeV01>().BindSlot(0, "", "", "", dry, wet, dry);
    return renderer;
  };
  // Each map has a surface on its root found ahead, and a second one that is on the map or not.
  enum class Since { Nothing, Joined, MovedOnto, MovedOff, Destroyed };
  const struct {
    const char* what;
    Since since;
    bool second_wet;
    std::int32_t surfaces;
  } cases[] = {
      {"nothing since", Since::Nothing, true, 2},
      {"the second joined the map since", Since::Joined, true, 2},
      {"the second moved onto the map since", Since::MovedOnto, true, 2},
      {"the second moved off the map since", Since::MovedOff, false, 1},
      {"the second destroyed since", Since::Destroyed, false, 1},
  };
  // Numbers the maps so that each case has its own ID. The earlier towns are not deactivated, as
  // the next Activate takes the scene over from them.
  int made = 0;
  for (const auto& c : cases) {
    Environment& town = AddMap("town " + std::to_string(++made), "SETTLEMENT_TOWN");
    engine::Node& root = *town.GetNode().Parent();
    engine::Renderer& first = ground("first", &root);
    engine::Renderer* second = nullptr;
    // The second surface starts on the map unless it is to join later; for MovedOnto it already
    // exists, but outside the map's tree.
    if (c.since != Since::Joined) second = &ground("second", c.since == Since::MovedOnto ? nullptr : &root);
    // Runs before Activate, so the list it makes can be out of date in four of the five cases by
    // the time the rain comes.
    town.GatherWeatherSurfaces();
    if (c.since == Since::Joined) second = &ground("second", &root);
    if (c.since == Since::MovedOnto) second->GetNode().SetParent(&root);
    if (c.since == Since::MovedOff) second->GetNode().SetParent(nullptr);
    town.Activate(profile);
    if (c.since == Since::Destroyed) scene.Destroy(second->GetNode());
    town.ApplyWorldClock(Clock(12, Visual::Rain, 100));
    EXPECT_EQ(first.GetMaterial(), wet) << c.what;
    // A destroyed renderer must not be read, so that case is judged by the surface count alone.
    if (c.since != Since::Destroyed) {
      EXPECT_EQ(second->GetMaterial(), c.second_wet ? wet : dry) << c.what;
    }
    EXPECT_EQ(town.WeatherSurfaceBindingCount, c.surfaces) << c.what;
  }
}

// The activated sample gives the environment the source session that the base fixture lacks, so
// the sky can be built. It exists before the test body runs, and so before Activate needs it.
class SampleEnvironmentTest : public MapEnvironmentTest {
 protected:
  ActivatedSample sample;
};

TEST_F(SampleEnvironmentTest, AnOutdoorMapMakesItsSkyWhichLeadsTheSunAndTheFogsDaylight) {
  Environment& town = AddMap("town", "SETTLEMENT_CITY");
  town.Activate(profile);
  ASSERT_EQ(town.ClassicSkyResult, "PASS_SOURCE_DERIVED");
  ASSERT_NE(town.ClassicSky(), nullptr);
  // With a sky present, the sun light follows the sky's own sun: both show at noon, and at hour 0
  // the light is off and the stars are out.
  town.ApplyWorldClock(Clock(12));
  EXPECT_TRUE(town.ClassicSky()->SunVisible());
  EXPECT_TRUE(town.ExteriorSun->Enabled);
  town.ApplyWorldClock(Clock(0));
  EXPECT_FALSE(town.ExteriorSun->Enabled);
  EXPECT_TRUE(town.ClassicSky()->StarsVisible());
  town.Deactivate();
  // Leaving the map keeps the sky object and switches it off, so it can still be asked for here.
  EXPECT_FALSE(town.ClassicSky()->EnvironmentActive());
}

}  // namespace
}  // namespace vuldo::testing
