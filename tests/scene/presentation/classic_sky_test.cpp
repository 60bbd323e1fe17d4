/*
 * Checks the sky from its pure functions up to a rendered scene. The first two tests call static
 * functions for the seasonal clock, moon frames and star geometry, and need no scene. The fixture
 * tests then add a sky component, configure it once, and drive it with clock projections made by
 * At. Visibility, gradient source and the caller's sun light are read straight after each
 * ApplyWorldClock, while the root's position and scale are checked after a Shot. Midnight comes
 * first in the long test because the dawn gradient is compared with it.
 */
#include "scene/presentation/classic_sky.h"

#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/render_fixture.h"
#include "support/error_matchers.h"
#include "support/release/sample_release.h"

namespace vuldo::testing {
namespace {

using Sky = VuldoClassicSkyRuntimeV01;
using engine::Vec3;

// The year has 360 days: day 360 is day 0 again and day -1 wraps to 359 instead of giving a
// negative day. Between day 0 and day 180 dawn moves from 6.0 to 5.0 and dusk from 16.5 to 17.5,
// half an hour to each side of the midpoint.
TEST(ClassicSkyClock, TheSeasonsMoveDawnAndDuskByHalfAnHourEitherWay) {
  const struct {
    int Day;
    float DawnStart, DawnEnd, DuskStart, DuskEnd;
    int DayOfYear;
  } cases[] = {
      {0, 6.0f, 7.5f, 16.5f, 18.0f, 0},
      {180, 5.0f, 6.5f, 17.5f, 19.0f, 180},
      {360, 6.0f, 7.5f, 16.5f, 18.0f, 0},
      {-1, 6.0f, 7.5f, 16.5f, 18.0f, 359},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Day);
    const VuldoSeasonalScheduleV01 s = Sky::ResolveSeasonalSchedule(c.Day);
    EXPECT_NEAR(s.DawnStart, c.DawnStart, 0.01f);
    EXPECT_NEAR(s.DawnEnd, c.DawnEnd, 0.01f);
    EXPECT_NEAR(s.DuskStart, c.DuskStart, 0.01f);
    EXPECT_NEAR(s.DuskEnd, c.DuskEnd, 0.01f);
    EXPECT_EQ(s.DayOfYear, c.DayOfYear);
  }
  const VuldoSeasonalScheduleV01 day0 = Sky::ResolveSeasonalSchedule(0);
  // Halfway through dawn the smooth step gives one half; a quarter in, 3/16 - 2/64 = 0.15625.
  const struct {
    float Hour;
    float Daylight;
  } hours[] = {
      {0.0f, 0.0f},  {5.99f, 0.0f},  {6.375f, 0.15625f}, {6.75f, 0.5f},
      {12.0f, 1.0f}, {17.25f, 0.5f}, {18.0f, 0.0f},
  };
  // On day 0 the light rises from 6.0 to 7.5 and falls from 16.5 to 18.0. Hour 6.375 is 0.375 /
  // 1.5, a quarter into dawn, and 17.25 is halfway through dusk, so the falling side must give one
  // half too.
  for (const auto& h : hours) EXPECT_NEAR(Sky::DaylightFactor(h.Hour, day0), h.Daylight, 1e-4f) << h.Hour;
  // These values fit a cycle of 32 frames: 18 + 14 = 32 wraps to 0, 50 wraps to 18, and 50 + 14 =
  // 64 wraps to 0.
  EXPECT_EQ(Sky::ResolveMoonFrame(18, 0), 18);
  EXPECT_EQ(Sky::ResolveMoonFrame(18, 14), 0);
  EXPECT_EQ(Sky::ResolveMoonFrame(50, 0), 18);
  EXPECT_EQ(Sky::ResolveMoonFrame(50, 14), 0);
}

TEST(ClassicSkyGeometry, EightBatchesOfTwentyStarsNearTheDomeAndADomeOf561Vertices) {
  std::set<std::pair<float, float>> centres;
  for (int t = 0; t < 8; ++t) {
    const auto batch = Sky::CreateStarBatch(t, 8);
    ASSERT_EQ(batch->Positions().size(), 80u);
    for (std::size_t star = 0; star < 20; ++star) {
      // A star is a quad of four vertices, so vertices 0 and 2 are opposite corners and their mean
      // is the centre. Centres lie on a radius of 0.84 and may dip a little under the horizon,
      // down to y = -0.0672.
      const Vec3 centre = 0.5f * (batch->Positions()[star * 4] + batch->Positions()[star * 4 + 2]);
      EXPECT_NEAR(glm::length(centre), 0.84f, 1e-4f);
      EXPECT_GE(centre.y, -0.08f * 0.84f - 1e-4f);
      centres.insert({centre.x, centre.z});
    }
  }
  EXPECT_EQ(centres.size(), 160u) << "every batch draws its own stars";
  // A sphere of 32 segments and 16 rings has 33 × 17 = 561 vertices, one more each way than the
  // segments and rings.
  EXPECT_EQ(Sky::CreateInwardSphere(32, 16)->Positions().size(), 561u);
  EXPECT_EQ(Sky::Mix(0), 0u);
  EXPECT_NE(Sky::Mix(1), Sky::Mix(2));
}

VuldoWorldClockProjectionV02 At(
    int day, int hour, int minute,
    VuldoOriginalWeatherVisualV01 weather = VuldoOriginalWeatherVisualV01::Clear) {
  VuldoWorldClockProjectionV02 projection;
  projection.DayIndex = day;
  projection.Hour = hour;
  projection.Minute = minute;
  // WorldMinutes has to agree with the day, hour and minute above: day 2 at 7:30 is 2880 + 450 =
  // 3330. The day is widened before the multiplication so that a large day does not overflow int.
  projection.WorldMinutes = std::int64_t(day) * 1440 + hour * 60 + minute;
  projection.WeatherPresentation.Visual = weather;
  return projection;
}

class ClassicSkyTest : public RenderTest {
 protected:
  // Each call makes a new root and returns a sky not yet configured, so the test itself decides
  // when Configure runs.
  Sky& AddSky() {
    engine::Node& root = scene.CreateNode(std::string(Sky::RootName));
    return root.AddComponent<Sky>(shaders);
  }

