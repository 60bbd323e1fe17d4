/*
 * Feeds hand-built texture and palette metadata and a replacement catalog to
 * VuldoTextureResolutionPlanner::Build and compares the plan that comes back. The first test
 * builds one plan per table row, so that each row isolates one decision about mode, material and
 * palette. The second builds a single plan from four textures and follows it into ToSummary for
 * order and counts. No texture is opened: whether a source exists, is supported or is valid comes
 * from flags in the metadata.
 */
#include "tools/probe/texture_resolution_planner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vuldo {
namespace {

using Strings = std::vector<std::string>;

// The three plain flags stand side by side in the order exists, supported, valid, so a swapped
// pair still compiles. `embedded` has a third state, std::nullopt, for a palette flag that is not
// set.
VuldoTextureFileMetadata Texture(std::string name, std::string extension, Strings kinds, bool exists,
                                 bool supported, bool valid, std::optional<bool> embedded = false) {
  VuldoTextureFileMetadata texture;
  texture.Filename = std::move(name);
  texture.Extension = std::move(extension);
  texture.DependencyKinds = std::move(kinds);
  texture.File.Exists = exists;
  texture.IsSupportedForTextureMetadata = supported;
  texture.IsValidForTextureUse = valid;
  texture.HasEmbeddedPaletteFlag = embedded;
  texture.Notes = {"own note"};
  return texture;
}

TEST(TextureResolutionPlanner, DecidesModeMaterialAndPalette) {
  struct Case {
    VuldoTextureFileMetadata Texture;
    bool SharedPalette;
    const char* Mode;
    const char* Material;
    const char* Palette;
  };
  const Strings voxel{"VoxelTexture"};
  const Strings flat{"FlatTexture"};
  // The rows fix which rule wins when several apply. A replacement comes before missing (GONE.IMG)
  // and before unsupported (ANIM.DFA); unsupported comes before missing, as OTHER.DFA is both; an
  // invalid texture ends in MetadataOnly even with an embedded and a shared palette (BAD.IMG).
  const std::vector<Case> cases = {
      {Texture("GONE.IMG", "IMG", voxel, false, true, false), false, "Replacement", "VoxelTextureImage",
       "ReplacementMaterialOwnsPalette"},
      {Texture("ANIM.DFA", "DFA", flat, true, false, false), false, "Replacement",
       "AnimatedFlatSpriteUnsupported", "ReplacementMaterialOwnsPalette"},
      {Texture("OTHER.DFA", "DFA", voxel, false, false, false), false, "Unsupported",
       "AnimatedTextureUnsupported", "UnavailableUnsupportedFormat"},
      {Texture("LOST.SET", "SET", voxel, false, true, false), false, "Missing", "VoxelTextureSetAtlas",
       "UnavailableMissingSource"},
      {Texture("BAD.IMG", "IMG", flat, true, true, false, true), true, "MetadataOnly",
       "FlatSpriteOrBillboard", "UnavailableInvalidTextureMetadata"},
      {Texture("OWN.IMG", "IMG", {}, true, true, true, true), false, "LocalInstallFallbackInMemory",
       "Texture", "EmbeddedPaletteMetadata"},
      {Texture("WALL.SET", "SET", flat, true, true, true, std::nullopt), false,
       "LocalInstallFallbackInMemory", "TextureSetAtlas", "SharedVuldoPaletteRequired"},
      {Texture("WALL.SET", "SET", flat, true, true, true, std::nullopt), true, "LocalInstallFallbackInMemory",
       "TextureSetAtlas", "SharedVuldoPaletteMetadataAvailable"},
      // Flat replacements do not stand in for a texture used only on walls.
      {Texture("WALLB.SET", "SET", voxel, true, true, true), true, "LocalInstallFallbackInMemory",
       "VoxelTextureSetAtlas", "SharedVuldoPaletteMetadataAvailable"},
      {Texture("MENU.MNU", "MNU", voxel, true, true, true), true, "LocalInstallFallbackInMemory", "MenuImage",
       "SharedVuldoPaletteMetadataAvailable"},
  };
  VuldoReplacementCatalog catalog;
  catalog.VoxelTextureFilenames = {"GONE.IMG"};
  // "art/anim.dfa" has to match ANIM.DFA, so neither the folder nor the letter case of a catalog
  // name counts.
  catalog.FlatTextureFilenames = {"art/anim.dfa", "WALLB.SET"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Texture.Filename);
    // The flag goes on the second palette: a planner that asked only the first would miss it. The
    // first keeps its defaults, which must not count as usable in the WALL.SET row that expects
    // SharedVuldoPaletteRequired.
    std::vector<VuldoPaletteFileMetadata> palettes(2);
    palettes[1].IsValidForPaletteUse = c.SharedPalette;
    const auto plan = VuldoTextureResolutionPlanner::Build({c.Texture}, palettes, catalog);
    ASSERT_EQ(plan.Resolutions.size(), 1U);
    const VuldoTextureResolutionMetadata& resolution = plan.Resolutions[0];
    EXPECT_EQ(resolution.Mode, c.Mode);
    EXPECT_EQ(resolution.HasReplacement, resolution.Mode == std::string("Replacement"));
    EXPECT_EQ(resolution.MaterialKind, c.Material);
    EXPECT_EQ(resolution.PaletteStrategy, c.Palette);
    // The texture's own note comes first and the planner adds exactly one. The size is asserted
    // before the index is used.
    ASSERT_EQ(resolution.Notes.size(), 2U);
    EXPECT_EQ(resolution.Notes[0], "own note");
  }
}

