// The artifact set of one package: the ten files that the package tools write beside it, and what writing
// them returns.
#pragma once

#include <map>
#include <string>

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

}  // namespace vuldo
