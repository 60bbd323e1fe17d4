// The light at the eye: full indoors and by day, dimmed at night outdoors, raised in a lamp's pool or by a
// wandering spell light.
#include "scene/presentation/classic_light.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace vuldo::testing {
namespace {

TEST(ClassicLightTest, TheEyeTakesTheNightAndTheLampsAsTheWorldBesideItDoes) {
  struct Case {
    const char* Name;
    float FullBright;
    float Night;
    std::vector<engine::Vec4> Lamps;
    std::optional<int> LampCount;
    std::vector<engine::Vec4> Wanderlights;
    float Light;
  };
  // The eye stands at (10, 1, 10); a lamp is (x, y, z, its pool's end radius).
  const Case cases[] = {
      {"by day outdoors", 1.0f, 0.0f, {}, std::nullopt, {}, 1.0f},
      {"indoors, the eye's own light", 0.0f, 0.0f, {}, std::nullopt, {}, 1.0f},
      {"indoors whatever the night says", 0.0f, 1.0f, {}, std::nullopt, {}, 1.0f},
      {"at full night", 1.0f, 1.0f, {}, std::nullopt, {}, 0.3f},
      {"at dusk, half way", 1.0f, 0.5f, {}, std::nullopt, {}, 0.65f},
      {"at the foot of a lamp", 1.0f, 1.0f, {{10.0f, 1.0f, 10.0f, 4.0f}}, 1, {}, 0.7f},
      // One cell from the post of a lamp of radius 4: 0.7 x (3/4)^2.
      {"a cell from the lamp", 1.0f, 1.0f, {{11.0f, 1.0f, 10.0f, 4.0f}}, 1, {}, 0.39375f},
      {"beyond the lamp's pool", 1.0f, 1.0f, {{15.0f, 1.0f, 10.0f, 4.0f}}, 1, {}, 0.3f},
      {"a lamp past the published count", 1.0f, 1.0f, {{10.0f, 1.0f, 10.0f, 4.0f}}, 0, {}, 0.3f},
      {"within half a wandering light's reach",
       1.0f,
       1.0f,
       {},
       std::nullopt,
       {{10.5f, 1.0f, 10.0f, 2.0f}},
       1.0f},
  };
  for (const Case& c : cases) {
    engine::GlobalValues globals;
    globals.SetFloat("_VuldoExteriorFullBright", c.FullBright);
    globals.SetFloat("_VuldoExteriorNight", c.Night);
    globals.SetArray("_VuldoLocalLights", c.Lamps);
    if (c.LampCount) globals.SetInt("_VuldoLocalLightCount", *c.LampCount);
    globals.SetArray("_VuldoWanderlights", c.Wanderlights);
    globals.SetInt("_VuldoWanderlightCount", static_cast<int>(c.Wanderlights.size()));
    EXPECT_NEAR(VuldoClassicLightV01::AtEye(globals, {10.0f, 1.0f, 10.0f}), c.Light, 1e-5f) << c.Name;
  }
}

}  // namespace
}  // namespace vuldo::testing
