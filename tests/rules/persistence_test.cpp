/*
 * Checks how the role-playing state is written as JSON, read back and copied. Save verifies
 * little, while Load and CheckedCopy also enforce the state's invariants and upgrade older
 * contents, so a state can be saved and still be refused later. The tests compare whole states for
 * equality, edit the saved text to imitate other input, or corrupt one aspect of a fresh state and
 * match the exact error. Load and CheckedCopy are expected to give the same upgraded result.
 */
#include "rules/rpg/persistence.h"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "base/text/base64.h"
#include "base/text/strings.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace persistence = VuldoGlobalRpgPersistenceV01;

// Builds one encoded record of the given size. 85 bytes is the accepted length, and other sizes
// serve to provoke the length check.
std::string CustomSpell(std::size_t bytes) { return ToBase64(std::vector<std::uint8_t>(bytes, 7)); }

TEST(RulePersistence, WritesANewStateAndReadsItBackEqual) {
  const VuldoGlobalRpgStateV01 state;
  const std::string text = persistence::Save(state);
  for (const char* member :
       {"\"PendingDoorSpell\": null", "\"OriginalDynamicActorType\": null", "\"PendingLevelUp\": null",
        "\"PendingUlmaraAllocation\": null", "\"ElementalFullDamageChance\": \"AAAAAAA=\""})
    EXPECT_NE(text.find(member), std::string::npos) << member;
  // The text ends without a newline, and saving the same state twice must give identical text.
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(persistence::Save(state), text);
  EXPECT_EQ(persistence::Load(text), state);
}

TEST(RulePersistence, KeepsEveryMemberAndFullWidthNumbers) {
  VuldoGlobalRpgStateV01 state;
  state.AttributesEncoded = {{"Strength", 200}, {"Luck", 3}, {"Agility", 9}};
  // This is 2^64 - 16, far beyond the 2^53 up to which doubles hold every integer. Passing it
  // through a double would round it, so it has to be written and parsed as an integer.
  state.RngConsumptionCount = 0xFFFFFFFFFFFFFFF0u;
  state.Experience = 0xFFFFFFFFu;
  // 0.1 has no exact binary form, so enough digits must be written for the same double to come
  // back.
  state.InvisibilityExposureFraction = 0.1;
  state.PortraitMetadata = "<&'\">\u00e9";
  state.Items.push_back({.StableInstanceId = "sword", .EquippedAttributeGainPercent = 0, .ArtifactId = 130});
  // The identity set and the artifacts among the items must agree in both directions. Without this
  // line Load would refuse the state.
  state.ArtifactIdentities.insert(130);
  state.PermanentResistancePercent.insert_or_assign(4, -25);
  state.CustomSpellRecordsBase64.push_back(CustomSpell(85));
  state.ActiveEffects.push_back(
      {.InstanceId = Guid::Parse("0f8fad5b-d9cb-469f-a165-70867728950c"), .AttributeBaselineEncoded = 12});
  const std::string text = persistence::Save(state);
  EXPECT_NE(text.find("\"RngConsumptionCount\": 18446744073709551600"), std::string::npos);
  // Zero is a real value here and must appear in the text, not be dropped as a default.
  EXPECT_NE(text.find("\"EquippedAttributeGainPercent\": 0"), std::string::npos);
  // Integer keys become JSON strings, since object member names have to be strings.
  EXPECT_NE(text.find("\"PermanentResistancePercent\": {\n    \"4\": -25\n  }"), std::string::npos);
  // Maps keep their insertion order, not the alphabet's.
  EXPECT_LT(text.find("\"Luck\""), text.find("\"Agility\""));
  // The strict escaping of the native save.
  EXPECT_NE(text.find(R"("PortraitMetadata": "\u003C\u0026\u0027\u0022\u003E\u00E9")"), std::string::npos);
  EXPECT_EQ(persistence::Load(text), state);
}

