// The running game's status texts become the player's sentences with the real names: the item picked up and
// the creature that struck last; a locked door's words are the interaction's; every kill tells its
// experience; a killing blow is told before the death and stays on the still view before the death's panel;
// a disease caught tells what it wears down; a theft, a lock, a locked door or a refused attack met again is
// counted; the wheel tells the walking speed it chose; a line told under a panel waits for the play; the
// blows of a map left behind do not follow the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text/strings.h"
#include "gameplay/body/aim.h"
#include "gameplay/combat/player_combat.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/playable_controller.h"
#include "gameplay/interactions/doors.h"
#include "gameplay/people/conversation.h"
#include "gameplay/rest/rest.h"
#include "gameplay/trade/theft.h"
#include "rules/items/item_definition.h"
#include "rules/rpg/magic/conditions.h"
#include "rules/rpg/magic/creature_conditions.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/builder/door_set.h"
#include "settings/game_settings.h"
#include "shell/frame/blow_sign.h"
#include "shell/panels/panel.h"
#include "shell/quests/citizen_dialogue_context.h"
#include "support/rules/rule_registry_builder.h"
#include "world_flow_fixture.h"

namespace vuldo {
namespace {

// The world flow whose in-game frame steps at 60 frames a second, as the shell steps it.
class GameplayMessagesTest : public WorldFlowTest {
 protected:
  void Step() {
    ++frame_number;
    const double now = static_cast<double>(frame_number) / 60.0;
    frame.Frame(settings, frame_number, 1.0 / 60.0, now, now, nullptr, 640, 400);
  }

  // Stands the player before the starting dungeon's locked door, a metre from its leaf on the thin axis,
  // looking at it; the door's index, or none when there is no such door.
  std::optional<std::int32_t> FaceTheLockedDoor(VuldoStartingDungeonPlayableController& controller) {
    Doors& doors = controller.GetDoors();
    std::optional<std::int32_t> locked;
    for (std::int32_t i = 0; i < doors.DoorCount() && !locked; ++i)
      if (doors.RequireDoorState(i).Locked && !doors.RequireDoorState(i).Open &&
          doors.DoorSet()->Doors()[i].Collider)
        locked = i;
    if (!locked) return std::nullopt;
    const engine::Bounds leaf = doors.DoorSet()->Doors()[*locked].Collider->WorldBounds();
    const bool across_x = leaf.Size().x < leaf.Size().z;
    const engine::Vec3 normal = across_x ? engine::Vec3{1.0f, 0.0f, 0.0f} : engine::Vec3{0.0f, 0.0f, 1.0f};
    world->Rig()->GetNode().SetPosition(leaf.Center() - normal -
                                        engine::Vec3{0.0f, VuldoMapWorldSessionV01::EyeHeight, 0.0f});
    world->Rig()->SetSourceHeading(across_x ? 128 : 0);
    Frames(1);
    return locked;
  }

