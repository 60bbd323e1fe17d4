// The world session on the sample world's starting dungeon: its adapter walks the player, its rig turns
// with the look, the weapon readies and sheathes, its aim acts on what the player looks at, and a saved pose
// comes back when the game is loaded.
#include "shell/map_world_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/time/clock.h"
#include "engine/collision/collider.h"
#include "engine/render/texture.h"
#include "engine/scene/camera.h"
#include "gameplay/body/aim.h"
#include "gameplay/body/eye.h"
#include "gameplay/combat/player_combat.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/playable_controller.h"
#include "gameplay/rest/rest.h"
#include "newgame/game_state.h"
#include "scene/actors/actor_runtime.h"
#include "scene/builder/door_set.h"
#include "shell/frame/player_actions.h"
#include "shell/frame/simulation_gate.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

class MapWorldSessionTest : public ::testing::Test {
 protected:
  MapWorldSessionTest()
      : scene(engine::SceneSetup{
            &clock, {640, 400}, [this](const engine::HookError& e) { errors.push_back(e.Message); }}) {
    // A game is always entered in a session that a reset began.
    session.ResetForSession();
  }

  void TearDown() override {
    for (const std::string& e : errors) ADD_FAILURE() << "unexpected error " << e;
  }

  // What the gameplay input hands the world in one frame.
  struct Input {
    bool Runs = false;
    float Forward = 0.0f;
    float LookX = 0.0f;
    bool ReadySheath = false;
    bool Interact = false;
    bool Inspect = false;
  };

  // `frames` frames of 1/30 s with `input`, each the shell's step and then the scene's.
  void Play(const Input& input, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (input.Runs) {
        world->Rig()->ApplyMouseLook(input.LookX, 0.0f);
        if (input.ReadySheath) world->Controller()->GetCombat()->ToggleReady();
        if (input.Interact) world->Aim()->TryInteract(false);
        if (input.Inspect) world->Aim()->TryInspect();
        world->Adapter()->Move(0.0f, input.Forward, false, 1.0f / 30.0f, false, 8, false);
      }
      clock.Advance(
          std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(1.0 / 30.0)));
      scene.RunFrame();
    }
  }

  // A game whose character is alive: entering the world gives the player the character's vitals.
  static std::shared_ptr<VuldoNewGameStateV01> LivingCharacter() {
    auto game = std::make_shared<VuldoNewGameStateV01>();
    game->Rpg.Derived.MaximumHealth = 30;
    game->Rpg.Health = 30;
    game->Rpg.Derived.MaximumFatigueStored = 40;
    game->Rpg.FatigueStored = 40;
    return game;
  }

  // The world's gameplay runtime as the player's verbs hold it.
  PlayerActions::Runtime ActionsRuntime() {
    VuldoStartingDungeonPlayableController& c = *world->Controller();
    return {.Record = c.GetSession(),
            .Spells = c.GetSpellcasting(),
            .Uses = c.GetInteractions(),
            .Venues = c.GetServices(),
            .Talk = c.GetConversation(),
            .Map = [&c] { return c.Map(); },
            .Combat = [&c] { return c.GetCombat(); }};
  }

  engine::Vec3 Feet() const { return world->Rig()->GetNode().Position(); }
  const VuldoPlayerStateV01& Player() const { return session.game->Dungeon.Player; }

  ManualMonotonicClock clock;
  std::vector<std::string> errors;
  engine::Scene scene;
  testing::ActivatedSample sample;
  std::unique_ptr<VuldoMapWorldSessionV01> world =
      std::make_unique<VuldoMapWorldSessionV01>(scene, sample.Activation());
  GameSession session;
};

