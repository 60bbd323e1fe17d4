// The classic files that every wilderness window of one copy shares: WILD.MIF and the three climate INFs
// TWN.INF, MWN.INF and DWN.INF, read, checked and parsed once for each copy (by session identity, or by the
// folder without a session) and kept, at most four copies at a time.
//
// The expected digests are measurements of the supported copy, taken from the release profile; an absent one
// fails as a mismatch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "base/text/case.h"
#include "source/archive/source_file.h"
#include "source/maps/inf_metadata.h"

namespace vuldo {

class IVuldoSourceSession;
struct ReleaseProfile;

struct VuldoWildernessExpectedDigestsV01 {
  std::string GlobalQdaSha256;
  std::string WildMifSha256;
  // Only recorded in the window manifests.
  std::string UnpackedExecutableSha256;

  static VuldoWildernessExpectedDigestsV01 FromProfile(const ReleaseProfile& profile);
  bool operator==(const VuldoWildernessExpectedDigestsV01&) const = default;
};

namespace VuldoWildernessProductRuntimeV01 {

inline constexpr std::int32_t SourceRuntimeCacheCapacity = 4;

struct WildernessInfoSource {
  VuldoFileBlob Blob;
  // Lower-case hex.
  std::string Sha256;
  InfMetadata Info;
};

struct WildernessSourceRuntimeContext {
  VuldoFileBlob Wild;
  IgnoreCaseMap<WildernessInfoSource> InfoByName;
};

// The files of the copy at `root`, read through the session when one is given (its root must be `root`).
std::shared_ptr<const WildernessSourceRuntimeContext> ResolveSourceRuntime(
    const std::filesystem::path& root, const IVuldoSourceSession* session,
    const VuldoWildernessExpectedDigestsV01& digests);

// Contexts built since start.
std::int32_t SourceRuntimeCacheBuildCount();

}  // namespace VuldoWildernessProductRuntimeV01
}  // namespace vuldo
