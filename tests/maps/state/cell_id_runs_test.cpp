/*
 * Checks the JSON form of cell id sets and cell grade maps, where neighbouring cells of a row are
 * written as one run and other ids as they stand. Lists go out through json::Write and come back
 * either straight from the text or through a parsed tree, and both ways must agree on the value or
 * on the error message. Order is part of a list's value, so runs may join only cells that follow
 * each other in the list. Older forms must still read, and damaged runs must fail.
 */
#include "maps/state/cell_id_runs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "maps/model/ids.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using VuldoNormalizedMapImporterV02::CellIdInLevel;

// A record of the two lists, stored as the map states store theirs.
struct Lists {
  CellIdSet Ids;
  CellGradeMap Grades;
  bool operator==(const Lists&) const = default;
};
// The run encoding comes from the forms named here, not from the container types. In the text the
// members are called "ids" and "grades".
VULDO_FIELDS(Lists, VULDO_FIELD(Ids, json::Form<CellIdRunsForm>{}),
             VULDO_FIELD(Grades, json::Form<CellGradeRunsForm>{}))

constexpr json::ReadOptions kRead{.Names = json::KeyCase::Camel};

Lists Back(const Lists& lists) { return json::Read<Lists>(json::Write(lists, json::Save), kRead); }

// What reading a text gives, straight from the text and from its tree: the two must agree.
struct Outcome {
  // Filled only when reading succeeded; otherwise Message holds the error's text. Comparing two
  // outcomes thus compares either the lists or the failures.
  std::optional<Lists> Read;
  std::string Message;
  bool operator==(const Outcome&) const = default;
};
std::pair<Outcome, Outcome> ReadBothWays(std::string_view text) {
  // The read is passed in as a callable so that it runs inside the try. Exceptions other than
  // Error are not caught and fail the test.
  const auto outcome = [](auto read) -> Outcome {
    try {
      return {read(), ""};
    } catch (const Error& error) {
      return {std::nullopt, error.Message()};
    }
  };
  return {outcome([&] { return json::Read<Lists>(text, kRead); }),
          outcome([&] { return json::FromTree<Lists>(json::Parse(text, kRead), kRead); })};
}

// The items of a list as written.
std::size_t WrittenItems(const Lists& lists, const char* member) {
  // A run counts as one item however many cells it covers, so this measures how well a list was
  // packed.
  return json::Parse(json::Write(lists, json::Save)).Find(member)->Items().size();
}

TEST(CellIdRuns, ListsReadBackInTheirOrderAndRowsBecomeRuns) {
  const std::string a = "M:L000", b = "M:L001";
  struct Case {
    const char* Name;
    std::vector<std::string> Ids;
    std::size_t Items;
  };
  std::vector<std::string> level, interleaved, reversed;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 128; ++x) level.push_back(CellIdInLevel(a, x, y));
  // No two neighbours in this list share a level, so nothing can be joined: 4 cells on each of 2
  // levels give 8 items.
  for (int x = 0; x < 4; ++x) {
    interleaved.push_back(CellIdInLevel(a, x, 0));
    interleaved.push_back(CellIdInLevel(b, x, 0));
  }
  // Runs go only towards higher X. Joining these cells would turn their order round, so all 6 stay
  // separate.
  for (int x = 5; x >= 0; --x) reversed.push_back(CellIdInLevel(a, x, 9));
  // Cells from the compact side on are held as texts, yet continue the row's run.
  std::vector<std::string> wide;
  for (int x = CellIdSet::CompactSide - 3; x < CellIdSet::CompactSide + 3; ++x)
    wide.push_back(CellIdInLevel(a, x, 4));
  // In the case of other shapes, seven ids stay as texts and the cells at X 100 and 101 form one
  // run, which makes 8 items. An id such as "cell:1:02" must not join a run, because it would come
  // back spelled "cell:01:02".
  const std::vector<Case> cases = {
      {"a whole level, row by row", level, 3},
      {"two levels in turn", interleaved, 8},
      {"a row backwards", reversed, 6},
      {"a row across the compact side", wide, 1},
      {"ids of other shapes stay as they are",
       {"odd", "M:L000:cell:1:02", "M:L000:cell:007:01", "M:L000:cell:-01:02", ":cell:01:02",
        "M:L000:cell:01", "M:L000:cell:01:02:03", CellIdInLevel(a, 100, 7), CellIdInLevel(a, 101, 7)},
       8},
      {"none", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Lists lists;
    for (const std::string& id : c.Ids) {
      lists.Ids.insert(id);
      // One grade for all ids keeps grades from splitting runs, so the same item count holds for
      // both lists.
      lists.Grades.insert_or_assign(id, 21);
    }
    const Lists back = Back(lists);
    EXPECT_EQ(back, lists);
    EXPECT_EQ(json::FromTree<Lists>(json::Parse(json::Write(lists, json::Save), kRead), kRead), lists);
    // Compares with the ids as given, since two sets that had lost the same id would still equal
    // each other.
    EXPECT_EQ(std::vector<std::string>(back.Ids.begin(), back.Ids.end()), c.Ids);
    EXPECT_EQ(WrittenItems(lists, "ids"), c.Items);
    EXPECT_EQ(WrittenItems(lists, "grades"), c.Items);
  }
}

