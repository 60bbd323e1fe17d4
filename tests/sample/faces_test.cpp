#include "sample/pictures/faces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <vector>

#include "classic_ui/bitmap_font.h"
#include "sample/sample_context.h"
#include "sample/steps.h"

namespace vuldo {
namespace {

int WidthOf(const SampleFace& face, char c) { return face.Widths[static_cast<unsigned char>(c) - 33]; }

TEST(SampleFaces, KeepTheirHeightsAndTheWidthsThatTheScreensNeed) {
  const SampleFace& small = SampleFaceOf(SampleFaceKind::Small);
  const SampleFace& text = SampleFaceOf(SampleFaceKind::Text);
  const SampleFace& display = SampleFaceOf(SampleFaceKind::Display);
  EXPECT_LE(small.Height, 7);
  EXPECT_LE(text.Height, 8);
  EXPECT_LE(display.Height, 10);
  // A space is as wide as '!': a column narrower in the small face, whose '!' is set close on the blank
  // column of its own art, so that a button's name of three words fits the HUD's tooltip box.
  EXPECT_EQ(WidthOf(small, '!'), 2);
  EXPECT_EQ(WidthOf(text, '!'), 3);
  EXPECT_EQ(WidthOf(display, '!'), 3);
  for (const SampleFace* face : {&small, &text, &display}) {
    EXPECT_EQ(face->Widths[94], 0);
    for (int glyph = 0; glyph < 94; ++glyph) {
      EXPECT_GE(face->Widths[glyph], 2) << glyph;
      // The last column of each width is blank, but for the small face's W, w and slash, set close.
      const char c = static_cast<char>(33 + glyph);
      const bool close = face == &small && std::string_view("/Ww").find(c) != std::string_view::npos;
      std::uint16_t ink = 0;
      for (std::uint16_t row : face->Rows[glyph]) ink |= row;
      EXPECT_EQ((ink & (0x8000u >> (face->Widths[glyph] - 1))) != 0, close) << c;
    }
  }
  for (char c : std::string_view("0123456789+-/")) EXPECT_LE(WidthOf(small, c), 4) << c;
  // Widths plus one a character: 3 × 5 and 3 × 5 + 1.
  EXPECT_LE(small.Measure("100"), 16);
  EXPECT_LE(small.Measure("+50"), 22);
  EXPECT_LE(text.Measure("Along the cold causeway the lanterns of Qeldmoor swing low."), 320);
  // The inn's longest room row fits the 112 pixels that a list row with a price keeps for its text.
  EXPECT_LE(text.Measure("Emperor's Suite - 1 DAY"), 112);
  EXPECT_EQ(std::string_view("Along the cold causeway the lanterns of Qeldmoor swing low.").size() + 1, 60u);
}

// The HUD draws the character's name in CHARFNT and cuts it, a letter at a time, to the 65 pixels of its
// name box: written in the small face's spacing, as TEENYFNT is, "Nawen Whitmoor" loses its last letter. Set
// close, a name of two words of some fifteen letters, wide ones among them, stands whole.
TEST(SampleFaces, SetANameOfTwoWordsWholeInTheHudsNameBox) {
  SampleContext context;
  AddSampleFonts(context);
  const auto font = [&context](std::string_view name) {
    const SampleFile* file = context.Files.Find(name);
    EXPECT_NE(file, nullptr) << name;
    return VuldoClassicBitmapFontV01(std::string(name),
                                     file != nullptr ? file->Bytes : std::vector<std::uint8_t>{});
  };
  const VuldoClassicBitmapFontV01 name_font = font("CHARFNT.DAT");
  const VuldoClassicBitmapFontV01 small_font = font("TEENYFNT.DAT");
  constexpr std::int32_t NameBoxWidth = 65;
  for (const std::string_view name :
       {"Nawen Whitmoor", "Tavren Ellamoor", "Mirow Wendmoor", "Ulmara Evermark"}) {
    EXPECT_GT(small_font.Measure(name), NameBoxWidth) << name;
    EXPECT_LE(name_font.Measure(name), NameBoxWidth) << name;
  }
}

TEST(SampleFaces, TellLookalikeCharactersApart) {
  for (const SampleFaceKind kind : {SampleFaceKind::Small, SampleFaceKind::Text}) {
    const SampleFace& face = SampleFaceOf(kind);
    const auto rows = [&face](char c) { return face.Rows[static_cast<unsigned char>(c) - 33]; };
    EXPECT_NE(rows('0'), rows('O'));
    EXPECT_NE(rows('1'), rows('l'));
    EXPECT_NE(rows('1'), rows('I'));
    EXPECT_NE(rows('l'), rows('I'));
    EXPECT_NE(rows('5'), rows('S'));
    // A B stands on a straight stem where an 8 rounds both sides: an 8 with a full left column read as B
    // among the character sheet's numbers.
    const auto on_a_stem = [&rows](char c) {
      return std::ranges::all_of(rows(c), [](std::uint16_t row) { return row == 0 || (row & 0x8000u) != 0; });
    };
    EXPECT_TRUE(on_a_stem('B')) << "B of the face of height " << int{face.Height};
    EXPECT_FALSE(on_a_stem('8')) << "8 of the face of height " << int{face.Height};
    // So does a D where a 0 leaves a corner of its left side open: a 0 drawn as a full box read as D.
    EXPECT_TRUE(on_a_stem('D')) << "D of the face of height " << int{face.Height};
    EXPECT_FALSE(on_a_stem('0')) << "0 of the face of height " << int{face.Height};
    // Lower case is its own, not small capitals.
    EXPECT_NE(rows('a'), rows('A'));
    EXPECT_NE(rows('e'), rows('E'));
    // A V narrows to a point where a U rounds off, and a v stands apart from a u in more than one row:
    // a difference of a row alone made "Save Vs." read "Save Us.".
    const std::vector<std::uint16_t>& v = rows('V');
    const auto lowest = std::find_if(v.rbegin(), v.rend(), [](std::uint16_t row) { return row != 0; });
    ASSERT_NE(lowest, v.rend());
    EXPECT_EQ(std::popcount(*lowest), 1) << "V of the face of height " << int{face.Height};
    std::size_t differing = 0;
    for (std::size_t row = 0; row < face.Height; ++row) differing += rows('u')[row] != rows('v')[row] ? 1 : 0;
    EXPECT_GE(differing, 2u) << "uv of the face of height " << int{face.Height};
    // A list line marks an equipped item with a "*" before its name: an asterisk without an upright through
    // its middle read as an "x", and "*Dagger" as a count of daggers.
    const std::vector<std::uint16_t>& star = rows('*');
    const std::uint16_t middle = 0x8000u >> ((WidthOf(face, '*') - 2) / 2);
    const auto has_ink = [](std::uint16_t row) { return row != 0; };
    const auto top = std::find_if(star.begin(), star.end(), has_ink);
    const auto bottom = std::find_if(star.rbegin(), star.rend(), has_ink);
    ASSERT_NE(top, star.end());
    EXPECT_NE(*top & middle, 0u) << "* of the face of height " << int{face.Height};
    EXPECT_NE(*bottom & middle, 0u) << "* of the face of height " << int{face.Height};
    // In the text face, an N's stroke runs from its left stem down to its right one, a pixel further right in
    // each row, over at least three columns: a stroke of two pixels read as the notch of an M ("Mobody"). The
    // small face keeps an N of four columns, since the compass sets "WNW" within the sixteen columns between
    // two of its points.
    if (kind == SampleFaceKind::Text) {
      const int n_width = WidthOf(face, 'N') - 1;
      std::vector<int> stroke;
      for (const std::uint16_t row : rows('N')) {
        for (int column = 1; column + 1 < n_width; ++column) {
          if ((row & (0x8000u >> column)) != 0) stroke.push_back(column);
        }
      }
      EXPECT_TRUE(std::is_sorted(stroke.begin(), stroke.end()));
      EXPECT_GE(std::set<int>(stroke.begin(), stroke.end()).size(), 3u);
    }
    // A W is no M turned upside down.
    const auto inked = [&rows](char c) {
      std::vector<std::uint16_t> art = rows(c);
      while (!art.empty() && art.back() == 0) art.pop_back();
      while (!art.empty() && art.front() == 0) art.erase(art.begin());
      return art;
    };
    std::vector<std::uint16_t> w = inked('W');
    std::reverse(w.begin(), w.end());
    EXPECT_NE(w, inked('M')) << "face of height " << int{face.Height};
  }
}

TEST(SampleFaces, WriteFontFilesOfTheExactLength) {
  for (const SampleFaceKind kind : {SampleFaceKind::Small, SampleFaceKind::Text, SampleFaceKind::Display}) {
    const SampleFace& face = SampleFaceOf(kind);
    const std::vector<std::uint8_t> bytes = WriteBitmapFont(ToBitmapFont(face));
    EXPECT_EQ(bytes.size(), 200u * face.Height + 95u);
    EXPECT_EQ(bytes[0], face.Height);
    // The width of '!', which a space takes.
    EXPECT_EQ(bytes[1], face.Widths[0]);
  }
}

}  // namespace
}  // namespace vuldo
