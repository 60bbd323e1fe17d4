/*
 * Pins the defaults of fresh combat records, the rule for which AI states count as alive, and the
 * JSON round trip of actors and humanoid profiles. The round trips compare whole records with
 * their equality operator, so a field that the writer drops shows up if the test gave it a value
 * other than its default.
 */
#include "rules/combat/actor_state.h"

#include <gtest/gtest.h>

#include "base/json/serialize.h"

namespace vuldo {
namespace {

TEST(ActorState, FreshRecordsHoldTheirDefaults) {
  const VuldoActorRuntimeStateV01 actor;
  EXPECT_TRUE(actor.Alive());
  EXPECT_TRUE(actor.HostileBehavior);
  EXPECT_FALSE(actor.ActiveHostileBehavior);
  EXPECT_TRUE(actor.FixedContents.empty());
  EXPECT_EQ(actor.LastMovementOutcome, "NOT_TICKED");

  const VuldoActorProfileV01 profile;
  EXPECT_EQ(profile.AgilityRaw, 128);
  EXPECT_EQ(profile.RaceId, -1);
  EXPECT_FALSE(profile.WillpowerRaw.has_value());

  const VuldoAiTickResult tick;
  EXPECT_EQ(tick.HitRegion, -1);
  EXPECT_EQ(tick.SpellId, -1);
}

// Alive depends on the number of the state: 0 to 10 are alive, 11 to 13 are not. A state added to
// the enumeration in the wrong place would move that boundary.
TEST(ActorState, OnlyTheLastThreeStatesAreNotAlive) {
  for (std::int32_t state = 0; state <= 13; ++state) {
    VuldoActorRuntimeStateV01 actor;
    actor.State = static_cast<VuldoAiState>(state);
    EXPECT_EQ(actor.Alive(), state < 11) << state;
  }
}

// The state is stored as its name, so renaming an enumerator affects existing saves.
TEST(ActorState, SavesStatesByNameAndReadsBackEqual) {
  VuldoActorRuntimeStateV01 actor;
  actor.StableInstanceId = "ACTOR-1";
  actor.State = VuldoAiState::AttackRecovery;
  actor.StateSeconds = 0.0714285746216774;
  // The largest 64-bit count comes back equal only if the number does not pass through a double,
  // which is exact for whole numbers up to 2^53.
  actor.RngConsumptionCount = 0xFFFF'FFFF'FFFF'FFFFull;
  actor.RngState = 0x13579BDF;
  actor.HumanoidGenerationInputs =
      VuldoHumanoidGenerationInputsV01(4, 12, 99, "SOURCE_BB_MON_03_LEVEL_EXACT");
  actor.FixedContents.push_back({.ItemId = "TORCH", .Quantity = 2, .QualityId = "IRON"});
  const auto text = json::Write(actor, json::Save);
  EXPECT_NE(text.find("\"AttackRecovery\""), std::string::npos);
  // The reader has to be told that the keys are in camel case, whereas the canonical form used for
  // profiles below is read without options.
  EXPECT_EQ(json::Read<VuldoActorRuntimeStateV01>(text, {.Names = json::KeyCase::Camel}), actor);
}

// The constructor leaves the profile id at the first version, so a caller that wants the second
// one sets it afterwards. The inequality shows that the id takes part in comparisons.
TEST(HumanoidGeneration, PositionalInputsTakeTheFirstProfile) {
  const VuldoHumanoidGenerationInputsV01 inputs(3, 20, 12345, "SOURCE_BB_MON_03_LEVEL_EXACT");
  EXPECT_EQ(inputs.GenerationProfileId, "VULDO_HUMANOID_COMBAT_GENERATION_PROFILE_V01");
  auto live = inputs;
  live.GenerationProfileId = std::string(VuldoHumanoidGenerationInputsV01::ProfileV02);
  EXPECT_NE(live, inputs);
  EXPECT_EQ(VuldoGeneratedHumanoidItemV01{}.MaterialIndex, -1);
  EXPECT_EQ(VuldoGeneratedHumanoidItemV01{}.Material, "NOT_APPLICABLE");
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

TEST(HumanoidGeneration, AProfileReadsBackEqual) {
  VuldoHumanoidCombatProfileV01 profile;
  profile.GeneratorId = "VULDO_HUMANOID_COMBAT_GENERATION_PROFILE_V02";
  profile.Sex = VuldoHumanoidSexV01::Female;
  // The list includes 0 and 255, the two ends of a byte.
  profile.BaseAttributesRaw = {77, 102, 128, 0, 255, 1, 2, 3};
  profile.ConstructorFullRngConsumptionCount = 0x1234'5678'9ABC'DEF0ull;
  profile.GeneratedEquipment.push_back(
      {.SourceSlotId = "WEAPON-03", .ItemFamily = "WEAPON", .MagicEffectId = "SOURCE-WEAPON-EFFECT-ROW-02"});
  const auto text = json::Write(profile, json::Canonical);
  EXPECT_EQ(json::Read<VuldoHumanoidCombatProfileV01>(text), profile);
}

}  // namespace
}  // namespace vuldo
