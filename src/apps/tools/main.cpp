// vuldo-tools: the developer tools, one subcommand each (apps/tools/tool_command.h).

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "apps/tools/tool_command.h"
#include "base/error.h"

namespace vuldo {
namespace {

constexpr const char* ProgramName = "vuldo-tools";

// A failure is one line on standard error.
int Fail(std::string message) {
  for (char& c : message) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::fprintf(stderr, "%s: %s\n", ProgramName, message.c_str());
  return 1;
}

// Joins an error with its chain of causes. A message A with the parameter set, caused by B, which
// was caused by C, reads "A (set): B: C"; the parameters of the causes are left out.
std::string Describe(const Error& error) {
  std::string text = error.Message();
  if (!error.Parameter().empty()) text += " (" + error.Parameter() + ")";
  for (const Error* inner = error.Inner().get(); inner; inner = inner->Inner().get())
    text += ": " + inner->Message();
  return text;
}

int Main(int argc, char** argv) {
  CLI::App app("Vuldo's developer tools.", ProgramName);
  // Checked after parsing, so that an unknown subcommand is named as such rather than reported missing.
  app.require_subcommand(0, 1);
  // Pairs each subcommand with its run. The options must be declared before parsing, so SetUp is
  // called for every tool, though at most one run is carried out.
  std::vector<std::pair<CLI::App*, ToolRun>> runs;
  for (const ToolCommand& command : ToolCommands()) {
    CLI::App* sub = app.add_subcommand(std::string(command.Name), std::string(command.Summary));
    runs.emplace_back(sub, command.SetUp(*sub));
  }

  try {
    // Both help requests are ParseErrors too, so they are caught before the general handler, which
    // would report them as failures.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    return Fail(error.what());
  }

  // The parser admits at most one subcommand, so the first one parsed is the only one.
  const auto chosen =
      std::find_if(runs.begin(), runs.end(), [](const auto& entry) { return entry.first->parsed(); });
  if (chosen == runs.end()) return Fail("A subcommand is required; --help lists them");
  try {
    // A run returns no status: coming back means success, and a tool reports failure by throwing.
    chosen->second();
    return 0;
  } catch (const Error& error) {
    return Fail(Describe(error));
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}

}  // namespace
}  // namespace vuldo

int main(int argc, char** argv) { return vuldo::Main(argc, argv); }
