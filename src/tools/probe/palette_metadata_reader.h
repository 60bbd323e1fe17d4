// Which palettes a copy offers: one record per COL file and per IMG or MNU image that may carry a palette
// after its pixels, from headers and lengths alone. No colour leaves it.
//
// The four palettes every copy should have are probed, present or not, with the COL, IMG and MNU files of
// the folder itself (not its subfolders, names matched ignoring case) and the names the caller adds. A
// malformed file is a record that is not valid, never an error. Stateless.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "source/archive/file_provider.h"
#include "tools/probe/probe_records.h"

namespace vuldo::VuldoPaletteMetadataReader {

inline constexpr std::int32_t ColHeaderLength = 8;
inline constexpr std::int32_t PaletteColorCount = 256;
inline constexpr std::int32_t PaletteTripletDataLength = 768;
inline constexpr std::int32_t ColFileLength = 776;
inline constexpr std::uint32_t OriginalVuldoBehaviorColVersion = 0xB123;
inline constexpr std::int32_t ImgHeaderLength = 12;
inline constexpr std::array<std::string_view, 4> KnownPaletteFiles = {"CHARSHT.COL", "DAYTIME.COL",
                                                                      "DREARY.COL", "PAL.COL"};

// `additional_candidates` are names or paths; their file names ending in .COL, .IMG or .MNU are probed too.
// The COL records come first, then the IMG ones, each sorted by file name ignoring case.
std::vector<VuldoPaletteFileMetadata> Inspect(const std::filesystem::path& vuldo_directory,
                                              const VuldoFileProvider& provider,
                                              std::span<const std::string> additional_candidates);

VuldoPaletteFileMetadata ReadCol(const VuldoFileProvider& provider, std::string_view filename);
// IMG and MNU files alike; the record's kind is "IMG".
VuldoPaletteFileMetadata ReadImg(const VuldoFileProvider& provider, std::string_view filename);

}  // namespace vuldo::VuldoPaletteMetadataReader
