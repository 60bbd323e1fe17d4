// Why an exhibit of the developer rooms is a placeholder: the catalog's placeholder classes, the diagnostic
// reasons derived from them, the twelve filters with their labels, the state words and work lanes of an
// exhibit, and the rule for staged preview paths.
//
// Stateless rules over catalog asset records. A class, reason or filter travels as its exact name; an
// unknown one is an invalid-data error, as is asking why a resolved asset is a placeholder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/dev_rooms/catalog_records.h"

namespace vuldo::dev_room_catalog {

enum class DevRoomPlaceholderClass : std::uint8_t {
  NONE = 0,
  MISSING_PRISM_READY_ASSET = 1,
  MISSING_DECODED_ASSET = 2,
  PRIVATE_SOURCE_ONLY = 3,
  FORMAT_BOUNDED = 4,
  RUNTIME_BEHAVIOR_REQUIRED = 5,
  RENDER_VALIDATION_REQUIRED = 6,
  ANIMATION_VALIDATION_REQUIRED = 7,
  AUDIO_VALIDATION_REQUIRED = 8,
  MISSING_OR_BROKEN = 9,
};

enum class DevRoomDiagnosticReason : std::uint8_t {
  UNVERIFIED_VISUAL_CANDIDATE = 0,
  NONVISUAL_METADATA = 1,
  COLLISION_OR_INTERACTION_RECORD = 2,
  DECODER_REQUIRED = 3,
  RUNTIME_BEHAVIOR_REQUIRED = 4,
  RENDER_VALIDATION_REQUIRED = 5,
  SEMANTIC_VALIDATION_REQUIRED = 6,
  ANIMATION_VALIDATION_REQUIRED = 7,
  AUDIO_VALIDATION_REQUIRED = 8,
  PRIVATE_SOURCE_ONLY = 9,
  MISSING_OR_BROKEN = 10,
};

std::string_view ReasonName(DevRoomDiagnosticReason reason);
std::string_view PlaceholderClassName(DevRoomPlaceholderClass placeholder_class);

struct DevRoomDiagnosticClassification {
  std::string PrimaryReason;
  // Sorted by name, without the primary.
  std::vector<std::string> SecondaryReasons;

  bool operator==(const DevRoomDiagnosticClassification&) const = default;
};

namespace DevRoomPlaceholderPolicy {

// The class of that exact name.
DevRoomPlaceholderClass ParseClass(std::string_view text);
// The first blocker when it is not blank; else the class of a placeholder; else "NONE".
std::string ExactBlocker(const DevRoomAssetRecord& record);
// The first requirement when it is not blank; else the class's next step.
std::string ExpectedNextValidation(const DevRoomAssetRecord& record);

}  // namespace DevRoomPlaceholderPolicy

namespace DevRoomDiagnosticReasonPolicy {

inline constexpr const char* AllFilter = "ALL";
// "ALL", then the reasons in their order.
extern const std::array<std::string_view, 12> OrderedFilters;

// The primary and secondary reasons of a placeholder asset.
DevRoomDiagnosticClassification Classify(const DevRoomAssetRecord& record);
DevRoomDiagnosticReason PrimaryReason(const DevRoomAssetRecord& record,
                                      DevRoomPlaceholderClass placeholder_class);
DevRoomDiagnosticReason ReasonForPlaceholderClass(DevRoomPlaceholderClass placeholder_class);
// An asset under "FAM-ENV", "FAM-ACTOR" or "FAM-ITEM".
bool IsVisualFamily(const DevRoomAssetRecord& record);

// True for "ALL"; else the filter must be known and name the primary or a secondary reason.
bool MatchesFilter(const DevRoomDiagnosticClassification& classification, std::string_view filter);
void RequireKnownFilter(std::string_view filter);
std::string FilterLabel(std::string_view filter);

std::string DecoderState(const DevRoomAssetRecord& record);
std::string PrismReadyState(const DevRoomAssetRecord& record);
std::string RuntimeBehaviorState(const DevRoomAssetRecord& record);
std::string RenderState(const DevRoomAssetRecord& record);
std::string SemanticState(const DevRoomAssetRecord& record);
std::string PreviewAuthority(const DevRoomAssetRecord& record);
// The lane of work that would resolve the asset.
std::string RecommendedFutureLane(const DevRoomAssetRecord& record);

}  // namespace DevRoomDiagnosticReasonPolicy

namespace DevRoomAssetResolver {

inline constexpr std::string_view ApprovedStagedAssetPrefix = "Assets/DevRoom/PrivateStagedAssets/";

// A relative path beneath the approved prefix, with no step up; backslashes count as slashes.
bool IsApprovedStagedProjectPath(std::string_view path);
// The asset's staged path with slashes, or an invalid-data error when it is not approved.
std::string RequireApprovedStagedProjectPath(const DevRoomAssetRecord& record);

}  // namespace DevRoomAssetResolver
}  // namespace vuldo::dev_room_catalog
