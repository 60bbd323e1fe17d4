/*
 * Reads typed properties from JSON objects and turns bad data into errors that name the place and
 * the property. Each reader finds the value, checks its type and only then reads it. The code
 * relies on RequireData not returning when its condition is false, since the lines after it
 * dereference the value. An absent or null property is accepted by OptionalString and rejected by
 * the other property readers.
 */
#include "tools/dev_rooms/registry_properties.h"

#include <limits>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo::dev_room_registry {

std::optional<std::string> OptionalString(const json::Value& object, std::string_view name,
                                          std::string_view where) {
  const json::Value* value = object.Find(name);
  if (value == nullptr || value->IsNull()) return std::nullopt;
  RequireData(value->IsString(), "{} property '{}' must be a string or null.", where, name);
  return value->AsString();
}

// A value that is present but not a string passes the first check on purpose, so that
// OptionalString reports the wrong type: 5 gives "must be a string or null", while a blank string
// or null gives the non-empty message.
std::string RequiredString(const json::Value& object, std::string_view name, std::string_view where) {
  const json::Value* value = object.Find(name);
  const bool present = value != nullptr && !value->IsNull();
  RequireData(present && (!value->IsString() || !IsBlank(value->AsString())),
              "{} requires non-empty string property '{}'.", where, name);
  return *OptionalString(object, name, where);
}

// An empty array is accepted and gives an empty list. Order and duplicates are kept, and
// `element_rule` supplies the end of the message for a bad element.
std::vector<std::string> StringArray(const json::Value& object, std::string_view name, std::string_view where,
                                     std::string_view element_rule) {
  const json::Value* value = object.Find(name);
  RequireData(value != nullptr && value->IsArray(), "{} property '{}' must be an array.", where, name);
  std::vector<std::string> texts;
  for (const json::Value& item : value->Items()) {
    RequireData(item.IsString() && !IsBlank(item.AsString()), "{} property '{}' {}", where, name,
                element_rule);
    texts.push_back(item.AsString());
  }
  return texts;
}

bool Boolean(const json::Value& object, std::string_view name, std::string_view where) {
  const json::Value* value = object.Find(name);
  RequireData(value != nullptr && value->IsBool(), "{} property '{}' must be a boolean.", where, name);
  return value->AsBool();
}

std::optional<std::int32_t> AsNonnegativeInteger(const json::Value& value) {
  if (!value.IsNumber() || !value.IsInteger()) return std::nullopt;
  const std::string_view text = value.NumberText();
  // The largest accepted value, 2147483647, has 10 digits. Text of at most 11 characters fits
  // easily in 64 bits, so the range test below can decide: 2147483648 passes here and fails there.
  if (text.size() > 11) return std::nullopt;
  const std::int64_t number = value.AsInt64();
  if (number < 0 || number > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(number);
}

std::int32_t NonnegativeInteger(const json::Value& object, std::string_view name, std::string_view where) {
  const json::Value* value = object.Find(name);
  const std::optional<std::int32_t> number = value ? AsNonnegativeInteger(*value) : std::nullopt;
  RequireData(number.has_value(), "{} property '{}' must be a nonnegative integer.", where, name);
  return *number;
}

// The result is sorted by name, not in document order. A repeated name makes `emplace` return
// false and is an error even when both values are equal.
std::map<std::string, std::int32_t> IntegerMap(const json::Value& object, std::string_view name,
                                               std::string_view where) {
  const json::Value* value = object.Find(name);
  RequireData(value != nullptr && value->IsObject(), "{} property '{}' must be an object.", where, name);
  std::map<std::string, std::int32_t> counts;
  for (const json::Member& member : value->Members()) {
    const std::optional<std::int32_t> number = AsNonnegativeInteger(member.Value);
    RequireData(number.has_value(), "{} property '{}.{}' must be a nonnegative integer.", where, name,
                member.Name);
    RequireData(counts.emplace(member.Name, *number).second, "{} property '{}' repeats member '{}'.", where,
                name, member.Name);
  }
  return counts;
}

}  // namespace vuldo::dev_room_registry
