// The controller bound by the game's map loader to the sample world's starting dungeon: what a bind builds,
// what a capture keeps and what comes back when the player returns from a town.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/input/input_state.h"
#include "gameplay/actors/encounters.h"
#include "gameplay/combat/player_combat.h"
#include "rules/play/map_persistence.h"
#include "rules/rpg/spellbook_texts.h"
#include "sample_dungeon.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/door_set.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

constexpr std::string_view Town = "VULDO-MAP-LOCATION-P03-S14";
// Level ids are this id with ":L000" appended, and the ids of drops and actors start with the
// level id in turn.
constexpr std::string_view StartingDungeon = "VULDO-MAP-STARTING-DUNGEON-0001";

// Each test begins with AdoptStartingDungeon, which leaves the controller bound but not enabled.
// State() is asked for again after a Load or a reset, because the session may then hold another
// record.
class MapBindingTest : public SampleDungeonTest {
 protected:
};

// Checks the record against the scene it was built from: actors, corpses, doors and generator. The
// enable step comes last because the earlier checks describe a map that is bound and still idle.
TEST_F(MapBindingTest, ABindBuildsTheRecordFromTheScene) {
  AdoptStartingDungeon();
  ASSERT_TRUE(controller->HasCompleteActiveMapBinding());
  const BoundMap& map = *controller->Map();
  EXPECT_EQ(controller->ActiveMapId(), StartingDungeon);
  EXPECT_EQ(controller->ActiveLevelId(), std::string(StartingDungeon) + ":L000");
  EXPECT_TRUE(controller->UsesDungeonCreatureSlots());
  // Bound but not enabled until the shell asks.
  EXPECT_FALSE(controller->Enabled());

  const VuldoStartingDungeonStateV01& state = State();
  const std::vector<VuldoPopulationActorRuntime*> actors = map.LiveActors();
  // An empty list would count as sorted and would skip the loop below, so it has to be ruled out
  // first.
  ASSERT_FALSE(actors.empty());
  EXPECT_TRUE(std::is_sorted(actors.begin(), actors.end(), [](const auto* a, const auto* b) {
    return a->StableInstanceId() < b->StableInstanceId();
  }));
  // The record holds the actors' live states, not copies, and one corpse container each.
  ASSERT_EQ(state.Actors.size(), actors.size());
  // The two lists are compared index by index, so the record must keep the actors in the same
  // order as LiveActors, sorted by stable id.
  for (std::size_t i = 0; i < actors.size(); ++i) {
    // Compares addresses: a change of health made through the record is then seen by the actor in
    // the scene, and the other way round.
    EXPECT_EQ(state.Actors[i].get(), actors[i]->FoundationState().get());
    const VuldoContainerInstanceV01* corpse =
        state.ItemRuntime.FindContainer(actors[i]->StableInstanceId() + ":corpse");
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(corpse->Kind, VuldoContainerKindV01::EnemyCorpse);
    EXPECT_EQ(corpse->LootTableId, "VULDO-CREATURE-LOOT-" + actors[i]->Simulation.ActorTemplateId);
    EXPECT_EQ(corpse->MapGenerationId, 1);
  }
  const NormalizedMapDoorSet* doors = DoorSetOf(*map.Builder.Get());
  ASSERT_NE(doors, nullptr);
  EXPECT_EQ(state.Doors.size(), static_cast<std::size_t>(doors->DoorCount()));
  // The persistent state takes the controller's generator on a fresh bind.
  EXPECT_EQ(map.Persistent->RngState, state.RngState);

  controller->EnableBoundGameplayRuntime();
  // The count rises to 1 on the first enable. The second call is refused with an error instead of
  // being ignored, so a caller must not enable twice within one binding.
  EXPECT_EQ(controller->GameplayEnableCountSinceUnboundReset, 1);
  EXPECT_VULDO_ERROR(controller->EnableBoundGameplayRuntime(), ErrorKind::InvalidOperation,
                     "PLAYABLE_RUNTIME_ALREADY_ENABLED");
}

