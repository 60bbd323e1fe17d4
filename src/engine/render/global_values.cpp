/*
 * Keeps one map for each value type, so the same name can hold a float and a colour side by side.
 * Reads search without inserting, so asking for an unset name leaves the maps that the device
 * walks unchanged.
 */
#include "engine/render/global_values.h"

#include "base/error.h"

namespace vuldo::engine {

float GlobalValues::GetFloat(std::string_view name) const {
  const auto found = floats_.find(std::string(name));
  return found == floats_.end() ? 0.0f : found->second;
}

Color GlobalValues::GetColor(std::string_view name) const {
  const auto found = colors_.find(std::string(name));
  return found == colors_.end() ? Color{0.0f, 0.0f, 0.0f, 0.0f} : found->second;
}

int GlobalValues::GetInt(std::string_view name) const {
  const auto found = ints_.find(std::string(name));
  return found == ints_.end() ? 0 : found->second;
}

// The reference points into the map or at one shared empty vector; a later SetArray of the same
// name changes what it shows.
const std::vector<Vec4>& GlobalValues::GetArray(std::string_view name) const {
  static const std::vector<Vec4> empty;
  const auto found = arrays_.find(std::string(name));
  return found == arrays_.end() ? empty : found->second;
}

void GlobalValues::SetArray(std::string_view name, std::vector<Vec4> values) {
  // Checked before the map is touched: 128 vectors pass, 129 fail and the old array stays.
  RequireArgument(values.size() <= kMaxGlobalArray, "values", "GLOBAL_ARRAY_TOO_LONG");
  arrays_[std::string(name)] = std::move(values);
}

}  // namespace vuldo::engine
