/*
 * Checks the creature tables, the choice of a creature's spell and the roll that decides whether a
 * blow lands. Creatures are numbered by type from 0 to 23, and that number or a template name
 * leads to the same row. The spell tests replay or count draws, while the hit tests pass the raw
 * random words straight to Resolve, so no generator is involved there. Rat and Defence supply a
 * plain pair of fighters, and each hit test changes one part of it to isolate that term.
 */
#include <gtest/gtest.h>

#include "base/error.h"
#include "rules/combat/creature_authority.h"
#include "rules/combat/physical_hit.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace movement = VuldoCreatureMovementAuthorityRegistryV01;
namespace combat = VuldoCreatureCombatAuthorityRegistryV01;
namespace spells = VuldoOriginalCreatureSpellAuthorityV01;
namespace hit = VuldoOriginalPhysicalHitRuntimeV01;

TEST(CreatureAuthority, RowsAreFoundByTemplateIgnoringCaseOrByType) {
  const auto& troll = combat::Require("vuldo-actor-troll-v01");
  EXPECT_EQ(troll.OriginalDynamicActorType, 13);
  EXPECT_EQ(troll.LevelRaw, 11);
  EXPECT_EQ(troll.AgilityRaw, 205);
  // Comparing addresses shows that both lookups give the very same row and not equal copies.
  EXPECT_EQ(&combat::Require(std::uint8_t{13}), &troll);
  EXPECT_EQ(movement::Require("VULDO-ACTOR-KESSOK_MORVEK-V01").SpeedRaw, 217);
  EXPECT_EQ(movement::Require("VULDO-ACTOR-KESSOK_MORVEK-V01").StoredStep(), 36);
  EXPECT_EQ(movement::Require(std::uint8_t{0}).ActorTemplateId, "VULDO-ACTOR-RAT-V01");
  // The whole template name is needed; leaving off the version suffix finds nothing and throws.
  EXPECT_THROW(combat::Require("VULDO-ACTOR-TROLL"), Error);
  EXPECT_THROW(movement::Require(std::uint8_t{24}), Error);

  const std::int32_t steps[24] = {25, 25, 33, 31, 33, 30, 31, 31, 35, 30, 31, 33,
                                  27, 30, 33, 31, 30, 31, 33, 35, 31, 33, 35, 36};
  for (std::size_t type = 0; type < 24; ++type) {
    EXPECT_EQ(movement::Entries()[type].StoredStep(), steps[type]) << type;
    // Both tables must keep the same order, because the position in each is the creature type.
    EXPECT_EQ(movement::Entries()[type].ActorTemplateId, combat::Entries()[type].ActorTemplateId);
  }
}

TEST(CreatureAuthority, SpellsAreCastOnADrawDivisibleByTwentyTwo) {
  std::size_t casters = 0;
  for (std::uint8_t type = 0; type < 24; ++type) casters += spells::ProductionEligible(type);
  EXPECT_EQ(casters, 11u);

  // Type 0 has no spells and type 24 lies past the table. Unlike Require, which throws for 24,
  // Select answers -1 for both and takes no draw.
  for (std::uint8_t type : {std::uint8_t{0}, std::uint8_t{24}}) {
    VuldoRuntimeRng rng(77);
    EXPECT_TRUE(spells::SpellIdsFor(type).empty());
    EXPECT_EQ(spells::Select(type, rng), -1);
    EXPECT_EQ(rng.ConsumptionCount, 0u);
  }
  VuldoRuntimeRng zero(0);
  EXPECT_EQ(spells::Select(23, zero), 6);
  // A cast costs two draws: the first is tested for divisibility by 22, the second picks the
  // spell.
  EXPECT_EQ(zero.ConsumptionCount, 2u);
  EXPECT_EQ(spells::Select(4, zero), 12);

  // A seed whose first draw is not a multiple of 22 takes one draw and casts nothing.
  VuldoRuntimeRng one(1);  // first draw 109
  // 109 = 4 * 22 + 21, so the remainder is 21 and nothing is cast.
  EXPECT_EQ(spells::Select(23, one), -1);
  EXPECT_EQ(one.ConsumptionCount, 1u);

  // Over many updates the second draw picks each of the lich lord's spells by its remainder.
  VuldoRuntimeRng rng(0x13579BDF);
  int casts = 0;
  for (int i = 0; i < 22'000; ++i) {
    // The generator is copied before the call so that the same draws can be taken again
    // afterwards, first the test by 22, then the pick among six spells.
    VuldoRuntimeRng before = rng;
    const auto spell = spells::Select(23, rng);
    if (spell < 0) continue;
    ++casts;
    const auto first = before.NextUInt16();
    ASSERT_EQ(first % 22, 0);
    EXPECT_EQ(spell, spells::SpellIdsFor(23)[before.NextUInt16() % 6]);
  }
  // One try in 22 should cast, which makes about 22,000 / 22 = 1,000; the limits leave 200 either
  // way.
  EXPECT_GT(casts, 800);
  EXPECT_LT(casts, 1200);
}

