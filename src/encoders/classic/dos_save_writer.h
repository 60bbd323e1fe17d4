// Writes the eight files of a classic DOS save slot: the engine file SAVEENGN (player record and player data,
// their 3663 bytes scrambled with the copy's key stream), the world file SAVEGAME with its current-world
// snapshot, and STATES, SPELLS, SPELLSG, AUTOMAP, CITYDATA and LOG, each at its exact length.
//
// Fields left at their defaults write the classic empty values: key slots 197, the empty artifact quest
// record, unused transient condition records marked empty. Bytes that no field names stay zero. The same
// input gives the same bytes; tests use the writer to make odd slots.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vuldo {

struct DosInventoryItemToWrite {
  // 0..39.
  std::int32_t SlotIndex = 0;
  std::uint8_t SlotId = 0;
  std::uint16_t Weight = 0;
  std::uint8_t HandsOrCharges = 0;
  std::uint16_t Condition = 0;
  std::uint16_t MaximumCondition = 0;
  std::uint32_t Price = 0;
  // Bit 0 has material, 1 not identified, 2..3 item class, 4..5 item subtype, 6 in use, 7 equipped.
  std::uint8_t Flags = 0;
  std::uint8_t Material = 0;
};

// One transient condition record of 60 bytes; `Taken` writes 420 at offset 40.
struct DosConditionRecordToWrite {
  std::uint16_t MinutesUntilNextPulse = 0;
  std::uint16_t Duration = 0;
  std::uint16_t Interval = 0;
  std::array<std::int8_t, 8> AttributeModifiers{};
  std::int16_t FirstMagnitude = 0;
  std::int16_t SecondModifier = 0;
  std::int16_t ThirdModifier = 0;
  std::int16_t Marker = -3;
  bool Taken = true;
  // 1 poison, 2 curse, 7 regeneration, 10..26 a disease.
  std::uint8_t Class = 1;
};

struct DosPlayerToWrite {
  std::uint32_t RandomSeed = 0;
  std::uint8_t RaceId = 0;
  std::uint8_t ClassId = 0;
  std::uint8_t StoredLevel = 0;
  bool Female = false;
  std::string Name;
  std::array<std::uint8_t, 8> CurrentAttributes{};
  std::array<std::uint8_t, 8> BaseAttributes{};
  std::uint16_t Health = 0;
  std::uint16_t MaximumHealth = 0;
  std::uint16_t FatigueStored = 0;
  std::uint16_t Magicka = 0;
  std::uint16_t MaximumMagicka = 0;
  std::uint8_t FaceIndex = 0;
  std::vector<DosInventoryItemToWrite> Items;
  std::vector<std::uint8_t> KnownSpellIds;
  std::uint32_t Experience = 0;
  std::uint16_t StatusFlags = 0;
  std::array<std::uint8_t, 10> StatusCounters{};
  std::uint16_t ActiveEffects = 0;
  std::uint16_t ShieldValue = 0;
};

struct DosPlayerDataToWrite {
  std::uint32_t Gold = 0;
  // Bit 11 in a dungeon, bit 14 return to the wilderness.
  std::uint16_t Flags2 = 0;
  std::uint32_t GameTime = 0;
  // Bit 0: in the starting dungeon.
  std::uint8_t Flags7 = 0;
  std::uint8_t WorldMode = 0;
  std::uint16_t WildernessBlockX = 0;
  std::uint16_t WildernessBlockY = 0;
  std::uint32_t WildernessSeed = 0;
  // Twelve key slots and two bytes that are not read.
  std::array<std::uint8_t, 14> Keyring = {197, 197, 197, 197, 197, 197, 197, 197, 197, 197, 197, 197, 0, 0};
  // Up to 16; the remaining records are written empty.
  std::vector<DosConditionRecordToWrite> Conditions;
  // Written raw over the condition records when not empty (960 bytes).
  std::vector<std::uint8_t> RawBuffs;
  std::string CurrentLocationName;
  std::string CurrentMapName;
  std::vector<std::uint8_t> CityQuests;
  std::vector<std::uint8_t> PalaceQuests;
  std::vector<std::uint8_t> MainQuest;
  std::array<std::uint8_t, 19> ArtifactQuest = {255, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::uint16_t GeneratedQuestRefreshPhase = 0;
  std::uint16_t WorldX = 0;
  std::uint16_t WorldY = 0;
  std::uint16_t ExteriorContactMapWordOffset = 0;
};

struct DosCurrentWorldToWrite {
  std::uint8_t LevelIndex = 0;
  // 1..128.
  std::uint16_t Width = 1;
  std::uint16_t Height = 1;
  std::string MifName;
  std::uint16_t PlayerX = 0;
  std::uint16_t PlayerZ = 0;
  std::uint16_t PlayerY = 0;
  std::uint16_t FacingHeading = 0;
  // Walls, floors and the third layer, 128 words a row, cell (x, y) at 128 y + x.
  std::array<std::vector<std::uint16_t>, 3> Layers;
};

struct DosSaveSlotToWrite {
  DosPlayerToWrite Player;
  DosPlayerDataToWrite PlayerData;
  DosCurrentWorldToWrite World;
  // The 32 custom spell records of 85 bytes; zero-filled to 2720 bytes.
  std::vector<std::uint8_t> CustomSpells;
  // 11052 bytes, or zero-filled.
  std::vector<std::uint8_t> CityData;
  std::vector<std::uint8_t> Journal;
  // Extra files by name, written as they are.
  std::map<std::string, std::vector<std::uint8_t>> Sidecars;
};

// The files by name ("SAVEENGN.03" ...), in the order a reader takes them, then the sidecars. Argument error
// "DOS_SAVE_WRITE_INVALID:<what>" for a key stream that is not 3663 bytes, a slot outside 0..9, a name the
// format cannot hold, more than 40 items or 16 condition records, or a block of the wrong length.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> WriteDosSaveSlot(
    const DosSaveSlotToWrite& slot, std::int32_t slot_number, std::span<const std::uint8_t> key_stream);

// The 960-byte block of 16 transient condition records: the given ones first, the rest empty (255 at 59).
std::vector<std::uint8_t> WriteDosConditionRecords(const std::vector<DosConditionRecordToWrite>& records);

}  // namespace vuldo
