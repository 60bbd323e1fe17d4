#include "classic_ui/screens/automap_labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <tuple>

#include "automap_fixture.h"
#include "base/numbers/division.h"
#include "classic_fixture.h"
#include "classic_ui/bitmap_font.h"
#include "classic_ui/screens/automap_dart.h"
#include "classic_ui/screens/map_screens.h"

namespace vuldo {

// A name as a failed comparison tells it: its text and where its patch stands.
void PrintTo(const VuldoAutomapLabelPlacementV01& name, std::ostream* out) {
  *out << '"' << name.Text << (name.Second.empty() ? "" : " / " + name.Second) << "\" at " << name.Patch.X
       << "," << name.Patch.Y << " " << name.Patch.Width << "x" << name.Patch.Height;
}

namespace {

namespace Labels = VuldoAutomapLabelsV01;
using Maps = VuldoClassicMapScreensV01;
using Visual = VuldoAutomapCellVisualV02;
using testing::AddAutomapCells;
using testing::AutomapLevel;

// The map's small font, five pixels high, as the tests' interface sources give it.
VuldoClassicBitmapFontV01 Font() { return {"TEENYFNT", testing::MakeFontBytes(5, 3)}; }

// Whether a name stands over its door: over the door's middle, or where the map's edge cuts the door before
// its middle, over the door's part on the map, which its pin keeps.
bool OverItsDoor(const VuldoAutomapLabelPlacementV01& name, const VuldoAutomapProjectionV02& view) {
  const VuldoClassicPointV01 door = Maps::AutomapCellPixelCenter(view, name.Label->X, name.Label->Y);
  if (VuldoClassicMapLayoutV01::AutomapMapRectangle.Contains(door))
    return name.Patch.X <= door.X && door.X < name.Patch.Right();
  return name.Patch.X < name.Pin.Right() && name.Pin.X < name.Patch.Right();
}

// Whether a name stands by its door: over it, or, a gate's name on the rows of its gap, across the middle row
// of its pin and beside it.
bool ByItsDoor(const VuldoAutomapLabelPlacementV01& name, const VuldoAutomapProjectionV02& view) {
  if (!name.InTheGap) return OverItsDoor(name, view);
  const VuldoClassicPointV01 door = Maps::AutomapCellPixelCenter(view, name.Label->X, name.Label->Y);
  return name.Label->Gate && name.Patch.Y <= door.Y && door.Y < name.Patch.Bottom() &&
         (name.Patch.Right() <= name.Pin.X || name.Patch.X >= name.Pin.Right());
}

// The box of the player's dart where the map shows it.
std::optional<VuldoNativeRectV01> DartBox(const VuldoAutomapProjectionV02& view) {
  const std::optional<VuldoAutomapDartOutlineV01> dart = VuldoAutomapDartV01::PlayerDart(view);
  return dart ? std::optional(VuldoAutomapDartV01::Box(*dart)) : std::nullopt;
}

// Whether a name's patch, or a pixel of page about it, or its stem lies on the dart's box.
bool MeetsDart(const VuldoNativeRectV01& patch, const VuldoNativeRectV01& stem,
               const VuldoNativeRectV01& dart) {
  const VuldoNativeRectV01 ringed{patch.X - 1, patch.Y - 1, patch.Width + 2, patch.Height + 2};
  return Intersect(ringed, dart).Width > 0 || Intersect(stem, dart).Width > 0;
}

// Down the page, then from left to right: of two doors side by side the left one on the page (the greater
// cell x) is named above its door and the other below its own, in the place that the name has with its door
// in the map's middle. A door by the map's left or right edge, whose name the edge would cut to a strip of
// letters, has its name slid along its row against that edge, over the door; one in the top row has it below
// its door, and in its own place above once the map scrolls down to it. The old map left all three unnamed.
TEST(AutomapLabels, NamesBuildingsDownThePageWhereverTheMapsEdgeCutsThem) {
  auto level = std::make_shared<VuldoAutomapProjectionV02>(AutomapLevel(3.0f));
  level->PlayerCellX = 20;
  level->PlayerCellY = 40;
  // At six pixels a cell, columns 17 to 46 and rows 21 to 42 lie on the map.
  level->BuildingLabels = {{"", 35, 30, "Tavern"},
                           {"", 36, 30, "Temple"},
                           {"", 30, 21, "Guild Hall"},
                           {"", 46, 35, "Mill"},
                           {"", 17, 25, "Smithy"}};
  const VuldoClassicBitmapFontV01 font = Font();
  const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  const auto find = [](const std::vector<VuldoAutomapLabelPlacementV01>& placed, std::string_view text) {
    const auto found =
        std::find_if(placed.begin(), placed.end(), [text](const auto& p) { return p.Text == text; });
    return found == placed.end() ? std::optional<VuldoAutomapLabelPlacementV01>() : *found;
  };
  VuldoAutomapProjectionV02 down = *level;
  down.PanY -= 3.0f;
  const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(*level, font);
  const std::vector<VuldoAutomapLabelPlacementV01> scrolled = Labels::Place(down, font);
  // Where a slid name stands: against the page's left or right edge, or below its door.
  enum class Slid { No, Left, Right, Below };
  struct Case {
    std::string_view Text;
    bool Above;
    Slid Before, Down;
  };
  for (const Case c :
       {Case{"Temple", true, Slid::No, Slid::No}, Case{"Tavern", false, Slid::No, Slid::No},
        Case{"Mill", true, Slid::Left, Slid::Left}, Case{"Smithy", true, Slid::Right, Slid::Right},
        Case{"Guild Hall", true, Slid::Below, Slid::No}}) {
    SCOPED_TRACE(c.Text);
    const auto door = std::find_if(level->BuildingLabels.begin(), level->BuildingLabels.end(),
                                   [&c](const auto& label) { return label.Text == c.Text; });
    VuldoAutomapProjectionV02 centred = *level;
    centred.PanX = static_cast<float>(door->X - (level->MapWidth - 1) * 0.5);
    centred.PanY = static_cast<float>(door->Y - (level->MapHeight - 1) * 0.5);
    const std::optional<VuldoAutomapLabelPlacementV01> middle = find(Labels::Place(centred, font), c.Text);
    ASSERT_TRUE(middle.has_value());
    const VuldoNativeRectV01 door_middle = Maps::AutomapCellRectangle(centred, door->X, door->Y);
    EXPECT_EQ(c.Above ? middle->Patch.Bottom() + Labels::StemLength : middle->Patch.Y,
              c.Above ? door_middle.Y : door_middle.Bottom() + Labels::StemLength);
    EXPECT_TRUE(middle->Patch.X <= door_middle.X && door_middle.Right() <= middle->Patch.Right());
    for (const auto& [view, names, slid] :
         {std::tuple{level.get(), &placed, c.Before}, std::tuple{&down, &scrolled, c.Down}}) {
      SCOPED_TRACE(view == &down ? "scrolled down" : "before the scroll");
      const std::optional<VuldoAutomapLabelPlacementV01> name = find(*names, c.Text);
      ASSERT_TRUE(name.has_value());
      EXPECT_EQ(name->Slid, slid != Slid::No);
      EXPECT_EQ(Intersect(name->Patch, area), name->Patch) << "a strip of the name stood";
      EXPECT_TRUE(OverItsDoor(*name, *view));
      const VuldoNativeRectV01 at = Maps::AutomapCellRectangle(*view, door->X, door->Y);
      switch (slid) {
        case Slid::No:
          EXPECT_EQ(name->Patch.X - at.X, middle->Patch.X - door_middle.X);
          EXPECT_EQ(name->Patch.Y - at.Y, middle->Patch.Y - door_middle.Y);
          break;
        case Slid::Left:
        case Slid::Right:
          EXPECT_EQ(slid == Slid::Left ? name->Patch.X : name->Patch.Right(),
                    slid == Slid::Left ? area.X : area.Right());
          EXPECT_EQ(name->Patch.Y - at.Y, middle->Patch.Y - door_middle.Y) << "off its row";
          break;
        case Slid::Below:
          EXPECT_EQ(name->Patch.Y, name->Pin.Bottom() + Labels::StemLength);
          EXPECT_EQ(name->Patch.X - at.X, middle->Patch.X - door_middle.X);
          break;
      }
    }
  }
}

// A player walks a town's street with the map centred on them at each step, at the town's opening zoom and
// the next. Every name that the map shows whole keeps its place on its door at every step, also where the
// player's dart lies on it: the places are those that the names take with the player far off the map. Names
// stepped off the dart and put out their neighbours, so that a store named at one opening was gone at the
// next and a guild's name stood in another place each time.
TEST(AutomapLabels, KeepsNamesOnTheirDoorsAsThePlayerWalks) {
  for (const float zoom : {1.0f, 1.5f}) {
    SCOPED_TRACE(::testing::Message() << "zoom " << zoom);
    const VuldoClassicBitmapFontV01 font = Font();
    VuldoAutomapProjectionV02 level = AutomapLevel(zoom);
    level.MapWidth = 96;
    const std::array<std::string, 5> names = {"Inn", "The Silver Anvil", "Temple", "Mages Guild", "Keep"};
    for (std::int32_t y = 4; y < 64; y += 5)
      for (std::int32_t x = 2 + y % 3; x < 96; x += 7)
        level.BuildingLabels.push_back({"", x, y, names[static_cast<std::size_t>((x * 3 + y) % 5)]});
    const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
    // Each name's patch and stem from its door's middle, as they stand with nobody near them.
    struct Offset {
      VuldoNativeRectV01 Patch, Stem;
      bool operator==(const Offset&) const = default;
    };
    const auto offsets = [&](const VuldoAutomapProjectionV02& view) {
      std::map<std::pair<std::int32_t, std::int32_t>, Offset> at;
      for (const VuldoAutomapLabelPlacementV01& name : Labels::Place(view, font)) {
        const VuldoClassicPointV01 door = Maps::AutomapCellPixelCenter(view, name.Label->X, name.Label->Y);
        const auto from = [&door](const VuldoNativeRectV01& r) {
          return VuldoNativeRectV01{r.X - door.X, r.Y - door.Y, r.Width, r.Height};
        };
        at[{name.Label->X, name.Label->Y}] = {from(name.Patch), from(name.Stem)};
      }
      return at;
    };
    // Those well inside the map at one of three pans, away from where the edge may move a name.
    VuldoAutomapProjectionV02 away = level;
    away.PlayerCellX = -1000;
    std::map<std::pair<std::int32_t, std::int32_t>, Offset> free;
    for (const float pan : {-30.0f, 0.0f, 30.0f}) {
      away.PanX = pan;
      const VuldoNativeRectV01 inner{area.X + 16, area.Y + 16, area.Width - 32, area.Height - 32};
      for (const auto& [door, offset] : offsets(away)) {
        const VuldoClassicPointV01 middle = Maps::AutomapCellPixelCenter(away, door.first, door.second);
        const VuldoNativeRectV01 patch{middle.X + offset.Patch.X, middle.Y + offset.Patch.Y,
                                       offset.Patch.Width, offset.Patch.Height};
        if (inner.Contains(middle) && patch.X > area.X && patch.Right() < area.Right())
          free.emplace(door, offset);
      }
    }
    ASSERT_GE(free.size(), 20u);
    std::int32_t under_the_dart = 0;
    for (std::int32_t x = 90; x >= 5; --x) {
      SCOPED_TRACE(::testing::Message() << "player at column " << x);
      VuldoAutomapProjectionV02 view = level;
      view.PlayerCellX = x;
      view.PlayerCellY = 31;
      view.PlayerFacing = 128 * (x % 4);
      view.PanX = static_cast<float>(x) - (view.MapWidth - 1) / 2.0f;
      const std::optional<VuldoNativeRectV01> dart = DartBox(view);
      ASSERT_TRUE(dart.has_value());
      const auto shown = offsets(view);
      for (const auto& [door, offset] : free) {
        const VuldoClassicPointV01 middle = Maps::AutomapCellPixelCenter(view, door.first, door.second);
        const auto at = [&middle](const VuldoNativeRectV01& r) {
          return VuldoNativeRectV01{middle.X + r.X, middle.Y + r.Y, r.Width, r.Height};
        };
        if (Intersect(at(offset.Patch), area) != at(offset.Patch) || !area.Contains(middle)) continue;
        const auto found = shown.find(door);
        ASSERT_NE(found, shown.end()) << "left out: " << door.first << ", " << door.second;
        EXPECT_EQ(found->second, offset) << "moved: " << door.first << ", " << door.second;
        under_the_dart += MeetsDart(at(offset.Patch), at(offset.Stem), *dart) ? 1 : 0;
      }
    }
    EXPECT_GE(under_the_dart, 4) << "the walk must bring the dart onto names";
  }
}

// A name stands by its own door: its middle within `ReachCells` cells of the door's across the page,
// also where the map's edge slides it, unless the town's wall leaves it no such place, and never on the
// door's cell or pin. It stands inside the wall, unless the town's part on the map is narrower than it.
// Crowded doors with long names at three zooms and three pans, which put doors against both edges of the map
// and by the wall.
TEST(AutomapLabels, KeepsEachNameByItsOwnDoor) {
  const VuldoClassicBitmapFontV01 font = Font();
  const std::array<std::string, 3> names = {"The Keen Smithy", "The Temple of the Morning Lantern", "Inn"};
  for (const float zoom : {0.5f, 1.0f, 1.5f})
    for (const float pan : {-20.0f, 0.0f, 17.0f}) {
      SCOPED_TRACE(::testing::Message() << "zoom " << zoom << ", pan " << pan);
      VuldoAutomapProjectionV02 level = AutomapLevel(zoom);
      level.PanX = pan;
      level.PlayerCellX = -1000;
      for (std::int32_t y = 2; y < 64; y += 4)
        for (std::int32_t x = y % 5; x < 64; x += 5)
          level.BuildingLabels.push_back({"", x, y, names[static_cast<std::size_t>((x + y) % 3)]});
      const std::int32_t reach = Labels::ReachCells * Maps::AutomapCellScale(level);
      // Inside the wall, the level's outer ring of cells, and the page cleared a space beyond the name.
      const std::int32_t inside_left = Maps::AutomapCellRectangle(level, 62, 1).X;
      const std::int32_t inside_right = Maps::AutomapCellRectangle(level, 1, 1).Right();
      const std::int32_t clearing = font.Advance(U' ');
      const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
      const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(level, font);
      ASSERT_GE(placed.size(), 4u);
      std::size_t within_reach = 0;
      for (const VuldoAutomapLabelPlacementV01& name : placed) {
        SCOPED_TRACE(::testing::Message() << name.Text << " at " << name.Label->X << ", " << name.Label->Y);
        const VuldoClassicPointV01 door = Maps::AutomapCellPixelCenter(level, name.Label->X, name.Label->Y);
        const std::int32_t half = font.Measure(name.Text) / 2;
        const bool by_the_wall =
            door.X - half - reach - clearing < inside_left || door.X + half + reach + clearing > inside_right;
        if (!by_the_wall) {
          EXPECT_LE(std::abs(name.At.X + half - door.X), reach);
          ++within_reach;
        }
        // Beyond the wall only where the town's part on the map is narrower than the name.
        const std::int32_t town_on_map = std::min(inside_right, area.Right()) - std::max(inside_left, area.X);
        if (name.Patch.Width <= town_on_map) {
          EXPECT_TRUE(inside_left <= name.Patch.X && name.Patch.Right() <= inside_right);
        }
        EXPECT_TRUE(OverItsDoor(name, level));
        EXPECT_EQ(Intersect(name.Patch, name.Pin).Width, 0);
        EXPECT_EQ(
            Intersect(name.Patch, Maps::AutomapCellRectangle(level, name.Label->X, name.Label->Y)).Width, 0);
      }
      // At a pixel a cell the temple's name, twice as wide as the town, reaches over its wall on a row of
      // its own: two inns are left standing within reach.
      EXPECT_GE(within_reach, 2u);
    }
}

// Zooming in keeps every name that was shown, unless its door leaves the middle of the page: on crowded
// doors a name left out at one zoom took the place of one shown at the zoom before, so the names changed
// as the map zoomed. From a town's two pixels a cell up to ten.
TEST(AutomapLabels, KeepsTheShownNamesAsTheMapZoomsIn) {
  const VuldoClassicBitmapFontV01 font = Font();
  const std::array<std::string, 4> names = {"The Keen Smithy", "Inn", "The Temple of the Morning Lantern",
                                            "The Silver Anvil"};
  VuldoAutomapProjectionV02 level = AutomapLevel(1.0f);
  level.PlayerCellX = -1000;
  for (std::int32_t y = 2; y < 64; y += 3)
    // Doors side by side take different names: two of one name four cells apart are one building's.
    for (std::int32_t x = y % 4; x < 64; x += 4)
      level.BuildingLabels.push_back({"", x, y, names[static_cast<std::size_t>((x / 4 + y) % 4)]});
  const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  const VuldoNativeRectV01 middle{area.X + 50, area.Y + 30, area.Width - 100, area.Height - 60};
  const auto shown = [&font](const VuldoAutomapProjectionV02& view) {
    std::set<std::pair<std::int32_t, std::int32_t>> doors;
    for (const VuldoAutomapLabelPlacementV01& name : Labels::Place(view, font))
      doors.insert({name.Label->X, name.Label->Y});
    return doors;
  };
  std::size_t checked = 0;
  for (float zoom = 1.0f; zoom < 5.0f; zoom += 0.5f) {
    VuldoAutomapProjectionV02 near = level;
    near.Zoom = zoom + 0.5f;
    VuldoAutomapProjectionV02 far = level;
    far.Zoom = zoom;
    const auto closer = shown(near);
    for (const auto& door : shown(far)) {
      if (!middle.Contains(Maps::AutomapCellPixelCenter(near, door.first, door.second))) continue;
      ++checked;
      EXPECT_TRUE(closer.contains(door)) << "zoom " << zoom << " to " << near.Zoom << ": the name at "
                                         << door.first << ", " << door.second << " went";
    }
  }
  EXPECT_GE(checked, 20u);
}

// At a town's two pixels a cell, the player stands on the street under a store's name, six cells east or
// west of its door, facing each way in turn: the name keeps the place that it has with the player far off,
// the dart drawn over it. So does a name against the map's left edge. Stepping off the dart, a name stood
// elsewhere at each opening, or went from the map.
TEST(AutomapLabels, ANameKeepsItsPlaceUnderThePlayersDart) {
  const VuldoClassicBitmapFontV01 font = Font();
  std::int32_t views = 0;
  const auto under_the_dart = [&](VuldoAutomapProjectionV02 level, VuldoClassicPointV01 player) {
    const std::vector<VuldoAutomapLabelPlacementV01> alone = Labels::Place(level, font);
    ASSERT_EQ(alone.size(), 1u);
    level.PlayerCellX = player.X;
    level.PlayerCellY = player.Y;
    for (const std::int32_t facing : {0, 128, 256, 384, 64}) {
      SCOPED_TRACE(::testing::Message() << "facing " << facing);
      level.PlayerFacing = facing;
      ASSERT_TRUE(MeetsDart(alone[0].Patch, alone[0].Stem, DartBox(level).value()))
          << "the dart must lie on the name";
      const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(level, font);
      ++views;
      ASSERT_EQ(placed.size(), 1u) << "the name went";
      EXPECT_EQ(placed[0].Patch, alone[0].Patch);
      EXPECT_EQ(placed[0].Stem, alone[0].Stem);
      EXPECT_EQ(placed[0].Text, alone[0].Text);
    }
  };
  for (const std::int32_t door_x : {42, 54}) {
    SCOPED_TRACE(door_x);
    VuldoAutomapProjectionV02 level = AutomapLevel(1.0f);
    level.MapWidth = 96;
    level.PlayerCellX = -1000;
    level.BuildingLabels = {{"", door_x, 32, "The Iron Forge"}};
    under_the_dart(level, {48, 32});
  }
  const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  const std::string text = "The Amber Boar Inn";
  const VuldoClassicPointV01 cell{80, 32};
  const std::int32_t width = font.Measure(text);
  for (std::int32_t scale = 1; scale <= 4; ++scale) {
    SCOPED_TRACE(::testing::Message() << scale << " pixels a cell");
    VuldoAutomapProjectionV02 level = AutomapLevel(static_cast<float>(scale) * 0.5f);
    level.MapWidth = 160;
    level.PlayerCellX = -1000;
    level.BuildingLabels = {{"", cell.X, cell.Y, text}};
    const auto pan_to = [&level, &cell, scale](VuldoClassicPointV01 want) {
      const double a = scale;
      level.PanX = static_cast<float>((want.X + cell.X * a + 0.25 - (180 * 0.5 + 25)) / a -
                                      (level.MapWidth - 1) * 0.5);
      level.PanY =
          static_cast<float>((126 * 0.5 + 40 - want.Y + cell.Y * a - 0.25) / a - (level.MapHeight - 1) * 0.5);
      ASSERT_EQ(Maps::AutomapCellPixelCenter(level, cell.X, cell.Y), want);
    };
    // The name's left end on the map's left edge.
    const VuldoClassicPointV01 middle{area.X + area.Width / 2, area.Y + area.Height / 2};
    pan_to(middle);
    const std::vector<VuldoAutomapLabelPlacementV01> centred = Labels::Place(level, font);
    ASSERT_EQ(centred.size(), 1u);
    pan_to({area.X + middle.X - centred[0].Patch.X, middle.Y});
    // The player a quarter of the name along from the door, and five pixels above.
    under_the_dart(level, {cell.X - (width / 4 + scale - 1) / scale, cell.Y - (5 + scale - 1) / scale});
  }
  EXPECT_EQ(views, 30);
}

// A store that the player has been inside is named as a place that a citizen marked is: on a street of doors
// so crowded that the name of a store nobody marked finds no place, it is named before the crowd, by its
// door.
TEST(AutomapLabels, NamesAStoreThePlayerEnteredBeforeACrowdOfDoors) {
  const VuldoClassicBitmapFontV01 font = Font();
  struct Case {
    const char* Marking;
    bool Entered;
    bool Noted;
    bool Named;
  };
  for (const Case& c : {Case{"nothing", false, false, false}, Case{"entered", true, false, true},
                        Case{"a citizen's mark", false, true, true}}) {
    SCOPED_TRACE(c.Marking);
    VuldoAutomapProjectionV02 level = AutomapLevel();
    // The whole town on the map, where no edge cuts a name.
    level.MapWidth = 56;
    // Three stores' names, so that doors side by side are not read as one building's.
    const std::array<std::string, 3> stores = {"The Sturdy Smithy", "The Keen Blade", "The Iron Anvil"};
    for (std::int32_t y = 28; y <= 36; y += 2)
      for (std::int32_t x = 26; x <= 38; x += 3)
        level.BuildingLabels.push_back({"", x, y, stores[static_cast<std::size_t>((x / 3 + y / 2) % 3)]});
    level.BuildingLabels.push_back({"", 32, 33, "The Crooked Lantern Tavern", "tavern", c.Entered});
    if (c.Noted) level.Annotations = {{"mark", 32 * 128 + 64, 33 * 128 + 64, "The Crooked Lantern Tavern"}};
    const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(level, font);
    const auto tavern = std::find_if(placed.begin(), placed.end(),
                                     [](const auto& name) { return name.Label->BuildingId == "tavern"; });
    ASSERT_EQ(tavern != placed.end(), c.Named);
    if (!c.Named) continue;
    const VuldoClassicPointV01 door = Maps::AutomapCellPixelCenter(level, 32, 33);
    EXPECT_TRUE(tavern->Patch.X <= door.X && door.X < tavern->Patch.Right());
  }
}

// A name stands on the street rather than over the houses: where its place above its door would wipe the
// outlines of the houses behind the door, it stands below on the street; where houses stand on both sides
// of the door and along to one side, it shifts to the other side, within its reach. Its cleared page covers
// none of the houses.
TEST(AutomapLabels, NamesStandOnTheStreetOffTheHouses) {
  struct Block {
    std::int32_t X0, Y0, X1, Y1;
  };
  struct Case {
    std::string_view What;
    std::vector<Block> Houses;
    bool Above;
    // The name's middle from its door's, in cells across the page (cell x grows to the left).
    std::int32_t Across;
  };
  // At six pixels a cell the door (40, 30) has "Tavern" a cell and a half each side of it, its letters
  // within one row of cells above the door's or below it.
  const std::vector<Case> cases = {
      {"houses behind the door, above it", {{30, 24, 50, 29}}, false, 0},
      {"houses below the door", {{30, 31, 50, 36}}, true, 0},
      {"houses on both sides of the door and on the page's left of it",
       {{42, 24, 50, 29}, {42, 31, 50, 36}},
       true,
       -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    VuldoAutomapProjectionV02 level = AutomapLevel(3.0f);
    level.PlayerCellX = -1000;
    for (const Block& house : c.Houses)
      AddAutomapCells(level, Visual::Wall, house.X0, house.Y0, house.X1, house.Y1);
    level.BuildingLabels = {{"", 40, 30, "Tavern"}};
    const VuldoClassicBitmapFontV01 font = Font();
    const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(level, font);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].Patch.Bottom() < placed[0].Pin.Y, c.Above);
    const VuldoClassicPointV01 door = Maps::AutomapCellPixelCenter(level, 40, 30);
    const std::int32_t middle = placed[0].At.X + font.Measure("Tavern") / 2;
    EXPECT_EQ(FloorDivide(door.X - middle + 3, 6), c.Across) << middle - door.X << " pixels along";
    const VuldoNativeRectV01 cleared = Labels::Clearing(placed[0], font);
    for (const Block& house : c.Houses)
      for (std::int32_t y = house.Y0; y <= house.Y1; ++y)
        for (std::int32_t x = house.X0; x <= house.X1; ++x)
          EXPECT_EQ(Intersect(cleared, Maps::AutomapCellRectangle(level, x, y)).Width, 0) << x << ", " << y;
  }
}

// A name keeps off the lane that leads from a door to the street on the way to the gate: its cleared page
// wiped the lane's walls, and the door read as shut in. The door opens up a lane between two houses; the
// house below it is solid, where a name covers more walls. Without the lane the name stands above the door,
// on the street; with it, below, also by the map's edge.
TEST(AutomapLabels, KeepsADoorsLaneToTheStreetOpen) {
  struct Case {
    std::string_view What;
    bool Lane;
    // The page's left edge, in cells to the left of the door.
    std::optional<std::int32_t> EdgeCells;
    bool Above;
  };
  const std::vector<Case> cases = {
      {"a door on the street", false, std::nullopt, true},
      {"a door up a lane", true, std::nullopt, false},
      {"a door up a lane by the map's edge", true, 4, false},
  };
  const VuldoClassicBitmapFontV01 font = Font();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    VuldoAutomapProjectionV02 level = AutomapLevel(1.5f);
    level.PlayerCellX = -1000;
    // The house's front wall with its door, and the solid house behind it.
    AddAutomapCells(level, Visual::Wall, 20, 30, 40, 40);
    level.VisibleCells.erase(std::remove_if(level.VisibleCells.begin(), level.VisibleCells.end(),
                                            [](const auto& cell) { return cell.X == 30 && cell.Y == 30; }),
                             level.VisibleCells.end());
    AddAutomapCells(level, Visual::Transition, 30, 30, 30, 30);
    // The lane's walls, up to the street at row 25.
    if (c.Lane) {
      AddAutomapCells(level, Visual::Wall, 20, 26, 29, 29);
      AddAutomapCells(level, Visual::Wall, 31, 26, 40, 29);
    }
    level.BuildingLabels = {{"", 30, 30, "Tavern"}, {.X = 10, .Y = 20, .Text = "Gate", .Gate = true}};
    if (c.EdgeCells) {
      // Cell x grows to the left: the page's left edge that many cells to the left of the door's middle.
      const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
      const std::int32_t scale = Maps::AutomapCellScale(level);
      level.PanX =
          static_cast<float>(30 + *c.EdgeCells - (level.MapWidth - 1) * 0.5 - (area.Width * 0.5 - 1) / scale);
    }
    const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(level, font);
    const auto tavern =
        std::find_if(placed.begin(), placed.end(), [](const auto& name) { return name.Text == "Tavern"; });
    ASSERT_NE(tavern, placed.end());
    EXPECT_EQ(tavern->Patch.Bottom() <= tavern->Pin.Y, c.Above);
    if (c.EdgeCells) {
      const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
      EXPECT_LE(tavern->Patch.X, area.X + 2) << "the name must stand against the map's edge";
    }
    const VuldoNativeRectV01 cleared = Labels::Clearing(*tavern, font);
    for (std::int32_t y = 25; y <= 29 && c.Lane; ++y)
      EXPECT_EQ(Intersect(cleared, Maps::AutomapCellRectangle(level, 30, y)).Width, 0) << "lane row " << y;
  }
}

