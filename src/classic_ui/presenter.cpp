/*
 * Carries engine events to the classic screens and their 320×200 pictures back to the window.
 * `BeginCall` copies the event, time, window size and mouse into the shared input pass; the
 * presenting methods read that pass, so they belong between it and `EndCall`, which reports a used
 * event back to the engine. Canvases and pictures become textures through the two `Upload`
 * methods, which reuse a texture while the canvas revision or picture serial is the same. Whatever
 * is to be visible must therefore be on the canvas before it is uploaded. The HUD methods cut
 * pieces out of one uploaded canvas and place each by the presentation geometry.
 */
#include "classic_ui/presenter.h"

#include <cstddef>
#include <cstring>

#include "classic_ui/hud/cursor_frames.h"
#include "classic_ui/screens/dialog_boxes.h"
#include "classic_ui/screens/gameplay_destinations.h"

namespace vuldo {
namespace {

// White, so that the focused control stands out against the gold borders of the buttons around it.
constexpr VuldoColor32 kFocusHighlight{255, 255, 255, 255};
// A count of pictures, not of bytes. Reaching it empties the whole cache, so a picture still on
// show is simply uploaded again at its next use.
constexpr std::size_t kPictureTextureLimit = 64;

VuldoClassicEventKindV01 KindOf(engine::InterfaceEventKind kind) {
  switch (kind) {
    case engine::InterfaceEventKind::MouseDown:
      return VuldoClassicEventKindV01::MouseDown;
    case engine::InterfaceEventKind::MouseDrag:
      return VuldoClassicEventKindV01::MouseDrag;
    case engine::InterfaceEventKind::MouseUp:
      return VuldoClassicEventKindV01::MouseUp;
    case engine::InterfaceEventKind::Wheel:
      return VuldoClassicEventKindV01::Wheel;
    case engine::InterfaceEventKind::KeyDown:
      return VuldoClassicEventKindV01::KeyDown;
    case engine::InterfaceEventKind::Repaint:
      return VuldoClassicEventKindV01::Repaint;
    case engine::InterfaceEventKind::None:
      break;
  }
  // Reached for `None` and for a value that the switch does not list: the screens then see a
  // layout event, not an input or a repaint.
  return VuldoClassicEventKindV01::Layout;
}

// A colour is its four bytes R, G, B, A in order, so the pixels copy as they lie.
static_assert(sizeof(VuldoColor32) == 4 && offsetof(VuldoColor32, R) == 0 && offsetof(VuldoColor32, G) == 1 &&
              offsetof(VuldoColor32, B) == 2 && offsetof(VuldoColor32, A) == 3);

std::vector<std::uint8_t> Bytes(std::span<const VuldoColor32> pixels) {
  std::vector<std::uint8_t> bytes(pixels.size() * 4);
  // An empty span may hold a null pointer, which `memcpy` must not be given even for zero bytes.
  if (!pixels.empty()) std::memcpy(bytes.data(), pixels.data(), bytes.size());
  return bytes;
}

std::shared_ptr<engine::Texture> MakeTexture(std::string name, std::int32_t width, std::int32_t height,
                                             std::span<const VuldoColor32> pixels) {
  auto texture = std::make_shared<engine::Texture>(width, height, Bytes(pixels));
  texture->SetName(std::move(name));
  // Point sampling keeps the enlarged pixels hard-edged instead of blending neighbours; clamping
  // keeps a sample at the border from wrapping round to the opposite side.
  texture->SetFilter(engine::TextureFilter::Point);
  texture->SetWrap(engine::TextureWrap::Clamp);
  return texture;
}

}  // namespace

// The name lookups run once, at the first call, and the table is then searched in order. A key
// that is not in it becomes `Other`, so it still reaches the screens as a key event, though
// without an identity of its own.
VuldoClassicKeyV01 VuldoClassicPresenterV01::KeyOf(engine::KeyCode key) {
  static const std::pair<engine::KeyCode, VuldoClassicKeyV01> keys[] = {
      {engine::KeyFromName("Tab"), VuldoClassicKeyV01::Tab},
      {engine::KeyFromName("Return"), VuldoClassicKeyV01::Return},
      {engine::KeyFromName("Keypad Enter"), VuldoClassicKeyV01::KeypadEnter},
      {engine::KeyFromName("Space"), VuldoClassicKeyV01::Space},
      {engine::KeyFromName("Escape"), VuldoClassicKeyV01::Escape},
      {engine::KeyFromName("Up"), VuldoClassicKeyV01::Up},
      {engine::KeyFromName("Down"), VuldoClassicKeyV01::Down},
      {engine::KeyFromName("Left"), VuldoClassicKeyV01::Left},
      {engine::KeyFromName("Right"), VuldoClassicKeyV01::Right},
      {engine::KeyFromName("Backspace"), VuldoClassicKeyV01::Backspace},
      {engine::KeyFromName("Keypad +"), VuldoClassicKeyV01::KeypadPlus},
      {engine::KeyFromName("Keypad -"), VuldoClassicKeyV01::KeypadMinus},
      {engine::KeyFromName("PageUp"), VuldoClassicKeyV01::PageUp},
      {engine::KeyFromName("PageDown"), VuldoClassicKeyV01::PageDown},
      {engine::KeyFromName("Delete"), VuldoClassicKeyV01::Delete},
      {engine::KeyFromName("Home"), VuldoClassicKeyV01::Home},
  };
  // Code 0 is refused outright, so an event without a key cannot match an entry whose own code is
  // 0.
  for (const auto& [code, classic] : keys)
    if (key != 0 && key == code) return classic;
  return VuldoClassicKeyV01::Other;
}

// Opens one interface call. The screens work on `event_`, a copy in classic terms, and the
// engine's event is remembered only so that `EndCall` can mark it. With a null event the pass
// still gets its time, window size and mouse, but there is nothing to react to.
void VuldoClassicPresenterV01::BeginCall(engine::InterfaceEvent* event, std::int64_t frame,
                                         double unscaled_time, double real_time, engine::Vec2 mouse,
                                         std::int32_t screen_width, std::int32_t screen_height) {
  VuldoClassicPassV01& pass = input_.Pass();
  engine_event_ = event;
  if (event != nullptr) {
    // `Delta` is taken from wheel events alone, so that movement carried by another kind is not
    // read as scrolling.
    event_ = {.Kind = KindOf(event->Kind),
              .X = event->Pointer.x,
              .Y = event->Pointer.y,
              .Button = event->Button,
              .WheelY = event->Kind == engine::InterfaceEventKind::Wheel ? event->Delta.y : 0.0f,
              .Key = KeyOf(event->Key),
              .Shift = event->Shift,
              .Character = event->Character,
              .Used = event->Used};
    pass.Event = &event_;
  } else {
    pass.Event = nullptr;
  }
  pass.Frame = frame;
  pass.UnscaledTime = unscaled_time;
  pass.RealTime = real_time;
  pass.ScreenWidth = screen_width;
  pass.ScreenHeight = screen_height;
  // A last x below zero counts as no earlier position, so the first reading is not taken for a
  // movement. From (−1, −1) to (400, 300) nothing is noted; from there to (401, 300) the mouse
  // counts as used. The comparison must come before `last_mouse_` is overwritten.
  if (last_mouse_.x >= 0.0f && (mouse.x != last_mouse_.x || mouse.y != last_mouse_.y)) input_.NoteMouseUsed();
  last_mouse_ = mouse;
  pass.MouseX = mouse.x;
  pass.MouseY = mouse.y;
}

// Closes what `BeginCall` opened. The use mark only travels upward when it is set, so an event
// that the engine already held as used stays so. Both pointers are then dropped: the engine's
// event belongs to the caller, and the pass must not offer this event again.
void VuldoClassicPresenterV01::EndCall() {
  if (engine_event_ != nullptr && event_.Used) engine_event_->Used = true;
  engine_event_ = nullptr;
  input_.Pass().Event = nullptr;
}

// Each canvas has its own texture, found by the canvas's address. An equal revision returns it
// untouched; otherwise the pixels are refilled into the same texture object, so a holder of the
// pointer sees the new content. The first upload fixes the size at 320×200, which the canvas's
// pixel count must fit.
const std::shared_ptr<engine::Texture>& VuldoClassicPresenterV01::Upload(
    const VuldoClassicLogicalCanvasV01& canvas) {
  CanvasUpload& upload = canvas_textures_[&canvas];
  if (upload.Texture && upload.Revision == canvas.Revision()) return upload.Texture;
  if (!upload.Texture)
    upload.Texture = MakeTexture("VULDO-CLASSIC-LOGICAL-FRAMEBUFFER-V01", 320, 200, canvas.Pixels());
  else
    upload.Texture->SetPixels(Bytes(canvas.Pixels()));
  upload.Revision = canvas.Revision();
  return upload.Texture;
}

// A null picture gives a null texture, which the caller has to test. Pixels do not change once a
// picture is made, so a known serial needs no comparison of content. The texture is shared: one
// that a caller still holds outlives the emptying of the cache.
std::shared_ptr<engine::Texture> VuldoClassicPresenterV01::Upload(const VuldoClassicPicture& picture) {
  if (!picture) return nullptr;
  if (const auto found = picture_textures_.find(picture->Serial); found != picture_textures_.end())
    return found->second;
  // Films pass through here frame by frame; keeping a few dozen uploads bounds what they hold.
  if (picture_textures_.size() >= kPictureTextureLimit) picture_textures_.clear();
  auto texture = MakeTexture(picture->Name, picture->Width, picture->Height, picture->Pixels);
  picture_textures_[picture->Serial] = texture;
  return texture;
}

// Turns a canvas rectangle, y counted from the top, into texture fractions counted from the
// bottom. The bar {0, 147, 320, 53} gets y = (200 − 147 − 53) / 200 = 0 and height 0.265; the
// compass {141, 0, 38, 17} gets y = 183 / 200 = 0.915.
engine::TextureRegion VuldoClassicPresenterV01::CanvasRegion(const VuldoNativeRectV01& rect) {
  return {static_cast<float>(rect.X) / 320.0f, static_cast<float>(200 - rect.Y - rect.Height) / 200.0f,
          static_cast<float>(rect.Width) / 320.0f, static_cast<float>(rect.Height) / 200.0f};
}

// While the virtual pointer is active it alone decides: if it has no point, the answer is no,
// without falling back to the mouse. The mouse counts only in focus mode. `cursor` is to be read
// only after a true result.
bool VuldoClassicPresenterV01::CursorPoint(VuldoClassicPointV01& cursor) const {
  if (input_.VirtualPointerActive()) return input_.TryPointer(cursor);
  return input_.FocusModeActive() && input_.TryMousePoint(cursor);
}

// Draws the focus border and the pointer straight onto the canvas. True means that `backing_`
// holds the canvas as it was and the caller must restore it after the upload; on false nothing was
// drawn and `backing_` may be left from an earlier frame, so it must not be restored.
bool VuldoClassicPresenterV01::DecorateForPresent(bool cursor_visible) {
  if (!input_.Pass().IsRenderEvent()) return false;
  std::optional<VuldoNativeRectV01> focused = input_.Focus().Focused();
  // A target that covers the whole screen ("anywhere continues") has nothing to point out: a border along
  // the screen's edges would only look like a fault.
  if (focused && focused->Contains({0, 0}) && focused->Contains({319, 199})) focused.reset();
  VuldoClassicPointV01 cursor;
  const bool draw_cursor = cursor_visible && CursorPoint(cursor);
  if (!focused && !draw_cursor) return false;
  // Taken before either mark is drawn, or the restored canvas would keep it. The border goes first
  // so that the pointer lies on top of it.
  input_.Canvas().Snapshot(backing_);
  if (focused) VuldoClassicDialogBoxesV01(input_.Compositor()).DrawBorder(*focused, kFocusHighlight);
  if (draw_cursor) input_.Compositor().DrawCursorAt(cursor);
  return true;
}

// The order is decorate, upload, restore: the texture shows the border and pointer while the
// canvas gets its own pixels back. With `overlay` the black fill is left out, so that what was
// painted earlier stays in place around the picture.
void VuldoClassicPresenterV01::PresentFrame(engine::Painter& painter, engine::InputState& system,
                                            bool cursor_visible, bool overlay) {
  const bool decorated = DecorateForPresent(cursor_visible);
  const VuldoClassicViewportV01 viewport = input_.Viewport();
  const std::shared_ptr<engine::Texture> texture = Upload(input_.Canvas());
  if (!overlay) {
    const auto& pass = input_.Pass();
    painter.FillRect({0, 0, static_cast<float>(pass.ScreenWidth), static_cast<float>(pass.ScreenHeight)},
                     engine::Color{0, 0, 0, 1});
  }
  painter.DrawTexture(ToRect(viewport.ClientRect()), texture, {}, engine::kWhite, overlay);
  // Without this, a screen that does not redraw its whole canvas would keep the old border and a
  // trail of pointers.
  if (decorated) input_.Canvas().RestoreSnapshot(backing_);
  // The classic screens draw their own pointer. Where the game last saw the mouse need not be where the
  // system's pointer stands, after mouse look above all, so the system's is never shown beside it.
  system.SetCursorVisible(false);
}

void VuldoClassicPresenterV01::Present(engine::Painter& painter, engine::InputState& system,
                                       bool cursor_visible) {
  PresentFrame(painter, system, cursor_visible, false);
}

// Shows the pointer alone, on a canvas of its own, so the screen's canvas needs neither snapshot
// nor restore. That canvas is made at first use and kept, and its texture comes from the same
// cache as the main one.
void VuldoClassicPresenterV01::PresentCursor(engine::Painter& painter) {
  VuldoClassicPointV01 cursor;
  if (!input_.Pass().IsRenderEvent() || !CursorPoint(cursor)) return;
  if (!cursor_canvas_)
    cursor_canvas_ = std::make_unique<VuldoClassicLogicalCanvasV01>(input_.Compositor().Pass());
  // Cleared to full transparency each time, or the pointer's earlier places would stay visible.
  cursor_canvas_->Clear({0, 0, 0, 0});
  input_.Compositor().DrawCursorAt(cursor, cursor_canvas_.get());
  painter.DrawTexture(ToRect(input_.Viewport().ClientRect()), Upload(*cursor_canvas_), {}, engine::kWhite,
                      true);
}

// Unlike `PresentFrame`, this draws no focus border, and the pointer stays on the canvas
// afterwards, because no snapshot is taken. It suits a canvas that is drawn afresh before the next
// presentation.
void VuldoClassicPresenterV01::PresentCompositor(engine::Painter& painter, engine::InputState& system,
                                                 bool cursor_visible) {
  if (cursor_visible) input_.Compositor().DrawCursor();
  const auto& pass = input_.Pass();
  const VuldoViewportRectangleV01 viewport = input_.Viewport().ClientRect();
  const std::shared_ptr<engine::Texture> texture = Upload(input_.Canvas());
  painter.FillRect({0, 0, static_cast<float>(pass.ScreenWidth), static_cast<float>(pass.ScreenHeight)},
                   engine::Color{0, 0, 0, 1});
  painter.DrawTexture(ToRect(viewport), texture, {}, engine::kWhite, false);
  // Over the picture the system pointer is hidden; over the black surround it comes back.
  system.SetCursorVisible(!viewport.Contains(pass.MouseX, pass.MouseY));
}

void VuldoClassicPresenterV01::PresentGameplayOverlay(engine::Painter& painter, engine::InputState& system,
                                                      bool cursor_visible) {
  PresentFrame(painter, system, cursor_visible, true);
}

// Shows `frame` in place of the canvas. The texture is made once at 320×200 and then refilled on
// each call, so `frame` must always hold 320 × 200 = 64000 colours, rows from the bottom like
// other uploads.
void VuldoClassicPresenterV01::PresentWorldMap(engine::Painter& painter, engine::InputState& system,
                                               std::span<const VuldoColor32> frame) {
  if (!world_map_texture_)
    world_map_texture_ = MakeTexture("VuldoWorldMapPresentation", 320, 200, frame);
  else
    world_map_texture_->SetPixels(Bytes(frame));
  const auto& pass = input_.Pass();
  const VuldoViewportRectangleV01 viewport = input_.Viewport().ClientRect();
  painter.FillRect({0, 0, static_cast<float>(pass.ScreenWidth), static_cast<float>(pass.ScreenHeight)},
                   engine::Color{0, 0, 0, 1});
  painter.DrawTexture(ToRect(viewport), world_map_texture_, {}, engine::kWhite, false);
  system.SetCursorVisible(!input_.VirtualPointerActive() && !viewport.Contains(pass.MouseX, pass.MouseY));
  // The mark lasts for one presentation; whoever wants the map treated as active in the next one
  // has to set it again.
  input_.SetWorldMapPresentationActive(false);
}

// Builds the gameplay picture from the back: black behind the bar, liquid over the world, the bar,
// the compass, the text boxes and last the pointer. All the canvas pieces come from a single
// upload, so anything stamped on the canvas later in this method would not show.
void VuldoClassicPresenterV01::PresentHud(engine::Painter& painter, engine::InputState& system,
                                          const VuldoClassicHudV01& hud, bool cursor_visible,
                                          const VuldoGameplayPresentationGeometryV01& geometry,
                                          const std::shared_ptr<engine::Texture>& directional_cursor,
                                          std::int32_t directional_frame, float water_camera_pitch_degrees,
                                          float water_vertical_field_of_view_degrees) {
  namespace destinations = VuldoClassicGameplayDestinationsV01;
  VuldoClassicPointV01 point;
  const bool over_bar = hud.TryGameplayHudPointer(geometry, point);
  // Drawn before the upload and left on the canvas. It needs a point on the bar; elsewhere only
  // the directional pointer at the end can appear.
  if (cursor_visible && over_bar && (input_.VirtualPointerActive() || input_.FocusModeActive()))
    input_.Compositor().DrawCursorAt(point);
  const std::shared_ptr<engine::Texture> canvas = Upload(input_.Canvas());
  painter.FillRect(ToRect(geometry.ClassicHudRect()), engine::Color{0, 0, 0, 1});

  PresentLiquid(painter, hud, geometry, water_camera_pitch_degrees, water_vertical_field_of_view_degrees);

  // The enhanced layout cuts the bar's 320 columns into three panels that can stand apart: 0 to
  // 87, 88 to 207 and 208 to 319, or 88 + 120 + 112 = 320. Changing one width means moving its
  // neighbour too, or columns are lost or shown twice. The classic layout draws the same 53 rows
  // in one piece.
  if (geometry.HasEnhancedHud()) {
    painter.DrawTexture(ToRect(geometry.EnhancedVitalsRect()), canvas, CanvasRegion({0, 147, 88, 53}),
                        engine::kWhite, false);
    painter.DrawTexture(ToRect(geometry.EnhancedActionsRect()), canvas, CanvasRegion({88, 147, 120, 53}),
                        engine::kWhite, false);
    painter.DrawTexture(ToRect(geometry.EnhancedMessagesRect()), canvas, CanvasRegion({208, 147, 112, 53}),
                        engine::kWhite, false);
  } else {
    painter.DrawTexture(ToRect(geometry.ClassicLogicalRect(0, 147, 320, 53)), canvas,
                        CanvasRegion({0, 147, 320, 53}), engine::kWhite, false);
  }
  if (hud.CompassPresentationVisible()) {
    painter.DrawTexture(ToRect(geometry.WorldLogicalRect(141, 0, 38, 17)), canvas,
                        CanvasRegion({141, 0, 38, 17}), engine::kWhite, true);
  }
  for (const VuldoNativeRectV01& box : hud.HudViewportProjectionRectangles()) {
    // `PresentLiquid` has already handled the liquid from its own picture, so the canvas's box for
    // it is not drawn over that.
    if (box == VuldoClassicHudLayoutV01::WaterViewportRectangle) continue;
    painter.DrawTexture(ToRect(destinations::ViewportTextDestination(geometry, box)), canvas,
                        CanvasRegion(box), engine::kWhite, true);
  }
  PresentGameplayPointer(painter, system, geometry, directional_cursor, directional_frame);
}

// Both HUD styles call this before their own pieces, so that text and compass lie over the liquid.
// The camera's pitch and field of view place the band, and the area actually covered is derived
// from it, with lava told apart from water.
void VuldoClassicPresenterV01::PresentLiquid(engine::Painter& painter, const VuldoClassicHudV01& hud,
                                             const VuldoGameplayPresentationGeometryV01& geometry,
                                             float pitch, float field_of_view) {
  namespace destinations = VuldoClassicGameplayDestinationsV01;
  if (!hud.WaterViewportVisible()) return;
  const VuldoViewportRectangleV01 band =
      destinations::WaterPresentationDestination(geometry, pitch, field_of_view);
  const VuldoViewportRectangleV01 immersion =
      destinations::WaterImmersionOverlayDestination(band, geometry, hud.LavaViewportVisible());
  // A sliver of a hundredth of a pixel or less is treated as nothing, which also spares the upload
  // of a frame that could not be seen.
  if (immersion.Height <= 0.01f) return;
  // The HUD may have no frame to give; the upload is then null and nothing is drawn.
  if (const auto frame = Upload(hud.CurrentWaterPresentationTexture()))
    painter.DrawTexture(ToRect(immersion), frame, {}, engine::kWhite, true);
}

// Draws the spell and map panels from the enhanced HUD's own canvas, separate from the one that
// `PresentHud` uploads. It does nothing without that canvas, outside the enhanced layout or
// outside a render event.
void VuldoClassicPresenterV01::PresentEnhancedHud(engine::Painter& painter,
                                                  const VuldoClassicEnhancedHudV01& enhanced,
                                                  const VuldoGameplayPresentationGeometryV01& geometry,
                                                  bool cursor_stamped) {
  if (enhanced.Canvas() == nullptr || !geometry.HasEnhancedHud() || !input_.Pass().IsRenderEvent()) return;
  const std::shared_ptr<engine::Texture> texture = Upload(*enhanced.Canvas());
  // The same panel rectangle gives both the number of source columns and, below, the destination.
  // The two must stay paired, or the panel's picture is stretched. The spells start at column 0 of
  // the canvas and the map at column 160.
  const std::int32_t c =
      VuldoClassicEnhancedHudV01::EnhancedPanelColumns(geometry, geometry.EnhancedSpellsRect());
  const std::int32_t m =
      VuldoClassicEnhancedHudV01::EnhancedPanelColumns(geometry, geometry.EnhancedMapRect());
  painter.DrawTexture(
      ToRect(VuldoClassicEnhancedHudV01::EnhancedPanelDestination(geometry, geometry.EnhancedSpellsRect())),
      texture, CanvasRegion({0, 0, c, 53}), engine::kWhite, true);
  painter.DrawTexture(
      ToRect(VuldoClassicEnhancedHudV01::EnhancedPanelDestination(geometry, geometry.EnhancedMapRect())),
      texture, CanvasRegion({160, 0, m, 53}), engine::kWhite, true);
  // The pointer is a 16×16 block kept on this same canvas. It is drawn last, to lie over both
  // panels, with its top left corner at the mouse and at the classic scale: at a scale of 3 it
  // covers 48 × 48 window pixels.
  if (cursor_stamped) {
    const auto& pass = input_.Pass();
    const VuldoClassicPointV01 stamp = VuldoClassicEnhancedHudV01::CursorStamp;
    painter.DrawTexture(
        {pass.MouseX, pass.MouseY, geometry.ClassicScaleX() * 16.0f, geometry.ClassicScaleY() * 16.0f},
        texture, CanvasRegion({stamp.X, stamp.Y, 16, 16}), engine::kWhite, true);
  }
}

// Fills no black and draws no bar: only the liquid, text boxes, compass and status cluster are
// placed, and the view painted before shows between them. The requested scale affects the compass
// and the status cluster, while the text boxes follow the geometry alone. No pointer is drawn, yet
// the system's is hidden.
void VuldoClassicPresenterV01::PresentModernMinimalHud(engine::Painter& painter, engine::InputState& system,
                                                       const VuldoClassicHudV01& hud,
                                                       const VuldoGameplayPresentationGeometryV01& geometry,
                                                       float requested_interface_scale,
                                                       float water_camera_pitch_degrees,
                                                       float water_vertical_field_of_view_degrees) {
  namespace destinations = VuldoClassicGameplayDestinationsV01;
  const std::shared_ptr<engine::Texture> canvas = Upload(input_.Canvas());
  PresentLiquid(painter, hud, geometry, water_camera_pitch_degrees, water_vertical_field_of_view_degrees);
  for (const VuldoNativeRectV01& box : hud.ModernMinimalViewportProjectionRectangles())
    painter.DrawTexture(ToRect(destinations::ViewportTextDestination(geometry, box)), canvas,
                        CanvasRegion(box), engine::kWhite, true);
  if (hud.CompassPresentationVisible()) {
    painter.DrawTexture(
        ToRect(destinations::ModernMinimalCompassDestination(geometry, requested_interface_scale)), canvas,
        CanvasRegion(destinations::HudCompassRectangle), engine::kWhite, true);
  }
  painter.DrawTexture(
      ToRect(destinations::ModernMinimalStatusDestination(geometry, requested_interface_scale)), canvas,
      CanvasRegion(destinations::ModernMinimalStatusClusterRectangle), engine::kWhite, true);
  system.SetCursorVisible(false);
}

namespace {

// Cuts one frame out of a 320×200 sheet. The frame's source position counts from the top and is
// turned over as in `CanvasRegion`: a source y of 0 with a height of 16 gives (200 − 0 − 16) / 200
// = 0.92. The frame number must be one that `RequireFrame` accepts.
void DrawCursorFrame(engine::Painter& painter, const VuldoViewportRectangleV01& destination,
                     const std::shared_ptr<engine::Texture>& cursor_sheet, std::int32_t frame) {
  const VuldoClassicCursorFrameDefinitionV01& definition =
      VuldoClassicCursorPresentationRuntimeV01::RequireFrame(frame);
  const engine::TextureRegion region{
      static_cast<float>(definition.SourceX) / 320.0f,
      static_cast<float>(200 - definition.SourceY - definition.SourceHeight) / 200.0f,
      static_cast<float>(definition.SourceWidth) / 320.0f,
      static_cast<float>(definition.SourceHeight) / 200.0f};
  painter.DrawTexture(VuldoClassicPresenterV01::ToRect(destination), cursor_sheet, region, engine::kWhite,
                      true);
}

}  // namespace

// A negative frame or a missing sheet means that no pointer is drawn; the system's pointer is
// hidden in either case.
void VuldoClassicPresenterV01::PresentGameplayPointer(engine::Painter& painter, engine::InputState& system,
                                                      const VuldoGameplayPresentationGeometryV01& geometry,
                                                      const std::shared_ptr<engine::Texture>& cursor_sheet,
                                                      std::int32_t frame) {
  if (frame >= 0 && cursor_sheet != nullptr) {
    float x = 0.0f;
    float y = 0.0f;
    // The virtual pointer has the first say on the position, and the mouse steps in only when it
    // gives none. Both are in window pixels, not canvas pixels.
    if (!input_.TryVirtualPointerClientPosition(geometry, x, y)) {
      x = input_.Pass().MouseX;
      y = input_.Pass().MouseY;
    }
    DrawCursorFrame(painter,
                    VuldoClassicCursorPresentationRuntimeV01::ResolveDestination(geometry, frame, x, y),
                    cursor_sheet, frame);
  }
  system.SetCursorVisible(false);
}

// Draws the mark as two filled rectangles, the edge colour first and the inner colour over it; in
// the other order the edge would cover everything.
void VuldoClassicPresenterV01::PresentViewMark(engine::Painter& painter,
                                               const VuldoGameplayPresentationGeometryV01& geometry) {
  namespace cursors = VuldoClassicCursorPresentationRuntimeV01;
  const VuldoViewportRectangleV01 dot = cursors::ViewMarkDestination(geometry);
  const float edge = cursors::ViewMarkEdge(geometry);
  painter.FillRect(ToRect(dot), ViewMarkEdgeColour);
  // The inset is taken off both sides, hence twice from each dimension: a dot 6 wide with an edge
  // of 1 leaves an inner part 4 wide, starting 1 further in.
  painter.FillRect({dot.X + edge, dot.Y + edge, dot.Width - 2 * edge, dot.Height - 2 * edge}, ViewMarkColour);
}

}  // namespace vuldo
