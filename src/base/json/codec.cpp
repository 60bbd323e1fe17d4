/*
 * Converts between JSON and C++ values through `Codec` tables, each holding a write function, a
 * read function and, for some types, an emptiness test and a `Detail` pointer. Values pass as
 * `void*`, so a codec must be paired with an object of exactly its type. A reader checks the JSON
 * kind, parses, and only then stores; a failure goes through `ReadContext::Fail`, which throws
 * with the path to the value. The helpers for items, entries and keys keep that path up to date
 * around each nested read.
 */
#include "base/json/codec.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "base/error.h"
#include "base/ids/guid.h"
#include "base/json/read_context.h"
#include "base/text/base64.h"
#include "base/text/case.h"
#include "base/text/shared_text.h"
#include "base/text/shared_text_list.h"
#include "base/time/ticks.h"

namespace vuldo::json {

// Builds the code, the path and the detail into one message. Member `actors`, index 3 and member
// `name` give "CODE:actors[3].name: detail"; with an empty path the result is "CODE:detail". The
// checks on the last character put a dot only between steps, and leave out the second colon when
// there is no path.
void ReadContext::Fail(std::string_view code, std::string_view detail) const {
  std::string message(code);
  message += ':';
  for (const Step& step : path_) {
    if (step.IsIndex) {
      message += '[';
      message += std::to_string(step.Index);
      message += ']';
    } else {
      if (message.back() != ':') message += '.';
      message += step.Name;
    }
  }
  if (message.back() != ':') message += ": ";
  message += detail;
  throw Error(ErrorKind::InvalidData, std::move(message));
}

void ReadContext::Expect(const Value& json, Value::Kind kind) const {
  if (json.GetKind() == kind) [[likely]]
    return;
  // Null gets a code of its own, so that it can be told from a value of another kind.
  Fail(json.IsNull() ? "JSON_NULL" : "JSON_WRONG_TYPE",
       "expected " + std::string(KindName(kind)) + ", found " + std::string(KindName(json.GetKind())));
}

namespace detail {
namespace {

// The integer in a number token without fraction or exponent that fits [min, max].
template <class Wide>
Wide ReadInteger(const Value& json, ReadContext& context, Wide min, Wide max) {
  context.Expect(json, Value::Kind::Number);
  const std::string_view text = json.NumberText();
  if (!json.IsInteger()) context.Fail("JSON_NOT_INTEGER", "expected an integer, found " + std::string(text));
  Wide value{};
  // `from_chars` ignores the locale and reports overflow as an error. For an unsigned type it
  // takes no minus sign, so "-1" also ends in the range error below.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    context.Fail("JSON_INTEGER_RANGE",
                 std::string(text) + " is outside " + std::to_string(min) + " to " + std::to_string(max));
  }
  return value;
}

// Parses straight into `F`: going through double first could round a float twice. A token too
// large for the type, such as 1e39 for a float, is refused and does not become infinity.
template <class F>
F ReadFloating(const Value& json, ReadContext& context) {
  context.Expect(json, Value::Kind::Number);
  const std::string_view text = json.NumberText();
  F value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    context.Fail("JSON_NUMBER_RANGE",
                 std::string(text) + " does not fit a " + (sizeof(F) == 4 ? "32-bit float" : "double"));
  }
  return value;
}

// Signed and unsigned types take separate writer calls, so that the upper half of the unsigned
// 64-bit range does not turn negative.
template <class T>
void WriteInteger(Writer& writer, const void* value, const Codec&) {
  const T number = *static_cast<const T*>(value);
  if constexpr (std::is_signed_v<T>) {
    writer.Int(number);
  } else {
    writer.UInt(number);
  }
}

