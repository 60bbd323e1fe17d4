// The definition records of the quest registry: the main campaign's stages with their quest item anchors and
// lead dialogue branches, the palace and tavern work quest families, the artifact quests, the quest
// cinematics and the cinematic sequences.
//
// The records carry the classic quest texts as they were decoded; the loader fills them once and everyone
// else only reads them. Each record with a rule checks itself in `Validate`, which fails with an invalid-data
// error whose message is the rule's code followed by the record's id, and changes nothing. "Blank" is empty
// or only white space; every comparison is exact and case-sensitive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/containers/ordered_map.h"
#include "quests/quest_requests.h"

namespace vuldo {

class VuldoQuestRegistryV01;

struct VuldoQuestDialogueBranchDefinitionV01 {
  // The classic text section.
  std::string SectionId;
  // The alternative texts.
  std::vector<std::string> Entries;

  // "QUEST_DIALOGUE_BRANCH_INVALID:" + owner + ":" + branch for a blank section, no entries or a blank entry.
  void Validate(std::string_view owner, std::string_view branch) const;
};

// Where one quest item lies in a classic map.
struct VuldoQuestAnchorDefinitionV01 {
  std::string AnchorId;
  std::string Role;
  std::string MapId;
  std::string MifName;
  // 64 hexadecimal digits.
  std::string MifSha256;
  std::int32_t LevelIndex = 0;
  // "MAP1" or "FLOR".
  std::string Layer;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // The 16-bit map word of the cell.
  std::int32_t SourceWord = 0;
  std::int32_t FlatIndex = 0;
  std::int32_t SourceItemId = 0;
  std::string Asset;
  // The quest item that touching the anchor grants.
  std::string SemanticItemId;
  std::string SemanticEvent;
  std::string DuplicatePolicy;

  // "QUEST_ANCHOR_DEFINITION_INVALID:" + anchor id.
  void Validate() const;
};

// One stage of the main campaign. The main location holds the staff piece (the main anchor), the support
// location the lead item (the support anchors).
struct VuldoQuestStageDefinitionV01 {
  static constexpr const char* BranchKeys[] = {"INITIAL_OFFER",  "ACCEPTED",   "DECLINED",
                                               "REPEATED_OFFER", "COMPLETION", "FAILURE"};

  std::int32_t StageNumber = 0;
  std::string StageId;
  std::string StaffPieceItemId;
  std::string Province;
  std::int32_t ProvinceIndex = 0;
  std::string MainLocationName;
  std::string MainLocationId;
  std::string MainMapId;
  std::string MainSourceMapId;
  std::string SupportLocationName;
  std::string SupportLocationId;
  std::string SupportMapId;
  std::string SupportSourceMapId;
  std::string GiverCity;
  std::string GiverRole;
  std::string IlvraSectionId;
  std::string IlvraText;
  // "VULDO-QUEST-ITEM-STAFF-LEAD-{stage:D2}-V01".
  std::string LeadItemId;
  std::string LeadItemSectionId;
  std::string LeadItemText;
  std::string StaffPieceSectionId;
  std::string StaffPieceText;
  std::string MainRevealSectionId;
  std::string MainRevealText;
  std::string SupportRevealSectionId;
  std::string SupportRevealText;
  std::string ArrivalText;
  std::string KessokSectionId;
  std::string KessokText;
  std::vector<std::string> LeadDialogueSectionIds;
  std::vector<std::string> LeadOfferEntries;
  OrderedMap<std::string, VuldoQuestDialogueBranchDefinitionV01> LeadDialogueBranches;
  std::vector<VuldoQuestAnchorDefinitionV01> SupportQuestAnchors;
  std::vector<VuldoQuestAnchorDefinitionV01> MainQuestAnchors;

  static std::string LeadItemIdFor(std::int32_t stage_number);

  // "MAIN_QUEST_STAGE_DEFINITION_INVALID:" with the stage's ids and counts, then the anchor and branch rules.
  void Validate() const;
};

// A family of palace or tavern work quests. The seven number tables are the palace tables of the quest
// preparation; tavern work families need not carry them.
struct VuldoGeneratedQuestFamilyDefinitionV01 {
  std::string FamilyId;
  VuldoQuestFamilyV01 Family = VuldoQuestFamilyV01::MainQuest;
  std::string OfferSectionId;
  std::vector<std::string> OfferEntries;
  std::string CompletionSectionId;
  std::vector<std::string> CompletionEntries;
  std::string FailureSectionId;
  std::vector<std::string> FailureEntries;
  std::string JournalSectionId;
  std::vector<std::string> JournalEntries;
  OrderedMap<std::string, VuldoQuestDialogueBranchDefinitionV01> DialogueBranches;
  std::string SelectionDisposition;
  bool ActiveOriginalFamily = false;
  bool ProductBindingAllowed = false;
  bool SaveStateAllowed = false;
  std::string ReachabilityClassification;
  std::int32_t SourceTypeIndex = 0;
  std::string SelectionOwner;
  std::string DeadlineFormula;
  std::string RewardFormula;
  bool DoubleRouteDays = false;
  std::vector<std::int32_t> RewardBandThresholds;
  std::vector<std::int32_t> RewardContextCoefficients;
  std::vector<std::int32_t> LevelBandThresholds;
  std::vector<std::vector<std::int32_t>> LevelBandValues;
  std::vector<std::int32_t> SelectionTargetPoolThresholds;
  std::vector<std::int32_t> SelectionTargetPoolValues;
  std::vector<std::int32_t> ExcludedTargetTypeIds;

