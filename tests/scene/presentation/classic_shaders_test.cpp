#include "scene/presentation/classic_shaders.h"

#include <cmath>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/presentation/classic_materials.h"
#include "scene/presentation/exterior_fog.h"
#include "scene/render_fixture.h"

namespace vuldo::testing {
namespace {

namespace Shaders = VuldoClassicShadersV01;
namespace names = VuldoClassicShaderNamesV01;
using engine::Vec3;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// A brightness of 255 × level / 12, within the rounding of an 8-bit channel.
MATCHER_P(Grey, level, "") {
  const int expected = int(std::lround(255.0 * level / 12.0));
  for (int channel = 0; channel < 3; ++channel)
    if (std::abs(arg[channel] - expected) > 2) return false;
  return true;
}

// Light between two of the table's levels, `level` of twelve: each pixel of a 4 x 4 block on the level below
// or the one above, and the block's mean 255 × level / 12 within the rounding of an 8-bit channel.
MATCHER_P(DitheredGrey, level, "") {
  const double below = 255.0 * std::floor(level) / 12.0;
  const double above = 255.0 * std::ceil(level) / 12.0;
  for (int channel = 0; channel < 3; ++channel) {
    double sum = 0.0;
    for (const std::array<int, 4>& pixel : arg) {
      if (std::abs(pixel[channel] - below) > 2 && std::abs(pixel[channel] - above) > 2) return false;
      sum += pixel[channel];
    }
    // The block holds each of the dither's sixteen thresholds once, so its mean is the light within 1/32
    // level.
    if (std::abs(sum / double(arg.size()) - 255.0 * level / 12.0) > 2) return false;
  }
  return true;
}

// Small white cards facing the eye, each at its own distance and bearing, so that none hides another, and
// each six pixels wide, so that a 4 x 4 block of the screen lies on it.
class DistanceLightTest : public RenderTest {
 protected:
  // Distances at which the eye's light, 1 at 1.171875 and 0 at 2.5, falls on whole steps of twelve.
  static float AtLevel(int level) { return 2.5f - float(level) / 12.0f * 1.328125f; }

  Vec3 CardAt(float distance, float bearing_degrees, std::shared_ptr<engine::Material> material = nullptr) {
    const float bearing = bearing_degrees * 3.14159265f / 180.0f;
    const Vec3 position = eye + distance * Vec3(std::sin(bearing), 0.0f, std::cos(bearing));
    engine::Node& node =
        AddShape(engine::Mesh::UnitQuad(), material ? material : wall, position, Vec3(0.1f * distance))
            .GetNode();
    node.SetEulerAngles({0.0f, bearing_degrees, 0.0f});
    return position;
  }

