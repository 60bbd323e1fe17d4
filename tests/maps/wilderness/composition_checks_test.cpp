/*
 * Checks the validators that stand around a wilderness composition: one for the request, one for
 * the finished manifest with its layers and sources, and the hash over the template catalog.
 * Request and Composed build matching valid inputs, and each fault changes one of them. A manifest
 * is validated against the request as well as against itself. A generated settlement inside the
 * manifest has its own rules and its own error message.
 */
#include "maps/wilderness/composition_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "base/hash/sha256.h"
#include "maps/import/prepared_import.h"
#include "source/maps/mif_layer_grid.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Compositor = VuldoWildernessMapCompositorV01;

const std::string kDigest(64, 'a');

VuldoWildernessCompositionRequestV01 Request() {
  // The digest mixes capital and small hex digits and is accepted, so its letter case does not
  // matter here; its 64 characters do.
  return {.Schema = "VULDO_WILDERNESS_COMPOSITION_REQUEST_V01",
          .MapId = "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P08-S00:BX31:BY30",
          .LocationId = "VULDO-LOCATION-P08-S00",
          .BaseMifName = "wild.mif",
          .BaseMifSha256 = "0123456789abcdefABCDEF0123456789abcdefABCDEF0123456789abcdef0123",
          .GeneratorSeed = 1,
          .WindowBlockX = 31,
          .WindowBlockY = 30};
}

TEST(WildernessCompositionChecks, RequestsNeedTheWildBaseItsDigestAndBlocksInRange) {
  EXPECT_NO_THROW(Compositor::ValidateRequest(Request()));
  auto corner = Request();
  // A window covers two blocks each way, so 62 takes in 62 and 63, the last ones of a grid 64
  // blocks wide. 63 would reach beyond it and is the first fault below.
  corner.WindowBlockX = corner.WindowBlockY = 62;
  EXPECT_NO_THROW(Compositor::ValidateRequest(corner));

  const std::function<void(VuldoWildernessCompositionRequestV01&)> faults[] = {
      [](auto& r) { r.WindowBlockX = 63; },
      [](auto& r) { r.WindowBlockY = -1; },
      [](auto& r) { r.BaseMifName = "CITY1.MIF"; },
      [](auto& r) { r.BaseMifSha256.pop_back(); },
      [](auto& r) { r.BaseMifSha256.back() = 'g'; },
      [](auto& r) { r.MapId = " "; },
      [](auto& r) { r.LocationId.clear(); },
      [](auto& r) { r.Schema = "VULDO_WILDERNESS_COMPOSITION_REQUEST_V02"; },
  };
  for (std::size_t i = 0; i < std::size(faults); ++i) {
    // The faults all give the same message, so only this index tells which one failed to be
    // caught.
    SCOPED_TRACE(i);
    auto request = Request();
    faults[i](request);
    EXPECT_VULDO_ERROR(Compositor::ValidateRequest(request), ErrorKind::InvalidData,
                       "Wilderness composition request is invalid.");
  }
}

// Bundles what ValidateManifest takes besides the request, so that a fault can change the
// manifest, a layer or the list of sources alike.
struct Composition {
  VuldoWildernessCompositeManifestV01 Manifest;
  std::vector<MifLayerGridMetadata> Layers;
  std::vector<VuldoPreparedMapSupplementalSourceV01> Sources;
};

// Builds a composition that validates as it stands. The map and location ids are taken from
// Request, because the manifest is compared with it.
Composition Composed(bool with_settlement) {
  Composition c;
  auto& m = c.Manifest;
  m.Schema = "VULDO_WILDERNESS_COMPOSITE_MANIFEST_V01";
  m.Result = "PASS";
  m.CompilerId = "VULDO_WILDERNESS_MAP_COMPOSITOR_V02";
  m.MapId = Request().MapId;
  m.LocationId = Request().LocationId;
  m.TemplateGrid = Compositor::GenerateTemplateGrid(1, "NONE");
  // The catalog must hold the templates 1 to 70 in this order; swapping two neighbours is one of
  // the faults.
  for (std::int32_t id = 1; id <= 70; ++id) m.TemplateCatalog.push_back({.TemplateId = id});
  for (std::int32_t quadrant = 0; quadrant < 4; ++quadrant) {
    // The quadrants go row by row from the window's corner: 0 is block (31, 30), 1 is (32, 30), 2
    // is (31, 31) and 3 is (32, 31).
    const std::int32_t x = 31 + quadrant % 2;
    const std::int32_t y = 30 + quadrant / 2;
    // The overlay must name the template the grid has for that block. The grid is stored by row
    // with 64 blocks each, so block (31, 30) is entry 31 + 64 * 30 = 1951.
    m.Overlays.push_back({.QuadrantIndex = quadrant,
                          .SourceBlockX = x,
                          .SourceBlockY = y,
                          .TemplateId = m.TemplateGrid.TemplateIds[static_cast<std::size_t>(x + 64 * y)]});
  }
  for (const char* tag : {"FLOR", "MAP1", "MAP2"})
    c.Layers.push_back({.LayerTag = tag, .Width = 128, .Height = 128, .WordCount = 16384});
  // One source for each template and one more for the settlement. The entries stay blank and still
  // pass, so this validation looks at their number and not at what is in them.
  c.Sources.resize(with_settlement ? 71 : 70);
  if (with_settlement) {
    VuldoWildernessGeneratedSettlementV01 s;
    s.Schema = "VULDO_WILDERNESS_GENERATED_SETTLEMENT_V01";
    s.Result = "PASS";
    s.GeneratorId = "VULDO_WILDERNESS_CITY_QUARTER_GENERATOR_V01";
    s.SettlementPackageSha256 = kDigest;
    s.SettlementWidth = 100;
    s.SettlementHeight = 90;
    // The sums have to close: 100 x 90 = 9000 cells, of which 1200 keep a wall and 7800 are
    // cleared. The 8 gate halves are part of the 1200 and are not added again.
    s.SourceCellCount = 9000;
    s.RetainedOrdinaryWallCount = 1200;
    s.RetainedGateHalfCount = 8;
    s.ClearedMapCellCount = 7800;
    for (std::int32_t id = 1; id <= 4; ++id)
      s.Quarters.push_back(
          {.TemplateId = id, .PlaneSha256 = {kDigest, kDigest, kDigest}, .CombinedSha256 = kDigest});
    m.GeneratedSettlement = s;
  }
  return c;
}

