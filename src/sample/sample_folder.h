// Writes the sample world's files into a folder without ever leaving a half-written one.
//
// The files go into a staging folder beside the target, which then takes the target's place in one step; the
// old folder is removed after. A run that fails or is killed leaves the earlier folder whole. Only an empty
// folder, or one that holds the generator's marker file, is replaced: any other is refused and left as it
// is. A folder that already holds the same files with the same bytes is not touched, so its file times stay.
#pragma once

#include <cstdint>
#include <filesystem>

#include "sample/file_set.h"

namespace vuldo {

enum class SampleFolderOutcome : std::uint8_t { Written, Unchanged };

// Invalid operation "SAMPLE_FOLDER_FOREIGN:<folder>" for a target that is a file, a link, or a folder with
// files but no marker whose first line is the generator's; file errors otherwise.
SampleFolderOutcome WriteSampleFolder(const std::filesystem::path& folder, const SampleFileSet& files);

}  // namespace vuldo
