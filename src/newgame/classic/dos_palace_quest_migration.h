// The palace quests of an imported classic game made the game's own: the offers a ruler had pending go into
// the generated-quest stock once per game, and the accepted and failed ones become running quests.
//
// The stock migration follows the version rule of the other classic migrations, with
// `PalaceQuestStockMigrationVersion`. The accepted quests keep no version: a quest already present with the
// same record digest is left alone, so that every load may run it again. Every record is read and checked
// before anything changes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "newgame/classic/dos_palace_quest_records.h"
#include "newgame/game_state.h"
#include "quests/generated/generated_quest_offer.h"
#include "quests/registry/quest_registry.h"
#include "source/world/world_locations.h"

namespace vuldo::VuldoDosPalaceQuestStockMigrationV01 {

inline constexpr std::int32_t CurrentVersion = 1;

// The generation request of a factory's origin that the shell gathers from the running world.
using SourceBinder =
    std::function<VuldoGeneratedQuestGenerationRequestV01(const VuldoGeneratedQuestFactoryV01& factory)>;

// The factories of the table's offers (`accepted_remote` false) or of its accepted and failed quests, in
// table order, with each one's state word and, for an accepted local quest, its dungeon. Records that the
// game cannot take up are skipped; a record that claims to be a palace quest but is not sound fails with an
// invalid-data "DOS_PALACE_PENDING_..." code ending in its index. "DOS_PALACE_STOCK_BASE64_INVALID" or
// "DOS_PALACE_STOCK_RECORD_SHAPE_INVALID" for a broken table.
std::vector<VuldoGeneratedQuestStockEntryV01> ReadFactories(
    const VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry,
    const VuldoWorldLocationRegistryV02& locations, bool accepted_remote,
    std::map<std::string, std::uint16_t>& lifecycles,
    std::map<std::string, SavedLocalDestination>& committed_locals);

// `ReadFailedPalaceRetry` for the factory's quest type and origin palace.
std::int64_t ReadFailedRemoteRetry(const VuldoDosLegacyStateV01& legacy,
                                   const VuldoGeneratedQuestFactoryV01& factory);

// Adds the pending offers to the stock; their number. Invalid data
// "DOS_PALACE_STOCK_MIGRATION_VERSION_UNSUPPORTED" or "DOS_PALACE_PENDING_NATIVE_STOCK_CONFLICT" besides
// the codes of `ReadFactories`.
std::int32_t Apply(VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry,
                   const VuldoWorldLocationRegistryV02& locations);

// Restores the accepted and failed quests not yet in the game; their number. Invalid data
// "DOS_PALACE_ACCEPTED_NATIVE_IDENTITY_CONFLICT" or "DOS_PALACE_ACCEPTED_NATIVE_STOCK_CONFLICT" besides the
// codes of `ReadFactories`; errors of the quest rules pass through.
std::int32_t ApplyAcceptedRemote(VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry,
                                 const VuldoWorldLocationRegistryV02& locations,
                                 const SourceBinder& bind_source);

}  // namespace vuldo::VuldoDosPalaceQuestStockMigrationV01
