/*
 * Checks the magic state that rules keep for an actor and the casting of a spell at a world object
 * such as a lock. Require makes an actor's state through a factory and stores it in the engines
 * record, and CreateHumanoid builds such a state from a combat profile plus a runtime actor.
 * CastAtInteraction takes the same kind of engines record, where it keeps the state of an
 * interaction, and it charges the caster it is given. Because a commit changes both, a test that
 * needs an untouched lock starts from a new engines record.
 */
#include "rules/play/universal/actor_magic.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace actor_magic = VuldoUniversalActorMagicStateV02;
namespace world_magic = VuldoWorldMagicProductRuntimeV02;
using Resolution = VuldoEffectResolutionV01;
using Interaction = VuldoUniversalInteractionKindV01;

// The factory runs on the first request for an identity, and later requests get the stored state.
// A blank identity is an argument error, while a factory that returns an empty optional is an
// invalid operation, so a caller can tell a bad name from a failed creation.
TEST(ActorMagic, AnActorsStateIsMadeOnceAndKept) {
  VuldoUniversalRuleStateV01 engines;
  int made = 0;
  const auto create = [&made]() -> std::optional<VuldoGlobalRpgStateV01> {
    ++made;
    VuldoGlobalRpgStateV01 state;
    state.Health = 7;
    return state;
  };
  // The write goes through the returned reference into the stored state. If Require handed out a
  // copy, or ran the factory again, the next call would read 7 instead of 3.
  actor_magic::Require(engines, "RAT", create).Health = 3;
  EXPECT_EQ(actor_magic::Require(engines, "RAT", create).Health, 3);
  EXPECT_EQ(made, 1);
  EXPECT_VULDO_ERROR(actor_magic::Require(engines, " ", create), ErrorKind::Argument,
                     "ACTOR_MAGIC_IDENTITY_REQUIRED");
  EXPECT_VULDO_ERROR(
      actor_magic::Require(engines, "GHOST", [] { return std::optional<VuldoGlobalRpgStateV01>(); }),
      ErrorKind::InvalidOperation, "ACTOR_MAGIC_STATE_FACTORY_RETURNED_NULL");
}

// Attributes stand in the order Strength, Intelligence, Willpower, Agility, Speed, Endurance,
// Personality, Luck. Base and boosted values differ at Intelligence (100 and 140), so a test can
// tell which array a result came from. The generator id has to be the V02 one, as CreateHumanoid
// refuses V01.
VuldoHumanoidCombatProfileV01 Profile(std::int32_t class_id, std::uint8_t willpower) {
  VuldoHumanoidCombatProfileV01 profile;
  profile.GeneratorId = std::string(VuldoHumanoidGenerationInputsV01::ProfileV02);
  profile.OriginalClassId = class_id;
  profile.RaceId = 2;
  profile.Sex = VuldoHumanoidSexV01::Female;
  profile.SourceActorLevel = 6;
  profile.BaseAttributesRaw = {100, 100, 100, 100, 100, 100, 100, 100};
  profile.BoostedAttributesRaw = {120, 140, willpower, 120, 120, 100, 120, 120};
  profile.SourceGeneratedByte08 = 90;
  return profile;
}

// Health is below its maximum and the generator has already been drawn from, so a conversion that
// reset either of them would show.
VuldoActorRuntimeStateV01 Source() {
  VuldoActorRuntimeStateV01 actor;
  actor.MaximumHealth = 30;
  actor.Health = 25;
  actor.RngState = 77;
  actor.RngConsumptionCount = 4;
  actor.OriginalDynamicActorType = 1;
  return actor;
}

