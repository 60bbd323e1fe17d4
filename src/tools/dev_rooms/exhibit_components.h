// The two components that every exhibit object of a developer room carries: its stable identity in the
// catalog, and what the room shows of it (why it is a placeholder, its state words, its preview), with the
// focused detail text of the selected exhibit.
//
// The room builder fills both from the catalog's asset record when it makes the exhibit; after that the
// rooms only read them. Paging and filtering count exhibits by their identity and order them by `SortKey`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/interface/world_text.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "tools/dev_rooms/catalog_records.h"

namespace vuldo::dev_room_catalog {

class DevRoomStableIdentity : public engine::Component {
 public:
  std::string AssetId;
  std::string ExhibitId;
  std::string Family;
  std::string FamilyId;
  std::string ParentGroupId;
  std::string Zone;
  std::string Page;
  std::string SortKey;
  bool IsPlaceholder = false;
  std::string PlaceholderClass = "NONE";

  // The asset's own fields.
  static void Fill(DevRoomStableIdentity& identity, const DevRoomAssetRecord& asset);
};

class DevRoomExhibitPresentation : public engine::Component {
 public:
  std::string DisplayName;
  std::string PrimaryDisposition;
  std::string ExactBlocker;
  std::string ExpectedNextValidation;
  std::string SourceRecordIdentity;
  std::string PreviewSource;
  std::string SemanticInterpretation;
  std::string AuthorityDisposition;
  // A reason name, and more reason names; the diagnostic filters match on these.
  std::string PrimaryDiagnosticReason;
  std::vector<std::string> SecondaryDiagnosticReasons;
  std::string SemanticConfidence = "UNVERIFIED";
  std::string DecoderState;
  std::string PrismReadyState;
  std::string RuntimeBehaviorState;
  std::string RenderState;
  std::string PreviewAuthority = "NONE";
  bool PreviewIsSourceSafe = false;
  bool EligibleForCanonicalPromotion = false;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  engine::Handle<engine::Renderer> PreviewRenderer;
  engine::Handle<engine::WorldText> IdentityLabel;
  engine::Handle<engine::WorldText> StatusLabel;

  // Fifteen lines: the identity (from the `DevRoomStableIdentity` on the same node, empty without one), the
  // reasons, the state words, the preview, the blocker and the next validation.
  std::string BuildFocusedDetail() const;

  // The policies' words for the asset: a placeholder gets its diagnostic reasons and state words, a ready
  // asset only the state words of a ready one.
  static void Fill(DevRoomExhibitPresentation& presentation, const DevRoomAssetRecord& asset);
};

}  // namespace vuldo::dev_room_catalog
