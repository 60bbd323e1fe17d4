// The creation screens after the class: the name with its blinking caret, the gender, the continental map
// on which the province under the pointer pulses, and the parchment dialogs of the race choice over that
// map, sized to their text when they offer no choices.
//
// The shell owns the typed name, the caret's phase, the hovered race and each dialog's text and opening;
// these operations draw that state. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "classic_ui/color.h"
#include "classic_ui/screen_context.h"

namespace vuldo {

class VuldoClassicIdentityScreensV01 {
 public:
  static constexpr VuldoNativeRectV01 NameParchment{0, 70, 320, 60};
  static constexpr VuldoNativeRectV01 GenderParchment{69, 61, 180, 120};
  static constexpr VuldoNativeRectV01 RaceConfirmationParchment{35, 36, 250, 164};
  static constexpr VuldoColor32 ParchmentText = VuldoClassicInks::ParchmentText;
  static constexpr VuldoColor32 VisionSubtitleColor = VuldoClassicInks::VisionSubtitle;

  explicit VuldoClassicIdentityScreensV01(VuldoClassicScreenContextV01& context) : context_(context) {}

  void ComposeName(std::string_view class_name, std::string_view typed_name, bool caret_visible,
                   float open_progress);
  void ComposeGender(float open_progress);
  // VELMARRA with the hovered race's province pulsing every 0.4 s by the pass's unscaled time; −1 for none.
  void ComposeRaceMap(std::int32_t hovered_race_id);
  // The colour of the pulse at `unscaled_seconds`: it swings between (255, 218, 41, 43) and (255, 230, 41,
  // 58).
  static VuldoColor32 RaceHighlightTint(double unscaled_seconds);
  // Over the map with the chosen province still pulsing; with a choice the dialog is the fixed confirmation
  // box, without one it is sized to the text.
  void ComposeRaceDialog(std::int32_t frozen_race_id, std::string_view text,
                         std::optional<std::string_view> left_choice,
                         std::optional<std::string_view> right_choice, float open_progress);
  // Centred on (160, 100): a multiple of 20 pixels leaving 20 beside the widest line (80 to 280), and high
  // enough for the text wrapped 24 pixels narrower (40 to 120).
  static VuldoNativeRectV01 SourceSizedMessageBounds(const VuldoClassicBitmapFontV01& font,
                                                     std::string_view text);
  // Frame `frame_index` of VISION with the subtitle page in the vision's colour.
  void ComposeIlvra(std::int32_t frame_index, std::string_view subtitle);

 private:
  VuldoClassicScreenContextV01& context_;
};

}  // namespace vuldo
