/*
 * Gives the map package tests one shared world, build options whose output and normalized folders
 * lie below a folder of the caller's, and a lookup of single source records in that world.
 */
#include "map_package_test_world.h"

#include "base/error.h"
#include "base/workers/worker_pool.h"
#include "support/release/sample_copy.h"

namespace vuldo::testing {

const VuldoMapPackageWorldV01& MapPackageWorld() {
  // A function-local static: the first call opens the copy, later calls return the same object, so
  // references into it outlive a single test.
  static const VuldoMapPackageWorldV01 world = [] {
    WorkerPool workers(2);
    return VuldoMapPackageWorldCatalogsV01::Open(SampleFolder(), std::nullopt, workers);
  }();
  return world;
}

VuldoMapBuildOptionsV01 MapBuildOptions(const std::filesystem::path& root, std::string run_id) {
  VuldoMapBuildOptionsV01 options;
  options.SourceRoot = SampleFolder().string();
  options.OutputRoot = (root / "out").string();
  options.NormalizedRoot = (root / "normalized").string();
  options.RunId = std::move(run_id);
  return options;
}

const VuldoWorldMapSourceRecordV01& SourceRecord(std::string_view mif_name) {
  for (const auto& record : MapPackageWorld().Sources.Records) {
    if (record.MifName == mif_name) return record;
  }
  Throw(ErrorKind::KeyNotFound, "TEST_SOURCE_RECORD_MISSING:" + std::string(mif_name));
}

}  // namespace vuldo::testing