  const Vec3 eye{0.0f, 0.5f, 0.0f};
  engine::Camera& camera = AddCamera(eye);
  std::shared_ptr<engine::Material> wall = Classic(names::Opaque);
};

// Full light to 1.17, falling to the afterglow's half by 2.5 and from there evenly to none at sixteen cells.
TEST_F(DistanceLightTest, WallsDimInTheTablesStepsToAnAfterglowThatFadesToBlackBySixteenCells) {
  const struct {
    float Distance;
    int Level;
  } cases[] = {
      {0.8f, 12},
      {AtLevel(10), 10},
      {AtLevel(7), 7},
      {AtLevel(4), 6},
      {2.5f, 6},
      // 6 × (16 - d) / 13.5 of twelve.
      {7.0f, 4},
      {11.5f, 2},
      {16.5f, 0},
  };
  constexpr int count = int(std::size(cases));
  std::vector<Vec3> cards;
  for (int i = 0; i < count; ++i) cards.push_back(CardAt(cases[i].Distance, -35.0f + 10.0f * float(i)));
  const RgbaImage picture = Shot("classic-light-by-distance");
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(cases[i].Distance);
    EXPECT_THAT(Seen(picture, camera, cards[i]), Grey(cases[i].Level));
  }
}

TEST_F(DistanceLightTest, TheLightSpellLampsAndWanderlightsLightFarWallsAndFullBrightLightsAll) {
  const Vec3 far = CardAt(4.0f, -20.0f);
  const Vec3 lamp_lit = CardAt(17.0f, 0.0f);
  const Vec3 wander_lit = CardAt(10.5f, 20.0f);
  const RgbaImage dark = Shot("classic-light-dark");
  // The afterglow: 0.5 × (16 - 4) / 13.5 = 0.44, 5.33 of 12, dithered between 5 and 6; none past sixteen
  // cells. A dithered pixel may sit a level off, so a level between two is read from a block; 0 and 12 stay
  // exact.
  EXPECT_THAT(SeenBlock(dark, camera, far), DitheredGrey(12.0 * 0.5 * 12.0 / 13.5));
  EXPECT_THAT(Seen(dark, camera, lamp_lit), Grey(0));

  // Light to 8 cells: (8 - 4) / (8 - 1.171875) = 0.59 of full light, 7.03 of 12; its afterglow reaches 16.
  Globals().SetFloat("_VuldoPlayerSpellLightEnd", 8.0f);
  // Full light up to half a lamp's radius, then evenly down: 0.25 of 2 from the lamp is full.
  Globals().SetArray("_VuldoLocalLights", {{lamp_lit.x, lamp_lit.y, lamp_lit.z - 0.25f, 2.0f}});
  Globals().SetInt("_VuldoLocalLightCount", 1);
  // Within half a wanderlight's radius, as far out as a pixel here may miss the card's middle.
  Globals().SetArray("_VuldoWanderlights", {{wander_lit.x, wander_lit.y, wander_lit.z - 0.25f, 1.0f}});
  Globals().SetInt("_VuldoWanderlightCount", 1);
  const RgbaImage lit = Shot("classic-light-spell-and-lamps");
  EXPECT_THAT(SeenBlock(lit, camera, far), DitheredGrey(12.0 * 4.0 / (8.0 - 1.171875)));
  EXPECT_THAT(Seen(lit, camera, lamp_lit), Grey(12));
  EXPECT_THAT(Seen(lit, camera, wander_lit), Grey(12));

  // A lamp past the published count is stale and lights nothing.
  Globals().SetInt("_VuldoLocalLightCount", 0);
  Globals().SetFloat("_VuldoPlayerSpellLightEnd", 0.0f);
  Globals().SetInt("_VuldoWanderlightCount", 0);
  EXPECT_THAT(Seen(Shot("classic-light-lamp-gone"), camera, lamp_lit), Grey(0));

  Globals().SetFloat("_VuldoExteriorFullBright", 1.0f);
  const RgbaImage bright = Shot("classic-light-full-bright");
  for (const Vec3 card : {far, lamp_lit, wander_lit}) EXPECT_THAT(Seen(bright, camera, card), Grey(12));
}

// Outdoors by night: 0.3 of the light within 2 cells of the eye, falling smoothly to 0.2 by 24 cells, the
// lamps lighting their pools, and their own heads burning as by day; at dusk halfway between.
TEST_F(DistanceLightTest, OutdoorsTheNightDimsTheFullLightByDistanceAndTheLampsLightTheirPools) {
  const Vec3 near = CardAt(1.5f, -20.0f);
  const Vec3 middle = CardAt(13.0f, 0.0f);
  const Vec3 lamp_lit = CardAt(20.0f, 20.0f);
  const Vec3 far = CardAt(26.0f, 10.0f);
  // A card just above a lamp's middle, on its upright: the lamp's head.
  const Vec3 head = CardAt(16.0f, -10.0f);
  Globals().SetFloat("_VuldoExteriorFullBright", 1.0f);
  Globals().SetFloat("_VuldoExteriorNight", 1.0f);
  Globals().SetArray("_VuldoLocalLights", {{lamp_lit.x, lamp_lit.y, lamp_lit.z - 0.5f, 2.0f},
                                           {head.x, head.y - 0.1f, head.z, 2.0f}});
  Globals().SetInt("_VuldoLocalLightCount", 2);
  const auto red = [&](const RgbaImage& image, Vec3 at) { return Seen(image, camera, at)[0]; };
  const RgbaImage night = Shot("classic-light-night");
  EXPECT_NEAR(red(night, near), 77, 2);
  // 0.3 - 0.1 × (13 - 2) / 22 = 0.25, no step between.
  EXPECT_NEAR(red(night, middle), 64, 2);
  EXPECT_NEAR(red(night, far), 51, 2);
  // A lamp pools round its post, 0.7 at its foot falling with the square of the way out: half a cell or a
  // little more from a lamp of radius 2, at most 0.7 × 0.75² ≈ 0.39 and still well over the night's own
  // light, not the day's full light nor an even half; its head burns in full.
  EXPECT_GE(red(night, lamp_lit), 85);
  EXPECT_LE(red(night, lamp_lit), 102);
  EXPECT_EQ(red(night, head), 255);

  Globals().SetFloat("_VuldoExteriorNight", 0.5f);
  EXPECT_NEAR(red(Shot("classic-light-dusk"), near), 166, 2);
  Globals().SetFloat("_VuldoExteriorNight", 0.0f);
  EXPECT_EQ(red(Shot("classic-light-day"), far), 255);
}

TEST_F(DistanceLightTest, DistanceFogMixesToItsColourBetweenStartAndEnd) {
  const Vec3 before = CardAt(1.5f, -20.0f);
  const Vec3 middle = CardAt(3.0f, 0.0f);
  const Vec3 past = CardAt(5.0f, 20.0f);
  Globals().SetFloat("_VuldoExteriorFullBright", 1.0f);
  Globals().SetFloat("_VuldoExteriorDistanceFogEnabled", 1.0f);
  Globals().SetFloat("_VuldoExteriorDistanceFogStart", 2.0f);
  Globals().SetFloat("_VuldoExteriorDistanceFogEnd", 4.0f);
  Globals().SetColor("_VuldoExteriorDistanceFogColor", {0.0f, 0.0f, 1.0f, 1.0f});
  const RgbaImage picture = Shot("classic-light-fog");
  EXPECT_THAT(Seen(picture, camera, before), ::testing::ElementsAre(255, 255, 255, 255));
  EXPECT_THAT(Seen(picture, camera, middle),
              ::testing::ElementsAre(::testing::AllOf(::testing::Ge(125), ::testing::Le(130)),
                                     ::testing::AllOf(::testing::Ge(125), ::testing::Le(130)), 255, 255));
  EXPECT_THAT(Seen(picture, camera, past), ::testing::ElementsAre(0, 0, 255, 255));
}

// Outdoors by day the surfaces draw with the program that leaves the light out; with lamps and a wandering
// light in view, it draws what the whole light draws, and at dusk the whole light draws again.
TEST_F(DistanceLightTest, ByDayTheProgramWithoutTheLightDrawsWhatTheWholeLightDraws) {
  const auto whole = [](std::string_view name) {
    for (engine::ShaderDescription d : Shaders::Descriptions())
      if (d.Name == name) {
        const auto full_light = [](const engine::ShaderVariant& variant) {
          return variant.Defines.find("CLASSIC_FULL_LIGHT") != std::string::npos;
        };
        EXPECT_EQ(std::erase_if(d.Variants, full_light), 1u) << name;
        return std::make_shared<engine::Material>(std::make_shared<const engine::Shader>(std::move(d)));
      }
    ADD_FAILURE() << "no shader " << name;
    return std::shared_ptr<engine::Material>();
  };
  const std::shared_ptr<engine::Material> cutout = Classic(names::Cutout);
  const std::shared_ptr<engine::Material> whole_wall = whole(names::Opaque);
  const std::shared_ptr<engine::Material> whole_cutout = whole(names::Cutout);
  std::vector<engine::Renderer*> cards;
  for (int i = 0; i < 6; ++i) {
    const float distance = 1.5f + 2.0f * i;
    const float bearing = -25.0f + 10.0f * float(i);
    const Vec3 card = eye + distance * Vec3(std::sin(bearing * 3.14159265f / 180.0f), 0.0f,
                                            std::cos(bearing * 3.14159265f / 180.0f));
    cards.push_back(&AddShape(engine::Mesh::UnitQuad(), wall, card, Vec3(0.1f * distance)));
    cards.back()->GetNode().SetEulerAngles({0.0f, bearing, 0.0f});
    if (i == 2) {
      Globals().SetArray("_VuldoLocalLights", {{card.x, card.y, card.z - 0.25f, 3.0f}});
      Globals().SetInt("_VuldoLocalLightCount", 1);
    }
    if (i == 3) {
      Globals().SetArray("_VuldoWanderlights", {{card.x, card.y, card.z - 0.25f, 2.0f}});
      Globals().SetInt("_VuldoWanderlightCount", 1);
    }
  }
  const auto shot_with = [&](bool whole_light, const std::string& name) {
    for (std::size_t i = 0; i < cards.size(); ++i)
      cards[i]->SetMaterial(i % 2 ? (whole_light ? whole_cutout : cutout)
                                  : (whole_light ? whole_wall : wall));
    return Shot(name);
  };
  Globals().SetFloat("_VuldoExteriorFullBright", 1.0f);
  Globals().SetFloat("_VuldoExteriorDistanceFogEnabled", 1.0f);
  Globals().SetFloat("_VuldoExteriorDistanceFogStart", 4.0f);
  Globals().SetFloat("_VuldoExteriorDistanceFogEnd", 12.0f);
  Globals().SetColor("_VuldoExteriorDistanceFogColor", {0.3f, 0.4f, 0.9f, 1.0f});
  const RgbaImage by_day = shot_with(false, "classic-light-by-day");
  EXPECT_EQ(by_day.Rgba, shot_with(true, "classic-light-by-day-whole").Rgba);

  Globals().SetFloat("_VuldoExteriorNight", 0.5f);
  const RgbaImage at_dusk = shot_with(false, "classic-light-at-dusk");
  EXPECT_EQ(at_dusk.Rgba, shot_with(true, "classic-light-at-dusk-whole").Rgba);
  EXPECT_NE(at_dusk.Rgba, by_day.Rgba);
}

// A snowy street by day, in the fog that the map environment decides for it: a pale house front and its dark
// door keep three quarters of the contrast between them eight cells down the street, a third still shows at
// twelve, and by twenty-four both are lost in the mist. The mist shows over the snow lying at twelve cells,
// too, where a white fog over white snow would hide that it is there.
TEST_F(DistanceLightTest, ASnowyStreetsFrontsAndDoorsReadEightCellsAndFadeIntoTheMistBeyond) {
  VuldoOriginalWeatherPresentationV01 snowing;
  snowing.Visual = VuldoOriginalWeatherVisualV01::Snow;
  snowing.PrecipitationCount = 60;
  const VuldoExteriorFogDecisionV01 fog =
      VuldoExteriorFogV01::Decide("SETTLEMENT_CITY", "FRELUND", snowing, 1.0f);
  ASSERT_TRUE(fog.Active);
  Globals().SetFloat("_VuldoExteriorFullBright", 1.0f);
  Globals().SetFloat("_VuldoExteriorDistanceFogEnabled", 1.0f);
  Globals().SetFloat("_VuldoExteriorDistanceFogStart", fog.Start);
  Globals().SetFloat("_VuldoExteriorDistanceFogEnd", fog.End);
  Globals().SetColor("_VuldoExteriorDistanceFogColor", {fog.Color[0], fog.Color[1], fog.Color[2], 1.0f});

  constexpr std::array<int, 3> kFront{184, 184, 178};
  constexpr std::array<int, 3> kDoor{110, 74, 40};
  const auto front = Classic(names::Opaque, Pixels(1, 1, {0xB8B8B2FF}));
  const auto door = Classic(names::Opaque, Pixels(1, 1, {0x6E4A28FF}));
  const struct {
    float Distance;
    double LeastKept;
    double MostKept;
  } cases[] = {{8.0f, 0.75, 1.0}, {12.0f, 0.33, 0.75}, {24.0f, 0.0, 0.02}};
  std::vector<std::pair<Vec3, Vec3>> cards;
  float bearing = -40.0f;
  for (const auto& c : cases) {
    cards.emplace_back(CardAt(c.Distance, bearing, front), CardAt(c.Distance, bearing + 10.0f, door));
    bearing += 20.0f;
  }
  const Vec3 near_snow = CardAt(3.0f, 30.0f);
  const Vec3 far_snow = CardAt(12.0f, 40.0f);
  const RgbaImage street = Shot("classic-snowy-street");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Distance);
    const std::array<int, 4> seen_front = Seen(street, camera, cards[i].first);
    const std::array<int, 4> seen_door = Seen(street, camera, cards[i].second);
    double kept = 0.0;
    for (int channel = 0; channel < 3; ++channel)
      kept +=
          double(seen_front[channel] - seen_door[channel]) / double(kFront[channel] - kDoor[channel]) / 3.0;
    EXPECT_GE(kept, cases[i].LeastKept);
    EXPECT_LE(kept, cases[i].MostKept);
  }
  EXPECT_THAT(Seen(street, camera, near_snow), ::testing::ElementsAre(255, 255, 255, 255));
  const std::array<int, 4> misty = Seen(street, camera, far_snow);
  EXPECT_LE(misty[0] + misty[1] + misty[2], 3 * 255 - 36) << "the snow twelve cells out greys into the mist";
}

