// The sample copy opened once per test program, with its whole-world profile, for the map package tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tools/map_packages/map_build_records.h"
#include "tools/map_packages/world_catalogs.h"

namespace vuldo::testing {

const VuldoMapPackageWorldV01& MapPackageWorld();

// A run over the sample whose folders lie in `root`.
VuldoMapBuildOptionsV01 MapBuildOptions(const std::filesystem::path& root, std::string run_id);

// The first record of the copy's catalog with that MIF.
const VuldoWorldMapSourceRecordV01& SourceRecord(std::string_view mif_name);

}  // namespace vuldo::testing
