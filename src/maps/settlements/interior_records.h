// The interiors of settlements: what each menu surface of an exterior does, the interiors it leads to and
// how they are left, and the whole world's catalog of them.
//
// A menu surface is a wall of the exterior whose texture the climate INF binds to a menu slot. The slot's
// dispatch rule says whether it enters an interior of the settlement, is one of its gates, or does nothing.
// Ordinary buildings get an interior for each entrance cell; all palace entrance cells of a settlement share
// its one palace. Records compare by value, lists by content; their JSON has snake-case names in declaration
// order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "maps/providers/source_catalog.h"
#include "maps/settlements/composite_manifest.h"
#include "maps/settlements/location_plan.h"
#include "source/release_profile.h"

namespace vuldo {

// One row of the classic menu dispatch table.
struct VuldoSettlementMenuDispatchRuleV01 {
  // 0 to 15.
  std::int32_t MenuSlot = 0;
  // Names the classic routine that serves the slot; slots that share a routine share the text.
  std::string DispatchRoutine;
  // "LOCATION_OWNED_INTERIOR_ENTRY", "SOURCE_SPECIAL_GATE_ACTION" or "SOURCE_NO_OP".
  std::string DispatchDisposition;
  // "EQUIP", "TAVERN", "MAGE", "TEMPLE", "BS", "NOBLE" or "PALACE" for entrances; empty otherwise.
  std::string InteriorFamily;
  std::string VariantAuthority;
  std::string SourceAuthority;

  bool operator==(const VuldoSettlementMenuDispatchRuleV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementMenuDispatchRuleV01, MenuSlot, DispatchRoutine, DispatchDisposition,
             InteriorFamily, VariantAuthority, SourceAuthority)

// One menu surface of a settlement exterior.
struct VuldoSettlementMenuSurfaceBindingV01 {
  // The parent map id, ":L000:menu-surface:", x and y as three digits.
  std::string SurfaceBindingId;
  std::string ParentLocationId;
  std::string ParentMapId;
  std::int32_t LevelIndex = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // Y * 256 + X * 2: the cell's word in the classic 128 x 128 MAP1 grid.
  std::int32_t SourceContactMapWordOffset = 0;
  std::int32_t SourceWord = 0;
  // "0x" and four upper-case hex digits.
  std::string SourceWordHex;
  // "Wall", "Edge" or "TransparentWall".
  std::string SurfaceKind;
  // The word's low six bits, 1 to 63, and the INF wall texture entry one below it.
  std::int32_t SourceTextureCode = 0;
  std::int32_t SourceTextureIndex = 0;
  std::string SourceAssetId;
  std::int32_t MenuSlot = 0;
  std::string DispatchRoutine;
  std::string DispatchDisposition;
  // An entrance's family, the palace one of the settlement's class where the rule says "PALACE".
  std::string InteriorFamily;
  // 1 to 8 for ordinary buildings, 1 to 3 for palaces; absent when the surface is no entrance.
  std::optional<std::int32_t> InteriorVariant;
  std::string InteriorMapId;
  // The parent map id, ":L000:transition:interior-enter:", x and y as at least two digits.
  std::string EntranceTransitionId;
  std::string Authority;

  bool operator==(const VuldoSettlementMenuSurfaceBindingV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementMenuSurfaceBindingV01, SurfaceBindingId, ParentLocationId, ParentMapId,
             LevelIndex, X, Y, SourceContactMapWordOffset, SourceWord, SourceWordHex, SurfaceKind,
             SourceTextureCode, SourceTextureIndex, SourceAssetId, MenuSlot, DispatchRoutine,
             DispatchDisposition, InteriorFamily, InteriorVariant, InteriorMapId, EntranceTransitionId,
             Authority)

// How an interior is left: its return surface on the template's starting level, which sends the player back
// to the exact parent position recorded on entry.
struct VuldoSettlementInteriorReturnBindingV01 {
  // The interior map id, ":L", the level as three digits, ":transition:interior-exit:", x and y.
  std::string TransitionId;
  std::int32_t LevelIndex = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t SourceWord = 0;
  std::string SourceWordHex;
  std::string SurfaceKind;
  std::string SourceAssetId;
  // The parent map id, ":runtime-return:" and the interior map id.
  std::string DestinationId;
  // "CONTACT_INTERACT".
  std::string ActivationMode;
  std::string Authority;

