// The log: three levels, safe from any thread.
//
// Every event goes to a sink and into a ring of the last 64 events, which crash diagnostics read. Secrets are
// redacted before either sees the message (base/log/redact.h), and the ring keeps at most `RingMessageBytes`
// of each message, so that the ring stays small whatever is logged.
//
//   LogWarning("MOD_RUNTIME_INIT_WARNING: " + detail);
//
// The process has one log, `ProcessLog()`, whose sink writes to standard error. A test replaces the sink for
// its scope with `ScopedLogSink`, or makes a `Logger` of its own. A sink is called under the logger's lock,
// one event at a time; what it logs itself is dropped, so a sink cannot deadlock its logger.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

class WallClock;

enum class LogLevel : std::uint8_t { Information, Warning, Error };

// "information", "warning", "error".
std::string_view LogLevelName(LogLevel level);

struct LogEvent {
  std::int64_t UtcTicks = 0;
  LogLevel Level = LogLevel::Information;
  std::string Message;

  bool operator==(const LogEvent&) const = default;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogEvent& event) = 0;
};

// One line per event on standard error: "warning: MESSAGE".
std::shared_ptr<LogSink> StandardErrorLogSink();

class Logger {
 public:
  static constexpr std::size_t RingCapacity = 64;
  static constexpr std::size_t RingMessageBytes = 2048;

  // A null sink discards; a null clock stamps events with the system's UTC time.
  explicit Logger(std::shared_ptr<LogSink> sink, std::shared_ptr<const WallClock> clock = nullptr);

  void Write(LogLevel level, std::string_view message);
  void Information(std::string_view message) { Write(LogLevel::Information, message); }
  void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  void Error(std::string_view message) { Write(LogLevel::Error, message); }

  // The last events, oldest first.
  std::vector<LogEvent> RecentEvents() const;

  // Returns the sink it replaces.
  std::shared_ptr<LogSink> ReplaceSink(std::shared_ptr<LogSink> sink);

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<LogSink> sink_;
  std::shared_ptr<const WallClock> clock_;
  std::array<LogEvent, RingCapacity> ring_;
  std::size_t next_ = 0;
  std::size_t count_ = 0;
};

Logger& ProcessLog();

inline void LogInformation(std::string_view message) { ProcessLog().Information(message); }
inline void LogWarning(std::string_view message) { ProcessLog().Warning(message); }
inline void LogError(std::string_view message) { ProcessLog().Error(message); }

// Sends the process log to `sink` until the end of the scope.
class ScopedLogSink {
 public:
  explicit ScopedLogSink(std::shared_ptr<LogSink> sink)
      : previous_(ProcessLog().ReplaceSink(std::move(sink))) {}
  ~ScopedLogSink() { ProcessLog().ReplaceSink(std::move(previous_)); }
  ScopedLogSink(const ScopedLogSink&) = delete;
  ScopedLogSink& operator=(const ScopedLogSink&) = delete;

 private:
  std::shared_ptr<LogSink> previous_;
};

}  // namespace vuldo
