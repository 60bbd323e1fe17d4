/*
 * Holds the default controls of each intent and translates binding texts both ways: into controls
 * that input code can test, and into words for the player. A text is a chord of control names
 * joined by "+", with an optional context suffix. Lookup prefers the player's rebinding for a
 * profile and otherwise builds the default list from the table. The display text is made by
 * parsing first and then walking the same text again beside the parsed controls, so the two
 * functions must split it in the same way.
 */
#include "frontend/input/bindings.h"

#include <fmt/format.h>

#include <array>

#include "engine/input/input_state.h"

namespace vuldo {
namespace {

using Intent = VuldoInputIntentV01;

// One intent's defaults as binding texts. The texts in a list are alternatives, while a chord
// would be a single text with "+" in it.
struct DefaultRow {
  VuldoInputIntentV01 Which;
  std::vector<std::string> Keys;
  std::vector<std::string> Pad;
};

// Built on the first call and shared afterwards, so callers copy a row's lists before changing
// them. An intent without a row has no default binding.
const std::vector<DefaultRow>& DefaultRows() {
  static const std::vector<DefaultRow> rows = {
      {Intent::MoveForward, {"W"}, {"LeftStickUp"}},
      {Intent::MoveBackward, {"S"}, {"LeftStickDown"}},
      {Intent::StrafeLeft, {"A"}, {"LeftStickLeft"}},
      {Intent::StrafeRight, {"D"}, {"LeftStickRight"}},
      {Intent::TurnLeft, {"Left"}, {}},
      {Intent::TurnRight, {"Right"}, {}},
      {Intent::LookX, {"MouseLook"}, {"RightStick"}},
      {Intent::LookY, {"MouseLook"}, {"RightStick"}},
      {Intent::AttackCenterOrThrust, {"Mouse0"}, {"RightTrigger"}},
      {Intent::CastSpell, {"Mouse1", "Mouse2"}, {"LeftTrigger"}},
      {Intent::Interact, {"E"}, {"South.Gameplay"}},
      {Intent::ReadySheath, {"Q"}, {"West"}},
      {Intent::Inspect, {"F"}, {}},
      {Intent::Jump, {"Space"}, {"North"}},
      {Intent::ToggleStealMode, {"T"}, {}},
      {Intent::ToggleInteractionCursor, {"X"}, {"LeftShoulder"}},
      {Intent::IncreaseMovementSpeed, {"WheelUp"}, {}},
      {Intent::DecreaseMovementSpeed, {"WheelDown"}, {}},
      {Intent::MaximumMovementSpeedOverride, {"Left Shift"}, {}},
      {Intent::Inventory, {"I"}, {"Select"}},
      {Intent::Spellbook, {"K"}, {}},
      {Intent::CharacterSheet, {"C"}, {}},
      {Intent::Automap, {"Tab"}, {}},
      {Intent::Journal, {"J"}, {}},
      {Intent::Rest, {"R"}, {}},
      {Intent::Status, {"H"}, {}},
      {Intent::WorldMap, {"M"}, {}},
      {Intent::QuickSave, {"F5"}, {}},
      {Intent::QuickLoad, {"F9"}, {}},
      {Intent::Pause, {"P"}, {"Start"}},
      {Intent::MenuBack, {"Escape"}, {"East"}},
      {Intent::MenuConfirm, {"Return", "Keypad Enter", "Space"}, {"South.Menu"}},
      {Intent::Bargain, {"B"}, {}},
  };
  return rows;
}

// The position of a name in these two arrays is stored in the parsed control, so reordering them
// changes what a stick control means to its readers.
constexpr std::array<std::string_view, 4> kDirections = {"Up", "Down", "Left", "Right"};
constexpr std::array<std::string_view, 2> kSticks = {"LeftStick", "RightStick"};

// Turns one name, without suffix or "+", into a control. The order of the tests decides what a
// name means: the fixed mouse names first, then the sticks, the pad buttons, and last the
// keyboard, so a name known to both pad and keyboard is a pad button.
std::optional<VuldoBindingControlV01> ParseControl(std::string_view text) {
  using Kind = VuldoBindingControlKindV01;
  // An empty name comes from a stray "+", as in "A+" or "A++B"; refusing it here refuses the whole
  // chord.
  if (text.empty()) return std::nullopt;
  if (text == "MouseLook") return VuldoBindingControlV01{Kind::MouseLook, 0, 0};
  if (text == "WheelUp") return VuldoBindingControlV01{Kind::WheelUp, 0, 0};
  if (text == "WheelDown") return VuldoBindingControlV01{Kind::WheelDown, 0, 0};
  if (text.size() == 6 && text.starts_with("Mouse") && text[5] >= '0' &&
      text[5] < '0' + engine::kMouseButtonCount)
    return VuldoBindingControlV01{Kind::MouseButton, text[5] - '0', 0};
  // A bare "RightStick" is the whole stick, index 1, and "LeftStickDown" is stick 0 with direction
  // 1. A stick name with any other ending is not refused here but goes on to the button and key
  // names.
  for (std::size_t stick = 0; stick < kSticks.size(); ++stick) {
    if (!text.starts_with(kSticks[stick])) continue;
    const std::string_view rest = text.substr(kSticks[stick].size());
    if (rest.empty()) return VuldoBindingControlV01{Kind::StickLook, static_cast<std::int32_t>(stick), 0};
    for (std::size_t direction = 0; direction < kDirections.size(); ++direction)
      if (rest == kDirections[direction])
        return VuldoBindingControlV01{Kind::StickDirection, static_cast<std::int32_t>(stick),
                                      static_cast<std::int32_t>(direction)};
  }
  engine::ControllerButton button{};
  if (engine::FindControllerButton(text, button))
    return VuldoBindingControlV01{Kind::PadButton, static_cast<std::int32_t>(button), 0};
  const engine::KeyCode key = engine::KeyFromName(text);
  if (key == 0) return std::nullopt;
  return VuldoBindingControlV01{Kind::Key, key, 0};
}

}  // namespace

// Parses a whole binding, or gives nothing if any part of it is unknown; a chord is never kept in
// part. "Left Shift+F5" gives two controls in the order written, and "South.Menu" gives the one
// control "South" in the menu context. The stored text keeps its suffix.
std::optional<VuldoInputBindingV01> ParseInputBinding(std::string_view text) {
  VuldoInputBindingV01 binding;
  binding.Text = std::string(text);
  std::string_view body = text;
  // The suffix goes before the split, since it belongs to the whole chord and not to its last key.
  // The counts removed are the lengths of ".Menu" and ".Gameplay".
  if (body.ends_with(".Menu")) {
    binding.Context = VuldoBindingContextV01::Menu;
    body.remove_suffix(5);
  } else if (body.ends_with(".Gameplay")) {
    binding.Context = VuldoBindingContextV01::Gameplay;
    body.remove_suffix(9);
  }
  // "+" on its own names the plus key; elsewhere it joins a chord.
  if (body == "+") {
    const auto control = ParseControl(body);
    if (!control) return std::nullopt;
    binding.Controls.push_back(*control);
    return binding;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t plus = body.find('+', start);
    const auto control =
        ParseControl(body.substr(start, plus == std::string_view::npos ? plus : plus - start));
    if (!control) return std::nullopt;
    binding.Controls.push_back(*control);
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  return binding;
}

// The classic profile replaces the keys of the attack and the spell but adds to those of walking:
// MoveForward becomes "W", "Up". The modern profile lists the keys first and the pad after them.
std::vector<std::string> DefaultBindingTexts(VuldoInputIntentV01 intent, VuldoControlProfileV01 profile) {
  std::vector<std::string> texts;
  for (const DefaultRow& row : DefaultRows()) {
    if (row.Which != intent) continue;
    texts = row.Keys;
    if (profile == VuldoControlProfileV01::ClassicVuldo) {
      // The right button strokes the weapon here, so a spell is the middle button's alone.
      if (intent == Intent::AttackCenterOrThrust) texts = {"Mouse1"};
      if (intent == Intent::CastSpell) texts = {"Mouse2"};
      if (intent == Intent::MoveForward) texts.push_back("Up");
      if (intent == Intent::MoveBackward) texts.push_back("Down");
    }
    // A pad works as it is plugged in under the modern profile too; the classic profile is the mouse's.
    if (profile != VuldoControlProfileV01::ClassicVuldo)
      texts.insert(texts.end(), row.Pad.begin(), row.Pad.end());
  }
  return texts;
}

std::vector<std::string> BindingTextsFor(VuldoInputIntentV01 intent, VuldoControlProfileV01 profile,
                                         const VuldoRebindingSchemaV01& rebindings) {
  // A stored list replaces the defaults entirely, even when it is empty; the two are never merged.
  // The lookup goes by the enum names, so renaming an enumerator loses the rebindings stored under
  // its old name.
  if (const auto* changed = rebindings.BindingsFor(EnumName(profile), EnumName(intent))) return *changed;
  return DefaultBindingTexts(intent, profile);
}

std::string_view IntentDisplayName(VuldoInputIntentV01 intent) {
  // Indexed by the intent's value, so the order must follow the enum. The assertion below catches
  // a missing name but not two that are swapped.
  static constexpr std::string_view Names[] = {
      "Move Forward",
      "Move Back",
      "Step Left",
      "Step Right",
      "Turn Left",
      "Turn Right",
      "Jump",
      "Use or Talk",
      "Cast a Spell",
      "Thrust",
      "Swing Left to Right",
      "Swing Right to Left",
      "Chop Down",
      "Swing Upward",
      "Draw or Sheathe",
      "Inspect",
      "Steal Mode",
      "Pointer On or Off",
      "Walk Faster",
      "Walk Slower",
      "Run",
      "Pause",
      "Bargain",
      "Back",
      "Confirm",
      "Inventory",
      "Spellbook",
      "Character Sheet",
      "Automap",
      "Journal",
      "Rest",
      "Status",
      "World Map",
      "Quick Save",
      "Quick Load",
      "Save",
      "Load",
      "Look Sideways",
      "Look Up and Down",
  };
  static_assert(std::size(Names) == kInputIntentCount, "one name an intent");
  const auto index = static_cast<std::size_t>(intent);
  return index < std::size(Names) ? Names[index] : EnumName(intent);
}

// Gives the text a player reads for a binding: "South.Menu" becomes "Pad South in Menus" and
// "Mouse0" becomes "Left Mouse Button". A text that does not parse is shown as it stands.
std::string BindingDisplayText(std::string_view text) {
  using Kind = VuldoBindingControlKindV01;
  const std::optional<VuldoInputBindingV01> binding = ParseInputBinding(text);
  if (!binding) return std::string(text);
  std::string_view body = text;
  // Parsing reports the context but leaves the text whole, so the suffix is cut again here, or it
  // would stick to the last part's name.
  if (binding->Context == VuldoBindingContextV01::Menu) body.remove_suffix(5);
  if (binding->Context == VuldoBindingContextV01::Gameplay) body.remove_suffix(9);
  // A name written together ("LeftShoulder") in words: "Left Shoulder".
  const auto words = [](std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (i > 0 && name[i] >= 'A' && name[i] <= 'Z') out += ' ';
      out += name[i];
    }
    return out;
  };
  static constexpr std::array<std::string_view, 3> Buttons = {"Left", "Right", "Middle"};
  std::string shown;
  std::size_t start = 0;
  for (const VuldoBindingControlV01& control : binding->Controls) {
    // Each control is paired with the piece of text it came from, because most kinds are shown by
    // that name. The lone "+" must skip the search here as it does in parsing, or its part would
    // be empty.
    const std::size_t plus = body == "+" ? std::string_view::npos : body.find('+', start);
    const std::string_view part = body.substr(start, plus == std::string_view::npos ? plus : plus - start);
    start = plus == std::string_view::npos ? body.size() : plus + 1;
    if (!shown.empty()) shown += " + ";
    switch (control.Kind) {
      case Kind::MouseButton:
        // Indices count from 0 but the numbers shown count from 1: "Mouse3" reads "Mouse Button
        // 4".
        shown += control.Index < 3
                     ? fmt::format("{} Mouse Button", Buttons[static_cast<std::size_t>(control.Index)])
                     : fmt::format("Mouse Button {}", control.Index + 1);
        break;
      case Kind::WheelUp:
        shown += "Wheel Up";
        break;
      case Kind::WheelDown:
        shown += "Wheel Down";
        break;
      case Kind::MouseLook:
        shown += "Mouse Movement";
        break;
      case Kind::PadButton: {
        // The face buttons and the cross are the pad's by their compass names; the rest say what they are.
        const std::string name = words(part);
        const bool face = part == "South" || part == "East" || part == "West" || part == "North";
        // A part that starts with "Dpad" loses those four letters, so "DpadUp" would read "Pad
        // Up", while "LeftShoulder" reads "Left Shoulder".
        shown += face ? "Pad " + name : part.starts_with("Dpad") ? "Pad " + words(part.substr(4)) : name;
        break;
      }
      case Kind::StickDirection:
      case Kind::StickLook:
        shown += words(part);
        break;
      case Kind::Key:
        // The arrow keys are named by bare directions, which would be unclear alone; other key
        // names are shown unchanged.
        shown += part == "Up" || part == "Down" || part == "Left" || part == "Right"
                     ? std::string(part) + " Arrow"
                     : std::string(part);
        break;
    }
  }
  if (binding->Context == VuldoBindingContextV01::Menu) shown += " in Menus";
  if (binding->Context == VuldoBindingContextV01::Gameplay) shown += " in Play";
  return shown;
}

}  // namespace vuldo