  bool operator==(const VuldoSettlementInteriorReturnBindingV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementInteriorReturnBindingV01, TransitionId, LevelIndex, X, Y, SourceWord,
             SourceWordHex, SurfaceKind, SourceAssetId, DestinationId, ActivationMode, Authority)

// One concrete interior of a settlement.
struct VuldoSettlementInteriorInstanceV01 {
  // The interior map id and ":instance".
  std::string InteriorInstanceId;
  // "VULDO-MAP-INTERIOR-P<pp>-S<ss>-L000-X<xxx>-Y<yyy>", or "...-PALACE" for a palace.
  std::string InteriorMapId;
  std::string InteriorLocationId;
  std::string ParentLocationId;
  std::string ParentMapId;
  std::string InteriorFamily;
  std::int32_t InteriorVariant = 0;
  // The family, the variant and ".MIF".
  std::string SourceMifName;
  std::string SourceMifSha256;
  std::string SourceRecordId;
  std::int32_t StartingLevelIndex = 0;
  // The template's first start point as its header stores it.
  std::int32_t EntryRawX = 0;
  std::int32_t EntryRawY = 0;
  std::string EntryArrivalAnchorId;
  // Every entrance of the parent that leads here, ordinal order, no repeats.
  std::vector<std::string> EntranceTransitionIds;
  VuldoSettlementInteriorReturnBindingV01 ReturnBinding;
  std::string PersistenceOwner;
  std::string Authority;

  bool operator==(const VuldoSettlementInteriorInstanceV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementInteriorInstanceV01, InteriorInstanceId, InteriorMapId, InteriorLocationId,
             ParentLocationId, ParentMapId, InteriorFamily, InteriorVariant, SourceMifName, SourceMifSha256,
             SourceRecordId, StartingLevelIndex, EntryRawX, EntryRawY, EntryArrivalAnchorId,
             EntranceTransitionIds, ReturnBinding, PersistenceOwner, Authority)

// The whole world's menu surfaces and interiors, with their totals.
struct VuldoSettlementInteriorInstanceCatalogV01 {
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::string GlobalQdaSha256;
  std::int32_t SettlementPlanCount = 0;
  std::int32_t MenuSurfaceCount = 0;
  std::int32_t InteriorEntranceCount = 0;
  std::int32_t SpecialGateSurfaceCount = 0;
  std::int32_t SourceNoOpSurfaceCount = 0;
  std::int32_t InteriorInstanceCount = 0;
  std::int32_t PalaceInstanceCount = 0;
  std::int32_t OrdinaryInteriorInstanceCount = 0;
  std::vector<VuldoSettlementMenuDispatchRuleV01> DispatchRules;
  // By surface binding id, ordinal.
  std::vector<VuldoSettlementMenuSurfaceBindingV01> MenuSurfaces;
  // By interior map id, ordinal.
  std::vector<VuldoSettlementInteriorInstanceV01> InteriorInstances;

  bool operator==(const VuldoSettlementInteriorInstanceCatalogV01&) const = default;

  // The one interior of that map id (ordinal); invalid operation "SETTLEMENT_INTERIOR_NOT_UNIQUE:<id>" for
  // none or several.
  const VuldoSettlementInteriorInstanceV01& RequireInterior(std::string_view interior_map_id) const;
};
VULDO_FIELDS(VuldoSettlementInteriorInstanceCatalogV01, Schema, Result, CompilerId, GlobalQdaSha256,
             SettlementPlanCount, MenuSurfaceCount, InteriorEntranceCount, SpecialGateSurfaceCount,
             SourceNoOpSurfaceCount, InteriorInstanceCount, PalaceInstanceCount,
             OrdinaryInteriorInstanceCount, DispatchRules, MenuSurfaces, InteriorInstances)

// The interiors of one settlement with its composed exterior, held in memory by the source index.
struct VuldoSettlementLocationInteriorSliceV01 {
  std::string Schema;
  // The source session it was read through, 64 characters.
  std::string SourceSessionIdentity;
  // Lower case.
  std::string GlobalQdaSha256;
  std::string ParentMapId;
  VuldoSettlementCompositeResultV01 Composite;
  // By surface binding id.
  std::vector<VuldoSettlementMenuSurfaceBindingV01> MenuSurfaces;
  // By interior map id.
  std::vector<VuldoSettlementInteriorInstanceV01> InteriorInstances;
  // The interiors' template records, by source record id.
  std::vector<VuldoWorldMapSourceRecordV01> SourceRecords;