void Validate(const Composition& c) {
  Compositor::ValidateManifest(Request(), c.Manifest, c.Layers, c.Sources);
}

TEST(WildernessCompositionChecks, AManifestMustMatchItsGridItsSourcesAndItsLayers) {
  EXPECT_NO_THROW(Validate(Composed(false)));
  EXPECT_NO_THROW(Validate(Composed(true)));

  // The overlay fault uses id % 70 + 1, which is another id within 1 to 70 whatever the grid gave:
  // 5 becomes 6 and 70 becomes 1. The refusal therefore comes from the comparison with the grid,
  // not from the range.
  const std::function<void(Composition&)> faults[] = {
      // Without a settlement there are 70 sources, not 71.
      [](auto& c) { c.Sources.emplace_back(); },
      [](auto& c) { c.Manifest.Overlays[2].TemplateId = c.Manifest.Overlays[2].TemplateId % 70 + 1; },
      [](auto& c) { c.Manifest.Overlays.pop_back(); },
      [](auto& c) { c.Layers[1].Height = 127; },
      [](auto& c) { std::swap(c.Manifest.TemplateCatalog[3], c.Manifest.TemplateCatalog[4]); },
      [](auto& c) { c.Manifest.LocationId = "VULDO-LOCATION-P08-S01"; },
      [](auto& c) { c.Manifest.CompilerId = "VULDO_WILDERNESS_MAP_COMPOSITOR_V01"; },
  };
  for (std::size_t i = 0; i < std::size(faults); ++i) {
    SCOPED_TRACE(i);
    auto c = Composed(false);
    faults[i](c);
    EXPECT_VULDO_ERROR(Validate(c), ErrorKind::InvalidData,
                       "Wilderness composite manifest failed validation.");
  }
}

TEST(WildernessCompositionChecks, AGeneratedSettlementMustAccountForEveryCell) {
  // 1201 gate halves are refused because there are only 1200 walls for them to be among. The
  // quarters must also stand in the order of their ids, with three plane digests each.
  const std::function<void(VuldoWildernessGeneratedSettlementV01&)> faults[] = {
      // 100 x 90 is 9000 cells: walls and cleared cells must add up to it.
      [](auto& s) { s.ClearedMapCellCount = 7799; },
      [](auto& s) { s.SourceCellCount = 9001; },
      [](auto& s) { s.RetainedGateHalfCount = 1201; },
      [](auto& s) { s.SettlementWidth = 129; },
      [](auto& s) { std::swap(s.Quarters[0], s.Quarters[1]); },
      [](auto& s) { s.Quarters[3].PlaneSha256.pop_back(); },
      [](auto& s) { s.SettlementPackageSha256.pop_back(); },
  };
  for (std::size_t i = 0; i < std::size(faults); ++i) {
    SCOPED_TRACE(i);
    auto c = Composed(true);
    // Composed(true) has filled the optional settlement; with false there would be nothing to
    // dereference.
    faults[i](*c.Manifest.GeneratedSettlement);
    EXPECT_VULDO_ERROR(Validate(c), ErrorKind::InvalidData,
                       "Wilderness generated-settlement manifest failed validation.");
  }
  // A-type walls count with the ordinary ones.
  auto c = Composed(true);
  // 1100 ordinary and 100 A-type walls make the same 1200, so with 7800 cleared cells the sum is
  // still 9000.
  c.Manifest.GeneratedSettlement->RetainedOrdinaryWallCount = 1100;
  c.Manifest.GeneratedSettlement->RetainedATypeWallCount = 100;
  EXPECT_NO_THROW(Validate(c));
}

TEST(WildernessCompositionChecks, HashesTheCatalogOneLineATemplate) {
  const VuldoWildernessRmdCatalogEntryV01 catalog[] = {
      {.TemplateId = 5, .SourceSha256 = "f1", .PlaneSha256 = {"p0", "p1", "p2"}},
      {.TemplateId = 70, .SourceSha256 = "f2", .PlaneSha256 = {"q0", "q1", "q2"}},
  };
  // The id is padded to three digits, the digests follow with colons between them, and the last
  // line ends in a newline too. The hash depends on each of these bytes.
  EXPECT_EQ(Compositor::HashCatalog(catalog), Sha256HexLower("005:f1:p0:p1:p2\n070:f2:q0:q1:q2\n"));
}

}  // namespace
}  // namespace vuldo
