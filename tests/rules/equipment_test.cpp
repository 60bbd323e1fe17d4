/*
 * Checks the rules for equipping, wearing out and using items against a small test registry: who
 * may equip what, which hands that frees, the armour and damage that result, and what a use of a
 * magic item costs. Ordinary refusals come back as false, often with a reason code or telemetry
 * word, while misuse throws. Spent items leave the inventory, and spent artifacts also leave the
 * set of held identities, so some tests save or copy the state afterwards to show that it still
 * loads.
 */
#include "rules/rpg/equipment.h"

#include <gtest/gtest.h>

#include "rules/rpg/item_use.h"
#include "rules/rpg/persistence.h"
#include "support/error_matchers.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

namespace equipment = VuldoEquipmentRuntimeV01;
using C = VuldoRpgItemCategoryV01;
using testing::TestRuleRegistry;

// Current and maximum condition start equal, so items begin unworn, and a condition of 0 makes one
// that counts as broken.
VuldoRpgItemStateV01 Item(const char* id, C category, std::uint8_t type, std::uint16_t condition = 100) {
  VuldoRpgItemStateV01 item;
  item.StableInstanceId = id;
  item.ItemId = id;
  item.OriginalCategory = category;
  item.OriginalTypeId = type;
  item.CurrentCondition = item.MaximumCondition = condition;
  return item;
}

VuldoGlobalRpgStateV01 Owner(int class_id) {
  VuldoGlobalRpgStateV01 state;
  state.ClassId = class_id;
  // A fixed seed keeps draws repeatable; the coffer's payout further down depends on it.
  state.RngState = 1;
  return state;
}

TEST(Equipment, KeepsEachClassToItsWeaponsShieldsAndArmour) {
  const auto& registry = TestRuleRegistry();
  std::string code;
  // The test registry's casters keep to weapons 0 and 1, shield 7 and leather.
  const auto mage = Owner(0);
  EXPECT_FALSE(equipment::CanEquip(registry, mage, Item("axe", C::Weapon, 5), code));
  EXPECT_EQ(code, "CLASS_WEAPON_RESTRICTION");
  EXPECT_TRUE(equipment::CanEquip(registry, mage, Item("staff", C::Weapon, 1), code));
  // Success clears the code left by the refusal before it, so one string can serve for many calls.
  EXPECT_EQ(code, "");
  auto tower = Item("tower", C::ArmorShield, 9);
  tower.ShieldType = 9;
  EXPECT_FALSE(equipment::CanEquip(registry, mage, tower, code));
  EXPECT_EQ(code, "CLASS_SHIELD_RESTRICTION");
  auto chain = Item("chain", C::ArmorShield, 2);
  chain.ArmorSubtype = 1;
  EXPECT_FALSE(equipment::CanEquip(registry, mage, chain, code));
  EXPECT_EQ(code, "CLASS_ARMOR_RESTRICTION");
  auto leather = chain;
  leather.ArmorSubtype = 2;
  EXPECT_TRUE(equipment::CanEquip(registry, mage, leather, code));
  // The knight may not wear leather.
  EXPECT_FALSE(equipment::CanEquip(registry, Owner(17), leather, code));
  EXPECT_FALSE(equipment::CanEquip(registry, mage, Item("bread", C::PotionOrMiscellaneous, 0), code));
  EXPECT_EQ(code, "CATEGORY_NOT_EQUIPPABLE");
  // Type 1 is a weapon the mage may hold, so only the condition of 0 can cause this refusal.
  EXPECT_FALSE(equipment::CanEquip(registry, mage, Item("snapped", C::Weapon, 1, 0), code));
  EXPECT_EQ(code, "BROKEN_ITEM");
}