// Changes one door, one actor, its corpse and the floor of the level, leaves for a town and
// returns. The first Load has to capture the dungeon into world.Maps and the second has to lay
// that capture over a newly built scene.
TEST_F(MapBindingTest, WhatWasLeftIsThereAfterATownAndBack) {
  AdoptStartingDungeon();
  controller->EnableBoundGameplayRuntime();
  VuldoStartingDungeonStateV01& state = State();
  ASSERT_FALSE(state.Doors.empty());
  ASSERT_FALSE(state.Actors.empty());
  // The ids are copied as strings, since they must outlast the record they come from and find the
  // same objects in the next one.
  const std::string door_id = state.Doors.front().StableDoorId;
  const std::string actor_id = state.Actors.front()->StableInstanceId;
  state.Doors.front().Locked = false;
  state.Doors.front().Open = true;
  // A health of 1 serves as the mark that is looked for after the return.
  state.Actors.front()->Health = 1;
  VuldoContainerInstanceV01& corpse = *state.ItemRuntime.FindContainer(actor_id + ":corpse");
  corpse.Looted = true;
  corpse.Opened = true;
  // The drop is stamped with generation 1, the one it was made in, so that the check after the
  // return can follow the change of stamp.
  state.ItemRuntime.WorldItems.push_back(VuldoWorldItemInstanceV01{
      .StableInstanceId = std::string(StartingDungeon) + ":L000:drop:1",
      .WorldGenerationId = 1,
      .MapGenerationId = 1,
      .MapId = std::string(StartingDungeon),
      .LevelId = std::string(StartingDungeon) + ":L000",
      .SourceRecord = "PLAYER_DROP",
      .Item = VuldoItemInstanceV01{.ItemInstanceId = "drop-1",
                                   .ItemDefinitionId = "VULDO-ITEM-WEAPON-STAFF-V01"}});
  // Read before leaving, so that the capture made by the Load is the only thing that may raise it:
  // exactly one mutation for one departure.
  const std::int64_t mutations = world.RequireCurrent().MutationSequence;
  // Guard ids are given once each; a bind must not start them again.
  controller->GetSession().GuardEventSequence = 5;

  Load(Town, false, 2);
  EXPECT_EQ(controller->ActiveMapId(), Town);
  // The dungeon is no longer current here; its state is found by map id among the world's maps,
  // and at() throws if it was not kept.
  const VuldoPersistentMapStateV01& saved = world.Maps.at(std::string(StartingDungeon));
  EXPECT_EQ(saved.MutationSequence, mutations + 1);
  EXPECT_TRUE(saved.ActorStateById.contains(actor_id));
  EXPECT_TRUE(saved.DoorStateById.contains(door_id));

  Load(StartingDungeon, true, 3);
  ASSERT_EQ(controller->ActiveMapId(), StartingDungeon);
  VuldoStartingDungeonStateV01& back = State();
  // Looked up by id and not taken from the front, so the test does not depend on the order of the
  // rebuilt list.
  const auto door = std::find_if(back.Doors.begin(), back.Doors.end(),
                                 [&](const auto& d) { return d.StableDoorId == door_id; });
  ASSERT_NE(door, back.Doors.end());
  EXPECT_FALSE(door->Locked);
  const auto actor = std::find_if(back.Actors.begin(), back.Actors.end(),
                                  [&](const auto& a) { return a->StableInstanceId == actor_id; });
  ASSERT_NE(actor, back.Actors.end());
  EXPECT_EQ((*actor)->Health, 1);
  const VuldoContainerInstanceV01* restored = back.ItemRuntime.FindContainer(actor_id + ":corpse");
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->Looted);
  // The dropped item comes back, under the map's new generation.
  const VuldoWorldItemInstanceV01* drop =
      back.ItemRuntime.FindWorldItem(std::string(StartingDungeon) + ":L000:drop:1");
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->Item.ItemDefinitionId, "VULDO-ITEM-WEAPON-STAFF-V01");
  EXPECT_EQ(drop->MapGenerationId, world.RequireCurrent().MapGenerationId);
  // The session counter has passed through two binds, town and dungeon, and still has the value
  // set before them.
  EXPECT_EQ(controller->GetSession().GuardEventSequence, 5);
  // It lies in the scene again, as the dropped-equipment flat, to be picked up.
  EXPECT_EQ(controller->GetInventory().MaterializedDropCount(), 1u);
  // An unbind takes it out of the scene and keeps it in the record.
  controller->UnbindActiveMapRuntime();
  // Being in the scene and being in the record are separate: the count of materialized drops falls
  // to 0 while the next check still finds the item.
  EXPECT_EQ(controller->GetInventory().MaterializedDropCount(), 0u);
  EXPECT_NE(State().ItemRuntime.FindWorldItem(std::string(StartingDungeon) + ":L000:drop:1"), nullptr);
}