// Parses in 64 bits and checks against the limits of `T` before narrowing, so the outer cast loses
// nothing. For an unsigned char, 300 parses but exceeds 255 and is refused; it does not wrap to
// 44.
template <class T>
void ReadIntegerInto(const Value& json, void* value, const Codec&, ReadContext& context) {
  using Wide = std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>;
  *static_cast<T*>(value) = static_cast<T>(
      ReadInteger<Wide>(json, context, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

template <class T>
bool IsZero(const void* value) {
  return *static_cast<const T*>(value) == T{};
}

void WriteBool(Writer& writer, const void* value, const Codec&) {
  writer.Bool(*static_cast<const bool*>(value));
}
void ReadBool(const Value& json, void* value, const Codec&, ReadContext& context) {
  context.Expect(json, Value::Kind::Bool);
  *static_cast<bool*>(value) = json.AsBool();
}

void WriteFloat(Writer& writer, const void* value, const Codec&) {
  writer.Float(*static_cast<const float*>(value));
}
void ReadFloat(const Value& json, void* value, const Codec&, ReadContext& context) {
  *static_cast<float*>(value) = ReadFloating<float>(json, context);
}

void WriteDouble(Writer& writer, const void* value, const Codec&) {
  writer.Double(*static_cast<const double*>(value));
}
void ReadDouble(const Value& json, void* value, const Codec&, ReadContext& context) {
  *static_cast<double*>(value) = ReadFloating<double>(json, context);
}

void WriteString(Writer& writer, const void* value, const Codec&) {
  writer.String(*static_cast<const std::string*>(value));
}
void ReadString(const Value& json, void* value, const Codec&, ReadContext& context) {
  // Must come before `Expect`, which would refuse the null.
  if (json.IsNull() && context.Options().NullTextsEmpty) return static_cast<std::string*>(value)->clear();
  context.Expect(json, Value::Kind::String);
  *static_cast<std::string*>(value) = json.AsString();
}

void WriteSharedText(Writer& writer, const void* value, const Codec&) {
  writer.String(static_cast<const SharedText*>(value)->View());
}
void ReadSharedText(const Value& json, void* value, const Codec&, ReadContext& context) {
  context.Expect(json, Value::Kind::String);
  *static_cast<SharedText*>(value) = SharedText(json.AsString());
}

// `Detail` holds the codec of the elements. The texts are gathered in a local vector and the
// target is assigned last, so an element that fails leaves the old list in place.
void ReadSharedTextList(const Value& json, void* value, const Codec& self, ReadContext& context) {
  const Codec& element = *static_cast<const Codec*>(self.Detail);
  const std::vector<Value>& items = ArrayOf(json, context);
  std::vector<SharedText> texts(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) ReadItem(element, items[i], &texts[i], context, i);
  *static_cast<SharedTextList*>(value) = SharedTextList(texts);
}

void WriteTree(Writer& writer, const void* value, const Codec&) {
  writer.Tree(*static_cast<const Value*>(value));
}
// No kind check: a tree may hold any JSON value, null included.
void ReadTree(const Value& json, void* value, const Codec&, ReadContext& context) {
  *static_cast<Value*>(value) = context.Whole(json);
}

void WriteGuid(Writer& writer, const void* value, const Codec&) {
  writer.String(static_cast<const Guid*>(value)->ToString());
}
void ReadGuid(const Value& json, void* value, const Codec&, ReadContext& context) {
  context.Expect(json, Value::Kind::String);
  const std::optional<Guid> id = Guid::TryParse(json.AsString());
  // `Fail` throws, so the dereference below is reached only with a parsed id.
  if (!id) context.Fail("JSON_BAD_GUID", "not an id: " + json.AsString());
  *static_cast<Guid*>(value) = *id;
}
bool GuidIsEmpty(const void* value) { return static_cast<const Guid*>(value)->IsEmpty(); }

void WriteTime(Writer& writer, const void* value, const Codec&) {
  writer.String(FormatIso8601(*static_cast<const DateTimeOffset*>(value)));
}
void ReadTime(const Value& json, void* value, const Codec&, ReadContext& context) {
  context.Expect(json, Value::Kind::String);
  const std::optional<DateTimeOffset> time = TryParseIso8601(json.AsString());
  if (!time) context.Fail("JSON_BAD_TIME", "not an ISO 8601 time with offset: " + json.AsString());
  *static_cast<DateTimeOffset*>(value) = *time;
}

void WriteBytes(Writer& writer, const void* value, const Codec&) {
  writer.String(ToBase64(*static_cast<const std::vector<std::uint8_t>*>(value)));
}
void ReadBytes(const Value& json, void* value, const Codec&, ReadContext& context) {
  context.Expect(json, Value::Kind::String);
  std::optional<std::vector<std::uint8_t>> bytes = TryParseBase64(json.AsString());
  if (!bytes) context.Fail("JSON_BAD_BASE64", "not base64");
  *static_cast<std::vector<std::uint8_t>*>(value) = std::move(*bytes);
}

std::int64_t LoadEnum(const void* value, const EnumInfo& info) {
  switch (info.Size) {
    case 1:
      // The byte is widened by its own signedness: 0xFF gives -1 when signed and 255 when not.
      return info.Signed ? *static_cast<const std::int8_t*>(value) : *static_cast<const std::uint8_t*>(value);
    case 2:
      return info.Signed ? *static_cast<const std::int16_t*>(value)
                         : *static_cast<const std::uint16_t*>(value);
    case 4:
      return info.Signed ? *static_cast<const std::int32_t*>(value)
                         : *static_cast<const std::uint32_t*>(value);
    default:
      return *static_cast<const std::int64_t*>(value);
  }
}

// Only the width matters here, not the sign, since narrowing keeps the low bits: -1 in one byte is
// 0xFF either way.
void StoreEnum(void* value, const EnumInfo& info, std::int64_t number) {
  switch (info.Size) {
    case 1:
      return static_cast<void>(*static_cast<std::uint8_t*>(value) = static_cast<std::uint8_t>(number));
    case 2:
      return static_cast<void>(*static_cast<std::uint16_t*>(value) = static_cast<std::uint16_t>(number));
    case 4:
      return static_cast<void>(*static_cast<std::uint32_t*>(value) = static_cast<std::uint32_t>(number));
    default:
      *static_cast<std::int64_t*>(value) = number;
  }
}

// Searches in table order, so the first match wins if names differ only by case and `ignore_case`
// is set.
const EnumEntry* FindEnumName(const EnumInfo& info, std::string_view name, bool ignore_case) {
  for (std::size_t i = 0; i < info.Count; ++i) {
    const EnumEntry& entry = info.Entries[i];
    if (ignore_case ? EqualsIgnoreCase(entry.Name, name) : entry.Name == name) return &entry;
  }
  return nullptr;
}

// When several names share a number, the earliest entry is found, and that is the name `WriteEnum`
// writes.
const EnumEntry* FindEnumNumber(const EnumInfo& info, std::int64_t number) {
  for (std::size_t i = 0; i < info.Count; ++i) {
    if (info.Entries[i].Number == number) return &info.Entries[i];
  }
  return nullptr;
}

// An enumeration from a name, or from a number that is one of its values.
std::int64_t ReadEnumValue(const Value& json, const EnumInfo& info, ReadContext& context) {
  if (json.IsString()) {
    const EnumEntry* entry = FindEnumName(info, json.AsString(), context.Options().IgnoreCase);
    if (entry == nullptr) context.Fail("JSON_UNKNOWN_ENUM", json.AsString() + " is not one of its names");
    return entry->Number;
  }
  // Neither text nor number, so this call always throws, reporting that a string was expected.
  if (!json.IsNumber()) context.Expect(json, Value::Kind::String);
  // The full 64-bit range is allowed at this point; the table lookup that follows does the
  // narrowing.
  const std::int64_t number = ReadInteger<std::int64_t>(
      json, context, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
  // Only listed numbers pass. With entries 1 and 2, a 3 made by combining them is refused unless
  // it has an entry too.
  if (FindEnumNumber(info, number) == nullptr) {
    context.Fail("JSON_UNKNOWN_ENUM", std::to_string(number) + " is not one of its values");
  }
  return number;
}

}  // namespace

template <class T>
const Codec& IntegerCodec() {
  // One codec for each type, built on first use and alive until the program ends, so callers may
  // keep the reference.
  static const Codec codec{&WriteInteger<T>, &ReadIntegerInto<T>, &IsZero<T>};
  return codec;
}
// The template's body is visible only here, so each integer type used elsewhere needs its
// instantiation in this list, or linking fails. The list names built-in types because the
// fixed-width names are aliases of some of them, and naming both would instantiate one type twice.
template const Codec& IntegerCodec<signed char>();
template const Codec& IntegerCodec<short>();
template const Codec& IntegerCodec<int>();
template const Codec& IntegerCodec<long>();
template const Codec& IntegerCodec<long long>();
template const Codec& IntegerCodec<unsigned char>();
template const Codec& IntegerCodec<unsigned short>();
template const Codec& IntegerCodec<unsigned int>();
template const Codec& IntegerCodec<unsigned long>();
template const Codec& IntegerCodec<unsigned long long>();

const Codec BoolCodec{&WriteBool, &ReadBool, &IsZero<bool>};
const Codec FloatCodec{&WriteFloat, &ReadFloat, &IsZero<float>};
const Codec DoubleCodec{&WriteDouble, &ReadDouble, &IsZero<double>};
// `ReadKey` and `WriteKey` recognise text keys by the address of this object, so a copy of it
// would not be treated as a text codec.
const Codec StringCodec{&WriteString, &ReadString};
const Codec SharedTextCodec{&WriteSharedText, &ReadSharedText};
// The last field reaches `ReadSharedTextList` as `self.Detail` and must point to a codec for
// `SharedText`.
const Codec SharedTextListCodec{&WriteElements<SharedTextList>, &ReadSharedTextList, nullptr,
                                &SharedTextCodec};
const Codec TreeCodec{&WriteTree, &ReadTree,
                      [](const void* value) { return static_cast<const Value*>(value)->IsNull(); }};
const Codec GuidCodec{&WriteGuid, &ReadGuid, &GuidIsEmpty};
const Codec TimeCodec{&WriteTime, &ReadTime};
const Codec BytesCodec{&WriteBytes, &ReadBytes};

// In the `Names` form a number without an entry falls through and is written as a number.
void WriteEnum(Writer& writer, const void* value, const Codec& self) {
  const auto& info = *static_cast<const EnumInfo*>(self.Detail);
  const std::int64_t number = LoadEnum(value, info);
  if (writer.Options().Enums == EnumForm::Names) {
    if (const EnumEntry* entry = FindEnumNumber(info, number)) return writer.String(entry->Name);
  }
  writer.Int(number);
}

void ReadEnum(const Value& json, void* value, const Codec& self, ReadContext& context) {
  const auto& info = *static_cast<const EnumInfo*>(self.Detail);
  // The value is read and checked before anything is stored, so a refused one leaves the target as
  // it was.
  StoreEnum(value, info, ReadEnumValue(json, info, context));
}

// Compares raw bytes, so it needs no knowledge of the enumeration's type. `size` must not exceed
// the 8 bytes of `zero`.
bool EnumIsEmpty(const void* value, std::size_t size) {
  static constexpr char zero[8] = {};
  return std::memcmp(value, zero, size) == 0;
}

const std::vector<Value>& ArrayOf(const Value& json, ReadContext& context) {
  // The kind is checked first, so null or an object fails here with its path before its items are
  // asked for.
  context.Expect(json, Value::Kind::Array);
  return context.Items(json);
}

const std::vector<Member>& ObjectOf(const Value& json, ReadContext& context) {
  context.Expect(json, Value::Kind::Object);
  return context.Members(json);
}

// The index is entered before the read so that a failure inside names the element. It must be left
// afterwards, or later siblings would be reported as lying beneath this one.
void ReadItem(const Codec& codec, const Value& json, void* value, ReadContext& context, std::size_t index) {
  context.EnterIndex(index);
  codec.Read(json, value, codec, context);
  context.Leave();
}

void ReadEntry(const Codec& codec, const Value& json, void* value, ReadContext& context,
               std::string_view key) {
  context.EnterMember(key);
  codec.Read(json, value, codec, context);
  context.Leave();
}

// JSON keys are always text, so this turns a key into the value its codec expects. Text keys are
// taken as they are, enumeration names are passed on as strings, and the rest are parsed as
// numbers: "12" reaches an integer codec as the number 12. For an enumeration the first character
// decides, a digit or a minus sign meaning a number.
void ReadKey(const Codec& codec, std::string_view key, void* value, ReadContext& context) {
  context.EnterMember(key);
  if (&codec == &StringCodec) {
    *static_cast<std::string*>(value) = key;
  } else if (codec.Read == &ReadEnum && !key.empty() && (key[0] < '0' || key[0] > '9') && key[0] != '-') {
    codec.Read(Value(key), value, codec, context);
  } else {
    // An integer key, or an enumeration by number: the text must be a whole JSON integer.
    Value number;
    // An error raised by `Value::Number` knows nothing of the path, so it is replaced by one from
    // `Fail`, which includes the key entered above.
    try {
      number = Value::Number(key);
    } catch (const Error&) {
      context.Fail("JSON_BAD_KEY", "expected an integer key");
    }
    // The codec's own checks still apply, so a key outside the type's range or the enumeration's
    // values is refused.
    codec.Read(number, value, codec, context);
  }
  context.Leave();
}

void WriteKey(Writer& writer, const Codec& codec, const void* key) {
  if (&codec == &StringCodec) return writer.Name(*static_cast<const std::string*>(key));
  // Integers and enumerations: the text the value itself would have, without quotes.
  thread_local std::string text;
  // The buffer is kept for each thread and still holds the previous key.
  text.clear();
  StringSink sink(text);
  // Takes over the outer writer's enumeration form, so keys and values are spelled alike.
  // Indentation and a final line feed are off because they would become part of the name.
  Writer key_writer(sink,
                    WriteOptions{.Indented = false, .Enums = writer.Options().Enums, .LineFeedAtEnd = false});
  codec.Write(key_writer, key, codec);
  key_writer.Finish();
  std::string_view name = text;
  // An enumeration name arrives quoted and a number does not: "Red" with its quotes is 5
  // characters, and `substr(1, 3)` leaves the bare name, while 12 stays whole. The quotes must go
  // because `Name` is given the bare text, as it is for string keys.
  if (name.size() >= 2 && name.front() == '"') name = name.substr(1, name.size() - 2);
  writer.Name(name);
}

// Shared failure for a JSON array whose element count differs from the one required; it does not
// return, as `Fail` throws.
void FailLength(ReadContext& context, std::size_t expected, std::size_t found) {
  context.Fail("JSON_WRONG_LENGTH",
               "expected " + std::to_string(expected) + " elements, found " + std::to_string(found));
}

}  // namespace detail
}  // namespace vuldo::json
