// Settlement plans from a copy of the classic data: one settlement through a validated source session, the
// whole world from an install folder, and the exterior map source records by which composed settlements are
// imported and loaded.
//
// The copy must prove to be the supported release before anything is planned: CITYDATA.65 and TERRAIN.IMG
// must have the release profile's digests (an absent one fails). The plans' fourth source records the
// profile's digest of the unpacked executable; it is never compared. Every operation is a pure function of
// its arguments and may run on any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "maps/providers/source_catalog.h"
#include "maps/settlements/location_plan.h"
#include "source/release_profile.h"
#include "source/world/world_locations.h"

namespace vuldo {

class IVuldoSourceSession;

namespace VuldoSettlementLocationCompilerV01 {

// One settlement, reading only CITYDATA.65, TERRAIN.IMG, its climate INF files and its own map files. The
// session is checked before it is read and again before the plan is returned; `selected_source_catalog`
// receives the catalog of the settlement's map files.
//
// Invalid data "SETTLEMENT_EXACT_SOURCE_SESSION_NOT_VALIDATED" for a session whose validation failed;
// argument out of range ("sourceSlot") for a province outside 0..8 or a slot outside 0..31; invalid
// operation "SETTLEMENT_EXACT_LOCATION_NOT_UNIQUE:<province>:<slot>" when the registry has no such location
// or several, "SETTLEMENT_EXACT_LOCATION_UNUSED:<map id>" for an empty slot; invalid data
// "SETTLEMENT_EXACT_CITYDATA_IDENTITY_MISMATCH" and "SETTLEMENT_EXACT_TERRAIN_IDENTITY_MISMATCH".
VuldoSettlementLocationPlanV01 BuildPlanFromSession(const IVuldoSourceSession& source,
                                                    const VuldoWorldLocationRegistryV02& world_registry,
                                                    std::int32_t province_index, std::int32_t source_slot,
                                                    const ReleaseProfile& profile,
                                                    VuldoWorldMapSourceCatalogV01& selected_source_catalog);

// Every settlement slot of the world from an install folder, whose map files `source_catalog` describes (the
// files themselves are not read), then validated. Invalid data "GLOBAL.QDA is required for settlement
// compilation.", "Settlement compiler GLOBAL.QDA identity does not match the map source catalog.",
// "Settlement compiler CITYDATA.65 identity mismatch." and "Settlement compiler TERRAIN.IMG identity
// mismatch."; a plan's failure stops the whole build.
VuldoSettlementLocationCatalogV01 BuildCatalog(const std::filesystem::path& vuldo_directory,
                                               const VuldoWorldLocationRegistryV02& world_registry,
                                               const VuldoWorldMapSourceCatalogV01& source_catalog,
                                               const ReleaseProfile& profile);

// The catalog validated, as indented JSON with LF line ends and one LF at the end.
std::string SerializeCanonical(const VuldoSettlementLocationCatalogV01& catalog);

// The source record of the composed exterior: the base map's record, imported with the climate's neutral INF
// and arriving at the world-travel anchor. Invalid data "Settlement exact base MIF is absent from the
// selected source catalog." and "Settlement exact base MIF identity does not match the location plan.";
// invalid operation "SETTLEMENT_NEUTRAL_INF_NOT_UNIQUE:<name>" when the plan has no available neutral INF or
// several.
VuldoWorldMapSourceRecordV01 BuildProductionMapDescriptor(
    const VuldoSettlementLocationPlanV01& plan, const VuldoWorldMapSourceCatalogV01& source_catalog);

// The exteriors of all settlements as one source catalog, in province and slot order. Invalid data
// "Settlement and source catalogs do not share the same GLOBAL.QDA identity." (compared exactly), "Settlement
// base MIF does not resolve to the canonical source catalog: <map id>." and "Settlement production-map
// catalog failed its location and arrival denominator invariant.".
VuldoWorldMapSourceCatalogV01 BuildProductionMapCatalog(
    const VuldoSettlementLocationCatalogV01& settlement_catalog,
    const VuldoWorldMapSourceCatalogV01& source_catalog);

}  // namespace VuldoSettlementLocationCompilerV01
}  // namespace vuldo
