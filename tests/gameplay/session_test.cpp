// The session record: loot seeds, headings, the committed generator and guard ids.
#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gameplay/controller/session.h"
#include "rules/items/item_definition.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

TEST(StableSeedTest, HashesUtf16UnitsThenGenerationThenCharacterState) {
  struct Case {
    const char* Value;
    std::int64_t Generation;
    std::uint64_t CharacterState;
    std::uint64_t Expected;
  };
  // Worked from the rule: start at 0x14650FB0739D0383, then h = (h ^ x) * 0x100000001B3 for each UTF-16
  // unit, for the generation and for a character state that is not 0.
  const Case cases[] = {
      {"", 0, 0, 0x44BD2BD473CCF799ULL},
      {"A", 1, 0, 0x9B3F2E00C5FEA1C5ULL},
      // One unit 0x00E9, not the two UTF-8 bytes.
      {"\xC3\xA9", 1, 0, 0x9A141E00C5008BADULL},
      // A surrogate pair: two units.
      {"\xF0\x9F\x98\x80", 0, 0, 0xD9F7A2751EC6B5EAULL},
      {"A", 1, 0x13579BDF, 0x7595456CC18DBA2EULL},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StableSeed(c.Value, c.Generation, c.CharacterState), c.Expected) << c.Value;
}

TEST(HeadingTest, RoundsTiesToEvenAndWrapsAtAFullTurn) {
  struct Case {
    double Yaw;
    std::int32_t Expected;
  };
  const Case cases[] = {
      {0.0, 0},
      {359.9, 0},
      {360.0, 0},
      {0.3515625, 0},  // half a step rounds down to even 0
      {1.0546875, 2},  // one and a half steps rounds up to even 2
      {90.0, 128},
      {180.0, 256},
      {-90.0, 384},
      {720.0 + 45.0, 64},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HeadingFromYawDegrees(c.Yaw), c.Expected) << c.Yaw;
  EXPECT_DOUBLE_EQ(YawDegreesFromHeading(384), 270.0);
}

TEST(SessionTest, DrawsCountOnlyOnceCommitted) {
  Session session;
  session.State = std::make_shared<VuldoStartingDungeonStateV01>();
  session.ReseedFromState();

  VuldoRuntimeRng failed = session.DrawCopy();
  failed.NextUInt16();
  EXPECT_EQ(session.Rng.ConsumptionCount, 0u);
  EXPECT_EQ(session.State->RngState, Session::InitialRngState);

  VuldoRuntimeRng drawn = session.DrawCopy();
  drawn.NextUInt16();
  drawn.NextUInt16();
  session.Commit(drawn);
  // Two draws of the classic generator: the state times 7143469, twice, modulo 2^32.
  const std::uint32_t expected = Session::InitialRngState * 7143469u * 7143469u;
  EXPECT_EQ(session.Rng.State, expected);
  EXPECT_EQ(session.State->RngState, expected);
  EXPECT_EQ(session.State->RngConsumptionCount, 2u);
}

TEST(SessionTest, WithoutARecordItIsNotInitialized) {
  Session session;
  EXPECT_VULDO_ERROR(session.RequireState(), ErrorKind::InvalidOperation,
                     "PLAYABLE_RUNTIME_STATE_NOT_INITIALIZED");
}

TEST(SessionTest, GuardIdsSkipThoseTheEngineAlreadyHolds) {
  Session session;
  // After a load the sequence starts again at 0 while guards 1 and 2 are still known.
  const auto taken = [](std::int64_t id) { return id == 1 || id == 2; };
  EXPECT_EQ(session.NextGuardEventId(taken), 3);
  EXPECT_EQ(session.NextGuardEventId(taken), 4);
  EXPECT_EQ(session.GuardEventSequence, 4);
}

TEST(SessionTest, AChangedWeaponHandSheathesAndTheSameDoesNot) {
  Session session;
  session.State = std::make_shared<VuldoStartingDungeonStateV01>();
  VuldoItemRuntimeStateV01& items = session.State->ItemRuntime;
  items.Inventory.Items = {
      VuldoItemInstanceV01{
          .ItemInstanceId = "a", .ItemDefinitionId = "SWORD", .Quantity = 1, .CurrentCondition = 40},
      VuldoItemInstanceV01{.ItemInstanceId = "b", .ItemDefinitionId = "ARROW", .Quantity = 12}};
  items.Equipment.EquippedInstanceBySlot[VuldoEquipmentSlotV01::WeaponHand] = "a";
  VuldoPlayerStateV01& player = session.State->Player;
  player.WeaponState = VuldoWeaponState::ReadyIdle;

  EXPECT_TRUE(session.SynchronizeProductProjection());
  EXPECT_EQ(player.EquippedWeaponId, "SWORD");
  EXPECT_EQ(player.WeaponState, VuldoWeaponState::Sheathed);
  ASSERT_EQ(player.Inventory.size(), 2u);
  EXPECT_EQ(player.Inventory[0].Condition, 40);
  EXPECT_EQ(player.Inventory[1].Quantity, 12);

  player.WeaponState = VuldoWeaponState::ReadyIdle;
  EXPECT_FALSE(session.SynchronizeProductProjection());
  EXPECT_EQ(player.WeaponState, VuldoWeaponState::ReadyIdle);

  items.Equipment.EquippedInstanceBySlot.erase(VuldoEquipmentSlotV01::WeaponHand);
  EXPECT_TRUE(session.SynchronizeProductProjection());
  EXPECT_EQ(player.EquippedWeaponId, "");
}

TEST(SessionTest, CarriedWeightIsInWholeUnits) {
  Session session;
  session.State = std::make_shared<VuldoStartingDungeonStateV01>();
  // Raw weights are 1/256 units: 2560 is 10 whole units, 300 is 1 (the rest is dropped before the quantity).
  session.ItemCatalog = std::make_shared<VuldoItemCatalogV01>(std::vector<VuldoItemDefinitionV01>{
      VuldoItemDefinitionV01{.ItemDefinitionId = "ANVIL", .WeightRaw = 2560},
      VuldoItemDefinitionV01{.ItemDefinitionId = "ARROW", .WeightRaw = 300}});
  session.State->ItemRuntime.Inventory.Items = {
      VuldoItemInstanceV01{.ItemInstanceId = "a", .ItemDefinitionId = "ANVIL", .Quantity = 1},
      VuldoItemInstanceV01{.ItemInstanceId = "b", .ItemDefinitionId = "ARROW", .Quantity = 12},
      VuldoItemInstanceV01{.ItemInstanceId = "c", .ItemDefinitionId = "UNKNOWN", .Quantity = 5}};
  EXPECT_EQ(session.CurrentCarriedWeightSourceUnits(), 10 + 12);
  // Without a character the attributes read as 128.
  EXPECT_EQ(session.CurrentStrengthEncoded(), 128);
  EXPECT_FALSE(session.PlayerActionsSuppressed());
  EXPECT_VULDO_ERROR(session.CurrentGameplayStatus(), ErrorKind::InvalidOperation,
                     "UNIVERSAL_PRODUCT_STATE_NOT_BOUND");
}

}  // namespace
}  // namespace vuldo
