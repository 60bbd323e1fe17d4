// The settlement interior instance compiler: finds the menu surfaces of a composed exterior, sends each
// through its slot's dispatch rule, and makes an interior for every ordinary entrance cell and one palace for
// all palace entrance cells of a settlement.
//
// Two builds share one per-surface step: the whole world's catalog from an install folder, and one
// settlement's slice through a validated session. Each template is read and analysed once per build.
// Stateless; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "maps/settlements/interior_records.h"
#include "maps/settlements/location_plan.h"
#include "source/maps/inf_metadata.h"
#include "source/release_profile.h"

namespace vuldo {

class IVuldoSourceSession;

namespace VuldoSettlementInteriorInstanceCompilerV01 {

inline constexpr std::string_view ProductionCatalogBuilderId =
    "VULDO_SETTLEMENT_INTERIOR_PRODUCTION_MAP_CATALOG_BUILDER_V01";
inline constexpr std::string_view CombinedProductionCatalogBuilderId =
    "VULDO_SETTLEMENT_AND_INTERIOR_PRODUCTION_MAP_CATALOG_BUILDER_V01";

// The menu slots every settlement INF declares: all but 10, 14 and 15.
inline constexpr std::int32_t SettlementInfMenuSlots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};

// A wall texture that an INF binds to a menu slot.
struct MenuTexture {
  std::int32_t MenuSlot = 0;
  std::int32_t SourceTextureIndex = 0;
  // The index + 1: what the low six bits of a MAP1 word carry.
  std::int32_t SourceTextureCode = 0;
  std::string SourceAssetId;

  bool operator==(const MenuTexture&) const = default;
};

// The "*MENU:n" textures of a settlement INF by slot. Invalid data for an index outside the wall textures, a
// slot bound twice, or slots other than `SettlementInfMenuSlots` or codes not all different.
std::map<std::int32_t, MenuTexture> BuildMenuTextures(const InfMetadata& inf);
// A wall, edge or transparent wall whose word has bit 15 set or the same low and high byte.
bool IsOriginalContactSurface(std::string_view surface_kind, std::int32_t source_word);
// ((word ^ (word >> 4)) & 7) + 1.
constexpr std::int32_t ResolveOrdinaryVariant(std::int32_t word) { return ((word ^ (word >> 4)) & 7) + 1; }
// "PALACE", "TOWNPAL" or "VILPAL" by the plan's class.
std::string_view PalaceFamily(std::string_view location_class);
// The encounter interior subtype of a family; invalid data for a family outside the table.
std::int32_t ResolveEncounterInteriorSubtype(std::string_view interior_family);

// The world's catalog with the totals it measured, unchecked against any profile: what the release builder
// measures.
VuldoSettlementInteriorInstanceCatalogV01 BuildCatalogUnchecked(
    const std::filesystem::path& vuldo_directory, const VuldoSettlementLocationCatalogV01& settlement_catalog,
    const VuldoWorldMapSourceCatalogV01& source_catalog, const ReleaseProfile& profile);
// The totals of a catalog as the release profile keeps them.
ReleaseProfileWorld MeasureWorldTotals(const VuldoSettlementInteriorInstanceCatalogV01& catalog);
// The catalog checked against the profile's measured totals.
VuldoSettlementInteriorInstanceCatalogV01 BuildCatalog(
    const std::filesystem::path& vuldo_directory, const VuldoSettlementLocationCatalogV01& settlement_catalog,
    const VuldoWorldMapSourceCatalogV01& source_catalog, const ReleaseProfile& profile);
// The catalog checked against the profile, as indented JSON ending in one LF.
std::string SerializeCanonical(const VuldoSettlementInteriorInstanceCatalogV01& catalog,
                               const ReleaseProfile& profile);

// One settlement's slice through a session. A retained palace variant (1 to 3) overrides the one the place
// gives; argument out of range ("retainedPalaceVariant") otherwise.
VuldoSettlementLocationInteriorSliceV01 BuildLocationSliceFromSession(
    const IVuldoSourceSession& source, const VuldoSettlementLocationPlanV01& plan,
    const ReleaseProfile& profile, std::optional<std::int32_t> retained_palace_variant);

}  // namespace VuldoSettlementInteriorInstanceCompilerV01
}  // namespace vuldo
