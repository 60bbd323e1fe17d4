// The world flow's fixture on the sample world: a running world session over an in-game frame without a
// renderer, a new game at noon of its first day, and the transitions of the loaded map.
#pragma once

#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/random/rpg_rng.h"
#include "base/time/clock.h"
#include "classic_ui/interface_input.h"
#include "classic_ui/presenter.h"
#include "engine/collision/body.h"
#include "engine/input/input_state.h"
#include "frontend/input/input_router.h"
#include "frontend/text/text_entry.h"
#include "maps/model/transitions.h"
#include "maps/state/shift_gate.h"
#include "newgame/game_state.h"
#include "quests/registry/quest_definitions.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/transition_set.h"
#include "settings/game_settings.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/map_world_session.h"
#include "shell/world/transition_director.h"
#include "support/release/sample_release.h"
#include "world/weather/weather.h"

namespace vuldo {

namespace Vocabulary = VuldoMapTransitionVocabularyV01;
// Noon of the first day of a new game, and six hours later.
constexpr std::int64_t Noon = 346320;
constexpr std::int64_t SixInTheEvening = Noon + 6 * 60;

// The quests' one answer that the world flow asks for, the main campaign's stage at a location; and the
// maps of the arrivals and the places of the events they heard of.
class StageQuests final : public IQuestEvents {
 public:
  void Dispatch(std::string_view event, std::string_view location_id, std::string_view map_id,
                std::string_view level_id) override {
    Events.push_back(fmt::format("{}|{}|{}|{}", event, location_id, map_id, level_id));
  }
  void DispatchLocationArrival(std::string_view map_id, std::string_view, std::string_view, bool) override {
    Arrivals.emplace_back(map_id);
  }
  // What the quests' refresh of the citizens' context does after a transition; nothing when unset.
  void RefreshCitizenDialogueContext() override {
    if (Refresh) Refresh();
  }
  const VuldoQuestStageDefinitionV01* MainStageAt(std::string_view location_id) override {
    for (const VuldoQuestStageDefinitionV01& stage : Stages)
      if (stage.MainLocationId == location_id) return &stage;
    return nullptr;
  }
  std::vector<VuldoQuestStageDefinitionV01> Stages;
  std::function<void()> Refresh;
  std::vector<std::string> Arrivals;
  std::vector<std::string> Events;
};

class WorldFlowTest : public ::testing::Test {
 protected:
  // `development`: the development build's review and arrival are allowed; `typed`: the maps type into the
  // game's text field `text`.
  explicit WorldFlowTest(bool development = false, bool typed = false)
      : scene(engine::SceneSetup{
            &clock, {640, 400}, [this](const engine::HookError& e) { errors.push_back(e.Message); }}) {
    world->AttachShell({.Session = &session,
                        .Frame = &frame,
                        .Quests = &quests,
                        .Development = development,
                        .TextEntry = typed ? &text : nullptr});
  }

  void TearDown() override {
    for (const std::string& e : errors) ADD_FAILURE() << "unexpected error " << e;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      clock.Advance(std::chrono::milliseconds(33));
      scene.RunFrame();
    }
  }

  // A new game whose character is at its full `health`; at 0, the default, the frame's step takes the
  // character for dead.
  void NewGame(std::int32_t health = 0) {
    session.ResetForSession();
    auto game = std::make_shared<VuldoNewGameStateV01>();
    game->Rpg.Derived.MaximumHealth = health;
    game->Rpg.Health = health;
    VuldoRpgRngV01 rng(12345);
    game->Universal.ShiftGate = VuldoStartingDungeonShiftGateRuntimeV01::Preselect(0, rng);
    game->Universal.WorldMap.WorldMinutes = Noon;
    VuldoOriginalWeatherRuntimeV01::Initialize(game->Universal.WorldMap, game->Rpg);
    session.game = game;
    world->EnterNewGame(session);
    ASSERT_EQ(session.ScreenState, VuldoGameStartScreenV01::Gameplay);
    Frames(2);
  }