TEST(Equipment, JudgesArtifactsByTheirNumber) {
  const auto& registry = TestRuleRegistry();
  std::string code;
  const auto mage = Owner(0);
  auto ring = Item("ring", C::ConstructedMagicItem, 0);
  ring.ArtifactId = 139;
  EXPECT_TRUE(equipment::CanEquip(registry, mage, ring, code));
  // The item is the same one that passed as number 139, so the number alone decides. These three
  // are items to use, not to wear.
  for (const std::uint8_t id : {141, 142, 143}) {
    ring.ArtifactId = id;
    EXPECT_FALSE(equipment::CanEquip(registry, mage, ring, code));
    EXPECT_EQ(code, "CATEGORY_NOT_EQUIPPABLE");
  }
  // Artifact 133 counts as a weapon of type 133 mod 4 = 1 (the test registry's semantic type), which a mage
  // may hold.
  ring.ArtifactId = 133;
  EXPECT_TRUE(equipment::CanEquip(registry, mage, ring, code));
  ring.ArtifactId = 134;  // type 2: refused
  EXPECT_FALSE(equipment::CanEquip(registry, mage, ring, code));

  // An artifact equipped from outside the inventory is carried as an artifact, and the state still loads.
  auto wearer = Owner(0);
  ring.ArtifactId = 139;
  ASSERT_TRUE(equipment::Equip(registry, wearer, ring, code));
  ASSERT_EQ(wearer.Items.size(), 1u);
  EXPECT_TRUE(wearer.ArtifactIdentities.contains(139));
  EXPECT_NO_THROW(VuldoGlobalRpgPersistenceV01::CheckedCopy(wearer));
}

TEST(Equipment, FreesTheHandsForAShieldOrATwoHandedWeapon) {
  const auto& registry = TestRuleRegistry();
  auto knight = Owner(8);
  auto shield = Item("shield", C::ArmorShield, 8);
  shield.ShieldType = 8;
  auto greatsword = Item("greatsword", C::Weapon, 14);
  greatsword.Hands = 2;
  auto helmet = Item("helmet", C::ArmorShield, 0);
  std::string code;
  ASSERT_TRUE(equipment::Equip(registry, knight, shield, code));
  ASSERT_TRUE(equipment::Equip(registry, knight, helmet, code));
  // Two hands leave no room for the shield, so this takes off item 0 but leaves the helmet, item
  // 1, in place.
  ASSERT_TRUE(equipment::Equip(registry, knight, greatsword, code));
  ASSERT_EQ(knight.Items.size(), 3u);
  EXPECT_FALSE(knight.Items[0].Equipped);
  EXPECT_TRUE(knight.Items[1].Equipped);
  EXPECT_TRUE(knight.Items[2].Equipped);
  // The shield is already carried, so equipping it again marks the carried entry instead of adding
  // a fourth, and in turn takes off the two-handed sword.
  ASSERT_TRUE(equipment::Equip(registry, knight, knight.Items[0], code));
  EXPECT_FALSE(knight.Items[2].Equipped);
  EXPECT_EQ(knight.Items.size(), 3u);
}

TEST(Equipment, AddsUpTheArmourOfEveryRegion) {
  const auto& registry = TestRuleRegistry();
  auto plate = Item("plate", C::ArmorShield, 3);
  plate.Equipped = true;
  plate.ArmorRegion = 3;
  plate.ArmorContribution = 45;
  plate.ExplicitQualityId = 7;  // +7, capped at 45
  // Shield type 8 covers regions 0..2 with its definition's 2 when its own contribution is 0.
  auto shield = Item("shield", C::ArmorShield, 8);
  shield.Equipped = true;
  shield.ShieldType = 8;
  auto amulet = Item("amulet", C::ConstructedMagicItem, 2);
  amulet.Equipped = true;
  amulet.ArmorContribution = 0xFE;  // -2
  auto broken = Item("broken", C::ArmorShield, 4, 0);
  broken.Equipped = true;
  broken.ArmorRegion = 4;
  broken.ArmorContribution = 30;
  const std::vector<VuldoRpgItemStateV01> items = {plate, shield, amulet, broken};
  equipment::RegionDefence magic{{6, 5}};
  const auto armor = equipment::CalculateRegionalArmor(registry, items, &magic, nullptr);
  // Regions 0 to 2 hold the shield's 2 and the amulet's -2; region 3 holds 45 - 2; region 4 gets
  // nothing from the broken piece's 30 and shows -2; region 5 has only the amulet; region 6 has
  // the magic 5 - 2. Totals may be negative.
  EXPECT_EQ(armor, (std::array<std::int32_t, 7>{0, 0, 0, 43, -2, -2, 3}));
  EXPECT_EQ(equipment::BaseArmorContribution(10, std::nullopt, true), 20);
  EXPECT_EQ(equipment::BaseArmorContribution(2, std::string("Chain"), false), 30);
  // An unknown material name is an error, not a contribution of 0.
  EXPECT_THROW(equipment::BaseArmorContribution(2, std::string("silk"), false), Error);
}

