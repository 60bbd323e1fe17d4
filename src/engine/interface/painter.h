// The painter of the interface pass: textures into rectangles, text and widgets, over the 3D view.
//
// Rectangles are in fractional pixels with their origin at the TOP left. What is painted lies over what was
// painted before it. A texture is drawn with the pixels that it has at the call, so a picture that is drawn,
// rewritten and drawn again within one pass shows twice, each as it was. Draws of one texture in a row go
// out as one batch.
//
// Text is DejaVu Sans, with Latin-1 and • — → ◀ ▶, baked at a few sizes and scaled from the nearest one.
// Widgets act in the repaint only: outside it every call here draws nothing and a button is not pressed.
// Buttons and text fields are told apart by their order of calls within the repaint, so a widget that comes
// and goes shifts those after it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/interface_draw_data.h"
#include "engine/render/texture.h"
#include "engine/scene/math.h"

namespace vuldo::engine {

// Pixels, origin top left.
struct ScreenRect {
  float X = 0.0f;
  float Y = 0.0f;
  float Width = 0.0f;
  float Height = 0.0f;

  bool Contains(Vec2 point) const {
    return point.x >= X && point.x < X + Width && point.y >= Y && point.y < Y + Height;
  }
  bool operator==(const ScreenRect&) const = default;
};

// A part of a texture in texture coordinates, origin bottom left.
struct TextureRegion {
  float U = 0.0f;
  float V = 0.0f;
  float Width = 1.0f;
  float Height = 1.0f;
};

inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The colours of a window and its widgets, for a window in the game's own look.
struct WindowColors {
  Color Background;
  Color Edge;
  // The title, written across the window's top, and the text of buttons.
  Color Accent;
  Color Text;
  // Behind a text field and a selected list entry.
  Color Field;
  Color Button;
  Color ButtonHovered;
  Color ButtonPressed;
};

struct PainterFrame;

class Painter {
 public:
  Painter();
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Draws `region` of `texture` into `rect`, tinted, with straight alpha blending or none.
  void DrawTexture(const ScreenRect& rect, const std::shared_ptr<Texture>& texture,
                   const TextureRegion& region = {}, Color tint = kWhite, bool blend = true);
  void FillRect(const ScreenRect& rect, Color color) {
    DrawTexture(rect, Texture::White(), {}, color, color.A < 1.0f);
  }

  // One line from the rectangle's top left, cut at its edges.
  void Label(const ScreenRect& rect, std::string_view text, float size, Color color);
  // Text wrapped at words to the rectangle's width, cut at its bottom.
  void WrappedBox(const ScreenRect& rect, std::string_view text, float size, Color color);
  // True in the repaint in which the button was clicked. A disabled button is drawn dimmed and is never
  // pressed; a selected one (engine/interface/button_selection.h) is drawn with a bright frame.
  bool Button(const ScreenRect& rect, std::string_view text, float size, Color color, bool enabled = true,
              bool selected = false);

  // The set-up window: fixed at `rect`, with a title, and laid out from the top. Without `colors` it has the
  // interface library's look and title bar; with them, its title is centred across its top in the accent,
  // and its spacing grows with `size`.
  void BeginWindow(std::string_view title, const ScreenRect& rect, float size,
                   const std::optional<WindowColors>& colors = std::nullopt);
  // A window that can be moved: it lies at `rect`, and a drag that begins on its top `drag_height` pixels,
  // where its title is written, moves `rect` with the pointer. `id` tells windows of one title apart.
  void BeginMovableWindow(std::string_view title, std::uint64_t id, ScreenRect& rect, float size,
                          float drag_height);
  // A window's widgets go down from the top, one a line, unless a row holds them. A width or height of 0
  // is the text's own; a label is cut at its width.
  void WindowLabel(std::string_view text, float width = 0.0f);
  // Text wrapped at words to the room's width, on as many lines as it takes.
  void WindowWrappedLabel(std::string_view text);
  // A disabled button is drawn dimmed and is never pressed.
  bool WindowButton(std::string_view text, float width = 0.0f, float height = 0.0f, bool enabled = true);
  // An entry of a list: as wide as the room, its text from the left, marked when selected.
  bool WindowListEntry(std::string_view text, bool selected);
  // A one-line text field that takes typing and paste; true in the repaint in which its text changed.
  // `entered`, when given, is set to whether Enter was pressed in the field in this repaint.
  bool WindowTextField(std::string_view label, std::string& text, float width = 0.0f,
                       bool* entered = nullptr);
  // The height of a line of buttons and the space under it, in the window being drawn; 0 outside one.
  float WindowLineHeight() const;
  // A row: the widgets up to `EndRow` sit side by side from the left edge.
  void BeginRow();
  // Takes the room that the row's other widgets leave, which puts those after it against the right edge.
  // It learns their width in one repaint and places them by it from the next.
  void RowFlexibleSpace();
  void EndRow();
  // A view that shows what is drawn in it up to `EndScrollView`, cut at its edges and scrolled by the wheel
  // and its bars. A width or height of 0 or less is the room left less its magnitude. `scroll` is its
  // position in pixels, read at the start and written at the end.
  void BeginScrollView(float width, float height, Vec2& scroll);
  void EndScrollView();
  void EndWindow();

  // The width of one line of `text` at `size`, in pixels.
  float TextWidth(std::string_view text, float size) const;

  // For the interface pass.
  bool Active() const { return active_; }
  PainterFrame& Frame() { return *frame_; }

 private:
  friend class InterfacePass;

  // Ends the scroll views, rows and window that a hook left open, as when it failed inside them.
  void CloseOpenWindow();
  // Before each widget of a window: beside the one before it when a row holds them.
  void NextInRow();

  std::unique_ptr<PainterFrame> frame_;
  bool active_ = false;
  bool window_open_ = false;
};

}  // namespace vuldo::engine