  const VuldoGameSettingsV01 settings;
  std::int64_t frame_number = 0;
};

TEST_F(GameplayMessagesTest, APickedUpItemAndTheLastAttackerAreNamedInTheMessages) {
  NewGame();
  VuldoStartingDungeonPlayableController* controller = world->Controller();
  ASSERT_NE(controller, nullptr);
  const VuldoItemCatalogV01& catalog = *controller->GetSession().ItemCatalog;
  // A definition the new character does not carry is named by its own name.
  const VuldoItemDefinitionV01* picked = nullptr;
  for (const VuldoItemDefinitionV01& definition : catalog.Definitions()) {
    bool carried = false;
    for (const auto& item : controller->GetSession().RequireState().ItemRuntime.Inventory.Items)
      carried = carried || item.ItemDefinitionId == definition.ItemDefinitionId;
    if (!carried) {
      picked = &definition;
      break;
    }
  }
  ASSERT_NE(picked, nullptr);

  // The frame's step reads the runtime's status, as the shell binds it.
  frame.BindWorld(world->Gameplay(), world->Rig());
  Step();
  const std::size_t before = frame.Messages().Messages().size();
  controller->GetSession().Status = "PICKED_UP:" + picked->ItemDefinitionId;
  Step();
  // A creature by its kind and a human foe by its class, named from the rules as the shell binds them; a
  // guard that a crime brought fights as class 16 but is told as a guard.
  world->BindRules(&testing::TestRuleRegistry());
  const struct {
    std::string TemplateId;
    std::int32_t ClassId;
    std::string StableId;
    std::string Blow;
  } attackers[] = {
      {"VULDO-ACTOR-GIANT-RAT-V01", -1, "MAP:rat", "Giant Rat strikes you."},
      {"VULDO-HUMANOID-CLASS-016-V01", 16, "MAP:L000:citizen-guard:00000001", "Guard strikes you."},
      {"VULDO-HUMANOID-CLASS-016-V01", 16, "MAP:reaver", "Reaver strikes you."},
      {"VULDO-HUMANOID-CLASS-000-V01", 0, "MAP:mage", "Mage strikes you."},
  };
  EnemyEffects& enemies = controller->GetEnemyEffects();
  int damage = 3;
  for (const auto& attacker : attackers) {
    enemies.LastEnemyImpactActorTemplateId = attacker.TemplateId;
    enemies.LastEnemyImpactOriginalClassId = attacker.ClassId;
    enemies.LastEnemyImpactActorStableId = attacker.StableId;
    controller->GetSession().Status = "ENEMY IMPACT \u2014 " + std::to_string(damage++) + " DAMAGE";
    Step();
  }

  const std::vector<std::string>& lines = frame.Messages().Messages();
  ASSERT_EQ(lines.size(), before + 1 + std::size(attackers));
  EXPECT_EQ(lines[before], "You have picked up " + picked->SourceName + ".");
  for (std::size_t i = 0; i < std::size(attackers); ++i) EXPECT_EQ(lines[before + 1 + i], attackers[i].Blow);
}

TEST_F(GameplayMessagesTest, ADiseaseCaughtSaysWhatItWearsDown) {
  NewGame();
  VuldoStartingDungeonPlayableController* controller = world->Controller();
  ASSERT_NE(controller, nullptr);
  frame.BindWorld(world->Gameplay(), world->Rig());
  Step();
  const std::size_t before = frame.Messages().Messages().size();
  // Disease 13 wears down health alone.
  SeededIdSource ids(5);
  VuldoRpgRngV01 rng(1);
  ASSERT_TRUE(VuldoCreatureConditionRuntimeV01::TryApplyOriginalDisease(session.game->Rpg, 13, rng, ids));
  controller->GetSession().Status = "YOU HAVE CONTRACTED A DISEASE.";
  Step();
  const std::vector<std::string>& lines = frame.Messages().Messages();
  ASSERT_EQ(lines.size(), before + 2);
  EXPECT_EQ(lines[before], "You have contracted a disease.");
  // In the message box's few words, so that both lines stand in it.
  EXPECT_EQ(lines[before + 1], "It saps health daily.");
}

// A rat's bite that gives a disease, and a spell cast in the same frame whose status replaces the bite's:
// the player still reads who bit, the disease and what it wears down.
TEST_F(GameplayMessagesTest, ABiteThatGivesADiseaseIsToldThoughASpellReplacedItsStatus) {
  NewGame(30);
  VuldoStartingDungeonPlayableController* controller = world->Controller();
  ASSERT_NE(controller, nullptr);
  frame.BindWorld(world->Gameplay(), world->Rig());
  Step();
  // The character's generator is set where a creature of the map gives its disease: the first roll within
  // its chance, and no poison save.
  VuldoGlobalRpgStateV01& character = *controller->GetSession().Rpg;
  character.ElementalFullDamageChance.resize(
      std::max<std::size_t>(3, character.ElementalFullDamageChance.size()));
  character.ElementalFullDamageChance[2] = 100;
  const auto gives_disease = [&](const VuldoPopulationActorRuntime& actor, std::uint32_t seed) {
    VuldoGlobalRpgStateV01 trial = character;
    trial.RngState = seed;
    SeededIdSource ids(5);
    const VuldoCreatureConditionExposureResultV01 exposure =
        VuldoCreatureConditionRuntimeV01::ResolveSuccessfulImpact(
            static_cast<std::uint8_t>(actor.ResolvedOriginalDynamicActorType()), trial, ids);
    return exposure.Applied && exposure.Kind == VuldoCreatureConditionExposureKindV01::Disease;
  };
  VuldoPopulationActorRuntime* rat = nullptr;
  std::uint32_t seed = 0;
  for (VuldoPopulationActorRuntime* actor : controller->Map()->LiveActors()) {
    if (rat != nullptr || actor->FoundationState() == nullptr || !actor->FoundationState()->HostileBehavior)
      continue;
    for (std::uint32_t s = 1; rat == nullptr && s < 2000; ++s)
      if (gives_disease(*actor, s)) rat = actor, seed = s;
  }
  ASSERT_NE(rat, nullptr) << "no creature of the map gives a disease";
  character.RngState = seed;
  const std::string name = world->Aim()->ActorDisplayName(
      rat->Simulation.ActorTemplateId, rat->Simulation.SourceOriginalClassId, rat->StableInstanceId());
  ASSERT_FALSE(name.empty());

  const std::size_t before = frame.Messages().Messages().size();
  controller->GetEnemyEffects().ReceiveEnemyImpact(*rat, 3);
  ASSERT_EQ(controller->GetSession().Status, "YOU HAVE CONTRACTED A DISEASE.");
  controller->GetSession().Status = "CASTING SPELL";
  Step();
  const std::vector<std::string> told(
      frame.Messages().Messages().begin() + static_cast<std::ptrdiff_t>(before),
      frame.Messages().Messages().end());
  ASSERT_EQ(told.size(), 3u) << Join(told, " | ");
  // A creature is named by its kind.
  EXPECT_EQ(told[0], name + " strikes you.");
  EXPECT_EQ(told[1], "You have contracted a disease.");
  EXPECT_EQ(told[2], VuldoCreatureConditionRuntimeV01::DiseaseWearBrief(character));
  // Told once: later frames with the status unchanged add nothing.
  Step();
  EXPECT_EQ(frame.Messages().Messages().size(), before + 3);
}

// A rat bites twice and then kills: the killing blow is counted into the line of the bites before it, and
// the death is told after it, so that the player reads what killed them.
TEST_F(GameplayMessagesTest, TheKillingBlowIsToldWithTheBlowsBeforeItAndThenTheDeath) {
  NewGame(30);
  VuldoStartingDungeonPlayableController* controller = world->Controller();
  ASSERT_NE(controller, nullptr);
  frame.BindWorld(world->Gameplay(), world->Rig());
  Step();
  // No disease or paralysis, so that the bites' lines follow each other.
  controller->GetSession().Rpg->PermanentConditionImmunities = {0, 2};
  VuldoPopulationActorRuntime* rat = nullptr;
  for (VuldoPopulationActorRuntime* actor : controller->Map()->LiveActors())
    if (rat == nullptr && actor->FoundationState() != nullptr && actor->FoundationState()->HostileBehavior)
      rat = actor;
  ASSERT_NE(rat, nullptr);
  const std::string bite =
      world->Aim()->ActorDisplayName(rat->Simulation.ActorTemplateId, rat->Simulation.SourceOriginalClassId,
                                     rat->StableInstanceId()) +
      " strikes you.";

  const std::size_t before = frame.Messages().Messages().size();
  EnemyEffects& enemies = controller->GetEnemyEffects();
  enemies.ReceiveEnemyImpact(*rat, 1);
  Step();
  enemies.ReceiveEnemyImpact(*rat, 1);
  Step();
  enemies.ReceiveEnemyImpact(*rat, controller->GetSession().RequireState().Player.Health);
  ASSERT_FALSE(controller->GetSession().RequireState().Player.Alive);
  Step();
  const std::vector<std::string> told(
      frame.Messages().Messages().begin() + static_cast<std::ptrdiff_t>(before),
      frame.Messages().Messages().end());
  EXPECT_EQ(told, (std::vector<std::string>{bite + " (x3)", "You have died."})) << Join(told, " | ");
  Step();
  EXPECT_EQ(frame.Messages().Messages().size(), before + 2);
}

// The rat's killing blow stays on the view with its line for two seconds before the death's panel opens:
// the world holds still, the keys open nothing, and no line leaves the box meanwhile.
TEST_F(GameplayMessagesTest, TheKillingBlowStaysOnTheStillViewBeforeTheDeathsPanel) {
  NewGame(30);
  VuldoStartingDungeonPlayableController* controller = world->Controller();
  ASSERT_NE(controller, nullptr);
  frame.BindWorld(world->Gameplay(), world->Rig());
  Step();
  controller->GetSession().Rpg->PermanentConditionImmunities = {0, 2};
  VuldoPopulationActorRuntime* rat = nullptr;
  for (VuldoPopulationActorRuntime* actor : controller->Map()->LiveActors())
    if (rat == nullptr && actor->FoundationState() != nullptr && actor->FoundationState()->HostileBehavior)
      rat = actor;
  ASSERT_NE(rat, nullptr);
  // Each frame the inventory's key goes down, as a player's hand still at the keys would press it.
  const auto step_pressing_inventory = [&] {
    input.BeginFrame();
    input.OnKeyDown(engine::KeyFromName("I"), false);
    router.BeginFrame(frame_number + 1, 1.0 / 60.0, settings, VuldoBindingContextV01::Gameplay);
    Step();
    input.OnKeyUp(engine::KeyFromName("I"));
  };

  // A line told six and a half seconds before the death, whose eight seconds run out during the hold.
  constexpr const char* Caught = "Caught picking the lock!";
  ASSERT_TRUE(frame.Messages().AddMessage(Caught));
  frame_number += 390;
  Step();

  controller->GetEnemyEffects().ReceiveEnemyImpact(*rat,
                                                   controller->GetSession().RequireState().Player.Health);
  step_pressing_inventory();
  const double died = static_cast<double>(frame_number) / 60.0;
  const std::string blow = frame.Messages().Messages().at(frame.Messages().Messages().size() - 2);
  EXPECT_NE(blow.find("strikes you."), std::string::npos) << blow;
  const auto clock = [&] {
    const VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
    return std::pair(map.WorldMinutes, map.SourcePitTicksSinceMinute);
  };
  const auto held_clock = clock();
  while (static_cast<double>(frame_number + 1) / 60.0 - died < GameplayFrame::KillingBlowSeconds) {
    step_pressing_inventory();
    SCOPED_TRACE(frame_number);
    ASSERT_FALSE(frame.Panels().AnyOpen()) << frame.Panels().ActivePanel();
    EXPECT_TRUE(controller->GetSession().SimulationFrozen);
    ASSERT_GE(frame.Messages().Messages().size(), 2u);
    EXPECT_EQ(frame.Messages().Messages().end()[-2], blow);
    EXPECT_EQ(frame.Messages().Messages().back(), "You have died.");
    EXPECT_EQ(frame.Messages().Messages().front(), Caught);
  }
  EXPECT_EQ(clock(), held_clock) << "the world clock held";
  Step();
  EXPECT_TRUE(frame.Panels().IsOpen(PanelId::Death));
  EXPECT_NEAR(static_cast<double>(frame_number) / 60.0 - died, GameplayFrame::KillingBlowSeconds, 1.0 / 60.0);
}

// "A key is required." belongs to the interaction with the locked door, not to a transaction of its own:
// the weapon readied and sheathed before it have taken the status messages' first transactions.
TEST_F(GameplayMessagesTest, ALockedDoorsMessageBelongsToTheInteractionThatMetIt) {
  NewGame();
  VuldoStartingDungeonPlayableController* controller = world->Controller();
  ASSERT_NE(controller, nullptr);
  frame.BindWorld(world->Gameplay(), world->Rig());
  Step();
  for (const char* status : {"WEAPON READY", "WEAPON SHEATHED"}) {
    controller->GetSession().Status = status;
    Step();
  }

  ASSERT_TRUE(FaceTheLockedDoor(*controller).has_value());

  // Two interactions with the door, the weapon readied between them: each tells once that a key is needed,
  // under its own transaction.
  VuldoPlayerAimV01& aim = *world->Aim();
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    const std::int64_t before = aim.InteractionTransactionCount();
    aim.TryInteract(false);
    ASSERT_EQ(aim.InteractionTransactionCount(), before + 1) << "the door was not in reach";
    ASSERT_EQ(controller->GetSession().Status, "LOCKED");
    Step();
    ASSERT_FALSE(frame.Messages().Messages().empty());
    EXPECT_EQ(frame.Messages().Messages().back(), "A key is required.");
    const VuldoPlayerMessageEventV03& told = frame.Messages().Events().Events().back();
    EXPECT_EQ(told.MessageType, VuldoPlayerMessageTypeV03::RubyRequired);
    EXPECT_EQ(told.OwningActionTransactionId, aim.InteractionTransactionCount());
    controller->GetSession().Status = "WEAPON READY";
    Step();
  }
}

// A creature killed by magic dies where the spell's records meet the creatures; the status that follows
// in the same frame may be the spell's impact, or the same words as the kill before.
TEST_F(GameplayMessagesTest, EveryKillTellsTheExperienceItEarned) {
  NewGame();
  VuldoStartingDungeonPlayableController* controller = world->Controller();
  ASSERT_NE(controller, nullptr);
  // The rules and the engines' records that award the experience, as entering a game with rules binds them.
  controller->BindUniversalProductState(&testing::TestRuleRegistry(), &session.game->Universal.Engines);
  frame.BindWorld(world->Gameplay(), world->Rig());
  Step();
  Session& record = controller->GetSession();
  ASSERT_NE(record.Engines, nullptr);
  std::vector<VuldoPopulationActorRuntime*> creatures;
  for (VuldoPopulationActorRuntime* actor : controller->Map()->LiveActors())
    if (actor->FoundationState() != nullptr && actor->FoundationState()->Alive() &&
        actor->FoundationState()->HostileBehavior)
      creatures.push_back(actor);

  struct Case {
    const char* kill;
    // What the rest of the frame sets after the kill; none leaves the kill's own status.
    const char* later_status;
  };
  const Case cases[] = {
      {"a kill whose status stands", nullptr},
      {"a kill of the same worth right after", nullptr},
      {"a missile's kill", "SPELL IMPACT \u2014 APPLIED"},
  };
  ASSERT_GE(creatures.size(), std::size(cases)) << controller->Map()->LiveActors().size() << " on the map";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].kill);
    VuldoActorRuntimeStateV01& creature = *creatures[i]->FoundationState();
    creature.SourceExperienceReward = 5;
    // A creature beside the player that has seen it takes one of the dungeon's places and wakes.
    creature.Position = controller->View().PlayerPoint();
    creature.TargetAcquired = true;
    controller->SynchronizePlayerTransformProjection();
    ASSERT_TRUE(creatures[i]->GetNode().ActiveInHierarchy());
    // The creature's spell record at no health: the magic's damage reaches it.
    VuldoGlobalRpgStateV01& spell_record = record.Engines->ActorRpgStates[creatures[i]->StableInstanceId()];
    spell_record.Health = 0;
    spell_record.Derived.MaximumHealth = creature.MaximumHealth;
    const auto& events = frame.Messages().Events().Events();
    const std::int64_t seen = events.empty() ? 0 : events.back().MessageEventId;
    controller->GetRest().AdvanceActorSpellEffects(1);
    ASSERT_FALSE(creature.Alive());
    if (cases[i].later_status != nullptr) record.Status = cases[i].later_status;
    Step();
    Step();
    std::vector<std::string> told;
    for (const VuldoPlayerMessageEventV03& event : frame.Messages().Events().Events())
      if (event.MessageEventId > seen) told.push_back(event.Text);
    EXPECT_EQ(told, (std::vector<std::string>{"Your foe falls.", "You gain 5 experience."}));
  }
}