TEST(Equipment, WearsItemsDownWithoutWrapping) {
  auto weapon = Item("sword", C::Weapon, 3, 3);
  // (12 x 20 + 50) / 100 = 2.
  EXPECT_EQ(equipment::ApplyConditionLoss(weapon, 12, 0, false, false), 1);
  // 1 - 2 stops at 0 instead of wrapping round to 65535 in 16 bits.
  EXPECT_EQ(equipment::ApplyConditionLoss(weapon, 12, 0, false, false), 0);
  EXPECT_TRUE(equipment::IsBroken(weapon));
  EXPECT_EQ(equipment::CalculateConditionAdjustedStats(weapon, 9), 0);
  EXPECT_THROW(equipment::ApplyConditionLoss(weapon, 1, 8, false, false), Error);

  // The word goes by the whole percent of the maximum, cut down: 551 of 600 is 91 % and still "Good".
  auto worn = Item("worn", C::Weapon, 3, 100);
  // 552 of 600 is exactly 92 % and starts the top band, one point above 551. The last row has a
  // maximum of 0, which has to come out as broken without a division by zero.
  const struct {
    std::uint16_t Condition, Maximum;
    const char* Word;
  } bands[] = {{1, 100, "Broken"},        {2, 100, "Useless"},       {15, 100, "Battered"},
               {40, 100, "Worn"},         {60, 100, "Used"},         {75, 100, "Slightly Used"},
               {91, 100, "Good"},         {92, 100, "New/perfect"},  {551, 600, "Good"},
               {552, 600, "New/perfect"}, {588, 600, "New/perfect"}, {0, 0, "Broken"}};
  for (auto [condition, maximum, word] : bands) {
    worn.CurrentCondition = condition;
    worn.MaximumCondition = maximum;
    EXPECT_EQ(equipment::ConditionBand(worn), word) << condition << " of " << maximum;
  }
  // The last row left both values at 0, so the maximum is restored first; the repair of 500 then
  // stops at 100.
  worn.MaximumCondition = 100;
  equipment::RepairItem(worn, 500);
  EXPECT_EQ(worn.CurrentCondition, 100);
}

TEST(Equipment, GivesWeaponsAndBareHandsTheirDamage) {
  const auto& registry = TestRuleRegistry();
  auto gauntlet = Item("gauntlet", C::ArmorShield, 1);
  gauntlet.Equipped = true;
  gauntlet.ArmorSubtype = 0;
  // The gauntlet adds 1 to both ends of the bare hand's 2 to 3.
  EXPECT_EQ(equipment::CalculateUnarmedDamageRange(std::vector{gauntlet}), (equipment::DamageRange{3, 4}));
  EXPECT_EQ(equipment::CalculateUnarmedDamageRange({}), (equipment::DamageRange{2, 3}));
  auto sword = Item("sword", C::Weapon, 3);
  sword.ExplicitQualityId = 0;
  // Quality 0 takes the maximum to -1, which is 255 in a byte, while the minimum stays at 1.
  EXPECT_EQ(equipment::CalculateWeaponDamageRange(registry, sword, 1, 1), (equipment::DamageRange{1, 255}));
  sword.ExplicitQualityId = 6;  // combat modifier 6: +1
  EXPECT_EQ(equipment::CalculateWeaponDamageRange(registry, sword, 2, 8), (equipment::DamageRange{3, 9}));
}

// gtest builds a fresh fixture for each test, so the id source starts from the same seed every
// time, whatever order the tests run in.
class ItemUse : public ::testing::Test {
 protected:
  const VuldoGlobalRpgRegistryV01& registry_ = TestRuleRegistry();
  SeededIdSource ids_{4};
};

