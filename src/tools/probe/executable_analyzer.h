// The classic executable of a copy, described for the probe report: its file record, its DOS header, the
// trailer of its packed payload, statistics of its printable text, and whether the payload unpacks.
//
// Only metadata leaves it: no executable bytes, unpacked bytes or text. The file is read from disk once,
// directly and not through the file provider, and every probe works on the same bytes. Stateless.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tools/probe/probe_records.h"

namespace vuldo::VuldoExecutableAnalyzer {

inline constexpr std::int32_t OriginalVuldoBehaviorCompressedStartOffset = 752;
inline constexpr std::array<std::string_view, 10> SafeTokens = {
    "PKLITE", "PKlite", "KVD", "VULDO", ".MIF", ".INF", ".IMG", ".CFA", ".VOC", "GLOBAL.QDA"};

// A missing file gives its "missing" record and no probes; an unreadable one fails with the read error.
VuldoExecutableMetadata Analyze(const std::filesystem::path& path, std::string_view relative_path);

VuldoExecutableCompressionProbeMetadata ProbeCompressionTrailer(std::span<const std::uint8_t> bytes);
// None for fewer than 28 bytes.
std::optional<DosExecutableHeaderMetadata> ParseDosHeader(std::span<const std::uint8_t> bytes);
ExecutableStringProbeMetadata ProbeStrings(std::span<const std::uint8_t> bytes);
// None unless the trailer is ready for an unpack. Tries the usual start offset, then the nearby ones from
// the lowest up, then every 16th offset to 2048; the first attempt that returns gives the record.
std::optional<PkliteUnpackMetadata> ProbePkliteUnpack(
    std::span<const std::uint8_t> bytes, const VuldoExecutableCompressionProbeMetadata& compression_probe);
// Occurrences of the token's bytes that do not overlap; 0 for an empty token.
std::int32_t CountToken(std::span<const std::uint8_t> bytes, std::string_view token);

}  // namespace vuldo::VuldoExecutableAnalyzer
