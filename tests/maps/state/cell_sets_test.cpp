#include "maps/state/cell_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "maps/model/ids.h"

namespace vuldo {
namespace {

using VuldoNormalizedMapImporterV02::CellIdInLevel;

std::vector<std::string> Ids(const CellIdSet& set) { return {set.begin(), set.end()}; }

TEST(CellSets, IdsKeepTheirOrderWhateverTheirShape) {
  // Cells held compactly and ids held as texts, interleaved, with repeats.
  const std::vector<std::string> given = {CellIdInLevel("M:L000", 3, 1),
                                          "odd",
                                          CellIdInLevel("M:L000", 4, 1),
                                          CellIdInLevel("M:L001", 5, 1),
                                          CellIdInLevel("M:L000", 5, 1),
                                          CellIdInLevel("M:L000", 2000, 1),
                                          "M:L000:cell:5:01",
                                          CellIdInLevel("M:L000", 0, 0),
                                          CellIdInLevel("M:L000", 4, 1),
                                          "odd",
                                          "M:L000:cell:-01:02"};
  CellIdSet set;
  std::vector<std::string> expected;
  for (const std::string& id : given) {
    const bool fresh = std::find(expected.begin(), expected.end(), id) == expected.end();
    EXPECT_EQ(set.insert(id), fresh) << id;
    if (fresh) expected.push_back(id);
  }
  EXPECT_EQ(Ids(set), expected);
  EXPECT_EQ(set.size(), expected.size());
  for (const std::string& id : expected) EXPECT_TRUE(set.contains(id)) << id;
  EXPECT_TRUE(set.contains("M:L000", 5, 1));
  EXPECT_TRUE(set.contains("M:L000", 2000, 1));
  EXPECT_FALSE(set.contains("M:L000", 6, 1));
  EXPECT_FALSE(set.contains("M:L002", 5, 1));
  EXPECT_FALSE(set.contains(CellIdInLevel("M:L000", 1, 1)));
  EXPECT_FALSE(set.contains("M:L000:cell:03:1"));
  // By coordinates and by id, one cell is one member.
  EXPECT_FALSE(set.insert("M:L000", 3, 1));
  EXPECT_FALSE(set.insert("M:L000", 2000, 1));
  EXPECT_TRUE(set.insert("M:L000", -1, 3));
  EXPECT_TRUE(set.contains(CellIdInLevel("M:L000", -1, 3)));
  EXPECT_EQ(set.size(), expected.size() + 1);
}

TEST(CellSets, EqualityIsInOrder) {
  CellIdSet a, b, c;
  for (int x = 0; x < 4; ++x) {
    a.insert(CellIdInLevel("M:L000", x, 0));
    b.insert("M:L000", x, 0);
  }
  b.InsertRow("M:L000", 2, 0, 4);
  a.insert(CellIdInLevel("M:L000", 4, 0));
  a.insert(CellIdInLevel("M:L000", 5, 0));
  EXPECT_EQ(a, b);
  for (int x = 5; x >= 0; --x) c.insert("M:L000", x, 0);
  EXPECT_NE(a, c);
  EXPECT_EQ(Ids(c).front(), CellIdInLevel("M:L000", 5, 0));
}

TEST(CellSets, BlankIdsAreErasedAndRowsJoinAgain) {
  CellIdSet set, joined;
  set.insert("M:L000", 0, 0);
  set.insert(" ");
  set.insert("M:L000", 1, 0);
  set.insert("");
  set.insert("odd");
  EXPECT_TRUE(set.HasBlankId());
  EXPECT_EQ(set.EraseBlankIds(), 2u);
  EXPECT_FALSE(set.HasBlankId());
  EXPECT_EQ(set.EraseBlankIds(), 0u);
  joined.InsertRow("M:L000", 0, 0, 2);
  joined.insert("odd");
  EXPECT_EQ(set, joined);
  EXPECT_EQ(Ids(set), Ids(joined));
}

TEST(CellSets, GradesAreAssignedInTheirPlace) {
  CellGradeMap grades;
  EXPECT_TRUE(grades.insert_or_assign("M:L000", 1, 1, 7));
  EXPECT_TRUE(grades.insert_or_assign("odd", 0));
  EXPECT_TRUE(grades.insert_or_assign(CellIdInLevel("M:L000", 2, 1), 255));
  EXPECT_FALSE(grades.insert_or_assign(CellIdInLevel("M:L000", 1, 1), 21));
  EXPECT_FALSE(grades.insert_or_assign("odd", 14));
  grades.AssignRow("M:L000", 0, 1, 4, 14);
  const std::vector<CellGradeMap::value_type> expected = {{CellIdInLevel("M:L000", 1, 1), 14},
                                                          {"odd", 14},
                                                          {CellIdInLevel("M:L000", 2, 1), 14},
                                                          {CellIdInLevel("M:L000", 0, 1), 14},
                                                          {CellIdInLevel("M:L000", 3, 1), 14}};
  EXPECT_EQ(std::vector<CellGradeMap::value_type>(grades.begin(), grades.end()), expected);
  EXPECT_EQ(grades.find("M:L000", 3, 1), 14);
  EXPECT_EQ(grades.at("odd"), 14);
  EXPECT_EQ(grades.find("M:L000", 4, 1), std::nullopt);
  EXPECT_THROW((void)grades.at("absent"), Error);
  // A grade of 0 is a grade, not an absence.
  grades.insert_or_assign("M:L000", 9, 9, 0);
  EXPECT_EQ(grades.find(CellIdInLevel("M:L000", 9, 9)), 0);
  EXPECT_EQ(grades.size(), 6u);
}

TEST(CellSets, CellsKeepTheirGradesAsTheirLevelWidensAndGrows) {
  // Rows of a few cells, then a cell far to the right of them and rows further down: every cell keeps its
  // grade and its place in the order.
  CellGradeMap grades;
  std::vector<CellGradeMap::value_type> expected;
  const auto put = [&](std::int32_t x, std::int32_t y, std::uint8_t grade) {
    EXPECT_TRUE(grades.insert_or_assign("M:L000", x, y, grade));
    expected.emplace_back(CellIdInLevel("M:L000", x, y), grade);
  };
  for (std::int32_t y = 2; y >= 0; --y)
    for (std::int32_t x = 0; x < 3; ++x) put(x, y, static_cast<std::uint8_t>(10 * y + x));
  put(5, 1, 51);
  put(1023, 1, 99);
  put(2, 7, 72);
  grades.AssignRow("M:L000", 1, 9, 3, 90);
  for (std::int32_t x = 1; x < 4; ++x) expected.emplace_back(CellIdInLevel("M:L000", x, 9), 90);
  EXPECT_EQ(std::vector<CellGradeMap::value_type>(grades.begin(), grades.end()), expected);
  for (const auto& [id, grade] : expected) EXPECT_EQ(grades.find(id), grade) << id;
  for (const auto& [x, y] : std::vector<std::pair<std::int32_t, std::int32_t>>{
           {3, 0}, {4, 1}, {1022, 1}, {0, 3}, {2, 8}, {0, 9}, {4, 9}, {0, 10}})
    EXPECT_EQ(grades.find("M:L000", x, y), std::nullopt) << x << "," << y;
  EXPECT_EQ(grades.size(), expected.size());
}

TEST(CellSets, OneGradeOfAllStaysAsOtherGradesAndWiderRowsCome) {
  // A level holds its members alone while all their grades are one, whichever: a taller and a wider level,
  // the first other grade and a wider level again must leave the earlier grades as they were.
  for (const std::uint8_t common : {std::uint8_t{0}, std::uint8_t{21}}) {
    SCOPED_TRACE(static_cast<int>(common));
    const std::uint8_t other = common == 0 ? 7 : 0;
    CellGradeMap grades, alike;
    std::vector<CellGradeMap::value_type> expected;
    const auto put = [&](std::int32_t x, std::int32_t y, std::uint8_t grade) {
      EXPECT_TRUE(grades.insert_or_assign("M:L000", x, y, grade));
      expected.emplace_back(CellIdInLevel("M:L000", x, y), grade);
    };
    put(0, 0, common);
    put(1, 0, common);
    put(1, 3, common);
    put(300, 2, common);
    EXPECT_EQ(grades.find("M:L000", 1, 0), common);
    put(0, 3, other);
    put(2, 0, 14);
    grades.AssignRow("M:L001", 0, 0, 3, common);
    for (std::int32_t x = 0; x < 3; ++x) expected.emplace_back(CellIdInLevel("M:L001", x, 0), common);
    put(600, 5, other);
    EXPECT_EQ(std::vector<CellGradeMap::value_type>(grades.begin(), grades.end()), expected);
    for (const auto& [id, grade] : expected) EXPECT_EQ(grades.find(id), grade) << id;
    EXPECT_EQ(grades.find("M:L000", 299, 2), std::nullopt);
    EXPECT_EQ(grades.find("M:L001", 3, 0), std::nullopt);
    // Equal members and grades are equal, whether or not another grade was ever held.
    grades.insert_or_assign("M:L000", 0, 3, common);
    grades.insert_or_assign("M:L000", 2, 0, common);
    grades.insert_or_assign("M:L000", 600, 5, common);
    for (const auto& [id, grade] : expected) alike.insert_or_assign(id, common);
    EXPECT_EQ(grades, alike);
    alike.insert_or_assign("M:L000", 300, 2, other);
    EXPECT_NE(grades, alike);
  }
}

// Rows of a level given in several ways. Equal members in equal order must make equal tables, however the
// rows were given, and the ids and grades must come back in that order.
TEST(CellSets, RowsAlikeKeepTheirOrderHoweverTheyCame) {
  using Rows = std::vector<std::vector<std::int32_t>>;  // each row given as pieces: y, then x and count pairs
  struct Case {
    const char* Name;
    Rows Given;
  };
  const std::vector<Case> cases = {
      {"whole rows", {{0, 0, 4}, {1, 0, 4}, {2, 0, 4}}},
      {"rows cell by cell", {{0, 0, 1, 1, 1, 2, 1, 3, 1}, {1, 0, 1, 1, 1, 2, 1, 3, 1}, {2, 0, 2, 2, 2}}},
      {"each row's end after its start", {{0, 0, 2}, {0, 2, 2}, {1, 0, 3}, {1, 3, 1}, {2, 0, 4}}},
      {"rows alike, then the last row goes on", {{0, 0, 2}, {1, 0, 2}, {1, 2, 2}, {0, 2, 2}, {2, 0, 4}}},
      {"a row that goes on until it is as wide as those above", {{0, 0, 4}, {1, 0, 4}, {2, 0, 2}, {2, 2, 2}}},
      {"rows from the bottom up", {{2, 0, 4}, {1, 0, 4}, {0, 0, 4}}},
      {"rows alike at another X", {{0, 1, 3}, {1, 1, 3}, {0, 0, 1}, {1, 0, 1}, {2, 0, 4}}},
      {"a row skipped", {{0, 0, 4}, {2, 0, 4}, {1, 0, 4}}},
  };
  CellIdSet whole_rows;
  std::vector<std::string> row_after_row;
  for (std::int32_t y = 0; y < 3; ++y) {
    whole_rows.InsertRow("M:L000", 0, y, 4);
    for (std::int32_t x = 0; x < 4; ++x) row_after_row.push_back(CellIdInLevel("M:L000", x, y));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CellIdSet cells, by_id;
    CellGradeMap grades;
    std::vector<std::string> expected;
    std::uint8_t grade = 0;
    for (const std::vector<std::int32_t>& row : c.Given) {
      for (std::size_t i = 1; i + 1 < row.size(); i += 2) {
        cells.InsertRow("M:L000", row[i], row[0], row[i + 1]);
        grades.AssignRow("M:L000", row[i], row[0], row[i + 1], ++grade);
        for (std::int32_t x = row[i]; x < row[i] + row[i + 1]; ++x) {
          expected.push_back(CellIdInLevel("M:L000", x, row[0]));
          by_id.insert(expected.back());
        }
      }
    }
    EXPECT_EQ(Ids(cells), expected);
    EXPECT_EQ(cells, by_id);
    EXPECT_EQ(cells == whole_rows, expected == row_after_row);
    EXPECT_EQ(cells.size(), 12u);
    std::vector<std::string> graded;
    for (const auto& [id, held] : grades) graded.push_back(id);
    EXPECT_EQ(graded, expected);
    // The stretches are of one row each, in order, and cover every cell once.
    std::vector<std::string> stretched;
    cells.ForEachStretch([&](const CellIdSet::Member& first, std::uint32_t count) {
      for (std::uint32_t i = 0; i < count; ++i)
        stretched.push_back(CellIdInLevel(first.Level, first.X + static_cast<std::int32_t>(i), first.Y));
    });
    EXPECT_EQ(stretched, expected);
    for (std::int32_t y = 0; y < 3; ++y)
      for (std::int32_t x = 0; x < 4; ++x) EXPECT_TRUE(cells.contains("M:L000", x, y)) << x << "," << y;
    EXPECT_FALSE(cells.contains("M:L000", 4, 0));
    EXPECT_FALSE(cells.contains("M:L000", 0, 3));
  }
  // The same rows in another order are another list.
  CellIdSet down, up;
  for (std::int32_t y = 0; y < 3; ++y) down.InsertRow("M:L000", 0, y, 4);
  for (std::int32_t y = 2; y >= 0; --y) up.InsertRow("M:L000", 0, y, 4);
  EXPECT_NE(down, up);
}

TEST(CellSets, ALevelRevealedWholeGrowsAndErasesAsAnyOther) {
  // Every cell of a level of 4 x 3, then a row below it and a cell beyond its width: the cells held before
  // keep their grades and places, the new ones are members alone, and one cell takes another grade in place.
  CellGradeMap grades;
  std::vector<CellGradeMap::value_type> expected;
  for (std::int32_t y = 0; y < 3; ++y) {
    grades.AssignRow("M:L000", 0, y, 4, 21);
    for (std::int32_t x = 0; x < 4; ++x) expected.emplace_back(CellIdInLevel("M:L000", x, y), 21);
  }
  EXPECT_EQ(grades.find("M:L000", 3, 2), 21);
  EXPECT_EQ(grades.find("M:L000", 0, 3), std::nullopt);
  grades.insert_or_assign("M:L000", 1, 3, 7);
  grades.insert_or_assign("M:L000", 9, 0, 14);
  grades.insert_or_assign("M:L000", 2, 1, 14);
  expected.emplace_back(CellIdInLevel("M:L000", 1, 3), 7);
  expected.emplace_back(CellIdInLevel("M:L000", 9, 0), 14);
  expected[6].second = 14;
  EXPECT_EQ(std::vector<CellGradeMap::value_type>(grades.begin(), grades.end()), expected);
  for (const auto& [x, y] :
       std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 3}, {2, 3}, {8, 0}, {4, 1}})
    EXPECT_EQ(grades.find("M:L000", x, y), std::nullopt) << x << "," << y;
  EXPECT_EQ(grades.find("M:L000", 3, 1), 21);
  EXPECT_EQ(grades.size(), expected.size());
  // A blank id between two rows alike: erased, the rows are one list with the level given whole.
  CellIdSet cells, whole;
  for (std::int32_t y = 0; y < 3; ++y) cells.InsertRow("M:L000", 0, y, 4);
  cells.insert("");
  cells.InsertRow("M:L000", 0, 3, 4);
  EXPECT_EQ(cells.EraseBlankIds(), 1u);
  for (std::int32_t y = 0; y < 4; ++y) whole.InsertRow("M:L000", 0, y, 4);
  EXPECT_EQ(cells, whole);
  EXPECT_EQ(Ids(cells), Ids(whole));
}

}  // namespace
}  // namespace vuldo
