/*
 * Exercises the player core without a scene: damage and resistance, checkpoints, mana, attack
 * modes, spell selection and class profiles, plus the texts made for replacement catalog entries.
 * The tests write some fields of T directly and then call methods that read and repair them. Each
 * player test is one running story, in which health, mana and active buffs carry over from step to
 * step, so moving a step changes the numbers after it.
 */
#include "tools/graybox/player_core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/graybox/replacement_binding.h"

namespace vuldo {
namespace {

struct StillBody final : VuldoGrayboxPlayerBody {
  // Starts away from the origin, so a respawn at the saved place differs from a position left at
  // zero.
  VuldoGrayboxPoint At{1, 0, 2};
  VuldoGrayboxPoint Position() const override { return At; }
  void Place(VuldoGrayboxPoint p) override { At = p; }
  VuldoGrayboxPoint Forward() const override { return {0, 0, 1}; }
};

TEST(GrayboxPlayerCoreTest, DamageResistanceBuffsAndDefeat) {
  StillBody body;
  VuldoGrayboxPlayerCore player(body);
  // A resistance of 2 is limited to 0.95, so 10 damage costs 0.5 health and not nothing.
  player.T.EnemySpellResistanceFraction = 2.0f;
  EXPECT_TRUE(player.ApplyDamage(10, "EnemySpellCast"));
  EXPECT_FLOAT_EQ(player.T.Health, 99.5f);

  player.T.EnemySpellResistanceFraction = 0;
  ASSERT_TRUE(player.CastSpellEffectAtSelf(VuldoGrayboxProofSpells::DefaultSpellbook()[4]));
  player.ApplyDamage(10, "Damage");
  // The shield takes 35 percent: 3.5 of 10 is held back and 6.5 gets through, which leaves 99.5 -
  // 6.5 = 93.
  EXPECT_FLOAT_EQ(player.T.LastSpellBuffDamagePrevented, 3.5f);
  EXPECT_FLOAT_EQ(player.T.LastDamageAmount, 6.5f);

  EXPECT_TRUE(player.ApplyDamage(500, "Damage"));
  EXPECT_EQ(player.T.Health, 0);
  // Even shielded, the blow exceeds the 93 health left. The recorded amount is the health really
  // lost.
  EXPECT_FLOAT_EQ(player.T.LastDamageAmount, 93.0f);
  EXPECT_TRUE(player.T.IsPlayerDefeated);
  // A defeated player takes no more damage, and the call reports that.
  EXPECT_FALSE(player.ApplyDamage(1, "Damage"));
}

TEST(GrayboxPlayerCoreTest, CheckpointsRespawnAndRefusals) {
  StillBody body;
  VuldoGrayboxPlayerCore player(body);
  // Nothing has been saved yet, so there is nothing to load.
  EXPECT_FALSE(player.LoadLastCheckpoint(""));
  // A blank id becomes player-start and a blank reason gets a default text.
  player.SaveCheckpoint(" ", "");
  EXPECT_EQ(player.T.LastSavedCheckpointSummary,
            "checkpoint:player-start|health=100|items=0|defeated=0|playerDefeated=False");
  EXPECT_EQ(player.T.LastCheckpointReason, "SourceSideCheckpoint");
  body.At = {9, 0, 9};
  player.ApplyDamage(100, "Damage");
  player.RespawnAtCheckpoint("");
  EXPECT_EQ(body.At, (VuldoGrayboxPoint{1, 0, 2}));
  EXPECT_EQ(player.T.Health, 100);
  EXPECT_EQ(player.T.LastRespawnReason, "SourceSideRespawn");

  player.T.Mana = 5;
  VuldoGrayboxCombatEntityData enemy;
  EXPECT_FALSE(
      player.CastSpellEffectAtCombatEntity(VuldoGrayboxProofSpells::DefaultProofSpell(), enemy, nullptr));
  // The refused cast takes no mana, and the count of 1 below shows that it was not counted either.
  EXPECT_EQ(player.T.Mana, 5);
  player.T.Mana = 50;
  // Healing at full health reports false, yet the cast goes through: 7 mana is spent and the cast
  // is counted.
  EXPECT_FALSE(player.CastSpellEffectAtSelf(VuldoGrayboxProofSpells::DefaultSpellbook()[3]));
  EXPECT_EQ(player.T.Mana, 43);
  EXPECT_EQ(player.T.SpellCastCount, 1);
}

TEST(GrayboxPlayerCoreTest, AttackModesSpellsAndProfiles) {
  StillBody body;
  VuldoGrayboxPlayerCore player(body);
  EXPECT_EQ(VuldoGrayboxPlayerCore::NormalizeAttackMode("thrust"), "Thrust");
  player.SetAttackMode("Stab");
  player.CycleAttackMode();
  EXPECT_EQ(player.T.CurrentAttackMode, "Thrust");
  EXPECT_FLOAT_EQ(player.PreviewAttackDamage("Chop"), 18.0f);
  EXPECT_FLOAT_EQ(player.PreviewAttackDamage("Thrust"), 12.75f);
  // The book has six spells, so 9 is pulled back to the last index, 5, and the repaired index is
  // written back.
  player.T.SelectedSpellIndex = 9;
  EXPECT_EQ(player.SelectedSpell().Name, "Swift Self");
  EXPECT_EQ(player.T.SelectedSpellIndex, 5);
  // A capture hands on the index as it stood, with the name of the spell it repairs to.
  std::pair<std::int32_t, std::string> captured;
  player.OnCapture = [&](VuldoGrayboxPlayerTelemetry& t, std::int32_t index) {
    captured = {index, t.SelectedSpellName};
  };
  player.T.SelectedSpellIndex = 9;
  player.Capture("Ready");
  EXPECT_EQ(captured, (std::pair<std::int32_t, std::string>{9, "Swift Self"}));
  EXPECT_EQ(player.T.SelectedSpellIndex, 5);
  // The handler writes to captured, which is destroyed before player, so it is removed once it has
  // served.
  player.OnCapture = nullptr;
  player.CycleSelectedSpell();
  EXPECT_EQ(player.T.SelectedSpellIndex, 0);

  ASSERT_TRUE(player.CastSpellEffectAtSelf(VuldoGrayboxProofSpells::DefaultSpellbook()[5]));
  EXPECT_FLOAT_EQ(player.GetEffectiveMoveSpeed(), 4.5f * 1.4f);
  player.ApplyHostileSpellEffect(VuldoGrayboxProofSpells::EnemyCasterSnareProofSpell(), "EnemyUtilitySpell");
  // The snare replaces the speed buff. Multiplying the two would give 4.5 * 1.4 * 0.65.
  EXPECT_FLOAT_EQ(player.GetEffectiveMoveSpeed(), 4.5f * 0.65f);

  // Profile ids are case-sensitive: this spelling gets the fallback profile, and the exact one
  // below gets 0.11.
  EXPECT_FLOAT_EQ(player.ApplyPlayerClassProfile("proofwarrior"), 0.25f);
  EXPECT_EQ(player.T.PlayerClassProfileId, "ProofVudovevuri");
  EXPECT_EQ(player.T.StartingLoadoutSpellName, "Shock Dart");
  EXPECT_FLOAT_EQ(player.ApplyPlayerClassProfile("ProofWarrior"), 0.11f);
  EXPECT_EQ(player.T.LastPlayerClassProfileSummary, "ProofWarrior|attack=16|maxMana=20|resistance=0.11");
  EXPECT_FLOAT_EQ(player.ApplyResistanceProfile(" ", 400, 0.5f), 0.95f);
  EXPECT_EQ(player.T.PlayerResistanceProfileId, "Unprofiled");
}

TEST(GrayboxReplacementBindingTest, RejectionMessagesCountAndListTheFirstEight) {
  VuldoReplacementCatalogValidationEntryMetadata entry{.Kind = "VoxelTexture",
                                                       .OriginalFilename = "WALLA.SET",
                                                       .ReplacementFilename = "a.png",
                                                       .Status = "Rejected",
                                                       .RejectionReasons = {"missing-file", "duplicate"}};
  namespace binding = VuldoGrayboxReplacementBinding;
  EXPECT_EQ(binding::MakeReplacementCatalogValidationError({entry}),
            "Replacement catalog validation rejected 1 entry: VoxelTexture:WALLA.SET->a.png "
            "[missing-file,duplicate]");
  const std::string ten = binding::MakeReplacementCatalogValidationError(
      std::vector<VuldoReplacementCatalogValidationEntryMetadata>(10, entry));
  EXPECT_THAT(ten, ::testing::StartsWith("Replacement catalog validation rejected 10 entries: "));
  // Eight entries are listed with seven separators between them, while the heading still counts
  // all ten.
  EXPECT_EQ(std::count(ten.begin(), ten.end(), ';'), 7);
  // The short kind is expanded, the folder dropped and the name put in upper case. An unknown kind
  // leaves the part before the colon empty.
  EXPECT_EQ(binding::MakeReplacementCatalogKey("Flat", "art/key.img"), "FlatTexture:KEY.IMG");
  EXPECT_EQ(binding::MakeReplacementCatalogKey("mesh", "x"), ":X");
}

}  // namespace
}  // namespace vuldo