TEST_F(MapWorldSessionTest, ThePlayerWalksWhileTheWorldRunsAndIsLoadedWhereSaved) {
  session.game = LivingCharacter();
  world->EnterNewGame(session);
  ASSERT_EQ(session.ScreenState, VuldoGameStartScreenV01::Gameplay);
  ASSERT_NE(world->Controller(), nullptr);
  EXPECT_TRUE(world->Controller()->Enabled());
  Play({}, 10);
  const VuldoPoint2 start = Player().Position;
  EXPECT_EQ(Player().FacingHeading, 0);

  // Frozen, the move input leaves the body where it stands.
  const engine::Vec3 standing = Feet();
  Play({.Runs = false, .Forward = 1.0f}, 30);
  EXPECT_NEAR(Feet().x, standing.x, 1e-4f);
  EXPECT_NEAR(Feet().z, standing.z, 1e-4f);
  EXPECT_EQ(Player().Position, start);

  // Heading 0 faces south, where the cell rows grow: a second's walk goes down the column.
  Play({.Runs = true, .Forward = 1.0f}, 30);
  EXPECT_EQ(Player().Position.X, start.X);
  EXPECT_GT(Player().Position.Y, start.Y);

  // A look to the right turns the heading toward 128: facing south, toward the west.
  Play({.Runs = true, .LookX = 20.0f}, 1);
  const std::int32_t turned = Player().FacingHeading;
  EXPECT_GT(turned, 0);
  EXPECT_LT(turned, 256);

  // The ready key draws the bare hands, a second press sheathes them again.
  Play({.Runs = true, .ReadySheath = true}, 1);
  Play({.Runs = true}, 30);
  EXPECT_EQ(world->Controller()->GetSession().Status, "UNARMED HANDS READY");
  Play({.Runs = true, .ReadySheath = true}, 1);
  Play({.Runs = true}, 30);
  EXPECT_EQ(world->Controller()->GetSession().Status, "WEAPON SHEATHED");

  world->CaptureForSave(session);
  const VuldoNewGameStateV01 saved = *session.game;
  world->Unload();
  EXPECT_FALSE(world->Controller()->Enabled());

  session.game = std::make_shared<VuldoNewGameStateV01>(saved);
  world->EnterLoadedGame(session);
  Play({}, 2);
  EXPECT_EQ(Player().Position, saved.Dungeon.Player.Position);
  EXPECT_EQ(Player().FacingHeading, turned);
}

TEST_F(MapWorldSessionTest, ANewGameKeepsTheGeneratorsItsStartDrewAndSeedsTheLootFromThem) {
  session.game = std::make_shared<VuldoNewGameStateV01>();
  session.game->Dungeon.RngState = 0x2468ACE0u;
  session.game->Dungeon.ItemRuntime.RngState = 0x1234567u;
  world->EnterNewGame(session);
  const VuldoStartingDungeonStateV01& dungeon = session.game->Dungeon;
  EXPECT_EQ(dungeon.RngState, 0x2468ACE0u);
  EXPECT_EQ(dungeon.ItemRuntime.RngState, 0x1234567u);
  ASSERT_FALSE(dungeon.ItemRuntime.Containers.empty());
  for (const VuldoContainerInstanceV01& container : dungeon.ItemRuntime.Containers) {
    if (container.LootGenerated) continue;
    EXPECT_EQ(container.LootSeed,
              StableSeed(container.StableInstanceId, container.MapGenerationId, 0x1234567u));
  }
}

// The game's record and the scene share each creature's state, in a new game and in a loaded one: a creature
// that comes up to the player is a hostile near, and once it dies it is not.
TEST_F(MapWorldSessionTest, TheGamesRecordFollowsTheCreaturesOfTheScene) {
  const auto expect_followed = [this] {
    const std::vector<VuldoPopulationActorRuntime*> actors = world->Controller()->Map()->LiveActors();
    ASSERT_FALSE(actors.empty());
    for (VuldoPopulationActorRuntime* actor : actors)
      EXPECT_NE(std::ranges::find(session.game->Dungeon.Actors, actor->FoundationState()),
                session.game->Dungeon.Actors.end())
          << actor->StableInstanceId();
    Rest& rest = world->Controller()->GetRest();
    VuldoActorRuntimeStateV01& creature = *actors.front()->FoundationState();
    const VuldoActorRuntimeStateV01 before = creature;
    creature.Position = world->Controller()->View().PlayerPoint();
    EXPECT_TRUE(rest.HasHostileNearPlayer());
    creature.Health = 0;
    creature.State = VuldoAiState::Dead;
    EXPECT_FALSE(rest.HasHostileNearPlayer());
    creature = before;
  };
  session.game = LivingCharacter();
  world->EnterNewGame(session);
  expect_followed();

  world->CaptureForSave(session);
  const VuldoNewGameStateV01 saved = *session.game;
  world->Unload();
  session.game = std::make_shared<VuldoNewGameStateV01>(saved);
  world->EnterLoadedGame(session);
  expect_followed();
}

