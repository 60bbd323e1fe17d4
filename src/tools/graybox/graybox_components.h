// The components of the graybox scene: every marker and world piece holds a plain record, so that the scene
// can be printed as JSON (`VuldoGrayboxInspectable`), and the world pieces add the little behaviour they
// have: doors that open, items that are collected, cues that light up, the objective that counts progress.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/json/fields.h"
#include "base/json/serialize.h"
#include "base/json/writer.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace vuldo {

// A component whose state prints as JSON under its type's name.
class VuldoGrayboxInspectable {
 public:
  virtual ~VuldoGrayboxInspectable() = default;
  // Labels the state in printed output. It is a stored text rather than the C++ type name, so
  // renaming a class does not change it.
  virtual std::string_view InspectName() const = 0;
  virtual void WriteState(json::Writer& writer) const = 0;
};

// Joins a scene component to a JSON-printable record, so a new marker kind needs only a struct and
// its field list. Two markers with the same record type are the same C++ type, and only their
// names tell them apart; a lookup by component type finds either.
template <class Record>
class VuldoGrayboxRecordComponent : public engine::Component, public VuldoGrayboxInspectable {
 public:
  // The name is kept as a view and not copied, so its text must outlive the component; a string
  // literal does.
  explicit VuldoGrayboxRecordComponent(std::string_view name, Record data = {},
                                       engine::ComponentSchedule schedule = {})
      : Component(schedule), Data(std::move(data)), name_(name) {}

  // Public and unguarded: other code reads and writes it directly. A direct write changes only the
  // record, never the node's renderers or colliders.
  Record Data;

  std::string_view InspectName() const override { return name_; }
  // Prints the record as it stands at the moment of the call, so values derived by an earlier
  // method call may lag behind fields written since.
  void WriteState(json::Writer& writer) const override { json::WriteValue(writer, Data); }

 private:
  std::string_view name_;
};

// Adds a marker that only records `data`.
template <class Record>
VuldoGrayboxRecordComponent<Record>& AddGrayboxMarker(engine::Node& node, std::string_view name,
                                                      Record data) {
  // The record is moved into the new component, which takes the default schedule. The returned
  // reference lets the caller go on changing the data.
  return node.AddComponent<VuldoGrayboxRecordComponent<Record>>(name, std::move(data));
}

struct VuldoGrayboxObjectMarkerData {
  std::string Id;
  std::string Kind;
  std::string Source;
  std::string ComponentKinds;
  std::string MaterialKey;
  std::string MaterialRole;
  std::string MaterialResolutionMode;
};
// The list names the members a second time, in the same order. A member added to the struct must
// be added here as well to appear in the JSON.
VULDO_FIELDS(VuldoGrayboxObjectMarkerData, Id, Kind, Source, ComponentKinds, MaterialKey, MaterialRole,
             MaterialResolutionMode)

struct VuldoGrayboxMaterialLegendEntryData {
  std::string MaterialKey;
  std::string MaterialRole;
  std::string MaterialResolutionMode;
  std::int32_t SceneObjectCount = 0;
  std::int32_t MeshBufferCount = 0;
  std::int32_t MeshSourceObjectCount = 0;
  std::string StableHash;
};
VULDO_FIELDS(VuldoGrayboxMaterialLegendEntryData, MaterialKey, MaterialRole, MaterialResolutionMode,
             SceneObjectCount, MeshBufferCount, MeshSourceObjectCount, StableHash)

struct VuldoGrayboxDoorInteractionData {
  std::string Id;
  std::string Source;
  // Flipped by Toggle, which then applies it to the node. Constructing a door with true hides
  // nothing: the first Toggle would turn it to false and enable the renderers and solid colliders.
  bool IsOpen = false;
};
VULDO_FIELDS(VuldoGrayboxDoorInteractionData, Id, Source, IsOpen)

struct VuldoGrayboxItemSpawnData {
  std::string Id;
  std::string Source;
  // Set by Collect together with disabling the colliders; setting it by hand leaves the item
  // touchable.
  bool IsCollected = false;
  float HealthRewardAmount = 10.0f;
  // Separate from IsCollected because Collect does not set it: an item can be collected while its
  // reward is still outstanding. The code that grants the reward has to keep this flag.
  bool RewardApplied = false;
  std::string RewardKind = "Health";
};
VULDO_FIELDS(VuldoGrayboxItemSpawnData, Id, Source, IsCollected, HealthRewardAmount, RewardApplied,
             RewardKind)

