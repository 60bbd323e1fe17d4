/*
 * Checks the plan of a random dungeon and the request that leads to it, without any files. A plan
 * starts from a seed: the first draw settles the number of levels, and later draws pick two stairs
 * for each level, except that stairs up below the first level are copied from the level above. The
 * trace records states, draws and rejected candidates, which lets the tests replay known seeds
 * step by step. The rest covers the validators, the canonical text and the normalized names.
 */
#include "maps/dungeons/random_dungeon_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Compositor = VuldoRandomDungeonMapCompositorV01;

constexpr std::string_view NotApplicable = "NOT_APPLICABLE";

// A drawn selection costs two draws for each candidate, rejected ones included, so Draws is 2 *
// (Rejected + 1): two rejections make 6. A copied selection has 0 in both.
struct ExpectedSelection {
  std::string_view Kind;
  std::int32_t Selector;
  std::int32_t X;
  std::int32_t Y;
  std::int32_t Rejected;
  std::int32_t Draws;
};

struct PlanCase {
  const char* Name;
  bool SecondRow;
  std::int32_t Draws;
  std::int32_t Rejected;
  std::vector<ExpectedSelection> Selections;
};

// Seed 1: the first draw is 7143469 >> 16 = 109, odd, so two levels; the saved state is 7143469.
TEST(RandomDungeonGenerator, ReplaysTheStairsOfSeedOne) {
  // The totals include the draw for the level count: 1 + 2 + 6 + 0 + 8 = 17 in the first case and
  // 1 + 2 + 4 + 0 + 2 = 9 in the second. The same seed gives other stairs with a second row,
  // because a candidate that differs only in its row is then accepted.
  const std::vector<PlanCase> cases = {
      {"one block row",
       false,
       17,
       5,
       {{"SOURCE_INITIAL", 0, 10, 10, 0, 2},
        {"SOURCE_ADJACENT_DIFFERENT", 2, 42, 10, 2, 6},
        {"SOURCE_DUPLICATED_BETWEEN_ADJACENT_LEVELS", 2, 42, 10, 0, 0},
        {"SOURCE_ADJACENT_DIFFERENT", 0, 10, 10, 3, 8}}},
      {"two block rows",
       true,
       9,
       1,
       {{"SOURCE_INITIAL", 0, 10, 10, 0, 2},
        {"SOURCE_ADJACENT_DIFFERENT", 8, 10, 42, 1, 4},
        {"SOURCE_DUPLICATED_BETWEEN_ADJACENT_LEVELS", 8, 10, 42, 0, 0},
        {"SOURCE_ADJACENT_DIFFERENT", 10, 42, 42, 0, 2}}},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto plan = Compositor::GeneratePlan(1, c.SecondRow, false, NotApplicable);
    EXPECT_EQ(plan.LevelCount, 2);
    EXPECT_EQ(plan.HeightBlocks, c.SecondRow ? 2 : 1);
    EXPECT_EQ(plan.ActiveWidth, 64);
    EXPECT_EQ(plan.ActiveHeight, c.SecondRow ? 64 : 32);
    EXPECT_EQ(plan.RngTrace.LevelCountDraw, 109);
    EXPECT_EQ(plan.RngTrace.SavedCompositionRngState, 7143469u);
    EXPECT_EQ(plan.RngTrace.CallerRngDrawCount, c.Draws);
    EXPECT_EQ(plan.RngTrace.RejectedConnectorCandidateCount, c.Rejected);
    const auto& selections = plan.RngTrace.ConnectorSelections;
    ASSERT_EQ(selections.size(), c.Selections.size());
    for (std::size_t i = 0; i < selections.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(selections[i].SequenceIndex, static_cast<std::int32_t>(i));
      EXPECT_EQ(selections[i].SelectionKind, c.Selections[i].Kind);
      EXPECT_EQ(selections[i].Selector, c.Selections[i].Selector);
      EXPECT_EQ(selections[i].X, c.Selections[i].X);
      EXPECT_EQ(selections[i].Y, c.Selections[i].Y);
      EXPECT_EQ(selections[i].RejectedRepeatCount, c.Selections[i].Rejected);
      EXPECT_EQ(selections[i].RngDrawCount, c.Selections[i].Draws);
    }
    // A copy takes no draw: it stands at the state its original left.
    EXPECT_EQ(selections[2].PreRngState, selections[1].PostRngState);
    EXPECT_EQ(selections[2].PostRngState, selections[1].PostRngState);
    // Since the copy takes no draw, the next search goes on from the state that the last drawn
    // stairs left.
    EXPECT_EQ(selections[3].PreRngState, selections[1].PostRngState);
    EXPECT_EQ(plan.RngTrace.PostConnectorRngState, selections[3].PostRngState);
  }
}

