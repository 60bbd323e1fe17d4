/*
 * Copies probe records into the reduced projections and turns those into digests. The
 * ProjectForFingerprint overloads fill their structs by position, so the order of values here must
 * follow the order of members in the header. The Digest functions handle the single records, of
 * which the executable and the archive may be absent, and Assemble checks the finished table of
 * digests before hashing it as a whole.
 */
#include "tools/probe/report_fingerprint.h"

#include <algorithm>

#include "base/error.h"

namespace vuldo {

FileRecordFingerprintProjection ProjectForFingerprint(const FileMetadata& file) {
  // Exists is not carried over, unlike in the texture and palette projections.
  return {file.RelativePath, file.Source, file.Length, file.Sha256, file.ArchiveOffset, file.Compressed};
}

InfFingerprintProjection ProjectForFingerprint(const InfMetadata& inf) {
  // The sound names are reduced to their number, so swapping one name for another leaves Count as
  // it was. The cast is needed because braces reject a narrowing from size_t.
  return {inf.Filename,
          inf.DecodedSha256,
          inf.LineCount,
          inf.VoxelTextureEntryCount,
          inf.FlatTextureEntryCount,
          static_cast<std::int32_t>(inf.SoundFilenames.size()),
          inf.TextBlockCount,
          inf.KeyCount,
          inf.RiddleCount,
          inf.LoreTextCount};
}

LayerReferenceFingerprintProjection ProjectForFingerprint(const LayerReferenceMetadata& reference) {
  // The two last members start empty and are filled below, as they need a loop and a test.
  LayerReferenceFingerprintProjection projected{
      reference.LevelIndex, reference.LayerTag, reference.Value,  reference.Count,
      reference.Kind,       reference.DoorType, reference.Facing, {},
      std::nullopt};
  // Ids keep the order of the record, repeats included, and both affect the digest.
  for (const TextureReferenceMetadata& texture : reference.Textures)
    projected.TextureIds.push_back(texture.TextureId);
  // Without a flat the index stays null, which digests differently from flat 0.
  if (reference.Flat) projected.FlatIndex = reference.Flat->FlatIndex;
  return projected;
}

// Many neighbours share a type, such as MinWidth and MaxWidth, so two swapped lines would still
// compile and quietly change the digests. File members are lifted out of the nested record to the
// top level.
TextureFileFingerprintProjection ProjectForFingerprint(const VuldoTextureFileMetadata& t) {
  return {t.Filename,
          t.Extension,
          t.DependencyKinds,
          t.File.Source,
          t.File.Exists,
          t.File.Length,
          t.File.Sha256,
          t.IsSupportedForTextureMetadata,
          t.IsValidForTextureUse,
          t.TextureCount,
          t.UniformWidth,
          t.UniformHeight,
          t.MinWidth,
          t.MaxWidth,
          t.MinHeight,
          t.MaxHeight,
          t.HeaderLength,
          t.FirstImageXOffset,
          t.FirstImageYOffset,
          t.ImageFlags,
          t.Compression,
          t.EncodedDataLength,
          t.ExpectedDecodedByteCount,
          t.SetChunkSizeBytes,
          t.SetLengthMultipleOfChunkSize,
          t.SetUsedTbs2Padding,
          t.HasEmbeddedPaletteFlag,
          t.PaletteDataOffset};
}

// Filled by position like the texture projection. It takes the counts, offsets and flags of a
// palette.
PaletteFileFingerprintProjection ProjectForFingerprint(const VuldoPaletteFileMetadata& p) {
  return {p.Filename,
          p.Kind,
          p.File.Source,
          p.File.Exists,
          p.File.Length,
          p.File.Sha256,
          p.IsValidForPaletteUse,
          p.HeaderLength,
          p.LengthField,
          p.LengthFieldMatchesFileLength,
          p.VersionHex,
          p.VersionMatchesOriginalVuldoBehaviorValue,
          p.ImageWidth,
          p.ImageHeight,
          p.ImageFlags,
          p.ImageDataLength,
          p.HasEmbeddedPaletteFlag,
          p.PaletteDataOffset,
          p.PaletteDataLength,
          p.ColorTripletCount,
          p.ColorCount};
}

// Copies the whole record into the base part of the projection. What is left out is decided by the
// field list in the header, not here.
TextureResolutionFingerprintProjection ProjectForFingerprint(const VuldoTextureResolutionMetadata& r) {
  return {r};
}

TextureResolutionSummaryFingerprintProjection ProjectForFingerprint(
    const VuldoTextureResolutionSummaryMetadata& s) {
  return {s};
}

// Runs when the summary is written as JSON, where its result stands in for the full list.
std::vector<TextureResolutionFingerprintProjection>
TextureResolutionSummaryFingerprintProjection::ProjectedResolutions() const {
  return VuldoReportFingerprintBuilder::ProjectEach(Resolutions);
}

MaterialBindingFingerprintProjection ProjectForFingerprint(const VuldoMaterialBindingMetadata& b) {
  return {b};
}

MaterialBindingSummaryFingerprintProjection ProjectForFingerprint(
    const VuldoMaterialBindingSummaryMetadata& s) {
  return {s};
}

std::vector<MaterialBindingFingerprintProjection>
MaterialBindingSummaryFingerprintProjection::ProjectedBindings() const {
  return VuldoReportFingerprintBuilder::ProjectEach(Bindings);
}

namespace VuldoReportFingerprintBuilder {

std::string DigestStartMif(const FileMetadata& start_mif) {
  return StableHash(
      StartMifFingerprintProjection{start_mif.RelativePath, start_mif.Length, start_mif.Sha256});
}

std::string DigestExecutable(const std::optional<VuldoExecutableMetadata>& executable) {
  // Stays empty for an absent executable, so the digest is then that of null.
  std::optional<ExecutableFingerprintProjection> projected;
  if (executable) {
    const FileMetadata& file = executable->File;
    // Sets the first four members; the rest start as null. A section missing from the record
    // therefore digests differently from one that is present and false.
    projected = ExecutableFingerprintProjection{file.RelativePath, file.Exists, file.Length, file.Sha256};
    if (executable->DosHeader) {
      projected->HasMzSignature = executable->DosHeader->HasMzSignature;
      projected->ImageSizeMatchesFileLength = executable->DosHeader->ImageSizeMatchesFileLength;
    }
    if (executable->CompressionProbe) {
      projected->ReadyForCleanPkliteUnpack = executable->CompressionProbe->ReadyForCleanPkliteUnpack;
    }
    if (executable->PkliteUnpack) {
      projected->Succeeded = executable->PkliteUnpack->Succeeded;
      projected->CandidateOffsetsTried = executable->PkliteUnpack->CandidateOffsetsTried;
    }
  }
  return StableHash(projected);
}

std::string DigestQda(const std::optional<QdaMetadata>& qda) {
  std::optional<QdaFingerprintProjection> projected;
  if (qda) {
    // The member order matters here too: EntryCount and InfEntryCount are neighbours.
    projected = QdaFingerprintProjection{qda->RelativePath, qda->Length,        qda->Sha256,
                                         qda->EntryCount,   qda->InfEntryCount, qda->PayloadFooterMatch};
  }
  return StableHash(projected);
}

VuldoReportFingerprintMetadata Assemble(std::map<std::string, std::string> component_digests) {
  // This loop finds missing names and the size test after it finds extra ones. With all 22
  // present, one unknown name makes 23 entries and fails the second check.
  for (const std::string_view name : ComponentNames) {
    RequireArgument(component_digests.contains(std::string(name)), "componentDigests");
  }
  RequireArgument(component_digests.size() == std::size(ComponentNames), "componentDigests");
  VuldoReportFingerprintMetadata fingerprint;
  fingerprint.Scheme = std::string(Scheme);
  // Must come before the move on the next line, which gives the map away. Just the digests are
  // hashed, not Scheme or DataBoundary.
  fingerprint.Sha256 = StableHash(component_digests);
  fingerprint.ComponentSha256 = std::move(component_digests);
  fingerprint.DataBoundary = std::string(DataBoundary);
  return fingerprint;
}

}  // namespace VuldoReportFingerprintBuilder
}  // namespace vuldo