  bool operator==(const VuldoSettlementLocationInteriorSliceV01&) const = default;

  // Against the plan it was built for: invalid data "SETTLEMENT_LOCATION_INTERIOR_SLICE_INVALID:<map id>" for
  // a broken identity or a repeated id, "SETTLEMENT_LOCATION_INTERIOR_SOURCE_IDENTITY_INVALID:<map id>" for
  // an interior whose template record is missing or names another file. No world totals apply.
  void Validate(const VuldoSettlementLocationPlanV01& plan) const;
};

namespace VuldoSettlementInteriorInstanceCompilerV01 {

inline constexpr std::string_view CatalogSchema = "VULDO_SETTLEMENT_INTERIOR_INSTANCE_CATALOG_V01";
inline constexpr std::string_view CompilerId = "VULDO_SETTLEMENT_INTERIOR_INSTANCE_COMPILER_V01";
inline constexpr std::string_view SliceSchema = "VULDO_SETTLEMENT_LOCATION_INTERIOR_SLICE_V01";
inline constexpr std::string_view EntryDisposition = "LOCATION_OWNED_INTERIOR_ENTRY";
inline constexpr std::string_view GateDisposition = "SOURCE_SPECIAL_GATE_ACTION";
inline constexpr std::string_view NoOpDisposition = "SOURCE_NO_OP";
inline constexpr std::string_view ContextActionAuthority = "SOURCE_CONTEXT_ACTION";
inline constexpr std::string_view ReturnActivationMode = "CONTACT_INTERACT";
inline constexpr std::string_view ReturnAuthority =
    "SOURCE_MIF_STARTING_LEVEL_RETURN_SURFACE_PLUS_RUNTIME_RESTORE_OF_EXACT_PARENT_ENTRY_POSITION";
inline constexpr std::string_view PersistenceOwner =
    "VULDO_WORLD_MAP_PERSISTENT_STATE_BY_LOCATION_OWNED_INTERIOR_MAP_ID";
inline constexpr std::int32_t MenuSlotCount = 16;
inline constexpr std::int32_t SourceGridExtent = 128;

// The 16 dispatch rules in slot order.
std::span<const VuldoSettlementMenuDispatchRuleV01> Rules();
// "PALACE", "TOWNPAL" and "VILPAL".
bool IsPalaceFamily(std::string_view family);
// The texture of an interior's way out by its family: "EQ_DOOR.IMG" ... "DCAS6.IMG"; empty for another text.
std::string_view ReturnAssetByFamily(std::string_view family);
// Y * 256 + X * 2; argument out of range (parameter "x") "Settlement contact coordinates must be inside the
// 128x128 source grid." outside it.
std::int32_t ResolveSourceContactMapWordOffset(std::int32_t x, std::int32_t y);

// The identity grammar of settlement interiors, by the parent's province index and slot and the entrance
// cell.
std::string SurfaceBindingId(std::string_view parent_map_id, std::int32_t x, std::int32_t y);
std::string EntranceTransitionId(std::string_view parent_map_id, std::int32_t x, std::int32_t y);
std::string InteriorMapId(std::int32_t province, std::int32_t slot, std::string_view family, std::int32_t x,
                          std::int32_t y);
std::string InteriorLocationId(std::int32_t province, std::int32_t slot, std::string_view family,
                               std::int32_t x, std::int32_t y);
std::string ReturnTransitionId(std::string_view interior_map_id, std::int32_t level, std::int32_t x,
                               std::int32_t y);
std::string ReturnDestinationId(std::string_view parent_map_id, std::string_view interior_map_id);
std::string SourceWordHex(std::int32_t word);

// The world's catalog checks, in order: identity and totals, identities, surfaces, templates, dispatch rows
// and instances; invalid data with the first failing rule's message. The totals that fall out of the data
// (surfaces, entrances, gates, interiors, ordinary interiors, templates in use) come from the release
// profile's whole-world measurement; one left absent fails with "SETTLEMENT_INTERIOR_WORLD_TOTAL_ABSENT:",
// its name and the switch that measures it.
void ValidateCatalog(const VuldoSettlementInteriorInstanceCatalogV01& catalog,
                     const ReleaseProfileWorld& totals);

}  // namespace VuldoSettlementInteriorInstanceCompilerV01
}  // namespace vuldo
