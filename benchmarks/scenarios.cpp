#include "scenarios.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>

#include <fmt/format.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/strings.h"

namespace vuldo::bench {
namespace {

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

double Max(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

const ProbeSection& Require(const ProbeRun& run, const std::string& name) {
  const ProbeSection* section = run.Find(name);
  RequireOperation(section != nullptr, "BENCH_SECTION_MISSING:{}", name);
  return *section;
}

// From the launcher's Play to the starting dungeon of a new game.
constexpr std::string_view ToDungeon = R"(wait 1
key Return
wait 30
key Escape
until screen MainMenu 3000
new-game
until screen Gameplay 600
wait 30
)";

// A settlement map of the sample: provinces 0 to 7 hold slots 0 to 31 each.
std::string SettlementMap(int index) {
  return fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", index % 8, (index / 8) % 32);
}

std::string Goto(const std::string& map) {
  return fmt::format("goto {}\nuntil map_id {} 600\nwait 2\n", map, map);
}

// The pack built and the content cached by the first start, which later runs share: the content store's
// receipts name the folder, so it is used where it was made.
std::filesystem::path WarmUser(const BenchSettings& settings) { return settings.Work / "warm-user"; }

// A user folder of its own, empty: the run builds the pack and caches nothing before it.
std::filesystem::path FreshUser(const BenchSettings& settings, const std::string& name) {
  const std::filesystem::path user = settings.Work / name;
  std::filesystem::remove_all(user);
  return user;
}

ProbeRun Probe(const BenchSettings& settings, const std::filesystem::path& user, std::string script,
               bool drawn = false) {
  ProbeRun run = RunProbe(
      {.Data = settings.Data, .UserDir = user, .Seed = 7, .Script = std::move(script), .Drawn = drawn});
  RequireOperation(run.ExitCode == 0, "BENCH_RUN_FAILED:{}: exit code {}", user.filename().string(),
                   run.ExitCode);
  return run;
}

Figures FirstStart(const BenchSettings& settings, int repeat) {
  // The first run's folder is the warm one of the others.
  const std::filesystem::path user =
      repeat == 0 ? FreshUser(settings, "warm-user") : FreshUser(settings, "first-user");
  const ProbeRun run = Probe(settings, user, "wait 1\n");
  if (repeat > 0) std::filesystem::remove_all(user);
  return {{"first_start_ms", run.StartedMs}};
}

Figures LaterStart(const BenchSettings& settings, int) {
  const ProbeRun run = Probe(settings, WarmUser(settings), "wait 5\n");
  return {{"later_start_ms", run.FirstFrameMs}};
}

// The walks through the starting dungeon, the largest city by day, the home town and the wilderness outside
// it, each a section.
std::string WalkScript(const BenchSettings& settings) {
  const int laps = settings.Quick ? 1 : 3;
  const int shifts = settings.Quick ? 2 : 10;
  std::string script(ToDungeon);
  script += "settle 30\nmark dungeon\n";
  for (int lap = 0; lap < laps; ++lap) script += "walk 3 21\nwalk 2 26\n";
  script += "mark dungeon-one-by-one\nmerging off\nwait 3\nmerging on\nmark -\n";
  // From the arrival at the city's edge of least x, along +x into it.
  script += Goto(settings.City) + "face 128\nsettle 60\nmark city\ndown W\n";
  script += fmt::format("wait {}\n", settings.Quick ? 60 : 240);
  script += "up W\nmark city-one-by-one\nmerging off\nwait 3\nmerging on\nmark -\n";
  // Miros, the home town, from its arrival along a street and round the corner into the next, as a player
  // walks it (a few steps along the street in a short run); then out by the tour's way, the gate beside the
  // arrival.
  script += Goto(settings.HomeTown) + "settle 60\nmark town\n";
  script += settings.Quick ? "walk 6 43\n" : "walk 20 43\nwalk 22 70\n";
  script += "mark -\n";
  script += R"(place 192 5568 384
wait 5
key E
until status WILDERNESS ENTRY — Miros 3000
settle 60
walk 60 49
settle 60
mark wilderness
down Left Shift
)";
  // Each walk goes along -x from beyond the last shift line across the next one, at full speed, a few rows
  // off the road so that its passers-by do not stand in the way.
  for (int shift = 0; shift < shifts; ++shift) script += "walk 30 49\n";
  script += "up Left Shift\nmark wilderness-one-by-one\nmerging off\nwait 3\nmerging on\nmark -\n";
  return script;
}

Figures Walks(const BenchSettings& settings, int) {
  const ProbeRun run = Probe(settings, WarmUser(settings), WalkScript(settings));
  const ProbeSection& dungeon = Require(run, "dungeon");
  const ProbeSection& wilderness = Require(run, "wilderness");
  const ProbeSection& city = Require(run, "city");
  return {
      {"dungeon_frame_ms", Median(dungeon.FrameMs)},
      {"city_frame_ms", Median(city.FrameMs)},
      {"wilderness_frame_ms", Median(wilderness.FrameMs)},
      {"city_over_dungeon", Median(city.FrameMs) / std::max(1e-9, Median(dungeon.FrameMs))},
      {"shift_slowest_ms", Max(wilderness.FrameMs)},
      {"shift_lines", wilderness.MapChanges},
      {"dungeon_draws", static_cast<double>(dungeon.MaxDrawCalls)},
      {"city_draws", static_cast<double>(city.MaxDrawCalls)},
      {"wilderness_draws", static_cast<double>(wilderness.MaxDrawCalls)},
      {"dungeon_single_draws", static_cast<double>(Require(run, "dungeon-one-by-one").MaxDrawCalls)},
      {"city_single_draws", static_cast<double>(Require(run, "city-one-by-one").MaxDrawCalls)},
  };
}

// The same walks with every frame drawn and finished by the GL driver: what a player waits for. The
// wilderness is measured against the home town that it lies around, and beside the largest city.
Figures DrawnWalks(const BenchSettings& settings, int) {
  const ProbeRun run = Probe(settings, WarmUser(settings), WalkScript(settings), true);
  Figures figures;
  for (const char* name : {"dungeon", "city", "town", "wilderness"}) {
    const ProbeSection& section = Require(run, name);
    figures[fmt::format("{}_drawn_ms", name)] = Median(section.DrawnMs);
    figures[fmt::format("{}_drawn_slowest_ms", name)] = Max(section.DrawnMs);
    figures[fmt::format("{}_triangles", name)] = Max(section.Triangles);
  }
  const double wilderness = figures["wilderness_drawn_ms"];
  figures["wilderness_over_town_drawn"] = wilderness / std::max(1e-9, figures["town_drawn_ms"]);
  figures["wilderness_over_city_drawn"] = wilderness / std::max(1e-9, figures["city_drawn_ms"]);
  return figures;
}

Figures Arrival(const BenchSettings& settings, int) {
  const std::filesystem::path user = FreshUser(settings, "arrival-user");
  std::string script(ToDungeon);
  script += fmt::format("mark arrive\ngoto {}\nuntil map_id {} 600\nmark -\ndigest {}\n", settings.City,
                        settings.City, settings.City);
  const ProbeRun run = Probe(settings, user, script);
  RequireOperation(run.Digest.has_value(), "BENCH_DIGEST_MISSING");
  return {{"arrival_ms", Require(run, "arrive").WallMs},
          {"digest_ratio", run.Digest->StreamedMs / std::max(1e-9, run.Digest->BareMs)},
          {"digest_mb", static_cast<double>(run.Digest->Bytes) / 1e6}};
}

Figures Shop(const BenchSettings& settings, int) {
  const std::filesystem::path user = WarmUser(settings);
  // An equipment store of the largest city of the sample, whose door faces north onto the street at 33,20.
  const std::string city = "VULDO-MAP-LOCATION-P06-S06";
  std::string script(ToDungeon);
  script += Goto(city);
  script += "walk 33 20\nface 256\nsettle 30\nmark shop\nkey E\n";
  script += "until map_id VULDO-MAP-INTERIOR-P06-S06-L000-X033-Y019 600\nmark -\n";
  const ProbeRun run = Probe(settings, user, script);
  const ProbeSection& shop = Require(run, "shop");
  return {{"shop_ms", shop.WallMs}, {"shop_frame_ms", Max(shop.FrameMs)}};
}

Figures Saves(const BenchSettings& settings, int) {
  const std::filesystem::path user = WarmUser(settings);
  const int few = settings.Quick ? 3 : 10;
  const int many = settings.Quick ? 6 : 100;
  std::string script(ToDungeon);
  const auto save_and_read = [&](int visited) {
    script += fmt::format("settle 30\nmark saves-{}\n", visited);
    for (int i = 0; i < 5; ++i) script += "save-timed 1\nread-save 1\n";
    script += "mark -\n";
  };
  for (int i = 0; i < many; ++i) {
    script += Goto(SettlementMap(i));
    if (i + 1 == few) save_and_read(few);
  }
  save_and_read(many);
  const ProbeRun run = Probe(settings, user, script);
  const ProbeSection& before = Require(run, fmt::format("saves-{}", few));
  const ProbeSection& after = Require(run, fmt::format("saves-{}", many));
  const double save_growth = Median(after.SaveMs) / std::max(1e-9, Median(before.SaveMs));
  const double load_growth = Median(after.ReadSaveMs) / std::max(1e-9, Median(before.ReadSaveMs));
  const double size_growth = static_cast<double>(after.SaveBytes) / std::max<double>(1, before.SaveBytes);
  return {{"save_ms", Median(after.SaveMs)},
          {"load_ms", Median(after.ReadSaveMs)},
          {"save_disk_ms", Median(after.SaveOnDiskMs)},
          {"save_kb", static_cast<double>(after.SaveBytes) / 1024.0},
          {"save_growth", save_growth},
          {"load_growth", load_growth},
          {"size_growth", size_growth},
          {"maps_visited", many}};
}

Figures Tour(const BenchSettings& settings, int) {
  const std::filesystem::path user = WarmUser(settings);
  // Without its screenshots, the tour makes no GL context.
  std::string script;
  const std::string tour = ReadFileText(settings.Tour, 1 << 20);
  for (std::string_view line : Split(tour, '\n'))
    if (!line.starts_with("shot ")) script += std::string(line) + "\n";
  const ProbeRun run = Probe(settings, user, script);
  return {{"tour_peak_mb", static_cast<double>(run.PeakResidentKb) / 1024.0}};
}

Figures Transitions(const BenchSettings& settings, int) {
  const std::filesystem::path user = WarmUser(settings);
  const int first = settings.Quick ? 5 : 50;
  const int last = settings.Quick ? 15 : 250;
  std::string script(ToDungeon);
  for (int i = 1; i <= last; ++i) {
    script += Goto(SettlementMap(i % 10));
    if (i == first) script += "settle 30\nmark first\n";
  }
  script += "settle 30\nmark last\nmark -\n";
  const ProbeRun run = Probe(settings, user, script);
  const double at_first = static_cast<double>(Require(run, "first").ResidentAtMarkKb) / 1024.0;
  const double at_last = static_cast<double>(Require(run, "last").ResidentAtMarkKb) / 1024.0;
  return {{"transitions_first_mb", at_first},
          {"transitions_last_mb", at_last},
          {"transitions_growth_pct", (at_last - at_first) / std::max(1e-9, at_first) * 100.0},
          {"transitions_first", first},
          {"transitions_last", last}};
}

// Arrivals in settlements, each left by its nearest gate into the wilderness outside it: resident memory
// after each arrival has settled, what the heap holds then, and the run's peak. Section "travel-N" is the
// journey to arrival N, "arrival-N" the stay after it and the way out into the wilderness.
//
// The arrivals go round the settlements in order, and begin again from the first after as many arrivals as
// lie from the early mark to the last. So the last arrival is in the early one's settlement, and the two
// figures differ by what the arrivals in between left, not by the sizes of two towns.
Figures Arrivals(const BenchSettings& settings, int) {
  const std::filesystem::path user = WarmUser(settings);
  const int settlements = settings.Quick ? 4 : 32;
  const int arrivals = settings.Quick ? 8 : 80;
  const int early = settings.Quick ? 2 : 20;
  std::string script(ToDungeon);
  for (int i = 1; i <= arrivals; ++i) {
    const int settlement = i % (arrivals - early) % settlements;
    script += fmt::format("mark travel-{}\n", i) + Goto(SettlementMap(settlement));
    script += fmt::format("settle 30\nmark arrival-{}\ngate\nsettle 30\n", i);
  }
  script += "mark -\n";
  const ProbeRun run = Probe(settings, user, script);
  const auto mb = [](std::int64_t kb) { return static_cast<double>(kb) / 1024.0; };
  const auto at = [&](int arrival) { return Require(run, fmt::format("arrival-{}", arrival)); };
  double highest = 0.0;
  std::string resident, heap, peaks;
  for (int i = 1; i <= arrivals; ++i) {
    const ProbeSection& stay = at(i);
    highest = std::max(highest, mb(stay.ResidentAtMarkKb));
    resident += fmt::format(" {:.1f}", mb(stay.ResidentAtMarkKb));
    heap += fmt::format(" {:.1f}", mb(stay.HeapInUseAtMarkKb));
    peaks += fmt::format(" {:.0f}/{:.0f}", mb(Require(run, fmt::format("travel-{}", i)).PeakResidentKb),
                         mb(stay.PeakResidentKb));
  }
  std::fprintf(stderr,
               "vuldo-bench: arrivals, MB after each: resident%s\nvuldo-bench: arrivals, MB after each: "
               "heap in use%s\nvuldo-bench: arrivals, MB: the peaks of each arrival and the wilderness after "
               "it%s\n",
               resident.c_str(), heap.c_str(), peaks.c_str());
  return {{"arrivals_peak_mb", mb(run.PeakResidentKb)},
          {"arrivals_highest_mb", highest},
          {"arrivals_early_mb", mb(at(early).ResidentAtMarkKb)},
          {"arrivals_last_mb", mb(at(arrivals).ResidentAtMarkKb)},
          {"arrivals_early_heap_mb", mb(at(early).HeapInUseAtMarkKb)},
          {"arrivals_last_heap_mb", mb(at(arrivals).HeapInUseAtMarkKb)},
          {"arrivals_early", early},
          {"arrivals", arrivals},
          {"arrivals_settlements", settlements}};
}

}  // namespace

std::vector<Scenario> Scenarios() {
  return {{"first start", FirstStart},
          {"later start", LaterStart},
          {"walks", Walks},
          {"drawn walks", DrawnWalks},
          {"arrival", Arrival},
          {"shop", Shop},
          {"saves", Saves},
          {"tour", Tour},
          {"transitions", Transitions},
          {"arrivals", Arrivals}};
}

}  // namespace vuldo::bench
