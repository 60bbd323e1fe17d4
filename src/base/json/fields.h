// Field lists: one list a record drives JSON writing and reading in every form.
//
//   struct VuldoLampStateV01 {
//     std::int32_t OilMinutes = 0;
//     bool Lit = false;
//     std::optional<std::string> Label;
//     bool SourceBashEligible() const;
//   };
//   VULDO_FIELDS(VuldoLampStateV01, OilMinutes, Lit, VULDO_FIELD(Label, json::OmitEmpty), SourceBashEligible)
//
// Place the list after the record, at namespace scope in the record's namespace. A derived record needs a
// list of its own, which may name the members of its base. Members appear in the order of the list, named by
// the form's key case. An entry is a member's name, or `VULDO_FIELD(name, rules...)` with any of:
//   json::Key("own_key")      the member's key in every form, never changed by the key case;
//   json::OmitEmpty           left out when absent, false or zero (an empty text is still written);
//   json::NullKeepsDefault    a `null` in the text keeps the member's default instead of failing;
//   json::Required("CODE")    a text without the member fails with invalid data "CODE:path: key"
//                             (otherwise a missing member keeps its default);
//   json::MayBeMissing        a missing member keeps its default even when the read options want every
//                             member (`ReadOptions::MembersRequired`);
//   json::Form<F>{}           the member is written and read by `F::Get()`, a codec for `F::Type`, the
//                             member's type, instead of its type's own form.
// A const member function without arguments is a computed member: written, and ignored when read. A member
// left out of the list is neither written nor read. A list may hold up to 342 members.
//
// Member types: bool, the integers, float, double, std::string, `SharedText` (a text), enumerations with
// names (`VULDO_ENUM`), records with field lists, `json::Value` (a raw tree), `Guid` (36 lower-case
// characters), `DateTimeOffset` (ISO 8601 with its offset), byte vectors (base64), and optionals, sequences,
// sets and maps of these; a map key is a text, an integer (its decimal text) or an enumeration.
//
// The list only declares: its table is built once, the first time a record of the type is written or read,
// and the work is done by compiled code that all records share (codec.h).
#pragma once

#include <type_traits>

#include "base/json/codec.h"

#define VULDO_FIELDS(Type, ...)                                                                   \
  template <class VuldoFieldsRecord = Type, class VuldoFieldsExact>                               \
  requires std::is_same_v<VuldoFieldsExact, Type>                                                 \
  const ::vuldo::json::RecordInfo& VuldoJsonRecordInfo(const VuldoFieldsExact*) {                 \
    static const ::vuldo::json::FieldInfo fields[] = {                                            \
        VULDO_JSON_FOR_EACH(VULDO_JSON_FIELD_ENTRY, __VA_ARGS__)};                                \
    static const ::vuldo::json::RecordInfo info(#Type, fields, sizeof fields / sizeof fields[0]); \
    return info;                                                                                  \
  }

// One entry of a field list with rules: VULDO_FIELD(Label, json::Key("label"), json::OmitEmpty).
#define VULDO_FIELD(member, ...) (member, __VA_ARGS__)

// The machinery: a plain member name or a parenthesised (member, rules...) becomes one FieldInfo.
#define VULDO_JSON_FIELD_ENTRY(entry) VULDO_JSON_CAT(VULDO_JSON_ENTRY_, VULDO_JSON_IS_PAREN(entry))(entry)
#define VULDO_JSON_ENTRY_0(member) \
  ::vuldo::json::detail::Field<VuldoFieldsRecord, &VuldoFieldsRecord::member>(#member),
#define VULDO_JSON_ENTRY_1(entry) VULDO_JSON_ENTRY_RULES entry
#define VULDO_JSON_ENTRY_RULES(member, ...) \
  ::vuldo::json::detail::Field<VuldoFieldsRecord, &VuldoFieldsRecord::member>(#member, __VA_ARGS__),

#define VULDO_JSON_CAT(a, b) VULDO_JSON_CAT_(a, b)
#define VULDO_JSON_CAT_(a, b) a##b
#define VULDO_JSON_IS_PAREN(x) VULDO_JSON_SECOND(VULDO_JSON_PROBE x, 0, ~)
#define VULDO_JSON_PROBE(...) ~, 1
#define VULDO_JSON_SECOND(...) VULDO_JSON_SECOND_(__VA_ARGS__)
#define VULDO_JSON_SECOND_(a, b, ...) b

// Applies `macro` to each of up to 342 arguments by rescanning a deferred call; a longer list fails to
// compile.
#define VULDO_JSON_FOR_EACH(macro, ...) \
  __VA_OPT__(VULDO_JSON_EXPAND(VULDO_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define VULDO_JSON_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(VULDO_JSON_FOR_EACH_AGAIN VULDO_JSON_PARENS(macro, __VA_ARGS__))
#define VULDO_JSON_FOR_EACH_AGAIN() VULDO_JSON_FOR_EACH_STEP
#define VULDO_JSON_PARENS ()
#define VULDO_JSON_EXPAND(...) \
  VULDO_JSON_EXPAND4(VULDO_JSON_EXPAND4(VULDO_JSON_EXPAND4(VULDO_JSON_EXPAND4(__VA_ARGS__))))
#define VULDO_JSON_EXPAND4(...) \
  VULDO_JSON_EXPAND3(VULDO_JSON_EXPAND3(VULDO_JSON_EXPAND3(VULDO_JSON_EXPAND3(__VA_ARGS__))))
#define VULDO_JSON_EXPAND3(...) \
  VULDO_JSON_EXPAND2(VULDO_JSON_EXPAND2(VULDO_JSON_EXPAND2(VULDO_JSON_EXPAND2(__VA_ARGS__))))
#define VULDO_JSON_EXPAND2(...) \
  VULDO_JSON_EXPAND1(VULDO_JSON_EXPAND1(VULDO_JSON_EXPAND1(VULDO_JSON_EXPAND1(__VA_ARGS__))))
#define VULDO_JSON_EXPAND1(...) __VA_ARGS__
