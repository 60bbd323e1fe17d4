#include "shell/world/street_ahead.h"

#include <chrono>
#include <utility>

#include "base/error.h"
#include "scene/loader/map_loader.h"

namespace vuldo {

StreetAhead::StreetAhead(VuldoProductionMapLoaderV01& loader, std::function<double()> milliseconds)
    : loader_(loader), milliseconds_(std::move(milliseconds)) {}

double StreetAhead::Now() const {
  if (milliseconds_) return milliseconds_();
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

void StreetAhead::Start(std::string_view here_map_id, std::string_view street_map_id,
                        std::string_view level_id, const VuldoWorldRuntimeStateV01& world) {
  Reset();
  try {
    loader_.Preparer().PrepareAhead(street_map_id, level_id, world, BatchSize);
    here_map_id_ = std::string(here_map_id);
  } catch (const Error&) {
    Reset();
  }
}

void StreetAhead::Frame(bool build) {
  if (here_map_id_.empty()) return;
  VuldoMapPreparerV01& preparer = loader_.Preparer();
  if (loader_.CurrentMapId() != here_map_id_ || preparer.AheadMapId().empty()) {
    Reset();
    return;
  }
  if (!build) return;
  const double began = Now();
  preparer.StepAhead([&] { return Now() - began < BudgetMilliseconds; });
}

bool StreetAhead::Ready(std::string_view here_map_id) {
  if (here_map_id_.empty() || here_map_id_ != here_map_id) return false;
  VuldoMapPreparerV01& preparer = loader_.Preparer();
  return !preparer.AheadMapId().empty() && preparer.AheadFinished();
}

void StreetAhead::Reset() {
  if (!here_map_id_.empty()) loader_.Preparer().ReleaseAhead();
  here_map_id_.clear();
}

}  // namespace vuldo
