/*
 * Pins the arithmetic and draw count of the citizen generator, what a copied citizen state shares
 * with its source, and the order of the absent-feature list.
 */
#include <gtest/gtest.h>

#include "population/actors/actor_records.h"
#include "population/citizens/citizen_records.h"
#include "population/citizens/guard_records.h"
#include "population/dialogue/dialogue_catalog.h"
#include "population/dialogue/dialogue_records.h"

namespace vuldo {
namespace {

TEST(CitizenGenerator, DrawsTheHighWordOfTheClassicStepAndCounts) {
  VuldoCitizenRngV01 rng(1, 0);
  EXPECT_EQ(rng.NextUInt16(), 109);
  EXPECT_EQ(rng.State, 7143469u);
  EXPECT_EQ(rng.ConsumptionCount, 1u);
  EXPECT_EQ(rng.NextUInt16(), 9810);  // 642,910,185 >> 16

  // A purely multiplicative step cannot leave state 0, so the draw yields 0, yet it is still
  // counted: 5 becomes 6.
  VuldoCitizenRngV01 zero(0, 5);
  EXPECT_EQ(zero.NextUInt16(), 0);
  EXPECT_EQ(zero.State, 0u);
  EXPECT_EQ(zero.ConsumptionCount, 6u);

  // The whole 32-bit state counts: states equal in their high word draw differently.
  VuldoCitizenRngV01 a(0x00010000, 0);
  // With 7143469 = 109 * 65536 + 45, the first state draws 45 and this one 45 + 109 = 154.
  VuldoCitizenRngV01 b(0x00010001, 0);
  EXPECT_NE(a.NextUInt16(), b.NextUInt16());
}

TEST(CitizenState, ACopyMovesAloneAndSharesItsIdentity) {
  VuldoCitizenStateV01 citizen;
  citizen.Identity =
      std::make_shared<const VuldoCitizenIdentityV01>(VuldoCitizenIdentityV01{.PoolOrdinal = 3});
  citizen.X = 100;
  // Position is copied by value and the identity by shared pointer, so moving the copy leaves the
  // source in place while both keep one immutable identity.
  VuldoCitizenStateV01 copy = citizen;
  copy.X = 228;
  EXPECT_EQ(citizen.X, 100);
  EXPECT_EQ(copy.Identity.get(), citizen.Identity.get());
}

TEST(AbsentNpcFeatures, ListsEveryFeatureInOrder) {
  const auto all = VuldoOriginalAbsentNpcFeaturesV01::All();
  EXPECT_EQ(all.front(), VuldoOriginalAbsentNpcFeatureV01::CitizenSchedule);
  EXPECT_EQ(all[7], VuldoOriginalAbsentNpcFeatureV01::Jail);
  EXPECT_EQ(all.back(), VuldoOriginalAbsentNpcFeatureV01::OffenseSeverityStacking);
}

}  // namespace
}  // namespace vuldo
