/*
 * Checks how an item id becomes a hand-held weapon family, what an action costs in fatigue, how a
 * typed rest length is parsed, and how the item state drives first-person play. The last two tests
 * start from Holding, which places one item in the inventory and names its instance in the weapon
 * hand. Session reconstruction and combat binding both follow that link from slot to inventory,
 * then to a family, and the combat binding also takes its damage figures from the catalog. A slot
 * that matches two items, or none, must throw.
 */
#include "rules/play/first_person.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

TEST(FirstPerson, FamiliesByTheWordsOfTheId) {
  using enum VuldoFirstPersonFamilyV01;
  namespace resolver = VuldoFirstPersonEquipmentResolverV01;
  // An artifact number outranks the words around it: ARTIFACT-85-STAFF is a Bow although it ends
  // in STAFF. Matching is case-sensitive, so the lower-case staff drops to Unarmed, the same
  // result as an empty id.
  const std::pair<std::string_view, VuldoFirstPersonFamilyV01> cases[] = {
      {"VULDO-ITEM-ARTIFACT-85-STAFF", Bow},
      {"VULDO-ITEM-ARTIFACT-88", Hammer},
      {"VULDO-ITEM-ARTIFACT-86", Sword},
      {"VULDO-ITEM-WEAPON-LONG-BOW", Bow},
      {"VULDO-ITEM-WEAPON-WAR-HAMMER", Hammer},
      {"VULDO-ITEM-WEAPON-BATTLE-AXE", Axe},
      {"VULDO-ITEM-WEAPON-FLAIL", Mace},
      {"VULDO-ITEM-WEAPON-STAFF", Staff},
      {"VULDO-ITEM-WEAPON-DAGGER", Sword},
      {"VULDO-ITEM-weapon-staff", Unarmed},
      {"", Unarmed},
  };
  for (auto [id, family] : cases) EXPECT_EQ(resolver::Resolve(id), family) << id;
}

TEST(FirstPerson, ActionsCostFatigueWithTheLoadPenalty) {
  namespace fatigue = VuldoFatigueActionRuntimeV01;
  using enum VuldoFatigueActionV01;
  // The total drop is 15: 4 for the load and 11 for the attack itself.
  EXPECT_EQ(fatigue::Apply(100, Attack, 40, 40), 85);  // penalty (160 - 120) / 10
  EXPECT_EQ(fatigue::Apply(100, RunTick, 0, 40), 70);
  // A load of 30 against a capacity of 40 still adds no penalty, and the jump takes nothing, so
  // the value stays at 100.
  EXPECT_EQ(fatigue::Apply(100, Jump, 30, 40), 100);
  EXPECT_EQ(fatigue::Apply(100, SwimTick, 1000, 0), 89);  // no capacity, no penalty
  // An attack costs more than the 5 points left, so the result stops at 0 instead of going
  // negative.
  EXPECT_EQ(fatigue::Apply(5, Attack, 0, 40), 0);
  // A value outside the enum costs nothing.
  EXPECT_EQ(fatigue::Apply(100, static_cast<VuldoFatigueActionV01>(9), 0, 40), 100);
}

