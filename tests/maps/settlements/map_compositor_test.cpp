/*
 * Checks how a settlement plan becomes map layers: blocks are copied onto the base map, chasm
 * floors are replaced, and the palace cards on the edge are turned toward their gate. Town creates
 * an install with the files its plan needs and compiles the plan from it. The block tests then
 * compare cells, counts and digests, or rewrite a file to provoke a refusal. The palace tests need
 * no install and run that one step directly on 10 x 8 grids built with Map1.
 */
#include "maps/settlements/map_compositor.h"

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/location_catalog.h"
#include "maps/settlements/location_compiler.h"
#include "support/error_matchers.h"
#include "support/maps/settlement_install.h"

namespace vuldo {
namespace {

namespace Compositor = VuldoSettlementMapCompositorV01;
namespace Compiler = VuldoSettlementLocationCompilerV01;
using ::testing::HasSubstr;
using testing::SettlementInstall;

// A town of province 3 with its own files, and its plan through a session.
struct Town {
  std::unique_ptr<SettlementInstall> install;
  std::shared_ptr<const VuldoSourceSession> session;
  VuldoSettlementLocationPlanV01 plan;

  // Two installs are needed because the file list depends on the location. The first, given no
  // names, supplies the registry; the registry gives the location, and the location gives the
  // names for the second. The plan is compiled through a session on the second install, so its
  // digests match the files there.
  explicit Town(std::int32_t slot = 14) {
    const auto registry = SettlementInstall({}).Registry();
    const auto& location = registry.Require(fmt::format("VULDO-LOCATION-P03-S{:02}", slot));
    install = std::make_unique<SettlementInstall>(Compiler::ResolveRequiredSourceMifNames(location));
    session = install->Session();
    VuldoWorldMapSourceCatalogV01 selected;
    plan =
        Compiler::BuildPlanFromSession(*session, install->Registry(), 3, slot, install->Profile(), selected);
  }
};

// Words are stored row by row. The cast comes before the multiplication, so the index is computed
// in std::size_t.
std::uint16_t At(const MifLayerGridMetadata& grid, std::int32_t x, std::int32_t y) {
  return grid.Words[static_cast<std::size_t>(y) * grid.Width + x];
}

TEST(SettlementCompositor, CopiesEachBlockAndWetsItsChasmFloors) {
  const Town town;
  const auto result = Compositor::ComposeFromSession(*town.session, town.plan, town.install->Profile());
  const auto& manifest = result.Manifest;
  const auto& flor = result.PreparedImport.LayerGrids[0];
  const auto& map1 = result.PreparedImport.LayerGrids[1];
  ASSERT_EQ(flor.LayerTag, "FLOR");
  EXPECT_EQ(manifest.Width, 128);
  // A town is five blocks on a side, and this one has no reserved cells, so all 25 cells receive a
  // block.
  EXPECT_EQ(manifest.DetailOverlayCount, 25);
  ASSERT_EQ(manifest.Overlays.size(), 25u);
  std::int32_t remaps = 0;
  for (const auto& overlay : manifest.Overlays) {
    const auto& cell = town.plan.MacroCells[overlay.CellIndex];
    EXPECT_EQ(overlay.DestinationX, town.plan.ExteriorOriginX + cell.MacroX * 20);
    EXPECT_EQ(overlay.DestinationY, town.plan.ExteriorOriginY + cell.MacroY * 20);
    // The fixture's block floor is its ordinal's low four bits over its orientation; 12 and 14 over A are the
    // dry and the lava chasm.
    const auto word = ((*cell.SourceTemplateOrdinal & 0xF) << 8) | (cell.SourceOrientation[0] - 'A');
    // The whole word has to match: ordinal 12 over A is 0x0C00 and becomes 0x0D00, while ordinal
    // 12 over B is 0x0C01 and stays.
    const bool chasm = word == 0x0C00 || word == 0x0E00;
    const auto expected = chasm ? 0x0D00 : word;
    EXPECT_EQ(At(flor, overlay.DestinationX, overlay.DestinationY), expected) << cell.SourceTemplateMifName;
    // Offset 19 is the far corner of the 20 x 20 square, so together with the first corner it
    // shows that the copy spans the block.
    EXPECT_EQ(At(flor, overlay.DestinationX + 19, overlay.DestinationY + 19), expected);
    EXPECT_EQ(At(map1, overlay.DestinationX, overlay.DestinationY), 0x0102);
    // The floor of a fixture block is uniform, so either all 20 * 20 = 400 words are replaced or
    // none.
    EXPECT_EQ(overlay.FloorChasmRemapCount, chasm ? 400 : 0);
    remaps += overlay.FloorChasmRemapCount;
  }
  EXPECT_EQ(manifest.FloorChasmRemapCount, remaps);
  // This town has chasm blocks.
  EXPECT_GT(remaps, 0);
  // The base keeps its own words outside the grid.
  EXPECT_EQ(At(flor, 0, 0), 0x0100);
  // Five blocks of 20 cover 100 words, so this is the first column to the right of the grid.
  EXPECT_EQ(At(flor, town.plan.ExteriorOriginX + 100, 64), 0x0100);
  // The palace cards of the south edge now face north (0), the gate words stay.
  EXPECT_EQ(At(map1, 60, 127), 0xA534);
  EXPECT_EQ(At(map1, 61, 127), 0xA535);
  // The gate row is 125, two rows in from the palace cards on the edge at 127.
  EXPECT_EQ(At(map1, 60, 125), 0xA033);
  // The digest covers the finished words, with the blocks copied and the palace cards turned.
  EXPECT_EQ(manifest.Layers[1].DecodedSha256, Compositor::HashWords(map1.Words));
  // Cells may share a block file, which is listed once, so this count can be lower than the 25
  // overlays.
  EXPECT_EQ(static_cast<std::int32_t>(result.PreparedImport.SupplementalSources.size()),
            manifest.UniqueDetailSourceCount);
  // The plan counts as a source of the map, with a digest taken over its serialized text.
  EXPECT_EQ(manifest.SourceAuthority[3].Sha256,
            Sha256HexLower(VuldoWorldMapSourceCatalogBuilderV01::Serialize(town.plan)));

  // The folder form reads the same files to the same result, and the text is stable.
  const auto again = Compositor::Compose(town.install->Path(), town.plan, town.install->Profile());
  EXPECT_EQ(again.Manifest, result.Manifest);
  EXPECT_EQ(again.PreparedImport.LayerGrids, result.PreparedImport.LayerGrids);
  ASSERT_EQ(again.PreparedImport.SupplementalSources.size(),
            result.PreparedImport.SupplementalSources.size());
  for (std::size_t i = 0; i < again.PreparedImport.SupplementalSources.size(); ++i) {
    const auto& a = again.PreparedImport.SupplementalSources[i];
    const auto& b = result.PreparedImport.SupplementalSources[i];
    EXPECT_EQ(a.Filename, b.Filename);
    EXPECT_EQ(a.Sha256, b.Sha256);
    EXPECT_EQ(a.Blob.RelativePath, b.Blob.RelativePath);
  }
  const auto text = Compositor::SerializeCanonical(manifest);
  EXPECT_EQ(text, Compositor::SerializeCanonical(again.Manifest));
  EXPECT_TRUE(text.ends_with("]\n}\n"));
}

TEST(SettlementCompositor, TakesTwentyOfTwentyOneRowsAndRefusesOtherBlocks) {
  Town town;
  const auto& block =
      *std::ranges::find_if(town.plan.MacroCells, [](const auto& c) { return c.CategoryId > 1; });
  const auto name = block.SourceTemplateMifName;
  // Replaces the block file and returns a copy of the plan that expects the new bytes. Without the
  // new digest the hash check would refuse the file before its shape mattered. The loop updates
  // every cell with that name, as a block can occur more than once. town.plan itself stays
  // unchanged, which also keeps the reference `block` valid.
  const auto rebind = [&](const std::vector<std::uint8_t>& bytes) {
    town.install->Write(name, bytes);
    auto plan = town.plan;
    for (auto& cell : plan.MacroCells)
      if (cell.SourceTemplateMifName == name) cell.SourceTemplateSha256 = Sha256HexLower(bytes);
    return plan;
  };
  const auto ordinal = *block.SourceTemplateOrdinal;
  const auto letter = block.SourceOrientation[0];
  const auto tall = rebind(SettlementInstall::BlockMif(ordinal, letter, 21));
  const auto result = Compositor::Compose(town.install->Path(), tall, town.install->Profile());
  const auto& overlay = *std::ranges::find_if(result.Manifest.Overlays,
                                              [&](const auto& o) { return o.SourceTemplateMifName == name; });
  // Of 21 rows, 20 are copied and the last one is ignored.
  EXPECT_EQ(overlay.SourceLogicalHeight, 21);
  EXPECT_EQ(overlay.IgnoredTrailingSourceRows, 1);

  // Two spare rows are one too many. This write also prepares the next check: the file now has 22
  // rows, while `tall` still holds the digest of the 21-row block.
  const auto taller = rebind(SettlementInstall::BlockMif(ordinal, letter, 22));
  EXPECT_VULDO_ERROR(
      Compositor::Compose(town.install->Path(), taller, town.install->Profile()), ErrorKind::InvalidData,
      "Settlement detail MIF does not provide one exact 20x20 copy region with at most 1 source "
      "trailing row: " +
          name + ".");
  // The digest the plan holds no longer matches the file.
  EXPECT_VULDO_ERROR(Compositor::Compose(town.install->Path(), tall, town.install->Profile()),
                     ErrorKind::InvalidData,
                     HasSubstr("Settlement source hash mismatch for " + name + ": expected "));
  // The offset moves by one word while the origin coordinates stay. The file on disk still differs
  // from the digest in this plan, yet the origin error is reported, so the plan is checked before
  // that file.
  auto moved = town.plan;
  moved.ExteriorOriginByteOffset += 2;
  EXPECT_VULDO_ERROR(Compositor::Compose(town.install->Path(), moved, town.install->Profile()),
                     ErrorKind::InvalidData, "Settlement composition plan identity or origin is invalid.");
}

// A 10 x 8 MAP1 with the given words.
struct Map1 {
  std::vector<std::uint16_t> words = std::vector<std::uint16_t>(80, 0);
  // Returns the object itself so that a case can chain its cells. Cells that are not set stay 0.
  Map1& Set(std::int32_t x, std::int32_t y, std::uint16_t word) {
    words[y * 10 + x] = word;
    return *this;
  }
};

TEST(SettlementPalacePreparation, TurnsTheFacadeTowardItsOneGatePair) {
  struct Case {
    const char* name;
    Map1 map;
    std::string side;
    std::int32_t distance;
    std::uint16_t first, second;
    std::string result;
  };
  // A prepared card is 0xA500 plus a facing of 0, 64, 128 or 192 for south, east, north and west,
  // plus the code 0x34 or 0x35. East with 0x35 gives 0xA500 + 0x40 + 0x35 = 0xA575. In reading
  // order 0x34 comes first on the south side and 0x35 on the other three. The odd words 0x9F35 and
  // 0xA0F3 show that a card and a gate are recognized despite differences in their other bits.
  const Case cases[] = {
      // North: facing 128 and the codes swapped, so 52 becomes 53 and 53 becomes 52.
      {"north", Map1().Set(4, 0, 0x9034).Set(5, 0, 0x9035).Set(4, 3, 0xA033).Set(5, 3, 0xA0F3), "NORTH_Y0", 3,
       0xA5B5, 0xA5B4, "PASS_PREPARED"},
      {"east edge at x 0", Map1().Set(0, 3, 0x9F35).Set(0, 4, 0x9034).Set(1, 3, 0xA033).Set(1, 4, 0xA033),
       "EAST_X0", 1, 0xA575, 0xA574, "PASS_PREPARED"},
      {"west, seven cells in", Map1().Set(9, 2, 0x9034).Set(9, 3, 0x9035).Set(2, 2, 0xA033).Set(2, 3, 0xA033),
       "WEST_XMAX", 7, 0xA5F5, 0xA5F4, "PASS_PREPARED"},
      {"already prepared", Map1().Set(3, 7, 0xA534).Set(4, 7, 0xA535).Set(3, 5, 0xA033).Set(4, 5, 0xA033),
       "SOUTH_YMAX", 2, 0xA534, 0xA535, "PASS_ALREADY_PREPARED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto words = c.map.words;
    const auto result = Compositor::PreparePalaceAndGateMap1(words, 10, 8);
    EXPECT_EQ(result.Side, c.side);
    EXPECT_EQ(result.GateDistance, c.distance);
    EXPECT_EQ(result.Result, c.result);
    // Picks the card positions from the original grid but reads the altered words. The pair comes
    // out in reading order, top to bottom and left to right.
    std::vector<std::uint16_t> cards;
    for (std::size_t i = 0; i < words.size(); ++i)
      if (c.map.words[i] != 0 && !Compositor::IsPalaceGateWord(c.map.words[i])) cards.push_back(words[i]);
    EXPECT_THAT(cards, ::testing::ElementsAre(c.first, c.second));
  }
}

TEST(SettlementPalacePreparation, RefusesFacadesItCannotPlace) {
  struct Case {
    const char* name;
    Map1 map;
    std::string message;
  };
  // Each grid fails at a different step, from counting the cards to finding the gate. The pair
  // facing away has facing 0, which belongs to the south edge, but stands at y 0. With two gates,
  // distances 2 and 5 are both in range, and the nearer one is not preferred.
  const Case cases[] = {
      {"one card", Map1().Set(4, 0, 0x9034),
       "Settlement MAP1 must own exactly one raw or prepared two-card palace pair; raw=1, prepared=0."},
      {"a corner", Map1().Set(0, 0, 0x9034).Set(1, 0, 0x9035),
       "Settlement palace card must own exactly one non-corner perimeter side."},
      {"two sides", Map1().Set(4, 0, 0x9034).Set(0, 4, 0x9035),
       "Settlement palace cards do not share one perimeter side."},
      {"apart", Map1().Set(4, 0, 0x9034).Set(6, 0, 0x9035),
       "Settlement palace cards are not one adjacent two-card perimeter facade."},
      {"another texture", Map1().Set(4, 0, 0x9034).Set(5, 0, 0x9034),
       "Settlement palace pair does not preserve the exact TBK01PAL/TBK02PAL texture pair."},
      {"prepared facing away", Map1().Set(4, 0, 0xA534).Set(5, 0, 0xA535).Set(4, 2, 0xA033).Set(5, 2, 0xA033),
       "Prepared settlement palace pair does not match its perimeter-facing source contract."},
      {"no gate", Map1().Set(4, 0, 0x9034).Set(5, 0, 0x9035).Set(4, 2, 0xA033),
       "Settlement palace must own exactly one aligned two-cell PGATE pair within the source search range; "
       "found 0."},
      {"two gates",
       Map1()
           .Set(4, 0, 0x9034)
           .Set(5, 0, 0x9035)
           .Set(4, 2, 0xA033)
           .Set(5, 2, 0xA033)
           .Set(4, 5, 0xA033)
           .Set(5, 5, 0xA033),
       "Settlement palace must own exactly one aligned two-cell PGATE pair within the source search range; "
       "found 2."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto words = c.map.words;
    EXPECT_VULDO_ERROR(Compositor::PreparePalaceAndGateMap1(words, 10, 8), ErrorKind::InvalidData, c.message);
    // A refusal must leave the grid as it was, so the words may be changed only after all checks
    // have passed.
    EXPECT_EQ(words, c.map.words);
  }
  // A 3 x 3 grid would need nine words, and there are six.
  std::vector<std::uint16_t> small(6, 0);
  EXPECT_VULDO_ERROR(Compositor::PreparePalaceAndGateMap1(small, 3, 3), ErrorKind::InvalidData,
                     "Settlement MAP1 dimensions are invalid for palace/gate preparation.");
}

}  // namespace
}  // namespace vuldo
