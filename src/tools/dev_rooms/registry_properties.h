// The strict property rules shared by the developer rooms' family and asset registries.
//
// `where` names the place in messages, quoted already ("'file'" or "'file:line'"). Every failure is an
// invalid-data error; a number counts only when it was written as a whole number without fraction or
// exponent.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.h"

namespace vuldo::dev_room_registry {

// A string that is neither blank nor of another kind.
std::string RequiredString(const json::Value& object, std::string_view name, std::string_view where);
// Absent when missing or null; any string as it stands.
std::optional<std::string> OptionalString(const json::Value& object, std::string_view name,
                                          std::string_view where);
// An array of strings that are not blank; `element_rule` completes the message of a bad element.
std::vector<std::string> StringArray(const json::Value& object, std::string_view name, std::string_view where,
                                     std::string_view element_rule);
bool Boolean(const json::Value& object, std::string_view name, std::string_view where);
std::int32_t NonnegativeInteger(const json::Value& object, std::string_view name, std::string_view where);
// An object of nonnegative integers whose member names do not repeat.
std::map<std::string, std::int32_t> IntegerMap(const json::Value& object, std::string_view name,
                                               std::string_view where);
// A whole number in the 32-bit range written without fraction or exponent, and not negative.
std::optional<std::int32_t> AsNonnegativeInteger(const json::Value& value);

}  // namespace vuldo::dev_room_registry
