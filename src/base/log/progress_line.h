// A progress line for long work, drawn on a terminal only.
//
// On a terminal the line "LABEL done/total (percent%)" is redrawn in place at most ten times a second and
// erased by `Finish` or the destructor, so that results on standard output and messages stay clean. Anywhere
// else, a pipe or a file, nothing is written. `Advance` is safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace vuldo {

class MonotonicClock;

class ProgressLine {
 public:
  static constexpr std::chrono::milliseconds RedrawInterval{100};

  // Draws on standard error when it is a terminal.
  ProgressLine(std::string label, std::int64_t total);
  // Draws on `out` when `terminal` is set, timed by `clock`.
  ProgressLine(std::string label, std::int64_t total, std::FILE* out, bool terminal,
               std::shared_ptr<const MonotonicClock> clock);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Advance(std::int64_t steps = 1);
  // Writes `line` and a line feed on the same stream, above the progress: the line drawn is erased first and
  // drawn again after. Safe from any thread, like `Advance`.
  void Print(std::string_view line);
  // Erases the line. Further steps draw nothing.
  void Finish();

 private:
  void Draw();

  std::mutex mutex_;
  std::string label_;
  std::int64_t total_;
  std::int64_t done_ = 0;
  std::FILE* out_;
  bool drawing_;
  std::shared_ptr<const MonotonicClock> clock_;
  std::chrono::nanoseconds last_draw_{};
  bool drawn_ = false;
};

}  // namespace vuldo
