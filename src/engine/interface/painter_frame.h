// The painter's state across one repaint: the widget library's context, the textures drawn so far and the
// draw data that comes out. Private to the interface pass and its painter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/interface_draw_data.h"
#include "engine/render/texture.h"
#include "engine/scene/math.h"

struct ImGuiContext;
struct ImFont;
struct ImFontAtlas;

namespace vuldo::engine {

// A texture as a draw saw it, with the blending of that draw.
struct TextureUse {
  std::shared_ptr<Texture> Image;
  TexturePixels Pixels;
  std::uint64_t Revision = 0;
  bool Blend = true;
};

// The fonts baked for the interface, shared by every pass of the process and built at the first call, and
// their picture.
ImFontAtlas* InterfaceFontAtlas();
const std::shared_ptr<Texture>& InterfaceFontImage();
// The baked font nearest to `size` pixels.
ImFont* NearestFont(float size);

// A row of a window, or the inside of a scroll view, which is no row of its own.
struct RowLayout {
  bool Row = false;
  int Items = 0;
  // The row's place among the rows of the repaint.
  int Index = 0;
  // Where the widgets after the flexible space begin, and the space's width; below 0 without one.
  float FlexibleStart = -1.0f;
  float FlexibleWidth = 0.0f;
};

// A scroll view being drawn: where its position goes at its end, and the position that the library had.
struct ScrollLayout {
  Vec2* Scroll = nullptr;
  int Index = 0;
  // Set by the caller in this repaint; the library moves there in the next.
  bool Moved = false;
};

struct PainterFrame {
  ImGuiContext* Context = nullptr;
  std::vector<TextureUse> Uses;
  InterfaceDrawData Data;
  int WidgetCounter = 0;
  float WindowTextSize = 16.0f;
  // The colours and spacings that the open window pushed, and the text of its buttons when it has its own.
  int WindowColorsPushed = 0;
  int WindowSpacingPushed = 0;
  std::optional<Color> ButtonText;
  bool OverWidget = false;
  std::vector<RowLayout> Layout;
  std::vector<ScrollLayout> Scrolls;
  int RowCounter = 0;
  int ScrollCounter = 0;
  // Of each row, by its place, the width of what followed its flexible space in the last repaint.
  std::vector<float> RowTrailing;
  // Of each scroll view, by its place, the position it had at its end in the last repaint.
  std::vector<Vec2> ScrollReported;

  // The texture id of a draw: the use's index plus one.
  void* Use(const std::shared_ptr<Texture>& texture, bool blend);
  // Turns the library's finished draw data into `Data`.
  void Collect();
};

}  // namespace vuldo::engine
