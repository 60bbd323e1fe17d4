/*
 * Holds at most one town under construction in the map loader, with a worker's navigation grid for
 * it. A non-empty here_map_id_ marks a held build: Start sets it, Frame and Ready test it, Reset
 * clears it. Start comes first, then Frame each frame of play until the build is taken or the
 * player is elsewhere.
 */
#include "shell/world/street_ahead.h"

#include <chrono>
#include <utility>

#include "base/error.h"
#include "base/workers/worker_pool.h"
#include "gameplay/actors/navigation.h"
#include "scene/loader/map_loader.h"

namespace vuldo {

StreetAhead::StreetAhead(VuldoProductionMapLoaderV01& loader, WorkerPool* pool,
                         std::function<double()> milliseconds)
    : loader_(loader), pool_(pool), milliseconds_(std::move(milliseconds)) {}

double StreetAhead::Now() const {
  if (milliseconds_) return milliseconds_();
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

void StreetAhead::Start(std::string_view here_map_id, std::string_view street_map_id,
                        std::string_view level_id, const VuldoWorldRuntimeStateV01& world) {
  Reset();
  try {
    VuldoMapPreparerV01& preparer = loader_.Preparer();
    preparer.PrepareAhead(street_map_id, level_id, world, BatchSize);
    // Set only after PrepareAhead has returned, because Reset calls ReleaseAhead only when this is
    // non-empty.
    here_map_id_ = std::string(here_map_id);
    package_ = preparer.AheadPackage();
    if (pool_ != nullptr && package_ != nullptr)
      navigation_ = pool_->Run([package = package_, level = std::string(level_id)] {
        // The task owns its package pointer and level name, so it needs neither this object nor
        // the caller's string.
        return NavigationGrid::Build(*package, level);
      });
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
  // With began at 100.0, the build may go on while Now() is below 102.0.
  preparer.StepAhead([&] { return Now() - began < BudgetMilliseconds; });
}

bool StreetAhead::Ready(std::string_view here_map_id) {
  if (here_map_id_.empty() || here_map_id_ != here_map_id) return false;
  VuldoMapPreparerV01& preparer = loader_.Preparer();
  return !preparer.AheadMapId().empty() && preparer.AheadFinished();
}

std::shared_ptr<const NavigationGrid> StreetAhead::BuiltNavigation(
    const VuldoNormalizedMapPackage& package) const {
  // Compared by address, so an equal package loaded separately gets no grid.
  if (package_.get() != &package || !navigation_.IsValid()) return nullptr;
  navigation_.Wait();
  return navigation_.Error() ? nullptr : navigation_.Get();
}

void StreetAhead::Reset() {
  if (!here_map_id_.empty()) loader_.Preparer().ReleaseAhead();
  here_map_id_.clear();
  package_.reset();
  navigation_ = {};
}

}  // namespace vuldo