// Follows the projection from scene to record over two frames, then unbinds and checks that what
// depends on the map root is refused.
TEST_F(MapBindingTest, EachFrameProjectsThePlayerAndTheGenerator) {
  AdoptStartingDungeon();
  controller->EnableBoundGameplayRuntime();
  // The first frame starts the controller, seeding its generator from the record.
  clock.Advance(std::chrono::milliseconds(33));
  scene.RunFrame();
  EXPECT_EQ(controller->GetSession().Status,
            "PLAYABLE RUNTIME READY — F7 RESUME AI — Q READY WEAPON — RMB ATTACK — E INTERACT");
  player->SetPosition(player->Position() + engine::Vec3{1.0f, 0.0f, 0.0f});
  // A full turn is 512 heading units, so 90 degrees must arrive in the record as 90 / 360 * 512 =
  // 128.
  player->SetEulerAngles({0.0f, 90.0f, 0.0f});
  Session& session = controller->GetSession();
  // One draw is made on a copy, which then replaces the session's generator. The record must end
  // with exactly this state and count, so the frame has to copy the generator out without drawing
  // from it.
  VuldoRuntimeRng drawn = session.DrawCopy();
  drawn.NextUInt16();
  session.Rng = drawn;
  clock.Advance(std::chrono::milliseconds(33));
  scene.RunFrame();
  const VuldoStartingDungeonStateV01& state = State();
  EXPECT_EQ(state.Player.Position, controller->View().PlayerPoint());
  EXPECT_EQ(state.Player.FacingHeading, 128);
  EXPECT_EQ(state.RngState, drawn.State);
  EXPECT_EQ(state.RngConsumptionCount, drawn.ConsumptionCount);
  // The frame gave the dungeon's creatures their slots: never more than eight awake.
  ASSERT_NE(controller->GetEncounters(), nullptr);
  // The bound is checked on HeldSlotCount, whatever the number of live actors; both figures are
  // printed because the sample decides how many want a slot.
  EXPECT_LE(controller->GetEncounters()->HeldSlotCount(), 8);
  std::cerr << "creature slots held: " << controller->GetEncounters()->HeldSlotCount() << " of "
            << controller->Map()->LiveActors().size() << " actors\n";

  controller->UnbindActiveMapRuntime();
  EXPECT_FALSE(controller->HasCompleteActiveMapBinding());
  EXPECT_FALSE(controller->Enabled());
  // The player's point is measured from the map's root, so without a binding there is no answer
  // and the view raises an error instead of returning a default.
  EXPECT_VULDO_ERROR(controller->View().PlayerPoint(), ErrorKind::InvalidOperation,
                     "PLAYER_COORDINATE_MAP_ROOT_REQUIRED");
  // Enabling depends on a complete binding, so after an unbind the refusal is a different one from
  // that for enabling twice.
  EXPECT_VULDO_ERROR(controller->EnableBoundGameplayRuntime(), ErrorKind::InvalidOperation,
                     "PLAYABLE_RUNTIME_COMPLETE_MAP_BINDING_REQUIRED");
}

TEST_F(MapBindingTest, EachFramePushesTheDarknessOutByThePlayersLightSpellWhileItLasts) {
  AdoptStartingDungeon();
  controller->EnableBoundGameplayRuntime();
  VuldoGlobalRpgStateV01 rpg;
  controller->GetSession().Rpg = &rpg;
  // Starts from -1, a value the frame has to overwrite. Starting from 0 would let a frame that
  // writes nothing pass the next check.
  Globals().SetFloat("_VuldoPlayerSpellLightEnd", -1.0f);
  clock.Advance(std::chrono::milliseconds(33));
  scene.RunFrame();
  EXPECT_EQ(Globals().GetFloat("_VuldoPlayerSpellLightEnd"), 0.0f);
  // Magnitude 2 reaches 1024 classic units, eight cells.
  VuldoActiveSpellEffectV01 light;
  light.EffectId = 17;
  light.Magnitude = 2;
  light.RemainingTicks = 60;
  light.SourceKind = std::string(VuldoLightRuntimeV01::PlayerLightSource);
  rpg.ActiveEffects.push_back(light);
  clock.Advance(std::chrono::milliseconds(33));
  scene.RunFrame();
  // 1024 units at 128 to a cell give 8.
  EXPECT_EQ(Globals().GetFloat("_VuldoPlayerSpellLightEnd"), 8.0f);
  // The effect is taken away rather than left to run out, which shows that the distance is worked
  // out anew from the active effects in each frame and not remembered.
  rpg.ActiveEffects.clear();
  clock.Advance(std::chrono::milliseconds(33));
  scene.RunFrame();
  EXPECT_EQ(Globals().GetFloat("_VuldoPlayerSpellLightEnd"), 0.0f);
  // The session holds only a pointer to the local rpg, which is destroyed when this body ends,
  // before the fixture is. The pointer is cleared so that nothing reads it during teardown.
  controller->GetSession().Rpg = nullptr;
}

