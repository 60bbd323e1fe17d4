// The records of the install probe: what it found in the texture, palette and executable files of a copy,
// how each texture would get its pixels, and the fingerprint by which two runs are compared.
//
// All of them describe files without holding their bytes: sizes, flags, names and digests only. They are
// plain values, made once by their reader or planner and never changed; their field lists write them with
// the field names unchanged (the probe's JSON form, json::Fingerprint).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "source/archive/source_file.h"

namespace vuldo {

// The classic file names, per kind, for which a replacement was accepted: upper case, each list in ordinal
// order.
struct VuldoReplacementCatalog {
  std::vector<std::string> VoxelTextureFilenames;
  std::vector<std::string> FlatTextureFilenames;
  std::vector<std::string> SoundFilenames;

  // The shared catalog with three empty lists.
  static const VuldoReplacementCatalog& Empty();

  bool operator==(const VuldoReplacementCatalog&) const = default;
};
VULDO_FIELDS(VuldoReplacementCatalog, VoxelTextureFilenames, FlatTextureFilenames, SoundFilenames)

// What the texture probe found in one SET, IMG or MNU file (or in a file of another extension, which it
// only looks up).
struct VuldoTextureFileMetadata {
  std::string Filename;
  // Upper case without the dot: "SET", "IMG", "MNU" or any other.
  std::string Extension;
  // "FlatTexture", "VoxelTexture" or both, in ordinal order.
  std::vector<std::string> DependencyKinds;
  FileMetadata File;
  std::string Parser;
  bool IsSupportedForTextureMetadata = false;
  bool IsValidForTextureUse = false;
  std::int32_t TextureCount = 0;
  std::optional<std::int32_t> UniformWidth;
  std::optional<std::int32_t> UniformHeight;
  std::optional<std::int32_t> MinWidth;
  std::optional<std::int32_t> MaxWidth;
  std::optional<std::int32_t> MinHeight;
  std::optional<std::int32_t> MaxHeight;
  std::optional<std::int32_t> HeaderLength;
  std::optional<std::int32_t> FirstImageXOffset;
  std::optional<std::int32_t> FirstImageYOffset;
  std::optional<std::int32_t> ImageFlags;
  // "None", "RawOverride", "HeaderlessWall", "Type04", "Type08" or "Unrecognized"; absent for missing and
  // unsupported files.
  std::optional<std::string> Compression;
  std::optional<std::int64_t> EncodedDataLength;
  std::optional<std::int64_t> ExpectedDecodedByteCount;
  std::optional<std::int32_t> SetChunkSizeBytes;
  std::optional<bool> SetLengthMultipleOfChunkSize;
  std::optional<bool> SetUsedTbs2Padding;
  std::optional<bool> HasEmbeddedPaletteFlag;
  std::optional<std::int32_t> PaletteDataOffset;
  std::string DataBoundary;
  std::vector<std::string> Notes;

  bool operator==(const VuldoTextureFileMetadata&) const = default;
};
VULDO_FIELDS(VuldoTextureFileMetadata, Filename, Extension, DependencyKinds, File, Parser,
             IsSupportedForTextureMetadata, IsValidForTextureUse, TextureCount, UniformWidth, UniformHeight,
             MinWidth, MaxWidth, MinHeight, MaxHeight, HeaderLength, FirstImageXOffset, FirstImageYOffset,
             ImageFlags, Compression, EncodedDataLength, ExpectedDecodedByteCount, SetChunkSizeBytes,
             SetLengthMultipleOfChunkSize, SetUsedTbs2Padding, HasEmbeddedPaletteFlag, PaletteDataOffset,
             DataBoundary, Notes)

// How one texture file would get its pixels: its mode, material kind and palette strategy, with the facts
// the decision used.
struct VuldoTextureResolutionMetadata {
  std::string Filename;
  std::string Extension;
  std::vector<std::string> DependencyKinds;
  // "Replacement", "LocalInstallFallbackInMemory", "MetadataOnly", "Missing" or "Unsupported".
  std::string Mode;
  std::string MaterialKind;
  bool HasReplacement = false;
  bool LocalFileExists = false;
  bool IsSupportedForTextureMetadata = false;
  bool IsValidForTextureUse = false;
  std::int32_t TextureCount = 0;
  std::optional<std::int32_t> UniformWidth;
  std::optional<std::int32_t> UniformHeight;
  std::optional<std::int32_t> MinWidth;
  std::optional<std::int32_t> MaxWidth;
  std::optional<std::int32_t> MinHeight;
  std::optional<std::int32_t> MaxHeight;
  std::optional<std::string> Compression;
  std::optional<bool> HasEmbeddedPaletteFlag;
  std::string PaletteStrategy;
  std::string Parser;
  // The texture record's notes, then one on the mode.
  std::vector<std::string> Notes;

