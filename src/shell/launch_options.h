// How a run of the game was asked for: the command line of `vuldo` and `vuldo-dev`, and where its user
// folder is.
//
//   --data DIR|ZIP        the copy for this run, remembered for the next start once it activates
//   --description FILE    the release description
//   --user-dir DIR        the private data folder; "vuldo" in the XDG data home by default
//   --seed N              fixes every seed and every new id, and the wall clock in the development build
//                         and offscreen
//   --size WxH            the window's size for this run; not stored
//   --headless            offscreen, fixed 1/60 s frames, offline audio
//   --script FILE         the engine's input script
//   --stats FILE          a JSON array at exit, one object a frame; the draw list is built on every frame
//   --wav FILE            the offline mix as a WAV file at exit, when no sound device plays
//
// `vuldo-dev` sets the development flag, which also turns the production profile off.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/loop_options.h"
#include "frontend/setup/data_locator.h"

namespace vuldo {

struct VuldoLaunchOptionsV01 {
  std::optional<std::filesystem::path> Data;
  std::optional<std::filesystem::path> Description;
  // Empty for the default.
  std::filesystem::path UserDir;
  std::optional<std::uint64_t> Seed;
  std::optional<engine::ScreenSize> Size;
  bool Headless = false;
  std::filesystem::path Script;
  std::filesystem::path Stats;
  std::filesystem::path Wav;
  bool Development = false;
};

namespace VuldoLaunchOptionsRuntimeV01 {

// "WxH" with both at least 320 by 200; an argument error "WINDOW_SIZE_INVALID" ("size") otherwise.
engine::ScreenSize ParseWindowSize(std::string_view text);
// "vuldo" in $XDG_DATA_HOME, or in $HOME/.local/share when that is unset, empty or relative; an
// invalid-operation error "USER_FOLDER_UNKNOWN" without a home.
std::filesystem::path DefaultUserFolder(const VuldoEnvironmentReaderV01& environment);
// The time in ticks at which a run's wall clock stands still: N seconds after 1970 began for `--seed N` in
// the development build or offscreen, so that a script's saves are the same each time; none otherwise. The
// shipped game in a window dates its saves by the real clock, whatever its seed.
std::optional<std::int64_t> FixedWallClockTicks(const VuldoLaunchOptionsV01& options);
// The loop's options for a run: title, size, headless clock, script, development flag, and the draw list on
// every frame when statistics are written.
engine::LoopOptions LoopOptionsFor(const VuldoLaunchOptionsV01& options);

}  // namespace VuldoLaunchOptionsRuntimeV01
}  // namespace vuldo
