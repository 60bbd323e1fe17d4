/*
 * Draws the screens on which a player's name, gender and race are chosen, and a vision sequence
 * with subtitles. A call paints its full background or frame first and then lays text, a map
 * highlight or a parchment over it, so the order inside each method matters. Everything goes
 * through the shared context, and choices, text and timing come from outside, so no progress
 * through the screens is kept here.
 */
#include "classic_ui/screens/identity_screens.h"

#include <algorithm>
#include <cmath>

#include "base/text/strings.h"
#include "classic_ui/cinematics/cinematic_screens.h"
#include "classic_ui/interface_resources.h"

namespace vuldo {
namespace {

using Screens = VuldoClassicIdentityScreensV01;

// Limited before the cast, because converting a float outside the byte's range is undefined in
// C++.
std::uint8_t NearestByte(float value) {
  return static_cast<std::uint8_t>(std::clamp(std::nearbyint(value), 0.0f, 255.0f));
}

}  // namespace

void Screens::ComposeName(std::string_view class_name, std::string_view typed_name, bool caret_visible,
                          float open_progress) {
  context_.ComposeSource("STARTGAM");
  // The background is already complete at this point, so only the parchment and what the callback
  // draws take part in the opening.
  context_.Boxes().DrawDitheredParchment(NameParchment, open_progress, [&] {
    const VuldoClassicBitmapFontV01& font = context_.Font("FONT_A");
    VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
    canvas.DrawText(font, "What will be thy name, " + std::string(class_name) + "?", 7, 82, ParchmentText,
                    false);
    canvas.DrawText(font, typed_name, 61, 101, ParchmentText, false);
    // The caret is a one-pixel bar right after the typed text, so it must be measured with the
    // font that drew the name.
    if (caret_visible) canvas.FillRect({61 + font.Measure(typed_name), 101, 1, font.Height()}, ParchmentText);
  });
}

void Screens::ComposeGender(float open_progress) {
  context_.ComposeSource("STARTGAM");
  context_.Boxes().DrawDitheredParchment(GenderParchment, open_progress, [&] {
    const VuldoClassicBitmapFontV01& font = context_.Font("FONT_A");
    VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
    canvas.DrawCenteredText(font, "Choose thy gender...", 160, 74, ParchmentText, false);
    canvas.DrawCenteredText(font, "Male", 160, 114, ParchmentText, false);
    canvas.DrawCenteredText(font, "Female", 160, 154, ParchmentText, false);
  });
}

VuldoColor32 Screens::RaceHighlightTint(double unscaled_seconds) {
  // The province highlight's pulse, with the highlight's own alpha of 58 folded in.
  const auto [red, green, blue, pulse] =
      VuldoClassicUiResourcesV01::RaceHighlightTint(static_cast<float>(unscaled_seconds));
  // The colour parts are scaled from 0..1 to bytes, while the pulse affects only the alpha: a
  // pulse of 0.5 gives 29.
  return {NearestByte(red * 255.0f), NearestByte(green * 255.0f), NearestByte(blue * 255.0f),
          NearestByte(58.0f * pulse)};
}

void Screens::ComposeRaceMap(std::int32_t hovered_race_id) {
  context_.ComposeSource("VELMARRA");
  // A negative id means no race is pointed at, and the plain map is left.
  if (hovered_race_id < 0) return;
  const auto& pass = context_.Compositor().Pass();
  // Without a pass there is no clock, so the pulse stays at its value for time zero.
  const VuldoColor32 tint = RaceHighlightTint(pass ? pass->UnscaledTime : 0.0);
  context_.Canvas().DrawRaceMask(context_.Compositor().RaceMap(), hovered_race_id, tint);
}

void Screens::ComposeRaceDialog(std::int32_t frozen_race_id, std::string_view text,
                                std::optional<std::string_view> left_choice,
                                std::optional<std::string_view> right_choice, float open_progress) {
  // The map is redrawn with the chosen race's id, so its province goes on pulsing beneath the
  // dialog.
  ComposeRaceMap(frozen_race_id);
  const VuldoClassicBitmapFontV01& font = context_.Font("FONT_A");
  // One choice is enough to select the fixed parchment, whose text area leaves room for the
  // choices at y 125 and 165. A plain message gets a parchment fitted to its text.
  const bool choices = left_choice.has_value() || right_choice.has_value();
  const VuldoNativeRectV01 dialog =
      choices ? RaceConfirmationParchment : SourceSizedMessageBounds(font, text);
  const VuldoNativeRectV01 text_area =
      choices ? VuldoNativeRectV01{48, 49, 224, 55}
              : VuldoNativeRectV01{dialog.X + 12, dialog.Y + 10, dialog.Width - 24, dialog.Height - 20};
  context_.Boxes().DrawDitheredParchment(dialog, open_progress, [&] {
    VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
    canvas.DrawWrappedCentered(font, text, text_area, ParchmentText, false);
    if (left_choice) canvas.DrawCenteredText(font, *left_choice, 160, 125, ParchmentText, false);
    if (right_choice) canvas.DrawCenteredText(font, *right_choice, 160, 165, ParchmentText, false);
  });
}

VuldoNativeRectV01 Screens::SourceSizedMessageBounds(const VuldoClassicBitmapFontV01& font,
                                                     std::string_view text) {
  const std::string plain = ReplaceAll(text, "\r", "");
  std::int32_t widest = 0;
  for (const std::string_view line : Split(plain, '\n')) widest = std::max(widest, font.Measure(line));
  // Adds 20 pixels and rounds up to a multiple of 20: a widest line of 101 gives 20 * (140 / 20) =
  // 140. Lines too long for the limit of 280 are wrapped, which is why the line count is taken
  // only after the width is settled.
  const std::int32_t width = std::clamp(20 * ((widest + 39) / 20), 80, 280);
  const std::int32_t lines =
      VuldoClassicLogicalCanvasV01::WrappedLineCount(font, text, std::max(1, width - 24));
  // Rounded the same way: three lines of 8 make 24, which gives 20 * (63 / 20) = 60.
  const std::int32_t height = std::clamp(20 * ((lines * font.LineHeight() + 39) / 20), 40, 120);
  return {160 - width / 2, 100 - height / 2, width, height};
}

void Screens::ComposeIlvra(std::int32_t frame_index, std::string_view subtitle) {
  context_.ComposeFrame("VISION", frame_index);
  // The helper is built for this one call on the same context, so its subtitle lands on the frame
  // just composed.
  VuldoClassicCinematicScreensV01(context_).DrawSourceCinematicSubtitle(subtitle, VisionSubtitleColor);
}

}  // namespace vuldo
