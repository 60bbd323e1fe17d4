/*
 * Casts small hand-built spells and checks what happens to caster, target and random stream.
 * Character, Spell and Slot build the inputs, while the fixture supplies the rule registry and a
 * seeded id source. A cast has two phases: PrepareCast refuses or debits magicka, then
 * ResolvePreparedCast finds the recipient and applies the effects. Cast covers both in one call,
 * and CastArea pays once and resolves several recipients. Draws come from the caster's own random
 * state, which starts at 1, so the expected figures repeat and can be worked out by hand.
 */
#include "rules/rpg/magic/casting.h"

#include <gtest/gtest.h>

#include "rules/rpg/magic/slot_application.h"
#include "support/error_matchers.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

namespace magic = VuldoMagicRuntimeV01;
using R = VuldoEffectResolutionV01;

// StoredLevel keeps its default, which counts as level 1, so a spell of cost 20 takes Magicka from
// 100 to 80. Tests that set StoredLevel get an effective level one higher.
VuldoGlobalRpgStateV01 Character(int class_id = 7, std::uint8_t attributes = 128) {
  VuldoGlobalRpgStateV01 state;
  state.ClassId = class_id;
  for (const char* name :
       {"Strength", "Intelligence", "Willpower", "Agility", "Speed", "Endurance", "Personality", "Luck"})
    state.AttributesEncoded.insert_or_assign(name, attributes);
  // Copied after the loop has filled the map; copied earlier, the ceilings would be empty.
  state.AttributeRecoveryCeilingsEncoded = state.AttributesEncoded;
  state.Derived.MaximumHealth = 50;
  state.Health = 50;
  state.Derived.MaximumMagicka = 100;
  state.Magicka = 100;
  state.Derived.MaximumFatigueStored = 256 * 64;
  state.FatigueStored = 256 * 64;
  state.RngState = 1;
  return state;
}

// Pads the slot list to three with default slots, so a test names just the ones it needs. Every
// spell gets id 9, which means the id cannot tell two test spells apart.
VuldoSpellDefinitionV01 Spell(VuldoSpellTargetV01 target, std::vector<VuldoSpellEffectSlotV01> slots,
                              std::uint16_t cost = 20,
                              VuldoSpellElementV01 element = VuldoSpellElementV01::None) {
  VuldoSpellDefinitionV01 spell;
  spell.OriginalId = 9;
  spell.Target = target;
  spell.Element = element;
  spell.StoredPointCost = cost;
  spell.Effects = std::move(slots);
  while (spell.Effects.size() < 3) spell.Effects.push_back({});
  return spell;
}

// The array holds P0 to P5 in order. A shorter brace list is filled up with zeros, so {} means six
// zero parameters.
VuldoSpellEffectSlotV01 Slot(std::uint8_t effect, std::uint8_t subtype, std::array<std::uint16_t, 6> p) {
  return {0, effect, subtype, 0, p[0], p[1], p[2], p[3], p[4], p[5]};
}

class MagicCasting : public ::testing::Test {
 protected:
  const VuldoGlobalRpgRegistryV01& registry_ = testing::TestRuleRegistry();
  // GoogleTest builds a new fixture object for each test, so ids restart from the same seed
  // whichever tests ran before.
  SeededIdSource ids_{11};
};

// The price is the stored cost divided by the effective level, rounded down: 25 / (9 + 1) = 2, so
// 100 becomes 98.
TEST_F(MagicCasting, PricesByLevelAndRefusesBeforeTheDebit) {
  auto caster = Character();
  caster.StoredLevel = 9;
  caster.PendingDoorSpell = VuldoPendingDoorSpellV01{.OpenChance = 5};
  const auto spell = Spell(VuldoSpellTargetV01::Caster, {}, 25);
  EXPECT_EQ(magic::PrepareCast(caster, spell, true).MagickaCost, 2);
  EXPECT_EQ(caster.Magicka, 98);
  EXPECT_FALSE(caster.PendingDoorSpell);

  caster.Silenced = true;
  caster.Magicka = 1;
  caster.PendingDoorSpell = VuldoPendingDoorSpellV01{.OpenChance = 5};
  // Magicka 1 is also below the price of 2, so both refusals apply here and silence must be the
  // one reported. The pending door spell is dropped even though the cast is refused, while Magicka
  // stays at 1.
  const auto silenced = magic::PrepareCast(caster, spell, true);
  EXPECT_EQ(silenced.Resolution, R::RejectedSilenced);
  EXPECT_EQ(silenced.Telemetry, "REJECT_BEFORE_DEBIT:SILENCED");
  EXPECT_EQ(caster.Magicka, 1);
  EXPECT_FALSE(caster.PendingDoorSpell);
  caster.Silenced = false;
  EXPECT_EQ(magic::PrepareCast(caster, spell, true).Resolution, R::RejectedNoMagicka);
}

