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

}  // namespace
}  // namespace vuldo
