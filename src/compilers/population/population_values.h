// The writer of the population documents and the small routines that every population builder shares.
//
// The documents are JSON trees written indented, every object's members sorted by name at every level, and a
// double made in code always with a point: 3.0, 0.0 and -20.0 stay doubles, while an integer 3 is "3" and a
// number read from the package is written as it was read. Registries share one envelope: `records` sorted by
// `stable_id`, `registry_id`, `registry_version` and `source_provenance`. The member readers take the members
// of the starting dungeon's package; the table readers read the unpacked executable. Every failure is
// invalid data with a "POPULATION_" code, but `U16` and `ReadWords`, which give an argument-out-of-range
// error past the end of the bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.h"
#include "source/archive/source_file.h"

namespace vuldo::VuldoInProcessPopulationGraphCompilerV01 {

// The bytes of one document. A tree holds only values that the writer knows, so no value kind is refused.
VuldoBytes Pretty(const json::Value& document);

// The standard registry: `registry_id`, `registry_version`, `source_provenance` and the rows sorted by
// `stable_id` (ordinal, stable; a row without it "POPULATION_STRING_MISSING:stable_id").
json::Value Registry(std::string_view registry_id, std::vector<json::Value> rows,
                     const std::vector<std::string>& sources, std::string_view version = "V01");
// The object's `stable_id`, read as by `RequireString`.
std::string StableId(const json::Value& record);
json::Value Strings(const std::vector<std::string>& texts);

// Fails with `code` unless the node is there and of the kind.
const json::Value& RequireObject(const json::Value* node, std::string_view code);
const json::Value& RequireArray(const json::Value* node, std::string_view code);

// "POPULATION_STRING_MISSING:" + name for an absent or null member; a member of another kind fails as the
// JSON tree does.
std::string RequireString(const json::Value& object, std::string_view name);
// A whole number that fits 32 bits; "POPULATION_INTEGER_MISSING:" or "POPULATION_INTEGER_INVALID:" + name.
std::int32_t RequireInt(const json::Value& object, std::string_view name);
// Any number; "POPULATION_NUMBER_MISSING:" or "POPULATION_NUMBER_INVALID:" + name.
double RequireDouble(const json::Value& object, std::string_view name);
// A number v with 0 <= v < 1; "POPULATION_SUBCELL_INVALID:" + name otherwise.
double RequireFiniteUnit(const json::Value& object, std::string_view name);
// `x` and `y`, the anchor's `subcell_x` and `subcell_y` as doubles.
json::Value Subcell(const json::Value& anchor);

// The authority with "; " and the clause after it, unless one of its ";"-separated parts, trimmed, is the
// clause already. "POPULATION_ANCHOR_AUTHORITY_MISSING" for a blank authority.
std::string ExtendAuthority(std::string_view authority, std::string_view clause);
// Lower case, the runs of characters other than a-z and 0-9 made one "_" between the kept runs: "Iron--2 "
// gives "iron_2"; a text without letters or digits gives "".
std::string Slug(std::string_view text);
// The value in 256ths: an integer when whole (768 gives 3), else a double (384 gives 1.5).
json::Value NumberFromFixed256(std::uint16_t value);
// The default body token of a class code: "mag" with bit 0x20, else "mnk" for 76, "bar" for 15, "una".
std::string DefaultHumanoidToken(std::int32_t class_code);

// A copy of `count` bytes from `offset`; "POPULATION_SLICE_OUT_OF_RANGE" unless they lie inside.
std::vector<std::uint8_t> Slice(std::span<const std::uint8_t> bytes, std::int64_t offset, std::int64_t count);
std::uint16_t U16(std::span<const std::uint8_t> bytes, std::int64_t offset);
std::vector<std::uint16_t> ReadWords(std::span<const std::uint8_t> bytes, std::int64_t offset,
                                     std::int32_t count);
// `count` packed zero-ended strings from `offset`, each non-empty printable ASCII of any length, repeats
// allowed. "POPULATION_CSTRING_INVALID:" + offset for an empty or unterminated one,
// "POPULATION_CSTRING_NONASCII:" + offset for another byte; the offset is the table's own.
std::vector<std::string> ReadCStrings(std::span<const std::uint8_t> bytes, std::int64_t offset,
                                      std::int32_t count);

}  // namespace vuldo::VuldoInProcessPopulationGraphCompilerV01
