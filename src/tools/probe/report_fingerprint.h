// The fingerprint of a probe report: each of its 22 components digested on its own, then the table of
// digests, so that two runs over the same copy can be compared at a glance. Equal fingerprints mean equal
// summaries; host, time and folder never enter them.
//
// A component is digested as the SHA-256 of its compact JSON (json::Fingerprint: field names unchanged, every
// member written, absent values as null). Seven components and the start map, executable and archive records
// are digested through projections that keep a fixed set of members and leave out notes, parser names of
// the files, boundary texts and most file-location details; the other summaries are digested whole.
// Stateless.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "source/archive/qda_archive.h"
#include "source/archive/source_file.h"
#include "source/maps/inf_metadata.h"
#include "source/maps/layer_reference.h"
#include "tools/probe/material_binding_planner.h"
#include "tools/probe/probe_records.h"

namespace vuldo {

// The projections that this folder's and the classic readers' records are digested through.
struct FileRecordFingerprintProjection {
  // Field names are part of the digested JSON, so renaming a member here changes the component
  // digest even when the data is the same. The same holds for the other projections.
  std::string RelativePath;
  std::string Source;
  std::int64_t Length = 0;
  // Null when the record carries no hash; null and an empty text digest differently.
  std::optional<std::string> Sha256;
  // Null is kept apart from offset 0, as is a null Compressed from false.
  std::optional<std::int64_t> ArchiveOffset;
  std::optional<bool> Compressed;
};
// A member missing from this list does not reach the digest, so a new member has to be added to
// the struct, to this list and to the matching ProjectForFingerprint.
VULDO_FIELDS(FileRecordFingerprintProjection, RelativePath, Source, Length, Sha256, ArchiveOffset, Compressed)

struct InfFingerprintProjection {
  std::string Filename;
  // Together with the counts below this stands in for the full contents of the record.
  std::string DecodedSha256;
  std::int32_t LineCount = 0;
  std::int32_t VoxelTextureEntryCount = 0;
  std::int32_t FlatTextureEntryCount = 0;
  // The number of sound file names.
  std::int32_t Count = 0;
  // These counts are copied from the record as they are, while Count above is taken from the size
  // of a list.
  std::int32_t TextBlockCount = 0;
  std::int32_t KeyCount = 0;
  std::int32_t RiddleCount = 0;
  std::int32_t LoreTextCount = 0;
};
VULDO_FIELDS(InfFingerprintProjection, Filename, DecodedSha256, LineCount, VoxelTextureEntryCount,
             FlatTextureEntryCount, Count, TextBlockCount, KeyCount, RiddleCount, LoreTextCount)

struct LayerReferenceFingerprintProjection {
  std::int32_t LevelIndex = 0;
  std::string LayerTag;
  std::int32_t Value = 0;
  std::int32_t Count = 0;
  std::string Kind;
  // Null when the reference has no door type; Facing works the same way.
  std::optional<std::string> DoorType;
  std::optional<std::string> Facing;
  // One id per texture reference, in the record's order and with repeats. A reference without
  // textures gives an empty list, not null.
  std::vector<std::int32_t> TextureIds;
  // Just the index of the flat is kept, and null when the reference has none.
  std::optional<std::int32_t> FlatIndex;
};
VULDO_FIELDS(LayerReferenceFingerprintProjection, LevelIndex, LayerTag, Value, Count, Kind, DoorType, Facing,
             TextureIds, FlatIndex)

struct TextureFileFingerprintProjection {
  std::string Filename;
  std::string Extension;
  // A list, so the same kinds in another order give another digest.
  std::vector<std::string> DependencyKinds;
  // This and the next three members come from the nested File record of the texture.
  std::string Source;
  bool Exists = false;
  std::int64_t Length = 0;
  std::optional<std::string> Sha256;
  // Support and validity are separate flags in the record and both are digested, so a change in
  // either one shows.
  bool IsSupportedForTextureMetadata = false;
  bool IsValidForTextureUse = false;
  std::int32_t TextureCount = 0;
  // Null and 0 are different values in the digest, so a size that was not determined must stay
  // null and not be filled with 0.
  std::optional<std::int32_t> UniformWidth, UniformHeight, MinWidth, MaxWidth, MinHeight, MaxHeight;
  std::optional<std::int32_t> HeaderLength, FirstImageXOffset, FirstImageYOffset, ImageFlags;
  std::optional<std::string> Compression;
  // 64-bit, unlike the 32-bit sizes and offsets around them; the projection must not be narrower
  // than the record, or the braces in ProjectForFingerprint fail to compile.
  std::optional<std::int64_t> EncodedDataLength, ExpectedDecodedByteCount;
  std::optional<std::int32_t> SetChunkSizeBytes;
  std::optional<bool> SetLengthMultipleOfChunkSize, SetUsedTbs2Padding, HasEmbeddedPaletteFlag;
  std::optional<std::int32_t> PaletteDataOffset;
};
// The list must name each member that should count; one left out here would be filled by
// ProjectForFingerprint and then ignored.
VULDO_FIELDS(TextureFileFingerprintProjection, Filename, Extension, DependencyKinds, Source, Exists, Length,
             Sha256, IsSupportedForTextureMetadata, IsValidForTextureUse, TextureCount, UniformWidth,
             UniformHeight, MinWidth, MaxWidth, MinHeight, MaxHeight, HeaderLength, FirstImageXOffset,
             FirstImageYOffset, ImageFlags, Compression, EncodedDataLength, ExpectedDecodedByteCount,
             SetChunkSizeBytes, SetLengthMultipleOfChunkSize, SetUsedTbs2Padding, HasEmbeddedPaletteFlag,
             PaletteDataOffset)

struct PaletteFileFingerprintProjection {
  std::string Filename;
  std::string Kind;
  // Source, Exists, Length and Sha256 are lifted from the nested File record.
  std::string Source;
  bool Exists = false;
  std::int64_t Length = 0;
  std::optional<std::string> Sha256;
  bool IsValidForPaletteUse = false;
  // Optional members stay null when the record has no value, so a field that could not be read is
  // told apart from one that read as 0 or false.
  std::optional<std::int32_t> HeaderLength, LengthField;
  std::optional<bool> LengthFieldMatchesFileLength;
  std::optional<std::string> VersionHex;
  std::optional<bool> VersionMatchesOriginalVuldoBehaviorValue;
  std::optional<std::int32_t> ImageWidth, ImageHeight, ImageFlags, ImageDataLength;
  std::optional<bool> HasEmbeddedPaletteFlag;
  // Numbers about the palette data; the color values themselves are not members of this
  // projection.
  std::optional<std::int32_t> PaletteDataOffset, PaletteDataLength, ColorTripletCount, ColorCount;
};
VULDO_FIELDS(PaletteFileFingerprintProjection, Filename, Kind, Source, Exists, Length, Sha256,
             IsValidForPaletteUse, HeaderLength, LengthField, LengthFieldMatchesFileLength, VersionHex,
             VersionMatchesOriginalVuldoBehaviorValue, ImageWidth, ImageHeight, ImageFlags, ImageDataLength,
             HasEmbeddedPaletteFlag, PaletteDataOffset, PaletteDataLength, ColorTripletCount, ColorCount)

// The next four are their records with fewer members: a resolution without its notes, a binding without its
// note, and the two summaries without their boundary text and with their lists so projected.
struct TextureResolutionFingerprintProjection : VuldoTextureResolutionMetadata {};
// Picks members of the base record. A member added to that record stays out of the digest until it
// is listed here, and one renamed there must be renamed here.
VULDO_FIELDS(TextureResolutionFingerprintProjection, Filename, Extension, DependencyKinds, Mode, MaterialKind,
             HasReplacement, LocalFileExists, IsSupportedForTextureMetadata, IsValidForTextureUse,
             TextureCount, UniformWidth, UniformHeight, MinWidth, MaxWidth, MinHeight, MaxHeight, Compression,
             HasEmbeddedPaletteFlag, PaletteStrategy, Parser)

struct TextureResolutionSummaryFingerprintProjection : VuldoTextureResolutionSummaryMetadata {
  // Builds a fresh list on each call and leaves the inherited Resolutions as it is.
  std::vector<TextureResolutionFingerprintProjection> ProjectedResolutions() const;
};
// The last entry names a method, not a member: its result is written under the key "Resolutions".
// The JSON thus has the usual name, with each element reduced by the projection above.
VULDO_FIELDS(TextureResolutionSummaryFingerprintProjection, Scheme, ResolutionCount, ReplacementCount,
             LocalInstallFallbackInMemoryCount, MissingCount, UnsupportedCount, MetadataOnlyCount,
             ExtensionCounts, MaterialKindCounts, ModeCounts,
             VULDO_FIELD(ProjectedResolutions, json::Key("Resolutions")))

struct MaterialBindingFingerprintProjection : VuldoMaterialBindingMetadata {};
// Works like the resolution list above: the whole binding is held, and just these members are
// written.
VULDO_FIELDS(MaterialBindingFingerprintProjection, Key, LevelIndex, SourceLayer, SourceKind, SourceValueHex,
             SourceCount, Role, AssetKind, Filename, TextureId, ClampedTextureId, SetIndex, FlatIndex, ItemId,
             ResolutionMode, MaterialKind, PaletteStrategy, TextureCount, UniformWidth, UniformHeight)

struct MaterialBindingSummaryFingerprintProjection : VuldoMaterialBindingSummaryMetadata {
  // Reduces each inherited binding in its present order, which therefore affects the digest.
  std::vector<MaterialBindingFingerprintProjection> ProjectedBindings() const;
};
// The projected list takes the key "Bindings" in place of the inherited one. The counts are
// digested beside it, so a wrong count shows even if the bindings are equal.
VULDO_FIELDS(MaterialBindingSummaryFingerprintProjection, LevelIndex, Scheme, BindingCount, ReplacementCount,
             LocalInstallFallbackInMemoryCount, MissingCount, UnsupportedCount, MetadataOnlyCount,
             UnresolvedCount, SourceLayerCounts, SourceKindCounts, RoleCounts, ModeCounts,
             VULDO_FIELD(ProjectedBindings, json::Key("Bindings")))

struct StartMifFingerprintProjection {
  // DigestStartMif fills these by position from the start map's record; its Source and archive
  // members are not taken.
  std::string RelativePath;
  std::int64_t Length = 0;
  std::optional<std::string> Sha256;
};
VULDO_FIELDS(StartMifFingerprintProjection, RelativePath, Length, Sha256)

struct ExecutableFingerprintProjection {
  // The first four members come from the file record and are set whenever there is an executable.
  std::string RelativePath;
  bool Exists = false;
  std::int64_t Length = 0;
  std::optional<std::string> Sha256;
  // Both header flags are null when the record has no DOS header, which is not the same digest as
  // false.
  std::optional<bool> HasMzSignature;
  std::optional<bool> ImageSizeMatchesFileLength;
  // Null when the record has no compression probe.
  std::optional<bool> ReadyForCleanPkliteUnpack;
  // Set together with CandidateOffsetsTried when the record has an unpack result; otherwise both
  // are null.
  std::optional<bool> Succeeded;
  std::optional<std::int32_t> CandidateOffsetsTried;
};
// Members from four parts of the executable record are written side by side, so the digest does
// not name the part they came from.
VULDO_FIELDS(ExecutableFingerprintProjection, RelativePath, Exists, Length, Sha256, HasMzSignature,
             ImageSizeMatchesFileLength, ReadyForCleanPkliteUnpack, Succeeded, CandidateOffsetsTried)

struct QdaFingerprintProjection {
  std::string RelativePath;
  std::int64_t Length = 0;
  // Not optional, unlike the hash of a file record: an archive record always has this text.
  std::string Sha256;
  std::int32_t EntryCount = 0;
  std::int32_t InfEntryCount = 0;
  bool PayloadFooterMatch = false;
};
// The entries themselves are not listed; a change in them shows through the archive's hash, length
// and counts.
VULDO_FIELDS(QdaFingerprintProjection, RelativePath, Length, Sha256, EntryCount, InfEntryCount,
             PayloadFooterMatch)

FileRecordFingerprintProjection ProjectForFingerprint(const FileMetadata& file);
// The overloads stand ahead of the builder namespace so that ProjectEach finds them by name. A new
// record type needs its own overload here before a list of it can be projected.
InfFingerprintProjection ProjectForFingerprint(const InfMetadata& inf);
LayerReferenceFingerprintProjection ProjectForFingerprint(const LayerReferenceMetadata& reference);
TextureFileFingerprintProjection ProjectForFingerprint(const VuldoTextureFileMetadata& texture);
PaletteFileFingerprintProjection ProjectForFingerprint(const VuldoPaletteFileMetadata& palette);
TextureResolutionFingerprintProjection ProjectForFingerprint(
    const VuldoTextureResolutionMetadata& resolution);
// The result holds a full copy of the summary; its list is reduced later, when the JSON is
// written.
TextureResolutionSummaryFingerprintProjection ProjectForFingerprint(
    const VuldoTextureResolutionSummaryMetadata& summary);
MaterialBindingFingerprintProjection ProjectForFingerprint(const VuldoMaterialBindingMetadata& binding);
MaterialBindingSummaryFingerprintProjection ProjectForFingerprint(
    const VuldoMaterialBindingSummaryMetadata& summary);

namespace VuldoReportFingerprintBuilder {

// Stored in the record beside the digest but not hashed, so a change of this text alone leaves
// Sha256 the same. Compare the schemes as well as the digests.
inline constexpr std::string_view Scheme = "vuldo-report-summary-v6";
// Copied into the record as a description and, like Scheme, not part of the hash.
inline constexpr std::string_view DataBoundary =
    "summary/file-hash metadata only; no raw Vuldo asset bytes, texture pixels, palette colors, image "
    "pixels, "
    "runtime grids, cells, primitives, scene objects, triggers, chunks, graybox plans, mesh buffers, "
    "dependencies, texture resolution plans, material binding plans, raw resolutions, or Prism materials are "
    "included";
// The component names, in the order they are digested.
inline constexpr std::string_view ComponentNames[] = {"StartMif",
                                                      "ReferencedInfoFiles",
                                                      "InfoMetadata",
                                                      "LayerGridSummaries",
                                                      "LevelStructureSummaries",
                                                      "PlaceholderSceneSummaries",
                                                      "NavigationSummaries",
                                                      "PrismSceneAdapterSummaries",
                                                      "MeshChunkSummaries",
                                                      "GrayboxSceneSummaries",
                                                      "GrayboxMeshBufferSummaries",
                                                      "AssetDependencySummaries",
                                                      "AssetAvailabilitySummaries",
                                                      "InteractionSummaries",
                                                      "TriggerBindingSummaries",
                                                      "LayerReferences",
                                                      "TextureMetadata",
                                                      "PaletteMetadata",
                                                      "TextureResolutionSummaries",
                                                      "MaterialBindingSummaries",
                                                      "Executable",
                                                      "Qda"};

// Upper-case SHA-256 of the value's compact JSON.
template <class T>
std::string StableHash(const T& value) {
  // Lists are digested in their given order, so callers must supply them in a stable one. An empty
  // list and an absent value give different digests, as one is an empty array and the other null.
  return Sha256Hex(json::Write(value, json::Fingerprint));
}

// Applies the overload for the element type to each record and keeps order and number, so three
// records give three projections.
template <class T>
auto ProjectEach(const std::vector<T>& records) {
  // The call inside decltype is not run and serves just to find the result type, so an empty list
  // is allowed and gives an empty result.
  std::vector<decltype(ProjectForFingerprint(records.front()))> projected;
  projected.reserve(records.size());
  for (const T& record : records) projected.push_back(ProjectForFingerprint(record));
  return projected;
}

// The start map has no optional form, so unlike the two digests below this one needs a record.
std::string DigestStartMif(const FileMetadata& start_mif);
// The digest of null when absent.
std::string DigestExecutable(const std::optional<VuldoExecutableMetadata>& executable);
// Follows the same rule for an absent record. A missing executable and a missing archive therefore
// have equal digests, told apart by their names in the table.
std::string DigestQda(const std::optional<QdaMetadata>& qda);

// The record from the 22 digests, given by name; a name missing or not one of the 22 is an argument error.
VuldoReportFingerprintMetadata Assemble(std::map<std::string, std::string> component_digests);

// The summary lists, whatever their records, are digested whole.
template <class LayerGrids, class LevelStructures, class PlaceholderScenes, class Navigation,
          class SceneAdapters, class MeshChunks, class GrayboxScenes, class MeshBuffers,
          class AssetDependencies, class AssetAvailability, class Interactions, class TriggerBindings>
VuldoReportFingerprintMetadata Build(
    const FileMetadata& start_mif, const std::vector<FileMetadata>& referenced_info_files,
    const std::vector<InfMetadata>& info_metadata, const LayerGrids& layer_grid_summaries,
    const LevelStructures& level_structure_summaries, const PlaceholderScenes& placeholder_scene_summaries,
    const Navigation& navigation_summaries, const SceneAdapters& prism_scene_adapter_summaries,
    const MeshChunks& mesh_chunk_summaries, const GrayboxScenes& graybox_scene_summaries,
    const MeshBuffers& graybox_mesh_buffer_summaries, const AssetDependencies& asset_dependency_summaries,
    const AssetAvailability& asset_availability_summaries, const Interactions& interaction_summaries,
    const TriggerBindings& trigger_binding_summaries,
    const std::vector<LayerReferenceMetadata>& layer_references,
    const std::vector<VuldoTextureFileMetadata>& texture_metadata,
    const std::vector<VuldoPaletteFileMetadata>& palette_metadata,
    const std::vector<VuldoTextureResolutionSummaryMetadata>& texture_resolution_summaries,
    const std::vector<VuldoMaterialBindingSummaryMetadata>& material_binding_summaries,
    const std::optional<VuldoExecutableMetadata>& executable, const std::optional<QdaMetadata>& qda) {
  // The names must match ComponentNames exactly, and a new component needs an entry in both. A
  // name written twice is kept once by the map, so 22 entries would shrink to 21 and Assemble
  // would reject them. The template parameters accept any list, so two summaries passed in swapped
  // places compile and end up under each other's names. The order of the entries does not affect
  // the final hash, because the map sorts them by name.
  return Assemble({
      {"StartMif", DigestStartMif(start_mif)},
      {"ReferencedInfoFiles", StableHash(ProjectEach(referenced_info_files))},
      {"InfoMetadata", StableHash(ProjectEach(info_metadata))},
      {"LayerGridSummaries", StableHash(layer_grid_summaries)},
      {"LevelStructureSummaries", StableHash(level_structure_summaries)},
      {"PlaceholderSceneSummaries", StableHash(placeholder_scene_summaries)},
      {"NavigationSummaries", StableHash(navigation_summaries)},
      {"PrismSceneAdapterSummaries", StableHash(prism_scene_adapter_summaries)},
      {"MeshChunkSummaries", StableHash(mesh_chunk_summaries)},
      {"GrayboxSceneSummaries", StableHash(graybox_scene_summaries)},
      {"GrayboxMeshBufferSummaries", StableHash(graybox_mesh_buffer_summaries)},
      {"AssetDependencySummaries", StableHash(asset_dependency_summaries)},
      {"AssetAvailabilitySummaries", StableHash(asset_availability_summaries)},
      {"InteractionSummaries", StableHash(interaction_summaries)},
      {"TriggerBindingSummaries", StableHash(trigger_binding_summaries)},
      {"LayerReferences", StableHash(ProjectEach(layer_references))},
      {"TextureMetadata", StableHash(ProjectEach(texture_metadata))},
      {"PaletteMetadata", StableHash(ProjectEach(palette_metadata))},
      {"TextureResolutionSummaries", StableHash(ProjectEach(texture_resolution_summaries))},
      {"MaterialBindingSummaries", StableHash(ProjectEach(material_binding_summaries))},
      {"Executable", DigestExecutable(executable)},
      {"Qda", DigestQda(qda)},
  });
}

}  // namespace VuldoReportFingerprintBuilder
}  // namespace vuldo
