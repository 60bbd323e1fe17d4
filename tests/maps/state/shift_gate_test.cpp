/*
 * Checks the gate out of the starting dungeon, whose destination is drawn at random once and then
 * stays fixed. The state moves through stages: Preselect draws and records the destination,
 * ResolvePlan checks it against the location registry, and Commit closes the gate once the
 * destination map has loaded. Validate holds the state to the rules of its stage. The generator is
 * passed by reference, so the tests also watch how many draws are consumed.
 */
#include "maps/state/shift_gate.h"

#include <gtest/gtest.h>

#include "base/random/rpg_rng.h"
#include "source/world/world_locations.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Gate = VuldoStartingDungeonShiftGateRuntimeV01;
namespace Identity = VuldoStartingDungeonShiftGateIdentityV01;

// A generator state whose next draw gives selector 7 (top five bits of state * 7143469).
std::uint32_t SeedForSelector(std::uint32_t selector) {
  // The shift leaves five bits, so the selector must be 0 to 31 or the loop finds no match.
  // Unsigned products wrap, and with an odd multiplier the odd seeds reach all odd 32-bit values,
  // so each valid selector has a seed.
  for (std::uint32_t seed = 1;; seed += 2) {
    if (((seed * VuldoRpgRngV01::Multiplier) >> 27) == selector) return seed;
  }
}

TEST(ShiftGate, DrawsTheHomelandOnceWithOneDraw) {
  VuldoRpgRngV01 rng(SeedForSelector(7));
  // Starting at 40 shows that the recorded count is the generator's running total, 41 after the
  // draw, and not the number of draws made here.
  rng.ConsumptionCount = 40;
  const std::uint32_t prestate = rng.State;
  const auto state = Gate::Preselect(3, rng);
  EXPECT_EQ(state.SourceSelector, 7);
  // The packed value is province * 32 + selector: 3 * 32 + 7 = 103.
  EXPECT_EQ(state.PackedDestinationSelector, 103);
  EXPECT_EQ(state.DestinationLocationId, "VULDO-LOCATION-P03-S07");
  EXPECT_EQ(state.DestinationMapId, "VULDO-MAP-LOCATION-P03-S07");
  EXPECT_EQ(state.DestinationArrivalAnchorId, "VULDO-MAP-LOCATION-P03-S07:arrival:WORLD_TRAVEL");
  EXPECT_EQ(state.RngPrestate, prestate);
  EXPECT_EQ(state.RngPoststate, prestate * VuldoRpgRngV01::Multiplier);
  EXPECT_EQ(rng.ConsumptionCount, 41u);
  EXPECT_EQ(state.RngConsumptionAfterSelection, 41u);

  // The same generator state always gives the same destination; a second call draws nothing.
  VuldoRpgRngV01 same(prestate);
  EXPECT_EQ(Gate::Preselect(3, same).DestinationMapId, state.DestinationMapId);
  const VuldoRpgRngV01 before = rng;
  // Passing the existing state makes the call repeatable: it returns that state and leaves the
  // generator alone. The owner must still match, so index 4 is refused for a state drawn for 3.
  EXPECT_EQ(Gate::Preselect(3, rng, state), state);
  EXPECT_EQ(rng.State, before.State);
  EXPECT_VULDO_ERROR(Gate::Preselect(4, rng, state), ErrorKind::InvalidOperation,
                     "SHIFT_GATE_PRESELECTION_OWNER_MISMATCH");
  for (const int race : {8, -1}) {
    EXPECT_VULDO_ERROR(Gate::Preselect(race, rng), ErrorKind::ArgumentOutOfRange, ::testing::_);
  }
  // The refused indexes used up no draw, so the range is checked before the generator is touched.
  EXPECT_EQ(rng.ConsumptionCount, 41u);
}

