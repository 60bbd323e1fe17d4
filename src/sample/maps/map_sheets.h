// Top-down sheets of the sample world's maps, as PNG files for a person to look at.
//
// Each level of each MIF file is drawn at 8 pixels a cell: floors, water and chasms; walls tinted by their
// texture code; doors, ledges and flats; and marks for the start, locks, triggers and targets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "sample/file_set.h"

namespace vuldo {

// The picture of one level of `mif` (a whole MIF file's bytes), as PNG bytes.
std::vector<std::uint8_t> DrawSampleMapSheet(std::span<const std::uint8_t> mif, int level_index);

// Writes "map-<name>-<level>.png" for each level of every MIF file of `files` into `folder`, which is made
// if missing.
void WriteSampleMapSheets(const std::filesystem::path& folder, const SampleFileSet& files);

}  // namespace vuldo
