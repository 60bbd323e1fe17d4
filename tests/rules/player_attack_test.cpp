/*
 * Follows a player's attack from the request through wind-up, impact and recovery, along with the
 * formulas that decide hits, critical strikes and damage. Request checks the player and fixes the
 * threshold and modifier, and ticking then moves time on and resolves the targets at the moment of
 * impact. Each target draws in a fixed order: hit, critical roll if eligible, then damage. With a
 * constant seed the outcomes can be worked out by hand. The draw counts are checked because one
 * draw too many or too few would shift every later result.
 */
#include "rules/combat/player_attack.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Event = VuldoAnimationEventKind;
namespace admission = VuldoOriginalPhysicalWeaponAdmissionRuntimeV01;
namespace critical = VuldoOriginalCriticalStrikeRuntimeV01;
namespace damage = VuldoOriginalPlayerPhysicalDamageRuntimeV01;

// Seed 1 draws 109, 9810, 6816, 15746: low bytes 109, 82, 160, 130.
constexpr std::uint32_t Seed = 1;

// Request refuses a player whose weapon is not ready, so the tests start from this state.
VuldoPlayerStateV01 ReadyPlayer() {
  VuldoPlayerStateV01 player;
  player.WeaponState = VuldoWeaponState::ReadyIdle;
  return player;
}

VuldoActorRuntimeStatePtr Actor(std::int32_t health, std::uint8_t type = 0, VuldoPoint2 position = {100, 0}) {
  auto actor = std::make_shared<VuldoActorRuntimeStateV01>();
  // Every test actor carries this same id, so tests with several actors have to tell them apart by
  // pointer.
  actor->StableInstanceId = "ACTOR";
  actor->Health = health;
  actor->MaximumHealth = health;
  actor->OriginalDynamicActorType = type;
  actor->Position = position;
  return actor;
}

// A horizontal cut: threshold 128, no damage modifier.
VuldoPlayerAttackRequestV01 Cut() {
  // The damage range keeps its defaults, which makes the base damage 1 + draw mod 8, from 1 to 8.
  VuldoPlayerAttackRequestV01 request;
  request.Family = VuldoAttackFamilyV02::HorizontalLeft;
  return request;
}

TEST(PlayerAttack, WeaponMaterialAdmitsOnlyTheRequiredMaterialOrBetter) {
  const struct {
    std::uint8_t Type;
    // Empty stands for no weapon, and the result then reports the equipped index as -1.
    std::optional<std::int32_t> Material;
    bool Admitted;
    // Set only where silver gets through in spite of ranking below the required material.
    bool Silver;
    // The lowest admitted material index, or -1 when the actor type has no restriction.
    std::int32_t Required;
  } cases[] = {
      {5, std::nullopt, true, false, -1},       {21, std::nullopt, false, false, 4},
      {21, admission::Silver, true, true, 4},   {21, admission::Elven, false, false, 4},
      {21, admission::Dwarven, true, false, 4}, {18, admission::Dwarven, false, false, 5},
      {18, admission::Mithril, true, false, 5}, {16, admission::Elven, true, false, 3},
      {17, admission::Silver, false, false, 4}, {22, admission::Iron, false, false, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.Type});
    // Types 17 and 21 both require index 4, yet silver passes against 21 and fails against 17. The
    // exception therefore belongs to the actor type, not to the material.
    const auto result = admission::Resolve(c.Type, c.Material);
    EXPECT_EQ(result.Restricted, c.Required >= 0);
    EXPECT_EQ(result.Admitted, c.Admitted);
    EXPECT_EQ(result.SilverAlternative, c.Silver);
    EXPECT_EQ(result.RequiredMaterialIndex, c.Required);
    EXPECT_EQ(result.EquippedMaterialIndex, c.Material.value_or(-1));
  }
}

