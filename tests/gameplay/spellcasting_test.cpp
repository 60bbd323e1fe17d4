// The player's spells and magic items in the world: refusals before anything is spent, a missile that flies
// and hurts the creature it reaches, a potion that heals, a wand that pays with its charges.
#include "gameplay/magic/spellcasting.h"

#include <gtest/gtest.h>

#include "engine/collision/collision_world.h"
#include "fmt/format.h"
#include "newgame/universal_state.h"
#include "rules/items/item_definition.h"
#include "rules/items/item_projection.h"
#include "rules/items/loot_tables.h"
#include "rules/play/map_state.h"
#include "rules/rpg/magic/presentation.h"
#include "rules/rpg/rule_state.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/player/spell_effects.h"
#include "scene/actors/population_collision.h"
#include "scene/actors/population_fixture.h"
#include "scene/actors/population_objects.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo::testing {
namespace {

namespace Magic = VuldoSpellPresentationAuthorityV01;

// Spell 7: a ranged blast of 5; spell 8: a touch of 5; spell 9: heals the caster by 10; spell 10: a
// ranged burst of 5 around where it lands.
constexpr int Blast = 7;
constexpr int Touch = 8;
constexpr int Heal = 9;
constexpr int Burst = 10;

// Builds a registry in which a spell has one effect, in slot 0, with its amount passed twice. The
// tests count on that amount being exact: Heal must move 20 health to 30, not to somewhere near
// it.
VuldoGlobalRpgRegistryV01 MagicRegistry() {
  RuleRegistryBuilder builder;
  const auto spell = [&](int id, int target, int effect, int subtype, int amount) {
    builder.Spell(id).Set("original_name", "Spell " + std::to_string(id));
    builder.Spell(id).Set("target_range_id", target);
    builder.Spell(id).Set("element_id", 4);
    builder.SetSpellSlot(id, 0, effect, subtype, {amount, amount, 1, 0, 1, 0});
  };
  spell(Blast, 2, 4, 0, 5);
  spell(Touch, 1, 4, 0, 5);
  spell(Heal, 0, 12, 1, 10);
  spell(Burst, 4, 4, 0, 5);
  // The spell of the potion of healing (potion 1).
  spell(5, 0, 12, 1, 10);
  return builder.Build();
}

// Built on the first call and kept for the rest of the run. The fixture stores its address in
// session.Registry, so a registry returned by value would leave that pointer dangling.
const VuldoGlobalRpgRegistryV01& Registry() {
  static const VuldoGlobalRpgRegistryV01 registry = MagicRegistry();
  return registry;
}

// Makes `count` separate textures of one size; no two frames share a texture object. With a count
// of 0 the list is empty.
VuldoSpriteFrames Frames(std::size_t count, std::int32_t width = 16, std::int32_t height = 16) {
  VuldoSpriteFrames frames;
  for (std::size_t i = 0; i < count; ++i) frames.push_back(std::make_shared<engine::Texture>(width, height));
  return frames;
}

// An eye at (0, 0.4, 0.5) looking along +z, down the column of cells x = 0, through the scene's own
// colliders.
class EyeView final : public PlayerView {
 public:
  explicit EyeView(engine::Scene& scene) : scene_(scene) {}
  // The same point as the player position that the fixture writes into the session, so the view
  // and the record agree on where the player stands.
  VuldoPoint2 PlayerPoint() const override { return {64, 64}; }
  std::int32_t CameraHeading() const override { return 0; }
  // Fixed and never empty. AimRay and AimSphere both cast along it, so a test changes what the
  // player aims at by moving the creature, not the eye.
  std::optional<engine::Ray> EyeRay() const override {
    return engine::Ray{{0.0f, 0.4f, 0.5f}, engine::kForward};
  }
  // This and ClearLine accept any point, so whether a creature is taken as a target rests on the
  // two casts against real colliders below.
  bool InView(engine::Vec3) const override { return true; }
  bool ClearLine(engine::Vec3) const override { return true; }
  std::optional<engine::RayHit> AimRay(float distance, bool triggers) const override {
    return scene_.System<engine::CollisionWorld>().Raycast(
        *EyeRay(), distance, triggers ? engine::Triggers::Include : engine::Triggers::Ignore);
  }
  std::optional<engine::RayHit> AimSphere(float radius, float distance, bool triggers) const override {
    return scene_.System<engine::CollisionWorld>().SphereCast(
        *EyeRay(), radius, distance, triggers ? engine::Triggers::Include : engine::Triggers::Ignore);
  }
  // No collider counts as the player's own, since the scene holds no body for the caster that a
  // cast would have to pass over.
  bool IsPlayer(const engine::Collider&) const override { return false; }
  bool WalkingOn() const override { return false; }

