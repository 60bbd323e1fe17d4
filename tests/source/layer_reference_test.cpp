#include "source/maps/layer_reference_resolver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;

InfMetadata TestInf(int textures) {
  InfMetadata inf{.Filename = "T.INF"};
  for (int i = 0; i < textures; ++i)
    inf.VoxelTextureEntries.push_back({i, "T" + std::to_string(i) + ".IMG", {}});
  for (int i = 0; i < 6; ++i)
    inf.FlatEntries.push_back({.Index = i, .Filename = "F" + std::to_string(i) + ".IMG"});
  inf.SpecialTextureIds = {{"*BOXSIDE:4", 3}, {"*CEILING", 1}, {"*WETCHASM", 5}};
  return inf;
}

std::vector<std::int32_t> TextureIds(const LayerReferenceMetadata& ref) {
  std::vector<std::int32_t> ids;
  for (const auto& texture : ref.Textures) ids.push_back(texture.TextureId);
  return ids;
}

TEST(LayerReferenceResolver, InterpretsEachKindOfWord) {
  const InfMetadata inf = TestInf(8);
  const struct {
    const char* Layer;
    std::int32_t Word;
    const char* Kind;
    std::vector<std::int32_t> Textures;
    std::optional<std::int32_t> Flat;
    std::optional<std::string> DoorType;
    std::optional<std::string> Facing;
    std::optional<std::string> Note;
  } cases[] = {
      {"MAP1", 0x0000, "Empty", {}, {}, {}, {}, {}},
      {"MAP1", 0x0303, "Wall", {2}, {}, {}, {}, {}},
      {"MAP1",
       0x0304,
       "Raised",
       {3, 1, 0},
       {},
       {},
       {},
       "Raised platform selectors: side *BOXSIDE:4, cap *BOXCAP:0, heightIndex 3, thicknessIndex 0."},
      {"MAP1",
       0x0001,
       "Raised",
       {0, 1, 0},
       {},
       {},
       {},
       "Raised platform selectors: side *BOXSIDE:1, cap *BOXCAP:0, heightIndex 0, thicknessIndex 0."},
      {"MAP1", 0x8005, "EntityOrFlat", {}, 5, {}, {}, {}},
      {"MAP1", 0x9101, "TransparentWall", {0}, {}, {}, {}, "Collider disabled."},
      {"MAP1", 0x9001, "TransparentWall", {0}, {}, {}, {}, "Collider enabled."},
      {"MAP1",
       0xA0C0,
       "Edge",
       {0},
       {},
       {},
       "PositiveX",
       "original Vuldo behavior defaults invalid 0xA edge texture IDs to 0."},
      {"MAP1", 0xA041, "Edge", {0}, {}, {}, "NegativeX", {}},
      {"MAP1", 0xA083, "Edge", {2}, {}, {}, "NegativeZ", {}},
      {"MAP1",
       0xB0C3,
       "Door",
       {2},
       {},
       "SplittingFallback",
       {},
       "original Vuldo behavior treats unrecognized door type 0xC as splitting."},
      {"MAP1", 0xB000, "Door", {-1}, {}, "Swinging", {}, {}},
      {"MAP1", 0xB042, "Door", {1}, {}, "Sliding", {}, {}},
      {"MAP1",
       0xC000,
       "Unknown0xC",
       {},
       {},
       {},
       {},
       "original Vuldo behavior treats this voxel type as unrecognized."},
      {"MAP1", 0xD100, "Diagonal", {-1}, {}, {}, "LeftDiagonal", {}},
      {"MAP1", 0xD002, "Diagonal", {1}, {}, {}, "RightDiagonal", {}},
      {"MAP1", 0xE000, "OtherVoxel", {}, {}, {}, {}, "Unimplemented MAP1 high nibble 0xE."},
      {"MAP1", 0xF123, "OtherVoxel", {}, {}, {}, {}, "Unimplemented MAP1 high nibble 0xF."},
      {"FLOR", 0x0005, "Floor", {0}, 4, {}, {}, {}},
      {"FLOR", 0x0100, "Floor", {1}, {}, {}, {}, {}},
      {"FLOR", 0x0C00, "DryChasm", {0}, {}, {}, {}, {}},
      {"FLOR", 0x0D01, "WetChasm", {5}, 0, {}, {}, {}},
      {"MAP2", 0x0000, "Empty", {}, {}, {}, {}, {}},
      {"MAP2", 0x0080, "CeilingWall", {-1}, {}, {}, {}, {}},
      {"MAP2", 0x0083, "CeilingWall", {2}, {}, {}, {}, {}},
      {"map1", 0x0101, "Unknown", {}, {}, {}, {}, "Unsupported layer tag."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Word);
    const LayerReferenceMetadata ref = LayerReferenceResolver::ResolveValue(2, c.Layer, c.Word, 1, &inf);
    EXPECT_EQ(ref.LevelIndex, 2);
    EXPECT_EQ(ref.Kind, c.Kind);
    EXPECT_EQ(TextureIds(ref), c.Textures);
    EXPECT_EQ(ref.Flat ? std::optional(ref.Flat->FlatIndex) : std::nullopt, c.Flat);
    EXPECT_EQ(ref.DoorType, c.DoorType);
    EXPECT_EQ(ref.Facing, c.Facing);
    EXPECT_EQ(ref.Note, c.Note);
  }
}

