// The state diagnostics of the test player (HUD feedback, respawn, checkpoints, gameplay state) and the
// play-mode proof checklist, which adds up every source-side check of the build. Like the diagnostics
// markers, plain metadata filled once per build.
#pragma once

#include <cstdint>
#include <string>

#include "base/json/fields.h"
#include "tools/graybox/readiness_counts.h"

namespace vuldo {

// Holds what the build knows about the test player's HUD: counts of pawns, start markers and
// combat entities, and ten Configured flags. The flags start true, so a default-built marker
// already claims all ten feedback paths, while Status is empty and the counts are zero until they
// are filled.
struct VuldoGrayboxHudFeedbackDiagnosticsMarker {
  // The scheme text names the kind of marker and ends in a version, here v1. The five markers of
  // this header have five different texts, so written data can be told apart by this value alone.
  // Anything that compares the text depends on its exact spelling.
  std::string Scheme = "vuldo-graybox-hud-feedback-diagnostics-v1";
  std::string Status;
  std::string MissingHudFeedbackChecks;
  bool PlayablePawnRequested = false;
  std::int32_t PlayablePawnCount = 0;
  std::int32_t PlayerStartMarkerCount = 0;
  std::int32_t CombatEntityCount = 0;
  // A component is named by plain text, not by a type, so the compiler doesn't notice when the
  // component is renamed. The text has to be changed by hand along with it.
  std::string RuntimeComponentName = "VuldoGrayboxHudFeedbackState";
  bool HealthReadoutConfigured = true;
  bool ItemCountReadoutConfigured = true;
  bool TransitionReadoutConfigured = true;
  bool CombatFeedbackConfigured = true;
  bool AttackModeFeedbackConfigured = true;
  bool SpellFeedbackConfigured = true;
  bool SpellSelectionFeedbackConfigured = true;
  bool ProfileLoadoutReadoutConfigured = true;
  bool DamageFeedbackConfigured = true;
  bool DefeatFeedbackConfigured = true;
  // The adjacent literals join into one comma-separated list with no spaces. A piece that is
  // followed by another must end in a comma, or two names run together: without it,
  // "LastSpellManaCost" and "LastSpellDamageApplied" would become one unknown name.
  std::string RuntimeStateFields =
      "Health,MaxHealth,Mana,MaxMana,IsPlayerDefeated,PlayerDefeatCount,RespawnCount,LastRespawnReason,"
      "CollectedItemCount,DefeatedEntityCount,LastTransitionId,LastCombatEntityId,CurrentAttackMode,"
      "LastAttackMode,LastAttackDamageApplied,LastAttackDamageMultiplier,ManualSpellSelectionChangeCount,"
      "SelectedSpellIndex,SelectedSpellName,SpellCastCount,LastSpellName,LastSpellEffectKind,"
      "LastSpellManaCost,"
      "LastSpellDamageApplied,LastSpellHealingApplied,PlayerClassProfileId,PlayerClassProfileApplyCount,"
      "LastPlayerClassProfileSummary,StartingLoadoutProfileId,StartingWeaponName,StartingLoadoutAttackMode,"
      "StartingLoadoutSpellName,StartingLoadoutApplyCount,LastStartingLoadoutSummary,"
      "PlayerResistanceProfileId,"
      "PlayerResistanceWillpower,PlayerShockResistanceBonusFraction,LastDerivedEnemySpellResistanceFraction,"
      "PlayerResistanceProfileApplyCount,EnemySpellResistanceFraction,LastEnemySpellIncomingDamage,"
      "LastEnemySpellDamagePrevented,LastEnemySpellDamageApplied,LastFeedbackKind,LastFeedbackText";
  // Says in words what the marker may hold. It is data and gets stored with the rest, so a new
  // member that carries, say, a full path would make the text untrue; keep the two in step.
  std::string DataBoundary =
      "Prism-builder-local HUD feedback diagnostics only; stores configured feedback-path flags and runtime "
      "field names but no proof schema changes, raw Vuldo asset bytes, replacement bytes, audio samples, "
      "texture pixels, mesh vertices, input logs, user activity logs, full paths, screenshots, or Prism UI "
      "assets";
};
// The member list is kept by hand, in the order of declaration. A member added to the struct has
// to be named here as well, since the macro sees just the names it is given.
VULDO_FIELDS(VuldoGrayboxHudFeedbackDiagnosticsMarker, Scheme, Status, MissingHudFeedbackChecks,
             PlayablePawnRequested, PlayablePawnCount, PlayerStartMarkerCount, CombatEntityCount,
             RuntimeComponentName, HealthReadoutConfigured, ItemCountReadoutConfigured,
             TransitionReadoutConfigured, CombatFeedbackConfigured, AttackModeFeedbackConfigured,
             SpellFeedbackConfigured, SpellSelectionFeedbackConfigured, ProfileLoadoutReadoutConfigured,
             DamageFeedbackConfigured, DefeatFeedbackConfigured, RuntimeStateFields, DataBoundary)

struct VuldoGrayboxPlayerRespawnDiagnosticsMarker {
  std::string Scheme = "vuldo-graybox-player-respawn-diagnostics-v1";
  std::string Status;
  std::string MissingPlayerRespawnChecks;
  bool PlayablePawnRequested = false;
  std::int32_t PlayablePawnCount = 0;
  std::int32_t PlayerStartMarkerCount = 0;
  std::string RuntimeComponentName = "VuldoGrayboxPlayerController";
  bool DeathStateConfigured = true;
  bool RespawnStateConfigured = true;
  // Of the five Configured flags in this marker this one alone starts false. A default-built
  // marker therefore claims death, respawn, health restore and HUD feedback, but no place to
  // respawn at, until the flag is set.
  bool RespawnPointConfigured = false;
  bool HealthRestoreConfigured = true;
  bool HudFeedbackConfigured = true;
  // Six names. The first four also stand in the HUD and gameplay state lists, so renaming one of
  // those state fields means changing three markers; RespawnPosition and HasRespawnPosition are
  // listed just here.
  std::string RuntimeStateFields =
      "IsPlayerDefeated,PlayerDefeatCount,RespawnCount,LastRespawnReason,RespawnPosition,HasRespawnPosition";
  std::string DataBoundary =
      "Prism-builder-local player respawn diagnostics only; stores generated playable counts, respawn "
      "readiness "
      "flags, and runtime state field names but no proof schema changes, raw Vuldo asset bytes, replacement "
      "bytes, audio samples, texture pixels, mesh vertices, input logs, user activity logs, full paths, "
      "screenshots, or Prism assets";
};
// The names must match the struct's members exactly. RespawnPointConfigured belongs in the list
// like the flags that start true, as its value is the one that differs between a default and a
// filled marker.
VULDO_FIELDS(VuldoGrayboxPlayerRespawnDiagnosticsMarker, Scheme, Status, MissingPlayerRespawnChecks,
             PlayablePawnRequested, PlayablePawnCount, PlayerStartMarkerCount, RuntimeComponentName,
             DeathStateConfigured, RespawnStateConfigured, RespawnPointConfigured, HealthRestoreConfigured,
             HudFeedbackConfigured, RuntimeStateFields, DataBoundary)

struct VuldoGrayboxCheckpointDiagnosticsMarker {
  std::string Scheme = "vuldo-graybox-checkpoint-diagnostics-v1";
  std::string Status;
  std::string MissingCheckpointChecks;
  bool PlayablePawnRequested = false;
  std::int32_t PlayablePawnCount = 0;
  std::int32_t PlayerStartMarkerCount = 0;
  std::int32_t ItemSpawnCount = 0;
  std::int32_t LevelTransitionCount = 0;
  std::int32_t EntitySpawnCount = 0;
  std::int32_t CombatEntityCount = 0;
  // Triggers are counted apart from the items, transitions and entities above. A zero here is also
  // the default, so by itself it doesn't tell a build without triggers from a marker that was not
  // filled.
  std::int32_t CheckpointTriggerCount = 0;
  std::string RuntimeComponentName = "VuldoGrayboxPlayerController";
  // Two components are named because saving and loading state belongs to a different name than the
  // trigger: the state fields below go with the player controller, which the respawn marker names
  // too.
  std::string TriggerComponentName = "VuldoGrayboxCheckpointTrigger";
  // This and the six flags after it start true and are independent of the counts.
  // CheckpointTriggerPathConfigured can thus be true while CheckpointTriggerCount is 0: the flag
  // speaks of the path, the count of what was generated.
  bool CheckpointStateConfigured = true;
  bool CheckpointSnapshotConfigured = true;
  bool CheckpointSavePathConfigured = true;
  bool CheckpointLoadPathConfigured = true;
  bool CheckpointTriggerPathConfigured = true;
  bool RespawnStateLinked = true;
  bool HudFeedbackConfigured = true;
  // Seven names. LastCheckpointId, CheckpointSaveCount and CheckpointLoadCount appear again in the
  // gameplay state marker, both in its joined list and as single fields, so a rename has to reach
  // all of these places.
  std::string RuntimeStateFields =
      "LastCheckpointId,CheckpointSaveCount,CheckpointLoadCount,LastCheckpointReason,"
      "LastSavedCheckpointSummary,"
      "LastLoadedCheckpointSummary,LastCheckpointSnapshot";
  std::string DataBoundary =
      "Prism-builder-local checkpoint diagnostics only; stores generated gameplay counts, checkpoint trigger "
      "counts, checkpoint readiness flags, and runtime field names but no proof schema changes, save files, "
      "raw "
      "Vuldo asset bytes, replacement bytes, audio samples, texture pixels, mesh vertices, input logs, user "
      "activity logs, full paths, screenshots, or Prism assets";
};
// Twenty-two names in order of declaration. The counts and flags are easy to mix up here, as
// CheckpointTriggerCount and CheckpointTriggerPathConfigured differ in type but little in name.
VULDO_FIELDS(VuldoGrayboxCheckpointDiagnosticsMarker, Scheme, Status, MissingCheckpointChecks,
             PlayablePawnRequested, PlayablePawnCount, PlayerStartMarkerCount, ItemSpawnCount,
             LevelTransitionCount, EntitySpawnCount, CombatEntityCount, CheckpointTriggerCount,
             RuntimeComponentName, TriggerComponentName, CheckpointStateConfigured,
             CheckpointSnapshotConfigured, CheckpointSavePathConfigured, CheckpointLoadPathConfigured,
             CheckpointTriggerPathConfigured, RespawnStateLinked, HudFeedbackConfigured, RuntimeStateFields,
             DataBoundary)

struct VuldoGrayboxGameplayStateDiagnosticsMarker {
  std::string Scheme = "vuldo-graybox-gameplay-state-diagnostics-v1";
  std::string Status;
  std::string MissingStateChecks;
  bool PlayablePawnRequested = false;
  std::int32_t PlayablePawnCount = 0;
  std::int32_t ItemSpawnCount = 0;
  std::int32_t TraversalHazardCount = 0;
  std::int32_t LevelTransitionCount = 0;
  std::int32_t EntitySpawnCount = 0;
  std::int32_t CombatEntityCount = 0;
  // Maximum and starting health are two separate values that happen to agree, so the described
  // player starts at full health. Nothing ties them together: raising MaxHealth to 150 alone would
  // describe a player who starts at 100 of 150.
  float MaxHealth = 100.0f;
  float InitialHealth = 100.0f;
  std::int32_t InitialCollectedItemCount = 0;
  // Empty text is a real value in the Initial members: it is what the state field holds at the
  // start, before a first transition. It doesn't mean that the marker is still unfilled.
  std::string InitialLastTransitionId;
  std::int32_t InitialDefeatedEntityCount = 0;
  std::string InitialLastCombatEntityId;
  bool InitialPlayerDefeated = false;
  std::int32_t InitialPlayerDefeatCount = 0;
  std::int32_t InitialRespawnCount = 0;
  std::string InitialLastRespawnReason;
  std::string InitialLastCheckpointId;
  std::int32_t InitialCheckpointSaveCount = 0;
  std::int32_t InitialCheckpointLoadCount = 0;
  // The twelve Field members name the state fields whose starting values stand in the Initial
  // members above, in the same order: InitialHealth goes with HealthField,
  // InitialCheckpointLoadCount with CheckpointLoadCountField. MaxHealth has no partner. A new
  // state value needs an entry in both groups.
  std::string HealthField = "Health";
  std::string CollectedItemCountField = "CollectedItemCount";
  std::string LastTransitionIdField = "LastTransitionId";
  std::string DefeatedEntityCountField = "DefeatedEntityCount";
  std::string LastCombatEntityIdField = "LastCombatEntityId";
  // The one name that isn't simply the member's name without its ending: the member says
  // PlayerDefeated, the state field is IsPlayerDefeated.
  std::string PlayerDefeatedField = "IsPlayerDefeated";
  std::string PlayerDefeatCountField = "PlayerDefeatCount";
  std::string RespawnCountField = "RespawnCount";
  std::string LastRespawnReasonField = "LastRespawnReason";
  std::string LastCheckpointIdField = "LastCheckpointId";
  std::string CheckpointSaveCountField = "CheckpointSaveCount";
  std::string CheckpointLoadCountField = "CheckpointLoadCount";
  // Repeats the twelve names above as one list, in the same order. Nothing derives one from the
  // other, so a changed name has to be edited twice in this struct.
  std::string RuntimeStateFields =
      "Health,CollectedItemCount,LastTransitionId,DefeatedEntityCount,LastCombatEntityId,IsPlayerDefeated,"
      "PlayerDefeatCount,RespawnCount,LastRespawnReason,LastCheckpointId,CheckpointSaveCount,"
      "CheckpointLoadCount";
  bool HealthDamagePathConfigured = true;
  // The claim is that damage can't take health below zero: 25 damage at 10 health leaves 0, not
  // -15. The flag just records this; the clamping itself belongs to the player's code.
  bool HealthClampsAtZero = true;
  bool PlayerDefeatPathConfigured = true;
  bool PlayerRespawnPathConfigured = true;
  bool PlayerRespawnRestoresHealth = true;
  bool CheckpointSavePathConfigured = true;
  bool CheckpointLoadPathConfigured = true;
  bool CheckpointRespawnLinkConfigured = true;
  bool CheckpointTriggerPathConfigured = true;
  bool ItemPickupPathConfigured = true;
  bool RaycastItemPickupPathConfigured = true;
  // Records that picking up the same item again changes nothing. With three items collected, a new
  // one touched twice gives a count of 4, not 5. It matters because pickup has two paths, the
  // plain one and the raycast one.
  bool ItemPickupIdempotent = true;
  bool TransitionTrackingPathConfigured = true;
  bool CombatEntityHitPathConfigured = true;
  bool CombatEntityDefeatPathConfigured = true;
  std::string DataBoundary =
      "Prism-builder-local gameplay state diagnostics only; stores player state field names, default numeric "
      "state, generated gameplay counts, and configured state-path flags but no proof schema changes, raw "
      "Vuldo "
      "asset bytes, replacement bytes, audio samples, texture pixels, mesh vertices, input logs, user "
      "activity "
      "logs, full paths, or Prism assets";
};
// The longest list of the header. It keeps the Initial group and the Field group in their shared
// order, which makes a forgotten name easier to spot.
VULDO_FIELDS(VuldoGrayboxGameplayStateDiagnosticsMarker, Scheme, Status, MissingStateChecks,
             PlayablePawnRequested, PlayablePawnCount, ItemSpawnCount, TraversalHazardCount,
             LevelTransitionCount, EntitySpawnCount, CombatEntityCount, MaxHealth, InitialHealth,
             InitialCollectedItemCount, InitialLastTransitionId, InitialDefeatedEntityCount,
             InitialLastCombatEntityId, InitialPlayerDefeated, InitialPlayerDefeatCount, InitialRespawnCount,
             InitialLastRespawnReason, InitialLastCheckpointId, InitialCheckpointSaveCount,
             InitialCheckpointLoadCount, HealthField, CollectedItemCountField, LastTransitionIdField,
             DefeatedEntityCountField, LastCombatEntityIdField, PlayerDefeatedField, PlayerDefeatCountField,
             RespawnCountField, LastRespawnReasonField, LastCheckpointIdField, CheckpointSaveCountField,
             CheckpointLoadCountField, RuntimeStateFields, HealthDamagePathConfigured, HealthClampsAtZero,
             PlayerDefeatPathConfigured, PlayerRespawnPathConfigured, PlayerRespawnRestoresHealth,
             CheckpointSavePathConfigured, CheckpointLoadPathConfigured, CheckpointRespawnLinkConfigured,
             CheckpointTriggerPathConfigured, ItemPickupPathConfigured, RaycastItemPickupPathConfigured,
             ItemPickupIdempotent, TransitionTrackingPathConfigured, CombatEntityHitPathConfigured,
             CombatEntityDefeatPathConfigured, DataBoundary)

struct VuldoGrayboxPlayModeProofChecklistMarker {
  std::string Scheme = "vuldo-graybox-playmode-proof-checklist-v1";
  std::string Status;
  std::string MissingSourceSidePrerequisites;
  // The total is written by hand: ten Ready flags and eleven SmokeCovered flags below make 21.
  // Adding or removing one of them means changing this number too, or the passed count can no
  // longer be compared with it.
  std::int32_t SourceSidePrerequisiteCount = 21;
  // Starts at 0 although the eleven SmokeCovered flags start true, so it isn't derived from the
  // flags here. Whoever fills the marker must count them along with the Ready flags.
  std::int32_t PassedSourceSidePrerequisiteCount = 0;
  // Matches the three ProofRequired flags near the end of the struct, not the length of
  // RequiredPrismPlayModeProofItems, which has ten names.
  std::int32_t RemainingPrismPlayModeProofItemCount = 3;
  // The ten Ready flags start false, so a check that nobody filled in counts as not passed. The
  // smoke flags after them start true and stand for coverage that doesn't depend on the build's
  // counts.
  bool ReadinessMarkerReady = false;
  bool InteractionDiagnosticsReady = false;
  bool PlayerInputDiagnosticsReady = false;
  bool CombatDiagnosticsReady = false;
  bool EnemyBehaviorDiagnosticsReady = false;
  bool CombatMagicDesignReady = false;
  bool HudFeedbackDiagnosticsReady = false;
  bool PlayerRespawnDiagnosticsReady = false;
  bool CheckpointDiagnosticsReady = false;
  bool GameplayStateDiagnosticsReady = false;
  bool RaycastInteractionSmokeCovered = true;
  bool MovementCameraSmokeCovered = true;
  bool TriggerStateSmokeCovered = true;
  bool IntegratedRuntimeSmokeCovered = true;
  bool CombatEntitySmokeCovered = true;
  bool EnemyBehaviorSmokeCovered = true;
  bool HudFeedbackSmokeCovered = true;
  bool PlayerRespawnSmokeCovered = true;
  bool CheckpointSmokeCovered = true;
  bool CheckpointTriggerSmokeCovered = true;
  bool CombatMagicDesignSmokeCovered = true;
  bool PrismEditorImportProofRequired = true;
  bool PlayModeMovementCameraProofRequired = true;
  bool PlayModeInteractionStateProofRequired = true;
  // Ten item names joined by commas, with the same care at the end of each literal as in the state
  // field lists. The names use hyphens inside, so a comma is free to serve as the separator.
  std::string RequiredPrismPlayModeProofItems =
      "prism-editor-import-smoke,enter-play-mode,manual-movement-camera-interaction-state-proof,"
      "combat-entity-smoke,enemy-behavior-smoke,combat-magic-design-smoke,hud-feedback-smoke,"
      "player-respawn-smoke,checkpoint-state-smoke,checkpoint-trigger-smoke";
  std::string DataBoundary =
      "Prism-builder-local Play Mode proof checklist metadata only; aggregates source-side generated marker "
      "statuses and future Prism Play Mode proof items but stores no proof schema changes, raw Vuldo asset "
      "bytes, replacement bytes, audio samples, texture pixels, mesh vertices, input logs, user activity "
      "logs, "
      "full paths, or Prism assets";
};
VULDO_FIELDS(VuldoGrayboxPlayModeProofChecklistMarker, Scheme, Status, MissingSourceSidePrerequisites,
             SourceSidePrerequisiteCount, PassedSourceSidePrerequisiteCount,
             RemainingPrismPlayModeProofItemCount, ReadinessMarkerReady, InteractionDiagnosticsReady,
             PlayerInputDiagnosticsReady, CombatDiagnosticsReady, EnemyBehaviorDiagnosticsReady,
             CombatMagicDesignReady, HudFeedbackDiagnosticsReady, PlayerRespawnDiagnosticsReady,
             CheckpointDiagnosticsReady, GameplayStateDiagnosticsReady, RaycastInteractionSmokeCovered,
             MovementCameraSmokeCovered, TriggerStateSmokeCovered, IntegratedRuntimeSmokeCovered,
             CombatEntitySmokeCovered, EnemyBehaviorSmokeCovered, HudFeedbackSmokeCovered,
             PlayerRespawnSmokeCovered, CheckpointSmokeCovered, CheckpointTriggerSmokeCovered,
             CombatMagicDesignSmokeCovered, PrismEditorImportProofRequired,
             PlayModeMovementCameraProofRequired, PlayModeInteractionStateProofRequired,
             RequiredPrismPlayModeProofItems, DataBoundary)

namespace VuldoGrayboxStateMarkers {

// The five functions take the same counts by const reference and return a marker by value, so they
// can be called in any order and don't hand results to one another.
VuldoGrayboxHudFeedbackDiagnosticsMarker MakeHudFeedback(const VuldoGrayboxReadinessCounts& counts);
VuldoGrayboxPlayerRespawnDiagnosticsMarker MakePlayerRespawn(const VuldoGrayboxReadinessCounts& counts);
VuldoGrayboxCheckpointDiagnosticsMarker MakeCheckpoint(const VuldoGrayboxReadinessCounts& counts);
VuldoGrayboxGameplayStateDiagnosticsMarker MakeGameplayState(const VuldoGrayboxReadinessCounts& counts);
// Gets the counts and not the four markers made above. What the Ready flags say must therefore
// come from the counts, and a rule changed for one marker's status has to be checked against the
// checklist as well.
VuldoGrayboxPlayModeProofChecklistMarker MakePlayModeProofChecklist(
    const VuldoGrayboxReadinessCounts& counts);

}  // namespace VuldoGrayboxStateMarkers

}  // namespace vuldo
