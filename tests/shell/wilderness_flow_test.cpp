// The wilderness on the sample world: a city gate out of the home town, two window shifts with no load in
// between, the way back by the gate to where the player left, the edge of the grid, saves in a window and in
// a den behind it, and an artifact quest's dungeon.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/random/rpg_rng.h"
#include "base/time/clock.h"
#include "base/workers/worker_pool.h"
#include "engine/collision/body.h"
#include "engine/scene/node.h"
#include "gameplay/actors/encounters.h"
#include "gameplay/controller/player_placing.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/rest/rest.h"
#include "maps/model/map_ids.h"
#include "maps/state/shift_gate.h"
#include "maps/wilderness/gate_geometry.h"
#include "newgame/game_state.h"
#include "panel_fakes.h"
#include "quests/quest_runtime_state.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/transition_set.h"
#include "scene/builder/wilderness_gate.h"
#include "scene/builder/wilderness_streaming.h"
#include "scene/loader/map_loader.h"
#include "scene/loader/map_preparation.h"
#include "scene/loader/prepared_map.h"
#include "scene/presentation/classic_sky.h"
#include "scene/presentation/map_environment.h"
#include "scene/presentation/outdoor_horizon.h"
#include "settings/game_settings.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/map_world_session.h"
#include "shell/save_slots.h"
#include "shell/wilderness/wilderness_director.h"
#include "shell/wilderness/wilderness_window_cache.h"
#include "shell/world/automap_panel.h"
#include "shell/world/map_router.h"
#include "shell/world/transition_director.h"
#include "support/release/sample_release.h"
#include "world/automap/automap_compiler.h"
#include "world/automap/automap_projection.h"

namespace vuldo {
namespace {

namespace wild = VuldoWildernessProductRuntimeV01;
constexpr std::int64_t Noon = 346320;

// Holds every worker of `pool` until let go, so that the work handed to them meanwhile waits.
class HeldWorkers {
 public:
  explicit HeldWorkers(WorkerPool& pool) : pool_(pool), started_(std::ptrdiff_t(pool.ThreadCount())) {
    for (std::size_t i = 0; i < pool.ThreadCount(); ++i)
      (void)pool.Run([this] {
        started_.count_down();
        while (held_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      });
    started_.wait();
  }
  ~HeldWorkers() { LetGo(); }
  HeldWorkers(const HeldWorkers&) = delete;
  HeldWorkers& operator=(const HeldWorkers&) = delete;

  // Returns once the workers have done what was handed to them.
  void LetGo() {
    held_ = false;
    pool_.WaitIdle();
  }

 private:
  WorkerPool& pool_;
  std::latch started_;
  std::atomic<bool> held_{true};
};

class WildernessFlowTest : public ::testing::Test {
 protected:
  WildernessFlowTest()
      : scene(engine::SceneSetup{
            &clock, {640, 400}, [this](const engine::HookError& e) { errors.push_back(e.Message); }}) {
    world->AttachShell({.Session = &session, .Frame = &frame});
  }

  void TearDown() override {
    for (const std::string& e : errors) ADD_FAILURE() << "unexpected error " << e;
  }

  // Frames of play with the player standing still.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      clock.Advance(std::chrono::milliseconds(33));
      if (session.ScreenState == VuldoGameStartScreenV01::Gameplay) {
        world->BeforeGameplayInput(session);
        world->AfterGameplayInput(session);
      }
      scene.RunFrame();
    }
  }