// Runs in three parts on one binding: the creature's way through doors, the waking and first blow,
// and the fight to the death. The simulation stays frozen until the player has been placed, so
// nothing moves while the doors and the view are tested.
TEST_F(MapBindingTest, ACreatureOpensAnUnlockedDoorStrikesThePlayerItWokeForAndDiesFightingThem) {
  AdoptStartingDungeon();
  controller->EnableBoundGameplayRuntime();
  clock.Advance(std::chrono::milliseconds(33));
  scene.RunFrame();
  EnemyEffects& effects = controller->GetEnemyEffects();
  Doors& doors = controller->GetDoors();
  ASSERT_NE(doors.DoorSet(), nullptr);

  // Every built door either opens for a creature or, locked, stays shut; an open door answers true again.
  std::int32_t opened = 0;
  std::int32_t held = 0;
  const auto& built = doors.DoorSet()->Doors();
  for (std::int32_t index = 0; index < static_cast<std::int32_t>(built.size()); ++index) {
    const engine::BoxCollider* collider = built[static_cast<std::size_t>(index)].Collider.Get();
    // The collider is dereferenced in the calls below, so a door without one must stop the test
    // here.
    ASSERT_NE(collider, nullptr);
    VuldoDoorStateV01& door = doors.RequireDoorState(index);
    if (door.Open) continue;
    // Read before the call, so that the expected answer comes from the lock as it stood when the
    // creature tried the door.
    const bool locked = door.Locked;
    EXPECT_EQ(effects.OpenDoorForEnemy(*collider, {}), !locked) << door.StableDoorId;
    EXPECT_EQ(door.Open, !locked) << door.StableDoorId;
    if (locked) {
      ++held;
    } else {
      ++opened;
      EXPECT_TRUE(effects.OpenDoorForEnemy(*collider, {}));
    }
  }
  // The loop would also pass with no doors or with locked ones alone; this makes sure that at
  // least one was really opened.
  EXPECT_GT(opened, 0);
  std::cerr << "doors opened for a creature: " << opened << ", held by their locks: " << held << "\n";

  // The player stands beside a living creature of the dungeon, and the creatures run.
  VuldoPopulationActorRuntime* creature = nullptr;
  // Takes the first live actor that is hostile, has health left and has a negative source class
  // id. The last check of the test expects the same sign from the actor behind the last blow.
  for (VuldoPopulationActorRuntime* actor : controller->Map()->LiveActors())
    if (actor->Simulation.SourceOriginalClassId < 0 && actor->FoundationState() != nullptr &&
        actor->FoundationState()->HostileBehavior && actor->FoundationState()->Health > 0) {
      creature = actor;
      break;
    }
  ASSERT_NE(creature, nullptr);
  EXPECT_TRUE(creature->HasPlayableControllerBinding());
  // A copy of the position, so that every heading tried below places the player at the same spot.
  const VuldoPoint2 at = creature->FoundationState()->Position;
  // The player turns until the creature is in view: a creature wakes for the player it sees.
  bool facing = false;
  // Tries 512 / 32 = 16 headings, 22.5 degrees apart. The player stands 100 units to the side of
  // the creature, less than one cell of 128, and the loop ends at the first heading that shows the
  // creature.
  for (std::int32_t heading = 0; heading < 512 && !facing; heading += 32) {
    controller->RestorePlayerTransform({at.X + 100, at.Y}, heading);
    // Looks at a point 0.2 above the creature's node instead of at the node itself.
    facing = controller->View().InView(creature->GetNode().Position() + engine::Vec3{0.0f, 0.2f, 0.0f});
  }
  ASSERT_TRUE(facing);
  // Creatures act only from here on, with the player already placed and facing the chosen one.
  controller->SetSimulationFrozen(false);
  VuldoStartingDungeonStateV01& state = State();
  const std::int32_t before = state.Player.Health;
  int frames = 0;
  // Stops at the first change of health. The limit of 900 frames of 33 ms, about 30 seconds, makes
  // a creature that never strikes a failed check instead of an endless loop.
  while (frames < 900 && state.Player.Health == before) {
    clock.Advance(std::chrono::milliseconds(33));
    scene.RunFrame();
    ++frames;
  }
  std::cerr << "first blow after " << frames << " frames from " << effects.LastEnemyImpactActorTemplateId
            << ": " << controller->GetSession().Status << "\n";
  EXPECT_TRUE(creature->FoundationState()->TargetAcquired);
  EXPECT_TRUE(controller->GetEncounters()->HoldsSlot(*creature));
  EXPECT_LT(state.Player.Health, before);
  // No Rpg record is attached, so the health figures in the status are compared with those of the
  // dungeon record.
  EXPECT_EQ(controller->GetSession().Rpg, nullptr);
  // The damage is the fall in health: from 50 to 47, for instance, the text must read 3 DAMAGE and
  // HP 47. The loop has stopped in the frame of the blow, so no later message has replaced it.
  EXPECT_EQ(controller->GetSession().Status,
            "ENEMY IMPACT — " + std::to_string(before - state.Player.Health) + " DAMAGE — HP " +
                std::to_string(state.Player.Health) + "/" + std::to_string(state.Player.MaximumHealth));
  EXPECT_EQ(effects.LastEnemyImpactActorTemplateId, creature->Simulation.ActorTemplateId);
  // The player fights back until the creature lies dead.
  PlayerCombat& combat = *controller->GetCombat();
  // The weapon has to be readied before the loop, since BeginAttack is the only combat call made
  // inside it.
  combat.ToggleReady();
  int swings = 0;
  // At most 3000 frames of 33 ms, about 99 seconds of game time, and it ends as soon as the
  // creature is dead.
  for (int frame = 0; frame < 3000 && creature->FoundationState()->Alive(); ++frame) {
    // An attack is asked for in every frame, also while a swing is running. The answer tells
    // whether a new one began, so swings counts the accepted ones only.
    if (combat.BeginAttack()) ++swings;
    clock.Advance(std::chrono::milliseconds(33));
    scene.RunFrame();
  }
  std::cerr << "creature killed after " << swings << " swings: " << controller->GetSession().Status << "\n";
  EXPECT_FALSE(creature->FoundationState()->Alive());
  EXPECT_TRUE(state.Player.Alive);
  const VuldoContainerInstanceV01* corpse =
      state.ItemRuntime.FindContainer(creature->StableInstanceId() + ":corpse");
  // Its corpse waits to be searched.
  ASSERT_NE(corpse, nullptr);
  EXPECT_FALSE(corpse->Looted);
  EXPECT_LT(effects.LastEnemyImpactOriginalClassId, 0);
}