TEST(PlayerAttack, CriticalStrikesFollowClassWeaponAndLevel) {
  // Eligibility depends on the weapon in opposite ways: code 77 needs one, while code 203
  // qualifies only in these cases when the hand is empty.
  EXPECT_TRUE(critical::IsEligible(77, 17));
  EXPECT_FALSE(critical::IsEligible(77, std::nullopt));
  EXPECT_FALSE(critical::IsEligible(203, 1));
  EXPECT_TRUE(critical::IsEligible(203, std::nullopt));
  EXPECT_FALSE(critical::IsEligible(14, std::nullopt));

  const struct {
    std::uint8_t Code;
    std::uint8_t Level;
    std::int32_t Threshold;
  } thresholds[] = {{74, 20, 40}, {76, 9, 12}, {77, 5, 15}, {203, 5, 15}, {65, 7, 7}};
  for (const auto& c : thresholds)
    EXPECT_EQ(critical::Threshold(c.Code, c.Level), c.Threshold) << int{c.Code};

  // The roll is the draw mod 100 and must be strictly below the threshold. 1039 gives 39 and
  // strikes with a multiplier of 3, while 1040 gives 40 and does not.
  EXPECT_EQ(critical::ResolveEligible(74, 20, std::nullopt, 1039),
            (VuldoOriginalCriticalStrikeResultV01{true, 40, 39, 3, true}));
  EXPECT_EQ(critical::ResolveEligible(74, 20, std::nullopt, 1040),
            (VuldoOriginalCriticalStrikeResultV01{true, 40, 40, 1, false}));
  // The same draw with weapon 1 is not eligible. The roll is then reported as -1 and the
  // multiplier stays 1, so the damage is unchanged.
  EXPECT_EQ(critical::ResolveEligible(74, 20, 1, 1039),
            (VuldoOriginalCriticalStrikeResultV01{false, 40, -1, 1, false}));
}

TEST(PlayerAttack, DamageAdditionsByRaceRangerStrengthAndTheWrappingWord) {
  EXPECT_EQ(damage::RacialWeaponDamageAddend(3, 9, 4), 2);
  // The weapon matters as well as the race: race 1 gains 3 with weapon 16 and nothing with 4,
  // while race 5 gains 3 with 4 and nothing with 1.
  EXPECT_EQ(damage::RacialWeaponDamageAddend(1, 9, 16), 3);
  EXPECT_EQ(damage::RacialWeaponDamageAddend(1, 9, 4), 0);
  EXPECT_EQ(damage::RacialWeaponDamageAddend(5, 9, 4), 3);
  EXPECT_EQ(damage::RacialWeaponDamageAddend(5, 9, 1), 0);
  EXPECT_EQ(damage::RacialWeaponDamageAddend(3, 9, std::nullopt), 0);

  // The bonus goes into the low byte without a carry. 0xFF + 1 becomes 0x00 and the high byte
  // stays, giving 0x0100 where a full addition would give 0x0200.
  EXPECT_EQ(damage::WithRangerClassDamage(0x01FF, 14, 0, true), 0x0100);
  EXPECT_EQ(damage::WithRangerClassDamage(0x0007, 14, 0, true), 0x0007);
  EXPECT_EQ(damage::WithRangerClassDamage(0x0007, 14, 0, false), 0x0008);
  EXPECT_EQ(damage::WithRangerClassDamage(0x0007, 13, 5, false), 0x0007);

  // Strength is added before multiplying: (10 + 5) * 3 = 45.
  EXPECT_EQ(damage::WithStrength(10, 5, 3), 45);
  // The product is kept in 16 bits, so 90000 wraps to 24464.
  EXPECT_EQ(damage::WithStrength(30000, 0, 3), static_cast<std::uint16_t>(90000));
  // The damage word is read as signed, so 0xFFFF is -1 and raises health from 10 to 11. Health
  // does not fall below 0, as the next line shows.
  EXPECT_EQ(damage::HealthAfterDamageWord(10, 0xFFFF), 11);
  EXPECT_EQ(damage::HealthAfterDamageWord(10, 25), 0);

  // Recovery shortens as the argument rises, from 20 twelfths of a second at 0 to 4 at 255.
  EXPECT_DOUBLE_EQ(VuldoPlayerAttackRuntimeV01::BowRecoverySeconds(0), 20.0 / 12.0);
  EXPECT_DOUBLE_EQ(VuldoPlayerAttackRuntimeV01::BowRecoverySeconds(255), 4.0 / 12.0);
}