// The player's own blow is told though the rest of its frame replaced its status: the experience of the
// creature it felled, or the bite of a creature that struck back at once.
TEST_F(GameplayMessagesTest, ThePlayersBlowIsToldThoughItsStatusWasReplacedInItsFrame) {
  NewGame(30);
  VuldoStartingDungeonPlayableController* controller = world->Controller();
  ASSERT_NE(controller, nullptr);
  controller->BindUniversalProductState(&testing::TestRuleRegistry(), &session.game->Universal.Engines);
  frame.BindWorld(world->Gameplay(), world->Rig());
  Step();
  Session& record = controller->GetSession();
  // No disease or paralysis, so that a bite tells one line.
  record.Rpg->PermanentConditionImmunities = {0, 2};
  PlayerCombat* combat = controller->GetCombat();
  ASSERT_NE(combat, nullptr);
  // The player stands before the dungeon's first creature, facing it, in reach of a swing.
  const std::vector<VuldoPopulationActorRuntime*> creatures = controller->Map()->LiveActors();
  ASSERT_FALSE(creatures.empty());
  VuldoPopulationActorRuntime* foe = creatures.front();
  world->Rig()->GetNode().SetPosition(foe->GetNode().Position() - engine::Vec3{0.0f, 0.0f, 0.6f});
  world->Rig()->SetSourceHeading(0);
  VuldoActorRuntimeStateV01& state = *foe->FoundationState();
  state.SourceExperienceReward = 5;
  // Having seen the player, it takes one of the dungeon's places and wakes.
  state.TargetAcquired = true;
  controller->SynchronizePlayerTransformProjection();
  const std::string bite =
      world->Aim()->ActorDisplayName(foe->Simulation.ActorTemplateId, foe->Simulation.SourceOriginalClassId,
                                     foe->StableInstanceId()) +
      " strikes you.";
  ASSERT_FALSE(combat->AcquireMeleeStrikeRecipients(PlayerCombat::MeleeRangeStored).empty());

  struct Case {
    const char* blow;
    bool hit;
    // The foe's health before the blow: 1 falls to any hit.
    std::int32_t health;
    // The foe bites back in the blow's frame.
    bool bitten;
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"a hit whose status stands", true, 1000, false, {"You strike your foe."}},
      {"a hit, then a bite", true, 1000, true, {bite, "You strike your foe."}},
      {"a miss, then a bite", false, 1000, true, {bite, "You miss your foe."}},
      {"a hit that fells the foe",
       true,
       1,
       false,
       {"You strike your foe.", "Your foe falls.", "You gain 5 experience."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blow);
    state.Health = c.health;
    state.MaximumHealth = std::max(state.MaximumHealth, c.health);
    // Swings until one has the outcome wanted; the others are told in their own frames.
    std::optional<std::vector<std::string>> told;
    for (int swing = 0; swing < 60 && !told; ++swing) {
      record.RequireState().Player.Fatigue = 100;
      record.RequireState().Player.WeaponState = VuldoWeaponState::ReadyIdle;
      ASSERT_TRUE(combat->BeginAttack(VuldoAttackFamilyV02::ForwardThrust));
      Step();
      const auto& events = frame.Messages().Events().Events();
      const std::int64_t seen = events.empty() ? 0 : events.back().MessageEventId;
      for (int tick = 0; tick < 100 && !controller->PlayerAttack().ImpactCommitted; ++tick)
        combat->AdvanceAttack(0.05);
      ASSERT_TRUE(controller->PlayerAttack().ImpactCommitted);
      const bool hit = combat->LastPlayerStrikeHitCount > 0;
      if (hit == c.hit && c.bitten) controller->GetEnemyEffects().ReceiveEnemyImpact(*foe, 1);
      Step();
      Step();
      if (hit == c.hit) {
        told.emplace();
        for (const VuldoPlayerMessageEventV03& event : frame.Messages().Events().Events())
          if (event.MessageEventId > seen) told->push_back(event.Text);
      }
      for (int tick = 0; tick < 100 && controller->PlayerAttack().State != VuldoWeaponState::ReadyIdle;
           ++tick)
        combat->AdvanceAttack(0.25);
    }
    ASSERT_TRUE(told.has_value()) << "no swing of sixty had the outcome";
    EXPECT_EQ(*told, c.told) << Join(*told, " | ");
  }
}

