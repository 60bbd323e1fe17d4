/*
 * Runs the game headless in the calling process and gathers frame times, draw calls, save timings
 * and memory figures into a ProbeRun. RunProbe writes the script to disk and hands hooks to
 * RunGameWith: the started hook adds the probe's script commands, and the frame hook passes each
 * frame to a Recorder. Commands and frame hook share that Recorder, whose open section takes the
 * frames and save timings that come until the next mark or the end of the run. Memory figures are
 * those of the whole process, and each mark resets the kernel's peak counter, so the order of
 * reading and resetting matters.
 */
#include "game_probe.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>

#include "apps/game/run_game.h"
#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "base/workers/lazy_scheduler.h"
#include "base/workers/worker_pool.h"
#include "content/runtime/file_recovery.h"
#include "engine/platform/loop.h"
#include "engine/render/scene_drawing.h"
#include "maps/model/canonical_json.h"
#include "newgame/persistence.h"
#include "quests/presentation/narrative_product_runtime.h"
#include "scene/loader/map_loader.h"
#include "shell/game_start_shell.h"
#include "shell/launch_options.h"
#include "shell/map_world_session.h"
#include "shell/save_slots.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vuldo::bench {
namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A member of /proc/self/status in kB, or 0.
std::int64_t StatusKb(std::string_view member) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The colon must follow the name directly, so a longer member that begins with the same
    // letters does not match.
    if (!line.starts_with(member) || line.size() <= member.size() || line[member.size()] != ':') continue;
    // What follows the colon is a number and a unit: "2048 kB" splits into two words, and only the
    // first is parsed.
    const std::vector<std::string_view> words =
        Split(Trim(std::string_view(line).substr(member.size() + 1)), ' ', SplitOptions::RemoveEmpty);
    if (words.empty()) return 0;
    return TryParseInteger<std::int64_t>(words[0]).value_or(0);
  }
  return 0;
}

// The sections that a script marks, `mark -` aside.
std::size_t MarkedSections(std::string_view script) {
  std::size_t count = 0;
  for (std::string_view line : Split(script, '\n')) {
    const std::string_view text = Trim(line);
    if (text.starts_with("mark ") && Trim(text.substr(5)) != "-") ++count;
  }
  return count;
}

// What the hooks see of the run.
//
// Every section that the script marks is made before the run begins, with room for more frames than an
// arrival's sections take, so that the probe's own records do not grow the heap between two marks that it
// compares. A longer section grows its lists as it goes. The list of sections is written whole once, so
// that its pages are resident from the start, not taken one by one as the marks fill it.
struct Recorder {
  static constexpr std::size_t FramesReserved = 128;

  Recorder(std::string_view script, bool drawn) {
    const std::size_t sections = MarkedSections(script);
    Run.Sections.resize(sections);
    // The capacity outlives the clear, so Mark can push as many sections as the script has marking
    // lines without the vector moving.
    Run.Sections.clear();
    Spare.resize(sections);
    for (ProbeSection& section : Spare) {
      section.FrameMs.reserve(FramesReserved);
      // Frame fills the next two lists only for frames that report a draw time, so an undrawn run
      // needs no room in them.
      if (!drawn) continue;
      section.DrawnMs.reserve(FramesReserved);
      section.Triangles.reserve(FramesReserved);
    }
  }

  // Runs from the making of the Recorder, so StartedMs and FirstFrameMs include all that
  // RunGameWith does before the loop.
  Clock::time_point Start = Clock::now();
  ProbeRun Run;
  // The sections made ahead, taken from the back as the script marks them.
  std::vector<ProbeSection> Spare;
  // An index, not a pointer, so that it stays right if Sections has to move. Empty while no
  // section is under way.
  std::optional<std::size_t> Open;
  Clock::time_point OpenedAt;
  // The map of the latest frame, or empty if that frame had no shell.
  std::optional<std::string> LastMap;
  bool SawFrame = false;