// A corridor's side walls are seen edge-on: at 160 pixels across, one pixel of the left wall five cells
// down spans a whole cell of its depth, and a 4 x 4 block spans nearly four. At 640 pixels a block lies
// within half a cell of the point it is read at.
class CorridorLightTest : public RenderTest {
 protected:
  CorridorLightTest() : RenderTest(640, 480) {}
};

TEST_F(CorridorLightTest, DownACorridorTheWallsDimToAnAfterglowAndTheSpellAndALampLightThemAgain) {
  const Vec3 eye{0.0f, 0.47f, 0.0f};
  engine::Camera& camera = AddCamera(eye);
  const auto wall = Classic(names::Opaque);
  for (int z = 0; z <= 18; ++z)
    for (const float x : {-1.0f, 1.0f}) AddShape(engine::Mesh::UnitCube(), wall, {x, 0.5f, float(z)});
  AddShape(engine::Mesh::UnitCube(), wall, {0.0f, 0.5f, 19.0f});
  // Points on the left wall's inner face, 0.6 to the side of the eye's line.
  const auto on_wall = [&](float z) { return Vec3(-0.5f, 0.47f, z); };
  const auto brightness = [&](const RgbaImage& image, float z) { return Seen(image, camera, on_wall(z))[0]; };
  // A dithered pixel may sit a level off, so walls between two levels are read as a 4 x 4 block's mean.
  const auto mean = [&](const RgbaImage& image, float z) {
    double sum = 0.0;
    for (const std::array<int, 4>& pixel : SeenBlock(image, camera, on_wall(z))) sum += pixel[0];
    return sum / 16.0;
  };

  const RgbaImage dark = Shot("classic-corridor-dark");
  EXPECT_EQ(brightness(dark, 0.8f), 255) << "within 1.17 of the eye";
  double previous = 255.0;
  for (const float z : {1.2f, 1.6f, 2.0f, 3.0f, 5.0f, 7.0f, 10.0f, 13.0f}) {
    const double now = mean(dark, z);
    EXPECT_LE(now, previous) << z;
    previous = now;
  }
  // The walls of the corridor still read five, seven and ten cells down it.
  EXPECT_GT(mean(dark, 5.0f), 80);
  EXPECT_GT(mean(dark, 7.0f), 40);
  EXPECT_GT(mean(dark, 10.0f), 40);
  EXPECT_EQ(brightness(dark, 17.0f), 0) << "past sixteen cells";

  Globals().SetFloat("_VuldoPlayerSpellLightEnd", 5.0f);
  EXPECT_GT(mean(Shot("classic-corridor-light-spell"), 3.0f), mean(dark, 3.0f));
  Globals().SetFloat("_VuldoPlayerSpellLightEnd", 0.0f);
  Globals().SetArray("_VuldoLocalLights", {{-0.3f, 0.47f, 16.5f, 1.28f * 4.0f}});
  Globals().SetInt("_VuldoLocalLightCount", 1);
  const RgbaImage lamp = Shot("classic-corridor-lamp");
  EXPECT_EQ(brightness(lamp, 16.5f), 255) << "a lamp lights the far wall";
  EXPECT_EQ(Seen(lamp, camera, {0.0f, 0.47f, 18.5f})[0], 255) << "and the end wall within half its radius";
}

class ShaderPictureTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Globals().SetFloat("_VuldoExteriorFullBright", 1.0f);
    camera.SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
  }
  engine::Camera& camera = AddCamera({0.0f, 0.0f, -2.0f}, 200.0f);
};

TEST_F(ShaderPictureTest, ACutOutHasHolesWhereTheSameTextureDrawnOpaqueHasNone) {
  // Left texel transparent red, right texel opaque green; rows from the bottom.
  const auto texture = Pixels(2, 1, {0xFF000000, 0x00FF00FF});
  AddShape(engine::Mesh::UnitQuad(), Classic(names::Opaque, texture), {-0.6f, 0.0f, 0.0f});
  AddShape(engine::Mesh::UnitQuad(), Classic(names::Cutout, texture), {0.6f, 0.0f, 0.0f});
  const RgbaImage picture = Shot("classic-cutout-against-opaque");
  // Seen from -z, u runs to the right.
  EXPECT_THAT(Seen(picture, camera, {-0.85f, 0.0f, 0.0f}), ::testing::ElementsAre(255, 0, 0, 255));
  EXPECT_THAT(Seen(picture, camera, {-0.35f, 0.0f, 0.0f}), ::testing::ElementsAre(0, 255, 0, 255));
  EXPECT_THAT(Seen(picture, camera, {0.35f, 0.0f, 0.0f}), ::testing::ElementsAre(0, 0, 0, 255));
  EXPECT_THAT(Seen(picture, camera, {0.85f, 0.0f, 0.0f}), ::testing::ElementsAre(0, 255, 0, 255));
}

