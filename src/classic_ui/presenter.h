// The presenter: where the classic screens meet the engine. It turns the interface pass's event into the
// screens' own, uploads the canvas and pictures as textures, and draws the 320×200 frame, the HUD pieces and
// the cursors over the screen.
//
// The cursor. With the virtual pointer active, the classic cursor is drawn at it. In focus mode with the
// virtual pointer off, it is drawn at the mouse's own logical position, and not over the black margins. The
// classic screens and the HUD keep the system cursor hidden, so the game's own pointer is the only one seen.
// The compositor's presentation and the world map's show the system cursor over the margins. The focus
// border and the cursor go into the presented picture only; the canvas is left as the screen composed it.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "classic_ui/hud/classic_hud.h"
#include "classic_ui/hud/enhanced_hud.h"
#include "classic_ui/screen_input.h"
#include "engine/input/input_state.h"
#include "engine/interface/interface_event.h"
#include "engine/interface/painter.h"
#include "engine/render/texture.h"

namespace vuldo {

class VuldoClassicPresenterV01 {
 public:
  explicit VuldoClassicPresenterV01(VuldoClassicScreenInputV01& input) : input_(input) {}

  // Before the screens run in a call of the interface pass: the event (null outside the pass), the frame,
  // the clocks, where the mouse is and the screen size. A mouse that moved since the last call leads the
  // focus.
  void BeginCall(engine::InterfaceEvent* event, std::int64_t frame, double unscaled_time, double real_time,
                 engine::Vec2 mouse, std::int32_t screen_width, std::int32_t screen_height);
  // Hands back whether a screen used the event.
  void EndCall();
  static VuldoClassicKeyV01 KeyOf(engine::KeyCode key);

  // The canvas as a texture, uploaded when it changed.
  const std::shared_ptr<engine::Texture>& Upload(const VuldoClassicLogicalCanvasV01& canvas);
  // A picture as a texture, uploaded once per picture.
  std::shared_ptr<engine::Texture> Upload(const VuldoClassicPicture& picture);

  // Black over the screen, then the frame stretched into the viewport; the system cursor hidden.
  void Present(engine::Painter& painter, engine::InputState& system, bool cursor_visible);
  // The classic cursor alone, blended over what is on screen where `Present` would draw it: over what the
  // shell draws after the frame, such as the on-screen keyboard.
  void PresentCursor(engine::Painter& painter);
  // The compositor's own, simpler presentation: the classic cursor drawn into the canvas at the event's
  // point (it stays there until the screen is redrawn), no focus border, and the system cursor only while
  // the mouse is outside the picture.
  void PresentCompositor(engine::Painter& painter, engine::InputState& system, bool cursor_visible);
  // The frame blended into the viewport over what is on screen.
  void PresentGameplayOverlay(engine::Painter& painter, engine::InputState& system, bool cursor_visible);
  // The classic HUD over the 3D view: the bar, the compass, the text boxes, the liquid and the pointer.
  void PresentHud(engine::Painter& painter, engine::InputState& system, const VuldoClassicHudV01& hud,
                  bool cursor_visible, const VuldoGameplayPresentationGeometryV01& geometry,
                  const std::shared_ptr<engine::Texture>& directional_cursor, std::int32_t directional_frame,
                  float water_camera_pitch_degrees, float water_vertical_field_of_view_degrees);
  // The composed world map frame over the screen; the pointer maps through the viewport again afterwards.
  void PresentWorldMap(engine::Painter& painter, engine::InputState& system,
                       std::span<const VuldoColor32> frame);
  // The enhanced panels, composed into their canvas, into their gaps; the stamped cursor at the mouse.
  void PresentEnhancedHud(engine::Painter& painter, const VuldoClassicEnhancedHudV01& enhanced,
                          const VuldoGameplayPresentationGeometryV01& geometry, bool cursor_stamped);
  // The status cluster, the compass and the text boxes over a full-screen world, scaled by the player's
  // interface scale.
  void PresentModernMinimalHud(engine::Painter& painter, engine::InputState& system,
                               const VuldoClassicHudV01& hud,
                               const VuldoGameplayPresentationGeometryV01& geometry,
                               float requested_interface_scale, float water_camera_pitch_degrees,
                               float water_vertical_field_of_view_degrees);
  // A directional cursor frame, cut from its 320×200 sheet, at the virtual pointer or the mouse; nothing for
  // a negative frame or no sheet.
  void PresentGameplayPointer(engine::Painter& painter, engine::InputState& system,
                              const VuldoGameplayPresentationGeometryV01& geometry,
                              const std::shared_ptr<engine::Texture>& cursor_sheet, std::int32_t frame);
  // The mouse-look mark's gold and its dark edge, the cursor arrows' own colours.
  static constexpr engine::Color ViewMarkColour{0.96f, 0.78f, 0.30f, 1.0f};
  static constexpr engine::Color ViewMarkEdgeColour{0.09f, 0.07f, 0.05f, 1.0f};
  // The mouse-look mark at the middle of the 3D view: a gold dot edged dark, unlike the pointer's cross.
  void PresentViewMark(engine::Painter& painter, const VuldoGameplayPresentationGeometryV01& geometry);

  static engine::ScreenRect ToRect(const VuldoViewportRectangleV01& rect) {
    return {rect.X, rect.Y, rect.Width, rect.Height};
  }
  // The texture region of a logical rectangle of the bottom-up 320×200 canvas.
  static engine::TextureRegion CanvasRegion(const VuldoNativeRectV01& rect);

 private:
  // Where the classic cursor stands: at the virtual pointer while it is active, else at the mouse in focus
  // mode; false without one.
  bool CursorPoint(VuldoClassicPointV01& cursor) const;
  // Draws the focus border and the cursor into a copy of the picture; false when there is nothing to add.
  bool DecorateForPresent(bool cursor_visible);
  void PresentFrame(engine::Painter& painter, engine::InputState& system, bool cursor_visible, bool overlay);
  void PresentLiquid(engine::Painter& painter, const VuldoClassicHudV01& hud,
                     const VuldoGameplayPresentationGeometryV01& geometry, float pitch, float field_of_view);

  struct CanvasUpload {
    std::shared_ptr<engine::Texture> Texture;
    std::uint64_t Revision = 0;
  };

  VuldoClassicScreenInputV01& input_;
  VuldoClassicEventV01 event_;
  engine::InterfaceEvent* engine_event_ = nullptr;
  engine::Vec2 last_mouse_{-1.0f, -1.0f};
  std::unordered_map<const VuldoClassicLogicalCanvasV01*, CanvasUpload> canvas_textures_;
  std::shared_ptr<engine::Texture> world_map_texture_;
  std::unordered_map<std::uint64_t, std::shared_ptr<engine::Texture>> picture_textures_;
  std::vector<VuldoColor32> backing_;
  // The cursor alone, for `PresentCursor`.
  std::unique_ptr<VuldoClassicLogicalCanvasV01> cursor_canvas_;
};

}  // namespace vuldo