struct VuldoGrayboxTraversalHazardData {
  std::string Id;
  std::string Source;
  std::string Kind;
  float DamagePerSecond = 10.0f;
};
VULDO_FIELDS(VuldoGrayboxTraversalHazardData, Id, Source, Kind, DamagePerSecond)

struct VuldoGrayboxLevelTransitionData {
  std::string Id;
  std::string Source;
  std::string Kind;
};
VULDO_FIELDS(VuldoGrayboxLevelTransitionData, Id, Source, Kind)

struct VuldoGrayboxIdentityData {
  std::string Id;
  std::string Source;
};
VULDO_FIELDS(VuldoGrayboxIdentityData, Id, Source)

struct VuldoGrayboxCheckpointTriggerData {
  std::string Id;
  std::string Source;
  std::string Reason;
  bool SaveOnEnter = true;
  // This and SaveCount start as nothing saved, whereas SaveOnEnter starts true, so a fresh trigger
  // is armed but unused.
  bool HasSavedPlayer = false;
  std::int32_t SaveCount = 0;
};
VULDO_FIELDS(VuldoGrayboxCheckpointTriggerData, Id, Source, Reason, SaveOnEnter, HasSavedPlayer, SaveCount)

struct VuldoGrayboxFirstDungeonObjectiveData {
  std::string Scheme = "vuldo-graybox-first-dungeon-objective-v1";
  std::string ObjectiveText = "Collect loot, defeat the enemy, then find the exit";
  // Completion needs each current count to be at least its required count. A required count of 0
  // is met from the start, since 0 >= 0, and extra items do no harm.
  std::int32_t RequiredItemCount = 1;
  std::int32_t RequiredDefeatedEnemyCount = 1;
  std::int32_t RequiredExitCount = 1;
  std::int32_t CurrentItemCount = 0;
  std::int32_t CurrentDefeatedEnemyCount = 0;
  // Recomputed by CaptureProgress from HasReachedExit: 0 before the exit is reached, at least 1
  // after. Repeated arrivals do not add up.
  std::int32_t CurrentExitCount = 0;
  // Empty until the first arrival, then overwritten by each later one; a blank id is stored as
  // "transition:exit".
  std::string LastExitTransitionId;
  // Once set by MarkExitReached, no method of the objective clears it, so the exit may be reached
  // before the loot and the enemy are dealt with.
  bool HasReachedExit = false;
  // A result, not an input: the next CaptureProgress overwrites whatever is written here.
  bool IsObjectiveComplete = false;
  // Shown only until the first CaptureProgress, which replaces it with counts such as "Loot 0/1 |
  // Enemies 0/1 | Exit 0/1" or with the completion text.
  std::string LastObjectiveStatus = "Find loot, defeat the enemy, then exit";
  std::string DataBoundary =
      "Prism-builder-local first-dungeon objective state only; stores generated completion counters and "
      "transition ids but no save files, raw Vuldo asset bytes, replacement bytes, audio samples, texture "
      "pixels, mesh vertices, input logs, user activity logs, full paths, screenshots, or Prism assets";
};
VULDO_FIELDS(VuldoGrayboxFirstDungeonObjectiveData, Scheme, ObjectiveText, RequiredItemCount,
             RequiredDefeatedEnemyCount, RequiredExitCount, CurrentItemCount, CurrentDefeatedEnemyCount,
             CurrentExitCount, LastExitTransitionId, HasReachedExit, IsObjectiveComplete, LastObjectiveStatus,
             DataBoundary)

struct VuldoGrayboxPresentationMarkerData {
  // A plain summary with no behaviour behind it. The flags and counts do not follow the scene, so
  // whoever changes the light, fog, overlay or markers must fill them in again.
  std::string Scheme;
  bool HasDirectionalLight = false;
  bool HasFog = false;
  bool HasHudOverlay = false;
  float CameraFieldOfView = 0.0f;
  float CameraFarClipPlane = 0.0f;
  std::string InteractionHint;
  std::int32_t ItemVisualMarkerCount = 0;
  std::int32_t EnemyVisualMarkerCount = 0;
  std::int32_t CheckpointVisualMarkerCount = 0;
  std::int32_t GameplayVisualMarkerCount = 0;
  std::string EncounterHint;
  bool ShowsProfileLoadoutReadout = false;
  std::string ProfileLoadoutLabel;
  bool HasFirstDungeonObjective = false;
  bool ShowsFirstDungeonObjectiveReadout = false;
  std::string FirstDungeonObjectiveLabel;
};
VULDO_FIELDS(VuldoGrayboxPresentationMarkerData, Scheme, HasDirectionalLight, HasFog, HasHudOverlay,
             CameraFieldOfView, CameraFarClipPlane, InteractionHint, ItemVisualMarkerCount,
             EnemyVisualMarkerCount, CheckpointVisualMarkerCount, GameplayVisualMarkerCount, EncounterHint,
             ShowsProfileLoadoutReadout, ProfileLoadoutLabel, HasFirstDungeonObjective,
             ShowsFirstDungeonObjectiveReadout, FirstDungeonObjectiveLabel)

