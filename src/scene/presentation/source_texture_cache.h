// The source presentation texture cache: classic pictures decoded from the player's copy, as textures.
//
// One texture per (asset key, wrap mode), kept while the direct source's content service stays the same; a
// new service (a new source session) drops them all. Asset keys are normalized with "/" separators in lower
// case, so "A\B.IMG" and "a/b.img" are one key. The cache also owns the sampling rules of classic surface
// textures, which the map textures follow too, and makes on request the cut-out of a texture that it made, in
// which every pure black pixel (palette index 0) is transparent. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/texture.h"

namespace vuldo {

class VuldoRuntimeContentService;

class VuldoSourcePresentationTextureCacheV01 {
 public:
  // Whether the stem (the file name without extension, upper case) begins with "T_TEQ_", "T_TMU_", "TEQ_",
  // "TEQD_", "TMU_" or "TMUD_": signs, which stay sharp.
  static bool RequiresCrispSignSampling(std::string_view asset_key);
  // A sign, or a stem that holds "DOOR" or "GATE": surfaces seen up close that must not shimmer.
  static bool RequiresStableFixedSurfaceSampling(std::string_view asset_key);
  // Stable surfaces, signs among them: point with mipmaps, crisp up close as a wall is; the rest: point.
  static engine::TextureFilter FilterModeForSurface(std::string_view asset_key);
  static std::int32_t AnisotropyForSurface(std::string_view asset_key);
  static engine::TextureSampling SamplingForSurface(std::string_view asset_key);
  // "a\b\WALL.IMG" to "a/b/wall.img".
  static std::string NormalizeKey(std::string_view asset_key);

  // One texture per key, in order. Invalid operation "SOURCE_PRESENTATION_SESSION_REQUIRED" without an
  // active direct source. The keys not yet cached are decoded in one request to the visual provider: invalid
  // data "SOURCE_PRESENTATION_BATCH_COUNT_MISMATCH" for another number of products and
  // "SOURCE_PRESENTATION_PRODUCT_INVALID" for a product of no size, the wrong byte count, another key or
  // another session. A failure stores nothing of the batch.
  std::vector<std::shared_ptr<engine::Texture>> Load(const std::vector<std::string>& asset_keys,
                                                     engine::TextureWrap wrap);
  // The cut-out of a texture that this cache made for the current content service, named `name` when
  // first made; null for any other texture. Invalid data "SOURCE_CUTOUT_PRODUCT_COUNT_MISMATCH" and
  // "SOURCE_CUTOUT_PRODUCT_INVALID" when the picture decodes badly.
  std::shared_ptr<engine::Texture> TryLoadIndexZeroCutout(const std::shared_ptr<engine::Texture>& source,
                                                          std::string_view name);

 private:
  using Key = std::pair<std::string, engine::TextureWrap>;

  void CheckOwner();

  std::map<Key, std::shared_ptr<engine::Texture>> textures_;
  std::map<Key, std::shared_ptr<engine::Texture>> index_zero_cutouts_;
  // Texture serial to its key.
  std::unordered_map<std::uint64_t, Key> texture_keys_;
  std::shared_ptr<VuldoRuntimeContentService> source_owner_;
};

// Rows from the top, as decoders give them, turned bottom first, as textures take them.
std::vector<std::uint8_t> FlipRows(std::span<const std::uint8_t> rgba, std::int32_t width,
                                   std::int32_t height);
// Alpha 0 on every pixel whose red, green and blue are all 0.
void ClearPureBlack(std::span<std::uint8_t> rgba);
// The file name of a key or path without its extension.
std::string FileStem(std::string_view path);

}  // namespace vuldo
