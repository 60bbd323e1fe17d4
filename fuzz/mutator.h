// Damaged copies of good files: each case is one seed file with a few random changes, drawn from the case's
// own number, so that a case can be made again from its number alone.
//
// The changes are the ones that damage does and that parsers trip on: flipped bits, bytes and little-endian
// 16- and 32-bit fields set to edge values (0, -1, the largest signed values, the file's own length), cuts,
// deleted, inserted and repeated runs, and in text, numbers made huge or negative and strings emptied.
// Positions favour the first and last 256 bytes, where headers, footers and tables of contents sit.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/json/value.h"

namespace vuldo::fuzz {

// At most this many bytes are inserted by one change.
inline constexpr std::size_t MostInsertedBytes = 4096;

std::vector<std::uint8_t> Mutate(std::span<const std::uint8_t> seed, std::uint64_t case_seed);

// A JSON document changed in its tree, so that it still parses and the reader gets past the syntax: a value
// made another kind or an edge value (huge and negative numbers, long and empty strings), a member or item
// dropped or repeated, or a value copied into another place.
std::vector<std::uint8_t> MutateJson(const json::Value& tree, std::uint64_t case_seed);

// The seed of case `index` of reader `reader` in a run of `run_seed`.
std::uint64_t CaseSeed(std::uint64_t run_seed, std::uint64_t reader, std::uint64_t index);

}  // namespace vuldo::fuzz
