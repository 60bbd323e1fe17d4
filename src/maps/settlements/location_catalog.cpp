/*
 * Proves that a copy of the classic data has the expected digests, plans its settlements, and
 * turns finished plans into map source records. Both plan builders check CITYDATA.65 and
 * TERRAIN.IMG first, then fill a PlanSources with pointers, digests and a file reader and hand it
 * to BuildPlan, which does the real planning. BuildPlanFromSession does this for one slot through
 * a session, BuildCatalog for all slots from a folder. The two production operations then join a
 * plan to its base map's record through the shared ExteriorRecord. Nothing is kept between calls
 * except one constant empty string.
 */
#include "maps/settlements/location_catalog.h"

#include <algorithm>
#include <set>
#include <vector>

#include <fmt/core.h>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/ordinal.h"
#include "maps/model/canonical_json.h"
#include "maps/model/encounter_environment.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/location_compiler.h"
#include "source/archive/file_provider.h"
#include "source/archive/source_session.h"
#include "source/world/city_data_decoder.h"

namespace vuldo::VuldoSettlementLocationCompilerV01 {
namespace {

// Returns a reference, so the fallback for a profile without this digest must outlive the call;
// the static empty string does. The digest is only recorded in the plan, so its absence is no
// failure here.
const std::string& ExecutableDigest(const ReleaseProfile& profile) {
  static const std::string none;
  return profile.Executable.UnpackedSha256 ? *profile.Executable.UnpackedSha256 : none;
}

// An absent expected digest gives false, so a profile that lacks the value rejects the file
// instead of accepting any content. Hex case is ignored.
bool SameDigest(const std::optional<std::string>& expected, std::string_view actual) {
  return expected.has_value() && EqualsIgnoreCase(*expected, actual);
}

// The comparison is exact and upper case, which fits the class text that BuildPlan writes through
// ToUpper. An unknown class gives an empty view, which ExteriorRecord turns into invalid data.
std::string_view MapFamilyForClass(std::string_view location_class) {
  if (location_class == "CITYSTATE") return "SETTLEMENT_CITY";
  if (location_class == "TOWN") return "SETTLEMENT_TOWN";
  if (location_class == "VILLAGE") return "SETTLEMENT_VILLAGE";
  return {};
}

// The exterior's record built from its base map's, for the descriptor and the production catalog, which word
// their failure for an unknown class differently.
VuldoWorldMapSourceRecordV01 ExteriorRecord(const VuldoSettlementLocationPlanV01& plan,
                                            const VuldoWorldMapSourceRecordV01& base,
                                            std::string_view class_suffix) {
  const auto family = MapFamilyForClass(plan.LocationClass);
  RequireData(!family.empty(), "Unsupported settlement location class: {}{}", plan.LocationClass,
              class_suffix);
  // All INF rows are counted instead of stopping at the first hit, so a duplicate fails as surely
  // as a missing one. Rows marked unavailable do not count. The pointer may be dereferenced below
  // only because the count was proved to be exactly one.
  const VuldoSettlementInfSourceV01* neutral = nullptr;
  int neutral_count = 0;
  for (const auto& source : plan.Environment.InfSources) {
    if (!source.SourceAvailable || source.InfName != plan.Environment.NeutralInfName) continue;
    neutral = &source;
    ++neutral_count;
  }
  RequireOperation(neutral_count == 1, "SETTLEMENT_NEUTRAL_INF_NOT_UNIQUE:{}",
                   plan.Environment.NeutralInfName);

  VuldoWorldMapSourceRecordV01 record;
  // Both numbers are padded to two digits: province 3, slot 7 gives
  // "VULDO-SOURCE-SETTLEMENT-P03-S07".
  record.SourceRecordId =
      fmt::format("VULDO-SOURCE-SETTLEMENT-P{:02}-S{:02}", plan.ProvinceIndex, plan.SourceSlot);
  record.MapId = plan.MapId;
  record.LocationId = plan.LocationId;
  record.DisplayName = plan.SourceName.empty() ? plan.LocationId : plan.SourceName;
  record.MifName = plan.BaseMifName;
  record.MifSha256 = plan.BaseMifSha256;
  // The container, index and offset stay those of the base map, matching the MIF name and digest
  // above; only the map and location identity belong to the settlement.
  record.SourceContainer = base.SourceContainer;
  record.ArchiveRecordIndex = base.ArchiveRecordIndex;
  record.ArchiveOffset = base.ArchiveOffset;
  record.MapFamily = family;
  record.SourceKind = "FIXED_MAP";
  record.SourceDisposition = "SOURCE_ACTIVE_REQUIRED";
  record.PresentationProfile = "CLASSIC_ORIGINAL";
  record.PackageVersion = "V03_SETTLEMENT_DISTANT_LAND_PRESENTATION_PACKAGE";
  record.LocationBindingDisposition = "SOURCE_LOCATION_BOUND_BY_CITYDATA_65_AND_SETTLEMENT_PLAN_V03";
  record.InfSources = {{neutral->InfName, neutral->Sha256, "SETTLEMENT_NEUTRAL_ENVIRONMENT_TABLE"}};
  // Each level is copied from the base and its INF references are then replaced, not extended.
  // This keeps them in step with InfSources, which lists the neutral INF alone; a reference left
  // over from the base would name an INF that this record does not list.
  for (const auto& level : base.Levels) {
    auto& copy = record.Levels.emplace_back(level);
    copy.InfoReferences = {neutral->InfName};
  }
  record.EntityClassification = base.EntityClassification;
  record.RequirePlayerStart = true;
  record.TransitionCertification =
      "SETTLEMENT_EXTERIOR_WORLD_ARRIVAL_BOUND_INTERIOR_TRANSITIONS_COMPILED_SEPARATELY";
  record.LootTableReference = "VULDO-LOOT-ZONE-0-GENERIC-V01";
  record.EncounterEnvironmentProfile = VuldoNormalizedEncounterEnvironmentProfilesV01::SettlementMode0();
  // BuildProductionMapCatalog compares this text again for each record, so the suffix must change
  // in both places together.
  record.PlayerStartAnchorId = plan.MapId + ":arrival:WORLD_TRAVEL";
  record.PreservePlayerStartSubcell = true;
  record.AllowImplicitSingleLevelAsConcreteLocation = true;
  return record;
}

}  // namespace

// The output catalog is assigned before the plan is built, so a failure after that point leaves
// the caller with the new catalog and no plan. The plan sources point into that catalog and into
// locals of this function, which is enough because BuildPlan returns a plan by value before they
// go away.
VuldoSettlementLocationPlanV01 BuildPlanFromSession(const IVuldoSourceSession& source,
                                                    const VuldoWorldLocationRegistryV02& world_registry,
                                                    std::int32_t province_index, std::int32_t source_slot,
                                                    const ReleaseProfile& profile,
                                                    VuldoWorldMapSourceCatalogV01& selected_source_catalog) {
  RequireData(source.Validation().IsValid(), "SETTLEMENT_EXACT_SOURCE_SESSION_NOT_VALIDATED");
  RequireInRange(province_index >= 0 && province_index <= 8 && source_slot >= 0 &&
                     source_slot < SettlementSlotsPerProvince,
                 "sourceSlot");
  // The session is verified here and once more after planning, so that a plan is not returned if
  // the source stopped being valid while it was being read.
  source.VerifyStillValid();
  VuldoCityData65DecoderV01::Validate(world_registry);

  const VuldoWorldLocationDefinitionV02* location = nullptr;
  int matches = 0;
  // The loop runs to the end and counts, so two registry entries for one province and slot are
  // reported instead of the first one winning. Bootstrap locations are left out even when their
  // numbers match.
  for (const auto& candidate : world_registry.Locations) {
    if (candidate.IsBootstrapLocation || candidate.ProvinceIndex != province_index ||
        candidate.SourceSlot != source_slot)
      continue;
    location = &candidate;
    ++matches;
  }
  RequireOperation(matches == 1, "SETTLEMENT_EXACT_LOCATION_NOT_UNIQUE:{}:{}", province_index, source_slot);
  RequireOperation(location->Active(), "SETTLEMENT_EXACT_LOCATION_UNUSED:{}", location->DestinationMapId);

  const auto city_data = source.Open("CITYDATA.65");
  const auto city_data_sha = Sha256HexLower(city_data.Memory);
  // The bytes must match two digests: the registry's, which ties the decoded locations to this
  // very file, and the profile's, which ties the file to the supported release. Either one alone
  // would let a registry from another copy be combined with this one.
  RequireData(EqualsIgnoreCase(city_data_sha, world_registry.SourceSha256) &&
                  SameDigest(profile.Files.CityDataSha256, city_data_sha),
              "SETTLEMENT_EXACT_CITYDATA_IDENTITY_MISMATCH");
  const auto terrain_slice = source.Open("TERRAIN.IMG");
  const std::vector<std::uint8_t> terrain(terrain_slice.Memory.begin(), terrain_slice.Memory.end());
  const auto terrain_sha = Sha256HexLower(terrain);
  RequireData(MatchesDigest(profile.Files.TerrainImgSha256, terrain_sha),
              "SETTLEMENT_EXACT_TERRAIN_IDENTITY_MISMATCH");

  // The names follow from the location alone, without reading a map. That is why the layout can be
  // generated first and the catalog limited to the base map and the blocks this settlement uses;
  // BuildPlan generates the same layout again and finds each of them there.
  const auto names = ResolveRequiredSourceMifNames(*location);
  selected_source_catalog = VuldoWorldMapSourceCatalogBuilderV01::BuildSelectedFromSession(source, names);
  const auto records = KeySourcesByMif(selected_source_catalog);
  const auto& province = world_registry.RequireProvince(location->ProvinceId);
  PlanSources sources;
  sources.SourceCatalog = &selected_source_catalog;
  sources.Records = &records;
  // A missing file becomes nullopt and not an error, because BuildEnvironment decides which INF
  // may be absent. The bytes are copied out of the session's slice.
  sources.ReadSource = [&source](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
    const auto slice = source.TryOpen(name);
    if (!slice) return std::nullopt;
    return std::vector<std::uint8_t>(slice->Memory.begin(), slice->Memory.end());
  };
  sources.Terrain = terrain;
  sources.CityDataSha256 = city_data_sha;
  sources.TerrainSha256 = terrain_sha;
  sources.ExecutableSha256 = ExecutableDigest(profile);
  auto plan = BuildPlan(*location, province, sources);
  source.VerifyStillValid();
  return plan;
}

// All identity checks come before the first plan, and one set of plan sources then serves every
// location. The provider, the terrain bytes and the record index are locals that the sources refer
// to, so they must live until the loop ends.
VuldoSettlementLocationCatalogV01 BuildCatalog(const std::filesystem::path& vuldo_directory,
                                               const VuldoWorldLocationRegistryV02& world_registry,
                                               const VuldoWorldMapSourceCatalogV01& source_catalog,
                                               const ReleaseProfile& profile) {
  VuldoCityData65DecoderV01::Validate(world_registry);
  source_catalog.Validate();
  const auto provider = VuldoFileProvider::Open(std::filesystem::absolute(vuldo_directory));
  RequireData(provider->GlobalQda() != nullptr, "GLOBAL.QDA is required for settlement compilation.");
  // Lowered before it is stored, because BuildProductionMapCatalog later compares this digest with
  // the source catalog's exactly, while the check below ignores case.
  const auto global_qda_sha = ToLower(provider->GlobalQda()->Sha256());
  RequireData(EqualsIgnoreCase(global_qda_sha, source_catalog.GlobalQdaSha256),
              "Settlement compiler GLOBAL.QDA identity does not match the map source catalog.");
  const auto city_data_sha = Sha256HexLower(*provider->ReadAllBytes("CITYDATA.65").Bytes);
  RequireData(EqualsIgnoreCase(city_data_sha, world_registry.SourceSha256) &&
                  SameDigest(profile.Files.CityDataSha256, city_data_sha),
              "Settlement compiler CITYDATA.65 identity mismatch.");
  // This handle is kept in a variable of its own because the span below only views the bytes it
  // holds.
  const auto terrain_bytes = provider->ReadAllBytes("TERRAIN.IMG").Bytes;
  const std::span<const std::uint8_t> terrain = *terrain_bytes;
  const auto terrain_sha = Sha256HexLower(terrain);
  RequireData(MatchesDigest(profile.Files.TerrainImgSha256, terrain_sha),
              "Settlement compiler TERRAIN.IMG identity mismatch.");
  const auto records = KeySourcesByMif(source_catalog);

  PlanSources sources;
  sources.SourceCatalog = &source_catalog;
  sources.Records = &records;
  sources.ReadSource = [&provider](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
    auto blob = provider->TryReadAllBytes(name);
    if (!blob) return std::nullopt;
    return *blob->Bytes;
  };
  sources.Terrain = terrain;
  sources.CityDataSha256 = city_data_sha;
  sources.TerrainSha256 = terrain_sha;
  sources.ExecutableSha256 = ExecutableDigest(profile);

  std::vector<const VuldoWorldLocationDefinitionV02*> locations;
  for (const auto& location : world_registry.Locations)
    if (!location.IsBootstrapLocation && location.SourceSlot < SettlementSlotsPerProvince)
      locations.push_back(&location);
  // Province comes first, then slot, so (1, 30) stands before (2, 0). Plans and unused slots are
  // appended in this order, which makes the catalog independent of the registry's order as long as
  // no pair occurs twice.
  std::ranges::stable_sort(locations, [](const auto* a, const auto* b) {
    return std::pair(a->ProvinceIndex, a->SourceSlot) < std::pair(b->ProvinceIndex, b->SourceSlot);
  });

  VuldoSettlementLocationCatalogV01 catalog;
  for (const auto* location : locations) {
    // An empty slot is recorded instead of dropped, so each selected location ends up in exactly
    // one of the two lists.
    if (!location->Active()) {
      catalog.UnusedSlots.push_back({location->LocationId, location->DestinationMapId, location->ProvinceId,
                                     location->ProvinceIndex, location->SourceSlot,
                                     std::string(UnusedSlotDisposition)});
      continue;
    }
    catalog.Plans.push_back(
        BuildPlan(*location, world_registry.RequireProvince(location->ProvinceId), sources));
  }
  catalog.Schema = CatalogSchema;
  catalog.Result = "PASS";
  catalog.CompilerId = CompilerId;
  catalog.CityDataSha256 = city_data_sha;
  catalog.TerrainSha256 = terrain_sha;
  catalog.GlobalQdaSha256 = global_qda_sha;
  // The denominator is the fixed slot count, whereas the two counts below are taken from the
  // lists.
  catalog.SettlementSlotDenominator = SettlementSlotCount;
  catalog.ActivePlanCount = static_cast<std::int32_t>(catalog.Plans.size());
  catalog.UnusedSlotCount = static_cast<std::int32_t>(catalog.UnusedSlots.size());
  catalog.Validate();
  return catalog;
}

std::string SerializeCanonical(const VuldoSettlementLocationCatalogV01& catalog) {
  catalog.Validate();
  // The canonical writer already ends its text with one LF and writes no CR.
  return VuldoNormalizedMapImporterV02::SerializeCanonical(catalog);
}

VuldoWorldMapSourceRecordV01 BuildProductionMapDescriptor(
    const VuldoSettlementLocationPlanV01& plan, const VuldoWorldMapSourceCatalogV01& source_catalog) {
  source_catalog.Validate();
  const VuldoWorldMapSourceRecordV01* base = nullptr;
  // The scan ignores case and refuses a second match, so the choice of base never depends on
  // record order.
  for (const auto& record : source_catalog.Records) {
    if (!EqualsIgnoreCase(record.MifName, plan.BaseMifName)) continue;
    RequireOperation(base == nullptr, "SETTLEMENT_EXACT_BASE_MIF_NOT_UNIQUE:{}", plan.BaseMifName);
    base = &record;
  }
  RequireData(base != nullptr, "Settlement exact base MIF is absent from the selected source catalog.");
  // BuildPlan copied both values from the record it used, so a difference means that this catalog
  // is not the one the plan was made from. The digest comparison is case sensitive.
  RequireData(base->MifSha256 == plan.BaseMifSha256 && base->SourceRecordId == plan.BaseSourceRecordId,
              "Settlement exact base MIF identity does not match the location plan.");
  return ExteriorRecord(plan, *base, "");
}

VuldoWorldMapSourceCatalogV01 BuildProductionMapCatalog(
    const VuldoSettlementLocationCatalogV01& settlement_catalog,
    const VuldoWorldMapSourceCatalogV01& source_catalog) {
  settlement_catalog.Validate();
  source_catalog.Validate();
  RequireData(settlement_catalog.GlobalQdaSha256 == source_catalog.GlobalQdaSha256,
              "Settlement and source catalogs do not share the same GLOBAL.QDA identity.");
  const auto records = KeySourcesByMif(source_catalog);
  std::vector<const VuldoSettlementLocationPlanV01*> plans;
  for (const auto& plan : settlement_catalog.Plans) plans.push_back(&plan);
  // Sorted here again, so the record order holds even for a catalog whose plans were put in
  // another order.
  std::ranges::stable_sort(plans, [](const auto* a, const auto* b) {
    return std::pair(a->ProvinceIndex, a->SourceSlot) < std::pair(b->ProvinceIndex, b->SourceSlot);
  });

  VuldoWorldMapSourceCatalogV01 catalog;
  catalog.Schema = VuldoWorldMapSourceCatalogBuilderV01::SchemaId;
  catalog.Result = "PASS";
  catalog.CatalogBuilderId = ProductionCatalogBuilderId;
  catalog.GlobalQdaSha256 = source_catalog.GlobalQdaSha256;
  // A set, because many settlements share a family; its size becomes FamilyCount, which is at most
  // three here since MapFamilyForClass knows three families.
  std::set<std::string, OrdinalLess> families;
  for (const auto* plan : plans) {
    const auto found = records.find(plan->BaseMifName);
    RequireData(found != records.end() && found->second->MifSha256 == plan->BaseMifSha256 &&
                    found->second->SourceRecordId == plan->BaseSourceRecordId,
                "Settlement base MIF does not resolve to the canonical source catalog: {}.", plan->MapId);
    catalog.Records.push_back(ExteriorRecord(*plan, *found->second, "."));
    families.insert(catalog.Records.back().MapFamily);
  }
  // Every record made by ExteriorRecord is a fixed map, so both counts are equal and there are no
  // templates.
  catalog.SourceRecordCount = static_cast<std::int32_t>(catalog.Records.size());
  catalog.FixedMapCount = catalog.SourceRecordCount;
  catalog.TemplateCount = 0;
  catalog.FamilyCount = static_cast<std::int32_t>(families.size());
  catalog.Validate();
  // Checks that no active settlement was lost or added on the way and that each record's arrival
  // anchor belongs to its own map.
  bool arrivals = catalog.SourceRecordCount == settlement_catalog.ActivePlanCount;
  for (const auto& record : catalog.Records)
    arrivals = arrivals && record.PlayerStartAnchorId == record.MapId + ":arrival:WORLD_TRAVEL";
  RequireData(arrivals,
              "Settlement production-map catalog failed its location and arrival denominator invariant.");
  return catalog;
}

}  // namespace vuldo::VuldoSettlementLocationCompilerV01
