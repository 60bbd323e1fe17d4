// The one walk over a MIF file's level blocks and their tags, which the parser, the layer grid reader and the
// interaction reader share.
//
// Layout: a header whose u16 at offset 4 is its size H; level blocks back to back from H + 6, each a 6-byte
// head
// ("LEVL" and a u16 size S) followed by S bytes of tags; each tag a 6-byte head (four-character name and a
// u16 data size N) followed by N bytes. The walk continues where a level's tags ended, not at its stated end.
//
// A level head that does not fit, a block that is not "LEVL" or a tag head that does not fit is a format
// fault: the walk stops (a truncated tag ends only its level) and returns the fault's message. The parser
// keeps them; the other readers stop silently.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vuldo::MifWalk {

struct LevelHead {
  std::int32_t Index = 0;
  std::int64_t Offset = 0;  // of the "LEVL" head
  std::int32_t Size = 0;    // S as stored
};

struct TagHead {
  std::string Name;
  std::int64_t Offset = 0;  // of the tag's head; its data starts 6 bytes later
  std::int32_t Size = 0;    // N as stored
};

struct Visitor {
  std::function<void(const LevelHead&)> BeginLevel = [](const LevelHead&) {};
  std::function<void(const LevelHead&, const TagHead&)> Tag = [](const LevelHead&, const TagHead&) {};
  // `end` is where the walk over the level's tags stopped.
  std::function<void(const LevelHead&, std::int64_t end)> EndLevel = [](const LevelHead&, std::int64_t) {};
};

// The four bytes at `offset` as ASCII, a byte above 127 read as "?". An argument-out-of-range error when they
// do not fit.
std::string ReadTag(std::span<const std::uint8_t> bytes, std::int64_t offset);

// The decoded bytes of a FLOR, MAP1 or MAP2 tag: the u16 size U at the data's start, then N - 2 bytes of
// Type08 data decoded to exactly U bytes. An index-out-of-range error when U does not fit in the file, an
// argument-out-of-range error when N < 2 or the data runs past the end; the decoder's own failures pass
// through.
std::vector<std::uint8_t> DecodeLayer(std::span<const std::uint8_t> bytes, const TagHead& tag);

// The little-endian words of decoded layer bytes; a last odd byte is left out.
std::vector<std::uint16_t> ReadWords(std::span<const std::uint8_t> decoded);

// Walks the levels from `header_size` + 6 and returns the format faults met, in the order met (at most two: a
// truncated tag, then the trailing bytes it leaves).
std::vector<std::string> WalkLevels(std::span<const std::uint8_t> bytes, std::int32_t header_size,
                                    const Visitor& visitor);

}  // namespace vuldo::MifWalk
