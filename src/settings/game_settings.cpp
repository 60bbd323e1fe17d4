/*
 * Checks a settings record field by field against the bounds declared beside it, stopping at the
 * first value out of range. It is const and clamps nothing, so a caller has to correct the record
 * and validate again.
 */
#include "settings/game_settings.h"

#include "base/error.h"

namespace vuldo {
namespace {

// False for NaN.
bool Within(float value, float minimum, float maximum) { return value >= minimum && value <= maximum; }

}  // namespace

void VuldoGameSettingsV01::Validate() const {
  // The bounds themselves pass: 320 by 200 is accepted, 1280 by 199 is not.
  RequireOperation(Width >= MinimumWidth && Height >= MinimumHeight,
                   "Resolution is below the supported minimum.");
  RequireOperation(Within(UiScale, MinimumScale, MaximumScale), "UI scale is outside the supported range.");
  RequireOperation(Within(ModernTextScale, MinimumScale, MaximumScale),
                   "Modern text scale is outside the supported range.");
  RequireOperation(Within(MouseSensitivity, MinimumSensitivity, MaximumSensitivity) &&
                       Within(ControllerSensitivity, MinimumSensitivity, MaximumSensitivity),
                   "Control sensitivity is outside the supported range.");
  // An enumeration can hold a number that names no enumerator, for instance after a cast, hence
  // the test.
  RequireOperation(IsListed(DamageNotificationMode), "Damage notification mode is invalid.");
  RequireOperation(IsListed(MusicOutputMode), "Music output mode is invalid.");
  // Zero is valid, so a channel may be silent.
  RequireOperation(Within(MasterVolume, 0.0f, 1.0f) && Within(MusicVolume, 0.0f, 1.0f) &&
                       Within(EffectsVolume, 0.0f, 1.0f) && Within(FootstepsVolume, 0.0f, 1.0f),
                   "Audio volume is outside the supported range.");
}

}  // namespace vuldo
