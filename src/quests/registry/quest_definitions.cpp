/*
 * Checks the quest registry's definitions and fails with an invalid-data code, usually ending in
 * the offending id, at the first broken rule. Stages and families test their own shape first and
 * then pass on to their anchors and dialogue branches, so a nested fault is reported under the
 * nested code. Cinematic sequences are checked against the registry, whose cinematics must
 * therefore be loaded before. The checks change nothing. Two small functions build ids from
 * numbers, and the artifact check uses one to verify its own stable id.
 */
#include "quests/registry/quest_definitions.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "quests/registry/quest_registry.h"

namespace vuldo {

namespace {

void Fail(std::string code) { Throw(ErrorKind::InvalidData, std::move(code)); }

// Both ends are included. The 64-bit parameters take 32-bit fields and list sizes without
// narrowing.
bool InRange(std::int64_t value, std::int64_t low, std::int64_t high) {
  return value >= low && value <= high;
}

// Tests presence only, so extra keys pass. A caller that wants exactly these keys must check the
// size as well.
bool HasKeys(const OrderedMap<std::string, VuldoQuestDialogueBranchDefinitionV01>& branches,
             std::initializer_list<std::string_view> keys) {
  return std::ranges::all_of(keys, [&](std::string_view key) { return branches.contains(std::string(key)); });
}

// Used for the stage error text, where the anchors' item ids can be compared with the expected
// ones.
std::string JoinItemIds(const std::vector<VuldoQuestAnchorDefinitionV01>& anchors) {
  std::vector<std::string> ids;
  for (const auto& anchor : anchors) ids.push_back(anchor.SemanticItemId);
  return Join(ids, ",");
}

}  // namespace

void VuldoQuestDialogueBranchDefinitionV01::Validate(std::string_view owner, std::string_view branch) const {
  // A single blank entry among good ones fails the branch, and so does an empty list, which
  // `none_of` alone would accept.
  const bool ok = !IsBlank(SectionId) && !Entries.empty() &&
                  std::ranges::none_of(Entries, [](const std::string& entry) { return IsBlank(entry); });
  if (!ok) Fail(fmt::format("QUEST_DIALOGUE_BRANCH_INVALID:{}:{}", owner, branch));
}

void VuldoQuestAnchorDefinitionV01::Validate() const {
  // The digest must have 64 characters, the length of a SHA-256 in hexadecimal. The layer, event
  // and duplicate policy are compared exactly, including case.
  const bool ok = !IsBlank(AnchorId) && !IsBlank(Role) && !IsBlank(MapId) && !IsBlank(MifName) &&
                  MifSha256.size() == 64 && LevelIndex >= 0 && (Layer == "MAP1" || Layer == "FLOR") &&
                  X >= 0 && Y >= 0 && InRange(SourceWord, 0, 65535) && FlatIndex >= 0 && SourceItemId == 13 &&
                  !IsBlank(Asset) && !IsBlank(SemanticItemId) && SemanticEvent == "PLAYER_ACQUIRED_ITEM" &&
                  DuplicatePolicy == "FIRST_STAGE_ITEM_GRANT_WINS";
  if (!ok) Fail("QUEST_ANCHOR_DEFINITION_INVALID:" + AnchorId);
}

std::string VuldoQuestStageDefinitionV01::LeadItemIdFor(std::int32_t stage_number) {
  // Stage 3 gives "VULDO-QUEST-ITEM-STAFF-LEAD-03-V01". The number is padded but not checked
  // against 1..8.
  return fmt::format("VULDO-QUEST-ITEM-STAFF-LEAD-{:02}-V01", stage_number);
}

void VuldoQuestStageDefinitionV01::Validate() const {
  bool ok = InRange(StageNumber, 1, 8);
  // `LeadItemId` is not in this list, but a blank one still fails: at least one support anchor
  // must carry the same id, and the anchor's own check refuses a blank item id.
  for (const std::string* text :
       {&StageId, &StaffPieceItemId, &MainLocationId, &MainMapId, &SupportLocationId, &SupportMapId,
        &IlvraText, &LeadItemText, &StaffPieceText, &ArrivalText, &KessokText})
    ok = ok && !IsBlank(*text);
  // Six branches together with six required keys allow exactly those six. The anchor counts matter
  // too, because `all_of` is true for an empty list.
  ok = ok && LeadDialogueSectionIds.size() == 6 && !LeadOfferEntries.empty() &&
       LeadDialogueBranches.size() == 6 &&
       HasKeys(LeadDialogueBranches,
               {"INITIAL_OFFER", "ACCEPTED", "DECLINED", "REPEATED_OFFER", "COMPLETION", "FAILURE"}) &&
       InRange(static_cast<std::int64_t>(SupportQuestAnchors.size()), 1, 2) && MainQuestAnchors.size() == 1 &&
       std::ranges::all_of(SupportQuestAnchors,
                           [&](const auto& a) { return a.SemanticItemId == LeadItemId; }) &&
       std::ranges::all_of(MainQuestAnchors,
                           [&](const auto& a) { return a.SemanticItemId == StaffPieceItemId; });
  // The message carries the ids and most of the counts compared above, so a mismatch between stage
  // and anchors shows in the text.
  if (!ok)
    Fail(fmt::format(
        "MAIN_QUEST_STAGE_DEFINITION_INVALID:{}:lead={}:staff={}:dialogs={}:support={}:main={}:"
        "support_items={}:main_items={}",
        StageId, LeadItemId, StaffPieceItemId, LeadDialogueSectionIds.size(), SupportQuestAnchors.size(),
        MainQuestAnchors.size(), JoinItemIds(SupportQuestAnchors), JoinItemIds(MainQuestAnchors)));
  for (const auto& anchor : SupportQuestAnchors) anchor.Validate();
  for (const auto& anchor : MainQuestAnchors) anchor.Validate();
  for (const auto& [key, branch] : LeadDialogueBranches) branch.Validate(StageId, key);
}

void VuldoGeneratedQuestFamilyDefinitionV01::Validate() const {
  const std::string code = "GENERATED_QUEST_FAMILY_INVALID:" + FamilyId;
  // Five branches are required but only three are named, so at least two more must exist under
  // keys that are not checked here.
  const bool shape =
      !IsBlank(FamilyId) && !IsBlank(OfferSectionId) && !IsBlank(CompletionSectionId) &&
      !IsBlank(JournalSectionId) && !OfferEntries.empty() && !CompletionEntries.empty() &&
      !JournalEntries.empty() && InRange(SourceTypeIndex, 0, 6) && DialogueBranches.size() >= 5 &&
      HasKeys(DialogueBranches, {"OFFER", "COMPLETION", "JOURNAL"}) && !IsBlank(SelectionOwner) &&
      !IsBlank(DeadlineFormula) && !IsBlank(RewardFormula) &&
      (SelectionDisposition == "IMPLEMENTED_EXACT" || SelectionDisposition == "ORIGINAL_UNUSED");
  if (!shape) Fail(code);
  // Two profiles are allowed, and their flags must agree as a set. An active family with
  // `SaveStateAllowed` false fails, and so does an inactive one whose source type is not 2.
  const bool activity = ActiveOriginalFamily
                            ? ProductBindingAllowed && SaveStateAllowed &&
                                  ReachabilityClassification == "ACTIVE_REACHABLE_ORIGINAL_FAMILY" &&
                                  SelectionDisposition == "IMPLEMENTED_EXACT"
                            : !ProductBindingAllowed && !SaveStateAllowed && SourceTypeIndex == 2 &&
                                  ReachabilityClassification == "ORIGINAL_UNUSED_DEAD_TEMPLATE" &&
                                  SelectionDisposition == "ORIGINAL_UNUSED";
  if (!activity) Fail(code);
  for (const auto& [key, branch] : DialogueBranches) branch.Validate(FamilyId, key);
  // The other families end here, so a rule meant for all of them has to stand above this line.
  if (Family != VuldoQuestFamilyV01::Palace) return;
  // Only the dimensions are checked, not the numbers: each threshold list must match its value
  // list in length, and each of the four level rows needs three columns.
  const bool tables = RewardBandThresholds.size() == 5 && RewardContextCoefficients.size() == 3 &&
                      LevelBandThresholds.size() == 4 && LevelBandValues.size() == 4 &&
                      std::ranges::all_of(LevelBandValues, [](const auto& row) { return row.size() == 3; }) &&
                      SelectionTargetPoolThresholds.size() == 5 && SelectionTargetPoolValues.size() == 5 &&
                      ExcludedTargetTypeIds.size() == 7;
  if (!tables) Fail("PALACE_QUEST_STATIC_TABLES_INVALID:" + FamilyId);
}

std::string VuldoArtifactQuestDefinitionV01::StableIdFor(std::int32_t source_artifact_ordinal) {
  // Ordinal 4 gives "VULDO-ARTIFACT-004-V01".
  return fmt::format("VULDO-ARTIFACT-{:03}-V01", source_artifact_ordinal);
}

void VuldoArtifactQuestDefinitionV01::Validate() const {
  // The stable id must be the one built from the source ordinal, while the price follows the text
  // order: index 0 asks 500 gold and index 15 asks 950. The deadline's upper bound is exclusive,
  // so 2 and 8 mean two to seven days. World dungeon slots 34 to 47 are the same range that the
  // palace reveal accepts.
  const bool ok =
      !IsBlank(QuestId) && !IsBlank(ArtifactStableId) && InRange(TextOrderIndex, 0, 15) &&
      InRange(SourceArtifactOrdinal, 0, 15) && ArtifactStableId == StableIdFor(SourceArtifactOrdinal) &&
      InRange(ArtifactId, 128, 143) && !IsBlank(ArtifactName) && InRange(FirstProvinceIndex, 0, 7) &&
      SecondProvincePolicy == "ORIGINAL_RANDOM_0_TO_7_EXCLUDING_FIRST" &&
      OfferPriceGold == 500 + 30 * TextOrderIndex && DeadlineMinimumDays == 2 &&
      DeadlineMaximumDaysExclusive == 8 && LocalDungeonIndexMinimum == 2 && LocalDungeonIndexMaximum == 15 &&
      WorldDungeonSlotMinimum == 34 && WorldDungeonSlotMaximum == 47 && !IsBlank(MapItemId) &&
      RumorEntries.size() == 3 && InitialOfferSourceEntries.size() == 15 &&
      RepeatOfferSourceEntries.size() == 15 && !IsBlank(MapFoundText) && !IsBlank(ArtifactFoundText) &&
      !IsBlank(ArtifactMapHintText) && !IsBlank(ArtifactLocationHintText) &&
      ArtifactVanishEntries.size() == 3 && !IsBlank(LoreText) && UniqueReward && !RandomLootAllowed &&
      !IsBlank(ExecutableAuthority) && BindingDisposition == "IMPLEMENTED_EXACT";
  if (!ok) Fail("ARTIFACT_QUEST_DEFINITION_INVALID:" + QuestId);
}

void VuldoCinematicDefinitionV01::Validate() const {
  // The decoded count must be one above the declared count: 120 declared frames need 121 decoded.
  // The sum is made in 64 bits so that the largest 32-bit count does not overflow.
  const bool ok =
      !IsBlank(CinematicId) && !IsBlank(SourceName) && SourceSha256.size() == 64 && SourceBytes > 0 &&
      SourceDeclaredFrameCount > 0 &&
      static_cast<std::int64_t>(DecodedFrameCount) == std::int64_t{SourceDeclaredFrameCount} + 1 &&
      Width == 320 && Height == 200 && ColorDepth == 8 && SourceFrameDelayMilliseconds > 0 &&
      PalettePolicy == "SOURCE_FLC_FRAME_PALETTE" && Filtering == "POINT_NEAREST_NEIGHBOR" &&
      (TriggerDisposition == "IMPLEMENTED_EXACT" || TriggerDisposition == "IMPLEMENTED_PREFIX" ||
       TriggerDisposition == "ORIGINAL_UNUSED");
  if (!ok) Fail("CINEMATIC_DEFINITION_INVALID:" + CinematicId);
}

void VuldoCinematicSequenceDefinitionV01::Validate(const VuldoQuestRegistryV01& registry) const {
  const auto known = [&](const std::string& id) {
    return std::ranges::any_of(registry.Cinematics, [&](const auto& c) { return c.CinematicId == id; });
  };
  // The two lists must be equally long, so three cinematics need three speech section ids. Each
  // cinematic id must exist in the registry, and `AfterPlayback` is the one commit boundary
  // accepted.
  const bool ok = !IsBlank(SequenceId) && !CinematicIds.empty() &&
                  SpeechSectionIds.size() == CinematicIds.size() &&
                  CommitBoundary == VuldoCinematicCommitBoundaryV01::AfterPlayback &&
                  !IsBlank(ExecutableAuthority) && std::ranges::all_of(CinematicIds, known);
  if (!ok) Fail("CINEMATIC_SEQUENCE_DEFINITION_INVALID:" + SequenceId);
}

}  // namespace vuldo
