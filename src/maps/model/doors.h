// Doors: a door cell with its two endpoints, their regions, its state at import and its art.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json/fields.h"

namespace vuldo {

// A template-edge door's missing endpoint, region or hinge, which only a composition can supply.
inline constexpr std::string_view kTemplateContextRequired = "TEMPLATE_CONTEXT_REQUIRED";

struct VuldoNormalizedDoor {
  std::string DoorId;
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // "Swinging", "Sliding", "Raising", "SplittingFallback", or "UNKNOWN".
  std::string DoorType;
  std::string Orientation;
  std::string EndpointA;
  std::string EndpointB;
  std::string RegionA;
  std::string RegionB;
  std::string InitialState;
  // The lock level of the MIF lock record at the door cell.
  std::optional<std::int32_t> LockLevel;
  std::string Authority;
  std::string OriginalSourceWord;
  std::string VisualFamilyId = "UNRESOLVED_EXPLICIT";
  std::string MovementFamilyId = "UNRESOLVED_EXPLICIT";
  std::string HingeEndpoint = "ENDPOINT_A_LEFT";
  std::string PaletteId = "PAL.COL";
  std::string TransparencyMode = "INDEX_0_BINARY_CUTOUT";
  std::string LightingId = "VULDO_CLASSIC_INTERIOR_DISTANCE";

  bool operator==(const VuldoNormalizedDoor&) const = default;
};
VULDO_FIELDS(VuldoNormalizedDoor, DoorId, LevelId, X, Y, DoorType, Orientation, EndpointA, EndpointB, RegionA,
             RegionB, InitialState, LockLevel, Authority, OriginalSourceWord, VisualFamilyId,
             MovementFamilyId, HingeEndpoint, PaletteId, TransparencyMode, LightingId)

}  // namespace vuldo
