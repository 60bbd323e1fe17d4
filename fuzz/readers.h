// The table of readers that take files from outside: the classic data, the classic and native saves, the
// settings, mod packages and the data ZIP. Each row has the good files it starts from and the read that a
// damaged copy goes through, as the game reads it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/json/value.h"

namespace vuldo::fuzz {

struct FuzzSeed {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
  // The parsed document of a JSON seed, which is then damaged in its tree as well as in its bytes.
  std::shared_ptr<const json::Value> Tree;
};

struct FuzzReader {
  std::string Name;
  std::vector<FuzzSeed> Seeds;
  // Reads a damaged copy of `seed`. Ends in a result or throws one of our errors; anything else is a fault.
  std::function<void(const FuzzSeed& seed, std::span<const std::uint8_t> bytes)> Read;
  // Files of a fixed length, which most cases keep: a cut or grown one is refused at once.
  bool KeepLength = false;
  // When set, makes the damaged copy into the file that `Read` takes (a damaged member into an archive that
  // is sound around it), before the case's limits start counting: that work is the harness's, not the read's.
  std::function<std::vector<std::uint8_t>(const FuzzSeed& seed, std::span<const std::uint8_t> bytes)> Pack;
};

struct FuzzPlaces {
  // A sample world, with its classic save slots in its "VULDO" folder.
  std::filesystem::path Sample;
  // A folder of scratch files of this run, which must exist.
  std::filesystem::path Work;
  // Optional further seeds: native saves ("*slot*.json") and settings files found below it.
  std::filesystem::path ExtraSeeds;
};

// Every row, in a fixed order; a row that finds no seed is an error.
std::vector<FuzzReader> MakeReaders(const FuzzPlaces& places);

}  // namespace vuldo::fuzz
