/*
 * Drives the enemy step function one update at a time and checks what the actor, the returned
 * result and the random generator hold afterwards. An actor goes from idle through activation,
 * pursuit and attack to recovery, and pain can take it to death, a corpse or, for some creature
 * types, revival. The collision object passed to an update decides what blocks and which doors
 * open. The number of draws is checked too, because one extra draw would shift later rolls from
 * the same generator.
 */
#include "rules/combat/enemy_ai.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "rules/combat/creature_authority.h"
#include "rules/combat/regeneration.h"
#include "support/error_matchers.h"
#include "support/rules/test_grid.h"

namespace vuldo {
namespace {

namespace ai = VuldoDeterministicEnemyAiV01;
using testing::TestGrid;

// Speed, level and agility come from the movement and combat registries, so the tests follow those
// tables, while damage and health are fixed here. The exclusive maximum of 4 makes a bite worth 1
// to 3.
VuldoActorProfileV01 RatProfile() {
  const auto& movement = VuldoCreatureMovementAuthorityRegistryV01::Require("VULDO-ACTOR-RAT-V01");
  const auto& combat = VuldoCreatureCombatAuthorityRegistryV01::Require("VULDO-ACTOR-RAT-V01");
  VuldoActorProfileV01 profile;
  profile.TemplateId = movement.ActorTemplateId;
  profile.SpeedRaw = movement.SpeedRaw;
  profile.LevelRaw = combat.LevelRaw;
  profile.AgilityRaw = combat.AgilityRaw;
  profile.DamageMinimumInclusive = 1;
  profile.DamageMaximumExclusive = 4;
  profile.MinimumHealth = 5;
  profile.MaximumHealth = 5;
  return profile;
}

VuldoActorRuntimeStateV01 Actor(VuldoPoint2 at, bool active = false) {
  VuldoActorRuntimeStateV01 actor;
  actor.StableInstanceId = "RAT-1";
  actor.Position = actor.SpawnPosition = at;
  actor.Health = actor.MaximumHealth = 5;
  actor.ActiveHostileBehavior = active;
  return actor;
}

TEST(EnemyAi, InertActorsChangeNothingAndDrawNothing) {
  VuldoOpenCollision open;
  for (int variant = 0; variant < 2; ++variant) {
    auto actor = Actor({10, 10});
    if (variant == 0) actor.SimulationFrozen = true;
    if (variant == 1) actor.State = VuldoAiState::Dead;
    // The whole actor is compared with this copy, so a counter or timer that moved would show up
    // as well as a changed position.
    const auto before = actor;
    VuldoRuntimeRng rng(99);
    const auto result = ai::Tick(actor, RatProfile(), {20, 20}, ai::StepSeconds, open, rng);
    EXPECT_EQ(actor, before);
    EXPECT_EQ(rng.ConsumptionCount, 0u);
    EXPECT_EQ(result.State, before.State);
    EXPECT_EQ(result.HitRegion, -1);
    EXPECT_EQ(result.SpellId, -1);
  }
  VuldoRuntimeRng rng(1);
  // Tick changes its actor and so needs an lvalue; dereferencing the temporary unique_ptr gives
  // one that lives until the end of the statement. The negative time must throw.
  EXPECT_THROW(ai::Tick(*std::make_unique<VuldoActorRuntimeStateV01>(), RatProfile(), {}, -0.1, open, rng),
               Error);
}

TEST(EnemyAi, BoundariesOfDisengagingAcquiringAndAttacking) {
  VuldoOpenCollision open;
  struct Case {
    std::int32_t distance;
    bool active;
    VuldoAiState state;
    const char* outcome;
  };
  // Both limits belong to the far side: an active actor gives up at 800 and still chases at 799,
  // an idle one stays put at 200 and wakes at 199. Waking and the first step fall in the same
  // update, which is why Activated and Moved agree in each row.
  const Case cases[] = {
      {800, true, VuldoAiState::Disengage, "DISENGAGED_SOURCE_AUTHORIZED"},
      {799, true, VuldoAiState::Pursue, "DIRECT_OR_AXIS_STEP_COMMITTED"},
      {200, false, VuldoAiState::ActivationCheck, "IDLE_ENTITY_OUTSIDE_ACTIVATION_BOUNDARY"},
      {199, false, VuldoAiState::Pursue, "DIRECT_OR_AXIS_STEP_COMMITTED"},
      {171, false, VuldoAiState::Pursue, "DIRECT_OR_AXIS_STEP_COMMITTED"},
  };
  for (const auto& c : cases) {
    auto actor = Actor({0, 0}, c.active);
    VuldoRuntimeRng rng(5);
    const auto result = ai::Tick(actor, RatProfile(), {c.distance, 0}, ai::StepSeconds, open, rng);
    EXPECT_EQ(actor.State, c.state) << c.distance;
    EXPECT_EQ(actor.LastMovementOutcome, c.outcome) << c.distance;
    EXPECT_EQ(result.Activated, c.state == VuldoAiState::Pursue) << c.distance;
    EXPECT_EQ(result.Moved, c.state == VuldoAiState::Pursue) << c.distance;
    EXPECT_EQ(rng.ConsumptionCount, 0u);
  }
  // At the striking distance the actor stands and draws once for the attack start; the start needs bits
  // 16..18 clear.
  auto actor = Actor({0, 0});
  VuldoRuntimeRng rng(5);
  const auto result =
      ai::Tick(actor, RatProfile(), {ai::StrikingDistance - 1, 0}, ai::StepSeconds, open, rng);
  EXPECT_EQ(rng.ConsumptionCount, 1u);
  // The expected start is read from the generator's state after the draw, so the check holds
  // whichever way the seed falls.
  EXPECT_EQ(result.AttackStarted, (rng.State & 0x70000u) == 0);
  EXPECT_EQ(actor.Position, (VuldoPoint2{0, 0}));
  EXPECT_TRUE(result.State == VuldoAiState::PositionForAttack || result.State == VuldoAiState::AttackWindup);
}

// A world in which the actor cannot leave the point it stands on, with no doors.
class HeldOff final : public IVuldoRuntimeCollision {
 public:
  explicit HeldOff(VuldoPoint2 free) : free_(free) {}
  bool Blocks(VuldoPoint2 point) override { return point != free_; }
  bool IsDoor(VuldoPoint2) override { return false; }
  void RequestDoorOpen(VuldoPoint2) override {}
  // Sight stays open, so only movement is held back and an attack from the spot remains possible.
  bool HasLineOfEffect(VuldoPoint2, VuldoPoint2) override { return true; }

