/*
 * Checks how quest actors get their cells on the last level of a palace and which key a defeated
 * monster leaves. Palace builds a small normalized package, AddTarget adds trigger targets to it,
 * and the selectors read that package together with the cells already taken. A quest target is
 * drawn from a seed, a captive goes next to its guard, and the different ways of finding no cell
 * have their own error texts.
 */
#include "population/plans/palace_quest_cells.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using namespace VuldoPopulationCompilerV02;

// A 4 x 3 level whose cell (2, 1) has a wall word and (3, 2) no cell at all.
VuldoNormalizedMapPackage Palace() {
  VuldoNormalizedMapPackage package;
  package.Levels.push_back({"L0", 0, 4, 3, true});
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 4; ++x) {
      if (x == 3 && y == 2) continue;
      VuldoNormalizedCell cell;
      cell.CellId = "L0:" + std::to_string(x) + ":" + std::to_string(y);
      cell.LevelId = "L0";
      cell.X = x;
      cell.Y = y;
      // Column 1 writes the empty word as "0" and the other open cells as "0x0000", so the
      // selectors meet both spellings.
      cell.MapWord = x == 2 && y == 1 ? "0x8001" : (x == 1 ? "0" : "0x0000");
      package.TileGrid.push_back(cell);
    }
  return package;
}

void AddTarget(VuldoNormalizedMapPackage& package, std::int32_t x, std::int32_t y,
               std::optional<std::int32_t> ordinal) {
  VuldoNormalizedInteraction target;
  target.InteractionId = "t" + std::to_string(package.InteractionDescriptors.size());
  target.LevelId = "L0";
  target.X = x;
  target.Y = y;
  target.Kind = "TRIGGER_TARGET";
  target.OriginalSourceOrdinal = ordinal;
  package.InteractionDescriptors.push_back(target);
}

TEST(PalaceQuestCells, OnlyTheLastLevelHoldsQuestActors) {
  // With no levels, index -1 equals Count - 1, so comparing with the last index alone would
  // wrongly accept {-1, 0}.
  const struct {
    std::int32_t Index, Count;
    bool Expected;
  } cases[] = {{2, 3, true}, {0, 1, true}, {0, 0, false}, {-1, 0, false}, {1, 3, false}};
  for (const auto& c : cases) EXPECT_EQ(IsOriginalPalaceQuestActorLevel(c.Index, c.Count), c.Expected);
  EXPECT_TRUE(IsEmptyMapWord("0x0000"));
  EXPECT_TRUE(IsEmptyMapWord("0"));
  EXPECT_FALSE(IsEmptyMapWord("0x8001"));
  EXPECT_FALSE(IsEmptyMapWord("wall"));
  EXPECT_FALSE(IsEmptyMapWord(""));
}

TEST(PalaceQuestCells, DrawsTheOnlyAvailableTargetWhateverTheSeed) {
  VuldoNormalizedMapPackage package = Palace();
  AddTarget(package, 0, 1, 1);  // column 0 never qualifies
  AddTarget(package, 3, 1, 2);
  // The targets go in as 1, 2, 0: their numbers have to run from zero without a gap but need not
  // be in order.
  AddTarget(package, 2, 1, 0);  // a wall word
  const VuldoNormalizedLevel level = package.Levels[0];
  for (const std::uint32_t seed : {1u, 77u, 12345u, 0x80000001u}) {
    const VuldoNormalizedCell cell = SelectOriginalPalaceQuestTargetCell(package, level, seed, {});
    EXPECT_EQ(cell.CellId, "L0:3:1") << seed;
  }
  // With (3, 1) taken, not one of the three targets qualifies, which is a different error from a
  // seed that fails to reach a free one.
  EXPECT_VULDO_ERROR(SelectOriginalPalaceQuestTargetCell(package, level, 1, {{3, 1}}),
                     ErrorKind::InvalidOperation, "QUEST_ACTOR_ORIGINAL_TARGET_POOL_EXHAUSTED");
}