  // Frames until `done`, with the workers given real time; false after five minutes (under the sanitizers on
  // a busy machine the first window has taken over one).
  template <typename F>
  bool FramesUntil(F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  bool FramesUntilMap(std::string_view map_id) {
    return FramesUntil(
        [&] { return world->Loader()->CurrentMapId() == map_id && !session.transitionInProgress; });
  }

  void NewGameInHomeTown(std::int64_t world_minutes = Noon) {
    session.ResetForSession();
    auto game = std::make_shared<VuldoNewGameStateV01>();
    VuldoRpgRngV01 rng(12345);
    game->Universal.ShiftGate = VuldoStartingDungeonShiftGateRuntimeV01::Preselect(0, rng);
    game->Universal.WorldMap.WorldMinutes = world_minutes;
    session.game = game;
    world->EnterNewGame(session);
    Frames(2);
    VuldoMapTransitionRuntimeV01* gate = DungeonShiftGate();
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(world->Transitions()->TryActivateMapTransition(*gate, Player()));
    Frames(3);
    ASSERT_EQ(world->Loader()->CurrentMapId(), game->Universal.ShiftGate.DestinationMapId) << session.Status;
  }

  // The starting dungeon's gate to the home town.
  VuldoMapTransitionRuntimeV01* DungeonShiftGate() {
    if (const NormalizedMapTransitionSet* set = TransitionSetOf(*world->Loader()->CurrentGenerator()))
      for (const NormalizedMapTransitionRecord& record : set->Transitions())
        if (record.Runtime.Get() != nullptr &&
            record.Runtime->Binding().TransitionId == VuldoStartingDungeonShiftGateIdentityV01::TransitionId)
          return record.Runtime.Get();
    return nullptr;
  }

  std::vector<VuldoWildernessGateRuntimeV01*> Gates(VuldoWildernessGateDirectionV01 direction) {
    std::vector<VuldoWildernessGateRuntimeV01*> found;
    std::vector<VuldoWildernessGateRuntimeV01*> gates;
    world->Loader()->CurrentGenerator()->GeneratedRoot()->GetComponentsInChildren(gates,
                                                                                  engine::Inactive::Include);
    for (VuldoWildernessGateRuntimeV01* gate : gates)
      if (gate->Direction == direction) found.push_back(gate);
    return found;
  }

  // Stands the player on the cell inside the gate, facing it.
  VuldoPoint2 StandAt(const VuldoWildernessGateRuntimeV01& gate) {
    const std::string side = wild::ResolveBoundarySide(*world->Loader()->CurrentGenerator()->LoadedPackage(),
                                                       gate.LevelId, gate.SourceX, gate.SourceY);
    std::int32_t x = gate.SourceX;
    std::int32_t y = gate.SourceY;
    std::int32_t heading = 0;
    if (side == "N") ++y;
    if (side == "E") --x, heading = 128;
    if (side == "S") --y, heading = 256;
    if (side == "W") ++x, heading = 384;
    return Stand({x * 128 + 64, y * 128 + 64}, heading);
  }

  VuldoPoint2 Stand(VuldoPoint2 point, std::int32_t heading) {
    session.game->Dungeon.Player.Position = point;
    world->Gameplay()->Placing->RestorePlayerTransform(point, heading);
    return point;
  }

  std::vector<VuldoMapTransitionRuntimeV01*> Transitions(std::string_view kind) {
    std::vector<VuldoMapTransitionRuntimeV01*> found;
    if (const NormalizedMapTransitionSet* set = TransitionSetOf(*world->Loader()->CurrentGenerator()))
      for (const NormalizedMapTransitionRecord& record : set->Transitions())
        if (record.Runtime.Get() != nullptr && record.Runtime->Binding().Kind == kind)
          found.push_back(record.Runtime.Get());
    return found;
  }

  // Activates a transition and runs its frames; whether it was taken.
  bool Use(VuldoMapTransitionRuntimeV01& transition) {
    const bool taken = world->Transitions()->TryActivateMapTransition(transition, Player());
    Frames(3);
    return taken;
  }

  // Saves, ends the session and loads the save in a new one.
  void SaveAndLoad() {
    world->CaptureForSave(session);
    const VuldoNewGameStateV01 saved = *session.game;
    world->Unload();
    session.ResetForSession();
    session.game = std::make_shared<VuldoNewGameStateV01>(saved);
    world->EnterLoadedGame(session);
    Frames(2);
  }

  // Ends the world while a gate's routine waits: nothing that the routine's closing step would hand back is
  // touched.
  void TearDownTheWorldMidGate() {
    ASSERT_TRUE(session.transitionInProgress);
    const std::string status = session.Status;
    world.reset();
    EXPECT_TRUE(session.transitionInProgress);
    EXPECT_EQ(session.Status, status);
  }

  const engine::Collider& Player() { return *world->Rig()->GetNode().GetComponent<engine::Body>(); }
  VuldoPoint2 PlayerPoint() { return world->Gameplay()->View->PlayerPoint(); }

  ManualMonotonicClock clock;
  std::vector<std::string> errors;
  engine::Scene scene;
  testing::ActivatedSample sample;
  GameSession session;
  std::unique_ptr<VuldoMapWorldSessionV01> world =
      std::make_unique<VuldoMapWorldSessionV01>(scene, sample.Activation());
  GameplayFrame frame{GameplayFrame::Services{
      .Session = &session, .World = world.get(), .Locations = [this] { return world->Locations(); }}};
};

TEST_F(WildernessFlowTest, OutByAGateAcrossTwoShiftLinesAndBackByTheGateToThePointOfDeparture) {
  NewGameInHomeTown();
  const std::string town = world->Loader()->CurrentMapId();
  const std::string town_level = world->Loader()->CurrentLevelId();
  const auto gates = Gates(VuldoWildernessGateDirectionV01::SettlementToWilderness);
  ASSERT_FALSE(gates.empty());
  const VuldoPoint2 departure = StandAt(*gates.front());
  Frames(1);

  // The window behind the gate is compiled and prepared first; staying at the gate, the player goes out.
  WildernessDirector& wilderness = *world->WildernessFlow();
  ASSERT_FALSE(wilderness.TryActivateWildernessGate(*gates.front(), Player()));
  EXPECT_EQ(session.Status, WildernessDirector::Preparing);
  const std::string window = wilderness.PendingGateDestination();
  ASSERT_TRUE(wild::TryParseMapId(window).has_value()) << session.Status;
  ASSERT_TRUE(FramesUntilMap(window))
      << session.Status << " cached " << wilderness.Windows().WindowCount() << " prepared "
      << wilderness.Scenes().PreparedCount() << " preparing " << wilderness.Scenes().ActiveMapId()
      << " pending " << wilderness.PendingGateDestination() << " failures "
      << wilderness.Windows().FailureCount() << " window " << window;
  EXPECT_TRUE(session.Status.starts_with("WILDERNESS ENTRY — ")) << session.Status;
  // The gate passed, nothing waits at it: its texts are let go, not kept emptied in blocks of their own.
  EXPECT_TRUE(wilderness.PendingGateDestination().empty());
  EXPECT_EQ(wilderness.PendingGateDestination().capacity(), std::string().capacity());
  const VuldoWorldRuntimeStateV01& world_state = session.game->Universal.WorldRuntime;
  ASSERT_TRUE(world_state.ReturnContextByDestinationMapId.contains(window));
  EXPECT_EQ(world_state.ReturnContextByDestinationMapId.at(window).SourceMapId, town);

  // The window's page is named after the town, not with its package's "Vuldo Wilderness — " name.
  {
    const VuldoAutomapPackageV02 compiled =
        VuldoGenericAutomapTopologyV02::Compile(*world->Loader()->CurrentGenerator()->LoadedPackage());
    session.game->Automap.MapId = window;
    session.game->Automap.LevelId = world->Loader()->CurrentLevelId();
    testing::FakeMenu menu;
    AutomapPanel panel(AutomapPanel::Services{.Session = &session,
                                              .Loader = world->Loader(),
                                              .Menu = &menu,
                                              .Locations = world->Locations(),
                                              .Package = [&compiled] { return &compiled; }});
    const VuldoAutomapProjectionV02* projection = panel.Projection();
    ASSERT_NE(projection, nullptr);
    const std::string home =
        world->Locations()->Require(wild::TryParseMapId(window)->LocationId).DisplayName();
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(projection->DisplayName, "Wilderness near " + home);
  }

  // Two shifts eastwards, each committed within the frame that crosses the line, which draws the blocks
  // beyond the new window as the next frame does.
  const auto blocks = [&] {
    return world->Loader()->GetNode().GetComponent<VuldoWildernessStreamingRuntimeV02>();
  };
  ASSERT_TRUE(FramesUntil([&] { return blocks() != nullptr && blocks()->ContinuousCoverageReady(); }));
  auto at = wild::TryParseMapId(window);
  std::string current = window;
  for (int shift = 1; shift <= 2; ++shift) {
    Stand({12000, 8192}, 128);
    const std::string east = wild::BuildMapId(at->LocationId, at->BlockX + 1, at->BlockY);
    // Near the line the eastern neighbour is the one prepared.
    ASSERT_TRUE(FramesUntil([&] { return wilderness.Scenes().Holds(east); })) << session.Status;
    const std::int32_t loads = world->Loader()->CompletedLoads();
    Stand({12300, 8192}, 128);
    Frames(1);
    ASSERT_EQ(world->Loader()->CurrentMapId(), east) << session.Status;
    const auto drawn = blocks()->MatricesByTemplate();
    const std::int32_t rendered = blocks()->RenderedBlockCount;
    EXPECT_GT(rendered, 0);
    Frames(1);
    EXPECT_EQ(blocks()->RenderedBlockCount, rendered);
    EXPECT_TRUE(blocks()->MatricesByTemplate() == drawn);
    EXPECT_EQ(world->Loader()->CompletedLoads(), loads + 1);
    EXPECT_EQ(session.Status, fmt::format("WILDERNESS WINDOW {:02},{:02}", at->BlockX + 1, at->BlockY));
    EXPECT_GE(PlayerPoint().X, 4160 - 64);
    EXPECT_TRUE(world_state.ReturnContextByDestinationMapId.contains(east));
    current = east;
    at = wild::TryParseMapId(east);
  }
  // The town built ahead behind the gate was let go once the player left the gate's window.
  EXPECT_TRUE(world->Loader()->Preparer().AheadMapId().empty());

  // And back west twice to the window of the gate, the heading turned by a step west.
  for (int shift = 1; shift <= 2; ++shift) {
    Stand({4800, 8192}, 384);
    Frames(1);
    Stand({4400, 8192}, 384);
    const std::string west = wild::BuildMapId(at->LocationId, at->BlockX - 1, at->BlockY);
    ASSERT_TRUE(FramesUntil([&] { return wilderness.Scenes().Holds(west); })) << session.Status;
    Stand({4000, 8192}, 384);
    Frames(1);
    ASSERT_EQ(world->Loader()->CurrentMapId(), west) << session.Status;
    at = wild::TryParseMapId(west);
  }
  ASSERT_EQ(world->Loader()->CurrentMapId(), window);

  // The return gate leads to where the player left the town.
  const auto returns = Gates(VuldoWildernessGateDirectionV01::WildernessToSettlement);
  ASSERT_FALSE(returns.empty());
  ASSERT_TRUE(wilderness.TryActivateWildernessGate(*returns.front(), Player())) << session.Status;
  ASSERT_TRUE(FramesUntilMap(town)) << session.Status;
  EXPECT_EQ(world->Loader()->CurrentLevelId(), town_level);
  EXPECT_TRUE(session.Status.starts_with("SETTLEMENT RETURN — ")) << session.Status;
  EXPECT_NEAR(PlayerPoint().X, departure.X, 64);
  EXPECT_NEAR(PlayerPoint().Y, departure.Y, 64);
}

// The way out by a gate holds the view for the frame that commits the window, and that frame draws the window
// under the sky of the world's hour, the sun at noon and the stars at midnight, with the blocks beyond it as
// the next frame draws them.
TEST_F(WildernessFlowTest, TheFrameThatCommitsTheWayOutKeepsTheViewUnderTheSkyOfTheHour) {
  const struct {
    std::int64_t minutes;
    bool sun;
  } hours[] = {{Noon, true}, {Noon + 12 * 60, false}};
  for (const auto& hour : hours) {
    SCOPED_TRACE(hour.minutes);
    NewGameInHomeTown(hour.minutes);
    const auto gates = Gates(VuldoWildernessGateDirectionV01::SettlementToWilderness);
    ASSERT_FALSE(gates.empty());
    StandAt(*gates.front());
    Frames(1);
    const auto streaming = [&] {
      return world->Loader()->GetNode().GetComponent<VuldoWildernessStreamingRuntimeV02>();
    };
    ASSERT_TRUE(
        FramesUntil([&] { return streaming() != nullptr && streaming()->ContinuousCoverageReady(); }));
    WildernessDirector& wilderness = *world->WildernessFlow();
    // The window may be built by now, and the gate then opens at once; else it opens once the window is.
    (void)wilderness.TryActivateWildernessGate(*gates.front(), Player());
    ASSERT_TRUE(FramesUntil([&] { return wild::TryParseMapId(world->Loader()->CurrentMapId()).has_value(); }))
        << session.Status;
    const std::string window = world->Loader()->CurrentMapId();

    // The window is committed and drawn in the transition's frame.
    ASSERT_TRUE(session.transitionInProgress);
    EXPECT_TRUE(session.transitionKeepsView);
    const VuldoMapEnvironmentRuntimeV01* environment = VuldoMapEnvironmentRuntimeV01::ActiveOwner(scene);
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(environment->MapId, window);
    EXPECT_EQ(environment->LastWorldMinutes, hour.minutes);
    ASSERT_NE(environment->ClassicSky(), nullptr);
    EXPECT_EQ(environment->ClassicSky()->SunVisible(), hour.sun);
    EXPECT_EQ(environment->ClassicSky()->StarsVisible(), !hour.sun);
    ASSERT_NE(environment->OutdoorHorizon(), nullptr);
    EXPECT_TRUE(environment->OutdoorHorizon()->StreamingUnderlayEnabled);
    const VuldoWildernessStreamingRuntimeV02& blocks = *streaming();
    const std::int32_t visible = blocks.VisibleBlockCount;
    const std::int32_t rendered = blocks.RenderedBlockCount;
    EXPECT_GT(rendered, 0);
    Frames(1);
    EXPECT_EQ(blocks.VisibleBlockCount, visible);
    EXPECT_EQ(blocks.RenderedBlockCount, rendered);

    ASSERT_TRUE(FramesUntilMap(window));
    EXPECT_FALSE(session.transitionKeepsView);
  }
}

// Out by a gate, the town is built again out of sight while the player stays in the window behind it, and
// the gate back commits what was built instead of building the town in its frame, with the view held in its
// first frame. The town so entered is the one that the gate back builds when nothing was built ahead.
TEST_F(WildernessFlowTest, TheTownIsBuiltAheadBehindItsGateAndIsTheTownThatTheGateBackBuilds) {
  NewGameInHomeTown();
  const std::string town = world->Loader()->CurrentMapId();
  VuldoMapPreparerV01& preparer = world->Loader()->Preparer();
  WildernessDirector& wilderness = *world->WildernessFlow();
  // Every object of the town's scene, in the order of its tree: its name, whether it is on, and its place.
  // The citizens, whom each arrival places afresh, are left out.
  const auto town_objects = [&] {
    std::vector<std::string> objects;
    const std::function<void(const engine::Node&)> walk = [&](const engine::Node& node) {
      if (node.Name().starts_with("CITIZEN__")) return;
      const engine::Vec3 at = node.LocalPosition();
      objects.push_back(fmt::format("{} {} {} {} {}", node.Name(), node.ActiveSelf(), at.x, at.y, at.z));
      for (const engine::Node* child = node.FirstChild(); child != nullptr; child = child->NextSibling())
        walk(*child);
    };
    walk(*world->Loader()->CurrentGenerator()->GeneratedRoot());
    return objects;
  };
  // The builder of the town built ahead, null for none.
  const auto built_ahead = [&]() -> const NormalizedMapPrismGenerator* {
    std::vector<NormalizedMapPrismGenerator*> builders;
    world->Loader()->GetNode().GetComponentsInChildren(builders, engine::Inactive::Include);
    for (const NormalizedMapPrismGenerator* builder : builders)
      if (builder->GetNode().Name() == std::string(VuldoPreparedMapStagingPrefix) + town) return builder;
    return nullptr;
  };
  // Out by the gate and back by the gate beside the arrival, with the town built ahead or let go first.
  const auto out_and_back = [&](bool ahead) {
    const auto gates = Gates(VuldoWildernessGateDirectionV01::SettlementToWilderness);
    EXPECT_FALSE(gates.empty());
    StandAt(*gates.front());
    Frames(1);
    wilderness.TryActivateWildernessGate(*gates.front(), Player());
    const std::string window = wilderness.PendingGateDestination();
    EXPECT_TRUE(FramesUntilMap(window)) << session.Status;
    EXPECT_EQ(preparer.AheadMapId(), town);
    // Two neighbours made meanwhile: more windows than the town keeps.
    const auto at = wild::TryParseMapId(window);
    for (const std::int32_t dx : {-1, 1})
      wilderness.Windows().Require(at->LocationId, at->BlockX + dx, at->BlockY);
    const NormalizedMapPrismGenerator* builder = nullptr;
    if (ahead) {
      EXPECT_TRUE(FramesUntil([&] { return preparer.AheadFinished() || preparer.AheadMapId().empty(); }));
      builder = built_ahead();
      EXPECT_NE(builder, nullptr);
    } else {
      preparer.ReleaseAhead();
      EXPECT_EQ(built_ahead(), nullptr);
    }
    const auto returns = Gates(VuldoWildernessGateDirectionV01::WildernessToSettlement);
    EXPECT_FALSE(returns.empty());
    // The windows that the town will not keep, which the gate back hands to a worker to free.
    std::vector<std::pair<std::string, std::weak_ptr<const VuldoWildernessRuntimeWindowV01>>> windows;
    for (const std::string& map_id : std::vector<std::string>(wilderness.Windows().CacheOrder()))
      windows.emplace_back(map_id, wilderness.Windows().TryGetCachedWildernessWindow(map_id));
    // The workers are held through a town built ahead: its commit asks nothing of them.
    std::optional<HeldWorkers> held;
    if (ahead) held.emplace(Workers());
    EXPECT_TRUE(wilderness.TryActivateWildernessGate(*returns.front(), Player())) << session.Status;
    // A town built ahead keeps the view in the first frame of the way back; one to be built shows the
    // caption.
    EXPECT_EQ(session.transitionKeepsView, ahead);
    EXPECT_TRUE(FramesUntilMap(town)) << session.Status;
    EXPECT_FALSE(session.transitionKeepsView);
    EXPECT_TRUE(session.Status.starts_with("SETTLEMENT RETURN — ")) << session.Status;
    EXPECT_TRUE(preparer.AheadMapId().empty());
    if (ahead) {
      EXPECT_EQ(world->Loader()->CurrentGenerator(), builder);
    }
    // A town to be built waits for the windows to be freed before it takes memory of its own. A town built
    // ahead only commits: it leaves them to the workers, which free them all once they are free themselves.
    const auto freed = [&] {
      std::size_t count = 0;
      for (const auto& [map_id, window] : windows)
        if (wilderness.Windows().TryGetCachedWildernessWindow(map_id) == nullptr) count += window.expired();
      return count;
    };
    EXPECT_GT(windows.size(), WildernessWindowCache::WildernessSettlementWindowLimit);
    const std::size_t left = windows.size() - WildernessWindowCache::WildernessSettlementWindowLimit;
    if (held) {
      EXPECT_EQ(freed(), 0u);
      held->LetGo();
    }
    EXPECT_EQ(freed(), left);
    return town_objects();
  };
  const std::vector<std::string> fresh = out_and_back(false);
  ASSERT_FALSE(fresh.empty());
  EXPECT_EQ(out_and_back(true), fresh);
}

// The world may be torn down while a gate's routine waits for its next frame, before the scene that runs the
// routine: the routine ends with its director then, and hands nothing back to what goes with the world. The
// scene that the fixture tears down afterwards finds no routine that reaches into a freed director.
TEST_F(WildernessFlowTest, AWorldTornDownWhileACityGateWaitsLeavesNoRoutineBehind) {
  NewGameInHomeTown();
  const auto gates = Gates(VuldoWildernessGateDirectionV01::SettlementToWilderness);
  ASSERT_FALSE(gates.empty());
  StandAt(*gates.front());
  Frames(1);
  // The gate opens by itself once the window behind it is built, and its routine then waits a frame.
  (void)world->WildernessFlow()->TryActivateWildernessGate(*gates.front(), Player());
  ASSERT_TRUE(FramesUntil([&] { return session.transitionInProgress; })) << session.Status;
  TearDownTheWorldMidGate();
}

TEST_F(WildernessFlowTest, AWorldTornDownWhileADungeonGateWaitsLeavesNoRoutineBehind) {
  session.ResetForSession();
  session.game = std::make_shared<VuldoNewGameStateV01>();
  VuldoRpgRngV01 rng(12345);
  session.game->Universal.ShiftGate = VuldoStartingDungeonShiftGateRuntimeV01::Preselect(0, rng);
  world->EnterNewGame(session);
  Frames(2);
  VuldoMapTransitionRuntimeV01* gate = DungeonShiftGate();
  ASSERT_NE(gate, nullptr);
  ASSERT_TRUE(world->Transitions()->TryActivateMapTransition(*gate, Player()));
  TearDownTheWorldMidGate();
}

// A quick save and a quick load are still taken in the frame in which a city gate opens, after the gate's
// routine has begun and before it commits the window behind the gate. The save holds the town and the player
// at the gate; the end of the session stops the routine, and the loaded game plays on in the town.
TEST_F(WildernessFlowTest, AGameSavedAndLoadedInTheFrameACityGateOpensPlaysOnInTheTown) {
  NewGameInHomeTown();
  const std::string town = world->Loader()->CurrentMapId();
  const auto gates = Gates(VuldoWildernessGateDirectionV01::SettlementToWilderness);
  ASSERT_FALSE(gates.empty());
  const VuldoPoint2 departure = StandAt(*gates.front());
  Frames(1);
  (void)world->WildernessFlow()->TryActivateWildernessGate(*gates.front(), Player());
  // The frame's gameplay steps, up to the gate's opening; its routine waits for the frame's routines.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  for (;;) {
    ASSERT_LT(std::chrono::steady_clock::now(), until) << session.Status;
    clock.Advance(std::chrono::milliseconds(33));
    world->BeforeGameplayInput(session);
    world->AfterGameplayInput(session);
    if (session.transitionInProgress) break;
    scene.RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(world->Loader()->CurrentMapId(), town);

  world->CaptureForSave(session);
  const VuldoNewGameStateV01 saved = *session.game;
  EXPECT_EQ(saved.Universal.WorldRuntime.CurrentMapId, town);
  EXPECT_NEAR(saved.Dungeon.Player.Position.X, departure.X, 64);
  EXPECT_NEAR(saved.Dungeon.Player.Position.Y, departure.Y, 64);

  ASSERT_TRUE(world->WildernessFlow()->RoutineRunning());
  world->Unload();
  EXPECT_FALSE(world->WildernessFlow()->RoutineRunning());
  // Stopped, it handed nothing back to the ended session either.
  EXPECT_EQ(session.ScreenState, VuldoGameStartScreenV01::Transition);
  session.ResetForSession();
  session.game = std::make_shared<VuldoNewGameStateV01>(saved);
  world->EnterLoadedGame(session);
  const std::string loaded = session.Status;
  scene.RunFrame();
  Frames(3);
  EXPECT_EQ(world->Loader()->CurrentMapId(), town);
  EXPECT_NEAR(PlayerPoint().X, departure.X, 64);
  EXPECT_NEAR(PlayerPoint().Y, departure.Y, 64);
  EXPECT_FALSE(session.transitionInProgress);
  EXPECT_EQ(session.ScreenState, VuldoGameStartScreenV01::Gameplay);
  EXPECT_EQ(session.Status, loaded);
}

TEST_F(WildernessFlowTest, AFailedWindowIsToldOnceAtTheGateAndNeverShiftedInto) {
  NewGameInHomeTown();
  const auto gates = Gates(VuldoWildernessGateDirectionV01::SettlementToWilderness);
  ASSERT_FALSE(gates.empty());
  StandAt(*gates.front());
  Frames(1);
  WildernessDirector& wilderness = *world->WildernessFlow();
  ASSERT_FALSE(wilderness.TryActivateWildernessGate(*gates.front(), Player()));
  const std::string window = wilderness.PendingGateDestination();
  wilderness.Windows().RecordWildernessPrewarmFailure(window,
                                                      Error(ErrorKind::InvalidData, "TEST_WINDOW_BROKEN"));
  const auto refused = [&] {
    return std::count(frame.Messages().Messages().begin(), frame.Messages().Messages().end(),
                      std::string(WildernessDirector::RouteRefused));
  };
  const auto before = refused();
  EXPECT_FALSE(wilderness.TryActivateWildernessGate(*gates.front(), Player()));
  EXPECT_FALSE(wilderness.TryActivateWildernessGate(*gates.front(), Player()));
  Frames(2);
  EXPECT_EQ(session.Status, "WILDERNESS PREPARATION FAILED: WILDERNESS_WINDOW_PREPARATION_FAILED:" + window);
  EXPECT_EQ(refused() - before, 1);  // once for the same failure, not at every try
  EXPECT_NE(world->Loader()->CurrentMapId(), window);

  // In a window, a neighbour that failed is not shifted into, and the status says why.
  const auto parsed = wild::TryParseMapId(window);
  const std::string east = wild::BuildMapId(parsed->LocationId, parsed->BlockX + 1, parsed->BlockY);
  const std::string from = wild::BuildMapId(parsed->LocationId, parsed->BlockX, parsed->BlockY + 1);
  MapLoadOrder order;
  order.MapId = from;
  order.RestoreExistingState = false;
  ASSERT_EQ(world->Router()->Load(session.game->Universal.WorldRuntime, order).Result, "PASS");
  const std::string beyond = wild::BuildMapId(parsed->LocationId, parsed->BlockX + 1, parsed->BlockY + 1);
  wilderness.Windows().RecordWildernessPrewarmFailure(beyond,
                                                      Error(ErrorKind::InvalidData, "TEST_WINDOW_BROKEN"));
  Stand({12300, 8192}, 128);
  Frames(3);
  EXPECT_EQ(world->Loader()->CurrentMapId(), from);
  EXPECT_EQ(session.Status, "WILDERNESS PREPARATION FAILED: TEST_WINDOW_BROKEN");
  EXPECT_FALSE(session.transitionInProgress);
}

// A town or a window that the game remembers from another world, as a save of an older sample holds it, with
// a chest that the world's map no longer has: the gate into it refuses the player in words, the code stays on
// the status line, and what the game remembers of the place is kept as it was.
TEST_F(WildernessFlowTest, AGateToAPlaceRememberedFromAnotherWorldIsRefusedInWords) {
  NewGameInHomeTown();
  const std::string town = world->Loader()->CurrentMapId();
  WildernessDirector& wilderness = *world->WildernessFlow();
  const auto go_out = [&] {
    const auto gates = Gates(VuldoWildernessGateDirectionV01::SettlementToWilderness);
    if (gates.empty()) return std::string();
    StandAt(*gates.front());
    Frames(1);
    wilderness.TryActivateWildernessGate(*gates.front(), Player());
    const std::string window = wilderness.PendingGateDestination();
    FramesUntil([&] { return !session.transitionInProgress && wilderness.PendingGateDestination().empty(); });
    return window;
  };
  const auto go_back = [&] {
    const auto gates = Gates(VuldoWildernessGateDirectionV01::WildernessToSettlement);
    if (gates.empty()) return;
    wilderness.TryActivateWildernessGate(*gates.front(), Player());
    FramesUntil([&] { return !session.transitionInProgress; });
  };
  VuldoWorldRuntimeStateV01& world_state = session.game->Universal.WorldRuntime;
  // Marks the place as saved in another world; the state it had before.
  const auto from_another_world = [&](const std::string& map_id) {
    VuldoPersistentMapStateV01& remembered = world_state.Maps.at(map_id);
    const VuldoPersistentMapStateV01 fitting = remembered;
    remembered.PackageSha256 = std::string(64, '0');
    remembered.ContainerStateById[map_id + ":L000:anchor:loot:99:99:map1:flat:99"] = "{}";
    return fitting;
  };
  const auto refused = [&](const std::string& here, const std::string& told) {
    EXPECT_EQ(world->Loader()->CurrentMapId(), here) << session.Status;
    ASSERT_FALSE(frame.Messages().Messages().empty());
    EXPECT_EQ(frame.Messages().Messages().back(), told) << session.Status;
    EXPECT_NE(session.Status.find("PERSISTENT_MAP_PACKAGE_REBIND_INCOMPATIBLE:CONTAINER_MISSING"),
              std::string::npos)
        << session.Status;
    EXPECT_FALSE(session.transitionInProgress);
  };

  const std::string window = go_out();
  ASSERT_EQ(world->Loader()->CurrentMapId(), window) << session.Status;

  // Back to the town.
  const VuldoPersistentMapStateV01 town_fitting = from_another_world(town);
  const VuldoPersistentMapStateV01 town_marked = world_state.Maps.at(town);
  go_back();
  refused(window, std::string(AnotherWorldPlaceText));
  EXPECT_EQ(world_state.Maps.at(town), town_marked);
  world_state.Maps.at(town) = town_fitting;
  go_back();
  ASSERT_EQ(world->Loader()->CurrentMapId(), town) << session.Status;

  // Out to the window.
  from_another_world(window);
  const VuldoPersistentMapStateV01 window_marked = world_state.Maps.at(window);
  go_out();
  // The line told again straight after itself counts it.
  refused(town, std::string(AnotherWorldPlaceText) + " (x2)");
  EXPECT_EQ(world_state.Maps.at(window), window_marked);
}

TEST_F(WildernessFlowTest, ACreatureHuntingThePlayerAcrossAShiftLineComesIntoTheNextWindow) {
  NewGameInHomeTown();
  const std::string location = session.game->Universal.WorldMap.CurrentLocationId;
  const std::string window = wild::BuildMapId(location, 30, 31);
  const std::string east = wild::BuildMapId(location, 31, 31);
  MapLoadOrder order;
  order.MapId = window;
  order.RestoreExistingState = false;
  ASSERT_EQ(world->Router()->Load(session.game->Universal.WorldRuntime, order).Result, "PASS");
  Stand({12000, 8192}, 128);
  WildernessDirector& wilderness = *world->WildernessFlow();
  ASSERT_TRUE(FramesUntil([&] { return wilderness.Scenes().Holds(east); })) << session.Status;

  // An encounter round the player, wounded and on the player's trail.
  const GameplayParts& gameplay = *world->Gameplay();
  const std::int32_t table =
      gameplay.Map()->Package->Identity.EncounterEnvironmentProfile.EnvironmentTable0A50;
  const VuldoRandEncounterProductSpawnResultV01 spawned =
      gameplay.Creatures()->SpawnSourceEncounter(table, false);
  ASSERT_FALSE(spawned.Materialization.Actors.empty());
  const std::string hunter_id = spawned.Materialization.Actors.front().StableInstanceId;
  VuldoStartingDungeonStateV01& before = session.game->Dungeon;
  const auto hunter = std::find_if(before.Actors.begin(), before.Actors.end(),
                                   [&](const auto& a) { return a->StableInstanceId == hunter_id; });
  ASSERT_NE(hunter, before.Actors.end());
  const std::shared_ptr<VuldoActorRuntimeStateV01> chased = *hunter;
  chased->Health = std::max(1, chased->MaximumHealth - 1);
  chased->TargetAcquired = true;
  // An encounter may rise anywhere round the player, also a rest's distance behind the line; this one
  // stands just behind the player, so it is near on both sides of the line.
  chased->Position = {12000 - 200, 8192};
  const VuldoActorRuntimeStateV01 left = *chased;
  ASSERT_TRUE(gameplay.Rests->HasHostileNearPlayer());
  // The fight goes on across the line, and its blows stay told: the frame's picture reads the messages.
  const VuldoGameSettingsV01 settings;
  frame.DrawGameplay(settings, nullptr, 0.0);
  ASSERT_TRUE(frame.Messages().AddMessage("You miss your foe.", VuldoPlayerMessageTypeV03::PlayerMiss));

  Stand({12300, 8192}, 128);
  Frames(1);
  ASSERT_EQ(world->Loader()->CurrentMapId(), east) << session.Status;
  EXPECT_TRUE(gameplay.Rests->HasHostileNearPlayer());
  frame.DrawGameplay(settings, nullptr, 0.0);
  EXPECT_EQ(frame.Messages().Messages(), std::vector<std::string>{"You miss your foe."});
  // It comes as it was, one block's width to the west in the new window's units, and only there.
  const auto same = [&](const VuldoActorRuntimeStateV01& a) {
    return a.TemplateId == left.TemplateId && a.Health == left.Health &&
           a.MaximumHealth == left.MaximumHealth && a.Alive() &&
           std::abs(a.Position.X - (left.Position.X - 8192)) < 256 &&
           std::abs(a.Position.Y - left.Position.Y) < 256;
  };
  const auto carried = [&] {
    return std::count_if(session.game->Dungeon.Actors.begin(), session.game->Dungeon.Actors.end(),
                         [&](const auto& a) { return a != nullptr && same(*a); });
  };
  EXPECT_EQ(carried(), 1);
  const VuldoWorldRuntimeStateV01& world_state = session.game->Universal.WorldRuntime;
  EXPECT_FALSE(world_state.Maps.at(window).ActorStateById.contains(hunter_id));
  EXPECT_FALSE(world_state.Maps.at(window).DynamicActorBlueprintById.contains(hunter_id));

  // A save in the new window keeps it.
  SaveAndLoad();
  ASSERT_EQ(world->Loader()->CurrentMapId(), east) << session.Status;
  EXPECT_EQ(carried(), 1);
}

TEST_F(WildernessFlowTest, AtTheEdgeOfTheGridThePlayerIsHeldInsideTheWindowAndNoErrorEscapes) {
  NewGameInHomeTown();
  const std::string location = session.game->Universal.WorldMap.CurrentLocationId;
  const std::string edge = wild::BuildMapId(location, 0, 31);
  MapLoadOrder order;
  order.MapId = edge;
  order.RestoreExistingState = false;
  const VuldoProductionMapLoadResultPrismV01 result =
      world->Router()->Load(session.game->Universal.WorldRuntime, order);
  ASSERT_EQ(result.Result, "PASS");
  Stand({30, 8192}, 384);
  Frames(3);
  EXPECT_EQ(world->Loader()->CurrentMapId(), edge);
  EXPECT_GE(PlayerPoint().X, 60);
  EXPECT_FALSE(session.transitionInProgress);
  EXPECT_EQ(WildernessDirector::HoldInsideGrid(wild::BuildMapId(location, 62, 62), {16380, 16380}),
            (VuldoMapPositionV01{16320, 16320}));
  EXPECT_EQ(WildernessDirector::HoldInsideGrid(wild::BuildMapId(location, 31, 0), {30, 5}),
            (VuldoMapPositionV01{30, 64}));
}

TEST_F(WildernessFlowTest, AnArtifactQuestsDungeonIsBuiltWithFourLevelsAndLoadsThroughTheRouter) {
  NewGameInHomeTown();
  const std::string dungeon = "VULDO-MAP-LOCATION-P02-S40";
  VuldoWorldRuntimeStateV01& world_state = session.game->Universal.WorldRuntime;
  VuldoQuestInstanceRuntimeStateV01 quest;
  quest.QuestInstanceId = "ARTIFACT-1";
  quest.Family = VuldoQuestFamilyV01::Artifact;
  quest.Lifecycle = VuldoQuestLifecycleV01::Completed;
  quest.SecondaryTargetMapId = dungeon;
  session.game->QuestRuntime().QuestInstances.insert_or_assign(quest.QuestInstanceId, quest);
  MapLoadOrder order;
  order.MapId = dungeon;
  order.RestoreExistingState = false;
  const VuldoProductionMapLoadResultPrismV01 first = world->Router()->Load(world_state, order);
  ASSERT_EQ(first.Result, "PASS");
  ASSERT_EQ(world->Loader()->CurrentGenerator()->LoadedPackage()->Levels.size(), 4u);
  // A second visit builds nothing again: the same package, restored.
  order.RestoreExistingState = true;
  const VuldoProductionMapLoadResultPrismV01 again = world->Router()->Load(world_state, order);
  EXPECT_EQ(again.PackageSha256, first.PackageSha256);
}

TEST_F(WildernessFlowTest, SavesInAWindowAndInADenLoadThereAndTheDensStairsAndExitWork) {
  NewGameInHomeTown();
  const auto gates = Gates(VuldoWildernessGateDirectionV01::SettlementToWilderness);
  ASSERT_FALSE(gates.empty());
  StandAt(*gates.front());
  Frames(1);
  ASSERT_FALSE(world->WildernessFlow()->TryActivateWildernessGate(*gates.front(), Player()));
  const std::string window = world->WildernessFlow()->PendingGateDestination();
  ASSERT_TRUE(FramesUntilMap(window)) << session.Status;

  // A save in the window loads in the window, where the player stood.
  Stand({8000, 8100}, 0);
  Frames(1);
  SaveAndLoad();
  ASSERT_EQ(world->Loader()->CurrentMapId(), window) << session.Status;
  EXPECT_NEAR(PlayerPoint().X, 8000, 64);
  EXPECT_NEAR(PlayerPoint().Y, 8100, 64);

  // A den behind one of the windows round the town.
  const auto parsed = wild::TryParseMapId(window);
  VuldoMapTransitionRuntimeV01* den = nullptr;
  std::string den_window;
  for (std::int32_t by = 30; by <= 32 && den == nullptr; ++by)
    for (std::int32_t bx = 30; bx <= 32 && den == nullptr; ++bx) {
      const std::string id = wild::BuildMapId(parsed->LocationId, bx, by);
      MapLoadOrder order;
      order.MapId = id;
      if (world->Loader()->CurrentMapId() != id)
        world->Router()->Load(session.game->Universal.WorldRuntime, order);
      Frames(1);
      for (const auto& entrance : world->WildernessFlow()->RequireWildernessWindow(id).InteriorEntrances)
        if (entrance.InteriorKind == VuldoWildernessInteriorProductRuntimeV01::RandomDungeonKind)
          for (VuldoMapTransitionRuntimeV01* transition : Transitions("INTERIOR_ENTER"))
            if (transition->Binding().TransitionId == entrance.EntranceId) den = transition, den_window = id;
    }
  ASSERT_NE(den, nullptr) << "no den round the town";
  const VuldoPoint2 outside = PlayerPoint();
  ASSERT_TRUE(Use(*den)) << session.Status;
  const std::string inside = world->Loader()->CurrentMapId();
  ASSERT_NE(inside, den_window) << session.Status;

  // Saved in the den and loaded: the den is compiled again from the way back, its stairs and exit work.
  SaveAndLoad();
  ASSERT_EQ(world->Loader()->CurrentMapId(), inside) << session.Status;
  const auto down = Transitions("LEVEL_DOWN");
  ASSERT_FALSE(down.empty());
  {
    const std::string level = world->Loader()->CurrentLevelId();
    ASSERT_TRUE(Use(*down.front())) << session.Status;
    EXPECT_NE(world->Loader()->CurrentLevelId(), level) << session.Status;
    const auto up = Transitions("LEVEL_UP");
    ASSERT_FALSE(up.empty());
    // The player arrives beside the stairs back up, not on them: they are ready for the first walk in.
    ASSERT_TRUE(up.front()->Trigger().Armed());
    ASSERT_TRUE(Use(*up.front())) << session.Status;
    EXPECT_EQ(world->Loader()->CurrentLevelId(), level) << session.Status;
  }
  const auto exits = Transitions("INTERIOR_EXIT");
  ASSERT_FALSE(exits.empty());
  ASSERT_TRUE(Use(*exits.front())) << session.Status;
  ASSERT_EQ(world->Loader()->CurrentMapId(), den_window) << session.Status;
  EXPECT_NEAR(PlayerPoint().X, outside.X, 192);
  EXPECT_NEAR(PlayerPoint().Y, outside.Y, 192);
}

TEST(WildernessShiftArrival, TheArrivalLiesAtLeastSixtyFourUnitsPastEachCrossedLine) {
  VuldoWildernessWindowShiftV01 shift;
  shift.SourceBlockX = 31;
  shift.SourceBlockY = 31;
  shift.DestinationBlockX = 32;
  shift.DestinationBlockY = 30;
  shift.WrappedPosition = {4100, 12250};
  EXPECT_EQ(WildernessDirector::CollisionSafeWildernessArrival(shift), (VuldoMapPositionV01{4160, 12224}));
  shift.DestinationBlockY = 31;
  EXPECT_EQ(WildernessDirector::CollisionSafeWildernessArrival(shift), (VuldoMapPositionV01{4160, 12250}));
}

}  // namespace
}  // namespace vuldo