TEST_F(MagicCasting, ATouchSpellWithoutATargetIsRefusedBeforeOrAfterTheDebit) {
  auto caster = Character();
  const auto spell = Spell(VuldoSpellTargetV01::Touch, {Slot(12, 1, {5, 5, 1, 0, 0, 0})});
  // Cast sees the missing touch target up front, so the caster keeps all 100 magicka.
  EXPECT_EQ(magic::Cast(registry_, caster, spell, nullptr, true, ids_).Resolution, R::RejectedInvalidTarget);
  EXPECT_EQ(caster.Magicka, 100);
  // Split into its two phases, the same spell is paid for first. The missing recipient shows up
  // afterwards, and the 20 points are not given back.
  const auto prepared = magic::PrepareCast(caster, spell, true);
  const auto resolved = magic::ResolvePreparedCast(registry_, caster, spell, nullptr, prepared, ids_);
  EXPECT_EQ(resolved.Resolution, R::RejectedInvalidTarget);
  EXPECT_EQ(resolved.Telemetry, "REJECT_AFTER_DEBIT:PROJECTILE_NO_RECIPIENT");
  EXPECT_EQ(caster.Magicka, 80);
  // Same id and cost as the prepared spell, but another target kind and no effect of its own.
  // Resolving it with the earlier preparation throws instead of returning a rejection.
  auto other = Spell(VuldoSpellTargetV01::Ranged, {});
  EXPECT_VULDO_ERROR(magic::ResolvePreparedCast(registry_, caster, other, nullptr, prepared, ids_),
                     ErrorKind::InvalidOperation, "PREPARED_CAST_IDENTITY_MISMATCH");
}

TEST_F(MagicCasting, LeavesTerrainSpellsToTheMapWithoutDrawing) {
  auto caster = Character();
  // The terrain slot comes second, after an ordinary one that would draw for its magnitude. A draw
  // count of zero therefore shows that the whole spell is looked over before the first slot is
  // resolved.
  const auto spell = Spell(VuldoSpellTargetV01::Caster, {Slot(12, 1, {5, 5, 1, 0, 0, 0}), Slot(6, 1, {})});
  const auto result = magic::Cast(registry_, caster, spell, nullptr, true, ids_);
  EXPECT_EQ(result.Resolution, R::FailClosedPendingAuthority);
  EXPECT_EQ(caster.RngConsumptionCount, 0u);
  EXPECT_EQ(caster.Health, 50);
}

TEST_F(MagicCasting, DamageMeetsTheShieldThenWillpower) {
  auto caster = Character();
  auto target = Character(7, 78);  // Willpower 78 shortens damage by 3.
  target.MagicalShieldPoints = 4;
  // 10 damage: one draw for the magnitude (10..10), one for the full-damage chance.
  const auto spell = Spell(VuldoSpellTargetV01::Touch, {Slot(4, 0, {10, 10, 1, 0, 0, 0})});
  const auto result = magic::Cast(registry_, caster, spell, &target, true, ids_);
  EXPECT_EQ(result.Resolution, R::Applied);
  EXPECT_EQ(result.EffectsApplied, 1);
  EXPECT_EQ(target.MagicalShieldPoints, 0);
  // 10 damage less 4 shield points is 6, less 78 / 26 = 3 for Willpower is 3, so 50 becomes 47.
  // The shield is used up, and DirectHealthDelta counts just the health lost.
  EXPECT_EQ(target.Health, 47);
  EXPECT_EQ(result.DirectHealthDelta, -3);
  EXPECT_EQ(caster.RngConsumptionCount, 2u);
  EXPECT_EQ(target.RngConsumptionCount, 0u);
}

