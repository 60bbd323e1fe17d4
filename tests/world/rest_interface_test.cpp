/*
 * Runs the rest command on a wounded character and checks its answer and the health afterwards.
 * The cases fix the order of refusals: danger is reported before a missing duration, and only a
 * safe rest of at least one tick heals.
 */
#include "world/rest_interface.h"

#include <gtest/gtest.h>

#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using testing::TestRuleRegistry;

VuldoGlobalRpgStateV01 Wounded() {
  VuldoGlobalRpgStateV01 state;
  for (const auto& name : TestRuleRegistry().Attributes) state.AttributesEncoded.insert_or_assign(name, 128);
  // Must follow the loop, since it copies the filled attributes; with ceilings equal to the
  // values, no attribute has anything to recover.
  state.AttributeRecoveryCeilingsEncoded = state.AttributesEncoded;
  state.Derived.MaximumHealth = 40;
  state.Health = 10;
  return state;
}

TEST(RestInterface, RefusesUnsafeRestsBeforeEmptyOnesAndRecoversOtherwise) {
  const struct {
    std::uint16_t Ticks;
    bool Safe, Hostile, Executed;
    const char* Message;
  } cases[] = {
      {0, true, true, false, "You cannot rest safely here."},
      {4, false, false, false, "You cannot rest safely here."},
      {0, true, false, false, "Choose a rest duration."},
      {1, true, false, true, "You have rested."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    // A fresh character for each case, so healing in one cannot hide a change made by a refused
    // rest in another.
    auto state = Wounded();
    const auto result = VuldoRestInterfaceV01::Rest(TestRuleRegistry(), state, c.Ticks, c.Safe, c.Hostile);
    EXPECT_EQ(result, (VuldoRestResultV01{c.Executed, c.Message}));
    // An hour heals 40 x 60 / 1000 = 2 points of a 40-point maximum.
    EXPECT_EQ(state.Health, c.Executed ? 12 : 10);
  }
}

}  // namespace
}  // namespace vuldo