// A theft whose result leaves the status as the one before is still told, so that the message box counts
// the tries on one line, though the runtime's status never changed between them.
TEST_F(GameplayMessagesTest, ATheftFailedTwiceInARowIsOneLineCountedTwice) {
  NewGame();
  VuldoStartingDungeonPlayableController* controller = world->Controller();
  ASSERT_NE(controller, nullptr);
  controller->BindUniversalProductState(&testing::TestRuleRegistry(), &session.game->Universal.Engines);
  frame.BindWorld(world->Gameplay(), world->Rig());
  Step();
  Session& record = controller->GetSession();
  VuldoPopulationInteractionRuntime citizen;
  citizen.Kind = VuldoPopulationInteractionKind::CitizenNpc;
  citizen.StableInstanceId = "MAP:passer-by";
  const std::size_t before = frame.Messages().Messages().size();
  for (int attempt = 0; attempt < 2; ++attempt) {
    controller->GetTheft().HandleStealInteraction(&citizen);
    // The rules' roll, the same both times: a dungeon's pocket is refused before any roll.
    record.Status = "PICKPOCKET_FAILED_UNNOTICED";
    Step();
    Step();
  }
  const std::vector<std::string>& lines = frame.Messages().Messages();
  ASSERT_EQ(lines.size(), before + 1) << Join(lines, " | ");
  EXPECT_EQ(lines.back(), "You fail to pick the pocket. (x2)");
  // A status that merely stands is told once.
  Step();
  EXPECT_EQ(frame.Messages().Messages().back(), "You fail to pick the pocket. (x2)");
}

