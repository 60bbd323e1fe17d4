/*
 * Checks how an inn's drink menu follows from a seed, how drinks are priced and offered, and how
 * buying them makes a character drunk. A menu is ten distinct ids below 16, and the tests
 * recompute it by drawing from the same generator. Offers reads the menu stored in the inn's
 * service state, while Purchase checks the chosen id against the menu it is given and updates the
 * character's intoxication, which Advance later wears off.
 */
#include "rules/commerce/inn_drinks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/random/rpg_rng.h"
#include "rules/play/intoxication.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace drinks = VuldoOriginalInnDrinkAuthorityV01;

TEST(InnDrinks, AMenuHoldsTheFirstTenDistinctDraws) {
  const auto menu = drinks::BuildMenu(12345);
  VuldoRpgRngV01 rng(12345);
  std::vector<std::uint8_t> expected;
  // Ends only because this seed reaches ten distinct ids; a seed whose draws start repeating
  // earlier, such as 32768, would keep the loop running.
  while (expected.size() < 10) {
    const auto id = static_cast<std::uint8_t>(rng.NextUInt16() % 16);
    if (std::find(expected.begin(), expected.end(), id) == expected.end()) expected.push_back(id);
  }
  EXPECT_EQ(menu, expected);
  EXPECT_EQ(drinks::BuildMenu(12345), menu);
}

TEST(InnDrinks, ASeedThatCannotDrawTenIsFilledWithTheLowestUnusedIds) {
  // The low 15 bits of 32768 are 0: its draws repeat after a few distinct ids.
  const auto menu = drinks::BuildMenu(32768);
  EXPECT_NO_THROW(drinks::RequireMenu(menu));
  VuldoRpgRngV01 rng(32768);
  std::vector<std::uint8_t> drawn;
  for (int i = 0; i < 256; ++i) {
    const auto id = static_cast<std::uint8_t>(rng.NextUInt16() % 16);
    if (std::find(drawn.begin(), drawn.end(), id) == drawn.end()) drawn.push_back(id);
  }
  // Guards the premise of the test: with ten distinct draws nothing would be left to fill. It also
  // keeps the std::equal below within the menu, since that call reads as many menu entries as were
  // drawn.
  ASSERT_LT(drawn.size(), 10u);
  EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), menu.begin()));
  // Filled ids are not added to drawn, so the increment after each comparison is what stops an id
  // from being expected twice. If 0 and 2 had been drawn, the fill would run 1, 3, 4 and so on.
  std::uint8_t next_unused = 0;
  for (std::size_t i = drawn.size(); i < menu.size(); ++i) {
    while (std::find(drawn.begin(), drawn.end(), next_unused) != drawn.end()) ++next_unused;
    EXPECT_EQ(menu[i], next_unused++);
  }
}

TEST(InnDrinks, SeedsPricesAndOffers) {
  // FNV-1a worked over the upper-cased text, one unit at a time.
  std::uint32_t hash = 2166136261u;
  // Fields are joined with a bar and numbers are written in decimal with their sign. A change of
  // separator, field order or letter case would give buildings different seeds.
  for (const char c : std::string_view("CITY|L0|-1|7|KEEPER"))
    hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  EXPECT_EQ(drinks::DeriveBuildingRecordSeed("city", "L0", -1, 7, "Keeper"), hash);

  EXPECT_EQ(drinks::Quote(0, 0), 0u);
  EXPECT_EQ(drinks::Quote(0, 3), 1u);
  EXPECT_EQ(drinks::Quote(15, 4), 3u);
  EXPECT_EQ(drinks::Quote(15, 6), 4u);
  EXPECT_VULDO_ERROR(drinks::RequireBasePrice(21), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");

  VuldoServiceInstanceStateV01 inn;
  inn.Family = VuldoServiceFamilyV01::Inn;
  inn.InnDrinkMenuOriginalIds = drinks::BuildMenu(99);
  const auto offers = drinks::Offers(inn, 4);
  ASSERT_EQ(offers.size(), 10u);
  // Offers keep the menu's order, and an id serves directly as the index into the name table.
  EXPECT_EQ(offers[0].OriginalName, drinks::OriginalNames[inn.InnDrinkMenuOriginalIds[0]]);
  inn.InnDrinkMenuOriginalIds.pop_back();
  EXPECT_VULDO_ERROR(drinks::Offers(inn, 4), ErrorKind::InvalidOperation, "INN_DRINK_MENU_INVALID");
  // The menu is still one entry short here, yet the error is about the service, so the family is
  // checked before the menu.
  inn.Family = VuldoServiceFamilyV01::Temple;
  EXPECT_VULDO_ERROR(drinks::Offers(inn, 4), ErrorKind::InvalidOperation, "INN_SERVICE_REQUIRED");
}

TEST(InnDrinks, EnoughDrinksMakeTheCharacterDrunk) {
  VuldoGlobalRpgStateV01 state;
  state.RaceId = 2;
  state.AttributesEncoded.insert({"Endurance", 60});  // threshold 60 / 25 = 2
  const auto menu = drinks::BuildMenu(32768);
  EXPECT_FALSE(VuldoIntoxicationRuntimeV01::Purchase(state, menu, menu[0]));
  EXPECT_FALSE(VuldoIntoxicationRuntimeV01::Purchase(state, menu, menu[1]));
  EXPECT_FALSE(state.Intoxication.Active());
  // The third purchase passes the threshold of 2. It buys menu[3], not menu[2], so that the two
  // entries read below for strength and source stay distinct.
  EXPECT_TRUE(VuldoIntoxicationRuntimeV01::Purchase(state, menu, menu[3]));
  ASSERT_TRUE(state.Intoxication.Active());
  // A reference into the active effects: do not read it after Advance, which ends the effect.
  const auto& effect = state.Intoxication.ActiveEffects[0];
  EXPECT_EQ(effect.InstanceId, "DRUNK:1");
  EXPECT_EQ(effect.Strength, drinks::RequireBasePrice(menu[2]));
  EXPECT_EQ(effect.SourceDrinkOriginalId, menu[3]);
  EXPECT_EQ(effect.RemainingMinutes, 60);
  EXPECT_EQ(state.Intoxication.RecentDrinkTimerMinutes, 60);
  // Buying needs an id from the menu passed in, and 200 can never be drawn because ids stay below
  // 16.
  EXPECT_VULDO_ERROR(VuldoIntoxicationRuntimeV01::Purchase(state, menu, 200), ErrorKind::InvalidOperation,
                     "INN_DRINK_NOT_IN_CURRENT_MENU");

  // Time sobers the character up again.
  VuldoIntoxicationRuntimeV01::Advance(state, 61);
  EXPECT_FALSE(state.Intoxication.Active());
}

}  // namespace
}  // namespace vuldo
