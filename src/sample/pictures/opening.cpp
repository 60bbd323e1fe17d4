// The opening's stills: the quotation after the title, the three pages of history on the open scroll, the
// nine slides of the story that a new character is told, and the small closed scroll of the archive. The
// words are painted in; the game adds none.

#include "sample/pictures/opening.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

constexpr std::int32_t Width = 320;
constexpr std::int32_t Height = 200;

// Smooth value noise from 0 to 255 on a lattice of `cell` pixels, for points at or right of and below 0.
std::int32_t Smooth(std::int32_t x, std::int32_t y, std::int32_t cell, std::uint32_t salt) {
  const std::int32_t gx = x / cell;
  const std::int32_t gy = y / cell;
  const std::int32_t fx = (x % cell) * 256 / cell;
  const std::int32_t fy = (y % cell) * 256 / cell;
  const std::int32_t top = KitHash(gx, gy, salt) * (256 - fx) + KitHash(gx + 1, gy, salt) * fx;
  const std::int32_t bottom = KitHash(gx, gy + 1, salt) * (256 - fx) + KitHash(gx + 1, gy + 1, salt) * fx;
  return (top * (256 - fy) + bottom * fy) / 65536;
}

// The paper at (x, y): blotched and fibred, darker towards its top and bottom edges and where it curls
// into a roll `to_roll` pixels away.
std::int32_t PaperLevel(std::int32_t x, std::int32_t y, std::int32_t to_roll) {
  std::int32_t level = 204 + (Smooth(x, y, 24, 1) - 128) / 5 + KitHash(x, y, 2) / 32 - 4;
  const std::int32_t to_edge = std::min(y - ScrollSheetTop, ScrollSheetBottom - 1 - y);
  if (to_edge < 8) level -= (8 - to_edge) * 7;
  if (to_roll < 12) level -= (12 - to_roll) * 5;
  return level;
}

// A rolled end of the sheet about column `centre`: a paper roll lit from the left, a wooden rod out of
// each end and a brass knob on it.
void DrawRoll(PictureCanvas& canvas, std::int32_t centre) {
  constexpr std::int32_t Radius = 7;
  for (std::int32_t u = -Radius; u <= Radius; ++u) {
    const std::int32_t paper = 236 - std::abs(u + 2) * 18;
    for (std::int32_t y = ScrollSheetTop - 2; y < ScrollSheetBottom + 2; ++y)
      canvas.SetShade(centre + u, y, SampleRamp::Parchment, paper + KitHash(centre + u, y, 3) / 40);
    if (std::abs(u) <= 3) {
      const std::int32_t wood = 170 - std::abs(u + 1) * 30;
      for (std::int32_t y = ScrollSheetTop - 8; y < ScrollSheetTop - 2; ++y)
        canvas.SetShade(centre + u, y, SampleRamp::Wood, wood);
      for (std::int32_t y = ScrollSheetBottom + 2; y < ScrollSheetBottom + 8; ++y)
        canvas.SetShade(centre + u, y, SampleRamp::Wood, wood);
    }
  }
  // The roll's dark rims, where paper meets paper.
  for (std::int32_t y = ScrollSheetTop - 2; y < ScrollSheetBottom + 2; ++y) {
    canvas.Set(centre - Radius, y, RampIndex(SampleRamp::Umber, 6));
    canvas.Set(centre + Radius, y, RampIndex(SampleRamp::Umber, 4));
  }
  canvas.ShadeEllipse(centre - 5, ScrollSheetTop - 13, 11, 8, SampleRamp::Brass, 190);
  canvas.ShadeEllipse(centre - 5, ScrollSheetBottom + 5, 11, 8, SampleRamp::Brass, 170);
}

// The written pages: a heading and a paragraph.
struct Page {
  std::string_view Heading;
  std::string_view Text;
};