TEST(RandomDungeonGenerator, ForcedFourLevelsKeepTheGeneratedCountInTheTrace) {
  const auto plan = Compositor::GeneratePlan(1, true, true, Compositor::FourLevelOverrideAuthority);
  EXPECT_EQ(plan.LevelCount, 4);
  // The level count is still drawn and recorded as 2, and the override replaces only the result.
  // Two selections a level then make eight entries.
  EXPECT_EQ(plan.RngTrace.GeneratedLevelCount, 2);
  EXPECT_TRUE(plan.RngTrace.FourLevelOverrideApplied);
  ASSERT_EQ(plan.RngTrace.ConnectorSelections.size(), 8u);
  // Entries 2 and 4 and 6 are copies of the stairs down before them.
  for (std::size_t copy : {2u, 4u, 6u}) {
    EXPECT_EQ(plan.RngTrace.ConnectorSelections[copy].SelectionKind,
              "SOURCE_DUPLICATED_BETWEEN_ADJACENT_LEVELS");
    EXPECT_EQ(plan.RngTrace.ConnectorSelections[copy].Selector,
              plan.RngTrace.ConnectorSelections[copy - 1].Selector);
  }
}

TEST(RandomDungeonGenerator, OneLevelHasOnlyItsTwoStairs) {
  // Seed 2: 2 x 7143469 = 14286938, whose high half 218 is even: one level.
  const auto plan = Compositor::GeneratePlan(2, false, false, NotApplicable);
  EXPECT_EQ(plan.RngTrace.LevelCountDraw, 218);
  EXPECT_EQ(plan.LevelCount, 1);
  ASSERT_EQ(plan.RngTrace.ConnectorSelections.size(), 2u);
  // The two stairs of a level must lie in different cells, so a candidate equal to the first one
  // is drawn again.
  EXPECT_NE(plan.RngTrace.ConnectorSelections[0].Selector, plan.RngTrace.ConnectorSelections[1].Selector);
}

TEST(RandomDungeonGenerator, RefusesSeedsWhoseStairSearchNeverEnds) {
  // Multiplying by 7143469 keeps a multiple of 16384 a multiple of 16384. Its bit 16, the lowest
  // bit of a draw, then repeats every second draw, because 7143469 squared leaves 1 when divided
  // by 8. As each candidate takes two draws, the search would meet the same column for ever.
  for (std::uint32_t seed : {0u, 16384u, 5u * 16384u}) {
    SCOPED_TRACE(seed);
    EXPECT_VULDO_ERROR(Compositor::GeneratePlan(seed, false, false, NotApplicable), ErrorKind::InvalidData,
                       ::testing::HasSubstr("multiple of 16384"));
  }
  EXPECT_NO_THROW(Compositor::GeneratePlan(16385, true, false, NotApplicable));
}

TEST(RandomDungeonGenerator, RefusesAnOverrideThatDoesNotMatchTheFlag) {
  // Flag and authority must agree in both directions: a forced plan needs the exact authority, and
  // an ordinary plan may not carry it.
  EXPECT_VULDO_ERROR(
      Compositor::GeneratePlan(1, false, true, NotApplicable), ErrorKind::InvalidData,
      "Four-level random dungeon override lacks the exact source-coordinate authority identity.");
  EXPECT_VULDO_ERROR(
      Compositor::GeneratePlan(1, false, false, Compositor::FourLevelOverrideAuthority),
      ErrorKind::InvalidData,
      "Ordinary random dungeon generation must not claim a four-level source-coordinate override.");
}

TEST(RandomDungeonGenerator, ResolvesOnlyTheFourSelectors) {
  // Selectors add up from 2 for the east column and 8 for the south row, and each moves the stairs
  // by one block of 32: selector 10 gives (10 + 32, 10 + 32). Other values, such as 4, are
  // refused.
  EXPECT_EQ(Compositor::ResolveConnectorCoordinate(0), (Compositor::ConnectorCell{10, 10}));
  EXPECT_EQ(Compositor::ResolveConnectorCoordinate(2), (Compositor::ConnectorCell{42, 10}));
  EXPECT_EQ(Compositor::ResolveConnectorCoordinate(8), (Compositor::ConnectorCell{10, 42}));
  EXPECT_EQ(Compositor::ResolveConnectorCoordinate(10), (Compositor::ConnectorCell{42, 42}));
  EXPECT_VULDO_ERROR(Compositor::ResolveConnectorCoordinate(4), ErrorKind::InvalidData,
                     "Random-dungeon connector selector is not source-valid: 4.");
}

