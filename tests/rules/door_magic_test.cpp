/*
 * Exercises a pending door spell from casting to its end, and then damage from the surroundings.
 * SelectDoor applies the spell stored on the character to a door: it either uses the spell up,
 * with or without a random draw, or leaves it pending when the door does not suit it. Cancel is
 * the other way out and pays magicka back. The damage checks run on one player whose health and
 * shield carry over from step to step, so their order matters.
 */
#include "rules/play/door_magic.h"

#include <gtest/gtest.h>

#include "base/random/rpg_rng.h"
#include "rules/play/environment_damage.h"

namespace vuldo {
namespace {

namespace magic = VuldoDoorMagicRuntimeV01;

// A non-zero lock_level makes this a locking spell, and the default of 0 leaves an opening spell.
// The 7 points of refundable magicka matter only when the spell is cancelled.
VuldoGlobalRpgStateV01 Casting(std::uint16_t chance, std::uint16_t caster_level,
                               std::uint16_t lock_level = 0) {
  VuldoGlobalRpgStateV01 character;
  character.RngState = 0x2468ACE1;
  character.PendingDoorSpell = VuldoPendingDoorSpellV01{.OpenChance = chance,
                                                        .OpenCasterLevel = caster_level,
                                                        .WizardLockLevel = lock_level,
                                                        .RefundableMagicka = 7};
  return character;
}

VuldoDoorStateV01 Locked(std::int32_t level) {
  VuldoDoorStateV01 door;
  door.Locked = true;
  door.LockLevel = level;
  return door;
}

TEST(DoorMagic, TheKeyArtifactOpensAWeakLockWithoutADraw) {
  auto character = Casting(2000, 1);
  auto door = Locked(20);
  // With a chance of 2000 and a lock of 20 the door opens outright, and the draw count stays at
  // zero so that later random results do not move.
  EXPECT_EQ(magic::SelectDoor(character, door),
            (VuldoDoorMagicResultV01{true, true, true, "OPEN_SPELL_DOOR_OPEN"}));
  EXPECT_EQ(character.RngConsumptionCount, 0u);
  EXPECT_FALSE(character.PendingDoorSpell.has_value());
  EXPECT_FALSE(door.Locked);

  auto strong = Casting(2000, 1);
  // At lock level 26 the shortcut no longer applies, and one number is drawn even with the same
  // chance.
  auto strong_door = Locked(26);
  magic::SelectDoor(strong, strong_door);
  EXPECT_EQ(strong.RngConsumptionCount, 1u);
}

TEST(DoorMagic, AnOpenSpellRollsAgainstChanceAndLevels) {
  // Caster 3 against lock 10 with chance 50: target 50 - 35 = 15. Find seeds that roll 15 and 16.
  for (std::int32_t wanted : {15, 16}) {
    // Searches for a seed whose first number below 100 is the wanted one. This works because
    // SelectDoor starts from RngState in the same way and makes that same draw first.
    std::uint32_t seed = 1;
    while (VuldoRpgRngV01(seed).NextBelow(100) != wanted) seed += 2;
    auto character = Casting(50, 3);
    character.RngState = seed;
    auto door = Locked(10);
    const auto result = magic::SelectDoor(character, door);
    // A roll equal to the target succeeds: 15 opens the door and 16 does not. The failure is still
    // Handled and uses the spell up.
    EXPECT_EQ(result.Code, wanted == 15 ? "OPEN_SPELL_DOOR_OPEN" : "OPEN_SPELL_FAILED");
    EXPECT_TRUE(result.Handled);
    EXPECT_EQ(door.Open, wanted == 15);
    EXPECT_EQ(character.RngConsumptionCount, 1u);
    EXPECT_FALSE(character.PendingDoorSpell.has_value());
  }
}

TEST(DoorMagic, ASpellThatDoesNotApplyStaysPending) {
  auto character = Casting(50, 3);
  VuldoDoorStateV01 unlocked;
  EXPECT_EQ(magic::SelectDoor(character, unlocked).Code, "DOOR_NOT_APPLICABLE_TO_PENDING_SPELL");
  // A door that is locked but has no level gives the spell nothing to roll against, so it counts
  // as unsuitable, like an unlocked one.
  auto no_level = Locked(1);
  no_level.LockLevel.reset();
  EXPECT_EQ(magic::SelectDoor(character, no_level).Code, "DOOR_NOT_APPLICABLE_TO_PENDING_SPELL");
  EXPECT_TRUE(character.HasPendingDoorSpell());

  // The locking spell carries 0x10C, which is 268. Only the low byte reaches the door: 268 - 256 =
  // 12.
  auto locker = Casting(0, 0, 0x10C);
  auto locked = Locked(3);
  EXPECT_EQ(magic::SelectDoor(locker, locked).Code, "DOOR_NOT_APPLICABLE_TO_PENDING_SPELL");
  VuldoDoorStateV01 open;
  open.Open = true;
  open.RequiredItemId = "SEAL";
  open.RequiredKeyId = 4;
  EXPECT_EQ(magic::SelectDoor(locker, open),
            (VuldoDoorMagicResultV01{true, true, true, "WIZARD_LOCK_APPLIED"}));
  EXPECT_TRUE(open.Locked);
  EXPECT_EQ(open.LockLevel, 12);
  // The spell replaces whatever secured the door before. If the old item or key id stayed, the
  // door would still ask for it.
  EXPECT_EQ(open.RequiredItemId, "");
  EXPECT_FALSE(open.RequiredKeyId.has_value());
  EXPECT_EQ(magic::SelectDoor(locker, open).Code, "NO_PENDING_DOOR_SPELL");
}

TEST(DoorMagic, CancelRefundsOnlyAPendingSpell) {
  VuldoGlobalRpgStateV01 none;
  none.Magicka = 3;
  EXPECT_FALSE(magic::Cancel(none));
  EXPECT_EQ(none.Magicka, 3);
  auto character = Casting(50, 3);
  character.Magicka = 3;
  EXPECT_TRUE(magic::Cancel(character));
  // The stored refund is added to what is left: 3 + 7 = 10.
  EXPECT_EQ(character.Magicka, 10);
  EXPECT_FALSE(character.PendingDoorSpell.has_value());
}

TEST(EnvironmentDamage, RoutesAndLava) {
  namespace route = VuldoEnvironmentalDamageProductRuntimeV02;
  namespace lava = VuldoLavaHazardProductRuntimeV01;
  VuldoGlobalRpgStateV01 player;
  player.Health = 10;
  // Zero damage is refused with its own code and leaves health alone.
  EXPECT_EQ(route::Apply(player, 0),
            (VuldoEnvironmentalDamageResultV02{false, "SOURCE_DAMAGE_REQUIRED", 10, 10, 0}));
  EXPECT_EQ(route::Apply(player, 4),
            (VuldoEnvironmentalDamageResultV02{true, "ENVIRONMENTAL_DAMAGE_COMMITTED", 10, 6, 4}));

  player.MagicalShieldPoints = 2;
  const auto shielded = lava::ApplyPulse(player);
  // Two shield points take this whole pulse. Health stays at 6 although the next pulse, without a
  // shield, takes 3, so nothing left over passes from shield to health.
  EXPECT_EQ(shielded, (VuldoLavaHazardResultV01{true, false, "LAVA_SHIELD_DAMAGE_COMMITTED", 6, 6, 2, 0, 2}));
  EXPECT_EQ(lava::ApplyPulse(player).HealthAfter, 3);

  VuldoActiveSpellEffectV01 protection;
  protection.EffectId = 10;
  protection.ElementId = 0;
  // An effect with no ticks left is still in the list but no longer protects. One tick is enough,
  // as the last step shows.
  protection.RemainingTicks = 0;
  player.ActiveEffects.push_back(protection);
  player.Health = 2;
  EXPECT_FALSE(lava::HasActiveFireProtection(player));
  // Health stops at 0, and the result reports the 2 points really lost, not a full pulse.
  EXPECT_EQ(lava::ApplyPulse(player),
            (VuldoLavaHazardResultV01{true, false, "LAVA_HEALTH_DAMAGE_COMMITTED", 2, 0, 0, 0, 2}));
  EXPECT_EQ(lava::ApplyPulse(player).Code, "PLAYER_ALREADY_DEAD");
  player.Health = 5;
  player.ActiveEffects[0].RemainingTicks = 1;
  EXPECT_EQ(lava::ApplyPulse(player),
            (VuldoLavaHazardResultV01{false, true, "LAVA_FIRE_PROTECTED", 5, 5, 0, 0, 0}));
}

}  // namespace
}  // namespace vuldo