// An actor and its corpse container are each held twice, in the live record and in the persistent
// state. Forgetting has to remove all four entries, or a later bind could bring one of them back.
TEST_F(MapBindingTest, AForgottenActorLeavesNoRecordBehind) {
  AdoptStartingDungeon();
  VuldoPersistentMapStateV01& persistent = world.RequireCurrent();
  // The capture writes the entries that ForgetActor must remove; the two assertions after it prove
  // that they were there.
  controller->CaptureActiveMapState(persistent);
  const std::string id = State().Actors.front()->StableInstanceId;
  ASSERT_TRUE(persistent.ActorStateById.contains(id));
  ASSERT_TRUE(persistent.ContainerStateById.contains(id + ":corpse"));
  const std::size_t actors = State().Actors.size();

  controller->Store().ForgetActor(*controller->Map(), id);
  EXPECT_EQ(State().Actors.size(), actors - 1);
  EXPECT_EQ(State().ItemRuntime.FindContainer(id + ":corpse"), nullptr);
  EXPECT_FALSE(persistent.ActorStateById.contains(id));
  EXPECT_FALSE(persistent.ContainerStateById.contains(id + ":corpse"));

  // Capturing twice without change writes the same records and counts two mutations.
  controller->CaptureActiveMapState(persistent);
  // This has to be a copy: persistent refers to the world's own state, which the second capture
  // writes in place.
  const VuldoPersistentMapStateV01 once = persistent;
  controller->CaptureActiveMapState(persistent);
  EXPECT_EQ(persistent.ActorStateById, once.ActorStateById);
  EXPECT_EQ(persistent.ContainerStateById, once.ContainerStateById);
  // The records are equal but the sequence still rises: it counts captures, not differences.
  EXPECT_EQ(persistent.MutationSequence, once.MutationSequence + 1);
}

TEST_F(MapBindingTest, TheRigMovesToAClassicPointAndHeading) {
  AdoptStartingDungeon();
  EXPECT_EQ(&controller->View().PlayerCollisionRoot(), player);
  // A classic point has only X and Y, so the height cannot come from the target and must be kept
  // from before the move.
  const float height = player->Position().y;
  const VuldoPoint2 start = controller->View().PlayerPoint();
  // One cell along X and half a cell back along Y: unequal steps with opposite signs, so that
  // swapped axes or a lost sign would show.
  const VuldoPoint2 target{start.X + 128, start.Y - 64};
  // 384 of 512 units is three quarters of a turn, 270 degrees.
  controller->RestorePlayerTransform(target, 384);
  EXPECT_EQ(controller->View().PlayerPoint(), target);
  EXPECT_EQ(controller->View().CameraHeading(), 384);
  // The rig keeps its height and its body is on again.
  EXPECT_FLOAT_EQ(player->Position().y, height);
  EXPECT_TRUE(player->GetComponent<engine::Body>()->Enabled());
}

