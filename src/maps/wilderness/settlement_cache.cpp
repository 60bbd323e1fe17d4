/*
 * Compiles settlement map packages on demand and keeps recent ones in a list, latest used first.
 * Resolve loads the catalogs for an install folder, checks the request against the settlement's
 * plan, and then returns a kept package or composes and imports a new one. One lock covers all of
 * this, so concurrent callers wait while a package is compiled.
 */
#include "maps/wilderness/settlement_cache.h"

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/import/importer.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/location_catalog.h"
#include "maps/settlements/map_compositor.h"
#include "source/archive/file_provider.h"
#include "source/world/city_data_decoder.h"

namespace vuldo {

// Reads no source data; the catalogs are built by the first Resolve.
VuldoWildernessSettlementCacheV01::VuldoWildernessSettlementCacheV01(ReleaseProfile profile)
    : profile_(std::move(profile)) {}

// Takes the same lock as Resolve, so it waits for a running compile.
std::int32_t VuldoWildernessSettlementCacheV01::CompileCount() const {
  const std::scoped_lock lock(lock_);
  return compile_count_;
}

std::shared_ptr<const VuldoNormalizedMapPackage> VuldoWildernessSettlementCacheV01::Resolve(
    const std::filesystem::path& install_folder, const VuldoWildernessRuntimeWindowRequestV01& request) {
  // A blank folder stays an empty string and is not expanded to a full path. Roots are later
  // compared as exact text.
  const std::string root =
      IsBlank(install_folder.string()) ? std::string() : FullPath(install_folder).string();
  const std::scoped_lock lock(lock_);
  if (!catalogs_ || root_ != root) {
    const auto sources = VuldoWorldMapSourceCatalogBuilderV01::Build(root);
    const auto city_data = VuldoFileProvider::Open(root)->ReadAllBytes("CITYDATA.65");
    const auto registry =
        VuldoCityData65DecoderV01::Decode(city_data.View(), Sha256HexLower(city_data.View()));
    // Built in a local first, so a failure in either catalog leaves the previous catalogs, root
    // and packages in use.
    Catalogs built;
    built.Settlements = VuldoSettlementLocationCompilerV01::BuildCatalog(root, registry, sources, profile_);
    built.Production =
        VuldoSettlementLocationCompilerV01::BuildProductionMapCatalog(built.Settlements, sources);
    catalogs_ = std::move(built);
    root_ = root;
    // Packages are keyed by location id alone, so those of the old root must go. Callers that hold
    // one keep it alive.
    packages_.clear();
  }
  const auto& plan = catalogs_->Settlements.Require(request.LocationId);
  // Comes before the lookup, because the key would not reveal a request with another seed, climate
  // or base map.
  RequireData(plan.GeneratorSeed == request.GeneratorSeed &&
                  plan.Environment.ClimateClass == request.ClimateClass &&
                  EqualsIgnoreCase(plan.BaseMifName, request.SettlementBaseMifContext),
              "WILDERNESS_SETTLEMENT_REQUEST_SOURCE_IDENTITY_MISMATCH");
  // The splice moves the node to the front without copying, and the return follows at once because
  // the iterator no longer marks the search position.
  for (auto it = packages_.begin(); it != packages_.end(); ++it) {
    if (it->first != request.LocationId) continue;
    packages_.splice(packages_.begin(), packages_, it);
    return packages_.front().second;
  }
  const VuldoWorldMapSourceRecordV01* descriptor = nullptr;
  for (const auto& record : catalogs_->Production.Records) {
    if (record.LocationId != request.LocationId) continue;
    RequireOperation(descriptor == nullptr, "WILDERNESS_SETTLEMENT_PRODUCTION_RECORD_REPEATED:{}",
                     request.LocationId);
    descriptor = &record;
  }
  RequireOperation(descriptor != nullptr, "WILDERNESS_SETTLEMENT_PRODUCTION_RECORD_MISSING:{}",
                   request.LocationId);
  auto import_request =
      VuldoWorldMapSourceCatalogBuilderV01::ToImportRequest(catalogs_->Production, *descriptor, root);
  import_request.DistantLandProfile = plan.DistantLand;
  // The importer gets a pointer into composed, which therefore has to live through the import
  // call.
  const auto composed = VuldoSettlementMapCompositorV01::Compose(root, plan, profile_);
  auto package = std::make_shared<const VuldoNormalizedMapPackage>(
      VuldoNormalizedMapImporterV02::ImportPreparedLayers(import_request, &composed.PreparedImport));
  // Reached only after a successful import, so a failed one is neither counted nor stored.
  ++compile_count_;
  packages_.emplace_front(request.LocationId, package);
  // One package is added per compile, so dropping the least recently used one restores the limit.
  if (packages_.size() > PackageCapacity) packages_.pop_back();
  return package;
}

}  // namespace vuldo
