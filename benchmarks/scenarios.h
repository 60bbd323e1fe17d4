// The runs of the game that `vuldo-bench` measures, each a script for the game probe, and the figures that
// each run gives: a name and a value, gathered over repeated runs.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game_probe.h"

namespace vuldo::bench {

using Figures = std::map<std::string, double>;

struct BenchSettings {
  std::filesystem::path Data;
  std::filesystem::path Work;
  std::filesystem::path Tour;
  // The largest city of the sample: the city-state with the most buildings.
  std::string City = "VULDO-MAP-LOCATION-P06-S06";
  // The home town of a new game with seed 7, around which the walks' wilderness lies.
  std::string HomeTown = "VULDO-MAP-LOCATION-P00-S14";
  // Short walks and few maps, to see that every run works.
  bool Quick = false;
};

struct Scenario {
  std::string Name;
  // Runs in a process of its own; its figures.
  std::function<Figures(const BenchSettings&, int repeat)> Run;
};

std::vector<Scenario> Scenarios();

}  // namespace vuldo::bench
