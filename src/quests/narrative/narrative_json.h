// The three JSON forms of the narrative documents, shared by the release builder and the runtime so that
// both hash the same bytes.
//
// Every form sorts the members of each object by name and keeps number text as it stands in the tree. The
// pretty form is indented by two spaces a level, keeps non-ASCII characters as UTF-8 and ends in a line feed;
// it is what artifacts hold. The compact form has no white space. The canonical hash is the SHA-256 of the
// compact form with every character above U+007F escaped by UTF-16 unit in lower-case hex: every expected
// hash of the narrative documents is such a hash.
#pragma once

#include <string>

#include "base/json/value.h"

namespace vuldo::VuldoNarrativeJsonV01 {

// With its final line feed.
std::string Pretty(const json::Value& value);
std::string Compact(const json::Value& value, bool ascii_only);
// 64 lower-case hex digits.
std::string CanonicalSha256(const json::Value& value);

// Readers of metadata values. A required string must be a non-blank JSON string, else invalid data
// "NARRATIVE_METADATA_STRING_REQUIRED:<name>"; a required hash is such a string of 64 hex digits, returned in
// lower case, else "NARRATIVE_METADATA_HASH_INVALID:<name>"; an optional string is the string value or empty
// text (null and other kinds read as empty). A required integer must be present and fit 32 bits, else
// "NARRATIVE_METADATA_INTEGER_REQUIRED:<name>"; a non-integer value is the JSON reader's invalid operation.
std::string RequireString(const json::Value& object, std::string_view name);
std::string RequireHash(const json::Value& object, std::string_view name);
std::string OptionalString(const json::Value& object, std::string_view name);
std::int32_t RequireInteger(const json::Value& object, std::string_view name);

// The member, which must exist: invalid data "NARRATIVE_METADATA_MEMBER_MISSING:<name>" otherwise, and for
// an object that is no object.
const json::Value& RequireMember(const json::Value& object, std::string_view name);
// The member, which must be an array: "NARRATIVE_METADATA_ARRAY_REQUIRED:<name>" otherwise.
const std::vector<json::Value>& RequireArray(const json::Value& object, std::string_view name);

}  // namespace vuldo::VuldoNarrativeJsonV01
