// Decoded classic pictures: one frame of palette indices, and a whole decoded member.
//
// Every still, animation and indexed film decodes to these records. They are plain values whose byte arrays
// and frame list are shared, not copied: two records are equal when they hold the same arrays (the same
// objects), so a frame equals its copy but not a second decode of the same bytes. `Indices` holds `Width` ×
// `Height` bytes, row by row from the top; the codecs keep both dimensions between 1 and 4096.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "source/archive/source_file.h"

namespace vuldo {

struct VuldoIndexedVisualFrameV01 {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t XOffset = 0;
  std::int32_t YOffset = 0;
  VuldoSharedBytes Indices;
  // 256 colours of red, green and blue, 0 to 255; null when the container carries no palette.
  VuldoSharedBytes PaletteRgb;
  bool DefaultIndexZeroTransparent = false;

  bool operator==(const VuldoIndexedVisualFrameV01&) const = default;
};

struct VuldoDecodedVisualSourceV01 {
  // The member's extension in upper case without its dot: "IMG", "MNU", "SET", "RCI", "CIF", "CFA", "DFA",
  // "FLC", "CEL".
  std::string Format;
  // The member's file name in upper case, without any folder.
  std::string SourceMember;
  std::shared_ptr<const std::vector<VuldoIndexedVisualFrameV01>> Frames;

  // The memory a cache charges for this source: per frame its indices, its palette and 64 bytes. Overflow
  // raises.
  std::int64_t EstimatedBytes() const;

  bool operator==(const VuldoDecodedVisualSourceV01&) const = default;
};

}  // namespace vuldo