  bool operator==(const VuldoTextureResolutionMetadata&) const = default;
};
VULDO_FIELDS(VuldoTextureResolutionMetadata, Filename, Extension, DependencyKinds, Mode, MaterialKind,
             HasReplacement, LocalFileExists, IsSupportedForTextureMetadata, IsValidForTextureUse,
             TextureCount, UniformWidth, UniformHeight, MinWidth, MaxWidth, MinHeight, MaxHeight, Compression,
             HasEmbeddedPaletteFlag, PaletteStrategy, Parser, Notes)

struct VuldoTextureResolutionSummaryMetadata {
  std::string Scheme;
  std::int32_t ResolutionCount = 0;
  std::int32_t ReplacementCount = 0;
  std::int32_t LocalInstallFallbackInMemoryCount = 0;
  std::int32_t MissingCount = 0;
  std::int32_t UnsupportedCount = 0;
  std::int32_t MetadataOnlyCount = 0;
  // Keys in ordinal order.
  std::map<std::string, std::int32_t> ExtensionCounts;
  std::map<std::string, std::int32_t> MaterialKindCounts;
  std::map<std::string, std::int32_t> ModeCounts;
  std::vector<VuldoTextureResolutionMetadata> Resolutions;
  std::string DataBoundary;

  bool operator==(const VuldoTextureResolutionSummaryMetadata&) const = default;
};
VULDO_FIELDS(VuldoTextureResolutionSummaryMetadata, Scheme, ResolutionCount, ReplacementCount,
             LocalInstallFallbackInMemoryCount, MissingCount, UnsupportedCount, MetadataOnlyCount,
             ExtensionCounts, MaterialKindCounts, ModeCounts, Resolutions, DataBoundary)

// The decisions of one run, sorted by extension, then file name ignoring case, then mode.
struct VuldoTextureResolutionPlanMetadata {
  std::string Scheme;
  std::vector<VuldoTextureResolutionMetadata> Resolutions;

  VuldoTextureResolutionSummaryMetadata ToSummary() const;

  bool operator==(const VuldoTextureResolutionPlanMetadata&) const = default;
};
// The JSON form leaves the decisions out; the summary carries them.
VULDO_FIELDS(VuldoTextureResolutionPlanMetadata, Scheme)

// One palette source of the copy: a COL file, or an IMG or MNU file that may carry a palette after its
// pixels.
struct VuldoPaletteFileMetadata {
  std::string Filename;
  // "COL" or "IMG" (for IMG and MNU files alike).
  std::string Kind;
  FileMetadata File;
  std::string Parser;
  bool IsValidForPaletteUse = false;
  std::optional<std::int32_t> HeaderLength;
  std::optional<std::int32_t> LengthField;
  std::optional<bool> LengthFieldMatchesFileLength;
  // "0x" and eight upper-case hex digits.
  std::optional<std::string> VersionHex;
  std::optional<bool> VersionMatchesOriginalVuldoBehaviorValue;
  std::optional<std::int32_t> ImageWidth;
  std::optional<std::int32_t> ImageHeight;
  std::optional<std::int32_t> ImageFlags;
  std::optional<std::int32_t> ImageDataLength;
  std::optional<bool> HasEmbeddedPaletteFlag;
  std::optional<std::int32_t> PaletteDataOffset;
  std::optional<std::int32_t> PaletteDataLength;
  std::optional<std::int32_t> ColorTripletCount;
  std::optional<std::int32_t> ColorCount;
  std::string DataBoundary;
  std::vector<std::string> Notes;

  bool operator==(const VuldoPaletteFileMetadata&) const = default;
};
VULDO_FIELDS(VuldoPaletteFileMetadata, Filename, Kind, File, Parser, IsValidForPaletteUse, HeaderLength,
             LengthField, LengthFieldMatchesFileLength, VersionHex, VersionMatchesOriginalVuldoBehaviorValue,
             ImageWidth, ImageHeight, ImageFlags, ImageDataLength, HasEmbeddedPaletteFlag, PaletteDataOffset,
             PaletteDataLength, ColorTripletCount, ColorCount, DataBoundary, Notes)

// The DOS header of the executable, its words little-endian and unsigned.
struct DosExecutableHeaderMetadata {
  bool HasMzSignature = false;
  std::int32_t BytesInLastPage = 0;
  std::int32_t PagesInFile = 0;
  std::int32_t RelocationCount = 0;
  std::int32_t HeaderParagraphs = 0;
  std::int32_t HeaderSizeBytes = 0;
  std::int32_t MinExtraParagraphs = 0;
  std::int32_t MaxExtraParagraphs = 0;
  std::int32_t InitialSs = 0;
  std::int32_t InitialSp = 0;
  std::int32_t Checksum = 0;
  std::int32_t InitialIp = 0;
  std::int32_t InitialCs = 0;
  std::int32_t RelocationTableOffset = 0;
  std::int32_t OverlayNumber = 0;
  std::int64_t ImageSizeFromHeader = 0;
  bool ImageSizeMatchesFileLength = false;
  std::optional<std::int32_t> NewHeaderOffset;
  bool HasPeSignature = false;

