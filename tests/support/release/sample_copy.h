// The sample world as a copy of the classic data, for the tests of the release and of what plays on it.
//
// The shared folder is generated once per test program, on a memory file system, and must not be changed; a
// test that changes files writes a copy of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "source/archive/inf_key.h"

namespace vuldo::testing {

// The sample of the default seed, written once.
const std::filesystem::path& SampleFolder();
// Writes the sample of `seed` into `folder`, which must not exist or be empty.
void WriteSampleCopy(const std::filesystem::path& folder, std::uint32_t seed = 1);
// The key with which the generator scrambles the INF members of the sample of `seed`.
VuldoInfKey SampleInfKey(std::uint32_t seed = 1);
// The sample's class names in class order, as its data gives them.
std::vector<std::string> SampleClassNames();

}  // namespace vuldo::testing
