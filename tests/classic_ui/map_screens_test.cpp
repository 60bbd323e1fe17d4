#include "classic_ui/screens/map_screens.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <set>

#include "automap_fixture.h"
#include "base/numbers/division.h"
#include "classic_fixture.h"
#include "classic_ui/screens/automap_dart.h"
#include "classic_ui/screens/automap_labels.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Maps = VuldoClassicMapScreensV01;
using Visual = VuldoAutomapCellVisualV02;

// AUTOMAP.IMG with no pixels and its own palette: entry k is (k, 63 − k, 0) in six bits, up to 63.
std::vector<std::uint8_t> AutomapImage(bool with_palette) {
  std::vector<std::uint8_t> bytes(12 + 768);
  bytes[9] = with_palette ? 1 : 0;
  for (std::int32_t k = 0; k < 256; ++k) {
    bytes[static_cast<std::size_t>(12 + 3 * k)] = static_cast<std::uint8_t>(std::min(k, 63));
    bytes[static_cast<std::size_t>(12 + 3 * k + 1)] = static_cast<std::uint8_t>(63 - std::min(k, 63));
  }
  return bytes;
}

VuldoColor32 AutomapEntry(std::int32_t k) {
  const std::int32_t six = std::min(k, 63);
  return {static_cast<std::uint8_t>(six * 255 / 63), static_cast<std::uint8_t>((63 - six) * 255 / 63), 0,
          255};
}

struct MapScreens {
  explicit MapScreens(bool with_palette = true, VuldoClassicPicture page = nullptr,
                      const std::vector<VuldoClassicPicture>& more = {}) {
    auto source = testing::ClassicSources().Source();
    source->AddBytes("AUTOMAP.IMG", AutomapImage(with_palette));
    source->AddPicture(page ? page : testing::SolidPicture("AUTOMAP__texture-0", 320, 200, {1, 1, 1, 255}));
    for (const VuldoClassicPicture& picture : more) source->AddPicture(picture);
    resources = std::make_shared<VuldoClassicUiResourcesV01>(source);
    resources->Load();
    input = std::make_unique<VuldoClassicScreenInputV01>(resources);
    screens = std::make_unique<VuldoClassicScreenContextV01>(input->Compositor(), *resources, input->Focus());
    palette = std::make_unique<VuldoClassicAutomapPaletteV01>(*resources);
    maps = std::make_unique<Maps>(*input, *screens, *palette);
  }
  VuldoColor32 At(std::int32_t x, std::int32_t y) const { return input->Canvas().LogicalPixel(x, y); }

  std::shared_ptr<VuldoClassicUiResourcesV01> resources;
  std::unique_ptr<VuldoClassicScreenInputV01> input;
  std::unique_ptr<VuldoClassicScreenContextV01> screens;
  std::unique_ptr<VuldoClassicAutomapPaletteV01> palette;
  std::unique_ptr<Maps> maps;
};

TEST(Automap, ScalesCellsByZoomWithTiesToEven) {
  const struct {
    float Zoom;
    std::int32_t Scale;
  } cases[] = {{1.5f, 3}, {1.25f, 2}, {1.75f, 4}, {20.0f, 24}, {0.2f, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(Maps::AutomapCellScale(testing::AutomapLevel(c.Zoom)), c.Scale) << c.Zoom;
}

TEST(Automap, PlacesCellsWithXGrowingLeftAndMapsPixelsBack) {
  const VuldoAutomapProjectionV02 level = testing::AutomapLevel();
  EXPECT_EQ(Maps::AutomapCellPixelCenter(level, 0, 0), (VuldoClassicPointV01{209, 8}));
  EXPECT_EQ(Maps::AutomapCellPixelCenter(level, 63, 63), (VuldoClassicPointV01{20, 197}));
  EXPECT_EQ(Maps::AutomapCellRectangle(level, 0, 0), (VuldoNativeRectV01{208, 7, 3, 3}));
  VuldoClassicPointV01 cell;
  EXPECT_TRUE(Maps::TryAutomapPixelToCell(level, {115, 103}, cell));
  EXPECT_EQ(cell, (VuldoClassicPointV01{31, 32}));
  EXPECT_FALSE(Maps::TryAutomapPixelToCell(level, {24, 103}, cell));
  EXPECT_EQ(cell, (VuldoClassicPointV01{-1, -1}));
  const struct {
    std::int32_t Heading;
    VuldoClassicPointV01 Vector;
  } headings[] = {{0, {0, 4}}, {128, {-4, 0}}, {256, {0, -4}}, {384, {4, 0}}, {-128, {4, 0}}, {512, {0, 4}}};
  for (const auto& h : headings) EXPECT_EQ(Maps::HeadingVector(h.Heading), h.Vector) << h.Heading;
}

TEST(Automap, ColoursCellsByKindGradeAndMapWord) {
  const struct {
    VuldoAutomapProjectionCellV02 Cell;
    std::optional<std::uint8_t> Index;
  } cases[] = {
      {testing::AutomapCell(Visual::Wall, 21, "0x0101"), 53},
      {testing::AutomapCell(Visual::Wall, 21, "0102"), 244},
      {testing::AutomapCell(Visual::Wall, 21, "0"), 53},
      {testing::AutomapCell(Visual::Wall, 21, "8001"), 53},
      {testing::AutomapCell(Visual::Edge, 40, "0X0A0b"), 244},
      {testing::AutomapCell(Visual::Wall, 7, "zz"), 60},
      {testing::AutomapCell(Visual::Water, 14), 173},
      {testing::AutomapCell(Visual::LavaChasm, 7), 134},
      {testing::AutomapCell(Visual::DryChasm, 21), 212},
      {testing::AutomapCell(Visual::DoorOpen, 7), 74},
      {testing::AutomapCell(Visual::TransitionDown, 7, "", "LEVEL_DOWN"), 149},
      {testing::AutomapCell(Visual::Transition, 7, "", "LEVEL_UP"), 151},
      {testing::AutomapCell(Visual::TransitionExit, 7, "", "EXIT"), 74},
      {testing::AutomapCell(Visual::Walkable, 21), std::nullopt},
      {testing::AutomapCell(Visual::Wall, 0, "0102"), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VuldoClassicAutomapPaletteV01::CellPaletteIndex(c.Cell), c.Index)
        << static_cast<int>(c.Cell.Visual) << " " << c.Cell.MapWord;
}

// Seen floor is ruled on the paper; a wall is a line on the side where it faces seen floor, and rock with no
// floor beside it is not drawn; a closed door is a bar across its doorway; what is not seen stays bare paper.
TEST(Automap, DrawsWallsAsLinesWhereTheyFaceSeenFloorAndDoorsAsBars) {
  MapScreens screens;
  // Ten pixels a cell, cell (31, 31) about the middle of the map area; cell x grows to the left.
  auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(5.0f));
  level->PlayerCellX = level->PlayerCellY = 2;
  const auto put = [&level](std::int32_t x, std::int32_t y, Visual visual) {
    VuldoAutomapProjectionCellV02 cell = testing::AutomapCell(visual, 21, "0");
    cell.X = x;
    cell.Y = y;
    level->VisibleCells.push_back(cell);
  };
  put(31, 31, Visual::Walkable);
  put(31, 32, Visual::Walkable);
  put(31, 34, Visual::Walkable);
  put(32, 31, Visual::Wall);  // left of the floor on the page
  put(33, 31, Visual::Wall);  // beyond it, rock
  put(31, 33, Visual::DoorClosed);
  put(30, 33, Visual::Wall);
  put(32, 33, Visual::Wall);
  screens.maps->ComposeAutomap(level, {});
  const VuldoColor32 paper{1, 1, 1, 255};
  const VuldoColor32 ruled{0, 0, 0, 255};
  const VuldoColor32 wall = AutomapEntry(53);
  const auto rect = [&level](std::int32_t x, std::int32_t y) {
    return Maps::AutomapCellRectangle(*level, x, y);
  };
  const auto middle = [](const VuldoNativeRectV01& r) {
    return VuldoClassicPointV01{r.X + r.Width / 2, r.Y + r.Height / 2};
  };

  // The floor: ruled on its cell's top and left edges, bare within.
  const VuldoNativeRectV01 floor = rect(31, 31);
  ASSERT_TRUE(VuldoClassicMapLayoutV01::AutomapMapRectangle.Contains({floor.X, floor.Y}));
  EXPECT_EQ(screens.At(floor.X, floor.Y + 4), ruled);
  EXPECT_EQ(screens.At(floor.X + 4, floor.Y), ruled);
  EXPECT_EQ(screens.At(middle(floor).X, middle(floor).Y), paper);
  // The wall: its right side, toward the floor, is the line, three pixels of its ten; the rest is paper.
  const VuldoNativeRectV01 near_wall = rect(32, 31);
  for (std::int32_t y = near_wall.Y; y < near_wall.Bottom(); ++y) {
    for (const std::int32_t in : {1, 2, 3}) EXPECT_EQ(screens.At(near_wall.Right() - in, y), wall) << y;
    EXPECT_EQ(screens.At(near_wall.Right() - 4, y), paper) << y;
    EXPECT_EQ(screens.At(near_wall.X, y), paper) << y;
  }
  // Rock and an unseen cell: bare paper, not ruled.
  for (const VuldoNativeRectV01& bare : {rect(33, 31), rect(30, 31)})
    for (std::int32_t y = bare.Y; y < bare.Bottom(); ++y)
      for (std::int32_t x = bare.X; x < bare.Right(); ++x)
        EXPECT_EQ(screens.At(x, y), paper) << x << "," << y;
  // The closed door: a bar across the middle of its doorway, from jamb to jamb, and the doorway clear
  // above and below it.
  const VuldoNativeRectV01 door = rect(31, 33);
  const VuldoColor32 bar = AutomapEntry(74);
  for (std::int32_t x = door.X; x < door.Right(); ++x) EXPECT_EQ(screens.At(x, middle(door).Y), bar) << x;
  EXPECT_EQ(screens.At(middle(door).X, door.Y + 1), paper);
  EXPECT_EQ(screens.At(middle(door).X, door.Bottom() - 1), paper);
  // The jambs: each wall beside the door has its line on the door's side.
  EXPECT_EQ(screens.At(rect(32, 33).Right() - 1, middle(door).Y - 3), wall);
  EXPECT_EQ(screens.At(rect(30, 33).X, middle(door).Y - 3), wall);
}

// A way out of the level is its cell with an arrow of paper in it, pointing from the floor before it out
// through the wall; stairs, and a way out drawn too small for an arrow, are the whole cell.
TEST(Automap, DrawsAWayOutAsAnArrowAwayFromItsFloor) {
  struct Case {
    std::int32_t FloorX, FloorY;
    // The arrow's way on the page; cell x grows to the left.
    std::int32_t ToX, ToY;
  };
  const VuldoColor32 paper{1, 1, 1, 255};
  const VuldoColor32 exit = AutomapEntry(24);
  for (const Case& c : {Case{32, 31, 1, 0}, Case{30, 31, -1, 0}, Case{31, 30, 0, 1}, Case{31, 32, 0, -1}}) {
    MapScreens screens;
    auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(5.0f));
    VuldoAutomapProjectionCellV02 floor = testing::AutomapCell(Visual::Walkable, 21);
    floor.X = c.FloorX;
    floor.Y = c.FloorY;
    VuldoAutomapProjectionCellV02 way_out = testing::AutomapCell(Visual::Transition, 21, "0", "DUNGEON_EXIT");
    way_out.X = way_out.Y = 31;
    level->VisibleCells = {floor, way_out};
    screens.maps->ComposeAutomap(level, {});
    const VuldoNativeRectV01 r = Maps::AutomapCellRectangle(*level, 31, 31);
    ASSERT_EQ(r.Width, 10);
    const std::int32_t mx = r.X + 5;
    const std::int32_t my = r.Y + 5;
    const auto at = [&](std::int32_t along, std::int32_t across) {
      return screens.At(mx + along * c.ToX - across * c.ToY, my + along * c.ToY + across * c.ToX);
    };
    const std::string where = fmt::format("floor at {},{}", c.FloorX, c.FloorY);
    // The head near the far side and the shaft near the floor are paper; beside the shaft and at the
    // corners the cell shows.
    EXPECT_EQ(at(3, 0), paper) << where;
    EXPECT_EQ(at(-3, 0), paper) << where;
    EXPECT_EQ(at(-3, 3), exit) << where;
    EXPECT_EQ(at(-3, -3), exit) << where;
    EXPECT_EQ(screens.At(r.X, r.Y), exit) << where;
    EXPECT_EQ(screens.At(r.Right() - 1, r.Bottom() - 1), exit) << where;
  }

  const auto drawn = [&](float zoom, std::string kind, std::int32_t index) {
    MapScreens screens;
    auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(zoom));
    VuldoAutomapProjectionCellV02 floor = testing::AutomapCell(Visual::Walkable, 21);
    floor.X = 31;
    floor.Y = 30;
    VuldoAutomapProjectionCellV02 way = testing::AutomapCell(Visual::Transition, 21, "0", std::move(kind));
    way.X = way.Y = 31;
    level->VisibleCells = {floor, way};
    screens.maps->ComposeAutomap(level, {});
    const VuldoNativeRectV01 r = Maps::AutomapCellRectangle(*level, 31, 31);
    for (std::int32_t y = r.Y; y < r.Bottom(); ++y)
      for (std::int32_t x = r.X; x < r.Right(); ++x)
        if (screens.At(x, y) != AutomapEntry(index)) return false;
    return true;
  };
  EXPECT_TRUE(drawn(5.0f, "LEVEL_DOWN", 149));
  EXPECT_TRUE(drawn(2.5f, "LEVEL_DOWN", 149));
  // Too small for its arrow, a dungeon's way out fills its cell in the way out's green, never the doors'
  // colour beside the walls, at every zoom below the arrow's.
  for (const float zoom : {1.0f, 1.5f, 2.5f}) {
    EXPECT_TRUE(drawn(zoom, "DUNGEON_EXIT", 24)) << zoom;
    EXPECT_FALSE(drawn(zoom, "DUNGEON_EXIT", 74)) << zoom;
  }
  EXPECT_FALSE(drawn(5.0f, "DUNGEON_EXIT", 74));
  EXPECT_FALSE(drawn(5.0f, "DUNGEON_EXIT", 24));
}

