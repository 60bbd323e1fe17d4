// The records of an artifact rumour: the inns where an informant may sit, the request the shell fills when
// the player asks a patron about artifacts, the selection and outcome of the generation, and the world that
// the quest runtime places an artifact dungeon in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/containers/ordered_set.h"
#include "quests/generated/generated_quest_offer.h"
#include "quests/quest_requests.h"

namespace vuldo {

class VuldoWorldLocationRegistryV02;

// One inn that may host the informant who sells the map.
struct VuldoArtifactQuestInformantV01 {
  std::string MapId;
  std::string RoleId;
  std::string SpeakerName;
  // The inn's building row in its settlement.
  std::int32_t SourceRowIndex = 0;
  // Low byte the row modulo 128, second byte the row divided by 128, then two name indices of at most 22.
  std::uint32_t SourceBuildingRecordIdentity = 0;
  VuldoQuestDialogueContextSnapshotV01 DialogueContext;

  // "ARTIFACT_INFORMANT_SOURCE_RECORD_INVALID", or the dialogue context's code.
  void Validate() const;

  bool operator==(const VuldoArtifactQuestInformantV01&) const = default;
};

struct VuldoArtifactQuestGenerationRequestV01 {
  std::string QuestInstanceId;
  std::int64_t WorldMinutes = 0;
  std::uint32_t QuestRngState = 0;
  std::string OriginLocationId;
  // The map, giver, speaker and context used when no informant is chosen.
  std::string OriginMapId;
  std::string GiverRoleId;
  std::string SpeakerName;
  // The patron who tells the rumour.
  std::string RumorSpeakerName;
  VuldoQuestDialogueContextSnapshotV01 DialogueContext;
  // Artifact stable ids that existing quests already reward.
  OrderedSet<std::string> UnavailableArtifactIds;
  // The artifacts the player's class may use; none means all.
  std::optional<OrderedSet<std::string>> ClassEligibleArtifactIds;
  // Bit i: the artifact of text order index i was chosen before.
  std::uint16_t SelectionHistoryMask = 0;
  std::optional<std::int32_t> OriginProvinceIndex;
  bool HasHeldArtifact = false;
  std::vector<VuldoArtifactQuestInformantV01> EligibleInformants;

  bool operator==(const VuldoArtifactQuestGenerationRequestV01&) const = default;
};

struct VuldoArtifactQuestSelectionV01 {
  // None when fifty tries found nothing.
  std::optional<std::int32_t> TextOrderIndex;
  std::uint16_t HistoryMask = 0;
  std::int32_t HistoryResets = 0;

  bool operator==(const VuldoArtifactQuestSelectionV01&) const = default;
};

struct VuldoArtifactQuestGenerationOutcomeV01 {
  std::optional<VuldoGeneratedQuestOfferV01> Offer;
  std::uint32_t QuestRngState = 0;
  // The draws of this generation.
  std::uint64_t QuestRngConsumptionCount = 0;
  std::uint16_t HistoryMask = 0;
  std::string Code;

  bool operator==(const VuldoArtifactQuestGenerationOutcomeV01&) const = default;
};

// The world an artifact dungeon is placed in. The location registry is the game's, which outlives the event
// that carries this context.
struct VuldoArtifactDungeonContextV01 {
  const VuldoWorldLocationRegistryV02* Locations = nullptr;
  std::vector<std::string> RevealedLocationIds;
  // The classic name chunks of dungeon names.
  std::vector<std::vector<std::string>> OriginalNameChunks;

  bool operator==(const VuldoArtifactDungeonContextV01&) const = default;
};

}  // namespace vuldo
