/*
 * Holds the values in a sorted map that is filled once, at construction, and written out whole by
 * `Save`. The file is not read again, so a save replaces whatever another process wrote there in
 * between.
 */
#include "engine/platform/preferences.h"

#include <chrono>
#include <system_error>

#include "base/error.h"
#include "base/files/files.h"
#include "base/ids/guid.h"
#include "base/json/serialize.h"
#include "base/log/log.h"

namespace vuldo::engine {
namespace {

// A few volumes; anything near this is not a preference file.
constexpr std::uint64_t kMaxFileBytes = 64 * 1024;
constexpr json::WriteOptions kForm{.Names = json::KeyCase::Unchanged};

}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
  if (!IsFile(file_)) return;
  try {
    // Parsed into a map of its own first, so an error part way leaves `values_` empty rather than
    // half filled.
    const auto values = json::Read<std::map<std::string, float>>(ReadFileText(file_, kMaxFileBytes));
    values_.insert(values.begin(), values.end());
  } catch (const Error& error) {
    LogWarning("PREFERENCES_UNREADABLE: " + error.Message());
  }
}

float Preferences::GetFloat(std::string_view key, float default_value) const {
  const auto found = values_.find(key);
  return found == values_.end() ? default_value : found->second;
}

void Preferences::SetFloat(std::string_view key, float value) {
  RequireArgument(!key.empty(), "key", "PREFERENCE_KEY_EMPTY");
  values_.insert_or_assign(std::string(key), value);
}

bool Preferences::HasKey(std::string_view key) const { return values_.contains(key); }

void Preferences::Save() const {
  const std::map<std::string, float> values(values_.begin(), values_.end());
  // A fresh name each time: two games on one user folder never write or move each other's file.
  const std::string fresh = file_.filename().string() + ".new";
  RemoveAbandonedFiles(file_.parent_path(), fresh, std::chrono::seconds(60));
  std::filesystem::path temporary = file_;
  // Only the name is extended, so the temporary lies in the target's folder and the rename stays
  // within one file system. For `a.json` it begins with `a.json.new`, the same text given to the
  // clean-up above.
  temporary += ".new-" + RandomIdSource().NewId().ToHex();
  CreateFileExclusive(temporary, json::Write(values, kForm));
  try {
    RenameReplacing(temporary, file_);
  } catch (...) {
    // With an error code the removal does not throw, so the caller gets the rename's own error.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw;
  }
}

}  // namespace vuldo::engine
