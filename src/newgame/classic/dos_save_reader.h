// Reads the classic game's DOS save slots 0 to 9 from a folder of the player's classic data, read only.
//
// A slot is eight files named by a stem and the slot's suffix, "." and two digits (SAVEENGN.03), matched
// ignoring case in one sorted listing of the folder. The engine file's first 3663 bytes are scrambled: each
// byte is XORed with the byte of the key stream at its position, which the copy's release description
// supplies; without one no slot can be read. Files are checked for length before they are read; the journal
// and the sidecar files (WILD*, IN* and RE* with the slot's suffix) have no fixed length, and are refused
// above 1 MiB each or 16 MiB together, since every later save carries them. Nothing is written and nothing
// is cached between calls.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/case.h"
#include "source/saves/dos_save_records.h"

namespace vuldo {

// One slot as read.
struct VuldoDosSaveSlotV01 {
  std::int32_t SlotNumber = 0;
  // The folder the files came from: the chosen one or its "VULDO" subfolder.
  std::string SourceDirectory;
  VuldoDosPlayerRecordV01 Player;
  VuldoDosPlayerDataV01 PlayerData;
  // The whole engine file with its first 3663 bytes un-scrambled.
  std::vector<std::uint8_t> DecodedEngineBytes;
  std::vector<std::uint8_t> SaveGameBytes;
  VuldoDosCurrentWorldV01 CurrentWorld;
  std::vector<std::uint8_t> StatesBytes;
  std::vector<std::uint8_t> CustomSpellBytes;
  std::vector<std::uint8_t> StandardSpellBytes;
  std::vector<std::uint8_t> AutomapBytes;
  std::vector<std::uint8_t> CityDataBytes;
  std::vector<std::uint8_t> JournalBytes;
  // By on-disk name.
  SortedIgnoreCaseMap<std::vector<std::uint8_t>> OptionalSidecars;
  // Lower-case SHA-256 of every file read, of the stored bytes: required files under stem and suffix,
  // sidecars under their on-disk name.
  SortedIgnoreCaseMap<std::string> SourceFileSha256;
  std::uint16_t PlayerX = 0;
  std::uint16_t PlayerZ = 0;
  std::uint16_t PlayerY = 0;
  std::uint8_t DungeonLevelIndex = 0;
  // Consumers keep the low 9 bits.
  std::uint16_t PlayerFacingHeading = 0;
  std::string LoadedMapName;
};

namespace VuldoDosSaveReaderV01 {

inline constexpr std::size_t EngineLength = 17983;
inline constexpr std::size_t ScrambledPrefixLength = 3663;
inline constexpr std::size_t PlayerRecordLength = VuldoDosPlayerRecordV01::Length;
inline constexpr std::size_t PlayerDataLength = VuldoDosPlayerDataV01::Length;
inline constexpr std::size_t SaveGameLength = 166631;
inline constexpr std::size_t StatesLength = 28800;
inline constexpr std::size_t CustomSpellsLength = 2720;
inline constexpr std::size_t StandardSpellsLength = 10880;
inline constexpr std::size_t AutomapLength = 131136;
inline constexpr std::size_t CityDataLength = 11052;
inline constexpr std::size_t InventoryRecordLength = VuldoDosInventoryItemV01::Length;
inline constexpr std::size_t InventoryCapacity = VuldoDosPlayerRecordV01::InventoryCapacity;
// The journal and each sidecar, and all of them together.
inline constexpr std::uint64_t MaximumLooseFileBytes = 1u << 20;
inline constexpr std::uint64_t MaximumLooseTotalBytes = 16u << 20;

struct RequiredFile {
  std::string_view Stem;
  // 0 for the journal, which may have any length.
  std::size_t Length = 0;
};
// In the order they are read.
inline constexpr RequiredFile RequiredFiles[] = {
    {"SAVEENGN", EngineLength},        {"SAVEGAME", SaveGameLength},
    {"STATES", StatesLength},          {"SPELLS", CustomSpellsLength},
    {"SPELLSG", StandardSpellsLength}, {"AUTOMAP", AutomapLength},
    {"CITYDATA", CityDataLength},      {"LOG", 0},
};

// ".03" for slot 3.
std::string SlotSuffix(std::int32_t slot);

// The folder that holds the slots: the chosen one when it holds an engine file of any slot, else its first
// subfolder named "VULDO" (any case) that does. Argument error "DOS save source directory is required." for
// a blank path, directory-not-found with the full path, invalid data
// "DOS_SAVE_DIRECTORY_HAS_NO_COMPLETE_SLOT".
std::string ResolveVuldoDirectory(std::string_view selected_directory);
bool ContainsEngineSlot(std::string_view folder);
// The first top-level file whose name equals `name` ignoring case, in sorted order; empty when none.
bool TryFindFile(std::string_view folder, std::string_view name, std::string& path);
// Invalid data "DOS_SAVE_REQUIRED_FILE_MISSING:" and the name when there is none.
std::string RequireFile(std::string_view folder, std::string_view name);

// The slots 0..9, ascending, whose engine and world files both exist in the resolved folder.
std::vector<std::int32_t> DiscoverSlots(std::string_view selected_directory);

// The slot, read whole, or an error and nothing: argument-out-of-range for "slot"; not supported
// "DOS_SAVE_KEY_STREAM_UNAVAILABLE" without a key stream of 3663 bytes; invalid data
// "DOS_SAVE_REQUIRED_FILE_MISSING:", "DOS_SAVE_FILE_LENGTH_INVALID:name:actual:expected" or
// "DOS_SAVE_FILE_TOO_LARGE:" and the name; the records' codes.
VuldoDosSaveSlotV01 ReadSlot(std::string_view selected_directory, std::int32_t slot,
                             std::span<const std::uint8_t> key_stream);

// Lower-case hexadecimal.
std::string Sha256(std::span<const std::uint8_t> bytes);
// XORs the first 3663 bytes with the key stream; the same call scrambles and un-scrambles. Invalid data
// "DOS_SAVE_ENGINE_PREFIX_TRUNCATED" for fewer bytes, not supported "DOS_SAVE_KEY_STREAM_UNAVAILABLE" for a
// key stream of another length.
void TransformEnginePrefixInPlace(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> key_stream);

}  // namespace VuldoDosSaveReaderV01
}  // namespace vuldo