// A name stays inside the town's wall, the level's outer ring of cells: by the wall it shifts along inside,
// against the wall, its door still under it, even for a door two cells off the wall, and a door by the top
// wall is named below it. The whole town on the page at two pixels a cell, with paper beyond the wall where
// the names ran before.
TEST(AutomapLabels, KeepsNamesInsideTheTownsWall) {
  const std::vector<std::pair<std::int32_t, std::int32_t>> doors = {{2, 30}, {61, 26}, {30, 1}, {34, 54}};
  const VuldoClassicBitmapFontV01 font = Font();
  VuldoAutomapProjectionV02 level = AutomapLevel(1.0f);
  level.MapHeight = 56;
  level.PlayerCellX = -1000;
  AddAutomapCells(level, Visual::Wall, 0, 0, 63, 0);
  AddAutomapCells(level, Visual::Wall, 0, 55, 63, 55);
  AddAutomapCells(level, Visual::Wall, 0, 1, 0, 54);
  AddAutomapCells(level, Visual::Wall, 63, 1, 63, 54);
  for (const auto& [x, y] : doors) level.BuildingLabels.push_back({"", x, y, "The Silver Anvil"});
  const VuldoNativeRectV01 first = Maps::AutomapCellRectangle(level, 62, 1);
  const VuldoNativeRectV01 last = Maps::AutomapCellRectangle(level, 1, 54);
  const VuldoNativeRectV01 inside{first.X, first.Y, last.Right() - first.X, last.Bottom() - first.Y};
  const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  const VuldoNativeRectV01 beyond{inside.X - 4, inside.Y - 4, inside.Width + 8, inside.Height + 8};
  ASSERT_EQ(Intersect(beyond, area), beyond) << "the wall and the paper beyond it must lie on the page";
  const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(level, font);
  ASSERT_EQ(placed.size(), doors.size());
  for (const VuldoAutomapLabelPlacementV01& name : placed) {
    SCOPED_TRACE(::testing::Message() << name.Label->X << ", " << name.Label->Y);
    EXPECT_EQ(Intersect(name.Patch, inside), name.Patch);
    const VuldoClassicPointV01 door = Maps::AutomapCellPixelCenter(level, name.Label->X, name.Label->Y);
    EXPECT_TRUE(name.Patch.X <= door.X && door.X < name.Patch.Right());
    // No farther along than the wall makes it: where it cuts the name's place centred on the door, the name
    // stands against it.
    const std::int32_t width = font.Measure(name.Text);
    const std::int32_t centred = door.X - width / 2;
    if (centred - 1 < inside.X) {
      EXPECT_EQ(name.Patch.X, inside.X);
    } else if (centred + width + 1 > inside.Right()) {
      EXPECT_EQ(name.Patch.Right(), inside.Right());
    }
  }
}

