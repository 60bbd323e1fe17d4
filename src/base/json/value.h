// The JSON tree: a document as parsed, or built to be written.
//
// An object keeps its members in order, repeated names included; `Find` gives the last of a name. A number
// keeps its text, so parsing and writing again gives the same bytes, and an integer (a number without
// fraction or exponent) stays apart from a double. `null` is a value; an absent member is simply not there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vuldo::json {

struct Member;

class Value {
 public:
  enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool value) : data_(value) {}
  Value(int value) : Value(std::int64_t{value}) {}
  Value(unsigned value) : Value(std::uint64_t{value}) {}
  Value(std::int64_t value);
  Value(std::uint64_t value);
  // NaN and infinity raise an invalid-operation error.
  Value(double value);
  Value(std::string text) : data_(std::move(text)) {}
  Value(std::string_view text) : data_(std::string(text)) {}
  Value(const char* text) : data_(std::string(text)) {}

  static Value EmptyArray();
  static Value EmptyObject();
  // A number from its JSON text, written back unchanged; an argument error when it is not a JSON number.
  static Value Number(std::string_view text);

  Kind GetKind() const { return static_cast<Kind>(data_.index()); }
  bool IsNull() const { return GetKind() == Kind::Null; }
  bool IsBool() const { return GetKind() == Kind::Bool; }
  bool IsNumber() const { return GetKind() == Kind::Number; }
  bool IsString() const { return GetKind() == Kind::String; }
  bool IsArray() const { return GetKind() == Kind::Array; }
  bool IsObject() const { return GetKind() == Kind::Object; }
  // A number parsed without fraction or exponent, or made from an integer; a double made in code is no
  // integer, even when whole.
  bool IsInteger() const;

  // Each raises an invalid-operation error on a value of another kind; the number readers also when the value
  // does not fit, and the integer readers for a fraction or an exponent, so `3.0` is no integer.
  bool AsBool() const;
  const std::string& AsString() const;
  std::string_view NumberText() const;
  std::int64_t AsInt64() const;
  std::uint64_t AsUInt64() const;
  double AsDouble() const;

  const std::vector<Value>& Items() const;
  std::vector<Value>& Items();
  const std::vector<Member>& Members() const;
  std::vector<Member>& Members();

  // The last member named `name`, or null when there is none.
  const Value* Find(std::string_view name) const;
  Value* Find(std::string_view name);
  // Appends an element to an array.
  Value& Append(Value value);
  // Appends a member to an object, even one whose name is already there.
  Value& Add(std::string name, Value value);
  // Replaces the value of the last member named `name`, or appends it.
  Value& Set(std::string_view name, Value value);

  // Same kinds, same number texts, same members in the same order.
  bool operator==(const Value& other) const;

 private:
  struct NumberData {
    std::string Text;
    // Made from a double, or parsed with a fraction or an exponent.
    bool Double = false;
    bool operator==(const NumberData&) const = default;
  };

  std::variant<std::monostate, bool, NumberData, std::string, std::vector<Value>, std::vector<Member>> data_;
};

struct Member {
  std::string Name;
  json::Value Value;

  bool operator==(const Member&) const = default;
};

// The code of the invalid-data error for a member that an object lacks: "JSON_MEMBER_MISSING:path: key", or
// "JSON_MEMBER_MISSING:key" for a member of the document's root.
inline constexpr std::string_view MemberMissing = "JSON_MEMBER_MISSING";

// The last member of `object` named `key`; an invalid-data error "JSON_MEMBER_MISSING:key" when there is
// none, and "JSON_WRONG_TYPE:key: expected an object, found ..." when `object` is no object.
const Value& RequireMember(const Value& object, std::string_view key);

// "a string", "an object"...: how messages name a kind.
std::string_view KindName(Value::Kind kind);

// Sorts the members of every object in the tree by the bytes of their names, keeping the order of equal names
// and of array elements.
void SortMembers(Value& value);

}  // namespace vuldo::json