TEST(CellIdRuns, AChangeOfGradeEndsARun) {
  Lists lists;
  for (int x = 0; x < 6; ++x) lists.Grades.insert_or_assign(CellIdInLevel("M:L000", x, 0), x < 4 ? 21 : 7);
  lists.Grades.insert_or_assign("odd", 14);
  EXPECT_EQ(Back(lists), lists);
  const json::Value written = json::Parse(json::Write(lists, json::Save));
  // A run is level, first X, Y, count and grade: X 0 to 3 hold 21 and X 4 to 5 hold 7, which gives
  // counts of 4 and 2. An id that is no cell becomes a pair of id and grade.
  EXPECT_EQ(json::Write(*written.Find("grades"), json::StoredRecord),
            R"([["M:L000",0,0,4,21],["M:L000",4,0,2,7],["odd",14]])");
}

TEST(CellIdRuns, TheOlderFormsStillRead) {
  // The older form lists every id as a text and keeps grades as an object keyed by id.
  const auto lists = json::Read<Lists>(
      R"({"ids": ["M:L000:cell:01:02", "odd"], "grades": {"M:L000:cell:01:02": 14, "odd": 21}})", kRead);
  EXPECT_EQ(std::vector<std::string>(lists.Ids.begin(), lists.Ids.end()),
            (std::vector<std::string>{"M:L000:cell:01:02", "odd"}));
  EXPECT_EQ(lists.Grades.find("M:L000:cell:01:02"), 14);
  EXPECT_EQ(lists.Grades.find("odd"), 21);
}

TEST(CellIdRuns, DamagedRunsFail) {
  // Among these are counts of zero or far too large, items with too few or too many parts, values
  // of the wrong type and grades outside a byte. A run of 2 from X 2147483647 would need an X
  // beyond 32 bits.
  for (const char* text : {
           R"({"ids": [["M:L000", 0, 0, 0]]})",
           R"({"ids": [["M:L000", -1, 0, 2]]})",
           R"({"ids": [["M:L000", 0, 0, 1000000000]]})",
           R"({"ids": [["M:L000", 0, 0]]})",
           R"({"ids": [["", 0, 0, 2]]})",
           R"({"ids": [[7, 0, 0, 2]]})",
           R"({"ids": [["M:L000", 0.5, 0, 2]]})",
           R"({"ids": {"M:L000": 1}})",
           R"({"grades": [["M:L000", 0, 0, 2]]})",
           R"({"grades": [["M:L000", 0, 0, 2, 256]]})",
           R"({"grades": [[7, 21]]})",
           R"({"grades": {"odd": "21"}})",
           R"({"ids": [["M:L000", 0, 0, 99999999999999999999]]})",
           R"({"ids": [["M:L000", 5, 0, 2, 1]]})",
           R"({"ids": ["ok", ["M:L\u0030", 0, 1e2, 2]]})",
           R"({"ids": [["M:L000", 2147483647, 0, 2]]})",
           R"({"ids": [["M:L000", 0, 0, 2], null]})",
           R"({"ids": "M:L000"})",
           R"({"grades": [["M:L000", 0, 0, 2, -1]]})",
           R"({"grades": ["odd"]})",
           R"({"grades": [["odd", 21, 0]]})",
           R"({"grades": [["", 300]]})",
       }) {
    SCOPED_TRACE(text);
    EXPECT_THROW(json::Read<Lists>(text, kRead), Error);
    // Failing is not enough: both ways of reading must fail with the same message.
    const auto [straight, from_tree] = ReadBothWays(text);
    EXPECT_EQ(straight, from_tree);
  }
  // A short text may not stand for more cells than a world of maps has, whatever its later items hold.
  std::string many = R"({"ids": [)";
  // 300 runs of 65536 cells stand for 19,660,800 cells in a text of under 10 KB, so the limit has
  // to apply to the sum of the runs.
  for (int y = 0; y < 300; ++y)
    many += (y ? "," : "") + std::string(R"(["M:L000", 0, )") + std::to_string(y) + ", 65536]";
  // The last item is damaged too, yet the total is what gets reported: the limit is met before
  // that item is looked at.
  EXPECT_VULDO_ERROR(json::Read<Lists>(many + R"(, ["M:L000", 0.5, 0, 2]]})", kRead), ErrorKind::InvalidData,
                     "CELL_RUN_INVALID:ids: more cells than a list may hold");
  const auto [straight, from_tree] = ReadBothWays(many + "]}");
  EXPECT_EQ(straight, from_tree);
  // Items of other forms among runs read as they did.
  const auto [odd, odd_tree] = ReadBothWays(
      R"({"ids": ["M:L\u0030", ["M:L000", 0, 0, 3], "x"], "grades": [["a\"b", 7], ["M:L000", 1, 1, 2, 14]]})");
  EXPECT_EQ(odd, odd_tree);
  ASSERT_TRUE(odd.Read.has_value());
  // One escaped id, three cells from the run and "x" make 5.
  EXPECT_EQ(odd.Read->Ids.size(), 5u);
  // Found under the unescaped key, so escapes are decoded in the straight reading as well.
  EXPECT_EQ(odd.Read->Grades.find("a\"b"), 7);
}

}  // namespace
}  // namespace vuldo
