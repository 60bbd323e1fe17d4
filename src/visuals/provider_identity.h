// Which visual provider a caller wants, and the identity that the one active provider is bound to.
//
// The active provider is made by the first acquisition and serves every later one whose identity matches
// field by field; a provider bound to one source session therefore never serves another.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vuldo {

class IVuldoRuntimeContentService;

struct ActiveProviderRequest {
  std::shared_ptr<IVuldoRuntimeContentService> ContentService;
  std::string MainRoutingIndexPath;
  std::string MainRoutingIndexSha256;
  std::string VisualRoutingIndexPath;
  std::string VisualRoutingIndexSha256;
  std::string OutputAssetsRoot;
  // The two digests must be the release's pinned ones.
  bool RequireProductionIndexHashes = false;
};

struct ActiveProviderIdentity {
  // Compared by object identity.
  std::shared_ptr<IVuldoRuntimeContentService> ContentService;
  // The digests are 64 lower-case hex digits; the paths are full and without trailing separators.
  std::string SourceSessionIdentity;
  std::string GlobalQdaSha256;
  std::string OutputAssetsRoot;
  std::string MainRoutingIndexPath;
  std::string MainRoutingIndexSha256;
  std::string VisualRoutingIndexPath;
  std::string VisualRoutingIndexSha256;
  bool RequireProductionIndexHashes = false;
};

// What the provider remembers of a cached PNG that it proved in this process.
struct TrustedMaterializedPng {
  std::string RouteSha256;
  std::int64_t Bytes = 0;
  std::string ArtifactSha256;

  bool operator==(const TrustedMaterializedPng&) const = default;
};

}  // namespace vuldo
