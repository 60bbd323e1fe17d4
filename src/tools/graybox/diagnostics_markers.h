// The readiness and diagnostics markers of the generated root: plain metadata, filled once per build from
// the readiness counts and the harness's constants, that tell a developer what the scene holds and what a
// play test must still prove. Nothing reads them back to change behaviour.
//
// Each record's defaults are its fixed table; `Make...` fills the counted fields and the status word, which
// begins "Ready" when the marker's missing-check list is empty and "Needs" otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "base/json/fields.h"
#include "tools/graybox/harness_constants.h"
#include "tools/graybox/readiness_counts.h"

namespace vuldo {

// What the replacement catalog validation gave, for the readiness marker.
struct VuldoGrayboxReplacementTally {
  // A tally left at its defaults reads as an empty catalog. The five numbers are copied into the
  // readiness marker one by one, so a new one needs a field there, a line in MakePlayableReadiness
  // and a place in the field list.
  std::int32_t EntryCount = 0;
  std::int32_t AcceptedCount = 0;
  std::int32_t RejectedCount = 0;
  std::int32_t ProfileEntryCount = 0;
  std::int32_t MaterialKeyCount = 0;
};

// Inherits the scene counts instead of holding them as a member, so that they can be filled by one
// assignment and named in the field list beside the marker's own fields.
struct VuldoGrayboxPlayableReadinessMarker : VuldoGrayboxSceneCounts {
  // Each marker names its own scheme, ending in a version, so that records of different kinds can
  // be told apart by this text.
  std::string Scheme = "vuldo-graybox-playable-readiness-v1";
  std::string Status;
  // Starts false, so a marker that was never filled does not claim to be ready. Once filled it
  // agrees with the status, since both come from the same missing list.
  bool IsSourceSideReadyForEditorPlayMode = false;
  // The names of the failed checks with commas between them, empty when nothing is missing.
  std::string MissingCriticalChecks;
  bool PlayablePawnCreated = false;
  std::int32_t ReplacementCatalogEntryCount = 0;
  std::int32_t ReplacementCatalogAcceptedCount = 0;
  std::int32_t ReplacementCatalogRejectedCount = 0;
  std::int32_t ReplacementProfileEntryCount = 0;
  std::int32_t ReplacementMaterialKeyCount = 0;
  // A fixed statement of what the record holds and leaves out, carried along with the data. The
  // literals are joined as they stand, so each piece needs the space at its end. It has to be
  // reworded when a field of a new kind is added.
  std::string DataBoundary =
      "Prism-builder-local readiness metadata only; stores generated object/component counts and sanitized "
      "replacement/profile counts, but no proof schema changes, full paths, profile file contents, "
      "replacement "
      "bytes, original Vuldo asset bytes, texture pixels/texels, palette RGB values, audio samples, mesh "
      "vertices, or Prism material assets";
};
// Names inherited and own fields in one list: PlayablePawnRequested comes from the base, while
// PlayablePawnCreated after it is declared here. A field added to either struct is not in this
// list until it is written in.
VULDO_FIELDS(VuldoGrayboxPlayableReadinessMarker, Scheme, Status, IsSourceSideReadyForEditorPlayMode,
             MissingCriticalChecks, PlayablePawnRequested, PlayablePawnCreated, UseChunkMeshes,
             CreateMaterialLegend, LevelRootCount, ChunkParentCount, ChunkMeshObjectCount, MeshColliderCount,
             MeshSourceObjectCount, GeneratedSceneObjectCount, MarkerOnlySceneObjectCount,
             StandaloneSceneObjectCount, DoorInteractionCount, ItemSpawnCount, TraversalHazardCount,
             LevelTransitionCount, EntitySpawnCount, PlayerStartCount, PlayablePawnCount,
             MaterialLegendEntryCount, ReplacementCatalogEntryCount, ReplacementCatalogAcceptedCount,
             ReplacementCatalogRejectedCount, ReplacementProfileEntryCount, ReplacementMaterialKeyCount,
             DataBoundary)

struct VuldoGrayboxInteractionDiagnosticsMarker {
  std::string Scheme = "vuldo-graybox-interaction-diagnostics-v1";
  std::string Status;
  std::string MissingInteractionChecks;
  std::int32_t DoorInteractionCount = 0;
  // The solid and trigger counts are both copies of the door count. They are separate fields
  // because a door has two colliders with different jobs, one that blocks and one that is a
  // trigger.
  std::int32_t DoorSolidColliderCount = 0;
  std::int32_t DoorTriggerColliderCount = 0;
  std::int32_t ItemSpawnCount = 0;
  // Items, hazards, transitions and entities have a trigger count but no solid one, each equal to
  // the count it is paired with.
  std::int32_t ItemTriggerColliderCount = 0;
  std::int32_t TraversalHazardCount = 0;
  std::int32_t HazardTriggerColliderCount = 0;
  std::int32_t LevelTransitionCount = 0;
  std::int32_t TransitionTriggerColliderCount = 0;
  std::int32_t EntitySpawnMarkerCount = 0;
  std::int32_t EntityCombatTriggerColliderCount = 0;
  std::int32_t PlayerStartMarkerCount = 0;
  std::int32_t PlayablePawnCount = 0;
  // Set by a helper from the readiness counts. A new kind of trigger has to be added to that
  // helper as well as to the fields here.
  std::int32_t TotalInteractionTriggerColliderCount = 0;
  std::string DataBoundary =
      "Prism-builder-local interaction diagnostics only; stores generated gameplay marker and trigger counts "
      "but "
      "no proof schema changes, raw Vuldo asset bytes, replacement bytes, audio samples, texture pixels, "
      "mesh "
      "vertices, full paths, or Prism assets";
};
VULDO_FIELDS(VuldoGrayboxInteractionDiagnosticsMarker, Scheme, Status, MissingInteractionChecks,
             DoorInteractionCount, DoorSolidColliderCount, DoorTriggerColliderCount, ItemSpawnCount,
             ItemTriggerColliderCount, TraversalHazardCount, HazardTriggerColliderCount, LevelTransitionCount,
             TransitionTriggerColliderCount, EntitySpawnMarkerCount, EntityCombatTriggerColliderCount,
             PlayerStartMarkerCount, PlayablePawnCount, TotalInteractionTriggerColliderCount, DataBoundary)

struct VuldoGrayboxPlayerInputDiagnosticsMarker {
  std::string Scheme = "vuldo-graybox-player-input-diagnostics-v1";
  std::string Status;
  std::string MissingInputChecks;
  // Kept apart from the count so that a pawn that was never asked for can be told from one that
  // was asked for and is not there: the first is false with 0, the second true with 0.
  bool PlayablePawnRequested = false;
  std::int32_t PlayablePawnCount = 0;
  // The backend and axis names are literals that MakePlayerInput does not touch, so they describe
  // the set-up and do not read it.
  std::string InputBackend = "PrismEngine.Input legacy axes";
  std::string HorizontalAxis = "Horizontal";
  std::string VerticalAxis = "Vertical";
  std::string MouseXAxis = "Mouse X";
  std::string MouseYAxis = "Mouse Y";
  // Taken from the harness constants, so the marker follows when the key changes there. The braces
  // also permit a string view, whose conversion to a string is explicit.
  std::string InteractionKey{VuldoGrayboxHarnessConstants::DefaultInteractionKey};
  // The tunables from here to the clip plane are this record's own copies. Changing one here does
  // not change how the player moves, and a change to the player has to be repeated here.
  float MoveSpeed = 4.5f;
  float MouseSensitivity = 2.0f;
  // Negative because it acts downwards along Y.
  float Gravity = -20.0f;
  float InteractionRange = 2.25f;
  float MaxHealth = 100.0f;
  float CharacterControllerHeight = 1.8f;
  float CharacterControllerRadius = 0.3f;
  // Half of the height of 1.8, which puts the controller's foot at 0 and its top at 1.8 in local
  // space. A new height needs a new centre, or the body would float or sink.
  float CharacterControllerCenterY = 0.9f;
  // Measured from the same local origin, so the camera sits 0.2 below the top of the controller.
  float CameraLocalY = 1.6f;
  float CameraNearClipPlane = 0.03f;
  // These flags are fixed statements that a path is set up, not results of a test. They stay true
  // even when the status says that an inspection is needed, so the missing list is the one to read
  // for the state of a build.
  bool MovementAxesConfigured = true;
  bool LookAxesConfigured = true;
  bool CharacterControllerConfigured = true;
  bool CameraConfigured = true;
  bool RaycastInteractionConfigured = true;
  bool TriggerItemPickupConfigured = true;
  bool TriggerHazardDamageConfigured = true;
  bool TriggerTransitionTrackingConfigured = true;
  bool RaycastCombatConfigured = true;
  // Short enough to be a default here. Its last two names also open the longer combat list, so a
  // rename touches both.
  std::string RuntimeStateFields =
      "Health,CollectedItemCount,LastTransitionId,DefeatedEntityCount,LastCombatEntityId";
  std::string DataBoundary =
      "Prism-builder-local player/input diagnostics only; stores generated player input names, gameplay "
      "tunables, and configured interaction-path flags but no proof schema changes, raw Vuldo asset bytes, "
      "replacement bytes, audio samples, texture pixels, mesh vertices, full paths, or Prism assets";
};
// The list has to be kept in step with the struct by hand, in the order in which the fields are
// declared.
VULDO_FIELDS(VuldoGrayboxPlayerInputDiagnosticsMarker, Scheme, Status, MissingInputChecks,
             PlayablePawnRequested, PlayablePawnCount, InputBackend, HorizontalAxis, VerticalAxis, MouseXAxis,
             MouseYAxis, InteractionKey, MoveSpeed, MouseSensitivity, Gravity, InteractionRange, MaxHealth,
             CharacterControllerHeight, CharacterControllerRadius, CharacterControllerCenterY, CameraLocalY,
             CameraNearClipPlane, MovementAxesConfigured, LookAxesConfigured, CharacterControllerConfigured,
             CameraConfigured, RaycastInteractionConfigured, TriggerItemPickupConfigured,
             TriggerHazardDamageConfigured, TriggerTransitionTrackingConfigured, RaycastCombatConfigured,
             RuntimeStateFields, DataBoundary)

struct VuldoGrayboxCombatDiagnosticsMarker {
  std::string Scheme = "vuldo-graybox-combat-diagnostics-v1";
  std::string Status;
  std::string MissingCombatChecks;
  // The first three counts are all filled from the entity spawn count.
  std::int32_t EntitySpawnMarkerCount = 0;
  std::int32_t CombatEntityCount = 0;
  std::int32_t EntityCombatTriggerColliderCount = 0;
  std::int32_t PlayerStartMarkerCount = 0;
  std::int32_t PlayablePawnCount = 0;
  // By these defaults an entity has health for two plain attacks, as 2 times 15 is 30.
  float CombatEntityDefaultMaxHealth = 30.0f;
  float PlayerAttackDamage = 15.0f;
  // The count, the names and the multipliers are three separate values that have to agree. Names
  // and multipliers pair by position: Thrust is second, so it has 0.85, and 15 times 0.85 gives
  // 12.75, while Chop gives 18. A new mode needs an entry at the same place in both texts and a
  // count of 4.
  std::int32_t AttackModeCount = 3;
  std::string AttackModeNames = "Slash,Thrust,Chop";
  std::string AttackModeDamageMultipliers = "1.0,0.85,1.2";
  bool AttackModeDamageConfigured = true;
  // The three keys come from the harness constants, unlike the figures around them, so they need
  // no edit here when a binding changes.
  std::string AttackModeCycleKey{VuldoGrayboxHarnessConstants::DefaultAttackModeCycleKey};
  std::string SpellCastKey{VuldoGrayboxHarnessConstants::DefaultSpellCastKey};
  std::string SpellCycleKey{VuldoGrayboxHarnessConstants::DefaultSpellCycleKey};
  bool ManualCombatControlsConfigured = true;
  // The name, effect kind, cost and damage are literals, while the component count and summary
  // below are read from the spell's definition. A change to the default proof spell therefore has
  // to be repeated in these four. At 6 damage a cast, an entity with 30 health takes 5 casts, or
  // 40 mana, before any resistance.
  std::string ProofSpellName = "Fire Dart";
  std::string ProofSpellEffectKind = "FireDamage";
  float ProofSpellManaCost = 8.0f;
  float ProofSpellDamage = 6.0f;
  std::int32_t ProofSpellComponentCount = 0;
  std::string ProofSpellComponentSummary;
  bool ProofSpellUsesComponentDefinition = true;
  // Zero and an empty name list until MakeCombat reads the spellbook.
  std::int32_t SpellbookSpellCount = 0;
  std::string SpellbookSpellNames;
  // Fixed text that is not gathered from the spellbook, so a spell with a new kind of component
  // needs its kind added here.
  std::string SpellbookComponentKinds = "FireDamage,FrostDamage,ShockDamage,HealHealth";
  bool SpellbookConfigured = true;
  bool ProofSpellConfigured = true;
  // A rate per second and not per touch: half a second of contact comes to 3.
  float CombatEntityContactDamagePerSecond = 6.0f;
  bool RaycastCombatConfigured = true;
  bool ContactDamageConfigured = true;
  bool DefeatStateConfigured = true;
  // Empty until filled, as the long list of names is held in the source file and not among these
  // defaults.
  std::string RuntimeStateFields;
  std::string DataBoundary =
      "Prism-builder-local combat diagnostics only; stores generated entity/combat counts, default numeric "
      "tunables, and configured combat-path flags but no proof schema changes, raw Vuldo asset bytes, "
      "replacement bytes, audio samples, texture pixels, mesh vertices, input logs, user activity logs, full "
      "paths, or Prism assets";
};
VULDO_FIELDS(VuldoGrayboxCombatDiagnosticsMarker, Scheme, Status, MissingCombatChecks, EntitySpawnMarkerCount,
             CombatEntityCount, EntityCombatTriggerColliderCount, PlayerStartMarkerCount, PlayablePawnCount,
             CombatEntityDefaultMaxHealth, PlayerAttackDamage, AttackModeCount, AttackModeNames,
             AttackModeDamageMultipliers, AttackModeDamageConfigured, AttackModeCycleKey, SpellCastKey,
             SpellCycleKey, ManualCombatControlsConfigured, ProofSpellName, ProofSpellEffectKind,
             ProofSpellManaCost, ProofSpellDamage, ProofSpellComponentCount, ProofSpellComponentSummary,
             ProofSpellUsesComponentDefinition, SpellbookSpellCount, SpellbookSpellNames,
             SpellbookComponentKinds, SpellbookConfigured, ProofSpellConfigured,
             CombatEntityContactDamagePerSecond, RaycastCombatConfigured, ContactDamageConfigured,
             DefeatStateConfigured, RuntimeStateFields, DataBoundary)

struct VuldoGrayboxEnemyBehaviorDiagnosticsMarker {
  std::string Scheme = "vuldo-graybox-enemy-behavior-diagnostics-v1";
  std::string Status;
  std::string MissingEnemyBehaviorChecks;
  // The entity, combat and behaviour counts are one number under three names, the entity spawn
  // count.
  std::int32_t EntitySpawnMarkerCount = 0;
  std::int32_t CombatEntityCount = 0;
  std::int32_t EnemyBehaviorComponentCount = 0;
  std::int32_t PlayerStartMarkerCount = 0;
  std::int32_t PlayablePawnCount = 0;
  // Held as text, so the compiler does not catch it when the component is renamed.
  std::string RuntimeComponentName = "VuldoGrayboxEnemyBehavior";
  bool SpawnEncounterConfigured = true;
  bool TargetTrackingConfigured = true;
  bool RaycastHitBehaviorConfigured = true;
  bool ContactDamageBehaviorConfigured = true;
  bool DefeatBehaviorConfigured = true;
  // Has to match the number of names in the next field; nothing computes one from the other.
  std::int32_t ArchetypeCount = 3;
  std::string ArchetypeNames = "AggressiveMelee,CautiousMelee,Caster";
  bool ArchetypeTuningConfigured = true;
  bool CasterSpellBehaviorConfigured = true;
  // Filled from the enemy list in the source file, which is separate from the combat one.
  std::string RuntimeStateFields;
  std::string DataBoundary =
      "Prism-builder-local enemy behavior diagnostics only; stores generated encounter counts, configured "
      "behavior-path flags, and runtime field names but no proof schema changes, raw Vuldo asset bytes, "
      "replacement bytes, audio samples, texture pixels, mesh vertices, input logs, user activity logs, full "
      "paths, screenshots, or Prism assets";
};
VULDO_FIELDS(VuldoGrayboxEnemyBehaviorDiagnosticsMarker, Scheme, Status, MissingEnemyBehaviorChecks,
             EntitySpawnMarkerCount, CombatEntityCount, EnemyBehaviorComponentCount, PlayerStartMarkerCount,
             PlayablePawnCount, RuntimeComponentName, SpawnEncounterConfigured, TargetTrackingConfigured,
             RaycastHitBehaviorConfigured, ContactDamageBehaviorConfigured, DefeatBehaviorConfigured,
             ArchetypeCount, ArchetypeNames, ArchetypeTuningConfigured, CasterSpellBehaviorConfigured,
             RuntimeStateFields, DataBoundary)

struct VuldoGrayboxCombatMagicDesignDiagnosticsMarker {
  // The one marker without a missing list. It records the direction of the design, so its status
  // is a default and says nothing about the scene that was built.
  std::string Scheme = "vuldo-graybox-combat-magic-design-v1";
  std::string Status = "ReadyForCombatMagicDesignProof";
  std::string DesignProfileId = "vuldo-rooted-brenvast-qeldmoor-clarity-v1";
  std::string MeleeFeelReference = "Brenvast,Qeldmoor";
  std::string MagicIdentityReference = "VuldoCustomSpellFreedom";
  std::string MagicClarityBorrowedFrom = "Brenvast";
  // The same three classes as the combat marker's attack modes, written out again, so a new mode
  // has to be entered in both records.
  std::int32_t PlayerAttackClassCount = 3;
  std::string PlayerAttackClasses = "Slash,Thrust,Chop";
  // Counted by hand from the names below: 12 general steps from Awareness to ReEngage, 3
  // archetypes and 6 caster entries make 21. Adding a name means raising this number too.
  std::int32_t EnemyBehaviorChoiceCount = 21;
  std::string EnemyBehaviorChoices =
      "Awareness,LineOfSight,SearchLastKnown,Approach,MaintainSpacing,PreferredStrikeBand,AttackWindup,"
      "TimedAttack,Cooldown,TacticalRecovery,HitReact,ReEngage,AggressiveMelee,CautiousMelee,Caster,"
      "CasterReposition,CasterSpell,CasterUtilitySpell,CasterUtilityCooldown,CasterWardCooldown,"
      "CasterManaBudget";
  // Also kept by hand, with 7 names in the text that follows.
  std::int32_t SpellDesignBoundaryCount = 7;
  std::string SpellDesignBoundaries =
      "VuldoCustomSpells,EffectComponents,CostScaling,DurationMagnitudeRange,ResistanceHooks,"
      "StatDerivedResistance,LocalLegalDataOnly";
  // Statements of intent that no code in the builder function sets or tests.
  bool ModernWasdMouseLookBaseline = true;
  bool BrenvastQeldmoorCombatFeelTarget = true;
  bool VuldoCustomSpellIdentityPreserved = true;
  bool BrenvastMagicClarityBorrowed = true;
  bool BrokenVanillaMechanicsAreNotRequired = true;
  bool EnemyBehaviorChoiceScaffoldConfigured = true;
  bool PlayerAttackClassScaffoldConfigured = true;
  bool SpellDesignBoundaryConfigured = true;
  // This and the pawn count are the only fields that depend on the build.
  std::int32_t GeneratedEncounterCount = 0;
  std::int32_t PlayablePawnCount = 0;
  std::string DataBoundary =
      "Prism-builder-local combat/magic design diagnostics only; stores design direction flags, class/effect "
      "names, and generated counts but no proof schema changes, spell records, save files, raw Vuldo asset "
      "bytes, replacement bytes, audio samples, texture pixels, mesh vertices, input logs, user activity "
      "logs, "
      "full paths, screenshots, or Prism assets";
};
// Includes the fixed texts and flags as well as the two counts, so the record can be read without
// this header at hand.
VULDO_FIELDS(VuldoGrayboxCombatMagicDesignDiagnosticsMarker, Scheme, Status, DesignProfileId,
             MeleeFeelReference, MagicIdentityReference, MagicClarityBorrowedFrom, PlayerAttackClassCount,
             PlayerAttackClasses, EnemyBehaviorChoiceCount, EnemyBehaviorChoices, SpellDesignBoundaryCount,
             SpellDesignBoundaries, ModernWasdMouseLookBaseline, BrenvastQeldmoorCombatFeelTarget,
             VuldoCustomSpellIdentityPreserved, BrenvastMagicClarityBorrowed,
             BrokenVanillaMechanicsAreNotRequired, EnemyBehaviorChoiceScaffoldConfigured,
             PlayerAttackClassScaffoldConfigured, SpellDesignBoundaryConfigured, GeneratedEncounterCount,
             PlayablePawnCount, DataBoundary)

namespace VuldoGrayboxDiagnosticsMarkers {

// The only maker that needs a second argument, because the catalog's results are not among the
// readiness counts. The result is returned by value and keeps no reference to either argument.
VuldoGrayboxPlayableReadinessMarker MakePlayableReadiness(const VuldoGrayboxReadinessCounts& counts,
                                                          const VuldoGrayboxReplacementTally& replacements);
// This and the makers after it take the same finished counts. They copy numbers at the time of the
// call, so counts that change later are not seen by a marker already made.
VuldoGrayboxInteractionDiagnosticsMarker MakeInteraction(const VuldoGrayboxReadinessCounts& counts);
VuldoGrayboxPlayerInputDiagnosticsMarker MakePlayerInput(const VuldoGrayboxReadinessCounts& counts);
VuldoGrayboxCombatDiagnosticsMarker MakeCombat(const VuldoGrayboxReadinessCounts& counts);
VuldoGrayboxEnemyBehaviorDiagnosticsMarker MakeEnemyBehavior(const VuldoGrayboxReadinessCounts& counts);
// Reads just the spawn and pawn counts.
VuldoGrayboxCombatMagicDesignDiagnosticsMarker MakeCombatMagicDesign(
    const VuldoGrayboxReadinessCounts& counts);

}  // namespace VuldoGrayboxDiagnosticsMarkers

}  // namespace vuldo