// A town's gate is two ways out side by side in the wall line, each opening on the street alone: both are
// a gap in the wall's colour with the way out's arrow, pointing from the street out of the town.
TEST(Automap, DrawsATownsGateAsAGapWithTheWayOutsArrow) {
  MapScreens screens;
  auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(5.0f));
  level->SettlementMode = true;
  const auto put = [&level](std::int32_t x, std::int32_t y, Visual visual, std::string kind = {}) {
    VuldoAutomapProjectionCellV02 cell = testing::AutomapCell(visual, 21, "0", std::move(kind));
    cell.X = x;
    cell.Y = y;
    level->VisibleCells.push_back(cell);
  };
  // The town's wall is row 30, the street row 31 below it; the gate's halves are (31, 30) and (32, 30).
  for (std::int32_t x = 29; x <= 34; ++x) {
    put(x, 31, Visual::Walkable);
    if (x == 31 || x == 32)
      put(x, 30, Visual::Transition, "WORLD_EXIT");
    else
      put(x, 30, Visual::Wall);
  }
  screens.maps->ComposeAutomap(level, {});
  const VuldoColor32 paper{1, 1, 1, 255};
  const VuldoColor32 wall = AutomapEntry(53);
  // In the title's colour, not in the doors', which lies by the walls' brown.
  const VuldoColor32 exit = AutomapEntry(24);
  const auto rect = [&level](std::int32_t x, std::int32_t y) {
    return Maps::AutomapCellRectangle(*level, x, y);
  };
  // The wall's line runs along the street's side of its cells.
  EXPECT_EQ(screens.At(rect(30, 30).X + 5, rect(30, 30).Bottom() - 1), wall);
  EXPECT_EQ(screens.At(rect(33, 30).X + 5, rect(33, 30).Bottom() - 1), wall);
  for (const std::int32_t x : {31, 32}) {
    const VuldoNativeRectV01 r = rect(x, 30);
    ASSERT_EQ(r.Width, 10);
    const std::string where = fmt::format("gate half {}", x);
    // No wall colour in the gap; the arrow's head, near the town's outer side, and its shaft, by the
    // street, are paper, the cell beside them the way out's colour.
    for (std::int32_t py = r.Y; py < r.Bottom(); ++py)
      for (std::int32_t px = r.X + 1; px < r.Right() - 1; ++px) EXPECT_NE(screens.At(px, py), wall) << where;
    EXPECT_EQ(screens.At(r.X + 5, r.Y + 2), paper) << where;
    EXPECT_EQ(screens.At(r.X + 5, r.Y + 8), paper) << where;
    EXPECT_EQ(screens.At(r.X + 2, r.Y + 8), exit) << where;
    EXPECT_EQ(screens.At(r.X, r.Y), exit) << where;
  }
  // Too small for the arrow, at two and a half pixels a cell, the gate is bare page between the wall's ends.
  level = std::make_shared<VuldoAutomapProjectionV02>(*level);
  level->Zoom = 1.25f;
  screens.maps->ComposeAutomap(level, {});
  for (const std::int32_t x : {31, 32}) {
    const VuldoNativeRectV01 r = rect(x, 30);
    for (std::int32_t py = r.Y; py < r.Bottom(); ++py)
      for (std::int32_t px = r.X; px < r.Right(); ++px)
        EXPECT_EQ(screens.At(px, py), paper) << "gate half " << x << " at " << px << "," << py;
  }
  EXPECT_EQ(screens.At(rect(30, 30).X + 1, rect(30, 30).Bottom() - 1), wall);
}

TEST(Automap, ReadsItsPaletteFromTheImageAndRefusesOneWithout) {
  MapScreens with;
  EXPECT_TRUE(with.palette->TryPrepareAutomapPalette());
  EXPECT_EQ(with.palette->AutomapPaletteColor(48), AutomapEntry(48));
  MapScreens without(false);
  EXPECT_VULDO_ERROR(without.palette->TryPrepareAutomapPalette(), ErrorKind::InvalidData,
                     "ORIGINAL_AUTOMAP_EMBEDDED_PALETTE_REQUIRED");
  EXPECT_FALSE(without.palette->Ready());
  EXPECT_VULDO_ERROR(without.palette->SetAutomapPalette(std::vector<std::uint8_t>(767)),
                     ErrorKind::InvalidData, "ORIGINAL_AUTOMAP_PALETTE_LENGTH");
}

TEST(Automap, RedrawsOnlyForAnotherProjectionObjectOrInterfaceKey) {
  MapScreens screens;
  auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel());
  level->VisibleCells.push_back(testing::AutomapCell(Visual::Water, 21));
  level->PlayerCellX = level->PlayerCellY = 40;
  const VuldoClassicAutomapUiV01 ui;
  screens.maps->ComposeAutomap(level, ui);
  // Cell (0, 0) is drawn at (208, 7) but lies outside the map area; the player's cell centre is at (89, 128).
  EXPECT_EQ(screens.At(208, 7), (VuldoColor32{1, 1, 1, 255}));
  EXPECT_EQ(screens.At(89, 128), AutomapEntry(150));
  const auto revision = screens.input->Canvas().Revision();
  screens.maps->ComposeAutomap(level, ui);
  EXPECT_EQ(screens.input->Canvas().Revision(), revision + 1);
  screens.maps->ComposeAutomap(std::make_shared<VuldoAutomapProjectionV02>(*level), ui);
  EXPECT_GT(screens.input->Canvas().Revision(), revision + 2);
}

// The player's mark drawn at a heading and zoom on a green page, with the player in the middle of a bare
// level: how much of each pixel about the player's cell it covers. The mark is blended over its dark edge
// and the edge over the page, so that its share of a pixel reads from its red: 76 for the edge, 255 for the
// mark. A pixel with more green than blue shows the page.
struct DrawnMark {
  static constexpr VuldoColor32 Page{0, 200, 0, 255};
  static constexpr std::int32_t Reach = 32;

  DrawnMark(MapScreens& screens, float zoom, std::int32_t heading) {
    auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(zoom));
    level->PlayerCellX = level->PlayerCellY = 32;
    level->PlayerFacing = heading;
    screens.maps->ComposeAutomap(level, {});
    Cell = Maps::AutomapCellRectangle(*level, 32, 32);
    CenterX = Cell.X + Cell.Width / 2.0;
    CenterY = Cell.Y + Cell.Height / 2.0;
    X0 = Cell.X + Cell.Width / 2 - Reach;
    Y0 = Cell.Y + Cell.Height / 2 - Reach;
    for (std::int32_t y = Y0; y < Y0 + 2 * Reach; ++y)
      for (std::int32_t x = X0; x < X0 + 2 * Reach; ++x) {
        const VuldoColor32 color = screens.At(x, y);
        Pixels.push_back(color);
        Share.push_back(
            color.G == color.B ? std::max(0, color.R - Edge.R) / static_cast<double>(Mark.R - Edge.R) : 0.0);
      }
  }
  bool Holds(std::int32_t x, std::int32_t y) const {
    return x >= X0 && y >= Y0 && x < X0 + 2 * Reach && y < Y0 + 2 * Reach;
  }
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>((y - Y0) * 2 * Reach + (x - X0));
  }
  double At(std::int32_t x, std::int32_t y) const { return Holds(x, y) ? Share[Index(x, y)] : 0.0; }

  const VuldoColor32 Mark = AutomapEntry(150);
  const VuldoColor32 Edge{static_cast<std::uint8_t>(Mark.R * 3 / 10), 0, 0, 255};
  VuldoNativeRectV01 Cell;
  double CenterX = 0, CenterY = 0;
  std::int32_t X0 = 0, Y0 = 0;
  std::vector<VuldoColor32> Pixels;
  std::vector<double> Share;
};

// The zooms from the least a level is shown at, one pixel a cell, to the most, 24, with cells odd and even.
constexpr std::array<float, 7> MarkZooms = {0.5f, 1.0f, 1.5f, 2.5f, 3.0f, 6.0f, 12.0f};

