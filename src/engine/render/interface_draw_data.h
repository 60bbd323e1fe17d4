// What the interface pass draws over the 3D view: triangles in screen pixels, in batches of one texture.
//
// Built without GL by the interface's painter and drawn by the GL half in order. Each batch holds the pixels
// that its texture had when it was drawn, so a texture rewritten later in the pass draws its older picture
// here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/texture.h"
#include "engine/scene/math.h"

namespace vuldo::engine {

struct InterfaceVertex {
  // Pixels, origin top left.
  Vec2 Position{0.0f};
  // Texture coordinates, (0, 0) at the texture's first row.
  Vec2 Uv{0.0f};
  // RGBA, 8 bits each, red in the lowest byte.
  std::uint32_t Tint = 0xFFFFFFFF;
};

struct InterfaceBatch {
  std::shared_ptr<Texture> Image;
  TexturePixels Pixels;
  std::uint64_t Revision = 0;
  bool Blend = true;
  // Pixels, origin top left: x0, y0, x1, y1.
  Vec4 Clip{0.0f};
  std::uint32_t FirstIndex = 0;
  std::uint32_t IndexCount = 0;
};

struct InterfaceDrawData {
  std::vector<InterfaceVertex> Vertices;
  std::vector<std::uint32_t> Indexes;
  std::vector<InterfaceBatch> Batches;

  void Clear() {
    Vertices.clear();
    Indexes.clear();
    Batches.clear();
  }
};

}  // namespace vuldo::engine