struct VuldoGrayboxGameplayVisualMarkerData {
  std::string VisualKind;
  std::string SourceId;
  std::string Source;
  bool PlaytestOnly = false;
  bool HasDistinctMaterial = false;
  std::string ColorName;
  bool UsesExportedEnemySpritePng = false;
  std::string EnemySpriteSourceFilename;
  std::string EnemySpritePngPath;
  std::string DataBoundary;
};
VULDO_FIELDS(VuldoGrayboxGameplayVisualMarkerData, VisualKind, SourceId, Source, PlaytestOnly,
             HasDistinctMaterial, ColorName, UsesExportedEnemySpritePng, EnemySpriteSourceFilename,
             EnemySpritePngPath, DataBoundary)

struct VuldoGrayboxProofEncounterMarkerData {
  std::string Scheme;
  std::string PlayerStartId;
  std::string CheckpointId;
  std::string ItemId;
  std::string EnemyId;
  bool PlaytestOnly = false;
  std::string DataBoundary;
};
VULDO_FIELDS(VuldoGrayboxProofEncounterMarkerData, Scheme, PlayerStartId, CheckpointId, ItemId, EnemyId,
             PlaytestOnly, DataBoundary)

struct VuldoGrayboxCheckpointVisualMarkerData {
  std::string Scheme;
  std::string CheckpointId;
  std::string ColorName;
  bool PlaytestOnly = false;
  std::string DataBoundary;
};
VULDO_FIELDS(VuldoGrayboxCheckpointVisualMarkerData, Scheme, CheckpointId, ColorName, PlaytestOnly,
             DataBoundary)

struct VuldoGrayboxInSceneFeedbackMarkerData {
  std::string Scheme;
  // Selects the marker: it lights when this equals the kind passed to SetFeedbackMarkerVisible,
  // case included. Several markers may share a kind and then light together.
  std::string FeedbackKind;
  std::string SourceId;
  std::string Source;
  std::string ColorName;
  bool PlaytestOnly = false;
  // Left unchanged when the cue lights, so the output still tells how the marker began.
  bool InitiallyVisible = false;
  // Records visibility but does not cause it; the renderers are enabled separately, in the same
  // step that sets this and WasTriggered.
  bool IsVisible = false;
  bool WasTriggered = false;
  std::string DataBoundary;
};
VULDO_FIELDS(VuldoGrayboxInSceneFeedbackMarkerData, Scheme, FeedbackKind, SourceId, Source, ColorName,
             PlaytestOnly, InitiallyVisible, IsVisible, WasTriggered, DataBoundary)

struct VuldoGrayboxInSceneFeedbackStateData {
  std::string SourceId;
  std::string SourceKind;
  // Each of these flags is set by its own Mark method and is not cleared by the others, so
  // together they form a history of what has been shown.
  bool CollectionFeedbackShown = false;
  bool HitFeedbackShown = false;
  bool AttackWindupFeedbackShown = false;
  bool TimedAttackFeedbackShown = false;
  bool AttackCooldownFeedbackShown = false;
  bool CasterSpellWindupFeedbackShown = false;
  bool CasterSpellLandedFeedbackShown = false;
  bool CasterSpellCooldownFeedbackShown = false;
  bool CasterWardFeedbackShown = false;
  bool CasterSnareFeedbackShown = false;
  bool DefeatFeedbackShown = false;
  // Holds just the latest kind: MarkHit followed by MarkDefeated leaves "EnemyDefeated" here, with
  // both flags true.
  std::string LastFeedbackKind;
};
VULDO_FIELDS(VuldoGrayboxInSceneFeedbackStateData, SourceId, SourceKind, CollectionFeedbackShown,
             HitFeedbackShown, AttackWindupFeedbackShown, TimedAttackFeedbackShown,
             AttackCooldownFeedbackShown, CasterSpellWindupFeedbackShown, CasterSpellLandedFeedbackShown,
             CasterSpellCooldownFeedbackShown, CasterWardFeedbackShown, CasterSnareFeedbackShown,
             DefeatFeedbackShown, LastFeedbackKind)

