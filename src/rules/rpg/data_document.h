// Rule data documents whose every row carries its provenance: where its values were read, how sure its
// author is, and which fields are still unknown.
//
// A document is one JSON object: "schema", optional "notes" and "rows". Each row has an id, a source
// reference, a confidence and the raw source path, optional display name, notes, external URL and list of
// unresolved fields, and keeps every property as a typed value. Loading fails on a broken document; the
// validator reports breaches of the format's rules as lines. The game itself reads no such document.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

struct VuldoRpgDataValue {
  enum class JsonKind : std::uint8_t { Object, Array, String, Number, True, False, Null };

  std::string Name;
  JsonKind Kind = JsonKind::Null;
  std::optional<std::string> StringValue;
  // A number written whole, without fraction or exponent, within 64 bits.
  std::optional<std::int64_t> IntegerValue;
  std::optional<double> NumberValue;
  std::optional<bool> BooleanValue;
  bool IsNull = false;
  // The exact source text of an object or an array.
  std::optional<std::string> RawJson;

  bool operator==(const VuldoRpgDataValue&) const = default;
};

struct VuldoRpgDataRow {
  std::string Id;
  std::optional<std::string> DisplayName;
  std::string SourceReference;
  std::string Confidence;
  std::string Notes;
  std::string RawSourcePath;
  std::string ExternalSourceUrl;
  std::vector<std::string> UnresolvedFields;
  // By property name; a name given twice keeps its last value.
  std::map<std::string, VuldoRpgDataValue> Fields;

  const VuldoRpgDataValue* TryGetValue(std::string_view field_name) const;
  // The text of a string field; none when missing or not a string.
  std::optional<std::string> GetString(std::string_view field_name) const;
  // An overflow error for an integer beyond 32 bits.
  std::optional<std::int32_t> GetInt32(std::string_view field_name) const;
  std::optional<bool> GetBoolean(std::string_view field_name) const;
  bool IsNull(std::string_view field_name) const;
  bool IsUnresolved(std::string_view field_name) const;
};

struct VuldoRpgDataDocument {
  static constexpr std::string_view CurrentSchema = "vuldo-rpg-data-v1";

  std::string SourcePath;
  std::string Schema;
  std::string Notes;
  std::vector<VuldoRpgDataRow> Rows;

  // A key-not-found error when no row has the id.
  const VuldoRpgDataRow& GetRequiredRow(std::string_view id) const;
};

struct VuldoRpgDataValidationResult {
  bool Passed = true;
  std::vector<std::string> Errors;

  // Invalid data whose message is the error lines, one a line.
  void ThrowIfFailed() const;
};

namespace VuldoRpgDataLoader {

// Every "*.json" file directly in the folder, by file name.
std::vector<VuldoRpgDataDocument> LoadDirectory(const std::filesystem::path& data_root);
VuldoRpgDataDocument LoadDocument(const std::filesystem::path& json_path);
// The same from a document's text, `source_path` naming it in messages.
VuldoRpgDataDocument ReadDocument(std::string_view text, const std::string& source_path);
VuldoRpgDataValidationResult Validate(const VuldoRpgDataDocument& document);

}  // namespace VuldoRpgDataLoader
}  // namespace vuldo
