// The bindings table: which binding texts ask for each intent under each control profile.
//
// A binding text names one control: a key by its key name ("W", "Left Shift", "Keypad Enter", "F5"), a mouse
// button ("Mouse0" left, "Mouse1" right, "Mouse2" middle, up to "Mouse6"), the wheel ("WheelUp",
// "WheelDown"), a pad button ("South", "East", "West", "North", "LeftShoulder", "RightShoulder", "Start",
// "Select", "LeftTrigger", "RightTrigger", "DpadUp" ...), a stick direction ("LeftStickUp", "LeftStickDown",
// "LeftStickLeft", "LeftStickRight", the same for "RightStick") or a look motion ("MouseLook", "RightStick").
// Controls joined by "+" make a chord, which acts when all are held. A ".Menu" or ".Gameplay" suffix limits
// the binding to that context.
//
// Keys and the mouse work in every profile; the pad's bindings belong to the modern and `Controller`
// profiles, not to the classic mouse profile. The player's rebindings replace an intent's defaults under one
// profile.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/input/intents.h"
#include "settings/game_settings.h"

namespace vuldo {

enum class VuldoBindingContextV01 : std::uint8_t { Any, Menu, Gameplay };

enum class VuldoBindingControlKindV01 : std::uint8_t {
  Key,
  MouseButton,
  WheelUp,
  WheelDown,
  PadButton,
  // A direction of a stick: `Index` 0 left stick, 1 right; `Direction` 0 up, 1 down, 2 left, 3 right.
  StickDirection,
  // Two-axis motion: the mouse's look motion, or a stick (`Index` as above).
  MouseLook,
  StickLook,
};

struct VuldoBindingControlV01 {
  VuldoBindingControlKindV01 Kind = VuldoBindingControlKindV01::Key;
  // The key code, mouse button, pad button or stick.
  std::int32_t Index = 0;
  std::int32_t Direction = 0;

  bool operator==(const VuldoBindingControlV01&) const = default;
};

struct VuldoInputBindingV01 {
  std::string Text;
  std::vector<VuldoBindingControlV01> Controls;
  VuldoBindingContextV01 Context = VuldoBindingContextV01::Any;

  bool IsChord() const { return Controls.size() > 1; }
};

// The binding that `text` names, or none when a part names no control (an empty part included).
std::optional<VuldoInputBindingV01> ParseInputBinding(std::string_view text);

// The default binding texts of `intent` under `profile`.
std::vector<std::string> DefaultBindingTexts(VuldoInputIntentV01 intent, VuldoControlProfileV01 profile);

// The binding texts in force: the player's rebinding of the intent under the profile, else the defaults.
std::vector<std::string> BindingTextsFor(VuldoInputIntentV01 intent, VuldoControlProfileV01 profile,
                                         const VuldoRebindingSchemaV01& rebindings);

// What the player reads for an intent: "Move Back", "Draw or Sheathe".
std::string_view IntentDisplayName(VuldoInputIntentV01 intent);

// What the player reads for a binding text: "Left Shift + J", "Right Mouse Button", "Pad South in Play",
// "Left Stick Up". A text that names no control is shown as it stands.
std::string BindingDisplayText(std::string_view text);

}  // namespace vuldo
