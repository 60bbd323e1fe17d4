/*
 * Turns an error and the log's recent events into a redacted record and stores it as a JSON file
 * of its own. Compose passes each outside text through Redact, and Write saves the record as it is
 * given, so redaction must come first. Both take the time as ticks; the same value keeps file name
 * and record in step.
 */
#include "shell/crash_diagnostics.h"

#include "base/files/files.h"
#include "base/json/serialize.h"
#include "base/log/log.h"
#include "base/log/redact.h"
#include "base/time/ticks.h"

namespace vuldo::VuldoCrashDiagnosticsRuntimeV01 {

std::string Redact(std::string_view text, std::string_view home) {
  std::string redacted = RedactSecrets(text);
  // A home of "/" would turn every slash into "~": such a home hides nothing.
  if (home.size() < 2) return redacted;
  std::string out;
  std::size_t start = 0;
  // With home "/home/user", "in /home/user/a" matches at 3, gives "in ~", and goes on from 13 to
  // add "/a".
  for (std::size_t at = redacted.find(home); at != std::string::npos; at = redacted.find(home, start)) {
    out.append(redacted, start, at - start);
    out += '~';
    start = at + home.size();
  }
  out.append(redacted, start);
  return out;
}

VuldoCrashDiagnosticsV01 Compose(std::int64_t utc_ticks, std::string_view screen, std::string_view map_id,
                                 std::string_view error, std::string_view home) {
  VuldoCrashDiagnosticsV01 record;
  record.Utc = FormatIso8601({utc_ticks, 0});
  record.Screen = Redact(screen, home);
  record.MapId = Redact(map_id, home);
  record.Error = Redact(error, home);
  // Level and message are joined before redaction, so the whole line is covered.
  for (const LogEvent& event : ProcessLog().RecentEvents())
    record.Events.push_back(Redact(std::string(LogLevelName(event.Level)) + ": " + event.Message, home));
  return record;
}

std::string FileName(std::int64_t utc_ticks) {
  return "vuldo-diagnostic-" + FormatCompactUtc(utc_ticks) + ".json";
}

std::filesystem::path Write(const std::filesystem::path& user_folder, std::int64_t utc_ticks,
                            const VuldoCrashDiagnosticsV01& record) {
  const std::filesystem::path folder = user_folder / VuldoCrashDiagnosticsV01::FolderName;
  CreateFolders(folder);
  const std::filesystem::path path = folder / FileName(utc_ticks);
  CreateFileExclusive(path, json::Write(record, json::Canonical));
  return path;
}

}  // namespace vuldo::VuldoCrashDiagnosticsRuntimeV01