TEST_F(MapWorldSessionTest, TheInteractKeyOpensTheDoorThePlayerLooksAt) {
  session.game = LivingCharacter();
  world->EnterNewGame(session);
  Play({}, 2);
  Doors& doors = world->Controller()->GetDoors();
  std::optional<std::int32_t> plain;
  for (std::int32_t i = 0; i < doors.DoorCount() && !plain; ++i)
    if (!doors.RequireDoorState(i).Locked && !doors.RequireDoorState(i).Open &&
        doors.DoorSet()->Doors()[i].Collider)
      plain = i;
  ASSERT_TRUE(plain.has_value());
  // Stand a metre from the leaf on its thin axis, looking at it: heading 128 faces +x, heading 0 faces +z.
  const engine::Bounds leaf = doors.DoorSet()->Doors()[*plain].Collider->WorldBounds();
  const bool across_x = leaf.Size().x < leaf.Size().z;
  const engine::Vec3 normal = across_x ? engine::Vec3{1.0f, 0.0f, 0.0f} : engine::Vec3{0.0f, 0.0f, 1.0f};
  world->Rig()->GetNode().SetPosition(leaf.Center() - normal -
                                      engine::Vec3{0.0f, VuldoMapWorldSessionV01::EyeHeight, 0.0f});
  world->Rig()->SetSourceHeading(across_x ? 128 : 0);
  Play({.Runs = true}, 1);
  ASSERT_FALSE(doors.RequireDoorState(*plain).Open);

  // The inspect key reads the door and leaves it shut; the interact key opens it.
  Play({.Runs = true, .Inspect = true}, 1);
  EXPECT_FALSE(doors.RequireDoorState(*plain).Open);
  Play({.Runs = true, .Interact = true}, 1);
  EXPECT_TRUE(doors.RequireDoorState(*plain).Open);
}

TEST_F(MapWorldSessionTest, AClosedDoorWalkedIntoStaysInFrontOfTheEye) {
  session.game = LivingCharacter();
  world->EnterNewGame(session);
  Play({}, 2);
  Doors& doors = world->Controller()->GetDoors();
  std::optional<std::int32_t> shut;
  for (std::int32_t i = 0; i < doors.DoorCount() && !shut; ++i)
    if (!doors.RequireDoorState(i).Open && doors.DoorSet()->Doors()[i].Collider) shut = i;
  ASSERT_TRUE(shut.has_value());
  const engine::Bounds leaf = doors.DoorSet()->Doors()[*shut].Collider->WorldBounds();
  const bool across_x = leaf.Size().x < leaf.Size().z;
  const engine::Vec3 normal = across_x ? engine::Vec3{1.0f, 0.0f, 0.0f} : engine::Vec3{0.0f, 0.0f, 1.0f};
  world->Rig()->GetNode().SetPosition(leaf.Center() - normal -
                                      engine::Vec3{0.0f, VuldoMapWorldSessionV01::EyeHeight, 0.0f});
  world->Rig()->SetSourceHeading(across_x ? 128 : 0);
  // Walked into until the leaf stops the body.
  Play({.Runs = true, .Forward = 1.0f}, 60);
  const engine::Camera* camera = world->Controller()->PlayerCamera.Get();
  ASSERT_NE(camera, nullptr);
  const auto gap = [&](engine::Vec3 from) {
    return std::abs(glm::dot(leaf.Center() - from, normal)) - glm::dot(leaf.Size(), normal) / 2.0f;
  };
  ASSERT_LT(gap(BodyEyePoint(*camera)), 0.25f) << "the body never reached the door";
  EXPECT_GT(gap(camera->GetNode().Position()), camera->NearPlane())
      << "the leaf in front of the eye is clipped away";
}

TEST_F(MapWorldSessionTest, TheBoatsProwIsThePictureOfTheCopyThatLiesOverTheLowerView) {
  session.game = LivingCharacter();
  world->EnterNewGame(session);
  Play({}, 2);
  // The frame draws it over the world's logical rows 69 to 147 while the player rides a boat.
  const std::shared_ptr<engine::Texture> prow = world->BoatProw();
  ASSERT_NE(prow, nullptr);
  EXPECT_EQ(prow->Width(), 320);
  EXPECT_EQ(prow->Height(), 78);
  EXPECT_EQ(world->BoatProw(), prow);
}

