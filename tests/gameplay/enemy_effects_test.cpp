// What creature blows do to the player, the player's defence, and the magic that holds a creature back.
#include "gameplay/combat/enemy_effects.h"

#include <gtest/gtest.h>

#include "gameplay/still_view.h"
#include "newgame/universal_state.h"
#include "rules/rpg/rule_state.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/player/spell_effects.h"
#include "scene/actors/population_fixture.h"
#include "scene/actors/population_objects.h"
#include "scene/scene_fixture.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo::testing {
namespace {

// Feeds blows and spells from one creature straight into EnemyEffects and checks what they leave
// on the player, the session and the creature. The fixture wires up a session, a bound map and the
// rule states; a test places a rat, adjusts those shared states directly, then calls effects and
// reads the same states back. Sounds arrive through the session's audio handler and are collected
// in a list. Spell state on the rat lives in engines.ActorRpgStates, keyed by the instance id
// given to Rat, so a test must use the same id for both.
class EnemyEffectsTest : public SceneTest {
 protected:
  EnemyEffectsTest() {
    session.State = std::make_shared<VuldoStartingDungeonStateV01>();
    session.State->Player.MaximumHealth = 50;
    session.State->Player.Health = 50;
    // The session points at the fixture's own rpg, so a test that edits rpg afterwards changes
    // what effects sees, and one can take the rules away by nulling the pointer.
    session.Rpg = &rpg;
    session.Registry = &TestRuleRegistry();
    session.Engines = &engines;
    session.CombatAudioEventHandler = [this](std::string_view id) { sounds.emplace_back(id); };
    for (const auto& name : TestRuleRegistry().Attributes) rpg.AttributesEncoded.insert({name, 128});
    // Health is held twice, here and in session.State->Player. Both start at 50 because a blow is
    // expected to leave them equal.
    rpg.Health = 50;
    // No disease or paralysis, so that a blow's outcome does not hang on the exposure roll.
    rpg.PermanentConditionImmunities = {0, 2};
    // Members are built in declaration order, so doors, magic and effects were handed this
    // optional while it was still empty. It is filled here, before any test body runs.
    map.emplace();
    map->MapId = "crypt";
  }
  // The actor is created under root, not owned by the local factory, and is entered in the bound
  // map before the reference is handed back.
  VuldoPopulationActorRuntime& Rat(std::string id) {
    VuldoPopulationObjectFactoryV01 factory(catalog, root, true);
    VuldoPopulationActorRuntime& actor = factory.CreateActor(CryptRat(std::move(id), 1, 1), root);
    map->Actors.emplace_back(actor);
    return actor;
  }

