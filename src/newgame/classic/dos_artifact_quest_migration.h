// The artifact quest under way in an imported classic game, made the game's own artifact quest once per game.
//
// It reads the 19-byte artifact quest record and the classic city table kept with the game, finds the tavern
// whose informant gave the quest, and rebuilds the informant's name, the dialogue values and the offer as the
// game's own artifact quest generator would have made them. Without a quest under way it only carries over
// the names the classic game gave its local dungeons. It follows the version rule of the other classic
// migrations, with `ArtifactQuestMigrationVersion`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/ordered_map.h"
#include "newgame/game_state.h"
#include "population/dialogue/dialogue_catalog.h"
#include "quests/registry/quest_registry.h"
#include "rules/rpg/registry.h"
#include "source/world/world_locations.h"

namespace vuldo {

class VuldoSettlementExactSourceIndexV01;

namespace VuldoDosArtifactQuestMigrationV01 {

// The informant's tavern.
struct SavedInn {
  VuldoWorldLocationDefinitionV02 City;
  // The tavern interior's map id.
  std::string MapId;
  std::string NameTemplate;
};

// True when it restored an artifact quest now. Invalid data with the "DOS_ARTIFACT_" codes below; failures of
// the offer's validation and of the quest restore pass through. The version stays 0 after any failure.
bool Apply(VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry,
           const VuldoSettlementExactSourceIndexV01& index, const VuldoWorldLocationRegistryV02& locations,
           const VuldoGlobalRpgRegistryV01& rpg, const VuldoCitizenDialogueCatalogV01& names);

// The classic names of the local dungeons (slots 34 to 47), by location id. Invalid data
// "DOS_ARTIFACT_CITYDATA_INVALID", "DOS_ARTIFACT_CITYDATA_NAME_UNTERMINATED",
// "DOS_ARTIFACT_CITYDATA_LOCATION_INVALID" or "DOS_ARTIFACT_CITYDATA_NAME_INVALID".
OrderedMap<std::string, std::string> ReadSavedNames(std::string_view encoded_city_data,
                                                    const VuldoWorldLocationRegistryV02& locations);

// The tavern whose classic building record is `identity`, searched in the current settlement first and
// taken there when it is found there once. Invalid data "DOS_ARTIFACT_INFORMANT_SOURCE_UNAVAILABLE",
// "DOS_ARTIFACT_INFORMANT_SOURCE_AMBIGUOUS" or "DOS_ARTIFACT_INFORMANT_SOURCE_INVALID".
SavedInn ResolveInn(const VuldoSettlementExactSourceIndexV01& index,
                    const VuldoWorldLocationRegistryV02& locations, std::string_view current_location_id,
                    std::uint32_t identity);

}  // namespace VuldoDosArtifactQuestMigrationV01
}  // namespace vuldo
