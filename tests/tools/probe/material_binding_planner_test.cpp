/*
 * Checks how layer references are turned into material bindings, grouped into one plan for each
 * level. Each texture of a reference gives a binding, a flat gives one more, and the file name
 * links a binding to its resolution record. Plans are ordered by level and bindings by key, so the
 * expectations can address them by position whatever the input order. One reference lacks a file
 * name on purpose, to show what remains when nothing can be looked up.
 */
#include "tools/probe/material_binding_planner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vuldo {
namespace {

using ::testing::ElementsAre;

LayerReferenceMetadata Reference(std::int32_t level, std::string tag, std::string kind, std::string hex) {
  LayerReferenceMetadata reference;
  reference.LevelIndex = level;
  reference.LayerTag = std::move(tag);
  reference.Kind = std::move(kind);
  reference.HexValue = std::move(hex);
  reference.Count = 12;
  return reference;
}

TextureReferenceMetadata Texture(std::string role, std::int32_t id, std::optional<std::int32_t> clamped,
                                 std::optional<std::string> filename) {
  TextureReferenceMetadata texture;
  texture.Role = std::move(role);
  texture.TextureId = id;
  texture.ClampedTextureId = clamped;
  // Without a file name there is no entry at all, so the binding has neither a name nor a set
  // index to draw on.
  if (filename) texture.Entry = TextureEntryMetadata{.Index = id, .Filename = *filename, .SetIndex = 2};
  return texture;
}

TEST(MaterialBindingPlanner, BindsTexturesAndFlatsToTheirResolutionByUpperCaseFileName) {
  LayerReferenceMetadata wall = Reference(1, "MAP1", "Wall", "0x0808");
  wall.Note = "A";
  // The first texture can be identified only by number, 70 clamped to 7. The second has a name in
  // lower case, which must still find its resolution.
  wall.Textures = {Texture("Side", 70, 7, std::nullopt), Texture("Side", 3, std::nullopt, "wallb.set")};
  wall.Textures[0].Note = "  ";
  LayerReferenceMetadata floor = Reference(0, "FLOR", "WetChasm", "0x0100");
  floor.Textures = {Texture("Chasm", 1, std::nullopt, "WATER.SET")};
  floor.Flat = FlatReferenceMetadata{
      .FlatIndex = 4, .Entry = FlatEntryMetadata{.Index = 4, .Filename = "TREE.IMG", .ItemId = 9}};
  LayerReferenceMetadata door = Reference(1, "MAP1", "Door", "0x0A00");
  door.Textures = {Texture("Door", 5, std::nullopt, "")};

  VuldoTextureResolutionSummaryMetadata resolutions;
  // Both records reduce to WALLB.SET once the folder is cut off and the case ignored. The first
  // one is used, so the binding below is a Replacement and not the fallback.
  resolutions.Resolutions = {{.Filename = "art/WallB.SET",
                              .Mode = "Replacement",
                              .MaterialKind = "VoxelTextureImage",
                              .TextureCount = 4,
                              .UniformWidth = 64,
                              .UniformHeight = 64,
                              .PaletteStrategy = "SharedVuldoPalette"},
                             {.Filename = "WALLB.SET", .Mode = "LocalInstallFallbackInMemory"}};

  // The level 1 reference is passed first, yet the plan for level 0 must come out in front.
  const auto plans = VuldoMaterialBindingPlanner::Build({wall, floor, door}, {resolutions});
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[0].LevelIndex, 0);
  EXPECT_EQ(plans[1].Scheme, "vuldo-material-binding-v1");

  std::vector<std::string> keys;
  for (const auto& binding : plans[1].Bindings) keys.push_back(binding.Key + " " + binding.ResolutionMode);
  // The asset part of the key is the upper-case file name, or the clamped number if there is no
  // name. Sorting the keys as text puts "7" before "WALLB.SET" and 0x0808 before 0x0A00.
  EXPECT_THAT(
      keys,
      ElementsAre("material:v1:level:1:layer:MAP1:value:0x0808:kind:Wall:role:Side:asset:VoxelTexture:7 "
                  "Unresolved",
                  "material:v1:level:1:layer:MAP1:value:0x0808:kind:Wall:role:Side:asset:VoxelTexture:"
                  "WALLB.SET Replacement",
                  "material:v1:level:1:layer:MAP1:value:0x0A00:kind:Door:role:Door:asset:VoxelTexture: "
                  "Unresolved"));
  const VuldoMaterialBindingMetadata& unnamed = plans[1].Bindings[0];
  // The binding keeps the raw number 70, although its key uses the clamped 7.
  EXPECT_EQ(unnamed.TextureId, 70);
  // Notes are joined with a space: the reference's "A" and the generated reason. The texture's own
  // blank note is dropped and leaves no gap.
  EXPECT_EQ(unnamed.Note, "A Texture reference has no resolved filename.");
  EXPECT_EQ(unnamed.MaterialKind, "VoxelTextureImage");
  EXPECT_EQ(unnamed.PaletteStrategy, "UnavailableNoTextureMetadata");
  const VuldoMaterialBindingMetadata& replaced = plans[1].Bindings[1];
  // The name keeps its original spelling here; only the key and the lookup ignore case.
  EXPECT_EQ(replaced.Filename, "wallb.set");
  // Two sources meet in one binding: the texture count and width come from the resolution, the set
  // index 2 from the texture entry.
  EXPECT_EQ(std::tie(replaced.TextureCount, replaced.UniformWidth, replaced.SetIndex),
            std::make_tuple(4, std::optional<std::int32_t>(64), std::optional<std::int32_t>(2)));
  EXPECT_EQ(plans[1].Bindings[2].MaterialKind, "VoxelTextureDoor");
  EXPECT_EQ(plans[1].Bindings[2].Note, std::nullopt);

  // One reference yields both bindings, one for its texture and one for its flat.
  ASSERT_EQ(plans[0].Bindings.size(), 2u);
  // By key: role "Chasm" sorts before role "Flat".
  EXPECT_EQ(plans[0].Bindings[0].MaterialKind, "VoxelTextureFloor");
  EXPECT_EQ(plans[0].Bindings[1].AssetKind, "FlatTexture");
  EXPECT_EQ(plans[0].Bindings[1].MaterialKind, "FlatSpriteOrBillboard");
  EXPECT_EQ(plans[0].Bindings[1].ItemId, 9);

  const auto summary = plans[1].ToSummary();
  // Each binding falls under one mode here: 1 replacement + 2 unresolved = 3.
  EXPECT_EQ(summary.BindingCount, 3);
  EXPECT_EQ(summary.ReplacementCount, 1);
  EXPECT_EQ(summary.UnresolvedCount, 2);
  EXPECT_EQ(summary.RoleCounts, (std::map<std::string, std::int32_t>{{"Door", 1}, {"Side", 2}}));
  EXPECT_EQ(summary.Bindings, plans[1].Bindings);
}

}  // namespace
}  // namespace vuldo