// As the map scrolls across a crowded town, the pan moves and drops no name: each door's name has one place
// about it at every pan, and the map shows every name that the whole town has there which stands whole on it.
// A name that the map's edge would cut slides onto the page instead: whole, over its door and apart from the
// names, stems and pins about it. Cut by an edge, a name left a strip of letters that read as nothing; left
// out, it took the streets by the edge with it.
TEST(AutomapLabels, TheMapsScrollMovesNoName) {
  using Door = std::pair<std::int32_t, std::int32_t>;
  const VuldoClassicBitmapFontV01 font = Font();
  const std::array<std::string, 4> names = {"Inn", "The Silver Anvil", "The Temple of the Lantern", "Keep"};
  const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  for (const float zoom : {1.0f, 1.5f, 3.0f, 6.0f}) {
    SCOPED_TRACE(::testing::Message() << "zoom " << zoom);
    VuldoAutomapProjectionV02 level = AutomapLevel(zoom);
    level.MapWidth = 96;
    level.MapHeight = 96;
    level.PlayerCellX = -1000;
    // Doors side by side take different names: two of one name four cells apart are one building's.
    for (std::int32_t y = 3; y < 93; y += 4)
      for (std::int32_t x = 3 + y % 5; x < 93; x += 6)
        level.BuildingLabels.push_back(
            {"", x, y, names[static_cast<std::size_t>((x / 6 + 2 * (y / 4)) % 4)]});
    // Each door's name from its door's middle, with the whole town on a page as large as it.
    struct Offset {
      std::int32_t X, Y;
      std::string Text;
      bool operator==(const Offset&) const = default;
    };
    struct Shown {
      std::map<Door, Offset> InPlace;
      std::vector<VuldoAutomapLabelPlacementV01> Slid;
    };
    // The names as the open map keeps them while it scrolls.
    VuldoAutomapTownNamesV01 kept;
    const auto shown_in = [&font, &kept](const VuldoAutomapProjectionV02& view) {
      Shown shown;
      const std::vector<VuldoAutomapLabelPlacementV01> placed = kept.Place(view, font);
      for (const VuldoAutomapLabelPlacementV01& name : placed) {
        EXPECT_EQ(Intersect(name.Patch, VuldoClassicMapLayoutV01::AutomapMapRectangle), name.Patch)
            << "a strip of " << name.Text << " stood";
        if (name.Slid) {
          shown.Slid.push_back(name);
          EXPECT_TRUE(OverItsDoor(name, view)) << name.Text << " slid off its door";
          const VuldoNativeRectV01 ringed{name.Patch.X - 1, name.Patch.Y - 1, name.Patch.Width + 2,
                                          name.Patch.Height + 2};
          for (const VuldoAutomapLabelPlacementV01& other : placed) {
            if (&other == &name) continue;
            for (const VuldoNativeRectV01& theirs : {other.Patch, other.Stem, other.Pin})
              EXPECT_EQ(Intersect(ringed, theirs).Width, 0) << name.Text << " slid onto " << other.Text;
          }
          continue;
        }
        const VuldoClassicPointV01 door = Maps::AutomapCellPixelCenter(view, name.Label->X, name.Label->Y);
        shown.InPlace[{name.Label->X, name.Label->Y}] = {name.Patch.X - door.X, name.Patch.Y - door.Y,
                                                         name.Text};
      }
      return shown;
    };
    std::size_t slid = 0;
    std::map<Door, Offset> every;
    // Each pan's names, placed once for both passes.
    std::map<float, Shown> shown_at;
    // Each pan's view outlives both passes: a slid name points at its view's labels.
    std::map<float, VuldoAutomapProjectionV02> views;
    // The first pass gathers every door's name over the pans; the second sees that each pan shows all of
    // those that lie on the map there.
    for (const bool gather : {true, false})
      for (float pan = -40.0f; pan <= 40.0f; pan += 1.0f) {
        VuldoAutomapProjectionV02& view = views.try_emplace(pan, level).first->second;
        view.PanX = pan;
        view.PanY = pan * 0.75f;
        SCOPED_TRACE(::testing::Message() << "pan " << view.PanX << ", " << view.PanY);
        if (gather) shown_at.emplace(pan, shown_in(view));
        const Shown& shown = shown_at.at(pan);
        const auto patch = [&](const Door& door, const Offset& offset) {
          const VuldoClassicPointV01 middle = Maps::AutomapCellPixelCenter(view, door.first, door.second);
          return VuldoNativeRectV01{middle.X + offset.X, middle.Y + offset.Y, font.Measure(offset.Text) + 2,
                                    font.Height() + 2};
        };
        const auto whole = [&area](const VuldoNativeRectV01& r) { return Intersect(r, area) == r; };
        if (gather) {
          for (const auto& [door, offset] : shown.InPlace) {
            const auto kept = every.emplace(door, offset).first;
            EXPECT_EQ(kept->second, offset) << "door " << door.first << ", " << door.second << " moved";
          }
          slid += shown.Slid.size();
          continue;
        }
        for (const auto& [door, offset] : every) {
          if (!whole(patch(door, offset))) continue;
          EXPECT_TRUE(shown.InPlace.contains(door))
              << "door " << door.first << ", " << door.second << " went";
        }
        // A slid name is one whose place the edge cuts.
        for (const VuldoAutomapLabelPlacementV01& name : shown.Slid)
          if (const auto own = every.find({name.Label->X, name.Label->Y}); own != every.end()) {
            EXPECT_FALSE(whole(patch(own->first, own->second))) << name.Text << " slid from a whole place";
          }
      }
    EXPECT_GE(every.size(), 10u);
    EXPECT_GE(slid, 10u) << "the scroll must bring names against the map's edges";
  }
}