// Columns of one texel, black and white by turns. Drawn large, each pixel shows one texel as it is; drawn so
// small that a pixel spans four texels, a single texel would stand for each pixel, and the columns would
// come out as streaks of black and white at random; the pixel takes their mean, a grey.
TEST_F(ShaderPictureTest, AWallShrunkToLessThanATexelAPixelShowsTheMeanOfItsTexelsNotStreaks) {
  std::vector<std::uint32_t> columns;
  for (int x = 0; x < 8; ++x) columns.push_back(x % 2 == 0 ? 0x000000FFu : 0xFFFFFFFFu);
  const auto stripes = Pixels(8, 1, columns);
  auto shrunk = Classic(names::Opaque, stripes);
  shrunk->SetTiling("_MainTex", {16.0f, 1.0f, 0.0f, 0.0f});
  AddShape(engine::Mesh::UnitQuad(), shrunk, {-0.6f, 0.0f, 0.0f});
  AddShape(engine::Mesh::UnitQuad(), Classic(names::Opaque, stripes), {0.6f, 0.0f, 0.0f});
  const RgbaImage picture = Shot("classic-texel-shrunk-and-large");
  // The share of the quad's inner pixels that are neither black nor white.
  const auto greys = [&](float centre) {
    int grey = 0;
    int all = 0;
    for (float x = centre - 0.35f; x <= centre + 0.35f; x += 0.02f)
      for (float y = -0.35f; y <= 0.35f; y += 0.1f) {
        const int red = Seen(picture, camera, {x, y, 0.0f})[0];
        grey += red > 48 && red < 208;
        ++all;
      }
    return double(grey) / all;
  };
  EXPECT_GT(greys(-0.6f), 0.9) << "four texels in a pixel's width show as grey";
  EXPECT_EQ(greys(0.6f), 0.0) << "texels larger than a pixel keep their own colour";
}

