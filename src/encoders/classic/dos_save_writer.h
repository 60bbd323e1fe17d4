// Writes the eight files of a classic DOS save slot: the engine file SAVEENGN (player record and player data,
// their 3663 bytes scrambled with the copy's key stream), the world file SAVEGAME with its current-world
// snapshot, and STATES, SPELLS, SPELLSG, AUTOMAP, CITYDATA and LOG, each at its exact length.
//
// The player record and the player data are the records that the save reader parses, written field by field
// at the offsets it reads them from, so that a parsed record writes back the bytes it came from. A byte block
// left empty writes zeros, except three that write the classic empty values: the keyring (key slots 197),
// the transient condition records (marked unused) and the artifact quest record. Bytes that no field names
// stay zero. The same input gives the same bytes; tests use the writer to make odd slots.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "source/saves/dos_save_records.h"

namespace vuldo {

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
  // The inventory items are written at their slot indexes; their raw records are not read.
  VuldoDosPlayerRecordV01 Player;
  VuldoDosPlayerDataV01 PlayerData;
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
// format cannot hold, more than 40 items, 160 spells or 16 condition records, an item slot outside 0..39, or
// a block of the wrong length.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> WriteDosSaveSlot(
    const DosSaveSlotToWrite& slot, std::int32_t slot_number, std::span<const std::uint8_t> key_stream);

// The 1054 bytes of a player record and the 2609 of the player data, unscrambled; the errors are those of
// `WriteDosSaveSlot`.
std::vector<std::uint8_t> WriteDosPlayerRecord(const VuldoDosPlayerRecordV01& player);
std::vector<std::uint8_t> WriteDosPlayerData(const VuldoDosPlayerDataV01& data);

// The 960-byte block of 16 transient condition records: the given ones first, the rest empty (zeros, and 255
// at 59).
std::vector<std::uint8_t> WriteDosConditionRecords(const std::vector<VuldoDosConditionRecordV01>& records);
// The 14-byte keyring: the given keys in the first slots, the other of the twelve slots empty, then two
// bytes that are not read. More than twelve keys is an argument error.
std::vector<std::uint8_t> WriteDosKeyring(const std::vector<std::uint8_t>& keys);
// The 56-byte current city block: the location's name in 20 bytes, then the map's file name in 36.
std::vector<std::uint8_t> WriteDosCurrentCity(std::string_view location_name, std::string_view map_name);

}  // namespace vuldo