// Live values such as health and the generator's position come from the runtime actor, and race,
// sex and level come from the profile. Boosted attributes become the current ones and base
// attributes become the recovery ceilings, which is why Intelligence may stand at 140 over a
// ceiling of 100.
TEST(ActorMagic, AHumanoidTakesItsProfileAndItsRuntimeState) {
  const VuldoGlobalRpgStateV01 state = actor_magic::CreateHumanoid(Profile(0, 40), Source());
  EXPECT_EQ(state.RaceId, 2);
  EXPECT_TRUE(state.SexVariant);
  EXPECT_EQ(state.StoredLevel, 6);
  EXPECT_EQ(state.Health, 25);
  EXPECT_EQ(state.Derived.MaximumHealth, 30);
  EXPECT_EQ(state.RngState, 77u);
  EXPECT_EQ(state.RngConsumptionCount, 4u);
  EXPECT_EQ(state.OriginalDynamicActorType, 1);
  EXPECT_EQ(state.AttributesEncoded.at("Intelligence"), 140);
  EXPECT_EQ(state.AttributeRecoveryCeilingsEncoded.at("Intelligence"), 100);
  // Endurance 100 >> 2 and (128 - 40) mod 256.
  EXPECT_EQ(state.ElementalFullDamageChance, (std::vector<std::uint8_t>{0, 0, 25, 0, 88}));
  // Willpower above 128 wraps around in the byte: 128 - 200 = -72, which is stored as 184.
  EXPECT_EQ(actor_magic::CreateHumanoid(Profile(0, 200), Source()).ElementalFullDamageChance[4], 184);
}

TEST(ActorMagic, OnlyClassThreeStartsAtHalfItsMagicka) {
  const VuldoGlobalRpgStateV01 caster = actor_magic::CreateHumanoid(Profile(3, 120), Source());
  EXPECT_EQ(caster.Magicka, caster.Derived.MaximumMagicka / 2);
  // Without this check a maximum of 0 would satisfy the halving above, since 0 / 2 is also 0.
  EXPECT_GT(caster.Derived.MaximumMagicka, 0);

  // Another class keeps the maximum from its base attributes, brought down to the boosted maximum if lower.
  VuldoHumanoidCombatProfileV01 unboosted = Profile(0, 100);
  unboosted.BoostedAttributesRaw = unboosted.BaseAttributesRaw;
  unboosted.BoostedAttributesRaw[1] = 90;
  const std::int32_t base_maximum = actor_magic::CreateHumanoid(unboosted, Source()).Derived.MaximumMagicka;
  const VuldoGlobalRpgStateV01 fighter = actor_magic::CreateHumanoid(Profile(0, 120), Source());
  EXPECT_EQ(fighter.Magicka, std::min(base_maximum, fighter.Derived.MaximumMagicka));

  // Apart from the generator id this profile has the same values as an accepted one, so the
  // refusal can come from nothing else.
  VuldoHumanoidCombatProfileV01 old = Profile(0, 40);
  old.GeneratorId = std::string(VuldoHumanoidGenerationInputsV01::ProfileV01);
  EXPECT_VULDO_ERROR(actor_magic::CreateHumanoid(old, Source()), ErrorKind::InvalidOperation,
                     "ORIGINAL_LIVE_HUMANOID_PROFILE_REQUIRED");
}

// The stored cost of 30 is divided by the caster's stored level plus one, so a caster of stored
// level 2 pays 10. The spell has a single slot, whose effect has to match the effect the route
// accepts.
VuldoSpellDefinitionV01 OpenSpell(std::uint8_t effect_id) {
  VuldoSpellDefinitionV01 spell;
  spell.StoredPointCost = 30;
  VuldoSpellEffectSlotV01 slot;
  slot.EffectId = effect_id;
  spell.Effects = {slot};
  return spell;
}