constexpr std::array<Page, 3> HistoryPages = {{
    {"The Oath of the Nine",
     "Nine provinces share the island of Velmarra, from the pine hills of Corvath to the warm lakes of "
     "Vossmere. Long ago their lords climbed the chalk hill of Castrel and swore one oath upon a red jewel, "
     "the Cinder Stone. Since that day the nine have quarrelled, traded and "
     "married, but they have never made war on one another."},
    {"The Staff of Umbrix",
     "The Stone lies beneath the palace, and a keeper watches it for the crown. The first emperors made the "
     "Staff of Umbrix, which alone can still the Stone, and kept it close by. At court, Kessok Morvek, a "
     "patient and clever man, came to think the oath a tired habit that only one will could hold: his own."},
    {"This Year",
     "Now the palace is his. Nobody has seen Emperor Dromar Varnholt since its gates closed, the Staff of "
     "Umbrix is gone, and the Stone grows warm beneath the throne."},
}};

// The nine slides of the story, each under its picture.
constexpr std::array<std::string_view, 9> StoryWords = {{
    "This spring the gates of Castrel closed, and no herald rode out of them again.",
    "Beneath the palace the Cinder Stone began to glow, red as a coal in the dark.",
    "Kessok Morvek sat down on the Emperor's empty throne and called it guardianship.",
    "The Staff of Umbrix, which alone can still the Stone, was gone from its place.",
    "The Emperor's seer, Ilvra Vellamor, tried to warn him, and was heard no more.",
    "Across the nine provinces lords began to distrust one another, and the roads grew dangerous.",
    "On the Castrel road Kessok's men took you, for no crime that anyone would name.",
    "They threw you into a cell beneath the hills, and forgot you.",
    "But in the dark a voice is calling your name.",
}};

const std::uint8_t Ink = RampIndex(SampleRamp::Umber, 2);
const std::uint8_t Rubric = SamplePaletteIndex::DarkRed;

// The keys that turn the pages, told on the dark ground under the scroll, where the film leaves no paper.
void DrawPageKeys(PictureCanvas& canvas) { DrawKeysLine(canvas, PageKeysText, PageKeysTop); }

PictureCanvas HistoryPage(const Page& page) {
  PictureCanvas canvas = DrawScroll(256);
  const SampleFace& display = SampleFaceOf(SampleFaceKind::Display);
  const SampleFace& text = SampleFaceOf(SampleFaceKind::Text);
  const std::int32_t width = ScrollTextRight - ScrollTextLeft;
  DrawCentredFaceText(canvas, display, page.Heading, 160, ScrollSheetTop + 10, Rubric);
  // A rule under the heading, with a lozenge in its middle.
  const std::int32_t rule = ScrollSheetTop + 10 + display.Height + 4;
  canvas.FillRect(110, rule, 100, 1, RampIndex(SampleRamp::Umber, 6));
  canvas.FillRect(158, rule - 1, 4, 3, Rubric);
  const std::int32_t end = DrawWrappedText(
      canvas, text, page.Text, {.Left = ScrollTextLeft, .Width = width, .Step = 11}, rule + 8, Ink);
  RequireArgument(end <= ScrollSheetBottom - 4, "page");
  DrawPageKeys(canvas);
  return canvas;
}

PictureCanvas StorySlide(int slide, SampleRandom& random) {
  PictureCanvas canvas = DrawScroll(256);
  const std::int32_t x = 160 - StoryVignetteWidth / 2;
  const std::int32_t y = ScrollSheetTop + 8;
  canvas.Stamp(StoryVignette(slide, random).Picture(), x, y);
  canvas.Bevel(x - 2, y - 2, StoryVignetteWidth + 4, StoryVignetteHeight + 4, SampleRamp::Umber, 2);
  const std::int32_t width = ScrollTextRight - ScrollTextLeft;
  const std::int32_t end =
      DrawWrappedText(canvas, SampleFaceOf(SampleFaceKind::Text), StoryWords[static_cast<std::size_t>(slide)],
                      {.Left = ScrollTextLeft, .Width = width, .Step = 10, .Centred = true},
                      y + StoryVignetteHeight + 7, Ink);
  RequireArgument(end <= ScrollSheetBottom - 4, "slide");
  DrawPageKeys(canvas);
  return canvas;
}

