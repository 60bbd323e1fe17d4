#include "sample/steps.h"

namespace vuldo {

std::span<const SampleStep> SampleSteps() {
  static constexpr SampleStep steps[] = {
      {"world lists", AddSampleWorldLists},
      {"starting room", AddBareStartingRoom},
      {"city data and terrain", AddCityDataAndTerrain},
  };
  return steps;
}

}  // namespace vuldo
