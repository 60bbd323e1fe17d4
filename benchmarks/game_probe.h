// One run of the real game, headless, as `vuldo-dev --headless` runs it, with the probe's own script
// commands beside the game's:
//
//   mark NAME       ends the section under way and begins section NAME (`mark -` only ends it). Each frame
//                   that runs after it counts to the section: its main-thread time (less the GL driver), its
//                   draw calls, and whether the map changed in it.
//   settle N        for N frames, and then until the scene has freed the maps left, waits before each until
//                   the workers and the media gate are idle, as the loop waits when its wait is on: a measure
//                   begins after the work that the steps before it started.
//   merging on|off  merges unmoving renderers into chunks, or draws them one by one.
//   save-timed N    saves the game to slot N as the `save` command does; timed.
//   read-save N     reads slot N and checks its text as loading a game does, without the map; timed.
//   digest MAP_ID   times the streamed digest of a registered map's package against bare SHA-256 over its
//                   canonical text.
//
// The loop does not wait for idle workers before a frame, so that a frame costs what it would in play, and
// it builds the draw list on undrawn frames, so that draw calls are counted without a GL context. A drawn run
// draws every frame into the offscreen context at the settings' screen size and finishes it (glFinish).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vuldo::bench {

struct ProbeSection {
  std::string Name;
  std::vector<double> FrameMs;
  // In a drawn run, each frame's whole time as drawn and finished by the GL driver, and its triangles.
  std::vector<double> DrawnMs;
  std::vector<double> Triangles;
  std::size_t MaxDrawCalls = 0;
  // Frames in which the map under the player changed, wilderness windows included.
  int MapChanges = 0;
  // From the mark to the end of the section's last frame.
  double WallMs = 0.0;
  // Resident memory at the mark, at the section's end and at its highest in between.
  std::int64_t ResidentAtMarkKb = 0;
  std::int64_t ResidentKb = 0;
  std::int64_t PeakResidentKb = 0;
  // What the program holds of the heap at the mark: the rest of the resident memory is the allocator's own
  // free memory, the program's code and its other mappings.
  std::int64_t HeapInUseAtMarkKb = 0;
  // The timed work of `save-timed` and `read-save` in the section, and the size of the save. A save's time is
  // the main thread's part; the time until the game told it on disk is apart.
  std::vector<double> SaveMs;
  std::vector<double> SaveOnDiskMs;
  std::vector<double> ReadSaveMs;
  std::uintmax_t SaveBytes = 0;
};

// The streamed digest of a map package against bare SHA-256 over its canonical text, best of five each.
struct ProbeDigest {
  double StreamedMs = 0.0;
  double BareMs = 0.0;
  std::size_t Bytes = 0;
};

struct ProbeRun {
  int ExitCode = 0;
  // From the start of the run to the loop's start (the copy activated), and to the end of the first frame.
  double StartedMs = 0.0;
  double FirstFrameMs = 0.0;
  std::int64_t PeakResidentKb = 0;
  std::vector<ProbeSection> Sections;
  std::optional<ProbeDigest> Digest;

  const ProbeSection* Find(const std::string& name) const;
};

struct ProbeOptions {
  std::filesystem::path Data;
  std::filesystem::path UserDir;
  std::uint64_t Seed = 7;
  // The script's text, written beside the user folder.
  std::string Script;
  // Every frame drawn into the offscreen context and finished by the GL driver, as a window draws it.
  bool Drawn = false;
};

// Runs the game in this process; an error escapes.
ProbeRun RunProbe(const ProbeOptions& options);

// This process's resident memory and its peak, from /proc; the peak is counted again from the present size.
std::int64_t ResidentKb();
std::int64_t PeakResidentKb();
void ResetPeakResident();
// The bytes of the heap in use, in kB; 0 where the allocator does not tell.
std::int64_t HeapInUseKb();

}  // namespace vuldo::bench
