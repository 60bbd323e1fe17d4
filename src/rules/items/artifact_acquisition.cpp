/*
 * Builds the inventory item for an artifact from two records that must agree, its artifact
 * definition and its item definition. CreateCanonicalItem checks the pair before it fills anything
 * in, then takes the value from the item definition and the identity text from the artifact's id.
 * The defence lookup stands apart and works from the id alone.
 */
#include "rules/items/artifact_acquisition.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo::VuldoArtifactAcquisitionRuntimeV01 {

std::string ArtifactIdentity(std::int32_t artifact_id) { return fmt::format("0x{:02X}", artifact_id); }

VuldoItemInstanceV01 CreateCanonicalItem(const VuldoArtifactDefinitionV01* artifact,
                                         const VuldoItemDefinitionV01* definition,
                                         const std::string& stable_instance_id) {
  // The pointer tests have to stay first, since the later conditions read through both pointers.
  RequireData(artifact && definition && !IsBlank(stable_instance_id) &&
                  definition->Family == VuldoItemFamilyV01::Artifact &&
                  definition->OriginalItemId == artifact->ArtifactId &&
                  definition->CurrentConditionRule == VuldoItemDefinitionV01::ArtifactConditionRule &&
                  artifact->AuthorityStatus == VuldoArtifactDefinitionV01::ImplementedExact,
              "ARTIFACT_ACQUISITION_AUTHORITY_MISMATCH");
  VuldoItemInstanceV01 item;
  item.ItemInstanceId = stable_instance_id;
  item.ItemDefinitionId = definition->ItemDefinitionId;
  item.Quantity = 1;
  if (artifact->ArtifactId == CofferArtifactId) {
    // MaximumCondition is left at its default here, because this number is a use state and not
    // wear.
    item.CurrentCondition = OriginalCofferUseState;
  } else {
    item.CurrentCondition = OriginalArtifactCondition;
    item.MaximumCondition = OriginalArtifactCondition;
  }
  item.GeneratedValue = definition->Value;
  item.ArtifactId = ArtifactIdentity(artifact->ArtifactId);
  item.Identified = true;
  return item;
}

// An id without a case adds 0, so a further protective artifact needs its own entry.
std::int32_t OriginalAllSlotDefenseContribution(std::uint8_t artifact_id) {
  switch (artifact_id) {
    case 138:
    case 139:
      return 30;
    case 140:
      return 45;
    default:
      return 0;
  }
}

}  // namespace vuldo::VuldoArtifactAcquisitionRuntimeV01
