// vuldo-fuzz: feeds damaged copies of the sample's files to every reader of outside input (readers.h), and
// fails on any that ends in something other than a result or one of our errors, takes longer than the time
// limit, or grows the process by more than the memory limit.
//
//   vuldo-fuzz --data build/release/sample --seed 1 --inputs 1000
//   vuldo-fuzz --data build/release/sample --seed 1 --reader MIF --case 417     (one case again)
//
// A fault prints the case and how to repeat it, and leaves the damaged input in --failures. A crash, a
// timeout or too much memory ends the run at once; an escaped exception is counted and the run goes on.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include <fmt/core.h>
#include <CLI/CLI.hpp>

#include "base/error.h"
#include "base/files/files.h"
#include "base/log/log.h"
#include "mutator.h"
#include "readers.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/common_interface_defs.h>
// Freed memory is held back to catch late uses; a small quarantine keeps that from reading as growth.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32:detect_leaks=1"; }
#endif

namespace vuldo::fuzz {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What the crash handlers and the watchdog need to report the case under way. Written by the main thread
// before each case, read from a signal handler or the watchdog thread.
struct CaseUnderWay {
  char Line[512] = {};
  char InputPath[1024] = {};
  const std::uint8_t* Input = nullptr;
  std::size_t InputSize = 0;
};
CaseUnderWay g_case;
std::atomic<bool> g_running{false};
std::atomic<std::int64_t> g_started_ns{0};
// The reading thread's time in user mode at the start of the case. Time in the kernel is left out: a machine
// short of memory spends seconds reclaiming it in whichever thread allocates.
std::atomic<std::int64_t> g_started_cpu_ns{0};
pid_t g_reader_thread = 0;
// The run's scratch folder, which the watchdog removes before it ends the run.
fs::path g_work;
std::atomic<std::int64_t> g_baseline_bytes{0};

std::int64_t ResidentBytes() {
  const int fd = open("/proc/self/statm", O_RDONLY);
  if (fd < 0) return 0;
  char text[128] = {};
  const ssize_t read_count = read(fd, text, sizeof text - 1);
  close(fd);
  if (read_count <= 0) return 0;
  long pages = 0;
  long resident = 0;
  if (std::sscanf(text, "%ld %ld", &pages, &resident) != 2) return 0;
  return static_cast<std::int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

std::int64_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

// The user-mode time of thread `thread` of this process, from its stat line (fields 14 and on, after the
// name in parentheses).
std::int64_t UserNs(pid_t thread) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(thread));
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return 0;
  char text[1024] = {};
  const ssize_t read_count = read(fd, text, sizeof text - 1);
  close(fd);
  if (read_count <= 0) return 0;
  const char* after_name = std::strrchr(text, ')');
  if (after_name == nullptr) return 0;
  unsigned long long user_ticks = 0;
  if (std::sscanf(after_name + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu", &user_ticks) != 1)
    return 0;
  return static_cast<std::int64_t>(user_ticks) * (1'000'000'000 / sysconf(_SC_CLK_TCK));
}

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Async-signal-safe: the line and the input were prepared before the case began.
void ReportCaseUnderWay(const char* what) {
  if (!g_running.load()) return;
  WriteAll(2, "\nvuldo-fuzz: ", 13);
  WriteAll(2, what, std::strlen(what));
  WriteAll(2, " in ", 4);
  WriteAll(2, g_case.Line, std::strlen(g_case.Line));
  WriteAll(2, "\n", 1);
  const int fd = open(g_case.InputPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    WriteAll(fd, g_case.Input, g_case.InputSize);
    close(fd);
  }
}

void OnFatalSignal(int signal_number) {
  ReportCaseUnderWay(strsignal(signal_number));
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void InstallCrashReports() {
  for (const int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    ::signal(signal_number, OnFatalSignal);
#ifdef __SANITIZE_ADDRESS__
  __sanitizer_set_death_callback([] { ReportCaseUnderWay("a sanitizer's finding"); });
#endif
}

// Ends the process when a case runs past the time limit or grows the process past the memory limit.
void Watch(std::int64_t time_limit_ns, std::int64_t wait_limit_ns, std::int64_t memory_limit_bytes,
           const std::atomic<bool>& done) {
  while (!done.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!g_running.load()) continue;
    // The limit is on the user-mode time the read takes, so that a busy machine does not trip it; a read
    // that waits, on a file or a lock, is stopped after the waiting limit, which a loaded machine that stalls
    // for seconds must not reach.
    const std::int64_t elapsed = UserNs(g_reader_thread) - g_started_cpu_ns.load();
    const std::int64_t waited = NowNs() - g_started_ns.load();
    const std::int64_t grown = ResidentBytes() - g_baseline_bytes.load();
    const char* what = nullptr;
    if (elapsed > time_limit_ns) what = "the time limit passed";
    if (waited > wait_limit_ns) what = "the waiting limit passed";
    if (grown > memory_limit_bytes) what = "the memory limit passed";
    if (what == nullptr || !g_running.load()) continue;
    ReportCaseUnderWay(what);
    try {
      RemoveTree(g_work);
    } catch (const Error&) {
    }
    std::_Exit(3);
  }
}

struct Counts {
  std::uint64_t Inputs = 0;
  std::uint64_t Results = 0;
  std::uint64_t OurErrors = 0;
  std::uint64_t Faults = 0;
};

std::string FileWord(std::string name) {
  for (char& c : name)
    if (c == ' ' || c == '.' || c == '/') c = '-';
  return name;
}

struct Options {
  std::string Data;
  std::string ExtraSeeds;
  std::string Work;
  std::string Failures = ".";
  std::uint64_t Seed = 1;
  std::uint64_t Inputs = 100;
  std::vector<std::string> Readers;
  std::int64_t Case = -1;
  double Seconds = 0;
  std::int64_t TimeLimitMs = 1000;
  std::int64_t WaitLimitS = 60;
  std::int64_t MemoryLimitMb = 300;
  bool ShowErrors = false;
  // A damaged file to read in place of the seed named `ReplayAs`, with the one reader named.
  std::string Replay;
  std::string ReplayAs;
};

// Reads one file as the one reader named, timed, and says how it ended.
int Replay(const Options& options, const std::vector<FuzzReader>& readers) {
  if (readers.size() != 1) {
    std::fprintf(stderr, "vuldo-fuzz: --replay wants one --reader\n");
    return 2;
  }
  const FuzzReader& reader = readers.front();
  const auto seed = std::find_if(reader.Seeds.begin(), reader.Seeds.end(),
                                 [&](const FuzzSeed& s) { return s.Name == options.ReplayAs; });
  if (seed == reader.Seeds.end()) {
    std::fprintf(stderr, "vuldo-fuzz: the reader has no seed \"%s\"\n", options.ReplayAs.c_str());
    return 2;
  }
  const std::vector<std::uint8_t> damaged = ReadFileBytes(options.Replay, 1u << 30);
  const std::vector<std::uint8_t> input = reader.Pack ? reader.Pack(*seed, damaged) : damaged;
  const Clock::time_point start = Clock::now();
  std::string outcome = "a result";
  try {
    reader.Read(*seed, input);
  } catch (const Error& error) {
    outcome = fmt::format("our error {}", error.what());
  }
  std::printf("%s in %.3f s, peak %lld MB\n", outcome.c_str(),
              std::chrono::duration<double>(Clock::now() - start).count(),
              static_cast<long long>(PeakResidentBytes() >> 20));
  return 0;
}

int Run(const Options& options) {
  ProcessLog().ReplaceSink(nullptr);
  // Scratch files lie on a memory file system where there is one, so that the disk's stalls stay out of the
  // reads' times.
  const fs::path scratch = IsFolder("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path work =
      options.Work.empty() ? scratch / fmt::format("vuldo-fuzz-{}", getpid()) : fs::path(options.Work);
  RemoveTree(work);
  CreateFolders(work);
  g_work = work;
  CreateFolders(options.Failures);
  struct RemoveWork {
    fs::path Path;
    ~RemoveWork() { RemoveTree(Path); }
  } remove_work{work};

  std::vector<FuzzReader> readers = MakeReaders({options.Data, work, options.ExtraSeeds});
  if (!options.Readers.empty()) {
    std::erase_if(readers, [&](const FuzzReader& reader) {
      return std::find(options.Readers.begin(), options.Readers.end(), reader.Name) == options.Readers.end();
    });
    if (readers.empty()) {
      std::fprintf(stderr, "vuldo-fuzz: no reader of that name\n");
      return 2;
    }
  }

  if (!options.Replay.empty()) return Replay(options, readers);

  InstallCrashReports();
  g_reader_thread = static_cast<pid_t>(gettid());
  std::atomic<bool> done{false};
  std::thread watchdog(Watch, options.TimeLimitMs * 1'000'000, options.WaitLimitS * 1'000'000'000,
                       options.MemoryLimitMb << 20, std::cref(done));
  const Clock::time_point start = Clock::now();
  const auto out_of_time = [&] {
    return options.Seconds > 0 &&
           std::chrono::duration<double>(Clock::now() - start).count() > options.Seconds;
  };

  std::vector<Counts> counts(readers.size());
  const std::uint64_t first = options.Case >= 0 ? static_cast<std::uint64_t>(options.Case) : 0;
  const std::uint64_t end = options.Case >= 0 ? first + 1 : options.Inputs;
  std::uint64_t faults = 0;
  std::uint64_t inputs = 0;
  Clock::time_point last_progress = start;
  for (std::uint64_t index = first; index < end && !out_of_time(); ++index) {
    if (Clock::now() - last_progress > std::chrono::minutes(1)) {
      last_progress = Clock::now();
      std::fprintf(stderr, "vuldo-fuzz: %llu inputs, %llu faults, %.0f s\n",
                   static_cast<unsigned long long>(inputs), static_cast<unsigned long long>(faults),
                   std::chrono::duration<double>(last_progress - start).count());
    }
    for (std::size_t r = 0; r < readers.size(); ++r) {
      const FuzzReader& reader = readers[r];
      // Rows are numbered by name, so that a case stays the same when rows are added.
      const std::uint64_t reader_key = std::hash<std::string>{}(reader.Name);
      const std::uint64_t case_seed = CaseSeed(options.Seed, reader_key, index);
      const FuzzSeed& seed = reader.Seeds[case_seed % reader.Seeds.size()];
      // The kind of change is drawn from other bits than the seed, so that each seed gets both kinds.
      std::vector<std::uint8_t> input = seed.Tree && (case_seed >> 32) % 4 != 0
                                            ? MutateJson(*seed.Tree, case_seed >> 2)
                                            : Mutate(seed.Bytes, case_seed);
      if (reader.KeepLength && (case_seed >> 8) % 4 != 0) input.resize(seed.Bytes.size());

      std::snprintf(g_case.Line, sizeof g_case.Line,
                    "reader \"%s\", case %llu (from %s, %zu bytes); repeat with --seed %llu --reader \"%s\" "
                    "--case %llu%s%s",
                    reader.Name.c_str(), static_cast<unsigned long long>(index), seed.Name.c_str(),
                    input.size(), static_cast<unsigned long long>(options.Seed), reader.Name.c_str(),
                    static_cast<unsigned long long>(index), options.ExtraSeeds.empty() ? "" : " --seeds ",
                    options.ExtraSeeds.c_str());
      const std::string input_path =
          (fs::path(options.Failures) /
           fmt::format("damaged-{}-{}-{}.bin", FileWord(reader.Name), options.Seed, index))
              .string();
      std::snprintf(g_case.InputPath, sizeof g_case.InputPath, "%s", input_path.c_str());
      g_case.Input = input.data();
      g_case.InputSize = input.size();
      const std::vector<std::uint8_t> packed =
          reader.Pack ? reader.Pack(seed, input) : std::vector<std::uint8_t>();
      g_baseline_bytes = ResidentBytes();
      const std::int64_t peak_before = PeakResidentBytes();
      g_started_ns = NowNs();
      g_started_cpu_ns = UserNs(g_reader_thread);
      g_running = true;

      Counts& count = counts[r];
      ++count.Inputs;
      ++inputs;
      std::string fault;
      try {
        reader.Read(
            seed, reader.Pack ? std::span<const std::uint8_t>(packed) : std::span<const std::uint8_t>(input));
        ++count.Results;
      } catch (const Error& error) {
        ++count.OurErrors;
        if (options.ShowErrors) std::fprintf(stderr, "%s: %s\n", reader.Name.c_str(), error.what());
      } catch (const std::exception& error) {
        fault = fmt::format("{}: {}", typeid(error).name(), error.what());
      } catch (...) {
        fault = "an exception of an unknown type";
      }
      g_running = false;
      const std::int64_t peak_after = PeakResidentBytes();
      if (fault.empty() && peak_after > peak_before &&
          peak_after - g_baseline_bytes.load() > (options.MemoryLimitMb << 20))
        fault = fmt::format("the memory limit passed ({} MB at the peak)", peak_after >> 20);
      if (!fault.empty()) {
        ++count.Faults;
        ++faults;
        std::fprintf(stderr, "vuldo-fuzz: %s in %s\n", fault.c_str(), g_case.Line);
        WriteFile(input_path, input);
      }
    }
  }
  done = true;
  watchdog.join();

  std::uint64_t total = 0;
  std::printf("%-20s %10s %10s %10s %8s\n", "reader", "inputs", "results", "errors", "faults");
  for (std::size_t r = 0; r < readers.size(); ++r) {
    const Counts& c = counts[r];
    total += c.Inputs;
    std::printf("%-20s %10llu %10llu %10llu %8llu\n", readers[r].Name.c_str(),
                static_cast<unsigned long long>(c.Inputs), static_cast<unsigned long long>(c.Results),
                static_cast<unsigned long long>(c.OurErrors), static_cast<unsigned long long>(c.Faults));
  }
  std::printf("%llu inputs in %.1f s, %llu faults\n", static_cast<unsigned long long>(total),
              std::chrono::duration<double>(Clock::now() - start).count(),
              static_cast<unsigned long long>(faults));
  return faults == 0 ? 0 : 1;
}

}  // namespace
}  // namespace vuldo::fuzz

int main(int argc, char** argv) {
  vuldo::fuzz::Options options;
  CLI::App app("Feeds damaged copies of the sample's files to every reader of outside input.", "vuldo-fuzz");
  app.add_option("--data", options.Data, "The sample world")->required();
  app.add_option("--seeds", options.ExtraSeeds, "A folder with further native saves and settings files");
  app.add_option("--work", options.Work, "A scratch folder, emptied first and removed at the end");
  app.add_option("--failures", options.Failures, "Where the damaged inputs of faults are left")
      ->capture_default_str();
  app.add_option("--seed", options.Seed, "The run's seed")->capture_default_str();
  app.add_option("--inputs", options.Inputs, "Inputs for each reader")->capture_default_str();
  app.add_option("--reader", options.Readers, "Only these readers (repeatable)");
  app.add_option("--case", options.Case, "Only this case, as a fault names it");
  app.add_option("--seconds", options.Seconds, "Stop after this long, whatever --inputs says");
  app.add_option("--time-limit-ms", options.TimeLimitMs, "The longest one input may take")
      ->capture_default_str();
  app.add_option("--wait-limit-s", options.WaitLimitS, "The longest one input may take by the clock")
      ->capture_default_str();
  app.add_option("--memory-limit-mb", options.MemoryLimitMb, "The most one input may grow the process")
      ->capture_default_str();
  app.add_flag("--show-errors", options.ShowErrors, "Print the message of each of our errors");
  app.add_option("--replay", options.Replay, "Read this file with the one --reader, in place of --as");
  app.add_option("--as", options.ReplayAs, "The name of the seed that --replay stands for");
  CLI11_PARSE(app, argc, argv);
  try {
    return vuldo::fuzz::Run(options);
  } catch (const vuldo::Error& error) {
    std::fprintf(stderr, "vuldo-fuzz: %s\n", error.what());
    return 2;
  }
}
