/*
 * JSON text is parsed into a tree, turned into a typed index and put through Validate before it is
 * wrapped as a CheckedIndex. Query and the option lists accept only that wrapper, so they repeat
 * none of the checks. Query walks the entries once in index order, collects pointers to those that
 * pass all the filters, and copies out just the requested page. Broken index rules surface as data
 * errors carrying a code.
 */
#include "tools/world_graph/atlas_review_runtime.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "base/error.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo::VuldoAtlasReviewRuntimeV01 {
namespace {

// ParentMapId and SourceTemplate are left out here because they may be empty; Validate demands
// them only of materialized entries.
bool EntryShapeValid(const VuldoAtlasReviewEntryV01& entry) {
  for (std::string_view text :
       {std::string_view(entry.MapId), std::string_view(entry.LocationId), std::string_view(entry.ProvinceId),
        std::string_view(entry.LocationClass), std::string_view(entry.MapFamily),
        std::string_view(entry.SourceKind), std::string_view(entry.ValidationDisposition),
        std::string_view(entry.PackageRelativePath)}) {
    if (IsBlank(text)) return false;
  }
  if (entry.ExceptionCount < 0 || entry.LevelIds.empty() || entry.ArrivalAnchorIds.empty()) return false;
  // The colon is part of both prefixes, so one map id cannot pass for a longer one: for map "M1",
  // the level "M1:L0" passes and "M10:L0" fails.
  const std::string level_prefix = entry.MapId + ":L";
  const std::string anchor_prefix = entry.MapId + ":";
  for (const std::string& id : entry.LevelIds) {
    if (IsBlank(id) || !id.starts_with(level_prefix)) return false;
  }
  for (const std::string& id : entry.ArrivalAnchorIds) {
    if (IsBlank(id) || !id.starts_with(anchor_prefix)) return false;
  }
  return true;
}

// Compares whole values, unlike the free-text search: the filter "north" accepts "North" but not
// "Northmoor".
bool MatchFilter(std::string_view value, std::string_view filter) {
  return IsBlank(filter) || EqualsIgnoreCase(value, Trim(filter));
}

bool MatchException(const VuldoAtlasReviewEntryV01& entry, VuldoAtlasReviewExceptionFilterV01 filter) {
  switch (filter) {
    case VuldoAtlasReviewExceptionFilterV01::Any:
      return true;
    case VuldoAtlasReviewExceptionFilterV01::WithExceptions:
      return entry.ExceptionCount > 0;
    case VuldoAtlasReviewExceptionFilterV01::WithoutExceptions:
      return entry.ExceptionCount == 0;
  }
  // Reached only by a value outside the three enumerators, which a cast can produce. The return
  // gives the function a result on every path.
  RequireInRange(false, "filter", "not an exception filter");
  return false;
}

// `upper_search` is trimmed, not empty and upper case.
bool MatchSearch(const VuldoAtlasReviewEntryV01& entry, std::string_view upper_search) {
  // Province, class and disposition are not among the searched fields, so text typed for them
  // matches only where it also occurs in one of these.
  for (const std::string* field : {&entry.MapId, &entry.LocationId, &entry.ParentMapId, &entry.MapFamily,
                                   &entry.SourceKind, &entry.SourceTemplate, &entry.PackageRelativePath}) {
    if (ToUpper(*field).find(upper_search) != std::string::npos) return true;
  }
  return false;
}

// The member pointer picks the field, so one body serves all four option lists. Sorting has to
// come first because std::unique drops only adjacent duplicates: b, a, b becomes a, b, b and then
// a, b.
std::vector<std::string> Options(const CheckedIndex& index, std::string VuldoAtlasReviewEntryV01::*field) {
  std::vector<std::string> values;
  for (const VuldoAtlasReviewEntryV01& entry : index.Index().Entries) values.push_back(entry.*field);
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

}  // namespace

// Rules for the whole index run before those for single entries, so a wrong count is reported even
// when an entry is also malformed.
void Validate(const VuldoAtlasReviewIndexV01& index) {
  RequireData(index.Schema == IndexSchema && index.Result == "PASS" && index.CompilerId == ProducerId,
              "ATLAS_REVIEW_INDEX_IDENTITY_MISMATCH");
  const auto count = static_cast<std::int64_t>(index.Entries.size());
  const auto materialized =
      std::ranges::count_if(index.Entries, [](const auto& e) { return e.Materialized; });
  const auto bootstrap = std::ranges::count_if(index.Entries, [](const auto& e) { return e.Bootstrap; });
  // With 5 entries of which 2 are materialized, the stored counts must be 5, 2 and 3, and exactly
  // one entry must be the bootstrap map.
  RequireData(index.EntryCount == count && index.EntryCount >= 1 &&
                  index.MaterializedEntryCount == materialized &&
                  index.PhysicalEntryCount == count - materialized && bootstrap == 1,
              "ATLAS_REVIEW_INDEX_DENOMINATOR_MISMATCH");
  // The set and `previous` hold views into the entries' own strings, which stay valid because the
  // index is not changed during the loop.
  std::unordered_set<std::string_view> seen;
  std::string_view previous;
  for (const VuldoAtlasReviewEntryV01& entry : index.Entries) {
    // The shape is tested first, so only well-formed ids enter the set. A duplicate id fails here
    // and is reported as an invalid entry, not as an order error.
    RequireData(EntryShapeValid(entry) && seen.insert(entry.MapId).second,
                "ATLAS_REVIEW_INDEX_ENTRY_INVALID:{}", entry.MapId);
    // `previous` is empty only for the first entry, since a blank map id has already been refused
    // above.
    RequireData(previous.empty() || entry.MapId > previous, "ATLAS_REVIEW_INDEX_ORDER_INVALID:{}",
                entry.MapId);
    previous = entry.MapId;
    RequireData(!entry.Materialized || (!IsBlank(entry.ParentMapId) && !IsBlank(entry.SourceTemplate)),
                "ATLAS_REVIEW_MATERIALIZATION_IDENTITY_MISSING:{}", entry.MapId);
    RequireData(!entry.Bootstrap || (entry.MapId.find("STARTING-DUNGEON") != std::string::npos &&
                                     !entry.Materialized && entry.ParentMapId.empty()),
                "ATLAS_REVIEW_BOOTSTRAP_IDENTITY_INVALID");
  }
}

// Validation throws before the move, so no CheckedIndex can come from an index that breaks a rule.
CheckedIndex Check(VuldoAtlasReviewIndexV01 index) {
  Validate(index);
  return CheckedIndex(std::move(index));
}

CheckedIndex ParseAndValidate(std::string_view text) {
  // Tested before parsing so that blank text gets its own code instead of a parser error.
  RequireData(!IsBlank(text), "ATLAS_REVIEW_INDEX_JSON_REQUIRED");
  const json::Value tree = json::Parse(text, VuldoAtlasReviewIndexFormatV01::Read);
  RequireData(!tree.IsNull(), "ATLAS_REVIEW_INDEX_DESERIALIZED_NULL");
  return Check(json::FromTree<VuldoAtlasReviewIndexV01>(tree, VuldoAtlasReviewIndexFormatV01::Read));
}

std::string Serialize(const CheckedIndex& index) {
  // The writer's indented form uses bare LF and ends the document with one.
  return json::Write(index.Index(), VuldoAtlasReviewIndexFormatV01::Write);
}

VuldoAtlasReviewPageV01 Query(const CheckedIndex& index, const VuldoAtlasReviewQueryV01& query,
                              std::int32_t page_index, std::int32_t page_size) {
  // The lower bound also keeps the page division below from dividing by zero.
  RequireInRange(page_size >= 1 && page_size <= 100, "pageSize", "a page holds 1 to 100 entries");
  // Converted once for the whole walk. A blank search becomes empty here, and MatchSearch is then
  // skipped.
  const std::string search = ToUpper(Trim(query.Search));
  std::vector<const VuldoAtlasReviewEntryV01*> matches;
  for (const VuldoAtlasReviewEntryV01& entry : index.Index().Entries) {
    if (MatchFilter(entry.ProvinceId, query.ProvinceId) &&
        MatchFilter(entry.LocationClass, query.LocationClass) &&
        MatchFilter(entry.MapFamily, query.MapFamily) &&
        MatchFilter(entry.ValidationDisposition, query.ValidationDisposition) &&
        MatchException(entry, query.ExceptionFilter) && (search.empty() || MatchSearch(entry, search))) {
      matches.push_back(&entry);
    }
  }
  const auto total = static_cast<std::int32_t>(matches.size());
  VuldoAtlasReviewPageV01 page;
  page.PageSize = page_size;
  page.TotalEntries = total;
  // Rounds up: 29 matches at 14 a page give (29 + 13) / 14 = 3 pages. No matches give 0, raised to
  // 1 so that the clamp below has a valid range and yields page 0.
  page.TotalPages = std::max(1, (total + page_size - 1) / page_size);
  page.PageIndex = std::clamp(page_index, 0, page.TotalPages - 1);
  const std::int32_t first = page.PageIndex * page_size;
  // The last page may be short: with 29 matches, page index 2 starts at 28 and holds one entry.
  for (std::int32_t i = first; i < total && i < first + page_size; ++i) page.Entries.push_back(*matches[i]);
  return page;
}

std::vector<std::string> ProvinceOptions(const CheckedIndex& index) {
  return Options(index, &VuldoAtlasReviewEntryV01::ProvinceId);
}
std::vector<std::string> LocationClassOptions(const CheckedIndex& index) {
  return Options(index, &VuldoAtlasReviewEntryV01::LocationClass);
}
std::vector<std::string> MapFamilyOptions(const CheckedIndex& index) {
  return Options(index, &VuldoAtlasReviewEntryV01::MapFamily);
}
std::vector<std::string> ValidationDispositionOptions(const CheckedIndex& index) {
  return Options(index, &VuldoAtlasReviewEntryV01::ValidationDisposition);
}

}  // namespace vuldo::VuldoAtlasReviewRuntimeV01
