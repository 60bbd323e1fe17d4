/*
 * Checks a loaded quest registry as a whole and answers look-ups in it by id, by stage number or
 * by map cell. `Validate` runs five passes and stops at the first failure; the counts come first
 * because the passes for stage order and distinct ids build on them. The id look-ups share
 * `ExactlyOne`, which raises an error for none or several, while both anchor look-ups share
 * `FindAnchor`, which gives null for none. Records found are handed out as references or pointers
 * into the registry's own vectors, so they hold only while the registry lives and those vectors
 * stay unchanged.
 */
#include "quests/registry/quest_registry.h"

#include <algorithm>
#include <set>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {

namespace {

// Equal ids collapse in the set, so eight stages of which two share an id give 7. The caller
// compares the result with the expected count to detect duplicates.
template <class Range, class Projection>
std::size_t DistinctCount(const Range& records, Projection projection) {
  std::set<std::string, std::less<>> ids;
  for (const auto& record : records) ids.insert(std::string(projection(record)));
  return ids.size();
}

template <class Record, class Predicate>
const Record& ExactlyOne(const std::vector<Record>& records, Predicate predicate, std::string_view what,
                         std::string_view id) {
  const Record* found = nullptr;
  // The scan goes on after a match, because a second match has to raise the not-unique error
  // instead of being passed over.
  for (const Record& record : records) {
    if (!predicate(record)) continue;
    RequireOperation(found == nullptr, "QUEST_REGISTRY_LOOKUP_NOT_UNIQUE:{}:{}", what, id);
    found = &record;
  }
  RequireOperation(found != nullptr, "QUEST_REGISTRY_LOOKUP_NOT_FOUND:{}:{}", what, id);
  return *found;
}

void ValidateHeader(const VuldoQuestRegistryV01& registry) {
  bool ok = registry.SchemaId == VuldoQuestRegistryV01::Schema &&
            registry.CompilerId == VuldoQuestRegistryV01::Compiler &&
            registry.SourceRegistrySha256.size() == 64;
  // Each step keeps an earlier failure, so a good text later in the list cannot turn `ok` back to
  // true.
  for (const std::string* text :
       {&registry.OpeningIlvraText, &registry.FirstCampaignText, &registry.FinalIlvraText,
        &registry.FinalPalaceKessokText, &registry.JewelWarningSectionId, &registry.JewelWarningText,
        &registry.EmperorThanksSectionId, &registry.EmperorThanksText, &registry.ChampionSectionId,
        &registry.ChampionText, &registry.EndingReflectionText})
    ok = ok && !IsBlank(*text);
  const auto& families = registry.GeneratedFamilies;
  const auto active = [](const auto& f) { return f.ActiveOriginalFamily; };
  const auto active_of = [&](VuldoQuestFamilyV01 family) {
    return std::ranges::count_if(families,
                                 [&](const auto& f) { return f.ActiveOriginalFamily && f.Family == family; });
  };
  // The active counts fit together: 6 palace and 3 tavern work families make up the 9, so no
  // active family can be of another kind, and 2 of the 11 are inactive. The two percentages give
  // 20 for one staff piece held and 20 + 7 × 5 = 55 for eight.
  ok = ok && registry.MainStages.size() == 8 && families.size() == 11 &&
       std::ranges::count_if(families, active) == 9 && active_of(VuldoQuestFamilyV01::Palace) == 6 &&
       active_of(VuldoQuestFamilyV01::TavernWork) == 3 && registry.ArtifactQuests.size() == 16 &&
       registry.Cinematics.size() == 17 && registry.CinematicSequences.size() == 4 &&
       registry.QuestAudioAssets.size() == 5 && registry.DialogueTokenContracts.size() == 54 &&
       registry.KessokBasePercent == 20 && registry.KessokAdditionalPercentPerPiece == 5;
  RequireData(ok, "QUEST_REGISTRY_HEADER_OR_DENOMINATOR_INVALID");
}

void ValidateStageOrder(const VuldoQuestRegistryV01& registry) {
  // Index 0 must hold stage 1, index 1 stage 2 and so on. With the count of eight already checked,
  // this means the numbers 1 to 8 occur once each, in ascending order.
  for (std::size_t i = 0; i < registry.MainStages.size(); ++i)
    RequireData(registry.MainStages[i].StageNumber == static_cast<std::int32_t>(i + 1),
                "MAIN_QUEST_STAGE_ORDER_INVALID");
}

// The literals repeat the sizes that `ValidateHeader` requires; a count changed there has to
// change here too, or a registry with distinct ids would be rejected.
void ValidateStableIds(const VuldoQuestRegistryV01& r) {
  const bool ok =
      DistinctCount(r.MainStages, [](const auto& s) -> const std::string& { return s.StageId; }) == 8 &&
      DistinctCount(r.MainStages, [](const auto& s) -> const std::string& { return s.StaffPieceItemId; }) ==
          8 &&
      DistinctCount(r.GeneratedFamilies, [](const auto& f) -> const std::string& { return f.FamilyId; }) ==
          11 &&
      DistinctCount(r.ArtifactQuests, [](const auto& a) -> const std::string& { return a.QuestId; }) == 16 &&
      DistinctCount(r.ArtifactQuests,
                    [](const auto& a) -> const std::string& { return a.ArtifactStableId; }) == 16 &&
      DistinctCount(r.Cinematics, [](const auto& c) -> const std::string& { return c.CinematicId; }) == 17 &&
      DistinctCount(r.DialogueTokenContracts, [](const auto& t) -> const std::string& { return t.Token; }) ==
          54;
  RequireData(ok, "QUEST_REGISTRY_STABLE_ID_DUPLICATION");
}

void ValidateRecords(const VuldoQuestRegistryV01& r) {
  for (const auto& stage : r.MainStages) stage.Validate();
  for (const auto& family : r.GeneratedFamilies) family.Validate();
  for (const auto& artifact : r.ArtifactQuests) artifact.Validate();
  for (const auto& cinematic : r.Cinematics) cinematic.Validate();
  // A sequence needs the registry because it names cinematics by id. By now those ids are known to
  // be distinct and the cinematic records have passed their own rules.
  for (const auto& sequence : r.CinematicSequences) sequence.Validate(r);
  for (const auto& contract : r.DialogueTokenContracts) contract.Validate();
}

// An empty `layer` means that the layer is not compared. Two anchors that differ only in layer are
// then both matches and raise the not-unique error, whereas naming the layer picks one of them.
const VuldoQuestAnchorDefinitionV01* FindAnchor(const VuldoQuestRegistryV01& registry,
                                                std::string_view map_id, std::int32_t level_index,
                                                std::optional<std::string_view> layer, std::int32_t x,
                                                std::int32_t y, std::int32_t source_item_id) {
  const VuldoQuestAnchorDefinitionV01* found = nullptr;
  for (const auto& stage : registry.MainStages) {
    // The list has to be bound by reference: `found` points at an element of the stage's own
    // vector and outlives this loop. All stages are searched, so a match in a second stage also
    // counts as not unique.
    for (const auto& anchor : VuldoQuestRegistryV01::QuestAnchorsForMap(stage, map_id)) {
      const bool match = anchor.LevelIndex == level_index && (!layer || anchor.Layer == *layer) &&
                         anchor.X == x && anchor.Y == y && anchor.SourceItemId == source_item_id;
      if (!match) continue;
      RequireOperation(found == nullptr, "QUEST_ANCHOR_NOT_UNIQUE:{}", map_id);
      found = &anchor;
    }
  }
  return found;
}

// Only the sum over all stages is fixed here, not how the anchors are spread over stages or
// between main and support maps.
void ValidateAnchorCount(const VuldoQuestRegistryV01& r) {
  std::size_t anchors = 0;
  for (const auto& stage : r.MainStages)
    anchors += stage.SupportQuestAnchors.size() + stage.MainQuestAnchors.size();
  RequireData(anchors == 17, "QUEST_ANCHOR_DENOMINATOR_INVALID");
}

}  // namespace

