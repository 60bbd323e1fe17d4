// How values of each C++ type are written and read: the thin, shared layer under field lists.
//
// A `Codec` is a few function pointers for one type. Those of bool, the integers, floats, text, trees, ids,
// times, byte vectors, enumerations and records are compiled once in codec.cpp and record.cpp; the templates
// here only pick one, or add a small loop for optionals, sequences, sets and maps. Callers use
// serialize.h; this header is for field lists and for types that want a codec of their own.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/json/options.h"
#include "base/json/value.h"
#include "base/json/writer.h"

namespace vuldo {
struct Guid;
struct DateTimeOffset;
class SharedText;
class SharedTextList;
}  // namespace vuldo

namespace vuldo::json {

class ReadContext;

struct Codec {
  void (*Write)(Writer& writer, const void* value, const Codec& self);
  void (*Read)(const Value& json, void* value, const Codec& self, ReadContext& context);
  // Absent, false or zero: what `OmitEmpty` leaves out. Null when no value of the type is empty.
  bool (*IsEmpty)(const void* value) = nullptr;
  // The record's or enumeration's table, or the codec of the elements (of the keys, for a map).
  const void* Detail = nullptr;
  // The codec of a map's values.
  const Codec* Second = nullptr;
};

// Field rules (see fields.h).
struct Key {
  constexpr explicit Key(std::string_view name) : Name(name) {}
  std::string_view Name;
};
enum class Rule : std::uint8_t { OmitEmpty = 1, NullKeepsDefault = 2, MayBeMissing = 4 };
inline constexpr Rule OmitEmpty = Rule::OmitEmpty;
inline constexpr Rule NullKeepsDefault = Rule::NullKeepsDefault;
inline constexpr Rule MayBeMissing = Rule::MayBeMissing;
// A member that the text must hold: reading an object without it fails with invalid data "<code>:path: key".
struct Required {
  constexpr explicit Required(std::string_view code) : Code(code) {}
  std::string_view Code;
};
// A member's own form in place of its type's: `F::Type` is the member's type and `F::Get()` the codec.
template <class F>
struct Form {};

struct FieldInfo {
  std::string_view Name;
  std::string_view OwnKey;
  const Codec* Type = nullptr;
  // The member within a record; null for a computed member, which has `Computed` instead.
  void* (*Member)(void* record) = nullptr;
  void (*Computed)(Writer& writer, const void* record) = nullptr;
  std::uint8_t Rules = 0;
  // Set by `Required`: the code of the failure when the text lacks the member.
  std::string_view MissingCode;

  bool Has(Rule rule) const { return (Rules & static_cast<std::uint8_t>(rule)) != 0; }
};

// A record's fields with their keys in every key case, and the lookups that reading needs.
class RecordInfo {
 public:
  RecordInfo(std::string_view type_name, const FieldInfo* fields, std::size_t count);
  ~RecordInfo();
  RecordInfo(const RecordInfo&) = delete;
  RecordInfo& operator=(const RecordInfo&) = delete;

  std::string_view TypeName() const { return type_name_; }
  std::size_t Count() const { return count_; }
  const FieldInfo& Field(std::size_t index) const { return fields_[index]; }
  std::string_view KeyOf(std::size_t index, KeyCase names) const;
  // The key with its quotes when it holds only letters, digits and "_", so that no mode escapes it; else
  // empty.
  std::string_view QuotedKeyOf(std::size_t index, KeyCase names) const;
  // The field whose key in `names` is `key`, or null.
  const FieldInfo* Find(std::string_view key, KeyCase names, bool ignore_case) const;
  // Whether any field is `Required`.
  bool HasRequired() const { return has_required_; }

