/*
 * Raises one event by handing a single arguments object first to the raiser's setup and then to
 * each subscribed handler in turn.
 */
#include "mods/host/event_bus.h"

#include <exception>

#include <fmt/core.h>

#include "base/containers/enum_names.h"

namespace vuldo {

VuldoModEventArgsV01 VuldoModEventBusV01::Dispatch(
    VuldoModEventKindV01 kind, std::string_view subject_id,
    const std::function<void(VuldoModEventArgsV01&)>& configure, VuldoModLogV01& log) const {
  VuldoModEventArgsV01 args;
  args.Kind = kind;
  args.SubjectId = std::string(subject_id);
  if (configure) configure(args);
  const auto found = handlers_.find(kind);
  // With no handlers the raiser still gets its presets back.
  if (found == handlers_.end()) return args;
  // A handler may subscribe another; the new one waits for the next event.
  const auto handlers = found->second;
  for (const auto& [mod_id, handler] : handlers) {
    try {
      // Changes a handler made to the arguments before it threw stay visible to the next one.
      handler(args);
    } catch (const std::exception& error) {
      log.Append(fmt::format("EVENT_ERROR[{}:{}]:{}", mod_id, EnumName(kind), error.what()));
    } catch (...) {
      log.Append(fmt::format("EVENT_ERROR[{}:{}]:unknown failure", mod_id, EnumName(kind)));
    }
  }
  return args;
}

}  // namespace vuldo
