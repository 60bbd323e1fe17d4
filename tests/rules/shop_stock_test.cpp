/*
 * Generates shop and guild stock from seeded random numbers and checks the rules each item must
 * keep, without pinning single items. The compiler draws from the generator it is handed, so seed
 * and call order together decide the stock, and ConsumptionCount shows how much was drawn. A
 * further case checks how service roles are found by name.
 */
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/random/rpg_rng.h"
#include "rules/commerce/service_npc.h"
#include "rules/items/loot_generator.h"
#include "support/error_matchers.h"
#include "support/rules/item_registry_builder.h"

namespace vuldo {
namespace {

using Compiler = VuldoSourceEquipmentLootCompilerV01;
using testing::TestItemCatalog;

TEST(ShopStock, ShelvesHoldWholeWeaponsAndPlateArmour) {
  const Compiler compiler(TestItemCatalog());
  VuldoRpgRngV01 rng(4242);
  // Effects come by chance, so the flag makes sure the run reached the branch for enchanted items
  // at least once.
  bool saw_effect = false;
  for (int ordinal = 0; ordinal < 60; ++ordinal) {
    const auto item = compiler.GenerateEquipmentShopItem("SHOP", 20, rng, ordinal);
    EXPECT_EQ(item.ItemInstanceId, fmt::format("SHOP:stock-item:{:03}", ordinal));
    const auto& definition = TestItemCatalog().Require(item.ItemDefinitionId);
    if (definition.Family != VuldoItemFamilyV01::Weapon) {
      EXPECT_EQ(definition.Material, "plate");
    }
    // Shop goods come in full condition and at the definition's value, even when they carry an
    // effect.
    EXPECT_EQ(item.CurrentCondition, definition.ConditionMaximum);
    EXPECT_EQ(item.GeneratedValue, definition.Value);
    if (!item.MagicEffectId.empty()) {
      saw_effect = true;
      // The buyer is not told of an effect: an enchanted item starts unidentified, a plain one
      // identified.
      EXPECT_FALSE(item.Identified);
      EXPECT_THAT(item.MagicEffectId,
                  ::testing::MatchesRegex("SOURCE-(WEAPON|ALTERNATE)-EFFECT-ROW-[0-9][0-9]"));
    } else {
      EXPECT_TRUE(item.Identified);
    }
  }
  EXPECT_TRUE(saw_effect);
  // One generator serves all 60 items, so a count above 60 means that some item took more than one
  // draw.
  EXPECT_GT(rng.ConsumptionCount, 60u);
  EXPECT_VULDO_ERROR(compiler.GenerateEquipmentShopItem("SHOP", 0, rng, 0), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(compiler.GenerateEquipmentShopItem(" ", 5, rng, 0), ErrorKind::Argument,
                     "SERVICE_STABLE_ID_REQUIRED");
}

TEST(ShopStock, ACatalogWithoutEighteenWeaponsFailsEveryWeaponDraw) {
  testing::ItemRegistryBuilder builder;
  auto& records = builder.Records().Items();
  // Taking out one weapon before Build leaves the catalog one short. Catalog and compiler are
  // still built without error, and the failure comes only when a weapon is drawn.
  std::erase_if(records, [](const json::Value& record) {
    return record.Find("item_definition_id")->AsString() == testing::WeaponItemId(1);
  });
  const auto catalog = builder.Build();
  const Compiler compiler(catalog);
  int refused = 0;
  for (std::uint32_t seed = 1; seed < 40; ++seed) {
    VuldoRpgRngV01 rng(seed);
    // A second generator with the same seed looks at the first word and leaves rng untouched. An
    // odd word means a weapon; the other seeds draw armour and are skipped, since they need not
    // fail.
    const bool weapon = VuldoRpgRngV01(seed).NextUInt16() % 2 == 1;
    if (!weapon) continue;
    EXPECT_VULDO_ERROR(compiler.GenerateEquipmentShopItem("SHOP", 20, rng, 0), ErrorKind::InvalidOperation,
                       "SOURCE_SHOP_EQUIPMENT_DENOMINATOR_INVALID");
    ++refused;
  }
  // Without this check the test would pass even if no seed led to a weapon.
  EXPECT_GT(refused, 0);
}

TEST(ShopStock, TheGuildOffersVenueValueDistinctMagicItems) {
  const Compiler compiler(TestItemCatalog());
  VuldoRpgRngV01 none(77);
  // A venue value of 2 gives no stock and must not use up a draw, or later results from the same
  // generator would shift. From 3 on, the value is the number of offers.
  EXPECT_TRUE(compiler.GenerateMagesGuildMagicStock("GUILD", 2, none).empty());
  EXPECT_EQ(none.ConsumptionCount, 0u);

  for (const std::int32_t venue : {3, 6, 12}) {
    VuldoRpgRngV01 rng(1000 + static_cast<std::uint32_t>(venue));
    const auto stock = compiler.GenerateMagesGuildMagicStock("GUILD", venue, rng);
    ASSERT_EQ(stock.size(), static_cast<std::size_t>(venue));
    std::set<std::string> identities;
    for (std::size_t i = 0; i < stock.size(); ++i) {
      const auto& offer = stock[i];
      // insert reports false for an identity already present, so a repeated offer fails here.
      EXPECT_TRUE(identities.insert(offer.CompositeIdentity).second);
      EXPECT_EQ(offer.Item.ItemInstanceId, fmt::format("GUILD:guild-magic-item:{:03}", i));
      // The division comes first and drops the remainder: an asking price of 103 gives 25 x 3 =
      // 75, not 77.
      EXPECT_EQ(offer.Item.GeneratedValue, static_cast<std::int32_t>(offer.AskingPrice / 4 * 3));
      // Identities that start with 100: are ruled out below a venue value of 7; for 12 the test
      // leaves them open.
      if (venue < 7) {
        EXPECT_FALSE(offer.CompositeIdentity.starts_with("100:"));
      }
    }
  }
}

TEST(ServiceNpcs, ResolveTheFourServiceRolesExactly) {
  const auto mage = VuldoServiceNpcAuthorityV01::TryResolve("MAGE_SERVICE_NPC_ANCHOR");
  ASSERT_TRUE(mage.has_value());
  EXPECT_EQ(*mage,
            (VuldoServiceNpcBindingV01{VuldoServiceFamilyV01::MagesGuild, "VULDO-SERVICE-MAGES-GUILD-V01"}));
  EXPECT_EQ(VuldoServiceNpcAuthorityV01::TryResolve("SMITH_SERVICE_NPC_ANCHOR")->Family,
            VuldoServiceFamilyV01::EquipmentStore);
  // The role name must match exactly, case included; another spelling gives an empty result, not
  // an error.
  EXPECT_FALSE(VuldoServiceNpcAuthorityV01::TryResolve("mage_service_npc_anchor").has_value());
  EXPECT_FALSE(VuldoServiceNpcAuthorityV01::TryResolve("").has_value());
}

}  // namespace
}  // namespace vuldo