  // Does nothing when no section is open, so RunProbe may call it after a script that ended with
  // `mark -`.
  void Close() {
    if (!Open) return;
    ProbeSection& section = Run.Sections[*Open];
    // The time is taken first, so that the reads of /proc below do not count in it.
    section.WallMs = MillisecondsSince(OpenedAt);
    section.ResidentKb = ResidentKb();
    section.PeakResidentKb = PeakResidentKb();
    Open.reset();
  }
  void Mark(std::string_view name) {
    Close();
    // Each section's peak is its own; the run's is the highest of all.
    Run.PeakResidentKb = std::max(Run.PeakResidentKb, PeakResidentKb());
    // Close has stored the old section's peak and the line above has put it into the run's; a
    // reset before either would lose it.
    ResetPeakResident();
    if (name == "-") return;
    ProbeSection section;
    // With no spare left, the section starts without reserved room. Moving a spare carries its
    // reserved lists along.
    if (!Spare.empty()) {
      section = std::move(Spare.back());
      Spare.pop_back();
    }
    section.Name = std::string(name);
    Run.Sections.push_back(std::move(section));
    Open = Run.Sections.size() - 1;
    OpenedAt = Clock::now();
    Run.Sections.back().ResidentAtMarkKb = ResidentKb();
    Run.Sections.back().HeapInUseAtMarkKb = HeapInUseKb();
  }
  void Frame(const GameRunView& run) {
    const engine::Loop& loop = run.Loop;
    if (!SawFrame) {
      SawFrame = true;
      Run.FirstFrameMs = MillisecondsSince(Start);
    }
    std::optional<std::string> map;
    if (run.Shell) map = run.Shell->ScriptState(0).MapId;
    // Only a step from one known map to another counts. The frames "A", none, "B" count no change,
    // since LastMap is empty when "B" comes.
    const bool changed = map != LastMap && LastMap.has_value() && map.has_value();
    // Kept up to date with no section open too, so that a section's first frame is compared with
    // the frame just before it.
    LastMap = map;
    if (!Open) return;
    ProbeSection& section = Run.Sections[*Open];
    section.FrameMs.push_back(loop.Counters().MainThreadMilliseconds);
    // Frames without a draw time are left out, so DrawnMs can be shorter than FrameMs; DrawnMs and
    // Triangles stay paired by index.
    if (loop.Counters().DrawnMilliseconds > 0.0) {
      section.DrawnMs.push_back(loop.Counters().DrawnMilliseconds);
      section.Triangles.push_back(static_cast<double>(loop.Counters().Triangles));
    }
    section.MaxDrawCalls = std::max(section.MaxDrawCalls, loop.Counters().DrawCalls);
    if (changed) ++section.MapChanges;
  }
};

// The best of five timings of `work`, in milliseconds.
template <class Work>
double BestOfFive(const Work& work) {
  double best = 0.0;
  for (int i = 0; i < 5; ++i) {
    const Clock::time_point start = Clock::now();
    work();
    const double elapsed = MillisecondsSince(start);
    // Other load on the machine can only add time, so the least is nearest the true cost. The
    // first pass must set `best`, as no timing is below its initial 0.
    if (i == 0 || elapsed < best) best = elapsed;
  }
  return best;
}

