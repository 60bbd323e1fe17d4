#include "maps/dungeons/level_transition_registry.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/import/importer.h"
#include "maps/model/canonical_json.h"
#include "maps/model/provenance_texts.h"
#include "maps/providers/source_catalog_builder.h"

namespace vuldo {
namespace {

namespace Markers = VuldoFixedMapLevelTransitionCompilerV01;
using Audit = VuldoFixedMapLevelTransitionAuditRegistryV01;
using Registry = VuldoFixedMapLevelTransitionRuntimeRegistryV01;
using SourceMarker = VuldoFixedMapLevelTransitionSourceMarkerV01;
using RuntimeMarker = VuldoFixedMapLevelTransitionRuntimeMarkerV01;

constexpr std::string_view Reciprocal = "RECIPROCAL_MARKER_REQUIRED";
constexpr std::string_view OneWay = "SOURCE_VALID_ONE_WAY";
constexpr std::string_view BlockedPolicy = "NOT_APPLICABLE_BOUNDARY_BLOCKED";
constexpr std::string_view ForwardCollision = "FORWARD_COLLISION_SPECIAL_WALL";
constexpr std::string_view NotBound = "NOT_RUNTIME_BOUND";

template <class T, class Key>
bool AllDistinct(const std::vector<T>& items, Key&& key) {
  std::set<std::string> seen;
  for (const auto& item : items)
    if (!seen.insert(std::string(key(item))).second) return false;
  return true;
}

template <class T>
std::int32_t Count(const std::vector<T>& items, auto&& predicate) {
  return static_cast<std::int32_t>(std::count_if(items.begin(), items.end(), predicate));
}

std::vector<const VuldoFixedStoryLocationBindingV01*> InBindingOrder(
    const VuldoFixedStoryLocationBindingRegistryV01& bindings) {
  std::vector<const VuldoFixedStoryLocationBindingV01*> ordered;
  for (const auto& binding : bindings.Bindings) ordered.push_back(&binding);
  std::sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) {
    return std::tie(a->ProvinceIndex, a->SourceSlot) < std::tie(b->ProvinceIndex, b->SourceSlot);
  });
  return ordered;
}

const VuldoWorldMapSourceRecordV01& RecordOf(const VuldoWorldMapSourceCatalogV01& catalog,
                                             const VuldoFixedStoryLocationBindingV01& binding) {
  const VuldoWorldMapSourceRecordV01* found = nullptr;
  for (const auto& record : catalog.Records) {
    if (record.SourceRecordId != binding.SourceRecordId ||
        !EqualsIgnoreCase(record.MifName, binding.NumericMifName))
      continue;
    RequireOperation(found == nullptr, "The source catalog holds {} twice.", binding.NumericMifName);
    found = &record;
  }
  RequireOperation(found != nullptr, "The source catalog lacks {}.", binding.NumericMifName);
  return *found;
}

bool MarkerOrder(const auto& a, const auto& b) {
  return std::tie(a.MapId, a.LevelIndex, a.Y, a.X, a.Kind) <
         std::tie(b.MapId, b.LevelIndex, b.Y, b.X, b.Kind);
}

void WriteDocument(const std::filesystem::path& path, const std::string& text) {
  const std::filesystem::path full = FullPath(path);
  if (full.has_parent_path()) CreateFolders(full.parent_path());
  WriteFile(full, text);
}

// The whole-world total, or a failure that names the builder's switch.
std::int32_t Total(const std::optional<std::int32_t>& total, std::string_view name) {
  RequireOperation(total.has_value(),
                   "The release profile lacks the story total {}; build the release with {}.", name,
                   ReleaseWholeWorldSwitch);
  return *total;
}

}  // namespace

