// KVD.EXE of the sample world: its unpacked image, with every table laid out, and the packed file.
#pragma once

#include <cstdint>
#include <vector>

#include "sample/sample_context.h"

namespace vuldo {

// The 305,520-byte image. Needs RAND.DAT among the context's files, whose encounter rows it copies:
// invalid operation "SAMPLE_EXECUTABLE_ENCOUNTERS_MISSING" without it.
std::vector<std::uint8_t> MakeSampleExecutableImage(const SampleContext& context);

}  // namespace vuldo
