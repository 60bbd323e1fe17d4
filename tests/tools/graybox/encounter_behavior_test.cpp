/*
 * Runs enemy encounters frame by frame in a plain in-memory world and checks where the enemy ends
 * up, what it casts and when it strikes. Goblin owns the entity, the behaviour data, the world and
 * the player core. Its Encounter() builds a fresh view over that state for each call, so whatever
 * must last between frames lives in Goblin. Enemy moves land in World.Enemy, while the player core
 * reads World.Player through a body of its own.
 */
#include "tools/graybox/encounter_behavior.h"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/graybox/player_core.h"

namespace vuldo {
namespace {

// A floor without walls, or with one wall across x at `WallX`, and a player standing still.
struct OpenWorld final : VuldoGrayboxEncounterWorld, VuldoGrayboxPlayerBody {
  VuldoGrayboxPoint Enemy;
  VuldoGrayboxPoint Player;
  std::optional<float> WallX;
  std::vector<std::string> Cues;

  // The enemy's side.
  VuldoGrayboxPoint Position() const override { return Enemy; }
  void SetPosition(VuldoGrayboxPoint p) override { Enemy = p; }
  // The two signed distances to the wall have opposite signs when the ray passes it. From 15 with
  // the wall at 12.5, an end at 12 gives 2.5 * -0.5, which is blocked; an end at 13 gives 2.5 *
  // 0.5, which is free. Touching the wall counts as blocked.
  bool Crosses(VuldoGrayboxPoint origin, float dx, float length) const {
    if (!WallX) return false;
    const float end = origin.X + dx * length;
    return (origin.X - *WallX) * (end - *WallX) <= 0;
  }
  bool SightBlocked(VuldoGrayboxPoint o, float dx, float, float length) override {
    return Crosses(o, dx, length);
  }
  bool MoveBlocked(VuldoGrayboxPoint o, float dx, float, float length) override {
    return Crosses(o, dx, length);
  }
  void Cue(std::string_view kind) override { Cues.emplace_back(kind); }
  void DisableColliders() override {}

  // The player's side.
  struct Body final : VuldoGrayboxPlayerBody {
    // Position() of OpenWorld answers with the enemy, so the player core needs this separate body.
    // The pointer is null until Goblin's constructor body runs, after the core is built.
    OpenWorld* World = nullptr;
    VuldoGrayboxPoint Position() const override { return World->Player; }
    void Place(VuldoGrayboxPoint p) override { World->Player = p; }
    VuldoGrayboxPoint Forward() const override { return {0, 0, 1}; }
  } PlayerBody;
  VuldoGrayboxPoint Forward() const override { return {0, 0, 1}; }
  void Place(VuldoGrayboxPoint p) override { Player = p; }
};

constexpr float kStep = 1.0f / 60.0f;

struct Goblin {
  OpenWorld World;
  VuldoGrayboxCombatEntityData Entity{.Id = "goblin", .MaxHealth = 24, .Health = 24};
  VuldoGrayboxEnemyBehaviorData Behavior;
  VuldoGrayboxPlayerCore Player{World.PlayerBody};

