// The records of the start-up boot guard: what it saw, and what it decided.
#pragma once

#include <string>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoPublicRuntimeBootSnapshotV01 {
  // The direct source runtime is active and its validated session still matches the files on disk.
  bool CurrentSourcePresentAndValid = false;
  bool DirectSourceRuntimeActive = false;
  bool TypedMapProviderAvailable = false;
  bool OnDemandCacheActive = false;
  // Content from outside the system: a store filled ahead of time, or an external producer.
  bool LegacyHydratedStoreReachable = false;
  bool DirectRequestFallbackReachable = false;

  bool operator==(const VuldoPublicRuntimeBootSnapshotV01&) const = default;
};
VULDO_FIELDS(VuldoPublicRuntimeBootSnapshotV01, CurrentSourcePresentAndValid, DirectSourceRuntimeActive,
             TypedMapProviderAvailable, OnDemandCacheActive, LegacyHydratedStoreReachable,
             DirectRequestFallbackReachable)

struct VuldoPublicRuntimeBootDecisionV01 {
  bool CanLoadOriginalContent = false;
  // "CURRENT_DIRECT_SOURCE_TYPED_PROVIDER_READY", or the code of the first unmet requirement.
  std::string Disposition;

  bool operator==(const VuldoPublicRuntimeBootDecisionV01&) const = default;
};
VULDO_FIELDS(VuldoPublicRuntimeBootDecisionV01, CanLoadOriginalContent, Disposition)

}  // namespace vuldo