TEST(ShiftGate, ValidatesEachStageOfTheState) {
  VuldoStartingDungeonShiftGateStateV01 fresh;
  fresh.Validate();
  fresh.TransactionSequence = 1;
  EXPECT_VULDO_ERROR(fresh.Validate(), ErrorKind::InvalidOperation, "SHIFT_GATE_UNINITIALIZED_STATE_DIRTY");

  VuldoRpgRngV01 rng(SeedForSelector(2));
  auto drawn = Gate::Preselect(1, rng);
  // One recorded number that no longer fits the draw is enough to make the state invalid.
  drawn.RngConsumptionAfterSelection += 1;
  EXPECT_VULDO_ERROR(drawn.Validate(), ErrorKind::InvalidOperation,
                     "SHIFT_GATE_PRESELECTION_INVARIANT_FAILED");
  drawn = Gate::Preselect(1, rng);
  // From here the faults pile up on one state, and each new code shows which check wins. A
  // transition id without the commit flag is dirty, the flag without the rest of the commit data
  // is incomplete, and a wrong schema is reported ahead of both.
  drawn.CommittedTransitionId = Identity::TransitionId;
  EXPECT_VULDO_ERROR(drawn.Validate(), ErrorKind::InvalidOperation, "SHIFT_GATE_UNCOMMITTED_STATE_DIRTY");
  drawn.ActivationCommitted = true;
  EXPECT_VULDO_ERROR(drawn.Validate(), ErrorKind::InvalidOperation, "SHIFT_GATE_COMMIT_INVARIANT_FAILED");
  drawn.SchemaId = "OTHER";
  EXPECT_VULDO_ERROR(drawn.Validate(), ErrorKind::InvalidOperation, "SHIFT_GATE_STATE_SCHEMA_MISMATCH");

  const auto parameter = [](std::int32_t province, std::int32_t selector) {
    try {
      Identity::PackDestinationSelector(province, selector);
    } catch (const Error& error) {
      return error.Parameter();
    }
    // Both returns must deduce the same type, so a bare literal would not compile.
    return std::string("accepted");
  };
  // Both arguments are out of range here, and the province is the one reported.
  EXPECT_EQ(parameter(8, 40), "homeProvinceIndex");
  EXPECT_EQ(parameter(2, 32), "sourceSelector");
  // The largest packed value is 7 * 32 + 31 = 255.
  EXPECT_VULDO_ERROR(Identity::ValidatePackedSelector(256), ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_EQ(Identity::HomeProvinceFromPackedSelector(103), 3);
  EXPECT_EQ(Identity::SourceSlotFromPackedSelector(103), 7);
}

// The ids and indexes are copied from the state, so the entry agrees with it until a test changes
// a field.
VuldoWorldLocationRegistryV02 Registry(const VuldoStartingDungeonShiftGateStateV01& state) {
  VuldoWorldLocationDefinitionV02 location;
  location.LocationId = state.DestinationLocationId;
  location.ProvinceIndex = state.HomeProvinceIndex;
  location.SourceSlot = state.SourceSelector;
  location.SourceName = "Hearthvale";
  location.DestinationMapId = state.DestinationMapId;
  location.ArrivalAnchorId = state.DestinationArrivalAnchorId;
  VuldoWorldLocationRegistryV02 registry;
  registry.Locations.push_back(location);
  return registry;
}

TEST(ShiftGate, ResolvesAndCommitsOnceTheDestinationHasLoaded) {
  VuldoRpgRngV01 rng(SeedForSelector(7));
  auto state = Gate::Preselect(3, rng);
  const auto registry = Registry(state);
  const auto plan = Gate::ResolvePlan(state, registry, Identity::TransitionId);
  EXPECT_EQ(plan.DestinationSourceName, "Hearthvale");
  EXPECT_EQ(plan.PackedDestinationSelector, 103);
  EXPECT_EQ(plan.ProposedTransactionSequence, 1);
  EXPECT_VULDO_ERROR(Gate::ResolvePlan(state, registry, "OTHER"), ErrorKind::InvalidOperation,
                     "SHIFT_GATE_TRANSITION_ID_MISMATCH");
  EXPECT_VULDO_ERROR(Gate::ResolvePlan({}, registry, Identity::TransitionId), ErrorKind::InvalidOperation,
                     "SHIFT_GATE_DESTINATION_NOT_PRESELECTED");

  using Change = void (*)(VuldoWorldLocationDefinitionV02&);
  const Change mismatches[] = {
      [](auto& l) { l.ProvinceIndex = 4; },
      [](auto& l) { l.SourceSlot = 8; },
      [](auto& l) { l.Disposition = VuldoWorldLocationDispositionV02::SourceUnusedWithAuthority; },
      [](auto& l) { l.IsBootstrapLocation = true; },
      [](auto& l) { l.SourceName.clear(); },
  };
  for (const Change change : mismatches) {
    // Each change is made to a copy, so every refusal has a single cause.
    auto broken = registry;
    change(broken.Locations[0]);
    EXPECT_VULDO_ERROR(Gate::ResolvePlan(state, broken, Identity::TransitionId), ErrorKind::InvalidOperation,
                       "SHIFT_GATE_DESTINATION_REGISTRY_MISMATCH");
  }

  const auto drawn = state;
  // A load that has not finished is a normal result, not an error, and leaves the state unchanged,
  // so the same plan can be committed later.
  auto waiting = Gate::Commit(state, plan, false);
  EXPECT_FALSE(waiting.Committed);
  EXPECT_EQ(waiting.Code, "SHIFT_GATE_DESTINATION_LOAD_NOT_COMMITTED");
  EXPECT_EQ(state, drawn);
  auto other = plan;
  // The state holds selector 7, so this plan was not made for it and is refused even though the
  // load is reported as done.
  other.SourceSelector = 6;
  EXPECT_VULDO_ERROR(Gate::Commit(state, other, true), ErrorKind::InvalidOperation,
                     "SHIFT_GATE_PLAN_STATE_MISMATCH");

  const auto done = Gate::Commit(state, plan, true);
  EXPECT_EQ(done, (VuldoStartingDungeonShiftGateResultV01{
                      true, "SHIFT_GATE_COMMITTED", "VULDO-LOCATION-P03-S07", "VULDO-MAP-LOCATION-P03-S07",
                      "VULDO-MAP-LOCATION-P03-S07:arrival:WORLD_TRAVEL", 1}));
  EXPECT_TRUE(state.StartingDungeonReturnForbidden);
  // Repeating the commit returns a code, while asking for a new plan with the same code throws.
  EXPECT_EQ(Gate::Commit(state, plan, true).Code, "SHIFT_GATE_ALREADY_COMMITTED");
  EXPECT_VULDO_ERROR(Gate::ResolvePlan(state, registry, Identity::TransitionId), ErrorKind::InvalidOperation,
                     "SHIFT_GATE_ALREADY_COMMITTED");
}

}  // namespace
}  // namespace vuldo
