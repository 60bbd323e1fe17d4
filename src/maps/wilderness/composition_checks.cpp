/*
 * Guards a wilderness composition at both ends: a request is checked for form, and a finished
 * manifest is checked against that request, its layer grids and its supplemental sources. The
 * validators turn yes-or-no answers into invalid-data errors, so a failure names the record and
 * not the field. The settlement part is examined only after the composite part has passed. The
 * catalog digest stands apart from these checks and shares no state with them.
 */
#include "maps/wilderness/composition_checks.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/import/prepared_import.h"
#include "maps/model/map_ids.h"
#include "maps/wilderness/rmd_codec.h"
#include "source/maps/mif_layer_grid.h"

namespace vuldo::VuldoWildernessMapCompositorV01 {
namespace {

constexpr std::int32_t WindowCells = VuldoWildernessProductRuntimeV01::WindowCells;

bool IsWindowBlock(std::int32_t block) {
  return block >= 0 && block <= VuldoWildernessProductRuntimeV01::MaxWindowBlock;
}

bool CompositeHolds(const VuldoWildernessCompositionRequestV01& request,
                    const VuldoWildernessCompositeManifestV01& manifest,
                    std::span<const MifLayerGridMetadata> layer_grids,
                    std::span<const VuldoPreparedMapSupplementalSourceV01> supplemental_sources) {
  if (manifest.Schema != ManifestSchema || manifest.Result != "PASS" || manifest.CompilerId != CompilerId ||
      manifest.MapId != request.MapId || manifest.LocationId != request.LocationId)
    return false;
  if (manifest.TemplateCatalog.size() !=
      static_cast<std::size_t>(VuldoWildernessRmdCodecV01::TemplateMaximum))
    return false;
  // Entry i must be template i + 1; with the size already settled, this rules out gaps, duplicates
  // and a wrong order.
  for (std::size_t i = 0; i < manifest.TemplateCatalog.size(); ++i)
    if (manifest.TemplateCatalog[i].TemplateId != static_cast<std::int32_t>(i) + 1) return false;

  const std::size_t expected_sources = manifest.GeneratedSettlement ? 71 : 70;
  if (supplemental_sources.size() != expected_sources || manifest.Overlays.size() != 4 ||
      layer_grids.size() != 3)
    return false;
  for (const auto& grid : layer_grids)
    if (grid.Width != WindowCells || grid.Height != WindowCells) return false;

  const auto& ids = manifest.TemplateGrid.TemplateIds;
  for (const auto& overlay : manifest.Overlays) {
    // The range test must precede the index, because a bad X could fold into another row: X = -1
    // in row 1 would give the last index of row 0, a valid place but the wrong block.
    if (overlay.SourceBlockX < 0 || overlay.SourceBlockX >= TemplateGridWidth || overlay.SourceBlockY < 0 ||
        overlay.SourceBlockY >= TemplateGridHeight)
      return false;
    const auto index =
        static_cast<std::size_t>(overlay.SourceBlockX + TemplateGridWidth * overlay.SourceBlockY);
    // The size test protects the lookup when the id list is shorter than the grid's width times
    // height.
    if (index >= ids.size() || ids[index] != overlay.TemplateId) return false;
  }
  return true;
}

bool SettlementHolds(const VuldoWildernessGeneratedSettlementV01& settlement) {
  if (settlement.Schema != GeneratedSettlementSchema || settlement.Result != "PASS" ||
      settlement.GeneratorId != GeneratedSettlementGeneratorId ||
      settlement.SettlementPackageSha256.size() != 64)
    return false;
  if (settlement.SettlementWidth < 1 || settlement.SettlementWidth > WindowCells ||
      settlement.SettlementHeight < 1 || settlement.SettlementHeight > WindowCells)
    return false;
  // Ordinary walls, A-type walls and cleared cells must add up to the area. Gate halves are
  // already counted among the ordinary walls and are not added again: of 128 x 128 = 16384 cells,
  // 100 ordinary walls (8 of them gate halves) and 400 A-type walls leave 15884 cleared. The sum
  // is taken in 64 bits because the single counts have no upper limit here.
  if (static_cast<std::int64_t>(settlement.SettlementWidth) * settlement.SettlementHeight !=
          settlement.SourceCellCount ||
      settlement.RetainedOrdinaryWallCount < settlement.RetainedGateHalfCount ||
      static_cast<std::int64_t>(settlement.RetainedOrdinaryWallCount) + settlement.RetainedATypeWallCount +
              settlement.ClearedMapCellCount !=
          settlement.SourceCellCount)
    return false;
  if (settlement.Quarters.size() != 4) return false;
  for (std::size_t i = 0; i < settlement.Quarters.size(); ++i) {
    const auto& quarter = settlement.Quarters[i];
    if (quarter.TemplateId != static_cast<std::int32_t>(i) + 1 || quarter.PlaneSha256.size() != 3 ||
        quarter.CombinedSha256.size() != 64)
      return false;
    for (const auto& digest : quarter.PlaneSha256)
      if (digest.size() != 64) return false;
  }
  return true;
}

}  // namespace

void ValidateRequest(const VuldoWildernessCompositionRequestV01& request) {
  const bool valid = request.Schema == RequestSchema && !IsBlank(request.MapId) &&
                     !IsBlank(request.LocationId) && EqualsIgnoreCase(request.BaseMifName, BaseMifName) &&
                     IsHexSha256(request.BaseMifSha256) && IsWindowBlock(request.WindowBlockX) &&
                     IsWindowBlock(request.WindowBlockY);
  RequireData(valid, "Wilderness composition request is invalid.");
}

void ValidateManifest(const VuldoWildernessCompositionRequestV01& request,
                      const VuldoWildernessCompositeManifestV01& manifest,
                      std::span<const MifLayerGridMetadata> layer_grids,
                      std::span<const VuldoPreparedMapSupplementalSourceV01> supplemental_sources) {
  RequireData(CompositeHolds(request, manifest, layer_grids, supplemental_sources),
              "Wilderness composite manifest failed validation.");
  // Without a settlement the work ends here; past this line the optional holds a value and may be
  // dereferenced.
  if (!manifest.GeneratedSettlement) return;
  RequireData(SettlementHolds(*manifest.GeneratedSettlement),
              "Wilderness generated-settlement manifest failed validation.");
}

std::string HashCatalog(std::span<const VuldoWildernessRmdCatalogEntryV01> catalog) {
  std::string text;
  // The id is padded to three digits, so template 7 starts its line with 007. Entry order, padding
  // and the closing line feed all enter the digest, so altering one changes the hash of an
  // unchanged catalog.
  for (const auto& entry : catalog)
    text += fmt::format("{:03}:{}:{}\n", entry.TemplateId, entry.SourceSha256, Join(entry.PlaneSha256, ":"));
  return Sha256HexLower(text);
}

}  // namespace vuldo::VuldoWildernessMapCompositorV01
