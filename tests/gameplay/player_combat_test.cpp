/*
 * Checks the player's swings and bow shots against a live session, map and population actors, with
 * the view replaced by a stub whose sight checks always pass. A test sets up the player, calls
 * BeginAttack, then moves time on with AdvanceAttack or, for an arrow in flight, by stepping the
 * effects runtime. Results are read from the session's status text, the recorded sounds and
 * bashes, and combat's last-strike fields. Session and attack record are shared by the whole
 * fixture and outlive a swing, so a test that wants another one must reset the weapon state and
 * attack or let the first run out.
 */
#include "gameplay/combat/player_combat.h"

#include <gtest/gtest.h>

#include "rules/items/item_definition.h"
#include "rules/rpg/rule_state.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/player/spell_effects.h"
#include "scene/actors/player/viewmodel.h"
#include "scene/actors/population_fixture.h"
#include "scene/actors/population_objects.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/scene_fixture.h"

namespace vuldo::testing {
namespace {

// Sight never rules a target out here, so the tests can vary distance and life alone. Both aim
// queries come back empty, and no collider is taken for the player's own.
class OpenView final : public PlayerView {
 public:
  // In stored units, 128 to a world unit, with stored Y becoming world Z: {64, 64} puts the eye at
  // x 0.5, z 0.5. Tests may move it, and EyeRay follows because it is worked out on each call.
  VuldoPoint2 Player{64, 64};
  VuldoPoint2 PlayerPoint() const override { return Player; }
  std::int32_t CameraHeading() const override { return 0; }
  std::optional<engine::Ray> EyeRay() const override {
    return engine::Ray{{Player.X / 128.0f, 0.4f, Player.Y / 128.0f}, engine::kForward};
  }
  bool InView(engine::Vec3) const override { return true; }
  bool ClearLine(engine::Vec3) const override { return true; }
  std::optional<engine::RayHit> AimRay(float, bool) const override { return std::nullopt; }
  std::optional<engine::RayHit> AimSphere(float, float, bool) const override { return std::nullopt; }
  bool IsPlayer(const engine::Collider&) const override { return false; }
  bool WalkingOn() const override { return false; }
};

class PlayerCombatTest : public SceneTest {
 protected:
  // This body runs after combat has been built, so combat meets this state only by going through
  // the shared session.
  PlayerCombatTest() {
    session.State = std::make_shared<VuldoStartingDungeonStateV01>();
    session.State->Player.Fatigue = 100;
    session.State->Player.WeaponState = VuldoWeaponState::ReadyIdle;
    session.CombatAudioEventHandler = [this](std::string_view e) { sounds.emplace_back(e); };
  }
  // Looks the record up through the session on each call, so it stays right when a test swaps
  // session.State. A reference kept across such a swap would still point into the old record.
  VuldoPlayerStateV01& Player() { return session.State->Player; }
  // `load` whole weight units in the pack.
  void Carry(std::int32_t load) {
    // A raw weight of 256 is one whole unit, so a quantity of 60 weighs 60 units, or 15360 raw.
    // Catalog and inventory are both replaced, so loads from successive calls do not add up. A
    // load of 0 leaves a stack of quantity zero, not an empty list.
    session.ItemCatalog = std::make_shared<VuldoItemCatalogV01>(std::vector<VuldoItemDefinitionV01>{
        VuldoItemDefinitionV01{.ItemDefinitionId = "STONE", .WeightRaw = 256}});
    session.State->ItemRuntime.Inventory.Items = {
        VuldoItemInstanceV01{.ItemInstanceId = "s", .ItemDefinitionId = "STONE", .Quantity = load}};
  }
  // Places the rat `distance` stored units along +Y from the player, which is straight ahead at
  // heading 0. Only the stored position is set, so a test whose arrow must meet the rat in the
  // world has to move its node as well.
  VuldoPopulationActorRuntime& Rat(std::string id, std::int32_t distance) {
    VuldoPopulationObjectFactoryV01 factory(catalog, root, true);
    VuldoPopulationActorRuntime& actor = factory.CreateActor(CryptRat(std::move(id), 0, 1), root);
    actor.FoundationState()->Position = {view.Player.X, view.Player.Y + distance};
    map.Actors.emplace_back(actor);
    return actor;
  }

