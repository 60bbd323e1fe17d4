/*
 * Ties the procedural dungeons of the world map to the random-dungeon base and room template
 * records, and derives from each binding a map record and a composition request. There are two
 * routes: one binds all matching locations of CITYDATA.65 into a registry, from which a catalog
 * and single requests are built later; the other takes one map id and an open session and produces
 * everything at once. Both go through the same binding, record and request functions, so a
 * location gets the same seed and level plan either way, given the same override state.
 */
#include "maps/dungeons/procedural_binder.h"

#include <algorithm>
#include <vector>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/dungeons/random_dungeon_generator.h"
#include "maps/model/encounter_environment.h"
#include "maps/providers/source_catalog_builder.h"
#include "source/archive/file_provider.h"
#include "source/archive/source_session.h"
#include "source/world/city_data_decoder.h"

namespace vuldo::VuldoWorldDungeonLocationCompilerV01 {
namespace {

// Stored as text in each generated record, beside the matching certification; nothing here
// computes a heading from it.
constexpr std::string_view PlayerStartFacingAuthority =
    "classic world map entry: the player keeps the heading held before the journey";

// Finds a record by MIF name, ignoring case. The scan goes on after a hit so that a second match
// is an error instead of the first one winning silently. The result points into `catalog`, which
// must outlive it.
const VuldoWorldMapSourceRecordV01& OneRecordNamed(const VuldoWorldMapSourceCatalogV01& catalog,
                                                   std::string_view mif_name) {
  const VuldoWorldMapSourceRecordV01* found = nullptr;
  for (const auto& record : catalog.Records) {
    if (!EqualsIgnoreCase(record.MifName, mif_name)) continue;
    RequireOperation(found == nullptr, "Source catalog holds {} twice.", mif_name);
    found = &record;
  }
  RequireOperation(found != nullptr, "Source catalog lacks {}.", mif_name);
  return *found;
}

// Same one-and-only-one rule as for records, applied to the INF entries of the room template. The
// result points into `template_record`.
const VuldoNormalizedSourceExpectation& OneInfo(const VuldoWorldMapSourceRecordV01& template_record) {
  const VuldoNormalizedSourceExpectation* found = nullptr;
  for (const auto& info : template_record.InfSources) {
    if (!EqualsIgnoreCase(info.Filename, ProceduralInfoName)) continue;
    RequireOperation(found == nullptr, "The room template set names RD1.INF twice.");
    found = &info;
  }
  RequireOperation(found != nullptr, "The room template set names no RD1.INF.");
  return *found;
}

// Checks each record for its own family, so passing the base and the room set in swapped order
// fails as surely as passing an ordinary map.
bool IsClassified(const VuldoWorldMapSourceRecordV01& base, const VuldoWorldMapSourceRecordV01& rooms) {
  return base.SourceKind == "SOURCE_TEMPLATE" && rooms.SourceKind == "SOURCE_TEMPLATE" &&
         base.MapFamily == "RANDOM_DUNGEON_COMPOSITION_BASE" && rooms.MapFamily == "RANDOM_DUNGEON_ROOM_SET";
}

// Numbers are padded to at least two digits: province 3, slot 7 ends in P03-S07. The id becomes
// part of the generated record's id and is a lookup key for composition requests.
std::string BindingId(std::int32_t province, std::int32_t slot) {
  return fmt::format("VULDO-PROCEDURAL-DUNGEON-BINDING-P{:02}-S{:02}", province, slot);
}

// Values are matched to the binding's fields by position, so the order here must follow the
// struct; two neighbouring strings, such as the two record ids, could be swapped without a compile
// error. The seed is computed from the province and the world coordinates, not from the slot, so
// it can be recomputed from the location alone.
VuldoProceduralDungeonLocationBindingV01 BindLocation(const VuldoWorldLocationDefinitionV02& location,
                                                      const VuldoWorldMapSourceRecordV01& base,
                                                      const VuldoWorldMapSourceRecordV01& rooms) {
  return {BindingId(location.ProvinceIndex, location.SourceSlot),
          base.SourceRecordId,
          rooms.SourceRecordId,
          location.ProvinceIndex,
          location.ProvinceId,
          location.SourceSlot,
          location.LocationId,
          location.SourceName,
          location.WorldX,
          location.WorldY,
          location.AuthoredFlags,
          ComputeProceduralDungeonSeed(location.ProvinceIndex, location.WorldX, location.WorldY),
          location.DestinationMapId,
          location.ArrivalAnchorId,
          false,
          std::string(ProceduralSeedAuthority),
          std::string(DirectWorldFootprintAuthority),
          std::string(SessionFourLevelOverrideAuthority)};
}

// Turns the override flag into the text that accompanies it. Both the level plan and the request
// take the pair from here, which keeps flag and text in agreement.
std::string_view OverrideAuthority(bool forced) {
  return forced ? VuldoRandomDungeonMapCompositorV01::FourLevelOverrideAuthority
                : VuldoRandomDungeonMapCompositorV01::NotApplicableAuthority;
}

// Both the record id and the MIF name have to match. A record with the right id but a different
// MIF name is passed over, and so ends in the "lacks" error.
const VuldoWorldMapSourceRecordV01& OneRecord(const VuldoWorldMapSourceCatalogV01& catalog,
                                              std::string_view source_record_id, std::string_view mif_name) {
  const VuldoWorldMapSourceRecordV01* found = nullptr;
  for (const auto& record : catalog.Records) {
    if (record.SourceRecordId != source_record_id || !EqualsIgnoreCase(record.MifName, mif_name)) continue;
    RequireOperation(found == nullptr, "Source catalog holds {} twice.", source_record_id);
    found = &record;
  }
  RequireOperation(found != nullptr, "Source catalog lacks {} as {}.", source_record_id, mif_name);
  return *found;
}

}  // namespace

// Reads the folder afresh, proves the identity of CITYDATA.65 before decoding it, and returns
// bindings sorted by province and slot. Any mismatch stops the whole build; no partial registry is
// returned.
VuldoProceduralDungeonLocationBindingRegistryV01 BuildProceduralDungeonBindingRegistry(
    const std::filesystem::path& vuldo_directory, const VuldoWorldMapSourceCatalogV01& source_catalog,
    std::string_view expected_city_data_sha256) {
  RequireArgument(!IsBlank(vuldo_directory.string()), "vuldoDirectory", "Vuldo directory is required.");
  source_catalog.Validate();
  const auto provider = VuldoFileProvider::Open(std::filesystem::absolute(vuldo_directory));
  const VuldoFileBlob city_data = provider->ReadAllBytes("CITYDATA.65");
  const std::string digest = Sha256HexLower(city_data.View());
  // The computed digest is lower case, so the expected one is lowered first and may be given in
  // either case.
  RequireData(digest == ToLower(expected_city_data_sha256), "CITYDATA.65 identity mismatch: {}", digest);
  const auto& base = OneRecordNamed(source_catalog, ProceduralBaseMifName);
  const auto& rooms = OneRecordNamed(source_catalog, ProceduralTemplateMifName);
  const auto& info = OneInfo(rooms);
  RequireData(IsClassified(base, rooms), "Random-dungeon base/template source classification is invalid.");

  // `kept` holds pointers into this result, so it has to stay alive and unmodified until the
  // bindings are made.
  const auto locations = VuldoCityData65DecoderV01::Decode(city_data.View(), digest);
  std::vector<const VuldoWorldLocationDefinitionV02*> kept;
  // This filter only selects candidates; a location that fails it is skipped quietly. Both slot
  // limits are inclusive.
  for (const auto& location : locations.Locations)
    if (!location.IsBootstrapLocation && location.Active() &&
        location.LocationClass == VuldoWorldLocationClassV02::DungeonOrSpecial &&
        location.SourceSlot >= ProceduralSlotMinimum && location.SourceSlot <= ProceduralSlotMaximum)
      kept.push_back(&location);
  // Province first, then slot: P01-S40 comes before P02-S35. The registry's order therefore
  // doesn't depend on the order in which the decoder lists locations.
  std::sort(kept.begin(), kept.end(), [](const auto* a, const auto* b) {
    return std::pair(a->ProvinceIndex, a->SourceSlot) < std::pair(b->ProvinceIndex, b->SourceSlot);
  });
  // The count starts at 0 and is set once the bindings are in, before validation.
  VuldoProceduralDungeonLocationBindingRegistryV01 registry{std::string(ProceduralBindingSchema),
                                                            "PASS",
                                                            std::string(CompilerId),
                                                            digest,
                                                            source_catalog.GlobalQdaSha256,
                                                            base.MifSha256,
                                                            rooms.MifSha256,
                                                            info.Sha256,
                                                            0,
                                                            {}};
  for (const auto* location : kept) {
    // A location that passed the filter but has a name, carries authored flags or isn't a
    // hidden-coordinate candidate is an error, not a skip, because its class and slot already
    // claim it as a procedural dungeon.
    RequireData(
        location->HiddenCoordinateCandidate && location->SourceName.empty() && location->AuthoredFlags == 0,
        "CITYDATA.65 procedural-dungeon identity mismatch at P{:02}-S{:02}.", location->ProvinceIndex,
        location->SourceSlot);
    registry.Bindings.push_back(BindLocation(*location, base, rooms));
  }
  registry.BindingCount = static_cast<std::int32_t>(registry.Bindings.size());
  registry.Validate(digest);
  return registry;
}

// Makes one record per binding. All three inputs are validated first, and the new catalog is
// validated before it is returned.
VuldoWorldMapSourceCatalogV01 BuildProceduralDungeonProductionCatalog(
    const VuldoProceduralDungeonLocationBindingRegistryV01& registry,
    const VuldoWorldMapSourceCatalogV01& source_catalog, std::string_view expected_city_data_sha256,
    const VuldoProceduralDungeonFourLevelOverrideStateV01& state) {
  registry.Validate(expected_city_data_sha256);
  source_catalog.Validate();
  state.Validate();
  // Bindings made against one GLOBAL.QDA must not be combined with records from another.
  RequireData(registry.GlobalQdaSha256 == source_catalog.GlobalQdaSha256,
              "Procedural-dungeon bindings and source catalog do not share one GLOBAL.QDA identity.");
  // The base record of the first binding serves for all of them. `front()` needs a registry with
  // at least one binding.
  const auto& base =
      OneRecord(source_catalog, registry.Bindings.front().BaseSourceRecordId, ProceduralBaseMifName);
  // Rebuilt from the hash kept in the registry, so the room template record needn't be looked up
  // here.
  const VuldoNormalizedSourceExpectation info{std::string(ProceduralInfoName), registry.InfoSha256,
                                              "SUPPORTING_TABLE"};
  // Sorted on a copy, since the registry is const and its own order must stay as it is.
  auto bindings = registry.Bindings;
  std::sort(bindings.begin(), bindings.end(), [](const auto& a, const auto& b) {
    return std::pair(a.ProvinceIndex, a.SourceSlot) < std::pair(b.ProvinceIndex, b.SourceSlot);
  });
  VuldoWorldMapSourceCatalogV01 catalog{std::string(VuldoWorldMapSourceCatalogBuilderV01::SchemaId),
                                        "PASS",
                                        std::string(CompilerId),
                                        source_catalog.GlobalQdaSha256,
                                        0,
                                        0,
                                        0,
                                        1,
                                        {}};
  for (const auto& binding : bindings)
    catalog.Records.push_back(BuildProceduralDungeonRecord(binding, base, info, state));
  // Each generated record counts as a template: three bindings give 3 for both totals. They must
  // be set before `Validate`.
  catalog.SourceRecordCount = static_cast<std::int32_t>(catalog.Records.size());
  catalog.TemplateCount = catalog.SourceRecordCount;
  catalog.Validate();
  return catalog;
}

// Makes the request for one binding, after proving that the binding belongs to the registry and
// that the registry belongs to the catalog.
VuldoRandomDungeonCompositionRequestV01 BuildProceduralDungeonCompositionRequest(
    const VuldoProceduralDungeonLocationBindingV01& binding,
    const VuldoProceduralDungeonLocationBindingRegistryV01& registry,
    const VuldoWorldMapSourceCatalogV01& source_catalog, std::string_view expected_city_data_sha256,
    const VuldoProceduralDungeonFourLevelOverrideStateV01& state) {
  registry.Validate(expected_city_data_sha256);
  source_catalog.Validate();
  state.Validate();
  // The search uses the three ids alone, so that a binding with known ids but altered contents is
  // told apart from one that is absent.
  const VuldoProceduralDungeonLocationBindingV01* owned = nullptr;
  for (const auto& candidate : registry.Bindings) {
    if (candidate.BindingId != binding.BindingId || candidate.LocationId != binding.LocationId ||
        candidate.DestinationMapId != binding.DestinationMapId)
      continue;
    RequireOperation(owned == nullptr, "The registry holds {} twice.", binding.BindingId);
    owned = &candidate;
  }
  RequireOperation(owned != nullptr, "The registry lacks {}.", binding.BindingId);
  // Compares the whole binding. A changed seed, for example, passes the id search and is caught
  // here.
  RequireData(*owned == binding,
              "Procedural-dungeon binding is not byte-for-byte owned by the selected registry.");
  const auto& base = OneRecord(source_catalog, binding.BaseSourceRecordId, ProceduralBaseMifName);
  const auto& rooms = OneRecord(source_catalog, binding.TemplateSourceRecordId, ProceduralTemplateMifName);
  const auto& info = OneInfo(rooms);
  // Matching record ids don't show that the contents match, so the three file hashes are compared
  // with those the registry was built from.
  RequireData(base.MifSha256 == registry.BaseMifSha256 && rooms.MifSha256 == registry.TemplateMifSha256 &&
                  info.Sha256 == registry.InfoSha256,
              "Procedural-dungeon binding source hashes do not match the selected catalog.");
  return BuildProceduralRequest(binding, base, rooms, info, state);
}

// Runs the level plan for the binding and describes its outcome on a copy of the base record. The
// plan itself isn't kept; only its level count and active size reach the record.
VuldoWorldMapSourceRecordV01 BuildProceduralDungeonRecord(
    const VuldoProceduralDungeonLocationBindingV01& binding, const VuldoWorldMapSourceRecordV01& base_record,
    const VuldoNormalizedSourceExpectation& info,
    const VuldoProceduralDungeonFourLevelOverrideStateV01& state) {
  const bool forced = ResolveFourLevelOverride(binding, state);
  const auto plan = VuldoRandomDungeonMapCompositorV01::GeneratePlan(
      binding.InitialRngState, binding.HasSecondBlockRow, forced, OverrideAuthority(forced));
  // Fields not assigned below keep the base record's values, among them the MIF name and hash. A
  // new field in the record type would be inherited the same way.
  VuldoWorldMapSourceRecordV01 record = base_record;
  record.SourceRecordId = base_record.SourceRecordId + ":GENERATED:" + binding.BindingId;
  record.MapId = binding.DestinationMapId;
  record.LocationId = binding.LocationId;
  record.DisplayName =
      fmt::format("Vuldo Procedural Dungeon P{:02} S{:02}", binding.ProvinceIndex, binding.SourceSlot);
  record.MapFamily = "RANDOM_DUNGEON_INSTANCE";
  record.SourceKind = "PROCEDURAL_MAP_INSTANCE";
  record.EncounterEnvironmentProfile = VuldoNormalizedEncounterEnvironmentProfilesV01::DungeonMode3();
  record.SourceDisposition = "SOURCE_PROCEDURAL_GENERATOR_REQUIRED";
  record.PackageVersion = "V03_PROCEDURAL_RANDOM_DUNGEON_WORLD_BOUND_ARRIVAL";
  record.LocationBindingDisposition = std::string(ProceduralLocationBindingDisposition);
  record.InfSources = {info};
  record.Levels.clear();
  // Levels are numbered from 0 and share one size and one INF: a plan of four levels gives 0 to 3.
  for (std::int32_t level = 0; level < plan.LevelCount; ++level)
    record.Levels.push_back({level, plan.ActiveWidth, plan.ActiveHeight, {std::string(ProceduralInfoName)}});
  record.TransitionRules.clear();
  record.RequirePlayerStart = true;
  // A one-level dungeon has no stairs to require, only the exit. From two levels up, both stair
  // kinds are required as well.
  record.RequiredTransitionKinds = plan.LevelCount < 2
                                       ? std::vector<std::string>{"DUNGEON_EXIT"}
                                       : std::vector<std::string>{"LEVEL_UP", "LEVEL_DOWN", "DUNGEON_EXIT"};
  record.TransitionCertification = "PASS_SOURCE_GENERATED_LEVEL_CONNECTORS_AND_WORLD_EXIT";
  record.PlayerStartAnchorId = binding.ArrivalAnchorId;
  record.PreservePlayerStartSubcell = true;
  record.PlayerStartFacingAuthority = std::string(PlayerStartFacingAuthority);
  record.PlayerStartFacingCertification = "PASS_POSITION_SESSION_HEADING_CAPTURE_RESTORE";
  record.AllowImplicitSingleLevelAsConcreteLocation = false;
  return record;
}

// Carries the same seed, block-row flag and override that `BuildProceduralDungeonRecord` gives to
// `GeneratePlan`, so both must resolve the override from the same state. The values are matched to
// the request's fields by position.
VuldoRandomDungeonCompositionRequestV01 BuildProceduralRequest(
    const VuldoProceduralDungeonLocationBindingV01& binding, const VuldoWorldMapSourceRecordV01& base_record,
    const VuldoWorldMapSourceRecordV01& template_record, const VuldoNormalizedSourceExpectation& info,
    const VuldoProceduralDungeonFourLevelOverrideStateV01& state) {
  const bool forced = ResolveFourLevelOverride(binding, state);
  return {std::string(VuldoRandomDungeonMapCompositorV01::RequestSchema),
          binding.DestinationMapId,
          binding.LocationId,
          binding.ArrivalAnchorId,
          base_record.MifName,
          base_record.MifSha256,
          template_record.MifName,
          template_record.MifSha256,
          info.Filename,
          info.Sha256,
          binding.InitialRngState,
          binding.HasSecondBlockRow,
          forced,
          std::string(OverrideAuthority(forced))};
}

// Builds one dungeon from its map id without a binding registry. The checks that the registry
// route makes on a location are made here directly.
VuldoProceduralDungeonOnDemandSourceV01 BuildProceduralDungeonOnDemandSource(
    const IVuldoSourceSession& source_session, std::string_view map_id,
    std::string_view expected_city_data_sha256,
    const VuldoProceduralDungeonFourLevelOverrideStateV01& state) {
  // The parse result is tested first, as the numbers can only be read when there is one. Provinces
  // run from 0 to 8.
  const auto id = TryParseWorldBoundMapId(map_id);
  RequireData(id && id->ProvinceIndex >= 0 && id->ProvinceIndex <= 8 &&
                  id->SourceSlot >= ProceduralSlotMinimum && id->SourceSlot <= ProceduralSlotMaximum,
              "Procedural-dungeon on-demand map identity is invalid.");
  state.Validate();
  source_session.VerifyStillValid();

  const std::vector<std::string> names = {std::string(ProceduralBaseMifName),
                                          std::string(ProceduralTemplateMifName)};
  // `base`, `rooms` and `info` refer into `selected`, so it must not be moved or changed while
  // they are in use.
  auto selected = VuldoWorldMapSourceCatalogBuilderV01::BuildSelectedFromSession(source_session, names);
  const auto& base = OneRecordNamed(selected, ProceduralBaseMifName);
  const auto& rooms = OneRecordNamed(selected, ProceduralTemplateMifName);
  const auto& info = OneInfo(rooms);
  RequireData(IsClassified(base, rooms), "Random-dungeon selected source classification is invalid.");

  const VuldoFileBlob city_data = VuldoSourceSessionMapReadV01::OpenBlob(source_session, "CITYDATA.65");
  const std::string digest = Sha256HexLower(city_data.View());
  RequireData(digest == ToLower(expected_city_data_sha256), "CITYDATA.65 identity mismatch: {}", digest);
  const auto registry = VuldoCityData65DecoderV01::Decode(city_data.View(), digest);
  const VuldoWorldLocationDefinitionV02* location = nullptr;
  for (const auto& candidate : registry.Locations) {
    if (candidate.ProvinceIndex != id->ProvinceIndex || candidate.SourceSlot != id->SourceSlot) continue;
    RequireOperation(location == nullptr, "CITYDATA.65 holds P{:02}-S{:02} twice.", id->ProvinceIndex,
                     id->SourceSlot);
    location = &candidate;
  }
  RequireOperation(location != nullptr, "CITYDATA.65 lacks P{:02}-S{:02}.", id->ProvinceIndex,
                   id->SourceSlot);
  // Parsing yields only a province and a slot, so the location's own map id is also compared with
  // the full text that was asked for.
  RequireData(location->Active() && location->LocationClass == VuldoWorldLocationClassV02::DungeonOrSpecial &&
                  location->HiddenCoordinateCandidate && location->SourceName.empty() &&
                  location->AuthoredFlags == 0 && location->DestinationMapId == map_id,
              "CITYDATA.65 procedural identity mismatch at P{:02}-S{:02}.", id->ProvinceIndex,
              id->SourceSlot);

  auto binding = BindLocation(*location, base, rooms);
  auto descriptor = BuildProceduralDungeonRecord(binding, base, info, state);
  // The descriptor is copied into the catalog because it is also returned by itself.
  VuldoWorldMapSourceCatalogV01 production{std::string(VuldoWorldMapSourceCatalogBuilderV01::SchemaId),
                                           "PASS",
                                           std::string(OnDemandCatalogBuilderId),
                                           selected.GlobalQdaSha256,
                                           1,
                                           0,
                                           1,
                                           1,
                                           {descriptor}};
  production.Validate();
  auto request = BuildProceduralRequest(binding, base, rooms, info, state);
  // Checked again after the last read, so that a session that became invalid during the build
  // gives an error instead of a result.
  source_session.VerifyStillValid();
  // The moves come last, when nothing refers into `selected` any more.
  return {std::move(binding), std::move(selected), std::move(production), std::move(descriptor),
          std::move(request)};
}

}  // namespace vuldo::VuldoWorldDungeonLocationCompilerV01
