// Reads back a sample VOC file that must be exactly one block of type 1, codec 0, behind the signature, with
// the terminator directly behind it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vuldo {

struct ReadBack {
  int TimeConstant = -1;
  std::vector<std::uint8_t> Samples;
};

// The file's one block: the signature at 0, the first block at 26, a type 1 block, and the terminator
// directly behind it.
inline ReadBack ReadOneBlock(const std::vector<std::uint8_t>& file) {
  ReadBack back;
  const std::string signature = "Creative Voice File\x1A";
  if (file.size() < 33 || !std::equal(signature.begin(), signature.end(), file.begin())) return back;
  if (file[20] != 26 || file[21] != 0 || file[26] != 1) return back;
  const std::size_t length = file[27] | (file[28] << 8) | (file[29] << 16);
  if (file.size() != 30 + length + 1 || file.back() != 0 || file[31] != 0) return back;
  back.TimeConstant = file[30];
  back.Samples.assign(file.begin() + 32, file.end() - 1);
  return back;
}

}  // namespace vuldo