  Goblin(VuldoGrayboxPoint enemy, VuldoGrayboxPoint player) {
    // Points into this same object, so a copied Goblin would still refer to the old world.
    World.PlayerBody.World = &World;
    World.Enemy = enemy;
    World.Player = player;
    Encounter().CaptureSpawn();
    Behavior.RequiresLineOfSight = true;
  }
  VuldoGrayboxEncounter Encounter() { return VuldoGrayboxEncounter(&Entity, Behavior, World); }
  // Frames until the player is struck, or -1 within `frames`.
  int FramesToStrike(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      Encounter().TickManualEncounter(&Player, kStep);
      // The player starts at 100 health. A strike on the very first frame returns 0.
      if (Player.T.Health < 100) return frame;
    }
    return -1;
  }
};

TEST(GrayboxEncounterTest, AGoblinWalksUpToAStandingPlayerFromAnySideAndStrikes) {
  const VuldoGrayboxPoint player{10, 0.1f, 10};
  for (const VuldoGrayboxPoint offset :
       {VuldoGrayboxPoint{5, 0, 0}, VuldoGrayboxPoint{-5, 0, 0}, VuldoGrayboxPoint{0, 0, 5},
        VuldoGrayboxPoint{0, 0, -5}, VuldoGrayboxPoint{3.3f, 0, -2.7f}}) {
    Goblin goblin({player.X + offset.X, 1.125f, player.Z + offset.Z}, player);
    EXPECT_GT(goblin.FramesToStrike(600), 0) << offset.X << "," << offset.Z;
    EXPECT_EQ(goblin.Player.T.LastDamageFeedbackKind, "EnemyTimedAttack");
    EXPECT_EQ(goblin.Player.T.LastDamageAmount, 9.5f);
    // The heights differ by 1.025, more than this distance, so it is measured on the floor plane.
    EXPECT_NEAR(goblin.Behavior.LastDistanceToTarget, 0.95f, 0.01f);
  }
}

TEST(GrayboxEncounterTest, AClosedDoorStopsTheGoblin) {
  Goblin goblin({15, 1.125f, 10}, {10, 0.1f, 10});
  goblin.World.WallX = 12.5f;
  EXPECT_EQ(goblin.FramesToStrike(600), -1);
  EXPECT_GT(goblin.World.Enemy.X, 12.5f);
  EXPECT_EQ(goblin.Behavior.BehaviorState, "LineOfSightBlocked");
}

TEST(GrayboxEncounterTest, ACasterSparksThenSnaresAWoundedPlayerThenWardsAtHalfHealth) {
  Goblin caster({12.5f, 1.125f, 10}, {10, 0.1f, 10});
  caster.Encounter().ApplyBehaviorArchetype("caster");
  std::vector<std::string> spells;
  for (int frame = 0; frame < 900 && spells.size() < 3; ++frame) {
    if (spells.size() == 1 && caster.Player.T.Health > 85) caster.Player.ApplyDamage(10, "Damage");
    // 24 less 15 leaves 9, under half of 24, and the check then prevents a second blow.
    if (spells.size() == 2 && caster.Entity.Health > 15) caster.Encounter().TakeDamage(15);
    caster.Encounter().TickManualEncounter(&caster.Player, kStep);
    // Relies on the name being empty on ticks without a cast; otherwise one spell would be listed
    // twice.
    if (!caster.Behavior.LastCasterSpellName.empty()) spells.push_back(caster.Behavior.LastCasterSpellName);
  }
  EXPECT_THAT(spells, ::testing::ElementsAre("Enemy Spark", "Enemy Snare", "Enemy Ward"));
  EXPECT_EQ(caster.Behavior.LastCasterSpellChoiceReason, "LowHealthDefensiveWard");
  EXPECT_EQ(caster.Behavior.CasterDefensiveWardDamageReductionFraction, 0.25f);
  EXPECT_TRUE(caster.Player.HasActiveMoveSpeedModifier());
  caster.Encounter().TakeDamage(10);
  // The ward takes a quarter off: 10 * 0.75 = 7.5.
  EXPECT_EQ(caster.Entity.LastDamageTaken, 7.5f);
}

TEST(GrayboxEncounterTest, AWindupResumesAfterTheHitReaction) {
  Goblin goblin({10.9f, 1.125f, 10}, {10, 0.1f, 10});
  while (goblin.Behavior.BehaviorState != "AttackWindup")
    goblin.Encounter().TickManualEncounter(&goblin.Player, kStep);
  goblin.Encounter().TickManualEncounter(&goblin.Player, kStep);
  const float left = goblin.Behavior.AttackWindupRemaining;
  goblin.Player.TryHitCombatEntity(goblin.Entity, nullptr);
  goblin.Encounter().RegisterRaycastHit(goblin.Player);
  for (int i = 0; i < 30; ++i) goblin.Encounter().TickManualEncounter(&goblin.Player, kStep);
  EXPECT_LT(goblin.Behavior.AttackWindupRemaining, left);
  // Of the 30 ticks, 21 go to the reaction (0.35 s), which leaves 9 for the windup to run on.
  EXPECT_EQ(goblin.Behavior.HitReactTickCount, 21);
}

}  // namespace
}  // namespace vuldo
