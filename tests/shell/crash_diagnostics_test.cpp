/*
 * Checks the redaction of single texts by a table, then follows one crash report from the log
 * through composing and writing to reading it back. The second test shows that the home folder and
 * secrets are gone from both the error and the logged events.
 */
#include "shell/crash_diagnostics.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/json/serialize.h"
#include "base/log/log.h"
#include "base/time/ticks.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using namespace VuldoCrashDiagnosticsRuntimeV01;

TEST(CrashDiagnostics, RedactsTheHomeFolderAndSecrets) {
  const struct {
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"open /home/aldra/.local/share/vuldo/x.json", "open ~/.local/share/vuldo/x.json"},
      {"/home/aldra and /home/aldra/b", "~ and ~/b"},
      {"password=hunter2 next", "password=[REDACTED] next"},
      {"auth token: abc123", "auth token: [REDACTED]"},
      {"\"secret\": \"x y\"", "\"secret\": \"[REDACTED]\""},
      {"nothing private", "nothing private"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Redact(c.Text, "/home/aldra"), c.Expected);
  }
  // A home folder of "/" is left alone; replacing it would turn each slash into a tilde.
  EXPECT_EQ(Redact("/a/b", "/"), "/a/b");
}

TEST(CrashDiagnostics, WritesOneFileACrashWithTheRecentEvents) {
  testing::LogCapture capture;
  // Has to be logged while the capture exists and before Compose gathers the recent events.
  LogWarning("loading /home/aldra/slot with token=abc");
  testing::TempDirectory user;
  // The last field counts ticks of 100 nanoseconds, so 1234567 is 0.1234567 s. It is part of the
  // file name and keeps reports of the same second apart.
  const std::int64_t utc = FromCivil({2026, 12, 28, 19, 5, 7, 1234567});
  const auto record = Compose(utc, "Gameplay", "VULDO-MAP-STARTING-DUNGEON-0001",
                              "invalid-data: in /home/aldra/x", "/home/aldra");
  const auto path = Write(user.Path(), utc, record);
  EXPECT_EQ(path, user / "VuldoDiagnostics/vuldo-diagnostic-20261228T1905071234567Z.json");
  const auto read = json::Read<VuldoCrashDiagnosticsV01>(ReadFileText(path, 1 << 20));
  EXPECT_EQ(read.Schema, "vuldo-crash-diagnostics-v1");
  EXPECT_EQ(read.Utc, "2026-12-28T19:05:07.1234567+00:00");
  EXPECT_EQ(read.Screen, "Gameplay");
  EXPECT_EQ(read.MapId, "VULDO-MAP-STARTING-DUNGEON-0001");
  EXPECT_EQ(read.Error, "invalid-data: in ~/x");
  ASSERT_FALSE(read.Events.empty());
  EXPECT_EQ(read.Events.back(), "warning: loading ~/slot with token=[REDACTED]");
  const std::string text = ReadFileText(path, 1 << 20);
  EXPECT_NE(text.find("\"map_id\""), std::string::npos);
  // The same time gives the same name, and the existing report must not be overwritten.
  EXPECT_THROW(Write(user.Path(), utc, record), Error);
}

}  // namespace
}  // namespace vuldo
