// Captures what the process log receives while it is alive.
//
//   LogCapture log;
//   RunTheThing();
//   EXPECT_THAT(log.Messages(), Contains(HasSubstr("MOD_RUNTIME_INIT_WARNING")));
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/log/log.h"

namespace vuldo::testing {

class LogCapture {
 public:
  LogCapture();

  std::vector<LogEvent> Events() const;
  std::vector<std::string> Messages() const;

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
  ScopedLogSink scope_;
};

}  // namespace vuldo::testing
