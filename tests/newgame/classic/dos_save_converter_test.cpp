/*
 * Writes a DOS save slot to a temporary directory, reads it back and converts it into a new game
 * state. The tests start from StartingDungeonSlot, change a few fields and pass the slot through
 * Read and then Convert, so the writer, the reader and the converter have to agree on the formats.
 * They check the rebuilt character, the warnings for data that is kept or left out, and the error
 * codes for values the game cannot hold.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/text/base64.h"
#include "encoders/classic/dos_save_writer.h"
#include "newgame/classic/dos_save_converter.h"
#include "rules/rpg/spellmaker/custom_spells.h"
#include "support/error_matchers.h"
#include "support/newgame/loadout_builder.h"
#include "support/quests/quest_registry_fixture.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Converter = VuldoDosSaveConverterV01;
namespace Reader = VuldoDosSaveReaderV01;
namespace spellmaker = VuldoSpellmakerRuntimeV01;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The writer and the reader have to be given the same stream, or the scrambled start of the file
// does not come back as it was written.
std::vector<std::uint8_t> KeyStream() {
  return std::vector<std::uint8_t>(Reader::ScrambledPrefixLength, 0x5A);
}

std::vector<std::uint8_t> CustomSpell() {
  const auto& registry = testing::TestRuleRegistry();
  VuldoCustomSpellSpecificationV01 specification;
  specification.Name = "Ember";
  specification.Element = VuldoSpellElementV01::None;
  specification.Effects.push_back(spellmaker::CreateDefaultEffectSlot(registry, 0, 12, 1));
  // The specification is brought into its canonical form before it is serialized, and the result
  // is the binary form that a save stores. The fixture lists it as known spell 128.
  const auto bytes = spellmaker::SerializeCustomSpell(
      registry, spellmaker::CreateCanonicalCustomSpell(registry, 0, specification));
  return {bytes.begin(), bytes.end()};
}

// The next pulse, 10, must not be later than the interval, 30; a case further down sets it to 40
// and is refused.
const VuldoDosConditionRecordV01 kPoison{
    .MinutesUntilNextPulse = 10, .Duration = 120, .Interval = 30, .FirstMagnitude = 2, .Class = 1};

// A character in the starting dungeon with plate, leather, two potions, a sword in hand, two keys and poison.
DosSaveSlotToWrite StartingDungeonSlot() {
  DosSaveSlotToWrite slot;
  VuldoDosPlayerRecordV01& p = slot.Player;
  p.RandomSeed = 0;
  p.Name = "Ilsa Vorn";
  p.RaceId = 2;
  p.FullClassCode = 3;
  p.StoredLevel = 4;
  p.CurrentAttributesEncoded = {100, 50, 50, 50, 50, 60, 50, 50};
  p.BaseAttributesEncoded = {100, 55, 55, 55, 55, 65, 55, 55};
  // Health is above its maximum on purpose. The converter has to bring 90 down to 80, and the
  // stored fatigue of 20000 down to the maximum it derives itself.
  p.Health = 90;
  p.MaximumHealth = 80;
  p.FatigueStored = 20000;
  p.Magicka = 10;
  p.MaximumMagicka = 30;
  p.FaceIndex = 3;
  p.Experience = 4321;
  // Holds a duplicate and is out of order, to show that the spellbook comes out as 0, 3, 128. Ids
  // from 128 on stand for the custom spells saved in the slot.
  p.KnownSpellIds = {3, 3, 0, 128};
  p.StatusFlags = 2;
  // Bits 2 and 3 of Flags give the kind of item: 0 armor, 1 weapon, 3 potion. For armor the bits
  // from 4 on give the material, 0 for plate and 2 for leather, and 0x80 marks the weapon in hand.
  // Slot index 4 is left free, so a gap in the pack has to be accepted.
  p.Inventory = {
      {.SlotId = 1, .Condition = 40, .MaximumCondition = 50, .Flags = 0x00 | (0 << 4), .SlotIndex = 0},
      {.SlotId = 8, .Condition = 10, .MaximumCondition = 20, .Flags = 0x00 | (2 << 4), .SlotIndex = 1},
      {.SlotId = 0, .Flags = 3 << 2, .SlotIndex = 2},
      {.SlotId = 1, .Flags = 3 << 2, .SlotIndex = 3},
      {.SlotId = 4,
       .HandsOrCharges = 1,
       .Condition = 30,
       .MaximumCondition = 30,
       .Flags = (1 << 2) | 0x80,
       .SlotIndex = 5},
  };
  VuldoDosPlayerDataV01& d = slot.PlayerData;
  d.Gold = 777;
  d.GameTime = 600000;
  d.Flags7 = 1;
  // Stored keys are one higher than the ids in the game, so 5 and 9 become 4 and 8. The empty
  // slots between them must be skipped, not end the list.
  d.Keyring = WriteDosKeyring({5, DosEmptyKeySlot, DosEmptyKeySlot, 9});
  d.Buffs = WriteDosConditionRecords({kPoison});
  slot.World = {.Width = 8,
                .Height = 8,
                .MifName = "START.MIF",
                .PlayerX = 640,
                .PlayerY = 896,
                .FacingHeading = 0x2F3};
  slot.CustomSpells = CustomSpell();
  // 2720 bytes are room for 32 spells of 85 bytes, with ids 128 to 159. Only the first is filled;
  // the others stay zero.
  slot.CustomSpells.resize(2720, 0);
  return slot;
}

class DosSaveConverterTest : public ::testing::Test {
 protected:
  VuldoDosSaveSlotV01 Read(const DosSaveSlotToWrite& written) {
    // The files have to be on disk before the slot is read, with the same slot number 2 and key
    // stream on both sides. The number returns in the item ids as S02.
    for (const auto& [name, bytes] : WriteDosSaveSlot(written, 2, KeyStream())) WriteFile(dir / name, bytes);
    return Reader::ReadSlot(dir.Path().string(), 2, KeyStream());
  }
  VuldoDosSaveConversionResultV01 Convert(const VuldoDosSaveSlotV01& slot) {
    // No quest registry is passed. That is enough while the main quest record is empty, but a slot
    // with a started main quest is refused this way.
    return Converter::Convert(slot, {.Registry = &registry,
                                     .Loadouts = &loadouts,
                                     .Settings = &settings,
                                     .ItemCatalog = &testing::TestItemCatalog()});
  }

  testing::TempDirectory dir;
  const VuldoGlobalRpgRegistryV01& registry = testing::TestRuleRegistry();
  // Built from the rule registry, so it has to be declared after it: members are initialized in
  // the order of their declaration.
  VuldoStartingLoadoutRegistryV01 loadouts = testing::TestLoadoutRegistry(registry);
  VuldoGameSettingsV01 settings;
};

TEST_F(DosSaveConverterTest, RebuildsTheCharacterWithItsItemsSpellsKeysAndConditions) {
  const VuldoDosSaveConversionResultV01 result = Convert(Read(StartingDungeonSlot()));
  const VuldoNewGameStateV01& game = result.State;
  EXPECT_EQ(game.CharacterName, "Ilsa Vorn");
  EXPECT_EQ(game.Rpg.StoredLevel, 4);
  EXPECT_EQ(game.Rpg.Experience, 4321u);
  EXPECT_EQ(game.Rpg.Health, 80);
  // The maximum is derived from the character and not taken from the save: 64 * 160 = 10240. The
  // stored 20000 is above it and is cut to the same value.
  EXPECT_EQ(game.Rpg.Derived.MaximumFatigueStored, 64 * 160);
  EXPECT_EQ(game.Rpg.FatigueStored, 64 * 160);
  // The recovery ceiling comes from the base attributes, 55 at index 1, while the current value
  // there is 50. The character can thus regain what was lost.
  EXPECT_EQ(game.Rpg.AttributeRecoveryCeilingsEncoded.at(registry.Attributes[1]), 55);
  EXPECT_EQ(game.Rpg.Gold, 777u);
  // The gold is kept in two places, the character and the item runtime, and they must show the
  // same amount.
  EXPECT_EQ(game.Dungeon.ItemRuntime.Inventory.Gold, 777);
  EXPECT_EQ(game.Universal.WorldMap.WorldMinutes, 600000);

  std::vector<std::string> items;
  for (const auto& item : game.Rpg.Items) items.push_back(item.ItemId);
  EXPECT_THAT(items,
              ElementsAre(testing::ArmorItemId("plate", 1), testing::ArmorItemId("leather", 8),
                          testing::PotionItemId(0), testing::PotionItemId(1), testing::WeaponItemId(4)));
  EXPECT_EQ(game.Rpg.Items[0].ArmorSubtype, 0);
  // The id is made from the save slot and the item's place, so converting the same slot again
  // gives the same id.
  EXPECT_EQ(game.Rpg.Items[0].StableInstanceId, "DOS-S02-ITEM-00");
  EXPECT_EQ(game.Rpg.Items[1].ShieldType, 8);
  EXPECT_EQ(game.Dungeon.Player.EquippedWeaponId, testing::WeaponItemId(4));
  EXPECT_THAT(game.Dungeon.Player.DoorKeyInventory, ElementsAre(4, 8));

  EXPECT_THAT(std::vector<std::uint8_t>(game.Rpg.Spellbook.begin(), game.Rpg.Spellbook.end()),
              ElementsAre(0, 3, 128));
  // The selected spell is 0, although the first id stored in the save is 3.
  EXPECT_EQ(game.SelectedSpellId, 0);
  EXPECT_EQ(spellmaker::KnownSpells(registry, game.Rpg).size(), 3u);

  // The poison's class, first magnitude and duration become the effect's subtype, magnitude and
  // remaining ticks.
  ASSERT_EQ(game.Rpg.ActiveEffects.size(), 1u);
  EXPECT_EQ(game.Rpg.ActiveEffects[0].ResourceSubtype, 1);
  EXPECT_EQ(game.Rpg.ActiveEffects[0].Magnitude, 2);
  EXPECT_EQ(game.Rpg.ActiveEffects[0].RemainingTicks, 120);

  const VuldoDosImportResumeStateV01& resume = game.Universal.DosImportResume;
  EXPECT_TRUE(resume.Pending);
  EXPECT_EQ(resume.MapId, Converter::StartingDungeonMapId);
  // Only the low nine bits of the saved heading count, a circle of 512 steps: 0x2F3 is 755, and
  // 755 - 512 = 243, or 0x0F3.
  EXPECT_EQ(resume.FacingHeading512, 0x0F3);
  EXPECT_EQ(resume.VuldoX, 640);
  ASSERT_TRUE(game.Universal.DosLegacy.has_value());
  EXPECT_EQ(game.Universal.DosLegacy->SourceSlot, 2);
  EXPECT_TRUE(result.Warnings.empty());
}

TEST_F(DosSaveConverterTest, KeepsTheGoldOfAnEmptyPackAndLeavesOutABrokenCustomSpell) {
  DosSaveSlotToWrite written = StartingDungeonSlot();
  // With no items there is nothing in the pack to carry the gold over, yet the item runtime still
  // has to receive it.
  written.Player.Inventory.clear();
  // Overwrites the first of the 85-byte spells, the one known as 128. The conversion goes on
  // without it: its id leaves the spellbook, a warning is added, and spells 0 and 3 remain.
  std::fill(written.CustomSpells.begin(), written.CustomSpells.begin() + 85, 0x77);
  const VuldoDosSaveConversionResultV01 result = Convert(Read(written));
  EXPECT_EQ(result.State.Dungeon.ItemRuntime.Inventory.Gold, 777);
  EXPECT_THAT(result.Warnings, ElementsAre(std::string(Converter::BrokenCustomSpellWarning)));
  EXPECT_THAT(std::vector<std::uint8_t>(result.State.Rpg.Spellbook.begin(), result.State.Rpg.Spellbook.end()),
              ElementsAre(0, 3));
  EXPECT_EQ(spellmaker::KnownSpells(registry, result.State.Rpg).size(), 2u);
}

TEST_F(DosSaveConverterTest, RefusesWhatTheGameCannotHold) {
  struct Case {
    std::string Name;
    std::function<void(DosSaveSlotToWrite&)> Change;
    ErrorKind Kind;
    std::string Message;
  };
  // Each case breaks one thing in an otherwise valid slot. Spell id 100 names no spell of the
  // rules and lies below the custom ids, while 128 + 32 is one past the last custom spell. The
  // item code lists the pack index, 4, and the item's own number, 99, so a player's report shows
  // which entry failed.
  const std::vector<Case> cases = {
      {"face", [](auto& s) { s.Player.FaceIndex = 10; }, ErrorKind::InvalidData,
       "DOS_SAVE_CHARACTER_IDENTITY_INVALID"},
      {"spell id", [](auto& s) { s.Player.KnownSpellIds = {100}; }, ErrorKind::InvalidData,
       "DOS_SAVE_KNOWN_SPELL_ID_INVALID"},
      {"custom id", [](auto& s) { s.Player.KnownSpellIds = {128 + 32}; }, ErrorKind::InvalidData,
       "DOS_SAVE_KNOWN_SPELL_ID_INVALID"},
      {"key", [](auto& s) { s.PlayerData.Keyring[2] = 0; }, ErrorKind::InvalidData,
       "DOS_SAVE_KEY_ID_INVALID"},
      {"item", [](auto& s) { s.Player.Inventory = {{.SlotId = 99, .Flags = 0, .SlotIndex = 4}}; },
       ErrorKind::NotSupported, "DOS_SAVE_ITEM_DEFINITION_UNRESOLVED:4:0:99:0:0"},
      {"level", [](auto& s) { s.World.LevelIndex = 1; }, ErrorKind::InvalidData,
       "DOS_SAVE_STARTING_DUNGEON_LEVEL_INVALID"},
      {"two poisons",
       [](auto& s) {
         // Both records are valid by themselves, but a character can hold only one poison. The
         // error therefore names the second, index 1.
         s.PlayerData.Buffs = WriteDosConditionRecords({kPoison, kPoison});
       },
       ErrorKind::InvalidData, "DOS_SAVE_POISON_RECORD_INVALID:1"},
      {"pulse beyond interval",
       [](auto& s) {
         VuldoDosConditionRecordV01 late = kPoison;
         // Later than the interval of 30, so no regular series of pulses could have led to this
         // value.
         late.MinutesUntilNextPulse = 40;
         s.PlayerData.Buffs = WriteDosConditionRecords({late});
       },
       ErrorKind::InvalidData, "DOS_SAVE_POISON_RECORD_INVALID:0"},
      {"main quest without registry",
       [](auto& s) { s.PlayerData.MainQuest = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }, ErrorKind::NotSupported,
       "DOS_SAVE_MAIN_QUEST_REGISTRY_REQUIRED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    DosSaveSlotToWrite written = StartingDungeonSlot();
    c.Change(written);
    // The slot is read outside the expectation, so the expected error has to come from the
    // conversion and not from the reader.
    const VuldoDosSaveSlotV01 slot = Read(written);
    EXPECT_VULDO_ERROR(Convert(slot), c.Kind, c.Message);
  }
}

TEST_F(DosSaveConverterTest, WarnsOfKeptQuestRecordsAndUnrestoredTimers) {
  DosSaveSlotToWrite written = StartingDungeonSlot();
  // Any content in the saved journal will do here; the converter keeps the quest records and warns
  // about them without refusing the slot.
  written.Journal = {'x'};
  // The flag 2 alone gives no warning in the first test, so the bits added here bring the one
  // about timers. The warnings are expected in this order, quest records first.
  written.Player.StatusFlags = 2 | 4 | (1 << 14);
  const VuldoDosSaveConversionResultV01 result = Convert(Read(written));
  EXPECT_THAT(result.Warnings, ElementsAre(std::string(Converter::QuestRecordsWarning),
                                           std::string(Converter::TransientRecordsWarning)));
}

// A slot whose main quest record has two staff pieces taken and the third stage's lead item held with its
// main location revealed becomes the game's own campaign at that stage, with its journal.
TEST_F(DosSaveConverterTest, BringsTheMainCampaignToTheSavedStage) {
  const VuldoQuestRegistryV01 quests = test::LoadFixtureQuestRegistry();
  DosSaveSlotToWrite written = StartingDungeonSlot();
  // The 2 is the number of staff pieces, so stages 1 and 2 must come out as finished and stage 3
  // as the current one.
  written.PlayerData.MainQuest = {1, 2, 0, 0, 0, 1, 0, 1, 0, 0};
  // Calls the converter directly, because the fixture's Convert passes no quest registry and a
  // started main quest needs one.
  const VuldoDosSaveConversionResultV01 result =
      Converter::Convert(Read(written), {.Registry = &registry,
                                         .Loadouts = &loadouts,
                                         .Settings = &settings,
                                         .ItemCatalog = &testing::TestItemCatalog(),
                                         .QuestRegistry = &quests});
  const VuldoNewGameStateV01& game = result.State;
  ASSERT_TRUE(game.Universal.DosLegacy.has_value());
  EXPECT_EQ(game.Universal.DosLegacy->MainCampaignMigrationVersion, 1);
  const VuldoMainCampaignRuntimeStateV01& campaign = game.QuestRuntime().MainCampaign;
  EXPECT_TRUE(campaign.FirstCampaignStarted);
  EXPECT_TRUE(campaign.StartingDungeonExited);
  EXPECT_EQ(campaign.StaffPieceCount, 2);
  using Phase = VuldoMainQuestStagePhaseV01;
  // A stage missing from the campaign's list counts as Unavailable, so the check of stage 4 holds
  // whether it is listed as such or not listed at all.
  const auto phase = [&](int n) {
    for (const auto& stage : campaign.Stages)
      if (stage.StageId == test::FixtureStageId(n)) return stage.Phase;
    return Phase::Unavailable;
  };
  EXPECT_EQ(phase(1), Phase::StaffPieceAcquired);
  EXPECT_EQ(phase(2), Phase::StaffPieceAcquired);
  EXPECT_EQ(phase(3), Phase::MainLocationRevealed);
  EXPECT_EQ(phase(4), Phase::Unavailable);
  EXPECT_TRUE(game.QuestRuntime().QuestItems.contains(test::FixtureStaffPieceId(2)));
  EXPECT_TRUE(game.QuestRuntime().RevealedLocationIds.contains(test::FixtureMainLocationId(3)));
  // Reduced to id and status, since the order matters here: the finished leads come first, and
  // only the third, at the saved stage, is still active.
  std::vector<std::pair<std::string, VuldoJournalStatusV01>> journal;
  for (const auto& entry : game.Journal.Entries) journal.emplace_back(entry.StableId, entry.Status);
  EXPECT_THAT(
      journal,
      ElementsAre(std::pair{std::string("VULDO-JOURNAL-MAIN-LEAD-01-V01"), VuldoJournalStatusV01::Completed},
                  std::pair{std::string("VULDO-JOURNAL-MAIN-LEAD-02-V01"), VuldoJournalStatusV01::Completed},
                  std::pair{std::string("VULDO-JOURNAL-MAIN-LEAD-03-V01"), VuldoJournalStatusV01::Active}));
}

}  // namespace
}  // namespace vuldo
