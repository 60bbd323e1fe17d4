/*
 * Turns JSON text into documents of typed rows and checks them against the format's rules. A
 * folder load reads each file's text, ReadDocument takes the root properties, and the source text
 * of "rows" is cut into elements that ReadRow parses one by one. Broken structure or a missing
 * required property stops a load with an error, while Validate gathers breaches as lines that
 * ThrowIfFailed can raise later. The row getters work on the typed Fields map and report a missing
 * field as none, null or false.
 */
#include "rules/rpg/data_document.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/error.h"
#include "base/files/files.h"
#include "base/json/reader.h"
#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

using Kind = VuldoRpgDataValue::JsonKind;
// 64 MiB, or 67,108,864 bytes. Only LoadDocument applies it; text handed straight to ReadDocument
// is not measured.
constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t{64} << 20;
// A property given twice keeps its last value.
constexpr json::ReadOptions kRepeatsAllowed{.RepeatedNames = json::Duplicates::Keep};

// The exact texts of the elements of an array's source text, which the reader has already accepted.
std::vector<std::string_view> ElementTexts(std::string_view array_text) {
  // The views point into `array_text`, so that text must outlive them. For `[1, {"a":[2,3]}]` the
  // result is `1` and `{"a":[2,3]}`.
  std::vector<std::string_view> elements;
  const std::size_t open = array_text.find('[');
  int depth = 0;
  bool in_string = false;
  std::size_t start = std::string_view::npos;
  for (std::size_t i = open + 1; i < array_text.size(); ++i) {
    const char c = array_text[i];
    // Commas and brackets inside a string are plain text and must not end an element or change the
    // depth.
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so that \" does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    // Only a comma or bracket at depth 0 belongs to the array itself. In `[]` no element has
    // started, so nothing is added.
    if (depth == 0 && (c == ',' || c == ']')) {
      if (start != std::string_view::npos) elements.push_back(Trim(array_text.substr(start, i - start)));
      start = std::string_view::npos;
      if (c == ']') break;
      continue;
    }
    // Marked before the depth changes, so that an object or array keeps its own opening bracket.
    if (start == std::string_view::npos) start = i;
    if (c == '"') in_string = true;
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') --depth;
  }
  return elements;
}

// Fills only the members that fit the value's kind; the other optionals stay empty. Objects and
// arrays are not expanded but kept as a copy of their source text.
VuldoRpgDataValue ConvertValue(const json::WrittenMember& member) {
  VuldoRpgDataValue value;
  value.Name = member.Name;
  const json::Value& v = member.Value;
  switch (v.GetKind()) {
    case json::Value::Kind::Object:
    case json::Value::Kind::Array:
      value.Kind = v.IsObject() ? Kind::Object : Kind::Array;
      value.RawJson = std::string(member.Text);
      break;
    case json::Value::Kind::String:
      value.Kind = Kind::String;
      value.StringValue = v.AsString();
      break;
    case json::Value::Kind::Number:
      value.Kind = Kind::Number;
      value.NumberValue = TryParseDouble(v.NumberText());
      // 7 fills both number members, 7.5 only `NumberValue`.
      if (v.IsInteger()) value.IntegerValue = TryParseInteger<std::int64_t>(v.NumberText());
      break;
    case json::Value::Kind::Bool:
      value.Kind = v.AsBool() ? Kind::True : Kind::False;
      value.BooleanValue = v.AsBool();
      break;
    case json::Value::Kind::Null:
      value.Kind = Kind::Null;
      value.IsNull = true;
      break;
  }
  return value;
}

// Runs through the whole list without stopping, so the last of repeated names wins, in step with
// the Fields map. The pointer leads into `members` and holds only while that list is unchanged.
const json::Value* Find(const std::vector<json::WrittenMember>& members, std::string_view key) {
  const json::Value* found = nullptr;
  for (const auto& member : members)
    if (member.Name == key) found = &member.Value;
  return found;
}

// A missing property and an explicit null both give none; a value of another type is an error and
// is not converted.
std::optional<std::string> OptionalString(const std::vector<json::WrittenMember>& members,
                                          std::string_view key) {
  const json::Value* value = Find(members, key);
  if (value == nullptr || value->IsNull()) return std::nullopt;
  RequireData(value->IsString(), "Property '{}' must be a string.", key);
  return value->AsString();
}

