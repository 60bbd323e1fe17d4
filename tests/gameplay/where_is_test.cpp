#include "gameplay/people/where_is.h"

#include <set>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "maps/model/building_access.h"
#include "maps/model/ids.h"
#include "maps/model/provenance_texts.h"
#include "population/dialogue/dialogue_catalog.h"
#include "population/dialogue/dialogue_records.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Ids = VuldoNormalizedMapImporterV02;
namespace WhereIs = CitizenWhereIs;

constexpr std::string_view kLevel = "M:L000";

// A level drawn in text: '.' open street, '#' solid wall, a letter a solid wall holding the entrance of a
// building of the family given for it, '*' a den's mouth, an entrance on open ground that is walked into,
// '|' a half of a town's gate in its wall.
struct Town {
  VuldoNormalizedMapPackage Package;

  Town(std::vector<std::string_view> rows, std::map<char, std::string> families,
       std::string map_family = "SETTLEMENT_TOWN") {
    Package.Identity.MapId = "M";
    Package.Identity.MapFamily = std::move(map_family);
    VuldoNormalizedLevel level;
    level.LevelId = std::string(kLevel);
    level.LevelIndex = 0;
    Package.Levels.push_back(level);
    for (std::int32_t y = 0; y < static_cast<std::int32_t>(rows.size()); ++y)
      for (std::int32_t x = 0; x < static_cast<std::int32_t>(rows[y].size()); ++x)
        Add(rows[y][x], x, y, families);
  }

  void Add(char c, std::int32_t x, std::int32_t y, const std::map<char, std::string>& families) {
    VuldoNormalizedCell cell;
    cell.CellId = Ids::CellIdInLevel(kLevel, x, y);
    cell.LevelId = std::string(kLevel);
    cell.X = x;
    cell.Y = y;
    const bool open = c == '.' || c == '*';
    cell.WalkableWhenDoorOpen = open;
    cell.WalkableWithoutDoors = open;
    cell.Solid = !open;
    Package.TileGrid.push_back(cell);
    if (c == '*') {
      VuldoNormalizedTransition mouth;
      mouth.TransitionId = Ids::TransitionId(kLevel, "INTERIOR_ENTER", x, y);
      mouth.LevelId = std::string(kLevel);
      mouth.X = x;
      mouth.Y = y;
      mouth.Kind = "INTERIOR_ENTER";
      mouth.ActivationPolicy = "CONTACT_TRIGGER_ON_ENTER";
      mouth.DestinationId = fmt::format("den-{}-{}", x, y);
      mouth.Authority = std::string(MapProvenanceTexts::WildernessDenEntrance);
      Package.EntrancesAndExits.push_back(std::move(mouth));
    }
    if (open) return;
    VuldoNormalizedSurfaceDescriptor wall;
    wall.SurfaceId = Ids::SurfaceId("M", 0, "wall", x, y);
    wall.LevelId = cell.LevelId;
    wall.X = x;
    wall.Y = y;
    wall.Role = "WALL";
    wall.Kind = "Wall";
    if (c == '|') {
      wall.SurfaceBindingId = SharedText("gate");
      if (Package.SurfaceBindings.empty())
        Package.SurfaceBindings.push_back({.SurfaceBindingId = "gate", .SourceAssetId = "DLGT.IMG"});
    }
    Package.WallDescriptors.push_back(wall);
    if (c < 'A' || c > 'Z') return;
    VuldoNormalizedTransition transition;
    transition.TransitionId = Ids::TransitionId(kLevel, "INTERIOR_ENTER", x, y);
    transition.LevelId = std::string(kLevel);
    transition.X = x;
    transition.Y = y;
    transition.Kind = "INTERIOR_ENTER";
    transition.ActivationPolicy = "CONTACT_INTERACT";
    transition.DestinationId = std::string("interior-") + c;
    const auto family = families.find(c);
    if (family != families.end()) {
      VuldoBuildingAccessBindingV01 access;
      access.PolicyId = "SOURCE_OPEN";
      access.BuildingInstanceId = std::string("building-") + c;
      access.BuildingFamily = family->second;
      transition.BuildingAccess = access;
    }
    Package.EntrancesAndExits.push_back(std::move(transition));
  }

