/*
 * Builds the three 128 x 128 planes of a wilderness window from the four 64 x 64 templates that a
 * seeded grid places there, with a manifest that tells where each quadrant came from. Where a
 * settlement is given, its own quarters stand in for the catalogue templates of the same number.
 * ComposeCore validates the request, resolves templates, grid and quarters, copies and hashes the
 * planes, and checks the manifest against them before handing anything out. PrepareStreamingSource
 * skips the window and delivers the grid with the full template catalogue instead. Both get their
 * grid through ResolveTemplateGrid, which keeps recent grids in a cache shared by the whole
 * process.
 */
#include "maps/wilderness/window_composer.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "content/service/byte_budget_cache.h"
#include "maps/model/package.h"
#include "maps/wilderness/city_quarters.h"
#include "maps/wilderness/composition_checks.h"
#include "maps/wilderness/rmd_codec.h"
#include "maps/wilderness/template_grid.h"
#include "source/archive/source_session.h"
#include "source/maps/mif_parser.h"

namespace vuldo::VuldoWildernessMapCompositorV01 {
namespace {

// One template is 64 cells a side, and two of them side by side make the window's 128.
constexpr std::int32_t Side = VuldoWildernessRmdCodecV01::PlaneWidth;
// 128 x 128 = 16,384 words in each plane.
constexpr std::int32_t WindowWords = WindowWidth * WindowHeight;
constexpr std::string_view ExecutableIdentity = "KVD.UNPACKED.EXE";
constexpr std::string_view BaseIdentity = "GLOBAL.QDA#WILD.MIF";
constexpr std::string_view CatalogIdentity = "GLOBAL.QDA#WILD001.RMD..WILD070.RMD";

using GridKey = std::pair<std::uint32_t, std::string>;
// Equal keys hash alike, which is what the cache needs. The arithmetic is unsigned and may wrap
// without harm, and keys that collide are still told apart by comparing the pair.
struct GridKeyHash {
  std::size_t operator()(const GridKey& key) const {
    return std::hash<std::string>{}(key.second) * 31 + key.first;
  }
};
// Each grid counts as one.
using GridCache =
    VuldoByteBudgetLruCache<GridKey, std::shared_ptr<const VuldoWildernessTemplateGridV01>, GridKeyHash>;

// The cache is built on the first call and lives until the program ends. Each grid is stored with
// a cost of 1, so the budget TemplateGridsKept is simply a number of grids.
GridCache& Grids() {
  static GridCache grids(TemplateGridsKept);
  return grids;
}

void RequireFolder(const std::filesystem::path& folder) {
  RequireArgument(!IsBlank(folder.string()), "vuldoDirectory", "Vuldo directory is required.");
}

// The number is padded to three digits, so template 7 ends in "#CITY-QUARTER-007". The window's
// overlays and the streaming templates both take their quarter names from here, which keeps them
// alike.
std::string QuarterFilename(const GeneratedSettlementBlocks& quarters, std::int32_t template_id) {
  return fmt::format("{}#CITY-QUARTER-{:03}", quarters.SupplementalFilename, template_id);
}

// The three planes of template `template_id`, and where they came from.
struct QuadrantSource {
  // These pointers own nothing. They lead into the template cache or the settlement's quarters, so
  // whichever supplied them must outlive this record.
  std::array<const std::vector<std::int32_t>*, 3> Planes{};
  std::string Filename;
  std::string Sha256;
  std::string_view Disposition;
};

// A settlement quarter takes precedence over the catalogue template with the same number. With
// null `quarters`, or a number the settlement does not have, the catalogue answers.
QuadrantSource SourceOf(const WildernessCompositionSourceCache& cache,
                        const GeneratedSettlementBlocks* quarters, std::int32_t template_id) {
  QuadrantSource source;
  if (quarters) {
    if (const auto found = quarters->Quarters.find(template_id); found != quarters->Quarters.end()) {
      for (std::size_t p = 0; p < 3; ++p) source.Planes[p] = &found->second.Planes[p];
      source.Filename = QuarterFilename(*quarters, template_id);
      source.Sha256 = found->second.CombinedSha256;
      source.Disposition = QuarterCopyDisposition;
      return source;
    }
  }
  // A number that is in neither place throws at this lookup, so a grid cannot silently leave a
  // hole in the window.
  const auto& decoded = cache.Templates.at(template_id).second;
  for (std::size_t p = 0; p < 3; ++p) source.Planes[p] = &decoded.Planes.at(p).Words;
  source.Filename = decoded.SourceFilename;
  source.Sha256 = decoded.SourceSha256;
  source.Disposition = TemplateCopyDisposition;
  return source;
}

// The window's three planes, copied quadrant by quadrant from the templates (or the settlement's
// quarters) that the grid places there, and one overlay record a quadrant.
struct CopiedQuadrants {
  std::array<std::vector<std::int32_t>, 3> Layers;
  std::vector<VuldoWildernessWindowOverlayV01> Overlays;
};

// Quadrants run north-west, north-east, south-west, south-east. For a window at blocks 30, 31,
// quadrant 3 has sx = 31 and sy = 32, goes to dx = 64 and dy = 64, and reads its template number
// from grid cell 31 + 64 * 32 = 2,079.
CopiedQuadrants CopyQuadrants(const VuldoWildernessCompositionRequestV01& request,
                              const VuldoWildernessTemplateGridV01& grid,
                              const WildernessCompositionSourceCache& cache,
                              const GeneratedSettlementBlocks* quarters) {
  CopiedQuadrants copied;
  // The planes get their full size first because the rows below are copied into existing elements.
  // The four quadrants cover the whole window, so none of these zeros remain.
  for (auto& layer : copied.Layers) layer.assign(WindowWords, 0);
  for (std::int32_t q = 0; q < 4; ++q) {
    const std::int32_t sx = request.WindowBlockX + q % 2;
    const std::int32_t sy = request.WindowBlockY + q / 2;
    const std::int32_t dx = Side * (q % 2);
    const std::int32_t dy = Side * (q / 2);
    const std::int32_t t = grid.TemplateIds.at(static_cast<std::size_t>(sx + TemplateGridWidth * sy));
    const QuadrantSource source = SourceOf(cache, quarters, t);
    for (std::size_t p = 0; p < 3; ++p) {
      const auto& plane = *source.Planes[p];
      // A template row is 64 words but a window row is 128, so the copy goes row by row. Row 0 of
      // quadrant 3 lands at 64 + 128 * 64 = 8,256. The copy checks no bounds: the source plane
      // must hold 64 x 64 words.
      for (std::int32_t r = 0; r < Side; ++r)
        std::copy_n(plane.begin() + Side * r, Side, copied.Layers[p].begin() + dx + WindowWidth * (dy + r));
    }
    copied.Overlays.push_back(
        {q, sx, sy, dx, dy, t, source.Filename, source.Sha256, std::string(source.Disposition)});
  }
  return copied;
}

// Each plane as a decoded layer grid, with its summary for the manifest.
void DescribeLayers(const std::array<std::vector<std::int32_t>, 3>& layers,
                    std::vector<MifLayerGridMetadata>& grids,
                    std::vector<VuldoWildernessCompositeLayerSummaryV01>& summaries) {
  // The plane's position decides its layer tag, so the order of the planes must match
  // MifParser::LayerTags.
  for (std::size_t p = 0; p < 3; ++p) {
    MifLayerGridMetadata layer;
    layer.LevelIndex = 0;
    layer.LayerTag = MifParser::LayerTags[p];
    layer.Width = WindowWidth;
    layer.Height = WindowHeight;
    layer.WordCount = WindowWords;
    // Hashed once and used for both the grid and its summary, so the manifest and the import carry
    // the same digest.
    layer.DecodedSha256 = HashWords(layers[p]);
    layer.Words.assign(layers[p].begin(), layers[p].end());
    // The summary reads the tag and the digest out of `layer`, so it must be added before the next
    // line moves the layer away.
    summaries.push_back({layer.LayerTag, WindowWidth, WindowHeight, WindowWords, layer.DecodedSha256});
    grids.push_back(std::move(layer));
  }
}

// Every template of the catalog, then the settlement's package when its quarters were laid in.
std::vector<VuldoPreparedMapSupplementalSourceV01> SupplementalSources(
    const WildernessCompositionSourceCache& cache, const GeneratedSettlementBlocks* quarters) {
  std::vector<VuldoPreparedMapSupplementalSourceV01> supplemental;
  // The list does not depend on the window: templates that none of its four quadrants use are
  // included too, as the manifest names the catalogue as a whole.
  for (const auto& [number, source] : cache.Templates)
    supplemental.push_back({source.second.SourceFilename, std::string(TemplateCatalogRole),
                            source.second.SourceSha256, source.first});
  if (quarters) {
    // The settlement package is not an archive file, so its bytes are wrapped in a blob made here
    // and marked uncompressed. Its digest comes from the quarters' manifest, the same one that the
    // composite manifest cites.
    VuldoFileBlob blob;
    blob.RelativePath = quarters->SupplementalFilename;
    blob.Source = "NORMALIZED_SETTLEMENT_PACKAGE";
    blob.Bytes = std::make_shared<const VuldoBytes>(quarters->PackageBytes);
    blob.Compressed = false;
    supplemental.push_back({quarters->SupplementalFilename, std::string(SettlementSkeletonRole),
                            quarters->Manifest.SettlementPackageSha256, std::move(blob)});
  }
  return supplemental;
}

// Records the request, the grid, the catalogue and the four overlays as proof of how the window
// was made. `copied` and `summaries` are taken by value so that their lists can be moved in; the
// planes inside `copied` have been turned into layer grids by then and are dropped.
VuldoWildernessCompositeManifestV01 Manifest(const VuldoWildernessCompositionRequestV01& request,
                                             std::string_view executable_sha256,
                                             const VuldoWildernessTemplateGridV01& grid,
                                             const WildernessCompositionSourceCache& cache,
                                             const GeneratedSettlementBlocks* quarters,
                                             CopiedQuadrants copied,
                                             std::vector<VuldoWildernessCompositeLayerSummaryV01> summaries) {
  VuldoWildernessCompositeManifestV01 manifest;
  manifest.Schema = ManifestSchema;
  manifest.Result = "PASS";
  manifest.CompilerId = CompilerId;
  manifest.MapId = request.MapId;
  manifest.LocationId = request.LocationId;
  // The file name is put in upper case and the digests in lower case, so requests that differ only
  // in case give the same manifest.
  manifest.BaseMifName = ToUpper(request.BaseMifName);
  manifest.BaseMifSha256 = ToLower(request.BaseMifSha256);
  manifest.BaseMifDisposition = BaseMifDisposition;
  manifest.GeneratorSeed = request.GeneratorSeed;
  manifest.WindowBlockX = request.WindowBlockX;
  manifest.WindowBlockY = request.WindowBlockY;
  manifest.Width = WindowWidth;
  manifest.Height = WindowHeight;
  manifest.PlaneMapping = PlaneMapping;
  manifest.RuntimeFloorOffsetDisposition = RuntimeFloorOffsetDisposition;
  manifest.TemplateGrid = grid;
  manifest.SelectorBuckets.assign(SelectorBuckets().begin(), SelectorBuckets().end());
  manifest.TemplateCatalog = cache.Catalog;
  manifest.Overlays = std::move(copied.Overlays);
  manifest.Layers = std::move(summaries);
  // The base map, the template catalogue and the executable are listed in this order, and the
  // settlement follows only if there is one. The executable's digest is the caller's value; no
  // executable is read here.
  manifest.SourceAuthority = {
      {std::string(BaseIdentity), ToLower(request.BaseMifSha256), std::string(BaseMifDisposition)},
      {std::string(CatalogIdentity), cache.CatalogSha256,
       std::string(VuldoWildernessRmdCodecV01::SourceAuthority)},
      {std::string(ExecutableIdentity), ToLower(executable_sha256), std::string(SourceAuthority)},
  };
  if (quarters) {
    manifest.GeneratedSettlement = quarters->Manifest;
    manifest.SourceAuthority.push_back({quarters->SupplementalFilename,
                                        quarters->Manifest.SettlementPackageSha256,
                                        std::string(GeneratedSettlementSourceAuthority)});
  }
  return manifest;
}

// The one body behind the three compose functions. A null settlement means catalogue templates
// only, and a null session means that files are read from the folder. `materialize` is passed on
// to the settlement's quarters and has no other use here.
VuldoWildernessCompositeResultV01 ComposeCore(
    const std::filesystem::path& folder, const VuldoWildernessCompositionRequestV01& request,
    std::string_view executable_sha256, const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    bool materialize, const IVuldoSourceSession* session) {
  // The folder and the request are checked before the path is resolved or a source is opened, so a
  // bad call fails without touching a file.
  RequireFolder(folder);
  ValidateRequest(request);
  const std::filesystem::path root = FullPath(folder);
  if (session) {
    RequireData(EqualsIgnoreCase(root.string(), session->RootPath()),
                "Wilderness session root does not match the requested source root.");
    // Checked here and again after the manifest is validated, so a session that lapses while the
    // sources are read gives no result.
    session->VerifyStillValid();
  }
  const auto cache = ResolveSourceCache(root, request.BaseMifName, request.BaseMifSha256, session);
  const auto grid = ResolveTemplateGrid(request.GeneratorSeed, request.SettlementBaseMifContext);
  std::shared_ptr<const GeneratedSettlementBlocks> quarters;
  // Without a settlement `quarters` stays null, and the steps below take that to mean that nothing
  // overrides the catalogue.
  if (settlement) quarters = ResolveGeneratedSettlementBlocks(settlement, request.LocationId, materialize);

  CopiedQuadrants copied = CopyQuadrants(request, *grid, *cache, quarters.get());
  std::vector<MifLayerGridMetadata> grids;
  std::vector<VuldoWildernessCompositeLayerSummaryV01> summaries;
  // Must run before Manifest, which takes `copied` over. The planes are hashed and copied into
  // `grids` here.
  DescribeLayers(copied.Layers, grids, summaries);
  std::vector<VuldoPreparedMapSupplementalSourceV01> supplemental =
      SupplementalSources(*cache, quarters.get());
  VuldoWildernessCompositeManifestV01 manifest = Manifest(
      request, executable_sha256, *grid, *cache, quarters.get(), std::move(copied), std::move(summaries));
  // The manifest, the grids and the supplemental sources are checked together while they are still
  // in place; the lines below move them into the result.
  ValidateManifest(request, manifest, grids, supplemental);
  if (session) session->VerifyStillValid();

  VuldoWildernessCompositeResultV01 result;
  result.Manifest = std::move(manifest);
  // Only these four parts of the import are set. The logical map with the start points is left for
  // the caller to add.
  result.PreparedImport.CompilerId = CompilerId;
  result.PreparedImport.Authority = SourceAuthority;
  result.PreparedImport.LayerGrids = std::move(grids);
  result.PreparedImport.SupplementalSources = std::move(supplemental);
  return result;
}

}  // namespace

// Returns the cached grid for the seed and context, or generates and stores it. The key holds the
// normalized context, so spellings that normalize alike share one grid. Callers hold a shared
// pointer to a constant grid, which stays valid even if the cache drops its entry.
std::shared_ptr<const VuldoWildernessTemplateGridV01> ResolveTemplateGrid(
    std::uint32_t seed, std::optional<std::string_view> settlement_context) {
  const GridKey key(seed, NormalizeContext(settlement_context));
  if (auto found = Grids().TryGet(key)) return *std::move(found);
  auto grid =
      std::make_shared<const VuldoWildernessTemplateGridV01>(GenerateTemplateGrid(seed, settlement_context));
  Grids().Set(key, grid, 1);
  return grid;
}

// The form without a settlement: the four quadrants come straight from the template catalogue,
// even where the settlement would stand.
VuldoWildernessCompositeResultV01 Compose(const std::filesystem::path& folder,
                                          const VuldoWildernessCompositionRequestV01& request,
                                          std::string_view executable_sha256) {
  return ComposeCore(folder, request, executable_sha256, nullptr, true, nullptr);
}

VuldoWildernessCompositeResultV01 Compose(
    const std::filesystem::path& folder, const VuldoWildernessCompositionRequestV01& request,
    std::string_view executable_sha256, const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement) {
  // ComposeCore takes null as a wish for no settlement, so without this check a missing package
  // would quietly give a window of catalogue templates.
  RequireArgument(settlement != nullptr, "settlementPackage");
  return ComposeCore(folder, request, executable_sha256, settlement, true, nullptr);
}

VuldoWildernessCompositeResultV01 ComposeStreaming(
    const std::filesystem::path& folder, const VuldoWildernessCompositionRequestV01& request,
    std::string_view executable_sha256, const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    const IVuldoSourceSession* session) {
  RequireArgument(settlement != nullptr, "settlementPackage");
  // Differs from the form above in two arguments: the quarters are resolved with `materialize`
  // false, and the session, which may be null, is passed along.
  return ComposeCore(folder, request, executable_sha256, settlement, false, session);
}

// Gathers what is needed to lay out any part of the wilderness later: the grid and one entry for
// each catalogue template, with the settlement's quarters already put in place. It does not verify
// the session itself; CompileStreamingSourceCore does so before and after this call.
VuldoWildernessStreamingCompositionSourceV02 PrepareStreamingSource(
    const std::filesystem::path& folder, std::uint32_t seed, std::string_view settlement_context,
    std::string_view wild_mif_sha256, const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    const IVuldoSourceSession* session) {
  RequireFolder(folder);
  RequireArgument(settlement != nullptr, "settlementPackage");
  const auto cache = ResolveSourceCache(FullPath(folder), BaseMifName, wild_mif_sha256, session);
  const auto grid = ResolveTemplateGrid(seed, settlement_context);
  constexpr std::string_view MapPrefix = "VULDO-MAP-LOCATION-";
  const std::string& map_id = settlement->Identity.MapId;
  // There is no request here to give the location id, so it is derived from the settlement's map
  // id: "VULDO-MAP-LOCATION-12" becomes "VULDO-LOCATION-12". The prefix has to be confirmed first,
  // because the next line cuts off that many characters.
  RequireData(map_id.starts_with(MapPrefix), "WILDERNESS_STREAMING_SETTLEMENT_MAP_ID_INVALID:{}", map_id);
  const std::string location_id = "VULDO-LOCATION-" + map_id.substr(MapPrefix.size());
  const auto quarters = ResolveGeneratedSettlementBlocks(settlement, location_id, false);

  VuldoWildernessStreamingCompositionSourceV02 streaming;
  for (const auto& [number, source] : cache->Templates) {
    VuldoWildernessStreamingTemplateSourceV02 entry;
    entry.TemplateId = number;
    // The quarter replaces the template's planes but keeps its number, so the numbers in the grid
    // need no change. SettlementOverride marks the entries where this happened.
    if (const auto found = quarters->Quarters.find(number); found != quarters->Quarters.end()) {
      entry.SourceFilename = QuarterFilename(*quarters, number);
      entry.SourceSha256 = found->second.CombinedSha256;
      entry.SettlementOverride = true;
      for (std::int32_t p = 0; p < 3; ++p) {
        const auto& words = found->second.Planes[static_cast<std::size_t>(p)];
        // Width and height are set to 64 outright, but the word count is the real size, so a
        // quarter of the wrong length is caught by the plane check below.
        entry.Planes.push_back(
            {p, Side, Side, static_cast<std::int32_t>(words.size()), HashWords(words), words});
      }
    } else {
      entry.SourceFilename = source.second.SourceFilename;
      entry.SourceSha256 = source.second.SourceSha256;
      entry.Planes = source.second.Planes;
    }
    streaming.Templates.push_back(std::move(entry));
  }
  bool catalog_whole =
      streaming.Templates.size() == static_cast<std::size_t>(VuldoWildernessRmdCodecV01::TemplateMaximum);
  // The numbers must run from 1 without a gap or repeat, so template 37 is at index 36 and a
  // reader can go from a grid number to its entry by subtracting 1.
  for (std::size_t i = 0; catalog_whole && i < streaming.Templates.size(); ++i)
    catalog_whole = streaming.Templates[i].TemplateId == static_cast<std::int32_t>(i) + 1;
  RequireData(catalog_whole, "WILDERNESS_STREAMING_TEMPLATE_CATALOG_INVALID");
  // Catalogue templates and settlement quarters pass the same test: the right number of planes,
  // each 64 x 64 with 4,096 words both declared and held.
  for (const auto& entry : streaming.Templates) {
    bool planes_whole =
        entry.Planes.size() == static_cast<std::size_t>(VuldoWildernessRmdCodecV01::PlaneCount);
    for (const auto& plane : entry.Planes)
      planes_whole =
          planes_whole && plane.Width == Side && plane.Height == Side &&
          plane.WordCount == VuldoWildernessRmdCodecV01::PlaneWordCount &&
          plane.Words.size() == static_cast<std::size_t>(VuldoWildernessRmdCodecV01::PlaneWordCount);
    RequireData(planes_whole, "WILDERNESS_STREAMING_TEMPLATE_PLANES_INVALID");
  }
  streaming.Schema = StreamingSchema;
  // Set only after the checks above have passed, so a source marked PASS has a whole catalogue and
  // whole planes.
  streaming.Result = "PASS";
  streaming.CompilerId = StreamingCompilerId;
  streaming.GeneratorSeed = seed;
  streaming.SettlementBaseMifContext = NormalizeContext(settlement_context);
  // A copy, because the grid behind the pointer is shared with the cache and with other callers.
  streaming.TemplateGrid = *grid;
  streaming.SourceAuthority = SourceAuthority;
  return streaming;
}

}  // namespace vuldo::VuldoWildernessMapCompositorV01