  engine::Node& root = scene.CreateNode("GENERATED_MAP");
  std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog = CryptCatalog();
  Session session;
  std::optional<BoundMap> map;
  VuldoGlobalRpgStateV01 rpg;
  VuldoUniversalEngineStateV01 engines;
  StillView view;
  Navigation navigation;
  Doors doors{session, map};
  ActorMagic magic{session, map, {}};
  engine::Handle<VuldoSpellVfxRuntime> vfx;
  // Must stay below the members passed to it, since C++ initialises members in the order they are
  // declared.
  EnemyEffects effects{session, map, view, navigation, doors, magic, vfx, {}};
  std::vector<std::string> sounds;
};

TEST_F(EnemyEffectsTest, TheMagicalShieldTakesABlowFirstAndTheStatusShowsWhatReachedThePlayer) {
  VuldoPopulationActorRuntime& rat = Rat("crypt:L000:rat");
  // The shield takes 4 of the 10 and is used up; the remaining 6 bring both health values from 50
  // to 44.
  rpg.MagicalShieldPoints = 4;
  effects.ReceiveEnemyImpact(rat, 10);
  EXPECT_EQ(session.State->Player.Health, 44);
  EXPECT_EQ(rpg.Health, 44);
  EXPECT_EQ(rpg.MagicalShieldPoints, 0);
  EXPECT_EQ(session.Status, "ENEMY IMPACT — 6 DAMAGE — HP 44/50");
  EXPECT_EQ(effects.LastEnemyImpactActorTemplateId, "VULDO-ACTOR-RAT-V01");
  // A shield larger than the blow keeps the rest, and a negative blow costs nothing.
  rpg.MagicalShieldPoints = 9;
  effects.ReceiveEnemyImpact(rat, 5);
  EXPECT_EQ(rpg.MagicalShieldPoints, 4);
  EXPECT_EQ(session.State->Player.Health, 44);
  effects.ReceiveEnemyImpact(rat, -3);
  EXPECT_EQ(session.State->Player.Health, 44);
  EXPECT_EQ(rpg.MagicalShieldPoints, 4);
}

TEST_F(EnemyEffectsTest, AKillingBlowPlaysNoImpactSoundAndADeadPlayerTakesNoMore) {
  VuldoPopulationActorRuntime& rat = Rat("crypt:L000:rat");
  effects.ReceiveEnemyImpact(rat, 20);
  EXPECT_EQ(sounds, (std::vector<std::string>{"PLAYER_HIT"}));
  // The first blow left 30, so this one brings health to exactly 0, which already counts as death.
  // The sound count stays at 1 from the earlier hit.
  effects.ReceiveEnemyImpact(rat, 30);
  EXPECT_FALSE(session.State->Player.Alive);
  EXPECT_EQ(session.Status, "PLAYER DEAD — F8 RESET");
  EXPECT_EQ(sounds.size(), 1u);
  // A marker text: if the blow on the dead player were processed at all, the status would be
  // written over.
  session.Status = "X";
  effects.ReceiveEnemyImpact(rat, 30);
  EXPECT_EQ(session.Status, "X");
}

TEST_F(EnemyEffectsTest, ABlowSoundsAsWeaponOnArmourOnlyWhenBothSidesCarrySome) {
  VuldoPopulationActorRuntime& rat = Rat("crypt:L000:rat");
  struct Case {
    bool armed_attacker;
    bool helmet;
    bool weapon;
    const char* sound;
  };
  for (const Case c :
       {Case{false, false, false, "PLAYER_HIT"}, Case{true, false, false, "PLAYER_HIT"},
        Case{true, true, false, "WEAPON_OR_ARMOR_IMPACT"}, Case{true, false, true, "WEAPON_OR_ARMOR_IMPACT"},
        Case{false, true, true, "PLAYER_HIT"}}) {
    // The rat and the session carry over from case to case, so equipment, slots and sounds are
    // reset each time.
    rat.Simulation.SourceGeneratedEquipment.clear();
    if (c.armed_attacker) rat.Simulation.SourceGeneratedEquipment.push_back({.ItemFamily = "WEAPON"});
    auto& slots = session.State->ItemRuntime.Equipment.EquippedInstanceBySlot;
    slots.clear();
    if (c.helmet) slots.insert_or_assign(VuldoEquipmentSlotV01::Head, "helmet-1");
    // The weapon hand alone is not armour.
    slots.insert_or_assign(VuldoEquipmentSlotV01::WeaponHand, "blade-1");
    // The player's weapon counts through this id and not through the slot filled above, which is
    // why the second case, with that slot filled but no id, still expects the plain hit.
    session.State->Player.EquippedWeaponId = c.weapon ? "VULDO-ITEM-WEAPON-STAFF-V01" : "";
    sounds.clear();
    // One point a blow: five cases take the player from 50 to 45, well clear of death, where no
    // impact sound is played.
    effects.ReceiveEnemyImpact(rat, 1);
    EXPECT_EQ(sounds, (std::vector<std::string>{c.sound})) << c.armed_attacker << c.helmet << c.weapon;
  }
}

TEST_F(EnemyEffectsTest, TheDefenceIsKeptForAFrameUnlessTheBlessingChanges) {
  rpg.StoredLevel = 4;
  // A plain insert would not replace a value that the constructor has already put in under this
  // name.
  rpg.AttributesEncoded.insert_or_assign("Agility", 90);
  const auto first = effects.CurrentEnemyAttackDefense();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->PlayerStoredLevel, 4);
  EXPECT_EQ(first->PlayerAgilityRaw, 90);
  EXPECT_EQ(first->RegionalArmor.size(), 7u);
  // Within the frame a new level is not seen; a new blessing is.
  rpg.StoredLevel = 5;
  EXPECT_EQ(effects.CurrentEnemyAttackDefense()->PlayerStoredLevel, 4);
  // The kept defence is tied to the blessing it was built with. Changing that rebuilds the whole
  // of it, so the level 5 set earlier shows up now too.
  rpg.TempleBlessingHitThresholdAdjustment = 12;
  const auto blessed = effects.CurrentEnemyAttackDefense();
  EXPECT_EQ(blessed->PlayerStoredLevel, 5);
  EXPECT_EQ(blessed->TempleBlessingAdjustment, 12);
  rpg.StoredLevel = 6;
  // Starting a frame drops the kept defence; the blessing is still 12 here, so nothing else would
  // bring level 6 in.
  effects.BeginFrame();
  EXPECT_EQ(effects.CurrentEnemyAttackDefense()->PlayerStoredLevel, 6);
  // No new frame is begun, so a missing rule state has to win over the defence still kept from the
  // line before. The regional defence then falls back to seven zeroes.
  session.Rpg = nullptr;
  EXPECT_FALSE(effects.CurrentEnemyAttackDefense().has_value());
  EXPECT_EQ(effects.CurrentRegionalDefense().RegionalArmor, std::vector<std::int32_t>(7, 0));
}

