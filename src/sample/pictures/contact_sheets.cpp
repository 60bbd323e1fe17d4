/*
 * Decodes sample picture files and lays their frames out on grey RGBA canvases, which are written
 * as PNG files. WriteSamplePictureSheets is the way in: it settles the palette first, since the
 * later steps colour with it, then writes the palette, font, outline, armed and doll sheets in
 * turn, and at last one sheet per picture file through the worker pool. The sheet writers share
 * the Sheet class, which turns palette indices into colours, enlarges by whole factors and drops
 * pixels outside its clip. The font and outline sheets are first painted as indexed pictures and
 * then drawn through the same Sheet as a decoded frame.
 */
#include "sample/pictures/contact_sheets.h"

#include <algorithm>
#include <array>

#include "base/files/files.h"
#include "base/png/png_writer.h"
#include "base/text/case.h"
#include "base/workers/worker_pool.h"
#include "sample/pictures/faces.h"
#include "sample/pictures/upright.h"
#include "source/codecs/still_images.h"
#include "source/codecs/visual_codecs.h"

namespace vuldo {
namespace {

namespace codecs = VuldoRuntimeVisualCodecsV01;

constexpr std::uint8_t GroundGrey = 128;
constexpr std::int32_t Gap = 4;
constexpr std::int32_t SheetWidth = 1280;

// Magenta, to stand out from the grey ground and the artwork when the rectangles are drawn over a
// screen.
constexpr std::array<std::uint8_t, 3> OutlineColour = {255, 0, 255};

// An RGBA canvas of fixed size. Pixels are written through Put, so the clip holds for frames,
// outlines and swatches alike, and a drawing that runs over the edge is cut off there.
class Sheet {
 public:
  Sheet(std::int32_t width, std::int32_t height) : width_(width), height_(height) {
    rgba_.assign(static_cast<std::size_t>(width * height * 4), GroundGrey);
    // The fill above put the grey into the alpha bytes too; this makes them opaque. Put leaves
    // alpha alone, so it stays 255 from here on.
    for (std::size_t i = 3; i < rgba_.size(); i += 4) rgba_[i] = 255;
  }

  // Draws the frame at (x, y), `scale` times, leaving index 0 as ground when `transparent`.
  void Draw(const VuldoIndexedVisualFrameV01& frame, std::span<const std::uint8_t> palette, std::int32_t x,
            std::int32_t y, std::int32_t scale, bool transparent) {
    for (std::int32_t row = 0; row < frame.Height * scale; ++row) {
      for (std::int32_t column = 0; column < frame.Width * scale; ++column) {
        // Dividing by the scale repeats each source pixel: at scale 3, columns 0 to 2 read source
        // column 0 and columns 3 to 5 read column 1.
        const std::uint8_t index = (*frame.Indices)[(row / scale) * frame.Width + column / scale];
        if (transparent && index == 0) continue;
        // Three bytes per colour, so the palette must reach index * 3 + 3 bytes; 768 bytes serve
        // every possible index.
        Put(x + column, y + row, palette.subspan(index * 3, 3));
      }
    }
  }

  // A rectangle's outline of one pixel, `scale` times, with its top-left corner at (x, y).
  void Outline(const PictureRect& rect, std::int32_t x, std::int32_t y, std::int32_t scale) {
    const std::int32_t left = x + rect.X * scale;
    const std::int32_t top = y + rect.Y * scale;
    // The right and bottom edges are inclusive, hence the -1. With x 4, scale 2 and a rectangle at
    // X 10 of Width 20, left is 24 and right is 63, so the line lies on the rectangle's last
    // pixels and not beside them.
    const std::int32_t right = left + rect.Width * scale - 1;
    const std::int32_t bottom = top + rect.Height * scale - 1;
    for (std::int32_t column = left; column <= right; ++column) {
      Put(column, top, OutlineColour);
      Put(column, bottom, OutlineColour);
    }
    for (std::int32_t row = top; row <= bottom; ++row) {
      Put(left, row, OutlineColour);
      Put(right, row, OutlineColour);
    }
  }

