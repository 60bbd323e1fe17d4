/*
 * Turns the short starting-dungeon request into the general importer's request and hands it on.
 * ToGenericRequest copies the caller's folder, map id, file names and expected hashes and fills in
 * everything else with constants, the classification and the gate rule. Import and
 * ImportFromSession both go through it, so the two routes run under identical rules and differ
 * only in where the files come from. WriteArtifacts takes a finished package and adds just the
 * fixed file names.
 */
#include "maps/import/starting_dungeon.h"

#include <vector>

#include "maps/import/importer.h"
#include "maps/model/encounter_environment.h"
#include "maps/model/population_source_registry.h"
#include "maps/model/provenance_texts.h"
#include "maps/state/shift_gate.h"
#include "source/maps/loot_table_identity.h"

namespace vuldo::StartingDungeonNormalizedMapImporter {

std::span<const std::string> MonsterAssetIds() {
  // Built once, on the first call, in registry order; initialisation of a local static is
  // thread-safe. The returned span points into this vector, which is never changed afterwards, so
  // it stays valid until static destruction at program exit.
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> out;
    for (const VuldoPopulationSourceBindingV02& binding :
         VuldoPopulationSourceRegistryV02::MonsterBindings()) {
      out.push_back(binding.SourceAssetId);
    }
    return out;
  }();
  return ids;
}

VuldoNormalizedEntityClassificationProfile ClassicEntityClassification(bool starting_dungeon) {
  const auto monsters = MonsterAssetIds();
  VuldoNormalizedEntityClassificationProfile profile;
  // Copied, so the profile owns its names and a caller may edit them without touching the shared
  // list.
  profile.MonsterAssetIds = {monsters.begin(), monsters.end()};
  profile.LootAssetIds = {"EQUIPMEN.IMG"};
  profile.LootFilenameFragments = {"TREASRE", "CHEST"};
  // Reads the monster list filled in above, so that assignment must come first. With true the
  // result is RAT.DFA alone, while MonsterAssetIds still names every creature: the others are
  // still classified as monsters but are not eligible at run time.
  profile.RuntimeEligibleAssetIds =
      starting_dungeon ? std::vector<std::string>{"RAT.DFA"} : profile.MonsterAssetIds;
  return profile;
}

const VuldoNormalizedMapArtifactNaming& ArtifactNaming() {
  // One shared constant, so the returned reference stays valid between calls.
  static const VuldoNormalizedMapArtifactNaming naming{
      .SourceDescriptorFilename = "STARTING_DUNGEON_SOURCE_DESCRIPTOR_V01.json",
      .NormalizedMapFilename = "STARTING_DUNGEON_NORMALIZED_MAP_V01.json",
      .CellRegistryFilename = "STARTING_DUNGEON_CELL_REGISTRY_V01.jsonl",
      .TopologyGraphFilename = "STARTING_DUNGEON_TOPOLOGY_GRAPH_V01.json",
      .SurfaceBindingsFilename = "STARTING_DUNGEON_SURFACE_BINDINGS_V01.jsonl",
      .DoorRegistryFilename = "STARTING_DUNGEON_DOOR_REGISTRY_V01.jsonl",
      .TransitionRegistryFilename = "STARTING_DUNGEON_TRANSITION_REGISTRY_V01.json",
      .RuntimeAnchorsFilename = "STARTING_DUNGEON_RUNTIME_ANCHORS_V01.jsonl",
      .UnresolvedFieldsFilename = "STARTING_DUNGEON_UNRESOLVED_FIELDS_V01.jsonl"};
  return naming;
}

VuldoNormalizedTransitionRule GateTransitionRule() {
  return {.SourceAssetId = "GATE.IMG",
          .Kind = "DUNGEON_EXIT",
          .DestinationId = std::string(VuldoStartingDungeonShiftGateIdentityV01::DestinationAlgorithmId),
          .Authority = std::string(MapProvenanceTexts::StartingDungeonGate)};
}

VuldoNormalizedMapImportRequestV02 ToGenericRequest(const VuldoNormalizedMapImportRequest& request) {
  VuldoNormalizedMapImportRequestV02 out;
  out.VuldoDirectory = request.VuldoDirectory;
  out.MapId = request.MapId;
  out.DisplayName = "Vuldo Starting Dungeon \u2014 Importer Validation V01";
  out.PackageVersion = "V02_PRESENTATION_EXTENSION";
  out.MifName = request.MifName;
  out.ExpectedMifSha256 = request.ExpectedMifSha256;
  out.ExpectedGlobalQdaSha256 = request.ExpectedGlobalQdaSha256;
  // A single INF, whose name and expected hash both come from the caller.
  // RequireReferencedInfoCoverage rejects a map whose levels name an INF that was not supplied, so
  // this one must serve every level.
  out.InfSources = {{request.ExpectedInfName, request.ExpectedInfSha256, "SUPPORTING_TABLE"}};
  out.EntityClassification = ClassicEntityClassification(true);
  // The only transition rule. Its Kind, DUNGEON_EXIT, is the same text that
  // RequiredTransitionKinds lists below; change the two together, or the required kind no longer
  // has a rule that produces it.
  out.TransitionRules = {GateTransitionRule()};
  out.SourceKind = "FIXED_MAP";
  out.MapFamily = "FIXED_STARTING_DUNGEON";
  out.LootTableReference = std::string(VuldoLootTableIdentityV02::DungeonTableId);
  out.EncounterEnvironmentProfile = VuldoNormalizedEncounterEnvironmentProfilesV01::FixedDungeonMode2();
  out.RequirePlayerStart = true;
  out.PreservePlayerStartSubcell = true;
  out.RequiredTransitionKinds = {"DUNGEON_EXIT"};
  out.TransitionCertification = "PASS_SHIFT_GATE_DESTINATION_ALGORITHM_RESOLVED";
  return out;
}

VuldoNormalizedMapPackage Import(const VuldoNormalizedMapImportRequest& request) {
  return VuldoNormalizedMapImporterV02::Import(ToGenericRequest(request));
}

VuldoNormalizedMapPackage ImportFromSession(const VuldoNormalizedMapImportRequest& request,
                                            const IVuldoSourceSession* source_session) {
  // The session pointer is passed on as it came, null included; nothing is checked here.
  return VuldoNormalizedMapImporterV02::ImportFromSession(ToGenericRequest(request), source_session);
}

VuldoNormalizedMapArtifactSet WriteArtifacts(const VuldoNormalizedMapPackage& package,
                                             std::string_view output_directory) {
  return VuldoNormalizedMapImporterV02::WriteArtifacts(package, output_directory, ArtifactNaming());
}

}  // namespace vuldo::StartingDungeonNormalizedMapImporter