void Audit::Validate() const {
  RequireData(Schema == AuditSchema && Result == "PASS" && CompilerId == Markers::CompilerId &&
                  IsHexSha256(GlobalQdaSha256),
              "Fixed-map level-transition audit identity is invalid.");
  RequireData(BindingCount == Registry::ExpectedMapCount && MapCount == Registry::ExpectedMapCount &&
                  Maps.size() == static_cast<std::size_t>(MapCount) &&
                  AllDistinct(Maps, [](const auto& m) { return m.MapId; }) &&
                  AllDistinct(Maps, [](const auto& m) { return m.LocationId; }),
              "Fixed-map level-transition audit map denominator is invalid.");
  std::int32_t levels = 0, ups = 0, downs = 0, all = 0;
  for (const auto& map : Maps) {
    levels += map.LevelCount;
    ups += map.LevelUpMarkerCount;
    downs += map.LevelDownMarkerCount;
    all += map.MarkerCount;
  }
  const std::int32_t up_markers = Count(Markers, [](const auto& m) { return m.Kind == "LevelUp"; });
  const std::int32_t down_markers = Count(Markers, [](const auto& m) { return m.Kind == "LevelDown"; });
  RequireData(LevelCount == levels && LevelUpMarkerCount == up_markers &&
                  LevelDownMarkerCount == down_markers &&
                  MarkerCount == static_cast<std::int32_t>(Markers.size()) &&
                  MarkerCount == LevelUpMarkerCount + LevelDownMarkerCount && all == MarkerCount &&
                  ups == LevelUpMarkerCount && downs == LevelDownMarkerCount,
              "Fixed-map level-transition audit count reconciliation failed.");
  RequireData(PairingDisposition == PairingPending &&
                  std::all_of(Maps.begin(), Maps.end(),
                              [](const auto& m) { return m.PairingDisposition == PairingPending; }),
              "Fixed-map level-transition audit prematurely claims destination pairing.");
  const bool markers_sound = AllDistinct(Markers, [](const auto& m) { return m.MarkerId; }) &&
                             std::all_of(Markers.begin(), Markers.end(), [](const SourceMarker& m) {
                               return ((m.Kind == "LevelUp" && m.Directive == "*LEVELUP") ||
                                       (m.Kind == "LevelDown" && m.Directive == "*LEVELDOWN")) &&
                                      IsHexSha256(m.NumericMifSha256) && IsHexSha256(m.InfSha256) &&
                                      m.LevelIndex >= 0 && m.X >= 0 && m.Y >= 0 && m.SourceLayer == "MAP1" &&
                                      m.SourceKind == "Wall" && !IsBlank(m.SourceAssetId) &&
                                      !IsBlank(m.Authority);
                             });
  RequireData(markers_sound, "Fixed-map level-transition audit contains an invalid source marker.");
  for (const auto& map : Maps) {
    std::int32_t mine = 0, up = 0, down = 0;
    bool inside = true;
    for (const auto& marker : Markers) {
      if (marker.MapId != map.MapId) continue;
      ++mine;
      up += marker.Kind == "LevelUp";
      down += marker.Kind == "LevelDown";
      inside = inside && marker.LevelIndex < map.LevelCount;
    }
    RequireData(
        mine == map.MarkerCount && up == map.LevelUpMarkerCount && down == map.LevelDownMarkerCount && inside,
        "Fixed-map level-transition audit map summary does not own its markers.");
  }
}

