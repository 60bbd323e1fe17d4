#include "base/log/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/log/redact.h"
#include "base/time/clock.h"
#include "support/log_capture.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class RecordingSink final : public LogSink {
 public:
  void Write(const LogEvent& event) override {
    const std::lock_guard lock(mutex_);
    events.push_back(event);
  }
  std::mutex mutex_;
  std::vector<LogEvent> events;
};

TEST(Log, StampsEachEventAndSendsItToTheSink) {
  const auto clock = std::make_shared<FixedWallClock>(UnixEpochTicks + 5);
  const auto sink = std::make_shared<RecordingSink>();
  Logger log(sink, clock);
  log.Information("A");
  clock->Advance(1);
  log.Warning("B");
  log.Error("C");
  const std::vector<LogEvent> expected = {
      {UnixEpochTicks + 5, LogLevel::Information, "A"},
      {UnixEpochTicks + 6, LogLevel::Warning, "B"},
      {UnixEpochTicks + 6, LogLevel::Error, "C"},
  };
  EXPECT_EQ(sink->events, expected);
  EXPECT_EQ(log.RecentEvents(), expected);
  EXPECT_EQ(LogLevelName(LogLevel::Warning), "warning");
}

TEST(Log, RingKeepsTheLastSixtyFourEventsOldestFirst) {
  Logger log(nullptr);
  for (int i = 0; i < 70; ++i) log.Information("E" + std::to_string(i));
  const std::vector<LogEvent> events = log.RecentEvents();
  ASSERT_EQ(events.size(), 64u);
  EXPECT_EQ(events.front().Message, "E6");
  EXPECT_EQ(events.back().Message, "E69");
}

TEST(Log, RedactsSecretsBeforeTheSinkAndTheRingSeeThem) {
  const auto sink = std::make_shared<RecordingSink>();
  Logger log(sink);
  log.Warning("MOD_FETCH_FAILED: token=abc123 status=401");
  ASSERT_EQ(sink->events.size(), 1u);
  EXPECT_EQ(sink->events[0].Message, "MOD_FETCH_FAILED: token=[REDACTED] status=401");
  EXPECT_EQ(log.RecentEvents()[0].Message, sink->events[0].Message);
}

TEST(Log, RingShortensLongMessagesAtACharacterBoundary) {
  const auto sink = std::make_shared<RecordingSink>();
  Logger log(sink);
  // "é" is two bytes; the cut falls inside the last one that would fit.
  const std::string message = std::string(Logger::RingMessageBytes - 1, 'a') + "é" + "tail";
  log.Information(message);
  EXPECT_EQ(sink->events[0].Message, message);
  EXPECT_EQ(log.RecentEvents()[0].Message, std::string(Logger::RingMessageBytes - 1, 'a') + "...");
}

TEST(Log, ASinkThatLogsOrFailsDoesNotHarmItsLogger) {
  struct Reentrant final : LogSink {
    Logger* Owner = nullptr;
    int Calls = 0;
    void Write(const LogEvent&) override {
      ++Calls;
      Owner->Error("FROM_SINK");
      throw std::runtime_error("sink broke");
    }
  };
  const auto sink = std::make_shared<Reentrant>();
  Logger log(sink);
  sink->Owner = &log;
  EXPECT_NO_THROW(log.Warning("ONE"));
  EXPECT_NO_THROW(log.Warning("TWO"));
  EXPECT_EQ(sink->Calls, 2);
  const std::vector<LogEvent> events = log.RecentEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].Message, "TWO");
}

TEST(Log, TakesEventsFromManyThreadsWhole) {
  const auto sink = std::make_shared<RecordingSink>();
  Logger log(sink);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&log, t] {
      for (int i = 0; i < 500; ++i) log.Information(std::string(40, static_cast<char>('a' + t)));
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_EQ(sink->events.size(), 4000u);
  for (const LogEvent& event : log.RecentEvents()) {
    EXPECT_EQ(event.Message, std::string(40, event.Message[0]));
  }
  EXPECT_EQ(log.RecentEvents().size(), 64u);
}

TEST(Log, ScopedSinkTakesTheProcessLogAndGivesItBack) {
  const auto outer = std::make_shared<RecordingSink>();
  {
    const ScopedLogSink scope(outer);
    {
      const testing::LogCapture capture;
      LogWarning("INNER");
      EXPECT_THAT(capture.Messages(), ElementsAre("INNER"));
    }
    LogError("OUTER");
  }
  ASSERT_EQ(outer->events.size(), 1u);
  EXPECT_EQ(outer->events[0].Message, "OUTER");
  EXPECT_EQ(ProcessLog().RecentEvents().back().Message, "OUTER");
}

TEST(Redact, HidesSecretValuesAndKeepsTheRest) {
  const struct {
    const char* Text;
    const char* Redacted;
  } cases[] = {
      {"MOD_SOURCE_READY: 3 files", "MOD_SOURCE_READY: 3 files"},
      {"password=hunter2", "password=[REDACTED]"},
      {"login PASSWORD: hunter2 for x", "login PASSWORD: [REDACTED] for x"},
      {"MOD_API_KEY=k-1;next", "MOD_API_KEY=[REDACTED];next"},
      {R"({"client_secret": "a b\"c", "id": 4})", R"({"client_secret": "[REDACTED]", "id": 4})"},
      {"https://host/x?access_token=abc&page=2", "https://host/x?access_token=[REDACTED]&page=2"},
      {"Authorization: Bearer eyJhbGc.x.y done", "Authorization: [REDACTED] done"},
      {"Authorization: Basic dXNlcjpwYXNz", "Authorization: [REDACTED]"},
      {"sent bearer abc.def", "sent bearer [REDACTED]"},
      {"GET https://ann:s3cret@mods.example/a.zip", "GET https://ann:[REDACTED]@mods.example/a.zip"},
      {"GET https://mods.example:8080/a@b", "GET https://mods.example:8080/a@b"},
      {"QUEST_TOKEN_MISSING: T-12", "QUEST_TOKEN_MISSING: T-12"},
      {"cookie=", "cookie="},
      {"Basic training", "Basic training"},
      // Redacting what was redacted before changes nothing.
      {"token=[REDACTED] next", "token=[REDACTED] next"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(RedactSecrets(c.Text), c.Redacted);
  }
}

}  // namespace
}  // namespace vuldo
