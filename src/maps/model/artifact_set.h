// The artifact set of one package: the ten files that the package tools write beside it (the schema
// document, the source descriptor, the package and its registries), and the digests that writing returns.
// Only developer tools write it; the game reads packages through map products.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/hash/sha256.h"
#include "base/json/fields.h"
#include "base/json/serialize.h"
#include "base/json/sinks.h"
#include "maps/model/package.h"

namespace vuldo {

// The schema document's file name is fixed; these are the other nine.
struct VuldoNormalizedMapArtifactNaming {
  std::string SourceDescriptorFilename;
  std::string NormalizedMapFilename;
  std::string CellRegistryFilename;
  std::string TopologyGraphFilename;
  std::string SurfaceBindingsFilename;
  std::string DoorRegistryFilename;
  std::string TransitionRegistryFilename;
  std::string RuntimeAnchorsFilename;
  std::string UnresolvedFieldsFilename;

  bool operator==(const VuldoNormalizedMapArtifactNaming&) const = default;
};

struct VuldoNormalizedMapArtifactSet {
  // Absolute.
  std::string OutputDirectory;
  // By file name as the naming gives it, 64 lower-case hex digits of each file's bytes.
  std::map<std::string, std::string> Sha256ByFilename;

  bool operator==(const VuldoNormalizedMapArtifactSet&) const = default;
};

// The schema document, the same for every package.
struct VuldoNormalizedMapSchemaExtension {
  std::vector<std::string> SurfaceBindingOptionalFields;
  std::vector<std::string> SurfaceDescriptorOptionalFields;
  std::vector<std::string> DoorOptionalFields;
  std::vector<std::string> AnchorOptionalFields;
  std::string Provenance;
  std::string UnresolvedPolicy;
};
VULDO_FIELDS(VuldoNormalizedMapSchemaExtension, SurfaceBindingOptionalFields, SurfaceDescriptorOptionalFields,
             DoorOptionalFields, AnchorOptionalFields, Provenance, UnresolvedPolicy)

struct VuldoNormalizedMapSchemaDocument {
  std::string SchemaId;
  std::int32_t Version = 0;
  VuldoNormalizedMapSchemaExtension BackwardCompatiblePresentationExtension;
  std::vector<std::string> StableIdBasis;
  std::vector<std::string> RequiredSections;
  std::string DataBoundary;
};
VULDO_FIELDS(VuldoNormalizedMapSchemaDocument, SchemaId, Version, BackwardCompatiblePresentationExtension,
             StableIdBasis, RequiredSections, DataBoundary)

struct VuldoNormalizedMapDoorEvidence {
  std::int64_t Count = 0;
};
VULDO_FIELDS(VuldoNormalizedMapDoorEvidence, Count)

struct VuldoNormalizedMapAnchorEvidence {
  std::int64_t Monsters = 0;
  std::int64_t Items = 0;
  std::int64_t Loot = 0;
  std::int64_t Triggers = 0;
};
VULDO_FIELDS(VuldoNormalizedMapAnchorEvidence, Monsters, Items, Loot, Triggers)

// What a package was made from and what it holds, in brief.
struct VuldoNormalizedMapSourceDescriptor {
  std::string Schema;
  std::string StableMapId;
  std::string PrimarySourceIdentity;
  std::string PrimarySourceSha256;
  std::vector<VuldoNormalizedSourceRecord> SupportingSources;
  std::int64_t LevelCount = 0;
  std::vector<VuldoNormalizedDimensions> KnownDimensions;
  std::vector<VuldoNormalizedAnchor> KnownStartingLocations;
  std::vector<VuldoNormalizedTransition> KnownTransitionLocations;
  VuldoNormalizedMapDoorEvidence KnownDoorEvidence;
  VuldoNormalizedMapAnchorEvidence KnownAnchorEvidence;
  std::string PrivateSourceSafeClassification;
  std::string AuthorityConfidence;
  std::vector<VuldoNormalizedUnresolvedField> UnresolvedFields;
  bool RawPayloadEmbedded = false;
};
VULDO_FIELDS(VuldoNormalizedMapSourceDescriptor, Schema, StableMapId, PrimarySourceIdentity,
             PrimarySourceSha256, SupportingSources, LevelCount, KnownDimensions, KnownStartingLocations,
             KnownTransitionLocations, KnownDoorEvidence, KnownAnchorEvidence,
             PrivateSourceSafeClassification, AuthorityConfidence, UnresolvedFields, RawPayloadEmbedded)

namespace VuldoNormalizedMapImporterV02 {

inline constexpr std::string_view SchemaFilename = "VULDO_NORMALIZED_MAP_PACKAGE_SCHEMA_V01.json";

// The map id upper-cased, every character but letters and digits made "_", runs of "_" made one and "_"
// trimmed, followed by each file's suffix.
VuldoNormalizedMapArtifactNaming DefaultArtifactNaming(std::string_view map_id);
VuldoNormalizedMapSchemaDocument BuildSchema();
VuldoNormalizedMapSourceDescriptor BuildSourceDescriptor(const VuldoNormalizedMapPackage& package);

// Records the SHA-256 of a written file under its name.
void RecordDigest(const std::filesystem::path& path, const std::string& filename,
                  std::map<std::string, std::string>& digests);

// The canonical text of `value` into `directory / filename`, replacing a file there.
template <class T>
void WriteJson(const std::filesystem::path& directory, const std::string& filename, const T& value,
               std::map<std::string, std::string>& digests) {
  const auto path = directory / filename;
  json::FileSink sink(path);
  json::WriteTo(sink, value, json::Canonical);
  sink.Close();
  RecordDigest(path, filename, digests);
}

// One compact line for each value; an empty list gives an empty file.
template <class T>
void WriteJsonLines(const std::filesystem::path& directory, const std::string& filename,
                    const std::vector<T>& values, std::map<std::string, std::string>& digests) {
  const auto path = directory / filename;
  json::FileSink sink(path);
  for (const T& value : values) json::WriteTo(sink, value, json::Lines);
  sink.Close();
  RecordDigest(path, filename, digests);
}

// Writes the ten files into the directory, made with its parents when missing, with the default naming when
// none is given. A blank directory is an argument error "Output directory is required.". A failure while
// writing passes up and leaves what was written.
VuldoNormalizedMapArtifactSet WriteArtifacts(
    const VuldoNormalizedMapPackage& package, std::string_view output_directory,
    const std::optional<VuldoNormalizedMapArtifactNaming>& naming = {});

}  // namespace VuldoNormalizedMapImporterV02
}  // namespace vuldo
