/*
 * Works out a record's JSON keys once and then writes and reads records through them. The
 * RecordInfo constructor fills tables for the three key cases, so writing takes a ready key by
 * field index and reading finds a field by binary search. WriteRecord walks the fields in list
 * order, while ReadRecord walks the JSON members in document order and then goes over the fields
 * for those that never came. Both reach the RecordInfo through the codec's Detail pointer and only
 * read from it.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/json/codec.h"
#include "base/json/read_context.h"
#include "base/text/case.h"

namespace vuldo::json {
namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLowerOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// An upper-case letter starts a word after a lower-case letter or a digit, and after an upper-case letter
// when a lower-case letter follows it: `XMLReader` gives `xml_reader`, `Map1Cells` gives `map1_cells`.
std::string SnakeCase(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 4);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (!IsUpper(c)) {
      out += c;
      continue;
    }
    // In `XMLReader` the `M` and `L` have no lower-case letter after them and stay in the word,
    // while `R` is followed by `e` and gets the underscore. The first letter never gets one.
    if (i > 0) {
      const char before = name[i - 1];
      const bool next_lower = i + 1 < name.size() && name[i + 1] >= 'a' && name[i + 1] <= 'z';
      if (IsLowerOrDigit(before) || (IsUpper(before) && next_lower)) out += '_';
    }
    out += static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Lowers the first letter only: `CellCount` gives `cellCount`, but `XMLReader` gives `xMLReader`.
std::string CamelCase(std::string_view name) {
  std::string out(name);
  if (!out.empty() && IsUpper(out[0])) out[0] = static_cast<char>(out[0] - 'A' + 'a');
  return out;
}

}  // namespace

// The arrays are indexed by the KeyCase value. `keys` and `quoted` stay in field order; `exact`
// and `folded` are sorted by key, and Index leads back to the field.
struct RecordInfo::Tables {
  struct Entry {
    std::string Key;
    std::size_t Index;
  };
  // Keys by key case: as written, then in upper case for lookups that ignore case; each sorted for search.
  std::vector<std::string> keys[3];
  // The key between quotes, ready to write, or an empty string when the key holds anything but
  // ASCII letters, digits and underscores.
  std::vector<std::string> quoted[3];
  std::vector<Entry> exact[3];
  std::vector<Entry> folded[3];
};

// The field array is kept by pointer and not copied, so it must outlive this object.
RecordInfo::RecordInfo(std::string_view type_name, const FieldInfo* fields, std::size_t count)
    : type_name_(type_name), fields_(fields), count_(count), tables_(std::make_unique<Tables>()) {
  has_required_ =
      std::any_of(fields, fields + count, [](const FieldInfo& f) { return !f.MissingCode.empty(); });
  for (int names = 0; names < 3; ++names) {
    std::vector<std::string>& keys = tables_->keys[names];
    keys.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const FieldInfo& field = fields[i];
      // A field's own key is used unchanged in all three key cases.
      if (!field.OwnKey.empty()) {
        keys.emplace_back(field.OwnKey);
      } else if (names == static_cast<int>(KeyCase::Snake)) {
        keys.push_back(SnakeCase(field.Name));
      } else if (names == static_cast<int>(KeyCase::Camel)) {
        keys.push_back(CamelCase(field.Name));
      } else {
        keys.emplace_back(field.Name);
      }
      // An empty key counts as plain and becomes two quotes, so an empty entry in `quoted` can
      // only mean a key that is not plain.
      const bool plain = std::all_of(keys.back().begin(), keys.back().end(),
                                     [](char c) { return IsUpper(c) || IsLowerOrDigit(c) || c == '_'; });
      tables_->quoted[names].push_back(plain ? '"' + keys.back() + '"' : std::string());
      tables_->exact[names].push_back({keys.back(), i});
      tables_->folded[names].push_back({ToUpper(keys.back()), i});
    }
    const auto by_key = [](const Tables::Entry& a, const Tables::Entry& b) { return a.Key < b.Key; };
    // The stable sort keeps equal keys in field order, and the search in Find stops at the first
    // of them. If `id` and `ID` both fold to `ID`, the field listed first is the one found.
    std::stable_sort(tables_->exact[names].begin(), tables_->exact[names].end(), by_key);
    std::stable_sort(tables_->folded[names].begin(), tables_->folded[names].end(), by_key);
  }
}

RecordInfo::~RecordInfo() = default;

std::string_view RecordInfo::KeyOf(std::size_t index, KeyCase names) const {
  return tables_->keys[static_cast<int>(names)][index];
}

std::string_view RecordInfo::QuotedKeyOf(std::size_t index, KeyCase names) const {
  return tables_->quoted[static_cast<int>(names)][index];
}

const FieldInfo* RecordInfo::Find(std::string_view key, KeyCase names, bool ignore_case) const {
  const std::vector<Tables::Entry>& table =
      ignore_case ? tables_->folded[static_cast<int>(names)] : tables_->exact[static_cast<int>(names)];
  std::string folded;
  if (ignore_case) {
    folded = ToUpper(key);
    // From here `key` views the local string, which lasts until the function returns.
    key = folded;
  }
  const auto it =
      std::lower_bound(table.begin(), table.end(), key,
                       [](const Tables::Entry& entry, std::string_view k) { return entry.Key < k; });
  // The search gives the first entry not less than the key, which may be a different key or the
  // end.
  if (it == table.end() || it->Key != key) return nullptr;
  return &fields_[it->Index];
}

namespace detail {
namespace {

void WriteKeyOf(Writer& writer, const RecordInfo& info, std::size_t index, KeyCase names) {
  const std::string_view quoted = info.QuotedKeyOf(index, names);
  if (quoted.empty()) return writer.Name(info.KeyOf(index, names));
  writer.QuotedName(quoted);
}

}  // namespace

void WriteRecord(Writer& writer, const void* value, const Codec& self) {
  const auto& info = *static_cast<const RecordInfo*>(self.Detail);
  const KeyCase names = writer.Options().Names;
  writer.BeginObject();
  for (std::size_t i = 0; i < info.Count(); ++i) {
    const FieldInfo& field = info.Field(i);
    // A computed field is handed the whole record instead of one member, and OmitEmpty is not
    // consulted for it.
    if (field.Computed != nullptr) {
      WriteKeyOf(writer, info, i, names);
      field.Computed(writer, value);
      continue;
    }
    // Member also serves reading and so takes a writable record; here only the address is wanted,
    // and it is const again at once.
    const void* member = field.Member(const_cast<void*>(value));
    // This test must come before the key is written, since a name without a value would break the
    // object.
    if (field.Has(Rule::OmitEmpty) && field.Type->IsEmpty != nullptr && field.Type->IsEmpty(member)) continue;
    WriteKeyOf(writer, info, i, names);
    field.Type->Write(writer, member, *field.Type);
  }
  writer.EndObject();
}

void ReadRecord(const Value& json, void* value, const Codec& self, ReadContext& context) {
  const auto& info = *static_cast<const RecordInfo*>(self.Detail);
  const ReadOptions& options = context.Options();
  // When no field can be reported missing this stays empty, which turns off both the marking and
  // the final loop.
  std::vector<bool> seen(info.HasRequired() || options.MembersRequired ? info.Count() : 0);
  for (const Member& member : ObjectOf(json, context)) {
    const FieldInfo* field = info.Find(member.Name, options.Names, options.IgnoreCase);
    if (field == nullptr || field->Member == nullptr) continue;
    // Find returns a pointer into the field array, so its distance from the first field is the
    // field's index.
    if (!seen.empty()) seen[static_cast<std::size_t>(field - &info.Field(0))] = true;
    // The field is already marked as seen, so a null that keeps the default does not count as
    // missing.
    if (member.Value.IsNull() && field->Has(Rule::NullKeepsDefault)) continue;
    ReadEntry(*field->Type, member.Value, field->Member(value), context, member.Name);
  }
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const FieldInfo& field = info.Field(i);
    if (seen[i] || field.Member == nullptr) continue;
    // A field's own code applies whether or not MembersRequired is set; MayBeMissing is consulted
    // only for the general code.
    if (!field.MissingCode.empty()) context.Fail(field.MissingCode, info.KeyOf(i, options.Names));
    if (options.MembersRequired && !field.Has(Rule::MayBeMissing))
      context.Fail(MemberMissing, info.KeyOf(i, options.Names));
  }
}

}  // namespace detail
}  // namespace vuldo::json