 private:
  // Borrowed: the scene must outlive the view. It does in the fixture, where the scene belongs to
  // the base class and is built before the view and destroyed after it.
  engine::Scene& scene_;
};

class SpellcastingTest : public SceneTest {
 protected:
  // The members below are built before this body runs. `casting` is therefore constructed while
  // `vfx` is empty and `map` holds nothing; both are filled here, and the tests rely on `casting`
  // seeing the filled ones. Keep that in mind before changing how they are handed over.
  SpellcastingTest() : vfx_runtime(scene.CreateNode("effects").AddComponent<VuldoSpellVfxRuntime>()) {
    // The effects ask for their pictures through three callbacks: the frames of a missile family,
    // the frames of the casting overlay, and the material for a texture. Plain generated textures
    // serve, as the tests look at no pixels.
    vfx_runtime.BindLazyHydratedAssetProviders(
        [](std::int32_t index) -> std::optional<VuldoSpellVfxFamilyBindingV01> {
          return VuldoSpellVfxFamilyBindingV01{std::string(Magic::FamilyCodeAt(index)), Frames(2), Frames(3)};
        },
        [](VuldoSpellElementV01 element) -> std::optional<VuldoSpellOverlayBindingV01> {
          // The overlay frames take their size from the presentation rules for the element, unlike
          // the missile frames, which keep the 16 by 16 default.
          const auto& geometry = Magic::OverlayGeometry(element);
          return VuldoSpellOverlayBindingV01{element, Frames(8, geometry.Width, geometry.Height)};
        },
        [this](const std::shared_ptr<engine::Texture>& seed) {
          auto material =
              std::make_shared<engine::Material>(shaders.Require(VuldoClassicShaderNamesV01::Cutout));
          material->SetTexture(VuldoClassicShaderNamesV01::MainTexture, seed);
          return material;
        });
    vfx = engine::Handle<VuldoSpellVfxRuntime>(vfx_runtime);
    session.State = std::make_shared<VuldoStartingDungeonStateV01>();
    session.State->Player.Position = {64, 64};
    // Health and its maximum are kept twice, in the player record here and in the rule state
    // below. Both start at 20 of 40, so a test can check that a heal of 10 reaches both.
    session.State->Player.MaximumHealth = 40;
    session.State->Player.Health = 20;
    session.Registry = &Registry();
    session.Rpg = &rpg;
    session.Engines = &engines;
    // Sound ids are kept in the order they are raised, so a test can tell the release, which comes
    // first, from the impact at the back.
    session.SpellAudioEventHandler = [this](std::string_view id) { sounds.emplace_back(id); };
    for (const auto& name : Registry().Attributes) rpg.AttributesEncoded.insert({name, 128});
    rpg.StoredLevel = 4;
    // A full 100, so what a cast has cost can be read as the distance from 100.
    rpg.Magicka = 100;
    rpg.Derived.MaximumMagicka = 100;
    rpg.Health = 20;
    rpg.Derived.MaximumHealth = 40;
    // Burst is left out although the registry has it; the test that casts it must add it first, or
    // the spell would be refused as unknown.
    rpg.Spellbook = {Blast, Touch, Heal};
    // The map gets an id and no root. Aiming and single hits work without one, while the landing
    // of an area spell needs it, and one test depends on its absence.
    map.emplace();
    map->MapId = "crypt";
  }

