/*
 * Cuts a named section out of a text and turns rows of characters into row-major map words, with
 * `file` used only to name the source in a fault.
 */
#include "sample/maps/map_grid.h"

#include <fmt/format.h>

#include "sample/sample_data.h"

namespace vuldo {

void ReadSampleTextArt(std::string_view file, std::string_view art,
                       const std::map<char, std::uint16_t>& legend, int width, int height,
                       std::vector<std::uint16_t>& words) {
  words.assign(static_cast<std::size_t>(width * height), 0);
  int y = 0;
  while (!art.empty()) {
    const std::size_t end = art.find('\n');
    const std::string_view row = art.substr(0, end);
    // A newline after the last row leaves `art` empty and ends the loop, so it adds no row; a
    // blank line between rows counts as a row of width 0 and fails the width check.
    art = end == std::string_view::npos ? std::string_view() : art.substr(end + 1);
    // Checked before the row is stored, which keeps y * width + x inside `words`.
    RequireSampleData(y < height, file, "more rows than the map is high");
    RequireSampleData(static_cast<int>(row.size()) == width, file,
                      fmt::format("row {} is not {} cells wide", y, width));
    for (int x = 0; x < width; ++x) {
      const auto found = legend.find(row[static_cast<std::size_t>(x)]);
      RequireSampleData(found != legend.end(), file, fmt::format("cell ({}, {}) is not in the legend", x, y));
      words[static_cast<std::size_t>(y * width + x)] = found->second;
    }
    ++y;
  }
  RequireSampleData(y == height, file, "fewer rows than the map is high");
}

std::string_view SampleArtSection(std::string_view file, std::string_view text, std::string_view name) {
  const std::string marker = fmt::format("@{}\n", name);
  std::size_t begin = text.starts_with(marker) ? 0 : text.find("\n" + marker);
  RequireSampleData(begin != std::string_view::npos, file,
                    fmt::format("no section {}", marker.substr(0, marker.size() - 1)));
  if (begin != 0) ++begin;
  begin += marker.size();
  const std::size_t end = text.find("\n@", begin);
  // `end + 1` keeps the last row's newline: "@a\nxy\n@b\n" gives "xy\n" for section a.
  return end == std::string_view::npos ? text.substr(begin) : text.substr(begin, end + 1 - begin);
}

}  // namespace vuldo
