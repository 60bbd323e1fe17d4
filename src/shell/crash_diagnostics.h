// The diagnostics file written when an error escapes a frame.
//
// One JSON file a crash, "vuldo-diagnostic-" + the UTC time as yyyyMMddTHHmmssfffffffZ + ".json" in the
// "VuldoDiagnostics" folder of the user folder, schema "vuldo-crash-diagnostics-v1": when, on which screen
// and map, the error, and the last events of the log. Nothing private leaves in it: the home folder's path
// becomes "~" and the value after a secret's name (password, token, secret ...) is redacted, in every text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoCrashDiagnosticsV01 {
  static constexpr std::string_view SchemaName = "vuldo-crash-diagnostics-v1";
  static constexpr std::string_view FolderName = "VuldoDiagnostics";

  std::string Schema{SchemaName};
  // ISO 8601, UTC.
  std::string Utc;
  std::string Screen;
  std::string MapId;
  std::string Error;
  // The log's last events, oldest first, as "level: message".
  std::vector<std::string> Events;

  bool operator==(const VuldoCrashDiagnosticsV01&) const = default;
};
VULDO_FIELDS(VuldoCrashDiagnosticsV01, Schema, Utc, Screen, MapId, Error, Events)

namespace VuldoCrashDiagnosticsRuntimeV01 {

// The record of an error at `utc_ticks`, with the process log's recent events, every text redacted.
// `home` is the home folder's path, empty when unknown.
VuldoCrashDiagnosticsV01 Compose(std::int64_t utc_ticks, std::string_view screen, std::string_view map_id,
                                 std::string_view error, std::string_view home);
// Redacts one text: secrets first, then every occurrence of `home` becomes "~".
std::string Redact(std::string_view text, std::string_view home);
std::string FileName(std::int64_t utc_ticks);
// Writes the record into the diagnostics folder of `user_folder`, which it makes when missing; the file's
// path. Never replaces an existing file: a second crash in the same tick is an error.
std::filesystem::path Write(const std::filesystem::path& user_folder, std::int64_t utc_ticks,
                            const VuldoCrashDiagnosticsV01& record);

}  // namespace VuldoCrashDiagnosticsRuntimeV01
}  // namespace vuldo