  void Gate(std::string id, std::int32_t x, std::int32_t y) {
    VuldoNormalizedAnchor anchor;
    anchor.AnchorId = std::move(id);
    anchor.LevelId = std::string(kLevel);
    anchor.X = x;
    anchor.Y = y;
    anchor.Role = "PLAYER_START";
    Package.PlayerStartAnchors.push_back(anchor);
  }
};

// The centre of a cell in source units.
VuldoPoint2 At(std::int32_t x, std::int32_t y) { return {x * 128 + 64, y * 128 + 64}; }

// The doors of row 1 open south onto the street of row 2, and F on row 4 opens north onto row 3, so F sorts
// after the doors of row 1. In the classic compass +X is west and +Y south.
Town SampleTown() {
  Town town(
      {
          "####################",
          "#A##B##C##D######Q##",
          "....................",
          "....................",
          "#####F##############",
          "####################",
      },
      {{'A', "TAVERN"}, {'B', "TEMPLE"}, {'C', "TOWNPAL"}, {'D', "BS"}, {'F', "TAVERN"}, {'Q', "TEMPLE"}});
  town.Gate("M:L000:anchor:z-east", 19, 2);
  town.Gate("M:L000:anchor:a-west", 0, 3);
  return town;
}

TEST(CitizenWhereIs, ListsASettlementsPlacesInMenuOrder) {
  const Town town = SampleTown();
  VuldoCitizenBuildingNamesV01 names;
  names["building-A"].DisplayNameTemplate = "The Gilded Eel";
  const auto options = WhereIs::BuildSettlementCitizenWhereIsMenuOptions(town.Package, At(0, 2), names, {});
  ASSERT_EQ(options.size(), 9u);
  std::vector<std::string> labels;
  for (const auto& option : options) labels.push_back(option.Label);
  EXPECT_EQ(labels,
            (std::vector<std::string>{"Inn", "Temple", "Equipment Store", "Mages Guild", "Palace",
                                      "City gates", "Nearest Inn", "Nearest Temple", "Nearest Store"}));

  // Inns: A (row 1) before F (row 4); A named by its binding, F by its family. A's door is at (1, 1), its
  // street cell (1, 2) one cell along +X from the origin's cell (0, 2).
  const auto& inns = options[0].NamedTargets;
  ASSERT_EQ(inns.size(), 2u);
  EXPECT_FALSE(options[0].DirectTarget);
  EXPECT_EQ(inns[0].StableTargetId, "building-A");
  EXPECT_EQ(inns[0].DisplayName, "The Gilded Eel");
  EXPECT_EQ(inns[0].TargetCellId, Ids::CellIdInLevel(kLevel, 1, 1));
  EXPECT_EQ(std::make_pair(inns[0].TargetCellX, inns[0].TargetCellY), std::make_pair(1, 1));
  EXPECT_EQ(inns[0].ApproximateDistanceCells, 1);
  EXPECT_EQ(inns[0].Direction, "west");
  EXPECT_EQ(inns[1].StableTargetId, "building-F");
  EXPECT_EQ(inns[1].DisplayName, "tavern");
  // F's street cell is (5, 3): max(5, 1) + 1 / 4 = 5.
  EXPECT_EQ(inns[1].ApproximateDistanceCells, 5);
  EXPECT_TRUE(inns[1].ResponseOverride.empty());

  // Temples B (4, 1) and Q (17, 1); the nearest is B at 4 cells.
  ASSERT_EQ(options[1].NamedTargets.size(), 2u);
  EXPECT_EQ(options[1].NamedTargets[1].ApproximateDistanceCells, 17);
  EXPECT_EQ(options[7].DirectTarget->StableTargetId, "building-B");
  EXPECT_EQ(options[6].DirectTarget->StableTargetId, "building-A");

  // No store and no guild: unresolved, answering that the citizen does not know.
  for (std::size_t i : {2u, 3u, 8u}) {
    SCOPED_TRACE(options[i].Label);
    ASSERT_TRUE(options[i].DirectTarget);
    EXPECT_TRUE(options[i].NamedTargets.empty());
    EXPECT_FALSE(options[i].DirectTarget->Resolved());
    EXPECT_EQ(options[i].DirectTarget->ResponseOverride, WhereIs::AskOutside);
    EXPECT_EQ(options[i].DirectTarget->DisplayName, options[i].Label);
  }
  EXPECT_EQ(options[3].DirectTarget->StableTargetId, "UNRESOLVED:MAGES_GUILD");
  EXPECT_EQ(options[8].DirectTarget->StableTargetId, "UNRESOLVED:NEAREST_STORE");
  EXPECT_EQ(options[2].DirectTarget->TargetCellX, -1);

  // A town palace answers "Palace", under that label.
  EXPECT_EQ(options[4].DirectTarget->StableTargetId, "building-C");
  EXPECT_EQ(options[4].DirectTarget->DisplayName, "Palace");

  // The nearer gate, (0, 3), one cell away, though its id sorts first anyway; from the east the other.
  EXPECT_EQ(options[5].DirectTarget->StableTargetId, "M:L000:anchor:a-west");
  EXPECT_EQ(options[5].DirectTarget->DisplayName, "City gates");
  const auto from_east =
      WhereIs::BuildSettlementCitizenWhereIsMenuOptions(town.Package, At(18, 2), names, {});
  EXPECT_EQ(from_east[5].DirectTarget->StableTargetId, "M:L000:anchor:z-east");
  EXPECT_EQ(from_east[7].DirectTarget->StableTargetId, "building-Q");
}

