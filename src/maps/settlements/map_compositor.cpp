/*
 * Builds a settlement's exterior map from its plan: it reads the base map, copies a 20 x 20
 * building block over each non-reserved macro cell, prepares the palace cards in MAP1, and returns
 * the three layers with a manifest describing them. The three Compose entry points differ only in
 * where the source files come from; each validates the plan and then runs ComposeFromReader. The
 * steps share one SettlementLayers value, which is overwritten in place and finally moved into the
 * prepared import, so their order matters. Source maps are checked against the plan's hashes
 * before they are parsed, and the finished manifest is checked against the plan before anything is
 * returned.
 */
#include "maps/settlements/map_compositor.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/core.h>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/import/source_files.h"
#include "maps/model/canonical_json.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/location_compiler.h"
#include "source/archive/file_provider.h"
#include "source/archive/source_session.h"
#include "source/maps/mif_interaction_reader.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo::VuldoSettlementMapCompositorV01 {
namespace {

namespace Plans = VuldoSettlementLocationCompilerV01;
using VuldoNormalizedMapImporterV02::SourceFiles;

// One source map after its checks. The blob stays with the decoded grids because its bytes are
// hashed again for later cells and handed on as a supplemental source.
struct SourceMif {
  VuldoFileBlob Blob;
  MifMetadata Metadata;
  // By layer tag.
  std::map<std::string, MifLayerGridMetadata, std::less<>> Grids;
};

// Checks the plan against itself before any map is read. The byte offset must follow from the
// origin: x 10 and y 5 give 5 * 256 + 10 * 2 = 1300. A dimension of 6 needs exactly 36 macro
// cells, reserved ones included.
void ValidatePlan(const VuldoSettlementLocationPlanV01& plan) {
  const bool ok =
      plan.Schema == Plans::PlanSchema && plan.Result == "PASS" && plan.CompilerId == Plans::CompilerId &&
      plan.ExteriorGeometryPolicy == Plans::CompositeExteriorGeometryPolicy &&
      plan.ExteriorOriginX == plan.SourcePair.FirstByte &&
      plan.ExteriorOriginY == plan.SourcePair.SecondByte &&
      plan.ExteriorOriginByteOffset == plan.ExteriorOriginY * 256 + plan.ExteriorOriginX * 2 &&
      plan.MacroCells.size() == static_cast<std::size_t>(plan.MacroDimension) * plan.MacroDimension;
  RequireData(ok, "Settlement composition plan identity or origin is invalid.");
}

// Letter case is ignored, so a plan may spell its hex digits either way.
void RequireHash(const std::string& name, std::span<const std::uint8_t> bytes, std::string_view expected) {
  const auto actual = Sha256Hex(bytes);
  RequireData(EqualsIgnoreCase(actual, expected),
              "Settlement source hash mismatch for {}: expected {}, got {}.", name, expected, actual);
}

// Reads, hashes, parses and checks one map. The detail flag adds the stricter rules for building
// blocks, of which only the layer words are copied; the base map is read without them.
SourceMif ReadSourceMif(const SourceFiles& files, const std::string& name, std::string_view expected_sha256,
                        bool detail) {
  SourceMif mif;
  mif.Blob = files.ReadSourceBlob(name);
  const auto bytes = mif.Blob.View();
  // The hash comes before the parser, so a file other than the one the plan names is reported as a
  // mismatch and not as a parse error.
  RequireHash(name, bytes, expected_sha256);
  mif.Metadata = MifParser::Parse(name, bytes);
  RequireData(
      mif.Metadata.Errors.empty() && mif.Metadata.ParsedLevelCount == 1 && mif.Metadata.Levels.size() == 1,
      "Settlement source MIF must contain exactly one valid level: {}.", name);
  const auto interactions = MifInteractionExtractor::Extract(bytes);
  // Only grid words are carried from a block to the settlement. Info references, locks, triggers
  // or further tags would be lost silently in the copy, so a block that has them is rejected.
  if (detail) {
    bool plain = mif.Metadata.Levels[0].InfoReferences.empty();
    for (const auto& record : interactions) plain = plain && record.Locks.empty() && record.Triggers.empty();
    for (const auto& tag : mif.Metadata.Levels[0].Tags)
      plain = plain && std::ranges::find(MifParser::LayerTags, tag.Tag) != MifParser::LayerTags.end();
    RequireData(plain, "Settlement detail MIF contains unsupported non-layer semantics: {}.", name);
  }
  auto grids = MifLayerGridExtractor::Extract(bytes);
  std::vector<std::string> tags;
  for (const auto& grid : grids) tags.push_back(grid.LayerTag);
  // Sorting makes the comparison independent of the order in the file. Comparing whole lists also
  // rejects a missing, extra or repeated layer, so later lookups by tag find their grid.
  std::ranges::sort(tags);
  RequireData(tags == std::vector<std::string>{"FLOR", "MAP1", "MAP2"},
              "Settlement source MIF does not contain exactly FLOR, MAP1, and MAP2: {}.", name);
  if (detail) {
    // The width must be exactly 20, while a few surplus rows at the bottom are tolerated and never
    // copied. All three layers must have the same size, since the overlay record takes its source
    // size from FLOR alone.
    bool extent = true;
    for (const auto& grid : grids)
      extent = extent && grid.Width == DetailExtent && grid.Height >= DetailExtent &&
               grid.Height <= DetailExtent + MaximumIgnoredTrailingSourceRows &&
               grid.Width == grids[0].Width && grid.Height == grids[0].Height;
    RequireData(extent,
                "Settlement detail MIF does not provide one exact 20x20 copy region with at most {} source "
                "trailing row: {}.",
                MaximumIgnoredTrailingSourceRows, name);
  }
  for (auto& grid : grids) mif.Grids.emplace(grid.LayerTag, std::move(grid));
  return mif;
}

// The facade side of one card: the one perimeter edge it lies on, never a corner.
std::string_view ResolvePalaceSide(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  // A corner touches two edges and an inner cell none, so both fail the test for one. The caller
  // has made sure that width and height are at least 3, which keeps opposite edges distinct.
  const int edges = (x == 0) + (y == 0) + (x == width - 1) + (y == height - 1);
  RequireData(edges == 1, "Settlement palace card must own exactly one non-corner perimeter side.");
  if (y == 0) return NorthSide;
  if (y == height - 1) return SouthSide;
  // Column 0 is the east side and the last column the west side, so x grows from east to west.
  if (x == 0) return EastSide;
  return WestSide;
}

// What a palace side implies for its cards: the direction bits (bits 6 and 7) to put in the word,
// whether the two texture codes trade places, and the step from the card into the map. Swap is
// applied by exclusive or: with 1, code 52 becomes 53 and 53 becomes 52; with 0, both stay.
struct Facing {
  std::uint16_t Bits;
  std::uint16_t Swap;
  std::int32_t StepX;
  std::int32_t StepY;
};

Facing ResolveSideOrientation(std::string_view side) {
  if (side == NorthSide) return {128, 1, 0, 1};
  if (side == SouthSide) return {0, 0, 0, -1};
  if (side == EastSide) return {64, 0, 1, 0};
  if (side == WestSide) return {192, 1, -1, 0};
  Throw(ErrorKind::InvalidData, fmt::format("Unsupported settlement palace side: {}.", side));
}

// A palace card found in MAP1. Word keeps the value read during the scan, from which the rewritten
// value is later derived.
struct PalaceCell {
  std::int32_t X;
  std::int32_t Y;
  std::uint16_t Word;
};

// The settlement's three layers as one map, the base's size.
struct SettlementLayers {
  // Indexed like MifParser::LayerTags: entry 0 is treated as the floor and entry 1 as MAP1. Cells
  // lie row by row, at y * Width + x.
  std::array<std::vector<std::uint16_t>, 3> Words;
  std::int32_t Width;
  std::int32_t Height;
};

// Loads the base map as the canvas for the overlays. The words are copied out of the source grids,
// so composing never alters what was read.
SettlementLayers ReadBaseLayers(const SourceFiles& files, const VuldoSettlementLocationPlanV01& plan) {
  const auto base = ReadSourceMif(files, plan.BaseMifName, plan.BaseMifSha256, false);
  const auto& base_flor = base.Grids.at("FLOR");
  SettlementLayers layers{{}, base_flor.Width, base_flor.Height};
  const auto width = layers.Width;
  const auto height = layers.Height;
  // All layers are later addressed with one shared width and height, so each grid must agree with
  // the map header.
  bool agree = base.Metadata.Header.MapWidth == width && base.Metadata.Header.MapHeight == height;
  for (const auto& [tag, grid] : base.Grids) agree = agree && grid.Width == width && grid.Height == height;
  RequireData(agree, "Settlement base layer extents disagree with MHDR: {}.", plan.BaseMifName);
  // The base must reach the far edge of the macro grid. With origin x 10 and dimension 6, it has
  // to be at least 10 + 6 * 20 = 130 cells wide.
  RequireData(width >= plan.ExteriorOriginX + plan.MacroDimension * DetailExtent &&
                  height >= plan.ExteriorOriginY + plan.MacroDimension * DetailExtent,
              "Settlement macro grid exceeds the base logical extent: {}.", plan.MapId);
  for (std::size_t t = 0; t < MifParser::LayerTags.size(); ++t)
    layers.Words[t] = base.Grids.at(std::string(MifParser::LayerTags[t])).Words;
  return layers;
}

// Each building template is read once, however many cells use it.
const SourceMif& TemplateOf(SortedIgnoreCaseMap<SourceMif>& templates, const SourceFiles& files,
                            const VuldoSettlementMacroCellBindingV01& cell) {
  auto found = templates.find(cell.SourceTemplateMifName);
  if (found == templates.end()) {
    found = templates
                .emplace(cell.SourceTemplateMifName,
                         ReadSourceMif(files, cell.SourceTemplateMifName, cell.SourceTemplateSha256, true))
                .first;
  }
  // A template already in the map was checked against the hash of the cell that first loaded it.
  // This check covers later cells that use the same name but may state another hash.
  RequireData(EqualsIgnoreCase(Sha256Hex(found->second.Blob.View()), cell.SourceTemplateSha256),
              "Settlement cell source identity changed: {}.", cell.StableInstanceId);
  return found->second;
}

// Copies the block's detail into the layers at the destination and returns how many floor chasms
// became plain floor.
std::int32_t CopyDetailBlock(SettlementLayers& layers, const SourceMif& block, std::int32_t dest_x,
                             std::int32_t dest_y) {
  std::int32_t remaps = 0;
  // The source index steps by the block's width and the destination index by the settlement's.
  // Only the first 20 rows are read, which leaves out any trailing source row.
  for (std::size_t t = 0; t < MifParser::LayerTags.size(); ++t) {
    const auto& grid = block.Grids.at(std::string(MifParser::LayerTags[t]));
    for (std::int32_t i = 0; i < DetailExtent; ++i) {
      for (std::int32_t j = 0; j < DetailExtent; ++j) {
        auto word = grid.Words[static_cast<std::size_t>(i) * grid.Width + j];
        // Floor layer only. The or makes bit 0x200 irrelevant, so exactly 0x0C00 and 0x0E00 match
        // and become 0x0D00; a word such as 0x0C01 is copied unchanged.
        if (t == 0 && (word | 0x200) == 0x0E00) {
          word = 0x0D00;
          ++remaps;
        }
        layers.Words[t][static_cast<std::size_t>(dest_y + i) * layers.Width + dest_x + j] = word;
      }
    }
  }
  return remaps;
}

// Records one copy for the manifest. The source size is kept beside the copied size, so a block of
// height 21 shows one ignored trailing row.
VuldoSettlementCompositeOverlayV01 OverlayOf(const VuldoSettlementMacroCellBindingV01& cell,
                                             const SourceMif& block, std::int32_t dest_x, std::int32_t dest_y,
                                             std::int32_t remaps) {
  const auto& flor = block.Grids.at("FLOR");
  VuldoSettlementCompositeOverlayV01 overlay;
  overlay.StableInstanceId = cell.StableInstanceId;
  overlay.CellIndex = cell.CellIndex;
  overlay.MacroX = cell.MacroX;
  overlay.MacroY = cell.MacroY;
  overlay.DestinationX = dest_x;
  overlay.DestinationY = dest_y;
  overlay.Width = DetailExtent;
  overlay.Height = DetailExtent;
  overlay.SourceLogicalWidth = flor.Width;
  overlay.SourceLogicalHeight = flor.Height;
  overlay.IgnoredTrailingSourceRows = flor.Height - DetailExtent;
  overlay.SourceTemplateMifName = cell.SourceTemplateMifName;
  overlay.SourceTemplateRecordId = cell.SourceTemplateRecordId;
  overlay.SourceTemplateSha256 = cell.SourceTemplateSha256;
  overlay.FloorChasmRemapCount = remaps;
  overlay.CopyDisposition = FixedDetailCopyDisposition;
  return overlay;
}

// Lays each building cell's template over the base, in cell order; reserved cells keep the base.
// Returns the floor chasms remapped in all.
std::int32_t OverlayBuildings(SettlementLayers& layers, SortedIgnoreCaseMap<SourceMif>& templates,
                              VuldoSettlementCompositeManifestV01& manifest, const SourceFiles& files,
                              const VuldoSettlementLocationPlanV01& plan) {
  // The plan is constant, so a copy is sorted. Cell order fixes the order of the manifest's
  // overlays, whatever order the plan lists its cells in.
  auto cells = plan.MacroCells;
  std::ranges::stable_sort(cells, [](const auto& a, const auto& b) { return a.CellIndex < b.CellIndex; });
  std::int32_t total_remaps = 0;
  for (const auto& cell : cells) {
    if (cell.CategoryId == 1) continue;
    const SourceMif& block = TemplateOf(templates, files, cell);
    // Macro coordinates count blocks, not map cells. With origin (10, 5), macro cell (2, 1) starts
    // at x 10 + 2 * 20 = 50 and y 5 + 1 * 20 = 25.
    const auto dest_x = plan.ExteriorOriginX + cell.MacroX * DetailExtent;
    const auto dest_y = plan.ExteriorOriginY + cell.MacroY * DetailExtent;
    const std::int32_t remaps = CopyDetailBlock(layers, block, dest_x, dest_y);
    manifest.Overlays.push_back(OverlayOf(cell, block, dest_x, dest_y, remaps));
    total_remaps += remaps;
  }
  return total_remaps;
}

// Turns the finished layers into import grids and records their sizes and hashes in the manifest.
// It empties the word vectors of the layers; afterwards only their width and height may be used.
void PrepareImport(VuldoPreparedMapImportV01& prepared, SettlementLayers& layers,
                   const SortedIgnoreCaseMap<SourceMif>& templates,
                   VuldoSettlementCompositeManifestV01& manifest) {
  prepared.CompilerId = CompilerId;
  prepared.Authority = CompositeAuthority;
  for (std::size_t t = 0; t < MifParser::LayerTags.size(); ++t) {
    auto& grid = prepared.LayerGrids.emplace_back();
    grid.LevelIndex = 0;
    grid.LayerTag = MifParser::LayerTags[t];
    grid.Width = layers.Width;
    grid.Height = layers.Height;
    // Count and hash have to be taken before the words are moved out two lines below.
    grid.WordCount = static_cast<std::int32_t>(layers.Words[t].size());
    grid.DecodedSha256 = HashWords(layers.Words[t]);
    grid.Words = std::move(layers.Words[t]);
    manifest.Layers.push_back(
        {grid.LayerTag, layers.Width, layers.Height, grid.WordCount, grid.DecodedSha256});
  }
  // One entry per distinct template, however many cells use it. ValidateManifest compares the
  // number of entries with UniqueDetailSourceCount.
  for (const auto& [name, block] : templates)
    prepared.SupplementalSources.push_back({ToUpper(name), "SETTLEMENT_BUILDING_DETAIL_GEOMETRY_TEMPLATE",
                                            Sha256HexLower(block.Blob.View()), block.Blob});
}

// Fills in the manifest's identity, origin, counts and sources. It relies on the overlays already
// being recorded, since DetailOverlayCount is their number, and reads only the extents of the
// layers, whose words have been moved away by then.
void StampManifest(VuldoSettlementCompositeManifestV01& manifest, const VuldoSettlementLocationPlanV01& plan,
                   const ReleaseProfile& profile, const SettlementLayers& layers, std::size_t template_count,
                   std::int32_t total_remaps) {
  // A profile without an unpacked hash leaves the hash of both executable entries empty instead of
  // failing.
  const auto executable = profile.Executable.UnpackedSha256.value_or("");
  // Hashing the serialized plan ties the manifest to that exact plan: a change in any serialized
  // field gives another hash.
  const auto plan_text = VuldoWorldMapSourceCatalogBuilderV01::Serialize(plan);
  manifest.Schema = ManifestSchema;
  manifest.Result = "PASS";
  manifest.CompilerId = CompilerId;
  manifest.MapId = plan.MapId;
  manifest.LocationId = plan.LocationId;
  manifest.BaseMifName = plan.BaseMifName;
  manifest.BaseMifSha256 = plan.BaseMifSha256;
  manifest.Width = layers.Width;
  manifest.Height = layers.Height;
  // Rows are stored without padding, so the stride equals the width.
  manifest.StrideWords = layers.Width;
  manifest.OriginX = plan.ExteriorOriginX;
  manifest.OriginY = plan.ExteriorOriginY;
  manifest.OriginByteOffset = plan.ExteriorOriginByteOffset;
  manifest.MacroDimension = plan.MacroDimension;
  manifest.ReservedCellCount = static_cast<std::int32_t>(
      std::ranges::count_if(plan.MacroCells, [](const auto& c) { return c.CategoryId == 1; }));
  manifest.DetailOverlayCount = static_cast<std::int32_t>(manifest.Overlays.size());
  manifest.UniqueDetailSourceCount = static_cast<std::int32_t>(template_count);
  manifest.FloorChasmRemapCount = total_remaps;
  manifest.BaseMap1PostprocessDisposition = BaseMap1PostprocessDisposition;
  manifest.FloorRuntimeOffsetDisposition = FloorRuntimeOffsetDisposition;
  manifest.SourceAuthority = {
      {"GLOBAL.QDA#" + plan.BaseMifName, plan.BaseMifSha256, "BASE_LAYER_SOURCE"},
      {"KVD.UNPACKED.EXE", executable, std::string(CopyAuthority)},
      {"KVD.UNPACKED.EXE", executable, std::string(PalaceGatePreparationAuthority)},
      {"SETTLEMENT_LOCATION_PLAN", Sha256HexLower(plan_text), "ORIGIN_CATEGORY_AND_TEMPLATE_BINDING"},
  };
}

// The common path of all entry points; the plan must have passed ValidatePlan.
VuldoSettlementCompositeResultV01 ComposeFromReader(const SourceFiles& files,
                                                    const VuldoSettlementLocationPlanV01& plan,
                                                    const ReleaseProfile& profile) {
  SettlementLayers layers = ReadBaseLayers(files, plan);
  SortedIgnoreCaseMap<SourceMif> templates;
  VuldoSettlementCompositeManifestV01 manifest;
  const std::int32_t total_remaps = OverlayBuildings(layers, templates, manifest, files, plan);
  // Runs after the overlays, so that it searches MAP1 as finally composed, and before
  // PrepareImport, which hashes the words and moves them out.
  PreparePalaceAndGateMap1(layers.Words[1], layers.Width, layers.Height);

  VuldoSettlementCompositeResultV01 result;
  PrepareImport(result.PreparedImport, layers, templates, manifest);
  StampManifest(manifest, plan, profile, layers, templates.size(), total_remaps);
  ValidateManifest(plan, manifest, result.PreparedImport.LayerGrids,
                   result.PreparedImport.SupplementalSources);
  result.Manifest = std::move(manifest);
  return result;
}

}  // namespace

