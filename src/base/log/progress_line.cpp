/*
 * Keeps a count of steps and draws it over itself on one line, using a carriage return and an
 * erase sequence. `drawing_` says whether drawing is allowed and `drawn_` whether a line is on
 * screen now, which is what `Print` and `Finish` must erase. One mutex guards the state and the
 * output.
 */
#include "base/log/progress_line.h"

#include <unistd.h>

#include "base/time/clock.h"

namespace vuldo {

ProgressLine::ProgressLine(std::string label, std::int64_t total)
    : ProgressLine(std::move(label), total, stderr, isatty(STDERR_FILENO) == 1,
                   std::make_shared<SystemMonotonicClock>()) {}

ProgressLine::ProgressLine(std::string label, std::int64_t total, std::FILE* out, bool terminal,
                           std::shared_ptr<const MonotonicClock> clock)
    : label_(std::move(label)), total_(total), out_(out), drawing_(terminal), clock_(std::move(clock)) {}

ProgressLine::~ProgressLine() { Finish(); }

void ProgressLine::Advance(std::int64_t steps) {
  const std::lock_guard lock(mutex_);
  done_ += steps;
  // The steps are counted even when nothing is drawn.
  if (!drawing_) return;
  const std::chrono::nanoseconds now = clock_->Now();
  // The first draw and the one that reaches the total skip the interval, so a short job still
  // shows its end.
  if (drawn_ && now - last_draw_ < RedrawInterval && done_ < total_) return;
  last_draw_ = now;
  Draw();
}

// The line is written even when progress is not drawn.
void ProgressLine::Print(std::string_view line) {
  const std::lock_guard lock(mutex_);
  if (drawn_) std::fputs("\r\x1b[K", out_);
  std::fprintf(out_, "%.*s\n", static_cast<int>(line.size()), line.data());
  if (drawn_) Draw();
  std::fflush(out_);
}

void ProgressLine::Finish() {
  const std::lock_guard lock(mutex_);
  if (drawn_) {
    std::fputs("\r\x1b[K", out_);
    std::fflush(out_);
  }
  drawing_ = false;
  drawn_ = false;
}

// The caller holds `mutex_`. A total of zero shows 100%, and fractions are cut: 2 of 3 is 66%.
void ProgressLine::Draw() {
  const std::int64_t percent = total_ > 0 ? done_ * 100 / total_ : 100;
  // "\x1b[K" clears what a longer earlier line left to the right.
  std::fprintf(out_, "\r%s %lld/%lld (%lld%%)\x1b[K", label_.c_str(), static_cast<long long>(done_),
               static_cast<long long>(total_), static_cast<long long>(percent));
  std::fflush(out_);
  drawn_ = true;
}

}  // namespace vuldo
