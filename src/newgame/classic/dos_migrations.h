// The one-time migrations that turn the classic quest records kept with an imported game into the game's own
// quest state.
//
// Each owns one version field of the game's classic legacy record: 0 not yet migrated, 1 done. A game without
// a legacy record (not imported) is left alone; any other version is refused. A failure leaves the version at
// 0, so that the next load tries again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "newgame/game_state.h"
#include "quests/registry/quest_registry.h"
#include "source/world/world_locations.h"

namespace vuldo {

namespace VuldoDosMigrationsV01 {

inline constexpr std::int32_t CurrentVersion = 1;

// True when the migration must run: a legacy record whose version is 0. Invalid data `unsupported` for a
// version other than 0 and 1.
bool NeedsMigration(const std::optional<VuldoDosLegacyStateV01>& legacy, std::int32_t version,
                    std::string_view unsupported);
// The bytes of a base64 text; format error "BASE64_INVALID" for text that is not base64.
std::vector<std::uint8_t> DecodeBase64(std::string_view encoded);
// The bytes of a kept record when the text is base64 of exactly `length` bytes; none otherwise.
std::optional<std::vector<std::uint8_t>> TryDecodeRecord(std::string_view encoded, std::size_t length);
// The bytes of a kept record: empty text gives none; invalid data `code` for text that is not base64 (with
// the format error inside) or bytes of another length than `length`, the latter `shape_code` when given.
std::vector<std::uint8_t> DecodeRecord(std::string_view encoded, std::size_t length, std::string_view code,
                                       std::string_view shape_code = {});

// The first entry of the "JOURNAL" branch of the generated family `family_id`, resolved with the context
// and the quest generator state. Invalid operation "GENERATED_QUEST_DEFINITION_UNKNOWN:" + id without it.
std::string JournalText(const VuldoQuestRegistryV01& registry, std::string_view family_id,
                        const VuldoQuestDialogueContextSnapshotV01& context, std::uint32_t quest_rng_state);
// The single generated family of `family`, type `source_type`, that is active, bindable and saved; none
// without exactly one.
const VuldoGeneratedQuestFamilyDefinitionV01* ClassicFamily(const VuldoQuestRegistryV01& registry,
                                                            VuldoQuestFamilyV01 family,
                                                            std::int32_t source_type);

// The single active location, not the bootstrap one, at a packed province × 32 + slot; none without
// exactly one.
const VuldoWorldLocationDefinitionV02* LocationAt(const VuldoWorldLocationRegistryV02& locations,
                                                  std::int32_t packed);
// The first word of a name; empty for a blank one.
std::string FirstWord(std::string_view name);

// The classic city table: nine province blocks, each a 28-byte header and 48 location entries of 25 bytes,
// an entry a 20-byte name and the world X and Y.
inline constexpr std::size_t CityDataLength = 11052;
inline constexpr std::size_t CityDataNameLength = 20;
std::size_t CityDataEntryOffset(std::int32_t province, std::int32_t slot);

}  // namespace VuldoDosMigrationsV01

namespace VuldoDosMainCampaignMigrationV01 {

inline constexpr std::string_view CastrelPalaceLocationId = "VULDO-LOCATION-CASTREL-PALACE";

// The main campaign's progress from the 10-byte main quest record; true when a non-empty record was
// migrated now. Invalid data "DOS_SAVE_MAIN_QUEST_MIGRATION_VERSION_UNSUPPORTED" or
// "DOS_SAVE_MAIN_QUEST_RECORD_INVALID" (with the format error inside for text that is not base64).
bool Apply(VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry);
// Adds the quest item, owned and not consumed, unless the quest state has an entry for it already.
void RetainItem(VuldoQuestRuntimeStateV01& quests, const std::string& quest_id, const std::string& stage_id,
                const std::string& item_id);

}  // namespace VuldoDosMainCampaignMigrationV01

namespace VuldoDosArtifactSelectionHistoryMigrationV01 {

// Which artifact quests the classic game had offered; true when it set the history now. Invalid data
// "DOS_SAVE_ARTIFACT_HISTORY_MIGRATION_VERSION_UNSUPPORTED" or "DOS_SAVE_ARTIFACT_HISTORY_RECORD_INVALID".
bool Apply(VuldoNewGameStateV01& game, const VuldoQuestRegistryV01& registry);

}  // namespace VuldoDosArtifactSelectionHistoryMigrationV01
}  // namespace vuldo