// A crowded town as the map scrolls across it, the names that the open map keeps for its zoom as it pans
// (and places anew for another zoom or town) are those placed afresh at each pan, to the pixel: their texts,
// letters, patches, pins and stems. The pans take the page by whole and by part cells, and the table's
// changes to the town (a note on a door, a store entered, a house built, a building renamed, another zoom)
// each move some name, so that kept names that missed such a change would not match.
TEST(AutomapLabels, TheKeptNamesAreThosePlacedAfreshAtEveryPan) {
  const VuldoClassicBitmapFontV01 font = Font();
  const std::array<std::string, 4> names = {"Inn", "The Silver Anvil", "The Temple of the Lantern", "Keep"};
  VuldoAutomapProjectionV02 town = AutomapLevel(1.5f);
  town.MapWidth = 72;
  town.MapHeight = 72;
  town.PlayerCellX = -1000;
  for (std::int32_t y = 3; y < 69; y += 4)
    for (std::int32_t x = 3 + y % 5; x < 69; x += 6)
      town.BuildingLabels.push_back({"", x, y, names[static_cast<std::size_t>((x / 6 + 2 * (y / 4)) % 4)]});
  AddAutomapCells(town, Visual::Wall, 0, 0, 71, 0);
  AddAutomapCells(town, Visual::Wall, 20, 20, 23, 22);
  struct Change {
    std::string_view What;
    void (*Apply)(VuldoAutomapProjectionV02&);
  };
  const Change changes[] = {
      {"none", [](VuldoAutomapProjectionV02&) {}},
      {"a note on a door",
       [](VuldoAutomapProjectionV02& p) {
         p.Annotations.push_back({"note", p.BuildingLabels[40].X << 7, p.BuildingLabels[40].Y << 7, "Here"});
       }},
      {"a store entered", [](VuldoAutomapProjectionV02& p) { p.BuildingLabels[41].Entered = true; }},
      {"a house built",
       [](VuldoAutomapProjectionV02& p) { AddAutomapCells(p, Visual::Wall, 30, 30, 40, 36); }},
      {"a building renamed", [](VuldoAutomapProjectionV02& p) { p.BuildingLabels[42].Text = "Mill"; }},
      {"zoomed out", [](VuldoAutomapProjectionV02& p) { p.Zoom = 1.0f; }},
      {"zoomed in", [](VuldoAutomapProjectionV02& p) { p.Zoom = 3.0f; }},
  };
  const VuldoClassicPointV01 pans[] = {{0, 0}, {-30, -20}, {30, 25}, {7, -11}};
  const float parts[] = {0.0f, 0.3f, 0.5f, 0.85f};
  VuldoAutomapTownNamesV01 kept;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.What);
    VuldoAutomapProjectionV02 changed = town;
    change.Apply(changed);
    if (change.What != "none") {
      EXPECT_NE(Labels::Place(changed, font), Labels::Place(town, font));
    }
    for (const VuldoClassicPointV01& pan : pans)
      for (const float part : parts) {
        VuldoAutomapProjectionV02 view = changed;
        view.PanX = static_cast<float>(pan.X) + part;
        view.PanY = static_cast<float>(pan.Y) - part;
        SCOPED_TRACE(::testing::Message() << "pan " << view.PanX << ", " << view.PanY);
        const std::vector<VuldoAutomapLabelPlacementV01> afresh = Labels::Place(view, font);
        EXPECT_FALSE(afresh.empty());
        EXPECT_EQ(kept.Place(view, font), afresh);
      }
  }
}

