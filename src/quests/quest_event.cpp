/*
 * Checks a quest event before it is applied, shared fields first and then what its kind needs, and
 * builds default event and transaction ids from the kind's name.
 */
#include "quests/quest_event.h"

#include <cctype>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {

void VuldoQuestEventV01::Validate() const {
  using enum VuldoQuestEventKindV01;
  RequireData(!IsBlank(EventId) && !IsBlank(TransactionId), "QUEST_EVENT_AND_TRANSACTION_IDENTITY_REQUIRED");
  RequireData(WorldMinutes >= 0 && DisplayLevel >= 0, "QUEST_EVENT_NUMERIC_STATE_INVALID");
  // Kinds without a case pass on the shared checks alone. `IntegerValue` is bounded just for the
  // encounter roll, since other kinds use it differently.
  switch (Kind) {
    case RandomEncounterCheck:
      RequireData(IntegerValue >= 1 && IntegerValue <= 100, "QUEST_RANDOM_ENCOUNTER_ROLL_MUST_BE_1_TO_100");
      break;
    case PlayerInteractedWithGeneratedQuestGiver:
      RequireData(GeneratedQuestRequest.has_value(), "GENERATED_QUEST_NATURAL_INTERACTION_REQUEST_REQUIRED");
      break;
    case GeneratedQuestOffered:
    case ArtifactRumorDiscovered:
      RequireData(GeneratedOffer.has_value(), "GENERATED_QUEST_OFFER_REQUIRED");
      break;
    case PlayerInteractedWithArtifactInformant:
      RequireData(!IsBlank(LocationId) && !IsBlank(MapId), "ARTIFACT_INFORMANT_STABLE_LOCATION_REQUIRED");
      break;
    case PlayerRequestedArtifactRumor:
      RequireData(ArtifactQuestRequest.has_value() && ArtifactDungeonContext.has_value(),
                  "ARTIFACT_RUMOR_NATURAL_CONTEXT_REQUIRED");
      break;
    case GeneratedQuestStockRefresh:
      RequireData(GeneratedStockRequest.has_value(), "GENERATED_QUEST_STOCK_REFRESH_CONTEXT_REQUIRED");
      break;
    default:
      break;
  }
}

// Each capital gets an underscore in front, the first one included, so "EVENT" and
// PlayerEnteredMap give "EVENT_PLAYER_ENTERED_MAP". The unsigned char casts matter because the
// cctype functions are undefined for negative values.
std::string DefaultQuestEventId(VuldoQuestEventKindV01 kind) {
  std::string id = "EVENT";
  for (const char c : EnumName(kind)) {
    if (std::isupper(static_cast<unsigned char>(c))) id += '_';
    id += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return id;
}

// With 0 committed and PlayerRested this gives "VULDO-QUEST-TX-00000001-PlayerRested". Eight
// digits is a minimum width, so larger counts lengthen the id.
std::string DefaultQuestTransactionId(std::size_t committed_transactions, VuldoQuestEventKindV01 kind) {
  return fmt::format("VULDO-QUEST-TX-{:08}-{}", committed_transactions + 1, EnumName(kind));
}

}  // namespace vuldo
