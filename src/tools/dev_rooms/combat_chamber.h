// The combat chamber: shows the combat scenario (combat_scenario.h) on three scene objects, the player, the
// rat and the staff, and eight labels in the 3D scene. It owns no rule: every decision comes from the
// scenario, and the chamber shows its state, all at once or one recorded event at a time, and checks that
// what it shows matches that state. It proves determinism by replaying the scenario from its seed and
// comparing the two JSON Lines traces byte for byte.
//
// The room's presentation marker makes the chamber, hands it the objects and labels, and sends it the
// commands of the room's buttons. Any object or label may be missing and is then skipped, except that
// `ConfigurePresentation` needs the player and the rat. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interface/world_text.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "tools/dev_rooms/combat_scenario.h"

namespace vuldo {

class CombatChamberController {
 public:
  static constexpr std::string_view AuthorityBoundary =
      "FOUNDATION_OWNS_ALL_COMBAT_DECISIONS_PRISM_PRESENTS_ONLY";
  // The most revealed event lines kept and shown.
  static constexpr std::size_t RevealedLineLimit = 9;

  CombatChamberController() = default;

  engine::Handle<engine::Node> PlayerFixtureObject;
  engine::Handle<engine::Node> EnemyFixtureObject;
  engine::Handle<engine::Node> StaffFixtureObject;
  engine::Handle<engine::WorldText> PlayerHealthDisplay;
  engine::Handle<engine::WorldText> EnemyHealthDisplay;
  engine::Handle<engine::WorldText> ArmorDisplay;
  engine::Handle<engine::WorldText> RngDisplay;
  engine::Handle<engine::WorldText> EventDisplay;
  engine::Handle<engine::WorldText> TraceViewer;
  engine::Handle<engine::WorldText> ParityDisplay;
  engine::Handle<engine::WorldText> OriginalDifferentialDisplay;

  // Ensures the scenario, then returns it.
  const CombatScenarioState& FoundationState();
  bool PrismOwnsHitCalculation() const { return false; }
  bool PrismOwnsDamageCalculation() const { return false; }
  bool FoundationPrismParity() const { return parity_; }
  bool LastReplayByteIdentical() const { return last_replay_identical_; }
  std::int32_t PendingEventCount() const;
  std::string CurrentTraceJson();
  std::string_view AuthorityClassification() const { return AuthorityBoundary; }
  bool EnemyPresentationVisible() const;
  const std::vector<std::string>& RevealedEvents() const { return revealed_events_; }

  // Stores the objects and labels (the labels in the order player health, rat health, armour, generator,
  // event, trace viewer, parity, differential), captures the player's and the rat's local pose and shows
  // the initial state. The player and the rat are required.
  void ConfigurePresentation(engine::Node* player, engine::Node* enemy, engine::Node* staff,
                             engine::WorldText* player_health, engine::WorldText* enemy_health,
                             engine::WorldText* armor, engine::WorldText* rng, engine::WorldText* event,
                             engine::WorldText* trace_viewer, engine::WorldText* parity,
                             engine::WorldText* differential);

  // Submits an attack whose records then wait to be stepped through; the labels keep the earlier state.
  void RequestAttack();
  void Attack() { RequestAttack(); }
  // Reveals the next waiting record, requesting an attack when none waits.
  void StepEvent();
  void RunOneAttack();
  void RunToDeath();
  void ResetScenario();
  // Runs to death from a reset and compares the trace with the last one (or with a reference run of its
  // own when there was none).
  void Replay();

 private:
  void EnsureInitialized();
  void CapturePose();
  void SynchronizePresentation(std::string_view operation_label);
  void PresentEvent(const CombatEventRecord& record);
  void RefreshTraceViewer();
  bool PresentationMatchesFoundation() const;
  void RestorePrismFixtureState();
  void SetParity(const std::string& text);
  void SetEvent(const std::string& text);
  CombatAttackCommand Command() const;
  const std::string& LastEventType() const;

  std::optional<CombatScenarioState> state_;
  // Copies, so that they survive a replay that replaces the trace.
  std::vector<CombatEventRecord> pending_events_;
  std::vector<std::string> revealed_events_;
  std::int32_t pending_index_ = 0;
  engine::Vec3 player_initial_position_{0.0f};
  engine::Vec3 enemy_initial_position_{0.0f};
  engine::Quat player_initial_rotation_{engine::kNoRotation};
  engine::Quat enemy_initial_rotation_{engine::kNoRotation};
  std::string last_deterministic_trace_;
  bool parity_ = false;
  bool last_replay_identical_ = false;
};

}  // namespace vuldo
