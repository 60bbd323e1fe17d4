// vuldo-sample: writes the sample world, an original world in the classic formats, into a folder.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/error.h"
#include "sample/classic/classic_slots.h"
#include "sample/generator.h"
#include "sample/maps/map_sheets.h"
#include "sample/pictures/contact_sheets.h"
#include "sample/sample_folder.h"

namespace vuldo {
namespace {

constexpr const char* ProgramName = "vuldo-sample";

// Turns a failure into one line on standard error and the exit code 1. Each line break character
// becomes a space, so "\r\n" leaves two.
int Fail(std::string message) {
  for (char& c : message) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::fprintf(stderr, "%s: %s\n", ProgramName, message.c_str());
  return 1;
}

// Parses the command line, then either writes the classic save slots or generates and writes the
// world. Timings go to standard error, which leaves standard output with the one result line of a
// world run.
int Main(int argc, char** argv) {
  CLI::App app(
      "Writes the sample world, an original world that the game accepts as a copy of the classic data.",
      ProgramName);
  std::string out;
  std::uint32_t seed = SampleDefaultSeed;
  std::string sheets;
  std::string classic_saves;
  app.add_option("--out", out, "The folder to write; it must be empty, missing or an earlier sample")
      ->required();
  app.add_option("--seed", seed, "The seed of the world's minor places, terrain and drawings")
      ->capture_default_str();
  app.add_option(
      "--sheets", sheets,
      "A folder for pictures to look at: every map level from above and contact sheets of the pictures");
  bool step_times = false;
  app.add_flag("--step-times", step_times, "Also print how long each step of the generator took");
  app.add_option("--classic-saves", classic_saves,
                 "Instead of the world, write the classic save slots into the finished sample at --out, "
                 "building its release pack in this folder");
  try {
    // CallForHelp is itself a ParseError, so its handler has to come first; otherwise --help would
    // be reported as a failure.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    return Fail(error.what());
  }

  try {
    const auto started = std::chrono::steady_clock::now();
    // This mode returns before the generator is reached, so --seed, --sheets and --step-times have
    // no effect in it.
    if (!classic_saves.empty()) {
      WriteSampleClassicSlots(out, classic_saves);
      const auto elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
      std::fprintf(stderr, "%s: classic save slots in %lld ms\n", ProgramName,
                   static_cast<long long>(elapsed.count()));
      return 0;
    }
    SampleFileSet step_files;
    std::vector<SampleStepTime> times;
    // A null pointer stands for an output nobody asked for: the step files are gathered only for
    // the sheets, the times only for --step-times. Without that flag `times` stays empty and the
    // loop below prints nothing.
    const SampleFileSet files =
        GenerateSampleWorld(seed, sheets.empty() ? nullptr : &step_files, step_times ? &times : nullptr);
    // The step's name is printed with an explicit length, so it need not end in a null character.
    for (const SampleStepTime& time : times)
      std::fprintf(stderr, "%s: step %.*s in %.1f ms\n", ProgramName, static_cast<int>(time.Step.size()),
                   time.Step.data(), time.Milliseconds);
    const SampleFolderOutcome outcome = WriteSampleFolder(out, files);
    // The time covers generating and writing the world; the sheets come later and are not counted.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    std::fprintf(stderr, "%s: %zu files in %lld ms\n", ProgramName, files.Files().size(),
                 static_cast<long long>(elapsed.count()));
    // The sheets are drawn after the sample is written, so a failure here ends the run with code 1
    // but leaves the sample in its folder.
    if (!sheets.empty()) {
      WriteSampleMapSheets(sheets, step_files);
      WriteSamplePictureSheets(sheets, step_files);
    }
    std::printf("%s %s\n", outcome == SampleFolderOutcome::Written ? "Wrote" : "Unchanged", out.c_str());
    return 0;
  } catch (const Error& error) {
    return Fail(error.Message());
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}

}  // namespace
}  // namespace vuldo

int main(int argc, char** argv) { return vuldo::Main(argc, argv); }