TEST_F(MapWorldSessionTest, AnAttackIsOneTransactionFromPressToTheSwingsEnd) {
  session.game = LivingCharacter();
  world->EnterNewGame(session);
  SimulationGate gate(session);
  PlayerActions actions(gate, ActionsRuntime());
  const auto edge = [&] { return gate.AttackEdge().Active(); };

  // Sheathed, the runtime refuses the swing and the transaction is cancelled at once.
  actions.BeginExplicitPlayerAttack(VuldoAttackFamilyV02::VerticalChop, 1);
  ASSERT_TRUE(edge().has_value());
  EXPECT_TRUE(edge()->Cancelled);

  Play({.Runs = true, .ReadySheath = true}, 1);
  Play({.Runs = true}, 30);
  ASSERT_EQ(Player().WeaponState, VuldoWeaponState::ReadyIdle);

  // The high-to-low key chops, ahead of the centre press of the same frame.
  actions.TryBeginHybridAttack(0.0f, 0.0f, {.HighToLow = true, .CenterPressed = true, .CenterHeld = true},
                               40);
  ASSERT_TRUE(edge().has_value());
  EXPECT_FALSE(edge()->Cancelled);
  EXPECT_EQ(edge()->ReleaseTick, 40);
  EXPECT_EQ(world->Controller()->PlayerAttack().AttackFamily, VuldoAttackFamilyV02::VerticalChop);
  Play({.Runs = true}, 1);
  EXPECT_EQ(Player().WeaponState, VuldoWeaponState::Attacking);
  const std::int64_t chop = edge()->TransactionId;

  // The chop's transaction completes once the swing has recovered.
  for (std::int64_t frame = 41; frame < 120 && !edge()->Completed; ++frame) {
    Play({.Runs = true}, 1);
    actions.ObserveAttackEdge(false, frame);
  }
  EXPECT_TRUE(edge()->Completed);
  EXPECT_FALSE(edge()->Cancelled);
  EXPECT_EQ(edge()->TransactionId, chop);
  EXPECT_EQ(Player().WeaponState, VuldoWeaponState::ReadyIdle);

  // Forward movement held with the centre press thrusts; held, it stays the one transaction.
  actions.TryBeginPlayerAttack(0.0f, 1.0f, {.CenterPressed = true, .CenterHeld = true}, 130);
  ASSERT_TRUE(edge().has_value());
  const std::int64_t thrust = edge()->TransactionId;
  EXPECT_NE(thrust, chop);
  EXPECT_FALSE(edge()->Cancelled);
  EXPECT_EQ(world->Controller()->PlayerAttack().AttackFamily, VuldoAttackFamilyV02::ForwardThrust);
  actions.ObserveAttackEdge(true, 131);
  actions.TryBeginPlayerAttack(0.0f, 0.0f, {.CenterPressed = true, .CenterHeld = true}, 131);
  EXPECT_EQ(edge()->TransactionId, thrust);

  // Released, a new press during the running thrust is a transaction that the runtime refuses.
  actions.ObserveAttackEdge(false, 132);
  actions.TryBeginPlayerAttack(0.0f, 0.0f, {.CenterPressed = true, .CenterHeld = true}, 133);
  EXPECT_NE(edge()->TransactionId, thrust);
  EXPECT_TRUE(edge()->Cancelled);
}

TEST_F(MapWorldSessionTest, AGameSavedInMidSwingLoadsWithTheWeaponReadyToSwingAgain) {
  session.game = LivingCharacter();
  world->EnterNewGame(session);
  Play({.Runs = true, .ReadySheath = true}, 1);
  Play({.Runs = true}, 30);
  ASSERT_EQ(Player().WeaponState, VuldoWeaponState::ReadyIdle);
  {
    SimulationGate gate(session);
    PlayerActions actions(gate, ActionsRuntime());
    actions.BeginExplicitPlayerAttack(VuldoAttackFamilyV02::VerticalChop, 1);
    Play({.Runs = true}, 1);
  }
  ASSERT_EQ(Player().WeaponState, VuldoWeaponState::Attacking);
  world->CaptureForSave(session);
  const VuldoNewGameStateV01 saved = *session.game;
  ASSERT_EQ(saved.Dungeon.Player.WeaponState, VuldoWeaponState::Attacking);
  world->Unload();

  session.game = std::make_shared<VuldoNewGameStateV01>(saved);
  world->EnterLoadedGame(session);
  EXPECT_EQ(Player().WeaponState, VuldoWeaponState::ReadyIdle);
  EXPECT_EQ(&world->Controller()->GetSession().RequireState(), &session.game->Dungeon);
  Play({.Runs = true}, 2);
  SimulationGate gate(session);
  PlayerActions actions(gate, ActionsRuntime());
  actions.BeginExplicitPlayerAttack(VuldoAttackFamilyV02::VerticalChop, 10);
  ASSERT_TRUE(gate.AttackEdge().Active().has_value());
  EXPECT_FALSE(gate.AttackEdge().Active()->Cancelled);
  Play({.Runs = true}, 1);
  EXPECT_EQ(Player().WeaponState, VuldoWeaponState::Attacking);
}

}  // namespace
}  // namespace vuldo
