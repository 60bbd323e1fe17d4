// The map loader's phases, written to the settlement and the wilderness transition traces at once: only the
// trace begun for the transition under way writes.
#pragma once

#include <exception>
#include <string_view>

#include "base/error.h"
#include "maps/state/transition_traces.h"

namespace vuldo::VuldoLoaderTracesV01 {

using Settlement = VuldoSettlementTransitionTraceV01;
using Wilderness = VuldoWildernessTransitionTraceV01;

inline void Enter(std::string_view settlement, std::string_view wilderness) {
  Settlement::Current().Enter(settlement);
  Wilderness::Current().Enter(wilderness);
}
inline void Pass(std::string_view settlement, std::string_view wilderness) {
  Settlement::Current().Pass(settlement);
  Wilderness::Current().Pass(wilderness);
}
inline void RecordFailure(const std::exception& failure, bool rollback, std::string_view dependency) {
  const auto* error = dynamic_cast<const Error*>(&failure);
  const Error described = error != nullptr ? *error : Error(ErrorKind::InvalidOperation, failure.what());
  Settlement::Current().Fail(described, rollback);
  Wilderness::Current().Fail(described, rollback, !rollback, dependency);
}

}  // namespace vuldo::VuldoLoaderTracesV01