  // "GENERATED_QUEST_FAMILY_INVALID:" + family id, the branch rule, then for a palace family
  // "PALACE_QUEST_STATIC_TABLES_INVALID:" + family id.
  void Validate() const;
};

struct VuldoArtifactQuestDefinitionV01 {
  std::string QuestId;
  std::int32_t TextOrderIndex = 0;
  std::int32_t SourceArtifactOrdinal = 0;
  // "VULDO-ARTIFACT-{ordinal:000}-V01".
  std::string ArtifactStableId;
  // The classic artifact number of the item, 128 to 143.
  std::int32_t ArtifactId = 0;
  std::string ArtifactName;
  std::int32_t FirstProvinceIndex = 0;
  std::string SecondProvincePolicy;
  std::int32_t OfferPriceGold = 0;
  std::int32_t DeadlineMinimumDays = 0;
  std::int32_t DeadlineMaximumDaysExclusive = 0;
  std::int32_t LocalDungeonIndexMinimum = 0;
  std::int32_t LocalDungeonIndexMaximum = 0;
  std::int32_t WorldDungeonSlotMinimum = 0;
  std::int32_t WorldDungeonSlotMaximum = 0;
  std::string MapItemId;
  std::string RumorSectionId;
  std::vector<std::string> RumorEntries;
  std::vector<std::string> InitialOfferSourceEntries;
  std::vector<std::string> RepeatOfferSourceEntries;
  std::string MapFoundSectionId;
  std::string MapFoundText;
  std::string ArtifactFoundSectionId;
  std::string ArtifactFoundText;
  std::string ArtifactMapHintSectionId;
  std::string ArtifactMapHintText;
  std::string ArtifactLocationHintSectionId;
  std::string ArtifactLocationHintText;
  std::string ArtifactVanishSectionId;
  std::vector<std::string> ArtifactVanishEntries;
  std::string LoreSectionId;
  std::string LoreText;
  bool UniqueReward = false;
  bool RandomLootAllowed = false;
  std::string ExecutableAuthority;
  std::string BindingDisposition;

  static std::string StableIdFor(std::int32_t source_artifact_ordinal);

  // "ARTIFACT_QUEST_DEFINITION_INVALID:" + quest id.
  void Validate() const;
};

// One classic FLC cinematic.
struct VuldoCinematicDefinitionV01 {
  std::string CinematicId;
  std::string SourceName;
  std::string SourceSha256;
  std::int64_t SourceBytes = 0;
  std::int32_t SourceDeclaredFrameCount = 0;
  std::int32_t DecodedFrameCount = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t ColorDepth = 0;
  std::int32_t SourceFrameDelayMilliseconds = 0;
  std::string Family;
  std::string PalettePolicy;
  std::string Filtering;
  VuldoCinematicCommitBoundaryV01 CommitBoundary = VuldoCinematicCommitBoundaryV01::AfterPlayback;
  bool MaySkip = false;
  bool OneTime = true;
  std::string TriggerDisposition;

  // "CINEMATIC_DEFINITION_INVALID:" + cinematic id.
  void Validate() const;
};

// Cinematics played one after another, with one speech section each (empty for none). A speech section
// "$TEXT_SECTION" stands for the text section of the request that plays the sequence.
struct VuldoCinematicSequenceDefinitionV01 {
  static constexpr const char* TextSectionPlaceholder = "$TEXT_SECTION";

  std::string SequenceId;
  std::vector<std::string> CinematicIds;
  std::vector<std::string> SpeechSectionIds;
  std::string AudioEventId;
  VuldoCinematicCommitBoundaryV01 CommitBoundary = VuldoCinematicCommitBoundaryV01::AfterPlayback;
  bool MaySkip = false;
  std::string ExecutableAuthority;

  // "CINEMATIC_SEQUENCE_DEFINITION_INVALID:" + sequence id; every cinematic must be one of the registry's.
  void Validate(const VuldoQuestRegistryV01& registry) const;
};

}  // namespace vuldo