TEST_F(ItemUse, AWandPaysWithConditionAndBreaksWhenItCannot) {
  auto owner = Owner(7);
  owner.Derived.MaximumHealth = 50;
  owner.Health = 50;
  // Spell 45 (stored cost 145, caster target): 145 / 15 = 9 a use.
  auto wand = Item("wand", C::ConstructedMagicItem, 5, 18);
  wand.ExplicitMagicEffectId = 45;
  owner.Items.push_back(wand);
  auto first = equipment::UseSpellBearingItem(registry_, owner, owner.Items[0], nullptr, false, ids_);
  EXPECT_TRUE(first.Used);
  EXPECT_EQ(first.RemainingCondition, 9);
  EXPECT_FALSE(first.ItemRemoved);
  // 18 - 9 - 9 is 0, and the wand is still carried. The next use cannot pay 9: it still casts, but
  // the wand is removed. After that the reference to Items[0] no longer names the wand, so the
  // test looks only at the returned result and the list.
  auto second = equipment::UseSpellBearingItem(registry_, owner, owner.Items[0], nullptr, false, ids_);
  EXPECT_EQ(second.RemainingCondition, 0);
  auto third = equipment::UseSpellBearingItem(registry_, owner, owner.Items[0], nullptr, false, ids_);
  EXPECT_TRUE(third.Used);
  EXPECT_TRUE(third.ItemRemoved);
  EXPECT_TRUE(owner.Items.empty());
}

TEST_F(ItemUse, AnItemThatIsNotCarriedPaysForItself) {
  auto owner = Owner(7);
  auto wand = Item("loose", C::ConstructedMagicItem, 5, 18);
  wand.ExplicitMagicEffectId = 45;
  EXPECT_TRUE(equipment::UseSpellBearingItem(registry_, owner, wand, nullptr, false, ids_).Used);
  // The caller's own object is charged, 18 - 9 = 9, and the item is not added to the inventory.
  EXPECT_EQ(wand.CurrentCondition, 9);
  EXPECT_TRUE(owner.Items.empty());
}

TEST_F(ItemUse, ADirectChargeItemCastsUntilItsChargesRunOut) {
  auto owner = Owner(7);
  auto rod = Item("rod", C::ConstructedMagicItem, 5, 10);
  rod.ExplicitMagicEffectId = 45;
  rod.Charges = 1;
  owner.Items.push_back(rod);
  // With the flag true a use takes a charge and leaves the condition alone. The single charge goes
  // here, and the next use is refused with the condition still 10.
  EXPECT_TRUE(equipment::UseSpellBearingItem(registry_, owner, owner.Items[0], nullptr, true, ids_).Used);
  const auto empty = equipment::UseSpellBearingItem(registry_, owner, owner.Items[0], nullptr, true, ids_);
  EXPECT_FALSE(empty.Used);
  EXPECT_EQ(empty.Telemetry, "DIRECT_CHARGE_FAMILY_EMPTY");
  EXPECT_EQ(owner.Items[0].CurrentCondition, 10);
  // A touch spell without a target costs nothing.
  owner.Items[0].ExplicitMagicEffectId = 46;
  owner.Items[0].Charges = 3;
  // The lack of a target is found before payment, so the 3 charges remain.
  EXPECT_EQ(equipment::UseSpellBearingItem(registry_, owner, owner.Items[0], nullptr, true, ids_).Telemetry,
            "MAGIC_ITEM_TARGET_REQUIRED");
  EXPECT_EQ(owner.Items[0].Charges, 3);
}