// The route leads from INITIAL to OPEN and accepts effect 7. The first cast moves the lock and
// takes 10 from 25. The same cast then fails, because the lock no longer stands at INITIAL, and it
// costs nothing.
TEST(ActorMagic, AWorldSpellMovesTheInteractionAndSpendsMagickaOnlyOnACommit) {
  VuldoUniversalRuleStateV01 engines;
  VuldoGlobalRpgStateV01 caster;
  caster.StoredLevel = 2;
  caster.Magicka = 25;
  // 30 / (2 + 1) = 10.
  const auto committed = world_magic::CastAtInteraction(engines, caster, OpenSpell(7), "LOCK",
                                                        Interaction::Lock, 1, "INITIAL", "OPEN", 7);
  EXPECT_TRUE(committed.Committed);
  EXPECT_EQ(committed.Code, "WORLD_MAGIC_COMMITTED");
  EXPECT_EQ(committed.MagickaCost, 10);
  EXPECT_EQ(committed.DestinationState, "OPEN");
  EXPECT_EQ(caster.Magicka, 15);

  // The 15 points left would cover the cost of 10, so this refusal is about the state of the lock.
  // The result names INITIAL, the state the cast asked to start from, although the lock is already
  // at OPEN.
  const auto again = world_magic::CastAtInteraction(engines, caster, OpenSpell(7), "LOCK", Interaction::Lock,
                                                    1, "INITIAL", "OPEN", 7);
  EXPECT_EQ(again.Code, "INTERACTION_STATE_PRECONDITION_FAILED");
  EXPECT_EQ(again.Resolution, Resolution::RejectedInvalidTarget);
  EXPECT_EQ(again.DestinationState, "INITIAL");
  EXPECT_EQ(caster.Magicka, 15);
}

// The first row is both silenced and without magicka, which shows that silence is tested before
// the cost. The second has 9 points against a cost of 10, and the third can pay but carries effect
// 8 where the route wants 7.
TEST(ActorMagic, AWorldSpellIsRefusedInTheOrderOfItsChecks) {
  const struct {
    bool Silenced;
    std::int32_t Magicka;
    std::uint8_t SpellEffect;
    const char* Code;
    Resolution Expected;
  } cases[] = {
      {true, 0, 7, "CASTER_SILENCED", Resolution::RejectedSilenced},
      {false, 9, 7, "INSUFFICIENT_SPELL_POINTS", Resolution::RejectedNoMagicka},
      {false, 50, 8, "SPELL_EFFECT_NOT_ACCEPTED_BY_ROUTE", Resolution::RejectedInvalidTarget},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    VuldoUniversalRuleStateV01 engines;
    VuldoGlobalRpgStateV01 caster;
    caster.StoredLevel = 2;
    caster.Silenced = c.Silenced;
    caster.Magicka = c.Magicka;
    const auto refused = world_magic::CastAtInteraction(engines, caster, OpenSpell(c.SpellEffect), "LOCK",
                                                        Interaction::Lock, 1, "INITIAL", "OPEN", 7);
    EXPECT_FALSE(refused.Committed);
    EXPECT_EQ(refused.Code, c.Code);
    EXPECT_EQ(refused.Resolution, c.Expected);
    // A refusal still reports the price, so a caller can show it, but the caster is not charged.
    EXPECT_EQ(refused.MagickaCost, 10);
    EXPECT_EQ(caster.Magicka, c.Magicka);
    // A refused cast must not even create a record for the lock.
    EXPECT_TRUE(engines.Interactions.empty());
  }
}

// Spell and route both name effect 30, yet they do not match, so a slot holding 30 is not taken as
// an effect. Magicka of 100 is above the undivided cost of 30, which rules out a refusal for want
// of points.
TEST(ActorMagic, AnEffectInAnEmptySlotDoesNotCount) {
  VuldoUniversalRuleStateV01 engines;
  VuldoGlobalRpgStateV01 caster;
  caster.Magicka = 100;
  const auto refused = world_magic::CastAtInteraction(engines, caster, OpenSpell(30), "LOCK",
                                                      Interaction::Lock, 1, "INITIAL", "OPEN", 30);
  EXPECT_EQ(refused.Code, "SPELL_EFFECT_NOT_ACCEPTED_BY_ROUTE");
}

}  // namespace
}  // namespace vuldo