// The runtime's answer to a try is told again when the try meets it again straight after, though the status
// never changed between them, so that the message box counts it: a player who presses again sees an answer.
TEST_F(GameplayMessagesTest, AnAnswerMetAgainInARowIsCountedOnItsLine) {
  struct Case {
    const char* name;
    std::function<void(VuldoStartingDungeonPlayableController&)> try_once;
    std::vector<std::string> told;
  };
  VuldoPlayerAimV01* aim = nullptr;
  std::int32_t door = -1;
  const std::vector<Case> cases = {
      {"the locked door pressed again",
       [&](VuldoStartingDungeonPlayableController&) { aim->TryInteract(false); },
       {"A key is required. (x3)"}},
      {"its lock tried again in steal mode",
       [&](VuldoStartingDungeonPlayableController& controller) {
         // A lock far beyond the character's skill, which a try fails unless it rolls 0, as the test
         // character's generator does from its state 0; from this state it rolls more.
         controller.GetDoors().RequireDoorState(door).LockLevel = 100;
         controller.GetSession().Rpg->RngState = 0x2545F491;
         aim->TryInteract(true);
       },
       {"You fail to pick the lock.", "You have already tried this lock. (x2)"}},
      {"an attack with no fatigue left",
       [](VuldoStartingDungeonPlayableController& controller) {
         controller.GetSession().RequireState().Player.Fatigue = 0;
         ASSERT_NE(controller.GetCombat(), nullptr);
         EXPECT_FALSE(controller.GetCombat()->BeginAttack());
       },
       {"You are too exhausted to attack. (x3)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewGame();
    VuldoStartingDungeonPlayableController* controller = world->Controller();
    ASSERT_NE(controller, nullptr);
    controller->BindUniversalProductState(&testing::TestRuleRegistry(), &session.game->Universal.Engines);
    frame.BindWorld(world->Gameplay(), world->Rig());
    Step();
    const std::optional<std::int32_t> locked = FaceTheLockedDoor(*controller);
    ASSERT_TRUE(locked.has_value());
    door = *locked;
    aim = world->Aim();
    const std::size_t before = frame.Messages().Messages().size();
    for (int attempt = 0; attempt < 3; ++attempt) {
      c.try_once(*controller);
      Step();
      Step();
    }
    // A status that merely stands is told once.
    Step();
    const std::vector<std::string>& lines = frame.Messages().Messages();
    ASSERT_GE(lines.size(), before);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
              c.told)
        << Join(lines, " | ");
  }
}

// The wheel moves the walking speed a step a notch, keeps it, and the message box tells the speed chosen, on
// one line for several notches; at the fastest a notch further changes nothing and tells nothing.
TEST_F(GameplayMessagesTest, TheWheelTellsTheSpeedItChose) {
  NewGame(30);
  VuldoGameSettingsV01 chosen;
  std::vector<std::int32_t> kept;
  GameplayFrame wheeled{GameplayFrame::Services{.Session = &session,
                                                .Input = &router,
                                                .Polled = &input,
                                                .World = world.get(),
                                                .SetSpeedTier = [&](std::int32_t tier) {
                                                  kept.push_back(tier);
                                                  chosen.SelectedMovementSpeedTier = tier;
                                                }}};
  wheeled.BindWorld(world->Gameplay(), world->Rig());
  // Play as the classic controls take it, the pointer over the view's zones.
  session.InputState = VuldoGameplayInputStateV03::GameplayCursorZones;
  const auto step = [&](float notches) {
    input.BeginFrame();
    if (notches != 0.0f) input.OnWheel(notches);
    ++frame_number;
    const double now = static_cast<double>(frame_number) / 60.0;
    router.BeginFrame(frame_number, 1.0 / 60.0, chosen, VuldoBindingContextV01::Gameplay);
    wheeled.Frame(chosen, frame_number, 1.0 / 60.0, now, now, nullptr, 640, 400);
  };
  step(0.0f);
  step(0.0f);
  const std::size_t before = wheeled.Messages().Messages().size();
  ASSERT_EQ(chosen.SelectedMovementSpeedTier, VuldoGameSettingsV01::FastestMovementSpeedTier);
  step(1.0f);
  EXPECT_TRUE(kept.empty()) << "faster than the fastest";
  EXPECT_EQ(wheeled.Messages().Messages().size(), before);
  for (int notch = 0; notch < 3; ++notch) {
    step(-1.0f);
    step(0.0f);
  }
  EXPECT_EQ(kept, (std::vector<std::int32_t>{7, 6, 5}));
  const std::vector<std::string>& lines = wheeled.Messages().Messages();
  ASSERT_EQ(lines.size(), before + 1) << Join(lines, " | ");
  EXPECT_EQ(lines.back(), "Speed: 5 of 8.");
}

// A map left behind takes its fight with it: the blows told there go, and a blow struck in the frame of
// leaving, still the runtime's unread status, is never told on the next map; no glow of either shows there.
// The kill, the key and the lines of the arrival stay.
TEST_F(GameplayMessagesTest, TheBlowsOfAMapLeftBehindDoNotFollowThePlayer) {
  NewGame(30);
  VuldoStartingDungeonPlayableController* controller = world->Controller();
  ASSERT_NE(controller, nullptr);
  controller->BindUniversalProductState(&testing::TestRuleRegistry(), &session.game->Universal.Engines);
  frame.BindWorld(world->Gameplay(), world->Rig());
  Step();
  Session& record = controller->GetSession();
  EnemyEffects& enemies = controller->GetEnemyEffects();
  enemies.LastEnemyImpactActorTemplateId = "VULDO-ACTOR-GIANT-RAT-V01";
  enemies.LastEnemyImpactOriginalClassId = -1;

  // A creature beside the player falls to magic, as a kill is told.
  VuldoPopulationActorRuntime* creature = nullptr;
  for (VuldoPopulationActorRuntime* actor : controller->Map()->LiveActors())
    if (creature == nullptr && actor->FoundationState() != nullptr && actor->FoundationState()->Alive() &&
        actor->FoundationState()->HostileBehavior)
      creature = actor;
  ASSERT_NE(creature, nullptr);
  VuldoActorRuntimeStateV01& state = *creature->FoundationState();
  state.SourceExperienceReward = 5;
  state.Position = controller->View().PlayerPoint();
  state.TargetAcquired = true;
  controller->SynchronizePlayerTransformProjection();
  VuldoGlobalRpgStateV01& spell_record = record.Engines->ActorRpgStates[creature->StableInstanceId()];
  spell_record.Health = 0;
  spell_record.Derived.MaximumHealth = state.MaximumHealth;
  controller->GetRest().AdvanceActorSpellEffects(1);
  ASSERT_FALSE(state.Alive());
  Step();

  const auto blow = [](const std::string& line) {
    return line == "Giant Rat strikes you." || line == "You miss your foe.";
  };
  const struct {
    const char* way;
    std::function<VuldoMapTransitionRuntimeV01*()> exit;
    std::size_t arrival_lines;
  } cases[] = {
      {"the gate out of the dungeon",
       [&]() -> VuldoMapTransitionRuntimeV01* {
         for (VuldoMapTransitionRuntimeV01* runtime : Transitions())
           if (runtime->Binding().TransitionId == VuldoStartingDungeonShiftGateIdentityV01::TransitionId)
             return runtime;
         return nullptr;
       },
       0},
      {"a shop's door, whose name is told on entering",
       [&] {
         // The citizens' context knows the shop, as the quests' refresh binds it after the transition.
         const std::string town = world->Loader()->CurrentMapId();
         quests.Refresh = [this, town] {
           Conversation& talk = world->Controller()->GetConversation();
           talk.ClearCitizenDirectionsParentContext();
           BindCitizenDirectionsFromInterior(talk, *world->Gameplay()->Settlements(), *world->Loader(),
                                             session.game->Universal.WorldRuntime,
                                             world->Loader()->CurrentMapId(), town);
         };
         VuldoMapTransitionRuntimeV01* door = Entrance("EQUIP");
         if (door != nullptr) door->SelectInteractionApproach(ProxyOf(door->Binding().TransitionId));
         return door;
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    for (const char* status : {"ENEMY IMPACT \u2014 3 DAMAGE", "KEY PICKED UP", "PLAYER MISS"}) {
      record.Status = status;
      Step();
    }
    ASSERT_GT(std::ranges::count_if(frame.Messages().Messages(), blow), 0);
    std::vector<std::string> kept = frame.Messages().Messages();
    std::erase_if(kept, blow);
    // The rat bites from ahead, and the picture lights its glow.
    const auto glow = [&] {
      const engine::Camera* camera = scene.MainCamera();
      EXPECT_NE(camera, nullptr);
      if (camera == nullptr) return BlowSign::Glow{};
      return frame.BlowGlow(*camera, {0.0f, 0.0f, 640.0f, 294.0f}, 640.0f, 400.0f,
                            static_cast<double>(frame_number) / 60.0);
    };
    const auto bite = [&] {
      const engine::Node& eye = scene.MainCamera()->GetNode();
      EnemyEffects& striker = world->Controller()->GetEnemyEffects();
      striker.LastEnemyImpactPosition = eye.Position() + eye.Forward() * 2.0f;
      striker.LastEnemyImpactPicture = striker.LastEnemyImpactPosition;
      ++striker.EnemyImpactCount;
    };
    bite();
    ASSERT_TRUE(glow().Any());
    // The frame of leaving: the rat bites once more as the player steps through, after the picture.
    bite();
    record.Status = "ENEMY IMPACT \u2014 4 DAMAGE";
    const std::string left = world->Loader()->CurrentMapId();
    VuldoMapTransitionRuntimeV01* exit = c.exit();
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(Use(*exit));
    ASSERT_NE(world->Loader()->CurrentMapId(), left) << session.Status;
    // Neither the glow of the bite before nor that of the bite in the frame of leaving shows on arrival,
    // in the first picture or after the step.
    EXPECT_FALSE(glow().Any());
    Step();
    EXPECT_FALSE(glow().Any());
    // The arrival's line takes the room of the blows, under the lines kept.
    std::vector<std::string> lines = frame.Messages().Messages();
    ASSERT_EQ(lines.size(), kept.size() + c.arrival_lines) << Join(lines, " | ");
    lines.resize(kept.size());
    EXPECT_EQ(lines, kept);
  }
}

// A save told "Game saved." while the save screen stood over the play; the player, back in play after a
// while, must still read it. The line's own time counts only once the screen is gone.
TEST_F(WorldFlowTest, ALineToldUnderAPanelIsStillThereWhenThePanelCloses) {
  // A living character, whose world's clock stands still: the lines go by real time, and no minute's work
  // runs. A dead one's killing blow would hold the world and then open the death's panel.
  NewGame(30);
  frame.BindWorld(world->Gameplay(), world->Rig());
  const VuldoGameSettingsV01 settings;
  std::int64_t frame_number = 0;
  double now = 0.0;
  const auto run = [&](double seconds) {
    for (const double until = now + seconds; now < until;) {
      now += 0.25;
      frame.Frame(settings, ++frame_number, 0.0, now, now, nullptr, 640, 400);
    }
  };
  const auto shown = [&] {
    const std::vector<std::string>& lines = frame.Messages().Messages();
    return std::find(lines.begin(), lines.end(), "Game saved.") != lines.end();
  };
  struct Case {
    std::string_view panel;  // empty: no panel
    double under;            // seconds with the panel open after the line
  };
  const Case cases[] = {{"", 0.0}, {PanelId::SaveLoad, 30.0}, {PanelId::Journal, 12.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.panel));
    run(0.25);
    // The new game's own notices are put away first.
    if (frame.Panels().AnyOpen()) frame.Panels().CloseSourcePanel();
    if (!c.panel.empty()) frame.Panels().TogglePanel(c.panel);
    frame.Messages().AddMessage("Game saved.");
    run(c.under);
    if (!c.panel.empty()) frame.Panels().CloseSourcePanel();
    ASSERT_FALSE(frame.Panels().AnyOpen());
    EXPECT_TRUE(shown());
    run(MessageLog::LeastReadingSeconds - 1.0);
    EXPECT_TRUE(shown()) << "the line went before its time in play";
    run(2.0);
    EXPECT_FALSE(shown()) << "the line outstayed its time";
  }
}

}  // namespace
}  // namespace vuldo