// The commands keep references to the recorder and the loop, so both must live as long as the
// script runs; `user` is copied. A command that has to wait returns CallAgain and keeps its state
// in a shared pointer, since its lambda outlives this function.
void RegisterProbeCommands(const GameRunView& run, Recorder& recorder, const std::filesystem::path& user) {
  engine::Loop& loop = run.Loop;
  engine::InputScript* script = loop.Script();
  RequireOperation(script != nullptr, "BENCH_SCRIPT_REQUIRED");
  script->Register("mark", [&recorder](std::string_view rest) {
    const std::string_view name = Trim(rest);
    RequireData(!name.empty(), "SCRIPT_USAGE:mark NAME");
    recorder.Mark(name);
    return engine::ScriptCommandResult::Done;
  });
  auto settled = std::make_shared<int>(0);
  // With `settle 3` and nothing left to free, the first two calls return CallAgain and the third
  // is done. While maps are still being freed it goes on past N. The count goes back to 0 at the
  // end, so that the next `settle` starts afresh.
  script->Register("settle", [settled, &loop](std::string_view rest) {
    const std::optional<std::int32_t> frames = TryParseInteger<std::int32_t>(Trim(rest));
    RequireData(frames && *frames > 0, "SCRIPT_USAGE:settle N");
    VuldoLazyAudioMaterializationSchedulerV01::WaitIdle();
    Workers().WaitIdle();
    // A map left is freed over the frames after it, and its memory handed back to the system on a worker at
    // the end of the frame that frees the last of it, which the wait above has seen through.
    if (++*settled < *frames || loop.GetScene().FreeingPending())
      return engine::ScriptCommandResult::CallAgain;
    *settled = 0;
    return engine::ScriptCommandResult::Done;
  });
  script->Register("merging", [&loop](std::string_view rest) {
    const std::string_view word = Trim(rest);
    RequireData(word == "on" || word == "off", "SCRIPT_USAGE:merging on|off");
    loop.GetScene().System<engine::SceneDrawing>().SetMerging(word == "on");
    return engine::ScriptCommandResult::Done;
  });
  script->Register("digest", [&recorder, world = run.World, shell = run.Shell](std::string_view rest) {
    const std::string map_id(Trim(rest));
    RequireOperation(world != nullptr && shell != nullptr && shell->Session().game != nullptr,
                     "SCRIPT_GAME_REQUIRED");
    const VuldoRuntimeMapProductPtr product =
        world->Loader()->RequireRegisteredProduct(map_id, shell->Session().game->Universal.WorldRuntime);
    const VuldoNormalizedMapPackage& package = product->Package;
    // Serialized outside both timings: the bare figure is hashing alone, while the streamed one is
    // writing and hashing together.
    const std::string text = VuldoNormalizedMapImporterV02::SerializeCanonical(package);
    std::string streamed, bare;
    const double streamed_ms =
        BestOfFive([&] { streamed = VuldoCanonicalJsonHashV01::ComputeSha256(package); });
    const double bare_ms = BestOfFive([&] { bare = Sha256HexLower(text); });
    // The two times can be compared only if both hashed the same bytes, which equal digests show.
    RequireOperation(streamed == bare, "BENCH_DIGESTS_DIFFER:{}:{}", streamed, bare);
    recorder.Run.Digest = ProbeDigest{streamed_ms, bare_ms, text.size()};
    return engine::ScriptCommandResult::Done;
  });
  // Reads exactly `count` integers: for a count of 1, "3" passes, while "", "3 4" and "x" fail
  // with the usage text.
  const auto words = [](std::string_view rest, std::size_t count, std::string_view usage) {
    std::vector<std::int32_t> values;
    for (std::string_view word : Split(Trim(rest), ' ', SplitOptions::RemoveEmpty)) {
      const std::optional<std::int32_t> value = TryParseInteger<std::int32_t>(word);
      RequireData(value.has_value(), "SCRIPT_USAGE:{}", usage);
      values.push_back(*value);
    }
    RequireData(values.size() == count, "SCRIPT_USAGE:{}", usage);
    return values;
  };
  const auto slot_path = [user](std::int32_t slot) {
    return std::filesystem::path(VuldoQuestNarrativeProductRuntimeV01::UserSaveRoot(user.string())) /
           SaveSlots::SlotFileName(slot);
  };
  // The main thread's part of a save is timed; the command then waits, frame by frame, until the game has
  // told the save on disk, and times that too.
  auto began = std::make_shared<std::optional<Clock::time_point>>();
  script->Register(
      "save-timed", [&recorder, shell = run.Shell, words, slot_path, began](std::string_view rest) {
        const std::int32_t slot = words(rest, 1, "save-timed N")[0];
        RequireOperation(shell != nullptr, "SCRIPT_GAME_REQUIRED");
        // Only the first call saves. The calls on later frames find `began` set and just ask
        // whether the save is still pending.
        if (!*began) {
          const Clock::time_point start = Clock::now();
          shell->SaveGame(slot);
          if (recorder.Open) recorder.Run.Sections[*recorder.Open].SaveMs.push_back(MillisecondsSince(start));
          *began = start;
        }
        if (shell->SavePending()) return engine::ScriptCommandResult::CallAgain;
        // A save that is no longer pending may have failed; the status text tells which.
        RequireOperation(shell->Session().Status.starts_with("GAME SAVED"), "BENCH_SAVE_FAILED:{}",
                         shell->Session().Status);
        if (recorder.Open) {
          // Counted from the same start as SaveMs, so it includes the main thread's part, and it
          // ends at the frame that notices the finished save.
          recorder.Run.Sections[*recorder.Open].SaveOnDiskMs.push_back(MillisecondsSince(**began));
          recorder.Run.Sections[*recorder.Open].SaveBytes = std::filesystem::file_size(slot_path(slot));
        }
        began->reset();
        return engine::ScriptCommandResult::Done;
      });
  script->Register("read-save", [&recorder, words, slot_path](std::string_view rest) {
    const std::filesystem::path path = slot_path(words(rest, 1, "read-save N")[0]);
    const Clock::time_point start = Clock::now();
    // The check loads the whole save and drops the result, so the time covers both reading and
    // loading. It accepts whatever Load does not throw on.
    const VuldoNativeFileReadV01 read =
        VuldoNativeFileRecoveryV01::TryReadValidated(path.string(), [](std::string_view text) {
          (void)VuldoGameStartPersistenceV01::Load(text);
          return true;
        });
    const double elapsed = MillisecondsSince(start);
    RequireOperation(read.Loaded, "BENCH_SAVE_UNREADABLE:{}:{}", read.Disposition, read.ValidationFailure);
    if (recorder.Open) recorder.Run.Sections[*recorder.Open].ReadSaveMs.push_back(elapsed);
    return engine::ScriptCommandResult::Done;
  });
}

}  // namespace