using VuldoGrayboxObjectMarker = VuldoGrayboxRecordComponent<VuldoGrayboxObjectMarkerData>;
using VuldoGrayboxTraversalHazard = VuldoGrayboxRecordComponent<VuldoGrayboxTraversalHazardData>;
using VuldoGrayboxLevelTransitionMarker = VuldoGrayboxRecordComponent<VuldoGrayboxLevelTransitionData>;
using VuldoGrayboxCheckpointTrigger = VuldoGrayboxRecordComponent<VuldoGrayboxCheckpointTriggerData>;
using VuldoGrayboxInSceneFeedbackMarker = VuldoGrayboxRecordComponent<VuldoGrayboxInSceneFeedbackMarkerData>;

// The node must carry the door's colliders itself, because Toggle does not look for them in
// children; the visible parts may sit anywhere below it.
class VuldoGrayboxDoorInteraction final
    : public VuldoGrayboxRecordComponent<VuldoGrayboxDoorInteractionData> {
 public:
  explicit VuldoGrayboxDoorInteraction(VuldoGrayboxDoorInteractionData data)
      : VuldoGrayboxRecordComponent("VuldoGrayboxDoorInteraction", std::move(data)) {}
  // Opens or closes: an open door is invisible and passable, and keeps its trigger.
  void Toggle();
};

// Sits on the node whose cues it controls and finds the markers anew at each call, so markers may
// be added after it. Calling SetFeedbackMarkerVisible directly lights cues without setting a flag
// or the last kind.
class VuldoGrayboxInSceneFeedbackState final
    : public VuldoGrayboxRecordComponent<VuldoGrayboxInSceneFeedbackStateData> {
 public:
  explicit VuldoGrayboxInSceneFeedbackState(VuldoGrayboxInSceneFeedbackStateData data)
      : VuldoGrayboxRecordComponent("VuldoGrayboxInSceneFeedbackState", std::move(data)) {}
  // Called by VuldoGrayboxItemSpawn::Collect when both components share a node; a feedback state
  // on a parent or child is not found.
  void MarkCollected();
  void MarkHit();
  void MarkAttackWindup();
  void MarkTimedAttack();
  void MarkAttackCooldown();
  void MarkCasterSpellWindup();
  void MarkCasterSpellLanded();
  void MarkCasterSpellCooldown();
  void MarkCasterWard();
  void MarkCasterSnare();
  void MarkDefeated();
  // Lights every cue of the kind on this object and its active descendants, for good.
  void SetFeedbackMarkerVisible(std::string_view kind);
};

// Collecting twice has no further effect on the item's colliders or flag, but the method does not
// report whether the item was already taken, so callers must check IsCollected first.
class VuldoGrayboxItemSpawn final : public VuldoGrayboxRecordComponent<VuldoGrayboxItemSpawnData> {
 public:
  explicit VuldoGrayboxItemSpawn(VuldoGrayboxItemSpawnData data)
      : VuldoGrayboxRecordComponent("VuldoGrayboxItemSpawn", std::move(data)) {}
  // Disables the item's own colliders and shows its pickup cue; its renderers stay.
  void Collect();
};

// Does no counting of its own: the caller tallies collected items and defeated enemies and passes
// both totals in at each update.
class VuldoGrayboxFirstDungeonObjectiveState final
    : public VuldoGrayboxRecordComponent<VuldoGrayboxFirstDungeonObjectiveData> {
 public:
  explicit VuldoGrayboxFirstDungeonObjectiveState(VuldoGrayboxFirstDungeonObjectiveData data)
      : VuldoGrayboxRecordComponent("VuldoGrayboxFirstDungeonObjectiveState", std::move(data)) {}
  // Returns whether the objective is now complete, on every call and not only on the one that
  // completes it. A caller wanting a single event must compare with the earlier value.
  bool CaptureProgress(std::int32_t collected_items, std::int32_t defeated_enemies);
  // Formats the stored counts without capping them, so 3 items of 1 required reads "Loot 3/1". It
  // changes nothing and does not refresh the counts first.
  std::string BuildProgressStatus() const;
  // Takes the totals as well because arriving can be the last missing condition; completion is
  // judged in the same call and returned.
  bool MarkExitReached(std::int32_t collected_items, std::int32_t defeated_enemies,
                       std::string_view transition_id);
};

}  // namespace vuldo
