// Brings the building names that a loaded save's quests carry ("%tl" of palace and tavern work, "%nt" of an
// artifact quest's inn) in line with the settlement's own building names, and gives tavern work without one
// the classic identity of its giver's tavern.
//
// Each quest is treated alone: a quest that cannot be repaired stays as it was, and the warning sink hears
// why. Main thread, during loading.
#pragma once

#include <functional>
#include <string>

#include "maps/settlements/exact_source_index.h"
#include "population/dialogue/dialogue_catalog.h"
#include "quests/quest_runtime_state.h"
#include "source/world/world_locations.h"
#include "world/journal/journal_records.h"

namespace vuldo::VuldoLegacyQuestBuildingNamesV01 {

using WarningSink = std::function<void(const std::string& message)>;

// The number of quests whose giver identity was set.
std::size_t BindOriginalCityGiverIdentities(VuldoQuestRuntimeStateV01& state,
                                            const VuldoSettlementExactSourceIndexV01& index,
                                            const WarningSink& warnings = {});

// Binds the givers first, then the number of quests whose building name or source references were rewritten.
std::size_t Repair(VuldoQuestRuntimeStateV01& state, VuldoJournalStateV01& journal,
                   const VuldoSettlementExactSourceIndexV01& index,
                   const VuldoWorldLocationRegistryV02& world,
                   const std::function<const VuldoCitizenDialogueCatalogV01&()>& catalog,
                   const WarningSink& warnings = {});

}  // namespace vuldo::VuldoLegacyQuestBuildingNamesV01