// The player's mark is a dart the way they face, at the smallest cells, at those the map opens with and at
// large ones. Along each of the sixteen headings (0 down the page, 128 left, 256 up, 384 right) its tip lies
// ahead, past the edge of the player's cell and farther out than anything behind; and a dark edge rings it,
// so that no pixel of it touches the paper or a wall. Its shape reads the way it points: it is long along the
// heading and short across it, its narrow end is its tip, so that its back never reads as a second point, and
// the way its long axis runs toward that end names the point of the compass that the compass names at that
// heading. A broad dart whose barbs stand out nearly as far as its tip fails here between the main points,
// where the eye reads it a barb's way.
TEST(Automap, ThePlayersMarkPointsTheWayTheyFace) {
  constexpr std::array<std::string_view, 16> points = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                                       "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
  // The point of the compass nearest a heading: north is 256, each point a sixteenth of the turn on.
  const auto point_of = [&points](double heading) {
    const auto sixteenth = static_cast<std::int64_t>(std::floor((heading - 256.0 + 16.0) / 32.0));
    return points[static_cast<std::size_t>((sixteenth % 16 + 16) % 16)];
  };
  MapScreens screens(true, testing::SolidPicture("AUTOMAP__texture-0", 320, 200, DrawnMark::Page));
  for (const float zoom : MarkZooms)
    for (std::int32_t heading = 0; heading < 512; heading += 32) {
      SCOPED_TRACE(::testing::Message() << "zoom " << zoom << " heading " << heading);
      const DrawnMark mark(screens, zoom, heading);
      const double angle = heading * std::numbers::pi / 256.0;
      const double ax = -std::sin(angle);
      const double ay = std::cos(angle);
      double ahead = 0, behind = 0, weight = 0, mx = 0, my = 0;
      for (std::int32_t y = mark.Y0; y < mark.Y0 + 2 * DrawnMark::Reach; ++y)
        for (std::int32_t x = mark.X0; x < mark.X0 + 2 * DrawnMark::Reach; ++x) {
          const double share = mark.At(x, y);
          if (share == 0) continue;
          const double along = (x + 0.5 - mark.CenterX) * ax + (y + 0.5 - mark.CenterY) * ay;
          ahead = std::max(ahead, along);
          behind = std::max(behind, -along);
          weight += share, mx += share * (x + 0.5), my += share * (y + 0.5);
          if (share < 1) continue;
          for (std::int32_t ny = y - 1; ny <= y + 1; ++ny)
            for (std::int32_t nx = x - 1; nx <= x + 1; ++nx) {
              ASSERT_TRUE(mark.Holds(nx, ny));
              EXPECT_EQ(mark.Pixels[mark.Index(nx, ny)].G, mark.Pixels[mark.Index(nx, ny)].B)
                  << "the page beside the mark at " << nx << "," << ny;
            }
        }
      ASSERT_GT(weight, 0);
      EXPECT_GT(ahead, mark.Cell.Width / 2.0 + 1);
      EXPECT_GT(ahead, behind);

      // The long axis of the drawn mark, from its second moments, turned toward its narrow end, where the
      // third moment along the axis lies.
      mx /= weight;
      my /= weight;
      double sxx = 0, syy = 0, sxy = 0;
      for (std::int32_t y = mark.Y0; y < mark.Y0 + 2 * DrawnMark::Reach; ++y)
        for (std::int32_t x = mark.X0; x < mark.X0 + 2 * DrawnMark::Reach; ++x) {
          const double share = mark.At(x, y), dx = x + 0.5 - mx, dy = y + 0.5 - my;
          sxx += share * dx * dx, syy += share * dy * dy, sxy += share * dx * dy;
        }
      const double theta = 0.5 * std::atan2(2 * sxy, sxx - syy);
      const double spread = std::sqrt((sxx - syy) * (sxx - syy) / 4 + sxy * sxy);
      const double longer = (sxx + syy) / 2 + spread;
      const double shorter = (sxx + syy) / 2 - spread;
      EXPECT_GT(longer, 2.5 * shorter);
      double ux = std::cos(theta), uy = std::sin(theta), skew = 0;
      for (std::int32_t y = mark.Y0; y < mark.Y0 + 2 * DrawnMark::Reach; ++y)
        for (std::int32_t x = mark.X0; x < mark.X0 + 2 * DrawnMark::Reach; ++x)
          skew += mark.At(x, y) * std::pow((x + 0.5 - mx) * ux + (y + 0.5 - my) * uy, 3);
      if (skew < 0) ux = -ux, uy = -uy;
      // The heading whose way on the page is (ux, uy): (-sin, cos) of its angle.
      const double drawn = std::atan2(-ux, uy) * 256.0 / std::numbers::pi;
      EXPECT_EQ(point_of(drawn), point_of(heading)) << "drawn along " << drawn;
    }
}

// The dart's back is notched between its barbs, as an arrow's is: at the closest zoom, where its pixels
// show its shape, the page shows on its line behind the notch, and a barb on either side of it. A straight
// back made a plain wedge, which a glance took for a cone opening the other way.
TEST(Automap, ThePlayersMarkHasANotchedBack) {
  MapScreens screens(true, testing::SolidPicture("AUTOMAP__texture-0", 320, 200, DrawnMark::Page));
  for (std::int32_t heading = 0; heading < 512; heading += 64) {
    const DrawnMark mark(screens, 12.0f, heading);
    const double length = 1.25 * mark.Cell.Width + 2.5;
    const double angle = heading * std::numbers::pi / 256.0;
    const double ax = -std::sin(angle);
    const double ay = std::cos(angle);
    const auto pixel = [&](double along, double across) {
      return std::pair{static_cast<std::int32_t>(std::floor(mark.CenterX + along * ax + across * ay)),
                       static_cast<std::int32_t>(std::floor(mark.CenterY + along * ay - across * ax))};
    };
    const auto [x, y] = pixel(-0.2 * length, 0);
    EXPECT_EQ(mark.Pixels[mark.Index(x, y)], DrawnMark::Page) << "heading " << heading;
    for (const double side : {-0.23, 0.23}) {
      const auto [bx, by] = pixel(-0.2 * length, side * length);
      EXPECT_GT(mark.At(bx, by), 0.9) << "heading " << heading << " side " << side;
    }
  }
}

// The dart's weight lies the way it points, at each of the sixteen headings and every size of cell, on
// paper as pale as the map's: weighed by how far each pixel stands from the page in brightness, the mark
// lies more than a pixel ahead of the middle of the player's cell. A dart with a broad dark back and a pale
// tip, which reads the wrong way where it is a few pixels across, weighs behind it.
TEST(Automap, ThePlayersMarkWeighsTowardItsTip) {
  constexpr VuldoColor32 paper{214, 190, 140, 255};
  const auto brightness = [](const VuldoColor32& c) { return 0.299 * c.R + 0.587 * c.G + 0.114 * c.B; };
  MapScreens screens(true, testing::SolidPicture("AUTOMAP__texture-0", 320, 200, paper));
  for (const float zoom : MarkZooms)
    for (std::int32_t heading = 0; heading < 512; heading += 32) {
      const DrawnMark mark(screens, zoom, heading);
      const double angle = heading * std::numbers::pi / 256.0;
      const double ax = -std::sin(angle);
      const double ay = std::cos(angle);
      double weight = 0, moment = 0;
      for (std::int32_t y = mark.Y0; y < mark.Y0 + 2 * DrawnMark::Reach; ++y)
        for (std::int32_t x = mark.X0; x < mark.X0 + 2 * DrawnMark::Reach; ++x) {
          const double contrast = std::abs(brightness(mark.Pixels[mark.Index(x, y)]) - brightness(paper));
          weight += contrast;
          moment += contrast * ((x + 0.5 - mark.CenterX) * ax + (y + 0.5 - mark.CenterY) * ay);
        }
      ASSERT_GT(weight, 0);
      EXPECT_GT(moment / weight, 1.0) << "zoom " << zoom << " heading " << heading;
    }
}

// The dart's two halves come out alike at every heading the player can face and at every size of cell:
// seen a little out of focus, as the eye sees a mark a few pixels across, and mirrored about the line of
// its heading through its middle, the drawn mark falls on itself. Its shares are read between pixels where
// the mirror falls between them, which costs a mark alike on both sides a little; a dart with one barb a
// spike and the other lying flat along its edge, a hook, misses by more than one part in eight.
TEST(Automap, ThePlayersMarkIsAlikeOnEitherSideOfItsHeading) {
  MapScreens screens(true, testing::SolidPicture("AUTOMAP__texture-0", 320, 200, DrawnMark::Page));
  for (const float zoom : MarkZooms)
    for (std::int32_t heading = 0; heading < 512; ++heading) {
      const DrawnMark mark(screens, zoom, heading);
      const std::int32_t side = 2 * DrawnMark::Reach;
      std::vector<double> seen(mark.Share.size());
      double weight = 0, mx = 0, my = 0;
      for (std::int32_t y = mark.Y0; y < mark.Y0 + side; ++y)
        for (std::int32_t x = mark.X0; x < mark.X0 + side; ++x) {
          double sum = 0;
          for (std::int32_t j = -1; j <= 1; ++j)
            for (std::int32_t i = -1; i <= 1; ++i)
              sum += mark.At(x + i, y + j) * (2 - std::abs(i)) * (2 - std::abs(j));
          const double share = seen[mark.Index(x, y)] = sum / 16;
          weight += share, mx += share * (x + 0.5), my += share * (y + 0.5);
        }
      ASSERT_GT(weight, 0) << "zoom " << zoom << " heading " << heading;
      mx /= weight;
      my /= weight;
      const auto seen_at = [&](double x, double y) {
        const auto x0 = static_cast<std::int32_t>(std::floor(x - 0.5));
        const auto y0 = static_cast<std::int32_t>(std::floor(y - 0.5));
        const double fx = x - 0.5 - x0, fy = y - 0.5 - y0;
        const auto at = [&](std::int32_t px, std::int32_t py) {
          return mark.Holds(px, py) ? seen[mark.Index(px, py)] : 0.0;
        };
        return at(x0, y0) * (1 - fx) * (1 - fy) + at(x0 + 1, y0) * fx * (1 - fy) +
               at(x0, y0 + 1) * (1 - fx) * fy + at(x0 + 1, y0 + 1) * fx * fy;
      };
      const double angle = heading * std::numbers::pi / 256.0;
      const double ax = -std::sin(angle);
      const double ay = std::cos(angle);
      double misses = 0;
      for (std::int32_t y = mark.Y0; y < mark.Y0 + side; ++y)
        for (std::int32_t x = mark.X0; x < mark.X0 + side; ++x) {
          const double along = (x + 0.5 - mx) * ax + (y + 0.5 - my) * ay;
          const double across = (x + 0.5 - mx) * ay - (y + 0.5 - my) * ax;
          misses += std::abs(seen[mark.Index(x, y)] -
                             seen_at(mx + along * ax - across * ay, my + along * ay + across * ax));
        }
      EXPECT_LE(misses * 8, weight) << "zoom " << zoom << " heading " << heading << ": " << misses / weight;
    }
}

TEST(Automap, PagesNotesAndEnablesOnlyTheControlsThatMove) {
  MapScreens screens;
  auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(0.5f));
  for (int i = 0; i < 9; ++i) level->Annotations.push_back({"note-" + std::to_string(i), 0, 0, "n"});
  VuldoClassicAutomapUiV01 ui;
  ui.NoteScrollOffset = 5;
  screens.maps->ComposeAutomap(level, ui);
  // Scroll 5 is clamped to 2: Prev is enabled and Next is not; "-" is disabled at the least zoom.
  EXPECT_EQ(screens.At(236, 142), AutomapEntry(6));
  EXPECT_EQ(screens.At(277, 142), AutomapEntry(48));
  EXPECT_EQ(screens.At(25, 170), AutomapEntry(48));
  EXPECT_EQ(screens.At(50, 170), AutomapEntry(6));
}

// While a note is written the side hint stands whole in the notes box: wider than a row, it breaks after its
// slash onto the next row, which the paging controls leave free; cut to its row it read "Enter save / Esc".
// The on-screen keyboard, whose top edge would cut it, leaves it out.
TEST(Automap, WritingANoteShowsTheWholeSideHint) {
  MapScreens screens;
  auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel());
  VuldoClassicAutomapUiV01 ui;
  ui.EntryActive = true;
  ui.NoteEntryText = "Well";
  screens.maps->ComposeAutomap(level, ui);
  const VuldoClassicBitmapFontV01& font = screens.input->Compositor().Font("TEENYFNT");
  const VuldoNativeRectV01 row = Maps::AutomapAnnotationLineRectangle(6);
  ASSERT_GT(font.Measure("Enter save / Esc cancel"), row.Width) << "the hint must be wider than its row";
  const VuldoNativeRectV01 next = Maps::AutomapAnnotationLineRectangle(7);
  EXPECT_EQ(testing::TextMisses(screens.input->Canvas(), font, "Enter save /", row.X, row.Y, AutomapEntry(6)),
            0);
  EXPECT_EQ(testing::TextMisses(screens.input->Canvas(), font, "Esc cancel", next.X, next.Y, AutomapEntry(6)),
            0);

  // Typed on the on-screen keyboard, whose top edge would cut it, the keys' hint is left out.
  ui.KeyboardShown = true;
  screens.maps->ComposeAutomap(level, ui);
  std::int32_t ink = 0;
  for (const VuldoNativeRectV01& line : {row, next})
    for (std::int32_t y = line.Y; y < line.YMax(); ++y)
      for (std::int32_t x = line.X; x < line.XMax(); ++x) ink += screens.At(x, y) == AutomapEntry(6);
  EXPECT_EQ(ink, 0);
}

