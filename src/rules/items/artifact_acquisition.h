// The canonical item of an artifact, as quest rewards hand it out, and the defence some artifacts add.
#pragma once

#include <cstdint>
#include <string>

#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"
#include "rules/rpg/definitions.h"

namespace vuldo::VuldoArtifactAcquisitionRuntimeV01 {

inline constexpr std::int32_t OriginalArtifactCondition = 25000;
// The coffer's remaining use state.
inline constexpr std::int32_t OriginalCofferUseState = 10000;
inline constexpr std::int32_t CofferArtifactId = 141;

// "0x" and two upper-case hexadecimal digits ("0x8D").
std::string ArtifactIdentity(std::int32_t artifact_id);

// One unit with the artifact's condition (the coffer's use state and no maximum for the coffer), the
// definition's value and the artifact identity. A missing definition, a blank instance id, a definition that
// is not this artifact's, or an artifact whose authority status is not `ImplementedExact` is the invalid-data
// error "ARTIFACT_ACQUISITION_AUTHORITY_MISMATCH".
VuldoItemInstanceV01 CreateCanonicalItem(const VuldoArtifactDefinitionV01* artifact,
                                         const VuldoItemDefinitionV01* definition,
                                         const std::string& stable_instance_id);

// The defence an artifact adds to every body region: 30 for 138 and 139, 45 for 140, else 0.
std::int32_t OriginalAllSlotDefenseContribution(std::uint8_t artifact_id);

}  // namespace vuldo::VuldoArtifactAcquisitionRuntimeV01