TEST_F(MapBindingTest, AResetWithoutProjectionLeavesThePlayerAndTheMap) {
  AdoptStartingDungeon();
  controller->EnableBoundGameplayRuntime();
  const engine::Vec3 standing = player->Position();
  const auto before = controller->GetSession().State;
  // Puts a spell in hand first, so that the reset has something to end.
  controller->GetSpellcasting().EnterSpellReadyPresentation();
  controller->ResetPlayableRuntimeWithoutMapProjection();
  EXPECT_EQ(controller->GetSession().Status, "ROOT-INDEPENDENT PLAYABLE RUNTIME RESET");
  // A spell in hand goes with the old session.
  EXPECT_FALSE(controller->GetSpellcasting().SpellPresentationActive());
  EXPECT_FALSE(controller->Enabled());
  EXPECT_EQ(controller->GameplayEnableCountSinceUnboundReset, 0);
  EXPECT_EQ(player->Position(), standing);
  const VuldoStartingDungeonStateV01& state = State();
  // The session must hold a new record, not the old one emptied, while the map stays bound and the
  // player stays in place.
  EXPECT_NE(controller->GetSession().State, before);
  // The new record is filled again from the bound scene, one entry for each live actor.
  EXPECT_EQ(state.Actors.size(), controller->Map()->LiveActors().size());
  // Every container of the level is in both forms, and no review staff without its loadout.
  for (const VuldoContainerStateV01& container : state.Containers)
    EXPECT_NE(state.ItemRuntime.FindContainer(container.StableInstanceId), nullptr)
        << container.StableInstanceId;
  EXPECT_TRUE(state.Player.Inventory.empty());
}

// Emptying the three maps of a current state imitates a save from before they existed. The bind
// must then fill them from the live record, and do so for all objects or for none.
TEST_F(MapBindingTest, AnOlderSaveMovesItsObjectsIntoThePersistentState) {
  AdoptStartingDungeon();
  VuldoPersistentMapStateV01& persistent = world.RequireCurrent();
  persistent.ActorStateById.clear();
  persistent.ContainerStateById.clear();
  persistent.ItemStateById.clear();
  const std::string id = State().Actors.front()->StableInstanceId;
  // A changed health tells the live record from a fresh one: if the bind rebuilt the actor from
  // the scene, the 2 would be lost.
  State().Actors.front()->Health = 2;
  const std::size_t actors = State().Actors.size();
  NormalizedMapPrismGenerator& builder = *controller->Map()->Builder.Get();
  VuldoPopulationCompilerRuntimeV01& population = *controller->Map()->Population.Get();

  // Binds the same builder and population again directly, without a Load, so that the emptied
  // state is what the bind meets.
  controller->BindActiveMapRuntime(builder, population, persistent, true, false, nullptr);
  EXPECT_EQ(persistent.ActorStateById.size(), actors);
  EXPECT_FALSE(persistent.ContainerStateById.empty());
  const auto actor = std::find_if(State().Actors.begin(), State().Actors.end(),
                                  [&](const auto& a) { return a->StableInstanceId == id; });
  ASSERT_NE(actor, State().Actors.end());
  EXPECT_EQ((*actor)->Health, 2);

  // A record that lists an actor the scene does not have migrates nothing.
  persistent.ActorStateById.clear();
  persistent.ContainerStateById.clear();
  persistent.ItemStateById.clear();
  // A separate object copied from a real actor, so that only its id is unknown to the scene.
  // Renaming the shared original would have renamed the scene's own actor.
  auto stranger = std::make_shared<VuldoActorRuntimeStateV01>(*State().Actors.front());
  stranger->StableInstanceId = std::string(StartingDungeon) + ":L000:anchor:monster:stranger";
  State().Actors.push_back(stranger);
  controller->BindActiveMapRuntime(builder, population, persistent, true, false, nullptr);
  // The known actors are not written either: one stranger stops the whole migration.
  EXPECT_TRUE(persistent.ActorStateById.empty());
}

TEST_F(MapBindingTest, ABindChecksBeforeItChangesAnything) {
  AdoptStartingDungeon();
  // A copy, so that the wrong map id never reaches the world's own state.
  VuldoPersistentMapStateV01 other = world.RequireCurrent();
  other.MapId = std::string(Town);
  NormalizedMapPrismGenerator& builder = *controller->Map()->Builder.Get();
  VuldoPopulationCompilerRuntimeV01& population = *controller->Map()->Population.Get();
  const auto before = controller->GetSession().State;
  const std::uint64_t epoch = controller->Map()->Epoch;
  EXPECT_VULDO_ERROR(controller->BindActiveMapRuntime(builder, population, other, true, true, nullptr),
                     ErrorKind::InvalidOperation, "ACTIVE_MAP_RUNTIME_IDENTITY_MISMATCH");
  EXPECT_EQ(controller->GetSession().State, before);
  // An unchanged epoch together with the same State shows that the refused call left the earlier
  // binding in force.
  EXPECT_EQ(controller->Map()->Epoch, epoch);
  EXPECT_FALSE(controller->Enabled());
}