TEST(PlayerAttack, RequestsAreRefusedUnlessTheAttackCanStart) {
  VuldoPlayerAttackRequestV01 invalid = Cut();
  // The upper bound is exclusive, so 5 to 5 is an empty range.
  invalid.DamageMinimumInclusive = 5;
  invalid.DamageMaximumExclusive = 5;
  VuldoPlayerStateV01 dead = ReadyPlayer();
  dead.Alive = false;
  VuldoPlayerStateV01 sheathed = ReadyPlayer();
  sheathed.WeaponState = VuldoWeaponState::Sheathed;
  for (VuldoPlayerStateV01 player : {dead, sheathed}) {
    VuldoPlayerAttackRuntimeV01 attack;
    // The request is invalid too, yet the call returns false and does not throw. The player's
    // condition is examined before the request.
    EXPECT_FALSE(attack.Request(player, invalid));
    EXPECT_EQ(attack.State, VuldoWeaponState::ReadyIdle);
  }

  VuldoPlayerAttackRuntimeV01 attack;
  VuldoPlayerStateV01 player = ReadyPlayer();
  EXPECT_VULDO_ERROR(attack.Request(player, invalid), ErrorKind::ArgumentOutOfRange,
                     "Weapon damage range is invalid.");
  VuldoPlayerAttackRequestV01 tripled = Cut();
  // A multiplier of 2 is rejected as out of range, while the artifact test further down uses 3
  // successfully.
  tripled.OriginalArtifactDamageMultiplier = 2;
  EXPECT_VULDO_ERROR(attack.Request(player, tripled), ErrorKind::ArgumentOutOfRange, ::testing::_);

  ASSERT_TRUE(attack.Request(player, Cut()));
  // Resets only the player, so the refusal below comes from the attack's own state. The invalid
  // request again shows that this is decided before the damage range is looked at.
  player.WeaponState = VuldoWeaponState::ReadyIdle;
  EXPECT_FALSE(attack.Request(player, invalid));
}

TEST(PlayerAttack, AFamilySetsTheHitThresholdAndDamageModifier) {
  const struct {
    VuldoAttackFamilyV02 Family;
    std::int32_t Threshold;
    std::int32_t Modifier;
  } cases[] = {{VuldoAttackFamilyV02::HorizontalLeft, 128, 0},
               {VuldoAttackFamilyV02::VerticalChop, 128 - 25, 4},
               {VuldoAttackFamilyV02::ForwardThrust, 128 + 25, -4}};
  for (const auto& c : cases) {
    VuldoPlayerAttackRuntimeV01 attack;
    VuldoPlayerStateV01 player = ReadyPlayer();
    VuldoPlayerAttackRequestV01 request = Cut();
    request.Family = c.Family;
    ASSERT_TRUE(attack.Request(player, request));
    EXPECT_EQ(attack.EffectiveHitThreshold, c.Threshold);
    EXPECT_EQ(attack.EffectiveDamageModifier, c.Modifier);
    EXPECT_EQ(player.WeaponState, VuldoWeaponState::Attacking);
  }
}

