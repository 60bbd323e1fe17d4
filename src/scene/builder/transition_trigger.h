// A map transition's trigger: what the player must do at a stair, a special wall or a building entrance to
// use it, and the arming that lets one contact fire at most once.
//
// Engine-free: the component around it (transition_runtime.h) turns colliders and world directions into
// cells and map-frame directions, and asks the shell through its sink. Three ways to fire:
//   contact      entering the trigger fires a "CONTACT_TRIGGER_ON_ENTER" transition, and a
//                "FORWARD_COLLISION_SPECIAL_WALL" one when the player stands in one of its approach cells;
//   interaction  fires a "CONTACT_INTERACT" transition, and a dungeon-exit special wall from an approach
//   cell; forward      walking into a special wall from an approach cell while facing it within 45 degrees.
// Every way passes one gate: the trigger must be ready, the entrant must be the player (else it is not even
// counted), and the shell must accept. Arming states:
//   ready       may fire;
//   spent       fired and accepted; refused without asking until `RearmAfterFailedActivation` or a new
//   `Bind`; suppressed  the player arrived on it; ready again once the player has left the trigger (or, for a
//   special
//               wall, stands outside every approach cell, or, for an entrance, has chosen one of its faces).
// Binding failures are invalid-operation errors ending in the transition id; they leave the copied fields in
// place and the arming as it was. No activation path raises for ordinary input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maps/model/building_access.h"
#include "maps/model/entrance_approach.h"
#include "maps/model/transitions.h"
#include "source/coordinate_bridge.h"

namespace vuldo {

// What a trigger copies from its package transition.
struct VuldoMapTransitionTriggerBindingV01 {
  std::string TransitionId;
  std::string LevelId;
  std::int32_t SourceX = 0;
  std::int32_t SourceY = 0;
  std::string Kind;
  std::string DestinationId;
  std::string SourceAssetId;
  std::string Authority;
  std::string ActivationPolicy{VuldoMapTransitionVocabularyV01::ContactTriggerOnEnter};
  // -1 when the transition declares none.
  std::int32_t SourceApproachX = -1;
  std::int32_t SourceApproachY = -1;
  std::string SourceApproachDirection;
  std::vector<VuldoSourceApproachCellV01> AdditionalSourceApproaches;
  std::int32_t HeadingDelta512 = 0;
  std::string ReciprocityPolicy;
  std::optional<VuldoBuildingAccessBindingV01> BuildingAccess;

  bool operator==(const VuldoMapTransitionTriggerBindingV01&) const = default;
};

enum class VuldoMapTransitionArmingV01 : std::uint8_t { Ready, Spent, Suppressed };

// The facade face through which the player chose to enter a building: -1 and empty until chosen.
struct VuldoMapTransitionSelectedApproachV01 {
  std::int32_t X = -1;
  std::int32_t Y = -1;
  std::string Direction;
  std::string ApproachCellId;

  bool operator==(const VuldoMapTransitionSelectedApproachV01&) const = default;
};

// A map-frame direction on the ground: x east, z south.
struct VuldoMapGroundDirectionV01 {
  float X = 0.0f;
  float Z = 0.0f;
};

class VuldoMapTransitionTriggerV01 {
 public:
  // The cosine of 45 degrees in single precision: the widest angle at which walking into a wall uses it.
  static constexpr float ForwardFacingCosine = 0.70710677f;
  // A forward direction whose ground part is this short (squared) points straight up or down.
  static constexpr float MinimumGroundLengthSquared = 0.000001f;

  const VuldoMapTransitionTriggerBindingV01& Binding() const { return binding_; }
  bool Armed() const { return armed_; }
  bool RequiresPlayerExitBeforeRearm() const { return requires_exit_; }
  VuldoMapTransitionArmingV01 Arming() const;
  std::int32_t ActivationAttemptCount() const { return attempts_; }
  std::int32_t AcceptedActivationCount() const { return accepted_; }
  const VuldoMapTransitionSelectedApproachV01& SelectedApproach() const { return selected_; }

  // Copies the transition, checks it, and makes the trigger ready. Counters are kept.
  void Bind(const VuldoNormalizedTransition& transition);

  // Whether `cell` is the primary or an additional approach cell; false without a cell.
  bool IsSourceApproachCell(const std::optional<VuldoCoordinateBridgeCellV01>& cell) const;

  // The gate that every way to fire passes. `is_player` is asked only of a ready trigger, and `accept` only
  // for the player; each is a callable returning bool.
  template <typename IsPlayer, typename Accept>
  bool TryActivate(IsPlayer&& is_player, Accept&& accept) {
    if (!armed_ || requires_exit_) return false;
    if (!is_player()) return false;
    ++attempts_;
    if (!accept()) return false;
    armed_ = false;
    ++accepted_;
    return true;
  }

