// Transitions: the cells of a package that take the player somewhere else, and the vocabulary they share
// with the trigger component, building access and the entrance approach.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "maps/model/building_access.h"

namespace vuldo {

// A cell in normalized coordinates: +X east, +Y south.
struct VuldoSourceApproachCellV01 {
  std::int32_t X = 0;
  std::int32_t Y = 0;

  // The further approaches of a special wall at (x, y) are valid when each is one cardinal step from it and
  // none repeats another or the primary approach. An absent or empty list is valid.
  static bool AreValidAdditionalApproaches(
      std::int32_t x, std::int32_t y, std::int32_t primary_x, std::int32_t primary_y,
      const std::optional<std::vector<VuldoSourceApproachCellV01>>& additional);

  bool operator==(const VuldoSourceApproachCellV01&) const = default;
};
VULDO_FIELDS(VuldoSourceApproachCellV01, X, Y)

struct VuldoNormalizedTransition {
  std::string TransitionId;
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::string Kind;
  std::string DestinationId;
  std::string SourceAssetId;
  std::string Authority;
  std::string ActivationPolicy = "CONTACT_TRIGGER_ON_ENTER";
  std::optional<std::int32_t> SourceApproachX;
  std::optional<std::int32_t> SourceApproachY;
  // "N", "E", "S" or "W": the side of the transition cell on which the approach cell lies.
  std::string SourceApproachDirection;
  std::optional<std::vector<VuldoSourceApproachCellV01>> AdditionalSourceApproaches;
  // In 1/512 of a full turn.
  std::int32_t HeadingDelta512 = 0;
  std::string ReciprocityPolicy = "RECIPROCAL_MARKER_REQUIRED";
  std::optional<VuldoBuildingAccessBindingV01> BuildingAccess;