// A world tab refused here says why on the map itself, whose picture hides the message list: each of the
// refusals stands whole on the row under the controls, and the zoom hint stays beside them.
TEST(Automap, ARefusedWorldTabSaysWhyUnderTheControls) {
  MapScreens screens;
  auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel());
  const VuldoClassicBitmapFontV01& font = screens.input->Compositor().Font("TEENYFNT");
  const VuldoNativeRectV01& row = VuldoClassicMapLayoutV01::AutomapRefusalRectangle;
  const VuldoNativeRectV01& hint = VuldoClassicMapLayoutV01::AutomapHintRectangle;
  for (const std::string_view refusal :
       {"You cannot travel from here.", "You cannot travel when monsters are near...",
        "You cannot travel from a boat..."}) {
    ASSERT_LE(font.Measure(refusal), row.Width) << refusal;
    VuldoClassicAutomapUiV01 ui;
    ui.Refusal = std::string(refusal);
    screens.maps->ComposeAutomap(level, ui);
    EXPECT_EQ(testing::TextMisses(screens.input->Canvas(), font, refusal, row.X, row.Y, AutomapEntry(6)), 0)
        << refusal;
    EXPECT_EQ(testing::TextMisses(screens.input->Canvas(), font, "+/- or wheel: zoom", hint.X, hint.Y,
                                  AutomapEntry(6)),
              0);
  }
  // Without a refusal the row stays bare.
  screens.maps->ComposeAutomap(level, {});
  for (std::int32_t y = row.Y; y < row.YMax(); ++y)
    for (std::int32_t x = row.X; x < row.XMax(); ++x)
      ASSERT_NE(screens.At(x, y), AutomapEntry(6)) << x << "," << y;
}

// A level that does not fit the map area at three pixels a cell zooms out until it does, to one pixel a
// cell; "-" stays enabled until then.
TEST(Automap, ZoomsOutUntilTheWholeLevelFits) {
  struct Case {
    std::int32_t Width, Height;
    float Zoom;
    bool ZoomOutEnabled;
  };
  for (const Case c : {Case{40, 30, 1.5f, false}, Case{50, 50, 1.5f, true}, Case{50, 50, 1.0f, false},
                       Case{64, 64, 1.5f, true}, Case{108, 109, 1.0f, true}, Case{108, 109, 0.5f, false},
                       Case{128, 128, 0.5f, false}}) {
    MapScreens screens;
    auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(c.Zoom));
    level->MapWidth = c.Width;
    level->MapHeight = c.Height;
    screens.maps->ComposeAutomap(level, {});
    EXPECT_EQ(screens.At(25, 170), AutomapEntry(c.ZoomOutEnabled ? 6 : 48))
        << c.Width << " x " << c.Height << " at zoom " << c.Zoom;
  }
}

// A building's name stands above its door, centred on it; a name that would cover one already drawn is left
// out there. Of two doors side by side the left one on the page, the greater cell x, is named first.
TEST(Automap, NamesBuildingsAboveTheirDoorsOnceWithoutOverlapping) {
  MapScreens screens;
  auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(3.0f));
  // A palace's gate and door two cells apart are named once; a guild hall ten cells off keeps its name.
  level->BuildingLabels = {{"", 40, 30, "Tavern"}, {"", 41, 30, "Temple"},      {"", 40, 36, "Palace"},
                           {"", 40, 38, "Palace"}, {"", 30, 36, "Mages Guild"}, {"", 30, 26, "Mages Guild"}};
  screens.maps->ComposeAutomap(level, {});
  const VuldoClassicBitmapFontV01& font = screens.input->Compositor().Font("TEENYFNT");
  const auto misses = [&](std::string_view text, std::int32_t cell_x, std::int32_t cell_y) {
    const VuldoClassicPointV01 door = Maps::AutomapCellPixelCenter(*level, cell_x, cell_y);
    return testing::TextMisses(screens.input->Canvas(), font, text, door.X - font.Measure(text) / 2,
                               door.Y - 3 - VuldoAutomapLabelsV01::StemLength - font.Height() - 1,
                               AutomapEntry(6));
  };
  EXPECT_EQ(misses("Temple", 41, 30), 0);
  EXPECT_GT(misses("Tavern", 40, 30), 0);
  EXPECT_EQ(misses("Palace", 40, 36), 0);
  EXPECT_GT(misses("Palace", 40, 38), 0);
  EXPECT_EQ(misses("Mages Guild", 30, 36), 0);
  EXPECT_EQ(misses("Mages Guild", 30, 26), 0);
}

// Names stand above their doors' pins, or below them where that is taken, across their doors with their
// shadows, each joined to its pin by a stem of two pixels, or of one where no place was left at two; no two
// touch, the player's dart is drawn over a name beneath it,
// and each is drawn whole on the map where it was placed, with its pin and stem: nothing of a name is drawn
// beyond the map, and none that the map's edge would cut is drawn at all. A crowded town at three zooms,
// with doors against every edge of the map.
TEST(Automap, PlacesBuildingNamesInsideTheMapAndApart) {
  for (const float zoom : {1.5f, 3.0f, 6.0f}) {
    SCOPED_TRACE(::testing::Message() << "zoom " << zoom);
    MapScreens screens;
    auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(zoom));
    level->PlayerCellX = 30;
    level->PlayerCellY = 32;
    const std::array<std::string, 4> names = {"Inn", "The Silver Anvil", "Temple of the Lantern", "Keep"};
    for (std::int32_t y = 0; y < 64; y += 3)
      for (std::int32_t x = 0; x < 64; x += 4)
        level->BuildingLabels.push_back({"", x, y, names[static_cast<std::size_t>((x + y) % 4)]});
    screens.maps->ComposeAutomap(level, {});
    const VuldoClassicBitmapFontV01& font = screens.input->Compositor().Font("TEENYFNT");
    const std::vector<VuldoAutomapLabelPlacementV01> placed = VuldoAutomapLabelsV01::Place(*level, font);
    ASSERT_GE(placed.size(), 3u);
    const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
    // Beyond the map the screen is as it is without a name.
    MapScreens unnamed;
    auto bare = std::make_shared<VuldoAutomapProjectionV02>(*level);
    bare->BuildingLabels.clear();
    unnamed.maps->ComposeAutomap(bare, {});
    std::int32_t beyond = 0;
    for (std::int32_t y = 0; y < 200; ++y)
      for (std::int32_t x = 0; x < 320; ++x)
        beyond += !area.Contains(x, y) && screens.At(x, y) != unnamed.At(x, y) ? 1 : 0;
    EXPECT_EQ(beyond, 0) << "a name is drawn beyond the map";
    const VuldoNativeRectV01 player = Maps::AutomapCellRectangle(*level, 30, 32);
    VuldoAutomapProjectionV02 away = *level;
    away.PlayerCellX = -1000;
    std::vector<std::pair<VuldoClassicPointV01, VuldoNativeRectV01>> alone;
    for (const VuldoAutomapLabelPlacementV01& name : VuldoAutomapLabelsV01::Place(away, font))
      alone.emplace_back(VuldoClassicPointV01{name.Label->X, name.Label->Y}, name.Patch);
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const VuldoAutomapLabelPlacementV01& name = placed[i];
      SCOPED_TRACE(name.Text);
      const VuldoNativeRectV01 patch = name.Patch;
      EXPECT_EQ(Intersect(patch, area), patch) << "cut by the map's edge";
      EXPECT_GE(patch.Right(), name.At.X + font.Measure(name.Text) + 1) << "the shadow's column";
      EXPECT_GE(patch.Bottom(), name.At.Y + font.Height() + 1) << "the shadow's row";
      const VuldoClassicPointV01 door = Maps::AutomapCellPixelCenter(*level, name.Label->X, name.Label->Y);
      const VuldoNativeRectV01 pin = name.Pin;
      EXPECT_TRUE(pin.X <= door.X && door.X < pin.Right() && pin.Y <= door.Y && door.Y < pin.Bottom());
      EXPECT_GE(std::min(pin.Width, pin.Height), 3);
      const std::int32_t stem_x = std::clamp(door.X, pin.X, pin.Right() - 1);
      const bool above = patch.Bottom() < pin.Y;
      // A name that found no place at the stem's length stands a pixel nearer its door.
      const std::int32_t length = above ? pin.Y - patch.Bottom() : patch.Y - pin.Bottom();
      EXPECT_TRUE(length == VuldoAutomapLabelsV01::StemLength ||
                  length == VuldoAutomapLabelsV01::StemLength - 1)
          << length;
      const VuldoNativeRectV01 stem{stem_x, above ? patch.Bottom() : pin.Bottom(), 1, length};
      EXPECT_EQ(name.Stem, stem);
      EXPECT_TRUE(patch.X <= stem_x && stem_x < patch.Right());
      for (std::int32_t y = stem.Y; y < stem.Bottom(); ++y) {
        if (area.Contains(stem_x, y)) {
          EXPECT_EQ(screens.At(stem_x, y), AutomapEntry(6));
        }
      }
      if (area.Contains(pin.X, pin.Y) &&
          Intersect(pin, {player.X - 6, player.Y - 6, player.Width + 12, player.Height + 12}).Width == 0) {
        EXPECT_EQ(screens.At(pin.X, pin.Y), AutomapEntry(74));
      }
      // A name on the dart keeps the place that it has with nobody near.
      const bool on_dart =
          Intersect(patch, {player.X - 6, player.Y - 6, player.Width + 12, player.Height + 12}).Width > 0;
      if (on_dart) {
        EXPECT_NE(std::find(alone.begin(), alone.end(),
                            std::pair{VuldoClassicPointV01{name.Label->X, name.Label->Y}, patch}),
                  alone.end())
            << "moved onto the dart";
      }
      for (std::size_t j = i + 1; j < placed.size(); ++j) {
        const VuldoNativeRectV01 other = placed[j].Patch;
        EXPECT_EQ(Intersect({patch.X - 1, patch.Y - 1, patch.Width + 2, patch.Height + 2}, other).Width, 0)
            << "touches " << placed[j].Text;
      }
      if (!on_dart) {
        EXPECT_EQ(testing::TextMisses(screens.input->Canvas(), font, name.Text, name.At.X, name.At.Y,
                                      AutomapEntry(6), area),
                  0);
      }
    }
  }
}

// At Fit a city of 127 or 128 rows has a pixel a cell and is taller than the map, whose 126 rows cut its
// wall's first or last row, or both: the map showed the town without its wall's top and bottom lines. Such a
// row is drawn on the map's edge row, over the lane inside the wall, so that the wall is whole on all four
// sides, and the names and pins of the doors by the lanes keep off it.
TEST(Automap, FitsATownTallerThanTheMapWithinItsWall) {
  for (const std::int32_t height : {127, 128}) {
    SCOPED_TRACE(::testing::Message() << height << " rows");
    MapScreens screens;
    auto town = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(0.5f));
    town->SettlementMode = true;
    town->MapWidth = 120;
    town->MapHeight = height;
    town->PlayerCellX = -1000;
    testing::AddAutomapCells(*town, Visual::Wall, 0, 0, 119, 0);
    for (std::int32_t y = 1; y < height - 1; ++y) {
      testing::AddAutomapCells(*town, Visual::Wall, 0, y, 0, y);
      testing::AddAutomapCells(*town, Visual::Walkable, 1, y, 118, y);
      testing::AddAutomapCells(*town, Visual::Wall, 119, y, 119, y);
    }
    testing::AddAutomapCells(*town, Visual::Wall, 0, height - 1, 119, height - 1);
    // A house's front across the street by the top wall, its door's pin and that pin's ring of bare page
    // reaching up to the lane, and another by the bottom wall.
    for (const std::int32_t y : {3, height - 4}) {
      auto& cells = town->VisibleCells;
      for (auto& cell : cells)
        if (cell.X >= 50 && cell.X <= 70 && cell.Y == y) cell.Visual = Visual::Wall;
      std::find_if(cells.begin(), cells.end(), [y](const auto& cell) {
        return cell.X == 60 && cell.Y == y;
      })->Visual = Visual::DoorClosed;
      town->BuildingLabels.push_back({.X = 60, .Y = y, .Text = "Inn", .BuildingFamily = "TAVERN"});
    }
    std::sort(town->VisibleCells.begin(), town->VisibleCells.end(), [](const auto& a, const auto& b) {
      return std::pair{a.Y, a.X} < std::pair{b.Y, b.X};
    });
    screens.maps->ComposeAutomap(town, {});
    const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
    const VuldoNativeRectV01 left = Maps::AutomapCellRectangle(*town, 119, 1);
    const VuldoNativeRectV01 right = Maps::AutomapCellRectangle(*town, 0, 1);
    ASSERT_GE(left.X, area.X);
    ASSERT_LE(right.Right(), area.Right());
    const VuldoColor32 wall = AutomapEntry(53);
    for (const std::int32_t y : {area.Y, area.Bottom() - 1}) {
      std::int32_t gaps = 0;
      for (std::int32_t x = left.X; x < right.Right(); ++x) gaps += screens.At(x, y) != wall;
      EXPECT_EQ(gaps, 0) << "the wall's line on row " << y;
    }
    // The sides of the wall run down the whole map between those lines.
    for (std::int32_t y = area.Y; y < area.Bottom(); ++y) {
      EXPECT_EQ(screens.At(left.X, y), wall) << y;
      EXPECT_EQ(screens.At(right.X, y), wall) << y;
    }
    const VuldoClassicBitmapFontV01& font = screens.input->Compositor().Font("TEENYFNT");
    const std::vector<VuldoAutomapLabelPlacementV01> placed = VuldoAutomapLabelsV01::Place(*town, font);
    ASSERT_EQ(placed.size(), 2u);
    for (const VuldoAutomapLabelPlacementV01& name : placed) {
      EXPECT_GT(name.Patch.Y, area.Y);
      EXPECT_LT(name.Patch.Bottom(), area.Bottom());
    }
  }
}