  bool operator==(const DosExecutableHeaderMetadata&) const = default;
};
VULDO_FIELDS(DosExecutableHeaderMetadata, HasMzSignature, BytesInLastPage, PagesInFile, RelocationCount,
             HeaderParagraphs, HeaderSizeBytes, MinExtraParagraphs, MaxExtraParagraphs, InitialSs, InitialSp,
             Checksum, InitialIp, InitialCs, RelocationTableOffset, OverlayNumber, ImageSizeFromHeader,
             ImageSizeMatchesFileLength, NewHeaderOffset, HasPeSignature)

// The trailer of the packed payload: its last word, then a segment and an offset, end the file.
struct VuldoExecutableCompressionProbeMetadata {
  std::int32_t OriginalVuldoBehaviorCompressedStartOffset = 0;
  std::int64_t OriginalVuldoBehaviorCompressedEndOffset = 0;
  std::int64_t OriginalVuldoBehaviorLastCompressedWordOffset = 0;
  std::optional<std::string> LastCompressedWordHex;
  bool LastCompressedWordMatchesOriginalVuldoBehaviorSentinel = false;
  std::optional<std::int32_t> TrailerSegment;
  std::optional<std::int32_t> TrailerOffset;
  std::optional<std::int32_t> DecompressedLengthEstimate;
  std::optional<std::int64_t> CompressedPayloadLength;
  bool ReadyForCleanPkliteUnpack = false;

  bool operator==(const VuldoExecutableCompressionProbeMetadata&) const = default;
};
VULDO_FIELDS(VuldoExecutableCompressionProbeMetadata, OriginalVuldoBehaviorCompressedStartOffset,
             OriginalVuldoBehaviorCompressedEndOffset, OriginalVuldoBehaviorLastCompressedWordOffset,
             LastCompressedWordHex, LastCompressedWordMatchesOriginalVuldoBehaviorSentinel, TrailerSegment,
             TrailerOffset, DecompressedLengthEstimate, CompressedPayloadLength, ReadyForCleanPkliteUnpack)

// Printable-text statistics of some bytes; no text itself.
struct ExecutableStringProbeMetadata {
  std::int32_t PrintableRunCount = 0;
  std::int32_t MaxPrintableRunLength = 0;
  // Every token of the analyzer's list, in ordinal order.
  std::map<std::string, std::int32_t> SafeTokenCounts;

  bool operator==(const ExecutableStringProbeMetadata&) const = default;
};
VULDO_FIELDS(ExecutableStringProbeMetadata, PrintableRunCount, MaxPrintableRunLength, SafeTokenCounts)

struct PkliteUnpackMetadata {
  bool Succeeded = false;
  std::optional<std::int32_t> CompressedStartOffset;
  bool UsedFallbackOffset = false;
  std::int32_t CandidateOffsetsTried = 0;
  std::int32_t DecompressedLength = 0;
  std::optional<std::string> DecompressedSha256;
  std::int32_t BytesWritten = 0;
  std::int32_t CompressedBytesRead = 0;
  std::string StopReason;
  std::optional<ExecutableStringProbeMetadata> StringProbe;
  std::string DataBoundary;
  // "KIND: message" of the failed attempt at the usual start offset.
  std::optional<std::string> PrimaryOffsetError;
  // "KIND: message" of the last attempt, when every attempt failed.
  std::optional<std::string> Error;

  bool operator==(const PkliteUnpackMetadata&) const = default;
};
VULDO_FIELDS(PkliteUnpackMetadata, Succeeded, CompressedStartOffset, UsedFallbackOffset,
             CandidateOffsetsTried, DecompressedLength, DecompressedSha256, BytesWritten, CompressedBytesRead,
             StopReason, StringProbe, DataBoundary, PrimaryOffsetError, Error)

struct VuldoExecutableMetadata {
  FileMetadata File;
  std::string DataBoundary;
  std::optional<DosExecutableHeaderMetadata> DosHeader;
  std::optional<VuldoExecutableCompressionProbeMetadata> CompressionProbe;
  std::optional<ExecutableStringProbeMetadata> StringProbe;
  std::optional<PkliteUnpackMetadata> PkliteUnpack;

  bool operator==(const VuldoExecutableMetadata&) const = default;
};
VULDO_FIELDS(VuldoExecutableMetadata, File, DataBoundary, DosHeader, CompressionProbe, StringProbe,
             PkliteUnpack)

// The digests of the 22 report components and of their table; equal fingerprints mean equal summaries.
struct VuldoReportFingerprintMetadata {
  std::string Scheme;
  // SHA-256 of the component table, upper-case hex.
  std::string Sha256;
  // Component name to its digest, in ordinal order of the names.
  std::map<std::string, std::string> ComponentSha256;
  std::string DataBoundary;

  bool operator==(const VuldoReportFingerprintMetadata&) const = default;
};
VULDO_FIELDS(VuldoReportFingerprintMetadata, Scheme, Sha256, ComponentSha256, DataBoundary)

}  // namespace vuldo