  ActivatedSample sample;
};

TEST_F(ClassicSkyTest, ShowsStarsAndMoonsAtMidnightADawnGradientAndTheSunAtNoon) {
  engine::Camera& camera = AddCamera({0.0f, 0.0f, 0.0f}, 200.0f);
  Sky& sky = AddSky();
  sky.Configure();
  EXPECT_EQ(sky.Result(), "PASS_SOURCE_DERIVED");
  EXPECT_EQ(sky.SourceStarTextureCount(), 8);
  EXPECT_VULDO_ERROR(sky.Configure(), ErrorKind::InvalidOperation, "CLASSIC_SKY_ALREADY_CONFIGURED");

  VuldoExteriorSunLightV01 sun;
  // The sun is passed by pointer because ApplyWorldClock writes its Enabled and Intensity; the
  // test reads them back from this local object.
  sky.ApplyWorldClock(At(0, 0, 0), &sun);
  EXPECT_FALSE(sky.SunVisible());
  EXPECT_TRUE(sky.StarsVisible());
  EXPECT_EQ(sky.VisibleMoonCount(), 2);
  EXPECT_EQ(sky.LastGradientSource(), "DITHER.IMG");
  EXPECT_FALSE(sun.Enabled);
  const RgbaImage midnight = Shot("classic-sky-midnight");
  // Each moon stands at its bearing; turned to it, the camera sees it against the night.
  const struct {
    const char* Name;
    Vec3 Euler;
  } moons[] = {{"classic-sky-moon-1", {-35.5f, -62.2f, 0.0f}},
               {"classic-sky-moon-2", {-46.3f, 139.1f, 0.0f}}};
  for (const auto& moon : moons) {
    camera.GetNode().SetEulerAngles(moon.Euler);
    const RgbaImage picture = Shot(moon.Name);
    // The moon fills the middle of the picture and the other pixel lies near a corner, so a moon
    // that is missing or at another bearing leaves both the same night colour.
    EXPECT_NE(PixelAt(picture, kWidth / 2, kHeight / 2), PixelAt(picture, 2, kHeight - 3)) << moon.Name;
  }
  camera.GetNode().SetEulerAngles({});
  const auto midnight_gradient = sky.GradientTexture()->Pixels();
  // The pixels are copied, so that the midnight picture outlasts the repaint at dawn.
  const std::vector<std::uint8_t> midnight_pixels(midnight_gradient.begin(), midnight_gradient.end());

  sky.ApplyWorldClock(At(0, 7, 0), &sun);
  Shot("classic-sky-dawn");
  const auto dawn = sky.GradientTexture()->Pixels();
  EXPECT_NE(std::vector<std::uint8_t>(dawn.begin(), dawn.end()), midnight_pixels);

  sky.ApplyWorldClock(At(0, 12, 0), &sun);
  EXPECT_TRUE(sky.SunVisible());
  EXPECT_FALSE(sky.StarsVisible());
  EXPECT_EQ(sky.LastGradientSource(), "DITHER2.IMG");
  EXPECT_TRUE(sun.Enabled);
  EXPECT_FLOAT_EQ(sun.Intensity, 0.9f);
  // The sun stands due +x at its highest at noon; turn to it.
  camera.GetNode().SetEulerAngles({-60.0f, 90.0f, 0.0f});
  const RgbaImage noon = Shot("classic-sky-noon");
  // The sky scales with the camera's far plane: 200 × 0.92 = 184, which keeps the dome inside the
  // clip distance.
  EXPECT_EQ(sky.GetNode().LocalScale(), Vec3(200.0f * 0.92f));
  (void)noon;

  const std::uint64_t revision = sky.GradientTexture()->Revision();
  // Only the weather changes here, not the minute. The gradient keeps its revision while the sun
  // picture and the sun light both go out; the dome itself stays drawn until the environment is
  // switched off.
  sky.ApplyWorldClock(At(0, 12, 0, VuldoOriginalWeatherVisualV01::Overcast), &sun);
  EXPECT_EQ(sky.GradientTexture()->Revision(), revision) << "the same minute paints no gradient";
  EXPECT_FALSE(sky.SunVisible());
  EXPECT_FALSE(sun.Enabled);
  EXPECT_TRUE(sky.GetNode()
                  .FindChild("VULDO_CLASSIC_SKY_GRADIENT_DOME_V01")
                  ->GetComponent<engine::Renderer>()
                  ->Enabled());
  sky.SetEnvironmentActive(false);
  EXPECT_FALSE(sky.GetNode()
                   .FindChild("VULDO_CLASSIC_SKY_GRADIENT_DOME_V01")
                   ->GetComponent<engine::Renderer>()
                   ->Enabled());
}

// With a far plane of 20 the usual factor gives only 18.4, so the lower limit of 32 applies. The
// root must also stand exactly at the camera's position.
TEST_F(ClassicSkyTest, ANearFarPlaneStillGivesASkyOf32AndTheSourcesAreDecodedOncePerSession) {
  AddCamera({5.0f, 1.0f, -3.0f}, 20.0f);
  Sky& first = AddSky();
  first.Configure();
  Shot("classic-sky-follow");
  EXPECT_EQ(first.GetNode().Position(), Vec3(5.0f, 1.0f, -3.0f));
  EXPECT_EQ(first.GetNode().LocalScale(), Vec3(32.0f));

  Sky& second = AddSky();
  second.Configure();
  // The texture itself is compared, not its pixels: a second sky that decoded the source again
  // would hold a different texture object.
  EXPECT_EQ(second.GetNode()
                .FindChild("VULDO_CLASSIC_SUN_VISUAL_V01")
                ->GetComponent<engine::Renderer>()
                ->GetMaterial()
                ->GetTexture("_MainTex"),
            first.GetNode()
                .FindChild("VULDO_CLASSIC_SUN_VISUAL_V01")
                ->GetComponent<engine::Renderer>()
                ->GetMaterial()
                ->GetTexture("_MainTex"));
}

}  // namespace
}  // namespace vuldo::testing
