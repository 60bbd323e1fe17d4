// The atlas review runtime: checks an index document once, into a checked index, and answers the browser's
// filtered, paged queries and its filter choices over it. Free of any engine facility; no state between
// calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/containers/enum_names.h"
#include "tools/world_graph/atlas_review_index.h"

namespace vuldo {

enum class VuldoAtlasReviewExceptionFilterV01 : std::int32_t {
  Any = 0,
  WithExceptions = 1,
  WithoutExceptions = 2
};
VULDO_ENUM(VuldoAtlasReviewExceptionFilterV01, Any, WithExceptions, WithoutExceptions)

// Blank texts match anything.
struct VuldoAtlasReviewQueryV01 {
  std::string Search;
  std::string ProvinceId;
  std::string LocationClass;
  std::string MapFamily;
  std::string ValidationDisposition;
  VuldoAtlasReviewExceptionFilterV01 ExceptionFilter = VuldoAtlasReviewExceptionFilterV01::Any;

  bool operator==(const VuldoAtlasReviewQueryV01&) const = default;
};
VULDO_FIELDS(VuldoAtlasReviewQueryV01, Search, ProvinceId, LocationClass, MapFamily, ValidationDisposition,
             ExceptionFilter)

struct VuldoAtlasReviewPageV01 {
  // After clamping.
  std::int32_t PageIndex = 0;
  std::int32_t PageSize = 0;
  // Entries matching the query.
  std::int32_t TotalEntries = 0;
  // At least 1.
  std::int32_t TotalPages = 1;
  // This page's matches, in index order.
  std::vector<VuldoAtlasReviewEntryV01> Entries;

  bool operator==(const VuldoAtlasReviewPageV01&) const = default;
};
VULDO_FIELDS(VuldoAtlasReviewPageV01, PageIndex, PageSize, TotalEntries, TotalPages, Entries)

namespace VuldoAtlasReviewRuntimeV01 {

inline constexpr std::string_view RuntimeId = "VULDO_ATLAS_REVIEW_RUNTIME_V01";
inline constexpr std::string_view IndexSchema = VuldoAtlasReviewIndexFormatV01::Schema;
inline constexpr std::string_view ProducerId = "VULDO_COMPLETE_WORLD_GRAPH_COMPILER_V01";

// The query that matches every entry.
inline const VuldoAtlasReviewQueryV01 All{};

// An index that passed every rule of `Validate`; only `Check` and `ParseAndValidate` make one, so what is
// queried on every keystroke is checked once.
class CheckedIndex {
 public:
  const VuldoAtlasReviewIndexV01& Index() const { return index_; }

 private:
  friend CheckedIndex Check(VuldoAtlasReviewIndexV01 index);
  explicit CheckedIndex(VuldoAtlasReviewIndexV01 index) : index_(std::move(index)) {}
  VuldoAtlasReviewIndexV01 index_;
};

// Throws an invalid-data error with the code of the first rule broken.
void Validate(const VuldoAtlasReviewIndexV01& index);
CheckedIndex Check(VuldoAtlasReviewIndexV01 index);
// Blank text is "ATLAS_REVIEW_INDEX_JSON_REQUIRED", the literal null "ATLAS_REVIEW_INDEX_DESERIALIZED_NULL".
CheckedIndex ParseAndValidate(std::string_view text);
// LF line ends and one LF at the end.
std::string Serialize(const CheckedIndex& index);
// Page size 1 to 100; the page index is clamped into the pages there are.
VuldoAtlasReviewPageV01 Query(const CheckedIndex& index, const VuldoAtlasReviewQueryV01& query,
                              std::int32_t page_index, std::int32_t page_size);
// The distinct values of a filter field, sorted ordinally.
std::vector<std::string> ProvinceOptions(const CheckedIndex& index);
std::vector<std::string> LocationClassOptions(const CheckedIndex& index);
std::vector<std::string> MapFamilyOptions(const CheckedIndex& index);
std::vector<std::string> ValidationDispositionOptions(const CheckedIndex& index);

}  // namespace VuldoAtlasReviewRuntimeV01

}  // namespace vuldo
