// vuldo-tools screens: writes every classic screen of a copy as a 320×200 PNG, without a window.

#include <cstdio>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "apps/tools/tool_command.h"
#include "base/error.h"
#include "base/log/progress_line.h"
#include "base/workers/worker_pool.h"
#include "tools/screens/screen_tool.h"

namespace vuldo {
namespace {

struct ScreensOptions {
  std::string Data;
  std::string Out;
};

// The returned function shares ownership of the options, since they are filled by the parser after
// this function has returned.
ToolRun SetUp(CLI::App& command) {
  auto options = std::make_shared<ScreensOptions>();
  command.add_option("--data", options->Data, "The copy of the classic data")->required();
  command.add_option("--out", options->Out, "The folder the pictures are written into")->required();
  return [options] {
    // The length is the number of screen names, and each callback advances the line by one
    // whatever name it is given.
    ProgressLine progress("Screens", static_cast<std::int64_t>(VuldoScreenToolV01::ScreenNames().size()));
    const VuldoScreenToolV01::Report report = VuldoScreenToolV01::WriteScreens(
        options->Data, options->Out, Workers(), [&](std::string_view) { progress.Advance(1); });
    // Finished before the failures are printed, so that the report starts after the progress line
    // is done.
    progress.Finish();
    for (const std::string& failure : report.Failures) std::printf("%s\n", failure.c_str());
    std::printf("Wrote %zu screens into %s; %zu failed\n", report.Written.size(), options->Out.c_str(),
                report.Failures.size());
    // A failed screen does not hide the others: the failures and both counts are printed first,
    // and only then does the command fail.
    RequireData(report.Failures.empty(), "SCREENS_FAILED:{}", report.Failures.size());
  };
}

const ToolCommandRegistration registration{"screens", "Write every classic screen of a copy as a PNG", SetUp};

}  // namespace
}  // namespace vuldo
