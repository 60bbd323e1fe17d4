// Turns one classic save slot into a native game.
//
// The character is not copied field by field: it is made by the ordinary character creation and new-game
// commit, seeded from the save, so that every native invariant holds, and then what the save knows is written
// over it (attributes, level, experience, vitals, conditions, gold, clock, spells, items and door keys). The
// classic records that the game cannot use yet are kept as base64 in the game's classic legacy record, for
// the one-time migrations of later loads, and the resume point tells the first load where the player stood.
//
// Where the records leave a choice open, this is our reading: an armour piece's or shield's material class
// is its `ItemSubtype` (0 plate, 1 chain, 2 leather); a potion or miscellaneous item is first looked for
// among the potions, since gold and keys share its numbers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "maps/model/package.h"
#include "maps/settlements/exact_source_index.h"
#include "newgame/classic/dos_save_reader.h"
#include "newgame/game_state.h"
#include "newgame/loadout.h"
#include "quests/registry/quest_registry.h"
#include "rules/items/item_definition.h"
#include "rules/rpg/registry.h"
#include "source/world/world_locations.h"

namespace vuldo {

struct VuldoDosSaveConversionResultV01 {
  VuldoNewGameStateV01 State;
  // In the order added.
  std::vector<std::string> Warnings;
};

namespace VuldoDosSaveConverterV01 {

inline constexpr std::string_view QuestRecordsWarning =
    "Original quest and journal records were preserved in the native save for deterministic migration.";
inline constexpr std::string_view TransientRecordsWarning =
    "Original transient condition records were preserved; unsupported transient timers resume cleared.";
inline constexpr std::string_view EmptyPositionWarning =
    "Original position was empty; the registered destination arrival will be used.";
inline constexpr std::string_view BrokenCustomSpellWarning =
    "Some custom spells could not be read and were left out.";
inline constexpr std::string_view StartingDungeonMapId = VuldoStartingDungeonMapId;
inline constexpr std::string_view StartingDungeonLevelId = "VULDO-MAP-STARTING-DUNGEON-0001:L000";
inline constexpr std::string_view StartingDungeonSourceMap = "START.MIF";

inline constexpr const std::array<std::uint8_t, 19>& EmptyArtifactQuestRecord = DosEmptyArtifactQuestRecord;
// The definition ids of the 18 classic weapon types, by weapon type.
extern const std::array<std::string_view, 18> WeaponItemIds;
// "IRON" .. "EBONY" by material index 0..7.
extern const std::array<std::string_view, 8> MaterialNames;

struct ConvertInputs {
  const VuldoGlobalRpgRegistryV01* Registry = nullptr;
  const VuldoStartingLoadoutRegistryV01* Loadouts = nullptr;
  const VuldoGameSettingsV01* Settings = nullptr;
  const VuldoItemCatalogV01* ItemCatalog = nullptr;
  const VuldoWorldLocationRegistryV02* WorldLocations = nullptr;
  const VuldoQuestRegistryV01* QuestRegistry = nullptr;
  // Only when the save stands inside a settlement building.
  const VuldoSettlementExactSourceIndexV01* SettlementSourceIndex = nullptr;
};

// The whole conversion, or an error and nothing.
VuldoDosSaveConversionResultV01 Convert(const VuldoDosSaveSlotV01& source, const ConvertInputs& inputs);

// True when the slot stands inside a settlement building, where the conversion needs the settlement index.
bool NeedsSettlementSourceIndex(const VuldoDosSaveSlotV01& source);

// One inventory item as a rule-state item. Not supported "DOS_SAVE_ITEM_DEFINITION_UNRESOLVED:" with the
// item's slot index, class, slot id, subtype and material for an item the catalog has no definition of and
// that is no classic weapon.
VuldoRpgItemStateV01 ConvertItem(const VuldoDosSaveSlotV01& slot, const VuldoDosInventoryItemV01& item,
                                 const VuldoItemCatalogV01* catalog);

// Running disease, poison, curse and regeneration as timed effects appended to the state; the mask of the
// conditions restored (1 disease, 2 poison, 4 curse, 128 regeneration). Invalid data
// "DOS_SAVE_TRANSIENT_RECORD_SHAPE_INVALID" or the condition's code and the record index.
std::int32_t RestoreOriginalTransientRecords(const VuldoDosSaveSlotV01& source,
                                             VuldoGlobalRpgStateV01& state);

// Where the classic save stood: the world map, the automap and the pending resume point.
void ApplyWorldResume(const VuldoDosSaveSlotV01& source, VuldoNewGameStateV01& state,
                      const VuldoWorldLocationRegistryV02* registry,
                      const VuldoSettlementExactSourceIndexV01* settlement_source_index,
                      std::vector<std::string>& warnings);

// The bytes from `offset` up to the first zero (at most `count`) as ASCII without trailing spaces; empty when
// the array is too short.
std::string DecodeCurrentCity(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count);

// A pending interior resume must agree with the kept snapshot: invalid data
// "DOS_IMPORT_INTERIOR_WORLD_MIF_MISMATCH" or "DOS_IMPORT_INTERIOR_WORLD_LEVEL_MISMATCH".
void ValidatePendingInteriorWorld(const VuldoDosImportResumeStateV01& resume,
                                  const VuldoDosLegacyStateV01* legacy);

inline constexpr std::string_view NoRetainedCurrentWorld = "NO_RETAINED_CURRENT_WORLD";
inline constexpr std::string_view UnresolvedCurrentWorld = "UNRESOLVED_CURRENT_WORLD_SOURCE_OR_DIMENSIONS";
inline constexpr std::string_view CurrentWorldProjected =
    "CURRENT_WORLD_WALL_REMOVALS_AND_TYPED_FLOORS_PROJECTED_OTHER_GEOMETRY_RETAINED";

// The walls and floors that the classic world had changed on the level, as terrain mutations; a level that
// is not the snapshot's gives none, with the reason in `disposition`.
std::map<std::string, std::string> ProjectCurrentWorldTerrain(const VuldoDosLegacyStateV01* legacy,
                                                              const VuldoNormalizedMapPackage& package,
                                                              std::string_view level_id,
                                                              std::string& disposition);

}  // namespace VuldoDosSaveConverterV01
}  // namespace vuldo
