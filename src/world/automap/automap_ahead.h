// The automap of the map being entered, compiled on a worker while its scene is built, so that the frame
// that enters the map takes it instead of compiling it.
//
//   VuldoAutomapAheadV01::Start(package);            // as the map's preparation begins
//   auto compiled = VuldoAutomapAheadV01::Take(*package);  // as the map is first shown; null: compile it
//
// One at a time: starting another lets the last go. What is taken was compiled from that very package
// object.
#pragma once

#include <memory>

#include "maps/model/package.h"
#include "world/automap/automap_package.h"

namespace vuldo::VuldoAutomapAheadV01 {

void Start(std::shared_ptr<const VuldoNormalizedMapPackage> package);

// The automap compiled ahead from `package`, waited for if it is not done yet; null when none was started for
// it, or when its compile failed: the caller then compiles it itself and meets the same failure. It is taken
// once.
std::shared_ptr<const VuldoAutomapPackageV02> Take(const VuldoNormalizedMapPackage& package);

}  // namespace vuldo::VuldoAutomapAheadV01
