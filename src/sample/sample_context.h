// What every step of the sample generator works on: the seed, the shared lists, the files so far and the
// release description, to which steps add their sections.
#pragma once

#include <cstdint>
#include <string_view>

#include "sample/file_set.h"
#include "sample/sample_random.h"
#include "sample/world_lists.h"
#include "source/release_description.h"

namespace vuldo {

struct SampleContext {
  std::uint32_t Seed = 1;
  SampleWorldLists World;
  SampleFileSet Files;
  ReleaseDescription Description;

  // The random stream of one file, by its name: the same seed and name give the same draws.
  SampleRandom Random(std::string_view file_name) const { return SampleRandom(Seed, file_name); }
};

}  // namespace vuldo
