#include "base/log/log.h"

#include <cstdio>

#include "base/log/redact.h"
#include "base/memory/map_region.h"
#include "base/time/clock.h"

namespace vuldo {
namespace {

// Set while this thread is inside a sink, so that a sink that logs does not re-enter its logger.
thread_local bool in_sink = false;

class StandardErrorSink final : public LogSink {
 public:
  void Write(const LogEvent& event) override {
    const std::string_view level = LogLevelName(event.Level);
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(level.size()), level.data(),
                 static_cast<int>(event.Message.size()), event.Message.data());
  }
};

// Cuts at a character boundary, so that the ring holds valid UTF-8.
std::string Truncated(std::string message, std::size_t limit) {
  if (message.size() <= limit) return message;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80) --end;
  message.resize(end);
  message += "...";
  return message;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Information:
      return "information";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "unknown";
}

std::shared_ptr<LogSink> StandardErrorLogSink() { return std::make_shared<StandardErrorSink>(); }

Logger::Logger(std::shared_ptr<LogSink> sink, std::shared_ptr<const WallClock> clock)
    : sink_(std::move(sink)), clock_(clock ? std::move(clock) : std::make_shared<SystemWallClock>()) {}

void Logger::Write(LogLevel level, std::string_view message) {
  if (in_sink) return;
  // A sink may keep its lines past the map whose build wrote them.
  const MapRegion::Outside outside;
  LogEvent event{clock_->UtcNow(), level, RedactSecrets(message)};

  const std::lock_guard lock(mutex_);
  if (sink_) {
    in_sink = true;
    try {
      sink_->Write(event);
    } catch (...) {
      // A failing sink must not turn logging into a failure of the caller.
    }
    in_sink = false;
  }
  event.Message = Truncated(std::move(event.Message), RingMessageBytes);
  ring_[next_] = std::move(event);
  next_ = (next_ + 1) % RingCapacity;
  if (count_ < RingCapacity) ++count_;
}

std::vector<LogEvent> Logger::RecentEvents() const {
  const std::lock_guard lock(mutex_);
  std::vector<LogEvent> events;
  events.reserve(count_);
  for (std::size_t i = 0; i < count_; ++i)
    events.push_back(ring_[(next_ + RingCapacity - count_ + i) % RingCapacity]);
  return events;
}

std::shared_ptr<LogSink> Logger::ReplaceSink(std::shared_ptr<LogSink> sink) {
  const std::lock_guard lock(mutex_);
  std::swap(sink_, sink);
  return sink;
}

Logger& ProcessLog() {
  // Never destroyed, so that threads still running at exit can log.
  static Logger* const log = new Logger(StandardErrorLogSink());
  return *log;
}

}  // namespace vuldo
