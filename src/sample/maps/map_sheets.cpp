/*
 * Paints map levels from above onto an RGBA canvas and encodes them as PNG. Draw does the work for
 * every sheet: it parses a whole MIF, looks for the level's INF in the file set to colour flats by
 * item, paints cell by cell, then lays the marks of locks, triggers, targets and starts on top.
 * Wilderness templates and the composed town are first brought into MIF form so that they take the
 * same path. Later fills cover earlier ones, so the order of painting decides what stays visible.
 */
#include "sample/maps/map_sheets.h"

#include <array>
#include <map>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "base/files/files.h"
#include "base/png/png_writer.h"
#include "encoders/maps/mif_writer.h"
#include "maps/wilderness/rmd_codec.h"
#include "sample/maps/read_back.h"
#include "sample/maps/settlements.h"
#include "source/maps/inf_parser.h"
#include "source/maps/mif_interaction_reader.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo {
namespace {

constexpr int CellPixels = 8;
using Rgb = std::array<std::uint8_t, 3>;

// Pixels are row-major, four bytes each, and begin as opaque white. Painting leaves the alpha byte
// alone, so the picture stays opaque.
class Canvas {
 public:
  Canvas(int width, int height)
      : width_(width), height_(height), rgba_(static_cast<std::size_t>(width * height * 4), 255) {}