namespace {

// The whole-world totals that the release profile promises the registry holds.
struct StoryTotals {
  std::int32_t Levels;
  std::int32_t Markers;
  std::int32_t Valid;
  std::int32_t Boundary;
  std::int32_t Pairs;
  std::int32_t OneWay;
};

StoryTotals TotalsOf(const ReleaseProfileWorld& world) {
  StoryTotals totals{};
  totals.Levels = Total(world.StoryMapLevels, "StoryMapLevels");
  totals.Markers = Total(world.StoryMapMarkers, "StoryMapMarkers");
  totals.Valid = Total(world.StoryMapValidStairs, "StoryMapValidStairs");
  totals.Boundary = Total(world.StoryMapBoundaryStairs, "StoryMapBoundaryStairs");
  totals.Pairs = Total(world.StoryMapPairedStairs, "StoryMapPairedStairs");
  totals.OneWay = Total(world.StoryMapOneWayStairs, "StoryMapOneWayStairs");
  return totals;
}

void RequireRegistryIdentity(const Registry& registry, const ReleaseProfile& profile) {
  RequireData(registry.Schema == Registry::RuntimeSchema && registry.Result == "PASS" &&
                  registry.CompilerId == Markers::CompilerId && IsHexSha256(registry.GlobalQdaSha256) &&
                  profile.Executable.UnpackedSha256 &&
                  registry.OriginalExecutableSha256 == *profile.Executable.UnpackedSha256 &&
                  registry.SpecialWallConsumerPhysicalOffset == MapProvenanceTexts::SpecialWallConsumer &&
                  registry.ForwardWallLookupPhysicalOffset == MapProvenanceTexts::ForwardWallLookup &&
                  registry.ActivationContract == Markers::SourceActivationContract &&
                  registry.HeadingDelta512 == Markers::SourceHeadingDelta512,
              "Fixed-map runtime transition registry identity is invalid.");
}

void RequireRegistryDenominators(const Registry& registry, const StoryTotals& totals) {
  RequireData(
      registry.BindingCount == Registry::ExpectedMapCount &&
          registry.MapCount == Registry::ExpectedMapCount && registry.LevelCount == totals.Levels &&
          registry.SourceMarkerCount == totals.Markers && registry.ValidTransitionCount == totals.Valid &&
          registry.BoundaryBlockedCount == totals.Boundary && registry.ReciprocalPairCount == totals.Pairs &&
          registry.SourceValidOneWayCount == totals.OneWay &&
          registry.Maps.size() == static_cast<std::size_t>(registry.MapCount) &&
          registry.Markers.size() == static_cast<std::size_t>(registry.SourceMarkerCount),
      "Fixed-map runtime transition registry denominator is invalid.");
}

void RequireMapSummariesReconcile(const Registry& registry) {
  std::int32_t sum_levels = 0, sum_markers = 0, sum_valid = 0, sum_blocked = 0, sum_reciprocal = 0,
               sum_one_way = 0;
  for (const auto& map : registry.Maps) {
    sum_levels += map.LevelCount;
    sum_markers += map.SourceMarkerCount;
    sum_valid += map.ValidTransitionCount;
    sum_blocked += map.BoundaryBlockedCount;
    sum_reciprocal += map.ReciprocalTransitionCount;
    sum_one_way += map.SourceValidOneWayCount;
  }
  RequireData(AllDistinct(registry.Maps, [](const auto& m) { return m.MapId; }) &&
                  AllDistinct(registry.Maps, [](const auto& m) { return m.LocationId; }) &&
                  sum_levels == registry.LevelCount && sum_markers == registry.SourceMarkerCount &&
                  sum_valid == registry.ValidTransitionCount &&
                  sum_blocked == registry.BoundaryBlockedCount &&
                  sum_reciprocal == 2 * registry.ReciprocalPairCount &&
                  sum_one_way == registry.SourceValidOneWayCount,
              "Fixed-map runtime transition map summaries do not reconcile.");
}

void RequireUniqueTransitionIds(const Registry& registry) {
  std::vector<std::string> transition_ids;
  for (const auto& marker : registry.Markers)
    if (marker.Disposition == Markers::ValidDisposition) transition_ids.push_back(marker.TransitionId);
  RequireData(AllDistinct(registry.Markers, [](const auto& m) { return m.SourceMarkerId; }) &&
                  AllDistinct(transition_ids, [](const auto& id) { return id; }) &&
                  transition_ids.size() == static_cast<std::size_t>(registry.ValidTransitionCount),
              "Fixed-map runtime transition identities are not unique.");
}

// A stair that leads off the map's last or first level stays blocked geometry; any other leads on.
void RequireRuntimeMarker(const Registry& registry, const RuntimeMarker& marker) {
  const auto map = std::find_if(registry.Maps.begin(), registry.Maps.end(),
                                [&](const auto& m) { return m.MapId == marker.MapId; });
  const bool up = marker.Kind == "LevelUp";
  RequireData(map != registry.Maps.end() && (up || marker.Kind == "LevelDown") &&
                  marker.TargetLevelIndex == marker.LevelIndex + (up ? -1 : 1) && marker.LevelIndex >= 0 &&
                  marker.LevelIndex < map->LevelCount && IsHexSha256(marker.NumericMifSha256),
              "Fixed-map runtime transition source marker is invalid.");
  RequireData(marker.SourceApproachDirection == Markers::CardinalDirection(marker.SourceApproachX - marker.X,
                                                                           marker.SourceApproachY - marker.Y),
              "Fixed-map runtime transition source approach is invalid.");
  const bool outside = marker.TargetLevelIndex < 0 || marker.TargetLevelIndex >= map->LevelCount;
  if (outside) {
    RequireData(marker.Disposition == Markers::BoundaryBlockedDisposition && marker.TransitionId.empty() &&
                    marker.DestinationId.empty() && marker.ActivationPolicy == NotBound &&
                    marker.HeadingDelta512 == 0 && marker.ReciprocityPolicy == BlockedPolicy &&
                    marker.ReciprocalSourceMarkerId.empty(),
                "Fixed-map boundary marker must remain blocked source geometry.");
    return;
  }
  const std::string kind_word = up ? "level-up" : "level-down";
  RequireData(marker.Disposition == Markers::ValidDisposition &&
                  marker.TransitionId == fmt::format("{}:L{:03}:transition:{}:{:02}:{:02}", marker.MapId,
                                                     marker.LevelIndex, kind_word, marker.X, marker.Y) &&
                  marker.DestinationId == fmt::format("{}:L{:03}:cell:{:02}:{:02}", marker.MapId,
                                                      marker.TargetLevelIndex, marker.X, marker.Y) &&
                  marker.ActivationPolicy == ForwardCollision &&
                  marker.HeadingDelta512 == Markers::SourceHeadingDelta512 &&
                  (marker.ReciprocityPolicy == Reciprocal || marker.ReciprocityPolicy == OneWay),
              "Fixed-map valid runtime transition is invalid.");
}

void RequireReciprocalPairs(const Registry& registry) {
  for (const auto& marker : registry.Markers) {
    if (marker.ReciprocityPolicy != Reciprocal) continue;
    const RuntimeMarker* partner = nullptr;
    std::int32_t partners = 0;
    for (const auto& other : registry.Markers)
      if (other.SourceMarkerId == marker.ReciprocalSourceMarkerId) {
        partner = &other;
        ++partners;
      }
    RequireData(partners == 1, "Fixed-map reciprocal transition source marker is missing.");
    RequireData(partner->ReciprocalSourceMarkerId == marker.SourceMarkerId &&
                    partner->MapId == marker.MapId && partner->LevelIndex == marker.TargetLevelIndex &&
                    partner->TargetLevelIndex == marker.LevelIndex && partner->X == marker.X &&
                    partner->Y == marker.Y,
                "Fixed-map reciprocal transition pair is invalid.");
  }
}

// Only the one map that the release names may hold stairs without a partner.
void RequireOneWaysNamed(const Registry& registry, const ReleaseProfileWorld& world) {
  const std::int32_t reciprocal =
      Count(registry.Markers, [](const auto& m) { return m.ReciprocityPolicy == Reciprocal; });
  std::vector<const RuntimeMarker*> one_ways;
  for (const auto& marker : registry.Markers)
    if (marker.ReciprocityPolicy == OneWay) one_ways.push_back(&marker);
  const bool one_way_sound = reciprocal == 2 * registry.ReciprocalPairCount &&
                             static_cast<std::int32_t>(one_ways.size()) == registry.SourceValidOneWayCount &&
                             std::all_of(one_ways.begin(), one_ways.end(), [&](const RuntimeMarker* m) {
                               return world.StoryMapOneWayStairMap &&
                                      m->SemanticMifName == *world.StoryMapOneWayStairMap &&
                                      m->ReciprocalSourceMarkerId.empty();
                             });
  RequireData(one_way_sound, "Fixed-map source-valid one-way transition identity is invalid.");
}

}  // namespace