TEST(PlayerAttack, AnAttackStrikesAfterTwoFramesAndCompletesAfterFive) {
  VuldoPlayerAttackRuntimeV01 attack;
  VuldoPlayerStateV01 player = ReadyPlayer();
  VuldoRuntimeRng rng(Seed);
  VuldoOpenCollision open;
  const auto rat = Actor(10);
  ASSERT_TRUE(attack.Request(player, Cut()));

  // A frame is 0.0625 seconds, a value that binary floating point holds exactly, so adding frames
  // causes no rounding. After the first one the attack is still winding up.
  EXPECT_TRUE(attack.TickMany(player, {rat}, 0.0625, open, rng).empty());
  // Hit on 109 < 128; damage 1 + 9810 mod 8 = 3.
  const auto impacts = attack.TickMany(player, {rat}, 0.0625, open, rng);
  ASSERT_EQ(impacts.size(), 1u);
  EXPECT_TRUE(impacts[0].HitRollPassed);
  EXPECT_EQ(impacts[0].Damage, 3);
  EXPECT_EQ(impacts[0].WeaponWearDamage, 3);
  EXPECT_FALSE(impacts[0].CriticalStrike);
  EXPECT_EQ(rat->Health, 7);
  EXPECT_EQ(rat->State, VuldoAiState::Pain);
  // One draw for the hit and one for the damage. No critical roll is drawn because the request is
  // not eligible.
  EXPECT_EQ(rng.ConsumptionCount, 2u);
  EXPECT_EQ(player.WeaponState, VuldoWeaponState::Recovery);

  // This reaches the fourth frame, 0.25 seconds, still inside recovery. The fifth ends the attack
  // at 0.3125.
  EXPECT_TRUE(attack.TickMany(player, {rat}, 0.125, open, rng).empty());
  EXPECT_EQ(attack.State, VuldoWeaponState::Recovery);
  EXPECT_TRUE(attack.TickMany(player, {rat}, 0.0625, open, rng).empty());
  EXPECT_EQ(attack.State, VuldoWeaponState::ReadyIdle);
  EXPECT_EQ(player.WeaponState, VuldoWeaponState::ReadyIdle);
  EXPECT_EQ(
      attack.PresentationEvents(),
      (std::vector<Event>{Event::AnimationStarted, Event::WindupEntered, Event::AttackImpactPresentation,
                          Event::RecoveryEntered, Event::AnimationCompleted}));
  // Once idle, passing time neither strikes again nor consumes random numbers.
  EXPECT_TRUE(attack.TickMany(player, {rat}, 1.0, open, rng).empty());
  EXPECT_EQ(rng.ConsumptionCount, 2u);
}

TEST(PlayerAttack, OneLongFrameStrikesAndCompletes) {
  VuldoPlayerAttackRuntimeV01 attack;
  VuldoPlayerStateV01 player = ReadyPlayer();
  VuldoRuntimeRng rng(Seed);
  VuldoOpenCollision open;
  ASSERT_TRUE(attack.Request(player, Cut()));
  // Half a second jumps over both the impact and the end of recovery. The strike must still take
  // place, and all five events must be recorded.
  EXPECT_EQ(attack.Tick(player, Actor(10), 0.5, open, rng), 3);
  EXPECT_EQ(attack.State, VuldoWeaponState::ReadyIdle);
  EXPECT_EQ(attack.PresentationEvents().size(), 5u);
  // The next request starts a fresh list.
  ASSERT_TRUE(attack.Request(player, Cut()));
  EXPECT_EQ(attack.PresentationEvents(), (std::vector<Event>{Event::AnimationStarted, Event::WindupEntered}));
}

TEST(PlayerAttack, EachLivingActorInReachIsResolvedOnceInListOrder) {
  VuldoPlayerAttackRuntimeV01 attack;
  VuldoPlayerStateV01 player = ReadyPlayer();
  VuldoRuntimeRng rng(Seed);
  VuldoOpenCollision open;
  attack.Request(player, Cut());
  const auto first = Actor(10);
  const auto dead = Actor(0);
  dead->State = VuldoAiState::Dead;
  const auto far = Actor(10, 0, {300, 0});
  const auto second = Actor(10);
  // The first actor is listed twice but struck once, while the second is struck although it has
  // the same id, so repeats are recognised by pointer. The dead, distant and null entries are
  // skipped.
  const auto impacts =
      attack.ResolveTargets(player, {first, dead, far, first, nullptr, second}, open, rng, false);
  ASSERT_EQ(impacts.size(), 2u);
  EXPECT_EQ(impacts[0].Target, first);
  EXPECT_EQ(impacts[1].Target, second);
  // The second actor's hit draw is 6816 (low byte 160): a miss.
  EXPECT_FALSE(impacts[1].HitRollPassed);
  // Two draws for the first actor and one for the second, whose miss needs no damage draw. Skipped
  // entries consume nothing.
  EXPECT_EQ(rng.ConsumptionCount, 3u);
  EXPECT_EQ(far->Health, 10);
}