TEST_F(EnemyEffectsTest, SpellsOnACreatureReachItsAttributesAndHoldItBack) {
  VuldoPopulationActorRuntime& rat = Rat("crypt:L000:rat");
  // No record: the source value stands and nothing holds the creature back.
  EXPECT_EQ(effects.EffectiveActorAttribute(rat, "Speed", 70), 70);
  EXPECT_FALSE(effects.ActorSpellSuppressed(rat));
  EXPECT_FALSE(effects.ActorActionsSuppressed(rat));
  VuldoGlobalRpgStateV01& record = engines.ActorRpgStates["crypt:L000:rat"];
  record.AttributesEncoded.insert_or_assign("Speed", 100);
  record.AttributeRecoveryCeilingsEncoded.insert_or_assign("Speed", 128);
  record.AttributesEncoded.insert_or_assign("Agility", 200);
  record.AttributeRecoveryCeilingsEncoded.insert_or_assign("Agility", 100);
  // The source value is shifted by how far the record stands from its ceiling, then held to
  // 0..255: 70 + (100 - 128) = 42, 10 - 28 gives 0 rather than -18, and 200 + (200 - 100) gives
  // 255 rather than 300.
  EXPECT_EQ(effects.EffectiveActorAttribute(rat, "Speed", 70), 42);
  EXPECT_EQ(effects.EffectiveActorAttribute(rat, "Speed", 10), 0);
  EXPECT_EQ(effects.EffectiveActorAttribute(rat, "Agility", 200), 255);
  // An attribute without a ceiling is left as the source gives it.
  record.AttributesEncoded.insert_or_assign("Willpower", 10);
  EXPECT_EQ(effects.EffectiveActorAttribute(rat, "Willpower", 70), 70);
  record.Silenced = true;
  EXPECT_TRUE(effects.ActorSpellSuppressed(rat));
  // The hammer's suppression lasts until its minute.
  rat.FoundationState()->ThrumvaldSuppressedUntilWorldMinute = session.CanonicalWorldMinutes + 1;
  EXPECT_TRUE(effects.ActorActionsSuppressed(rat));
  // The clock now equals the stored minute, and the hold is already over: it applies only while
  // the time is strictly earlier.
  session.CanonicalWorldMinutes += 1;
  EXPECT_FALSE(effects.ActorActionsSuppressed(rat));
}

}  // namespace
}  // namespace vuldo::testing

namespace vuldo::testing {
namespace {

// Takes one rat through the refusals first and the casts after, since a successful cast leaves a
// record that the emptiness check would trip over.
TEST_F(EnemyEffectsTest, ACreatureCastsOnlyWhatItCanReach) {
  VuldoPopulationActorRuntime& rat = Rat("crypt:L000:rat");
  VuldoActorRuntimeStateV01& state = *rat.FoundationState();
  session.State->Player.Position = {1000, 1000};
  // One unit beyond touch: the same spell 1 is refused at 171 and accepted at 170.
  state.Position = {1000, 1000 + 171};
  // Not yet after the player.
  state.TargetAcquired = false;
  // Spell 0 goes through later from this same spot, so only the missing target refuses it here.
  EXPECT_FALSE(effects.ReceiveEnemySpell(rat, 0));
  state.TargetAcquired = true;
  // Spell 1 touches, 2 flies, 0 is cast on the caster itself (test registry: target = id mod 5).
  EXPECT_FALSE(effects.ReceiveEnemySpell(rat, 64));
  EXPECT_FALSE(effects.ReceiveEnemySpell(rat, -1));
  EXPECT_FALSE(effects.ReceiveEnemySpell(rat, 1));
  EXPECT_FALSE(effects.ReceiveEnemySpell(rat, 2));
  // A refused cast must leave no trace, not even an empty record for the caster.
  EXPECT_TRUE(engines.ActorRpgStates.empty());
  EXPECT_TRUE(effects.ReceiveEnemySpell(rat, 0));
  // An assertion that stops the test, because the at() further down would throw without this
  // record.
  ASSERT_TRUE(engines.ActorRpgStates.contains("crypt:L000:rat"));
  state.Position = {1000, 1000 + 170};
  EXPECT_TRUE(effects.ReceiveEnemySpell(rat, 1));
  // Position and spell are those of the cast that just succeeded, so silence alone accounts for
  // the refusal.
  engines.ActorRpgStates.at("crypt:L000:rat").Silenced = true;
  EXPECT_FALSE(effects.ReceiveEnemySpell(rat, 1));
}

}  // namespace
}  // namespace vuldo::testing