TEST_F(MagicCasting, ACasterFarAboveIsAlwaysResisted) {
  // Both values fit first + 5 x (second - third) + 1, kept in 16 unsigned bits: 0 - 100 + 1 = -99
  // wraps to 65437, and 30 + 10 + 1 = 41. The wrap turns a hopeless chance into a certain one, so
  // clamping at zero would change the outcome below.
  EXPECT_EQ(magic::CalculateInterceptThreshold(0, 0, 20), 65437);
  EXPECT_EQ(magic::CalculateInterceptThreshold(30, 5, 3), 41);
  auto caster = Character();
  caster.StoredLevel = 20;
  auto target = Character();
  target.ActiveEffects.push_back({.EffectId = 24, .Magnitude = 0});
  // At level 21 the cost of 210 comes to 10 magicka, well within the 100 restored on each pass.
  const auto spell = Spell(VuldoSpellTargetV01::Touch, {Slot(4, 0, {10, 10, 1, 0, 0, 0})}, 210);
  // The random state is not reset between passes, so the five casts use different draws and must
  // all be resisted, even with a resistance of magnitude 0.
  for (int i = 0; i < 5; ++i) {
    caster.Magicka = 100;
    EXPECT_EQ(magic::Cast(registry_, caster, spell, &target, true, ids_).Resolution, R::Resisted);
  }
  EXPECT_EQ(target.Health, 50);
}

TEST_F(MagicCasting, AZuvivireAbsorbsEvenItsOwnSpell) {
  // Intelligence and Willpower 255: a chance of 192 in 256; seed 1 draws 109, scaled to 0 of 256.
  auto caster = Character(3, 255);
  caster.Magicka = 50;
  const auto spell = Spell(VuldoSpellTargetV01::Caster, {Slot(12, 1, {5, 5, 1, 0, 0, 0})}, 40);
  // With no target given, the caster is the recipient too, so the absorption of class 3 works on a
  // spell it cast itself.
  const auto result = magic::Cast(registry_, caster, spell, nullptr, true, ids_);
  EXPECT_EQ(result.Resolution, R::Absorbed);
  EXPECT_EQ(caster.Magicka, 50);  // 40 spent, 40 / level 1 absorbed
}

TEST_F(MagicCasting, AReflectedSpellActsOnItsCaster) {
  auto caster = Character();
  auto mirror = Character();
  // Effect 23 reflects; the neighbouring tests use 24 to resist and 22 to absorb. They differ in
  // the resolution they report.
  mirror.ActiveEffects.push_back({.EffectId = 23, .Magnitude = 100});
  const auto spell = Spell(VuldoSpellTargetV01::Touch, {Slot(4, 0, {10, 10, 1, 0, 0, 0})});
  const auto result = magic::Cast(registry_, caster, spell, &mirror, true, ids_);
  EXPECT_EQ(result.Resolution, R::Reflected);
  EXPECT_EQ(mirror.Health, 50);
  // 10 damage less the caster's Willpower 128 / 26.
  EXPECT_EQ(caster.Health, 44);
  // 128 / 26 rounds down to 4, so 6 points get through. After a reflection the delta describes the
  // caster's loss, not the intended target's.
  EXPECT_EQ(result.DirectHealthDelta, -6);
}

TEST_F(MagicCasting, AnAreaSpellThatEveryoneResistsReportsTheFirstResult) {
  auto caster = Character();
  // The vector has its full size from the start because the actors below keep pointers into it;
  // growing it later could leave them dangling.
  std::vector<VuldoGlobalRpgStateV01> states(2, Character());
  states[0].ActiveEffects.push_back({.EffectId = 24, .Magnitude = 100});
  states[1].ActiveEffects.push_back({.EffectId = 22, .Magnitude = 100});
  const VuldoAreaActorV01 actors[] = {{&states[0], 500, 500, false, true, 1},
                                      {&states[1], 500, 500, false, true, 1}};
  const auto spell = Spell(VuldoSpellTargetV01::AreaRanged, {Slot(4, 0, {10, 10, 1, 0, 0, 0})});
  const auto area = magic::CastArea(registry_, caster, spell, 500, 500, actors, true, ids_);
  ASSERT_EQ(area.RecipientResults.size(), 2u);
  EXPECT_EQ(area.RecipientResults[1].Resolution, R::Absorbed);
  // The recipients end as Resisted and Absorbed. When none is affected, the area result takes the
  // first one's resolution, so candidate order matters.
  EXPECT_EQ(area.Resolution, R::Resisted);
  // One debit of 20 covers both recipients.
  EXPECT_EQ(caster.Magicka, 80);
}

