/*
 * Turns the counts taken from a level into lists of codes, one for each condition that fails. Each
 * builder pairs its codes with tests and passes them to `Collect`, so an empty list means that
 * area is ready. `Status` then reduces such a list to one of two texts supplied by the caller.
 * Nothing is kept between calls.
 */
#include "tools/graybox/readiness_counts.h"

#include "base/text/strings.h"
#include "tools/graybox/harness_constants.h"

namespace vuldo::VuldoGrayboxMissingChecks {
namespace {

// `Missing` is true when the requirement is not met, so each test in the tables is written as the
// failure.
struct Check {
  const char* Code;
  bool Missing;
};

// Keeps the order of the table and does not stop at the first failure, so one call can report
// several codes.
std::vector<std::string> Collect(std::initializer_list<Check> checks) {
  std::vector<std::string> codes;
  for (const Check& check : checks)
    if (check.Missing) codes.emplace_back(check.Code);
  return codes;
}

}  // namespace

std::string Status(const std::vector<std::string>& missing, std::string_view ready, std::string_view needs) {
  return std::string(missing.empty() ? ready : needs);
}

std::int32_t InteractionTriggerCount(const VuldoGrayboxReadinessCounts& c) {
  return c.DoorInteractionCount + c.ItemSpawnCount + c.TraversalHazardCount + c.LevelTransitionCount +
         c.EntitySpawnCount;
}

// A pawn is demanded only if one was requested, and a collider only if chunk meshes are in use.
// Either source of geometry is enough.
std::vector<std::string> BuildMissingReadinessChecks(const VuldoGrayboxReadinessCounts& c) {
  return Collect({
      {"missing-level-root", c.LevelRootCount == 0},
      {"missing-player-start", c.PlayerStartCount == 0},
      {"missing-playable-pawn", c.PlayablePawnRequested && c.PlayablePawnCount == 0},
      {"missing-generated-geometry", c.ChunkMeshObjectCount == 0 && c.GeneratedSceneObjectCount == 0},
      {"missing-chunk-collider", c.UseChunkMeshes && c.MeshColliderCount == 0},
  });
}

std::vector<std::string> BuildMissingInteractionChecks(const VuldoGrayboxReadinessCounts& c) {
  const std::int32_t t = InteractionTriggerCount(c);
  return Collect({
      {"missing-door-trigger-collider", c.DoorInteractionCount > 0 && t < c.DoorInteractionCount},
      {"missing-item-trigger-collider", c.ItemSpawnCount > 0 && t < c.ItemSpawnCount},
      {"missing-hazard-trigger-collider", c.TraversalHazardCount > 0 && t < c.TraversalHazardCount},
      {"missing-transition-trigger-collider", c.LevelTransitionCount > 0 && t < c.LevelTransitionCount},
      {"missing-entity-combat-trigger-collider", c.EntitySpawnCount > 0 && t < c.EntitySpawnCount},
      {"missing-playable-pawn-for-interactions",
       c.PlayablePawnRequested && c.PlayablePawnCount == 0 && t > 0},
  });
}

// The axis tests look at the configured names, not at the counts, so they come out the same for
// every level.
std::vector<std::string> BuildMissingPlayerInputChecks(const VuldoGrayboxReadinessCounts& c) {
  namespace k = VuldoGrayboxHarnessConstants;
  return Collect({
      {"playable-pawn-not-requested", !c.PlayablePawnRequested},
      {"missing-playable-pawn", c.PlayablePawnCount == 0},
      {"missing-horizontal-axis", IsBlank(k::DefaultHorizontalAxis)},
      {"missing-vertical-axis", IsBlank(k::DefaultVerticalAxis)},
      {"missing-mouse-look-axis", IsBlank(k::DefaultMouseXAxis) || IsBlank(k::DefaultMouseYAxis)},
  });
}

std::vector<std::string> BuildMissingCombatChecks(const VuldoGrayboxReadinessCounts& c) {
  // A level without entities has no combat to prepare, so it passes even when no pawn was
  // requested.
  if (c.EntitySpawnCount <= 0) return {};
  return Collect({
      {"playable-pawn-not-requested", !c.PlayablePawnRequested},
      {"missing-playable-pawn-for-combat", c.PlayablePawnCount == 0},
  });
}

// Looks only at whether a pawn exists, not whether one was requested; a level without entities
// passes.
std::vector<std::string> BuildMissingEnemyBehaviorChecks(const VuldoGrayboxReadinessCounts& c) {
  return Collect({
      {"missing-playable-pawn-for-enemy-behavior", c.EntitySpawnCount > 0 && c.PlayablePawnCount == 0},
  });
}

// A level that never asked for a pawn passes here, unlike in the respawn and checkpoint checks.
std::vector<std::string> BuildMissingHudFeedbackChecks(const VuldoGrayboxReadinessCounts& c) {
  return Collect({
      {"missing-playable-pawn-for-hud-feedback", c.PlayablePawnRequested && c.PlayablePawnCount == 0},
  });
}

// The tests are independent: with no request, no pawn and no player start, all three codes are
// returned.
std::vector<std::string> BuildMissingPlayerRespawnChecks(const VuldoGrayboxReadinessCounts& c) {
  return Collect({
      {"playable-pawn-not-requested-for-respawn", !c.PlayablePawnRequested},
      {"missing-playable-pawn-for-respawn", c.PlayablePawnCount == 0},
      {"missing-player-start-for-respawn", c.PlayerStartCount == 0},
  });
}

// Uses the same conditions as the respawn checks but its own codes, so a report shows which area
// is affected.
std::vector<std::string> BuildMissingCheckpointChecks(const VuldoGrayboxReadinessCounts& c) {
  return Collect({
      {"playable-pawn-not-requested-for-checkpoint", !c.PlayablePawnRequested},
      {"missing-playable-pawn-for-checkpoint", c.PlayablePawnCount == 0},
      {"missing-player-start-for-checkpoint", c.PlayerStartCount == 0},
  });
}

std::vector<std::string> BuildMissingGameplayStateChecks(const VuldoGrayboxReadinessCounts& c) {
  return Collect({
      {"playable-pawn-not-requested", !c.PlayablePawnRequested},
      {"missing-playable-pawn", c.PlayablePawnCount == 0},
  });
}

}  // namespace vuldo::VuldoGrayboxMissingChecks