// Changes the first occurrence only. The expectation matters: if the searched text were absent,
// the caller would load an unedited save and could pass for the wrong reason.
std::string Replace(std::string text, std::string_view from, std::string_view to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(RulePersistence, ReadsAnItemCategoryByNameOrNumber) {
  VuldoGlobalRpgStateV01 state;
  state.Items.push_back({.StableInstanceId = "a", .OriginalCategory = VuldoRpgItemCategoryV01::Weapon});
  const std::string text = persistence::Save(state);
  EXPECT_NE(text.find("\"OriginalCategory\": \"Weapon\""), std::string::npos);
  // The category is written by name, but its number is accepted on reading. Both must lead to the
  // same state.
  EXPECT_EQ(persistence::Load(Replace(text, "\"Weapon\"", "1")), state);
}

TEST(RulePersistence, RepairsNullFavouritesAndIntoxication) {
  const std::string text = persistence::Save({});
  auto state =
      persistence::Load(Replace(Replace(text, "\"FavoriteSpellIds\": []", "\"FavoriteSpellIds\": null"),
                                "\"FavoriteItemInstanceIds\": []", "\"FavoriteItemInstanceIds\": null"));
  EXPECT_TRUE(state.FavoriteSpellIds.empty());
  // Cuts the whole intoxication object out by position. This relies on PendingLevelUp being the
  // member written directly after it.
  const auto at = text.find("\"Intoxication\"");
  const auto end = text.find("\"PendingLevelUp\"");
  EXPECT_EQ(
      persistence::Load(text.substr(0, at) + "\"Intoxication\": null,\n  " + text.substr(end)).Intoxication,
      VuldoIntoxicationStateV01{});
  // With the member absent altogether, the result is the same default as for null.
  EXPECT_EQ(persistence::Load(text.substr(0, at) + text.substr(end)).Intoxication,
            VuldoIntoxicationStateV01{});
  // The leniency covers particular members only. A null item list is an error and does not turn
  // into an empty list.
  EXPECT_THROW(persistence::Load(Replace(text, "\"Items\": []", "\"Items\": null")), Error);
}

TEST(RulePersistence, RefusesStatesThatBreakTheInvariants) {
  const struct {
    const char* Message;
    void (*Change)(VuldoGlobalRpgStateV01&);
  } cases[] = {
      {"RPG save schema mismatch.", [](auto& s) { s.SchemaId = "vuldo_global_rpg_save_schema_v01"; }},
      {"Invalid intoxication state.", [](auto& s) { s.Intoxication.EffectSequence = -1; }},
      {"Invalid intoxication state.",
       [](auto& s) {
         s.Intoxication.ActiveEffects.push_back({"DRUNK:1", 0, 4, 10, 0, false});
       }},
      {"Invalid intoxication state.",
       [](auto& s) {
         s.Intoxication.ActiveEffects.push_back({"DRUNK:1", 0, 1, 121, 0, false});
       }},
      {"Invalid intoxication state.",
       [](auto& s) {
         // Both entries use the identity DRUNK:1, which must be unique among the active effects.
         s.Intoxication.ActiveEffects.push_back({"DRUNK:1", 0, 1, 5, 0, false});
         s.Intoxication.ActiveEffects.push_back({"DRUNK:1", 0, 2, 5, 0, false});
       }},
      {"Invalid recurring spell pulse state.",
       [](auto& s) {
         // The wait for the next pulse cannot be longer than the interval: 61 minutes against 60.
         s.ActiveEffects.push_back({.PeriodicIntervalMinutes = 60, .MinutesUntilNextPulse = 61});
       }},
      {"Invalid condition deterioration state.",
       [](auto& s) {
         // Two values are too few. The disease upgrade further down produces a list of thirteen.
         s.ActiveEffects.push_back({.ConditionPeriodicModifiers = {1, 2}});
       }},
      {"Duplicate or empty RPG item instance identity.",
       [](auto& s) { s.Items.push_back({.StableInstanceId = " "}); }},
      {"Duplicate or empty RPG item instance identity.",
       [](auto& s) {
         // The single-space id in the row above counts as empty, and here two items share a proper
         // one.
         s.Items.push_back({.StableInstanceId = "a"});
         s.Items.push_back({.StableInstanceId = "a"});
       }},
      {"Artifact identity set does not match inventory state.",
       [](auto& s) { s.Items.push_back({.StableInstanceId = "a", .ArtifactId = 131}); }},
      {"Artifact identity set does not match inventory state.",
       [](auto& s) { s.ArtifactIdentities.insert(131); }},
      {"Pending level-up allocation state is invalid.",
       [](auto& s) {
         // An allocation with no bonus point left to spend. The eight baseline attributes are
         // filled in so that an incomplete map is not what gets refused.
         s.PendingLevelUp = VuldoLevelUpAllocationStateV01{"x", 0, 1, 1, 3, 0, 0, {}};
         for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"})
           s.PendingLevelUp->BaselineAttributesEncoded.insert_or_assign(name, 1);
       }},
      {"Pending Ulmara allocation state is invalid.",
       [](auto& s) {
         EncodedAttributeMap eight;
         for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"}) eight.insert_or_assign(name, 128);
         s.PendingUlmaraAllocation = VuldoUlmaraAllocationStateV01{"t", "tome", 5, 5, eight, eight};
         // The allocation names this item, so it is put in the inventory to keep an absent tome
         // from being the reason for the refusal.
         s.Items.push_back({.StableInstanceId = "tome"});
       }},
      {"Custom spell persistence payload is invalid.",
       [](auto& s) { s.CustomSpellRecordsBase64.assign(33, CustomSpell(85)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    // Starts from a fresh default state each time, so one case cannot influence the next.
    VuldoGlobalRpgStateV01 state;
    c.Change(state);
    // Writes the JSON directly because persistence::Save would itself reject the wrong schema and
    // the surplus spells, and Load's checks would never be reached.
    const auto save = [&] { return json::Write(state, json::RuleState); };
    EXPECT_VULDO_ERROR(persistence::Load(save()), ErrorKind::InvalidData, c.Message);
  }
  // The text is valid JSON, but it contains no state.
  EXPECT_VULDO_ERROR(persistence::Load("null"), ErrorKind::InvalidData, "RPG save payload was empty.");
}

TEST(RulePersistence, SavesOnlySchemaAndCustomSpellsChecked) {
  VuldoGlobalRpgStateV01 state;
  // The records have the right length, so only their number is at fault. Save reports
  // InvalidOperation, while Load reports InvalidData for the same 33 records.
  state.CustomSpellRecordsBase64.assign(33, CustomSpell(85));
  EXPECT_VULDO_ERROR(persistence::Save(state), ErrorKind::InvalidOperation,
                     "Custom spell capacity exceeded.");
  // One byte short of the accepted 85.
  state.CustomSpellRecordsBase64.assign(1, CustomSpell(84));
  EXPECT_VULDO_ERROR(persistence::Save(state), ErrorKind::InvalidOperation,
                     "Custom spell record length mismatch.");
  // CheckedCopy fails with the same kind and message as Save, not with those of Load.
  EXPECT_VULDO_ERROR(persistence::CheckedCopy(state), ErrorKind::InvalidOperation,
                     "Custom spell record length mismatch.");
  // The bad record has to go first, or Save would stop at it and the level-up case below would not
  // be tested.
  state.CustomSpellRecordsBase64.clear();
  // The moment between the last bonus point and the commit: saved, but neither loaded nor copied.
  state.PendingLevelUp = VuldoLevelUpAllocationStateV01{"x", 0, 1, 1, 3, 0, 0, {}};
  for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"})
    state.PendingLevelUp->BaselineAttributesEncoded.insert_or_assign(name, 1);
  const std::string text = persistence::Save(state);
  EXPECT_THROW(persistence::Load(text), Error);
  EXPECT_THROW(persistence::CheckedCopy(state), Error);
}

TEST(RulePersistence, TurnsTheKeyArtifactWordIntoADoorSpell) {
  VuldoGlobalRpgStateV01 state;
  // This word is the older form of a pending door spell. Loading turns 2000 into the spell's open
  // chance and zeroes the word, so the conversion cannot happen a second time.
  state.SkeletonKeyInteractionEffectWord = 2000;
  const auto loaded = persistence::Load(persistence::Save(state));
  ASSERT_TRUE(loaded.HasPendingDoorSpell());
  EXPECT_EQ(loaded.PendingDoorSpell->OpenChance, 2000);
  EXPECT_EQ(loaded.SkeletonKeyInteractionEffectWord, 0);
  EXPECT_EQ(persistence::CheckedCopy(state), loaded);

  // A pending spell that is already there wins: its open chance stays 0 and does not become 2000,
  // but the word is cleared all the same.
  state.PendingDoorSpell = VuldoPendingDoorSpellV01{.WizardLockLevel = 4};
  const auto kept = persistence::CheckedCopy(state);
  EXPECT_EQ(kept.PendingDoorSpell->OpenChance, 0);
  EXPECT_EQ(kept.SkeletonKeyInteractionEffectWord, 0);
}

TEST(RulePersistence, UpgradesOlderDiseasesWithDrawsFromTheCharactersStream) {
  VuldoGlobalRpgStateV01 state;
  state.RngState = 1;
  // The effect has a disease's source kind and condition but no periodic fields, so the upgrade
  // must supply them.
  state.ActiveEffects.push_back({.RemainingTicks = 5, .OriginalConditionId = 13, .SourceKind = "DISEASE"});
  const auto copied = persistence::CheckedCopy(state);
  const auto loaded = persistence::Load(persistence::Save(state));
  // Both routes must make the same draw from the same stored seed, or a copied character would
  // differ from a reloaded one.
  EXPECT_EQ(copied, loaded);
  const auto& disease = loaded.ActiveEffects.front();
  // 1440 minutes is one day, but the first pulse is due after a single minute.
  EXPECT_EQ(disease.PeriodicIntervalMinutes, 1440);
  EXPECT_EQ(disease.MinutesUntilNextPulse, 1);
  // The 5 remaining ticks are replaced by the largest signed 32-bit value, so in practice the
  // disease does not run out by itself.
  EXPECT_EQ(disease.RemainingTicks, 2147483647);
  // Disease 13 wears health down alone: seed 1 draws 109, and 2 + 109 mod 8 is 7.
  EXPECT_EQ(disease.ConditionPeriodicModifiers,
            (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 0, 0, -7, 0, 0, 0, 0}));
  // The upgrade's draw is counted, keeping the saved count in step with the stream.
  EXPECT_EQ(loaded.RngConsumptionCount, 1u);
}

}  // namespace
}  // namespace vuldo
