/*
 * Builds small atlas indexes in memory and runs them through validation, JSON round trips, paging,
 * filtering and option lists. Index assembles one that passes validation, and the tests spoil one
 * property at a time or query the result. Queries and option lists take what Runtime::Check
 * returns, so a test that changes an entry does so before checking it. Failures are compared as
 * exact error codes through ErrorOf, which turns a thrown Error into its text.
 */
#include "tools/world_graph/atlas_review_runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/error.h"
#include "base/json/serialize.h"

namespace vuldo {
namespace {

namespace Runtime = VuldoAtlasReviewRuntimeV01;
using Filter = VuldoAtlasReviewExceptionFilterV01;

// The level and anchor ids are built from map_id because validation refuses ids that belong to
// another map: M-000 gets M-000:L0 and M-000:arrival.
VuldoAtlasReviewEntryV01 Entry(std::string map_id, std::string family, std::string location_class,
                               int exceptions = 0) {
  VuldoAtlasReviewEntryV01 entry;
  entry.MapId = map_id;
  entry.LocationId = "LOC-" + map_id;
  entry.ProvinceId = "province-1";
  entry.LocationClass = std::move(location_class);
  entry.MapFamily = std::move(family);
  entry.SourceKind = "CLASSIC_MIF";
  entry.LevelIds = {map_id + ":L0"};
  entry.ArrivalAnchorIds = {map_id + ":arrival"};
  entry.ValidationDisposition = "AUTO_ACCEPTED_BOUNDED";
  entry.ExceptionCount = exceptions;
  entry.PackageRelativePath = "maps/" + map_id + ".json.gz";
  return entry;
}

// The bootstrap map, a story dungeon with exceptions and `extra` settlements named M-000 onward.
VuldoAtlasReviewIndexV01 Index(int extra = 0) {
  VuldoAtlasReviewIndexV01 index{"VULDO_ATLAS_REVIEW_INDEX_V01", "PASS",
                                 "VULDO_COMPLETE_WORLD_GRAPH_COMPILER_V01"};
  // Validation wants the entries in map-id order, so they are pushed as M-000 onward, STORY-1,
  // then the starting dungeon. The three-digit padding keeps M-002 ahead of M-010.
  for (int i = 0; i < extra; ++i) {
    index.Entries.push_back(Entry(fmt::format("M-{:03}", i), "SETTLEMENT_CITY", "City"));
  }
  index.Entries.push_back(Entry("STORY-1", "FIXED_STORY_DUNGEON", "dungeon", 3));
  VuldoAtlasReviewEntryV01 start = Entry("VULDO-MAP-STARTING-DUNGEON-0001", "FIXED_STORY_DUNGEON", "dungeon");
  start.Bootstrap = true;
  start.ValidationDisposition = "HUMAN_ACCEPTED_EXACT";
  index.Entries.push_back(start);
  // No entry here is materialized, so the physical count equals the total: Index(2) gives 4 and 4.
  index.EntryCount = index.PhysicalEntryCount = static_cast<std::int32_t>(index.Entries.size());
  return index;
}

// Other exception types pass through and fail the test, while an action that throws nothing yields
// "no error", which then shows up in the comparison.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "no error";
}

TEST(AtlasReviewRuntime, ValidationRefusesEachBrokenRuleWithItsCode) {
  struct Case {
    const char* name;
    std::function<void(VuldoAtlasReviewIndexV01&)> spoil;
    std::string code;
  };
  // In Index(2), slot 0 is M-000, slot 1 is M-001 and the last slot is the bootstrap map. The
  // materialized case moves one entry from the physical to the materialized count, 4 = 3 + 1, so
  // that the counts cannot be what is refused. After the swap of slots 0 and 1 the code names
  // M-000, the entry that follows a greater id.
  const Case cases[] = {
      {"failed result", [](auto& i) { i.Result = "FAIL"; }, "ATLAS_REVIEW_INDEX_IDENTITY_MISMATCH"},
      {"no entries",
       [](auto& i) {
         i.Entries.clear();
         i.EntryCount = i.PhysicalEntryCount = 0;
       },
       "ATLAS_REVIEW_INDEX_DENOMINATOR_MISMATCH"},
      {"two bootstraps", [](auto& i) { i.Entries[0].Bootstrap = true; },
       "ATLAS_REVIEW_INDEX_DENOMINATOR_MISMATCH"},
      {"no bootstrap", [](auto& i) { i.Entries.back().Bootstrap = false; },
       "ATLAS_REVIEW_INDEX_DENOMINATOR_MISMATCH"},
      {"counts off", [](auto& i) { i.MaterializedEntryCount = 1; },
       "ATLAS_REVIEW_INDEX_DENOMINATOR_MISMATCH"},
      {"repeated id", [](auto& i) { i.Entries[1] = i.Entries[0]; }, "ATLAS_REVIEW_INDEX_ENTRY_INVALID:M-000"},
      {"level id without L", [](auto& i) { i.Entries[0].LevelIds = {"M-000:0"}; },
       "ATLAS_REVIEW_INDEX_ENTRY_INVALID:M-000"},
      {"anchor of another map", [](auto& i) { i.Entries[0].ArrivalAnchorIds = {"M-001:a"}; },
       "ATLAS_REVIEW_INDEX_ENTRY_INVALID:M-000"},
      {"blank province", [](auto& i) { i.Entries[0].ProvinceId = "  "; },
       "ATLAS_REVIEW_INDEX_ENTRY_INVALID:M-000"},
      {"out of order", [](auto& i) { std::swap(i.Entries[0], i.Entries[1]); },
       "ATLAS_REVIEW_INDEX_ORDER_INVALID:M-000"},
      {"materialized without template",
       [](auto& i) {
         i.Entries[0].Materialized = true;
         i.Entries[0].ParentMapId = "STORY-1";
         i.MaterializedEntryCount = 1;
         i.PhysicalEntryCount -= 1;
       },
       "ATLAS_REVIEW_MATERIALIZATION_IDENTITY_MISSING:M-000"},
      {"bootstrap with parent", [](auto& i) { i.Entries.back().ParentMapId = "STORY-1"; },
       "ATLAS_REVIEW_BOOTSTRAP_IDENTITY_INVALID"},
  };
  // The unspoiled index has to pass, or the codes below could stem from Index itself rather than
  // from the spoiled rule.
  EXPECT_EQ(ErrorOf([] { Runtime::Validate(Index(2)); }), "no error");
  for (const Case& c : cases) {
    VuldoAtlasReviewIndexV01 index = Index(2);
    c.spoil(index);
    EXPECT_EQ(ErrorOf([&] { Runtime::Validate(index); }), c.code) << c.name;
  }
}

TEST(AtlasReviewRuntime, ParsingRefusesBlankAndNullAndReadsWhatSerializeWrote) {
  EXPECT_EQ(ErrorOf([] { Runtime::ParseAndValidate(" \n"); }), "ATLAS_REVIEW_INDEX_JSON_REQUIRED");
  EXPECT_EQ(ErrorOf([] { Runtime::ParseAndValidate("null"); }), "ATLAS_REVIEW_INDEX_DESERIALIZED_NULL");
  const std::string text = Runtime::Serialize(Runtime::Check(Index(2)));
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_TRUE(text.ends_with("}\n") && !text.ends_with("\n\n"));
  EXPECT_EQ(Runtime::ParseAndValidate(text).Index(), Index(2));
  // A failed index is refused when read.
  VuldoAtlasReviewIndexV01 failed = Index(2);
  // Runtime::Serialize is given what Check returns, so the failed index is written with
  // json::Write instead to reach the parser.
  failed.Result = "FAIL";
  EXPECT_EQ(ErrorOf([&] { Runtime::ParseAndValidate(json::Write(failed, json::Canonical)); }),
            "ATLAS_REVIEW_INDEX_IDENTITY_MISMATCH");
}

TEST(AtlasReviewRuntime, QueryPagesAndClamps) {
  const Runtime::CheckedIndex index = Runtime::Check(Index(28));  // 30 entries
  struct Case {
    int asked, index, entries;
  };
  // 30 entries at 14 a page make pages of 14, 14 and 2. Asking for page 7 gives the last one,
  // index 2, with 2 entries, and -5 gives page 0.
  for (const Case c : {Case{0, 0, 14}, Case{7, 2, 2}, Case{-5, 0, 14}, Case{1, 1, 14}}) {
    const VuldoAtlasReviewPageV01 page = Runtime::Query(index, Runtime::All, c.asked, 14);
    EXPECT_EQ(page.TotalEntries, 30);
    EXPECT_EQ(page.TotalPages, 3);
    EXPECT_EQ(page.PageIndex, c.index) << c.asked;
    EXPECT_EQ(static_cast<int>(page.Entries.size()), c.entries) << c.asked;
  }
  EXPECT_EQ(Runtime::Query(index, Runtime::All, 2, 14).Entries.back().MapId,
            "VULDO-MAP-STARTING-DUNGEON-0001");
  // A page size out of range throws, unlike a page index, which is clamped. 100 is still accepted.
  for (int size : {0, 101}) {
    EXPECT_THROW(Runtime::Query(index, Runtime::All, 0, size), Error) << size;
  }
  EXPECT_EQ(Runtime::Query(index, Runtime::All, 0, 100).Entries.size(), 30u);
  VuldoAtlasReviewQueryV01 none;
  none.MapFamily = "NO_SUCH_FAMILY";
  // A query without matches still reports one page, so the asked index 4 comes down to 0.
  const VuldoAtlasReviewPageV01 empty = Runtime::Query(index, none, 4, 14);
  EXPECT_EQ(std::tie(empty.TotalEntries, empty.TotalPages, empty.PageIndex), std::tuple(0, 1, 0));
  EXPECT_TRUE(empty.Entries.empty());
}

TEST(AtlasReviewRuntime, FiltersMatchWholeValuesIgnoringCaseAndSearchSevenFields) {
  const Runtime::CheckedIndex index = Runtime::Check(Index(2));
  // A page of 100 holds the 4 entries at once, so the ids come back in index order without paging.
  auto ids = [&](VuldoAtlasReviewQueryV01 query) {
    std::vector<std::string> out;
    for (const auto& entry : Runtime::Query(index, query, 0, 100).Entries) out.push_back(entry.MapId);
    return out;
  };
  using testing::ElementsAre;
  EXPECT_THAT(ids({.LocationClass = "  city "}), ElementsAre("M-000", "M-001"));
  EXPECT_THAT(ids({.LocationClass = "Ci"}), ElementsAre());
  // The starting dungeon matches through its family, FIXED_STORY_DUNGEON, since its ids do not
  // contain the word.
  EXPECT_THAT(ids({.Search = "story"}), ElementsAre("STORY-1", "VULDO-MAP-STARTING-DUNGEON-0001"));
  EXPECT_THAT(ids({.Search = "   "}).size(), 4u);
  // Province ids are not searched.
  EXPECT_THAT(ids({.Search = "province-1"}), ElementsAre());
  // Of the entry's fields only the package path, maps/M-001.json.gz, contains this text.
  EXPECT_THAT(ids({.Search = "m-001.json"}), ElementsAre("M-001"));
  EXPECT_THAT(ids({.ExceptionFilter = Filter::WithExceptions}), ElementsAre("STORY-1"));
  EXPECT_THAT(ids({.ValidationDisposition = "human_accepted_exact"}),
              ElementsAre("VULDO-MAP-STARTING-DUNGEON-0001"));
  EXPECT_EQ(ids({.MapFamily = "FIXED_STORY_DUNGEON", .ExceptionFilter = Filter::WithoutExceptions}),
            std::vector<std::string>{"VULDO-MAP-STARTING-DUNGEON-0001"});
  // The cast value 3 is refused with an Error instead of being read as no filter.
  EXPECT_THROW(Runtime::Query(index, {.ExceptionFilter = static_cast<Filter>(3)}, 0, 14), Error);
}

TEST(AtlasReviewRuntime, OptionListsAreDistinctAndSortedOrdinally) {
  VuldoAtlasReviewIndexV01 raw = Index(2);
  // Case is kept apart here, unlike in the filters: City and city stay two options, and the
  // capital C sorts ahead of c and d.
  raw.Entries[1].LocationClass = "city";
  const Runtime::CheckedIndex index = Runtime::Check(raw);
  EXPECT_THAT(Runtime::LocationClassOptions(index), testing::ElementsAre("City", "city", "dungeon"));
  EXPECT_THAT(Runtime::MapFamilyOptions(index),
              testing::ElementsAre("FIXED_STORY_DUNGEON", "SETTLEMENT_CITY"));
  EXPECT_THAT(Runtime::ProvinceOptions(index), testing::ElementsAre("province-1"));
  EXPECT_THAT(Runtime::ValidationDispositionOptions(index),
              testing::ElementsAre("AUTO_ACCEPTED_BOUNDED", "HUMAN_ACCEPTED_EXACT"));
}

}  // namespace
}  // namespace vuldo
