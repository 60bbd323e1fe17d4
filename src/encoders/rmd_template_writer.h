// Writes wilderness block templates (RMD): three planes of 4,096 words, raw or run-coded.
//
// A raw template is the 24,576 bytes of the planes. A run-coded one begins with the word count 12,288, then
// records of a signed count c: above 0, c literal words follow; below 0, one word repeated −c times. Trailing
// bytes after the last record are kept as given (the reader counts and hashes them); their number must be
// even. Refusals are argument errors; the same words give the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vuldo {

inline constexpr std::size_t RmdWordCount = 12288;

std::vector<std::uint8_t> WriteRawRmdTemplate(std::span<const std::uint16_t> words);
std::vector<std::uint8_t> WriteRunCodedRmdTemplate(std::span<const std::uint16_t> words,
                                                   std::span<const std::uint8_t> trailing = {});

}  // namespace vuldo