TEST(PalaceQuestCells, RequiresTargetsNumberedFromZero) {
  const VuldoNormalizedMapPackage bare = Palace();
  VuldoNormalizedMapPackage gap = Palace();
  AddTarget(gap, 1, 1, 0);
  AddTarget(gap, 3, 1, 2);
  VuldoNormalizedMapPackage unnumbered = Palace();
  AddTarget(unnumbered, 1, 1, 0);
  AddTarget(unnumbered, 3, 1, std::nullopt);
  for (const VuldoNormalizedMapPackage* package :
       std::initializer_list<const VuldoNormalizedMapPackage*>{&bare, &gap, &unnumbered}) {
    EXPECT_VULDO_ERROR(SelectOriginalPalaceQuestTargetCell(*package, package->Levels[0], 1, {}),
                       ErrorKind::InvalidOperation, "QUEST_ACTOR_ORIGINAL_TARGET_ORDER_REQUIRED");
  }
  // With state 0 every draw is 0, and target 0 stays taken.
  VuldoNormalizedMapPackage two = Palace();
  // Target 1 at (3, 1) is free, but multiplying state 0 gives 0 again, so the draws never get to
  // it and the search ends in an error instead of looping forever.
  AddTarget(two, 1, 1, 0);
  AddTarget(two, 3, 1, 1);
  EXPECT_VULDO_ERROR(SelectOriginalPalaceQuestTargetCell(two, two.Levels[0], 0, {{1, 1}}),
                     ErrorKind::InvalidOperation, "QUEST_ACTOR_ORIGINAL_TARGET_SEED_EXHAUSTED");
}

TEST(PalaceQuestCells, PutsTheCaptiveBesideItsGuard) {
  const VuldoNormalizedMapPackage package = Palace();
  const VuldoNormalizedLevel level = package.Levels[0];
  EXPECT_EQ(SelectOriginalPalaceRescueCell(package, level, {0, 0}, {}).CellId, "L0:1:0");
  // Cell (1, 0) is preferred and (0, 1) comes next. Column 0 is allowed for a captive, unlike for
  // a quest target.
  EXPECT_EQ(SelectOriginalPalaceRescueCell(package, level, {0, 0}, {{1, 0}}).CellId, "L0:0:1");
  // Around (3, 2): (2, 1) is a wall and (3, 2) the guard; (3, 1) and (2, 2) taken.
  EXPECT_VULDO_ERROR(SelectOriginalPalaceRescueCell(package, level, {3, 2}, {{3, 1}, {2, 2}}),
                     ErrorKind::InvalidOperation, "QUEST_NPC_ORIGINAL_GUARD_NEIGHBOR_UNAVAILABLE");
}

TEST(PalaceQuestCells, AMonsterOnAKeyTriggerLeavesItsKey) {
  VuldoNormalizedMapPackage package = Palace();
  VuldoNormalizedAnchor monster;
  monster.AnchorId = "palace:L000:anchor:orc";
  monster.LevelId = "L0";
  monster.X = 2;
  monster.Y = 2;
  package.MonsterSpawnAnchors.push_back(monster);
  VuldoNormalizedAnchor runtime_only;
  runtime_only.LevelId = "L0";
  runtime_only.X = 2;
  runtime_only.Y = 2;
  runtime_only.SourceDoorKeyId = 9;
  package.TriggerAnchors.push_back(runtime_only);
  EXPECT_EQ(ResolveCreatureDefeatKey(package, monster.AnchorId), std::nullopt);

  VuldoNormalizedAnchor keyed = runtime_only;
  // The key is the original id less one, 5 - 1 = 4. The SourceDoorKeyId of 9, copied along, plays
  // no part, and the first trigger on the same cell is passed over because it has no original id.
  keyed.SourceDoorKeyOriginalId = 5;
  package.TriggerAnchors.push_back(keyed);
  EXPECT_EQ(ResolveCreatureDefeatKey(package, monster.AnchorId), 4);
  EXPECT_EQ(ResolveCreatureDefeatKey(package, "palace:L000:anchor:rat"), std::nullopt);
}

}  // namespace
}  // namespace vuldo