TEST_F(ShaderPictureTest, AHorizonCardStaysBehindABoxFartherOutThanItself) {
  // The wilderness reaches 2,048 cells; the cards stand at 115.
  camera.SetFarPlane(2048.0f);
  auto card = Classic(names::Cutout, Pixels(1, 1, {0xFF0000FF}));
  card->SetFloat("_VuldoHorizonBackground", 1.0f);
  card->SetFloat("_ZWrite", 0.0f);
  card->SetQueue(2501);
  AddShape(engine::Mesh::UnitQuad(), card, {0.0f, 0.0f, 115.0f}, Vec3(400.0f));
  AddShape(engine::Mesh::UnitCube(), Classic(names::Opaque), {0.0f, 0.0f, 200.0f}, Vec3(100.0f));
  const RgbaImage picture = Shot("classic-horizon-behind-box");
  EXPECT_THAT(PixelAt(picture, kWidth / 2, kHeight / 2), ::testing::ElementsAre(255, 255, 255, 255));
  EXPECT_THAT(PixelAt(picture, 5, 5), ::testing::ElementsAre(255, 0, 0, 255));
  // At night the far land has a fifth of the day's light.
  Globals().SetFloat("_VuldoExteriorNight", 1.0f);
  EXPECT_NEAR(PixelAt(Shot("classic-horizon-night"), 5, 5)[0], 51, 2);
  Globals().SetFloat("_VuldoExteriorNight", 0.0f);

  Globals().SetColor("_VuldoExteriorDistanceFogColor", {0.0f, 0.0f, 1.0f, 1.0f});
  Globals().SetFloat("_VuldoExteriorHorizonFogBlend", 1.0f);
  EXPECT_THAT(PixelAt(Shot("classic-horizon-fogged"), 5, 5), ::testing::ElementsAre(0, 0, 255, 255));
}

// In a white-out the fog closes a few cells out, long before the cards: their upper part keeps the horizon's
// blend, their foot melts into the fog, so no flat lower edge stands over it. Without the fog the foot keeps
// the blend of the rest.
TEST_F(ShaderPictureTest, AHorizonCardsFootMeltsIntoAFogThatHidesTheGroundShortOfIt) {
  camera.SetFarPlane(2048.0f);
  auto card = Classic(names::Cutout, Pixels(1, 1, {0xFF0000FF}));
  card->SetFloat("_VuldoHorizonBackground", 1.0f);
  card->SetFloat("_ZWrite", 0.0f);
  card->SetQueue(2501);
  AddShape(engine::Mesh::UnitQuad(), card, {0.0f, 0.0f, 115.0f}, Vec3(40.0f));
  Globals().SetColor("_VuldoExteriorDistanceFogColor", {1.0f, 1.0f, 1.0f, 1.0f});
  Globals().SetFloat("_VuldoExteriorHorizonFogBlend", 0.28f);
  const Vec3 upper{0.0f, 15.0f, 115.0f}, foot{0.0f, -18.0f, 115.0f};
  const int mixed = int(std::lround(255.0 * 0.28));

  const RgbaImage clear = Shot("classic-horizon-foot-clear");
  for (const Vec3& at : {upper, foot}) {
    EXPECT_NEAR(Seen(clear, camera, at)[0], 255, 2);
    EXPECT_NEAR(Seen(clear, camera, at)[1], mixed, 2);
  }

  Globals().SetFloat("_VuldoExteriorDistanceFogStart", 1.171875f);
  Globals().SetFloat("_VuldoExteriorDistanceFogEnd", 2.5f);
  Globals().SetFloat("_VuldoExteriorDistanceFogEnabled", 1.0f);
  const RgbaImage fogged = Shot("classic-horizon-foot-fogged");
  EXPECT_NEAR(Seen(fogged, camera, upper)[1], mixed, 2);
  EXPECT_THAT(Seen(fogged, camera, foot), ::testing::ElementsAre(255, 255, 255, 255));

  // A night fog that has not yet reached the cards leaves their foot as it is.
  Globals().SetFloat("_VuldoExteriorDistanceFogStart", 1500.0f);
  Globals().SetFloat("_VuldoExteriorDistanceFogEnd", 1600.0f);
  EXPECT_NEAR(Seen(Shot("classic-horizon-foot-far-fog"), camera, foot)[1], mixed, 2);
}