// Null and blank text count as missing. A value of the wrong type already fails in OptionalString,
// whose message names no document.
std::string RequiredString(const std::vector<json::WrittenMember>& members, std::string_view key,
                           const std::string& path) {
  const auto value = OptionalString(members, key);
  RequireData(value && !IsBlank(*value), "RPG data document '{}' is missing required string property '{}'.",
              path, key);
  return *value;
}

// Missing or null gives an empty list, but a null inside the array is an error.
std::vector<std::string> StringArray(const std::vector<json::WrittenMember>& members, std::string_view key) {
  const json::Value* value = Find(members, key);
  if (value == nullptr || value->IsNull()) return {};
  RequireData(value->IsArray(), "Property '{}' must be an array.", key);
  std::vector<std::string> strings;
  for (const json::Value& item : value->Items()) {
    RequireData(item.IsString(), "Property '{}' must contain only strings.", key);
    strings.push_back(item.AsString());
  }
  return strings;
}

VuldoRpgDataRow ReadRow(std::string_view text, const std::string& path) {
  // Parsed as a whole first, so that a row such as `5` is refused with a message naming the
  // document; the second parse yields each member with its source text.
  const json::Value parsed = json::Parse(text, kRepeatsAllowed);
  RequireData(parsed.IsObject(), "RPG data document '{}' has a non-object row.", path);
  const std::vector<json::WrittenMember> members = json::ParseRootMembers(text, kRepeatsAllowed);
  VuldoRpgDataRow row;
  // Fields takes in the named properties too, so "id" can be read both from the map and from
  // `row.Id`.
  for (const auto& member : members) row.Fields.insert_or_assign(member.Name, ConvertValue(member));
  row.Id = RequiredString(members, "id", path);
  // Stays optional because a row may lack it at load; Validate then wants it listed in
  // unresolved_fields.
  row.DisplayName = OptionalString(members, "display_name");
  row.SourceReference = RequiredString(members, "source_reference", path);
  row.Confidence = RequiredString(members, "confidence", path);
  row.Notes = OptionalString(members, "notes").value_or("");
  row.RawSourcePath = RequiredString(members, "raw_source_path", path);
  row.ExternalSourceUrl = OptionalString(members, "external_source_url").value_or("");
  row.UnresolvedFields = StringArray(members, "unresolved_fields");
  return row;
}

}  // namespace

const VuldoRpgDataValue* VuldoRpgDataRow::TryGetValue(std::string_view field_name) const {
  // The map's default ordering compares only std::string keys, hence the temporary string. The
  // returned pointer leads into the row and must not outlive it.
  const auto it = Fields.find(std::string(field_name));
  return it == Fields.end() ? nullptr : &it->second;
}

std::optional<std::string> VuldoRpgDataRow::GetString(std::string_view field_name) const {
  const VuldoRpgDataValue* value = TryGetValue(field_name);
  return value == nullptr ? std::nullopt : value->StringValue;
}

