// One level of a sample map while it is drawn: its FLOR, MAP1 and MAP2 words, and text art read into them.
//
// Text art is a block of rows, one character a cell, read through a legend of characters to words. Hand-drawn
// maps keep their art in data/; a broken row or an unknown character stops the generator with a line that
// names the file.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace vuldo {

// The words of the map layers (stored as in the MIF file).
namespace SampleWords {
inline constexpr std::uint16_t Open = 0;
// A solid wall of texture code c (its entry + 1).
constexpr std::uint16_t Wall(std::uint8_t code) { return static_cast<std::uint16_t>(code * 0x0101); }
// A flat on MAP1: the flat's index with bit 15 set.
constexpr std::uint16_t Map1Flat(std::uint8_t index) { return static_cast<std::uint16_t>(0x8000 | index); }
// A floor of texture entry e, with a flat of index f standing on it, or none.
constexpr std::uint16_t Floor(std::uint8_t entry) { return static_cast<std::uint16_t>(entry << 8); }
constexpr std::uint16_t FloorWithFlat(std::uint8_t entry, std::uint8_t flat) {
  return static_cast<std::uint16_t>((entry << 8) | (flat + 1));
}
}  // namespace SampleWords

struct SampleMapLevel {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint16_t> Floor;
  std::vector<std::uint16_t> Map1;

  SampleMapLevel(int width, int height)
      : Width(width),
        Height(height),
        Floor(static_cast<std::size_t>(width * height), 0),
        Map1(static_cast<std::size_t>(width * height), 0) {}

  std::uint16_t& FloorAt(int x, int y) { return Floor[static_cast<std::size_t>(y * Width + x)]; }
  std::uint16_t& Map1At(int x, int y) { return Map1[static_cast<std::size_t>(y * Width + x)]; }
  std::uint16_t FloorAt(int x, int y) const { return Floor[static_cast<std::size_t>(y * Width + x)]; }
  std::uint16_t Map1At(int x, int y) const { return Map1[static_cast<std::size_t>(y * Width + x)]; }
};

// The rows of `art`, exactly `height` rows of `width` characters, each character through `legend`, into
// `words`. Invalid data "SAMPLE_DATA_INVALID:<file>: ..." for a row of another length, a row too many or too
// few, or a character the legend lacks.
void ReadSampleTextArt(std::string_view file, std::string_view art,
                       const std::map<char, std::uint16_t>& legend, int width, int height,
                       std::vector<std::uint16_t>& words);

// The text between the line "@<name>" and the next line that begins with "@", or the end.
std::string_view SampleArtSection(std::string_view file, std::string_view text, std::string_view name);

}  // namespace vuldo