// The quotation after the title: light words on the dark, over the faint red light of the Stone.
PictureCanvas Quote() {
  PictureCanvas canvas(Width, Height);
  for (std::int32_t y = 0; y < Height; ++y) {
    for (std::int32_t x = 0; x < Width; ++x) {
      const std::int32_t dx = x - 160;
      const std::int32_t dy = y - 210;
      const std::int32_t glow = std::max(0, 150 - (dx * dx / 4 + dy * dy) / 90);
      // The light thins into the dark through an ordered dither.
      if (glow > 36 + KitDither(x, y) * 5) {
        canvas.SetShade(x, y, SampleRamp::Blood, glow - 40);
      } else {
        canvas.SetShade(x, y, SampleRamp::Ink, 24 + glow / 3);
      }
    }
  }
  const SampleFace& display = SampleFaceOf(SampleFaceKind::Display);
  const SampleFace& text = SampleFaceOf(SampleFaceKind::Text);
  const std::uint8_t shadow = RampIndex(SampleRamp::Ink, 1);
  constexpr std::array<std::string_view, 3> Lines = {"An oath is a stone laid in a river.",
                                                     "The water bends round it for a thousand years,",
                                                     "until a hand lifts it out."};
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    DrawCentredFaceText(canvas, display, Lines[i], 160, 58 + static_cast<std::int32_t>(i) * 16,
                        RampIndex(SampleRamp::Parchment, 14), shadow);
  }
  DrawCentredFaceText(canvas, text, "- a saying of the Nine Provinces", 160, 116,
                      RampIndex(SampleRamp::Brass, 12), shadow);
  return canvas;
}

// The archive's small scroll: rolled up, tied with a red ribbon and sealed.
PictureCanvas ClosedScroll(std::int32_t width, std::int32_t height) {
  PictureCanvas canvas(width, height);
  const std::int32_t top = height / 2 - 10;
  for (std::int32_t v = 0; v < 18; ++v) {
    const std::int32_t level = 238 - std::abs(v - 6) * 13;
    for (std::int32_t x = 9; x < width - 9; ++x)
      canvas.SetShade(x, top + v, SampleRamp::Parchment, level + KitHash(x, v, 4) / 40);
  }
  // The sheet's end, a spiral seen on each face of the roll.
  for (const std::int32_t side : {6, width - 12}) {
    canvas.ShadeEllipse(side, top, 6, 18, SampleRamp::Parchment, 150);
    canvas.FillEllipse(side + 2, top + 7, 3, 4, RampIndex(SampleRamp::Wood, 5));
  }
  for (const std::int32_t x : {2, width - 6}) canvas.ShadeRect(x, top + 6, 4, 6, SampleRamp::Wood, 140);
  for (const std::int32_t x : {0, width - 3}) canvas.ShadeEllipse(x, top + 4, 3, 10, SampleRamp::Brass, 180);
  // The ribbon round its middle, its tails and the seal that hangs from them.
  const std::int32_t middle = width / 2;
  canvas.ShadeRect(middle - 3, top, 6, 18, SampleRamp::Blood, 150);
  canvas.Line(middle - 1, top + 17, middle - 6, height - 4, RampIndex(SampleRamp::Blood, 8));
  canvas.Line(middle + 1, top + 17, middle + 6, height - 4, RampIndex(SampleRamp::Blood, 7));
  canvas.ShadeEllipse(middle - 5, top + 15, 10, 10, SampleRamp::Blood, 120);
  canvas.Set(middle - 1, top + 19, RampIndex(SampleRamp::Blood, 12));
  canvas.Outline(RampIndex(SampleRamp::Ink, 1));
  return canvas;
}

}  // namespace