VuldoActorProfileV01 Rat() {
  VuldoActorProfileV01 rat;
  // Level 1 makes the level term (1 - 1) * 12.8 = 0, so against the default Defence ChanceOne is
  // simply the agility, 90.
  rat.LevelRaw = 1;
  rat.AgilityRaw = 90;
  return rat;
}

VuldoEnemyAttackDefenseV01 Defence(std::int32_t armour = 0, std::uint8_t class_code = 0) {
  return {.PlayerStoredLevel = 1,
          .PlayerAgilityRaw = 128,
          .PlayerFullClassCode = class_code,
          .RegionalArmor = {armour, armour, armour, armour, armour, armour, armour}};
}

TEST(PhysicalHit, RegionsFollowTheirThresholds) {
  const std::pair<std::uint16_t, std::int32_t> cases[] = {{0, 0},  {3, 0},  {4, 1},  {8, 2},  {11, 3},
                                                          {14, 4}, {16, 5}, {17, 6}, {19, 6}, {65535, 4}};
  // 65535 leaves 15 when divided by 20, and 15 lies between 14, still region 4, and 16, which
  // begins region 5.
  for (auto [raw, region] : cases) EXPECT_EQ(hit::SelectHitRegion(raw), region) << raw;
}

TEST(PhysicalHit, ChanceAgainstDefenceWithItsFloor) {
  // The last two arguments are the raw words for region and roll. The roll must be below the
  // threshold: 89 hits against 90, while 90 itself misses.
  auto plain = hit::Resolve(Rat(), Defence(), 0, 89);
  EXPECT_EQ(plain.ChanceOne, 90);
  EXPECT_EQ(plain.ChanceTwo, 53);
  EXPECT_EQ(plain.EffectiveThreshold, 90);
  EXPECT_TRUE(plain.Hit);
  EXPECT_FALSE(hit::Resolve(Rat(), Defence(), 0, 90).Hit);
  EXPECT_TRUE(hit::Resolve(Rat(), Defence(), 0, 0x0100 + 89).Hit);  // only the low byte rolls

  const auto armoured = hit::Resolve(Rat(), Defence(30), 0, 60);
  // Armour of 30 percent is 77 on the 256 scale, and 90 - 77 = 13. ChanceTwo, 53, is higher and
  // becomes the threshold, so heavy armour cannot push the odds below it; a roll of 60 still
  // misses.
  EXPECT_EQ(armoured.ChanceOne, 13);
  EXPECT_EQ(armoured.EffectiveThreshold, 53);
  EXPECT_FALSE(armoured.Hit);

  EXPECT_EQ(hit::Resolve(Rat(), Defence(0, 76), 0, 0).ChanceOne, 4);
  EXPECT_EQ(hit::Resolve(Rat(), Defence(0, 201), 0, 0).ChanceOne, 4);

  // The struck region's own armour counts.
  auto mixed = Defence();
  mixed.RegionalArmor[5] = 50;
  const auto region5 = hit::Resolve(Rat(), mixed, 16, 0);
  EXPECT_EQ(region5.HitRegion, 5);
  EXPECT_EQ(region5.RegionalArmor, 50);
  // 50 percent encodes as 128. ChanceOne keeps its sign and may drop below zero, here to -38.
  EXPECT_EQ(region5.ChanceOne, 90 - 128);

  // A race-3 attacker of level 10 gains 25 on top of the level term of (10 - 1) * 12.8 = 115.
  auto humanoid = Rat();
  humanoid.LevelRaw = 10;
  // The product is 115.2 and loses its fraction before the agility is added.
  const auto plain_ten = hit::Resolve(humanoid, Defence(), 0, 0).ChanceOne;
  EXPECT_EQ(plain_ten, 115 + 90);
  humanoid.RaceId = 3;
  EXPECT_EQ(hit::Resolve(humanoid, Defence(), 0, 0).ChanceOne, plain_ten + 25);

  auto blessed = Defence();
  blessed.TempleBlessingAdjustment = 10;
  EXPECT_EQ(hit::Resolve(Rat(), blessed, 0, 0).ChanceOne, 100);
}

TEST(PhysicalHit, RefusesAnyButSevenArmourValues) {
  // The count must be exactly seven: a longer list is refused just like a short or empty one.
  for (std::size_t count : {std::size_t{6}, std::size_t{8}, std::size_t{0}}) {
    auto defence = Defence();
    defence.RegionalArmor.resize(count, 0);
    EXPECT_VULDO_ERROR(hit::Resolve(Rat(), defence, 0, 0), ErrorKind::InvalidOperation,
                       "Original Vuldo physical defense requires seven regional armor values.");
  }
  // 9,000,000 * 256 = 2,304,000,000 does not fit a signed 32-bit number, and the call throws
  // instead of wrapping round.
  EXPECT_THROW(hit::Resolve(Rat(), Defence(9'000'000), 0, 0), Error);
  // 30 * 256 / 100 = 76.8 becomes 77 and -2.56 becomes -3, so the fraction is not just cut off.
  EXPECT_EQ(hit::PercentToEncodedSigned(30), 77);
  EXPECT_EQ(hit::PercentToEncodedSigned(-1), -3);
}

}  // namespace
}  // namespace vuldo
