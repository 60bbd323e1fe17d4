/*
 * Checks the defaults and small derived answers of the character state, then its saved text.
 * Derived answers such as DisplayLevel and Broken are worked out from stored fields, so they must
 * stay out of the text, and reading that text back must give an equal state.
 */
#include "rules/rpg/rule_state.h"

#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "rules/rpg/definitions.h"

namespace vuldo {
namespace {

TEST(RuleState, StartsAsANewFirstLevelCharacter) {
  const VuldoGlobalRpgStateV01 state;
  EXPECT_EQ(state.SchemaId, "VULDO_GLOBAL_RPG_SAVE_SCHEMA_V01");
  EXPECT_EQ(state.DisplayLevel(), 1);
  EXPECT_FALSE(state.HasPendingDoorSpell());
  EXPECT_EQ(state.ElementalFullDamageChance, std::vector<std::uint8_t>(5, 0));
  EXPECT_FALSE(state.Intoxication.Active());
}

TEST(RuleState, ADoorSpellIsActiveOnlyWithAChanceOrALock) {
  VuldoGlobalRpgStateV01 state;
  // An engaged optional is not enough: a door spell with its default fields does not count as
  // pending.
  state.PendingDoorSpell = VuldoPendingDoorSpellV01{};
  EXPECT_FALSE(state.HasPendingDoorSpell());
  state.PendingDoorSpell->WizardLockLevel = 3;
  EXPECT_TRUE(state.HasPendingDoorSpell());
}

TEST(RuleState, AnItemWithoutConditionIsBroken) {
  // A default item has no condition left, so code that creates a usable one must set
  // CurrentCondition.
  VuldoRpgItemStateV01 item;
  EXPECT_TRUE(item.Broken());
  item.CurrentCondition = 1;
  EXPECT_FALSE(item.Broken());
}

TEST(RuleState, EffectSlotsFromTwentyFiveOnAreEmpty) {
  VuldoSpellEffectSlotV01 slot;
  // 24 is the last real effect id. Every tested id above it, 255 included, marks an unused slot.
  slot.EffectId = 24;
  EXPECT_TRUE(slot.Active());
  slot.EffectId = 25;
  EXPECT_FALSE(slot.Active());
  slot.EffectId = 255;
  EXPECT_FALSE(slot.Active());
}

TEST(RuleState, AttributeKeysAreTheEnumeratorNames) {
  EXPECT_EQ(AttributeKey(VuldoAttributeIdV01::Strength), "Strength");
  EXPECT_EQ(AttributeKey(VuldoAttributeIdV01::Luck), "Luck");
  // A value without an enumerator gives its decimal digits as the key and does not throw.
  EXPECT_EQ(AttributeKey(static_cast<VuldoAttributeIdV01>(9)), "9");
}

TEST(RuleState, KeepsTheDeclaredKeyOrderAndLeavesDerivedPropertiesOut) {
  VuldoGlobalRpgStateV01 state;
  // Out of numeric order on purpose, to show that the list is written as it stands.
  state.Spellbook = {3, 1};
  state.Items.push_back(VuldoRpgItemStateV01{.StableInstanceId = "a"});
  const std::string text = json::Write(state, json::RuleState);
  EXPECT_LT(text.find("\"SchemaId\""), text.find("\"RaceId\""));
  EXPECT_LT(text.find("\"RngConsumptionCount\""), text.find("\"PendingUlmaraAllocation\""));
  EXPECT_NE(text.find("\"Spellbook\": [\n    3,\n    1\n  ]"), std::string::npos) << text;
  // Bytes are written as base64 text, not as a list: five zero bytes make eight characters, the
  // last one padding.
  EXPECT_NE(text.find("\"ElementalFullDamageChance\": \"AAAAAAA=\""), std::string::npos);
  EXPECT_NE(text.find("\"OriginalCategory\": \"ArmorShield\""), std::string::npos);
  EXPECT_EQ(text.find("DisplayLevel"), std::string::npos);
  EXPECT_EQ(text.find("Broken"), std::string::npos);
  EXPECT_EQ(text.find("EquippedAttributeGainPercent"), std::string::npos);
  // The keys are written with the members' own spelling, so the reader must be told not to convert
  // their case.
  EXPECT_EQ(json::Read<VuldoGlobalRpgStateV01>(text, {.Names = json::KeyCase::Unchanged}), state);
}

}  // namespace
}  // namespace vuldo