// A marked place's name stands whenever its door is on the map with room for the name about it: at every
// zoom, with the player on its door or beside it and other doors crowding it, and as the map's edge nears it;
// it lies over its door all the while.
TEST(AutomapLabels, NamesAMarkedPlaceAtEveryZoomWhereverThePlayerStands) {
  const VuldoClassicBitmapFontV01 font = Font();
  const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  VuldoAutomapProjectionV02 level = AutomapLevel();
  for (std::int32_t y = 28; y <= 36; y += 2)
    for (std::int32_t x = 26; x <= 38; x += 3)
      level.BuildingLabels.push_back({"", x, y, "The Sturdy Smithy"});
  level.BuildingLabels.push_back({"", 32, 32, "The Crooked Lantern Tavern"});
  level.Annotations = {{"mark", 32 * 128 + 64, 32 * 128 + 64, "The Crooked Lantern Tavern"}};
  std::int32_t views = 0;
  for (float zoom = 1.5f; zoom <= 12.0f; zoom += 0.5f)
    for (const VuldoClassicPointV01 player : {VuldoClassicPointV01{32, 32}, {32, 31}, {33, 33}, {30, 32}})
      for (const float pan : {0.0f, 2.0f, 4.0f, 6.0f}) {
        VuldoAutomapProjectionV02 view = level;
        view.Zoom = zoom;
        view.PlayerCellX = player.X;
        view.PlayerCellY = player.Y;
        view.PanX = pan;
        view.PanY = -pan / 2.0f;
        const VuldoClassicPointV01 door = Maps::AutomapCellPixelCenter(view, 32, 32);
        // A name that the map's edge would cut is left out.
        const std::int32_t room = font.Measure("The Crooked Lantern Tavern") / 2 + 2;
        if (door.X < area.X + room || door.X >= area.Right() - room || door.Y < area.Y + 12 ||
            door.Y >= area.Bottom() - 12)
          continue;
        SCOPED_TRACE(::testing::Message()
                     << "zoom " << zoom << ", player " << player.X << ", " << player.Y << ", pan " << pan);
        ++views;
        const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(view, font);
        const auto tavern = std::find_if(placed.begin(), placed.end(), [](const auto& name) {
          return name.Label->X == 32 && name.Label->Y == 32;
        });
        ASSERT_NE(tavern, placed.end());
        EXPECT_TRUE(tavern->Patch.X <= door.X && door.X < tavern->Patch.Right());
      }
  EXPECT_GE(views, 200);
}