// The last two conditions depend on `MandatoryContext`. A mandatory token must have
// `DevelopmentFailClosed` as its missing-context behaviour, with any non-blank format behaviour;
// an optional one must have `TerminalFallbackEmpty` as its format behaviour, with any non-blank
// missing-context behaviour.
void VuldoQuestDialogueTokenContractV01::Validate() const {
  const bool ok = Token.starts_with('%') && !IsBlank(ContextOwner) && !IsBlank(InputType) &&
                  !IsBlank(FormatBehavior) && !IsBlank(MissingContextBehavior) &&
                  (MandatoryContext || FormatBehavior == TerminalFallbackEmpty) &&
                  (!MandatoryContext || MissingContextBehavior == DevelopmentFailClosed);
  if (!ok) Throw(ErrorKind::InvalidData, "QUEST_DIALOGUE_TOKEN_CONTRACT_INVALID:" + Token);
}

void VuldoQuestRegistryV01::Validate() const {
  ValidateHeader(*this);
  ValidateStageOrder(*this);
  ValidateStableIds(*this);
  ValidateRecords(*this);
  ValidateAnchorCount(*this);
}

// The number is turned into text only for the error message, so asking for stage 9 of a validated
// registry fails with "QUEST_REGISTRY_LOOKUP_NOT_FOUND:stage:9".
const VuldoQuestStageDefinitionV01& VuldoQuestRegistryV01::Stage(std::int32_t stage_number) const {
  return ExactlyOne(
      MainStages, [&](const auto& s) { return s.StageNumber == stage_number; }, "stage",
      std::to_string(stage_number));
}

