/*
 * Appends each log event to a vector under a mutex and hands readers copies taken under the same
 * mutex, so a list already returned doesn't change while other threads go on logging.
 */
#include "support/log_capture.h"

namespace vuldo::testing {

class LogCapture::Sink final : public LogSink {
 public:
  void Write(const LogEvent& event) override {
    const std::lock_guard lock(mutex_);
    events_.push_back(event);
  }

  std::vector<LogEvent> Events() const {
    const std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogEvent> events_;
};

// The sink has to exist before the scope that takes it; the declaration order of the members,
// sink_ and then scope_, ensures this.
LogCapture::LogCapture() : sink_(std::make_shared<Sink>()), scope_(sink_) {}

std::vector<LogEvent> LogCapture::Events() const { return sink_->Events(); }

std::vector<std::string> LogCapture::Messages() const {
  std::vector<std::string> messages;
  for (const LogEvent& event : sink_->Events()) messages.push_back(event.Message);
  return messages;
}

}  // namespace vuldo::testing
