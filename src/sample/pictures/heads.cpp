// Heads: each people's face built from parts (skin, ears or snout, brow), and ten heads a sex that differ
// in hair, beard and headgear. The HUD's heads stand on the bottom of their 40 × 29 box; the character
// sheet's are drawn in the screen's head box and cut from the corner at which the screens draw that head to
// the box's far corner, so all sit on one neck.

#include <algorithm>
#include <array>
#include <string_view>

#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"
#include "source/sheet_head_origins.h"

namespace vuldo {
namespace {

enum class EarKind : std::uint8_t { Round, Pointed, Long, Cat, None };
enum class SnoutKind : std::uint8_t { None, Muzzle, Reptile };

struct People {
  SampleRamp Skin;
  std::int32_t SkinLevel;
  EarKind Ears;
  SnoutKind Snout;
  SampleRamp Hair;
};

// In the order of the provinces: Vellan, Sarrak, Hrothi, Duskkin, Lumekin, Fernkin, Felkari, Sslivar.
constexpr std::array<People, 8> Peoples = {{
    {SampleRamp::Skin, 190, EarKind::Round, SnoutKind::None, SampleRamp::Umber},
    {SampleRamp::Skin, 140, EarKind::Round, SnoutKind::None, SampleRamp::Ink},
    {SampleRamp::Skin, 170, EarKind::Round, SnoutKind::None, SampleRamp::Flame},
    {SampleRamp::Stone, 150, EarKind::Pointed, SnoutKind::None, SampleRamp::Ink},
    {SampleRamp::Parchment, 200, EarKind::Long, SnoutKind::None, SampleRamp::Brass},
    {SampleRamp::Sand, 150, EarKind::Pointed, SnoutKind::None, SampleRamp::Leaf},
    {SampleRamp::Brass, 150, EarKind::Cat, SnoutKind::Muzzle, SampleRamp::Umber},
    {SampleRamp::Water, 150, EarKind::None, SnoutKind::Reptile, SampleRamp::Leaf},
}};

enum class HairKind : std::uint8_t { Bald, Short, Long, Topknot, Braids };
enum class BeardKind : std::uint8_t { None, Short, Long };
enum class HeadgearKind : std::uint8_t { None, Hood, Cap, Circlet };

struct Look {
  HairKind Hair;
  BeardKind Beard;
  HeadgearKind Headgear;
};

constexpr std::array<Look, 10> MaleLooks = {{
    {HairKind::Short, BeardKind::None, HeadgearKind::None},
    {HairKind::Short, BeardKind::Short, HeadgearKind::None},
    {HairKind::Long, BeardKind::Long, HeadgearKind::None},
    {HairKind::Bald, BeardKind::Short, HeadgearKind::None},
    {HairKind::Topknot, BeardKind::None, HeadgearKind::None},
    {HairKind::Short, BeardKind::None, HeadgearKind::Hood},
    {HairKind::Long, BeardKind::Short, HeadgearKind::Cap},
    {HairKind::Braids, BeardKind::Long, HeadgearKind::None},
    {HairKind::Short, BeardKind::None, HeadgearKind::Circlet},
    {HairKind::Bald, BeardKind::Long, HeadgearKind::Circlet},
}};

constexpr std::array<Look, 10> FemaleLooks = {{
    {HairKind::Long, BeardKind::None, HeadgearKind::None},
    {HairKind::Braids, BeardKind::None, HeadgearKind::None},
    {HairKind::Short, BeardKind::None, HeadgearKind::None},
    {HairKind::Topknot, BeardKind::None, HeadgearKind::None},
    {HairKind::Long, BeardKind::None, HeadgearKind::Circlet},
    {HairKind::Long, BeardKind::None, HeadgearKind::Hood},
    {HairKind::Braids, BeardKind::None, HeadgearKind::Cap},
    {HairKind::Short, BeardKind::None, HeadgearKind::Circlet},
    {HairKind::Topknot, BeardKind::None, HeadgearKind::Hood},
    {HairKind::Long, BeardKind::None, HeadgearKind::Cap},
}};

// A head as its parts are drawn: the middle of its neck at `Centre`, its chin at row `Chin`, and the box
// of its face from (`Left`, `Top`).
struct HeadFrame {
  PictureCanvas& Canvas;
  const People& Folk;
  const Look& Style;
  std::int32_t Centre = 0;
  std::int32_t Chin = 0;
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Skin = 0;
};

// The back of long hair and braids falls behind the head.
void DrawBackHair(const HeadFrame& h) {
  if (h.Style.Hair == HairKind::Long) h.Canvas.ShadeEllipse(h.Left - 1, h.Top + 2, 20, 24, h.Folk.Hair, 120);
  if (h.Style.Hair == HairKind::Braids) {
    h.Canvas.ShadeEllipse(h.Left - 2, h.Top + 10, 5, 16, h.Folk.Hair, 130);
    h.Canvas.ShadeEllipse(h.Left + 15, h.Top + 10, 5, 16, h.Folk.Hair, 110);
  }
}

// An ear behind the face on the `side` (below zero the left), or on top for the cat-folk.
void DrawEar(const HeadFrame& h, std::int32_t side) {
  PictureCanvas& canvas = h.Canvas;
  const People& people = h.Folk;
  const std::int32_t left = h.Left, top = h.Top;
  const std::int32_t x = side < 0 ? left - 2 : left + 16;
  switch (people.Ears) {
    case EarKind::Round:
      canvas.ShadeEllipse(x, top + 9, 4, 6, people.Skin, h.Skin - 10);
      break;
    case EarKind::Pointed:
      canvas.ShadeEllipse(x, top + 8, 4, 6, people.Skin, h.Skin - 10);
      canvas.Line(x + (side < 0 ? 1 : 2), top + 9, x + (side < 0 ? -2 : 5), top + 4,
                  RampIndex(people.Skin, 9));
      break;
    case EarKind::Long:
      canvas.Line(x + (side < 0 ? 2 : 1), top + 11, x + (side < 0 ? -4 : 7), top + 3,
                  RampIndex(people.Skin, 12));
      canvas.Line(x + (side < 0 ? 2 : 1), top + 12, x + (side < 0 ? -3 : 6), top + 5,
                  RampIndex(people.Skin, 10));
      break;
    case EarKind::Cat:
      for (std::int32_t row = 0; row < 6; ++row) {
        const std::int32_t ex = side < 0 ? left + 1 : left + 12;
        canvas.FillRect(ex + (6 - row) / 2 - (side < 0 ? 0 : 0), top - 3 + row, row + 1, 1,
                        RampIndex(people.Skin, 11));
      }
      break;
    case EarKind::None:
      break;
  }
}

// The face over the ears; a reptile's has a crest down the skull and scales on the cheeks.
void DrawFace(const HeadFrame& h) {
  h.Canvas.ShadeEllipse(h.Left, h.Top, 18, 22, h.Folk.Skin, h.Skin);
  if (h.Folk.Snout != SnoutKind::Reptile) return;
  for (std::int32_t y = h.Top - 2; y < h.Top + 8; y += 2)
    h.Canvas.FillRect(h.Centre - 1, y, 3, 2, RampIndex(SampleRamp::Blood, 9));
  for (std::int32_t y = h.Top + 10; y < h.Chin - 2; y += 3)
    h.Canvas.Set(h.Left + 3, y, RampIndex(h.Folk.Skin, 6));
}

// Eyes, brows, nose or snout, and mouth.
void DrawFeatures(const HeadFrame& h, bool female) {
  PictureCanvas& canvas = h.Canvas;
  const People& people = h.Folk;
  const std::int32_t centre = h.Centre;
  const std::uint8_t ink = RampIndex(SampleRamp::Ink, 1);
  const std::int32_t eye_y = h.Top + 9;
  const std::uint8_t eye =
      people.Snout == SnoutKind::None ? RampIndex(SampleRamp::Pale, 15) : RampIndex(SampleRamp::Flame, 14);
  for (const std::int32_t ex : {centre - 5, centre + 2}) {
    canvas.FillRect(ex, eye_y, 3, 2, eye);
    canvas.Set(ex + 1, eye_y, ink);
    canvas.Set(ex + 1, eye_y + 1, ink);
    canvas.FillRect(ex, eye_y - 2, 3, 1,
                    RampIndex(h.Style.Hair == HairKind::Bald ? people.Skin : people.Hair, 5));
  }
  if (people.Snout == SnoutKind::None) {
    canvas.FillRect(centre, eye_y + 3, 1, 4, RampIndex(people.Skin, 8));
    canvas.Set(centre - 1, eye_y + 6, RampIndex(people.Skin, 7));
  } else {
    canvas.ShadeEllipse(centre - 4, eye_y + 3, 9, 7, people.Skin, h.Skin + 20);
    canvas.FillRect(centre - 1, eye_y + 3, 3, 2, ink);
  }
  canvas.FillRect(centre - 2, h.Chin - 5, 5, 1,
                  female ? RampIndex(SampleRamp::Blood, 10) : RampIndex(people.Skin, 5));
}

// The hair on top of the head.
void DrawHair(const HeadFrame& h) {
  PictureCanvas& canvas = h.Canvas;
  const SampleRamp hair = h.Folk.Hair;
  const std::int32_t left = h.Left, top = h.Top;
  switch (h.Style.Hair) {
    case HairKind::Bald:
      break;
    case HairKind::Short:
    case HairKind::Braids:
      canvas.ShadeEllipse(left, top - 1, 18, 9, hair, 130);
      break;
    case HairKind::Long:
      canvas.ShadeEllipse(left - 1, top - 1, 20, 10, hair, 130);
      canvas.FillRect(left - 1, top + 4, 3, 14, RampIndex(hair, 7));
      canvas.FillRect(left + 16, top + 4, 3, 14, RampIndex(hair, 5));
      break;
    case HairKind::Topknot:
      canvas.ShadeEllipse(left + 1, top - 1, 16, 7, hair, 130);
      canvas.ShadeEllipse(h.Centre - 3, top - 6, 7, 7, hair, 150);
      break;
  }
}

// A short or long beard, with the mouth drawn again over it.
void DrawBeard(const HeadFrame& h) {
  if (h.Style.Beard == BeardKind::None) return;
  const std::int32_t length = h.Style.Beard == BeardKind::Long ? 10 : 5;
  h.Canvas.ShadeEllipse(h.Left + 2, h.Chin - 8, 14, length + 6, h.Folk.Hair, 120);
  h.Canvas.FillRect(h.Centre - 2, h.Chin - 5, 5, 1, RampIndex(h.Folk.Skin, 5));
}

// A hood, a cap or a circlet over the hair.
void DrawHeadgear(const HeadFrame& h) {
  PictureCanvas& canvas = h.Canvas;
  const std::int32_t left = h.Left, top = h.Top;
  switch (h.Style.Headgear) {
    case HeadgearKind::None:
      break;
    case HeadgearKind::Hood:
      canvas.ShadeEllipse(left - 2, top - 3, 22, 12, SampleRamp::Slate, 120);
      canvas.FillRect(left - 2, top + 4, 4, 18, RampIndex(SampleRamp::Slate, 7));
      canvas.FillRect(left + 16, top + 4, 4, 18, RampIndex(SampleRamp::Slate, 5));
      break;
    case HeadgearKind::Cap:
      canvas.ShadeEllipse(left + 1, top - 3, 16, 8, SampleRamp::Blood, 120);
      canvas.FillRect(left, top + 3, 18, 2, RampIndex(SampleRamp::Brass, 10));
      break;
    case HeadgearKind::Circlet:
      canvas.FillRect(left + 1, top + 4, 16, 1, RampIndex(SampleRamp::Brass, 13));
      canvas.Set(h.Centre, top + 3, RampIndex(SampleRamp::Sky, 13));
      canvas.Set(h.Centre, top + 4, RampIndex(SampleRamp::Sky, 11));
      break;
  }
}

// Draws the head with the middle of its neck at `centre` and its chin at row `chin`: from the back forward,
// the hair behind, the neck, the ears and face, its features, then hair, beard and headgear on top.
void DrawHead(PictureCanvas& canvas, const People& people, const Look& look, std::int32_t centre,
              std::int32_t chin, bool female) {
  const HeadFrame h{.Canvas = canvas,
                    .Folk = people,
                    .Style = look,
                    .Centre = centre,
                    .Chin = chin,
                    .Left = centre - 9,
                    .Top = chin - 21,
                    .Skin = people.SkinLevel};
  DrawBackHair(h);
  canvas.ShadeEllipse(centre - 4, chin - 2, 9, 8, people.Skin, h.Skin - 30);
  DrawEar(h, -1);
  DrawEar(h, 1);
  DrawFace(h);
  DrawFeatures(h, female);
  DrawHair(h);
  DrawBeard(h);
  DrawHeadgear(h);
}

constexpr std::int32_t SheetHeadBoxWidth = 27;

// The head drawn in the screen's head box at (x, y), cut from `origin`, where the screens draw this head, to
// the box's far corner: the part of the cut outside the box is clear.
IndexedPictureToWrite CutAtOrigin(const IndexedPictureToWrite& box, std::int32_t x, std::int32_t y,
                                  VuldoClassicPointV01 origin) {
  IndexedPictureToWrite cut{.Width = x + box.Width - origin.X,
                            .Height = y + box.Height - origin.Y,
                            .XOffset = origin.X,
                            .YOffset = origin.Y};
  RequireArgument(cut.Width > 0 && cut.Height > 0, "origin");
  cut.Indices.assign(static_cast<std::size_t>(cut.Width * cut.Height), 0);
  for (std::int32_t row = 0; row < cut.Height; ++row) {
    const std::int32_t from_row = origin.Y + row - y;
    if (from_row < 0) continue;
    for (std::int32_t column = 0; column < cut.Width; ++column) {
      const std::int32_t from_column = origin.X + column - x;
      if (from_column < 0) continue;
      cut.Indices[static_cast<std::size_t>(row * cut.Width + column)] =
          box.Indices[static_cast<std::size_t>(from_row * box.Width + from_column)];
    }
  }
  return cut;
}

}  // namespace

SampleSkin PeopleSkin(int race) {
  const People& people = Peoples[static_cast<std::size_t>(std::clamp(race, 0, 7))];
  return {people.Skin, people.SkinLevel};
}

SamplePainting PaintHeads(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const std::string_view name = entry.Name;
  // FACES1r, FACESF1r: the sheet; FACES0r, FACESF0r: the HUD.
  const bool female = name.starts_with("FACESF");
  const std::size_t digits = female ? 6 : 5;
  const bool sheet = name[digits] == '1';
  const int race = name[digits + 1] - '0';
  RequireArgument(race >= 0 && race < 8, "entry");
  const People& people = Peoples[race];
  SamplePainting painting;
  // The sheet's head box: 27 × 30 at (245, 13) for a man, 27 × 31 at (236, 10) for a woman.
  const std::int32_t width = sheet ? SheetHeadBoxWidth : entry.Width;
  const std::int32_t height = sheet ? (female ? 31 : 30) : entry.Height;
  for (int look = 0; look < entry.Frames; ++look) {
    PictureCanvas canvas(width, height);
    DrawHead(canvas, people, female ? FemaleLooks[look] : MaleLooks[look], width / 2, height - 3, female);
    canvas.Outline(RampIndex(SampleRamp::Ink, 1));
    IndexedPictureToWrite frame = canvas.Picture();
    if (sheet) {
      const VuldoSheetHeadOriginTableV01& origins =
          female ? FemaleSheetHeadOrigins() : MaleSheetHeadOrigins();
      frame = CutAtOrigin(frame, female ? 236 : 245, female ? 10 : 13,
                          origins[static_cast<std::size_t>(race)][static_cast<std::size_t>(look)]);
    }
    painting.Frames.push_back(std::move(frame));
  }
  return painting;
}

}  // namespace vuldo