TEST(TextureResolutionPlanner, SortsAndSummarizes) {
  const std::vector<VuldoTextureFileMetadata> textures = {
      Texture("walla.set", "SET", {"VoxelTexture"}, true, true, true),
      Texture("WALL_D05.IMG", "IMG", {"VoxelTexture"}, false, true, false),
      Texture("ANIM.DFA", "DFA", {"FlatTexture"}, true, false, false),
      Texture("Door.IMG", "IMG", {"VoxelTexture"}, true, true, true),
  };
  const auto plan = VuldoTextureResolutionPlanner::Build(textures, {}, VuldoReplacementCatalog::Empty());
  EXPECT_EQ(plan.Scheme, "vuldo-texture-resolution-v1");
  Strings order;
  for (const auto& resolution : plan.Resolutions) order.push_back(resolution.Filename);
  // Upper-case folding would break this order: 'A' (0x41) sorts before '_' (0x5F), which puts
  // walla.set ahead of WALL_D05.IMG. Byte order and lower-case folding both give the order shown.
  EXPECT_EQ(order, (Strings{"ANIM.DFA", "Door.IMG", "WALL_D05.IMG", "walla.set"}));

  const VuldoTextureResolutionSummaryMetadata summary = plan.ToSummary();
  EXPECT_EQ(summary.ResolutionCount, 4);
  // walla.set and Door.IMG fall back locally and WALL_D05.IMG is missing. ANIM.DFA, replaced in
  // the table above, is unsupported under the empty catalog.
  EXPECT_EQ(summary.LocalInstallFallbackInMemoryCount, 2);
  EXPECT_EQ(summary.MissingCount, 1);
  EXPECT_EQ(summary.UnsupportedCount, 1);
  EXPECT_EQ(summary.ReplacementCount + summary.MetadataOnlyCount, 0);
  EXPECT_EQ(summary.ExtensionCounts,
            (std::map<std::string, std::int32_t>{{"DFA", 1}, {"IMG", 2}, {"SET", 1}}));
  // A mode that did not occur has no key, so whoever reads the map must take absence as zero.
  EXPECT_EQ(summary.ModeCounts,
            (std::map<std::string, std::int32_t>{
                {"LocalInstallFallbackInMemory", 2}, {"Missing", 1}, {"Unsupported", 1}}));
  EXPECT_EQ(summary.Resolutions, plan.Resolutions);

  const auto empty = VuldoTextureResolutionPlanMetadata{}.ToSummary();
  EXPECT_EQ(empty.ResolutionCount, 0);
  EXPECT_TRUE(empty.ExtensionCounts.empty() && empty.MaterialKindCounts.empty() && empty.ModeCounts.empty());
}

}  // namespace
}  // namespace vuldo