  // Limits drawing to the rectangle from (left, top) up to (right, bottom), exclusive; `Unclip` lifts it.
  void Clip(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    // This replaces the sheet's own bounds and is not intersected with them. Put checks nothing
    // else, so the rectangle must lie within the sheet.
    clip_ = {left, top, right, bottom};
  }
  void Unclip() { clip_ = {0, 0, width_, height_}; }

  void Swatch(std::int32_t x, std::int32_t y, std::int32_t size, std::span<const std::uint8_t> rgb) {
    for (std::int32_t row = 0; row < size; ++row) {
      for (std::int32_t column = 0; column < size; ++column) Put(x + column, y + row, rgb);
    }
  }

  void Write(const std::filesystem::path& path) const {
    WriteFile(path, EncodePngRgba(width_, height_, rgba_));
  }

 private:
  // Sets one pixel's three colour bytes if it lies within the clip. The test comes before the
  // offset is computed, so negative coordinates are dropped and do not wrap into another row.
  void Put(std::int32_t x, std::int32_t y, std::span<const std::uint8_t> rgb) {
    if (x < clip_[0] || y < clip_[1] || x >= clip_[2] || y >= clip_[3]) return;
    std::copy(rgb.begin(), rgb.end(), rgba_.begin() + (y * width_ + x) * 4);
  }

