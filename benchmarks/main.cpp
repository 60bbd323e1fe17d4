// vuldo-bench: the speed of the running game on the sample world, as a table of each goal beside its
// measured figure. Each run of the game goes in a process of its own, repeated, and the table gives medians.
// `vuldo-bench micro` runs the micro-benchmarks of the code that large data goes through instead.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "base/error.h"
#include "base/files/files.h"
#include "scenarios.h"

namespace vuldo::bench {
namespace {

// The load over the last 1, 5 and 15 minutes, as the kernel gives it; the fields stay empty if the
// file cannot be read.
std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return fmt::format("{} {} {}", one, five, fifteen);
}

// Runs `scenario` in a child process, which writes its figures as lines of "name value".
std::optional<Figures> RunApart(const Scenario& scenario, const BenchSettings& settings, int repeat) {
  const std::filesystem::path out = settings.Work / "figures.txt";
  // Without this, a child that dies before it writes would leave the figures of an earlier run to
  // be read as its own.
  std::filesystem::remove(out);
  // Text still in the stdio buffers would be copied into the child and printed twice.
  std::fflush(nullptr);
  // Peak memory, heap and anything cached in the process start from the parent's state for each
  // run, instead of piling up from one run to the next.
  const pid_t child = fork();
  RequireOperation(child >= 0, "BENCH_FORK_FAILED");
  if (child == 0) {
    int code = 0;
    // An error must not leave this block: it would unwind into the child's copy of Main, out of
    // the loop that only the parent should run.
    try {
      std::string text;
      for (const auto& [name, value] : scenario.Run(settings, repeat))
        text += fmt::format("{} {}\n", name, value);
      // Written only after the scenario has returned, so one that throws leaves no file.
      WriteFile(out, text);
    } catch (const Error& error) {
      std::fprintf(stderr, "vuldo-bench: %s: %s\n", scenario.Name.c_str(), error.Message().c_str());
      code = 1;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "vuldo-bench: %s: %s\n", scenario.Name.c_str(), error.what());
      code = 1;
    }
    // `_exit` skips the exit handlers and static destructors inherited from the parent, and with
    // them the flushing of stdio, so that is done by hand here.
    std::fflush(nullptr);
    _exit(code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A run counts only if the child ended by itself, with code 0, and left its file. The exit code
  // means something only after WIFEXITED, hence the order.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !IsFile(out)) return std::nullopt;
  Figures figures;
  // Reading splits at white space, so a figure's name must have no space in it. It stops at the
  // first pair that does not parse.
  std::ifstream file(out);
  std::string name;
  double value = 0.0;
  while (file >> name >> value) figures[name] = value;
  return figures;
}

// Works on a copy, as it sorts. {3, 1, 2} gives 2 and {4, 1, 3, 2} gives 2.5. The list must not be
// empty; Main makes a list only when it has a value to put in it.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// One line of the printed table. Both functions get the medians of all scenarios together, so they
// find their figures by name alone.
struct Row {
  std::string Measure;
  std::string Goal;
  std::function<std::string(const Figures&)> Measured;
  std::function<bool(const Figures&)> Met;
};

// The table's rows, in the order printed. Goal is plain text and Met holds the limits that are
// tested, so a changed goal must be changed in both.
std::vector<Row> Rows() {
  // A missing figure reads as -1, so that a row can still be printed. But -1 would pass any upper
  // limit, which is why each Met begins with `has`.
  const auto f = [](const Figures& figures, const std::string& name) {
    const auto found = figures.find(name);
    return found == figures.end() ? -1.0 : found->second;
  };
  // A row whose key figure no run gave, as when `--only` left its scenario out, therefore says
  // "no".
  const auto has = [](const Figures& figures, std::initializer_list<const char*> names) {
    return std::all_of(names.begin(), names.end(), [&](const char* n) { return figures.contains(n); });
  };
  // The rows outlive this function, so their lambdas copy `f` and `has` by `[=]`; a capture by
  // reference would dangle.
  return {
      {"a frame while walking: starting dungeon, largest city by day, wilderness",
       "median under 1 ms, and the city at most twice the dungeon",
       [=](const Figures& x) {
         return fmt::format("{:.2f}, {:.2f}, {:.2f} ms; city {:.2f}× the dungeon", f(x, "dungeon_frame_ms"),
                            f(x, "city_frame_ms"), f(x, "wilderness_frame_ms"), f(x, "city_over_dungeon"));
       },
       [=](const Figures& x) {
         // The ratio is a figure of its own with its own median, so it need not equal the quotient
         // of the two frame medians. At 0.40 ms and 0.90 ms a run is under 1 ms in both places,
         // yet its ratio of 2.25 is too high.
         return has(x, {"dungeon_frame_ms"}) && f(x, "dungeon_frame_ms") < 1 && f(x, "city_frame_ms") < 1 &&
                f(x, "wilderness_frame_ms") < 1 && f(x, "city_over_dungeon") <= 2;
       }},
      {"a frame as drawn while walking, finished by the GL driver: starting dungeon, largest city, home "
       "town, wilderness outside it (the most triangles of a frame; the slowest frame)",
       "the wilderness at most 1.5 times the home town, and at most 300,000 triangles",
       [=](const Figures& x) {
         return fmt::format(
             "{:.1f}, {:.1f}, {:.1f}, {:.1f} ms ({:.0f}, {:.0f}, {:.0f}, {:.0f} triangles; slowest {:.0f}, "
             "{:.0f}, {:.0f}, {:.0f} ms); the wilderness {:.2f}× the home town, {:.2f}× the largest city",
             f(x, "dungeon_drawn_ms"), f(x, "city_drawn_ms"), f(x, "town_drawn_ms"),
             f(x, "wilderness_drawn_ms"), f(x, "dungeon_triangles"), f(x, "city_triangles"),
             f(x, "town_triangles"), f(x, "wilderness_triangles"), f(x, "dungeon_drawn_slowest_ms"),
             f(x, "city_drawn_slowest_ms"), f(x, "town_drawn_slowest_ms"),
             f(x, "wilderness_drawn_slowest_ms"), f(x, "wilderness_over_town_drawn"),
             f(x, "wilderness_over_city_drawn"));
       },
       [=](const Figures& x) {
         // Only the ratio to the home town and the wilderness's triangles decide; the other
         // figures of this row are for the reader.
         return has(x, {"wilderness_over_town_drawn"}) && f(x, "wilderness_over_town_drawn") <= 1.5 &&
                f(x, "wilderness_triangles") <= 300000;
       }},
      {"the slowest frame of a walk across ten wilderness shift lines", "under 16 ms",
       [=](const Figures& x) {
         return fmt::format("{:.1f} ms over {:.0f} shift lines", f(x, "shift_slowest_ms"),
                            f(x, "shift_lines"));
       },
       [=](const Figures& x) {
         // A walk that crossed fewer than ten lines does not meet the goal, however fast its
         // frames were.
         return has(x, {"shift_slowest_ms"}) && f(x, "shift_slowest_ms") < 16 && f(x, "shift_lines") >= 10;
       }},
      {"draw calls: starting dungeon, largest city, wilderness",
       "at most 150, 500 and 1,500 (12,400 and 74,000 for the first two when drawn one by one)",
       [=](const Figures& x) {
         return fmt::format("{:.0f}, {:.0f} and {:.0f} ({:.0f} and {:.0f} one by one)", f(x, "dungeon_draws"),
                            f(x, "city_draws"), f(x, "wilderness_draws"), f(x, "dungeon_single_draws"),
                            f(x, "city_single_draws"));
       },
       [=](const Figures& x) {
         // The counts drawn one by one have limits too, so a scene that grows is noticed even
         // where merging hides it.
         return has(x, {"dungeon_draws"}) && f(x, "dungeon_draws") <= 150 && f(x, "city_draws") <= 500 &&
                f(x, "wilderness_draws") <= 1500 && f(x, "dungeon_single_draws") <= 12400 &&
                f(x, "city_single_draws") <= 74000;
       }},
      {"entering a shop", "under 50 ms",
       [=](const Figures& x) { return fmt::format("{:.1f} ms", f(x, "shop_ms")); },
       [=](const Figures& x) { return has(x, {"shop_ms"}) && f(x, "shop_ms") < 50; }},
      {"arriving in the largest city, nothing cached", "under 500 ms",
       [=](const Figures& x) { return fmt::format("{:.0f} ms", f(x, "arrival_ms")); },
       [=](const Figures& x) { return has(x, {"arrival_ms"}) && f(x, "arrival_ms") < 500; }},
      {"a city package's streamed digest", "at most 4 times bare SHA-256 over the same bytes",
       [=](const Figures& x) {
         return fmt::format("{:.2f} times, over {:.1f} MB", f(x, "digest_ratio"), f(x, "digest_mb"));
       },
       [=](const Figures& x) { return has(x, {"digest_ratio"}) && f(x, "digest_ratio") <= 4; }},
      {"first start: building the release pack", "under 10 s on 8 cores",
       [=](const Figures& x) { return fmt::format("{:.2f} s", f(x, "first_start_ms") / 1000); },
       [=](const Figures& x) { return has(x, {"first_start_ms"}) && f(x, "first_start_ms") < 10000; }},
      {"later starts, to the launcher", "under 0.5 s",
       [=](const Figures& x) { return fmt::format("{:.2f} s", f(x, "later_start_ms") / 1000); },
       [=](const Figures& x) { return has(x, {"later_start_ms"}) && f(x, "later_start_ms") < 500; }},
      {"saving, and loading without the map, after 100 visited maps",
       "under 30 ms each, and growing no faster than the save's size",
       [=](const Figures& x) {
         return fmt::format(
             "{:.1f} and {:.1f} ms after {:.0f} maps ({:.0f} KB; on disk {:.1f} ms after the save began); "
             "grew {:.2f}× and {:.2f}× while the save grew {:.2f}×",
             f(x, "save_ms"), f(x, "load_ms"), f(x, "maps_visited"), f(x, "save_kb"), f(x, "save_disk_ms"),
             f(x, "save_growth"), f(x, "load_growth"), f(x, "size_growth"));
       },
       [=](const Figures& x) {
         // The times may grow by a tenth more than the size does: a save that grew 2.00× allows
         // 2.20×. The floor of 1 keeps the limit at 1.10× when the save did not grow at all.
         return has(x, {"save_ms"}) && f(x, "maps_visited") >= 100 && f(x, "save_ms") < 30 &&
                f(x, "load_ms") < 30 && f(x, "save_growth") <= std::max(1.0, f(x, "size_growth")) * 1.1 &&
                f(x, "load_growth") <= std::max(1.0, f(x, "size_growth")) * 1.1;
       }},
      {"peak resident memory of the tour, without a GL context", "under 500 MB",
       [=](const Figures& x) { return fmt::format("{:.0f} MB", f(x, "tour_peak_mb")); },
       [=](const Figures& x) { return has(x, {"tour_peak_mb"}) && f(x, "tour_peak_mb") < 500; }},
      {"resident memory from the 50th to the 250th map transition among ten maps", "within 5%",
       [=](const Figures& x) {
         return fmt::format("{:.0f} to {:.0f} MB ({:+.1f}%), transitions {:.0f} to {:.0f}",
                            f(x, "transitions_first_mb"), f(x, "transitions_last_mb"),
                            f(x, "transitions_growth_pct"), f(x, "transitions_first"),
                            f(x, "transitions_last"));
       },
       [=](const Figures& x) {
         // Shrinking by more than 5% fails as well as growing. The two counts make sure that the
         // run got as far as the measure's name says.
         return has(x, {"transitions_growth_pct"}) && f(x, "transitions_first") >= 50 &&
                f(x, "transitions_last") >= 250 && std::abs(f(x, "transitions_growth_pct")) <= 5;
       }},
      {"resident memory over 80 arrivals in 32 settlements, each left by its gate into the wilderness",
       "peak under 900 MB, and no higher at the 80th arrival than at the 20th",
       [=](const Figures& x) {
         return fmt::format(
             "peak {:.0f} MB (after an arrival at most {:.0f}); {:.1f} MB after arrival {:.0f}, {:.1f} MB "
             "after arrival {:.0f}, in {:.0f} settlements (the heap in use {:.1f} and {:.1f} MB)",
             f(x, "arrivals_peak_mb"), f(x, "arrivals_highest_mb"), f(x, "arrivals_early_mb"),
             f(x, "arrivals_early"), f(x, "arrivals_last_mb"), f(x, "arrivals"), f(x, "arrivals_settlements"),
             f(x, "arrivals_early_heap_mb"), f(x, "arrivals_last_heap_mb"));
       },
       [=](const Figures& x) {
         // The last comparison has no tolerance: 100.1 MB after the last arrival against 100.0 MB
         // after the early one gives "no", even where the table prints them almost alike.
         return has(x, {"arrivals_peak_mb"}) && f(x, "arrivals") >= 80 &&
                f(x, "arrivals_settlements") >= 32 && f(x, "arrivals_peak_mb") < 900 &&
                f(x, "arrivals_last_mb") <= f(x, "arrivals_early_mb");
       }},
  };
}

// Runs each chosen scenario `repeats` times, gathers the figures by name and prints the medians
// against the goals.
int Main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "micro") {
    // Passing `argv + 1` puts "micro" in the place of the program's name, so the benchmark library
    // reads only the flags after it.
    int count = argc - 1;
    benchmark::Initialize(&count, argv + 1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  }
  CLI::App app(
      "The speed of the running game on the sample world. `vuldo-bench micro --help` for the "
      "micro-benchmarks.",
      "vuldo-bench");
  BenchSettings settings;
  settings.Data = "build/release/sample";
  settings.Work = "build/release/bench";
  settings.Tour = "scripts/tour.script";
  int repeats = 5;
  std::vector<std::string> only;
  app.add_option("--data", settings.Data, "The sample world")->capture_default_str();
  app.add_option("--work", settings.Work, "The folder of the runs' user folders")->capture_default_str();
  app.add_option("--tour", settings.Tour, "The tour's script")->capture_default_str();
  app.add_option("--city", settings.City, "The largest city's map")->capture_default_str();
  app.add_option("--repeats", repeats, "Runs of each measure; the table gives medians")
      ->capture_default_str();
  app.add_option("--only", only, "Only these runs (the first start always runs)");
  app.add_flag("--quick", settings.Quick, "One short run of each, to see that all of them work");
  // This macro returns from Main by itself on `--help` or a bad option, so nothing below runs
  // then.
  CLI11_PARSE(app, argc, argv);
  // Applied after parsing, so `--quick` wins over `--repeats` wherever either stands.
  if (settings.Quick) repeats = 1;
  // Done after parsing, so that defaults and given paths are treated alike.
  settings.Data = FullPath(settings.Data);
  settings.Work = FullPath(settings.Work);
  settings.Tour = FullPath(settings.Tour);
  CreateFolders(settings.Work);

  const std::string load_before = LoadAverage();
  // Values are pooled by figure name alone: two scenarios that gave the same name would share one
  // median.
  std::map<std::string, std::vector<double>> gathered;
  bool failed = false;
  for (const Scenario& scenario : Scenarios()) {
    // Found by its name, so a renamed scenario would no longer be exempt from `--only`.
    const bool first = scenario.Name == "first start";
    // A name that matches no scenario is passed over without an error.
    if (!first && !only.empty() && std::find(only.begin(), only.end(), scenario.Name) == only.end()) continue;
    for (int repeat = 0; repeat < repeats; ++repeat) {
      std::fprintf(stderr, "vuldo-bench: %s, run %d of %d (load %s)\n", scenario.Name.c_str(), repeat + 1,
                   repeats, LoadAverage().c_str());
      std::optional<Figures> figures = RunApart(scenario, settings, repeat);
      // A run whose walk met a creature in the way, say, goes again once: the loop does not wait for the
      // workers, so what stands where differs a little from run to run.
      if (!figures) {
        std::fprintf(stderr, "vuldo-bench: %s failed; once more\n", scenario.Name.c_str());
        // The same repeat number is used again, and RunApart removes what the failed try may have
        // left.
        figures = RunApart(scenario, settings, repeat);
      }
      if (!figures) {
        // A second failure ends this scenario's repeats but not the other scenarios. Figures from
        // its earlier repeats stay and still make a median.
        failed = true;
        break;
      }
      // Each run's figures as they come, so that a long run that is stopped still told them.
      std::string told;
      for (const auto& [name, value] : *figures) {
        gathered[name].push_back(value);
        told += fmt::format(" {}={:.3f}", name, value);
      }
      std::fprintf(stderr, "vuldo-bench: %s, run %d:%s\n", scenario.Name.c_str(), repeat + 1, told.c_str());
    }
  }
  Figures medians;
  for (const auto& [name, values] : gathered) medians[name] = Median(values);

  // The table goes to stdout and progress to stderr, so the Markdown can be redirected to a file
  // by itself.
  std::printf("| measure | goal | measured | met |\n|---|---|---|---|\n");
  for (const Row& row : Rows())
    std::printf("| %s | %s | %s | %s |\n", row.Measure.c_str(), row.Goal.c_str(),
                row.Measured(medians).c_str(), row.Met(medians) ? "yes" : "no");
  std::printf("\nMedians of %d run%s each; load average %s before, %s after.\n", repeats,
              repeats == 1 ? "" : "s", load_before.c_str(), LoadAverage().c_str());
  // The exit code tells of failed runs only; a goal that was not met still gives 0.
  return failed ? 1 : 0;
}

}  // namespace
}  // namespace vuldo::bench

// Errors of the parent itself, such as a failed fork, end here. A scenario's own errors are caught
// in its child and show up as a failed run.
int main(int argc, char** argv) {
  try {
    return vuldo::bench::Main(argc, argv);
  } catch (const vuldo::Error& error) {
    std::fprintf(stderr, "vuldo-bench: %s\n", error.Message().c_str());
    return 1;
  }
}
