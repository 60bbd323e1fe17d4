// The world map's pictures: the nine province maps, each its own landscape with land under every place
// and the three buttons in dark frames; the icons of the four classes of place and their outlines, plain and
// lit for the selected place; and the provinces' name labels of the continental map.

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "sample/pictures/faces.h"
#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"
#include "sample/world/places.h"
#include "source/world/world_locations.h"

namespace vuldo {
namespace {

namespace fixed = SamplePaletteIndex;

constexpr std::array<std::string_view, SampleProvinceCount> ProvinceStems = {
    "CORVATH", "SUNDRAL", "FRELUND", "QELDMOOR", "PELLUCIA", "LIRRAFEN", "KHAROUN", "VOSSMERE", "CASTREL"};
constexpr std::array<std::string_view, SampleProvinceCount> ProvinceNames = {
    "Corvath", "Sundral", "Frelund", "Qeldmoor", "Pellucia", "Lirrafen", "Kharoun", "Vossmere", "Castrel"};

// What each province's land looks like from above, as `world.md` gives it.
enum class Mark : std::uint8_t { Pine, Mesa, Fell, Reed, Vine, Oak, Dune, Tuft, Field };
struct Landscape {
  SampleRamp Ground;
  std::int32_t Level;
  SampleRamp Feature;
  Mark Marks;
};
constexpr std::array<Landscape, SampleProvinceCount> Landscapes = {{
    {SampleRamp::Leaf, 90, SampleRamp::Leaf, Mark::Pine},
    {SampleRamp::Sand, 140, SampleRamp::Wood, Mark::Mesa},
    {SampleRamp::Heather, 110, SampleRamp::Stone, Mark::Fell},
    {SampleRamp::Water, 130, SampleRamp::Leaf, Mark::Reed},
    {SampleRamp::Leaf, 150, SampleRamp::Heather, Mark::Vine},
    {SampleRamp::Leaf, 110, SampleRamp::Leaf, Mark::Oak},
    {SampleRamp::Sand, 180, SampleRamp::Sand, Mark::Dune},
    {SampleRamp::Water, 150, SampleRamp::Leaf, Mark::Tuft},
    {SampleRamp::Leaf, 140, SampleRamp::Sand, Mark::Field},
}};

// The buttons, left to right: search, travel, exit; each in a frame of index 0, the darkest colour, whose
// outer edge the game traces to light the button.
struct MapButton {
  std::string_view Label;
  std::int32_t X;
};
constexpr std::array<MapButton, 3> Buttons = {{{"Find", 34}, {"Go", 53}, {"Exit", 72}}};
constexpr std::int32_t ButtonTop = 167;
constexpr std::int32_t ButtonWidth = 18;
constexpr std::int32_t ButtonHeight = 28;

void DrawMark(PictureCanvas& c, Mark mark, SampleRamp ramp, std::int32_t x, std::int32_t y) {
  switch (mark) {
    case Mark::Pine:
      for (std::int32_t row = 0; row < 6; ++row)
        c.FillRect(x - row / 2, y + row, row + 1, 1, RampIndex(ramp, 3));
      c.Set(x, y + 6, RampIndex(SampleRamp::Wood, 4));
      break;
    case Mark::Mesa:
      // Raised ground in the sun from the upper left: a flat top of pale sand, lighter than the plain, with a
      // bright rim on its sunward edge, over a cliff lit on its left and in shade on its right, which casts
      // its shadow on the sand to the lower right. Earth colours, never the red of the places' roofs.
      c.FillRect(x - 4, y + 5, 11, 1, RampIndex(SampleRamp::Sand, 5));
      c.FillRect(x + 6, y + 2, 1, 4, RampIndex(SampleRamp::Sand, 5));
      c.FillRect(x - 5, y + 3, 11, 2, RampIndex(ramp, 5));
      c.FillRect(x - 5, y + 3, 2, 2, RampIndex(ramp, 9));
      c.FillRect(x - 4, y, 9, 3, RampIndex(SampleRamp::Sand, 12));
      c.FillRect(x - 4, y, 9, 1, RampIndex(SampleRamp::Sand, 15));
      c.FillRect(x - 4, y + 1, 1, 2, RampIndex(SampleRamp::Sand, 15));
      break;
    case Mark::Fell:
      for (std::int32_t row = 0; row < 5; ++row) {
        c.FillRect(x - row, y + row, row + 1, 1, RampIndex(ramp, 12));
        c.FillRect(x + 1, y + row, row, 1, RampIndex(ramp, 7));
      }
      break;
    case Mark::Reed:
    case Mark::Tuft:
      for (const std::int32_t dx : {-2, 0, 2})
        c.Line(x + dx / 2, y + 4, x + dx, y, RampIndex(ramp, mark == Mark::Reed ? 6 : 9));
      break;
    case Mark::Vine:
      for (std::int32_t dx = -4; dx <= 4; dx += 2) c.Set(x + dx, y + 2, RampIndex(ramp, 6));
      break;
    case Mark::Oak:
      c.FillEllipse(x - 2, y, 5, 5, RampIndex(ramp, 4));
      c.Set(x - 1, y + 1, RampIndex(ramp, 8));
      break;
    case Mark::Dune:
      for (std::int32_t dx = -4; dx <= 4; ++dx) c.Set(x + dx, y + std::abs(dx) / 2, RampIndex(ramp, 8));
      break;
    case Mark::Field:
      c.ShadeRect(x - 5, y, 10, 6, ramp, 150 + (x * 7 + y * 3) % 40);
      break;
  }
}

constexpr std::int32_t W = 320;
constexpr std::int32_t H = 200;

using MapPlaces = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Where the province's land lies: a point off the map counts as land.
struct ProvinceLand {
  std::vector<bool> IsLand = std::vector<bool>(static_cast<std::size_t>(W * H));

