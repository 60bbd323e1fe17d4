/*
 * Copies a catalog asset record into the two components of an exhibit and turns them back into the
 * focused detail text. The identity takes the record's fields nearly as they are, while the
 * presentation asks the placeholder and diagnostic policies for its blocker, reasons and state
 * words. The detail text is built on demand from the stored words, so a change in the record shows
 * only after another fill.
 */
#include "tools/dev_rooms/exhibit_components.h"

#include "base/text/strings.h"
#include "engine/scene/node.h"
#include "tools/dev_rooms/diagnostic_policy.h"

namespace vuldo::dev_room_catalog {

void DevRoomStableIdentity::Fill(DevRoomStableIdentity& identity, const DevRoomAssetRecord& asset) {
  identity.AssetId = asset.AssetId;
  identity.ExhibitId = asset.ExhibitId;
  identity.Family = asset.Family;
  identity.FamilyId = asset.FamilyId;
  identity.ParentGroupId = asset.ParentGroupId;
  identity.Zone = asset.Zone;
  identity.Page = asset.Page;
  identity.SortKey = asset.SortKey;
  identity.IsPlaceholder = asset.PlaceholderRequired;
  // An empty class becomes the field's own default word, so readers can compare with "NONE" alone.
  identity.PlaceholderClass = asset.PlaceholderClass.empty() ? "NONE" : asset.PlaceholderClass;
}

void DevRoomExhibitPresentation::Fill(DevRoomExhibitPresentation& presentation,
                                      const DevRoomAssetRecord& asset) {
  namespace reasons = DevRoomDiagnosticReasonPolicy;
  presentation.DisplayName = asset.DisplayName;
  presentation.PrimaryDisposition = asset.PrimaryDisposition;
  presentation.ExactBlocker = DevRoomPlaceholderPolicy::ExactBlocker(asset);
  presentation.ExpectedNextValidation = DevRoomPlaceholderPolicy::ExpectedNextValidation(asset);
  presentation.SourceRecordIdentity = asset.SourceRecordIdentity.value_or("");
  // The staged path wins over the prism-ready one, and the text stays empty when the record has
  // neither. Presence decides: a staged path that is present but empty still hides the other.
  presentation.PreviewSource =
      asset.StagedAssetProjectPath.value_or(asset.PrismReadyRelativePath.value_or(""));
  presentation.SemanticInterpretation = asset.Family;
  presentation.AuthorityDisposition = asset.ResolutionAuthority;
  presentation.SemanticConfidence = reasons::SemanticState(asset);
  presentation.PrismReadyState = reasons::PrismReadyState(asset);
  presentation.RenderState = reasons::RenderState(asset);
  presentation.PreviewAuthority = reasons::PreviewAuthority(asset);
  presentation.PreviewIsSourceSafe = !asset.PlaceholderRequired;
  // False for a ready asset too; the detail text prints its NO as fixed text and does not read
  // this field.
  presentation.EligibleForCanonicalPromotion = false;
  presentation.Width = asset.Width;
  presentation.Height = asset.Height;
  if (asset.PlaceholderRequired) {
    const DevRoomDiagnosticClassification classification = reasons::Classify(asset);
    presentation.PrimaryDiagnosticReason = classification.PrimaryReason;
    presentation.SecondaryDiagnosticReasons = classification.SecondaryReasons;
    presentation.DecoderState = reasons::DecoderState(asset);
    presentation.RuntimeBehaviorState = reasons::RuntimeBehaviorState(asset);
  } else {
    // Cleared rather than left alone, so filling again from a record that is now ready drops the
    // earlier placeholder reasons.
    presentation.PrimaryDiagnosticReason.clear();
    presentation.SecondaryDiagnosticReasons.clear();
    presentation.DecoderState = "NOT_CURRENT_BLOCKER";
    presentation.RuntimeBehaviorState = "NOT_CURRENT_BLOCKER";
  }
}

std::string DevRoomExhibitPresentation::BuildFocusedDetail() const {
  const DevRoomStableIdentity* identity = GetNode().GetComponent<DevRoomStableIdentity>();
  // Without an identity on the node `id` refers to this default one, so it has to live as long as
  // `id` is read.
  const DevRoomStableIdentity empty_identity;
  const DevRoomStableIdentity& id = identity != nullptr ? *identity : empty_identity;
  const std::string secondary =
      SecondaryDiagnosticReasons.empty() ? std::string("NONE") : Join(SecondaryDiagnosticReasons, ", ");
  // Availability comes from the authority word, not from `PreviewSource`: "NONE" prints NO,
  // another word YES.
  const std::vector<std::string> lines = {
      "STABLE ASSET ID: " + id.AssetId,
      "STABLE EXHIBIT ID: " + id.ExhibitId,
      "LEAF / GROUP: " + id.FamilyId + " / " + id.ParentGroupId,
      "PRIMARY REASON: " + PrimaryDiagnosticReason,
      "SECONDARY: " + secondary,
      "SOURCE RECORD: " + SourceRecordIdentity,
      "INTERPRETATION: " + SemanticInterpretation,
      "SEMANTIC CONFIDENCE: " + SemanticConfidence,
      "DECODER: " + DecoderState + "  |  PRISM-READY: " + PrismReadyState,
      "RUNTIME: " + RuntimeBehaviorState + "  |  RENDER: " + RenderState,
      std::string("PREVIEW AVAILABLE: ") + (PreviewAuthority == "NONE" ? "NO" : "YES"),
      "PREVIEW AUTHORITY: " + PreviewAuthority,
      "CANONICAL PROMOTION ELIGIBLE: NO",
      "EXACT BLOCKER: " + ExactBlocker,
      "NEXT VALIDATION: " + ExpectedNextValidation,
  };
  return Join(lines, "\n");
}

}  // namespace vuldo::dev_room_catalog
