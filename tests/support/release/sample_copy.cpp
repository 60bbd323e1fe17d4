/*
 * Generates the sample world from a seed and writes it to a folder, and reads single facts, the
 * INF key and the class names, from the generator's own steps and data.
 */
#include "support/release/sample_copy.h"

#include "sample/generator.h"
#include "sample/sample_data.h"
#include "sample/sample_folder.h"
#include "sample/steps.h"
#include "support/temp_dir.h"

namespace vuldo::testing {

const std::filesystem::path& SampleFolder() {
  // Must come before the folder, whose initializer writes into it.
  static const TempDirectory root;
  static const std::filesystem::path folder = [] {
    const std::filesystem::path path = root / "sample";
    WriteSampleCopy(path);
    return path;
  }();
  return folder;
}

void WriteSampleCopy(const std::filesystem::path& folder, std::uint32_t seed) {
  WriteSampleFolder(folder, GenerateSampleWorld(seed));
}

VuldoInfKey SampleInfKey(std::uint32_t seed) {
  SampleContext context;
  context.Seed = seed;
  AddSampleWorldLists(context);
  return context.World.InfKey;
}

std::vector<std::string> SampleClassNames() {
  return ReadSampleBlocks("executable_strings.txt", false).at("classes");
}

}  // namespace vuldo::testing
