// What every step of the sample generator works on: the seed, the shared lists, the files so far and the
// release description, to which steps add their sections.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sample/file_set.h"
#include "sample/sample_random.h"
#include "sample/world_lists.h"
#include "source/release_description.h"

namespace vuldo {

// One section of TEMPLATE.DAT: its four-digit label, its items, and the tokens ("%cn" is "cn") that its items
// may use.
struct SampleTemplateSection {
  std::string Label;
  std::vector<std::string> Items;
  std::vector<std::string> Tokens;
};

struct SampleContext {
  std::uint32_t Seed = 1;
  SampleWorldLists World;
  SampleFileSet Files;
  ReleaseDescription Description;
  // Gathered from the steps; the last step writes them as TEMPLATE.DAT.
  std::vector<SampleTemplateSection> TemplateSections;

  // The random stream of one file, by its name: the same seed and name give the same draws.
  SampleRandom Random(std::string_view file_name) const { return SampleRandom(Seed, file_name); }
};

}  // namespace vuldo
