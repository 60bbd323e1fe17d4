// The casting hand of a spell element, drawn over the world view while the spell leaves: its frames play
// once at 12 a second. Each element's frames have the size of its classic overlay geometry and are placed
// by its offsets, measured from the middle of the 320×147 world view. Main thread only.
#pragma once

#include <cstdint>

#include "classic_ui/viewport.h"
#include "engine/interface/painter.h"
#include "engine/scene/scene.h"
#include "rules/rpg/definitions.h"
#include "scene/actors/population_visuals.h"

namespace vuldo {

class VuldoSpellHandOverlayV01 {
 public:
  static constexpr double FramesPerSecond = 12.0;

  // Shows `frames` from frame 0; no frames shows nothing.
  void Play(VuldoSpellElementV01 element, VuldoSpriteFrames frames);
  // Element None, no frames, frame -1.
  void Reset();
  void Step(double frame_seconds);

  bool Active() const { return active_; }
  VuldoSpellElementV01 Element() const { return element_; }
  std::int32_t FrameIndex() const { return frame_; }

  // Where an element's frame goes on a screen: x = (offset x + 160) × width / 320 and y = offset y ×
  // height / 147 within the world view, sized by the geometry's width and height on the same scales.
  // Invalid operation "SPELL_OVERLAY_NOT_DEFINED:" for an element without a hand.
  static VuldoViewportRectangleV01 DestinationRect(VuldoSpellElementV01 element, std::int32_t screen_width,
                                                   std::int32_t screen_height);
  void Draw(engine::Painter& painter, engine::ScreenSize screen) const;

 private:
  bool active_ = false;
  VuldoSpellElementV01 element_ = VuldoSpellElementV01::None;
  std::int32_t frame_ = -1;
  VuldoSpriteFrames frames_;
  double elapsed_ = 0;
};

}  // namespace vuldo