// The automap names the doors of the places a citizen can point to: by the name binding, else by the family
// with a capital, each with its building and its family; a house, and a building that cannot be entered,
// carry no name. The gates are named where a citizen sends the player who asks for them, each of them.
TEST(CitizenWhereIs, LabelsTheDoorsOfASettlementsPlaces) {
  Town town = SampleTown();
  town.Package.EntrancesAndExits[4].BuildingAccess->PolicyId = "SOURCE_NONENTERABLE";
  ASSERT_EQ(town.Package.EntrancesAndExits[4].X, 17);
  VuldoCitizenBuildingNamesV01 names;
  names["building-A"].DisplayNameTemplate = "The Gilded Eel";
  names["building-B"].DisplayNameTemplate = "%ef's Chapel";
  const std::vector<VuldoAutomapBuildingLabelV02> labels =
      WhereIs::SettlementBuildingLabels(town.Package, names, {});
  const std::string level(kLevel);
  EXPECT_EQ(labels, (std::vector<VuldoAutomapBuildingLabelV02>{
                        {level, 1, 1, "The Gilded Eel", "building-A", false, "TAVERN"},
                        {level, 4, 1, "Temple", "building-B", false, "TEMPLE"},
                        {level, 7, 1, "Palace", "building-C", false, "TOWNPAL"},
                        {level, 5, 4, "Tavern", "building-F", false, "TAVERN"},
                        {level, 19, 2, "City gates", "", false, "", true},
                        {level, 0, 3, "City gates", "", false, "", true}}));
}