TEST(PlayerAttack, AnIronWeaponCannotHurtAGolem) {
  VuldoPlayerAttackRuntimeV01 attack;
  VuldoPlayerStateV01 player = ReadyPlayer();
  VuldoRuntimeRng rng(Seed);
  VuldoOpenCollision open;
  VuldoPlayerAttackRequestV01 request = Cut();
  request.EquippedMaterialIndex = admission::Iron;
  request.EquippedOriginalWeaponId = 4;
  attack.Request(player, request);
  const auto golem = Actor(50, admission::IronGolemType);
  const auto impacts = attack.ResolveTargets(player, {golem}, open, rng, false);
  ASSERT_EQ(impacts.size(), 1u);
  // The hit is rolled as usual and the material is judged afterwards. The blocked blow then ends
  // before the damage draw, which leaves the count at 1.
  EXPECT_TRUE(impacts[0].HitRollPassed);
  EXPECT_TRUE(impacts[0].PhysicalMaterialBlocked);
  EXPECT_EQ(impacts[0].Damage, 0);
  EXPECT_EQ(impacts[0].RequiredMaterialIndex, admission::Mithril);
  EXPECT_EQ(impacts[0].EquippedMaterialIndex, admission::Iron);
  EXPECT_EQ(golem->Health, 50);
  EXPECT_EQ(rng.ConsumptionCount, 1u);
}

TEST(PlayerAttack, ACriticalStrikeDrawsBetweenHitAndDamageAndTriples) {
  VuldoPlayerAttackRuntimeV01 attack;
  VuldoPlayerStateV01 player = ReadyPlayer();
  VuldoRuntimeRng rng(Seed);
  VuldoOpenCollision open;
  VuldoPlayerAttackRequestV01 request = Cut();
  request.PlayerFullClassCode = 74;
  request.PlayerStoredLevel = 20;
  request.StrengthAddend = 2;
  attack.Request(player, request);
  const auto rat = Actor(40);
  // Critical roll 9810 mod 100 = 10 < 40; base 1 + 6816 mod 8 = 1; (2 + 1) x 3 = 9.
  const auto impacts = attack.ResolveTargets(player, {rat}, open, rng, false);
  ASSERT_EQ(impacts.size(), 1u);
  EXPECT_TRUE(impacts[0].CriticalStrike);
  EXPECT_EQ(impacts[0].CriticalMultiplier, 3);
  EXPECT_EQ(impacts[0].CriticalThreshold, 40);
  EXPECT_EQ(impacts[0].CriticalPercentRoll, 10);
  // The value also reveals the order of draws. If damage were drawn before the critical roll, the
  // base would be 3 and the result (2 + 3) * 3 = 15.
  EXPECT_EQ(impacts[0].Damage, 9);
  EXPECT_EQ(rat->Health, 31);
  EXPECT_EQ(rng.ConsumptionCount, 3u);
}

TEST(PlayerAttack, AnArtifactTriplesUnlessItsCheckSaysItBroke) {
  for (const bool available : {true, false}) {
    SCOPED_TRACE(available);
    VuldoPlayerAttackRuntimeV01 attack;
    VuldoPlayerStateV01 player = ReadyPlayer();
    VuldoRuntimeRng rng(Seed);
    VuldoOpenCollision open;
    VuldoPlayerAttackRequestV01 request = Cut();
    request.OriginalArtifactDamageMultiplier = 3;
    std::vector<std::int32_t> asked;
    // Called at the impact with the damage before tripling. Its answer decides between 3 * 3 = 9
    // and a plain 3.
    request.ArtifactAvailabilityCheck = [&asked, available](std::int32_t word) {
      asked.push_back(word);
      return available;
    };
    attack.Request(player, request);
    const auto rat = Actor(40);
    const auto impacts = attack.TickMany(player, {rat}, 0.5, open, rng);
    ASSERT_EQ(impacts.size(), 1u);
    // A single entry proves that the check ran once. Asking again could count the same blow twice
    // against the artifact.
    EXPECT_EQ(asked, std::vector<std::int32_t>{3});
    EXPECT_EQ(impacts[0].Damage, available ? 9 : 3);
    // Wear follows the untripled damage, whatever the check answered.
    EXPECT_EQ(impacts[0].WeaponWearDamage, 3);
    EXPECT_TRUE(impacts[0].WeaponWearCommitted);
    // A broken artifact leaves the player sheathed even though the half second covers the whole
    // attack. Completing it must not put the player back to ready.
    EXPECT_EQ(player.WeaponState, available ? VuldoWeaponState::ReadyIdle : VuldoWeaponState::Sheathed);
  }
}