VuldoSettlementCompositeResultV01 Compose(const std::filesystem::path& vuldo_directory,
                                          const VuldoSettlementLocationPlanV01& plan,
                                          const ReleaseProfile& profile) {
  RequireArgument(!IsBlank(vuldo_directory.string()), "vuldoDirectory", "Vuldo directory is required.");
  ValidatePlan(plan);
  // The file provider and the search for the global archive both start from this one absolute
  // path.
  const auto folder = std::filesystem::absolute(vuldo_directory);
  auto provider = VuldoFileProvider::Open(folder);
  const auto files = VuldoNormalizedMapImporterV02::FolderSourceFiles(
      std::move(provider), VuldoNormalizedMapImporterV02::FindGlobalQda(folder));
  return ComposeFromReader(*files, plan, profile);
}

VuldoSettlementCompositeResultV01 ComposeFromFiles(const SourceFiles& files,
                                                   const VuldoSettlementLocationPlanV01& plan,
                                                   const ReleaseProfile& profile) {
  ValidatePlan(plan);
  return ComposeFromReader(files, plan, profile);
}

// Composes from an open source session, which must be validated already.
VuldoSettlementCompositeResultV01 ComposeFromSession(const IVuldoSourceSession& source,
                                                     const VuldoSettlementLocationPlanV01& plan,
                                                     const ReleaseProfile& profile) {
  RequireData(source.Validation().IsValid(), "SETTLEMENT_COMPOSITOR_SOURCE_SESSION_NOT_VALIDATED");
  source.VerifyStillValid();
  ValidatePlan(plan);
  const auto files = VuldoNormalizedMapImporterV02::SessionSourceFiles(source);
  auto result = ComposeFromReader(*files, plan, profile);
  // Checked a second time because the sources are read in between; the result is returned only
  // after this call.
  source.VerifyStillValid();
  return result;
}