void DrawKeysLine(PictureCanvas& canvas, std::string_view text, std::int32_t top) {
  DrawCentredFaceText(canvas, SampleFaceOf(SampleFaceKind::Small), text, 160, top,
                      RampIndex(SampleRamp::Parchment, 9), RampIndex(SampleRamp::Ink, 0));
}

PictureCanvas DrawScroll(std::int32_t opened) {
  PictureCanvas canvas(Width, Height);
  for (std::int32_t y = 0; y < Height; ++y) {
    for (std::int32_t x = 0; x < Width; ++x) {
      const std::int32_t dx = x - 160;
      const std::int32_t dy = y - 84;
      canvas.SetShade(x, y, SampleRamp::Ink, std::max(8, 60 - (dx * dx / 40 + dy * dy / 16) / 40));
    }
  }
  const std::int32_t half = 10 + (ScrollOpenHalfWidth - 10) * std::clamp(opened, 0, 256) / 256;
  const std::int32_t left = 160 - half;
  const std::int32_t right = 160 + half;
  // The scroll's shadow on the ground below it.
  for (std::int32_t y = ScrollSheetBottom; y < ScrollSheetBottom + 4; ++y)
    canvas.ShadeRect(left + 3, y, 2 * half, 1, SampleRamp::Ink, 4);
  for (std::int32_t y = ScrollSheetTop; y < ScrollSheetBottom; ++y) {
    for (std::int32_t x = left; x < right; ++x)
      canvas.SetShade(x, y, SampleRamp::Parchment, PaperLevel(x, y, std::min(x - left, right - 1 - x)));
  }
  DrawRoll(canvas, left);
  DrawRoll(canvas, right);
  return canvas;
}

std::int32_t DrawWrappedText(PictureCanvas& canvas, const SampleFace& face, std::string_view text,
                             const TextColumn& column, std::int32_t y, std::uint8_t index,
                             std::int32_t shadow_index) {
  std::vector<std::string> lines(1);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    RequireArgument(face.Measure(word) <= column.Width, "text");
    const std::string joined =
        lines.back().empty() ? std::string(word) : lines.back() + " " + std::string(word);
    if (face.Measure(joined) <= column.Width) {
      lines.back() = joined;
    } else {
      lines.emplace_back(word);
    }
  }
  for (const std::string& line : lines) {
    if (column.Centred) {
      DrawCentredFaceText(canvas, face, line, column.Left + column.Width / 2, y, index, shadow_index);
    } else {
      DrawFaceText(canvas, face, line, column.Left, y, index, shadow_index);
    }
    y += column.Step;
  }
  return y;
}

SamplePainting PaintOpening(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const std::string_view name = entry.Name;
  SamplePainting painting;
  if (name == "QUOTE.IMG") painting.Frames.push_back(Quote().Picture());
  for (std::size_t page = 0; page < HistoryPages.size(); ++page) {
    if (name == fmt::format("SCROLL0{}.IMG", page + 1))
      painting.Frames.push_back(HistoryPage(HistoryPages[page]).Picture());
  }
  for (int slide = 0; slide < static_cast<int>(StoryWords.size()); ++slide) {
    if (name == fmt::format("INTRO0{}.IMG", slide + 1))
      painting.Frames.push_back(StorySlide(slide, input.Random).Picture());
  }
  if (name == "SCROLL.CIF") painting.Frames.push_back(ClosedScroll(entry.Width, entry.Height).Picture());
  RequireArgument(painting.Frames.size() == 1, "entry");
  // The pages and the slides take their colours from the last page's palette, the master one.
  if (entry.EmbeddedPalette) {
    const auto& master = SampleMasterPalette();
    painting.SixBitPalette = std::vector<std::uint8_t>(master.begin(), master.end());
  }
  return painting;
}

}  // namespace vuldo
