/*
 * Changes the state of doors, items, feedback cues and the objective, keeping their records in
 * step with the renderers and colliders they govern. Collecting an item passes on to the feedback
 * state on the same node, which sets a flag and lights the matching markers at or below that node.
 * The objective takes running totals from its caller, derives completion and status text from
 * them, and remembers an exit once reached. Nothing here runs by itself: a caller has to trigger
 * each change.
 */
#include "tools/graybox/graybox_components.h"

#include <vector>

#include "base/text/strings.h"
#include "engine/collision/collider.h"
#include "engine/render/renderer.h"

namespace vuldo {

// The flag flips first and both loops derive from it, so visibility and passage change together.
// Renderers come from the whole subtree, inactive nodes included, but colliders only from the
// door's own node.
void VuldoGrayboxDoorInteraction::Toggle() {
  Data.IsOpen = !Data.IsOpen;
  std::vector<engine::Renderer*> renderers;
  GetNode().GetComponentsInChildren<engine::Renderer>(renderers, engine::Inactive::Include);
  for (engine::Renderer* renderer : renderers) renderer->SetEnabled(!Data.IsOpen);
  std::vector<engine::Collider*> colliders;
  GetNode().GetComponents<engine::Collider>(colliders);
  for (engine::Collider* collider : colliders)
    if (!collider->IsTrigger()) collider->SetEnabled(!Data.IsOpen);
}

// Unlike a door, an item loses its trigger colliders too. A node without a feedback state is still
// collected, just without a cue.
void VuldoGrayboxItemSpawn::Collect() {
  Data.IsCollected = true;
  std::vector<engine::Collider*> colliders;
  GetNode().GetComponents<engine::Collider>(colliders);
  for (engine::Collider* collider : colliders) collider->SetEnabled(false);
  if (auto* feedback = GetNode().GetComponent<VuldoGrayboxInSceneFeedbackState>()) feedback->MarkCollected();
}

void VuldoGrayboxInSceneFeedbackState::SetFeedbackMarkerVisible(std::string_view kind) {
  std::vector<VuldoGrayboxInSceneFeedbackMarker*> markers;
  GetNode().GetComponentsInChildren<VuldoGrayboxInSceneFeedbackMarker>(markers);
  for (VuldoGrayboxInSceneFeedbackMarker* marker : markers) {
    if (marker->Data.FeedbackKind != kind) continue;
    marker->Data.IsVisible = marker->Data.WasTriggered = true;
    std::vector<engine::Renderer*> renderers;
    marker->GetNode().GetComponents<engine::Renderer>(renderers);
    for (engine::Renderer* renderer : renderers) renderer->SetEnabled(true);
  }
}

// The flag and last kind are set even when no marker matches. Kinds are compared letter for
// letter, so a kind renamed here must also be renamed where its markers are made.
#define VULDO_GRAYBOX_MARK(Operation, Flag, Kind)      \
  void VuldoGrayboxInSceneFeedbackState::Operation() { \
    Data.Flag = true;                                  \
    Data.LastFeedbackKind = Kind;                      \
    SetFeedbackMarkerVisible(Kind);                    \
  }
VULDO_GRAYBOX_MARK(MarkCollected, CollectionFeedbackShown, "PickupCollected")
VULDO_GRAYBOX_MARK(MarkHit, HitFeedbackShown, "EnemyHit")
VULDO_GRAYBOX_MARK(MarkAttackWindup, AttackWindupFeedbackShown, "EnemyAttackWindup")
VULDO_GRAYBOX_MARK(MarkTimedAttack, TimedAttackFeedbackShown, "EnemyTimedAttack")
VULDO_GRAYBOX_MARK(MarkAttackCooldown, AttackCooldownFeedbackShown, "EnemyAttackCooldown")
VULDO_GRAYBOX_MARK(MarkCasterSpellWindup, CasterSpellWindupFeedbackShown, "EnemyCasterSpellWindup")
VULDO_GRAYBOX_MARK(MarkCasterSpellLanded, CasterSpellLandedFeedbackShown, "EnemyCasterSpellLanded")
VULDO_GRAYBOX_MARK(MarkCasterSpellCooldown, CasterSpellCooldownFeedbackShown, "EnemyCasterSpellCooldown")
VULDO_GRAYBOX_MARK(MarkCasterWard, CasterWardFeedbackShown, "EnemyCasterWard")
VULDO_GRAYBOX_MARK(MarkCasterSnare, CasterSnareFeedbackShown, "EnemyCasterSnare")
VULDO_GRAYBOX_MARK(MarkDefeated, DefeatFeedbackShown, "EnemyDefeated")
#undef VULDO_GRAYBOX_MARK

bool VuldoGrayboxFirstDungeonObjectiveState::CaptureProgress(std::int32_t items, std::int32_t defeated) {
  // The arguments are totals that replace the old counts, not increments; a lower total can make a
  // complete objective incomplete again.
  Data.CurrentItemCount = items;
  Data.CurrentDefeatedEnemyCount = defeated;
  Data.CurrentExitCount = Data.HasReachedExit ? std::max(Data.CurrentExitCount, 1) : 0;
  Data.IsObjectiveComplete = Data.CurrentItemCount >= Data.RequiredItemCount &&
                             Data.CurrentDefeatedEnemyCount >= Data.RequiredDefeatedEnemyCount &&
                             Data.CurrentExitCount >= Data.RequiredExitCount;
  Data.LastObjectiveStatus = Data.IsObjectiveComplete ? "Dungeon slice complete" : BuildProgressStatus();
  return Data.IsObjectiveComplete;
}

std::string VuldoGrayboxFirstDungeonObjectiveState::BuildProgressStatus() const {
  return "Loot " + std::to_string(Data.CurrentItemCount) + "/" + std::to_string(Data.RequiredItemCount) +
         " | Enemies " + std::to_string(Data.CurrentDefeatedEnemyCount) + "/" +
         std::to_string(Data.RequiredDefeatedEnemyCount) + " | Exit " +
         std::to_string(Data.CurrentExitCount) + "/" + std::to_string(Data.RequiredExitCount);
}

bool VuldoGrayboxFirstDungeonObjectiveState::MarkExitReached(std::int32_t items, std::int32_t defeated,
                                                             std::string_view transition_id) {
  // Must be set before CaptureProgress, which puts the exit count back to 0 while this is false.
  // With one of each required, reaching the exit with 0 items and capturing 1 item and 1 defeat
  // later completes the objective without a second visit.
  Data.HasReachedExit = true;
  Data.CurrentExitCount = std::max(Data.CurrentExitCount, 1);
  Data.LastExitTransitionId =
      IsBlank(transition_id) ? std::string("transition:exit") : std::string(transition_id);
  return CaptureProgress(items, defeated);
}

}  // namespace vuldo