// At three to six pixels a cell, where a town's names crowd, the places that a citizen directs one to by
// their kind stand named among a crowd of stores with long names: the gates, an inn, a temple and the mages
// guild, and the store that a citizen marked. Down the page, the stores above them took their room. The
// crowd is real: some stores go unnamed. A gate by the town's wall, the way out that a newcomer looks for, is
// named too at a town's one and two pixels a cell, where no place inside the wall fits its name over its
// door, whether a citizen marked it or not.
TEST(AutomapLabels, NamesThePlacesAskedForAmongACrowdOfStores) {
  const VuldoClassicBitmapFontV01 font = Font();
  const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  const std::array<std::string, 3> stores = {"The Bright Weapon Shop", "The Sturdy Arms Shop",
                                             "The Keen Edge Outfitters"};
  VuldoAutomapProjectionV02 level = AutomapLevel();
  level.PlayerCellX = -1000;
  for (std::int32_t y = 3; y < 62; y += 3)
    for (std::int32_t x = 2 + y % 4; x < 62; x += 4)
      level.BuildingLabels.push_back(
          {.X = x, .Y = y, .Text = stores[static_cast<std::size_t>((x + y) % 3)], .BuildingFamily = "EQUIP"});
  // Each on a street of its own, five rows from the next.
  const std::vector<VuldoAutomapBuildingLabelV02> asked = {
      {.X = 1, .Y = 27, .Text = "City gates", .Gate = true},
      {.X = 27, .Y = 22, .Text = "The Amber Boar Inn", .BuildingFamily = "TAVERN"},
      {.X = 37, .Y = 32, .Text = "The Shrine of the Dawn", .BuildingFamily = "TEMPLE"},
      {.X = 29, .Y = 37, .Text = "Mages Guild", .BuildingFamily = "MAGE"}};
  level.BuildingLabels.insert(level.BuildingLabels.end(), asked.begin(), asked.end());
  // The store that a citizen marked.
  const auto marked = std::find_if(level.BuildingLabels.begin(), level.BuildingLabels.end(),
                                   [](const auto& door) { return door.X == 28 && door.Y == 42; });
  ASSERT_NE(marked, level.BuildingLabels.end());
  level.Annotations = {{"mark", marked->X * 128 + 64, marked->Y * 128 + 64, marked->Text}};
  std::vector<VuldoAutomapBuildingLabelV02> wanted = asked;
  wanted.push_back(*marked);
  std::int32_t checked = 0;
  for (const bool gate_marked : {true, false})
    for (const float zoom : {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f})
      for (const float pan : {-12.0f, 0.0f, 12.0f}) {
        SCOPED_TRACE(::testing::Message()
                     << "gate marked " << gate_marked << ", zoom " << zoom << ", pan " << pan);
        VuldoAutomapProjectionV02 view = level;
        if (gate_marked) view.Annotations.push_back({"gates", 1 * 128 + 64, 27 * 128 + 64, "City gates"});
        view.Zoom = zoom;
        view.PanX = pan;
        const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(view, font);
        std::int32_t named_stores = 0;
        std::int32_t stores_on_map = 0;
        for (const VuldoAutomapBuildingLabelV02& door : view.BuildingLabels) {
          const bool named = std::any_of(placed.begin(), placed.end(), [&door](const auto& name) {
            return name.Label->X == door.X && name.Label->Y == door.Y;
          });
          // On the map with room about the door, where its name stands whole.
          const VuldoClassicPointV01 middle = Maps::AutomapCellPixelCenter(view, door.X, door.Y);
          const std::int32_t room = font.Measure(door.Text) / 2 + 2;
          const bool on_map = middle.X >= area.X + room && middle.X < area.Right() - room &&
                              middle.Y >= area.Y + 12 && middle.Y < area.Bottom() - 12;
          if (door.BuildingFamily == "EQUIP" && on_map) ++stores_on_map, named_stores += named ? 1 : 0;
          const bool is_wanted = std::any_of(wanted.begin(), wanted.end(), [&door](const auto& other) {
            return other.X == door.X && other.Y == door.Y;
          });
          // The gate at every zoom; the rest from three pixels a cell, where a street's names first have
          // room beside each other.
          if (!is_wanted || !on_map || (zoom < 1.5f && door.BuildingFamily != "")) continue;
          ++checked;
          EXPECT_TRUE(named) << door.Text << " at " << door.X << ", " << door.Y << " is not named, door at "
                             << Maps::AutomapCellPixelCenter(view, door.X, door.Y).X << ","
                             << Maps::AutomapCellPixelCenter(view, door.X, door.Y).Y;
        }
        if (zoom >= 1.5f) {
          EXPECT_LT(named_stores, stores_on_map) << "the stores must crowd";
        }
      }
  EXPECT_GE(checked, 70);
}

// A town's gate by each side of its wall is named by its door at one and two pixels a cell, the whole town
// on the map: in the top or bottom wall over it, reaching over the wall, and in the east or west wall on the
// rows of its gap, by the wall on the page's left as by the one on its right, where the shadow to the right
// of the letters had left the name no place on the level.
TEST(AutomapLabels, NamesAGateByEverySideOfTheTownsWallAtItsSmallestZooms) {
  struct Case {
    std::string_view Side;
    std::int32_t X, Y;
  };
  // A town of 60 × 60 cells, which the map shows whole at one and two pixels a cell, where no place inside
  // the wall fits a gate's name. Cell x grows to the left: the gate at x 58 stands by the wall on the page's
  // left.
  const Case cases[] = {{"right", 1, 30}, {"left", 58, 30}, {"top", 30, 1}, {"bottom", 30, 58}};
  const VuldoClassicBitmapFontV01 font = Font();
  const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  for (const Case& c : cases)
    for (const float zoom : {0.5f, 1.0f}) {
      SCOPED_TRACE(::testing::Message() << c.Side << " wall, zoom " << zoom);
      VuldoAutomapProjectionV02 level = AutomapLevel(zoom);
      level.MapWidth = 60;
      level.MapHeight = 60;
      level.PlayerCellX = -1000;
      AddAutomapCells(level, Visual::Wall, 0, 0, 59, 0);
      AddAutomapCells(level, Visual::Wall, 0, 59, 59, 59);
      AddAutomapCells(level, Visual::Wall, 0, 1, 0, 58);
      AddAutomapCells(level, Visual::Wall, 59, 1, 59, 58);
      level.BuildingLabels = {{.X = c.X, .Y = c.Y, .Text = "City gates", .Gate = true}};
      ASSERT_EQ(Intersect(Labels::TownInside(level), area), Labels::TownInside(level))
          << "the town must show whole";
      const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(level, font);
      ASSERT_EQ(placed.size(), 1u) << "the gate went unnamed";
      EXPECT_EQ(Intersect(placed[0].Patch, area), placed[0].Patch);
      EXPECT_TRUE(ByItsDoor(placed[0], level));
    }
}

// A player who arrives by a gate stands on its cell: at every zoom the gate's name on the street through the
// gap stands whole off their dart, whichever way they face. Beside the pin, the dart lay on the name's end
// from six pixels a cell, and it read "City gat".
TEST(AutomapLabels, NamesAGateOffTheDartOfAPlayerArrivingThere) {
  const VuldoClassicBitmapFontV01 font{"TEENYFNT", testing::MakeFontBytes(6, 4)};
  VuldoAutomapProjectionV02 town = AutomapLevel();
  town.SettlementMode = true;
  town.MapWidth = 80;
  town.MapHeight = 60;
  AddAutomapCells(town, Visual::Wall, 0, 0, 79, 0);
  AddAutomapCells(town, Visual::Wall, 0, 59, 79, 59);
  AddAutomapCells(town, Visual::Wall, 79, 1, 79, 58);
  AddAutomapCells(town, Visual::Wall, 0, 1, 0, 29);
  AddAutomapCells(town, Visual::Wall, 0, 32, 0, 58);
  // Houses on both sides of the road in, a street of four rows.
  AddAutomapCells(town, Visual::Wall, 2, 22, 77, 28);
  AddAutomapCells(town, Visual::Wall, 2, 33, 77, 39);
  town.BuildingLabels = {{.X = 1, .Y = 30, .Text = "City gates", .Gate = true}};
  town.PlayerCellX = 1;
  town.PlayerCellY = 30;
  for (const std::int32_t scale : {2, 3, 4, 6, 8, 12, 16, 24})
    for (const std::int32_t facing : {0, 128, 256, 384}) {
      SCOPED_TRACE(::testing::Message() << scale << " pixels a cell, facing " << facing);
      VuldoAutomapProjectionV02 view = town;
      view.Zoom = static_cast<float>(scale) * 0.5f;
      view.PlayerFacing = facing;
      view.PanX = 1 - (view.MapWidth - 1) / 2.0f;
      view.PanY = 30 - (view.MapHeight - 1) / 2.0f;
      const std::optional<VuldoNativeRectV01> dart = DartBox(view);
      ASSERT_TRUE(dart.has_value());
      const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(view, font);
      ASSERT_EQ(placed.size(), 1u) << "the gate went unnamed";
      EXPECT_TRUE(placed[0].InTheGap);
      EXPECT_FALSE(MeetsDart(placed[0].Patch, placed[0].Stem, *dart));
    }
}

// At a pixel a cell a lone door by the town's wall is named, its name nearly as wide as the town or wider:
// one that fits inside the wall stands against it, over the door; one wider than the town reaches over the
// wall onto the page beside it. The steps along the row passed over the places by the wall, and a name was
// kept inside the wall however wide, so that neither found a place.
TEST(AutomapLabels, NamesALoneDoorByTheWallAtAPixelACell) {
  const VuldoClassicBitmapFontV01 font = Font();
  const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  for (const std::string_view text : {"The Keen Smithy", "The Temple of the Morning Lantern"})
    for (const std::int32_t x : {2, 57}) {
      SCOPED_TRACE(::testing::Message() << text << " at x " << x);
      VuldoAutomapProjectionV02 level = AutomapLevel(0.5f);
      level.MapWidth = 60;
      level.MapHeight = 60;
      level.PlayerCellX = -1000;
      AddAutomapCells(level, Visual::Wall, 0, 0, 59, 0);
      AddAutomapCells(level, Visual::Wall, 0, 59, 59, 59);
      AddAutomapCells(level, Visual::Wall, 0, 1, 0, 58);
      AddAutomapCells(level, Visual::Wall, 59, 1, 59, 58);
      level.BuildingLabels = {{.X = x, .Y = 30, .Text = std::string(text), .BuildingFamily = "TEMPLE"}};
      const VuldoNativeRectV01 inside = Labels::TownInside(level);
      const std::int32_t width = font.Measure(text) + 2;
      ASSERT_GT(width, inside.Width / 2);
      const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(level, font);
      if (placed.size() != 1u) {
        ADD_FAILURE() << "the door went unnamed";
        continue;
      }
      EXPECT_TRUE(OverItsDoor(placed[0], level));
      EXPECT_EQ(Intersect(placed[0].Patch, area), placed[0].Patch);
      EXPECT_EQ(Intersect(placed[0].Patch, inside) == placed[0].Patch, width <= inside.Width);
    }
}

