// vuldo-tools release: builds a copy's release pack, the same one the game builds, and proves it on request.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "apps/tools/tool_command.h"
#include "base/error.h"
#include "base/log/progress_line.h"
#include "base/workers/worker_pool.h"
#include "tools/release/release_tool.h"

namespace vuldo {
namespace {

struct ReleaseOptions {
  std::string Data;
  std::string Description;
  std::string Out;
  bool Verify = false;
  bool WholeWorld = false;
};

// CLI11 writes the parsed values into these fields after SetUp has returned, and the returned
// function reads them later still. Its copy of the shared pointer keeps them alive until then.
ToolRun SetUp(CLI::App& command) {
  auto options = std::make_shared<ReleaseOptions>();
  command.add_option("--data", options->Data, "The copy of the classic data")->required();
  command.add_option("--description", options->Description,
                     "A release description to use instead of the copy's own VULDO-RELEASE.JSON");
  command.add_option("--out", options->Out, "The pack's folder, which must not exist or be empty")
      ->required();
  command.add_flag("--verify", options->Verify,
                   "Then activate the pack on an empty cache and request everything it routes");
  command.add_flag("--whole-world", options->WholeWorld, "Also measure the whole-world totals");
  return [options] {
    // An option that was left out stays an empty string and is passed on as no description at all,
    // not as an empty path. Build and Verify get the same value.
    const std::optional<std::filesystem::path> description =
        options->Description.empty() ? std::nullopt
                                     : std::optional<std::filesystem::path>(options->Description);
    VuldoReleaseToolV01::BuildRequest request{
        options->Data, description, options->Out, {options->WholeWorld}};
    // One progress line a step, made when the step reports first.
    std::optional<ProgressLine> progress;
    // Held as owned text, since the callback receives the step as a view that need not last until
    // the next report.
    std::string step_shown;
    std::int64_t done_shown = 0;
    const std::string missing = VuldoReleaseToolV01::Build(
        request, Workers(), [&](std::string_view step, std::int64_t done, std::int64_t total) {
          // A changed step name finishes the old line before the next is made, and the count
          // starts again from zero.
          if (!progress || step != step_shown) {
            if (progress) progress->Finish();
            step_shown = step;
            done_shown = 0;
            // A step that reports a total of 0 still gets a line of length 1.
            progress.emplace("Release: " + step_shown, std::max<std::int64_t>(total, 1));
          }
          // Advance takes a difference, and a count lower than one already shown is ignored:
          // reports of 3, 2 and 5 advance the line by 3, by nothing, then by 2.
          if (done > done_shown) progress->Advance(done - done_shown);
          done_shown = std::max(done, done_shown);
        });
    // The callback finishes a line only when another step follows, so the last one is finished
    // here. Without any report there is no line.
    if (progress) progress->Finish();
    std::printf("Wrote %s\n", options->Out.c_str());
    if (!missing.empty()) std::printf("%s\n", missing.c_str());
    if (!options->Verify) return;
    const VuldoReleaseToolV01::VerifyReport report =
        VuldoReleaseToolV01::Verify(options->Data, description, options->Out, Workers());
    for (const std::string& failure : report.Failures) std::printf("%s\n", failure.c_str());
    std::printf("%lld keys, %lld groups, %d films, %d audio products, %d narrative products; %zu failures\n",
                static_cast<long long>(report.Keys), static_cast<long long>(report.Groups), report.Films,
                report.AudioProducts, report.NarrativeProducts, report.Failures.size());
    // Checked last, so that the failures and totals are already printed when the command fails.
    RequireData(report.Failures.empty(), "RELEASE_VERIFY_FAILED:{}", report.Failures.size());
  };
}

const ToolCommandRegistration registration{"release",
                                           "Build a copy's release pack, and verify it with --verify", SetUp};

}  // namespace
}  // namespace vuldo
