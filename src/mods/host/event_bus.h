// The handlers that script mods subscribed, by event kind, and the raising of one event to them.
//
// Handlers run in subscription order on the raiser's thread and share one set of arguments. A failing
// handler is logged as "EVENT_ERROR[<mod id>:<kind>]:<message>" and the next one runs; a cancel does not
// stop the rest.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mods/events.h"
#include "mods/host/mod_log.h"

namespace vuldo {

class VuldoModEventBusV01 {
 public:
  void Subscribe(VuldoModEventKindV01 kind, std::string mod_id, VuldoModEventHandlerV01 handler) {
    handlers_[kind].emplace_back(std::move(mod_id), std::move(handler));
  }
  void Clear() { handlers_.clear(); }

  // `configure` fills in the parameters and may preset overrides before any handler runs.
  VuldoModEventArgsV01 Dispatch(VuldoModEventKindV01 kind, std::string_view subject_id,
                                const std::function<void(VuldoModEventArgsV01&)>& configure,
                                VuldoModLogV01& log) const;

 private:
  std::map<VuldoModEventKindV01, std::vector<std::pair<std::string, VuldoModEventHandlerV01>>> handlers_;
};

}  // namespace vuldo
