/*
 * Checks how wall and flat words in a window's MAP1 layer become entrances to taverns, dens and
 * other interiors. BindEntrances looks up each word's texture among the INF's menu textures, then
 * returns the entrances together with a copy of the prepared import that has a transition added
 * for each. Identity is split on purpose: an entrance belongs to its window, while its destination
 * and variant come from absolute wilderness cells, so overlapping windows agree on them.
 */
#include "maps/wilderness/interior_entrance.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "source/maps/inf_metadata.h"
#include "source/maps/mif_layer_grid.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Interiors = VuldoWildernessInteriorProductRuntimeV01;

constexpr std::string_view kWindow = "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P08-S00:BX31:BY30";
constexpr std::string_view kLocation = "VULDO-LOCATION-P08-S00";

// Textures 0 to 9 are WALL0.IMG to WALL9.IMG; menu 3 (tavern) is texture 4, menu 6 texture 5, menu 8 (den)
// texture 6, and "menu 16" texture 7.
InfMetadata Inf() {
  InfMetadata inf;
  inf.Filename = "TWN.INF";
  // The names are lower case here, while the bound entrances give them in upper case, as in
  // WALL6.IMG.
  for (std::int32_t i = 0; i < 10; ++i) inf.VoxelTextureEntries.push_back({i, fmt::format("wall{}.img", i)});
  inf.SpecialTextureIds = {{"*MENU:3", 4}, {"*menu:6", 5}, {"*MENU:8", 6}, {"*MENU:16", 7}};
  return inf;
}

// A wall of texture t: its low byte t + 1, bits 8 to 14 the same.
std::uint16_t Wall(std::int32_t texture) { return static_cast<std::uint16_t>((texture + 1) * 0x101); }

// Builds a full 128 x 128 layer of empty words and sets the given (x, y, word) cells, stored row
// by row. A LEVEL_UP transition at (9, 2) is already present, to show that binding keeps and sorts
// in what was there.
VuldoPreparedMapImportV01 Window(std::initializer_list<std::tuple<int, int, std::uint16_t>> cells) {
  MifLayerGridMetadata map1{
      .LevelIndex = 0, .LayerTag = "MAP1", .Width = 128, .Height = 128, .WordCount = 16384};
  map1.Words.assign(16384, 0);
  for (const auto& [x, y, word] : cells) map1.Words[static_cast<std::size_t>(x + 128 * y)] = word;
  VuldoPreparedMapImportV01 prepared;
  prepared.LayerGrids.push_back(map1);
  prepared.TransitionOverrides.push_back({.LevelIndex = 0, .X = 9, .Y = 2, .Kind = "LEVEL_UP"});
  return prepared;
}

TEST(WildernessInteriorEntrances, BindMenuWallsAndDenFlatsInRowOrder) {
  const auto prepared = Window({
      {5, 100, Wall(4)},  // tavern
      {6, 100, 0x0506},   // texture bytes that differ: no wall
      {7, 3, 0x9005},     // transparent tavern wall: bit 15 set
      {0, 0, Wall(6)},    // den door
      {70, 10, 0x8025},   // den flat 37, no flat entry in the INF
      {9, 9, Wall(5)},    // menu 6 binds nothing
      {10, 9, Wall(7)},   // "menu 16" is no menu texture
  });
  const auto result = Interiors::BindEntrances(prepared, Inf(), kWindow, kLocation, 31, 30);

  // Seven cells give four entrances. They come by row and then by column, whatever order the cells
  // were listed in: (0, 0), (7, 3), (70, 10), (5, 100).
  ASSERT_EQ(result.Entrances.size(), 4u);
  const auto& den_door = result.Entrances[0];
  EXPECT_EQ(den_door.MenuSlot, 8);
  EXPECT_EQ(den_door.InteriorKind, "RANDOM_DUNGEON");
  EXPECT_EQ(den_door.SourceMifName, "BLANK.MIF");
  // A den has no variant, since its source is the fixed BLANK.MIF; a tavern's variant is part of
  // its file name, as in TAVERN3.MIF.
  EXPECT_EQ(den_door.InteriorVariant, std::nullopt);
  EXPECT_EQ(den_door.SourceAssetId, "WALL6.IMG");
  EXPECT_EQ(result.Entrances[1].WindowX, 7);
  EXPECT_EQ(result.Entrances[1].InteriorFamily, "TAVERN");
  const auto& flat = result.Entrances[2];
  // A den flat is no menu wall, so it has no slot, and its asset name is made from the flat number
  // in the low byte: 0x25 is 37.
  EXPECT_EQ(flat.MenuSlot, std::nullopt);
  EXPECT_EQ(flat.SourceAssetId, "WILD-DEN-FLAT-37");
  EXPECT_EQ(flat.AbsoluteX, 31 * 64 + 70);

  // (5, 100) in blocks (31, 30) is the wilderness cell (1989, 2020); x 1989 gives variant 3.
  const auto& tavern = result.Entrances[3];
  // Cell numbers in the entrance id are padded to two digits and may grow to three, whereas
  // absolute coordinates in destination ids are padded to five.
  EXPECT_EQ(tavern.EntranceId, std::string(kWindow) + ":L000:transition:interior-enter:05:100");
  EXPECT_EQ(tavern.AbsoluteX, 1989);
  EXPECT_EQ(tavern.AbsoluteY, 2020);
  EXPECT_EQ(tavern.SourceMifName, "TAVERN3.MIF");
  EXPECT_EQ(tavern.DestinationMapId,
            "VULDO-MAP-WILDERNESS-INTERIOR-V01:VULDO-LOCATION-P08-S00:AX01989:AY02020");
  EXPECT_EQ(tavern.DestinationLocationId,
            "VULDO-LOCATION-WILDERNESS-INTERIOR-V01:VULDO-LOCATION-P08-S00:AX01989:AY02020");
  EXPECT_EQ(tavern.ArrivalAnchorId, tavern.DestinationMapId + ":arrival:INTERIOR_ENTRY");

  // Transitions: the old one and one an entrance, by level, y, x.
  const auto& transitions = result.PreparedImport.TransitionOverrides;
  ASSERT_EQ(transitions.size(), 5u);
  std::vector<std::pair<int, int>> cells;
  for (const auto& t : transitions) cells.emplace_back(t.X, t.Y);
  EXPECT_THAT(cells, ::testing::ElementsAre(std::pair{0, 0}, std::pair{9, 2}, std::pair{7, 3},
                                            std::pair{70, 10}, std::pair{5, 100}));
  // A door waits for the player to interact, but a den flat triggers as soon as it is entered.
  // Building access is set for the tavern and left empty for the den door.
  EXPECT_EQ(transitions[0].ActivationPolicy, "CONTACT_INTERACT");
  EXPECT_FALSE(transitions[0].BuildingAccess.has_value());
  EXPECT_EQ(transitions[3].ActivationPolicy, "CONTACT_TRIGGER_ON_ENTER");
  // The transition leads to the arrival anchor inside the destination map, not to the map id
  // itself.
  EXPECT_EQ(transitions[4].DestinationId, tavern.ArrivalAnchorId);
  EXPECT_TRUE(transitions[4].BuildingAccess.has_value());
}

