/*
 * Checks and derives the values around a wilderness window from data already in memory. A
 * settlement context is reduced to an upper-case file name found in a fixed table, and the package
 * check compares that normalized name with the package's primary map record. For a composed
 * window, the start cell search classifies its FLOR and MAP1 words through the INF, while the
 * fingerprint hashes sorted copies of the manifests' lists. Nothing is kept between calls, so
 * results depend on the arguments and the constant tables.
 */
#include "maps/wilderness/window_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "source/maps/inf_metadata.h"
#include "source/maps/layer_reference_resolver.h"
#include "source/maps/mif_layer_grid.h"

namespace vuldo::VuldoWildernessProductRuntimeV01 {
namespace {

// Entries must stay upper-case, because NormalizeSettlementContext looks up an upper-cased name by
// exact comparison. Callers see this order through SupportedSettlementBaseMifContexts.
constexpr std::array<std::string_view, 22> Contexts = {
    "CITY1.MIF",    "CITY2.MIF",    "CITY3.MIF",    "CITY4.MIF",    "CITY5.MIF",    "CITYW1.MIF",
    "CITYW2.MIF",   "CITYW3.MIF",   "TOWN1.MIF",    "TOWN2.MIF",    "TOWN3.MIF",    "TOWN4.MIF",
    "TOWN5.MIF",    "TOWNW1.MIF",   "TOWNW2.MIF",   "VILLAGE1.MIF", "VILLAGE2.MIF", "VILLAGE3.MIF",
    "VILLAGE4.MIF", "VILLAGE5.MIF", "VILLAGW1.MIF", "VILLAGW2.MIF",
};

// Indexed by climate class, so position carries the meaning and the repeats are needed: classes 0,
// 2 and 6 share TWN.INF, 1 and 4 share MWN.INF, 3 and 5 share DWN.INF.
constexpr std::array<std::string_view, 7> ClimateInfs = {"TWN.INF", "MWN.INF", "TWN.INF", "DWN.INF",
                                                         "MWN.INF", "DWN.INF", "TWN.INF"};

constexpr std::string_view LocationPrefix = "VULDO-LOCATION-";
constexpr std::string_view SettlementMapPrefix = "VULDO-MAP-LOCATION-";

// Cuts after the last slash or backslash, whichever comes later. A path with neither is returned
// whole, and one ending in a separator gives an empty name. The result is a view into the caller's
// text and must not outlive it.
std::string_view FileNamePart(std::string_view path) {
  const std::size_t folder_end = path.find_last_of("/\\");
  return folder_end == std::string_view::npos ? path : path.substr(folder_end + 1);
}

bool IsSettlementFamily(std::string_view family) {
  return family == "SETTLEMENT_CITY" || family == "SETTLEMENT_TOWN" || family == "SETTLEMENT_VILLAGE";
}

// The scan goes on after a match, so a second level 0 layer with the same tag raises an error
// instead of being ignored. The returned reference points into `prepared`.
const MifLayerGridMetadata& FirstLevelGrid(const VuldoPreparedMapImportV01& prepared, std::string_view tag) {
  const MifLayerGridMetadata* found = nullptr;
  for (const auto& grid : prepared.LayerGrids) {
    if (grid.LevelIndex != 0 || grid.LayerTag != tag) continue;
    RequireOperation(found == nullptr, "WILDERNESS_WINDOW_LAYER_REPEATED:{}", tag);
    found = &grid;
  }
  RequireOperation(found != nullptr, "WILDERNESS_WINDOW_LAYER_MISSING:{}", tag);
  // The anchor search reads cells at x + 128 * y without further checks, so exactly 16384 words
  // must be present.
  RequireData(found->Width == WindowCellCount && found->Height == WindowCellCount &&
                  found->Words.size() == static_cast<std::size_t>(WindowCellCount * WindowCellCount),
              "WILDERNESS_RUNTIME_ANCHOR_LAYER_SHAPE_MISMATCH");
  return *found;
}

// The kind of each distinct word of a layer, resolved once.
std::vector<std::string> KindsOf(const MifLayerGridMetadata& grid, const InfMetadata& info) {
  // A repeated word takes its kind from this map and skips the resolver. The output still has one
  // entry per cell in the grid's word order, so the FLOR and MAP1 results can be read with the
  // same index.
  std::map<std::uint16_t, std::string> kinds;
  std::vector<std::string> cells;
  cells.reserve(grid.Words.size());
  for (const std::uint16_t word : grid.Words) {
    auto found = kinds.find(word);
    if (found == kinds.end())
      found = kinds.emplace(word, LayerReferenceResolver::ResolveValue(0, grid.LayerTag, word, 1, &info).Kind)
                  .first;
    cells.push_back(found->second);
  }
  return cells;
}

template <class Range, class Format>
std::string JoinWith(const Range& items, Format&& format) {
  std::vector<std::string> parts;
  for (const auto& item : items) parts.push_back(format(item));
  return Join(parts, "|");
}

}  // namespace

std::span<const std::string_view> SupportedSettlementBaseMifContexts() { return Contexts; }

std::string_view WildernessInfoName(std::int32_t climate_class) {
  // The range check must precede the cast below, which would turn a negative class into a huge
  // index.
  RequireInRange(climate_class >= 0 && climate_class < static_cast<std::int32_t>(ClimateInfs.size()),
                 "climateClass");
  return ClimateInfs[static_cast<std::size_t>(climate_class)];
}

std::string_view NeutralInfoName(std::int32_t climate_class) { return WildernessInfoName(climate_class); }

std::string StartAnchorId(std::string_view map_id) {
  return std::string(map_id) + std::string(StartAnchorSuffix);
}

std::string SourceRecordId(std::string_view map_id) {
  return std::string(SourceRecordIdPrefix) + std::string(map_id);
}

std::string DisplayName(std::string_view location_id) {
  return std::string(DisplayNamePrefix) + std::string(location_id);
}

std::string SettlementMapId(std::string_view location_id) {
  // The prefix is required before it is cut off, so "VULDO-LOCATION-12" gives
  // "VULDO-MAP-LOCATION-12" and an id of another form is refused.
  RequireData(location_id.starts_with(LocationPrefix), "WILDERNESS_SETTLEMENT_PACKAGE_IDENTITY_MISMATCH");
  return std::string(SettlementMapPrefix) + std::string(location_id.substr(LocationPrefix.size()));
}

std::string NormalizeSettlementContext(std::string_view context) {
  std::string name = ToUpper(FileNamePart(context));
  // "maps/City1.mif" becomes "CITY1.MIF" and passes; an empty name matches no entry and fails.
  RequireData(std::find(Contexts.begin(), Contexts.end(), name) != Contexts.end(),
              "WILDERNESS_SETTLEMENT_WALL_CONTEXT_INVALID:{}", name);
  return name;
}

void ValidateSettlementPackage(const VuldoWildernessRuntimeWindowRequestV01& request,
                               std::string_view normalized_context,
                               const VuldoNormalizedMapPackage& package) {
  // The prefix test stands first so that SettlementMapId is called only with an id it accepts. A
  // wrong prefix, map id or family ends in the same error.
  const bool identity = request.LocationId.starts_with(LocationPrefix) &&
                        package.Identity.MapId == SettlementMapId(request.LocationId) &&
                        IsSettlementFamily(package.Identity.MapFamily);
  RequireData(identity, "WILDERNESS_SETTLEMENT_PACKAGE_IDENTITY_MISMATCH");

  const VuldoNormalizedSourceRecord* primary = nullptr;
  // All records are visited, because exactly one PRIMARY_MAP is allowed and a second one must be
  // noticed.
  for (const auto& record : package.Provenance.SourceRecords) {
    if (record.Role != "PRIMARY_MAP") continue;
    RequireOperation(primary == nullptr, "WILDERNESS_SETTLEMENT_PACKAGE_PRIMARY_MAP_REPEATED");
    primary = &record;
  }
  RequireOperation(primary != nullptr, "WILDERNESS_SETTLEMENT_PACKAGE_PRIMARY_MAP_MISSING");
  std::string_view source = primary->SourceId;
  // Keeps what follows the last '#', or the whole id when there is none; folders are dropped next.
  // "pack#maps/City1.mif" is thus compared as "City1.mif" and matches the context "CITY1.MIF",
  // since case is ignored.
  if (const std::size_t hash = source.rfind('#'); hash != std::string_view::npos)
    source = source.substr(hash + 1);
  RequireData(EqualsIgnoreCase(FileNamePart(source), normalized_context),
              "WILDERNESS_SETTLEMENT_PACKAGE_BASE_MIF_MISMATCH");
}

std::pair<std::int32_t, std::int32_t> ResolveDeterministicPackageAnchor(
    const VuldoPreparedMapImportV01& prepared, const InfMetadata& info) {
  const auto floors = KindsOf(FirstLevelGrid(prepared, "FLOR"), info);
  const auto maps = KindsOf(FirstLevelGrid(prepared, "MAP1"), info);
  constexpr std::int32_t centre = WindowCellCount / 2;
  std::optional<std::tuple<std::int32_t, std::int32_t, std::int32_t>> best;  // distance, y, x
  for (std::int32_t y = 0; y < WindowCellCount; ++y) {
    for (std::int32_t x = 0; x < WindowCellCount; ++x) {
      const auto index = static_cast<std::size_t>(x + WindowCellCount * y);
      const std::string& floor = floors[index];
      const std::string& map = maps[index];
      if ((floor != "Floor" && floor != "WetChasm") ||
          (map != "Empty" && map != "EntityOrFlat" && map != "Door"))
        continue;
      // Tuples compare element by element, which gives the tie-break order directly. Cells (64,
      // 63) and (63, 64) both lie at distance 1, but (1, 63, 64) is less than (1, 64, 63), so (64,
      // 63) wins.
      const std::tuple candidate{std::abs(x - centre) + std::abs(y - centre), y, x};
      if (!best || candidate < *best) best = candidate;
    }
  }
  RequireData(best.has_value(), "WILDERNESS_RUNTIME_WALKABLE_PACKAGE_ANCHOR_NOT_FOUND");
  // The tuple holds y before x, so the two are swapped back to return (x, y).
  return {std::get<2>(*best), std::get<1>(*best)};
}

std::string StreamingPackageFingerprint(const VuldoNormalizedMapPackage& package,
                                        const VuldoMapPackageManifestV01& manifest,
                                        const VuldoWildernessCompositeManifestV01& composite,
                                        std::span<const VuldoWildernessInteriorEntranceV01> entrances) {
  // The lists are copied and sorted so that the order in which the caller holds them does not
  // alter the digest. Entries with equal keys keep their given order.
  auto overlays = composite.Overlays;
  std::stable_sort(overlays.begin(), overlays.end(),
                   [](const auto& a, const auto& b) { return a.QuadrantIndex < b.QuadrantIndex; });
  auto layers = composite.Layers;
  std::stable_sort(layers.begin(), layers.end(),
                   [](const auto& a, const auto& b) { return a.LayerTag < b.LayerTag; });
  std::vector<std::pair<std::string, std::int32_t>> counts(manifest.StructuralCounts.begin(),
                                                           manifest.StructuralCounts.end());
  std::stable_sort(counts.begin(), counts.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<VuldoWildernessInteriorEntranceV01> bound(entrances.begin(), entrances.end());
  std::stable_sort(bound.begin(), bound.end(),
                   [](const auto& a, const auto& b) { return a.EntranceId < b.EntranceId; });

  // The order of these lines is part of the digest, so moving, adding or removing one changes
  // every fingerprint. An empty list still yields an empty line, which keeps the later lines in
  // place.
  const std::array<std::string, 13> lines = {
      std::string(VuldoWildernessRuntimeWindowV01::StreamingPayloadDisposition),
      package.Identity.SchemaId,
      package.Identity.MapId,
      package.Provenance.PrimarySha256,
      manifest.CompilerId,
      manifest.MapId,
      manifest.LocationId,
      manifest.MapFamily,
      composite.TemplateGrid.TemplateIdsSha256,
      JoinWith(overlays,
               [](const auto& o) {
                 // An overlay of template 7 at block (31, 32) reads "31,32:7:" followed by its
                 // source digest.
                 return fmt::format("{},{}:{}:{}", o.SourceBlockX, o.SourceBlockY, o.TemplateId,
                                    o.SourceSha256);
               }),
      JoinWith(layers, [](const auto& l) { return l.LayerTag + ":" + l.DecodedSha256; }),
      JoinWith(counts, [](const auto& c) { return fmt::format("{}:{}", c.first, c.second); }),
      JoinWith(bound, [](const auto& e) { return e.EntranceId + ":" + e.DestinationMapId; }),
  };
  return Sha256HexLower(Join(lines, "\n"));
}

}  // namespace vuldo::VuldoWildernessProductRuntimeV01
