// The palettes that may colour a classic frame, best first, and the expansion of 6-bit palette files.
//
// A frame's own palette always comes first, then the embedded palette that a few intro pictures borrow,
// then the two palette files of the data, each as stored and expanded. Safe from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "source/archive/source_file.h"
#include "source/codecs/visual_frames.h"

namespace vuldo {

class IVuldoSourceSession;

// Each byte times 4, capped at 255, so 63 becomes 252. Invalid data "VISUAL_COL_PALETTE_LENGTH_INVALID"
// unless `palette` is 768 bytes.
std::vector<std::uint8_t> ExpandLegacyVgaDacPalette(std::span<const std::uint8_t> palette);

// The two palette files of one session, each read and decoded once, as stored and expanded. Safe from any
// thread; a provider keeps one, since every frame it decodes asks for both files.
class VuldoColPaletteCacheV01 {
 public:
  struct Palettes {
    VuldoSharedBytes Stored;
    VuldoSharedBytes Expanded;
  };
  // Nothing when the session has no such file.
  std::optional<Palettes> Find(const IVuldoSourceSession& session, std::string_view file);

 private:
  std::mutex sync_;
  std::map<std::string, std::optional<Palettes>, std::less<>> files_;
};

// Distinct 768-byte palettes for `frame` of `decoded`, in order of preference. The character sheet's
// palette file comes first for the sheet's own pictures. File-not-found "VISUAL_PALETTE_AUTHORITY_MISSING"
// naming the member when there is none. Without a cache the palette files are read on each call.
std::vector<VuldoSharedBytes> ResolvePaletteCandidates(const IVuldoSourceSession& session,
                                                       const VuldoDecodedVisualSourceV01& decoded,
                                                       const VuldoIndexedVisualFrameV01& frame,
                                                       VuldoColPaletteCacheV01* col_palettes = nullptr);

}  // namespace vuldo