  // The three ways to fire. `cell` is where the entrant stands, none when it or the map frame is missing;
  // `is_player` is false without a sink or an entrant.
  template <typename IsPlayer, typename Accept>
  bool OnContact(const std::optional<VuldoCoordinateBridgeCellV01>& cell, IsPlayer&& is_player,
                 Accept&& accept) {
    if (IsSpecialWall()) {
      RefreshSpecialWallRearm(cell, is_player);
      return IsSourceApproachCell(cell) && TryActivate(is_player, accept);
    }
    return IsPolicy(VuldoMapTransitionVocabularyV01::ContactTriggerOnEnter) && TryActivate(is_player, accept);
  }
  template <typename IsPlayer, typename Accept>
  bool OnInteraction(const std::optional<VuldoCoordinateBridgeCellV01>& cell, IsPlayer&& is_player,
                     Accept&& accept) {
    if (IsSpecialWall()) {
      if (binding_.Kind != VuldoMapTransitionVocabularyV01::DungeonExit) return false;
      RefreshSpecialWallRearm(cell, is_player);
      return IsSourceApproachCell(cell) && TryActivate(is_player, accept);
    }
    return IsPolicy(VuldoMapTransitionVocabularyV01::ContactInteract) && TryActivate(is_player, accept);
  }
  // `forward` is the facing in the map frame, none without a frame.
  template <typename IsPlayer, typename Accept>
  bool OnForwardCollision(const std::optional<VuldoCoordinateBridgeCellV01>& cell,
                          const std::optional<VuldoMapGroundDirectionV01>& forward, float forward_intent,
                          bool has_entrant, IsPlayer&& is_player, Accept&& accept) {
    if (!(forward_intent > 0.0f) || !IsSpecialWall() || !has_entrant) return false;
    RefreshSpecialWallRearm(cell, is_player);
    if (!IsSourceApproachCell(cell) || !forward || !FacesWall(*cell, *forward)) return false;
    return TryActivate(is_player, accept);
  }

  // A suppressed special wall is ready again once the player is seen outside every approach cell.
  template <typename IsPlayer>
  void RefreshSpecialWallRearm(const std::optional<VuldoCoordinateBridgeCellV01>& cell,
                               IsPlayer&& is_player) {
    if (!IsSpecialWall() || !requires_exit_) return;
    if (!is_player()) return;
    if (!IsSourceApproachCell(cell)) Rearm();
  }
  // The player left the trigger; `is_player` is false without a sink.
  template <typename IsPlayer>
  void OnExit(IsPlayer&& is_player) {
    if (requires_exit_ && is_player()) Rearm();
  }

  // The proxy's identity must name this transition and level, a direction "N", "E", "S" or "W" and an
  // approach cell id, else "BUILDING_INTERACTION_APPROACH_IDENTITY_INVALID:". Re-arms a suppressed
  // "CONTACT_INTERACT" transition.
  void SelectInteractionApproach(std::string_view transition_id, std::string_view level_id,
                                 std::string_view direction, std::int32_t approach_x, std::int32_t approach_y,
                                 std::string_view approach_cell_id);
  // Where the player comes back out of the building entered through the selected face.
  std::optional<VuldoBuildingReturnPlacementV01> TryResolveSelectedReciprocalReturn() const;

  // "MAP_TRANSITION_BUILDING_ACCESS_NOT_BOUND:" without a building binding.
  VuldoBuildingAccessDecisionV01 EvaluateBuildingAccess(std::int64_t world_minutes) const;
  // "MAP_TRANSITION_BUILDING_LOCKPICK_AUTHORITY_INVALID:" unless the binding allows a lock-pick then.
  void ArmOneShotBuildingLockpickAuthorization(std::optional<std::int64_t> world_minutes);
  bool ConsumeOneShotBuildingLockpickAuthorization();
  void ClearOneShotBuildingLockpickAuthorization() { lockpick_authorized_ = false; }

  void SuppressUntilPlayerExit();
  // Ready again after the shell failed an accepted transition, unless it is suppressed.
  void RearmAfterFailedActivation();

 private:
  bool IsPolicy(std::string_view policy) const { return binding_.ActivationPolicy == policy; }
  bool IsSpecialWall() const {
    return IsPolicy(VuldoMapTransitionVocabularyV01::ForwardCollisionSpecialWall);
  }
  bool FacesWall(VuldoCoordinateBridgeCellV01 from, VuldoMapGroundDirectionV01 forward) const;
  void Rearm();

  VuldoMapTransitionTriggerBindingV01 binding_;
  bool armed_ = true;
  bool requires_exit_ = false;
  std::int32_t attempts_ = 0;
  std::int32_t accepted_ = 0;
  bool lockpick_authorized_ = false;
  VuldoMapTransitionSelectedApproachV01 selected_;
};

}  // namespace vuldo