// A village starts the player inside its eastern gate, but has a western gate too, in its wall alone: a
// citizen sends the player to the nearer of the two, and the map names both, each once.
TEST(CitizenWhereIs, PointsToTheNearerOfATownsGatesWhereverThePlayerStarts) {
  Town town(
      {
          "##########",
          "|..A.....|",
          "|........|",
          "##########",
      },
      {{'A', "TAVERN"}});
  town.Gate("M:L000:anchor:start", 1, 1);
  const struct {
    std::int32_t X;
    std::string Gate;
    std::int32_t GateX;
    std::string Direction;
  } cases[] = {{2, "M:L000:anchor:start", 1, "east"}, {7, "M:L000:gate:9:1", 8, "west"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.X);
    const auto options = WhereIs::BuildSettlementCitizenWhereIsMenuOptions(town.Package, At(c.X, 1), {}, {});
    ASSERT_TRUE(options[5].DirectTarget);
    EXPECT_EQ(options[5].DirectTarget->StableTargetId, c.Gate);
    EXPECT_EQ(options[5].DirectTarget->TargetCellX, c.GateX);
    EXPECT_EQ(options[5].DirectTarget->Direction, c.Direction);
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> gates;
  for (const VuldoAutomapBuildingLabelV02& label : WhereIs::SettlementBuildingLabels(town.Package, {}, {}))
    if (label.Text == "City gates") gates.emplace_back(label.X, label.Y);
  EXPECT_EQ(gates, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}, {8, 1}}));
}

// A store alone in a square: its door E at (20, 20) opens south onto the street cell (20, 21), from which a
// citizen measures. The compass has +X west and +Y south, as the town's map draws them. Fifteen cells is near
// enough for the answer to mark the map; sixteen is far.
TEST(CitizenWhereIs, NamesTheWayToAStoreFromTheStreetBeforeItsDoor) {
  std::vector<std::string> square(41, std::string(41, '.'));
  square[19].replace(19, 3, "###");
  square[20].replace(19, 3, "#E#");
  const Town town(std::vector<std::string_view>(square.begin(), square.end()), {{'E', "EQUIP"}});
  const struct {
    std::string_view Asker;
    std::int32_t X, Y;
    std::string_view Direction;
    std::int32_t Distance;
  } cases[] = {
      {"north of the store", 20, 5, "south", 16},
      {"south of it", 20, 36, "north", 15},
      {"east of it", 8, 21, "west", 12},
      {"far east of it", 2, 21, "west", 18},
      {"west of it", 30, 21, "east", 10},
      {"south-east of it", 10, 31, "northwest", 12},
      // Beside the street cell: along the street, not towards the door.
      {"a step west of its street cell", 21, 21, "east", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Asker);
    const auto options =
        WhereIs::BuildSettlementCitizenWhereIsMenuOptions(town.Package, At(c.X, c.Y), {}, {});
    ASSERT_EQ(options[2].NamedTargets.size(), 1u);
    const VuldoCitizenWhereIsTargetV01& store = options[2].NamedTargets[0];
    EXPECT_EQ(std::make_pair(store.TargetCellX, store.TargetCellY), std::make_pair(20, 20));
    EXPECT_EQ(store.Direction, c.Direction);
    EXPECT_EQ(store.ApproximateDistanceCells, c.Distance);
    EXPECT_EQ(*options[8].DirectTarget, store);
  }
}

TEST(CitizenWhereIs, NamesBuildingsByTheirBindingOrFamily) {
  VuldoNormalizedTransition transition;
  transition.BuildingAccess.emplace();
  transition.BuildingAccess->BuildingInstanceId = "building-A";
  struct Case {
    std::string family;
    std::string name;
  };
  const Case cases[] = {
      {"BS", "house"},          {"TAVERN", "tavern"},
      {"NOBLE", "noble house"}, {"PALACE", "palace"},
      {"TOWNPAL", "palace"},    {"VILPAL", "palace"},
      {"MAGE", "Mages Guild"},  {"EQUIP", "equipment store"},
      {"TEMPLE", "temple"},     {"DARK_TOWER", "dark tower"},
  };
  for (const Case& c : cases) {
    transition.BuildingAccess->BuildingFamily = c.family;
    EXPECT_EQ(WhereIs::CitizenBuildingDisplayName(transition, {}, {}), c.name) << c.family;
  }

  VuldoCitizenBuildingNamesV01 names;
  names["building-A"].DisplayNameTemplate = "%n's Rest";
  names["building-A"].BuildingFamily = "TAVERN";
  transition.BuildingAccess->BuildingFamily = "TAVERN";
  EXPECT_VULDO_ERROR(WhereIs::CitizenBuildingDisplayName(transition, names, {}), ErrorKind::InvalidOperation,
                     "CITIZEN_BUILDING_NAME_CONTEXT_REQUIRED");
}

