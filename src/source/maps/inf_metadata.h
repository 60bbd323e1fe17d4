// What the INF reader finds in one map companion file: the voxel texture table shared by floors and walls,
// the special texture keys (chasms, level changes, raised platforms, the ceiling), the flats, sounds and text
// blocks.
//
// Plain values. Maps with text keys enumerate in byte order, which for their keys ("@" or "*", capital
// letters, a colon and digits) is the order of the characters.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "source/archive/source_file.h"

namespace vuldo {

// One entry of the voxel texture table.
struct TextureEntryMetadata {
  std::int32_t Index = 0;
  // Upper case: an IMG file, or a SET file holding several 64x64 textures.
  std::string Filename;
  // For an entry expanded from a set line, its image inside the set.
  std::optional<std::int32_t> SetIndex;

  bool operator==(const TextureEntryMetadata&) const = default;
};
VULDO_FIELDS(TextureEntryMetadata, Index, Filename, SetIndex)

// One flat: a billboard that stands in a cell, some giving light or carrying an item.
struct FlatEntryMetadata {
  std::int32_t Index = 0;
  // Upper case, leading "-" removed.
  std::string Filename;
  // The number of the *ITEM line just before the flat's line.
  std::optional<std::int32_t> ItemId;
  std::optional<std::int32_t> SourceFlatProperties;     // F:
  std::optional<std::int32_t> SourceLightIntensity;     // S:, never negative
  std::optional<std::int32_t> SourceYOffsetVuldoUnits;  // Y:, in classic world units
  bool SourceFilenamePrefixedWithMinus = false;

  bool operator==(const FlatEntryMetadata&) const = default;
};
VULDO_FIELDS(FlatEntryMetadata, Index, Filename, ItemId, SourceFlatProperties, SourceLightIntensity,
             SourceYOffsetVuldoUnits, SourceFilenamePrefixedWithMinus)

struct InfCeilingMetadata {
  std::int32_t Height = 100;
  std::optional<std::int32_t> BoxScale;
  bool OutdoorDungeon = false;
  // The file name of the first texture line after *CEILING; empty when that line had none.
  std::optional<std::string> TextureFilename;

  bool operator==(const InfCeilingMetadata&) const = default;
};
VULDO_FIELDS(InfCeilingMetadata, Height, BoxScale, OutdoorDungeon, TextureFilename)

// A key definition of a text block.
struct InfKeyMetadata {
  std::int32_t TextId = 0;
  std::int32_t OriginalId = 0;  // at least 1
  std::int32_t RevisedId = 0;   // (OriginalId - 1) mod 12

  bool operator==(const InfKeyMetadata&) const = default;
};
VULDO_FIELDS(InfKeyMetadata, TextId, OriginalId, RevisedId)

struct InfMetadata {
  std::string Filename;
  // The blob as stored: its digest is of the bytes before unscrambling.
  FileMetadata File;
  // SHA-256 of the unscrambled bytes, upper-case hex.
  std::string DecodedSha256;
  // Lines of the decoded text that are not empty; a line of blanks counts.
  std::int32_t LineCount = 0;
  std::map<std::string, std::int32_t> SectionLineCounts;
  std::map<std::string, std::int32_t> DirectiveCounts;
  std::int32_t VoxelTextureEntryCount = 0;
  std::vector<TextureEntryMetadata> VoxelTextureEntries;
  std::vector<std::string> VoxelTextureFilenames;
  // Special texture key ("*CEILING", "*BOXCAP:3", "*LEVELUP" ...) to an index of VoxelTextureEntries.
  std::map<std::string, std::int32_t> SpecialTextureIds;
  std::int32_t FlatTextureEntryCount = 0;
  std::vector<FlatEntryMetadata> FlatEntries;
  std::vector<std::string> FlatTextureFilenames;
  std::map<std::int32_t, std::string> SoundFilenames;
  InfCeilingMetadata Ceiling;
  std::vector<std::int32_t> BoxCapIds;
  std::vector<std::int32_t> BoxSideIds;
  std::vector<std::int32_t> MenuIds;
  std::int32_t TextBlockCount = 0;
  std::vector<std::int32_t> TextIds;
  std::vector<std::int32_t> KeyTextIds;
  std::vector<InfKeyMetadata> KeyDefinitions;
  std::vector<std::int32_t> RiddleTextIds;
  std::vector<std::int32_t> LoreTextIds;
  std::int32_t KeyCount = 0;
  std::int32_t RiddleCount = 0;
  std::int32_t LoreTextCount = 0;

  bool operator==(const InfMetadata&) const = default;
};
VULDO_FIELDS(InfMetadata, Filename, File, DecodedSha256, LineCount, SectionLineCounts, DirectiveCounts,
             VoxelTextureEntryCount, VoxelTextureEntries, VoxelTextureFilenames, SpecialTextureIds,
             FlatTextureEntryCount, FlatEntries, FlatTextureFilenames, SoundFilenames, Ceiling, BoxCapIds,
             BoxSideIds, MenuIds, TextBlockCount, TextIds, KeyTextIds, KeyDefinitions, RiddleTextIds,
             LoreTextIds, KeyCount, RiddleCount, LoreTextCount)

}  // namespace vuldo
