/*
 * Adds up frame sizes with checked arithmetic, counting a missing list as zero.
 */
#include "source/codecs/visual_frames.h"

#include "base/numbers/checked.h"

namespace vuldo {

std::int64_t VuldoDecodedVisualSourceV01::EstimatedBytes() const {
  std::int64_t total = 0;
  if (!Frames) return total;
  for (const VuldoIndexedVisualFrameV01& frame : *Frames) {
    std::int64_t frame_bytes = 64;
    // An array shared by several frames is counted once for each of them.
    if (frame.Indices) frame_bytes += static_cast<std::int64_t>(frame.Indices->size());
    if (frame.PaletteRgb) frame_bytes += static_cast<std::int64_t>(frame.PaletteRgb->size());
    total = CheckedAdd(total, frame_bytes);
  }
  return total;
}

}  // namespace vuldo