  std::int32_t width_;
  std::int32_t height_;
  // Starts as the whole sheet. The initialiser reads width_ and height_, so this member must stay
  // declared after them.
  std::array<std::int32_t, 4> clip_ = {0, 0, width_, height_};
  std::vector<std::uint8_t> rgba_;
};

constexpr std::array<std::string_view, 8> PictureExtensions = {".IMG", ".MNU", ".SET", ".RCI",
                                                               ".CIF", ".CFA", ".DFA", ".FLC"};

// Tells by the name's ending whether a file gets a sheet. The comparison is case-sensitive, so the
// name must already be in upper case.
bool IsPicture(std::string_view upper_name) {
  // The parchment tiles are raw bytes under a CIF name.
  if (upper_name == "PARCH.CIF") return false;
  return std::any_of(PictureExtensions.begin(), PictureExtensions.end(),
                     [&](std::string_view extension) { return upper_name.ends_with(extension); });
}

// Picks the group, which decides the scale, the tiling and the output name. The first match wins:
// the name's ending is tried before the size, so a film of 320 × 200 stays a film. A 320 × 200 IMG
// is a screen, while one of 320 × 50 falls through to sprite.
std::string_view GroupOf(std::string_view upper_name, const VuldoIndexedVisualFrameV01& first) {
  if (upper_name.ends_with(".FLC")) return "film";
  if (upper_name.ends_with(".SET") || upper_name.ends_with(".RCI")) return "texture";
  if (upper_name.ends_with(".IMG") && first.Width == 64 && first.Height == 64 && first.XOffset == 0) {
    return "texture";
  }
  if (first.Width == 320 && first.Height >= 100) return "screen";
  return "sprite";
}

// Writes one file's sheet as a grid of equal cells. It runs on several workers at once, so it
// changes nothing shared: the sheet is local and the palette is only read. The decoded source must
// hold at least one frame, as the first one chooses the group.
void WritePictureSheet(const std::filesystem::path& folder, const SampleFile& file,
                       std::span<const std::uint8_t> folder_palette) {
  const std::string name = ToUpper(file.Name);
  const VuldoDecodedVisualSourceV01 decoded = codecs::Decode(name, file.Bytes);
  const auto& frames = *decoded.Frames;
  const std::string_view group = GroupOf(name, frames.front());

  std::vector<std::size_t> shown;
  // Frame 0 passes for a film too, so at least one frame is shown; the clamp of the columns below
  // needs a count of 1 or more.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (group != "film" || i % 8 == 0) shown.push_back(i);
  }
  std::int32_t width = 0;
  std::int32_t height = 0;
  // The largest width and height over all frames set the cell, so frames of differing sizes still
  // line up in the grid.
  for (const VuldoIndexedVisualFrameV01& frame : frames) {
    width = std::max(width, frame.Width);
    height = std::max(height, frame.Height);
  }
  const bool texture = group == "texture";
  // Small sprites are enlarged more: 100 × 100 is 10,000 pixels and gets scale 3, 112 × 112 is
  // 12,544 and gets scale 2. Films stay at their own size.
  const std::int32_t scale =
      group == "sprite" ? (width * height < 12'000 ? 3 : 2) : (texture || group == "screen" ? 2 : 1);
  const std::int32_t repeat = texture ? 2 : 1;
  const std::int32_t cell_width = width * scale * repeat + Gap;
  const std::int32_t cell_height = height * scale * repeat + Gap;
  const auto count = static_cast<std::int32_t>(shown.size());
  // As many cells as fit the sheet's width, but at least one and no more than there are frames. A
  // 64 × 64 texture has a cell of 64 * 2 * 2 + 4 = 260, so up to four stand side by side; a cell
  // wider than the sheet width still gets a column, and the sheet grows to hold it.
  const std::int32_t columns = std::clamp(SheetWidth / cell_width, 1, count);
  // Rounded up, so a last row that is only partly filled is counted: 9 frames in 4 columns take 3
  // rows.
  const std::int32_t rows = (count + columns - 1) / columns;
  Sheet sheet(columns * cell_width + Gap, rows * cell_height + Gap);
  for (std::int32_t n = 0; n < count; ++n) {
    const VuldoIndexedVisualFrameV01& frame = frames[shown[n]];
    const std::span<const std::uint8_t> palette =
        frame.PaletteRgb ? std::span<const std::uint8_t>(*frame.PaletteRgb) : folder_palette;
    const std::int32_t x = Gap + n % columns * cell_width;
    const std::int32_t y = Gap + n / columns * cell_height;
    for (std::int32_t ty = 0; ty < repeat; ++ty) {
      for (std::int32_t tx = 0; tx < repeat; ++tx) {
        // The copies step by the frame's own size, not the cell's, so they touch and a seam in a
        // texture shows. Index 0 is painted as a colour for textures; in the other groups it lets
        // the grey through.
        sheet.Draw(frame, palette, x + tx * frame.Width * scale, y + ty * frame.Height * scale, scale,
                   !texture);
      }
    }
    // Drawn after the frame so that the lines lie on top, with the same origin and scale, so that
    // picture coordinates match.
    for (const PictureRect& rect : SampleSheetRectangles(name)) sheet.Outline(rect, x, y, scale);
  }
  // The name keeps its extension, so files that differ only in that, such as a CIF and a CFA, do
  // not overwrite each other's sheet.
  sheet.Write(folder / (std::string(group) + "-" + name + ".png"));
}

// Lays the 256 colours out in 16 rows of 16, so that an index can be read from its place: index 37
// is column 5 of row 2, with its corner at (80, 32). The palette must hold 768 bytes.
void WritePaletteSheet(const std::filesystem::path& folder, std::span<const std::uint8_t> palette) {
  constexpr std::int32_t Swatch = 16;
  Sheet sheet(16 * Swatch, 16 * Swatch);
  for (int index = 0; index < 256; ++index) {
    sheet.Swatch(index % 16 * Swatch, index / 16 * Swatch, Swatch, palette.subspan(index * 3, 3));
  }
  sheet.Write(folder / "palette.png");
}

// Writes the same four lines in each of the three faces, one face below the other, and enlarges
// the result three times. The first two lines run through the printable ASCII characters apart
// from the space; the others show look-alike characters and running text.
void WriteFontSheet(const std::filesystem::path& folder, std::span<const std::uint8_t> palette) {
  constexpr std::int32_t Scale = 3;
  constexpr std::array<std::string_view, 4> Lines = {
      "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLM",
      "NOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~",
      "0O 1lI  The rats have found the cellar. +50 100/250 +7",
      "Hunger gnaws at you, and the lantern is running low now.",
  };
  PictureCanvas canvas(320, 150, RampIndex(SampleRamp::Ink, 3));
  std::int32_t y = 2;
  for (const SampleFaceKind kind : {SampleFaceKind::Small, SampleFaceKind::Text, SampleFaceKind::Display}) {
    const SampleFace& face = SampleFaceOf(kind);
    for (std::string_view line : Lines) {
      DrawFaceText(canvas, face, line, 2, y, SamplePaletteIndex::LightText, RampIndex(SampleRamp::Ink, 1));
      y += face.Height + 1;
    }
    y += 3;
  }
  const IndexedPictureToWrite picture = canvas.Picture();
  // Wraps the painted picture as a decoded frame with no offsets and no palette of its own, so
  // that Sheet::Draw can take it; the colours come from the palette passed to it.
  const VuldoIndexedVisualFrameV01 frame{
      picture.Width, picture.Height, 0, 0, std::make_shared<const std::vector<std::uint8_t>>(picture.Indices),
      nullptr,       false};
  Sheet sheet(picture.Width * Scale, picture.Height * Scale);
  sheet.Draw(frame, palette, 0, 0, Scale, false);
  sheet.Write(folder / "fonts.png");
}

// The creatures as the player first makes them out: each one's front standing and landing its blow and its
// side standing, filled black on a pale ground, with its name beneath, so that one can see that each is known
// by its outline alone. A creature is a stem of letters with files 1 to 6.
void WriteOutlineSheet(const std::filesystem::path& folder, const SampleFileSet& files,
                       std::span<const std::uint8_t> palette) {
  // Each creature takes three cells side by side with a label strip beneath, and Columns counts
  // creatures, not cells. The sixth creature, n = 5, thus starts at x 384 and y 138.
  constexpr std::int32_t Cell = 128;
  constexpr std::int32_t Label = 10;
  constexpr std::int32_t Columns = 4;
  std::vector<std::string> stems;
  for (const SampleFile& file : files.Files()) {
    const std::string name = ToUpper(file.Name);
    if (!name.ends_with("1.CFA")) continue;
    // Cuts off the five characters of "1.CFA". The letters-only test below then drops names with a
    // digit left in the stem, and the test for file 6 drops stems without the full run's last
    // file.
    const std::string stem = name.substr(0, name.size() - 5);
    if (stem.empty() || !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
      continue;
    if (files.Find(stem + "6.CFA") != nullptr) stems.push_back(stem);
  }
  if (stems.empty()) return;
  // Sorted by name, so the sheet's layout does not hang on the order of the file set.
  std::sort(stems.begin(), stems.end());
  const auto count = static_cast<std::int32_t>(stems.size());
  const std::int32_t rows = (count + Columns - 1) / Columns;
  PictureCanvas canvas(Columns * 3 * Cell, rows * (Cell + Label), RampIndex(SampleRamp::Pale, 12));
  const SampleFace& face = SampleFaceOf(SampleFaceKind::Small);
  const std::uint8_t black = RampIndex(SampleRamp::Ink, 0);
  for (std::int32_t n = 0; n < count; ++n) {
    const std::int32_t left = n % Columns * 3 * Cell;
    const std::int32_t top = n / Columns * (Cell + Label);
    // The front's first walking frame and the frame on which its blow lands, where the attack reaches
    // furthest, then the side's first walking frame.
    constexpr std::array<std::pair<const char*, std::size_t>, 3> Shown = {
        {{"1.CFA", 0}, {"1.CFA", 10}, {"3.CFA", 0}}};
    for (std::size_t k = 0; k < Shown.size(); ++k) {
      const std::string name = stems[static_cast<std::size_t>(n)] + Shown[k].first;
      const SampleFile* file = files.Find(name);
      // Only files 1 and 6 were checked when the stems were gathered, so file 3 may be absent; its
      // cell then stays blank.
      if (file == nullptr) continue;
      const VuldoDecodedVisualSourceV01 decoded = codecs::Decode(name, file->Bytes);
      // The wanted frame is capped at the last one: a file of 8 frames shows frame 7 where 10 is
      // asked for.
      const VuldoIndexedVisualFrameV01& frame =
          (*decoded.Frames)[std::min(Shown[k].second, decoded.Frames->size() - 1)];
      // Centred across the cell and set on its bottom edge, so the creatures share a ground line
      // and their heights can be compared. A frame 60 wide starts 34 pixels into its cell.
      const std::int32_t x0 = left + static_cast<std::int32_t>(k) * Cell + (Cell - frame.Width) / 2;
      const std::int32_t y0 = top + Cell - frame.Height;
      for (std::int32_t y = 0; y < frame.Height; ++y)
        for (std::int32_t x = 0; x < frame.Width; ++x)
          if ((*frame.Indices)[y * frame.Width + x] != 0) canvas.Set(x0 + x, y0 + y, black);
    }
    DrawCentredFaceText(canvas, face, stems[static_cast<std::size_t>(n)], left + Cell * 3 / 2, top + Cell + 2,
                        black);
  }
  const IndexedPictureToWrite picture = canvas.Picture();
  const VuldoIndexedVisualFrameV01 frame{
      picture.Width, picture.Height, 0, 0, std::make_shared<const std::vector<std::uint8_t>>(picture.Indices),
      nullptr,       false};
  Sheet sheet(picture.Width, picture.Height);
  sheet.Draw(frame, palette, 0, 0, 1, false);
  sheet.Write(folder / "creature-outlines.png");
}

// The fighters as the game lays them: each attack body with its weapon's overlay and its shield's attacking
// frames over it, every file placed by its own offsets, so that one sees weapon and shield in the hand. A row
// a sex and a dress, a column a frame of each side that has the three files.
void WriteArmedSheet(const std::filesystem::path& folder, const SampleFileSet& files,
                     std::span<const std::uint8_t> palette) {
  constexpr std::int32_t Cell = 112;
  // The order within a set matters: body, weapon, shield. Below, it is both the order of loading
  // and the order of drawing.
  constexpr std::array<std::array<std::string_view, 3>, 2> Sets = {
      {{"CHNATT", "SWORD", "SHIELD"}, {"PLTATT", "PMACE", "PSHLD"}}};
  // Decodes a file's frames, or gives null if the set lacks it. The returned pointer shares
  // ownership, so the frames outlive the decoded source they came from.
  const auto frames_of =
      [&](const std::string& name) -> std::shared_ptr<const std::vector<VuldoIndexedVisualFrameV01>> {
    const SampleFile* file = files.Find(name);
    if (file == nullptr) return nullptr;
    return codecs::Decode(name, file->Bytes).Frames;
  };
  // A first pass by file names alone finds the widest row, because the sheet's size must be known
  // before anything is drawn. It allows three frames for each side that has all three files; five
  // such sides give 15 columns.
  std::int32_t columns = 0;
  for (std::int32_t row = 0; row < 4; ++row) {
    std::int32_t sides = 0;
    for (std::int32_t view = 0; view < 5; ++view) {
      // The first digit is 0 for rows 0 and 1 and 1 for rows 2 and 3; the second is the view plus
      // one. Row 2 with view 4 looks for "15CHNATT.CFA" and its fellows. The drawing pass must
      // build the same names, or the columns counted here would not fit.
      const std::string prefix = std::string(1, row < 2 ? '0' : '1') + static_cast<char>('1' + view);
      const auto& set = Sets[static_cast<std::size_t>(row % 2)];
      sides += std::all_of(set.begin(), set.end(), [&](std::string_view token) {
        return files.Find(prefix + std::string(token) + ".CFA") != nullptr;
      });
    }
    columns = std::max(columns, sides * 3);
  }
  if (columns == 0) return;
  Sheet sheet(columns * Cell * 2 + Gap, 4 * Cell * 2 + Gap);
  bool drawn = false;
  for (std::int32_t row = 0; row < 4; ++row) {
    const char sex = row < 2 ? '0' : '1';
    const auto& set = Sets[static_cast<std::size_t>(row % 2)];
    std::int32_t column = 0;
    for (std::int32_t view = 0; view < 5; ++view) {
      const std::string prefix = std::string(1, sex) + static_cast<char>('1' + view);
      const auto body = frames_of(prefix + std::string(set[0]) + ".CFA");
      const auto weapon = frames_of(prefix + std::string(set[1]) + ".CFA");
      const auto shield = frames_of(prefix + std::string(set[2]) + ".CFA");
      // A side that lacks a file is passed over without advancing the column, so the sides that
      // remain close up to the left, as the count above assumes.
      if (!body || !weapon || !shield) continue;
      for (std::size_t frame = 0; frame < 3 && frame < body->size(); ++frame) {
        const std::int32_t x = Gap + column++ * Cell * 2;
        const std::int32_t y = Gap + row * Cell * 2;
        const VuldoIndexedVisualFrameV01& base = (*body)[frame];
        // Places a layer by the difference between its offsets and the body's, doubled like the
        // pixels. The body itself lands on the cell's corner; a layer with an XOffset 10 greater
        // starts 20 pixels further right.
        const auto place = [&](const VuldoIndexedVisualFrameV01& layer) {
          sheet.Draw(layer, palette, x + (layer.XOffset - base.XOffset) * 2,
                     y + (layer.YOffset - base.YOffset) * 2, 2, true);
        };
        place(base);
        // Overlays may have fewer frames than the body; the layer is then left out for that frame
        // and the rest is still drawn.
        if (frame < weapon->size()) place((*weapon)[frame]);
        // A shield of nine frames walks with its first six; one of three only strikes.
        const std::size_t strike = shield->size() > 3 ? frame + WalkFrames : frame;
        if (strike < shield->size()) place((*shield)[strike]);
        drawn = true;
      }
    }
  }
  // Nothing is written if no body had a frame to draw, even though the files were found.
  if (drawn) sheet.Write(folder / "people-armed.png");
}

// The paper dolls in full dress, as the equipment screen lays them: the body, the head, shirt and trousers,
// then plate with its helm and the tower shield, chain with the buckler, and leather with a weapon and the
// kite shield, each layer at its own offsets; only the doll's part of the screen, from x 172 on, is shown. A
// row a sex.
void WriteDollSheet(const std::filesystem::path& folder, const SampleFileSet& files,
                    std::span<const std::uint8_t> palette) {
  constexpr std::int32_t Scale = 2;
  constexpr std::int32_t Left = 172;
  constexpr std::int32_t Width = 320 - Left;
  constexpr std::int32_t Height = 200;
  // One picture of a doll: a file and the frame within it. A doll is a list of these, drawn from
  // first to last, so later ones cover earlier ones.
  struct Layer {
    std::string Name;
    std::size_t Frame;
  };
  Sheet sheet(4 * (Width * Scale + Gap) + Gap, 2 * (Height * Scale + Gap) + Gap);
  bool drawn = false;
  for (std::int32_t sex = 0; sex < 2; ++sex) {
    const bool female = sex == 1;
    const std::vector<Layer> dressed = {{female ? "CHRBKF00.IMG" : "CHARBK00.IMG", 0},
                                        {female ? "FACESF10.CIF" : "FACES10.CIF", 0},
                                        {female ? "FSSHIRT.IMG" : "MSSHIRT.IMG", 0},
                                        {female ? "FPANTS.IMG" : "MPANTS.IMG", 0}};
    const std::string equip = female ? "1EQUIP.CIF" : "0EQUIP.CIF";
    // All four dolls start from the same dressed layers; doll 0 gets nothing more and shows them
    // without armour.
    std::vector<std::vector<Layer>> dolls(4, dressed);
    // Each set of armour is seven consecutive frames of the equipment file: 18 to 24, 29 to 35 and
    // 36 to 42.
    for (std::size_t piece = 0; piece < 7; ++piece) {
      dolls[1].push_back({equip, 18 + piece});
      dolls[2].push_back({equip, 29 + piece});
      dolls[3].push_back({equip, 36 + piece});
    }
    // Added after the armour pieces so that helm, weapon and shield are drawn over them.
    dolls[1].push_back({female ? "1SLVHELM.IMG" : "0SLVHELM.IMG", 0});
    dolls[1].push_back({equip, 28});
    dolls[2].push_back({equip, 25});
    dolls[3].push_back({equip, 0});
    dolls[3].push_back({equip, 27});
    for (std::size_t d = 0; d < dolls.size(); ++d) {
      const std::int32_t x = Gap + static_cast<std::int32_t>(d) * (Width * Scale + Gap);
      const std::int32_t y = Gap + sex * (Height * Scale + Gap);
      // Layers are placed in screen coordinates, so what lies left of column 172 falls before the
      // doll's cell: a layer at XOffset 150 starts (150 - 172) * 2 = -44 pixels from it. The clip
      // keeps that part out of the neighbouring doll.
      sheet.Clip(x, y, x + Width * Scale, y + Height * Scale);
      for (const Layer& layer : dolls[d]) {
        const SampleFile* file = files.Find(layer.Name);
        if (file == nullptr) continue;
        const VuldoDecodedVisualSourceV01 decoded = codecs::Decode(layer.Name, file->Bytes);
        // A missing file or a frame past the file's end costs just that layer; the doll is drawn
        // with the others.
        if (layer.Frame >= decoded.Frames->size()) continue;
        const VuldoIndexedVisualFrameV01& frame = (*decoded.Frames)[layer.Frame];
        const std::span<const std::uint8_t> colours =
            frame.PaletteRgb ? std::span<const std::uint8_t>(*frame.PaletteRgb) : palette;
        // The first layer, the background, is drawn with index 0 as a colour; the clothes and
        // equipment over it leave index 0 open so that the body shows through.
        sheet.Draw(frame, colours, x + (frame.XOffset - Left) * Scale, y + frame.YOffset * Scale, Scale,
                   layer.Name != dressed.front().Name);
        drawn = true;
      }
      sheet.Unclip();
    }
  }
  if (drawn) sheet.Write(folder / "dolls.png");
}

}  // namespace

// Writes all the sheets into the folder. Creating it comes first because the writers only open
// files in it, and a folder that already exists is no error.
void WriteSamplePictureSheets(const std::filesystem::path& folder, const SampleFileSet& files) {
  std::filesystem::create_directories(folder);
  std::vector<std::uint8_t> palette(768, 0);
  // A grey ramp for a set without PAL.COL: the three bytes of entry n are all n, so bytes 600 to
  // 602 make index 200 the grey 200. The sheets can still be told apart by index.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i / 3);
  if (const SampleFile* col = files.Find("PAL.COL")) palette = codecs::DecodeColPalette(col->Bytes);
  WritePaletteSheet(folder, palette);
  WriteFontSheet(folder, palette);
  WriteOutlineSheet(folder, files, palette);
  WriteArmedSheet(folder, files, palette);
  WriteDollSheet(folder, files, palette);

  // The list points into the file set, which must stay unchanged until the workers are done.
  std::vector<const SampleFile*> pictures;
  for (const SampleFile& file : files.Files()) {
    if (IsPicture(ToUpper(file.Name))) pictures.push_back(&file);
  }
  // The calls share the list and the palette by reference and only read them, and each writes a
  // file named after its own picture, so they need no lock. Both must outlive the last call.
  ParallelFor(Workers(), pictures.size(),
              [&](std::size_t i) { WritePictureSheet(folder, *pictures[i], palette); });
}

}  // namespace vuldo