 private:
  struct Tables;
  std::string_view type_name_;
  const FieldInfo* fields_;
  std::size_t count_;
  bool has_required_ = false;
  std::unique_ptr<Tables> tables_;
};

struct EnumEntry {
  std::string_view Name;
  std::int64_t Number;
};

struct EnumInfo {
  const EnumEntry* Entries;
  std::size_t Count;
  std::uint8_t Size;
  bool Signed;
};

namespace detail {

// Compiled codecs.
template <class T>
const Codec& IntegerCodec();
extern template const Codec& IntegerCodec<signed char>();
extern template const Codec& IntegerCodec<short>();
extern template const Codec& IntegerCodec<int>();
extern template const Codec& IntegerCodec<long>();
extern template const Codec& IntegerCodec<long long>();
extern template const Codec& IntegerCodec<unsigned char>();
extern template const Codec& IntegerCodec<unsigned short>();
extern template const Codec& IntegerCodec<unsigned int>();
extern template const Codec& IntegerCodec<unsigned long>();
extern template const Codec& IntegerCodec<unsigned long long>();
extern const Codec BoolCodec;
extern const Codec FloatCodec;
extern const Codec DoubleCodec;
extern const Codec StringCodec;
extern const Codec SharedTextCodec;
extern const Codec SharedTextListCodec;
extern const Codec TreeCodec;
extern const Codec GuidCodec;
extern const Codec TimeCodec;
extern const Codec BytesCodec;
// Detail is the RecordInfo, or the EnumInfo.
void WriteRecord(Writer& writer, const void* value, const Codec& self);
void ReadRecord(const Value& json, void* value, const Codec& self, ReadContext& context);
void WriteEnum(Writer& writer, const void* value, const Codec& self);
void ReadEnum(const Value& json, void* value, const Codec& self, ReadContext& context);
bool EnumIsEmpty(const void* value, std::size_t size);

// Reading steps shared by the templates; each fails with an invalid-data error naming the path.
const std::vector<Value>& ArrayOf(const Value& json, ReadContext& context);
const std::vector<Member>& ObjectOf(const Value& json, ReadContext& context);
void ReadItem(const Codec& codec, const Value& json, void* value, ReadContext& context, std::size_t index);
void ReadEntry(const Codec& codec, const Value& json, void* value, ReadContext& context,
               std::string_view key);
// A map key from its text: for an integer, its decimal text; for an enumeration, its name or number.
void ReadKey(const Codec& codec, std::string_view key, void* value, ReadContext& context);
// A map key's text, written as a member name.
void WriteKey(Writer& writer, const Codec& codec, const void* key);
[[noreturn]] void FailLength(ReadContext& context, std::size_t expected, std::size_t found);

template <class T>
concept Described = requires {
  VuldoJsonRecordInfo(static_cast<const T*>(nullptr));
};
template <class T>
concept OptionalLike = requires(T t) {
  typename T::value_type;
  { t.has_value() } -> std::same_as<bool>;
  t.reset();
  t.emplace();
  *t;
};
template <class T>
concept MapLike = requires(T t) {
  typename T::key_type;
  typename T::mapped_type;
  t.begin();
  t.end();
  t.clear();
};
template <class T>
concept SetLike = !MapLike<T> && requires(T t, typename T::value_type v) {
  typename T::key_type;
  t.begin();
  t.end();
  t.clear();
  t.insert(std::move(v));
};
template <class T>
concept SequenceLike = !MapLike<T> && !SetLike<T> && requires(T t) {
  typename T::value_type;
  t.begin();
  t.end();
  t.clear();
  t.emplace_back();
};
template <class T>
concept FixedArray = requires(T t) {
  typename T::value_type;
  std::tuple_size<T>::value;
  t.data();
};

template <class T>
const Codec& CodecOf();

template <class T>
struct OptionalCodec {
  using Element = typename T::value_type;
  static void Write(Writer& writer, const void* value, const Codec& self) {
    const T& optional = *static_cast<const T*>(value);
    if (!optional.has_value()) return writer.Null();
    const Codec& element = *static_cast<const Codec*>(self.Detail);
    element.Write(writer, &*optional, element);
  }
  static void Read(const Value& json, void* value, const Codec& self, ReadContext& context) {
    T& optional = *static_cast<T*>(value);
    if (json.IsNull()) return optional.reset();
    const Codec& element = *static_cast<const Codec*>(self.Detail);
    element.Read(json, &optional.emplace(), element, context);
  }
  static bool IsEmpty(const void* value) { return !static_cast<const T*>(value)->has_value(); }
  static const Codec& Get() {
    static const Codec codec{&Write, &Read, &IsEmpty, &CodecOf<Element>()};
    return codec;
  }
};

// Sequences, fixed arrays and sets: their elements as one array.
template <class T>
void WriteElements(Writer& writer, const void* value, const Codec& self) {
  const Codec& element = *static_cast<const Codec*>(self.Detail);
  writer.BeginArray();
  for (const typename T::value_type& item : *static_cast<const T*>(value))
    element.Write(writer, &item, element);
  writer.EndArray();
}

template <class T>
struct SequenceCodec {
  using Element = typename T::value_type;
  static void Read(const Value& json, void* value, const Codec& self, ReadContext& context) {
    const Codec& element = *static_cast<const Codec*>(self.Detail);
    const std::vector<Value>& items = ArrayOf(json, context);
    T& sequence = *static_cast<T*>(value);
    sequence.clear();
    if constexpr (requires { sequence.reserve(items.size()); }) sequence.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
      ReadItem(element, items[i], &sequence.emplace_back(), context, i);
  }
  static const Codec& Get() {
    static const Codec codec{&WriteElements<T>, &Read, nullptr, &CodecOf<Element>()};
    return codec;
  }
};

template <class T>
struct FixedArrayCodec {
  using Element = typename T::value_type;
  static constexpr std::size_t Length = std::tuple_size<T>::value;
  static void Read(const Value& json, void* value, const Codec& self, ReadContext& context) {
    const Codec& element = *static_cast<const Codec*>(self.Detail);
    const std::vector<Value>& items = ArrayOf(json, context);
    if (items.size() != Length) FailLength(context, Length, items.size());
    T& array = *static_cast<T*>(value);
    for (std::size_t i = 0; i < Length; ++i) ReadItem(element, items[i], &array[i], context, i);
  }
  static const Codec& Get() {
    static const Codec codec{&WriteElements<T>, &Read, nullptr, &CodecOf<Element>()};
    return codec;
  }
};

template <class T>
struct SetCodec {
  using Element = typename T::value_type;
  static void Read(const Value& json, void* value, const Codec& self, ReadContext& context) {
    const Codec& element = *static_cast<const Codec*>(self.Detail);
    const std::vector<Value>& items = ArrayOf(json, context);
    T& set = *static_cast<T*>(value);
    set.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
      Element item{};
      ReadItem(element, items[i], &item, context, i);
      set.insert(std::move(item));
    }
  }
  static const Codec& Get() {
    static const Codec codec{&WriteElements<T>, &Read, nullptr, &CodecOf<Element>()};
    return codec;
  }
};

template <class T>
struct MapCodec {
  using K = typename T::key_type;
  using V = typename T::mapped_type;
  static void Write(Writer& writer, const void* value, const Codec& self) {
    const Codec& key = *static_cast<const Codec*>(self.Detail);
    writer.BeginObject();
    for (const auto& [k, v] : *static_cast<const T*>(value)) {
      WriteKey(writer, key, &k);
      self.Second->Write(writer, &v, *self.Second);
    }
    writer.EndObject();
  }
  static void Read(const Value& json, void* value, const Codec& self, ReadContext& context) {
    const Codec& key_codec = *static_cast<const Codec*>(self.Detail);
    T& map = *static_cast<T*>(value);
    map.clear();
    for (const Member& member : ObjectOf(json, context)) {
      K key{};
      ReadKey(key_codec, member.Name, &key, context);
      V item{};
      ReadEntry(*self.Second, member.Value, &item, context, member.Name);
      map.insert_or_assign(std::move(key), std::move(item));
    }
  }
  static const Codec& Get() {
    static const Codec codec{&Write, &Read, nullptr, &CodecOf<K>(), &CodecOf<V>()};
    return codec;
  }
};

template <class T>
struct RecordCodec {
  static const Codec& Get() {
    static const Codec codec{&WriteRecord, &ReadRecord, nullptr,
                             &VuldoJsonRecordInfo(static_cast<const T*>(nullptr))};
    return codec;
  }
};

template <class T>
struct EnumCodec {
  static bool IsEmpty(const void* value) { return EnumIsEmpty(value, sizeof(T)); }
  static const Codec& Get() {
    static constexpr auto& table = kEnumTable<T>;
    static const auto entries = [] {
      std::array<EnumEntry, table.Names.size()> entries{};
      for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = {table.Names[i], static_cast<std::int64_t>(table.Values[i])};
      }
      return entries;
    }();
    static const EnumInfo info{entries.data(), entries.size(), sizeof(T),
                               std::is_signed_v<std::underlying_type_t<T>>};
    static const Codec codec{&WriteEnum, &ReadEnum, &IsEmpty, &info};
    return codec;
  }
};

