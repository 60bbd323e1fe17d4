/*
 * Writes JSON values as text, hashes them, and reads typed members out of metadata with a named
 * error for each failure. The two writers differ only in their options, and the canonical hash is
 * built on the compact one, so a change to those options changes the hashes that decoded content
 * is compared with. The readers share one pattern: look the member up, test its kind, then return
 * it or raise invalid data.
 */
#include "quests/narrative/narrative_json.h"

#include <limits>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo::VuldoNarrativeJsonV01 {
namespace {

constexpr json::WriteOptions PrettyForm = json::ContentTree;
// Member order and escape case are fixed here because they decide the bytes that CanonicalSha256
// digests.
constexpr json::WriteOptions CompactForm{.Indented = false,
                                         .Escaping = json::Escape::Minimal,
                                         .LowerCaseHex = true,
                                         .LineFeedAtEnd = false,
                                         .SortMembers = true};

}  // namespace

std::string Pretty(const json::Value& value) { return json::Write(value, PrettyForm); }

std::string Compact(const json::Value& value, bool ascii_only) {
  json::WriteOptions options = CompactForm;
  options.EscapeNonAscii = ascii_only;
  return json::Write(value, options);
}

std::string CanonicalSha256(const json::Value& value) { return Sha256HexLower(Compact(value, true)); }

const json::Value& RequireMember(const json::Value& object, std::string_view name) {
  // Find is called only on an object, so another kind of value fails the same way as an absent
  // member. The reference returned below points into the caller's tree and lives no longer than it
  // does.
  const json::Value* member = object.IsObject() ? object.Find(name) : nullptr;
  RequireData(member != nullptr, "NARRATIVE_METADATA_MEMBER_MISSING:{}", name);
  return *member;
}

const std::vector<json::Value>& RequireArray(const json::Value& object, std::string_view name) {
  const json::Value* member = object.IsObject() ? object.Find(name) : nullptr;
  RequireData(member != nullptr && member->IsArray(), "NARRATIVE_METADATA_ARRAY_REQUIRED:{}", name);
  return member->Items();
}

std::string RequireString(const json::Value& object, std::string_view name) {
  const json::Value* member = object.IsObject() ? object.Find(name) : nullptr;
  RequireData(member != nullptr && member->IsString() && !IsBlank(member->AsString()),
              "NARRATIVE_METADATA_STRING_REQUIRED:{}", name);
  return member->AsString();
}

std::string RequireHash(const json::Value& object, std::string_view name) {
  // Lower-casing comes before the test, so a digest written with upper-case digits is accepted.
  std::string hash = ToLower(RequireString(object, name));
  RequireData(IsLowerHexSha256(hash), "NARRATIVE_METADATA_HASH_INVALID:{}", name);
  return hash;
}

std::string OptionalString(const json::Value& object, std::string_view name) {
  const json::Value* member = object.IsObject() ? object.Find(name) : nullptr;
  if (member == nullptr || !member->IsString()) return {};
  return member->AsString();
}

std::int32_t RequireInteger(const json::Value& object, std::string_view name) {
  const json::Value* member = object.IsObject() ? object.Find(name) : nullptr;
  RequireData(member != nullptr && !member->IsNull(), "NARRATIVE_METADATA_INTEGER_REQUIRED:{}", name);
  // The number is read at 64 bits so that the range test sees its true size: 2147483648 is refused
  // here, where a direct narrowing would give -2147483648.
  const std::int64_t value = member->AsInt64();
  RequireData(
      value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max(),
      "NARRATIVE_METADATA_INTEGER_REQUIRED:{}", name);
  return static_cast<std::int32_t>(value);
}

}  // namespace vuldo::VuldoNarrativeJsonV01