  // Clips the rectangle to the canvas, so callers may pass one that hangs over an edge, as a start
  // mark near the border does.
  void Fill(int x0, int y0, int w, int h, Rgb colour) {
    for (int y = std::max(0, y0); y < std::min(height_, y0 + h); ++y) {
      for (int x = std::max(0, x0); x < std::min(width_, x0 + w); ++x) {
        std::uint8_t* pixel = &rgba_[static_cast<std::size_t>((y * width_ + x) * 4)];
        pixel[0] = colour[0];
        pixel[1] = colour[1];
        pixel[2] = colour[2];
      }
    }
  }
  void Frame(int x0, int y0, int w, int h, Rgb colour) {
    Fill(x0, y0, w, 1, colour);
    Fill(x0, y0 + h - 1, w, 1, colour);
    Fill(x0, y0, 1, h, colour);
    Fill(x0 + w - 1, y0, 1, h, colour);
  }
  std::vector<std::uint8_t> Png() const { return EncodePngRgba(width_, height_, rgba_); }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
};

// A colour of its own for each texture code, so that rooms of different stone can be told apart.
Rgb CodeTint(std::uint8_t code, int base) {
  // The multiplication spreads neighbouring codes apart, and each channel adds 0 to 69 to `base`,
  // so a base above 186 could wrap. Code 1 hashes to 0x9E3779B1, which on base 40 gives (109, 83,
  // 58).
  const std::uint32_t h = code * 2654435761u;
  return {static_cast<std::uint8_t>(base + (h >> 8) % 70), static_cast<std::uint8_t>(base + (h >> 16) % 70),
          static_cast<std::uint8_t>(base + (h >> 24) % 70)};
}

Rgb FloorColour(std::uint16_t word) {
  const std::string_view kind = MifParser::ClassifyWord("FLOR", word);
  if (kind == "WetChasm") return {40, 80, 170};
  if (kind == "DryChasm") return {10, 10, 10};
  if (kind == "LavaChasm") return {220, 90, 20};
  // The high byte is the floor's texture entry. The remainder keeps the shade within 150 to 209:
  // entry 5 gives 65 % 60 = 5, so 155.
  const int shade = 150 + (word >> 8) * 13 % 60;
  return {static_cast<std::uint8_t>(shade), static_cast<std::uint8_t>(shade - 8),
          static_cast<std::uint8_t>(shade - 20)};
}

// The colour of a flat's mark by its item number: creatures red, people magenta, loot gold, keys cyan,
// quest items violet, keepers and musicians orange, decor green.
Rgb FlatColour(std::optional<std::int32_t> item) {
  // No item covers both a flat without an item number and a flat whose INF was not found.
  if (!item) return {60, 150, 60};
  const int i = *item;
  if (i >= 32 && i <= 54) return {220, 30, 30};
  if (i >= 55 && i <= 72) return {200, 40, 200};
  if (i >= 2 && i <= 8) return {240, 200, 20};
  if (i == 1) return {20, 220, 230};
  if (i == 13) return {140, 60, 240};
  return {250, 140, 30};
}

// The first INF the level names that is present in `files` is used, and absent names are passed
// over. With no match the sheet is still drawn, but its flats all take the colour for no item.
std::optional<InfMetadata> LevelInf(const SampleFileSet& files, const MifMetadata& mif, int level) {
  if (files.Files().empty() || level >= static_cast<int>(mif.Levels.size())) return std::nullopt;
  for (const std::string& name : mif.Levels[static_cast<std::size_t>(level)].InfoReferences) {
    const SampleFile* file = files.Find(name);
    if (file == nullptr) continue;
    return ReadLooseInf(*file);
  }
  return std::nullopt;
}

std::vector<std::uint8_t> Draw(std::span<const std::uint8_t> bytes, int level, const SampleFileSet& files) {
  const MifMetadata mif = MifParser::Parse("MAP", bytes);
  const std::optional<InfMetadata> inf = LevelInf(files, mif, level);
  std::map<std::string, MifLayerGridMetadata> layers;
  for (MifLayerGridMetadata& grid : MifLayerGridExtractor::Extract(bytes)) {
    if (grid.LevelIndex == level) layers[grid.LayerTag] = std::move(grid);
  }
  // Indexing by tag adds an empty grid when the layer is absent, and adding MAP1 leaves the
  // reference to FLOR valid. MAP2 is looked up with find instead, so that its absence can be told.
  const MifLayerGridMetadata& floor = layers["FLOR"];
  const MifLayerGridMetadata& map1 = layers["MAP1"];
  const auto map2 = layers.find("MAP2");
  // FLOR sets the size of the sheet, and the other layers are read by its width. At least one cell
  // is drawn even when the floor has no size.
  const int width = std::max(1, floor.Width), height = std::max(1, floor.Height);
  Canvas canvas(width * CellPixels, height * CellPixels);
  const auto flat_item = [&](int index) -> std::optional<std::int32_t> {
    if (!inf || index >= static_cast<int>(inf->FlatEntries.size())) return std::nullopt;
    return inf->FlatEntries[static_cast<std::size_t>(index)].ItemId;
  };

  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto at = static_cast<std::size_t>(y * width + x);
      const int px = x * CellPixels, py = y * CellPixels;
      // A layer shorter than the grid reads as 0 past its end.
      const std::uint16_t ground = at < floor.Words.size() ? floor.Words[at] : 0;
      canvas.Fill(px, py, CellPixels, CellPixels, FloorColour(ground));
      // The low byte of a floor word is the flat's index plus one, 0 meaning none: 0x0503 is entry
      // 5 with flat 2 on it. Chasm words get no mark.
      if ((ground & 0xFF) != 0 && MifParser::ClassifyWord("FLOR", ground) == "Floor") {
        canvas.Fill(px + 2, py + 2, 4, 4, FlatColour(flat_item((ground & 0xFF) - 1)));
      }
      const std::uint16_t word = at < map1.Words.size() ? map1.Words[at] : 0;
      const std::string_view kind = MifParser::ClassifyWord("MAP1", word);
      const auto low = static_cast<std::uint8_t>(word & 0xFF);
      if (kind == "Wall") {
        canvas.Fill(px, py, CellPixels, CellPixels, CodeTint(low, 40));
      } else if (kind == "Raised") {
        canvas.Fill(px + 1, py + 1, CellPixels - 2, CellPixels - 2, {120, 100, 70});
        canvas.Frame(px, py, CellPixels, CellPixels, {70, 55, 35});
        // The ledge has just covered the mark painted with the floor, so it is painted again on
        // top.
        if ((ground & 0xFF) != 0)
          canvas.Fill(px + 2, py + 2, 4, 4, FlatColour(flat_item((ground & 0xFF) - 1)));
      } else if (kind == "Door") {
        // Same tint as a wall of that code but on a lighter base, which sets doors apart from
        // walls.
        canvas.Fill(px, py, CellPixels, CellPixels, CodeTint(low, 130));
        canvas.Frame(px, py, CellPixels, CellPixels, {90, 50, 10});
        canvas.Fill(px + 3, py + 1, 2, CellPixels - 2, {90, 50, 10});
      } else if (kind == "EntityOrFlat") {
        // Unlike a floor word, a MAP1 word holds the flat's index itself, so nothing is
        // subtracted.
        canvas.Fill(px + 2, py + 2, 4, 4, FlatColour(flat_item(low)));
      } else if (kind != "Empty") {
        canvas.Fill(px + 1, py + 1, CellPixels - 2, CellPixels - 2, CodeTint(low, 90));
      }
      // A white line along the cell's top edge shows a MAP2 word that is not 0. It comes after the
      // MAP1 fill, which would hide it.
      if (map2 != layers.end() && at < map2->second.Words.size() && map2->second.Words[at] != 0) {
        canvas.Fill(px, py, CellPixels, 1, {250, 250, 250});
      }
    }
  }

  const std::vector<MifInteractionMetadata> records = MifInteractionExtractor::Extract(bytes);
  // Records are matched to levels by position; a level past the end of the list gets no marks.
  if (level < static_cast<int>(records.size())) {
    const MifInteractionMetadata& here = records[static_cast<std::size_t>(level)];
    for (const MifLockRecordMetadata& lock : here.Locks)
      canvas.Frame(lock.X * CellPixels, lock.Y * CellPixels, CellPixels, CellPixels, {255, 0, 0});
    for (const MifTriggerRecordMetadata& trigger : here.Triggers)
      canvas.Fill(trigger.X * CellPixels, trigger.Y * CellPixels, 3, 3, {255, 255, 255});
    // Targets sit in the cell's right corner, pixels 5 to 7, and triggers in the left, pixels 0 to
    // 2, so a cell with both shows both.
    for (const MifTargetRecordMetadata& target : here.Targets)
      canvas.Fill(target.X * CellPixels + 5, target.Y * CellPixels, 3, 3, {0, 255, 255});
  }
  if (level == mif.Header.StartingLevelIndex) {
    for (const MifStartPointMetadata& start : mif.Header.StartPoints) {
      // A start at (0, 0) is taken as unset and skipped.
      if (start.X == 0 && start.Y == 0) continue;
      // Start points count 128 units to a cell. X = 2624 is 20.5 cells, so pixel 164, the middle
      // of cell 20, and the 9-pixel frame runs from 160 to 168.
      const int sx = start.X * CellPixels / 128, sy = start.Y * CellPixels / 128;
      canvas.Frame(sx - 4, sy - 4, 9, 9, {0, 255, 0});
      canvas.Frame(sx - 3, sy - 3, 7, 7, {0, 255, 0});
    }
  }
  return canvas.Png();
}

}  // namespace