  std::vector<VuldoMapTransitionRuntimeV01*> Transitions() {
    std::vector<VuldoMapTransitionRuntimeV01*> found;
    NormalizedMapPrismGenerator* generator = world->Loader()->CurrentGenerator();
    if (generator == nullptr) return found;
    if (const NormalizedMapTransitionSet* set = TransitionSetOf(*generator))
      for (const NormalizedMapTransitionRecord& record : set->Transitions())
        if (VuldoMapTransitionRuntimeV01* runtime = record.Runtime.Get()) found.push_back(runtime);
    return found;
  }

  VuldoBuildingEntranceInteractionProxyV01* ProxyOf(std::string_view transition_id) {
    std::vector<VuldoBuildingEntranceInteractionProxyV01*> proxies;
    world->Loader()->CurrentGenerator()->GeneratedRoot()->GetComponentsInChildren(proxies,
                                                                                  engine::Inactive::Include);
    for (VuldoBuildingEntranceInteractionProxyV01* proxy : proxies)
      if (proxy->TransitionId == transition_id) return proxy;
    return nullptr;
  }

  // The first entrance of the current map into a building of `family` that has an interaction proxy.
  VuldoMapTransitionRuntimeV01* Entrance(std::string_view family) {
    for (VuldoMapTransitionRuntimeV01* runtime : Transitions()) {
      const VuldoMapTransitionTriggerBindingV01& binding = runtime->Binding();
      if (binding.Kind == Vocabulary::InteriorEnter && binding.BuildingAccess &&
          binding.BuildingAccess->BuildingFamily == family && ProxyOf(binding.TransitionId) != nullptr)
        return runtime;
    }
    return nullptr;
  }

  // One frame of the menu in which `keys` go down one after another, as the window delivers them: each key
  // with its text, a space as Space and '\r' as Return, which types nothing; then the router's frame. The
  // keys' events as the panels see them.
  std::vector<VuldoClassicEventV01> TypeMenuFrame(std::string_view keys, std::int64_t number) {
    input.BeginFrame();
    for (const char letter : keys) {
      const std::string name =
          letter == ' ' ? std::string("Space")
          : letter == '\r'
              ? std::string("Return")
              : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
      const engine::KeyCode key = engine::KeyFromName(name);
      input.OnKeyDown(key, false);
      if (letter != '\r') input.OnText(std::string(1, letter));
      input.OnKeyUp(key);
    }
    router.BeginFrame(number, 1.0 / 30.0, VuldoGameSettingsV01{}, VuldoBindingContextV01::Menu);
    std::vector<VuldoClassicEventV01> events;
    for (const engine::InterfaceEvent& polled : input.Events())
      events.push_back({.Kind = VuldoClassicEventKindV01::KeyDown,
                        .Key = VuldoClassicPresenterV01::KeyOf(polled.Key),
                        .Character = polled.Character});
    return events;
  }

  const engine::Collider& Player() { return *world->Rig()->GetNode().GetComponent<engine::Body>(); }

  // Activates and runs the transition's two frames; whether it was taken.
  bool Use(VuldoMapTransitionRuntimeV01& transition) {
    const bool taken = world->Transitions()->TryActivateMapTransition(transition, Player());
    Frames(3);
    return taken;
  }

  void LeaveTheStartingDungeon() {
    for (VuldoMapTransitionRuntimeV01* runtime : Transitions()) {
      if (runtime->Binding().TransitionId == VuldoStartingDungeonShiftGateIdentityV01::TransitionId) {
        ASSERT_TRUE(Use(*runtime));
        return;
      }
    }
    FAIL() << "no gate";
  }

  StageQuests quests;
  VuldoTextEntryV01 text;
  ManualMonotonicClock clock;
  std::vector<std::string> errors;
  engine::Scene scene;
  testing::ActivatedSample sample;
  GameSession session;
  engine::InputState input;
  InputRouter router{input};
  std::unique_ptr<VuldoMapWorldSessionV01> world =
      std::make_unique<VuldoMapWorldSessionV01>(scene, sample.Activation());
  GameplayFrame frame{
      GameplayFrame::Services{.Session = &session, .Input = &router, .Polled = &input, .World = world.get()}};
};

}  // namespace vuldo
