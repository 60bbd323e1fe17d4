// How a settlement interior is made from another interior that uses the same classic file: the template
// instance, the target instance and the shared source. Map package catalogs store it for entries that share
// one stored template package.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/json/fields.h"

namespace vuldo {

inline constexpr std::string_view VuldoSettlementInteriorPackageMaterializationSchema =
    "VULDO_SETTLEMENT_INTERIOR_PACKAGE_MATERIALIZATION_V01";

struct VuldoSettlementInteriorPackageMaterializationDescriptorV01 {
  std::string Schema = std::string(VuldoSettlementInteriorPackageMaterializationSchema);
  std::string TemplateMapId;
  std::string TemplateLocationId;
  std::string TemplateParentMapId;
  std::string TemplateParentLocationId;
  std::string TargetMapId;
  std::string TargetLocationId;
  std::string TargetParentMapId;
  std::string TargetParentLocationId;
  // The interior MIF that template and target share, and its digest.
  std::string SourceMifName;
  std::string SourceMifSha256;
  // "VULDO_ORIGINAL/GLOBAL.QDA#" or "VULDO_ORIGINAL/" and the MIF name.
  std::string SourcePrimaryRecordId;
  std::int32_t StartingLevelIndex = 0;
  std::string TargetEntryArrivalAnchorId;
  std::string TargetReturnTransitionId;
  // The parent map id, ":runtime-return:" and the target's map id.
  std::string TargetReturnDestinationId;

  bool operator==(const VuldoSettlementInteriorPackageMaterializationDescriptorV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementInteriorPackageMaterializationDescriptorV01, Schema, TemplateMapId,
             TemplateLocationId, TemplateParentMapId, TemplateParentLocationId, TargetMapId, TargetLocationId,
             TargetParentMapId, TargetParentLocationId, SourceMifName, SourceMifSha256, SourcePrimaryRecordId,
             StartingLevelIndex, TargetEntryArrivalAnchorId, TargetReturnTransitionId,
             TargetReturnDestinationId)

}  // namespace vuldo
