/*
 * Checks loot generation, in many places against values worked out from the same draw sequence, so
 * that the number and order of random draws matter as well as the items. Most generator tests run
 * seeds through a hand-made zone with chances of 0 or 100, which isolates one kind of loot.
 * Generating fills and marks a container, so the loops make a new one for each seed. Further tests
 * cover zone lookup, the building of magic items and the separate weighted tables.
 */
#include "rules/items/loot_generator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/random/rpg_rng.h"
#include "rules/items/item_persistence.h"
#include "rules/items/loot_tables_registry.h"
#include "rules/items/magic_forms.h"
#include "support/error_matchers.h"
#include "support/rules/item_registry_builder.h"

namespace vuldo {
namespace {

using Compiler = VuldoSourceEquipmentLootCompilerV01;
using testing::TestItemCatalog;

// The seed fixes the loot. The zone text matters when the compiler looks the zone up itself; tests
// that pass a zone object use a matching short id.
VuldoContainerInstanceV01 Container(std::uint64_t seed, std::string_view zone) {
  VuldoContainerInstanceV01 container;
  container.StableInstanceId = "chest";
  container.LootTableId = std::string(zone);
  container.LootSeed = seed;
  return container;
}

// The classic draws of a seed, worked by the canonical generator on its low 32 bits.
std::vector<std::uint16_t> ClassicDraws(std::uint64_t seed, int count) {
  // Seeds 0 and 1 both start at 1, because a state of 0 would stay 0 under multiplication.
  VuldoRpgRngV01 rng(static_cast<std::uint32_t>(seed < 2 ? 1 : seed));
  std::vector<std::uint16_t> draws;
  for (int i = 0; i < count; ++i) draws.push_back(rng.NextUInt16());
  return draws;
}

TEST(LootGenerator, KeepsTheWholeProductAndDrawsTheClassicValues) {
  Compiler::SourceRng rng(0);
  // Seed 0 starts at 1, so the state becomes 7143469 and the draw is its bits 16 to 31: 7143469 /
  // 65536 = 109, rounded down.
  EXPECT_EQ(rng.Draw(), 109);
  EXPECT_EQ(rng.State, 7143469u);
  // The low 32 bits of this seed are 3. The low half of a product depends only on the low halves
  // of its factors, so the draws equal those of seed 3 while the upper half of the state keeps its
  // own value.
  Compiler::SourceRng wide(0x100000003ull);
  const auto classic = ClassicDraws(3, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(wide.Draw(), classic[static_cast<std::size_t>(i)]);
  EXPECT_EQ(wide.State, 0x100000003ull * 7143469ull * 7143469ull * 7143469ull);
  EXPECT_GT(wide.State >> 32, 0u);
  // An empty range has no valid result, so it is an error and not 0.
  EXPECT_VULDO_ERROR(wide.Next(0), ErrorKind::InvalidOperation, "RNG_RANGE_INVALID");
}

TEST(LootGenerator, AContainerIsRolledOnceAndTheSameSeedGivesTheSameLoot) {
  const VuldoWorldLootCompilerV02 compiler(TestItemCatalog());
  // A seed wider than 32 bits, so the test also covers seeds the classic generator could not hold.
  auto first = Container(0xDEADBEEF12345ull, VuldoSourceLootAuthorityV02::DungeonTableId);
  auto second = first;
  const auto a = compiler.GenerateContainer(first, 1, 1);
  const auto b = compiler.GenerateContainer(second, 1, 1);
  EXPECT_EQ(a, b);
  // The containers themselves must match too, including the contents and flags that generating
  // wrote into them.
  EXPECT_EQ(first, second);
  EXPECT_TRUE(first.LootGenerated);
  EXPECT_GE(a.RngConsumptionCount, 4u);
  // Rolling again would replace or add loot, so the mark set by the first call blocks it.
  EXPECT_VULDO_ERROR(compiler.GenerateContainer(first, 1, 1), ErrorKind::InvalidOperation,
                     "LOOT_ALREADY_GENERATED");

  VuldoItemRuntimeStateV01 state;
  state.Containers.push_back(first);
  const auto loaded = VuldoItemPersistenceV01::Load(VuldoItemPersistenceV01::Save(state));
  EXPECT_EQ(loaded.Containers[0], first);
  // Passes by not throwing; an exception leaving the test body fails the test.
  VuldoItemPersistenceV01::Validate(loaded, TestItemCatalog());
}

TEST(LootGenerator, TakesOneDrawForEachRollWhateverItsOutcome) {
  const Compiler compiler(TestItemCatalog());
  // The numbers are percent chances, the first for gold and the second for a potion or magic item.
  const auto never =
      VuldoSourceLootAuthorityV02::Zone("Z", VuldoSourceLootZoneKindV01::Generic, 0, 0, 0, 0, false);
  auto container = Container(5, "Z");
  const auto result = compiler.Generate(container, never, 1, 1);
  EXPECT_TRUE(result.Generated.empty());
  // Failed rolls still take their draws, so changing a chance to 0 does not shift the draws of the
  // rolls after it.
  EXPECT_EQ(result.RngConsumptionCount, 4u);
  // A container that rolled nothing has nothing to take, so it counts as looted at once.
  EXPECT_TRUE(container.Looted);
  EXPECT_TRUE(container.LootGenerated);

  // One container serves all three failures, which shows at the end that none of them marked it as
  // generated.
  auto refused = Container(5, "Z");
  EXPECT_VULDO_ERROR(compiler.Generate(refused, never, 0, 1), ErrorKind::InvalidOperation,
                     "PLAYER_LEVEL_INVALID");
  EXPECT_VULDO_ERROR(compiler.Generate(refused, never, 1, 3), ErrorKind::InvalidOperation,
                     "DIFFICULTY_INDEX_INVALID");
  const auto broken =
      VuldoSourceLootAuthorityV02::Zone("Z", VuldoSourceLootZoneKindV01::Generic, 101, 0, 0, 0, false);
  EXPECT_VULDO_ERROR(compiler.Generate(refused, broken, 1, 1), ErrorKind::InvalidOperation,
                     "LOOT_CHANCE_INVALID");
  EXPECT_FALSE(refused.LootGenerated);
}

TEST(LootGenerator, GoldFollowsTheZone) {
  const Compiler compiler(TestItemCatalog());
  const auto palace =
      VuldoSourceLootAuthorityV02::Zone("P", VuldoSourceLootZoneKindV01::Palace, 100, 0, 0, 0, false);
  auto container = Container(8, "P");
  const auto result = compiler.Generate(container, palace, 1, 0);
  ASSERT_EQ(result.Generated.size(), 1u);
  EXPECT_EQ(result.Generated[0].Quantity, 20000);
  EXPECT_EQ(result.Generated[0].GeneratedValue, 20000);
  EXPECT_EQ(result.Generated[0].ItemInstanceId, "chest:loot:0");
  // The same four draws as with no loot at all, since the palace sum is fixed.
  EXPECT_EQ(result.RngConsumptionCount, 4u);  // no amount draw

  // Generic at difficulty 2: (v mod 9 + 2) / 2, worked from the second draw.
  const auto generic =
      VuldoSourceLootAuthorityV02::Zone("G", VuldoSourceLootZoneKindV01::Generic, 100, 0, 0, 0, false);
  bool saw_one = false;
  for (std::uint64_t seed = 2; seed < 200; ++seed) {
    auto chest = Container(seed, "G");
    const auto gold = compiler.Generate(chest, generic, 1, 2).Generated.at(0).Quantity;
    // Index 1 because the first draw decides whether there is gold. The value runs from 2 to 10,
    // so the halves run from 1 to 5; both 2 / 2 and 3 / 2 give 1.
    const std::int32_t n = ClassicDraws(seed, 2)[1] % 9 + 2;
    EXPECT_EQ(gold, n / 2) << seed;
    saw_one = saw_one || gold == 1;
  }
  // Makes sure the seeds reach the lowest amount, where whole-number division matters.
  EXPECT_TRUE(saw_one);

  // Dungeon: level squared plus (v mod 100) + 1.
  const auto dungeon =
      VuldoSourceLootAuthorityV02::Zone("D", VuldoSourceLootZoneKindV01::Dungeon, 100, 0, 0, 0, true);
  auto deep = Container(77, "D");
  // At level 4 this gives 16 plus 1 to 100, so 17 to 116 gold.
  EXPECT_EQ(compiler.Generate(deep, dungeon, 4, 1).Generated.at(0).Quantity,
            16 + ClassicDraws(77, 2)[1] % 100 + 1);
}

TEST(LootGenerator, SeedParityDecidesPotionOrMagicItem) {
  const Compiler compiler(TestItemCatalog());
  const auto magic =
      VuldoSourceLootAuthorityV02::Zone("M", VuldoSourceLootZoneKindV01::Dungeon, 0, 100, 0, 0, true);
  int potions = 0;
  int constructed = 0;
  for (std::uint64_t seed = 2; seed < 120; ++seed) {
    auto chest = Container(seed, "M");
    const auto result = compiler.Generate(chest, magic, 3, 1);
    for (const auto& item : result.Generated) {
      const auto family = TestItemCatalog().Require(item.ItemDefinitionId).Family;
      // The generator multiplies by the odd number 7143469, which keeps the lowest bit of the
      // state. An even seed therefore stays even through all draws, and an odd one odd.
      if (seed % 2 == 0) {
        EXPECT_EQ(family, VuldoItemFamilyV01::Potion) << seed;
        ++potions;
      } else {
        EXPECT_EQ(family, VuldoItemFamilyV01::MagicalItem) << seed;
        ++constructed;
      }
    }
  }
  // Seeds 2 to 118 hold 59 even numbers, so the total matches one potion for each of them. Odd
  // seeds may end without an item, as building one can fail at this level, so only a count above 0
  // is asked for.
  EXPECT_EQ(potions, 59);
  EXPECT_GT(constructed, 0);
}

TEST(LootGenerator, CorpseGoldNeedsItsSecondDrawAndEquipmentIsWhole) {
  const Compiler compiler(TestItemCatalog());
  VuldoCreatureLootProfileV01 profile{.CreatureId = "c",
                                      .ActorTemplateId = "t",
                                      .RuntimeLevel = 8,
                                      .GoldPercent = 100,
                                      .NonMagicEquipmentPercent = 100};
  int gold_count = 0;
  for (std::uint64_t seed = 2; seed < 400; ++seed) {
    // The zone text stays empty because the profile supplies the chances.
    auto corpse = Container(seed, "");
    const auto result = compiler.GenerateCreature(corpse, profile);
    // Even at 100 percent the second draw must hit one value out of 101. Over the 398 seeds about
    // 4 hits are expected, so the limit of 20 below leaves wide room.
    const bool expected = ClassicDraws(seed, 2)[1] % 101 == 100;
    const bool got = !result.Generated.empty() && result.Generated[0].ItemInstanceId == "chest:gold";
    EXPECT_EQ(got, expected) << seed;
    gold_count += got;
    for (const auto& item : result.Generated) {
      if (item.MaximumCondition) {
        // Equipment from a corpse is at full condition, unlike container loot, which may be worn.
        EXPECT_EQ(item.CurrentCondition, item.MaximumCondition);
      }
    }
  }
  EXPECT_LT(gold_count, 20);

  // The profile is otherwise unchanged, so this flag alone makes the call fail.
  profile.StandardPathApplicable = false;
  auto corpse = Container(3, "");
  EXPECT_VULDO_ERROR(compiler.GenerateCreature(corpse, profile), ErrorKind::InvalidOperation,
                     "CREATURE_STANDARD_LOOT_INAPPLICABLE");
}

TEST(LootGenerator, FavorableZonesNeverGiveTheLowestConditionAndCappedSlotsFailClosed) {
  const Compiler compiler(TestItemCatalog());
  const auto favorable =
      VuldoSourceLootAuthorityV02::Zone("F", VuldoSourceLootZoneKindV01::Noble, 0, 0, 100, 100, true);
  int capped = 0;
  for (std::uint64_t seed = 2; seed < 200; ++seed) {
    auto chest = Container(seed, "F");
    const auto result = compiler.Generate(chest, favorable, 1, 1);
    for (const auto& item : result.Generated) {
      ASSERT_TRUE(item.MaximumCondition.has_value());
      // Multiplied out to avoid whole-number division: the current value must be at least 75
      // percent of the maximum, for example 750 of 1000.
      EXPECT_GE(*item.CurrentCondition * 100, *item.MaximumCondition * 75) << seed;
      // At level 1 no effect row is eligible: a magic item carries at most a material quality.
      EXPECT_EQ(item.MagicEffectId, "");
    }
    // A slot whose effect search gives up reports this code, and the rest of the container is
    // still generated.
    for (const auto& code : result.FailClosedSlots) EXPECT_EQ(code, "SOURCE_EFFECT_RETRY_CAP_REACHED");
    capped += static_cast<int>(result.FailClosedSlots.size());
  }
  // Without at least one such slot the check on the codes above would have tested nothing.
  EXPECT_GT(capped, 0);
}

TEST(LootZones, AreFoundByTheirExactIds) {
  const auto dungeon = VuldoSourceLootAuthorityV02::RequireZone("VULDO-LOOT-ZONE-3-DUNGEON-V01");
  EXPECT_EQ(dungeon,
            VuldoSourceLootAuthorityV02::Zone("VULDO-LOOT-ZONE-3-DUNGEON-V01",
                                              VuldoSourceLootZoneKindV01::Dungeon, 100, 60, 50, 25, true));
  // The same id in lower case is not found, so callers must keep the exact spelling.
  EXPECT_VULDO_ERROR(VuldoSourceLootAuthorityV02::RequireZone("vuldo-loot-zone-3-dungeon-v01"),
                     ErrorKind::InvalidOperation, "SOURCE_LOOT_ZONE_NOT_FOUND");
  auto zones = VuldoSourceLootAuthorityV02::AllZones();
  EXPECT_NO_THROW(VuldoSourceLootAuthorityV02::Validate(zones));
  // A repeated id breaks the set as a whole, even though each zone in it is valid alone.
  zones[4].LootTableId = zones[0].LootTableId;
  EXPECT_VULDO_ERROR(VuldoSourceLootAuthorityV02::Validate(zones), ErrorKind::InvalidOperation,
                     "SOURCE_LOOT_ZONE_DENOMINATOR_INVALID");
  // Starts again from an undamaged list, or the repeated id would be reported instead of the
  // chance.
  zones = VuldoSourceLootAuthorityV02::AllZones();
  zones[1].MagicEquipmentChancePercent = -1;
  EXPECT_VULDO_ERROR(VuldoSourceLootAuthorityV02::Validate(zones), ErrorKind::InvalidOperation,
                     "SOURCE_LOOT_ZONE_CHANCE_INVALID");
}

TEST(LootZones, AMapTakesTheZoneOfItsMifName) {
  // The zone found from a map's name must be one the loot generator accepts.
  const auto zone = [](std::string_view mif) {
    return VuldoSourceLootAuthorityV02::RequireZone(
               VuldoSourceLootAuthorityV02::ResolveMapLootTableId(mif, "DUNGEON"))
        .ZoneKind;
  };
  EXPECT_EQ(zone("12345678.MIF"), VuldoSourceLootZoneKindV01::Dungeon);
  // Map names may be in lower case, unlike the zone ids.
  EXPECT_EQ(zone("wcrypt3.mif"), VuldoSourceLootZoneKindV01::CryptTower);
  EXPECT_EQ(zone("CASPAL.MIF"), VuldoSourceLootZoneKindV01::Palace);
  EXPECT_EQ(zone("NOBLE1.MIF"), VuldoSourceLootZoneKindV01::Noble);
  // The name decides here although the second argument says DUNGEON.
  EXPECT_EQ(zone("TAVERN1.MIF"), VuldoSourceLootZoneKindV01::Generic);
  // This name settles no zone by itself, so the empty second argument becomes an error and not a
  // default zone.
  EXPECT_VULDO_ERROR(VuldoSourceLootAuthorityV02::ResolveMapLootTableId("START.MIF", ""),
                     ErrorKind::InvalidOperation, "SOURCE_MAP_LOOT_CONTEXT_REQUIRED");
}

TEST(MagicItemForms, TablesAndConstructedItemsFollowTheirRules) {
  // 100 is the last accepted roll and gives the last index found here; 101 matches no threshold
  // and must not fall back to one.
  EXPECT_EQ(
      VuldoSourceLootTablesV01::SelectThresholdIndex(100, VuldoSourceLootTablesV01::MagicFormThresholds), 3);
  EXPECT_VULDO_ERROR(
      VuldoSourceLootTablesV01::SelectThresholdIndex(101, VuldoSourceLootTablesV01::MagicFormThresholds),
      ErrorKind::InvalidOperation, "SOURCE_THRESHOLD_SELECTION_INVALID");
  EXPECT_EQ(VuldoSourceLootTablesV01::OriginalPotionEffectId(3), 255);
  EXPECT_EQ(VuldoSourceLootTablesV01::PotionValues[3], 75);
  EXPECT_VULDO_ERROR(VuldoSourceLootTablesV01::OriginalPotionEffectId(15), ErrorKind::InvalidOperation,
                     "SOURCE_POTION_ID_UNSUPPORTED");

  int charged = 0;
  for (std::uint64_t seed = 2; seed < 400; ++seed) {
    Compiler::SourceRng rng(seed);
    // A second generator with the same seed predicts the branch: 0 makes a charged item, 1 a
    // constant effect and 2 a material quality.
    const auto first = ClassicDraws(seed, 1)[0] % 3;
    const auto made = VuldoMagicItemFormsV01::GenerateConstructedMagicItem(TestItemCatalog(), "x", 4, rng);
    const auto item = made ? std::optional(made->Item) : std::nullopt;
    if (first == 1) {
      // A constant effect below level 7 makes nothing, after one draw.
      EXPECT_FALSE(item.has_value());
      EXPECT_EQ(rng.ConsumptionCount, 1u);
      continue;
    }
    ASSERT_TRUE(item.has_value());
    if (first == 2) {
      const auto& quality = item->QualityId;
      EXPECT_TRUE(quality == "ELVEN" || quality == "DWARVEN" || quality == "MITHRIL" ||
                  quality == "ADAMANTIUM" || quality == "EBONY");
      // Only this quality has its value checked, since the others are not tied to one amount here.
      if (quality == "EBONY") {
        EXPECT_EQ(item->GeneratedValue, 18750);
      }
      continue;
    }
    ++charged;
    ASSERT_TRUE(item->CurrentCharges.has_value());
    // Family 2 at level 4 reaches only rows 0..2.
    if (item->MagicEffectId.starts_with("SOURCE-MAGIC-FAMILY-2-")) {
      // MatchesRegex compares the whole text, so nothing may follow the effect number.
      EXPECT_THAT(item->MagicEffectId,
                  ::testing::MatchesRegex("SOURCE-MAGIC-FAMILY-2-ROW-0[012]-EFFECT-00[234]"));
    }
    // Both ends are allowed, so a charged item is never made empty.
    EXPECT_GE(*item->CurrentCharges, 5);
    EXPECT_LE(*item->CurrentCharges, 50);
  }
  // Guards against a run in which no seed reached the charge checks.
  EXPECT_GT(charged, 0);
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

TEST(WeightedLoot, RollsByWeightOnceAndFailsClosed) {
  VuldoLootTableRegistryV01 registry;
  // Both roll limits are 2, so the count is fixed. The weapon has weight 0 and must never be
  // picked, which leaves the potion for each roll.
  registry.Tables.push_back({.LootTableId = "T",
                             .RollCountMinimum = 2,
                             .RollCountMaximum = 2,
                             .Entries = {{.ItemDefinitionId = testing::WeaponItemId(1), .Weight = 0},
                                         {.ItemDefinitionId = testing::PotionItemId(2), .Weight = 3}}});
  // Sets no roll counts; the defaults give no rolls, although the table has an entry.
  registry.Tables.push_back(
      {.LootTableId = "EMPTY", .Entries = {{.ItemDefinitionId = testing::PotionItemId(1)}}});
  // One roll over a total weight of 0 has no range to draw from, which is an error and not an
  // empty result.
  registry.Tables.push_back({.LootTableId = "ZERO",
                             .RollCountMinimum = 1,
                             .RollCountMaximum = 1,
                             .Entries = {{.ItemDefinitionId = testing::PotionItemId(1), .Weight = 0}}});
  registry.Tables.push_back({.LootTableId = "MISSING",
                             .RollCountMinimum = 2,
                             .RollCountMaximum = 2,
                             .Entries = {{.ItemDefinitionId = "VULDO-ITEM-NOTHING-V01"}}});
  registry.Tables.push_back(
      {.LootTableId = "CLOSED", .AuthorityStatus = VuldoLootAuthorityStatusV01::UnresolvedFailClosed});
  const VuldoLootCompilerV01 compiler(testing::TestItemCatalog(), registry);

  VuldoContainerInstanceV01 chest{.StableInstanceId = "c", .LootTableId = "T", .LootSeed = 9};
  const auto& contents = compiler.Generate(chest);
  ASSERT_EQ(contents.size(), 2u);
  EXPECT_EQ(contents[0].ItemDefinitionId, testing::PotionItemId(2));
  // Ids count from 0 within the container, so the second item ends in 1.
  EXPECT_EQ(contents[1].ItemInstanceId, "c:loot:1");
  // Unlike the zone compiler, a second call does not throw: it gives the 2 items already there,
  // not 4.
  EXPECT_EQ(compiler.Generate(chest).size(), 2u);

  VuldoContainerInstanceV01 none{.StableInstanceId = "n", .LootTableId = "EMPTY"};
  EXPECT_TRUE(compiler.Generate(none).empty());
  EXPECT_TRUE(none.LootGenerated);
  EXPECT_TRUE(none.Looted);

  VuldoContainerInstanceV01 zero{.StableInstanceId = "z", .LootTableId = "ZERO"};
  EXPECT_VULDO_ERROR(compiler.Generate(zero), ErrorKind::InvalidOperation, "RNG_RANGE_INVALID");
  VuldoContainerInstanceV01 missing{.StableInstanceId = "m", .LootTableId = "MISSING"};
  EXPECT_VULDO_ERROR(compiler.Generate(missing), ErrorKind::InvalidOperation,
                     "Unknown item definition: VULDO-ITEM-NOTHING-V01");
  // The failure must leave no half-filled container, and without the mark it can still be
  // generated later.
  EXPECT_TRUE(missing.Contents.empty());
  EXPECT_FALSE(missing.LootGenerated);
  VuldoContainerInstanceV01 closed{.StableInstanceId = "x", .LootTableId = "CLOSED"};
  EXPECT_VULDO_ERROR(compiler.Generate(closed), ErrorKind::InvalidOperation,
                     "LOOT_AUTHORITY_UNRESOLVED_FAIL_CLOSED");
  // An unknown table id is an error, kept apart from a known table that yields nothing.
  VuldoContainerInstanceV01 unknown{.StableInstanceId = "u", .LootTableId = "NOPE"};
  EXPECT_VULDO_ERROR(compiler.Generate(unknown), ErrorKind::InvalidOperation, "LOOT_TABLE_NOT_FOUND");
}

}  // namespace
}  // namespace vuldo