  bool At(std::int32_t x, std::int32_t y) const {
    return x < 0 || y < 0 || x >= W || y >= H || IsLand[static_cast<std::size_t>(y * W + x)];
  }
};

// Land where the noise rises above the sea, and less often near the rim. A place lifts the land round it,
// enough that its icon's box is always land.
ProvinceLand RaiseLand(const TilingNoise& coast, const MapPlaces& places) {
  ProvinceLand land;
  for (std::int32_t y = 0; y < H; ++y) {
    for (std::int32_t x = 0; x < W; ++x) {
      const std::int32_t rim = std::min({x, y, W - 1 - x, H - 1 - y});
      std::int32_t lift = 0;
      for (const auto& [px, py] : places)
        lift = std::max(lift, 300 - std::max(std::abs(px - x), std::abs(py - y) * 16 / 13) * 9);
      land.IsLand[static_cast<std::size_t>(y * W + x)] =
          coast.At(x, y * 8 / 5) + std::min(rim, 40) * 3 + lift > 150;
    }
  }
  return land;
}

// Rippled sea, a beach along every coast, and the landscape's ground, darker to the south.
void PaintGround(PictureCanvas& c, const ProvinceLand& land, const Landscape& landscape,
                 const TilingTexture& grain, int province) {
  for (std::int32_t y = 0; y < H; ++y) {
    for (std::int32_t x = 0; x < W; ++x) {
      const std::int32_t tone = (grain.At(x, y) - 128) / 4;
      if (!land.At(x, y)) {
        const bool ripple = (x + y * 3 + KitSine(y * 8) / 40) % 23 == 0;
        c.SetShade(x, y, SampleRamp::Water, (ripple ? 130 : 80) + tone / 2);
      } else if (!land.At(x - 1, y) || !land.At(x + 1, y) || !land.At(x, y - 1) || !land.At(x, y + 1)) {
        c.SetShade(x, y, province == 4 ? SampleRamp::Pale : SampleRamp::Sand, 200);
      } else {
        c.SetShade(x, y, landscape.Ground, landscape.Level + tone - (y - H / 2) / 8);
      }
    }
  }
}

// The landscape's marks, kept clear of the places' icons and of the buttons.
void ScatterMarks(SampleRandom& random, PictureCanvas& c, const ProvinceLand& land,
                  const Landscape& landscape, const MapPlaces& places) {
  for (std::int32_t i = 0; i < 260; ++i) {
    const auto x = static_cast<std::int32_t>(random.Between(6, W - 7));
    const auto y = static_cast<std::int32_t>(random.Between(6, H - 9));
    bool clear = land.At(x - 6, y) && land.At(x + 6, y) && land.At(x, y + 7) && land.At(x, y - 1);
    for (const auto& [px, py] : places) clear = clear && (std::abs(px - x) > 11 || std::abs(py - y) > 9);
    clear = clear && !(x > 26 && x < 98 && y > 148);
    if (clear) DrawMark(c, landscape.Marks, landscape.Feature, x, y);
  }
}

// Whether the world map shows a place before the player has found it, by the game's own rule: named, and
// not one of the story dungeons that a quest reveals.
bool ShownFromStart(const SamplePlace& place) {
  VuldoWorldLocationDefinitionV02 location;
  location.ProvinceIndex = place.Province;
  location.SourceSlot = place.Slot;
  location.InitiallyRevealed = !place.Name.empty();
  return location.IsRevealed(nullptr);
}

// Roads from each place to the next, faint under the icons. The map is painted once for the whole game, so
// `places` holds only the places shown from the start: a road to any other would give it away.
void DrawRoads(PictureCanvas& c, const MapPlaces& places) {
  for (std::size_t i = 1; i < places.size(); ++i) {
    const auto& [x0, y0] = places[i - 1];
    const auto& [x1, y1] = places[i];
    if (std::abs(x1 - x0) + std::abs(y1 - y0) > 90) continue;
    for (std::int32_t t = 0; t <= 32; t += 2)
      c.Set(x0 + (x1 - x0) * t / 32, y0 + (y1 - y0) * t / 32, RampIndex(SampleRamp::Umber, 6));
  }
}

// The buttons on a brass plate. The buttons' words stand on the plate above them, since a button is too
// narrow to hold one.
void DrawButtons(PictureCanvas& c) {
  c.ShadeRect(30, ButtonTop - 13, 64, ButtonHeight + 17, SampleRamp::Brass, 110);
  c.Bevel(30, ButtonTop - 13, 64, ButtonHeight + 17, SampleRamp::Brass, 1);
  const SampleFace& small = SampleFaceOf(SampleFaceKind::Small);
  for (const MapButton& button : Buttons) {
    c.FillRect(button.X, ButtonTop, ButtonWidth, ButtonHeight, fixed::Black);
    c.ShadeRect(button.X + 1, ButtonTop + 1, ButtonWidth - 2, ButtonHeight - 2, SampleRamp::Slate, 90);
    DrawCentredFaceText(c, small, button.Label, button.X + ButtonWidth / 2, ButtonTop - 10, fixed::LightText,
                        RampIndex(SampleRamp::Ink, 1));
    const std::int32_t cx = button.X + ButtonWidth / 2;
    const std::int32_t cy = ButtonTop + ButtonHeight / 2;
    const std::uint8_t icon = RampIndex(SampleRamp::Brass, 14);
    if (button.Label == "Find") {
      c.FillEllipse(cx - 5, cy - 6, 9, 9, icon);
      c.FillEllipse(cx - 3, cy - 4, 5, 5, RampIndex(SampleRamp::Sky, 10));
      c.Line(cx + 2, cy + 2, cx + 5, cy + 5, icon);
      c.Line(cx + 3, cy + 2, cx + 6, cy + 5, icon);
    } else if (button.Label == "Go") {
      // The horse that the map's texts ask the player to select, facing east.
      c.FillRect(cx - 5, cy - 1, 9, 4, icon);  // body
      c.FillRect(cx + 2, cy - 3, 3, 2, icon);  // neck, sloping up
      c.FillRect(cx + 3, cy - 5, 2, 2, icon);
      c.FillRect(cx + 4, cy - 6, 2, 1, icon);  // head, the muzzle lower
      c.FillRect(cx + 5, cy - 5, 2, 2, icon);
      c.Set(cx + 4, cy - 7, icon);  // ear
      for (const std::int32_t leg : {-5, -3, 1, 3}) c.FillRect(cx + leg, cy + 3, 1, 4, icon);
      c.Line(cx - 6, cy - 1, cx - 7, cy + 3, icon);  // tail
    } else {
      c.FillRect(cx - 4, cy - 6, 8, 12, RampIndex(SampleRamp::Wood, 9));
      c.FillRect(cx + 1, cy, 2, 2, icon);
    }
  }
}

// The province's name on its parchment plate.
void DrawNamePlate(PictureCanvas& c, std::string_view name, const VuldoNativeRectV01& plate) {
  const SampleFace& display = SampleFaceOf(SampleFaceKind::Display);
  c.ShadeRect(plate.X, plate.Y, plate.Width, plate.Height, SampleRamp::Parchment, 210);
  c.Bevel(plate.X, plate.Y, plate.Width, plate.Height, SampleRamp::Umber, 1);
  DrawCentredFaceText(c, display, name, plate.X + plate.Width / 2, plate.Y + 2,
                      RampIndex(SampleRamp::Umber, 2));
}

IndexedPictureToWrite ProvinceMap(int province, const SampleWorldLists& world, SampleRandom& random) {
  const Landscape& landscape = Landscapes[static_cast<std::size_t>(province)];
  MapPlaces places;
  MapPlaces shown;
  for (const SamplePlace& place : world.Places) {
    if (place.Province != province) continue;
    places.emplace_back(place.X, place.Y);
    if (ShownFromStart(place)) shown.emplace_back(place.X, place.Y);
  }
  const TilingNoise coast(random, 320, 40);
  const TilingTexture grain(random, 64, 16);
  const ProvinceLand land = RaiseLand(coast, places);
  PictureCanvas c(W, H);
  PaintGround(c, land, landscape, grain, province);
  ScatterMarks(random, c, land, landscape, places);
  DrawRoads(c, shown);
  DrawButtons(c);
  const std::string& given = world.Provinces[static_cast<std::size_t>(province)].Name;
  const std::string_view name =
      given.empty() ? ProvinceNames[static_cast<std::size_t>(province)] : std::string_view(given);
  DrawNamePlate(c, name, SampleProvinceNamePlate(name, province, world.Places));
  return c.Picture();
}

// The icons of the places, as text art: '#' the dark edge, 'a' a light face, 'b' a mid face, 'r' a roof,
// 'd' a dark opening, '.' clear. In the order of the classes: city, town, village, dungeon.
constexpr std::array<std::string_view, 11> CityArt = {
    "##..##....##..##", "#a##a#....#a##a#", "#aaaa#....#aaaa#", "#abba######abba#",
    "#abbaaaaaaaabba#", "#abbabbbbbbabba#", "#abbabbbbbbabba#", "#abbabb##bbabba#",
    "#abbabbddbbabba#", "#abbabbddbbabba#", "################"};
constexpr std::array<std::string_view, 10> TownArt = {"....#....", "...#r#...", "..#rrr#..", ".#rrrrr#.",
                                                      "#rrrrrrr#", "#########", "#aabbbba#", "#ab#d#ba#",
                                                      "#ab#d#ba#", "#########"};
constexpr std::array<std::string_view, 8> VillageArt = {"...##...", "..#rr#..", ".#rrrr#.", "#rrrrrr#",
                                                        "########", "#ab#db#.", "#ab#db#.", "#######."};
constexpr std::array<std::string_view, 8> DungeonArt = {"....######....", "..##bbbbbb##..", ".#bbb####bbb#.",
                                                        "#bb##dddd##bb#", "#b#dddddddd#b#", "#b#dddddddd#b#",
                                                        "#b#dddddddd#b#", "##############"};

std::span<const std::string_view> IconArt(int location_class) {
  switch (location_class) {
    case 0:
      return CityArt;
    case 1:
      return TownArt;
    case 2:
      return VillageArt;
    default:
      return DungeonArt;
  }
}

// The icon, or with `outline` only its dark edge in `edge`, the rest clear.
IndexedPictureToWrite Icon(int location_class, bool outline, std::uint8_t edge) {
  const std::span<const std::string_view> art = IconArt(location_class);
  IndexedPictureToWrite frame{.Width = static_cast<std::int32_t>(art[0].size()),
                              .Height = static_cast<std::int32_t>(art.size())};
  const bool dungeon = location_class >= 3;
  for (const std::string_view row : art) {
    RequireArgument(static_cast<std::int32_t>(row.size()) == frame.Width, "art");
    for (const char ch : row) {
      std::uint8_t index = 0;
      if (ch == '#') index = outline ? edge : RampIndex(SampleRamp::Ink, 1);
      if (!outline && ch == 'a') index = RampIndex(dungeon ? SampleRamp::Stone : SampleRamp::Pale, 14);
      if (!outline && ch == 'b')
        index = RampIndex(dungeon ? SampleRamp::Stone : SampleRamp::Pale, dungeon ? 9 : 11);
      if (!outline && ch == 'r') index = RampIndex(SampleRamp::Blood, 9);
      if (!outline && ch == 'd') index = RampIndex(SampleRamp::Ink, 2);
      frame.Indices.push_back(index);
    }
  }
  return frame;
}

int IconClass(std::string_view name) {
  if (name.starts_with("CITY")) return 0;
  if (name.starts_with("TOWN")) return 1;
  if (name.starts_with("VILLAGE")) return 2;
  RequireArgument(name.starts_with("DUNGEON"), "entry");
  return 3;
}

// A province's name on a small parchment plate, cut to the name's width.
IndexedPictureToWrite ProvinceLabel(std::string_view name, std::int32_t height) {
  const SampleFace& text = SampleFaceOf(SampleFaceKind::Text);
  PictureCanvas c(SampleProvinceLabelWidth(name), height);
  c.ShadeRect(1, 1, c.Width() - 2, height - 2, SampleRamp::Parchment, 214);
  c.Bevel(0, 0, c.Width(), height, SampleRamp::Umber, 1);
  DrawCentredFaceText(c, text, name, c.Width() / 2, (height - text.Height) / 2,
                      RampIndex(SampleRamp::Umber, 2));
  return c.Picture();
}

}  // namespace

std::int32_t SampleProvinceLabelWidth(std::string_view name) {
  return SampleFaceOf(SampleFaceKind::Text).Measure(name) + 8;
}

SampleProvinceGround SampleProvinceGroundOf(std::int32_t province) {
  const Landscape& land = Landscapes.at(static_cast<std::size_t>(province));
  return {land.Ground, land.Level, land.Feature};
}

SamplePainting PaintWorldMapPictures(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const std::string_view name = entry.Name;
  SamplePainting painting;
  for (int province = 0; province < SampleProvinceCount; ++province) {
    if (name.substr(0, name.find('.')) == ProvinceStems[static_cast<std::size_t>(province)])
      painting.Frames.push_back(ProvinceMap(province, input.World, input.Random));
  }
  if (name == "MAPOUT.CIF" || name == "MAPBLINK.CIF") {
    const std::uint8_t edge = name == "MAPBLINK.CIF" ? fixed::MeterYellow : RampIndex(SampleRamp::Ink, 1);
    for (int location_class = 0; location_class < entry.Frames; ++location_class)
      painting.Frames.push_back(Icon(location_class, true, edge));
  }
  if (name == "OUTPROV.CIF") {
    for (int province = 0; province < entry.Frames; ++province) {
      const std::string& own = input.World.Provinces[static_cast<std::size_t>(province)].Name;
      painting.Frames.push_back(
          ProvinceLabel(own.empty() ? ProvinceNames[static_cast<std::size_t>(province)] : own, entry.Height));
      RequireArgument(painting.Frames.back().Width <= entry.Width, "entry");
    }
  }
  if (painting.Frames.empty() && entry.Kind == SamplePictureKind::RawImg)
    painting.Frames.push_back(Icon(IconClass(name), false, 0));
  RequireArgument(!painting.Frames.empty(), "entry");
  return painting;
}

}  // namespace vuldo