  // Puts a rat in the column x = 0 that the eye looks along, and lists it in the bound map. The
  // fraction of `cell_y` is dropped by the cast, so 1.5 would give cell 1; finer placing is done
  // on the node afterwards.
  VuldoPopulationActorRuntime& Rat(std::string id, float cell_y) {
    VuldoPopulationObjectFactoryV01 factory(catalog, root, true);
    VuldoPopulationActorRuntime& actor =
        factory.CreateActor(CryptRat(std::move(id), 0, static_cast<std::int32_t>(cell_y)), root);
    map->Actors.emplace_back(actor);
    return actor;
  }

  // The landing of spell 7 on `rat`.
  static Spellcasting::SpellLanding LandedOn(const VuldoPopulationActorRuntime& rat) {
    // The creature's identity is read from the rat itself, so the comparison checks that the
    // landing names this very actor and not just some rat.
    return {.SpellName = "Spell 7",
            .Resolution = VuldoEffectResolutionV01::Applied,
            .CreatureTemplateId = rat.Simulation.ActorTemplateId,
            .CreatureClassId = rat.Simulation.SourceOriginalClassId,
            .CreatureStableId = rat.StableInstanceId()};
  }

  // Steps the effects until nothing flies.
  void Fly() {
    // At most 60 steps of 1/12 second, which is 5 seconds of flight; the cap ends the loop if a
    // missile never lands. Landings are handled inside Step, so an error raised by one comes out
    // of Fly.
    for (int i = 0; i < 60 && vfx_runtime.ActiveProjectileCount() > 0; ++i) vfx_runtime.Step(1.0 / 12.0);
  }

