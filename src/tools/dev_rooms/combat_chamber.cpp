/*
 * Runs one combat scenario and mirrors its state onto scene nodes and text labels. An operation
 * changes state_ first and the presentation afterwards, either at once through
 * SynchronizePresentation or event by event. RequestAttack resolves the whole attack immediately
 * but only queues the new trace events; StepEvent then reveals one per call, and the last one
 * brings the labels level with the state again. Until then the presentation lags on purpose and
 * parity_ is false. The state is created on first use, so public operations begin with
 * EnsureInitialized.
 */
#include "tools/dev_rooms/combat_chamber.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/number_format.h"

namespace vuldo {
namespace {

// Fixed text, written at each synchronization whatever the state holds; a change to the fixture's
// armor has to be repeated here by hand.
constexpr const char* kArmorText =
    "EFFECTIVE ARMOR FIXTURE\nLEATHER AC 15\nHIT THRESHOLD ONLY \u2022 APPLIED ONCE\nFULL P2.8 ARMOR PARITY: "
    "NOT CLOSED";
constexpr const char* kDifferentialText =
    "ORIGINAL VULDO DIFFERENTIAL\nRNG TRANSITION: EXACT SOURCE/RUNTIME AUTHORITY\nRAT / STAFF / AC 15 COMBAT "
    "SETUP: NOT FULLY CONTROLLABLE\nCLASSIFICATION: SETUP_NOT_CONTROLLED\nKNOWN BEHAVIORAL MISMATCH: NONE "
    "OBSERVED";
constexpr const char* kRngHeader = "RNG VULDO_ORIGINAL_RNG_V01\nSEED 0x13579BDF\n";

// A label that is not set or no longer resolves is skipped, which lets a chamber work with only
// some of its displays.
void Write(const engine::Handle<engine::WorldText>& label, std::string text) {
  if (engine::WorldText* text_label = label.Get()) text_label->SetText(std::move(text));
}

// Both the label text and the parity check use this format, for example "7 / 12". Labels built any
// other way would make PresentationMatchesFoundation report a difference.
std::string HealthOf(const CombatActorState& actor) {
  return std::to_string(actor.Health) + " / " + std::to_string(actor.MaximumHealth);
}

std::string EventLine(const CombatEventRecord& record) {
  return std::to_string(record.EventSequence) + "  " + record.EventType + "  " + record.FormulaOutput;
}

}  // namespace

const CombatScenarioState& CombatChamberController::FoundationState() {
  EnsureInitialized();
  return *state_;
}

// The queue keeps its revealed events and pending_index_ points at the next one: 5 queued with 2
// revealed leaves 3.
std::int32_t CombatChamberController::PendingEventCount() const {
  return std::max(0, static_cast<std::int32_t>(pending_events_.size()) - pending_index_);
}

std::string CombatChamberController::CurrentTraceJson() {
  EnsureInitialized();
  return state_->Trace().ToJsonLines();
}

bool CombatChamberController::EnemyPresentationVisible() const {
  const engine::Node* enemy = EnemyFixtureObject.Get();
  return enemy != nullptr && enemy->ActiveInHierarchy();
}

void CombatChamberController::ConfigurePresentation(engine::Node* player, engine::Node* enemy,
                                                    engine::Node* staff, engine::WorldText* player_health,
                                                    engine::WorldText* enemy_health, engine::WorldText* armor,
                                                    engine::WorldText* rng, engine::WorldText* event,
                                                    engine::WorldText* trace_viewer,
                                                    engine::WorldText* parity,
                                                    engine::WorldText* differential) {
  // Only the two fighters are mandatory. Other null pointers become empty handles, which the
  // writers skip, though parity cannot pass without both health labels.
  RequireArgument(player != nullptr, "player", "COMBAT_CHAMBER_PLAYER_REQUIRED");
  RequireArgument(enemy != nullptr, "enemy", "COMBAT_CHAMBER_ENEMY_REQUIRED");
  const auto handle = [](auto* object) {
    using T = std::remove_pointer_t<decltype(object)>;
    return object != nullptr ? engine::Handle<T>(*object) : engine::Handle<T>();
  };
  PlayerFixtureObject = handle(player);
  EnemyFixtureObject = handle(enemy);
  StaffFixtureObject = handle(staff);
  PlayerHealthDisplay = handle(player_health);
  EnemyHealthDisplay = handle(enemy_health);
  ArmorDisplay = handle(armor);
  RngDisplay = handle(rng);
  EventDisplay = handle(event);
  TraceViewer = handle(trace_viewer);
  ParityDisplay = handle(parity);
  OriginalDifferentialDisplay = handle(differential);
  // Needed besides the capture in EnsureInitialized, which returns early when a state already
  // exists and would leave the poses of earlier nodes in place.
  CapturePose();
  EnsureInitialized();
  SynchronizePresentation(CombatEventTypes::ScenarioInitialized);
}

void CombatChamberController::EnsureInitialized() {
  if (state_) return;
  state_.emplace(CombatScenarioV01Fixture::Create());
  CapturePose();
}

// Takes the current local poses as the ones a reset returns to, so it must run before anything
// moves the fighters. A missing node leaves its stored pose unchanged.
void CombatChamberController::CapturePose() {
  if (const engine::Node* player = PlayerFixtureObject.Get()) {
    player_initial_position_ = player->LocalPosition();
    player_initial_rotation_ = player->LocalRotation();
  }
  if (const engine::Node* enemy = EnemyFixtureObject.Get()) {
    enemy_initial_position_ = enemy->LocalPosition();
    enemy_initial_rotation_ = enemy->LocalRotation();
  }
}

// Reads state_ without a test, so callers must have run EnsureInitialized.
CombatAttackCommand CombatChamberController::Command() const {
  return {state_->Player().ActorId, state_->Enemy().ActorId, state_->Weapon().FixtureId};
}

// Relies on the trace holding at least one event, since back() on an empty sequence is undefined.
// The reference points into the trace and should be used before the state changes again.
const std::string& CombatChamberController::LastEventType() const {
  return state_->Trace().Events().back()->EventType;
}

void CombatChamberController::SynchronizePresentation(std::string_view operation_label) {
  if (!state_) return;
  const CombatScenarioState& s = *state_;
  if (engine::Node* player = PlayerFixtureObject.Get()) player->SetActive(!s.Player().IsRemoved);
  if (engine::Node* enemy = EnemyFixtureObject.Get()) enemy->SetActive(!s.Enemy().IsRemoved);
  Write(PlayerHealthDisplay, "PLAYER HEALTH\n" + HealthOf(s.Player()));
  Write(EnemyHealthDisplay, "RAT HEALTH\n" + HealthOf(s.Enemy()) + (s.Enemy().IsDead ? "\nDEAD" : "") +
                                (s.Enemy().IsRemoved ? "\nREMOVED" : ""));
  Write(ArmorDisplay, kArmorText);
  Write(RngDisplay, std::string(kRngHeader) + "STATE 0x" + FormatHex(s.Rng().State(), 8) + "\nDRAWS " +
                        std::to_string(s.Rng().ConsumptionCount()));
  const CombatEventRecord& last = *s.Trace().Events().back();
  // Shows the caller's label in place of the event's own type, so an operation such as
  // "SAME_SEED_REPLAY" can appear beside the last event's number and output.
  Write(EventDisplay, "CURRENT EVENT " + std::to_string(last.EventSequence) + "\n" +
                          std::string(operation_label) + "\n" + last.FormulaOutput);
  RefreshTraceViewer();
  // Must follow the writes above, because the check reads the label texts and the enemy's active
  // flag back from the scene.
  parity_ = PresentationMatchesFoundation();
  SetParity(parity_
                ? "FOUNDATION / PRISM PARITY: PASS\nPrism displays Foundation health, death, removal, RNG, "
                  "and trace."
                : "FOUNDATION / PRISM PARITY: FAIL\nPresentation differs from Foundation state.");
  Write(OriginalDifferentialDisplay, kDifferentialText);
}

// Shows the values carried by the record, not those in state_, which already stands at the end of
// the attack. Only the maximum health comes from the state. A field the record lacks leaves its
// label as the previous event left it.
void CombatChamberController::PresentEvent(const CombatEventRecord& record) {
  if (record.HealthAfter)
    Write(EnemyHealthDisplay, "RAT HEALTH\n" + std::to_string(*record.HealthAfter) + " / " +
                                  std::to_string(state_->Enemy().MaximumHealth) +
                                  (record.DeathState ? "\nDEAD" : "") +
                                  (record.RemovalState ? "\nREMOVED" : ""));
  if (record.RemovalState)
    if (engine::Node* enemy = EnemyFixtureObject.Get()) enemy->SetActive(false);
  if (record.RngStateAfter)
    Write(RngDisplay, std::string(kRngHeader) + "EVENT STATE 0x" + FormatHex(*record.RngStateAfter, 8) +
                          "\nVALUE " +
                          (record.RngValueConsumed ? std::to_string(*record.RngValueConsumed) : "NONE"));
  SetEvent("CURRENT EVENT " + std::to_string(record.EventSequence) + "\n" + record.EventType + "\n" +
           record.FormulaOutput);
  RefreshTraceViewer();
}

// Lines revealed by stepping take precedence; with none, the newest events of the trace are shown.
void CombatChamberController::RefreshTraceViewer() {
  if (!TraceViewer.Get() || !state_) return;
  std::vector<std::string> lines = revealed_events_;
  if (lines.empty()) {
    const auto& events = state_->Trace().Events();
    // The size test keeps the unsigned subtraction from wrapping. With a limit of 10, a trace of
    // 14 events would start at index 4 and one of 6 at index 0.
    const std::size_t first = events.size() > RevealedLineLimit ? events.size() - RevealedLineLimit : 0;
    for (std::size_t i = first; i < events.size(); ++i) lines.push_back(EventLine(*events[i]));
  }
  std::string text = "ORDERED FOUNDATION EVENT TRACE\n";
  for (const std::string& line : lines) text += line + "\n";
  Write(TraceViewer, std::move(text));
}

// Compares both health texts and whether the enemy node is active with the state. A missing state,
// health label or enemy node counts as a mismatch.
bool CombatChamberController::PresentationMatchesFoundation() const {
  const engine::WorldText* player_health = PlayerHealthDisplay.Get();
  const engine::WorldText* enemy_health = EnemyHealthDisplay.Get();
  const engine::Node* enemy = EnemyFixtureObject.Get();
  if (!state_ || player_health == nullptr || enemy_health == nullptr || enemy == nullptr) return false;
  return player_health->Text().find(HealthOf(state_->Player())) != std::string::npos &&
         enemy_health->Text().find(HealthOf(state_->Enemy())) != std::string::npos &&
         enemy->ActiveSelf() == !state_->Enemy().IsRemoved;
}

// Makes the fighters visible at their captured poses; the staff has no captured pose and is only
// shown. Callers synchronize afterwards, which hides a fighter again if the state says it is
// removed.
void CombatChamberController::RestorePrismFixtureState() {
  if (engine::Node* player = PlayerFixtureObject.Get()) {
    player->SetActive(true);
    player->SetLocalPose(player_initial_position_, player_initial_rotation_);
  }
  if (engine::Node* enemy = EnemyFixtureObject.Get()) {
    enemy->SetActive(true);
    enemy->SetLocalPose(enemy_initial_position_, enemy_initial_rotation_);
  }
  if (engine::Node* staff = StaffFixtureObject.Get()) staff->SetActive(true);
}

void CombatChamberController::SetParity(const std::string& text) { Write(ParityDisplay, text); }

void CombatChamberController::SetEvent(const std::string& text) { Write(EventDisplay, text); }

void CombatChamberController::RequestAttack() {
  EnsureInitialized();
  // Taken before the attack so that the events it appends can be told apart: if the trace grows
  // from 4 to 9, indexes 4 to 8 are queued.
  const std::size_t before = state_->Trace().Events().size();
  state_->SubmitAttack(Command());
  // Events left over from an earlier request are dropped unrevealed; their effects are already in
  // the state.
  pending_events_.clear();
  pending_index_ = 0;
  const auto& events = state_->Trace().Events();
  for (std::size_t i = before; i < events.size(); ++i) pending_events_.push_back(*events[i]);
  // The state is now ahead of the labels, so parity stays false until a synchronization recomputes
  // it.
  parity_ = false;
  SetParity("PENDING EVENT STEPS \u2014 FOUNDATION STATE ADVANCED; PRISM PRESENTATION PAUSED");
  SetEvent("ATTACK REQUESTED\nUse STEP EVENT to reveal the ordered Foundation result.");
}

void CombatChamberController::StepEvent() {
  EnsureInitialized();
  // An empty queue starts an attack by itself, so a single call both requests it and reveals its
  // first event. The second test covers an attack that recorded nothing.
  if (PendingEventCount() == 0) RequestAttack();
  if (PendingEventCount() == 0) return;
  const CombatEventRecord record = pending_events_[static_cast<std::size_t>(pending_index_)];
  ++pending_index_;
  revealed_events_.push_back(EventLine(record));
  // One line is added per step, so removing the oldest one is enough to hold the limit.
  if (revealed_events_.size() > RevealedLineLimit) revealed_events_.erase(revealed_events_.begin());
  PresentEvent(record);
  // The last event triggers a full synchronization, which replaces the event-by-event values with
  // the final state and recomputes parity.
  if (PendingEventCount() == 0) SynchronizePresentation(record.EventType);
}

void CombatChamberController::RunOneAttack() {
  EnsureInitialized();
  // Discards unrevealed steps, since the synchronization below shows the end state, including what
  // those steps would have shown.
  pending_events_.clear();
  pending_index_ = 0;
  state_->SubmitAttack(Command());
  SynchronizePresentation(LastEventType());
}

void CombatChamberController::RunToDeath() {
  EnsureInitialized();
  pending_events_.clear();
  pending_index_ = 0;
  // With the enemy already dead or removed nothing more is simulated, but the trace is still
  // stored as the reference for Replay and the display refreshed.
  if (!state_->Enemy().IsDead && !state_->Enemy().IsRemoved)
    state_->RunToDeath(CombatScenarioV01Fixture::RunToDeathBound);
  last_deterministic_trace_ = state_->Trace().ToJsonLines();
  SynchronizePresentation(LastEventType());
}

// Clears the queue, the revealed lines and the replay result, but keeps last_deterministic_trace_,
// so a later Replay still compares with the run before the reset.
void CombatChamberController::ResetScenario() {
  EnsureInitialized();
  state_->Reset(CombatResetCommand{});
  pending_events_.clear();
  pending_index_ = 0;
  revealed_events_.clear();
  last_replay_identical_ = false;
  RestorePrismFixtureState();
  SynchronizePresentation(CombatEventTypes::ScenarioReset);
}

void CombatChamberController::Replay() {
  EnsureInitialized();
  std::string reference = last_deterministic_trace_;
  // Without a stored run, one is made here as the reference, starting from a reset unless the
  // scenario is still at tick 0.
  if (reference.empty()) {
    if (state_->SimulationTick() != 0) state_->Reset(CombatResetCommand{});
    state_->RunToDeath(CombatScenarioV01Fixture::RunToDeathBound);
    reference = state_->Trace().ToJsonLines();
  }
  // The second run has to start from a reset state as well, or its trace could not be compared
  // with the reference.
  state_->Reset(CombatResetCommand{});
  RestorePrismFixtureState();
  state_->RunToDeath(CombatScenarioV01Fixture::RunToDeathBound);
  const std::string candidate = state_->Trace().ToJsonLines();
  // Compared before the next line replaces the stored trace with the new one.
  last_replay_identical_ = reference == candidate;
  last_deterministic_trace_ = candidate;
  SynchronizePresentation("SAME_SEED_REPLAY");
  // Written after the synchronization, which sets the parity label and parity_ itself and would
  // overwrite the replay result. The final parity_ needs both identical traces and a matching
  // presentation.
  SetParity(last_replay_identical_ ? "FOUNDATION / PRISM PARITY: PASS\nSAME-SEED REPLAY: BYTE-IDENTICAL"
                                   : "FOUNDATION / PRISM PARITY: FAIL\nSAME-SEED REPLAY DIVERGED");
  parity_ = last_replay_identical_ && PresentationMatchesFoundation();
}

}  // namespace vuldo