// The empty file set means no INF is found, so flats show in the one colour for no item.
std::vector<std::uint8_t> DrawSampleMapSheet(std::span<const std::uint8_t> mif, int level_index) {
  return Draw(mif, level_index, SampleFileSet());
}

void WriteSampleMapSheets(const std::filesystem::path& folder, const SampleFileSet& files) {
  std::filesystem::create_directories(folder);
  for (const SampleFile& file : files.Files()) {
    if (!file.Name.ends_with(".MIF")) continue;
    const MifMetadata mif = MifParser::Parse(file.Name, file.Bytes);
    const std::string stem = file.Name.substr(0, file.Name.size() - 4);
    for (int level = 0; level < static_cast<int>(mif.Levels.size()); ++level) {
      WriteFile(folder / fmt::format("map-{}-{}.png", stem, level), Draw(file.Bytes, level, files));
    }
  }
  // Each wilderness template, as the temperate wilderness draws it.
  for (const SampleFile& file : files.Files()) {
    if (!file.Name.ends_with(".RMD")) continue;
    const VuldoWildernessRmdDecodeResultV01 decoded = VuldoWildernessRmdCodecV01::Decode(LooseFileBlob(file));
    const auto plane = [&](int p) {
      const auto& words = decoded.Planes[static_cast<std::size_t>(p)].Words;
      return std::vector<std::uint16_t>(words.begin(), words.end());
    };
    // Wraps the template's three planes as a one-level MIF, because Draw reads MIF bytes only. The
    // INF named here supplies the item numbers for the flats' colours.
    const MifToWrite map{.MapWidth = 64,
                         .MapHeight = 64,
                         .Levels = {{MifTags::Info("TWN.INF"), MifTags::Layer("FLOR", plane(0)),
                                     MifTags::Layer("MAP1", plane(1)), MifTags::Layer("MAP2", plane(2))}}};
    WriteFile(folder / fmt::format("wild-{}.png", file.Name.substr(0, file.Name.size() - 4)),
              Draw(WriteMif(map), 0, files));
  }
  // A town as the game lays it out: a base filled with blocks.
  for (const SampleSettlement::BaseMap& base : SampleSettlement::BaseMaps()) {
    // Of the base maps only this one is drawn, and only when the file set holds it.
    if (base.Name != "CITY1.MIF" || files.Find(base.Name) == nullptr) continue;
    WriteFile(folder / "town-CITY1.png", Draw(ComposeSampleTown(files, base), 0, files));
  }
}

}  // namespace vuldo