template <class T>
const Codec& CodecOf() {
  if constexpr (std::is_same_v<T, bool>) {
    return BoolCodec;
  } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, char>) {
    return IntegerCodec<T>();
  } else if constexpr (std::is_same_v<T, float>) {
    return FloatCodec;
  } else if constexpr (std::is_same_v<T, double>) {
    return DoubleCodec;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return StringCodec;
  } else if constexpr (std::is_same_v<T, SharedText>) {
    return SharedTextCodec;
  } else if constexpr (std::is_same_v<T, SharedTextList>) {
    return SharedTextListCodec;
  } else if constexpr (std::is_same_v<T, Value>) {
    return TreeCodec;
  } else if constexpr (std::is_same_v<T, Guid>) {
    return GuidCodec;
  } else if constexpr (std::is_same_v<T, DateTimeOffset>) {
    return TimeCodec;
  } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
    return BytesCodec;
  } else if constexpr (::vuldo::NamedEnum<T>) {
    return EnumCodec<T>::Get();
  } else if constexpr (Described<T>) {
    return RecordCodec<T>::Get();
  } else if constexpr (OptionalLike<T>) {
    return OptionalCodec<T>::Get();
  } else if constexpr (MapLike<T>) {
    return MapCodec<T>::Get();
  } else if constexpr (SetLike<T>) {
    return SetCodec<T>::Get();
  } else if constexpr (SequenceLike<T>) {
    return SequenceCodec<T>::Get();
  } else if constexpr (FixedArray<T>) {
    return FixedArrayCodec<T>::Get();
  } else {
    static_assert(sizeof(T) == 0,
                  "this type has no JSON form: give it a field list or an enumeration's names");
  }
}

