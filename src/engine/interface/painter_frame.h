// The painter's state across one repaint: the widget library's context, the textures drawn so far and the
// draw data that comes out. Private to the interface pass and its painter.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/interface_draw_data.h"
#include "engine/render/texture.h"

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

struct PainterFrame {
  ImGuiContext* Context = nullptr;
  std::vector<TextureUse> Uses;
  InterfaceDrawData Data;
  int WidgetCounter = 0;
  float WindowTextSize = 16.0f;
  bool OverWidget = false;

  // The texture id of a draw: the use's index plus one.
  void* Use(const std::shared_ptr<Texture>& texture, bool blend);
  // Turns the library's finished draw data into `Data`.
  void Collect();
};

}  // namespace vuldo::engine
