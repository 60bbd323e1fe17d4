/*
 * Checks the rules that decide how an unresolved catalog asset is described and which staged files
 * may be used for it. A record's family, group and placeholder class lead to a primary reason,
 * secondary reasons and a suggested lane of work, and the filters then select by those reasons.
 * Other tests cover the blocker and next validation texts, the approval of project paths and the
 * limits of the generation settings. Names and paths are matched with their letter case, so the
 * expected strings must be exact.
 */
#include "tools/dev_rooms/diagnostic_policy.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo::dev_room_catalog {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
namespace Reasons = DevRoomDiagnosticReasonPolicy;

DevRoomAssetRecord Placeholder(const std::string& family_id, const std::string& group,
                               const std::string& placeholder_class) {
  DevRoomAssetRecord record;
  record.AssetId = "ASSET";
  record.FamilyId = family_id;
  record.ParentGroupId = group;
  // This flag makes the record unresolved. A record without it is refused by the classification,
  // while the class "NONE" with the flag set is still classified.
  record.PlaceholderRequired = true;
  record.PlaceholderClass = placeholder_class;
  return record;
}

TEST(DevRoomDiagnosticReasons, ClassifyPlaceholdersByFamilyAndClass) {
  struct Case {
    DevRoomAssetRecord Record;
    const char* Primary;
    std::vector<std::string> Secondary;
    const char* Lane;
  };
  // The family can outweigh the class. RENDER_VALIDATION_REQUIRED turns into a visual candidate
  // for an NPC or a wall but stays as it is for a sound. The interaction family sets its own
  // primary reason and moves what follows from the class to the secondary ones, where
  // MISSING_DECODED_ASSET appears as DECODER_REQUIRED.
  const std::vector<Case> cases = {
      {Placeholder("FAM-ACTOR-NPC", "FAM-ACTOR", "RENDER_VALIDATION_REQUIRED"),
       "UNVERIFIED_VISUAL_CANDIDATE",
       {"RENDER_VALIDATION_REQUIRED", "SEMANTIC_VALIDATION_REQUIRED"},
       "RENDER VALIDATION"},
      {Placeholder("FAM-ENV-WALL", "FAM-ENV", "RENDER_VALIDATION_REQUIRED"),
       "UNVERIFIED_VISUAL_CANDIDATE",
       {"RENDER_VALIDATION_REQUIRED", "SEMANTIC_VALIDATION_REQUIRED"},
       "MODEL / GEOMETRY REPRESENTATION"},
      {Placeholder("FAM-AUDIO-SOUND", "FAM-AUDIO", "RENDER_VALIDATION_REQUIRED"),
       "RENDER_VALIDATION_REQUIRED",
       {},
       "RENDER VALIDATION"},
      {Placeholder("FAM-DATA-INTERACTION", "FAM-DATA", "MISSING_DECODED_ASSET"),
       "COLLISION_OR_INTERACTION_RECORD",
       {"DECODER_REQUIRED", "NONVISUAL_METADATA", "SEMANTIC_VALIDATION_REQUIRED"},
       "COLLISION / INTERACTION"},
      {Placeholder("FAM-DATA-INTERACTION", "FAM-DATA", "RUNTIME_BEHAVIOR_REQUIRED"),
       "COLLISION_OR_INTERACTION_RECORD",
       {"NONVISUAL_METADATA", "RUNTIME_BEHAVIOR_REQUIRED", "SEMANTIC_VALIDATION_REQUIRED"},
       "COLLISION / INTERACTION"},
      {Placeholder("FAM-AUDIO-MUSIC", "FAM-AUDIO", "AUDIO_VALIDATION_REQUIRED"),
       "AUDIO_VALIDATION_REQUIRED",
       {},
       "AUDIO"},
      {Placeholder("FAM-ITEM-QUEST", "FAM-ITEM", "RUNTIME_BEHAVIOR_REQUIRED"),
       "RUNTIME_BEHAVIOR_REQUIRED",
       {},
       "ITEM / EQUIPMENT RUNTIME"},
      {Placeholder("FAM-DATA-TEXT", "FAM-DATA", "PRIVATE_SOURCE_ONLY"),
       "PRIVATE_SOURCE_ONLY",
       {},
       "PRIVATE-SOURCE RESTRICTION"},
      {Placeholder("FAM-ENV-SKY", "FAM-ENV", "FORMAT_BOUNDED"),
       "DECODER_REQUIRED",
       {},
       "TEXTURE / SPRITE DECODING"},
      {Placeholder("FAM-ENV-SKY", "FAM-ENV", "NONE"),
       "SEMANTIC_VALIDATION_REQUIRED",
       {},
       "SEMANTIC RESEARCH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Record.FamilyId + " " + c.Record.PlaceholderClass);
    const DevRoomDiagnosticClassification classification = Reasons::Classify(c.Record);
    EXPECT_EQ(classification.PrimaryReason, c.Primary);
    // The order counts as well: the secondary reasons are expected alphabetically.
    EXPECT_THAT(classification.SecondaryReasons, ElementsAreArray(c.Secondary));
    // The lane is asked of the record, not of the classification, since an NPC and a wall share
    // the same reasons but go to different lanes.
    EXPECT_EQ(Reasons::RecommendedFutureLane(c.Record), c.Lane);
    EXPECT_TRUE(Reasons::MatchesFilter(classification, c.Primary));
  }
}

TEST(DevRoomDiagnosticReasons, RefuseResolvedAssetsAndUnknownNames) {
  // A placeholder is not required here, so there is no reason to give. Classifying and the decoder
  // state throw, but the ready state and the preview authority below still answer.
  DevRoomAssetRecord resolved;
  resolved.AssetId = "FLOOR.IMG";
  resolved.PlaceholderClass = "NONE";
  EXPECT_VULDO_ERROR(Reasons::Classify(resolved), ErrorKind::InvalidData,
                     "Resolved record 'FLOOR.IMG' cannot receive an unresolved diagnostic reason.");
  EXPECT_VULDO_ERROR(Reasons::DecoderState(resolved), ErrorKind::InvalidData,
                     ::testing::HasSubstr("cannot receive"));
  EXPECT_EQ(Reasons::PrismReadyState(resolved), "PRISM_READY");
  EXPECT_EQ(Reasons::PreviewAuthority(resolved), "NONE");
  EXPECT_VULDO_ERROR(DevRoomPlaceholderPolicy::ParseClass("none"), ErrorKind::InvalidData,
                     "Unknown Dev Room placeholder class 'none'.");
  EXPECT_EQ(DevRoomPlaceholderPolicy::ParseClass("NONE"), DevRoomPlaceholderClass::NONE);
  // The filter name is checked even though the classification is empty, so a misspelled filter is
  // an error and not an empty result.
  EXPECT_VULDO_ERROR(Reasons::MatchesFilter({}, "audio_validation_required"), ErrorKind::InvalidData,
                     "Unknown diagnostic filter 'audio_validation_required'.");
  EXPECT_TRUE(Reasons::MatchesFilter({}, "ALL"));
  // A known filter that does not fit returns false and does not throw.
  EXPECT_FALSE(Reasons::MatchesFilter({"MISSING_OR_BROKEN", {}}, "AUDIO_VALIDATION_REQUIRED"));
  EXPECT_EQ(Reasons::FilterLabel("UNVERIFIED_VISUAL_CANDIDATE"), "VISUAL CANDIDATES");
  EXPECT_EQ(Reasons::FilterLabel("MISSING_OR_BROKEN"), "MISSING / BROKEN");
  EXPECT_EQ(Reasons::OrderedFilters.front(), "ALL");
  EXPECT_EQ(Reasons::OrderedFilters.back(), "MISSING_OR_BROKEN");
}

TEST(DevRoomPlaceholderPolicy, TakesOnlyTheFirstBlockerAndRequirement) {
  DevRoomAssetRecord record = Placeholder("FAM-ENV-SKY", "FAM-ENV", "FORMAT_BOUNDED");
  // Without a blocker summary, the placeholder class itself serves as the blocker.
  EXPECT_EQ(DevRoomPlaceholderPolicy::ExactBlocker(record), "FORMAT_BOUNDED");
  EXPECT_EQ(DevRoomPlaceholderPolicy::ExpectedNextValidation(record), "RESOLVE_FORMAT_BOUNDARY");
  // The first requirement is blank, so the text derived from the class stays; the usable second
  // entry is not looked at.
  record.ValidationRequirements = {" ", "CHECK_PALETTE"};
  record.BlockerSummary = {"NO_PALETTE", "OTHER"};
  EXPECT_EQ(DevRoomPlaceholderPolicy::ExpectedNextValidation(record), "RESOLVE_FORMAT_BOUNDARY");
  EXPECT_EQ(DevRoomPlaceholderPolicy::ExactBlocker(record), "NO_PALETTE");
  EXPECT_EQ(DevRoomPlaceholderPolicy::ExactBlocker(DevRoomAssetRecord{}), "NONE");
}

TEST(DevRoomAssetResolver, ApprovesOnlyPathsBeneathTheStagedFolder) {
  using DevRoomAssetResolver::IsApprovedStagedProjectPath;
  EXPECT_TRUE(IsApprovedStagedProjectPath("Assets\\DevRoom\\PrivateStagedAssets\\WALL.png"));
  // The folder alone names no file and is refused.
  EXPECT_FALSE(IsApprovedStagedProjectPath("Assets/DevRoom/PrivateStagedAssets/"));
  // Two dots at the start of a file name are refused too, although such a name would not leave the
  // folder.
  EXPECT_FALSE(IsApprovedStagedProjectPath("Assets/DevRoom/PrivateStagedAssets/..WALL.png"));
  // Begins with the right folder but climbs out of it: resolved, it would be Assets/DevRoom/x.png.
  // A check of the prefix alone would let it pass.
  EXPECT_FALSE(IsApprovedStagedProjectPath("Assets/DevRoom/PrivateStagedAssets/a/../../x.png"));
  EXPECT_FALSE(IsApprovedStagedProjectPath("assets/devroom/privatestagedassets/WALL.png"));
  EXPECT_FALSE(IsApprovedStagedProjectPath("/Assets/DevRoom/PrivateStagedAssets/WALL.png"));
  EXPECT_FALSE(IsApprovedStagedProjectPath(" "));

  DevRoomAssetRecord record = Placeholder("FAM-ENV-WALL", "FAM-ENV", "RENDER_VALIDATION_REQUIRED");
  record.StagedAssetProjectPath = "Assets\\DevRoom\\PrivateStagedAssets\\WALL.png";
  // The result is the path with forward slashes, so callers should use it and not the string
  // stored in the record.
  EXPECT_EQ(DevRoomAssetResolver::RequireApprovedStagedProjectPath(record),
            "Assets/DevRoom/PrivateStagedAssets/WALL.png");
  // A staged file gives the preview a source but proves nothing about its content, hence this
  // value and not "NONE".
  EXPECT_EQ(Reasons::PreviewAuthority(record), "UNVERIFIED");
  // A record with no path at all gives an error that names the asset, not an empty result.
  record.StagedAssetProjectPath.reset();
  EXPECT_VULDO_ERROR(DevRoomAssetResolver::RequireApprovedStagedProjectPath(record), ErrorKind::InvalidData,
                     "Asset 'ASSET' does not resolve to an approved staged project path.");
}

TEST(DevRoomGenerationSettings, BoundsPageSizeAndColumns) {
  DevRoomGenerationSettings settings;
  settings.Validate();
  // As many columns as the page has entries is the upper limit and still valid; 0 below is just
  // under the lower one.
  settings.Columns = settings.BoundedPageSize;
  settings.Validate();
  settings.Columns = 0;
  EXPECT_VULDO_ERROR(settings.Validate(), ErrorKind::InvalidOperation,
                     "Dev Room column count is outside the bounded page range.");
  // The column count is still 0 from the step above, so both settings are wrong here, and the page
  // size is the one reported.
  settings.BoundedPageSize = 257;
  EXPECT_VULDO_ERROR(settings.Validate(), ErrorKind::InvalidOperation,
                     "Dev Room bounded page size must be between 1 and 256.");
}

}  // namespace
}  // namespace vuldo::dev_room_catalog