// A town's gate is named beside a place that the player has entered or a citizen marked, whose door stands
// up the street from it: both are marked, and down the page the other door took the room by the gate first,
// so that "City gates" went from the map once the player had been inside the tavern by it. The gate by the
// east wall (cell x grows to the left), the tavern's door a few cells up the street and into the town, with
// houses behind it that send its long name below the door, toward the gate.
TEST(AutomapLabels, NamesAGateBeforeTheMarkedPlacesBesideIt) {
  struct Case {
    std::string_view Mark;
    std::int32_t X, Y;
  };
  const Case cases[] = {{"entered", 11, 59}, {"noted", 11, 59}, {"entered", 9, 60}, {"entered", 13, 59}};
  // A wider font than the other tests', as long as the game's.
  const VuldoClassicBitmapFontV01 font{"TEENYFNT", testing::MakeFontBytes(6, 4)};
  const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  const std::string tavern = "The Oaken Badger Tavern";
  for (const Case& c : cases)
    for (const float pan : {-18.5f, -19.5f, -21.0f}) {
      SCOPED_TRACE(::testing::Message() << c.Mark << " door at " << c.X << ", " << c.Y << ", pan " << pan);
      // At two pixels a cell, the town's east side on the map.
      VuldoAutomapProjectionV02 level = AutomapLevel(1.0f);
      level.MapWidth = 127;
      level.MapHeight = 128;
      level.PanX = pan;
      level.PanY = -3.5f;
      level.PlayerCellX = c.X;
      level.PlayerCellY = c.Y + 1;
      AddAutomapCells(level, Visual::Wall, 0, 0, 126, 0);
      AddAutomapCells(level, Visual::Wall, 0, 127, 126, 127);
      AddAutomapCells(level, Visual::Wall, 0, 1, 0, 62);
      AddAutomapCells(level, Visual::Wall, 0, 65, 0, 126);
      AddAutomapCells(level, Visual::Wall, 126, 1, 126, 126);
      AddAutomapCells(level, Visual::Wall, 2, c.Y - 5, 40, c.Y - 1);
      level.BuildingLabels = {{.X = 1, .Y = 63, .Text = "City gates", .Gate = true},
                              {.X = c.X,
                               .Y = c.Y,
                               .Text = tavern,
                               .BuildingId = "tavern",
                               .Entered = c.Mark == "entered",
                               .BuildingFamily = "TAVERN"}};
      if (c.Mark == "noted") level.Annotations = {{"mark", c.X * 128 + 64, c.Y * 128 + 64, tavern}};
      ASSERT_TRUE(area.Contains(Maps::AutomapCellPixelCenter(level, 1, 63)));
      const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(level, font);
      const auto gate =
          std::find_if(placed.begin(), placed.end(), [](const auto& name) { return name.Label->Gate; });
      if (gate == placed.end()) {
        ADD_FAILURE() << "the gate went unnamed";
        continue;
      }
      EXPECT_EQ(Intersect(gate->Patch, area), gate->Patch);
      EXPECT_TRUE(ByItsDoor(*gate, level));
      EXPECT_EQ(placed.size(), 2u) << "the tavern keeps its name beside the gate's";
    }
}

// A city at a pixel a cell, its two gates on one row: a tavern just inside a gate that the player has been
// inside, an inn up the street from it by the same gate, and an inn across the town whose name's row crosses
// that one's door. Both gates and both names by the gate stand; the inn across the town gives way. Down the
// page, it took the row above the inn's door while the tavern took the row below, and the inn by the way in
// went unnamed.
TEST(AutomapLabels, NamesTheInnsByAGateBeforeOnesAcrossTheTown) {
  const VuldoClassicBitmapFontV01 font = Font();
  for (const bool entered : {true, false}) {
    SCOPED_TRACE(::testing::Message() << "entered " << entered);
    VuldoAutomapProjectionV02 level = AutomapLevel(0.5f);
    level.MapWidth = 127;
    level.MapHeight = 128;
    level.PlayerCellX = 11;
    level.PlayerCellY = 51;
    AddAutomapCells(level, Visual::Wall, 0, 0, 126, 0);
    AddAutomapCells(level, Visual::Wall, 0, 127, 126, 127);
    AddAutomapCells(level, Visual::Wall, 0, 1, 0, 62);
    AddAutomapCells(level, Visual::Wall, 0, 65, 0, 126);
    AddAutomapCells(level, Visual::Wall, 126, 1, 126, 62);
    AddAutomapCells(level, Visual::Wall, 126, 65, 126, 126);
    // Houses up the street from the inn across the town, whose name then stands below its door.
    AddAutomapCells(level, Visual::Wall, 60, 22, 124, 26);
    level.BuildingLabels = {
        {.X = 1, .Y = 63, .Text = "City gates", .Gate = true},
        {.X = 125, .Y = 63, .Text = "City gates", .Gate = true},
        {.X = 11, .Y = 50, .Text = "The Oaken Badger Tavern", .Entered = entered, .BuildingFamily = "TAVERN"},
        {.X = 14, .Y = 37, .Text = "The Gilded Crown Tavern", .BuildingFamily = "TAVERN"},
        {.X = 99, .Y = 30, .Text = "The Copper Stag Inn", .BuildingFamily = "TAVERN"}};
    const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(level, font);
    std::set<std::pair<std::int32_t, std::int32_t>> named;
    for (const VuldoAutomapLabelPlacementV01& name : placed) named.insert({name.Label->X, name.Label->Y});
    for (const auto& door : {std::pair{1, 63}, std::pair{125, 63}, std::pair{14, 37}})
      EXPECT_TRUE(named.contains(door)) << door.first << ", " << door.second << " went unnamed";
    if (entered) {
      EXPECT_TRUE(named.contains({11, 50})) << "the tavern entered went unnamed";
    }
  }
}

