/*
 * Starts a screen on the shared canvas, clearing it to opaque black before drawing, so nothing of
 * the previous screen remains where no picture lands.
 */
#include "classic_ui/screen_context.h"

#include <algorithm>

namespace vuldo {

void VuldoClassicScreenContextV01::ComposeBlack() { Canvas().Clear(Black); }

void VuldoClassicScreenContextV01::ComposeSource(std::string_view source_name) {
  ComposeBlack();
  if (const VuldoClassicPicture picture = resources_.First(source_name)) Canvas().Blit(picture, 0, 0, false);
}

void VuldoClassicScreenContextV01::ComposeFrame(std::string_view source_name, std::int32_t frame) {
  ComposeBlack();
  const std::int32_t count = resources_.FrameCount(source_name);
  // An empty family would give the clamp below an upper bound of -1, under its lower bound.
  if (count < 1) return;
  Canvas().Blit(resources_.Frame(source_name, std::clamp(frame, 0, count - 1)), 0, 0, false);
}

VuldoClassicPicture VuldoClassicScreenContextV01::FrameOrNull(std::string_view source_name,
                                                              std::int32_t frame) {
  // Strict where `ComposeFrame` clamps: of 3 frames, index 3 gives null.
  if (frame < 0 || frame >= resources_.FrameCount(source_name)) return nullptr;
  return resources_.Frame(source_name, frame);
}

}  // namespace vuldo