TEST_F(ItemUse, AnArtifactUsedUntilItBreaksLeavesAStateThatLoads) {
  auto owner = Owner(7);
  owner.Derived.MaximumMagicka = owner.Magicka = 20;
  // Artifact 130 casts spell 50 (stored cost 160, caster target): 80 condition a use.
  auto relic = Item("relic", C::ConstructedMagicItem, 130, 200);
  relic.ArtifactId = 130;
  ASSERT_TRUE(equipment::RegisterArtifact(owner, relic));
  // An artifact identity is held once, so registering the same one again returns false.
  EXPECT_FALSE(equipment::RegisterArtifact(owner, relic));
  EXPECT_EQ(equipment::UseSpellBearingItem(registry_, owner, owner.Items[0], nullptr, false, ids_)
                .RemainingCondition,
            120);
  // 200 - 80 - 80 leaves 40, too little for a third use, which breaks the relic and drops its
  // identity with it.
  equipment::UseSpellBearingItem(registry_, owner, owner.Items[0], nullptr, false, ids_);
  const auto broke = equipment::UseSpellBearingItem(registry_, owner, owner.Items[0], nullptr, false, ids_);
  EXPECT_TRUE(broke.ItemRemoved);
  EXPECT_TRUE(owner.ArtifactIdentities.empty());
  EXPECT_NO_THROW(VuldoGlobalRpgPersistenceV01::Load(VuldoGlobalRpgPersistenceV01::Save(owner)));
  EXPECT_NO_THROW(VuldoGlobalRpgPersistenceV01::CheckedCopy(owner));
}

TEST_F(ItemUse, APotionCastsAtLevelSixteenWithoutMagicka) {
  auto owner = Owner(7);
  owner.StoredLevel = 2;
  owner.Derived.MaximumMagicka = 100;
  owner.Magicka = 10;
  // Spell 50: stored cost 160, so a potion's cost is 10.
  const auto result = equipment::ApplyPotionEffect(registry_, owner, 50, ids_);
  ASSERT_TRUE(result.CastResult);
  EXPECT_EQ(result.CastResult->MagickaCost, 10);
  // The cost is reported but not charged, and the level used for the cast does not stay behind:
  // the stored 2 is back afterwards.
  EXPECT_EQ(owner.Magicka, 10);
  EXPECT_EQ(owner.StoredLevel, 2);
  // Number 255 casts nothing, so there is no cast result; it adds 25 to magicka instead, from 10
  // to 35.
  EXPECT_EQ(equipment::ApplyPotionEffect(registry_, owner, 255, ids_).CastResult, std::nullopt);
  EXPECT_EQ(owner.Magicka, 35);
  EXPECT_VULDO_ERROR(equipment::ApplyPotionEffect(registry_, owner, 51, ids_), ErrorKind::InvalidOperation,
                     "SOURCE_POTION_CASTER_TARGET_REQUIRED");
  // A cast that fails on the way (here: a class the registry does not know) leaves the level as it was.
  owner.ClassId = 99;
  EXPECT_THROW(equipment::ApplyPotionEffect(registry_, owner, 50, ids_), Error);
  EXPECT_EQ(owner.StoredLevel, 2);
}

TEST_F(ItemUse, TheCofferPaysOnceADayUntilItIsSpent) {
  auto owner = Owner(7);
  auto coffer = Item("coffer", C::ConstructedMagicItem, 141, 100);
  coffer.ArtifactId = 141;
  equipment::RegisterArtifact(owner, coffer);
  // Seed 1 draws 109: 10 + 109 x 91 / 65536 = 10.
  EXPECT_TRUE(equipment::UseKingBastrelsCoffer(owner, owner.Items[0], 5 * 1440));
  EXPECT_EQ(owner.Gold, 10u);
  // 60 minutes later is still day 5, as a day has 1440 minutes.
  EXPECT_FALSE(equipment::UseKingBastrelsCoffer(owner, owner.Items[0], 5 * 1440 + 60));
  // Day 5 of the next year has the same token.
  EXPECT_FALSE(equipment::UseKingBastrelsCoffer(owner, owner.Items[0], 518400 + 5 * 1440));
  // Day 6 would allow a use, but a condition of 5 cannot pay for it. The call returns false and
  // removes the coffer and its identity.
  owner.Items[0].CurrentCondition = 5;
  EXPECT_FALSE(equipment::UseKingBastrelsCoffer(owner, owner.Items[0], 6 * 1440));
  EXPECT_TRUE(owner.Items.empty());
  EXPECT_TRUE(owner.ArtifactIdentities.empty());
  auto key = Item("key", C::ConstructedMagicItem, 143);
  // The wrong item is an error; a false return is kept for refusals of the right one.
  EXPECT_VULDO_ERROR(equipment::UseKingBastrelsCoffer(owner, key, 0), ErrorKind::InvalidOperation,
                     "Expected King Bastrel's Coffer.");
}

