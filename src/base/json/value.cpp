/*
 * Holds a JSON value of one kind at a time and gives checked access to it. Numbers are kept as
 * text with a flag that marks doubles, and become machine numbers only when AsInt64, AsUInt64 or
 * AsDouble is called. An accessor used on the wrong kind throws an invalid-operation error, while
 * RequireMember checks through RequireData. Objects are vectors of members in order, so a lookup
 * is a linear search and repeated names can stand side by side.
 */
#include "base/json/value.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "base/error.h"
#include "base/json/number_format.h"

namespace vuldo::json {
namespace {

// Being noreturn, it lets an accessor end in this call without a return value.
[[noreturn]] void WrongKind(const Value& value, const char* wanted) {
  throw Error(ErrorKind::InvalidOperation, std::string("JSON_WRONG_TYPE:expected ") + wanted + ", found " +
                                               std::string(KindName(value.GetKind())));
}

// JSON's number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsNumberText(std::string_view text) {
  std::size_t i = 0;
  // Moves `i` past a run of digits and tells whether there was at least one.
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  // Nothing more is read after a leading zero, so `01` stops at its second character and fails the
  // final length test.
  if (i < text.size() && text[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == text.size();
}

// Goes by the flag and not the value: `1.0` and `1e2` are refused as the wrong kind although they
// are whole. A minus sign does not parse into an unsigned type, so `-1` read as unsigned gives the
// range error.
template <class T>
T ParseInteger(const Value& value, const char* wanted) {
  if (!value.IsInteger()) WrongKind(value, wanted);
  const std::string_view text = value.NumberText();
  T result{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw Error(ErrorKind::Overflow, "JSON_INTEGER_RANGE:" + std::string(text) + " does not fit " + wanted);
  }
  return result;
}

}  // namespace

// The kind is tested first because Find on anything but an object would throw the
// invalid-operation error, without the key. The result points into `object` and lives no longer
// than it.
const Value& RequireMember(const Value& object, std::string_view key) {
  RequireData(object.IsObject(), "JSON_WRONG_TYPE:{}: expected an object, found {}", key,
              KindName(object.GetKind()));
  const Value* value = object.Find(key);
  RequireData(value != nullptr, "{}:{}", MemberMissing, key);
  return *value;
}

std::string_view KindName(Value::Kind kind) {
  // The order must follow the Kind enumeration, whose value is the index.
  static constexpr std::string_view names[] = {"null",     "a boolean", "a number",
                                               "a string", "an array",  "an object"};
  return names[static_cast<int>(kind)];
}

Value::Value(std::int64_t value) {
  // The longest result, `-9223372036854775808`, takes 20 characters, so the conversion cannot run
  // out of room. It writes no terminator, hence the end pointer.
  char text[24];
  data_ = NumberData{std::string(text, std::to_chars(text, text + sizeof text, value).ptr)};
}

Value::Value(std::uint64_t value) {
  char text[24];
  data_ = NumberData{std::string(text, std::to_chars(text, text + sizeof text, value).ptr)};
}

// The flag is set whatever the text looks like, so a value made from 2.0 is still no integer to
// AsInt64.
Value::Value(double value) : data_(NumberData{FormatDouble(value), true}) {}

Value Value::EmptyArray() {
  Value value;
  value.data_ = std::vector<Value>();
  return value;
}

Value Value::EmptyObject() {
  Value value;
  value.data_ = std::vector<Member>();
  return value;
}

Value Value::Number(std::string_view text) {
  if (!IsNumberText(text)) throw Error(ErrorKind::Argument, "JSON_NOT_A_NUMBER:" + std::string(text), "text");
  Value value;
  // A point or an exponent makes it a double: `100` is an integer, `1e2` is not.
  value.data_ = NumberData{std::string(text), text.find_first_of(".eE") != std::string_view::npos};
  return value;
}

bool Value::IsInteger() const {
  const auto* number = std::get_if<NumberData>(&data_);
  return number != nullptr && !number->Double;
}

bool Value::AsBool() const {
  if (const bool* value = std::get_if<bool>(&data_)) return *value;
  WrongKind(*this, "a boolean");
}

const std::string& Value::AsString() const {
  if (const auto* value = std::get_if<std::string>(&data_)) return *value;
  WrongKind(*this, "a string");
}

std::string_view Value::NumberText() const {
  if (const auto* value = std::get_if<NumberData>(&data_)) return value->Text;
  WrongKind(*this, "a number");
}

std::int64_t Value::AsInt64() const { return ParseInteger<std::int64_t>(*this, "a 64-bit integer"); }
std::uint64_t Value::AsUInt64() const {
  return ParseInteger<std::uint64_t>(*this, "an unsigned 64-bit integer");
}

// Integer texts are accepted too and rounded to the nearest double: `9007199254740993` gives
// 9007199254740992. `1e400` is a range error.
double Value::AsDouble() const {
  const std::string_view text = NumberText();
  double result = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw Error(ErrorKind::Overflow, "JSON_NUMBER_RANGE:" + std::string(text) + " does not fit a double");
  }
  return result;
}

const std::vector<Value>& Value::Items() const {
  if (const auto* items = std::get_if<std::vector<Value>>(&data_)) return *items;
  WrongKind(*this, "an array");
}

std::vector<Value>& Value::Items() {
  if (auto* items = std::get_if<std::vector<Value>>(&data_)) return *items;
  WrongKind(*this, "an array");
}

const std::vector<Member>& Value::Members() const {
  if (const auto* members = std::get_if<std::vector<Member>>(&data_)) return *members;
  WrongKind(*this, "an object");
}

std::vector<Member>& Value::Members() {
  if (auto* members = std::get_if<std::vector<Member>>(&data_)) return *members;
  WrongKind(*this, "an object");
}

const Value* Value::Find(std::string_view name) const {
  const std::vector<Member>& members = Members();
  // Searching from the end makes the last of several members with the same name win.
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->Name == name) return &it->Value;
  }
  return nullptr;
}

Value* Value::Find(std::string_view name) { return const_cast<Value*>(std::as_const(*this).Find(name)); }

// The reference returned here, as from Add, holds only until the vector next grows.
Value& Value::Append(Value value) { return Items().emplace_back(std::move(value)); }

// Does not look for an existing member of that name; Set does.
Value& Value::Add(std::string name, Value value) {
  return Members().emplace_back(Member{std::move(name), std::move(value)}).Value;
}

Value& Value::Set(std::string_view name, Value value) {
  // With repeated names only the last is replaced, the one Find returns; the others stay.
  if (Value* existing = Find(name)) return *existing = std::move(value);
  return Add(std::string(name), std::move(value));
}

// Members are compared in order, so objects that differ only in member order are unequal until
// SortMembers has run on both.
bool Value::operator==(const Value& other) const { return data_ == other.data_; }

// Sorts by the bytes of the names at every depth, while array items keep their places. The sort is
// stable, so repeated names keep their order and Find still returns the same one.
void SortMembers(Value& value) {
  if (value.IsArray()) {
    for (Value& item : value.Items()) SortMembers(item);
  } else if (value.IsObject()) {
    std::vector<Member>& members = value.Members();
    std::stable_sort(members.begin(), members.end(),
                     [](const Member& a, const Member& b) { return a.Name < b.Name; });
    for (Member& member : members) SortMembers(member.Value);
  }
}

}  // namespace vuldo::json
