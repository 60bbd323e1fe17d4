// The quest registry: all quest content of the game, loaded from one narrative document.
//
// `VuldoQuestRegistryLoaderV01::Load` reads the document (after the quest patches of active mods), fails
// closed on any missing key, wrong kind, unexpected count or broken record rule, and returns a validated
// registry; nothing partial escapes. The registry is then only read. Look-ups compare ids exactly; those
// that want exactly one match raise an invalid-operation error for none or several.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/ordered_map.h"
#include "quests/registry/quest_definitions.h"
#include "quests/registry/quest_token_contract.h"

namespace vuldo {

class VuldoModRuntimeHostV01;

class VuldoQuestRegistryV01 {
 public:
  static constexpr const char* Schema = "VULDO_ORIGINAL_QUEST_NARRATIVE_REGISTRY_V01";
  static constexpr const char* Compiler = "VULDO_ORIGINAL_QUEST_NARRATIVE_COMPILER_V01";
  static constexpr std::int32_t FirstClueSection = 1305;
  static constexpr std::int32_t LastClueSection = 1314;

  std::string SchemaId;
  std::string CompilerId;
  // SHA-256 of the document text after mod patches, lower-case hexadecimal.
  std::string SourceRegistrySha256;
  std::string MainQuestId = "VULDO-MAIN-QUEST-STAFF-OF-UMBRIX-V01";
  std::string OpeningIlvraSectionId;
  std::string OpeningIlvraText;
  std::string FirstCampaignSectionId;
  std::string FirstCampaignText;
  std::string FinalIlvraSectionId;
  std::string FinalIlvraText;
  std::string FinalPalaceKessokSectionId;
  std::string FinalPalaceKessokText;
  std::string JewelWarningSectionId;
  std::string JewelWarningText;
  std::string EmperorThanksSectionId;
  std::string EmperorThanksText;
  std::string ChampionSectionId;
  std::string ChampionText;
  std::string EndingReflectionSectionId;
  std::string EndingReflectionText;
  // Sorted by stage number.
  std::vector<VuldoQuestStageDefinitionV01> MainStages;
  // The citizen clue sections about the current lead, by section id text.
  OrderedMap<std::string, std::vector<std::string>> MainQuestClueSections;
  // Palace families, then tavern work families.
  std::vector<VuldoGeneratedQuestFamilyDefinitionV01> GeneratedFamilies;
  std::vector<VuldoArtifactQuestDefinitionV01> ArtifactQuests;
  std::vector<VuldoCinematicDefinitionV01> Cinematics;
  std::vector<VuldoCinematicSequenceDefinitionV01> CinematicSequences;
  std::vector<std::string> QuestAudioAssets;
  std::vector<VuldoQuestDialogueTokenContractV01> DialogueTokenContracts;
  // The villain's random encounter starts on a roll of at most base + (pieces held - 1) × per piece.
  std::int32_t KessokBasePercent = 0;
  std::int32_t KessokAdditionalPercentPerPiece = 0;

  // The registry-wide checks: header and counts, stage order, distinct ids, every record's rule, then the 17
  // anchors. The first failure is an invalid-data error with its code.
  void Validate() const;

  const VuldoQuestStageDefinitionV01& Stage(std::int32_t stage_number) const;
  const VuldoQuestStageDefinitionV01& Stage(std::string_view stage_id) const;
  const VuldoArtifactQuestDefinitionV01& Artifact(std::string_view quest_id) const;
  const VuldoCinematicDefinitionV01& Cinematic(std::string_view cinematic_id) const;
  const VuldoCinematicSequenceDefinitionV01& CinematicSequence(std::string_view sequence_id) const;

  // The stage's main anchors for its main or main source map, else its support anchors for its support or
  // support source map, else none.
  static const std::vector<VuldoQuestAnchorDefinitionV01>& QuestAnchorsForMap(
      const VuldoQuestStageDefinitionV01& stage, std::string_view map_id);

  // The one anchor of any stage in that map at that cell with that classic item; null for none, an
  // invalid-operation error for several. The second form also matches the layer.
  const VuldoQuestAnchorDefinitionV01* ResolveQuestAnchor(std::string_view map_id, std::int32_t level_index,
                                                          std::int32_t x, std::int32_t y,
                                                          std::int32_t source_item_id) const;
  const VuldoQuestAnchorDefinitionV01* ResolveQuestAnchor(std::string_view map_id, std::int32_t level_index,
                                                          std::string_view layer, std::int32_t x,
                                                          std::int32_t y, std::int32_t source_item_id) const;
};

namespace VuldoQuestRegistryLoaderV01 {

// Reads and validates the narrative registry document. With active mods, the text is first replaced by
// their quest patches of "QUEST_CORE". "QUEST_REGISTRY_JSON_EMPTY" for a blank text; the JSON reader's own
// errors for bad JSON, a missing key, a wrong kind or a number out of range; the codes of `Validate`.
VuldoQuestRegistryV01 Load(std::string_view json, const VuldoModRuntimeHostV01* mods = nullptr);

}  // namespace VuldoQuestRegistryLoaderV01
}  // namespace vuldo