// A town's gate in its east or west wall, where the road in runs between two rows of houses on a street of
// four cells, the gap in its middle, in a town and in a city as wide as the largest: at every zoom the gate
// is named, and every pixel of wall that the map draws without the name it draws with it. Above or below
// its pin the name lay on the houses beside the gap, and its cleared page wiped their walls, so that the map
// showed open street where the player met walls.
TEST(Automap, NamesAGateWithoutWipingTheWallsBesideIt) {
  for (const std::int32_t width : {80, 127})
    for (const bool east : {true, false})
      for (const std::int32_t scale : {1, 2, 3, 4, 6, 8, 12, 16, 24}) {
        SCOPED_TRACE(::testing::Message() << width << " cells wide, " << (east ? "east" : "west") << " gate, "
                                          << scale << " pixels a cell");
        auto town = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(scale * 0.5f));
        town->SettlementMode = true;
        town->MapWidth = width;
        town->MapHeight = 60;
        town->PlayerCellX = -1000;
        const std::int32_t last = width - 1;
        const std::int32_t wall_x = east ? 0 : last;
        for (std::int32_t y = 0; y < 60; ++y)
          for (std::int32_t x = 0; x < width; ++x) {
            const bool ring = x == 0 || y == 0 || x == last || y == 59;
            const bool gap = x == wall_x && (y == 30 || y == 31);
            // Rows of houses up to the street of rows 29 to 32, each house two cells from the wall.
            const bool house =
                x >= 2 && x <= 77 && ((y >= 22 && y <= 28) || (y >= 33 && y <= 39)) && x % 8 != 1;
            VuldoAutomapProjectionCellV02 cell = testing::AutomapCell(gap             ? Visual::Transition
                                                                      : ring || house ? Visual::Wall
                                                                                      : Visual::Walkable,
                                                                      21, "", gap ? "WORLD_EXIT" : "");
            cell.X = x;
            cell.Y = y;
            town->VisibleCells.push_back(cell);
          }
        const std::int32_t gate_x = east ? 1 : last - 1;
        town->BuildingLabels = {{.X = gate_x, .Y = 30, .Text = "City gates", .Gate = true}};
        // The map centred on the gate, the page beyond the wall beside it.
        town->PanX = static_cast<float>(gate_x) - last / 2.0f;
        town->PanY = 30 - 59 / 2.0f;
        auto bare = std::make_shared<VuldoAutomapProjectionV02>(*town);
        bare->BuildingLabels.clear();
        MapScreens named;
        MapScreens unnamed;
        named.maps->ComposeAutomap(town, {});
        unnamed.maps->ComposeAutomap(bare, {});
        const VuldoClassicBitmapFontV01& font = named.input->Compositor().Font("TEENYFNT");
        ASSERT_EQ(VuldoAutomapLabelsV01::Place(*town, font).size(), 1u) << "the gate went unnamed";
        const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
        const VuldoColor32 wall = AutomapEntry(53);
        std::int32_t walls = 0;
        std::int32_t wiped = 0;
        for (std::int32_t y = area.Y; y < area.Bottom(); ++y)
          for (std::int32_t x = area.X; x < area.Right(); ++x)
            if (unnamed.At(x, y) == wall) {
              ++walls;
              wiped += named.At(x, y) != wall;
            }
        ASSERT_GT(walls, 100);
        EXPECT_EQ(wiped, 0);
      }
}

// A named building's door reads as a door: its pin, the whole of it, is in the colour of the unnamed door
// beside it, at the town's smallest cells as closer in. A gate's pin, on the street inside the gap, is in
// the letters' black. The pins of shops and inns were black, and a newcomer could not tell which mark on
// the map was the door.
TEST(Automap, DrawsANamedDoorsPinInTheColourOfDoors) {
  for (const float zoom : {0.5f, 1.0f, 3.0f}) {
    SCOPED_TRACE(::testing::Message() << "zoom " << zoom);
    MapScreens screens;
    auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(zoom));
    level->PlayerCellX = -1000;
    // Two doors in the front of a row of houses, over a street.
    testing::AddAutomapCells(*level, Visual::Wall, 20, 26, 44, 29);
    testing::AddAutomapCells(*level, Visual::Walkable, 20, 30, 44, 34);
    for (const std::int32_t x : {26, 38}) {
      VuldoAutomapProjectionCellV02 door = testing::AutomapCell(Visual::DoorClosed, 21);
      door.X = x;
      door.Y = 29;
      std::replace_if(
          level->VisibleCells.begin(), level->VisibleCells.end(),
          [x](const VuldoAutomapProjectionCellV02& cell) { return cell.X == x && cell.Y == 29; }, door);
    }
    level->BuildingLabels = {{.X = 38, .Y = 29, .Text = "Inn", .BuildingFamily = "TAVERN"},
                             {.X = 32, .Y = 33, .Text = "City gates", .Gate = true}};
    screens.maps->ComposeAutomap(level, {});
    const VuldoClassicBitmapFontV01& font = screens.input->Compositor().Font("TEENYFNT");
    const std::vector<VuldoAutomapLabelPlacementV01> placed = VuldoAutomapLabelsV01::Place(*level, font);
    ASSERT_EQ(placed.size(), 2u);
    const VuldoClassicPointV01 other = Maps::AutomapCellPixelCenter(*level, 26, 29);
    const VuldoColor32 door = AutomapEntry(74);
    ASSERT_EQ(screens.At(other.X, other.Y), door) << "the unnamed door";
    for (const VuldoAutomapLabelPlacementV01& name : placed) {
      SCOPED_TRACE(name.Text);
      const VuldoColor32 expected = name.Label->Gate ? AutomapEntry(6) : door;
      for (std::int32_t y = name.Pin.Y; y < name.Pin.Bottom(); ++y)
        for (std::int32_t x = name.Pin.X; x < name.Pin.Right(); ++x)
          EXPECT_EQ(screens.At(x, y), expected) << x << ", " << y;
    }
  }
}

// A name is written on bare page, with no wall running through it, and the name of the door where the player
// stands keeps its place under their dart, which is drawn whole over it: each pixel that its body covers is
// in the dart's own colour, the name's letters' too. The name hid the dart, and a player could not see where
// they stood; its letters written again over the dart cut it as much at a pixel a cell. Its door's street is
// a single row between the fronts of two rows of houses, so that every place of the name crosses a wall.
TEST(Automap, WritesNamesOnBarePageAndTheDartOverThem) {
  MapScreens screens;
  auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(3.0f));
  level->PlayerCellX = 20;
  level->PlayerCellY = 29;
  // On the street before their door, facing up the page, over the name above it.
  level->PlayerFacing = 256;
  testing::AddAutomapCells(*level, Visual::Wall, 25, 24, 55, 28);
  testing::AddAutomapCells(*level, Visual::Walkable, 25, 29, 55, 29);
  testing::AddAutomapCells(*level, Visual::Wall, 25, 30, 55, 35);
  level->BuildingLabels = {{"", 40, 30, "Tavern"}, {"", 20, 30, "Temple"}};
  screens.maps->ComposeAutomap(level, {});
  const VuldoClassicBitmapFontV01& font = screens.input->Compositor().Font("TEENYFNT");
  const std::vector<VuldoAutomapLabelPlacementV01> placed = VuldoAutomapLabelsV01::Place(*level, font);
  const auto tavern =
      std::find_if(placed.begin(), placed.end(), [](const auto& name) { return name.Text == "Tavern"; });
  ASSERT_NE(tavern, placed.end());
  const std::int32_t x = tavern->At.X;
  const std::int32_t y = tavern->At.Y;
  EXPECT_EQ(testing::TextMisses(screens.input->Canvas(), font, "Tavern", x, y, AutomapEntry(6)), 0);
  auto bare = std::make_shared<VuldoAutomapProjectionV02>(*level);
  bare->BuildingLabels.clear();
  MapScreens unnamed;
  unnamed.maps->ComposeAutomap(bare, {});
  std::int32_t walls = 0;
  for (std::int32_t py = y - 1; py <= y + font.Height(); ++py)
    for (std::int32_t px = x - 1; px <= x + font.Measure("Tavern"); ++px) {
      walls += unnamed.At(px, py) == AutomapEntry(53) ? 1 : 0;
      EXPECT_NE(screens.At(px, py), AutomapEntry(53)) << px << ", " << py;
    }
  ASSERT_GT(walls, 0) << "a wall line must cross the name for the check to mean anything";
  const auto temple =
      std::find_if(placed.begin(), placed.end(), [](const auto& name) { return name.Text == "Temple"; });
  ASSERT_NE(temple, placed.end());
  const VuldoAutomapDartCoverV01 dart =
      VuldoAutomapDartV01::Cover(VuldoAutomapDartV01::PlayerDart(*level).value());
  ASSERT_GT(Intersect(temple->Patch, dart.Area).Width, 0) << "the dart must lie on the name";
  // The name's letter pixels, and the pixels beside them.
  std::set<std::pair<std::int32_t, std::int32_t>> letters, beside;
  std::int32_t pen = temple->At.X;
  for (const char ch : std::string("Temple")) {
    for (std::int32_t row = 0; row < font.Height(); ++row)
      for (std::int32_t column = 0; column < font.RasterWidth(static_cast<char32_t>(ch)); ++column)
        if (font.Pixel(static_cast<char32_t>(ch), column, row)) {
          letters.insert({pen + column, temple->At.Y + row});
          for (std::int32_t dy = -1; dy <= 1; ++dy)
            for (std::int32_t dx = -1; dx <= 1; ++dx)
              beside.insert({pen + column + dx, temple->At.Y + row + dy});
        }
    pen += font.Advance(static_cast<char32_t>(ch));
  }
  std::int32_t body = 0;
  std::int32_t over = 0;
  for (std::int32_t py = dart.Area.Y; py < dart.Area.Bottom(); ++py)
    for (std::int32_t px = dart.Area.X; px < dart.Area.Right(); ++px) {
      if (dart.Body[dart.Index(px, py)] != VuldoAutomapDartCoverV01::Whole) continue;
      ++body;
      over += letters.contains({px, py}) || beside.contains({px, py}) ? 1 : 0;
      EXPECT_EQ(screens.At(px, py), AutomapEntry(150)) << px << ", " << py;
    }
  EXPECT_GT(over, 0) << "the dart must lie on the name's letters";
  EXPECT_GT(body, 10);
}

