// Small MIF files put together byte by byte, for the map reader tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace vuldo::testing {

using Bytes = std::vector<std::uint8_t>;

inline void PutU16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutText(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// A 31-byte header: tag "MHDR", size 25, the given start points, starting level 0, one level, the map size.
inline Bytes MifHeader(unsigned width, unsigned height,
                       std::initializer_list<std::pair<unsigned, unsigned>> points = {}) {
  Bytes out;
  PutText(out, "MHDR");
  PutU16(out, 25);
  out.push_back(7);  // Unknown1
  out.push_back(9);  // EntryCount
  std::vector<std::pair<unsigned, unsigned>> all(points);
  all.resize(4);
  for (const auto& point : all) PutU16(out, point.first);
  for (const auto& point : all) PutU16(out, point.second);
  out.push_back(0);  // starting level
  out.push_back(1);  // levels in header
  out.push_back(3);  // Unknown2
  PutU16(out, width);
  PutU16(out, height);
  return out;
}

inline Bytes Tag(std::string_view name, const Bytes& data) {
  Bytes out;
  PutText(out, name);
  PutU16(out, static_cast<unsigned>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

inline Bytes Level(std::initializer_list<Bytes> tags) {
  Bytes body;
  for (const Bytes& tag : tags) body.insert(body.end(), tag.begin(), tag.end());
  Bytes out;
  PutText(out, "LEVL");
  PutU16(out, static_cast<unsigned>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A layer tag whose declared decoded size is 0: it decodes to nothing without reading a bit.
inline Bytes EmptyLayer(std::string_view name) { return Tag(name, {0, 0}); }

}  // namespace vuldo::testing
