/*
 * Produces the builder's settings in layers: embedded defaults, then the developer's JSON, then
 * the data directory given by the caller. Each layer overwrites only what it supplies.
 */
#include "tools/graybox/graybox_settings.h"

#include "base/error.h"
#include "base/files/files.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "embedded/tools.h"

namespace vuldo {

// A default-constructed entry is not empty, because Kind starts as "VoxelTexture"; Kind must be
// blanked as well.
bool VuldoGrayboxReplacementCatalogEntry::IsEmpty() const {
  return IsBlank(Kind) && IsBlank(OriginalFilename) && IsBlank(ReplacementPath);
}

namespace VuldoGrayboxSettingsLoader {
namespace {

// 1,048,576 bytes, the limit passed when reading a settings file.
constexpr std::uint64_t kMaxSettingsBytes = std::uint64_t{1} << 20;

json::ReadOptions SettingsReading() {
  json::ReadOptions options;
  options.Lenient = true;
  options.IgnoreCase = true;
  options.Names = json::KeyCase::Unchanged;
  return options;
}

// Reads `text` over the values that `settings` already holds.
void Overlay(std::string_view text, VuldoGrayboxSettings& settings) {
  // A failed read may leave the settings half changed; callers pass a local object, so the
  // exception discards it. The original error is kept as the cause.
  try {
    json::detail::ReadText(text, &settings, json::detail::CodecOf<VuldoGrayboxSettings>(), SettingsReading());
  } catch (const Error& failure) {
    Error wrapped(ErrorKind::InvalidData, "GRAYBOX_SETTINGS_INVALID:" + failure.Message());
    wrapped.CausedBy(failure);
    throw wrapped;
  }
}

}  // namespace

VuldoGrayboxSettings Defaults() {
  VuldoGrayboxSettings settings;
  Overlay(embedded::tools::Require("graybox/data/graybox_settings.json").Text(), settings);
  return settings;
}

VuldoGrayboxSettings Parse(std::string_view text) {
  VuldoGrayboxSettings settings = Defaults();
  Overlay(text, settings);
  return settings;
}

VuldoGrayboxSettings Load(std::string_view path, std::string_view vuldo_directory) {
  VuldoGrayboxSettings settings =
      IsBlank(path) ? Defaults() : Parse(ReadFileText(std::string(Trim(path)), kMaxSettingsBytes));
  // Applied last so that the caller's directory wins over the one in the file.
  if (!IsBlank(vuldo_directory)) settings.VuldoDirectory = std::string(vuldo_directory);
  return settings;
}

}  // namespace VuldoGrayboxSettingsLoader
}  // namespace vuldo