// A note on a door, as a citizen's directions leave it, whose text is the door's name: selected, it reads by
// that name where it stands, and the map is the same as with nothing selected but for the mark's red; the
// name is not written a second time beside the mark. Another note's text is written beside its mark, on the
// left of the map, in its middle and by its right edge, where the words go before the mark, and leaves the
// door's name as it stands. Clamped by the width that a note may wrap to, the words of a mark right of the
// map's first quarter stood far to its left, by another part of the town.
TEST(Automap, WritesTheWordsOfASelectedMarkBesideItOnce) {
  for (const std::int32_t cell_x : {44, 30, 19})
    for (const std::string note_text : {"The Lantern Inn", "Meet Oskar"}) {
      SCOPED_TRACE(::testing::Message() << note_text << " at cell " << cell_x);
      auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(2.0f));
      level->PlayerCellX = -1000;
      level->BuildingLabels = {{"", cell_x, 30, "The Lantern Inn"}};
      level->Annotations = {{"mark", cell_x * 128 + 64, 30 * 128 + 64, note_text}};
      MapScreens screens;
      MapScreens unselected;
      const VuldoClassicBitmapFontV01& font = screens.input->Compositor().Font("TEENYFNT");
      const std::vector<VuldoAutomapLabelPlacementV01> placed = VuldoAutomapLabelsV01::Place(*level, font);
      ASSERT_EQ(placed.size(), 1u);
      screens.maps->ComposeAutomap(level, {.SelectedNoteId = "mark"});
      unselected.maps->ComposeAutomap(level, {});
      const VuldoClassicPointV01 mark = Maps::AutomapCellPixelCenter(*level, cell_x, 30);
      EXPECT_EQ(
          testing::TextMisses(screens.input->Canvas(), font, placed[0].Text, placed[0].At.X, placed[0].At.Y,
                              AutomapEntry(6), VuldoClassicMapLayoutV01::AutomapMapRectangle),
          0);
      EXPECT_EQ(screens.At(placed[0].Pin.X, placed[0].Pin.Y), AutomapEntry(74)) << "the door keeps its pin";
      EXPECT_EQ(screens.At(mark.X, mark.Y), AutomapEntry(150)) << "the selected mark is red";
      if (note_text == placed[0].Text) {
        std::int32_t differing = 0;
        const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
        for (std::int32_t y = area.Y; y < area.Bottom(); ++y)
          for (std::int32_t x = area.X; x < area.Right(); ++x)
            if (std::abs(x - mark.X) > 1 || std::abs(y - mark.Y) > 1)
              differing += screens.At(x, y) == unselected.At(x, y) ? 0 : 1;
        EXPECT_EQ(differing, 0) << "the map changed with the mark chosen";
        continue;
      }
      // Where the words stand on the row below the mark, and how far their nearer end lies from it.
      const std::int32_t width = font.Measure(note_text);
      std::optional<std::int32_t> written;
      for (std::int32_t x = 25; x + width <= 205 && !written; ++x)
        if (testing::TextMisses(screens.input->Canvas(), font, note_text, x, mark.Y + 4, AutomapEntry(6)) ==
            0)
          written = x;
      ASSERT_TRUE(written.has_value()) << "the words are not written below the mark";
      const std::int32_t off = *written > mark.X ? *written - mark.X : mark.X - (*written + width);
      EXPECT_LE(off, 4) << "the words stand " << off << " pixels from the mark";
    }
}

// A selected mark's words keep the player's dart whole as a name does: where the player stands by the mark,
// each letter is dark on the page, and where the dart lies on it the dart is drawn as it is with nothing
// selected.
TEST(Automap, WritesASelectedMarksWordsOverTheDart) {
  const auto compose = [](bool selected) {
    auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(3.0f));
    level->PlayerCellX = 28;
    level->PlayerCellY = 31;
    level->Annotations = {{"mark", 30 * 128 + 64, 30 * 128 + 64, "Meet Oskar here"}};
    auto screens = std::make_unique<MapScreens>();
    screens->maps->ComposeAutomap(level, {.SelectedNoteId = selected ? "mark" : ""});
    return std::pair{std::move(screens), Maps::AutomapCellPixelCenter(*level, 30, 30)};
  };
  const auto [screens, mark] = compose(true);
  const auto [bare, unused] = compose(false);
  const VuldoClassicBitmapFontV01& font = screens->input->Compositor().Font("TEENYFNT");
  const VuldoColor32 page{1, 1, 1, 255};
  std::int32_t covered = 0;
  std::int32_t pen = mark.X + 4;
  for (const char ch : std::string_view("Meet Oskar here")) {
    for (std::int32_t row = 0; row < font.Height(); ++row)
      for (std::int32_t column = 0; column < font.RasterWidth(ch); ++column) {
        if (!font.Pixel(ch, column, row)) continue;
        const std::int32_t x = pen + column;
        const std::int32_t y = mark.Y + 4 + row;
        // The dart's ring takes a share of what lies under it; its body and the bare page are whole.
        const VuldoColor32 under = bare->At(x, y);
        if (under == AutomapEntry(150)) {
          ++covered;
          EXPECT_EQ(screens->At(x, y), under) << ch << " at " << x << ", " << y;
        } else if (under == page) {
          EXPECT_EQ(screens->At(x, y), AutomapEntry(6)) << ch << " at " << x << ", " << y;
        }
      }
    pen += font.Advance(ch);
  }
  EXPECT_GT(covered, 0) << "the dart must lie under the words for the check to mean anything";
}

// In a town shown whole at a pixel a cell, a selected mark's words wrap to stay inside the town's wall, which
// stays whole: on one line they ran on over it and wiped it.
TEST(Automap, KeepsASelectedMarksWordsInsideTheTownsWall) {
  const auto compose = [](bool selected) {
    auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(0.5f));
    level->SettlementMode = true;
    level->MapWidth = 60;
    level->MapHeight = 60;
    level->PlayerCellX = -1000;
    testing::AddAutomapCells(*level, Visual::Wall, 0, 0, 59, 0);
    testing::AddAutomapCells(*level, Visual::Wall, 0, 59, 59, 59);
    testing::AddAutomapCells(*level, Visual::Wall, 0, 1, 0, 58);
    testing::AddAutomapCells(*level, Visual::Wall, 59, 1, 59, 58);
    testing::AddAutomapCells(*level, Visual::Walkable, 1, 1, 58, 58);
    level->Annotations = {{"mark", 25 * 128 + 64, 30 * 128 + 64, "Meet Oskar by the old well at noon"}};
    auto screens = std::make_unique<MapScreens>();
    screens->maps->ComposeAutomap(level, {.SelectedNoteId = selected ? "mark" : ""});
    return std::pair{std::move(screens), *level};
  };
  const auto [screens, level] = compose(true);
  const auto [bare, unused] = compose(false);
  std::int32_t wall = 0;
  for (const std::int32_t cell_x : {0, 59})
    for (std::int32_t cell_y = 0; cell_y < 60; ++cell_y) {
      const VuldoNativeRectV01 cell = Maps::AutomapCellRectangle(level, cell_x, cell_y);
      for (std::int32_t y = cell.Y; y < cell.Bottom(); ++y)
        for (std::int32_t x = cell.X; x < cell.Right(); ++x) {
          wall += bare->At(x, y) != VuldoColor32{1, 1, 1, 255} ? 1 : 0;
          EXPECT_EQ(screens->At(x, y), bare->At(x, y)) << x << ", " << y;
        }
    }
  EXPECT_GT(wall, 50) << "the wall must be drawn for the check to mean anything";
}

// A selected mark's words and a building's name never lie on one another: a citizen's mark written over an
// inn's name beside it left neither readable. Marks to the left, right, above and below the inn's name, and
// one by the map's right edge, whose words go before it; the inn's name reads whole or is not written at all,
// and the mark's words read whole.
TEST(Automap, WritesNoNameUnderTheWordsOfASelectedMark) {
  const std::string inn = "The Iron Hare Inn";
  const std::string note_text = "Mages Guild";
  struct Case {
    std::int32_t door_x;
    std::int32_t mark_dx;
    std::int32_t mark_dy;
  };
  std::int32_t clashes = 0;
  for (const Case c :
       {Case{30, 3, -3}, Case{30, -3, -3}, Case{30, 0, -2}, Case{30, 2, -4}, Case{19, -3, -3}}) {
    SCOPED_TRACE(::testing::Message()
                 << "door " << c.door_x << ", mark off it " << c.mark_dx << ", " << c.mark_dy);
    MapScreens screens;
    const VuldoClassicBitmapFontV01& font = screens.input->Compositor().Font("TEENYFNT");
    auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(2.0f));
    level->PlayerCellX = -1000;
    level->BuildingLabels = {{"", c.door_x, 30, inn}};
    const std::int32_t mark_x = c.door_x + c.mark_dx;
    const std::int32_t mark_y = 30 + c.mark_dy;
    level->Annotations = {{"mark", mark_x * 128 + 64, mark_y * 128 + 64, note_text}};
    const std::vector<VuldoAutomapLabelPlacementV01> placed = VuldoAutomapLabelsV01::Place(*level, font);
    ASSERT_EQ(placed.size(), 1u);
    screens.maps->ComposeAutomap(level, {.SelectedNoteId = "mark"});
    const VuldoClassicPointV01 mark = Maps::AutomapCellPixelCenter(*level, mark_x, mark_y);
    const std::int32_t width = font.Measure(note_text);
    std::optional<std::int32_t> words_x;
    for (std::int32_t x = 25; x + width <= 205 && !words_x; ++x)
      if (testing::TextMisses(screens.input->Canvas(), font, note_text, x, mark.Y + 4, AutomapEntry(6)) == 0)
        words_x = x;
    ASSERT_TRUE(words_x.has_value()) << "the mark's words do not read whole";
    // The inn's letters that stand off the words' patch, a space's width about them.
    const VuldoNativeRectV01 words{*words_x - 4, mark.Y + 4 - 2, width + 8, font.Height() + 4};
    const bool clash = Intersect(words, placed[0].Patch).Width > 0;
    clashes += clash ? 1 : 0;
    std::int32_t inked = 0;
    std::int32_t missing = 0;
    std::int32_t x = placed[0].At.X;
    for (const char ch : placed[0].Text) {
      for (std::int32_t row = 0; row < font.Height(); ++row)
        for (std::int32_t column = 0; column < font.RasterWidth(ch); ++column) {
          const VuldoClassicPointV01 at{x + column, placed[0].At.Y + row};
          if (!font.Pixel(ch, column, row) || words.Contains(at)) continue;
          (screens.At(at.X, at.Y) == AutomapEntry(6) ? inked : missing) += 1;
        }
      x += font.Advance(ch);
    }
    if (clash)
      EXPECT_EQ(inked, 0) << "a piece of the inn's name stands by the mark's words";
    else
      EXPECT_EQ(missing, 0) << "the inn's name, apart from the words, does not read whole";
    EXPECT_EQ(screens.At(placed[0].Pin.X, placed[0].Pin.Y), AutomapEntry(74)) << "the door keeps its pin";
  }
  EXPECT_GE(clashes, 3) << "the marks must lie on the inn's name for the check to mean anything";
}

// Walls stand a space's width off a name's letters on its rows: a wall line a letter's gap after the name
// read as one more letter of it ("Tavern]"). A block of houses, whose wall lines run every way, about a door,
// so that the name stands among walls wherever it goes.
TEST(Automap, KeepsWallsASpaceOffTheEndsOfAName) {
  auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(3.0f));
  level->PlayerCellX = 20;
  level->PlayerCellY = 30;
  for (std::int32_t y = 22; y < 39; ++y)
    for (std::int32_t x = 25; x <= 55; ++x) {
      VuldoAutomapProjectionCellV02 cell =
          testing::AutomapCell((x + y) % 2 == 0 ? Visual::Wall : Visual::Walkable, 21, "0");
      cell.X = x;
      cell.Y = y;
      level->VisibleCells.push_back(cell);
    }
  MapScreens screens;
  const VuldoClassicBitmapFontV01& font = screens.input->Compositor().Font("TEENYFNT");
  const std::string text = "Tavern";
  // The name's inked columns from its first letter's left to its last letter's right, and a space beyond.
  std::int32_t first = 1000, last = -1, left = 0;
  for (const char ch : text) {
    for (std::int32_t column = 0; column < font.RasterWidth(ch); ++column)
      for (std::int32_t row = 0; row < font.Height(); ++row)
        if (font.Pixel(ch, column, row)) {
          first = std::min(first, left + column);
          last = std::max(last, left + column);
        }
    left += font.Advance(ch);
  }
  const std::int32_t space = font.Advance(U' ');
  level->BuildingLabels = {{"", 40, 30, text}};
  const std::vector<VuldoAutomapLabelPlacementV01> placed = VuldoAutomapLabelsV01::Place(*level, font);
  ASSERT_EQ(placed.size(), 1u);
  const VuldoClassicPointV01 at = placed[0].At;
  const auto walls_beside = [&] {
    std::int32_t found = 0;
    for (std::int32_t y = at.Y; y < at.Y + font.Height(); ++y)
      for (std::int32_t x = at.X + first - space; x <= at.X + last + space; ++x)
        found += screens.At(x, y) == AutomapEntry(53) ? 1 : 0;
    return found;
  };
  auto bare = std::make_shared<VuldoAutomapProjectionV02>(*level);
  bare->BuildingLabels.clear();
  screens.maps->ComposeAutomap(bare, {});
  ASSERT_GT(walls_beside(), 0) << "walls must run where the name stands for the check to mean anything";
  screens.maps->ComposeAutomap(level, {});
  EXPECT_EQ(testing::TextMisses(screens.input->Canvas(), font, text, at.X, at.Y, AutomapEntry(6)), 0);
  EXPECT_EQ(walls_beside(), 0);
}