TEST(WildernessInteriorEntrances, AWindowSharingTheCellGivesTheSameInterior) {
  // Cell (69, 100) of the window at (30, 30) is the wilderness cell (1989, 2020) again.
  const auto a = Interiors::BindEntrances(Window({{5, 100, Wall(4)}}), Inf(), kWindow, kLocation, 31, 30);
  // 30 * 64 + 69 = 1989, the same column as 31 * 64 + 5. The entrance ids still differ because
  // each begins with its own window's id.
  const std::string other = "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P08-S00:BX30:BY30";
  const auto b = Interiors::BindEntrances(Window({{69, 100, Wall(4)}}), Inf(), other, kLocation, 30, 30);
  ASSERT_EQ(a.Entrances.size(), 1u);
  ASSERT_EQ(b.Entrances.size(), 1u);
  EXPECT_EQ(a.Entrances[0].DestinationMapId, b.Entrances[0].DestinationMapId);
  EXPECT_EQ(a.Entrances[0].SourceMifName, b.Entrances[0].SourceMifName);
  EXPECT_NE(a.Entrances[0].EntranceId, b.Entrances[0].EntranceId);
}

TEST(WildernessInteriorEntrances, RefuseCollisionsAndAmbiguousMenus) {
  // An interior transition already sits on the tavern's cell. Binding refuses it instead of
  // replacing it or adding a second one.
  auto taken = Window({{5, 100, Wall(4)}});
  taken.TransitionOverrides.push_back({.LevelIndex = 0, .X = 5, .Y = 100, .Kind = "INTERIOR_ENTER"});
  EXPECT_VULDO_ERROR(Interiors::BindEntrances(taken, Inf(), kWindow, kLocation, 31, 30),
                     ErrorKind::InvalidData, "WILDERNESS_INTERIOR_TRANSITION_COLLISION");

  // Texture 4 now belongs to both menu 3 and menu 5, so a wall with it could not be given one
  // slot. The message quotes the asset name as the INF spells it.
  auto twice = Inf();
  twice.SpecialTextureIds["*MENU:5"] = 4;
  EXPECT_VULDO_ERROR(Interiors::BuildMenuSlotByAsset(twice), ErrorKind::InvalidData,
                     "WILDERNESS_INF_DUPLICATE_MENU_ASSET:wall4.img");
  // The window has no entrances at all, yet a blank identity is still refused.
  EXPECT_VULDO_ERROR(Interiors::BindEntrances(Window({}), Inf(), " ", kLocation, 31, 30), ErrorKind::Argument,
                     "Wilderness window identity is required.");
}

TEST(WildernessInteriorEntrances, VariantsFollowTheAbsoluteColumnAndParentsTheLocation) {
  // The variant depends on the column: the first and last rows of the wilderness, 0 and 64 * 64 -
  // 1 = 4095, give the same result.
  const std::pair<std::int32_t, std::int32_t> variants[] = {{0, 1}, {1, 3}, {8, 2}, {1989, 3}};
  for (const auto& [x, variant] : variants) {
    EXPECT_EQ(Interiors::ResolveOrdinaryVariant(x, 0), variant) << x;
    EXPECT_EQ(Interiors::ResolveOrdinaryVariant(x, 4095), variant) << x;
  }
  EXPECT_VULDO_ERROR(Interiors::ResolveOrdinaryVariant(-1, 0), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");

  EXPECT_EQ(Interiors::ResolveStableRuntimeParentMapId(kLocation),
            "VULDO-RUNTIME-WILDERNESS-PARENT-V01:VULDO-LOCATION-P08-S00");
  // Blank ids are refused, and so is one that already carries a runtime-return tail, so a parent
  // id cannot be built on top of a return id.
  for (const std::string_view bad : {"", "  ", "VULDO-LOCATION-P08-S00:runtime-return:X"})
    EXPECT_VULDO_ERROR(Interiors::ResolveStableRuntimeParentMapId(bad), ErrorKind::Argument,
                       "Canonical wilderness parent location identity is required.");
}

}  // namespace
}  // namespace vuldo
