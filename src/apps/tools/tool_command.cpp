/*
 * Collects the tools' commands, each inserted in name order by the constructor of its registration
 * object, and hands them out as one sorted view.
 */
#include "apps/tools/tool_command.h"

#include <algorithm>
#include <vector>

namespace vuldo {
namespace {

// Built during static initialisation, read only from main on.
std::vector<ToolCommand>& Registry() {
  // Built on first use, so registrations in different source files may run in any order.
  static std::vector<ToolCommand> commands;
  return commands;
}

}  // namespace

ToolCommandRegistration::ToolCommandRegistration(std::string_view name, std::string_view summary,
                                                 ToolSetUp set_up) {
  std::vector<ToolCommand>& commands = Registry();
  const auto at =
      std::lower_bound(commands.begin(), commands.end(), name,
                       [](const ToolCommand& command, std::string_view n) { return command.Name < n; });
  commands.insert(at, ToolCommand{name, summary, set_up});
}

// The span points into the vector, so a later registration could invalidate it.
std::span<const ToolCommand> ToolCommands() { return Registry(); }

}  // namespace vuldo