TEST_F(ShaderPictureTest, WaterTakesItsFrameFromTheViewportNotTheMesh) {
  // Bottom row red and green, top row blue and white.
  const auto frame = Pixels(2, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, kWhite});
  const auto water = Classic(names::WaterScreen, frame);
  engine::Renderer& surface = AddShape(engine::Mesh::UnitQuad(), water, {0.0f, 0.0f, 0.0f}, Vec3(10.0f));
  // Down the left column: 0.2 of the height is 0.294 of the frame (bottom row), 0.5 is 0.735 (top row), and
  // 0.8 is 1.176 frames up, which repeats into the bottom row.
  const struct {
    float Up;
    int Column;
    std::array<int, 4> Colour;
  } cases[] = {
      {0.2f, 20, {255, 0, 0, 255}},  {0.5f, 20, {0, 0, 255, 255}},      {0.8f, 20, {255, 0, 0, 255}},
      {0.2f, 140, {0, 255, 0, 255}}, {0.5f, 140, {255, 255, 255, 255}},
  };
  for (const Vec3 offset : {Vec3(0.0f), Vec3(0.3f, -0.2f, 0.0f)}) {
    surface.GetNode().SetPosition(offset);
    const RgbaImage picture = Shot("classic-water-screen");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Up);
      const int row_from_top = kHeight - 1 - int(c.Up * kHeight);
      EXPECT_THAT(PixelAt(picture, c.Column, row_from_top), ::testing::ElementsAreArray(c.Colour));
    }
  }
}

TEST_F(ShaderPictureTest, TheSkyShowsItsBandsOrTheFogAndItsObjectsFadeByTheColoursAlpha) {
  AddShape(engine::Mesh::UnitQuad(),
           Classic(VuldoClassicShaderNamesV01::SkyGradient, Pixels(1, 1, {0x00FF00FF})), {0.0f, 0.0f, 50.0f},
           Vec3(400.0f));
  auto sun = Classic(VuldoClassicShaderNamesV01::SkyObject, Pixels(1, 1, {kWhite}));
  sun->SetColor("_Color", {1.0f, 1.0f, 1.0f, 0.5f});
  AddShape(engine::Mesh::UnitQuad(), sun, {0.0f, 0.0f, 40.0f}, Vec3(10.0f));
  // The map draws over the sky, which writes no depth.
  AddShape(engine::Mesh::UnitQuad(), Classic(names::Opaque, Pixels(1, 1, {0xFF0000FF})), {0.0f, 0.0f, 10.0f},
           Vec3(1.0f));
  const RgbaImage picture = Shot("classic-sky");
  EXPECT_THAT(PixelAt(picture, 5, 5), ::testing::ElementsAre(0, 255, 0, 255));
  EXPECT_THAT(Seen(picture, camera, {0.0f, 0.0f, 10.0f}), ::testing::ElementsAre(255, 0, 0, 255));
  const auto half_sun = Seen(picture, camera, {3.0f, 0.0f, 40.0f});
  EXPECT_NEAR(half_sun[0], 128, 2);
  EXPECT_NEAR(half_sun[1], 255, 2);
  EXPECT_NEAR(half_sun[2], 128, 2);

  // A fogged sky overhead is the fog lit by the bands: a white fog stays white; a dark one under the bright
  // band lifts by 0.7 of its brightness (0.82) towards white, and, the sky being clear, takes 0.45 of the
  // band's colour by the fog's darkness.
  Globals().SetFloat("_VuldoSettlementSkyFogEnabled", 1.0f);
  Globals().SetColor("_VuldoExteriorDistanceFogColor", {1.0f, 1.0f, 1.0f, 1.0f});
  EXPECT_THAT(PixelAt(Shot("classic-sky-settlement-fog"), 5, 5), ::testing::ElementsAre(255, 255, 255, 255));
  Globals().SetFloat("_VuldoSettlementSkyFogEnabled", 0.0f);
  Globals().SetFloat("_VuldoOvercastSkyFogEnabled", 1.0f);
  Globals().SetColor("_VuldoExteriorDistanceFogColor", {0.1f, 0.1f, 0.1f, 1.0f});
  const auto snow = PixelAt(Shot("classic-sky-wilderness-snow"), 5, 5);
  EXPECT_NEAR(snow[0], 94, 2);
  EXPECT_NEAR(snow[1], 197, 2);
  EXPECT_NEAR(snow[2], 94, 2);

  // A dreary sky loses most of the bands' colour and greys to their brightest channel, a little dimmed: a
  // pure green band, whose weighted brightness would be 0.59, greys at 0.82.
  Globals().SetFloat("_VuldoOvercastSkyFogEnabled", 0.0f);
  Globals().SetFloat("_VuldoDrearySky", 1.0f);
  const auto grey = PixelAt(Shot("classic-sky-dreary"), 5, 5);
  EXPECT_NEAR(grey[0], 167, 2);
  EXPECT_NEAR(grey[1], 211, 2);
  EXPECT_NEAR(grey[2], 178, 2);

  // The dark grey ash of a city on a dreary day lifts to a pale grey overhead, with none of the band's
  // colour.
  Globals().SetFloat("_VuldoSettlementSkyFogEnabled", 1.0f);
  Globals().SetColor("_VuldoExteriorDistanceFogColor", {0.26f, 0.26f, 0.26f, 1.0f});
  const auto ash = PixelAt(Shot("classic-sky-ash-overcast"), 5, 5);
  EXPECT_NEAR(ash[0], 175, 2);
  EXPECT_NEAR(ash[1], 175, 2);
  EXPECT_NEAR(ash[2], 175, 2);
  Globals().SetFloat("_VuldoSettlementSkyFogEnabled", 0.0f);
  Globals().SetFloat("_VuldoDrearySky", 0.0f);
}