TEST_F(ItemUse, TheTomeSharesOutExactlyItsPoints) {
  auto owner = Owner(7);
  for (const char* name :
       {"Strength", "Intelligence", "Willpower", "Agility", "Speed", "Endurance", "Personality", "Luck"})
    owner.AttributesEncoded.insert_or_assign(name, 230);  // 90 %
  auto tome = Item("tome", C::ConstructedMagicItem, 142);
  tome.ArtifactId = 142;
  equipment::RegisterArtifact(owner, tome);
  // The points must add up to exactly 50. 49 is short; 50 on Strength alone has the right sum but
  // would lift 90 % past 100 %. A refusal leaves the tome in place for the next try.
  EXPECT_FALSE(equipment::UseUlmaraEvermark(owner, owner.Items[0], {{"Strength", 49}}));
  EXPECT_FALSE(equipment::UseUlmaraEvermark(owner, owner.Items[0], {{"Strength", 50}}));
  OrderedMap<std::string, std::int32_t> spread;
  for (const char* name : {"Strength", "Intelligence", "Willpower", "Agility", "Speed"})
    spread.insert_or_assign(name, 10);
  // A disease has worn Speed and Luck 5 points below their ceilings of 95 %.
  owner.AttributeRecoveryCeilingsEncoded.insert_or_assign("Speed", std::uint8_t{243});
  owner.AttributeRecoveryCeilingsEncoded.insert_or_assign("Luck", std::uint8_t{243});
  EXPECT_TRUE(equipment::UseUlmaraEvermark(owner, owner.Items[0], spread));
  // 90 % and 10 points make 100 %, stored as 255.
  EXPECT_EQ(owner.AttributesEncoded.at("Strength"), 255);
  EXPECT_EQ(owner.AttributesEncoded.at("Luck"), 230);
  // Each ceiling moves by the points spent on its attribute and keeps the room that rest gives back.
  EXPECT_EQ(owner.AttributeRecoveryCeilingsEncoded.at("Strength"), 255);
  // 95 + 10 would be 105 %, so the ceiling stops at 255.
  EXPECT_EQ(owner.AttributeRecoveryCeilingsEncoded.at("Speed"), 255);
  EXPECT_EQ(owner.AttributeRecoveryCeilingsEncoded.at("Luck"), 243);
  // No ceiling had been set for Endurance; afterwards it has one equal to its value.
  EXPECT_EQ(owner.AttributeRecoveryCeilingsEncoded.at("Endurance"), 230);
  EXPECT_TRUE(owner.Items.empty());
  EXPECT_TRUE(owner.ArtifactIdentities.empty());
}

TEST_F(ItemUse, TheKeyOpensOneLockADayAndTheHammerWearsBy800) {
  auto owner = Owner(7);
  auto key = Item("key", C::ConstructedMagicItem, 143);
  key.ArtifactId = 143;
  // Minutes 1440 and 1500 both fall on day 1, so the second use below is refused.
  EXPECT_TRUE(equipment::UseSkeletonsKey(owner, key, 1440));
  EXPECT_EQ(owner.SkeletonKeyInteractionEffectWord, 2000);
  EXPECT_FALSE(equipment::UseSkeletonsKey(owner, key, 1500));

  auto hammer = Item("hammer", C::Weapon, 12, 1000);
  hammer.ArtifactId = 136;
  equipment::RegisterArtifact(owner, hammer);
  // The damage is tripled, 7 x 3 = 21.
  EXPECT_EQ(equipment::ApplyArtifactPhysicalDamage(owner.Items[0], 7), 21);
  EXPECT_EQ(equipment::ApplyThrumvaldSpecialConditionLoss(owner, owner.Items[0]), 200);
  // 200 - 800 stops at 0, and at 0 the hammer leaves the inventory together with its identity.
  EXPECT_EQ(equipment::ApplyThrumvaldSpecialConditionLoss(owner, owner.Items[0]), 0);
  EXPECT_TRUE(owner.Items.empty());
  EXPECT_FALSE(owner.ArtifactIdentities.contains(136));
}

}  // namespace
}  // namespace vuldo
