/*
 * Compiles one fixed story dungeon from its MIF record in two guarded stages.
 * BuildProductionCatalog checks the source record and its stair markers against expected counts,
 * then turns a copy of the record into a one-record catalog. CompileCastrelPalace imports that
 * record and passes the result through ValidateCompiledPackage before a manifest is built. A
 * mismatch in either stage stops the compile through a Require call, so no partial package is
 * returned. IsCinderStoneAnchor stands apart and tests plain values against the artifact's place.
 */
#include "maps/dungeons/quest_palace.h"

#include <algorithm>
#include <vector>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/case.h"
#include "maps/dungeons/story_binder.h"
#include "maps/import/importer.h"
#include "maps/model/encounter_environment.h"
#include "maps/providers/level_transition_markers.h"
#include "maps/providers/manifest.h"
#include "maps/providers/source_catalog_builder.h"
#include "source/archive/source_session.h"
#include "source/executable/creature_table.h"

namespace vuldo::VuldoQuestPalaceMapCompilerV01 {
namespace {

namespace Markers = VuldoFixedMapLevelTransitionCompilerV01;

constexpr std::string_view StartLevelId = "VULDO-MAP-QUEST-CASTREL-PALACE-V01:L000";
// These record ids are compared exactly, including case, and each is looked up in a different
// anchor list of the package: quest, monster spawn and item.
constexpr std::string_view ArtifactRecord = "FIREGEM.DFA#flat:47";
constexpr std::string_view VillainRecord = "KMORVEK#flat:48";
constexpr std::string_view KeyRecord = "KEY.IMG#flat:5";
constexpr std::string_view VillainTemplate = VuldoCreatureTable::VillainActorTemplateId;

// Scans the whole list instead of stopping at the first match, so that a duplicate fails as surely
// as a missing record. The reference returned points into `records` and lives only as long as that
// vector is left unchanged.
template <class Predicate>
const VuldoWorldMapSourceRecordV01& Single(const std::vector<VuldoWorldMapSourceRecordV01>& records,
                                           Predicate&& predicate, std::string_view what) {
  const VuldoWorldMapSourceRecordV01* found = nullptr;
  for (const auto& record : records) {
    if (!predicate(record)) continue;
    RequireOperation(found == nullptr, "{} is repeated.", what);
    found = &record;
  }
  RequireOperation(found != nullptr, "{} is missing.", what);
  return *found;
}

// Counts matches on any level and leaves the position to the caller: a second anchor with the same
// record id fails here even if it lies on another level.
const VuldoNormalizedAnchor& SingleAnchor(const std::vector<VuldoNormalizedAnchor>& anchors,
                                          std::string_view source_record, std::string_view what) {
  const VuldoNormalizedAnchor* found = nullptr;
  for (const auto& anchor : anchors) {
    if (anchor.SourceRecordId != source_record) continue;
    RequireOperation(found == nullptr, "Castrel Palace {} anchor is repeated.", what);
    found = &anchor;
  }
  RequireOperation(found != nullptr, "Castrel Palace {} anchor is missing.", what);
  return *found;
}

// The final level is part of the test, so the right cell and entity index on another level do not
// match.
bool At(const VuldoNormalizedAnchor& anchor, std::int32_t x, std::int32_t y, std::int32_t entity_index) {
  return anchor.LevelId == FinalLevelId && anchor.X == x && anchor.Y == y &&
         anchor.OriginalEntityIndex == entity_index;
}

}  // namespace

// `session` may be null, in which case the root comparison and both validity checks are skipped.
// With a session, those checks bracket the work: one before the catalog is read and one after the
// result is complete.
VuldoWorldMapSourceCatalogV01 BuildProductionCatalog(const std::filesystem::path& source_directory,
                                                     const VuldoWorldMapSourceCatalogV01& source_catalog,
                                                     const IVuldoSourceSession* session,
                                                     std::string_view expected_caspal_sha256) {
  if (session) {
    RequireData(EqualsIgnoreCase(FullPath(source_directory).string(), session->RootPath()),
                "Castrel Palace session root does not match the requested source root.");
    session->VerifyStillValid();
  }
  source_catalog.Validate();
  // The name match ignores case, so records named CASPAL.MIF and caspal.mif would count as two and
  // be refused as repeated.
  const auto& record = Single(
      source_catalog.Records, [](const auto& r) { return EqualsIgnoreCase(r.MifName, SourceMifName); },
      "The CASPAL.MIF source record");
  // The digest ties the fixed coordinates and counts used in this compiler to one exact map file.
  // There must also be one INF source for each expected level.
  RequireData(record.MifSha256 == expected_caspal_sha256 && record.Levels.size() == ExpectedLevelCount &&
                  record.InfSources.size() == ExpectedLevelCount,
              "Castrel Palace source identity or level denominator changed.");

  const Markers::MarkerIdentity identity{std::string(MapId), std::string(LocationId),
                                         std::string(SourceMifName)};
  // The markers are built from the untouched source record but carry the palace's own map and
  // location ids, the same map id that the transition rules below are made with.
  const auto markers = Markers::BuildSingleMapRuntimeMarkers(source_directory, source_catalog, record,
                                                             identity, session, false);
  // Narrows the count to 32 bits so that it compares with the signed expected constants without a
  // sign mismatch.
  const auto count = [&](auto&& predicate) {
    return static_cast<std::int32_t>(std::count_if(markers.begin(), markers.end(), predicate));
  };
  const auto valid = [](const auto& m) { return m.Disposition == Markers::ValidDisposition; };
  // The total alone would not notice a marker that moved from valid to boundary-blocked, so each
  // disposition is counted too. The two reciprocity policies are counted among valid markers only;
  // a blocked marker with either policy adds nothing to them.
  const bool denominators =
      static_cast<std::int32_t>(markers.size()) == ExpectedSourceMarkerCount &&
      count(valid) == ExpectedValidTransitionCount &&
      count([](const auto& m) { return m.Disposition == Markers::BoundaryBlockedDisposition; }) ==
          ExpectedBoundaryMarkerCount &&
      count([&](const auto& m) { return valid(m) && m.ReciprocityPolicy == "RECIPROCAL_MARKER_REQUIRED"; }) ==
          ExpectedReciprocalMarkerCount &&
      count([&](const auto& m) { return valid(m) && m.ReciprocityPolicy == "SOURCE_VALID_ONE_WAY"; }) ==
          ExpectedSourceValidOneWayCount;
  RequireData(denominators, "Castrel Palace source transition denominator changed.");

  // Works on a copy, because `record` refers into the caller's catalog, which must stay as it was.
  // Fields not set below, such as the levels and INF sources, carry over from the source.
  VuldoWorldMapSourceRecordV01 palace = record;
  // The suffix keeps the derived record's id distinct from the id of the record it came from.
  palace.SourceRecordId = record.SourceRecordId + ":QUEST-CASTREL-PALACE-V01";
  palace.MapId = MapId;
  palace.LocationId = LocationId;
  palace.DisplayName = "Castrel Palace — MAIN QUEST";
  palace.MapFamily = "FIXED_STORY_DUNGEON";
  palace.SourceKind = "FIXED_MAP";
  palace.SourceDisposition = "SOURCE_ACTIVE_REQUIRED";
  palace.PackageVersion = "V01_QUEST_CASTREL_PALACE_SOURCE_EXACT";
  palace.LocationBindingDisposition = "QUEST_OWNED_CASTREL_PALACE";
  // Every stair is a valid level change here, so the story dungeons' rules serve as they are.
  palace.TransitionRules = VuldoWorldDungeonLocationCompilerV01::StoryTransitionRules(MapId, markers);
  palace.RequirePlayerStart = true;
  palace.RequiredTransitionKinds = {"LEVEL_DOWN", "LEVEL_UP"};
  palace.TransitionCertification = "PASS_EXECUTABLE_BACKED_FORWARD_COLLISION_LEVEL_TRANSITIONS";
  // ValidateCompiledPackage looks for this same anchor id, and likewise for the map id, family,
  // source kind and loot table set here. A change to one of the literals must be made in both
  // places.
  palace.PlayerStartAnchorId = PlayerArrivalAnchorId;
  palace.PreservePlayerStartSubcell = true;
  palace.LootTableReference = LootTableReference;
  palace.EncounterEnvironmentProfile = VuldoNormalizedEncounterEnvironmentProfilesV01::FixedDungeonMode2();

  VuldoWorldMapSourceCatalogV01 catalog;
  catalog.Schema = "VULDO_WORLD_MAP_SOURCE_CATALOG_V01";
  catalog.Result = "PASS";
  catalog.CatalogBuilderId = CompilerId;
  catalog.GlobalQdaSha256 = source_catalog.GlobalQdaSha256;
  // The three counts describe the single record stored below and are set before Validate is
  // called.
  catalog.SourceRecordCount = 1;
  catalog.FixedMapCount = 1;
  catalog.FamilyCount = 1;
  catalog.Records = {std::move(palace)};
  catalog.Validate();
  if (session) session->VerifyStillValid();
  return catalog;
}

// Checks the imported result, not the source: the importer must have kept the identity and
// produced as many transitions as there were valid markers.
void ValidateCompiledPackage(const VuldoNormalizedMapPackage& package) {
  const auto& identity = package.Identity;
  RequireData(identity.MapId == MapId && identity.SourceKind == "FIXED_MAP" &&
                  identity.MapFamily == "FIXED_STORY_DUNGEON" &&
                  identity.LootTableReference == LootTableReference &&
                  package.Levels.size() == ExpectedLevelCount &&
                  package.LevelTransitions().size() == static_cast<std::size_t>(ExpectedValidTransitionCount),
              "Compiled Castrel Palace package identity is invalid.");
  // This must come before front(), which is undefined on an empty vector.
  RequireOperation(package.PlayerStartAnchors.size() == 1, "Castrel Palace needs exactly one player start.");
  const auto& start = package.PlayerStartAnchors.front();
  RequireData(start.AnchorId == PlayerArrivalAnchorId && start.LevelId == StartLevelId && start.X == 23 &&
                  start.Y == 47,
              "Castrel Palace source start anchor changed.");
  const auto& artifact = SingleAnchor(package.QuestAnchors, ArtifactRecord, "artifact");
  const auto& villain = SingleAnchor(package.MonsterSpawnAnchors, VillainRecord, "villain");
  const auto& key = SingleAnchor(package.ItemAnchors, KeyRecord, "key");
  // The numbers are cell X, cell Y and entity index, so the artifact must be entity 13 at cell
  // (20, 24) of the final level. Its light intensity and the villain's actor template are checked
  // as well, since a correct position does not prove either.
  RequireData(At(artifact, 20, 24, 13) && artifact.SourceLightIntensity == 5 && At(villain, 23, 28, 73) &&
                  villain.EntityTemplateId == VillainTemplate && At(key, 26, 25, 1),
              "Castrel Palace Cinder Stone/Kessok/key source anchors changed.");
}

// Answers false on a mismatch instead of failing, so it can be asked about any anchor: entity 13
// at (20, 24) on the final level passes, the same entity at (20, 25) does not. The cell and entity
// numbers repeat those in ValidateCompiledPackage and must change with them.
bool IsCinderStoneAnchor(std::string_view map_id, std::string_view level_id, std::int32_t level_index,
                         std::int32_t cell_x, std::int32_t cell_y, std::int32_t source_entity_index,
                         std::string_view source_record_id) {
  return map_id == MapId && level_id == FinalLevelId && level_index == FinalLevelIndex && cell_x == 20 &&
         cell_y == 24 && source_entity_index == 13 && source_record_id == ArtifactRecord;
}

VuldoCompiledMapPackageV01 CompileCastrelPalace(const IVuldoSourceSession& session,
                                                std::string_view expected_caspal_sha256) {
  const std::vector<std::string> names = {std::string(SourceMifName)};
  const auto source = VuldoWorldMapSourceCatalogBuilderV01::BuildSelectedFromSession(session, names);
  const auto catalog = BuildProductionCatalog(session.RootPath(), source, &session, expected_caspal_sha256);
  // Refers into `catalog`, which therefore has to outlive both the import request and the manifest
  // step. Validation in BuildProductionCatalog leaves exactly one record to take.
  const auto& descriptor = catalog.Records.front();
  const auto request =
      VuldoWorldMapSourceCatalogBuilderV01::ToImportRequest(catalog, descriptor, session.RootPath());
  auto package = VuldoNormalizedMapImporterV02::ImportFromSession(request, &session);
  // Runs before the manifest is built, so a package with a wrong identity or a moved anchor never
  // gets one.
  ValidateCompiledPackage(package);
  auto manifest = VuldoMapPackageCompilerV02::BuildRuntimeManifest(descriptor, package);
  return {std::move(package), std::move(manifest)};
}

}  // namespace vuldo::VuldoQuestPalaceMapCompilerV01