// Finds the two palace cards on the map's edge, checks the gate pair in front of them, and
// rewrites the cards to face outward from their side. Writing comes after every check, so a
// rejected layer keeps its words. Running it on its own output changes nothing and reports
// PASS_ALREADY_PREPARED.
VuldoSettlementPalaceGatePreparationResultV01 PreparePalaceAndGateMap1(std::span<std::uint16_t> map1_words,
                                                                       std::int32_t width,
                                                                       std::int32_t height) {
  // Both sides are known to be positive before the casts to an unsigned type, and the product is
  // formed in 64 bits so that it cannot wrap before it is compared.
  RequireData(width >= 3 && height >= 3 &&
                  static_cast<std::int64_t>(width) * height <= std::numeric_limits<std::int32_t>::max() &&
                  static_cast<std::size_t>(width) * static_cast<std::size_t>(height) == map1_words.size(),
              "Settlement MAP1 dimensions are invalid for palace/gate preparation.");
  std::vector<PalaceCell> raw, prepared;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const auto word = map1_words[static_cast<std::size_t>(y) * width + x];
      // The raw mask accepts 0x9 in the top nibble with a low byte of 0x34 or 0x35, and ignores
      // bits 8 to 11. The prepared mask wants 0xA5 as the high byte and ignores bits 6 and 7,
      // which hold the direction.
      if ((word & 0xF0FE) == 0x9034)
        raw.push_back({x, y, word});
      else if ((word & 0xFF3E) == 0xA534)
        prepared.push_back({x, y, word});
    }
  }
  // Either both cards are raw or both are prepared; one of each is rejected, as is any further
  // card.
  const bool already = raw.empty() && prepared.size() == 2;
  RequireData(
      already || (raw.size() == 2 && prepared.empty()),
      "Settlement MAP1 must own exactly one raw or prepared two-card palace pair; raw={}, prepared={}.",
      raw.size(), prepared.size());
  const auto& cards = already ? prepared : raw;

  const auto side = ResolvePalaceSide(cards[0].X, cards[0].Y, width, height);
  RequireData(ResolvePalaceSide(cards[1].X, cards[1].Y, width, height) == side,
              "Settlement palace cards do not share one perimeter side.");
  const bool horizontal = side == NorthSide || side == SouthSide;
  // Sharing a side is not enough: the cards must also be direct neighbours along it, in x on the
  // north and south sides and in y on the other two.
  const bool adjacent = horizontal ? cards[0].Y == cards[1].Y && std::abs(cards[0].X - cards[1].X) == 1
                                   : cards[0].X == cards[1].X && std::abs(cards[0].Y - cards[1].Y) == 1;
  RequireData(adjacent, "Settlement palace cards are not one adjacent two-card perimeter facade.");

  const auto facing = ResolveSideOrientation(side);
  // The two words a prepared pair must have on this side, in either order. On the north side they
  // are 0xA5B5 and 0xA5B4, on the south side 0xA534 and 0xA535.
  std::array<std::uint16_t, 2> expected = {
      static_cast<std::uint16_t>(facing.Bits | 0xA500 | (52 ^ facing.Swap)),
      static_cast<std::uint16_t>(facing.Bits | 0xA500 | (53 ^ facing.Swap))};
  std::ranges::sort(expected);
  // The low six bits hold the texture code. The scan lets 52 and 53 through independently, so this
  // is what rejects a pair with the same code twice.
  std::array<std::uint16_t, 2> codes = {static_cast<std::uint16_t>(cards[0].Word & 0x3F),
                                        static_cast<std::uint16_t>(cards[1].Word & 0x3F)};
  std::ranges::sort(codes);
  RequireData(codes == std::array<std::uint16_t, 2>{52, 53},
              "Settlement palace pair does not preserve the exact TBK01PAL/TBK02PAL texture pair.");
  if (already) {
    std::array<std::uint16_t, 2> words = {cards[0].Word, cards[1].Word};
    std::ranges::sort(words);
    // The scan ignored the direction bits of prepared cards, so a pair facing the wrong way for
    // its side is caught here.
    RequireData(words == expected,
                "Prepared settlement palace pair does not match its perimeter-facing source contract.");
  }

  int candidates = 0;
  std::int32_t distance = 0;
  // Walks inward from both cards in step and counts the distances at which both cells are gates.
  // The loop goes on after a match, because a second aligned pair would make the distance
  // ambiguous and has to be rejected.
  for (std::int32_t d = 1; d < MaximumGateDistanceExclusive; ++d) {
    bool inside = true, gates = true;
    for (const auto& card : cards) {
      const auto x = card.X + facing.StepX * d;
      const auto y = card.Y + facing.StepY * d;
      // Leaving the map discards this distance even if the first card's cell was a gate, hence the
      // separate inside flag.
      if (x < 0 || y < 0 || x >= width || y >= height) {
        inside = false;
        break;
      }
      gates = gates && IsPalaceGateWord(map1_words[static_cast<std::size_t>(y) * width + x]);
    }
    if (inside && gates) {
      ++candidates;
      distance = d;
    }
  }
  RequireData(
      candidates == 1,
      "Settlement palace must own exactly one aligned two-cell PGATE pair within the source search range; "
      "found {}.",
      candidates);

  VuldoSettlementPalaceGatePreparationResultV01 result;
  result.Side = side;
  result.PalaceCardCount = 2;
  result.GateCardCount = 2;
  result.GateDistance = distance;
  if (already) {
    result.Result = "PASS_ALREADY_PREPARED";
    return result;
  }
  // Only the palace cards are rewritten; the gate cells are just read. On the north side, a raw
  // 0x9034 becomes 0xA500 | 0x80 | (52 ^ 1) = 0xA5B5.
  for (const auto& card : cards)
    map1_words[static_cast<std::size_t>(card.Y) * width + card.X] =
        static_cast<std::uint16_t>(0xA500 | facing.Bits | ((card.Word & 0x3F) ^ facing.Swap));
  result.Result = "PASS_PREPARED";
  result.PalaceCardRewriteCount = 2;
  return result;
}