  bool operator==(const VuldoNormalizedTransition&) const = default;
};
VULDO_FIELDS(VuldoNormalizedTransition, TransitionId, LevelId, X, Y, Kind, DestinationId, SourceAssetId,
             Authority, ActivationPolicy, SourceApproachX, SourceApproachY, SourceApproachDirection,
             VULDO_FIELD(AdditionalSourceApproaches, json::OmitEmpty), HeadingDelta512, ReciprocityPolicy,
             VULDO_FIELD(BuildingAccess, json::OmitEmpty))

namespace VuldoMapTransitionVocabularyV01 {
inline constexpr std::string_view LevelUp = "LEVEL_UP";
inline constexpr std::string_view LevelDown = "LEVEL_DOWN";
inline constexpr std::string_view InteriorEnter = "INTERIOR_ENTER";
inline constexpr std::string_view InteriorExit = "INTERIOR_EXIT";
inline constexpr std::string_view DungeonExit = "DUNGEON_EXIT";

inline constexpr std::string_view ContactTriggerOnEnter = "CONTACT_TRIGGER_ON_ENTER";
inline constexpr std::string_view ContactInteract = "CONTACT_INTERACT";
inline constexpr std::string_view ForwardCollisionSpecialWall = "FORWARD_COLLISION_SPECIAL_WALL";

inline constexpr std::string_view ReciprocalMarkerRequired = "RECIPROCAL_MARKER_REQUIRED";
inline constexpr std::string_view SourceValidOneWay = "SOURCE_VALID_ONE_WAY";

// How a binding's destination is reached, and how its arrival point is found.
inline constexpr std::string_view RuntimeHomelandLocationSelection = "RUNTIME_HOMELAND_LOCATION_SELECTION";
inline constexpr std::string_view RuntimeWorldMapOpen = "RUNTIME_WORLD_MAP_OPEN";
inline constexpr std::string_view MapLevelCell = "MAP_LEVEL_CELL";
inline constexpr std::string_view MapArrivalAnchor = "MAP_ARRIVAL_ANCHOR";
inline constexpr std::string_view RuntimeParentPositionReturn = "RUNTIME_PARENT_POSITION_RETURN";
inline constexpr std::string_view SessionPreselectedDestinationMap = "SESSION_PRESELECTED_DESTINATION_MAP";
inline constexpr std::string_view WorldMapRuntime = "WORLD_MAP_RUNTIME";
inline constexpr std::string_view DestinationStartingLevel = "DESTINATION_STARTING_LEVEL";
inline constexpr std::string_view NotApplicable = "NOT_APPLICABLE";
inline constexpr std::string_view RuntimeRecordedParentLevel = "RUNTIME_RECORDED_PARENT_LEVEL";
inline constexpr std::string_view SessionPreselectedWorldArrivalAnchor =
    "SESSION_PRESELECTED_WORLD_ARRIVAL_ANCHOR";
inline constexpr std::string_view SessionPreselectedSourceWorldArrival =
    "SESSION_PRESELECTED_SOURCE_WORLD_ARRIVAL";
inline constexpr std::string_view SourceApproachCellCenterThenContinentalWorldMap =
    "SOURCE_APPROACH_CELL_CENTER_THEN_CONTINENTAL_WORLD_MAP";
inline constexpr std::string_view NominalTransitionCellWalkable = "NOMINAL_TRANSITION_CELL_WALKABLE";
inline constexpr std::string_view SourceTriggerCellUnwalkableUniqueCardinalApproach =
    "SOURCE_TRIGGER_CELL_UNWALKABLE_UNIQUE_CARDINAL_APPROACH";
inline constexpr std::string_view TargetPackageExactArrivalAnchor = "TARGET_PACKAGE_EXACT_ARRIVAL_ANCHOR";
inline constexpr std::string_view SessionMapNavigationStackExactParentPosition =
    "SESSION_MAP_NAVIGATION_STACK_EXACT_PARENT_POSITION";
// The arrival of an interior entrance, after the interior map id; and the return of an interior exit, between
// the parent map id and this map's id.
inline constexpr std::string_view InteriorEntryArrival = ":arrival:INTERIOR_ENTRY";
inline constexpr std::string_view RuntimeReturn = ":runtime-return:";

inline constexpr std::string_view PersistenceOwner = "VULDO_WORLD_MAP_PERSISTENT_STATE_BY_TRANSITION_ID";
inline constexpr std::string_view ShellConsumer = "VuldoMapTransitionRuntimeV01->VuldoGameStartShellV01";
inline constexpr std::string_view NavigationConsumer =
    "VuldoWorldMapNavigationRuntimeV01->VuldoGameStartShellV01";

// One cardinal step of an approach direction, in cell coordinates.
struct Step {
  std::string_view Direction;
  std::int32_t DeltaX;
  std::int32_t DeltaY;
};
// "N", "E", "S", "W" in this order, which is also the order of ties.
inline constexpr Step Directions[] = {{"N", 0, -1}, {"E", 1, 0}, {"S", 0, 1}, {"W", -1, 0}};
// The step of a direction, or null for any other text.
const Step* FindDirection(std::string_view direction);
}  // namespace VuldoMapTransitionVocabularyV01

// One transition resolved: the destination split into map, level and arrival, the consumer and the
// persistence owner named. The map package tools make these; the game binds its triggers straight from the
// package's transitions.
struct VuldoMapTransitionBindingV01 {
  std::string TransitionId;
  std::string MapId;
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::string Kind;
  std::string DestinationId;
  std::string DestinationKind;
  std::string DestinationMapId;
  std::string DestinationLevelId;
  std::string DestinationArrivalId;
  std::string ArrivalResolution;
  std::string SourceAssetId;
  std::string ActivationPolicy;
  std::string RuntimeConsumer;
  std::string PersistenceOwner;
  std::string Authority;
  std::optional<std::int32_t> SourceApproachX;
  std::optional<std::int32_t> SourceApproachY;
  std::string SourceApproachDirection;
  std::optional<std::vector<VuldoSourceApproachCellV01>> AdditionalSourceApproaches;
  std::int32_t HeadingDelta512 = 0;
  std::string ReciprocityPolicy = "RECIPROCAL_MARKER_REQUIRED";
  std::optional<VuldoBuildingAccessBindingV01> BuildingAccess;

  bool operator==(const VuldoMapTransitionBindingV01&) const = default;
};
VULDO_FIELDS(VuldoMapTransitionBindingV01, TransitionId, MapId, LevelId, X, Y, Kind, DestinationId,
             DestinationKind, DestinationMapId, DestinationLevelId, DestinationArrivalId, ArrivalResolution,
             SourceAssetId, ActivationPolicy, RuntimeConsumer, PersistenceOwner, Authority, SourceApproachX,
             SourceApproachY, SourceApproachDirection,
             VULDO_FIELD(AdditionalSourceApproaches, json::OmitEmpty), HeadingDelta512, ReciprocityPolicy,
             VULDO_FIELD(BuildingAccess, json::OmitEmpty))

}  // namespace vuldo
