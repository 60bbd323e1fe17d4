// The subcommands of vuldo-tools.
//
// A subcommand is one file in this folder that registers itself at start-up:
//
//   namespace {
//   ToolRun SetUp(CLI::App& command) {
//     auto paths = std::make_shared<std::vector<std::string>>();
//     command.add_option("paths", *paths, "Files to read")->required();
//     return [paths] { ... };
//   }
//   const ToolCommandRegistration registration{"name", "What it does, in one line", SetUp};
//   }  // namespace
//
// `SetUp` declares the options and returns what runs the command once they are parsed. The run writes its
// results to standard output and its progress to standard error (base/log/progress_line.h), and fails by
// throwing: the program then prints one line and exits with 1.
#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace CLI {
class App;
}

namespace vuldo {

using ToolRun = std::function<void()>;
using ToolSetUp = ToolRun (*)(CLI::App& command);

struct ToolCommand {
  std::string_view Name;
  std::string_view Summary;
  ToolSetUp SetUp;
};

class ToolCommandRegistration {
 public:
  ToolCommandRegistration(std::string_view name, std::string_view summary, ToolSetUp set_up);
};

// Every registered subcommand, by name.
std::span<const ToolCommand> ToolCommands();

}  // namespace vuldo