// Gives the first section of that name, or null; a script may mark the same name twice. The
// pointer leads into Sections and lasts only while that vector is unchanged.
const ProbeSection* ProbeRun::Find(const std::string& name) const {
  for (const ProbeSection& section : Sections)
    if (section.Name == name) return &section;
  return nullptr;
}

std::int64_t ResidentKb() { return StatusKb("VmRSS"); }
std::int64_t PeakResidentKb() { return StatusKb("VmHWM"); }

void ResetPeakResident() {
  // Linux counts the peak again from the present size when "5" is written here.
  std::ofstream("/proc/self/clear_refs") << "5";
}

std::int64_t HeapInUseKb() {
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  // glibc counts large blocks that it maps on their own in hblkhd, not in uordblks, so both are
  // needed.
  return static_cast<std::int64_t>((info.uordblks + info.hblkhd) / 1024);
#else
  return 0;
#endif
}

ProbeRun RunProbe(const ProbeOptions& options) {
  CreateFolders(options.UserDir);
  // A user folder `bench/run1` gives `bench/run1.script`. The path must not end in a slash, as its
  // filename would then be empty.
  const std::filesystem::path script =
      options.UserDir.parent_path() / (options.UserDir.filename().string() + ".script");
  WriteFile(script, options.Script);

  VuldoLaunchOptionsV01 launch;
  launch.Data = options.Data;
  launch.UserDir = options.UserDir;
  launch.Seed = options.Seed;
  launch.Headless = true;
  launch.Script = script;
  launch.Development = true;

  auto recorder = std::make_unique<Recorder>(options.Script, options.Drawn);
  GameRunHooks hooks;
  hooks.Configure = [drawn = options.Drawn](engine::LoopOptions& loop) {
    loop.WaitForWorkers = false;
    loop.CountUndrawnFrames = true;
    loop.DrawEveryFrame = loop.FinishDrawnFrames = drawn;
  };
  // The hooks refer to locals of this function, so they may be called only until RunGameWith
  // returns.
  hooks.Started = [&](const GameRunView& run) {
    // Taken before the commands are registered, so their setup is not in the figure.
    recorder->Run.StartedMs = MillisecondsSince(recorder->Start);
    RegisterProbeCommands(run, *recorder, options.UserDir);
  };
  hooks.Frame = [&](const GameRunView& run) { recorder->Frame(run); };
  recorder->Run.ExitCode = RunGameWith(launch, "vuldo-bench", hooks);
  // Ends a section that the script left open. The run's peak is then raised once more, because
  // Mark took it only up to the last reset.
  recorder->Close();
  recorder->Run.PeakResidentKb = std::max(recorder->Run.PeakResidentKb, PeakResidentKb());
  return std::move(recorder->Run);
}

}  // namespace vuldo::bench