TEST_F(MagicCasting, ReportsImmunityAndFailedChances) {
  auto caster = Character();
  auto target = Character();
  // The immunity entry 2 matches the subtype of the paralysis slot, not its effect number 0.
  target.PermanentConditionImmunities.insert(2);
  const auto paralysis = Spell(VuldoSpellTargetV01::Touch, {Slot(0, 2, {100, 0, 1, 0, 0, 3})});
  const auto immune = magic::Cast(registry_, caster, paralysis, &target, true, ids_);
  EXPECT_EQ(immune.Resolution, R::RejectedImmune);
  EXPECT_EQ(immune.Telemetry, "SOURCE_CAUSE_SUBTYPE_TABLE:PERMANENT_CONDITION_IMMUNITY");

  // A disintegration whose chance value is 100 or more never succeeds; 0 always does.
  const auto never = Spell(VuldoSpellTargetV01::Touch, {Slot(7, 0, {100, 0, 0, 0, 0, 0})});
  // This cast must come before the one that always succeeds, since that one leaves the target at 0
  // health.
  EXPECT_EQ(magic::Cast(registry_, caster, never, &target, true, ids_).Resolution, R::Resisted);
  EXPECT_EQ(target.Health, 50);
  const auto always = Spell(VuldoSpellTargetV01::Touch, {Slot(7, 0, {0, 0, 0, 0, 0, 0})});
  const auto killed = magic::Cast(registry_, caster, always, &target, true, ids_);
  EXPECT_EQ(killed.Resolution, R::Applied);
  EXPECT_EQ(killed.DirectHealthDelta, -50);
  EXPECT_EQ(target.Health, 0);
}

TEST_F(MagicCasting, WritesTheCastersDoorSpellWhoeverTheSpellReaches) {
  auto caster = Character();
  caster.StoredLevel = 2;
  auto target = Character();
  // Stored level 2 makes an effective level of 3, so the price, and with it the refundable amount,
  // is 30 / 3 = 10. The touch target receives nothing, although the spell was resolved against it.
  const auto open = Spell(VuldoSpellTargetV01::Touch, {Slot(19, 0, {10, 5, 0, 0, 1, 0})}, 30);
  magic::Cast(registry_, caster, open, &target, true, ids_);
  ASSERT_TRUE(caster.PendingDoorSpell);
  EXPECT_EQ(caster.PendingDoorSpell->OpenCasterLevel, 3);
  EXPECT_EQ(caster.PendingDoorSpell->OpenChance, 25);  // 5 x (3 / 1) + 10
  EXPECT_EQ(caster.PendingDoorSpell->RefundableMagicka, 10);
  EXPECT_FALSE(target.PendingDoorSpell);
}

TEST_F(MagicCasting, RefreshesFixedStatusEffectsAndStacksOthers) {
  auto caster = Character();
  // Fire and cold share effect 10 and differ in subtype, which is enough to keep them as separate
  // active effects.
  const auto fire = Spell(VuldoSpellTargetV01::Caster, {Slot(10, 0, {1, 1, 1, 0, 1, 4})});
  const auto cold = Spell(VuldoSpellTargetV01::Caster, {Slot(10, 1, {1, 1, 1, 0, 1, 4})});
  const auto invisible = Spell(VuldoSpellTargetV01::Caster, {Slot(15, 0, {5, 0, 0, 0, 0, 0})});
  magic::Cast(registry_, caster, fire, nullptr, true, ids_);
  magic::Cast(registry_, caster, cold, nullptr, true, ids_);
  const Guid first = caster.ActiveEffects.front().InstanceId;
  // The recast renews the first instance: the list stays at two entries and the old id is
  // returned. Five casts at 20 each spend the caster's 100 magicka exactly, so a further cast in
  // this test needs more.
  const auto again = magic::Cast(registry_, caster, fire, nullptr, true, ids_);
  EXPECT_EQ(caster.ActiveEffects.size(), 2u);
  EXPECT_EQ(again.ActiveEffectInstances, std::vector<Guid>{first});
  magic::Cast(registry_, caster, invisible, nullptr, true, ids_);
  magic::Cast(registry_, caster, invisible, nullptr, true, ids_);
  EXPECT_EQ(std::count_if(caster.ActiveEffects.begin(), caster.ActiveEffects.end(),
                          [](const auto& e) { return e.EffectId == 15; }),
            1);
}