TEST_F(MapBindingTest, TheReviewKeysActOnlyInTheReviewScene) {
  AdoptStartingDungeon();
  controller->EnableBoundGameplayRuntime();
  engine::InputState input;
  controller->ReviewInput = &input;
  // The keys go down between BeginFrame and the scene's frame, so that this frame finds them
  // pressed. They are released afterwards, so that the next case starts with all keys up.
  const auto press = [&](std::initializer_list<const char*> keys) {
    input.BeginFrame();
    for (const char* key : keys) input.OnKeyDown(engine::KeyFromName(key), false);
    clock.Advance(std::chrono::milliseconds(33));
    scene.RunFrame();
    for (const char* key : keys) input.OnKeyUp(engine::KeyFromName(key));
  };
  struct Case {
    bool External;
    bool Presentation;
    // Only a view of the list written in the braces. That list lives as long as the cases array,
    // because each Case is initialized in place.
    std::initializer_list<const char*> Keys;
    VuldoAttackFamilyV02 Family;
    bool Inventory;
  };
  const Case cases[] = {
      // 1 and 6 together: the highest wins.
      {false, true, {"1", "6"}, VuldoAttackFamilyV02::ForwardThrust, false},
      {false, true, {"3", "I"}, VuldoAttackFamilyV02::DiagonalDownLeft, true},
      // Without the review presentation the family keys still act, the panel keys do not.
      {false, false, {"2", "I"}, VuldoAttackFamilyV02::HorizontalRight, false},
      // The product's input comes from the shell: no key changes anything.
      {true, true, {"4", "I"}, VuldoAttackFamilyV02::ForwardThrust, false},
  };
  for (const Case& c : cases) {
    controller->ExternalProductInput = c.External;
    controller->ReviewPresentationEnabled = c.Presentation;
    // Every case starts from the same family and a closed inventory, so nothing carries over from
    // the one before. The last case expects exactly these two values back.
    controller->SelectedAttackFamily = VuldoAttackFamilyV02::ForwardThrust;
    controller->InventoryVisible = false;
    press(c.Keys);
    EXPECT_EQ(controller->SelectedAttackFamily, c.Family) << *c.Keys.begin();
    EXPECT_EQ(controller->InventoryVisible, c.Inventory) << *c.Keys.begin();
  }
}

TEST_F(MapBindingTest, TheReviewKeyEOpensTheDoorInFrontOfThePlayer) {
  AdoptStartingDungeon();
  controller->EnableBoundGameplayRuntime();
  engine::InputState input;
  controller->ReviewInput = &input;
  controller->ExternalProductInput = false;
  Doors& doors = controller->GetDoors();
  // The first door that is neither locked nor open and has a collider: a locked one would not
  // open, and the collider's bounds are needed to place the player.
  std::optional<std::int32_t> plain;
  for (std::int32_t i = 0; i < doors.DoorCount() && !plain; ++i)
    if (!doors.RequireDoorState(i).Locked && !doors.RequireDoorState(i).Open &&
        doors.DoorSet()->Doors()[i].Collider)
      plain = i;
  ASSERT_TRUE(plain.has_value());
  // Stand a metre from the leaf on its thin axis, eye level with its middle, looking at it.
  const engine::Bounds leaf = doors.DoorSet()->Doors()[*plain].Collider->WorldBounds();
  const engine::Vec3 size = leaf.Size();
  // The leaf is thin along the smaller of its two horizontal sides. With 0.1 along x and 1 along
  // z, the normal is +X.
  const engine::Vec3 normal =
      size.x < size.z ? engine::Vec3{1.0f, 0.0f, 0.0f} : engine::Vec3{0.0f, 0.0f, 1.0f};
  // One unit back from the centre against the normal, so that looking along the normal meets the
  // leaf.
  const engine::Vec3 eye = leaf.Center() - normal;
  // The eye sits 0.46875 above the rig's node, so the rig is lowered by that much to bring the eye
  // to the height of the centre.
  player->SetPosition(eye - engine::Vec3{0.0f, 0.46875f, 0.0f});
  camera->GetNode().SetRotation(engine::LookRotation(normal));

  input.BeginFrame();
  input.OnKeyDown(engine::KeyFromName("E"), false);
  clock.Advance(std::chrono::milliseconds(33));
  scene.RunFrame();
  EXPECT_EQ(controller->GetSession().Status, "DOOR OPEN");
  EXPECT_TRUE(doors.RequireDoorState(*plain).Open);
}

// A saved Attacking state has no running swing behind it after a load. If it were kept as it is,
// the weapon would wait for an end that never comes.
TEST_F(MapBindingTest, ARecordSavedInMidSwingLoadsWithAWorkingWeapon) {
  AdoptStartingDungeon();
  controller->EnableBoundGameplayRuntime();
  // A copy, so that the swing is written only into the save and the live record stays as it was.
  VuldoStartingDungeonStateV01 saved = State();
  saved.Player.WeaponState = VuldoWeaponState::Attacking;
  controller->GetReviewSave().LastSave = VuldoStartingDungeonPersistenceV01::Save(saved, false);
  controller->GetReviewSave().LoadReviewState(false);
  ASSERT_NE(controller->GetCombat(), nullptr);
  // Accepted only if the load has brought the weapon out of the saved Attacking state.
  EXPECT_TRUE(controller->GetCombat()->BeginAttack(VuldoAttackFamilyV02::VerticalChop));
  EXPECT_EQ(controller->PlayerAttack().State, VuldoWeaponState::Attacking);
}

