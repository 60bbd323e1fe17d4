#include "frontend/input/bindings.h"

#include <array>

#include "engine/input/input_state.h"

namespace vuldo {
namespace {

using Intent = VuldoInputIntentV01;

struct DefaultRow {
  VuldoInputIntentV01 Which;
  std::vector<std::string> Keys;
  std::vector<std::string> Pad;
};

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
      {Intent::CastSpell, {"Mouse2"}, {"LeftTrigger"}},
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

constexpr std::array<std::string_view, 4> kDirections = {"Up", "Down", "Left", "Right"};
constexpr std::array<std::string_view, 2> kSticks = {"LeftStick", "RightStick"};

std::optional<VuldoBindingControlV01> ParseControl(std::string_view text) {
  using Kind = VuldoBindingControlKindV01;
  if (text.empty()) return std::nullopt;
  if (text == "MouseLook") return VuldoBindingControlV01{Kind::MouseLook, 0, 0};
  if (text == "WheelUp") return VuldoBindingControlV01{Kind::WheelUp, 0, 0};
  if (text == "WheelDown") return VuldoBindingControlV01{Kind::WheelDown, 0, 0};
  if (text.size() == 6 && text.starts_with("Mouse") && text[5] >= '0' &&
      text[5] < '0' + engine::kMouseButtonCount)
    return VuldoBindingControlV01{Kind::MouseButton, text[5] - '0', 0};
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

std::optional<VuldoInputBindingV01> ParseInputBinding(std::string_view text) {
  VuldoInputBindingV01 binding;
  binding.Text = std::string(text);
  std::string_view body = text;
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

std::vector<std::string> DefaultBindingTexts(VuldoInputIntentV01 intent, VuldoControlProfileV01 profile) {
  std::vector<std::string> texts;
  for (const DefaultRow& row : DefaultRows()) {
    if (row.Which != intent) continue;
    texts = row.Keys;
    if (profile == VuldoControlProfileV01::ClassicVuldo) {
      if (intent == Intent::AttackCenterOrThrust) texts = {"Mouse1"};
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
  if (const auto* changed = rebindings.BindingsFor(EnumName(profile), EnumName(intent))) return *changed;
  return DefaultBindingTexts(intent, profile);
}

}  // namespace vuldo