std::string HashWords(std::span<const std::uint16_t> words) {
  // Each word takes two bytes, so this limit keeps the byte count below 2^31.
  Require(words.size() < (std::size_t{1} << 30), ErrorKind::Overflow, "SETTLEMENT_LAYER_TOO_LARGE");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(words.size() * 2);
  for (const auto word : words) {
    // Low byte first, whatever the machine's own byte order, so the hash is the same everywhere:
    // 0xA5B5 is hashed as B5, A5.
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  return Sha256Hex(bytes);
}

// Checks the finished manifest against the plan and the products it describes. All rules are
// gathered into one result, so a failure names the map but not the broken rule.
void ValidateManifest(const VuldoSettlementLocationPlanV01& plan,
                      const VuldoSettlementCompositeManifestV01& manifest,
                      std::span<const MifLayerGridMetadata> layer_grids,
                      std::span<const VuldoPreparedMapSupplementalSourceV01> supplemental_sources) {
  // Counted afresh from the plan, not taken from the manifest. A category below 1 would be
  // overlaid but is not counted here, so it makes the totals disagree and fails.
  const auto details = static_cast<std::int32_t>(
      std::ranges::count_if(plan.MacroCells, [](const auto& cell) { return cell.CategoryId > 1; }));
  bool ok = manifest.Schema == ManifestSchema && manifest.Result == "PASS" &&
            manifest.CompilerId == CompilerId && manifest.MapId == plan.MapId &&
            manifest.DetailOverlayCount == details &&
            manifest.BaseMap1PostprocessDisposition == BaseMap1PostprocessDisposition &&
            manifest.ReservedCellCount + manifest.DetailOverlayCount ==
                static_cast<std::int32_t>(plan.MacroCells.size()) &&
            manifest.UniqueDetailSourceCount == static_cast<std::int32_t>(supplemental_sources.size()) &&
            layer_grids.size() == 3 && manifest.Layers.size() == 3 &&
            manifest.Overlays.size() == static_cast<std::size_t>(details);
  // Every overlay must be a full 20 x 20 copy that lies within the map, from a source with at most
  // one trailing row.
  for (const auto& overlay : manifest.Overlays) {
    const auto trailing = overlay.SourceLogicalHeight - DetailExtent;
    ok = ok && overlay.Width == DetailExtent && overlay.Height == DetailExtent &&
         overlay.SourceLogicalWidth == DetailExtent && (trailing == 0 || trailing == 1) &&
         overlay.SourceLogicalHeight == overlay.IgnoredTrailingSourceRows + DetailExtent &&
         overlay.CopyDisposition == FixedDetailCopyDisposition && overlay.DestinationX >= 0 &&
         overlay.DestinationY >= 0 && overlay.DestinationX + overlay.Width <= manifest.Width &&
         overlay.DestinationY + overlay.Height <= manifest.Height;
  }
  RequireData(ok, "Settlement composite manifest failed validation: {}.", plan.MapId);
}

// The call is qualified on purpose: an unqualified one would find this function again and recurse
// without end.
std::string SerializeCanonical(const VuldoSettlementCompositeManifestV01& manifest) {
  // The canonical writer already ends its text with one LF and writes no CR.
  return VuldoNormalizedMapImporterV02::SerializeCanonical(manifest);
}

}  // namespace vuldo::VuldoSettlementMapCompositorV01
