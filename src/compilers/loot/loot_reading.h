// What the loot documents are made of and read from: JSON members taken from the item registry, and the
// executable's tables read by their absolute module offsets.
//
// Every failure is invalid data with a "LOOT_GRAPH_" code, except a member of the wrong JSON kind, which
// raises the JSON tree's own conversion error.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json/value.h"

namespace vuldo::VuldoLootGraphReadingV01 {

// An object of the pairs in order; a name given twice is an argument error.
json::Value O(std::initializer_list<std::pair<std::string_view, json::Value>> pairs);
// An array of the values in order.
json::Value A(std::initializer_list<json::Value> values);
json::Value Ints(std::span<const std::int32_t> values);
json::Value Ints(std::initializer_list<std::int32_t> values);
json::Value Strings(std::span<const std::string> values);

// The member's value; "LOOT_GRAPH_REQUIRED_FIELD_MISSING:" + key when it is absent or null.
const json::Value& Required(const json::Value& object, std::string_view key);
// The member's value, null allowed, but the member must be there (same code).
const json::Value& RequiredNullable(const json::Value& object, std::string_view key);
const std::string& RequiredString(const json::Value& object, std::string_view key);
// A 32-bit integer; another kind, a fraction or a value out of range is the JSON tree's error.
std::int32_t RequiredInt(const json::Value& object, std::string_view key);

// `count` little-endian 16-bit words from `offset`; "LOOT_GRAPH_WORD_TABLE_OUT_OF_RANGE" when they leave
// the data.
std::vector<std::uint16_t> ReadWords(std::span<const std::uint8_t> data, std::int64_t offset,
                                     std::int64_t count);
// One little-endian signed 32-bit integer; "LOOT_GRAPH_INT32_OUT_OF_RANGE" when it leaves the data.
std::int32_t ReadInt32(std::span<const std::uint8_t> data, std::int64_t offset);

// `count` packed zero-terminated strings from `offset`. String i fails with "LOOT_GRAPH_CSTRING_INVALID:" + i
// when it is unterminated, empty or longer than 96 bytes, with "LOOT_GRAPH_CSTRING_ASCII_INVALID:" + i for a
// byte outside 32 to 126; once all are read, two equal strings fail with "LOOT_GRAPH_CSTRING_DUPLICATE".
std::vector<std::string> ReadCStringTable(std::span<const std::uint8_t> data, std::int64_t offset,
                                          std::int32_t count);

// Holds bytes to a length and a digest: owner + "_LENGTH_MISMATCH:" + the actual length, then owner +
// "_SHA256_MISMATCH:" + the actual lower-case digest. An absent length is not checked; an absent digest
// never matches.
void RequireIdentity(std::span<const std::uint8_t> bytes, std::optional<std::int64_t> length,
                     const std::optional<std::string>& digest, std::string_view owner);
// Only the length part of `RequireIdentity`.
void RequireLength(std::span<const std::uint8_t> bytes, std::int64_t length, std::string_view owner);

}  // namespace vuldo::VuldoLootGraphReadingV01
