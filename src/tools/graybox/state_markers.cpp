/*
 * Turns the readiness counts of a build into diagnostics markers. A typical maker asks a checks
 * builder for the missing codes, passes them to checks::Status with a ready and a not-ready name,
 * and copies the joined codes and the related counts into a marker returned by value.
 * MakePlayModeProofChecklist instead merges the results of nine such builders with one condition
 * of its own. The makers take the counts as const and keep no state between calls, so they can run
 * in any order once the counts are final.
 */
#include "tools/graybox/state_markers.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/text/strings.h"

namespace vuldo::VuldoGrayboxStateMarkers {
namespace {

namespace checks = VuldoGrayboxMissingChecks;

std::int32_t CountTrue(std::span<const bool> flags) {
  return static_cast<std::int32_t>(std::count(flags.begin(), flags.end(), true));
}

// Appends in list order and adds nothing for an empty list, which is what lets the checklist use
// combined.empty() as its ready test. The prefix brings its own colon, so a code "x" under
// "combat:" becomes "combat:x".
void Prefixed(std::vector<std::string>& out, std::string_view prefix, const std::vector<std::string>& codes) {
  for (const std::string& code : codes) out.push_back(std::string(prefix) + code);
}

}  // namespace

VuldoGrayboxHudFeedbackDiagnosticsMarker MakeHudFeedback(const VuldoGrayboxReadinessCounts& c) {
  // One list feeds both the status and the joined text, so the two describe the same result.
  const std::vector<std::string> missing = checks::BuildMissingHudFeedbackChecks(c);
  VuldoGrayboxHudFeedbackDiagnosticsMarker m;
  m.Status = checks::Status(missing, "ReadyForHudFeedbackPlayModeProof", "NeedsHudFeedbackInspection");
  m.MissingHudFeedbackChecks = Join(missing, ",");
  m.PlayablePawnRequested = c.PlayablePawnRequested;
  m.PlayablePawnCount = c.PlayablePawnCount;
  m.PlayerStartMarkerCount = c.PlayerStartCount;
  // Combat entities are not counted separately: the entity spawn count stands for them.
  m.CombatEntityCount = c.EntitySpawnCount;
  return m;
}

VuldoGrayboxPlayerRespawnDiagnosticsMarker MakePlayerRespawn(const VuldoGrayboxReadinessCounts& c) {
  const std::vector<std::string> missing = checks::BuildMissingPlayerRespawnChecks(c);
  VuldoGrayboxPlayerRespawnDiagnosticsMarker m;
  m.Status = checks::Status(missing, "ReadyForPlayerRespawnPlayModeProof", "NeedsPlayerRespawnInspection");
  m.MissingPlayerRespawnChecks = Join(missing, ",");
  m.PlayablePawnRequested = c.PlayablePawnRequested;
  m.PlayablePawnCount = c.PlayablePawnCount;
  m.PlayerStartMarkerCount = c.PlayerStartCount;
  // Derived from the player starts alone: 0 gives false, 1 or more gives true.
  m.RespawnPointConfigured = c.PlayerStartCount > 0;
  return m;
}

VuldoGrayboxCheckpointDiagnosticsMarker MakeCheckpoint(const VuldoGrayboxReadinessCounts& c) {
  const std::vector<std::string> missing = checks::BuildMissingCheckpointChecks(c);
  VuldoGrayboxCheckpointDiagnosticsMarker m;
  m.Status = checks::Status(missing, "ReadyForCheckpointPlayModeProof", "NeedsCheckpointInspection");
  m.MissingCheckpointChecks = Join(missing, ",");
  m.PlayablePawnRequested = c.PlayablePawnRequested;
  m.PlayablePawnCount = c.PlayablePawnCount;
  m.PlayerStartMarkerCount = c.PlayerStartCount;
  m.ItemSpawnCount = c.ItemSpawnCount;
  m.LevelTransitionCount = c.LevelTransitionCount;
  // Both fields take the same number, so 4 entity spawns show as 4 and 4.
  m.EntitySpawnCount = m.CombatEntityCount = c.EntitySpawnCount;
  // Reports one trigger per player start without looking at the scene: 2 starts give 2. If the
  // builder stops placing one at each start, this line has to change too.
  m.CheckpointTriggerCount = c.PlayerStartCount;
  return m;
}

VuldoGrayboxGameplayStateDiagnosticsMarker MakeGameplayState(const VuldoGrayboxReadinessCounts& c) {
  const std::vector<std::string> missing = checks::BuildMissingGameplayStateChecks(c);
  VuldoGrayboxGameplayStateDiagnosticsMarker m;
  m.Status = checks::Status(missing, "ReadyForGameplayStatePlayModeProof", "NeedsGameplayStateInspection");
  m.MissingStateChecks = Join(missing, ",");
  m.PlayablePawnRequested = c.PlayablePawnRequested;
  m.PlayablePawnCount = c.PlayablePawnCount;
  m.ItemSpawnCount = c.ItemSpawnCount;
  m.TraversalHazardCount = c.TraversalHazardCount;
  m.LevelTransitionCount = c.LevelTransitionCount;
  m.EntitySpawnCount = m.CombatEntityCount = c.EntitySpawnCount;
  return m;
}

VuldoGrayboxPlayModeProofChecklistMarker MakePlayModeProofChecklist(const VuldoGrayboxReadinessCounts& c) {
  // The nine lists stay separate because each is used twice, for its prefixed codes in the merged
  // list and for its own Ready flag.
  const std::vector<std::string> readiness = checks::BuildMissingReadinessChecks(c);
  const std::vector<std::string> interaction = checks::BuildMissingInteractionChecks(c);
  const std::vector<std::string> input = checks::BuildMissingPlayerInputChecks(c);
  const std::vector<std::string> combat = checks::BuildMissingCombatChecks(c);
  const std::vector<std::string> enemy = checks::BuildMissingEnemyBehaviorChecks(c);
  const std::vector<std::string> hud = checks::BuildMissingHudFeedbackChecks(c);
  const std::vector<std::string> respawn = checks::BuildMissingPlayerRespawnChecks(c);
  const std::vector<std::string> checkpoint = checks::BuildMissingCheckpointChecks(c);
  const std::vector<std::string> state = checks::BuildMissingGameplayStateChecks(c);
  // This condition has no checks builder. One pawn with no entity spawns gives false, as do spawns
  // without a pawn.
  const bool encounter = c.PlayablePawnCount >= 1 && c.EntitySpawnCount > 0;

  std::vector<std::string> combined;
  Prefixed(combined, "readiness:", readiness);
  Prefixed(combined, "interaction:", interaction);
  Prefixed(combined, "player-input:", input);
  Prefixed(combined, "combat:", combat);
  Prefixed(combined, "enemy-behavior:", enemy);
  // Adds the code by hand, so that a false encounter also keeps the merged list from being empty.
  // It sits between the enemy and HUD codes, which fixes its place in the joined text.
  if (!encounter) combined.emplace_back("combat-magic-design:playable-pawn-and-encounter-required");
  Prefixed(combined, "hud-feedback:", hud);
  Prefixed(combined, "player-respawn:", respawn);
  Prefixed(combined, "checkpoint:", checkpoint);
  Prefixed(combined, "gameplay-state:", state);

  VuldoGrayboxPlayModeProofChecklistMarker m;
  // A single code from any group is enough for the not-ready status. The SmokeCovered flags play
  // no part in this choice.
  m.Status = combined.empty() ? "ReadyForPrismEditorPlayModeProofExecution"
                              : "NeedsSourceSidePrerequisiteInspection";
  m.MissingSourceSidePrerequisites = Join(combined, ",");
  m.ReadinessMarkerReady = readiness.empty();
  m.InteractionDiagnosticsReady = interaction.empty();
  m.PlayerInputDiagnosticsReady = input.empty();
  m.CombatDiagnosticsReady = combat.empty();
  m.EnemyBehaviorDiagnosticsReady = enemy.empty();
  m.CombatMagicDesignReady = encounter;
  m.HudFeedbackDiagnosticsReady = hud.empty();
  m.PlayerRespawnDiagnosticsReady = respawn.empty();
  m.CheckpointDiagnosticsReady = checkpoint.empty();
  m.GameplayStateDiagnosticsReady = state.empty();
  // Nine Ready flags, the encounter condition and eleven SmokeCovered flags make 21. The
  // SmokeCovered flags are not set here, so they enter with the values the marker starts with. The
  // Ready flags must be assigned before this point, because the array copies them. A new
  // prerequisite needs its entry here and a larger array size.
  const std::array<bool, 21> prerequisites = {
      m.ReadinessMarkerReady,          m.InteractionDiagnosticsReady,
      m.PlayerInputDiagnosticsReady,   m.CombatDiagnosticsReady,
      m.EnemyBehaviorDiagnosticsReady, m.HudFeedbackDiagnosticsReady,
      m.PlayerRespawnDiagnosticsReady, m.CheckpointDiagnosticsReady,
      m.GameplayStateDiagnosticsReady, m.RaycastInteractionSmokeCovered,
      m.MovementCameraSmokeCovered,    m.TriggerStateSmokeCovered,
      m.IntegratedRuntimeSmokeCovered, m.CombatEntitySmokeCovered,
      m.EnemyBehaviorSmokeCovered,     m.HudFeedbackSmokeCovered,
      m.PlayerRespawnSmokeCovered,     m.CheckpointSmokeCovered,
      m.CheckpointTriggerSmokeCovered, encounter,
      m.CombatMagicDesignSmokeCovered};
  // The count and the status are worked out separately: a SmokeCovered flag that is false lowers
  // this number but leaves Status alone.
  m.PassedSourceSidePrerequisiteCount = CountTrue(prerequisites);
  return m;
}

}  // namespace vuldo::VuldoGrayboxStateMarkers