TEST(PlayerAttack, AWeaponBrokenInMidSwingSheathesAtTheImpact) {
  VuldoPlayerAttackRuntimeV01 attack;
  VuldoPlayerStateV01 player = ReadyPlayer();
  VuldoRuntimeRng rng(Seed);
  VuldoOpenCollision open;
  attack.Request(player, Cut());
  // Losing the weapon does not cancel the swing. The attack still goes on to its recovery, and the
  // player's weapon state turns to sheathed when the impact time of 0.125 seconds is reached.
  attack.MarkWeaponUnavailable();
  attack.TickMany(player, {}, 0.125, open, rng);
  EXPECT_EQ(attack.State, VuldoWeaponState::Recovery);
  EXPECT_EQ(player.WeaponState, VuldoWeaponState::Sheathed);
}

TEST(PlayerAttack, AWrappingDamageWordHealsAndReportsNoDamage) {
  VuldoPlayerAttackRuntimeV01 attack;
  VuldoPlayerStateV01 player = ReadyPlayer();
  VuldoRuntimeRng rng(Seed);
  VuldoOpenCollision open;
  VuldoPlayerAttackRequestV01 request = Cut();
  // Base 3 plus 65532 makes the word 0xFFFF.
  request.StrengthAddend = 65532;
  attack.Request(player, request);
  const auto rat = Actor(10);
  const auto impacts = attack.ResolveTargets(player, {rat}, open, rng, false);
  // Health ends above the actor's maximum of 10, so this path applies no upper limit. The reported
  // damage is 0, not a negative number.
  EXPECT_EQ(rat->Health, 11);
  EXPECT_EQ(impacts[0].Damage, 0);
  EXPECT_FALSE(impacts[0].TargetDefeated);
}

TEST(PlayerAttack, AnArrowSnapshotHitsOnceWithoutReachOrSight) {
  VuldoPlayerAttackRuntimeV01 attack;
  VuldoPlayerStateV01 player = ReadyPlayer();
  VuldoRuntimeRng rng(Seed);
  VuldoOpenCollision open;
  VuldoPlayerAttackRequestV01 request = Cut();
  request.MaximumRangeStored = 1536;
  request.RecoverySeconds = VuldoPlayerAttackRuntimeV01::BowRecoverySeconds(128);
  ASSERT_TRUE(attack.Request(player, request));
  // A value of 128 lies halfway between the two ends of the scale and gives 12 twelfths, one
  // second.
  EXPECT_DOUBLE_EQ(attack.RecoveryCompletionSeconds, 12.0 / 12.0);
  // Taken after the request and before the impact, so the arrow carries the values of this shot
  // and still has its strike to deliver.
  VuldoPlayerAttackRuntimeV01 arrow = attack.CreateProjectileSnapshot();
  // The bow's own impact time passes without targets and without draws, leaving the random stream
  // untouched for the arrow.
  attack.TickMany(player, {}, 0.2, open, rng);
  EXPECT_EQ(rng.ConsumptionCount, 0u);

  // Far beyond the range of 1536. The snapshot takes no collision object and measures no distance,
  // because the caller has already established that the arrow touched this actor.
  const auto distant = Actor(10, 0, {5000, 5000});
  const auto impacts = arrow.ResolveProjectileCollision(player, distant, rng);
  ASSERT_EQ(impacts.size(), 1u);
  EXPECT_EQ(impacts[0].Damage, 3);
  // A snapshot can strike only once. The second call returns nothing and draws nothing, so the
  // count stays at 2.
  EXPECT_TRUE(arrow.ResolveProjectileCollision(player, distant, rng).empty());
  EXPECT_EQ(rng.ConsumptionCount, 2u);
  // The snapshot shares the runtime's presentation events.
  EXPECT_EQ(arrow.PresentationEvents().size(), attack.PresentationEvents().size());
}

}  // namespace
}  // namespace vuldo