  engine::Node& root = scene.CreateNode("GENERATED_MAP");
  std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog = CryptCatalog();
  // Members are built in the order they are declared, so everything passed to combat has to stand
  // above it.
  Session session;
  BoundMap map;
  OpenView view;
  VuldoPlayerAttackRuntimeV01 attack;
  // Both handles start empty, which is how the melee tests run. The bow tests fill them after
  // combat exists, so combat has to see the change through these same members.
  engine::Handle<VuldoFirstPersonViewmodelRuntime> viewmodel;
  engine::Handle<VuldoSpellVfxRuntime> vfx;
  WeaponWear wear{session, attack, {}};
  Defeats defeats{session, map, {}};
  std::vector<std::string> sounds;
  std::vector<std::string> bashes;
  PlayerCombat combat{session,
                      map,
                      view,
                      attack,
                      wear,
                      defeats,
                      viewmodel,
                      vfx,
                      {.BashSourceLockedDoorAtImpact =
                           [this] {
                             // Records the attempt before answering, so the order of tries shows
                             // even when nothing was struck. The answer decides whether the chest
                             // is tried next.
                             bashes.push_back("door");
                             return door_struck;
                           },
                       .BashClosedSourceChestAtImpact =
                           [this] {
                             bashes.push_back("chest");
                             return true;
                           }}};
  // Read when the door callback runs, not when combat is built, so a test can change it between
  // swings.
  bool door_struck = false;
};

TEST_F(PlayerCombatTest, ReadiesAndSheathesAtOnceWithoutAWeaponView) {
  Player().WeaponState = VuldoWeaponState::Sheathed;
  combat.ToggleReady();
  EXPECT_EQ(Player().WeaponState, VuldoWeaponState::ReadyIdle);
  EXPECT_EQ(session.Status, "UNARMED HANDS READY");
  combat.ToggleReady();
  EXPECT_EQ(Player().WeaponState, VuldoWeaponState::Sheathed);
  EXPECT_EQ(session.Status, "WEAPON SHEATHED");
  // The wording turns on whether a weapon is equipped: with none it speaks of hands, with an id
  // set it speaks of a weapon.
  Player().EquippedWeaponId = "SWORD";
  combat.ToggleReady();
  EXPECT_EQ(session.Status, "WEAPON READY");
  // A toggle during a swing is dropped whole. The marker text shows that no message was written
  // either.
  Player().WeaponState = VuldoWeaponState::Attacking;
  session.Status = "X";
  combat.ToggleReady();
  EXPECT_EQ(Player().WeaponState, VuldoWeaponState::Attacking);
  EXPECT_EQ(session.Status, "X");
}

TEST_F(PlayerCombatTest, ASwingCostsFatigueByTheLoadInWholeUnits) {
  VuldoGlobalRpgStateV01 rpg;
  rpg.Derived.Encumbrance = 250;
  // A load of 187 sits just under the threshold: 4 × 187 = 748 falls short of 750, the difference
  // is negative, and the surcharge is held at 0.
  struct Case {
    std::int32_t load;
    std::int32_t cost;
  };
  // 11, plus max(0, 4 × load − 3 × 250) / (250 / 4): 60 costs nothing more; 250 adds 250 / 62 = 4; 300 adds
  // 450 / 62 = 7. Counted in 1/256 units, 60 would have cost 11 + 978.
  const Case cases[] = {{0, 11}, {60, 11}, {187, 11}, {250, 15}, {300, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    session.Rpg = &rpg;
    Carry(c.load);
    // A swing still running would refuse the next one, so each round clears the attack and the
    // weapon state. Fatigue goes back to 100 to keep the costs from piling up.
    attack = VuldoPlayerAttackRuntimeV01();
    Player().WeaponState = VuldoWeaponState::ReadyIdle;
    Player().Fatigue = 100;
    ASSERT_TRUE(combat.BeginAttack(VuldoAttackFamilyV02::VerticalChop));
    EXPECT_EQ(Player().Fatigue, 100 - c.cost);
    // The character's fatigue is not reset between rounds, yet it must match the player's. It is
    // therefore set to the player's new value; charging it separately would leave 78 after the
    // second round, not 89.
    EXPECT_EQ(rpg.FatigueStored, 100 - c.cost);
  }
  // From here the checks describe the last round, the load of 300, which left 82 fatigue.
  EXPECT_EQ(session.Status, "ATTACK VERTICALCHOP");
  EXPECT_EQ(combat.SelectedAttackFamily, VuldoAttackFamilyV02::VerticalChop);
  EXPECT_EQ(Player().WeaponState, VuldoWeaponState::Attacking);
  EXPECT_EQ(sounds.back(), "PLAYER_WEAPON_SWING");
  // Bare hands with no gloves: 2 to 3.
  EXPECT_EQ(attack.DamageMinimumInclusive, 2);
  EXPECT_EQ(attack.DamageMaximumExclusive, 3);
  EXPECT_EQ(attack.WeaponDefinitionId, "UNARMED");
  // A second swing while the first runs is the rules' refusal: nothing is spent.
  EXPECT_FALSE(combat.BeginAttack());
  EXPECT_EQ(Player().Fatigue, 100 - 18);

  // Without a character the capacity is 1 and an empty pack costs the 11 alone.
  session.Rpg = nullptr;
  // 4 × 0 − 3 × 1 is below zero, so no surcharge applies and 100 − 11 leaves 89.
  Carry(0);
  attack = VuldoPlayerAttackRuntimeV01();
  Player().WeaponState = VuldoWeaponState::ReadyIdle;
  Player().Fatigue = 100;
  ASSERT_TRUE(combat.BeginAttack(VuldoAttackFamilyV02::HorizontalLeft));
  EXPECT_EQ(Player().Fatigue, 89);
  EXPECT_EQ(session.Status, "ATTACK HORIZONTALLEFT");
}

TEST_F(PlayerCombatTest, RefusesInWaterAndWhenExhausted) {
  // The refusal in water is silent, unlike the one for exhaustion. Fatigue is still full here, so
  // only the water can be the cause.
  Player().Wet = true;
  session.Status = "BEFORE";
  EXPECT_FALSE(combat.BeginAttack());
  EXPECT_EQ(session.Status, "BEFORE");
  EXPECT_EQ(Player().Fatigue, 100);
  Player().Wet = false;
  Player().Fatigue = 0;
  EXPECT_FALSE(combat.BeginAttack());
  EXPECT_EQ(session.Status, "TOO EXHAUSTED TO ATTACK");
  EXPECT_EQ(Player().WeaponState, VuldoWeaponState::ReadyIdle);
  // Covers both refusals: neither got as far as the swing sound.
  EXPECT_TRUE(sounds.empty());
}

TEST_F(PlayerCombatTest, ReachesTheCreaturesWithinRangeNearestFirstThenByOrdinalId) {
  // Equal distances are ordered by plain character comparison, so rat10 comes before rat9 because
  // '1' sorts before '9'. They are created the other way round, so creation order cannot pass for
  // the sort.
  Rat("crypt:L000:rat9", 100);
  Rat("crypt:L000:rat10", 100);
  // The limit is inclusive: 170 is reached and 171 is not.
  Rat("crypt:L000:edge", 170);
  Rat("crypt:L000:beyond", 171);
  Rat("crypt:L000:near", 50);
  VuldoPopulationActorRuntime& dead = Rat("crypt:L000:dead", 20);
  // At 20 units this rat would head the list if the dead were not left out.
  dead.ApplyDeath();
  std::vector<std::string> ids;
  for (const auto& state : combat.AcquireMeleeStrikeRecipients(PlayerCombat::MeleeRangeStored))
    ids.push_back(state->StableInstanceId);
  EXPECT_EQ(ids, (std::vector<std::string>{"crypt:L000:near", "crypt:L000:rat10", "crypt:L000:rat9",
                                           "crypt:L000:edge"}));
  // The closest living rat is 50 away, so a range of 0 reaches nothing.
  EXPECT_TRUE(combat.AcquireMeleeStrikeRecipients(0).empty());
  EXPECT_TRUE(combat.AcquireMeleeCitizenRecipients(PlayerCombat::MeleeRangeStored).empty());
  EXPECT_FALSE(combat.ActorHasWeaponOrArmor("crypt:L000:near"));
}

TEST_F(PlayerCombatTest, ReachesTheLivingStreetCitizensWithinRangeNearestFirst) {
  // The citizens are not put in any list of the map. They are created under root, which therefore
  // has to be the map's population root.
  map.PopulationRoot = engine::Handle<engine::Node>(root);
  const auto stand = [&](std::string id, std::int32_t distance) -> VuldoCitizenRuntimeV01& {
    VuldoCitizenRuntimeV01& citizen = StreetCitizen(scene, root, std::move(id));
    citizen.State->X = view.Player.X;
    citizen.State->Y = view.Player.Y + distance;
    return citizen;
  };
  stand("town:L000:citizen:01", 120);
  stand("town:L000:citizen:02", 40);
  stand("town:L000:citizen:03", 171);
  // The closest of the four, so it would come first if corpses counted.
  stand("town:L000:citizen:04", 20).State->Disposition = VuldoCitizenDispositionV01::Corpse;
  std::vector<std::string> ids;
  for (const VuldoCitizenRuntimeV01* citizen :
       combat.AcquireMeleeCitizenRecipients(PlayerCombat::MeleeRangeStored))
    ids.push_back(citizen->StableCitizenId());
  EXPECT_EQ(ids, (std::vector<std::string>{"town:L000:citizen:02", "town:L000:citizen:01"}));
}

TEST_F(PlayerCombatTest, ASwingThatReachesNoOneTriesTheDoorThenTheChest) {
  // A door that takes the blow ends the search; one that does not lets the chest be tried.
  for (bool door : {true, false}) {
    SCOPED_TRACE(door);
    door_struck = door;
    bashes.clear();
    attack = VuldoPlayerAttackRuntimeV01();
    Player().WeaponState = VuldoWeaponState::ReadyIdle;
    ASSERT_TRUE(combat.BeginAttack());
    combat.AdvanceAttack(0.1);
    EXPECT_TRUE(bashes.empty());
    // The blow lands after 0.1 and no later than 0.15 seconds into the swing, so the first step
    // must leave the list empty and this one must fill it.
    combat.AdvanceAttack(0.05);
    const std::vector<std::string> expected =
        door ? std::vector<std::string>{"door"} : std::vector<std::string>{"door", "chest"};
    EXPECT_EQ(bashes, expected);
    EXPECT_EQ(combat.LastPlayerStrikeRecipientCount, 0);
    // Once a swing: the rest of it bashes nothing more, and it ends ready.
    for (int i = 0; i < 10; ++i) combat.AdvanceAttack(0.05);
    EXPECT_EQ(bashes.size(), door ? 1u : 2u);
    EXPECT_EQ(Player().WeaponState, VuldoWeaponState::ReadyIdle);
  }
}

TEST_F(PlayerCombatTest, ASwingStrikesTheCreatureInReachAndReportsIt) {
  Rat("crypt:L000:rat", 100);
  // The frame step keeps the record's player where the eye is.
  Player().Position = view.Player;
  // A copy, so the count from before the swing survives the draws made during it.
  const auto before = session.Rng;
  ASSERT_TRUE(combat.BeginAttack(VuldoAttackFamilyV02::ForwardThrust));
  // One step of 0.2 seconds carries the swing past its moment of impact.
  combat.AdvanceAttack(0.2);
  // With a creature in reach, neither door nor chest is tried.
  EXPECT_TRUE(bashes.empty());
  EXPECT_EQ(combat.LastPlayerStrikeRecipientIds, std::vector<std::string>{"crypt:L000:rat"});
  EXPECT_EQ(combat.LastPlayerStrikeRecipientCount, 1);
  // The hit roll drew from the map's generator, and the draw was kept.
  EXPECT_GT(session.Rng.ConsumptionCount, before.ConsumptionCount);
  EXPECT_EQ(session.State->RngConsumptionCount, session.Rng.ConsumptionCount);
  // The roll may go either way, so both outcomes are accepted. The rat counts as a recipient in
  // each; only a hit raises the hit count.
  if (combat.LastPlayerStrikeHitCount == 1) {
    EXPECT_TRUE(session.Status.starts_with("PLAYER IMPACT — ") || session.Status == "Critical strike...")
        << session.Status;
    EXPECT_EQ(sounds.back(), "ENEMY_HIT");
  } else {
    EXPECT_EQ(session.Status, "PLAYER MISS");
  }
}

// An arrow flies through the world's colliders, so the eye stands on the column of cells x = 0.
class BowTest : public PlayerCombatTest {
 protected:
  BowTest() {
    view.Player = {0, 64};
    Player().Position = view.Player;
    session.ItemCatalog =
        std::make_shared<VuldoItemCatalogV01>(std::vector<VuldoItemDefinitionV01>{VuldoItemDefinitionV01{
            .ItemDefinitionId = "VULDO-ITEM-WEAPON-LONG-BOW-V01", .DamageMinimum = 4, .DamageMaximum = 5}});
    Player().EquippedWeaponId = "VULDO-ITEM-WEAPON-LONG-BOW-V01";
    // The first two providers supply nothing. The third makes a cutout material around whichever
    // texture it is handed, and looks up the shader only when called.
    effects.BindLazyHydratedAssetProviders(
        [](std::int32_t) { return std::optional<VuldoSpellVfxFamilyBindingV01>(); },
        [](VuldoSpellElementV01) { return std::optional<VuldoSpellOverlayBindingV01>(); },
        [this](const std::shared_ptr<engine::Texture>& seed) {
          auto material =
              std::make_shared<engine::Material>(shaders.Require(VuldoClassicShaderNamesV01::Cutout));
          material->SetTexture(VuldoClassicShaderNamesV01::MainTexture, seed);
          return material;
        });
    for (int i = 0; i < VuldoSpellVfxRuntime::ArrowFrameCount; ++i)
      effects.ArrowFrames.push_back(std::make_shared<engine::Texture>(8, 8));
    for (int i = 0; i < VuldoSpellVfxRuntime::BloodFrameCount; ++i)
      effects.BloodFrames.push_back(std::make_shared<engine::Texture>(VuldoSpellVfxRuntime::BloodWidth,
                                                                      VuldoSpellVfxRuntime::BloodHeight));
    // Combat was built with this handle empty; from here on it has a runtime to launch arrows
    // through.
    vfx = engine::Handle<VuldoSpellVfxRuntime>(effects);
  }

  engine::ShaderLibrary shaders = [] {
    engine::ShaderLibrary library;
    VuldoClassicShadersV01::Register(library);
    return library;
  }();
  VuldoSpellVfxRuntime& effects = scene.CreateNode("effects").AddComponent<VuldoSpellVfxRuntime>();
};

TEST_F(BowTest, AnArrowFliesAndStrikesTheCreatureItMeets) {
  VuldoPopulationActorRuntime& rat = Rat("crypt:L000:rat", 900);
  // The arrow meets colliders, not stored positions, so the node is moved to match: (64 + 900) /
  // 128 is about 7.5.
  rat.GetNode().SetPosition({0, 0, 7.5f});
  ASSERT_TRUE(combat.BeginAttack(VuldoAttackFamilyV02::ForwardThrust));
  EXPECT_TRUE(combat.ActiveAttackIsRanged);
  EXPECT_EQ(attack.MaximumRangeStored, PlayerCombat::BowRangeStored);
  // The whole list is compared: a shot makes no swing sound, and the arrow leaves within
  // BeginAttack, before any time is advanced.
  EXPECT_EQ(sounds, std::vector<std::string>{"PLAYER_ARROW_RELEASE"});
  EXPECT_EQ(effects.ActiveProjectileCount(), 1);
  // Combat itself is not advanced. The effects runtime carries the arrow and reports the strike
  // back. Sixty steps allow five seconds, and the check after the loop tells a finished flight
  // from one cut off by that limit.
  for (int i = 0; i < 60 && effects.ActiveProjectileCount() > 0; ++i) effects.Step(1.0 / 12.0);
  EXPECT_EQ(effects.ActiveProjectileCount(), 0);
  // The arrow reached the rat, whether or not it hit.
  EXPECT_EQ(combat.LastPlayerStrikeRecipientIds, std::vector<std::string>{"crypt:L000:rat"});
  EXPECT_EQ(combat.LastPlayerStrikeRecipientCount, 1);
  EXPECT_EQ(session.State->RngConsumptionCount, session.Rng.ConsumptionCount);
  if (combat.LastPlayerStrikeHitCount == 1) {
    EXPECT_TRUE(combat.LastPlayerImpactWasRanged);
    EXPECT_EQ(sounds.back(), "ARROW_IMPACT");
    EXPECT_LT(rat.FoundationState()->Health, rat.FoundationState()->MaximumHealth);
  }
}

TEST_F(BowTest, TheHandIsEmptyWhileTheBowReloadsAndHoldsTheDrawnBowAgainWhenTheShotEnds) {
  auto& view_runtime = scene.CreateNode("viewmodel").AddComponent<VuldoFirstPersonViewmodelRuntime>(nullptr);
  viewmodel = engine::Handle<VuldoFirstPersonViewmodelRuntime>(view_runtime);
  // Without a character the speed is 128: a reload of ((256 - 128) >> 4) + 4 twelfths, one second.
  ASSERT_TRUE(combat.BeginAttack(VuldoAttackFamilyV02::ForwardThrust));
  EXPECT_EQ(view_runtime.CurrentState, "BOW_RELEASE");
  // A frame of -1 means no picture is shown: the hand is empty.
  EXPECT_EQ(view_runtime.CurrentFrame, -1);
  constexpr double frame = 1.0 / 60.0;
  // 59 frames: the arrow is away and the bow not yet drawn again.
  for (int i = 0; i < 59; ++i) {
    combat.AdvanceAttack(frame);
    view_runtime.Step(frame);
  }
  EXPECT_EQ(view_runtime.CurrentState, "BOW_RELEASE");
  EXPECT_EQ(view_runtime.CurrentFrame, -1);
  EXPECT_EQ(Player().WeaponState, VuldoWeaponState::Recovery);
  EXPECT_FALSE(combat.BeginAttack(VuldoAttackFamilyV02::ForwardThrust));
  // Two frames more: the drawn bow is in the hand, and the next arrow may be loosed.
  for (int i = 0; i < 2; ++i) {
    combat.AdvanceAttack(frame);
    view_runtime.Step(frame);
  }
  EXPECT_EQ(view_runtime.CurrentState, "READY");
  EXPECT_EQ(view_runtime.CurrentFrame, VuldoFirstPersonViewmodelRuntime::IdleFrame("BOW"));
  EXPECT_TRUE(view_runtime.Visible);
  EXPECT_EQ(Player().WeaponState, VuldoWeaponState::ReadyIdle);
  EXPECT_TRUE(combat.BeginAttack(VuldoAttackFamilyV02::ForwardThrust));
  EXPECT_EQ(view_runtime.CurrentState, "BOW_RELEASE");
}

TEST_F(BowTest, ABowCannotLooseWithTwelveEffectsInTheWorldOrAfterTheMapsRecordChanged) {
  Rat("crypt:L000:rat", 900).GetNode().SetPosition({0, 0, 7.5f});
  // Fills every effect slot with arrows sent straight up, away from the rat.
  for (std::size_t i = 0; i < VuldoSpellVfxRuntime::MaxActiveEffects; ++i)
    effects.LaunchArrow({0, 5, 0}, engine::kUp, nullptr, {}, {});
  EXPECT_FALSE(combat.BeginAttack(VuldoAttackFamilyV02::ForwardThrust));
  // The refusal comes before any fatigue is spent, and it leaves no swing running, so the next
  // attempt needs no reset.
  EXPECT_EQ(Player().Fatigue, 100);
  effects.ResetPresentation();

  ASSERT_TRUE(combat.BeginAttack(VuldoAttackFamilyV02::ForwardThrust));
  // A new record (another game) before the arrow lands: it lands on nothing.
  session.State = std::make_shared<VuldoStartingDungeonStateV01>(*session.State);
  // The new record is a copy with equal contents, so only its identity can tell it from the old
  // one. The rat still stands in the arrow's path and would be listed if the change went
  // unnoticed.
  for (int i = 0; i < 60 && effects.ActiveProjectileCount() > 0; ++i) effects.Step(1.0 / 12.0);
  EXPECT_TRUE(combat.LastPlayerStrikeRecipientIds.empty());
}

}  // namespace
}  // namespace vuldo::testing
