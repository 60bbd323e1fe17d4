/*
 * Checks the tables that place the stats on the character screen, the hit areas for selecting and
 * adjusting attributes, and the conversion of encoded stat bytes into shown numbers. The
 * validation tests share one pattern: copy a good table, make one change, and expect the message
 * of the rule it breaks. Attribute rows are 8 pixels apart, and the stat fields, labels, values
 * and arrows all follow that spacing. The last tests feed encoded values to the conversion rules
 * and then format signed results.
 */
#include "classic_ui/screens/stat_fields.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace fields = VuldoStatScreenFixedFieldRegistryV01;
namespace rows = VuldoAttributeNativeRowRegistryV03;
namespace derived = VuldoDerivedStatPresentationV05;
using ::testing::HasSubstr;

// Passed to the row validation as the list of known attribute ids; a row whose id is absent from
// it is refused.
const std::vector<std::string> kAttributeOrder = {"Strength", "Intelligence", "Willpower",   "Agility",
                                                  "Speed",    "Endurance",    "Personality", "Luck"};

// The right and bottom edges are excluded, so {0, 0, 10, 8} covers x 0 to 9 and y 0 to 7. This
// lets table cells touch without counting as overlapping.
TEST(NativeRect, ContainsIsHalfOpenAndEdgeNeighboursDoNotOverlap) {
  const VuldoNativeRectV01 left{0, 0, 10, 8};
  const VuldoNativeRectV01 right{10, 0, 10, 8};
  EXPECT_FALSE(left.Overlaps(right));
  EXPECT_FALSE(right.Overlaps(left));
  // The second rectangle starts on the last covered pixel, (9, 7), and sharing that one pixel is
  // enough.
  EXPECT_TRUE(left.Overlaps({9, 7, 5, 5}));
  EXPECT_TRUE(left.Contains(0, 0));
  EXPECT_TRUE(left.Contains(9, 7));
  EXPECT_FALSE(left.Contains(10, 0));
  EXPECT_FALSE(left.Contains(0, 8));
}

TEST(StatScreenFields, TheFixedTablesPassTheirOwnRules) {
  EXPECT_NO_THROW(fields::Validate());
  EXPECT_NO_THROW(rows::Validate(kAttributeOrder));
  ASSERT_EQ(fields::Fields().size(), 17u);
  for (std::size_t i = 0; i < fields::Fields().size(); ++i)
    EXPECT_EQ(static_cast<std::size_t>(fields::Fields()[i].FieldId), i);
}

TEST(StatScreenFields, LookUpFieldsByIdAndByAttribute) {
  const auto& charisma = fields::ById(VuldoStatScreenFieldIdV01::DerivedCharisma);
  EXPECT_EQ(charisma.ValueRectangle, (VuldoNativeRectV01{86, 100, 22, 8}));
  EXPECT_EQ(charisma.SourceLabel, "Charisma");
  // Derived stats belong to no attribute, so they can be found by field id only.
  EXPECT_FALSE(charisma.AttributeId.has_value());
  // The baseline lies 5 pixels below the top of the value: 100 + 5 here, 108 + 5 for Luck.
  EXPECT_EQ(charisma.SourceBaseline, 105);

  const auto& luck = fields::ByAttribute(VuldoAttributeIdV01::Luck);
  EXPECT_EQ(luck.ValueRectangle, (VuldoNativeRectV01{26, 108, 16, 8}));
  EXPECT_EQ(luck.LabelRectangle, (VuldoNativeRectV01{10, 108, 14, 8}));
  EXPECT_EQ(luck.SourceLabel, "Luc");
  EXPECT_EQ(luck.SourceBaseline, 113);
  EXPECT_EQ(luck.SourceDrawOrder, 7);

  // 17 is one past the last id. A lookup that finds no entry reports the same not-unique error.
  EXPECT_VULDO_ERROR(fields::ById(static_cast<VuldoStatScreenFieldIdV01>(17)), ErrorKind::InvalidOperation,
                     HasSubstr("STAT_SCREEN_FIELD_NOT_UNIQUE"));
}

