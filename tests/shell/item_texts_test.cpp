/*
 * Checks the exact words, colours and row numbers that the ItemTexts functions give for items,
 * refused transactions and the status pop-up. Most item tests build a definition and an instance
 * with the two helpers below, change the few fields that matter and compare the result with a
 * literal. The armour test also holds the text against the layout's own rating formula, so the two
 * cannot drift apart unnoticed. No state is shared between tests, and the expected strings are
 * matched to the character, spaces included.
 */
#include "shell/items/item_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/text/strings.h"
#include "classic_ui/screens/inventory_layout.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {
namespace {

using namespace ItemTexts;
using Family = VuldoItemFamilyV01;

// The fixed id matches the one Instance uses, so a definition and an instance from these helpers
// belong together. Without a slot argument the item is not equippable.
VuldoItemDefinitionV01 Definition(Family family, std::string name,
                                  VuldoEquipmentSlotV01 slot = VuldoEquipmentSlotV01::None) {
  VuldoItemDefinitionV01 definition;
  definition.ItemDefinitionId = "ITEM";
  definition.SourceName = std::move(name);
  definition.Family = family;
  definition.EquipmentSlot = slot;
  return definition;
}

// Charges, condition and artifact id are left at their defaults, and tests that need them set them
// afterwards.
VuldoItemInstanceV01 Instance(std::int32_t quantity = 1) {
  VuldoItemInstanceV01 item;
  item.ItemInstanceId = "I1";
  item.ItemDefinitionId = "ITEM";
  item.Quantity = quantity;
  return item;
}

TEST(ItemTexts, InventoryAndLootLines) {
  const auto arrows = Definition(Family::Ammunition, "Arrow");
  // The first character is a marker column: a blank when the flag is false, an asterisk when it is
  // true. That is why this expected text starts with a space.
  EXPECT_EQ(CanonicalItemLine(Instance(5), arrows, false), " Arrow x5");
  EXPECT_EQ(SourceLootItemLine(Instance(5), arrows), "Arrow (5)");
  // A quantity of one is left out, where five gives the number in brackets.
  EXPECT_EQ(SourceLootItemLine(Instance(1), arrows), "Arrow");

  // Condition and charges are both set, so the line has to carry them in this order: name,
  // condition over maximum, then charges.
  auto sword = Instance();
  sword.CurrentCondition = 12;
  sword.MaximumCondition = 20;
  sword.CurrentCharges = 3;
  EXPECT_EQ(
      CanonicalItemLine(sword, Definition(Family::Weapon, "Dagger", VuldoEquipmentSlotV01::WeaponHand), true),
      "*Dagger 12/20 Ch 3");

  const auto gold = Definition(Family::Gold, "Gold");
  // Gold has wording of its own, and unlike the arrow it still shows a quantity of one.
  EXPECT_EQ(SourceLootItemLine(Instance(1), gold), "1 gold piece");
  EXPECT_EQ(SourceLootItemLine(Instance(40), gold), "Bag of 40 gold pieces");
}

TEST(ItemTexts, LineColoursAndCategories) {
  const auto sword = Definition(Family::Weapon, "Sword", VuldoEquipmentSlotV01::WeaponHand);
  const auto ring = Definition(Family::MagicalItem, "Ring", VuldoEquipmentSlotV01::RingLeft);
  const auto rock = Definition(Family::Miscellaneous, "Rock");
  // The same ring and sword are run through different flags, so a changed colour comes from the
  // flags alone. The ring's family sets it apart from the sword under equal flags, and the sword
  // turns red once the last flag is false.
  EXPECT_EQ(ItemLineColor(Instance(), ring, false, true), (VuldoColor32{25, 175, 205, 255}));
  EXPECT_EQ(ItemLineColor(Instance(), ring, true, true), (VuldoColor32{80, 255, 255, 255}));
  EXPECT_EQ(ItemLineColor(Instance(), sword, true, true), (VuldoColor32{190, 113, 0, 255}));
  EXPECT_EQ(ItemLineColor(Instance(), sword, false, true), (VuldoColor32{85, 44, 20, 255}));
  EXPECT_EQ(ItemLineColor(Instance(), sword, false, false), (VuldoColor32{190, 45, 35, 255}));
  EXPECT_EQ(ItemLineColor(Instance(), rock, false, true), (VuldoColor32{199, 199, 199, 255}));

  auto claymore = sword;
  // Hands is the one field that differs from the sword, and two hands are enough to move it from
  // light to heavy.
  claymore.Hands = 2;
  EXPECT_EQ(CanonicalItemCategory(sword), "Light Weapon");
  EXPECT_EQ(CanonicalItemCategory(claymore), "Heavy Weapon");
  EXPECT_EQ(CanonicalItemCategory(Definition(Family::ChargedItem, "Wand")), "Magic Item");
  EXPECT_EQ(CanonicalItemCategory(rock), "Item");
}

TEST(ItemTexts, TheDetailsGiveTheWeightInKilograms) {
  // A kilogram is 256 raw units: 4096 / 256 = 16 and 128 / 256 = 0.5. The figure has at most two
  // decimals here, so 300 / 256 = 1.171875 reads 1.17, and whole numbers carry no trailing zeros.
  const struct {
    std::int32_t Raw;
    const char* Shown;
  } cases[] = {{4096, "Weight: 16 kg"},
               {1024, "Weight: 4 kg"},
               {128, "Weight: 0.5 kg"},
               {300, "Weight: 1.17 kg"},
               {0, "Weight: 0 kg"}};
  for (const auto& c : cases) {
    auto rock = Definition(Family::Miscellaneous, "Rock");
    rock.WeightRaw = c.Raw;
    // With both state pointers null the information comes down to the weight alone.
    EXPECT_EQ(CanonicalItemInformation(Instance(), rock, nullptr, nullptr), c.Shown) << c.Raw;
  }
}

// An armour piece's detail names what it takes off its region's figure on the equipment screen.
TEST(ItemTexts, AnArmourPieceTellsWhatItTakesOffItsRegionsRating) {
  namespace layout = VuldoClassicInventoryLayoutV01;
  struct Case {
    const char* piece;
    std::int32_t contribution;
    const char* shown;
  };
  // Five points of contribution make one point of rating: 45 / 5 = 9 and 10 / 5 = 2. The cap's 4
  // points come to less than one, so nothing is told, not even a zero.
  for (const Case& c : {Case{"Great Helm", 45, "-9 to AR"}, Case{"Chain Cuirass", 30, "-6 to AR"},
                        Case{"Leather Boots", 15, "-3 to AR"}, Case{"Round Shield", 10, "-2 to AR"},
                        Case{"Tower Shield", 20, "-4 to AR"}, Case{"Worn Cap", 4, ""}}) {
    SCOPED_TRACE(c.piece);
    auto definition = Definition(Family::Armor, c.piece, VuldoEquipmentSlotV01::Head);
    definition.WeightRaw = 1024;
    VuldoRpgItemStateV01 rpg;
    rpg.ArmorContribution = c.contribution;
    const std::string text = CanonicalItemInformation(Instance(), definition, &rpg, nullptr);
    // An empty shown text must also drop the three separating spaces, leaving the weight at the
    // start of the line.
    EXPECT_EQ(text, std::string(c.shown) + (*c.shown ? "   " : "") + "Weight: 4 kg");
    // The figure of a bare region moves by what the text says.
    if (*c.shown) {
      // std::stoi stops at the first character that is no digit, so "-9 to AR" gives -9, and its
      // negation is the 9 by which the rating must fall. The cap is skipped because std::stoi
      // throws on an empty string.
      EXPECT_EQ(
          layout::OriginalRegionalArmorRating(0, 0) - layout::OriginalRegionalArmorRating(0, c.contribution),
          -std::stoi(c.shown));
    }
  }
}

TEST(ItemTexts, WhatIsUsedAndWhatTheUseItemListShows) {
  const auto potion = Definition(Family::Potion, "Potion of Healing");
  const auto sword = Definition(Family::Weapon, "Sword", VuldoEquipmentSlotV01::WeaponHand);
  // The charges are the only difference from a plain sword, and they decide whether it is
  // activated. The potion needs none.
  auto charged_sword = Instance();
  charged_sword.CurrentCharges = 2;
  EXPECT_TRUE(ShouldActivateMagicItemFromInventory(potion, Instance()));
  EXPECT_FALSE(ShouldActivateMagicItemFromInventory(sword, Instance()));
  EXPECT_TRUE(ShouldActivateMagicItemFromInventory(sword, charged_sword));

  const auto artifact = Definition(Family::Artifact, "Artifact", VuldoEquipmentSlotV01::Amulet);
  struct Case {
    const char* id;
    bool equipped;
    bool listed;
  };
  // The ids are hexadecimal text. 0x80 is listed when equipped but not when carried, while 0X8E
  // and 0x8F are listed even when carried. The prefix may be in either case but has to be there,
  // so "8E" is not listed, and "0xZZ", which is no number, gives false instead of an error.
  for (const Case& c : {Case{"0x80", true, true}, Case{"0x80", false, false}, Case{"0x8c", true, true},
                        Case{"0x88", true, false}, Case{"0X8E", false, true}, Case{"0x8F", false, true},
                        Case{"0x90", true, false}, Case{"8E", true, false}, Case{"0xZZ", true, false}}) {
    auto item = Instance();
    item.ArtifactId = c.id;
    EXPECT_EQ(IsSelectableUseItem(artifact, item, c.equipped), c.listed) << c.id << " " << c.equipped;
  }
  EXPECT_TRUE(IsSelectableUseItem(potion, Instance(), false));
  EXPECT_FALSE(IsSelectableUseItem(sword, charged_sword, false));  // equippable: only while equipped
  EXPECT_TRUE(IsSelectableUseItem(sword, charged_sword, true));
  EXPECT_FALSE(IsSelectableUseItem(sword, Instance(), true));
}

TEST(ItemTexts, RefusedTransactionsInThePlayersWords) {
  // The first argument is a reason code and the second the message to fall back on. Codes match by
  // case, so the lower-case inventory_full below is unknown and its fallback is shown, as it is
  // for an empty code.
  EXPECT_EQ(PlayerVisibleItemTransactionFailure("INVENTORY_FULL", "x"), "Your inventory is full.");
  EXPECT_EQ(PlayerVisibleItemTransactionFailure("CLASS_ARMOR_RESTRICTION", "x"),
            "Thy class may not use that item.");
  EXPECT_EQ(PlayerVisibleItemTransactionFailure("RACE_FORBIDDEN", "x"), "Thy race may not use that item.");
  EXPECT_EQ(PlayerVisibleItemTransactionFailure("CONTAINER_ITEM_NOT_FOUND", "x"),
            "That item is no longer available.");
  EXPECT_EQ(PlayerVisibleItemTransactionFailure("inventory_full", "You cannot carry that item."),
            "You cannot carry that item.");
  EXPECT_EQ(PlayerVisibleItemTransactionFailure("", "fallback"), "fallback");
}

TEST(ItemTexts, WrappingAndTheRowsUnderThePointer) {
  // One step past either end comes out at the other end, with both bounds belonging to the range.
  // A value already inside 5 to 9 stays as it is.
  EXPECT_EQ(Wrap(4, 0, 3), 0);
  EXPECT_EQ(Wrap(-1, 0, 3), 3);
  EXPECT_EQ(Wrap(-9, 0, 3), 3);
  EXPECT_EQ(Wrap(7, 5, 9), 7);
  EXPECT_EQ(Wrap(3, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()),
            std::numeric_limits<std::int32_t>::min());

  // The arguments are the pointer's height, the number of items and the selected row. Height 56
  // falls on the first visible row, so the answer is 15 - 3 = 12.
  EXPECT_EQ(InventoryRowAt(56, 20, 15), 12);  // the first visible row is 15 - 3
  // The first visible row stops at 0 instead of going to 0 - 3, so height 75 is the second row,
  // index 1.
  EXPECT_EQ(InventoryRowAt(75, 20, 0), 1);
  // 19 - 3 would be 16, but seven rows are shown and 20 - 7 = 13 is the furthest start.
  EXPECT_EQ(InventoryRowAt(56, 20, 19), 13);  // scrolled no further than the last seven
  // A pointer below the last item answers with that item, index 2 of three. An empty list gives 0,
  // so callers cannot take the result as proof that a row exists.
  EXPECT_EQ(InventoryRowAt(200, 3, 0), 2);
  EXPECT_EQ(InventoryRowAt(60, 0, 0), 0);
  EXPECT_EQ(LootRowAt(43, 10, 5), 3);
  EXPECT_EQ(LootRowAt(34, 5, 4), 0);
}

TEST(ItemTexts, TheStatusPopUp) {
  // Health is set on the edge: 5 of 50, a tenth, is still critical, and the 6 used further down is
  // healthy.
  StatusTextInput input{.Location = "the Starting Dungeon",
                        .CarriedWeight = 12,
                        .MaximumWeight = 150,
                        .Health = 5,
                        .MaximumHealth = 50};
  const std::string text = SourceStatusText(input);
  // The lines are views into text, so text has to be a named variable that outlives them.
  std::vector<std::string_view> lines = Split(text, '\n');
  // ASSERT ends the test here on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "You are in the Starting Dungeon.");
  // The input sets no time, so the lines for hour and date are checked by their fixed wording
  // only.
  EXPECT_TRUE(lines[1].starts_with("It is ") && lines[1].ends_with("."));
  EXPECT_TRUE(lines[2].starts_with("The date is "));
  EXPECT_EQ(lines[3], "You are currently carrying 12 kg out of 150 kg.");
  EXPECT_EQ(lines[4], "You are in critical condition.");

  input.Health = 6;
  EXPECT_TRUE(SourceStatusText(input).ends_with("\nYou are healthy."));
  // The 0 stands for the disease here, since removing it below takes the disease's lines away. The
  // conditions come out in a fixed order, not that of this list: disease, drunkenness, curse.
  input.CauseSubtypes = {3, 0};
  input.Intoxicated = true;
  // A temple's cure is told under a disease, even one whose wear is not known.
  EXPECT_TRUE(SourceStatusText(input).ends_with(
      "\nYou are diseased.\nA temple can cure it.\nYou are drunk.\nYou are cursed."));
  // What the disease wears down is told under it, and only while the character is diseased.
  input.DiseaseWear = "It wears down your health each day.";
  EXPECT_TRUE(SourceStatusText(input).ends_with(
      "\nYou are diseased.\nIt wears down your health each day.\nA temple can cure it.\nYou are drunk."
      "\nYou are cursed."));
  // DiseaseWear is still filled in, which shows that the text alone does not bring up the wear
  // line.
  input.CauseSubtypes = {3};
  EXPECT_FALSE(Contains(SourceStatusText(input), "wears down"));
  EXPECT_FALSE(Contains(SourceStatusText(input), "temple"));

  // Each change spoils one field, and the string beside it is the parameter the error must name. A
  // location of one space counts as missing.
  for (const auto& [change, parameter] :
       std::vector<std::pair<std::function<void(StatusTextInput&)>, std::string>>{
           {[](StatusTextInput& i) { i.Location = " "; }, "location"},
           {[](StatusTextInput& i) { i.CarriedWeight = -1; }, "carriedWeight"},
           {[](StatusTextInput& i) { i.MaximumHealth = -1; }, "maximumHealth"}}) {
    // A fresh copy keeps one spoiled field from leaking into the next case.
    StatusTextInput bad = input;
    change(bad);
    try {
      SourceStatusText(bad);
      // Reached only when no error was thrown; without it a call that accepts bad input would pass
      // unseen.
      ADD_FAILURE() << parameter;
    } catch (const Error& error) {
      EXPECT_EQ(error.Parameter(), parameter);
    }
  }
}

}  // namespace
}  // namespace vuldo