TEST_F(ShaderPictureTest, TheFactorysMaterialsDrawLitCutAndTheUnresolvedMarkInMagenta) {
  Globals().SetFloat("_VuldoExteriorFullBright", 0.0f);
  VuldoClassicMaterialFactoryV01 factory(shaders);
  const VuldoMapPresentationProfileV01 profile;
  const auto texture = Pixels(2, 1, {0x00000000, kWhite});
  // The door's right half is sqrt(0.35² + 2²) = 2.03 from the eye: (2.5 - 2.03) / 1.328125 = 0.354 of full
  // light, below the afterglow's half, the step 6 of 12.
  AddShape(engine::Mesh::UnitQuad(),
           factory.CreateClassicMaterial(names::Cutout, texture, profile, "door", true), {-0.6f, 0.0f, 0.0f});
  AddShape(engine::Mesh::UnitQuad(), factory.LoadUnresolvedDiagnosticMaterial(), {0.6f, 0.0f, 0.0f});
  camera.SetClearColor({0.0f, 0.0f, 1.0f, 1.0f});
  const RgbaImage picture = Shot("classic-factory-materials");
  EXPECT_THAT(Seen(picture, camera, {-0.85f, 0.0f, 0.0f}), ::testing::ElementsAre(0, 0, 255, 255));
  EXPECT_THAT(Seen(picture, camera, {-0.35f, 0.0f, 0.0f}), Grey(6));
  EXPECT_THAT(Seen(picture, camera, {0.6f, 0.0f, 0.0f}), ::testing::ElementsAre(255, 0, 255, 255));
}

TEST(ClassicShaders, RegisterSixShadersWithTheirQueuesAndTheHorizonProperties) {
  engine::ShaderLibrary library;
  Shaders::Register(library);
  const struct {
    std::string_view Name;
    int Queue;
  } cases[] = {
      {names::Opaque, 2000},
      {names::Cutout, 2450},
      {names::WaterScreen, 2000},
      {VuldoClassicShaderNamesV01::SkyGradient, 1000},
      {VuldoClassicShaderNamesV01::SkyObject, 1001},
      {names::DiagnosticColor, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto shader = library.Require(c.Name);
    EXPECT_EQ(shader->Description().Queue, c.Queue);
    ASSERT_NE(shader->FindProperty("_Cull"), nullptr);
    EXPECT_EQ(shader->FindProperty("_Cull")->DefaultFloat, 0.0f);
  }
  const auto cutout = library.Require(names::Cutout);
  for (const char* property : {"_VuldoHorizonBackground", "_ZWrite", "_Cutoff", "_VuldoVolcanoSmokeFade",
                               "_VuldoHorizonSrcBlend", "_VuldoHorizonDstBlend"})
    EXPECT_NE(cutout->FindProperty(property), nullptr) << property;
  EXPECT_EQ(library.Require(VuldoClassicShaderNamesV01::SkyGradient)->FindProperty("_MainTex")->DefaultTiling,
            engine::Vec4(150.0f, 1.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace vuldo::testing