TEST(StatScreenFields, ValidationNamesTheFirstBrokenRule) {
  // Changes a fresh copy, so the shared registry stays intact and the cases cannot affect one
  // another.
  const auto broken = [](auto change) {
    std::vector<VuldoStatScreenFieldV01> table(fields::Fields().begin(), fields::Fields().end());
    change(table);
    return table;
  };
  const struct {
    const char* Name;
    // Indexes equal field ids, so t[12] is DerivedToHit and t[16] is DerivedCharisma, the names
    // that the messages carry.
    std::vector<VuldoStatScreenFieldV01> Table;
    // A missing entry and a repeated id give the same message, since the first rule covers both
    // the count and the uniqueness.
    std::string Message;
  } cases[] = {
      {"missing field", broken([](auto& t) { t.pop_back(); }),
       "CHARSTAT requires seventeen uniquely owned dynamic stat fields."},
      {"duplicate id", broken([](auto& t) { t[3].FieldId = VuldoStatScreenFieldIdV01::AttributeStrength; }),
       "CHARSTAT requires seventeen uniquely owned dynamic stat fields."},
      {"attribute twice", broken([](auto& t) { t[1].AttributeId = VuldoAttributeIdV01::Strength; }),
       "CHARSTAT attribute ownership is not one-to-one."},
      {"wrong font", broken([](auto& t) { t[12].SourceBitmapFont = "VULDOFNT"; }),
       "DerivedToHit does not use the source CHARSTAT bitmap font."},
      {"too narrow", broken([](auto& t) { t[10].MaximumSourceValidGlyphWidth = 61; }),
       "DerivedSpellPoints cannot own its complete source-valid text."},
      {"clip differs", broken([](auto& t) { t[0].ClippingRectangle.Width = 15; }),
       "AttributeStrength cannot own its complete source-valid text."},
      {"right aligned",
       broken([](auto& t) { t[16].HorizontalAlignment = VuldoStatScreenTextAlignmentV01::Right; }),
       "DerivedCharisma must retain its fixed post-label source origin."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_VULDO_ERROR(fields::ValidateFields(c.Table), ErrorKind::InvalidData, c.Message);
  }
}

TEST(AttributeRows, SelectOnlyByTheLabel) {
  // Labels cover x 10 to 23, and row r covers y 52 + 8r to 59 + 8r, so y 108 is row 7. The gap at
  // x 24 and the value at x 26 select nothing, nor does y 116 below the last row.
  const struct {
    int X, Y, Row;
  } cases[] = {{10, 52, 0},  {23, 59, 0},  {10, 108, 7},  {10, 60, 1},
               {24, 52, -1}, {26, 52, -1}, {10, 116, -1}, {9, 52, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.X << "," << c.Y);
    EXPECT_EQ(rows::SelectableRowAt(c.X, c.Y), c.Row);
  }
}

TEST(AttributeRows, TheArrowBlockRaisesAboveAndLowersBelowTheRowMiddle) {
  // The arrows of row r cover x 38 to 45, with 8 pixels from y 48 + 8r that raise and the next 8
  // that lower. Blocks of neighbouring rows overlap: (38, 56) lowers row 0 but raises row 1, so
  // the point alone does not decide the result and the row must be passed in.
  const struct {
    int Row, X, Y, Delta;
  } cases[] = {{0, 38, 48, 1}, {0, 45, 55, 1}, {0, 38, 56, -1}, {0, 45, 63, -1},
               {0, 46, 50, 0}, {0, 38, 64, 0}, {1, 38, 56, 1},  {7, 38, 112, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Row << ":" << c.X << "," << c.Y);
    EXPECT_EQ(rows::AdjustmentDeltaAt(c.Row, c.X, c.Y), c.Delta);
  }
  EXPECT_VULDO_ERROR(rows::ByRow(8), ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(rows::ByRow(-1), ErrorKind::ArgumentOutOfRange, ::testing::_);
  // A point that misses the arrows gives 0, but a row outside 0 to 7 is an error even when the
  // point would hit.
  EXPECT_VULDO_ERROR(rows::AdjustmentDeltaAt(8, 38, 48), ErrorKind::ArgumentOutOfRange, ::testing::_);
}

// Speed is row 4, so its value starts at 52 + 32 = 84, its plus arrow 4 pixels higher at 80 and
// its minus arrow at 88.
TEST(AttributeRows, RowsFollowTheirStatFields) {
  const auto& speed = rows::ById(VuldoAttributeIdV01::Speed);
  EXPECT_EQ(speed.StableId, "Speed");
  EXPECT_EQ(speed.SourceLabel, "Spd");
  EXPECT_EQ(speed.SourceRowIndex, 4);
  EXPECT_EQ(speed.ValueRectangle, (VuldoNativeRectV01{26, 84, 16, 8}));
  EXPECT_EQ(speed.PlusControlRectangle, (VuldoNativeRectV01{38, 80, 8, 8}));
  EXPECT_EQ(speed.MinusControlRectangle, (VuldoNativeRectV01{38, 88, 8, 8}));
  EXPECT_EQ(speed.GlyphBaseline, 89);
}

TEST(AttributeRows, ValidationNamesTheFirstBrokenRule) {
  const auto broken = [](auto change) {
    std::vector<VuldoAttributeNativeRowV03> table(rows::Rows().begin(), rows::Rows().end());
    change(table);
    return table;
  };
  // Swapping the typed ids of rows 0 and 1 keeps all eight unique, so only the comparison with the
  // stable id can catch it. A label 30 wide from x 10 reaches x 39 and so meets the arrows at x
  // 38. An Endurance value 9 high from y 92 reaches y 100, where Personality starts.
  const struct {
    const char* Name;
    std::vector<VuldoAttributeNativeRowV03> Table;
    // With only Strength known, the table itself is sound and the check stops at the second row,
    // Intelligence.
    std::vector<std::string> Order;
    std::string Message;
  } cases[] = {
      {"seven rows", broken([](auto& t) { t.pop_back(); }), kAttributeOrder,
       "The source attribute sheet requires eight unique typed rows."},
      {"not in the registry",
       broken([](auto&) {}),
       {"Strength"},
       "Missing source attribute registry ID Intelligence."},
      {"names disagree", broken([](auto& t) { std::swap(t[0].AttributeId, t[1].AttributeId); }),
       kAttributeOrder, "Typed attribute ID and stable ID disagree for Str."},
      {"label on arrows", broken([](auto& t) { t[2].LabelRectangle.Width = 30; }), kAttributeOrder,
       "Willpower label selection overlaps its allocation controls."},
      {"values overlap", broken([](auto& t) { t[5].ValueRectangle.Height = 9; }), kAttributeOrder,
       "Attribute value rectangles overlap: Endurance/Personality."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_VULDO_ERROR(rows::ValidateRows(c.Table, c.Order), ErrorKind::InvalidData, c.Message);
  }
}

TEST(DerivedStatPresentation, SignedBytesWrapAroundTheirCentres) {
  // For the first three rules, the offset from the centre wraps to a signed byte and is scaled so
  // that 128 steps make 50, rounded to nearest. Magic defense counts down from 128: 200 gives -72,
  // shown as -28, and 0 gives 128, which wraps to -128 and shows -50. To hit counts up from the
  // same centre, and to defend has its zero at 127.
  const struct {
    const char* Name;
    // Charisma is centred on 116: 243 is 127 above and shows 50, while 244 is 128 above and wraps
    // to -50.
    std::int32_t (*Rule)(std::int32_t);
    // The heal rule does not wrap. It divides the distance from 116 by 25 toward zero: 140 is 24
    // above and gives 0, 141 gives 1, 0 gives -116 / 25 = -4, and 255 gives 139 / 25 = 5.
    std::int32_t Encoded, Shown;
  } cases[] = {
      {"magic defense", derived::MagicDefense, 128, 0},
      {"magic defense", derived::MagicDefense, 64, 25},
      {"magic defense", derived::MagicDefense, 200, -28},
      {"magic defense", derived::MagicDefense, 0, -50},
      {"magic defense", derived::MagicDefense, 1, 50},
      {"to hit", derived::ToHit, 128, 0},
      {"to hit", derived::ToHit, 0, -50},
      {"to hit", derived::ToHit, 200, 28},
      {"to hit", derived::ToHit, 255, 50},
      {"to defend", derived::ToDefend, 127, 0},
      {"charisma", derived::Charisma, 116, 0},
      {"charisma", derived::Charisma, 243, 50},
      {"charisma", derived::Charisma, 244, -50},
      {"heal", derived::HealModifier, 116, 0},
      {"heal", derived::HealModifier, 140, 0},
      {"heal", derived::HealModifier, 141, 1},
      {"heal", derived::HealModifier, 91, -1},
      {"heal", derived::HealModifier, 0, -4},
      {"heal", derived::HealModifier, 255, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Name << " " << c.Encoded);
    EXPECT_EQ(c.Rule(c.Encoded), c.Shown);
  }
}

TEST(DerivedStatPresentation, SignedValuesShowTheirSignAndZeroBare) {
  EXPECT_EQ(FormatSignedStatValue(5), "+5");
  EXPECT_EQ(FormatSignedStatValue(-3), "-3");
  EXPECT_EQ(FormatSignedStatValue(0), "0");
}

}  // namespace
}  // namespace vuldo