// A door by every edge of the map and in every corner at every zoom of a town, its name standing whole on
// the map against the edge: it stands where it stands with the door in the map's middle, above the door or,
// where houses lie behind the door, below it. A pixel farther out, the edge would cut it, and a strip of its
// letters, as "ty gates" by the left edge, read as nothing: it slides onto the page instead, along its row
// by a side edge and across its door by the top or bottom one, until its door leaves the page.
TEST(AutomapLabels, NamesADoorInOnePlaceByEveryEdgeOfTheMapAtEveryZoom) {
  struct Case {
    std::string_view Edge;
    // Which edges the name stands against: -1 the left or top, 1 the right or bottom, 0 neither.
    std::int32_t X, Y;
  };
  const Case cases[] = {
      {"top", 0, -1},       {"bottom", 0, 1},       {"left", -1, 0},      {"right", 1, 0},
      {"top left", -1, -1}, {"bottom right", 1, 1}, {"top right", 1, -1}, {"bottom left", -1, 1},
  };
  const VuldoClassicBitmapFontV01 font = Font();
  const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  const std::string text = "The Amber Boar Inn";
  const VuldoClassicPointV01 cell{80, 32};
  for (const bool houses_behind : {false, true})
    for (std::int32_t scale = 1; scale <= 24; ++scale) {
      VuldoAutomapProjectionV02 level = AutomapLevel(static_cast<float>(scale) * 0.5f);
      level.MapWidth = 160;
      level.PlayerCellX = -1000;
      level.BuildingLabels = {{"", cell.X, cell.Y, text}};
      // Houses along the whole street behind the door, where a name above it would wipe them.
      if (houses_behind) AddAutomapCells(level, Visual::Wall, 1, cell.Y - 10, 158, cell.Y - 1);
      // The name's patch and stem from the door's middle, with the door at `want`.
      const auto name_at =
          [&](VuldoClassicPointV01 want) -> std::optional<std::pair<VuldoNativeRectV01, VuldoNativeRectV01>> {
        const double a = scale;
        level.PanX = static_cast<float>((want.X + cell.X * a + 0.25 - (180 * 0.5 + 25)) / a -
                                        (level.MapWidth - 1) * 0.5);
        level.PanY = static_cast<float>((126 * 0.5 + 40 - want.Y + cell.Y * a - 0.25) / a -
                                        (level.MapHeight - 1) * 0.5);
        EXPECT_EQ(Maps::AutomapCellPixelCenter(level, cell.X, cell.Y), want);
        const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(level, font);
        if (placed.size() != 1u) return std::nullopt;
        const auto from = [&want](const VuldoNativeRectV01& r) {
          return VuldoNativeRectV01{r.X - want.X, r.Y - want.Y, r.Width, r.Height};
        };
        EXPECT_TRUE(Intersect(placed[0].Patch, area) == placed[0].Patch) << "a strip of the name stood";
        return std::pair{from(placed[0].Patch), from(placed[0].Stem)};
      };
      const auto middle = name_at({area.X + area.Width / 2, area.Y + area.Height / 2});
      ASSERT_TRUE(middle.has_value());
      EXPECT_EQ(middle->first.Bottom() < 0, !houses_behind) << "above the door unless houses lie behind it";
      const VuldoNativeRectV01 patch = middle->first;
      // The door's middle where the name stands against the edges of the case, `out` pixels past them.
      const auto against = [&](std::int32_t side, std::int32_t out, std::int32_t first, std::int32_t end,
                               std::int32_t from, std::int32_t to) {
        if (side == 0) return (first + end) / 2;
        return side < 0 ? first - from - out : end - to + out;
      };
      for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Edge << " edge, " << scale << " pixels a cell"
                                          << (houses_behind ? ", houses behind" : ""));
        const auto door = [&](std::int32_t out_x, std::int32_t out_y) {
          return VuldoClassicPointV01{against(c.X, out_x, area.X, area.Right(), patch.X, patch.Right()),
                                      against(c.Y, out_y, area.Y, area.Bottom(), patch.Y, patch.Bottom())};
        };
        const auto whole = name_at(door(0, 0));
        ASSERT_TRUE(whole.has_value()) << "the name went";
        EXPECT_EQ(*whole, *middle) << "the name moved";
        // A pixel farther out the side edge would cut the name: it slides a pixel along its row, against
        // the edge, and goes only with its door off the page.
        if (c.X != 0 && !area.Contains(door(1, 0))) {
          EXPECT_FALSE(name_at(door(1, 0)).has_value()) << "a door off the page was named";
        } else if (c.X != 0) {
          const auto slid = name_at(door(1, 0));
          ASSERT_TRUE(slid.has_value()) << "the side edge cut the name";
          EXPECT_EQ(slid->first, (VuldoNativeRectV01{patch.X - c.X, patch.Y, patch.Width, patch.Height}));
          EXPECT_EQ(slid->second, middle->second) << "the stem left the door";
          // The player at the door, on the side away from the name and facing away from it, moves it not.
          if (scale >= 6) {
            level.PlayerCellX = cell.X;
            level.PlayerCellY = patch.Y < 0 ? cell.Y + 1 : cell.Y - 1;
            level.PlayerFacing = patch.Y < 0 ? 0 : 256;
            EXPECT_EQ(name_at(door(1, 0)), slid) << "the player at the door put out its slid name";
            level.PlayerCellX = -1000;
          }
          const VuldoClassicPointV01 off{c.X < 0 ? area.X - 1 : area.Right(), door(1, 0).Y};
          EXPECT_FALSE(name_at(off).has_value()) << "a door off the page was named";
        }
        // Cut by the top or bottom edge, it stands on the other side of its door where the door is on the
        // page.
        if (c.Y != 0) {
          const VuldoClassicPointV01 at = door(0, 1);
          const auto across = name_at(at);
          if (!area.Contains(at)) {
            EXPECT_FALSE(across.has_value()) << "a door off the page was named";
          } else {
            ASSERT_TRUE(across.has_value()) << "the top or bottom edge cut the name";
            EXPECT_EQ(across->first.X, patch.X);
            EXPECT_NE(across->first.Y < 0, patch.Y < 0) << "not across its door";
          }
        }
      }
    }
}

// A walled town of blocks about a plaza, at every zoom step from a pixel a cell to twenty-four, the map
// centred on the player and on the town: with the player in the east gate, a step in from it, on the street
// before the inn's door and in the plaza, facing each way, the names stand as they do with the player far
// off the map: each by its door, the gate's among them. The dart, drawn over them, moves and drops none,
// nor any that the map's edge would cut, slid onto the page. Stepping off the dart, a slid tavern's name
// stood above its door at one opening of the map, below it at the next, and went at a third.
TEST(AutomapLabels, ThePlayersDartMovesNoNameAtAnyZoom) {
  const VuldoClassicBitmapFontV01 font{"TEENYFNT", testing::MakeFontBytes(6, 4)};
  VuldoAutomapProjectionV02 town = AutomapLevel();
  town.SettlementMode = true;
  AddAutomapCells(town, Visual::Wall, 0, 0, 63, 0);
  AddAutomapCells(town, Visual::Wall, 0, 63, 63, 63);
  AddAutomapCells(town, Visual::Wall, 63, 1, 63, 62);
  AddAutomapCells(town, Visual::Wall, 0, 1, 0, 32);
  AddAutomapCells(town, Visual::Wall, 0, 35, 0, 62);
  town.BuildingLabels.push_back({.X = 1, .Y = 33, .Text = "City gates", .Gate = true});
  const std::array<std::string, 5> names = {"The Keen Smithy", "The Temple of the Quiet Dawn", "Mages Guild",
                                            "The Silver Anvil", "The Copper Kettle Inn"};
  // Blocks of houses, each with its door in the middle of its lower side, about an open plaza.
  std::size_t next = 0;
  for (const std::int32_t y : {4, 14, 27, 40, 50})
    for (const std::int32_t x : {4, 14, 26, 40, 50}) {
      if (x == 26 && y == 27) continue;
      AddAutomapCells(town, Visual::Wall, x, y, x + 6, y + 5);
      AddAutomapCells(town, Visual::DoorClosed, x + 3, y + 5, x + 3, y + 5);
      const bool inn = x == 4 && y == 27;
      town.BuildingLabels.push_back({.X = x + 3,
                                     .Y = y + 5,
                                     .Text = inn ? "The Sleepy Heron Tavern" : names[next++ % names.size()],
                                     .BuildingId = inn ? "inn" : "",
                                     .BuildingFamily = inn ? "TAVERN" : ""});
    }
  struct Spot {
    std::string_view Where;
    VuldoClassicPointV01 Cell;
  };
  const Spot spots[] = {{"in the gate", {1, 33}},
                        {"a step in from the gate", {2, 33}},
                        {"before the inn's door", {7, 33}},
                        {"in the plaza", {31, 31}}};
  const VuldoNativeRectV01& area = VuldoClassicMapLayoutV01::AutomapMapRectangle;
  std::int32_t views = 0;
  for (const std::int32_t scale : {1, 2, 3, 4, 6, 8, 12, 16, 24})
    for (const Spot& spot : spots)
      for (const bool on_player : {false, true})
        for (const std::int32_t facing : {0, 64, 128, 256, 384, 448}) {
          SCOPED_TRACE(::testing::Message() << scale << " pixels a cell, " << spot.Where << ", facing "
                                            << facing << (on_player ? ", centred on the player" : ""));
          VuldoAutomapProjectionV02 view = town;
          view.Zoom = static_cast<float>(scale) * 0.5f;
          view.PlayerCellX = spot.Cell.X;
          view.PlayerCellY = spot.Cell.Y;
          view.PlayerFacing = facing;
          if (on_player) {
            view.PanX = static_cast<float>(spot.Cell.X) - (view.MapWidth - 1) / 2.0f;
            view.PanY = static_cast<float>(spot.Cell.Y) - (view.MapHeight - 1) / 2.0f;
          }
          const std::optional<VuldoNativeRectV01> dart = DartBox(view);
          if (!dart) continue;
          ++views;
          VuldoAutomapProjectionV02 away = view;
          away.PlayerCellX = -1000;
          const std::vector<VuldoAutomapLabelPlacementV01> placed = Labels::Place(view, font);
          const std::vector<VuldoAutomapLabelPlacementV01> alone = Labels::Place(away, font);
          ASSERT_EQ(placed.size(), alone.size());
          for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].Label - view.BuildingLabels.data(),
                      alone[i].Label - away.BuildingLabels.data());
            EXPECT_EQ(placed[i].Slid, alone[i].Slid) << placed[i].Text;
            EXPECT_EQ(placed[i].Patch, alone[i].Patch) << placed[i].Text;
            EXPECT_EQ(placed[i].Stem, alone[i].Stem) << placed[i].Text;
            EXPECT_TRUE(ByItsDoor(placed[i], view)) << placed[i].Text;
          }
          if (area.Contains(Maps::AutomapCellPixelCenter(view, 1, 33))) {
            EXPECT_TRUE(std::any_of(placed.begin(), placed.end(), [](const auto& name) {
              return name.Label->Gate;
            })) << "the gate went unnamed";
          }
        }
  EXPECT_GE(views, 310);
}

}  // namespace
}  // namespace vuldo