TEST_F(MapBindingTest, TheFrameStepRunsASwingToItsEnd) {
  AdoptStartingDungeon();
  controller->EnableBoundGameplayRuntime();
  // Freezing holds the creatures still but must not stop the player's own swing.
  controller->SetSimulationFrozen(true);
  // Sets the ready state and enough fatigue directly in the record, so that the swing can begin
  // without the time needed to ready a weapon.
  State().Player.WeaponState = VuldoWeaponState::ReadyIdle;
  State().Player.Fatigue = 50;
  ASSERT_TRUE(controller->GetCombat()->BeginAttack(VuldoAttackFamilyV02::VerticalChop));
  // 0.1 s lies before the impact at 0.125 s, so the swing must still be running after this frame.
  clock.Advance(std::chrono::milliseconds(100));
  scene.RunFrame();
  EXPECT_EQ(controller->PlayerAttack().State, VuldoWeaponState::Attacking);
  // Past the impact at 0.125 s and the end at 0.3125 s.
  for (int i = 0; i < 10; ++i) {
    clock.Advance(std::chrono::milliseconds(33));
    scene.RunFrame();
  }
  EXPECT_EQ(controller->PlayerAttack().State, VuldoWeaponState::ReadyIdle);
  // The attack state and the record must both return to ready, since a save is made from the
  // record.
  EXPECT_EQ(State().Player.WeaponState, VuldoWeaponState::ReadyIdle);
  EXPECT_TRUE(controller->PlayerAttack().ImpactCommitted);
}

TEST_F(MapBindingTest, ACaptureIntoAnotherMapsStateIsRefused) {
  AdoptStartingDungeon();
  VuldoPersistentMapStateV01 other = world.RequireCurrent();
  // The map id still fits and only the level differs, which must be enough for a refusal.
  other.LastLevelId = std::string(StartingDungeon) + ":L001";
  EXPECT_VULDO_ERROR(controller->CaptureActiveMapState(other), ErrorKind::InvalidOperation,
                     "CAPTURE_ACTIVE_MAP_RUNTIME_IDENTITY_MISMATCH");
}

TEST_F(MapBindingTest, ASavedActorOfTheLevelWithoutItsActorFailsTheCount) {
  AdoptStartingDungeon();
  Load(Town, false, 2);
  VuldoPersistentMapStateV01& saved = world.Maps.at(std::string(StartingDungeon));
  // Copies of the first id and its text, taken before a new entry is added to the same map.
  const auto [id, text] = *saved.ActorStateById.begin();
  // The id carries the prefix of this level, so the entry counts as one of its actors: one more
  // saved record than the scene has actors.
  saved.ActorStateById[std::string(StartingDungeon) + ":L000:anchor:monster:ghost"] = text;
  EXPECT_VULDO_ERROR(Load(StartingDungeon, true, 3), ErrorKind::InvalidOperation,
                     "PERSISTENT_ACTOR_STATE_CARDINALITY_MISMATCH");
}

TEST_F(MapBindingTest, AnEmptyDoorRecordIsMissingAndAMalformedOneFailsAsItsText) {
  AdoptStartingDungeon();
  const std::string door_id = State().Doors.front().StableDoorId;
  Load(Town, false, 2);
  VuldoPersistentMapStateV01& saved = world.Maps.at(std::string(StartingDungeon));
  // JSON cut off after the colon: there is a text, but it cannot be parsed.
  saved.DoorStateById[door_id] = "{\"stable_door_id\":";
  try {
    Load(StartingDungeon, true, 3);
    ADD_FAILURE() << "a malformed door record was read";
  } catch (const Error& failure) {
    // Any kind but InvalidOperation is accepted: a broken text must not be reported like a missing
    // record, which has that kind.
    EXPECT_NE(failure.Kind(), ErrorKind::InvalidOperation) << failure.what();
  }
  // The failed load put the world's map states back, so they are looked up again.
  world.Maps.at(std::string(StartingDungeon)).DoorStateById[door_id] = "null";
  // The JSON value null can be parsed but holds no door, so it is reported as missing, with the
  // door's id in the message.
  EXPECT_VULDO_ERROR(Load(StartingDungeon, true, 4), ErrorKind::InvalidOperation,
                     "PERSISTENT_DOOR_STATE_MISSING:" + door_id);
}

}  // namespace
}  // namespace vuldo::testing
