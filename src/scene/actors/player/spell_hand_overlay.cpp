/*
 * Keeps one casting hand at a time as a set of frames and a running clock. Play starts the clock
 * at zero, Step turns the elapsed time into a frame number, and Draw reads that number to put the
 * texture where DestinationRect says. When the frames run out the hand ends itself.
 */
#include "scene/actors/player/spell_hand_overlay.h"

#include <cmath>
#include <utility>

#include "rules/rpg/magic/presentation.h"
#include "scene/actors/player/viewmodel_geometry.h"

namespace vuldo {

namespace Magic = VuldoSpellPresentationAuthorityV01;

void VuldoSpellHandOverlayV01::Play(VuldoSpellElementV01 element, VuldoSpriteFrames frames) {
  Reset();
  // Set even when there are no frames, so Element() then names the element while Active() is
  // false.
  element_ = element;
  if (frames.empty()) return;
  frames_ = std::move(frames);
  active_ = true;
  frame_ = 0;
}

void VuldoSpellHandOverlayV01::Reset() {
  active_ = false;
  element_ = VuldoSpellElementV01::None;
  frame_ = -1;
  frames_.clear();
  elapsed_ = 0;
}

void VuldoSpellHandOverlayV01::Step(double frame_seconds) {
  if (!active_ || frames_.empty()) return;
  elapsed_ += frame_seconds;
  // The frame comes from the total time, so a slow update skips frames instead of stretching the
  // hand: at 0.25 s it shows frame 3.
  const auto frame = static_cast<std::int64_t>(std::floor(elapsed_ * FramesPerSecond));
  if (frame < std::ssize(frames_)) {
    frame_ = static_cast<std::int32_t>(frame);
    return;
  }
  active_ = false;
  frame_ = -1;
  frames_.clear();
}

VuldoViewportRectangleV01 VuldoSpellHandOverlayV01::DestinationRect(VuldoSpellElementV01 element,
                                                                    std::int32_t screen_width,
                                                                    std::int32_t screen_height) {
  const VuldoSpellOverlayGeometryV01& geometry = Magic::OverlayGeometry(element);
  const VuldoViewportRectangleV01 view =
      VuldoFirstPersonViewmodelGeometryV01::WorldViewportRect(screen_width, screen_height);
  // Classic pixels to screen pixels; a view 1280 wide gives 4, so an offset of -20 lands (-20 +
  // 160) × 4 = 560 from its left edge.
  const float across = view.Width / float(Magic::LogicalViewportWidth);
  const float down = view.Height / float(Magic::LogicalWorldHeight);
  return {view.X + float(geometry.XOffset + Magic::OverlayHalfViewportX) * across,
          view.Y + float(geometry.YOffset) * down, float(geometry.Width) * across,
          float(geometry.Height) * down};
}

void VuldoSpellHandOverlayV01::Draw(engine::Painter& painter, engine::ScreenSize screen) const {
  if (!active_ || frame_ < 0 || frame_ >= std::ssize(frames_)) return;
  const std::shared_ptr<engine::Texture>& texture = frames_[static_cast<std::size_t>(frame_)];
  if (texture == nullptr) return;
  const VuldoViewportRectangleV01 rect = DestinationRect(element_, screen.Width, screen.Height);
  painter.DrawTexture({rect.X, rect.Y, rect.Width, rect.Height}, texture);
}

}  // namespace vuldo