// A wall's end that a name's page cuts short, a corner or a few pixels of line by its letters, read as a
// stray mark of the name ("_Chapel"): the page beneath the name takes it in, and a wall that runs on stays.
// Among houses of a cell each, at a town's four pixels a cell, every house that the name's page touches goes
// whole, but for those by the pin on the name's door, and every other stands; along a street between two
// long rows of houses, the rows' lines run on up to the name's page.
TEST(Automap, TakesInTheWallEndsThatANameCutShort) {
  const VuldoColor32 wall = AutomapEntry(53);
  struct Drawn {
    MapScreens Named;
    MapScreens Bare;
    VuldoNativeRectV01 Cleared;
    VuldoNativeRectV01 Pin;
  };
  const auto draw = [&](const std::shared_ptr<VuldoAutomapProjectionV02>& level, Drawn& drawn) {
    const VuldoClassicBitmapFontV01& font = drawn.Named.input->Compositor().Font("TEENYFNT");
    level->BuildingLabels = {{"", 40, 30, "Tavern"}};
    const std::vector<VuldoAutomapLabelPlacementV01> placed = VuldoAutomapLabelsV01::Place(*level, font);
    ASSERT_EQ(placed.size(), 1u);
    drawn.Cleared = Intersect(VuldoAutomapLabelsV01::Clearing(placed[0], font),
                              VuldoAutomapLabelsV01::TownInside(*level));
    drawn.Pin = placed[0].Pin;
    drawn.Named.maps->ComposeAutomap(level, {});
    auto bare = std::make_shared<VuldoAutomapProjectionV02>(*level);
    bare->BuildingLabels.clear();
    drawn.Bare.maps->ComposeAutomap(bare, {});
  };
  const auto grown = [](const VuldoNativeRectV01& r, std::int32_t x, std::int32_t y) {
    return VuldoNativeRectV01{r.X - x, r.Y - y, r.Width + 2 * x, r.Height + 2 * y};
  };

  auto houses = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(2.0f));
  houses->PlayerCellX = -1000;
  for (std::int32_t y = 22; y < 39; ++y)
    for (std::int32_t x = 25; x <= 55; ++x) {
      VuldoAutomapProjectionCellV02 cell =
          testing::AutomapCell((x + y) % 2 == 0 ? Visual::Wall : Visual::Walkable, 21, "0");
      cell.X = x;
      cell.Y = y;
      houses->VisibleCells.push_back(cell);
    }
  Drawn among;
  draw(houses, among);
  std::int32_t gone = 0, standing = 0, pinned = 0;
  for (const VuldoAutomapProjectionCellV02& cell : houses->VisibleCells) {
    if (cell.Visual != Visual::Wall) continue;
    const VuldoNativeRectV01 r = Maps::AutomapCellRectangle(*houses, cell.X, cell.Y);
    const auto beside = [&](const VuldoNativeRectV01& area) {
      return Intersect(grown(r, 1, 0), area).Width > 0 || Intersect(grown(r, 0, 1), area).Width > 0;
    };
    const bool touches = beside(among.Cleared);
    const bool by_pin = beside(grown(among.Pin, 1, 1));
    const bool apart = Intersect(grown(r, 2, 2), among.Cleared).Width == 0 &&
                       Intersect(grown(r, 2, 2), grown(among.Pin, 1, 1)).Width == 0;
    if (!touches && !apart) continue;
    bool drawn_bare = false, same = true, walls = false;
    for (std::int32_t y = r.Y; y < r.Bottom(); ++y)
      for (std::int32_t x = r.X; x < r.Right(); ++x) {
        drawn_bare = drawn_bare || among.Bare.At(x, y) == wall;
        same = same && among.Named.At(x, y) == among.Bare.At(x, y);
        walls = walls || (!among.Cleared.Contains({x, y}) && among.Named.At(x, y) == wall);
      }
    if (!drawn_bare) continue;
    const std::string where = fmt::format("house at {},{}", cell.X, cell.Y);
    if (touches && by_pin) {
      EXPECT_TRUE(walls) << where;
      ++pinned;
    } else if (touches) {
      EXPECT_FALSE(walls) << where;
      ++gone;
    } else {
      EXPECT_TRUE(same) << where;
      ++standing;
    }
  }
  EXPECT_GT(gone, 0) << "the name's page must touch houses for the check to mean anything";
  EXPECT_GT(pinned, 0);
  EXPECT_GT(standing, 20);

  auto street = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(2.0f));
  street->PlayerCellX = -1000;
  testing::AddAutomapCells(*street, Visual::Wall, 25, 24, 55, 28);
  testing::AddAutomapCells(*street, Visual::Walkable, 25, 29, 55, 29);
  testing::AddAutomapCells(*street, Visual::Wall, 25, 30, 55, 35);
  Drawn along;
  draw(street, along);
  std::int32_t ends = 0;
  for (std::int32_t y = along.Cleared.Y; y < along.Cleared.Bottom(); ++y)
    for (const std::int32_t x : {along.Cleared.X - 1, along.Cleared.Right()}) {
      if (along.Bare.At(x, y) != wall) continue;
      EXPECT_EQ(along.Named.At(x, y), wall) << x << ", " << y;
      ++ends;
    }
  EXPECT_GT(ends, 0) << "a row's line must cross the name for the check to mean anything";
}

// A name stands where it hides none of the town's walls, a few pixels farther off its door where the
// place beside the door would lie on them. The door is in a house's front, the street before it open but
// for a short piece of wall a cell beyond the door and beside it, such as a well's: on its short stem below
// the door the name's page wiped that piece whole, and above the door it lies on the house. It stands below
// the piece, its stem running past it, by its door, and every pixel of the piece stays.
TEST(Automap, KeepsAShortPieceOfWallBeforeADoorWhole) {
  const VuldoColor32 wall = AutomapEntry(53);
  auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(1.5f));
  level->PlayerCellX = -1000;
  testing::AddAutomapCells(*level, Visual::Wall, 24, 22, 40, 30);
  testing::AddAutomapCells(*level, Visual::Walkable, 16, 31, 48, 44);
  std::erase_if(level->VisibleCells, [](const auto& cell) {
    return (cell.X == 32 && cell.Y == 30) || (cell.X == 31 && cell.Y == 32);
  });
  testing::AddAutomapCells(*level, Visual::Wall, 31, 32, 31, 32);
  testing::AddAutomapCells(*level, Visual::DoorClosed, 32, 30, 32, 30);
  level->BuildingLabels = {{"", 32, 30, "Tavern"}};
  MapScreens screens;
  const VuldoClassicBitmapFontV01& font = screens.input->Compositor().Font("TEENYFNT");
  auto bare = std::make_shared<VuldoAutomapProjectionV02>(*level);
  bare->BuildingLabels.clear();
  screens.maps->ComposeAutomap(bare, {});
  const VuldoNativeRectV01 piece = Maps::AutomapCellRectangle(*level, 31, 32);
  std::vector<std::pair<std::int32_t, std::int32_t>> lines;
  for (std::int32_t y = piece.Y; y < piece.Bottom(); ++y)
    for (std::int32_t x = piece.X; x < piece.Right(); ++x)
      if (screens.At(x, y) == wall) lines.emplace_back(x, y);
  ASSERT_FALSE(lines.empty()) << "the piece of wall must be drawn for the check to mean anything";
  const std::vector<VuldoAutomapLabelPlacementV01> placed = VuldoAutomapLabelsV01::Place(*level, font);
  ASSERT_EQ(placed.size(), 1u);
  const VuldoAutomapLabelPlacementV01& name = placed[0];
  const VuldoClassicPointV01 door = Maps::AutomapCellPixelCenter(*level, 32, 30);
  EXPECT_TRUE(name.Patch.X <= door.X && door.X < name.Patch.Right()) << "the name must stand by its door";
  EXPECT_GE(name.Patch.Y, piece.Bottom()) << "the name must stand beyond the piece of wall";
  EXPECT_EQ(name.Stem.Y, name.Pin.Bottom());
  EXPECT_EQ(name.Stem.Bottom(), name.Patch.Y);
  screens.maps->ComposeAutomap(level, {});
  EXPECT_EQ(
      testing::TextMisses(screens.input->Canvas(), font, "Tavern", name.At.X, name.At.Y, AutomapEntry(6)), 0);
  for (const auto& [x, y] : lines) EXPECT_EQ(screens.At(x, y), wall) << x << ", " << y;
}

// Where the street by a door is narrower than a name, the name stands a few cells farther off, on the first
// street wide enough for it, rather than on the walls by the door. The door opens on a lane of three cells
// between two blocks of houses, as a guild's in a town, at three pixels a cell: every place beside the door
// lies on the lane's walls, and a stem a line longer left the name there. It stands on the wide street at
// the lane's foot, its stem running down from its door, and every pixel of wall that the map draws without
// it stays.
TEST(Automap, StandsANameOnTheWideStreetAFewCellsFromItsDoor) {
  const VuldoColor32 wall = AutomapEntry(53);
  auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(1.5f));
  level->PlayerCellX = -1000;
  testing::AddAutomapCells(*level, Visual::Wall, 12, 16, 52, 38);
  std::erase_if(level->VisibleCells,
                [](const auto& cell) { return cell.X >= 30 && cell.X <= 32 && cell.Y >= 16; });
  testing::AddAutomapCells(*level, Visual::Walkable, 30, 16, 32, 38);
  testing::AddAutomapCells(*level, Visual::Walkable, 12, 39, 52, 50);
  std::erase_if(level->VisibleCells, [](const auto& cell) { return cell.X == 33 && cell.Y == 34; });
  testing::AddAutomapCells(*level, Visual::DoorClosed, 33, 34, 33, 34);
  level->BuildingLabels = {{"", 33, 34, "Mages Guild"}};
  MapScreens screens;
  const VuldoClassicBitmapFontV01& font = screens.input->Compositor().Font("TEENYFNT");
  auto bare = std::make_shared<VuldoAutomapProjectionV02>(*level);
  bare->BuildingLabels.clear();
  screens.maps->ComposeAutomap(bare, {});
  std::vector<std::pair<std::int32_t, std::int32_t>> lines;
  const VuldoNativeRectV01& map = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  for (std::int32_t y = map.Y; y < map.Bottom(); ++y)
    for (std::int32_t x = map.X; x < map.Right(); ++x)
      if (screens.At(x, y) == wall) lines.emplace_back(x, y);
  ASSERT_FALSE(lines.empty());
  const std::vector<VuldoAutomapLabelPlacementV01> placed = VuldoAutomapLabelsV01::Place(*level, font);
  ASSERT_EQ(placed.size(), 1u);
  const VuldoAutomapLabelPlacementV01& name = placed[0];
  const VuldoClassicPointV01 door = Maps::AutomapCellPixelCenter(*level, 33, 34);
  EXPECT_TRUE(name.Patch.X <= door.X && door.X < name.Patch.Right()) << "the name must stand by its door";
  EXPECT_GE(name.Patch.Y, Maps::AutomapCellRectangle(*level, 33, 39).Y) << "on the wide street";
  EXPECT_EQ(name.Stem.Y, name.Pin.Bottom());
  EXPECT_EQ(name.Stem.Bottom(), name.Patch.Y);
  screens.maps->ComposeAutomap(level, {});
  EXPECT_EQ(testing::TextMisses(screens.input->Canvas(), font, "Mages Guild", name.At.X, name.At.Y,
                                AutomapEntry(6)),
            0);
  // The door's pin, on its ring of bare page, and the stem cross the walls by the door; nothing else does.
  const VuldoNativeRectV01 pin{name.Pin.X - 1, name.Pin.Y - 1, name.Pin.Width + 2, name.Pin.Height + 2};
  std::int32_t wiped = 0;
  for (const auto& [x, y] : lines)
    if (!pin.Contains({x, y}) && !name.Stem.Contains({x, y})) wiped += screens.At(x, y) == wall ? 0 : 1;
  EXPECT_EQ(wiped, 0);
  // With the door by the page's foot, the page's edge cuts the name there: it slides across its door, and
  // stands as near it as any name. On its long stem above the door it stood far off, and where another
  // name lay there, the map left it out.
  const VuldoNativeRectV01& page = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  auto by_the_foot = std::make_shared<VuldoAutomapProjectionV02>(*level);
  by_the_foot->PanY = static_cast<float>((page.Y + page.Height * 0.5 - (page.Bottom() - 10)) / 3 + 34 -
                                         (level->MapHeight - 1) * 0.5);
  const std::vector<VuldoAutomapLabelPlacementV01> slid = VuldoAutomapLabelsV01::Place(*by_the_foot, font);
  ASSERT_EQ(slid.size(), 1u);
  const VuldoClassicPointV01 door_by_the_foot = Maps::AutomapCellPixelCenter(*by_the_foot, 33, 34);
  ASSERT_GE(door_by_the_foot.Y, page.Bottom() - 12);
  EXPECT_TRUE(slid[0].Slid);
  EXPECT_TRUE(slid[0].Patch.X <= door_by_the_foot.X && door_by_the_foot.X < slid[0].Patch.Right());
  EXPECT_EQ(slid[0].Stem.Bottom(), slid[0].Pin.Y);
  EXPECT_EQ(slid[0].Stem.Height, VuldoAutomapLabelsV01::StemLength);
}

