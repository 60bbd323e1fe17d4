/*
 * Tests the rules that decide whether a building can be entered at a given game minute. A binding
 * is created from a building family, validated, and then evaluated against an absolute minute
 * count, from which the time of day and the day of the year follow. Lockpicking is a separate
 * question that builds on the same policies. The tests cover the family table, the time limits,
 * the calendar closure and the order in which a faulty binding is reported.
 */
#include "maps/model/building_access.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Access = VuldoBuildingAccessPolicyRuntimeV01;

// Minutes in a day, 24 * 60.
constexpr std::int64_t kDay = 1440;
// Minutes in a game year of 360 days: 360 * 1440 = 518400.
constexpr std::int64_t kYear = 518400;

// Keeps the map ID, menu slot and location fixed so that the family alone decides the policy. The
// last argument ends up as the tail of the binding's authority text.
VuldoBuildingAccessBindingV01 Entry(std::string_view family) {
  return Access::CreateExteriorEntryBinding("MAP-INTERIOR-7", family, 3, "city block 4");
}

TEST(BuildingAccess, ExteriorBindingsFollowTheirFamily) {
  const struct {
    std::string_view Family;
    std::string_view Policy;
    std::int32_t Type;
  } cases[] = {
      {"PALACE", "SOURCE_DAYTIME_0600_TO_1800", 1},
      {"VILPAL", "SOURCE_DAYTIME_0600_TO_1800", 1},
      {"BS", "SOURCE_ORDINARY_STATIC_LOCK", 2},
      {"NOBLE", "SOURCE_ORDINARY_STATIC_LOCK", 3},
      {"TAVERN", "SOURCE_ALWAYS_OPEN", 4},
      {"TEMPLE", "SOURCE_DAYTIME_0600_TO_1800", 5},
      {"EQUIP", "SOURCE_DAYTIME_0600_TO_1800_EQUIPMENT_CALENDAR", 6},
      {"MAGE", "SOURCE_DAYTIME_0600_TO_1800", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Family);
    const auto binding = Entry(c.Family);
    EXPECT_EQ(binding.PolicyId, c.Policy);
    EXPECT_EQ(binding.SourceTypeCode, c.Type);
    // Types 2, 3 and 4 have no opening hours: two are locked at all times and one is open at all
    // times.
    EXPECT_EQ(binding.OpeningMinuteOfDay.has_value(), c.Type != 2 && c.Type != 3 && c.Type != 4);
    EXPECT_EQ(binding.CalendarClosedDayOfYear.has_value(), c.Type == 6);
    // Lockpick eligibility in the binding names static locks only. Closed services can be picked
    // as well, but that depends on the time and is decided later.
    EXPECT_EQ(binding.LockpickEligibility, c.Type == 2 || c.Type == 3
                                               ? "SOURCE_STEAL_MODE_LOCKPICK_TYPES_2_3_DIFFICULTY_1_TO_10"
                                               : "NOT_APPLICABLE");
    EXPECT_EQ(binding.Authority, std::string(Access::OriginalAuthority) + "city block 4");
  }
  // Families match by exact case, so the lower-case name is unknown instead of being treated as
  // TAVERN.
  EXPECT_VULDO_ERROR(Entry("tavern"), ErrorKind::InvalidData,
                     "Exterior building family has no original access policy: tavern");
  EXPECT_VULDO_ERROR(Access::CreateExteriorEntryBinding(" ", "TAVERN", 0, "a"), ErrorKind::InvalidData,
                     "Exterior building-access source identity is incomplete.");
}

// The window includes its first minute and excludes its last: 6 * 60 = 360 is open, 18 * 60 = 1080
// is already closed. The large value is noon on a later day, as 5 * 518400 + 40 * 1440 + 720
// leaves 720 after removing whole days.
TEST(BuildingAccess, DaytimeOpensFromSixUntilJustBeforeEighteenOnEveryDay) {
  const auto temple = Entry("TEMPLE");
  const struct {
    std::int64_t Minute;
    std::string_view Outcome;
  } cases[] = {
      {359, "CLOSED_BY_TIME_POLICY"},
      {360, "OPEN_AND_ENTERABLE"},
      {1079, "OPEN_AND_ENTERABLE"},
      {1080, "CLOSED_BY_TIME_POLICY"},
      {5 * kYear + 40 * kDay + 720, "OPEN_AND_ENTERABLE"},
      {3 * kDay, "CLOSED_BY_TIME_POLICY"},
  };
  for (const auto& [minute, outcome] : cases) {
    SCOPED_TRACE(minute);
    const auto decision = Access::Evaluate(temple, minute);
    EXPECT_EQ(decision.Outcome, outcome);
    EXPECT_EQ(decision.AllowsEntry(), outcome == "OPEN_AND_ENTERABLE");
    EXPECT_EQ(decision.BuildingInstanceId, "MAP-INTERIOR-7");
  }
}

