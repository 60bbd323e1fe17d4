/*
 * Runs ValidateRequired over a default presentation profile, which must pass, and over profiles
 * bent in one or two fields. A table pairs a change with the message expected of it, or with null
 * where the changed profile is still accepted. The loop gives each row a new profile, applies the
 * change and then validates, so no row depends on another.
 */
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/presentation/profile.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Profile = VuldoMapPresentationProfileV01;

TEST(PresentationProfile, ADefaultProfileIsTheClassicOne) { EXPECT_NO_THROW(Profile{}.ValidateRequired()); }

TEST(PresentationProfile, RefusesEachFigureThatIsNotClassicWithItsGroupsMessage) {
  struct Case {
    const char* Name;
    std::function<void(Profile&)> Change;
    const char* Message;  // null: accepted
  };
  // Two rows bracket the tolerance of the scale: about 0.0000005 away from 1 still passes, 0.001
  // away is refused.
  const Case cases[] = {
      {"id",
       [](Profile& p) {
         // Two fields change at once and the ID message is expected, so no check on LogicalWidth
         // may answer before the one on the ID.
         p.ProfileId = "OTHER";
         p.LogicalWidth = 1;
       },
       "Composite presentation profile ID mismatch."},
      {"mode", [](Profile& p) { p.PresentationMode = "classic_original"; },
       "Only CLASSIC_ORIGINAL is accepted by V01."},
      {"topology", [](Profile& p) { p.TopologyFrozen = false; },
       "Presentation profile cannot mutate topology."},
      {"scale within tolerance", [](Profile& p) { p.PrismUnitsPerVuldoCell = 1.0000005f; }, nullptr},
      {"scale", [](Profile& p) { p.PrismUnitsPerVuldoCell = 1.001f; }, "Vuldo spatial profile mismatch."},
      {"viewport", [](Profile& p) { p.LogicalViewportHeight = 146; }, "Vuldo camera profile mismatch."},
      {"palette index", [](Profile& p) { p.TransparentPaletteIndex = 1; },
       "Vuldo palette/transparency profile mismatch."},
      {"cutoff", [](Profile& p) { p.AlphaCutoff = 1.0f; }, "Vuldo palette/transparency profile mismatch."},
      {"light levels", [](Profile& p) { p.NormalLightTableLevelCount = 12; },
       "Vuldo interior player-light profile mismatch."},
      {"interior fog before wet figures",
       [](Profile& p) {
         // WetSurfaceY has a message of its own, as the next row shows. Expecting the fog message
         // here fixes the fog check ahead of the wet figures.
         p.UsePrismFogForInterior = true;
         p.WetSurfaceY = 1.0f;
       },
       "Vuldo interiors use player-centered distance darkness; Prism weather fog must remain disabled unless "
       "explicit map state enables it."},
      {"liquid above the floor", [](Profile& p) { p.WetSurfaceY = 0.1953125f; },
       "Vuldo Ghidra-owned wet-chasm profile mismatch."},
      {"climb speed", [](Profile& p) { p.ClimbSpeed = 0.4f; },
       "Vuldo Ghidra-owned wet vertical convergence mismatch."},
      {"gather distance", [](Profile& p) { p.ClimbGatherDistance = 0.0f; },
       "Vuldo Ghidra-owned wet vertical convergence mismatch."},
      {"eye at the ceiling", [](Profile& p) { p.PlayerEyeHeight = 0.78125f; },
       "Vuldo presentation dimensions are invalid."},
      {"door time", [](Profile& p) { p.DoorMovementSeconds = 0.77f; },
       "Vuldo original door animation profile mismatch."},
      {"unchecked far clip", [](Profile& p) { p.FarClip = 5.0f; }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Profile profile;
    c.Change(profile);
    // Null has to branch off first, since it stands for success and is no text to compare with.
    if (c.Message == nullptr)
      EXPECT_NO_THROW(profile.ValidateRequired());
    else
      EXPECT_VULDO_ERROR(profile.ValidateRequired(), ErrorKind::InvalidOperation, c.Message);
  }
}

}  // namespace
}  // namespace vuldo