TEST(LayerReferenceResolver, LooksTexturesAndFlatsUpWithNotesOnEveryFallback) {
  const InfMetadata inf = TestInf(8);
  LayerReferenceMetadata ref = LayerReferenceResolver::ResolveValue(0, "MAP1", 0x0304, 1, &inf);
  EXPECT_THAT(
      ref.Textures,
      ElementsAre(
          TextureReferenceMetadata{"Side", 3, 3, inf.VoxelTextureEntries[3], "Resolved from *BOXSIDE:4."},
          TextureReferenceMetadata{"Floor", 1, 1, inf.VoxelTextureEntries[1], "Resolved from *CEILING."},
          TextureReferenceMetadata{"Ceiling", 0, 0, inf.VoxelTextureEntries[0],
                                   "Missing *BOXCAP:0; original Vuldo behavior falls back to texture "
                                   "ID 0 for this case."}));

  ref = LayerReferenceResolver::ResolveValue(0, "FLOR", 0x4600, 1, &inf);
  EXPECT_THAT(ref.Textures,
              ElementsAre(TextureReferenceMetadata{"Floor", 70, 6, inf.VoxelTextureEntries[6],
                                                   "Original texture ID 70 was clamped modulo 64."}));
  const InfMetadata small = TestInf(5);
  ref = LayerReferenceResolver::ResolveValue(0, "FLOR", 0x4600, 1, &small);
  EXPECT_THAT(ref.Textures, ElementsAre(TextureReferenceMetadata{
                                "Floor", 70, 6, std::nullopt,
                                "Clamped texture ID 6 is outside this INF texture table. Original "
                                "texture ID 70 was clamped modulo 64."}));

  ref = LayerReferenceResolver::ResolveValue(0, "MAP1", 0xB000, 1, &inf);
  EXPECT_THAT(ref.Textures,
              ElementsAre(TextureReferenceMetadata{"Door", -1, std::nullopt, std::nullopt,
                                                   "Texture ID is negative and cannot be resolved."}));

  ref = LayerReferenceResolver::ResolveValue(0, "FLOR", 0x0005, 1, &inf);
  EXPECT_EQ(ref.Flat,
            (FlatReferenceMetadata{4, inf.FlatEntries[4],
                                   "FLOR low byte stores flat ID minus one in original Vuldo behavior."}));
  ref = LayerReferenceResolver::ResolveValue(0, "MAP1", 0x8009, 1, &inf);
  EXPECT_EQ(ref.Flat,
            (FlatReferenceMetadata{9, std::nullopt,
                                   "MAP1 0x8 voxels store the flat index directly. Flat index is outside "
                                   "this INF flat table."}));
}

TEST(LayerReferenceResolver, WithoutAnInfEveryLookupSaysSo) {
  const LayerReferenceMetadata ref = LayerReferenceResolver::ResolveValue(0, "MAP1", 0x0304, 1, nullptr);
  ASSERT_EQ(ref.Textures.size(), 3u);
  EXPECT_EQ(ref.Textures[0],
            (TextureReferenceMetadata{"Side", 0, 0, std::nullopt,
                                      "Missing *BOXSIDE:4; original Vuldo behavior falls back to "
                                      "texture ID 0 for this case. No INF metadata was available "
                                      "for this level."}));
  EXPECT_EQ(LayerReferenceResolver::ResolveValue(0, "MAP1", 0x8001, 1, nullptr).Flat->Note,
            "MAP1 0x8 voxels store the flat index directly. No INF metadata was available for this level.");
}

