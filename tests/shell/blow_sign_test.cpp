#include "shell/frame/blow_sign.h"

#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "base/time/clock.h"
#include "classic_ui/hud/presentation_geometry.h"
#include "classic_ui/presenter.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace vuldo {
namespace {

using Side = WorldViewport::BlowSide;

// An eye at the origin; +Z is ahead of an unturned one, +X its right. `Seen`: the creature shows in the
// picture.
TEST(BlowSign, TheEdgeThatGlowsIsTheSideTheBlowCameFrom) {
  struct Case {
    const char* Where;
    engine::Vec3 Forward;
    engine::Vec3 Attacker;
    bool Seen;
    bool Left;
    bool Right;
    bool Top;
    bool Bottom;
    Side Jolt;
  };
  const engine::Vec3 north{0.0f, 0.0f, 1.0f};
  const engine::Vec3 east{1.0f, 0.0f, 0.0f};
  const engine::Vec3 west{-1.0f, 0.0f, 0.0f};
  for (
      const Case& c : {
          Case{"straight ahead", north, {0.0f, 0.0f, 1.0f}, true, false, false, true, false, Side::Ahead},
          Case{"ahead, at the feet under the interface",
               north,
               {0.1f, -1.5f, 0.6f},
               false,
               false,
               false,
               false,
               true,
               Side::Ahead},
          Case{"ahead and a little right",
               north,
               {0.5f, 0.0f, 1.0f},
               true,
               false,
               true,
               true,
               false,
               Side::Right},
          Case{"a little right, below the picture",
               north,
               {0.5f, -1.5f, 1.0f},
               false,
               false,
               true,
               false,
               true,
               Side::Right},
          Case{"right", north, {1.0f, 0.0f, 0.0f}, false, false, true, false, false, Side::Right},
          Case{"ahead and right, out of the picture",
               north,
               {1.0f, 0.0f, 1.0f},
               false,
               false,
               true,
               false,
               false,
               Side::Right},
          Case{"left", north, {-1.0f, 0.0f, 0.1f}, false, true, false, false, false, Side::Left},
          Case{"behind and right", north, {1.0f, 0.0f, -1.0f}, false, false, true, false, true, Side::Right},
          Case{"behind and left", north, {-1.0f, 0.0f, -1.0f}, false, true, false, false, true, Side::Left},
          Case{
              "ahead and left, seen", north, {-0.5f, 0.0f, 1.0f}, true, true, false, true, false, Side::Left},
          // One from behind lights the bottom alone, the edge at one's back; the sides join only as it
          // comes round to one of them.
          Case{"behind, a little right",
               north,
               {0.2f, 0.0f, -1.0f},
               false,
               false,
               false,
               false,
               true,
               Side::Unknown},
          Case{"behind, a little left, below the eye",
               north,
               {-0.2f, -1.5f, -1.0f},
               false,
               false,
               false,
               false,
               true,
               Side::Unknown},
          Case{"behind, 30 degrees to the left",
               north,
               {-0.577f, 0.0f, -1.0f},
               false,
               true,
               false,
               false,
               true,
               Side::Left},
          Case{
              "straight behind", north, {0.0f, 0.0f, -1.0f}, false, false, false, false, true, Side::Unknown},
          Case{"north, facing west", west, {0.0f, 0.0f, 1.0f}, false, false, true, false, false, Side::Right},
          Case{"north, facing east", east, {0.0f, 0.0f, 1.0f}, false, true, false, false, false, Side::Left},
          Case{"north, looking down while facing east",
               {0.7f, -0.7f, 0.0f},
               {0.0f, 0.0f, 1.0f},
               false,
               true,
               false,
               false,
               false,
               Side::Left},
      }) {
    SCOPED_TRACE(c.Where);
    const std::optional<float> bearing = BlowBearing({0.0f, 0.0f, 0.0f}, c.Forward, c.Attacker);
    ASSERT_TRUE(bearing.has_value());
    EXPECT_EQ(SideOfBearing(bearing), c.Jolt);
    BlowSign sign;
    sign.Strike(c.Attacker, c.Attacker, 10.0);
    const BlowSign::Glow glow = sign.At(10.0, *bearing, c.Seen);
    EXPECT_EQ(glow.Left > 0.0f, c.Left);
    EXPECT_EQ(glow.Right > 0.0f, c.Right);
    EXPECT_EQ(glow.Top > 0.0f, c.Top);
    EXPECT_EQ(glow.Bottom > 0.0f, c.Bottom);
  }
}

TEST(BlowSign, AFullSideFrontOrBackGlowsFullyAndNoBearingMeansNoSign) {
  BlowSign sign;
  sign.Strike({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, 0.0);
  // One seen straight ahead lights the top as fully as one from a side lights that side.
  const BlowSign::Glow ahead = sign.At(0.0, 0.0f, true);
  EXPECT_FLOAT_EQ(ahead.Top, 1.0f);
  EXPECT_LT(ahead.Left + ahead.Right + ahead.Bottom, 1e-5f);
  const BlowSign::Glow right = sign.At(0.0, std::numbers::pi_v<float> / 2.0f, false);
  EXPECT_FLOAT_EQ(right.Right, 1.0f);
  EXPECT_FLOAT_EQ(right.Top, 0.0f);
  EXPECT_FLOAT_EQ(right.Bottom, 0.0f);
  const BlowSign::Glow behind = sign.At(0.0, std::numbers::pi_v<float>, false);
  EXPECT_FLOAT_EQ(behind.Bottom, 1.0f);
  EXPECT_FLOAT_EQ(behind.Left, 0.0f);
  EXPECT_FLOAT_EQ(behind.Right, 0.0f);
  EXPECT_FALSE(behind.Across);
  // Half way round, a side already glows fully and what lies behind adds nothing to it.
  const BlowSign::Glow abeam = sign.At(0.0, 0.6f * std::numbers::pi_v<float>, false);
  EXPECT_FLOAT_EQ(abeam.Right, 1.0f);
  EXPECT_FLOAT_EQ(abeam.Left, 0.0f);
  // Within some 11 degrees of straight behind, the bottom glows alone; further round, the side to turn to
  // joins it and the other stays dark.
  for (const float off : {-0.19f, -0.1f, 0.0f, 0.1f, 0.19f}) {
    SCOPED_TRACE(off);
    const BlowSign::Glow back = sign.At(0.0, std::numbers::pi_v<float> - off, false);
    EXPECT_FLOAT_EQ(back.Left, 0.0f);
    EXPECT_FLOAT_EQ(back.Right, 0.0f);
    EXPECT_FLOAT_EQ(back.Bottom, 1.0f);
  }
  const BlowSign::Glow back_right = sign.At(0.0, 0.8f * std::numbers::pi_v<float>, false);
  EXPECT_GT(back_right.Right, 0.5f);
  EXPECT_FLOAT_EQ(back_right.Left, 0.0f);
  EXPECT_FLOAT_EQ(back_right.Bottom, 1.0f);
  // The attacker on the eye's own spot, or an eye that looks straight down, has no bearing.
  EXPECT_FALSE(BlowBearing({1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 2.0f, 1.0f}));
  EXPECT_FALSE(BlowBearing({0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 1.0f}));
  EXPECT_EQ(SideOfBearing(std::nullopt), Side::Unknown);
}

TEST(BlowSign, TheGlowHoldsThenFadesAndANewBlowStartsItAgain) {
  BlowSign sign;
  const float right = std::numbers::pi_v<float> / 2.0f;
  EXPECT_FALSE(sign.At(0.0, right, false).Any());
  sign.Strike({1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 5.0);
  EXPECT_FALSE(sign.At(4.9, right, false).Any());
  EXPECT_FLOAT_EQ(sign.At(5.0 + BlowSign::HoldSeconds, right, false).Right, 1.0f);
  const double halfway = 5.0 + (BlowSign::HoldSeconds + BlowSign::FadeSeconds) / 2.0;
  EXPECT_NEAR(sign.At(halfway, right, false).Right, 0.5f, 1e-5f);
  EXPECT_FALSE(sign.At(5.0 + BlowSign::FadeSeconds + 1e-6, right, false).Any());
  sign.Strike({-1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 5.5);  // the next blow replaces the fading one
  EXPECT_FLOAT_EQ(sign.At(5.6, -right, false).Left, 1.0f);
  sign.Reset();
  EXPECT_FALSE(sign.At(5.6, -right, false).Any());
  // A panel that covered the view for 3 s, from just after the blow, holds the glow for when it closes.
  sign.Strike({1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 10.0);
  sign.Hold(3.0);
  EXPECT_FLOAT_EQ(sign.At(13.2, right, false).Right, 1.0f);
  EXPECT_FALSE(sign.At(13.0 + BlowSign::FadeSeconds + 1e-6, right, false).Any());
  BlowSign unstruck;
  unstruck.Hold(3.0);
  EXPECT_FALSE(unstruck.At(3.0, right, false).Any());
}

// How opaque the glow's bands make the screen at `point`, laid one over another as they are drawn.
float Cover(const std::vector<BlowSign::Band>& bands, engine::Vec2 point) {
  float clear = 1.0f;
  for (const BlowSign::Band& band : bands)
    if (band.Rect.Contains(point)) clear *= 1.0f - band.Color.A;
  return 1.0f - clear;
}

// The glow must be seen out of the corner of the eye over dark stone or red brick: nearly opaque at the
// edge, still strong well into the view, and the middle of the view clear. Seen at 1280x800 and 800x600.
TEST(BlowSign, AFullGlowStandsDeepAndStrongAtItsEdgeAndLeavesTheMiddleClear) {
  const float pi = std::numbers::pi_v<float>;
  struct Case {
    const char* Where;
    float Bearing;
    bool Seen;
    // The middle of the edge that should glow, as shares of the view's width and height, and the way in.
    engine::Vec2 Edge;
    engine::Vec2 Inwards;
  };
  for (const engine::ScreenRect& world :
       {engine::ScreenRect{0.0f, 0.0f, 1280.0f, 588.0f}, engine::ScreenRect{0.0f, 0.0f, 800.0f, 441.0f}}) {
    for (const Case& c : {
             Case{"from the left", -pi / 2.0f, false, {0.0f, 0.5f}, {1.0f, 0.0f}},
             Case{"from the right", pi / 2.0f, false, {1.0f, 0.5f}, {-1.0f, 0.0f}},
             Case{"from ahead, seen", 0.0f, true, {0.5f, 0.0f}, {0.0f, 1.0f}},
             Case{"from behind: the bottom", pi, false, {0.5f, 1.0f}, {0.0f, -1.0f}},
             Case{"from behind and left: the left", -0.75f * pi, false, {0.0f, 0.5f}, {1.0f, 0.0f}},
             Case{"from behind and left: the bottom", -0.75f * pi, false, {0.5f, 1.0f}, {0.0f, -1.0f}},
         }) {
      SCOPED_TRACE(std::string(c.Where) + " at " + std::to_string(world.Width));
      BlowSign sign;
      sign.Strike({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, 0.0);
      const std::vector<BlowSign::Band> bands = BlowSign::Bands(sign.At(0.0, c.Bearing, c.Seen), world);
      const float span = c.Inwards.x != 0.0f ? world.Width : world.Height;
      const auto at = [&](float share) {
        const engine::Vec2 edge{world.X + c.Edge.x * (world.Width - 1.0f),
                                world.Y + c.Edge.y * (world.Height - 1.0f)};
        return Cover(bands, edge + c.Inwards * (share * span));
      };
      EXPECT_GE(at(0.0f), 0.85f) << "at the edge";
      EXPECT_GE(at(0.03f), 0.8f) << "3% in";
      EXPECT_GE(at(0.08f), 0.4f) << "8% in";
      EXPECT_FLOAT_EQ(at(0.45f), 0.0f) << "near the middle";
    }
  }
}

// At 1280x800 the classic panel stands on the view's foot, narrower than the view: the view goes on down the
// strips on either side of it, and the glow with it. Over the panel the bottom stays on the view's foot.
TEST(BlowSign, TheGlowRunsDownTheStripsOfViewBesideThePanel) {
  const float pi = std::numbers::pi_v<float>;
  const VuldoGameplayPresentationGeometryV01 geometry(1280, 800, VuldoHudProfileV01::ClassicVuldo);
  ASSERT_TRUE(geometry.HasClassicHudSideGutters());
  const engine::ScreenRect world = VuldoClassicPresenterV01::ToRect(geometry.WorldRect());
  const engine::ScreenRect panel = VuldoClassicPresenterV01::ToRect(geometry.ClassicHudRect());
  const float strip = panel.X - world.X;
  ASSERT_GT(strip, 50.0f);
  BlowSign sign;
  sign.Strike({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, 0.0);
  const float foot = panel.Y + panel.Height - 1.0f;
  const float mid_strip = panel.Y + panel.Height / 2.0f;
  struct Case {
    const char* Where;
    float Bearing;
    engine::Vec2 Lit;
    engine::Vec2 Dark;
  };
  for (const Case& c : {
           Case{"from the left: down the left strip", -pi / 2.0f, {2.0f, mid_strip}, {1277.0f, mid_strip}},
           Case{"from the right: down the right strip", pi / 2.0f, {1277.0f, mid_strip}, {2.0f, mid_strip}},
           // Straight behind, the bottom lies at the foot of each strip and over the panel.
           Case{"from behind: the foot of the left strip", pi, {strip - 2.0f, foot}, {640.0f, 300.0f}},
           Case{"from behind: the foot of the right strip",
                pi,
                {1280.0f - strip + 2.0f, foot},
                {640.0f, 300.0f}},
           Case{"from behind: over the panel", pi, {640.0f, panel.Y - 2.0f}, {640.0f, 300.0f}},
       }) {
    SCOPED_TRACE(c.Where);
    const std::vector<BlowSign::Band> bands = BlowSign::Bands(sign.At(0.0, c.Bearing, false), world, panel);
    EXPECT_GE(Cover(bands, c.Lit), 0.85f);
    EXPECT_FLOAT_EQ(Cover(bands, c.Dark), 0.0f);
  }
  // Over the panel's middle, the bottom is not drawn at the panel's foot, where the panel covers the view.
  const std::vector<BlowSign::Band> behind = BlowSign::Bands(sign.At(0.0, pi, false), world, panel);
  EXPECT_FLOAT_EQ(Cover(behind, {640.0f, foot}), 0.0f);
  // Without a panel beside it, the view's rectangle alone bounds the glow.
  const std::vector<BlowSign::Band> plain = BlowSign::Bands(sign.At(0.0, -pi / 2.0f, false), world);
  EXPECT_FLOAT_EQ(Cover(plain, {2.0f, mid_strip}), 0.0f);
  EXPECT_GE(Cover(plain, {2.0f, world.Height / 2.0f}), 0.85f);
}

// The colour last drawn at `point`, over which nothing else lies; clear where no band covers it.
engine::Color Topmost(const std::vector<BlowSign::Band>& bands, engine::Vec2 point) {
  engine::Color top{0.0f, 0.0f, 0.0f, 0.0f};
  for (const BlowSign::Band& band : bands)
    if (band.Rect.Contains(point)) top = band.Color;
  return top;
}

bool Dark(engine::Color c) { return c.A > 0.02f && c.R < 0.2f; }
// The arrowhead's gold fill, unlike the red glow around it, however far both have faded.
bool Gold(engine::Color c) { return c.A > 0.02f && c.R > 0.9f && c.G > 0.6f; }

// Walking from `from` along `step`, whether an arrowhead's dark rim and then its gold fill are met within
// `steps` pixels, the fill at least `fill` pixels long: a shape that reads over the glow and red brick.
bool MeetsRimmedArrow(const std::vector<BlowSign::Band>& bands, engine::Vec2 from, engine::Vec2 step,
                      int steps, int fill = 1) {
  bool rim = false;
  int run = 0;
  for (int i = 0; i < steps; ++i) {
    const engine::Color c = Topmost(bands, from + step * static_cast<float>(i));
    if (Dark(c)) rim = true;
    run = rim && Gold(c) ? run + 1 : 0;
    if (run >= fill) return true;
  }
  return false;
}

// Each lit edge carries an arrowhead in a dark rim, for as long as the glow shows: a side's at its middle,
// the top's over a creature seen ahead but beside the compass, the bottom's under a creature at the feet, or
// two in the middle for one behind. Seen at 1280x800 beside the panel, where it is long enough to be seen
// at a glance.
TEST(BlowSign, AnArrowheadInADarkRimPointsToTheCreature) {
  const float pi = std::numbers::pi_v<float>;
  const VuldoGameplayPresentationGeometryV01 geometry(1280, 800, VuldoHudProfileV01::ClassicVuldo);
  const engine::ScreenRect world = VuldoClassicPresenterV01::ToRect(geometry.WorldRect());
  const engine::ScreenRect panel = VuldoClassicPresenterV01::ToRect(geometry.ClassicHudRect());
  const engine::ScreenRect compass =
      VuldoClassicPresenterV01::ToRect(geometry.WorldLogicalRect(141, 0, 38, 17));
  const float middle = world.Y + world.Height / 2.0f;
  const float foot = world.Y + world.Height - 1.0f;
  const int reach = static_cast<int>(world.Height * 0.2f);
  // Some 45 pixels of pale fill along its middle at 1280x800.
  const int fill = static_cast<int>(world.Height * 0.075f);
  BlowSign sign;
  sign.Strike({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, 0.0);
  struct Case {
    const char* Where;
    float Bearing;
    bool Seen;
    std::optional<float> Across;
    double Time;
    // Walks from the edge inwards that must meet an arrowhead, and ones that must not.
    std::vector<std::pair<engine::Vec2, engine::Vec2>> Met;
    std::vector<std::pair<engine::Vec2, engine::Vec2>> Missed;
  };
  const engine::Vec2 left_in{world.X, middle};
  const engine::Vec2 right_in{world.X + world.Width - 1.0f, middle};
  const engine::Vec2 down{0.0f, 1.0f};
  const engine::Vec2 up{0.0f, -1.0f};
  const float beside_compass = compass.X + compass.Width + world.Height * 0.1f;
  for (const Case& c : std::vector<Case>{
           {"from the right",
            pi / 2.0f,
            false,
            std::nullopt,
            0.0,
            {{right_in, {-1.0f, 0.0f}}},
            {{left_in, {1.0f, 0.0f}}}},
           {"from the left",
            -pi / 2.0f,
            false,
            std::nullopt,
            0.0,
            {{left_in, {1.0f, 0.0f}}},
            {{right_in, {-1.0f, 0.0f}}}},
           {"straight behind: two in the middle of the bottom",
            pi,
            false,
            std::nullopt,
            0.0,
            {{{640.0f, foot}, up}, {{640.0f, foot - world.Height * 0.08f}, up}},
            {{left_in, {1.0f, 0.0f}}, {right_in, {-1.0f, 0.0f}}, {{400.0f, foot}, up}}},
           // The glow has faded to some 30 per cent: the arrow fades with it but stays.
           {"straight behind, a second after the blow",
            pi,
            false,
            std::nullopt,
            1.2,
            {{{640.0f, foot}, up}},
            {}},
           {"from the right, as the glow dies",
            pi / 2.0f,
            false,
            std::nullopt,
            1.4,
            {{right_in, {-1.0f, 0.0f}}},
            {}},
           {"at the feet, to the right: under the creature",
            0.2f,
            false,
            0.75f,
            0.0,
            {{{960.0f, foot}, up}},
            {{{640.0f, foot}, up}, {right_in, {-1.0f, 0.0f}}}},
           {"at the feet, far left, over the strip beside the panel",
            -0.1f,
            false,
            0.02f,
            0.0,
            {{{world.X + world.Height * 0.09f, panel.Y + panel.Height - 1.0f}, up}},
            {{{640.0f, foot}, up}}},
           // Straight ahead the arrow would stand under the compass and read as its pointer.
           {"seen straight ahead: beside the compass",
            0.0f,
            true,
            0.5f,
            0.0,
            {{{beside_compass, world.Y}, down}},
            {{{640.0f, world.Y}, down}, {{compass.X + 4.0f, world.Y}, down}, {{640.0f, foot}, up}}},
           {"seen ahead and left: over the creature",
            -0.3f,
            true,
            0.2f,
            0.0,
            {{{world.X + world.Width * 0.2f, world.Y}, down}},
            {{{640.0f, world.Y}, down}, {left_in, {1.0f, 0.0f}}}},
       }) {
    SCOPED_TRACE(c.Where);
    const std::vector<BlowSign::Band> bands =
        BlowSign::Bands(sign.At(c.Time, c.Bearing, c.Seen, c.Across), world, panel, compass);
    for (const auto& [from, step] : c.Met) EXPECT_TRUE(MeetsRimmedArrow(bands, from, step, reach, fill));
    for (const auto& [from, step] : c.Missed) EXPECT_FALSE(MeetsRimmedArrow(bands, from, step, reach));
  }
}

// A blow from the right, seen at 1280x800 at times after it lands: the red edge stays strong while the
// glow holds and fades after it; the arrowhead stays solid deep gold in its dark rim until the glow has
// faded to half, so that it reads while the red goes faint, and goes with the glow.
TEST(BlowSign, TheRedEdgeHoldsAndFadesWhileItsArrowStaysSolid) {
  const VuldoGameplayPresentationGeometryV01 geometry(1280, 800, VuldoHudProfileV01::ClassicVuldo);
  const engine::ScreenRect world = VuldoClassicPresenterV01::ToRect(geometry.WorldRect());
  const float middle = world.Y + world.Height / 2.0f;
  // The view's right edge beside the arrow, and a point in the arrow's fill.
  const engine::Vec2 edge{world.X + world.Width - 1.0f, world.Y + world.Height * 0.2f};
  const engine::Vec2 fill{world.X + world.Width - world.Height * 0.05f, middle};
  const float right = std::numbers::pi_v<float> / 2.0f;
  struct Case {
    double Since;
    float EdgeAtLeast;
    float EdgeAtMost;
    float ArrowAtLeast;
    float ArrowAtMost;
  };
  for (const Case& c : {
           Case{0.0, 0.85f, 1.0f, 0.99f, 1.0f},
           Case{0.3, 0.85f, 1.0f, 0.99f, 1.0f},
           Case{0.5, 0.85f, 1.0f, 0.99f, 1.0f},
           Case{0.8, 0.55f, 0.8f, 0.99f, 1.0f},
           Case{1.0, 0.4f, 0.6f, 0.99f, 1.0f},
           Case{1.25, 0.2f, 0.35f, 0.4f, 0.6f},
           Case{1.5, 0.0f, 0.0f, 0.0f, 0.0f},
       }) {
    SCOPED_TRACE(c.Since);
    BlowSign sign;
    sign.Strike({1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2.0);
    const std::vector<BlowSign::Band> bands = BlowSign::Bands(sign.At(2.0 + c.Since, right, false), world);
    const float red = Cover(bands, edge);
    EXPECT_GE(red, c.EdgeAtLeast);
    EXPECT_LE(red, c.EdgeAtMost);
    const engine::Color arrow = Topmost(bands, fill);
    EXPECT_GE(arrow.A, c.ArrowAtLeast);
    EXPECT_LE(arrow.A, c.ArrowAtMost);
    if (c.ArrowAtLeast == 0.0f) continue;
    // Deep gold, not pale: a strong yellow over little blue.
    EXPECT_TRUE(Gold(arrow));
    EXPECT_LT(arrow.B, 0.3f);
    // Its rim, met on the way in from the edge, is as solid as the fill.
    bool rim = false;
    for (float x = world.X + world.Width - 1.0f; x > fill.x && !rim; x -= 1.0f) {
      const engine::Color c_at = Topmost(bands, {x, middle});
      if (Dark(c_at)) rim = c_at.A >= arrow.A * 0.9f;
    }
    EXPECT_TRUE(rim);
  }
}

// The world camera as the game fits it on a `width` × `height` screen, at the eye's height over the floor,
// looking north.
struct WorldEye {
  WorldEye(int width, int height)
      : Width(static_cast<float>(width)),
        Height(static_cast<float>(height)),
        Scene(engine::SceneSetup{
            &Clock, {width, height}, [](const engine::HookError& e) { FAIL() << e.Message; }}),
        Eye(Scene.CreateNode("eye")),
        Camera(Eye.AddComponent<engine::Camera>()) {
    Eye.SetPosition({0.0f, 1.0f, 0.0f});
    Camera.SetFieldOfView(60.0f);
    Camera.SetNearPlane(0.05f);
    WorldViewport viewport;
    viewport.ApplyClassicWorldViewport(&Camera, {.ScreenWidth = width, .ScreenHeight = height}, false);
    const VuldoGameplayPresentationGeometryV01 geometry(width, height, VuldoHudProfileV01::ClassicVuldo);
    World = VuldoClassicPresenterV01::ToRect(geometry.WorldRect());
  }

  float Width;
  float Height;
  ManualMonotonicClock Clock;
  engine::Scene Scene;
  engine::Node& Eye;
  engine::Camera& Camera;
  engine::ScreenRect World;
};

TEST(BlowSign, ACreatureIsInThePictureOnlyWhereTheViewShowsItAboveTheInterface) {
  struct Case {
    const char* Where;
    engine::Vec3 Attacker;
    bool Seen;
  };
  for (const auto& [width, height] : {std::pair{1280, 800}, std::pair{1920, 1080}}) {
    WorldEye view(width, height);
    for (const Case& c :
         {Case{"two cells ahead, on the floor", {0.0f, 0.0f, 4.0f}, true},
          Case{"at the feet", {0.0f, 0.0f, 0.7f}, false},
          Case{"ahead at eye height", {0.3f, 1.0f, 1.0f}, true},
          Case{"high ahead, near the top of the picture", {0.0f, 1.6f, 2.0f}, true},
          Case{"right beside", {1.0f, 1.0f, 0.1f}, false}, Case{"behind", {0.0f, 1.0f, -2.0f}, false}}) {
      SCOPED_TRACE(std::string(c.Where) + " at " + std::to_string(width));
      EXPECT_EQ(InPicture(view.Camera, c.Attacker, view.World, view.Width, view.Height), c.Seen);
    }
  }
}

// The glow says where across the view a creature ahead stands, seen or at the feet; one at the feet lights
// the bottom.
TEST(BlowSign, ACreatureAheadIsPlacedAcrossTheView) {
  WorldEye view(1280, 800);
  struct Case {
    const char* Where;
    engine::Vec3 Attacker;
    bool Ahead;
    bool Feet;
    float Across;  // the least share from the left, or the most for one left of the middle
  };
  for (const Case& c : {Case{"at the feet, a little right", {0.15f, 0.0f, 0.4f}, true, true, 0.55f},
                        Case{"at the feet, a little left", {-0.15f, 0.0f, 0.4f}, true, true, 0.45f},
                        Case{"two cells ahead, seen", {0.0f, 0.0f, 4.0f}, true, false, 0.55f},
                        Case{"behind", {0.0f, 1.0f, -1.0f}, false, false, 0.0f}}) {
    SCOPED_TRACE(c.Where);
    BlowSign sign;
    sign.Strike(c.Attacker, c.Attacker, 1.0);
    const BlowSign::Glow glow = sign.At(1.0, view.Camera, view.World, view.Width, view.Height);
    ASSERT_EQ(glow.Across.has_value(), c.Ahead);
    if (!c.Ahead) continue;
    EXPECT_EQ(glow.Bottom > 0.0f, c.Feet);
    if (c.Attacker.x > 0.0f)
      EXPECT_GT(*glow.Across, c.Across);
    else
      EXPECT_LT(*glow.Across, c.Across);
  }
}

// Walking away from a rat that keeps up behind and strikes now and then: each blow lights the bottom fully in
// the frame it lands, and while the glow shows the bottom carries its arrows, however long since the blow.
TEST(BlowSign, EachBlowLightsTheBottomAtOnceWhileThePlayerWalks) {
  WorldEye view(1280, 800);
  const VuldoGameplayPresentationGeometryV01 geometry(1280, 800, VuldoHudProfileV01::ClassicVuldo);
  const engine::ScreenRect panel = VuldoClassicPresenterV01::ToRect(geometry.ClassicHudRect());
  const float foot = view.World.Y + view.World.Height - 1.0f;
  const int reach = static_cast<int>(view.World.Height * 0.2f);
  BlowSign sign;
  std::optional<double> last_blow;
  for (int frame = 0; frame < 300; ++frame) {
    const double now = frame / 60.0;
    // Three paces a second north; the rat half a pace behind and a little to the left, at the floor.
    const float z = 0.05f * static_cast<float>(frame);
    view.Eye.SetPosition({0.0f, 1.0f, z});
    const engine::Vec3 rat{-0.05f, 0.1f, z - 0.5f};
    const bool blow = frame == 5 || frame == 90 || frame == 200;
    if (blow) {
      sign.Strike(rat, rat, now);
      last_blow = now;
    }
    SCOPED_TRACE(frame);
    const BlowSign::Glow glow = sign.At(now, view.Camera, view.World, view.Width, view.Height);
    if (blow) {
      EXPECT_FLOAT_EQ(glow.Bottom, 1.0f);
    }
    if (!last_blow || now - *last_blow >= BlowSign::FadeSeconds - 0.02) continue;
    EXPECT_GT(glow.Bottom, 0.0f);
    EXPECT_FLOAT_EQ(glow.Left, 0.0f);
    EXPECT_FLOAT_EQ(glow.Right, 0.0f);
    EXPECT_TRUE(
        MeetsRimmedArrow(BlowSign::Bands(glow, view.World, panel), {640.0f, foot}, {0.0f, -1.0f}, reach));
  }
}

// The glow's edges follow the creature's spot from the eye as it is now, not as it was at the blow.
TEST(BlowSign, TheGlowFollowsTheAttackerAsTheEyeTurns) {
  WorldEye view(1280, 800);
  BlowSign sign;
  sign.Strike({1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, 2.0);  // from the right
  const BlowSign::Glow struck = sign.At(2.0, view.Camera, view.World, view.Width, view.Height);
  EXPECT_GT(struck.Right, 0.0f);
  EXPECT_FLOAT_EQ(struck.Left, 0.0f);
  view.Eye.SetEulerAngles({0.0f, 180.0f, 0.0f});  // turned to face south: the creature is now on the left
  const BlowSign::Glow turned = sign.At(2.1, view.Camera, view.World, view.Width, view.Height);
  EXPECT_GT(turned.Left, 0.0f);
  EXPECT_FLOAT_EQ(turned.Right, 0.0f);
  // Turned to face it, the creature shows in the picture and the top glows.
  view.Eye.SetEulerAngles({0.0f, 90.0f, 0.0f});
  const BlowSign::Glow facing = sign.At(2.2, view.Camera, view.World, view.Width, view.Height);
  EXPECT_GT(facing.Top, 0.0f);
  EXPECT_FLOAT_EQ(facing.Left + facing.Right + facing.Bottom, 0.0f);
}

}  // namespace
}  // namespace vuldo