TEST(BuildingAccess, EquipmentStoresCloseAllOfDay199) {
  const auto store = Entry("EQUIP");
  const auto at = [&](std::int64_t minutes) { return Access::Evaluate(store, minutes); };
  // Days count from zero: 199 * 1440 + 720 = 287280 is noon on day 199. Noon lies inside the daily
  // window, so the closure must come from the calendar.
  EXPECT_EQ(at(199 * kDay + 720).Reason, "SOURCE_EQUIPMENT_CALENDAR_CLOSURE_DAY_199");
  // A year later the same day is closed again, so the day number is taken within the year.
  EXPECT_EQ(at(kYear + 199 * kDay + 720).Outcome, "CLOSED_BY_TIME_POLICY");
  EXPECT_EQ(at(198 * kDay + 720).Outcome, "OPEN_AND_ENTERABLE");
  EXPECT_EQ(at(200 * kDay + 720).Outcome, "OPEN_AND_ENTERABLE");
  // Midnight on day 200 is closed by the daily window, which shows that the two reasons are kept
  // apart.
  EXPECT_EQ(at(200 * kDay).Reason, "SOURCE_DAYTIME_WINDOW_CLOSED");
}

TEST(BuildingAccess, LockpickingWorksOnStaticLocksAndOnClosedServices) {
  const std::int64_t noon = 720;
  const std::int64_t evening = 18 * 60;
  // A static lock does not depend on time, so no minute is needed. A temple without a minute is
  // not pickable, since its closure cannot be established.
  EXPECT_TRUE(Access::CanAttemptLockpick(Entry("BS"), std::nullopt));
  EXPECT_EQ(Access::Evaluate(Entry("NOBLE"), 0).Outcome, "ORDINARY_LOCKED");
  EXPECT_TRUE(Access::CanAttemptLockpick(Entry("TEMPLE"), evening));
  EXPECT_FALSE(Access::CanAttemptLockpick(Entry("TEMPLE"), noon));
  EXPECT_FALSE(Access::CanAttemptLockpick(Entry("TEMPLE"), std::nullopt));
  // The palace has the temple's hours, yet cannot be picked when closed, so the building type
  // matters besides the outcome.
  EXPECT_FALSE(Access::CanAttemptLockpick(Entry("PALACE"), evening));
  for (std::int64_t minute : {0, 720, 1439})
    EXPECT_FALSE(Access::CanAttemptLockpick(Entry("TAVERN"), minute));
  EXPECT_VULDO_ERROR(Access::Evaluate(Entry("TEMPLE"), -1), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  // A static lock accepts a missing time but not a negative one, so the range check applies even
  // where the time has no influence.
  EXPECT_VULDO_ERROR(Access::CanAttemptLockpick(Entry("BS"), -1), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
}

TEST(BuildingAccess, ValidationReportsTheFirstFault) {
  using B = VuldoBuildingAccessBindingV01;
  // Starts from a valid binding of the family and applies a single edit, so the reported fault can
  // be traced to that edit.
  const auto change = [](std::string_view family, auto edit) {
    auto binding = Entry(family);
    edit(binding);
    return binding;
  };
  const struct {
    B Binding;
    std::string Message;
  } cases[] = {
      {change("TAVERN", [](B& b) { b.SourceMenuSlot = 16; }), "Building-access binding identity is invalid."},
      {change("TAVERN", [](B& b) { b.SourceMenuSlot = -1; }), "Building-access binding identity is invalid."},
      {change("TAVERN", [](B& b) { b.RequiredKeyItemId = " "; }),
       "Building-access binding identity is invalid."},
      {change("TAVERN",
              [](B& b) {
                // Both ends of the window are set to the genuine daytime values, so the fault is
                // that an always-open policy has hours at all.
                b.OpeningMinuteOfDay = 360;
                b.ClosingMinuteOfDay = 1080;
              }),
       "Building-access time boundary is not source exact."},
      {change("TEMPLE", [](B& b) { b.CalendarClosedDayOfYear = 199; }),
       "Building-access calendar boundary is not source exact."},
      {change("TAVERN", [](B& b) { b.RequiredKeyItemId = "KEY-1"; }),
       "A non-key building policy acquired a key identity."},
      {change("TAVERN", [](B& b) { b.PolicyId = "SOURCE_KEY_REQUIRED"; }),
       "A key-required building policy lacks its exact key identity."},
      {change("TAVERN", [](B& b) { b.PolicyId = "SOURCE_OPEN_SESAME"; }),
       "Building-access policy identity is unknown."},
      {change("PALACE",
              [](B& b) {
                // Clearing the hours makes the binding fit a static lock, which leaves only the
                // mismatch with the palace's type 1; locks belong to types 2 and 3.
                b.PolicyId = "SOURCE_ORDINARY_STATIC_LOCK";
                b.OpeningMinuteOfDay.reset();
                b.ClosingMinuteOfDay.reset();
              }),
       "Building-access source type and policy disagree."},
  };
  for (const auto& [binding, message] : cases) {
    SCOPED_TRACE(message);
    EXPECT_VULDO_ERROR(binding.Validate(), ErrorKind::InvalidData, message);
    // Evaluation reports the same fault as validation, so a malformed binding never reaches a
    // decision.
    EXPECT_VULDO_ERROR(Access::Evaluate(binding, 0), ErrorKind::InvalidData, message);
  }
  // With its key named, the policy is accepted even on a tavern's type. A building that needs a
  // key cannot be picked open.
  auto keyed = Entry("TAVERN");
  keyed.PolicyId = "SOURCE_KEY_REQUIRED";
  keyed.RequiredKeyItemId = "KEY-1";
  EXPECT_EQ(Access::Evaluate(keyed, 0).Outcome, "KEY_REQUIRED");
  EXPECT_FALSE(Access::CanAttemptLockpick(keyed, 0));
}

}  // namespace
}  // namespace vuldo