 private:
  VuldoPoint2 free_;
};

TEST(EnemyAi, InReachAnActorWalksInToStrikeUnlessItCannotComeNearer) {
  VuldoOpenCollision open;
  for (const VuldoPoint2 player :
       {VuldoPoint2{170, 0}, VuldoPoint2{-120, 120}, VuldoPoint2{0, -ai::StrikingDistance}}) {
    SCOPED_TRACE(player.X);
    auto actor = Actor({0, 0});
    VuldoRuntimeRng rng(5);
    int updates = 0;
    // The cap of 400 updates ends the loop if the windup never comes, and the ASSERT after it
    // turns that into a failure.
    for (; actor.State != VuldoAiState::AttackWindup && updates < 400; ++updates) {
      // Measured before the update, because Tick may move the actor: one that began at or beyond
      // the distance must not take its stand in that same update.
      const std::int32_t before = VuldoOriginalAiMath::ApproximateDistance(actor.Position, player);
      ai::Tick(actor, RatProfile(), player, ai::StepSeconds, open, rng);
      // Walking in draws nothing; it stands only once inside the striking distance.
      if (actor.State == VuldoAiState::Pursue) {
        EXPECT_EQ(rng.ConsumptionCount, 0u);
      }
      if (before >= ai::StrikingDistance) {
        EXPECT_NE(actor.State, VuldoAiState::PositionForAttack);
      }
    }
    ASSERT_EQ(actor.State, VuldoAiState::AttackWindup);
    // Its last step was cut short: it strikes from just inside the distance, not from the player's feet.
    const std::int32_t d = VuldoOriginalAiMath::ApproximateDistance(actor.Position, player);
    EXPECT_LT(d, ai::StrikingDistance);
    EXPECT_GE(d, ai::StrikingDistance - 4);
  }

  // Held where it stands in reach, it attacks from there as if it had walked in, and its record shows no
  // step tried.
  auto held = Actor({0, 0});
  // A heading other than 0, so that a rejected attempt to turn or step would show as a change from
  // 7.
  held.Heading = 7;
  HeldOff walls({0, 0});
  VuldoRuntimeRng rng(5);
  const auto result = ai::Tick(held, RatProfile(), {150, 0}, ai::StepSeconds, walls, rng);
  EXPECT_TRUE(result.State == VuldoAiState::PositionForAttack || result.State == VuldoAiState::AttackWindup);
  EXPECT_FALSE(result.Moved);
  EXPECT_EQ(rng.ConsumptionCount, 1u);
  EXPECT_EQ(held.Heading, 7);
  EXPECT_EQ(held.TotalRejectedMovementUpdates, 0u);
  EXPECT_EQ(held.LastMovementOutcome,
            result.AttackStarted ? "ATTACK_TRANSACTION_STARTED" : "POSITIONED_IN_ATTACK_RANGE");
}

// An actor at the start of its attack, on frame 8. Tests that want the blow on the very next
// update set StateSeconds to one step first.
VuldoActorRuntimeStateV01 Attacking() {
  auto actor = Actor({0, 0});
  actor.TargetAcquired = true;
  actor.State = VuldoAiState::AttackWindup;
  actor.AttackFrame = 8;
  return actor;
}

TEST(EnemyAi, AnAttackLastsFiveStepsOfTheSinglePrecisionStep) {
  VuldoOpenCollision open;
  EXPECT_DOUBLE_EQ(ai::StepSeconds, 0.0714285746216774);
  auto actor = Attacking();
  VuldoRuntimeRng rng(7);
  // Each update moves the frame on by one, and the blow falls once, on the second update, when
  // frame 10 is reached.
  const std::int32_t frames[] = {9, 10, 11, 12};
  for (int update = 0; update < 4; ++update) {
    const auto result = ai::Tick(actor, RatProfile(), {100, 0}, ai::StepSeconds, open, rng);
    EXPECT_EQ(actor.AttackFrame, frames[update]);
    EXPECT_EQ(result.Impact, update == 1);
    if (update == 1) {
      // Without a defence the blow lands and only the damage is drawn.
      EXPECT_TRUE(result.HitRollPassed);
      EXPECT_EQ(result.HitRegion, -1);
      EXPECT_GE(result.RawDamage, 1);
      EXPECT_LT(result.RawDamage, 4);
      EXPECT_EQ(rng.ConsumptionCount, 1u);
    }
  }
  ai::Tick(actor, RatProfile(), {100, 0}, ai::StepSeconds, open, rng);
  EXPECT_EQ(actor.State, VuldoAiState::PositionForAttack);
  EXPECT_EQ(actor.AttackFrame, 0);
  EXPECT_FALSE(actor.ImpactCommitted);

  // 1/14 is 0.0714285714, slightly less than StepSeconds at 0.0714285746. Five of them fall just
  // short of the end of the attack, so recovery lasts into a sixth update.
  auto exact = Attacking();
  for (int update = 0; update < 5; ++update) ai::Tick(exact, RatProfile(), {100, 0}, 1.0 / 14.0, open, rng);
  EXPECT_EQ(exact.State, VuldoAiState::AttackRecovery);
  ai::Tick(exact, RatProfile(), {100, 0}, 1.0 / 14.0, open, rng);
  EXPECT_EQ(exact.State, VuldoAiState::PositionForAttack);
}

TEST(EnemyAi, ImpactRollsAgainstTheDefenceOnlyInRangeAndSight) {
  VuldoOpenCollision open;
  auto far = Attacking();
  far.StateSeconds = ai::StepSeconds;
  VuldoRuntimeRng rng(7);
  // At 171 the target is just out of reach. The blow still counts as an impact, but it misses
  // without drawing anything.
  const auto missed = ai::Tick(far, RatProfile(), {171, 0}, ai::StepSeconds, open, rng);
  EXPECT_TRUE(missed.Impact);
  EXPECT_FALSE(missed.HitRollPassed);
  EXPECT_EQ(rng.ConsumptionCount, 0u);

  VuldoEnemyAttackDefenseV01 defence{.PlayerStoredLevel = 1, .RegionalArmor = {0, 0, 0, 0, 0, 0, 0}};
  auto near = Attacking();
  near.StateSeconds = ai::StepSeconds;
  // Both generators start equal: Tick draws from one, and the other repeats the draws here to
  // predict the result. The order is part of the rule: region, then hit roll, then damage, and
  // damage is drawn only for a hit, hence three draws or two.
  VuldoRuntimeRng before(0x2468ACE1);
  VuldoRuntimeRng drawn = before;
  const auto blow = ai::Tick(near, RatProfile(), {50, 0}, ai::StepSeconds, open, drawn, defence);
  const auto region = before.NextUInt16();
  const auto roll = before.NextUInt16();
  const auto hit = VuldoOriginalPhysicalHitRuntimeV01::Resolve(RatProfile(), defence, region, roll);
  EXPECT_EQ(blow.HitRegion, hit.HitRegion);
  EXPECT_EQ(blow.HitThreshold, 90);
  EXPECT_EQ(blow.HitRollPassed, hit.Hit);
  EXPECT_EQ(drawn.ConsumptionCount, hit.Hit ? 3u : 2u);
  if (hit.Hit) {
    // The minimum 1 plus a draw modulo 4 - 1 = 3 gives 1, 2 or 3.
    EXPECT_EQ(blow.RawDamage, 1 + before.NextUInt16() % 3);
  }

  auto flat = RatProfile();
  // A maximum below the minimum leaves no range to draw from, and the damage is then the minimum,
  // 6.
  flat.DamageMinimumInclusive = 6;
  flat.DamageMaximumExclusive = 2;
  auto fixed = Attacking();
  fixed.StateSeconds = ai::StepSeconds;
  EXPECT_EQ(ai::Tick(fixed, flat, {50, 0}, ai::StepSeconds, open, rng).RawDamage, 6);
}

TEST(EnemyAi, PainDeathAndCorpse) {
  auto actor = Actor({0, 0});
  ai::ApplyPain(actor, 0);
  EXPECT_EQ(actor.Health, 5);
  // 5 - 2 leaves 3 and the Pain state, from which no corpse can be made; 3 more brings health to 0
  // and death.
  ai::ApplyPain(actor, 2);
  EXPECT_EQ(actor.State, VuldoAiState::Pain);
  EXPECT_VULDO_ERROR(ai::CommitCorpse(actor), ErrorKind::InvalidOperation, "Actor is not dead.");
  ai::ApplyPain(actor, 3);
  EXPECT_EQ(actor.State, VuldoAiState::Dead);
  EXPECT_EQ(actor.Health, 0);
  // Pain on a dead actor must change nothing at all, so the comparison covers the entire state.
  const auto dead = actor;
  ai::ApplyPain(actor, 3);
  EXPECT_EQ(actor, dead);
  ai::CommitCorpse(actor);
  EXPECT_EQ(actor.State, VuldoAiState::CorpseOrRemnant);

  // The damage word wraps in 16 bits: a word above the health heals.
  auto word = Actor({0, 0});
  word.Health = 10;
  ai::ApplyOriginalPhysicalPain(word, 0xFFFE);  // 10 - 65534 is 12 in 16 bits
  EXPECT_EQ(word.Health, 12);
  ai::ApplyOriginalPhysicalPain(word, 12);
  EXPECT_EQ(word.State, VuldoAiState::Dead);
}

TEST(EnemyAi, ADoorInTheWayIsRequestedAndWaitedFor) {
  // The door opens on the third blocking test after the first request; until then the rat stays in its cell.
  TestGrid grid({"#####", "#.D.#", "#####"}, 3);
  auto actor = Actor(TestGrid::Centre(1, 1), true);
  VuldoRuntimeRng rng(3);
  const VuldoPoint2 player = TestGrid::Centre(3, 1);
  bool requested = false;
  int update = 0;
  for (; update < 200 && grid.CellAt(actor.Position) != 'O'; ++update) {
    const auto result = ai::Tick(actor, RatProfile(), player, ai::StepSeconds, grid, rng);
    // Read after the update, because the update's own blocking tests can open the door. While it
    // is closed the rat must stay left of X 256, where the door's cell, column 2 of 128-unit
    // cells, begins.
    const bool closed = grid.CellAt(TestGrid::Centre(2, 1)) == 'D';
    requested = requested || result.DoorRequested;
    if (closed) {
      ASSERT_LT(actor.Position.X, 256) << update;
    }
  }
  EXPECT_TRUE(requested);
  EXPECT_EQ(grid.CellAt(actor.Position), 'O');
  EXPECT_GE(actor.TotalDoorRequests, 1u);
  EXPECT_EQ(rng.ConsumptionCount, 0u);  // pursuit draws nothing

  // A door that never opens holds the rat for good: it keeps asking and sidesteps about its own cell.
  TestGrid shut({"###", "#.#", "#D#", "#.#", "###"}, 1'000'000);
  auto waiting = Actor(TestGrid::Centre(1, 1), true);
  for (int i = 0; i < 50; ++i)
    ai::Tick(waiting, RatProfile(), TestGrid::Centre(1, 3), ai::StepSeconds, shut, rng);
  // The request is repeated while the door stays shut, not made once and then left.
  EXPECT_GT(waiting.TotalDoorRequests, 10u);
  EXPECT_LT(waiting.Position.Y, 256);
}

TEST(EnemyAi, ARatFollowsRoundACornerWaitsForADoorAndBites) {
  // The only way is up column 5 from row 5, through the door in row 4, then left along row 1 to
  // the player in column 1. Walls cut off the straight line, so reaching the player needs the
  // turn.
  TestGrid grid(
      {
          "#######",
          "#.....#",
          "#####.#",
          "#####.#",
          "#####D#",
          "#####.#",
          "#######",
      },
      6);
  const auto player = TestGrid::Centre(1, 1);
  auto rat = Actor(TestGrid::Centre(5, 5), true);
  VuldoRuntimeRng rng(0x13579BDF);
  const VuldoEnemyAttackDefenseV01 defence{.PlayerStoredLevel = 1, .RegionalArmor = {0, 0, 0, 0, 0, 0, 0}};
  ASSERT_EQ(rat.State, VuldoAiState::DormantOrIdle);
  bool woke = false;
  bool waited = false;
  bool turned = false;
  bool bitten = false;
  std::int32_t damage = 0;
  // A defence is passed, so a blow can miss; the loop goes on until one hits, or for 2000 updates
  // at most.
  for (int update = 0; update < 2000 && !bitten; ++update) {
    const auto result = ai::Tick(rat, RatProfile(), player, ai::StepSeconds, grid, rng, defence);
    ASSERT_NE(grid.CellAt(rat.Position), '#');
    woke = woke || rat.State == VuldoAiState::Pursue;
    waited = waited || (rat.TotalDoorRequests > 0 && grid.CellAt(TestGrid::Centre(5, 4)) == 'D');
    // Row 1 ends at Y 256 and column 5 begins at X 640, so this turns true once the rat is in the
    // top corridor and past the corner.
    turned = turned || (rat.Position.Y < 256 && rat.Position.X < 640);
    if (result.Impact && result.HitRollPassed) {
      bitten = true;
      damage = result.RawDamage;
    }
  }
  EXPECT_TRUE(woke);
  EXPECT_TRUE(waited);
  EXPECT_TRUE(turned);
  EXPECT_TRUE(bitten);
  EXPECT_GE(damage, 1);
  EXPECT_LT(VuldoOriginalAiMath::ApproximateDistance(rat.Position, player), 171);
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// A world whose every point but the source blocks, with doors everywhere.
class DoorsEverywhere final : public IVuldoRuntimeCollision {
 public:
  explicit DoorsEverywhere(VuldoPoint2 free) : free_(free) {}
  bool Blocks(VuldoPoint2 point) override { return point != free_; }
  bool IsDoor(VuldoPoint2) override { return true; }
  void RequestDoorOpen(VuldoPoint2) override { ++requests; }
  bool HasLineOfEffect(VuldoPoint2, VuldoPoint2) override { return false; }
  int requests = 0;

 private:
  VuldoPoint2 free_;
};

TEST(EnemyAi, AnActorWithNoWayButDoorsWaitsAndCountsOneRequestAnUpdate) {
  auto actor = Actor({0, 0}, true);
  DoorsEverywhere world({0, 0});
  VuldoRuntimeRng rng(3);
  const auto result = ai::Tick(actor, RatProfile(), {0, 400}, ai::StepSeconds, world, rng);
  EXPECT_TRUE(result.DoorRequested);
  EXPECT_FALSE(result.Moved);
  EXPECT_EQ(actor.LastMovementOutcome, "WAITING_FOR_DOOR");
  EXPECT_EQ(actor.TotalDoorRequests, 1u);
  EXPECT_EQ(actor.TotalRejectedMovementUpdates, 1u);
  EXPECT_EQ(actor.Heading, 0);
  // More than three door requests reach the world in this one update, yet the actor's own count
  // rises by only one.
  EXPECT_GT(world.requests, 3);
}

TEST(EnemyAi, ATrollRisesAgainAfterADeathByWeapon) {
  namespace regeneration = VuldoOriginalMonsterRegenerationRuntimeV01;
  auto troll = Actor({0, 0});
  troll.OriginalDynamicActorType = regeneration::TrollType;
  troll.MaximumHealth = 30;
  troll.Health = 30;
  ai::ApplyPain(troll, 30);
  ASSERT_EQ(troll.State, VuldoAiState::Dead);
  EXPECT_EQ(troll.OriginalRegenerationDefeatSequence, 1);
  ai::CommitCorpse(troll);
  // The first pulse comes after one second and starts the revival; three more calls stand it up.
  EXPECT_EQ(regeneration::Advance(troll, 1.0), (VuldoOriginalMonsterRegenerationAdvanceV01{true, 1, false}));
  // From here each call counts one tick whatever time it carries, so 0, 0.01 and 0 take 3 down to
  // 0 and the third call revives.
  EXPECT_EQ(troll.OriginalRegenerationReviveTicksRemaining, 3);
  EXPECT_FALSE(regeneration::Advance(troll, 0).Revived);
  EXPECT_FALSE(regeneration::Advance(troll, 0.01).Revived);
  EXPECT_TRUE(regeneration::Advance(troll, 0).Revived);
  EXPECT_EQ(troll.State, VuldoAiState::DormantOrIdle);
  EXPECT_TRUE(troll.Alive());

  // Magic that burns the maximum away leaves a vampire dead.
  auto vampire = Actor({0, 0});
  vampire.OriginalDynamicActorType = regeneration::VampireType;
  vampire.MaximumHealth = vampire.Health = 10;
  // Magical pain lowers the maximum together with the health: 10 - 10 leaves a maximum of 0, so
  // even 100 seconds bring no pulse.
  regeneration::ApplyMagicalPain(vampire, 10);
  EXPECT_EQ(vampire.State, VuldoAiState::Dead);
  EXPECT_EQ(vampire.MaximumHealth, 0);
  EXPECT_FALSE(vampire.OriginalRegenerationActive);
  EXPECT_FALSE(regeneration::Advance(vampire, 100).HealPulse);

  // A lich heals 2 an interval (its maximum health in seconds) while alive, and nothing once dead.
  auto lich = Actor({0, 0});
  lich.OriginalDynamicActorType = regeneration::LichType;
  lich.MaximumHealth = 20;
  lich.Health = 10;
  EXPECT_EQ(regeneration::Advance(lich, 1.0).HealthRestored, 2);
  // 19.5 seconds are short of the 20-second interval but are carried over; the next 0.5 completes
  // it.
  EXPECT_EQ(regeneration::Advance(lich, 19.5).HealthRestored, 0);
  EXPECT_EQ(regeneration::Advance(lich, 0.5).HealthRestored, 2);
  ai::ApplyPain(lich, 100);
  EXPECT_FALSE(regeneration::Advance(lich, 100).HealPulse);
  EXPECT_THROW(regeneration::Advance(lich, -1), Error);
}

TEST(EnemyAi, TheHammerSuppressesForTenMinutesByWillpower) {
  namespace hammer = VuldoOriginalThrumvaldSecondaryRuntimeV01;
  // The threshold is 50 minus the willpower percentage, rounded to the nearest whole and kept in
  // one byte. 129 is 50.39 %, so 50 and 0; 130 is 50.78 %, so 51 and -1, which is 255; 255 is 99.6
  // %, so 100 and -50, which is 206.
  const std::pair<std::uint8_t, std::uint8_t> thresholds[] = {
      {0, 50}, {128, 0}, {129, 0}, {130, 255}, {255, 206}};
  for (auto [willpower, threshold] : thresholds)
    EXPECT_EQ(hammer::ThresholdFromEncodedWillpower(willpower), threshold);
  auto target = Actor({0, 0});
  // Willpower 0 gives a threshold of 50, and a roll succeeds below it: 49 does, 50 does not.
  const auto first = hammer::Resolve(target, 0, 100, 49);
  EXPECT_TRUE(first.StatusApplied);
  EXPECT_EQ(first.SuppressedUntilWorldMinute, 110);
  // The end minute is exclusive: 100 + 10 = 110 is the first minute in which the actor is free
  // again.
  EXPECT_TRUE(hammer::SuppressesActions(target, 109));
  EXPECT_FALSE(hammer::SuppressesActions(target, 110));
  // A second success within the ten minutes does not extend them: the end stays at 110, not 115.
  const auto again = hammer::Resolve(target, 0, 105, 0);
  EXPECT_TRUE(again.ProcSucceeded);
  EXPECT_FALSE(again.StatusApplied);
  EXPECT_EQ(again.SuppressedUntilWorldMinute, 110);
  EXPECT_FALSE(hammer::Resolve(target, 0, 200, 50).ProcSucceeded);
  EXPECT_THROW(hammer::Resolve(target, 0, -1, 0), Error);
  EXPECT_THROW(hammer::Resolve(target, 0, 0, 100), Error);
  EXPECT_FALSE(hammer::IsTargetEligible(17, false));
  EXPECT_TRUE(hammer::IsTargetEligible(17, true));
}

}  // namespace
}  // namespace vuldo