TEST(RandomDungeonGenerator, ValidatePlanRefusesBrokenInvariants) {
  const auto plan = Compositor::GeneratePlan(1, false, false, NotApplicable);
  struct Case {
    const char* Name;
    void (*Break)(VuldoRandomDungeonGeneratorPlanV01&);
  };
  // The sound plan has one row and two levels, with the entries up, down, copied up, down. Hence
  // selector 8 lies in a row that does not exist, the copy at index 2 must repeat selector 2 of
  // index 1, three entries are one short, and the active height must be 32.
  const Case cases[] = {
      {"row selector in one row", [](auto& p) { p.RngTrace.ConnectorSelections[1].Selector = 8; }},
      {"stairs down on the stairs up", [](auto& p) { p.RngTrace.ConnectorSelections[1].Selector = 0; }},
      {"copy elsewhere", [](auto& p) { p.RngTrace.ConnectorSelections[2].Selector = 0; }},
      {"sequence gap", [](auto& p) { p.RngTrace.ConnectorSelections[3].SequenceIndex = 4; }},
      {"entries short", [](auto& p) { p.RngTrace.ConnectorSelections.pop_back(); }},
      {"five levels", [](auto& p) { p.LevelCount = 5; }},
      {"height off", [](auto& p) { p.ActiveHeight = 64; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new copy for each case, so that one broken value does not carry over into the next.
    auto broken = plan;
    c.Break(broken);
    EXPECT_VULDO_ERROR(Compositor::ValidatePlan(broken), ErrorKind::InvalidData,
                       "Random-dungeon generator plan failed source-invariant validation.");
  }
}

VuldoRandomDungeonCompositionRequestV01 SoundRequest() {
  // The digests mix upper and lower case, which validation accepts. They belong to no file, since
  // only their form is checked here.
  const std::string digest(64, 'A');
  return {"VULDO_RANDOM_DUNGEON_COMPOSITION_REQUEST_V01",
          "VULDO-MAP-LOCATION-P03-S40",
          "VULDO-LOCATION-P03-S40",
          "VULDO-MAP-LOCATION-P03-S40:arrival:WORLD_TRAVEL",
          "blank.mif",
          digest,
          "RANDOM1.MIF",
          std::string(64, 'b'),
          "rd1",
          std::string(64, '0'),
          7,
          false,
          false,
          std::string(NotApplicable)};
}

TEST(RandomDungeonGenerator, ValidateRequestChecksIdentityAndDigests) {
  EXPECT_NO_THROW(Compositor::ValidateRequest(SoundRequest()));
  struct Case {
    const char* Name;
    void (*Break)(VuldoRandomDungeonCompositionRequestV01&);
  };
  // File names are accepted in any case, as in the sound request, but the arrival anchor must
  // match the map id and its suffix exactly. A map id of spaces counts as missing, and a digest
  // needs 64 hexadecimal digits, so 63 digits or a g fail.
  const Case cases[] = {
      {"schema", [](auto& r) { r.Schema = "VULDO_RANDOM_DUNGEON_COMPOSITION_REQUEST_V02"; }},
      {"blank map id", [](auto& r) { r.MapId = "  "; }},
      {"anchor case", [](auto& r) { r.ArrivalAnchorId = "VULDO-MAP-LOCATION-P03-S40:ARRIVAL:WORLD_TRAVEL"; }},
      {"base name", [](auto& r) { r.BaseMifName = "BLANK2.MIF"; }},
      {"template name", [](auto& r) { r.TemplateMifName = "RANDOM2.MIF"; }},
      {"missing info", [](auto& r) { r.InfoName.clear(); }},
      {"other info", [](auto& r) { r.InfoName = "RD2.INF"; }},
      {"short digest", [](auto& r) { r.BaseMifSha256.pop_back(); }},
      {"digest with g", [](auto& r) { r.InfoSha256[10] = 'g'; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto request = SoundRequest();
    c.Break(request);
    EXPECT_VULDO_ERROR(Compositor::ValidateRequest(request), ErrorKind::InvalidData,
                       "Random-dungeon composition request identity or source hashes are invalid.");
  }
}

TEST(RandomDungeonGenerator, CanonicalTextIsStableAndEndsWithOneLineFeed) {
  const std::string text = Compositor::SerializeCanonical(SoundRequest());
  EXPECT_EQ(text, Compositor::SerializeCanonical(SoundRequest()));
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // Stops the test on a shorter text, for which size() - 2 below would wrap around.
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(text[text.size() - 2], '\n');
  EXPECT_NE(text.find("\"base_mif_sha256\""), std::string::npos);
  EXPECT_NE(text.find("\"four_level_override_authority\""), std::string::npos);
}

TEST(RandomDungeonGenerator, NormalizesInfoNames) {
  // The extension is added only where it is missing, and the whole name is put in upper case.
  EXPECT_EQ(Compositor::NormalizeInfoName("rd1"), "RD1.INF");
  EXPECT_EQ(Compositor::NormalizeInfoName("Rd1.inf"), "RD1.INF");
}

}  // namespace
}  // namespace vuldo
