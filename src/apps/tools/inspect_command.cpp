// vuldo-tools inspect: what classic files hold, as pictures, JSON and the unpacked executable.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "apps/tools/tool_command.h"
#include "base/error.h"
#include "base/log/progress_line.h"
#include "tools/inspect/classic_file_inspector.h"

namespace vuldo {
namespace {

// What `Paths` means depends on `Data`: entry names inside the data folder when it is set, loose
// files on disk when it is empty.
struct InspectOptions {
  std::string Data;
  std::vector<std::string> Paths;
  std::string Out;
  bool Raw = false;
};

ToolRun SetUp(CLI::App& command) {
  auto options = std::make_shared<InspectOptions>();
  command.add_option("--data", options->Data, "A classic data folder, read through the file provider");
  command.add_option("paths", options->Paths,
                     "With --data, names in it (every entry when none); else loose files");
  command.add_option("--out", options->Out, "The folder to write into")->required();
  command.add_flag("--raw", options->Raw, "Also write each file's stored bytes before decoding");
  return [options] {
    ClassicFileInspector::InspectRequest request;
    // With a data folder an empty list of names is a valid request for every entry. Without one
    // there would be nothing to read, so an empty list is refused.
    if (!options->Data.empty()) {
      request.DataFolder = options->Data;
      request.Names = options->Paths;
    } else {
      RequireArgument(!options->Paths.empty(), "paths", "INSPECT_NOTHING_TO_READ");
      request.Files.assign(options->Paths.begin(), options->Paths.end());
    }
    request.OutFolder = options->Out;
    request.Raw = options->Raw;
    // Made once the number of files is known, at the first one done.
    std::optional<ProgressLine> progress;
    const auto report = ClassicFileInspector::Inspect(
        request,
        [&progress](const ClassicFileInspector::InspectFailure& failure) {
          const std::string line = failure.Name + ": " + failure.Message;
          // A failure can arrive before the first file is counted, when there is no progress line
          // yet; it then goes straight to standard error.
          if (progress) {
            progress->Print(line);
          } else {
            std::fprintf(stderr, "%s\n", line.c_str());
          }
        },
        [&progress](std::int64_t, std::int64_t total) {
          if (!progress) progress.emplace("Inspecting", total);
          progress->Advance();
        });
    // When no file was counted, the progress line was never made.
    if (progress) progress->Finish();
    std::printf("%d decoded, %d passed over, %d files written\n", report.Decoded, report.PassedOver,
                report.FilesWritten);
    // Failures are checked last, so the files that did decode stay written and the totals are
    // printed before the command fails. Three failures give INSPECT_FAILED:3.
    RequireData(report.Failures.empty(), "INSPECT_FAILED:{}", report.Failures.size());
  };
}

const ToolCommandRegistration registration{
    "inspect", "Decode classic files into pictures, JSON and the unpacked executable", SetUp};

}  // namespace
}  // namespace vuldo
