// A content context with the on-demand store active over a temporary folder and no source session, so that
// presentation files are read below the hydrated assets folder, and a shader library with the classic names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/context.h"
#include "engine/render/shader.h"
#include "support/temp_dir.h"

namespace vuldo::testing {

class HydratedStoreFixture {
 public:
  HydratedStoreFixture();
  ~HydratedStoreFixture();

  // Writes a PNG of `width` × `height` below the hydrated assets folder at `key`, each pixel `rgba` (rows
  // from the top) or, when empty, opaque grey.
  void WritePng(std::string_view key, std::int32_t width, std::int32_t height,
                std::vector<std::uint8_t> rgba = {}) const;
  void WriteText(std::string_view key, std::string_view text) const;

 private:
  TempDirectory root_;
  std::shared_ptr<VuldoContentContext> previous_;
};

// The three classic shaders and the diagnostic one, with the properties the classic materials set; a shader
// named "Plain" has none of them.
engine::ShaderLibrary ClassicShaders();

}  // namespace vuldo::testing