TEST_F(MagicCasting, SelectsAreaRecipientsAsTheClassicGameDid) {
  std::vector<VuldoGlobalRpgStateV01> states(12, Character());
  std::vector<VuldoAreaActorV01> candidates;
  // Ten creatures on the centre tile; the ninth and tenth non-players are never considered.
  for (int i = 0; i < 10; ++i) candidates.push_back({&states[i], 1000, 1000, false, true, 1});
  // Candidates 1 to 3 are dropped for their type, for being inactive and for their position, yet
  // they still use up places among the eight non-players considered. That is why the ninth and
  // tenth do not move up.
  candidates[1].OriginalType = 197;
  candidates[2].Active = false;
  candidates.push_back({&states[10], 1000, 1000, true, true, 0});
  // Two cells away diagonally is a corner of the 5 x 5 square, outside the mask.
  candidates[3].WorldX = 1256;
  candidates[3].WorldY = 1256;
  // Two rows down, one column left is inside.
  candidates[4].WorldX = 872;
  candidates[4].WorldY = 1256;
  // The survivors are the player, then creatures 0, 4, 5, 6 and 7. The player comes first although
  // it was added last, and it does not count towards the eight.
  const auto selected = magic::SelectAreaRecipients(1000, 1000, candidates);
  ASSERT_EQ(selected.size(), 6u);
  EXPECT_TRUE(selected.front().IsPlayer);
  EXPECT_EQ(selected[1].State, &states[0]);
  EXPECT_EQ(selected.back().State, &states[7]);
  // A tile is 128 units wide, so 1000 / 128 gives 7. The high byte holds 7 and the low byte holds
  // twice that, 14.
  EXPECT_EQ(magic::PackOriginalAreaTile(1000, 1000), (7 << 8) | 14);

  // A reference, so the caster is the very object the player candidate points to. The spell then
  // reaches the six selected above less the caster, which makes five.
  auto& caster = states[10];
  const auto spell = Spell(VuldoSpellTargetV01::AreaCaster, {Slot(12, 1, {5, 5, 1, 0, 0, 0})});
  const auto area = magic::CastArea(registry_, caster, spell, 1000, 1000, candidates, true, ids_);
  EXPECT_EQ(area.RecipientsSelected, 5);
  EXPECT_EQ(caster.Magicka, 80);
  // The wrong target kind is a caller's mistake and throws, unlike a refused cast, which comes
  // back as a resolution.
  EXPECT_VULDO_ERROR(
      magic::CastArea(registry_, caster, Spell(VuldoSpellTargetV01::Touch, {}), 0, 0, candidates, true, ids_),
      ErrorKind::InvalidOperation, "CastArea requires original target/range ID 3 or 4.");
}

TEST_F(MagicCasting, LightsThePlayersLightOrTheWorld) {
  auto caster = Character();
  caster.StoredLevel = 1;
  // Stored level 1 counts as 2, so P5 = 60 per level gives 120 ticks, and P0 = 3 becomes the
  // magnitude.
  const auto lantern = Spell(VuldoSpellTargetV01::Caster, {Slot(17, 0, {3, 0, 0, 0, 0, 60})});
  const auto lit = magic::Cast(registry_, caster, lantern, nullptr, true, ids_);
  ASSERT_EQ(caster.ActiveEffects.size(), 1u);
  EXPECT_EQ(caster.ActiveEffects[0].SourceKind, "ORIGINAL_PLAYER_LIGHT");
  EXPECT_EQ(caster.ActiveEffects[0].RemainingTicks, 120);
  EXPECT_EQ(caster.ActiveEffects[0].Magnitude, 3);
  EXPECT_EQ(lit.WorldLightRadiusSourceUnits, 0);
  auto flare = lantern;
  // This flag sends the same slot to the world: the radius is 3 x 256 + 100 = 868 source units,
  // where the plain lantern reports 0.
  flare.BehaviorFlagsLow = 0x80;
  EXPECT_EQ(magic::Cast(registry_, caster, flare, nullptr, true, ids_).WorldLightRadiusSourceUnits,
            3 * 256 + 100);
}

TEST(MagicEffects, ReadsTheMagnitudeFromTheSlotsParameters) {
  VuldoRpgRngV01 fixed(1);
  // P1 below P0: P0 without a draw; P3 below P2: no per-level part.
  EXPECT_EQ(magic::ResolveMagnitude(Slot(4, 0, {7, 3, 2, 1, 0, 0}), 5, fixed), 7);
  EXPECT_EQ(fixed.ConsumptionCount, 0u);
  // 4..4, then 2 per 2 levels at stored level 5 (6 / 2 = 3): 4 + 3 x 2.
  EXPECT_EQ(magic::ResolveMagnitude(Slot(4, 0, {4, 4, 2, 2, 2, 0}), 5, fixed), 10);
  // Each range costs one draw even when it holds a single value, so 4..4 and 2..2 make two.
  // Skipping such draws would shift every later result in the stream.
  EXPECT_EQ(fixed.ConsumptionCount, 2u);
}

}  // namespace
}  // namespace vuldo