// A missing field, a non-number and a number with a fraction all give none, without rounding.
// 2147483648 is whole but one too large, so it raises the overflow error.
std::optional<std::int32_t> VuldoRpgDataRow::GetInt32(std::string_view field_name) const {
  const VuldoRpgDataValue* value = TryGetValue(field_name);
  if (value == nullptr || !value->IntegerValue) return std::nullopt;
  Require(std::in_range<std::int32_t>(*value->IntegerValue), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  return static_cast<std::int32_t>(*value->IntegerValue);
}

// None differs from false: it means that the field is missing or not a boolean.
std::optional<bool> VuldoRpgDataRow::GetBoolean(std::string_view field_name) const {
  const VuldoRpgDataValue* value = TryGetValue(field_name);
  return value == nullptr ? std::nullopt : value->BooleanValue;
}

// A missing field is not null here; only a written null counts.
bool VuldoRpgDataRow::IsNull(std::string_view field_name) const {
  const VuldoRpgDataValue* value = TryGetValue(field_name);
  return value != nullptr && value->IsNull;
}

// Consults the row's own list, not the field's value; Validate checks that the two agree.
bool VuldoRpgDataRow::IsUnresolved(std::string_view field_name) const {
  return std::find(UnresolvedFields.begin(), UnresolvedFields.end(), field_name) != UnresolvedFields.end();
}

// Returns the first match if ids repeat. The reference leads into `Rows` and holds only while the
// document and its rows stay in place.
const VuldoRpgDataRow& VuldoRpgDataDocument::GetRequiredRow(std::string_view id) const {
  const auto it = std::find_if(Rows.begin(), Rows.end(), [&](const auto& row) { return row.Id == id; });
  Require(it != Rows.end(), ErrorKind::KeyNotFound, "RPG data row '{}' was not found in '{}'.", id,
          SourcePath);
  return *it;
}

// Goes by `Passed` alone, which Validate sets from the error list; lines added by hand without
// clearing it raise nothing.
void VuldoRpgDataValidationResult::ThrowIfFailed() const { RequireData(Passed, "{}", Join(Errors, "\n")); }

namespace VuldoRpgDataLoader {

VuldoRpgDataDocument ReadDocument(std::string_view text, const std::string& source_path) {
  const std::vector<json::WrittenMember> root = json::ParseRootMembers(text, kRepeatsAllowed);
  VuldoRpgDataDocument document;
  document.SourcePath = source_path;
  // Any text that is not blank will do here; only Validate compares it with the current schema.
  document.Schema = RequiredString(root, "schema", source_path);
  document.Notes = OptionalString(root, "notes").value_or("");
  // Searched from the back so that the last "rows" wins, as with the other repeated properties.
  const auto rows = std::find_if(root.rbegin(), root.rend(), [](const auto& m) { return m.Name == "rows"; });
  RequireData(rows != root.rend() && rows->Value.IsArray(),
              "RPG data document '{}' must contain a rows array.", source_path);
  for (const std::string_view element : ElementTexts(rows->Text))
    document.Rows.push_back(ReadRow(element, source_path));
  return document;
}

VuldoRpgDataDocument LoadDocument(const std::filesystem::path& json_path) {
  return ReadDocument(ReadFileText(json_path, kMaxDocumentBytes), json_path.string());
}

// Sorting makes the result independent of the order in which the folder is listed. The suffix is
// matched by case, a file named just ".json" is skipped, and the first document that fails to load
// ends the whole call.
std::vector<VuldoRpgDataDocument> LoadDirectory(const std::filesystem::path& data_root) {
  Require(IsFolder(data_root), ErrorKind::DirectoryNotFound, "{}", data_root.string());
  std::vector<std::string> names;
  for (const FolderEntry& entry : ListFolder(data_root))
    if (!entry.IsFolder && entry.Name.size() > 5 && entry.Name.ends_with(".json"))
      names.push_back(entry.Name);
  std::sort(names.begin(), names.end());
  std::vector<VuldoRpgDataDocument> documents;
  for (const std::string& name : names) documents.push_back(LoadDocument(data_root / name));
  return documents;
}

// Does not stop at the first breach, so one run shows them all. The blank checks on required
// fields matter for documents built in code, since loading already refuses such rows.
VuldoRpgDataValidationResult Validate(const VuldoRpgDataDocument& document) {
  VuldoRpgDataValidationResult result;
  const std::string& p = document.SourcePath;
  auto& errors = result.Errors;
  if (document.Schema != VuldoRpgDataDocument::CurrentSchema)
    errors.push_back(p + ": schema '" + document.Schema + "' does not match 'vuldo-rpg-data-v1'.");
  std::set<std::string> seen;
  for (const VuldoRpgDataRow& row : document.Rows) {
    const std::string prefix = p + ":" + row.Id + ": ";
    const auto required = [&](std::string_view name) {
      errors.push_back(prefix + "required field '" + std::string(name) + "' is missing or empty.");
    };
    if (IsBlank(row.Id)) required("id");
    if ((!row.DisplayName || IsBlank(*row.DisplayName)) && !row.IsUnresolved("display_name"))
      errors.push_back(prefix + "nullable field 'display_name' must be named in unresolved_fields.");
    if (IsBlank(row.SourceReference)) required("source_reference");
    if (IsBlank(row.Confidence)) required("confidence");
    if (IsBlank(row.RawSourcePath)) required("raw_source_path");
    // The first row with an id is accepted and each later one reported, so three equal ids give
    // two lines.
    if (!seen.insert(row.Id).second) errors.push_back(p + ": duplicate row id '" + row.Id + "'.");
    for (const std::string& name : row.UnresolvedFields) {
      if (IsBlank(name)) {
        errors.push_back(prefix + "unresolved_fields contains an empty field name.");
        continue;
      }
      const VuldoRpgDataValue* value = row.TryGetValue(name);
      // An unresolved field may be left out or be null; a real value contradicts the claim that it
      // is unknown.
      if (value != nullptr && !value->IsNull)
        errors.push_back(prefix + "unresolved field '" + name + "' is present but not null.");
    }
  }
  result.Passed = errors.empty();
  return result;
}

}  // namespace VuldoRpgDataLoader
}  // namespace vuldo