TEST(LayerReferenceResolver, WritesTheWordAsHex) {
  EXPECT_EQ(LayerReferenceResolver::ResolveValue(0, "MAP1", 10, 1, nullptr).HexValue, "0x000A");
  EXPECT_EQ(LayerReferenceResolver::ResolveValue(0, "MAP1", 70000, 1, nullptr).HexValue, "0x11170");
  EXPECT_EQ(LayerReferenceResolver::ResolveValue(0, "MAP1", 0x8A01, 3, nullptr).Count, 3);
}

TEST(LayerReferenceResolver, ResolvesTheTopWordsOfEveryLayerOfAMap) {
  InfMetadata second = TestInf(8);
  second.Filename = "SECOND";
  const std::vector<InfMetadata> infs = {TestInf(2), second};
  MifMetadata mif;
  mif.Levels.push_back({.Index = 0, .InfoReferences = {"second"}});
  mif.Levels[0].Tags.push_back({.Tag = "NAME"});
  mif.Levels[0].Tags.push_back({.Tag = "MAP1", .Layer = LayerMetadata{.TopWords = {{0x0303, 9}, {0, 4}}}});
  mif.Levels.push_back({.Index = 1});
  mif.Levels[1].Tags.push_back({.Tag = "FLOR", .Layer = LayerMetadata{.TopWords = {{0x0700, 2}}}});

  const std::vector<LayerReferenceMetadata> refs = LayerReferenceResolver::Resolve(mif, infs);
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(refs[0].Count, 9);
  EXPECT_EQ(refs[0].Textures[0].Entry, second.VoxelTextureEntries[2]);
  EXPECT_EQ(refs[1].Kind, "Empty");
  // The second level names no INF and takes the first, whose table has no entry 7.
  EXPECT_EQ(refs[2].LevelIndex, 1);
  EXPECT_EQ(refs[2].Textures[0].Note, "Clamped texture ID 7 is outside this INF texture table.");
}

TEST(LayerCellResolver, ResolvesRowByRowAndSharesEqualWords) {
  const std::vector<std::uint16_t> words = {0x0101, 0, 0x0101, 0, 0x0202, 0};
  const std::vector<LayerCellReferenceMetadata> cells =
      LayerCellResolver::ResolveCells(1, "MAP1", 2, 3, words, nullptr);
  ASSERT_EQ(cells.size(), 6u);
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(std::pair(cells[i].X, cells[i].Y), expected[i]);
    EXPECT_EQ(cells[i].LevelIndex, 1);
    EXPECT_EQ(cells[i].LayerTag, "MAP1");
  }
  EXPECT_EQ(cells[4].Reference->Value, 0x0202);
  EXPECT_EQ(cells[0].Reference, cells[2].Reference);
}

TEST(LayerCellResolver, RefusesGridsThatDoNotMatchTheirSize) {
  const std::vector<std::uint16_t> five(5, 0);
  EXPECT_VULDO_ERROR(LayerCellResolver::ResolveCells(0, "MAP1", 2, 3, five, nullptr), ErrorKind::Argument,
                     "Layer word count 5 does not match dimensions 2x3.");
  EXPECT_VULDO_ERROR(LayerCellResolver::ResolveCells(0, "MAP1", 0, 3, five, nullptr),
                     ErrorKind::ArgumentOutOfRange, "Layer width must be positive.");
  EXPECT_VULDO_ERROR(LayerCellResolver::ResolveCells(0, "MAP1", 2, -1, five, nullptr),
                     ErrorKind::ArgumentOutOfRange, "Layer height must be positive.");
  EXPECT_VULDO_ERROR(LayerCellResolver::ResolveCells(0, "MAP1", 65536, 65536, five, nullptr),
                     ErrorKind::Overflow, ::testing::_);
}

}  // namespace
}  // namespace vuldo
