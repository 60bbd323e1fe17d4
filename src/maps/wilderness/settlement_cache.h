// The settlement exteriors that the install-folder forms of the wilderness compile windows against, for a
// caller that holds no settlement package: the whole-world settlement catalog of the install, built on first
// use, and the compiled exteriors of the two locations asked for last (an exterior is large).
//
// The owner keeps one cache for one install: its key is the folder alone, so a cache must not outlive the
// copy it was filled from. Safe from any number of threads; a compilation holds the cache's lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "maps/model/package.h"
#include "maps/providers/source_catalog.h"
#include "maps/settlements/location_plan.h"
#include "maps/wilderness/window.h"
#include "source/release_profile.h"

namespace vuldo {

class VuldoWildernessSettlementCacheV01 {
 public:
  static constexpr std::size_t PackageCapacity = 2;

  explicit VuldoWildernessSettlementCacheV01(ReleaseProfile profile);

  // The exterior of the request's location, which the location plan must agree with (seed, climate and base
  // map as the request writes it): invalid data "WILDERNESS_SETTLEMENT_REQUEST_SOURCE_IDENTITY_MISMATCH".
  std::shared_ptr<const VuldoNormalizedMapPackage> Resolve(
      const std::filesystem::path& install_folder, const VuldoWildernessRuntimeWindowRequestV01& request);

  const ReleaseProfile& Profile() const { return profile_; }
  // Exteriors compiled since the cache was made.
  std::int32_t CompileCount() const;

 private:
  struct Catalogs {
    VuldoSettlementLocationCatalogV01 Settlements;
    VuldoWorldMapSourceCatalogV01 Production;
  };

  ReleaseProfile profile_;
  mutable std::mutex lock_;
  std::string root_;
  std::optional<Catalogs> catalogs_;
  // Most recent first.
  std::list<std::pair<std::string, std::shared_ptr<const VuldoNormalizedMapPackage>>> packages_;
  std::int32_t compile_count_ = 0;
};

}  // namespace vuldo