// The patch under a name is the page as it lies at that very place: on a page whose every row has a colour
// of its own, a name at the foot of the map clears its patch to the rows it stands on.
TEST(Automap, ClearsANamesPatchToThePageBeneathIt) {
  const auto row = [](std::int32_t y) {
    return VuldoColor32{static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(200 - y), 7, 255};
  };
  std::vector<VuldoColor32> bottom_up(64000);
  for (std::int32_t y = 0; y < 200; ++y)
    for (std::int32_t x = 0; x < 320; ++x) bottom_up[VuldoClassicLogicalCanvasV01::Index(x, y)] = row(y);
  MapScreens screens(true, VuldoClassicPictures::FromBottomUp("AUTOMAP__texture-0", 320, 200, bottom_up));
  auto level = std::make_shared<VuldoAutomapProjectionV02>(testing::AutomapLevel(3.0f));
  level->PlayerCellX = 20;
  level->PlayerCellY = 22;
  level->BuildingLabels = {{"", 35, 41, "Tavern"}};
  screens.maps->ComposeAutomap(level, {});
  const VuldoClassicBitmapFontV01& font = screens.input->Compositor().Font("TEENYFNT");
  const std::vector<VuldoAutomapLabelPlacementV01> placed = VuldoAutomapLabelsV01::Place(*level, font);
  ASSERT_EQ(placed.size(), 1u);
  ASSERT_GT(placed[0].Patch.Bottom(), 150) << "the name must stand where the page's rows mirrored differ";
  const VuldoNativeRectV01 patch = placed[0].Patch;
  for (std::int32_t y = patch.Y; y < patch.Bottom(); ++y) {
    // The patch's left column runs beside the letters, clear of them and of their shadow.
    EXPECT_EQ(screens.At(patch.X, y), row(y)) << y;
  }
}

// Without a map the screen says so where the full automap has its title, clear of the tabs.
TEST(Automap, WithoutAMapItsMessageStandsInTheTitleBox) {
  MapScreens screens;
  screens.maps->ComposeAutomap("No local map", "", "", false, false);
  const VuldoClassicBitmapFontV01& font = screens.input->Compositor().Font("VULDOFNT");
  EXPECT_EQ(testing::TextMisses(screens.input->Canvas(), font, "No local map",
                                122 - font.Measure("No local map") / 2, 20, Maps::SheetChoice),
            0);
  const VuldoNativeRectV01 world_tab = VuldoClassicMapLayoutV01::MapWorldTabRectangle;
  for (std::int32_t y = world_tab.Y; y < world_tab.YMax(); ++y)
    for (std::int32_t x = world_tab.X; x < world_tab.XMax(); ++x)
      ASSERT_NE(screens.At(x, y), Maps::SheetChoice) << x << "," << y;
}

TEST(WorldMap, ShowsNeitherButtonsNorInformationOnTheContinent) {
  MapScreens screens;
  EXPECT_VULDO_ERROR(screens.maps->WorldMapPresentationFrame(), ErrorKind::InvalidOperation,
                     "WORLD_MAP_PRESENTATION_NOT_COMPOSED");
  VuldoClassicWorldMapViewV01 view;
  view.State.State = VuldoWorldMapStateV01::ContinentalMap;
  view.SelectedButton = VuldoSourceWorldMapButtonV01::Travel;
  screens.maps->ComposeWorldMap(view);
  EXPECT_TRUE(screens.input->WorldMapPresentationActive());
  EXPECT_EQ(screens.maps->WorldMapPresentationFrame().size(), 64000u);
  EXPECT_EQ(Maps::WorldMapPresentationInformationRectangle(VuldoWorldMapStateV01::ContinentalMap),
            VuldoNativeRectV01{});
  EXPECT_EQ(Maps::WorldMapPresentationInformationRectangle(VuldoWorldMapStateV01::LocationSearch),
            (VuldoNativeRectV01{8, 20, 304, 48}));
  const struct {
    VuldoClassicPointV01 Point;
    VuldoSourceWorldMapButtonV01 Button;
  } cases[] = {{{53, 167}, VuldoSourceWorldMapButtonV01::Travel},
               {{51, 194}, VuldoSourceWorldMapButtonV01::Search},
               {{52, 194}, VuldoSourceWorldMapButtonV01::None},
               {{89, 194}, VuldoSourceWorldMapButtonV01::Exit},
               {{90, 194}, VuldoSourceWorldMapButtonV01::None}};
  for (const auto& c : cases) EXPECT_EQ(Maps::SourceWorldMapButtonAt(c.Point), c.Button);
}

TEST(WorldMap, MarksWhereThePlayerIsOnTheContinentToo) {
  constexpr VuldoColor32 White{255, 255, 255, 255};
  const VuldoClassicPointV01 here{140, 90};
  // The four ticks point in from five pixels around the place; its own pixel stays the map's.
  const VuldoClassicPointV01 ticks[] = {
      {here.X - 6, here.Y}, {here.X + 6, here.Y}, {here.X, here.Y - 6}, {here.X, here.Y + 6}};
  for (const bool marked : {false, true}) {
    MapScreens screens;
    VuldoClassicWorldMapViewV01 view;
    view.State.State = VuldoWorldMapStateV01::ContinentalMap;
    if (marked) view.CurrentContinentalPoint = VuldoContinentalPointV01{here.X, here.Y};
    screens.maps->ComposeWorldMap(view);
    for (const VuldoClassicPointV01& tick : ticks)
      EXPECT_EQ(screens.At(tick.X, tick.Y) == White, marked) << marked << " " << tick.X << "," << tick.Y;
    EXPECT_NE(screens.At(here.X, here.Y), White);
  }
}

// The ticks keep off the provinces' names, as the continent's picture writes them where their labels lie,
// and stay at one distance from the place so that they read as one mark. A tick that would cross a name, the
// own province's or a neighbour's, is left out; a town just above its province's name kept its bottom tick
// far below the name, apart from the other three. Where fewer than two would be left, all stand out together
// until two stand clear.
TEST(WorldMap, TheMarkOnTheContinentKeepsOffTheProvincesNames) {
  constexpr VuldoColor32 White{255, 255, 255, 255};
  constexpr VuldoColor32 Plate{90, 60, 30, 255};
  const VuldoClassicPointV01 here{130, 82};
  // The own province's name under the place, and the neighbours' left of it, above it and right of it.
  const VuldoNativeRectV01 own{120, 84, 40, 12};
  const VuldoNativeRectV01 left{100, 78, 24, 8};
  const VuldoNativeRectV01 above{124, 68, 12, 8};
  const VuldoNativeRectV01 right{136, 78, 20, 4};
  const struct {
    const char* Name;
    std::vector<VuldoNativeRectV01> Neighbours;
    std::vector<VuldoClassicPointV01> Ticks;
    std::vector<VuldoClassicPointV01> Bare;
  } cases[] = {
      {"off the own name",
       {},
       {{here.X - 6, here.Y}, {here.X + 6, here.Y}, {here.X, here.Y - 6}},
       {{here.X, here.Y + 6}, {here.X, own.YMax() + 1}}},
      {"off a neighbour's name too",
       {left},
       {{here.X + 6, here.Y}, {here.X, here.Y - 6}},
       {{here.X - 6, here.Y}, {left.X - 2, here.Y}, {here.X, own.YMax() + 1}}},
      // The bottom tick clears the own name from 14 pixels out and the top one the upper name from 15, so
      // both stand 15 out; the left and right ones, clear only further out, are left out.
      {"out together where one tick would be left",
       {left, above, right},
       {{here.X, here.Y - 16}, {here.X, here.Y + 16}},
       {{here.X, here.Y + 15}, {left.X - 2, here.Y}, {right.XMax() + 1, here.Y}}},
  };
  for (const auto& c : cases)
    for (const bool chosen : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.Name << (chosen ? ", chosen" : ""));
      // Each province's rectangle is its label's, so that the label stands just there.
      std::vector<VuldoNativeRectV01> names{own};
      names.insert(names.end(), c.Neighbours.begin(), c.Neighbours.end());
      std::vector<VuldoProvinceDefinitionV01> provinces(names.size());
      std::vector<VuldoClassicPicture> labels;
      for (std::size_t i = 0; i < names.size(); ++i) {
        provinces[i].ProvinceIndex = static_cast<std::int32_t>(i);
        provinces[i].ContinentalX = names[i].X;
        provinces[i].ContinentalY = names[i].Y;
        provinces[i].ContinentalWidth = names[i].Width;
        provinces[i].ContinentalHeight = names[i].Height;
        labels.push_back(testing::SolidPicture(fmt::format("OUTPROV__texture-{}", i), names[i].Width,
                                               names[i].Height, Plate));
      }
      MapScreens screens(true, nullptr, labels);
      VuldoClassicWorldMapViewV01 view;
      view.State.State = VuldoWorldMapStateV01::ContinentalMap;
      view.CurrentContinentalPoint = VuldoContinentalPointV01{here.X, here.Y};
      view.Provinces = provinces;
      if (chosen) view.Province = &provinces[0];
      screens.maps->ComposeWorldMap(view);
      for (const VuldoNativeRectV01& name : names)
        for (std::int32_t y = name.Y; y < name.YMax(); ++y)
          for (std::int32_t x = name.X; x < name.XMax(); ++x)
            ASSERT_NE(screens.At(x, y), White) << x << ", " << y;
      if (chosen) {
        for (std::int32_t y = own.Y; y < own.YMax(); ++y)
          for (std::int32_t x = own.X; x < own.XMax(); ++x)
            ASSERT_EQ(screens.At(x, y), Plate) << x << ", " << y;
      }
      for (const VuldoClassicPointV01& at : c.Ticks)
        EXPECT_EQ(screens.At(at.X, at.Y), White) << at.X << "," << at.Y;
      for (const VuldoClassicPointV01& at : c.Bare)
        EXPECT_NE(screens.At(at.X, at.Y), White) << at.X << "," << at.Y;
    }
}

TEST(MapTexts, CutLongTextsToEndInAnEllipsis) {
  const VuldoClassicBitmapFontV01 font("F", testing::MakeFontBytes(5, 3));  // every advance 4
  EXPECT_EQ(EnhancedTrim(font, "abcd", 16), "abcd");
  EXPECT_EQ(EnhancedTrim(font, "abcdef", 20), "ab...");
  EXPECT_EQ(EnhancedTrim(font, "abcdef", 11), "");
}

}  // namespace
}  // namespace vuldo