void Registry::Validate(const ReleaseProfile& profile) const {
  const StoryTotals totals = TotalsOf(profile.World);
  RequireRegistryIdentity(*this, profile);
  RequireRegistryDenominators(*this, totals);
  RequireMapSummariesReconcile(*this);
  RequireUniqueTransitionIds(*this);
  for (const auto& marker : Markers) RequireRuntimeMarker(*this, marker);
  RequireReciprocalPairs(*this);
  RequireOneWaysNamed(*this, profile.World);
}

namespace VuldoFixedMapLevelTransitionCompilerV01 {

VuldoFixedMapLevelTransitionAuditRegistryV01 BuildAudit(
    const std::filesystem::path& vuldo_directory, const VuldoWorldMapSourceCatalogV01& source_catalog,
    const VuldoFixedStoryLocationBindingRegistryV01& bindings) {
  RequireArgument(!IsBlank(vuldo_directory.string()), "vuldoDirectory", "Vuldo directory is required.");
  source_catalog.Validate();
  RequireData(bindings.GlobalQdaSha256 == source_catalog.GlobalQdaSha256,
              "Fixed-story bindings and source catalog do not share one GLOBAL.QDA identity.");
  const std::filesystem::path root = FullPath(vuldo_directory);
  Audit audit;
  for (const auto* binding : InBindingOrder(bindings)) {
    const auto& record = RecordOf(source_catalog, *binding);
    RequireData(EqualsIgnoreCase(record.MifSha256, binding->NumericMifSha256),
                "Source identity mismatch for {}: {}.", binding->NumericMifName, record.MifSha256);
    const MarkerIdentity identity{binding->DestinationMapId, binding->LocationId, binding->SemanticMifName};
    const auto reading =
        ReadSourceMarkers(root, source_catalog, record, identity, nullptr, MarkerReadingMessages::StoryAudit);
    VuldoFixedMapLevelTransitionMapAuditV01 map;
    map.MapId = binding->DestinationMapId;
    map.LocationId = binding->LocationId;
    map.NumericMifName = binding->NumericMifName;
    map.SemanticMifName = binding->SemanticMifName;
    map.LevelCount = static_cast<std::int32_t>(reading.Structures.size());
    map.LevelUpMarkerCount = Count(reading.Markers, [](const auto& m) { return m.Kind == "LevelUp"; });
    map.LevelDownMarkerCount = Count(reading.Markers, [](const auto& m) { return m.Kind == "LevelDown"; });
    map.MarkerCount = static_cast<std::int32_t>(reading.Markers.size());
    map.PairingDisposition = Audit::PairingPending;
    audit.Maps.push_back(std::move(map));
    audit.Markers.insert(audit.Markers.end(), reading.Markers.begin(), reading.Markers.end());
  }
  std::sort(audit.Markers.begin(), audit.Markers.end(),
            [](const auto& a, const auto& b) { return MarkerOrder(a, b); });
  audit.Schema = Audit::AuditSchema;
  audit.Result = "PASS";
  audit.CompilerId = CompilerId;
  audit.GlobalQdaSha256 = source_catalog.GlobalQdaSha256;
  audit.BindingCount = bindings.BindingCount;
  audit.MapCount = static_cast<std::int32_t>(audit.Maps.size());
  for (const auto& map : audit.Maps) audit.LevelCount += map.LevelCount;
  audit.LevelUpMarkerCount = Count(audit.Markers, [](const auto& m) { return m.Kind == "LevelUp"; });
  audit.LevelDownMarkerCount = Count(audit.Markers, [](const auto& m) { return m.Kind == "LevelDown"; });
  audit.MarkerCount = static_cast<std::int32_t>(audit.Markers.size());
  audit.PairingDisposition = Audit::PairingPending;
  audit.Validate();
  return audit;
}

void WriteAudit(const VuldoFixedMapLevelTransitionAuditRegistryV01& audit,
                const std::filesystem::path& path) {
  audit.Validate();
  WriteDocument(path, VuldoNormalizedMapImporterV02::SerializeCanonical(audit));
}

namespace {

// The map's cells as the source holds them, before any transition is laid over them.
VuldoNormalizedMapPackage ImportSourceCells(const VuldoWorldMapSourceCatalogV01& source_catalog,
                                            const VuldoWorldMapSourceRecordV01& record,
                                            const std::filesystem::path& root) {
  auto request = VuldoWorldMapSourceCatalogBuilderV01::ToImportRequest(source_catalog, record, root);
  request.TransitionRules.clear();
  request.RequiredTransitionKinds.clear();
  request.TransitionCertification = "NOT_PRESENT";
  return VuldoNormalizedMapImporterV02::Import(request);
}

std::vector<const SourceMarker*> MarkersOfMap(const Audit& audit, std::string_view map_id) {
  std::vector<const SourceMarker*> mine;
  for (const auto& marker : audit.Markers)
    if (marker.MapId == map_id) mine.push_back(&marker);
  return mine;
}

// The marker's runtime record as far as its place and approach, before it is bound to a destination.
RuntimeMarker PlacedMarker(const SourceMarker& marker, const VuldoNormalizedMapPackage& cells,
                           const VuldoWorldMapSourceRecordV01& record) {
  const auto approaches =
      ApproachCells(cells, fmt::format("{}:L{:03}", record.MapId, marker.LevelIndex), {marker.X, marker.Y});
  RequireData(approaches.size() == 1, "Fixed-map special wall requires one exact source approach: {}:{}.",
              marker.MarkerId, approaches.size());
  const bool up = marker.Kind == "LevelUp";
  RuntimeMarker runtime = Markers::FromSourceMarker(marker);
  runtime.TargetLevelIndex = marker.LevelIndex + (up ? -1 : 1);
  runtime.SourceApproachX = approaches[0].X;
  runtime.SourceApproachY = approaches[0].Y;
  runtime.SourceApproachDirection = CardinalDirection(approaches[0].X - marker.X, approaches[0].Y - marker.Y);
  return runtime;
}

// The opposite stair on the target level at the same cell, if the map has one.
const SourceMarker* ReciprocalPartner(const SourceMarker& marker, std::int32_t target,
                                      const std::vector<const SourceMarker*>& mine) {
  const bool up = marker.Kind == "LevelUp";
  const SourceMarker* partner = nullptr;
  for (const SourceMarker* other : mine)
    if (other->LevelIndex == target && other->X == marker.X && other->Y == marker.Y &&
        other->Kind == (up ? "LevelDown" : "LevelUp")) {
      RequireData(partner == nullptr, "Fixed-map reciprocal transition source marker is ambiguous: {}.",
                  marker.MarkerId);
      partner = other;
    }
  return partner;
}

void BindTransition(RuntimeMarker& runtime, const SourceMarker& marker,
                    const std::vector<const SourceMarker*>& mine) {
  const std::int32_t target = runtime.TargetLevelIndex;
  runtime.Disposition = ValidDisposition;
  runtime.TransitionId =
      fmt::format("{}:L{:03}:transition:{}:{:02}:{:02}", marker.MapId, marker.LevelIndex,
                  marker.Kind == "LevelUp" ? "level-up" : "level-down", marker.X, marker.Y);
  runtime.DestinationId = fmt::format("{}:L{:03}:cell:{:02}:{:02}", marker.MapId, target, marker.X, marker.Y);
  runtime.ActivationPolicy = ForwardCollision;
  runtime.HeadingDelta512 = SourceHeadingDelta512;
  const SourceMarker* partner = ReciprocalPartner(marker, target, mine);
  runtime.ReciprocityPolicy = partner ? Reciprocal : OneWay;
  if (partner) runtime.ReciprocalSourceMarkerId = partner->MarkerId;
}

void BlockAtBoundary(RuntimeMarker& runtime) {
  runtime.Disposition = BoundaryBlockedDisposition;
  runtime.ActivationPolicy = NotBound;
  runtime.ReciprocityPolicy = BlockedPolicy;
}

void CountOnMap(VuldoFixedMapLevelTransitionRuntimeMapV01& map, const RuntimeMarker& runtime, bool blocked) {
  ++map.SourceMarkerCount;
  map.ValidTransitionCount += !blocked;
  map.BoundaryBlockedCount += blocked;
  map.ReciprocalTransitionCount += runtime.ReciprocityPolicy == Reciprocal;
  map.SourceValidOneWayCount += runtime.ReciprocityPolicy == OneWay;
}

// One binding's map and its markers, each bound to the level it leads to or blocked at the edge.
void AddMap(Registry& registry, const VuldoFixedStoryLocationBindingV01& binding,
            const VuldoWorldMapSourceRecordV01& record, const VuldoNormalizedMapPackage& cells,
            const Audit& audit) {
  const auto level_count = static_cast<std::int32_t>(cells.Levels.size());
  const std::vector<const SourceMarker*> mine = MarkersOfMap(audit, binding.DestinationMapId);
  VuldoFixedMapLevelTransitionRuntimeMapV01 map{binding.DestinationMapId, binding.LocationId,
                                                binding.NumericMifName, binding.SemanticMifName, level_count};
  for (const SourceMarker* marker : mine) {
    RuntimeMarker runtime = PlacedMarker(*marker, cells, record);
    const bool blocked = runtime.TargetLevelIndex < 0 || runtime.TargetLevelIndex >= level_count;
    if (blocked)
      BlockAtBoundary(runtime);
    else
      BindTransition(runtime, *marker, mine);
    CountOnMap(map, runtime, blocked);
    registry.Markers.push_back(std::move(runtime));
  }
  registry.Maps.push_back(std::move(map));
}

void StampRegistry(Registry& registry, const VuldoWorldMapSourceCatalogV01& source_catalog,
                   const VuldoFixedStoryLocationBindingRegistryV01& bindings,
                   std::string_view executable_sha256) {
  registry.Schema = Registry::RuntimeSchema;
  registry.Result = "PASS";
  registry.CompilerId = CompilerId;
  registry.GlobalQdaSha256 = source_catalog.GlobalQdaSha256;
  registry.OriginalExecutableSha256 = ToLower(executable_sha256);
  registry.SpecialWallConsumerPhysicalOffset = MapProvenanceTexts::SpecialWallConsumer;
  registry.ForwardWallLookupPhysicalOffset = MapProvenanceTexts::ForwardWallLookup;
  registry.ActivationContract = SourceActivationContract;
  registry.HeadingDelta512 = SourceHeadingDelta512;
  registry.BindingCount = bindings.BindingCount;
}

void CountRegistry(Registry& registry) {
  registry.MapCount = static_cast<std::int32_t>(registry.Maps.size());
  for (const auto& map : registry.Maps) registry.LevelCount += map.LevelCount;
  registry.SourceMarkerCount = static_cast<std::int32_t>(registry.Markers.size());
  registry.ValidTransitionCount =
      Count(registry.Markers, [](const auto& m) { return m.Disposition == ValidDisposition; });
  registry.BoundaryBlockedCount =
      Count(registry.Markers, [](const auto& m) { return m.Disposition == BoundaryBlockedDisposition; });
  registry.ReciprocalPairCount =
      Count(registry.Markers, [](const auto& m) { return m.ReciprocityPolicy == Reciprocal; }) / 2;
  registry.SourceValidOneWayCount =
      Count(registry.Markers, [](const auto& m) { return m.ReciprocityPolicy == OneWay; });
}

}  // namespace

VuldoFixedMapLevelTransitionRuntimeRegistryV01 BuildRuntimeRegistryUnchecked(
    const std::filesystem::path& vuldo_directory, const VuldoWorldMapSourceCatalogV01& source_catalog,
    const VuldoFixedStoryLocationBindingRegistryV01& bindings, std::string_view executable_sha256) {
  const auto audit = BuildAudit(vuldo_directory, source_catalog, bindings);
  const std::filesystem::path root = FullPath(vuldo_directory);
  Registry registry;
  for (const auto* binding : InBindingOrder(bindings)) {
    const auto& record = RecordOf(source_catalog, *binding);
    AddMap(registry, *binding, record, ImportSourceCells(source_catalog, record, root), audit);
  }
  std::sort(registry.Markers.begin(), registry.Markers.end(),
            [](const auto& a, const auto& b) { return MarkerOrder(a, b); });
  StampRegistry(registry, source_catalog, bindings, executable_sha256);
  CountRegistry(registry);
  return registry;
}

VuldoFixedMapLevelTransitionRuntimeRegistryV01 BuildRuntimeRegistry(
    const std::filesystem::path& vuldo_directory, const VuldoWorldMapSourceCatalogV01& source_catalog,
    const VuldoFixedStoryLocationBindingRegistryV01& bindings, const ReleaseProfile& profile) {
  auto registry = BuildRuntimeRegistryUnchecked(vuldo_directory, source_catalog, bindings,
                                                profile.Executable.UnpackedSha256.value_or(""));
  registry.Validate(profile);
  return registry;
}

void WriteRuntimeRegistry(const VuldoFixedMapLevelTransitionRuntimeRegistryV01& registry,
                          const std::filesystem::path& path, const ReleaseProfile& profile) {
  registry.Validate(profile);
  WriteDocument(path, VuldoNormalizedMapImporterV02::SerializeCanonical(registry));
}

ReleaseProfileWorld MeasureStoryTotals(const VuldoFixedMapLevelTransitionRuntimeRegistryV01& registry) {
  ReleaseProfileWorld world;
  world.StoryMapLevels = registry.LevelCount;
  world.StoryMapMarkers = registry.SourceMarkerCount;
  world.StoryMapValidStairs = registry.ValidTransitionCount;
  world.StoryMapBoundaryStairs = registry.BoundaryBlockedCount;
  world.StoryMapPairedStairs = registry.ReciprocalPairCount;
  world.StoryMapOneWayStairs = registry.SourceValidOneWayCount;
  for (const auto& marker : registry.Markers)
    if (marker.ReciprocityPolicy == OneWay) world.StoryMapOneWayStairMap = marker.SemanticMifName;
  return world;
}

}  // namespace VuldoFixedMapLevelTransitionCompilerV01
}  // namespace vuldo
