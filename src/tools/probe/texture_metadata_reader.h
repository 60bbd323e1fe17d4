// What the texture files that a map's levels depend on hold, read from their headers: how many textures,
// their size, the encoding and the palette flag, with notes on every inconsistency. No pixel leaves it.
//
// Each distinct file is read once through the file provider; a malformed file never fails the probe, it
// only gets notes and is not valid. Unsupported extensions are looked up, never read. Stateless.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/case.h"
#include "source/archive/file_provider.h"
#include "tools/probe/probe_records.h"

namespace vuldo {

// The texture files to probe: file name (folder part dropped, case ignored, the spelling seen first kept)
// to the dependency kinds that name it, in ordinal order.
class VuldoTextureCandidates {
 public:
  // Adds `kind` ("VoxelTexture" or "FlatTexture") to each name; blank names are skipped.
  void Add(std::span<const std::string> filenames, std::string_view kind);

  const SortedIgnoreCaseMap<std::vector<std::string>>& Names() const { return names_; }

 private:
  SortedIgnoreCaseMap<std::vector<std::string>> names_;
};

namespace VuldoTextureMetadataReader {

inline constexpr std::int32_t ImgHeaderLength = 12;
inline constexpr std::int32_t SetChunkWidth = 64;
inline constexpr std::int32_t SetChunkHeight = 64;
inline constexpr std::int32_t SetChunkSize = 4096;
inline constexpr std::int32_t EmbeddedPaletteLength = 768;

inline constexpr std::string_view ImgParser =
    "original Vuldo behavior DEREred-compatible texture metadata probe";
inline constexpr std::string_view SetParser = "original Vuldo behavior VOZAzov-compatible metadata probe";
inline constexpr std::string_view UnsupportedParser = "unsupported texture metadata probe";

// One record a candidate, sorted by extension, then file name ignoring case.
std::vector<VuldoTextureFileMetadata> Inspect(const VuldoFileProvider& provider,
                                              const VuldoTextureCandidates& candidates);

// The record of one file, by its extension: SET, IMG and MNU are read, anything else only looked up.
VuldoTextureFileMetadata Read(const VuldoFileProvider& provider, std::string_view filename,
                              std::vector<std::string> dependency_kinds);

}  // namespace VuldoTextureMetadataReader
}  // namespace vuldo