const VuldoQuestStageDefinitionV01& VuldoQuestRegistryV01::Stage(std::string_view stage_id) const {
  return ExactlyOne(
      MainStages, [&](const auto& s) { return s.StageId == stage_id; }, "stage", stage_id);
}

const VuldoArtifactQuestDefinitionV01& VuldoQuestRegistryV01::Artifact(std::string_view quest_id) const {
  return ExactlyOne(
      ArtifactQuests, [&](const auto& a) { return a.QuestId == quest_id; }, "artifact", quest_id);
}

const VuldoCinematicDefinitionV01& VuldoQuestRegistryV01::Cinematic(std::string_view cinematic_id) const {
  return ExactlyOne(
      Cinematics, [&](const auto& c) { return c.CinematicId == cinematic_id; }, "cinematic", cinematic_id);
}

const VuldoCinematicSequenceDefinitionV01& VuldoQuestRegistryV01::CinematicSequence(
    std::string_view sequence_id) const {
  return ExactlyOne(
      CinematicSequences, [&](const auto& s) { return s.SequenceId == sequence_id; }, "sequence",
      sequence_id);
}

const std::vector<VuldoQuestAnchorDefinitionV01>& VuldoQuestRegistryV01::QuestAnchorsForMap(
    const VuldoQuestStageDefinitionV01& stage, std::string_view map_id) {
  // One shared empty vector lets the function return a reference for an unknown map too, and
  // callers can loop over it without a special case.
  static const std::vector<VuldoQuestAnchorDefinitionV01> none;
  if (map_id == stage.MainMapId || map_id == stage.MainSourceMapId) return stage.MainQuestAnchors;
  if (map_id == stage.SupportMapId || map_id == stage.SupportSourceMapId) return stage.SupportQuestAnchors;
  return none;
}

const VuldoQuestAnchorDefinitionV01* VuldoQuestRegistryV01::ResolveQuestAnchor(
    std::string_view map_id, std::int32_t level_index, std::int32_t x, std::int32_t y,
    std::int32_t source_item_id) const {
  return FindAnchor(*this, map_id, level_index, std::nullopt, x, y, source_item_id);
}

const VuldoQuestAnchorDefinitionV01* VuldoQuestRegistryV01::ResolveQuestAnchor(
    std::string_view map_id, std::int32_t level_index, std::string_view layer, std::int32_t x, std::int32_t y,
    std::int32_t source_item_id) const {
  return FindAnchor(*this, map_id, level_index, layer, x, y, source_item_id);
}

}  // namespace vuldo