// The window's dens are mouths in the open ground, walked into: they have no door and no street cell before
// one, so a citizen measures to the mouth itself. A door in the rock (A) is no den's mouth.
TEST(CitizenWhereIs, PointsToTheNearestInnTempleAndDenOfTheWilderness) {
  Town wild(
      {
          "####################",
          "#A##B##C######D#####",
          "...*............*...",
          "....................",
      },
      {{'B', "TAVERN"}, {'C', "TEMPLE"}, {'D', "TAVERN"}}, "WILDERNESS_COMPOSITION_BASE");
  const auto options = WhereIs::BuildWildernessCitizenWhereIsMenuOptions(wild.Package, At(19, 2));
  ASSERT_EQ(options.size(), 9u);
  struct Case {
    std::string label;
    std::string target;
    std::string_view response;
  };
  const Case cases[] = {
      {"Inn", "building-D", ""},
      {"Temple", "building-C", ""},
      {"Equipment Store", "UNRESOLVED:EQUIPMENT_STORE", WhereIs::InTheCity},
      {"Mages Guild", "UNRESOLVED:MAGES_GUILD", WhereIs::InTheCity},
      {"Palace", "UNRESOLVED:PALACE", WhereIs::InTheCity},
      {"Work", "UNRESOLVED:WORK", WhereIs::AskInTown},
      {"Nearest Inn", "building-D", ""},
      {"Nearest Temple", "building-C", ""},
      // The nearer mouth; a den has no building access, so its target is its destination.
      {"Nearest Dungeon", "den-16-2", ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_EQ(options[i].Label, cases[i].label);
    ASSERT_TRUE(options[i].DirectTarget);
    EXPECT_TRUE(options[i].NamedTargets.empty());
    EXPECT_EQ(options[i].DirectTarget->StableTargetId, cases[i].target);
    EXPECT_EQ(options[i].DirectTarget->ResponseOverride, cases[i].response);
    EXPECT_EQ(options[i].DirectTarget->DisplayName, cases[i].label);
  }
  const VuldoCitizenWhereIsTargetV01& den = *options[8].DirectTarget;
  EXPECT_EQ(std::make_pair(den.TargetCellX, den.TargetCellY), std::make_pair(16, 2));
  EXPECT_EQ(den.TargetCellId, Ids::CellIdInLevel(kLevel, 16, 2));
  EXPECT_EQ(den.ApproximateDistanceCells, 3);
  // From below the far mouth, the near one lies along +X, which the compass calls west.
  const auto beside = WhereIs::BuildWildernessCitizenWhereIsMenuOptions(wild.Package, At(0, 3));
  EXPECT_EQ(beside[8].DirectTarget->StableTargetId, "den-3-2");
  EXPECT_EQ(beside[8].DirectTarget->ApproximateDistanceCells, 3);
  EXPECT_EQ(beside[8].DirectTarget->Direction, "west");

  Town empty({"####", "...."}, {}, "WILDERNESS_COMPOSITION_BASE");
  const auto none = WhereIs::BuildWildernessCitizenWhereIsMenuOptions(empty.Package, At(0, 1));
  EXPECT_EQ(none[8].DirectTarget->ResponseOverride, WhereIs::AskInTown);
  EXPECT_EQ(none[0].DirectTarget->ResponseOverride, WhereIs::InTheCity);
}

TEST(CitizenWhereIs, NamesTheSameHolidayTempleForSixteenMinutes) {
  VuldoCitizenBuildingNamesV01 names;
  EXPECT_VULDO_ERROR(WhereIs::ResolveHolidayTempleName(names, "TOWN", 0), ErrorKind::InvalidOperation,
                     "HOLIDAY_NOTICE_TEMPLE_RECORD_REQUIRED:TOWN");
  names["inn"] = {.SurfaceBindingId = "s0", .BuildingFamily = "TAVERN", .DisplayNameTemplate = "Inn"};
  names["b"] = {
      .SurfaceBindingId = "s2", .BuildingFamily = "TEMPLE", .SourceRowIndex = 7, .DisplayNameTemplate = "B"};
  names["a"] = {
      .SurfaceBindingId = "s1", .BuildingFamily = "TEMPLE", .SourceRowIndex = 7, .DisplayNameTemplate = "A"};
  names["c"] = {
      .SurfaceBindingId = "s0", .BuildingFamily = "TEMPLE", .SourceRowIndex = 3, .DisplayNameTemplate = "C"};
  EXPECT_VULDO_ERROR(WhereIs::ResolveHolidayTempleName(names, "TOWN", -1), ErrorKind::ArgumentOutOfRange,
                     ::testing::_);
  // Temples in the order C (row 3), A (row 7, surface s1), B; the generator seeded with minute >> 4 picks.
  const std::vector<std::string> order{"C", "A", "B"};
  std::set<std::string> named;
  for (std::int64_t block = 0; block < 40; ++block) {
    VuldoSettlementBuildingNameAuthorityV01::VuldoSettlementBuildingNameRngV01 rng(
        static_cast<std::uint32_t>(block));
    const std::string expected = order[static_cast<std::size_t>(rng.NextOriginalRangeExclusive(0, 3))];
    for (std::int64_t minute : {block * 16, block * 16 + 15}) {
      EXPECT_EQ(WhereIs::ResolveHolidayTempleName(names, "TOWN", minute), expected) << minute;
    }
    named.insert(expected);
  }
  // Every temple is named in some block, and the inn never.
  EXPECT_EQ(named, (std::set<std::string>{"A", "B", "C"}));
}

TEST(CitizenWhereIs, RevealsTheCellsOfTheMapsDirectionMarksAgain) {
  Town town({"....", "...."}, {});
  VuldoPersistentMapStateV01 state;
  state.MapId = "M";
  const std::vector<VuldoAutomapAnnotationV01> notes{
      {.StableId = "AUTOMAP-DIRECTION:M:building-A",
       .MapId = "M",
       .Level = 0,
       .Location = At(2, 1),
       .Text = "Inn"},
      // Another map's mark, a player's note, a mark off the level and one of a level the map lacks.
      {.StableId = "AUTOMAP-DIRECTION:N:building-A", .MapId = "N", .Level = 0, .Location = At(1, 1)},
      {.StableId = "AUTOMAP-NOTE:M:0:00000001", .MapId = "M", .Level = 0, .Location = At(0, 0)},
      {.StableId = "AUTOMAP-DIRECTION:M:far", .MapId = "M", .Level = 0, .Location = At(9, 9)},
      {.StableId = "AUTOMAP-DIRECTION:M:deep", .MapId = "M", .Level = 3, .Location = At(1, 0)},
  };
  WhereIs::RevealDirectionMarks(town.Package, state, notes);
  EXPECT_EQ(std::vector<std::string>(state.ExploredCellIds.begin(), state.ExploredCellIds.end()),
            std::vector<std::string>{Ids::CellIdInLevel(kLevel, 2, 1)});
  EXPECT_EQ(state.MutationSequence, 1);
  // Nothing new the second time; nothing for another map's state.
  WhereIs::RevealDirectionMarks(town.Package, state, notes);
  EXPECT_EQ(state.MutationSequence, 1);
  VuldoPersistentMapStateV01 other;
  other.MapId = "N";
  WhereIs::RevealDirectionMarks(town.Package, other, notes);
  EXPECT_TRUE(other.ExploredCellIds.empty());
}

}  // namespace
}  // namespace vuldo
