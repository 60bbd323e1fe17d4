// Soaks maps of a copy as the game serves them: the copy is activated as the game activates it (its release
// pack found or built under a user folder), the item catalog and the creature loot profiles come from its
// content, and each map's package and manifest from the game's map providers. No map package store is needed.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/world_graph/world_soak_records.h"

namespace vuldo::VuldoWorldSoakDriverV01 {

struct Request {
  std::filesystem::path Data;
  std::optional<std::filesystem::path> Description;
  // The folder of the packs and caches; a temporary one, removed after, when empty.
  std::filesystem::path UserDir;
  // Map ids; when empty, the map of every active location, or a sample of it.
  std::vector<std::string> Select;
  // Of each family, this many maps evenly spaced in id order; 0 takes all.
  std::int32_t Sample = 0;
};

// The maps chosen, in id order: the map of every active location, or of each family `sample` evenly spaced.
std::vector<std::string> SampleMapIds(std::vector<std::pair<std::string, std::string>> map_families,
                                      std::int32_t sample);

// Certifies each map in turn and hands its result to `on_result`; the first failing map stops the soak with
// its error, prefixed by "WORLD_SOAK_MAP_FAILED:<map id>: ".
void Run(const Request& request, const std::function<void(const VuldoWorldSoakMapResultV01&)>& on_result);

}  // namespace vuldo::VuldoWorldSoakDriverV01