  // Filled while the member is initialized, so the shaders are registered before the material
  // callback can ask for the cutout one.
  engine::ShaderLibrary shaders = [] {
    engine::ShaderLibrary library;
    VuldoClassicShadersV01::Register(library);
    return library;
  }();
  VuldoSpellVfxRuntime& vfx_runtime;
  engine::Handle<VuldoSpellVfxRuntime> vfx;
  // Stays empty in all these tests: spells must be cast without a weapon model on the screen.
  engine::Handle<VuldoFirstPersonViewmodelRuntime> viewmodel;
  engine::Node& root = scene.CreateNode("GENERATED_MAP");
  std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog = CryptCatalog();
  Session session;
  std::optional<BoundMap> map;
  VuldoGlobalRpgStateV01 rpg;
  VuldoUniversalEngineStateV01 engines;
  EyeView view{scene};
  ActorMagic magic{session, map, {}};
  Doors doors{session, map};
  std::vector<std::string> sounds;
  // Counts the calls of the ToggleReady hook. Nothing is really readied, so the count is the whole
  // evidence that the weapon was asked for.
  int readied = 0;
  // The object under test, joined to the fixture's own session, map and effects. Tests change
  // those between a cast and its landing to see which state the landing goes by.
  Spellcasting casting{
      session, map,
      view,    magic,
      doors,   viewmodel,
      vfx,     Spellcasting::Hooks{.CancelWeaponAction = {}, .ToggleReady = [this] { ++readied; }}};
};

// The order of the checks matters as much as the refusals. Heal is taken out of the book to be a
// real spell that is not known; Touch is known but has no creature to reach, as the map is empty.
TEST_F(SpellcastingTest, RefusesBeforeAnyMagickaIsSpent) {
  rpg.Spellbook = {Blast, Touch};
  struct Case {
    std::int32_t spell;
    std::string telemetry;
  };
  for (const Case& c : {Case{256, "SPELL_ID_OUT_OF_RANGE"}, Case{-1, "SPELL_ID_OUT_OF_RANGE"},
                        Case{100, "CUSTOM_SPELL_NOT_KNOWN"}, Case{Heal, "SPELL_NOT_KNOWN"},
                        Case{Touch, "REJECT_BEFORE_DEBIT:INVALID_TARGET"}}) {
    const VuldoProductSpellCastOutcomeV02 outcome = casting.CastProductSpell(c.spell);
    EXPECT_EQ(outcome.Resolution, VuldoEffectResolutionV01::RejectedInvalidTarget) << c.spell;
    EXPECT_EQ(outcome.Telemetry, c.telemetry) << c.spell;
  }
  // There is still no target for Blast, yet the answer now names the water: the wet check comes
  // before the search for a target.
  session.State->Player.Wet = true;
  EXPECT_EQ(casting.CastProductSpell(Blast).Telemetry, "WET_PLAYER_OFFENSE_BLOCKED_BEFORE_DEBIT");
  EXPECT_EQ(rpg.Magicka, 100);
  EXPECT_FALSE(casting.SpellPresentationActive());
  // Done last, since no cast can succeed without a rule state. The player is still wet here, so
  // the missing state is reported ahead of the water.
  session.Rpg = nullptr;
  EXPECT_EQ(casting.CastProductSpell(Blast).Telemetry, "UNIVERSAL_PRODUCT_STATE_NOT_BOUND");
}

// Follows one cast through its two halves. The release pays the magicka, shows the overlay and
// plays the first sound; the hurt, the landing record and the second sound wait until the missile
// arrives.
TEST_F(SpellcastingTest, ARangedSpellFliesAndHurtsTheCreatureItReaches) {
  VuldoPopulationActorRuntime& rat = Rat("crypt:L000:rat", 3);
  const std::int32_t health = rat.FoundationState()->Health;
  // Blast does 5, so a rat with more than 5 health survives the hit and its remaining health can
  // be compared.
  ASSERT_GT(health, 5);
  const VuldoProductSpellCastOutcomeV02 outcome = casting.CastProductSpell(Blast);
  EXPECT_EQ(outcome.Resolution, VuldoEffectResolutionV01::Applied);
  // Applied with no recipients is not a contradiction: the cast itself went through, and nobody
  // has been reached yet.
  EXPECT_EQ(outcome.Recipients, 0);
  EXPECT_TRUE(outcome.InFlight()) << outcome.Telemetry;
  EXPECT_EQ(rpg.Magicka, 100 - outcome.MagickaCost);
  EXPECT_GT(outcome.MagickaCost, 0);
  EXPECT_EQ(session.Status, "CASTING SPELL");
  EXPECT_TRUE(vfx_runtime.OverlayActive());
  EXPECT_TRUE(casting.SpellCastPresentationActive());
  EXPECT_EQ(sounds, std::vector<std::string>{"SPELL_PROJECTILE_RELEASE"});
  // Nothing may be reported while the missile is still in the air.
  EXPECT_TRUE(casting.TakeSpellLandings().empty());
  Fly();
  EXPECT_EQ(session.Status, "SPELL IMPACT — APPLIED");
  EXPECT_EQ(casting.TakeSpellLandings(), std::vector<Spellcasting::SpellLanding>{LandedOn(rat)});
  EXPECT_EQ(rat.Simulation.ActorTemplateId, "VULDO-ACTOR-RAT-V01");
  EXPECT_LT(rat.FoundationState()->Health, health);
  // The creature's health is also kept twice, in its foundation state and in the engines' table
  // under its stable id. A hit must leave the two equal.
  EXPECT_EQ(engines.ActorRpgStates.at("crypt:L000:rat").Health, rat.FoundationState()->Health);
  EXPECT_EQ(sounds.back(), "SPELL_PROJECTILE_IMPACT");
}

TEST_F(SpellcastingTest, ABoltAimedAtACreatureInFrontHitsItAndBurstsOnIt) {
  // Each rat stands `ahead` cells in front of the eye and `aside` off its line, so that the crosshair is on
  // its body; the aim takes it as the target, and the missile must meet it too.
  const struct {
    // Ahead is counted from the eye, which stands at z = 0.5, and a positive Aside is toward +x.
    // The case {1.0, 0.25} thus puts the rat's feet at x = 0.25, z = 1.5.
    float Ahead;
    float Aside;
  } cases[] = {{0.5f, 0.0f}, {0.5f, 0.25f}, {1.0f, 0.1f},  {1.0f, 0.25f},  {1.0f, -0.25f}, {1.5f, 0.18f},
               {2.0f, 0.0f}, {2.0f, 0.2f},  {2.0f, 0.28f}, {3.0f, -0.15f}, {4.0f, 0.0f},   {4.0f, -0.28f}};
  int index = 0;
  for (const auto& c : cases) {
    const std::string where = fmt::format("{} ahead, {} aside", c.Ahead, c.Aside);
    // A new id for each case, because earlier rats stay in the map's list and health is filed
    // under the id.
    VuldoPopulationActorRuntime& rat = Rat(fmt::format("crypt:L000:rat{}", index++), 1);
    const engine::Vec3 feet{c.Aside, rat.GetNode().Position().y, 0.5f + c.Ahead};
    rat.GetNode().SetPosition(feet);
    const std::int32_t health = rat.FoundationState()->Health;
    // Read again for each case: magicka is not refilled between the twelve casts, so the cost is
    // measured from what the last one left.
    const std::int32_t magicka = rpg.Magicka;
    const VuldoProductSpellCastOutcomeV02 outcome = casting.CastProductSpell(Blast);
    ASSERT_TRUE(outcome.InFlight()) << where << ": " << outcome.Telemetry;
    Fly();
    EXPECT_EQ(casting.TakeSpellLandings(), std::vector<Spellcasting::SpellLanding>{LandedOn(rat)}) << where;
    EXPECT_LT(rat.FoundationState()->Health, health) << where;
    EXPECT_EQ(rpg.Magicka, magicka - outcome.MagickaCost) << where;
    // The burst stands on the rat's body, on the eye's side: not on the eye's line beside it, nor at a
    // corner of its cell.
    const engine::Node* burst = vfx_runtime.GetNode().FindChild("SPELL_VFX__SOURCE_CFA");
    ASSERT_NE(burst, nullptr) << where;
    const engine::Vec3 at = burst->Position();
    // With feet at z = 1.5 the burst must lie at a smaller z, on the near side of the rat. The
    // next check bounds its distance on the floor plane, so a burst in front of the rat but off
    // its body fails too.
    EXPECT_GT(feet.z - at.z, 0.0f) << where;
    EXPECT_LT(glm::length(engine::Vec2(at.x - feet.x, at.z - feet.z)), PopulationCollisionRadius + 0.01f)
        << where;
    // Clears the way for the next case. An active rat could stop the next missile, and a burst
    // left behind could be the one that FindChild returns.
    rat.GetNode().SetActive(false);
    vfx_runtime.ResetPresentation();
  }
}

TEST_F(SpellcastingTest, ABoltWithNoCreatureInTheCrosshairIsRefusedAndCostsNothing) {
  // Beside the eye's line by more than the rat's body and the aim's sphere.
  VuldoPopulationActorRuntime& rat = Rat("crypt:L000:rat", 2);
  // The widest offset that still hits in the test above is 0.28; 0.35 lies beyond it, so neither
  // the aim nor its sphere may take this rat.
  rat.GetNode().SetPosition(rat.GetNode().Position() + engine::Vec3{0.35f, 0.0f, 0.0f});
  const VuldoProductSpellCastOutcomeV02 outcome = casting.CastProductSpell(Blast);
  EXPECT_EQ(outcome.Resolution, VuldoEffectResolutionV01::RejectedInvalidTarget);
  EXPECT_EQ(outcome.Telemetry, "REJECT_BEFORE_DEBIT:INVALID_TARGET");
  EXPECT_FALSE(outcome.InFlight());
  EXPECT_EQ(rpg.Magicka, 100);
  EXPECT_EQ(vfx_runtime.ActiveProjectileCount(), 0);
}

// Aiming and hitting are judged apart. The creature allows the cast by being in the crosshair, but
// the missile keeps its course and does not follow it.
TEST_F(SpellcastingTest, AMissileThatMissesItsCreatureLandsAsNoTarget) {
  // In the crosshair when the spell leaves, the rat steps out of the missile's way.
  VuldoPopulationActorRuntime& rat = Rat("crypt:L000:rat", 3);
  const std::int32_t health = rat.FoundationState()->Health;
  const VuldoProductSpellCastOutcomeV02 outcome = casting.CastProductSpell(Blast);
  ASSERT_TRUE(outcome.InFlight()) << outcome.Telemetry;
  rat.GetNode().SetPosition(rat.GetNode().Position() + engine::Vec3{2.0f, 0.0f, 0.0f});
  Fly();
  EXPECT_EQ(session.Status, "SPELL IMPACT — NO RECIPIENT");
  // A miss is still reported, with the spell's name and a rejected resolution. The creature fields
  // stay at their defaults, as there is nobody to name.
  EXPECT_EQ(casting.TakeSpellLandings(), (std::vector<Spellcasting::SpellLanding>{
                                             {"Spell 7", VuldoEffectResolutionV01::RejectedInvalidTarget}}));
  EXPECT_EQ(rat.FoundationState()->Health, health);
  // The magicka was spent at the release and a miss does not give it back.
  EXPECT_EQ(rpg.Magicka, 100 - outcome.MagickaCost);
  // A spell that lands at once has no missile to wait for.
  EXPECT_FALSE(casting.CastProductSpell(Heal).InFlight());
}

// The rat stays in the missile's path, so the new map id alone must keep it from harm. A landing
// belongs to the map on which the spell was cast.
TEST_F(SpellcastingTest, AMissileThatLandsOnAnotherMapDoesNothingButSound) {
  VuldoPopulationActorRuntime& rat = Rat("crypt:L000:rat", 3);
  const std::int32_t health = rat.FoundationState()->Health;
  casting.CastProductSpell(Blast);
  map->MapId = "elsewhere";
  // Overwrites the status left by the cast, so that a landing that writes its own would show.
  session.Status = "WALKING";
  Fly();
  EXPECT_EQ(rat.FoundationState()->Health, health);
  EXPECT_EQ(session.Status, "WALKING");
  EXPECT_EQ(sounds.back(), "SPELL_PROJECTILE_IMPACT");
}

TEST_F(SpellcastingTest, AnAreaMissileThatLandsOnAMapWithoutItsRootFailsAloud) {
  Rat("crypt:L000:rat", 3);
  // The book starts without this spell, and an unknown one would be refused before any missile
  // left.
  rpg.Spellbook.push_back(Burst);
  const VuldoProductSpellCastOutcomeV02 outcome = casting.CastProductSpell(Burst);
  // The telemetry carries more before this ending, so just the end is compared. It shows that the
  // area path was taken and not that of a single target.
  ASSERT_TRUE(outcome.Telemetry.ends_with("AREA_PROJECTILE_IN_FLIGHT")) << outcome.Telemetry;
  session.Status = "WALKING";
  // The error leaves through the step of the effects. It must come before the landing writes its
  // status, which the next check confirms.
  EXPECT_VULDO_ERROR(Fly(), ErrorKind::InvalidOperation, "PLAYER_COORDINATE_MAP_ROOT_REQUIRED");
  EXPECT_EQ(session.Status, "WALKING");
}

TEST_F(SpellcastingTest, ATouchSpellReachesOnlyWithinItsReachAndACasterSpellNeedsNoTarget) {
  // Three cells off: near enough for the ranged spell in the tests above, too far for a touch.
  Rat("crypt:L000:far", 3);
  EXPECT_EQ(casting.CastProductSpell(Touch).Telemetry, "REJECT_BEFORE_DEBIT:INVALID_TARGET");
  EXPECT_EQ(rpg.Magicka, 100);
  const VuldoProductSpellCastOutcomeV02 heal = casting.CastProductSpell(Heal);
  EXPECT_EQ(heal.Resolution, VuldoEffectResolutionV01::Applied);
  // A caster spell has its recipient at once, unlike a missile, which reports 0 at its release.
  EXPECT_EQ(heal.Recipients, 1);
  EXPECT_EQ(rpg.Health, 30);
  EXPECT_EQ(session.State->Player.Health, 30);
  // Leaving the spell must end the presentation and the overlay together and ask for the weapon
  // exactly once; a second toggle would put it away again.
  casting.ExitSpellPresentationAndReadyWeapon();
  EXPECT_FALSE(casting.SpellPresentationActive());
  EXPECT_FALSE(vfx_runtime.OverlayActive());
  EXPECT_FALSE(casting.SpellCastPresentationActive());
  EXPECT_EQ(readied, 1);
}

TEST_F(SpellcastingTest, WithTwelveEffectsFlyingARangedSpellIsRefusedBeforeTheDebit) {
  // Fills every place with missiles sent straight up from well above the eye. The effects are not
  // stepped in this test, so none of them can land and free a place.
  for (std::size_t i = 0; i < VuldoSpellVfxRuntime::MaxActiveEffects; ++i)
    vfx_runtime.LaunchProjectile(0, {0.5f, 5.0f, 0.5f}, engine::kUp, 100.0f, nullptr, {});
  const VuldoProductSpellCastOutcomeV02 outcome = casting.CastProductSpell(Blast);
  // There is no creature here either, so this answer also shows that room for the missile is
  // checked before the target. The cost is already worked out by then, but not taken.
  EXPECT_EQ(outcome.Telemetry, "SPELL_PROJECTILE_PRESENTATION_UNAVAILABLE_BEFORE_DEBIT");
  EXPECT_GT(outcome.MagickaCost, 0);
  EXPECT_EQ(rpg.Magicka, 100);
}

TEST_F(SpellcastingTest, APotionOfHealingHealsAndLeavesTheRestOfItsStack) {
  // Points at the shared test catalog without owning it. Built from an empty owner, this pointer
  // has no count to drop and never deletes the catalog; an ordinary shared_ptr would try to.
  session.ItemCatalog =
      std::shared_ptr<const VuldoItemCatalogV01>(std::shared_ptr<void>(), &TestItemCatalog());
  const std::string healing = PotionItemId(1);
  session.State->ItemRuntime.GameSessionGenerationId = 1;
  session.State->ItemRuntime.Inventory.Items = {
      VuldoItemInstanceV01{.ItemInstanceId = "p", .ItemDefinitionId = healing, .Quantity = 2}};
  // The potion is listed in the inventory and in the rule state under one id, \"p\", by which the
  // use finds it.
  rpg.Items.push_back(VuldoRpgItemStateV01{.StableInstanceId = "p", .ItemId = healing});
  // Paralysis does not keep a potion from the lips.
  rpg.ActiveEffects.push_back(VuldoActiveSpellEffectV01{.EffectId = 0, .ElementId = 2, .RemainingTicks = 50});
  // Makes sure the paralysis is really in force; otherwise the uses below would prove nothing
  // about it.
  ASSERT_TRUE(session.PlayerActionsSuppressed());

  // One of two is drunk: health goes from 20 to 30 and the stack from 2 to 1, so the item stays.
  // Its spell is not in the player's book, which an item does not need.
  const VuldoMagicItemUseResultV01 first = casting.UseProductMagicItem("p");
  EXPECT_TRUE(first.Used);
  EXPECT_FALSE(first.ItemRemoved);
  EXPECT_EQ(rpg.Health, 30);
  EXPECT_EQ(session.State->Player.Health, 30);
  ASSERT_NE(session.State->ItemRuntime.Inventory.Find("p"), nullptr);
  EXPECT_EQ(session.State->ItemRuntime.Inventory.Find("p")->Quantity, 1);

  // The last one brings health from 30 to its maximum of 40, and the empty stack leaves the
  // inventory. A further use of the same id then finds nothing.
  const VuldoMagicItemUseResultV01 last = casting.UseProductMagicItem("p");
  EXPECT_TRUE(last.Used);
  EXPECT_TRUE(last.ItemRemoved);
  EXPECT_EQ(rpg.Health, 40);
  EXPECT_EQ(session.State->ItemRuntime.Inventory.Find("p"), nullptr);
  EXPECT_EQ(casting.UseProductMagicItem("p").Telemetry, "ITEM_NOT_FOUND");
}

TEST_F(SpellcastingTest, AWandPaysWithItsChargesAndATouchWandWithNoOneInReachKeepsThem) {
  session.ItemCatalog =
      std::shared_ptr<const VuldoItemCatalogV01>(std::shared_ptr<void>(), &TestItemCatalog());
  const std::string wand = MagicItemId('A', 0);
  session.State->ItemRuntime.GameSessionGenerationId = 1;
  // Gives a wand to both the inventory and the rule state, with 3 charges in each. Both wands
  // share one definition; the explicit effect id is what makes one heal and the other touch.
  const auto give = [&](std::string id, int spell) {
    session.State->ItemRuntime.Inventory.Items.push_back(VuldoItemInstanceV01{.ItemInstanceId = id,
                                                                              .ItemDefinitionId = wand,
                                                                              .CurrentCondition = 100,
                                                                              .MaximumCondition = 100,
                                                                              .CurrentCharges = 3,
                                                                              .MaximumCharges = 10});
    rpg.Items.push_back(VuldoRpgItemStateV01{.StableInstanceId = id,
                                             .ItemId = wand,
                                             .CurrentCondition = 100,
                                             .ExplicitMagicEffectId = spell,
                                             .Charges = 3});
  };
  give("healing", Heal);
  give("touch", Touch);

  // The charge is the whole price: 3 becomes 2, while the player's magicka stays at 100.
  const VuldoMagicItemUseResultV01 healed = casting.UseProductMagicItem("healing");
  EXPECT_TRUE(healed.Used) << healed.Telemetry;
  EXPECT_EQ(healed.RemainingCharges, 2);
  EXPECT_EQ(rpg.Health, 30);
  EXPECT_EQ(rpg.Magicka, 100);
  EXPECT_EQ(session.State->ItemRuntime.Inventory.Find("healing")->CurrentCharges, 2);

  // No creature is in the scene, so the touch has no target. The refusal must come before the
  // charge is taken, and both the result and the inventory still say 3.
  const VuldoMagicItemUseResultV01 refused = casting.UseProductMagicItem("touch");
  EXPECT_FALSE(refused.Used);
  EXPECT_EQ(refused.Telemetry, "MAGIC_ITEM_TARGET_REQUIRED");
  EXPECT_EQ(refused.RemainingCharges, 3);
  EXPECT_EQ(session.State->ItemRuntime.Inventory.Find("touch")->CurrentCharges, 3);
}

TEST_F(SpellcastingTest, TheCofferPaysOnceAClassicDayCountedInTheYear) {
  session.ItemCatalog =
      std::shared_ptr<const VuldoItemCatalogV01>(std::shared_ptr<void>(), &TestItemCatalog());
  VuldoItemRuntimeStateV01& items = session.State->ItemRuntime;
  items.GameSessionGenerationId = 1;
  items.Inventory.Gold = 100;
  rpg.Gold = 100;
  // The definition and the artifact id name the same artifact: 0x8D is 141.
  VuldoItemInstanceV01 coffer{.ItemInstanceId = "coffer",
                              .ItemDefinitionId = ArtifactItemId(141),
                              .CurrentCondition = 10000,
                              .ArtifactId = "0x8D"};
  items.Inventory.Items.push_back(coffer);
  items.ArtifactIdentities.insert(coffer.ArtifactId);
  // Derives the rule state's items from the inventory instead of listing them by hand as the tests
  // above do, so it must follow the adding of the coffer.
  VuldoItemRpgProjectionV01::Project(items, TestItemCatalog(), rpg);

  // A year and a day on: the rules see the year's second day.
  session.CanonicalWorldMinutes = 518400 + 1440;
  const VuldoMagicItemUseResultV01 paid = casting.UseProductMagicItem("coffer");
  EXPECT_TRUE(paid.Used) << paid.Telemetry;
  EXPECT_GT(rpg.Gold, 100);
  EXPECT_EQ(session.Status, paid.Telemetry);
  // Ten hours later: 1440 + 600 = 2040 minutes into the year, still short of the 2880 at which the
  // next day begins, so the coffer must refuse.
  session.CanonicalWorldMinutes += 600;
  EXPECT_EQ(casting.UseProductMagicItem("coffer").Telemetry, "COFFER_ALREADY_USED_TODAY");
}

}  // namespace
}  // namespace vuldo::testing