template <class P>
struct MemberTraits;
template <class C, class M>
struct MemberTraits<M C::*> {
  using Type = M;
};

// Through the record's own type, so that a member of a base is found at its place in the record.
template <class R, auto P>
void* MemberOf(void* record) {
  return &(static_cast<R*>(record)->*P);
}

template <class R, auto P>
void WriteComputed(Writer& writer, const void* record) {
  // A reference when the member returns one: a computed list that repeats another is not copied.
  const auto& value = (static_cast<const R*>(record)->*P)();
  const Codec& codec = CodecOf<std::remove_cvref_t<decltype(value)>>();
  codec.Write(writer, &value, codec);
}

constexpr void AddRule(FieldInfo& info, Key key) { info.OwnKey = key.Name; }
constexpr void AddRule(FieldInfo& info, Rule rule) { info.Rules |= static_cast<std::uint8_t>(rule); }
constexpr void AddRule(FieldInfo& info, Required required) { info.MissingCode = required.Code; }
template <class F>
void AddRule(FieldInfo& info, Form<F>) {
  info.Type = &F::Get();
}

// Whether a rule fits a member of type M: a form only a member of its own type.
template <class M, class R>
inline constexpr bool kRuleFits = true;
template <class M, class F>
inline constexpr bool kRuleFits<M, Form<F>> = std::is_same_v<M, typename F::Type>;
template <class R>
inline constexpr bool kIsForm = false;
template <class F>
inline constexpr bool kIsForm<Form<F>> = true;

template <class R, auto P, class... Rules>
FieldInfo Field(std::string_view name, Rules... rules) {
  FieldInfo info;
  info.Name = name;
  if constexpr (std::is_member_function_pointer_v<decltype(P)>) {
    info.Computed = &WriteComputed<R, P>;
  } else {
    using Member = typename MemberTraits<decltype(P)>::Type;
    static_assert((kRuleFits<Member, Rules> && ...), "a form for a member of another type");
    // A member with a form of its own needs no codec of its type.
    if constexpr (!(kIsForm<Rules> || ...)) info.Type = &CodecOf<Member>();
    info.Member = &MemberOf<R, P>;
  }
  (AddRule(info, rules), ...);
  return info;
}

}  // namespace detail
}  // namespace vuldo::json
