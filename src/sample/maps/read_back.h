// The sample's map files read back as the game reads its player's loose files, for the sample's own checks
// and pictures and for the tests of its maps.
#pragma once

#include "sample/file_set.h"
#include "source/archive/source_file.h"
#include "source/maps/inf_parser.h"

namespace vuldo {

// A copy of the file's bytes as a loose file of that name.
VuldoFileBlob LooseFileBlob(const SampleFile& file);

// The file parsed as a loose level INF, which is never scrambled.
InfMetadata ReadLooseInf(const SampleFile& file);

}  // namespace vuldo