TEST(FirstPerson, RestHoursFromTheDialog) {
  namespace rest = VuldoRestDurationSequenceV01;
  // An expected 0 marks refused text, so "0" itself is refused like "25" and "-1". Surrounding
  // spaces and a leading plus sign are accepted.
  const std::pair<std::string_view, std::int32_t> cases[] = {{"24", 24}, {" 7 ", 7}, {"+3", 3}, {"0", 0},
                                                             {"25", 0},  {"abc", 0}, {"-1", 0}, {"", 0}};
  for (auto [text, hours] : cases) {
    // Starting from 99, a value the parser could never accept, proves that a refusal also
    // overwrites the output with 0.
    std::int32_t parsed = 99;
    EXPECT_EQ(rest::TryParseSourceEntry(text, parsed), hours != 0) << text;
    EXPECT_EQ(parsed, hours) << text;
  }
  EXPECT_EQ(rest::Hours.front(), 1);
  EXPECT_EQ(rest::Hours.back(), 24);
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

VuldoItemRuntimeStateV01 Holding(std::string instance, std::string definition) {
  VuldoItemRuntimeStateV01 items;
  items.GameSessionGenerationId = 4;
  items.CharacterGenerationId = 9;
  VuldoItemInstanceV01 item;
  // Copied here because the same id is moved into the equipment slot below; moving it at this
  // point would leave the slot without its link to the item.
  item.ItemInstanceId = instance;
  item.ItemDefinitionId = std::move(definition);
  item.CurrentCondition = 70;
  item.MaximumCondition = 80;
  items.Inventory.Items.push_back(item);
  items.Equipment.EquippedInstanceBySlot[VuldoEquipmentSlotV01::WeaponHand] = std::move(instance);
  return items;
}

TEST(FirstPerson, TheSessionIsRebuiltFromTheWeaponHand) {
  VuldoFirstPersonSessionStateV01 session;
  // Leftovers of an unfinished attack, set so that the checks below can show Reconstruct clearing
  // them.
  session.Action = VuldoFirstPersonActionV01::Attack;
  session.Frame = 3;
  session.ActiveTransactionId = "T";
  const auto items = Holding("ITEM-1", "VULDO-ITEM-WEAPON-WAR-AXE-V01");
  EXPECT_FALSE(session.BelongsTo(items));
  session.Reconstruct(items, std::uint8_t{5});
  EXPECT_TRUE(session.BelongsTo(items));
  EXPECT_EQ(session.EquippedItemInstanceId, "ITEM-1");
  EXPECT_EQ(session.Family, VuldoFirstPersonFamilyV01::Axe);
  EXPECT_EQ(session.Action, VuldoFirstPersonActionV01::Sheathed);
  EXPECT_EQ(session.Frame, -1);
  EXPECT_EQ(session.ActiveTransactionId, "");
  EXPECT_EQ(session.SelectedSpellId, 5);
  // The input generation counts reconstructions rather than being reset with the other fields: 1
  // here, 2 after the second call.
  EXPECT_EQ(session.InputGenerationId, 1);

  session.Reconstruct(VuldoItemRuntimeStateV01{}, std::nullopt);
  EXPECT_EQ(session.EquippedItemDefinitionId, "");
  EXPECT_EQ(session.Family, VuldoFirstPersonFamilyV01::Unarmed);
  EXPECT_EQ(session.InputGenerationId, 2);

  // Two inventory entries now share the id ITEM-1, so the weapon hand no longer points to a single
  // item.
  auto doubled = items;
  doubled.Inventory.Items.push_back(doubled.Inventory.Items.front());
  EXPECT_THROW(session.Reconstruct(doubled, std::nullopt), Error);
}

TEST(FirstPerson, CombatBindsTheWeaponInHand) {
  VuldoItemDefinitionV01 axe;
  axe.ItemDefinitionId = "VULDO-ITEM-WEAPON-WAR-AXE-V01";
  axe.SourceName = "War Axe";
  axe.Family = VuldoItemFamilyV01::Weapon;
  axe.EquipmentSlot = VuldoEquipmentSlotV01::WeaponHand;
  axe.DamageMinimum = 2;
  axe.DamageMaximum = 12;
  axe.CombatQuality = 3;
  // Copied from the complete axe, so apart from its id the missing maximum damage is the only
  // difference, and that gap alone makes the binding fail.
  auto torch = axe;
  torch.ItemDefinitionId = "VULDO-ITEM-TORCH-V01";
  torch.DamageMaximum.reset();
  const VuldoItemCatalogV01 catalog({axe, torch});

  // An empty hand is a valid binding, with damage 1 to 9, quality 0 and no condition values.
  EXPECT_EQ(
      VuldoEquipmentCombatBindingV01::Resolve(VuldoItemRuntimeStateV01{}, catalog),
      (VuldoWeaponCombatBindingV01{"", "UNARMED", VuldoFirstPersonFamilyV01::Unarmed, 1, 9, 0, {}, {}}));
  // Damage 2 to 12 and quality 3 come from the definition, condition 70 of 80 from the held
  // instance.
  EXPECT_EQ(VuldoEquipmentCombatBindingV01::Resolve(Holding("ITEM-1", axe.ItemDefinitionId), catalog),
            (VuldoWeaponCombatBindingV01{"ITEM-1", axe.ItemDefinitionId, VuldoFirstPersonFamilyV01::Axe, 2,
                                         12, 3, 70, 80}));
  EXPECT_VULDO_ERROR(
      VuldoEquipmentCombatBindingV01::Resolve(Holding("ITEM-2", torch.ItemDefinitionId), catalog),
      ErrorKind::InvalidOperation, "EQUIPPED_WEAPON_COMBAT_BINDING_INVALID");
  // The slot still names ITEM-3 after the inventory is emptied. This must throw rather than fall
  // back to the unarmed binding.
  auto missing = Holding("ITEM-3", axe.ItemDefinitionId);
  missing.Inventory.Items.clear();
  EXPECT_THROW(VuldoEquipmentCombatBindingV01::Resolve(missing, catalog), Error);
}

}  // namespace
}  // namespace vuldo
