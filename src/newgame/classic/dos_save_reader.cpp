/*
 * Turns a folder of numbered save files into one slot held in memory. DiscoverSlots and ReadSlot
 * both settle the folder through ResolveVuldoDirectory first and then match names in a listing of
 * it. ReadSlot loads the required files in table order, un-scrambles the engine prefix before
 * parsing the player records from it, adds the sidecars, and last takes the position and map name
 * from the world file. A running byte total, passed by reference to ReadLoose, ties the journal
 * and the sidecars to one shared limit. A failed check throws, so no half-filled slot is returned.
 */
#include "newgame/classic/dos_save_reader.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo::VuldoDosSaveReaderV01 {

namespace {

namespace fs = std::filesystem;

using Listing = std::vector<FolderEntry>;

// Folders are passed over even when their name matches. The result points into the listing; where
// names differ only in case, the first in listing order wins.
const FolderEntry* FindIn(const Listing& listing, std::string_view name) {
  for (const FolderEntry& entry : listing)
    if (!entry.IsFolder && EqualsIgnoreCase(entry.Name, name)) return &entry;
  return nullptr;
}

// The engine file alone decides: a folder with just SAVEENGN.03 passes, although slot 3 cannot be
// read from it.
bool ContainsEngineSlotIn(const Listing& listing) {
  for (std::int32_t slot = 0; slot <= 9; ++slot)
    if (FindIn(listing, "SAVEENGN" + SlotSuffix(slot)) != nullptr) return true;
  return false;
}

// Compares the whole name, stem and suffix together, so SPELLS.03 is not taken for SPELLSG.03.
bool IsRequiredName(std::string_view name, std::string_view suffix) {
  for (const RequiredFile& file : RequiredFiles)
    if (EqualsIgnoreCase(name, std::string(file.Stem) + std::string(suffix))) return true;
  return false;
}

// With suffix ".03", WILD001.03 and in5.03 are sidecars, while WILD001.04 belongs to another slot.
// Required files are excluded so that none would be read and counted a second time.
bool IsSidecar(std::string_view name, std::string_view suffix) {
  if (!EndsWithIgnoreCase(name, suffix) || IsRequiredName(name, suffix)) return false;
  return StartsWithIgnoreCase(name, "WILD") || StartsWithIgnoreCase(name, "IN") ||
         StartsWithIgnoreCase(name, "RE");
}

// A file of no fixed length: its size is looked at before anything is read.
std::vector<std::uint8_t> ReadLoose(const fs::path& path, const std::string& name, std::uint64_t& total) {
  // The total grows only after both limits hold. Sixteen files of exactly 1 MiB fit; one more byte
  // in a seventeenth is refused.
  const std::uint64_t size = FileSize(path);
  RequireData(size <= MaximumLooseFileBytes && total + size <= MaximumLooseTotalBytes,
              "DOS_SAVE_FILE_TOO_LARGE:{}", name);
  total += size;
  return ReadFileBytes(path, MaximumLooseFileBytes);
}

}  // namespace

std::string SlotSuffix(std::int32_t slot) { return fmt::format(".{:02}", slot); }

bool ContainsEngineSlot(std::string_view folder) {
  return ContainsEngineSlotIn(ListFolder(fs::path(folder)));
}

std::string ResolveVuldoDirectory(std::string_view selected_directory) {
  if (IsBlank(selected_directory))
    Throw(ErrorKind::Argument, "DOS save source directory is required.", "selectedDirectory");
  const std::string full = FullPathText(selected_directory);
  if (!IsFolder(full)) Throw(ErrorKind::DirectoryNotFound, full);
  const Listing listing = ListFolder(full);
  if (ContainsEngineSlotIn(listing)) return full;
  // The chosen folder has already failed, so its direct subfolders are tried, one level deep. A
  // VULDO folder without an engine file does not end the search.
  for (const FolderEntry& entry : listing) {
    if (!entry.IsFolder || !EqualsIgnoreCase(entry.Name, "VULDO")) continue;
    const std::string sub = (fs::path(full) / entry.Name).string();
    if (ContainsEngineSlot(sub)) return sub;
  }
  Throw(ErrorKind::InvalidData, "DOS_SAVE_DIRECTORY_HAS_NO_COMPLETE_SLOT");
}

bool TryFindFile(std::string_view folder, std::string_view name, std::string& path) {
  const FolderEntry* entry = FindIn(ListFolder(fs::path(folder)), name);
  path = entry == nullptr ? std::string() : (fs::path(folder) / entry->Name).string();
  return entry != nullptr;
}

std::string RequireFile(std::string_view folder, std::string_view name) {
  std::string path;
  RequireData(TryFindFile(folder, name, path), "DOS_SAVE_REQUIRED_FILE_MISSING:{}", name);
  return path;
}

// Throws when no folder with an engine file is found, but returns an empty list when engine files
// exist without their world files. The other six required files are not looked at, so ReadSlot may
// still refuse a slot listed here.
std::vector<std::int32_t> DiscoverSlots(std::string_view selected_directory) {
  const Listing listing = ListFolder(ResolveVuldoDirectory(selected_directory));
  std::vector<std::int32_t> slots;
  for (std::int32_t slot = 0; slot <= 9; ++slot) {
    const std::string suffix = SlotSuffix(slot);
    if (FindIn(listing, "SAVEENGN" + suffix) != nullptr && FindIn(listing, "SAVEGAME" + suffix) != nullptr)
      slots.push_back(slot);
  }
  return slots;
}

std::string Sha256(std::span<const std::uint8_t> bytes) {
  Sha256Hasher hasher;
  hasher.Update(bytes);
  return hasher.FinishHexLower();
}

void TransformEnginePrefixInPlace(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> key_stream) {
  // Both lengths are checked before the first byte changes, so a refused call leaves the buffer as
  // it was. XOR undoes itself: 0x5A with key byte 0x3C gives 0x66, and 0x66 with 0x3C gives 0x5A
  // again.
  Require(key_stream.size() == ScrambledPrefixLength, ErrorKind::NotSupported,
          "DOS_SAVE_KEY_STREAM_UNAVAILABLE");
  RequireData(bytes.size() >= ScrambledPrefixLength, "DOS_SAVE_ENGINE_PREFIX_TRUNCATED");
  for (std::size_t i = 0; i < ScrambledPrefixLength; ++i) bytes[i] ^= key_stream[i];
}

VuldoDosSaveSlotV01 ReadSlot(std::string_view selected_directory, std::int32_t slot,
                             std::span<const std::uint8_t> key_stream) {
  RequireInRange(slot >= 0 && slot <= 9, "slot");
  const std::string folder = ResolveVuldoDirectory(selected_directory);
  // Tested again in TransformEnginePrefixInPlace; here it stops the call before any save file is
  // read.
  Require(key_stream.size() == ScrambledPrefixLength, ErrorKind::NotSupported,
          "DOS_SAVE_KEY_STREAM_UNAVAILABLE");
  const std::string suffix = SlotSuffix(slot);
  const Listing listing = ListFolder(folder);

  VuldoDosSaveSlotV01 s;
  s.SlotNumber = slot;
  s.SourceDirectory = folder;
  std::uint64_t loose_total = 0;
  // Paired with RequiredFiles by position alone: entry 5 of both is the automap. A file added to
  // or moved in one list must be added or moved in the other, or bytes land in the wrong field.
  std::vector<std::uint8_t>* targets[] = {&s.DecodedEngineBytes, &s.SaveGameBytes,      &s.StatesBytes,
                                          &s.CustomSpellBytes,   &s.StandardSpellBytes, &s.AutomapBytes,
                                          &s.CityDataBytes,      &s.JournalBytes};
  std::size_t index = 0;
  for (const RequiredFile& file : RequiredFiles) {
    const std::string name = std::string(file.Stem) + suffix;
    const FolderEntry* entry = FindIn(listing, name);
    RequireData(entry != nullptr, "DOS_SAVE_REQUIRED_FILE_MISSING:{}", name);
    const fs::path path = fs::path(folder) / entry->Name;
    std::vector<std::uint8_t>& bytes = *targets[index++];
    if (file.Length == 0) {
      bytes = ReadLoose(path, name, loose_total);
    } else {
      // A wrong size is refused before the content is loaded.
      const std::uint64_t size = FileSize(path);
      RequireData(size == file.Length, "DOS_SAVE_FILE_LENGTH_INVALID:{}:{}:{}", name, size, file.Length);
      bytes = ReadFileBytes(path, file.Length);
      // Checked again on the bytes themselves, since the file can change between the size query
      // and the read. The fixed offsets used later rely on this length.
      RequireData(bytes.size() == file.Length, "DOS_SAVE_FILE_LENGTH_INVALID:{}:{}:{}", name, bytes.size(),
                  file.Length);
    }
    // Must come before the engine bytes are un-scrambled below, so that the hash matches the file
    // on disk.
    s.SourceFileSha256[name] = Sha256(bytes);
  }

  // Works in place, so the two parsers below see plain bytes. The player data starts directly
  // after the player record.
  TransformEnginePrefixInPlace(s.DecodedEngineBytes, key_stream);
  const std::span<const std::uint8_t> engine(s.DecodedEngineBytes);
  s.Player = ParsePlayer(engine.subspan(0, PlayerRecordLength));
  s.PlayerData = ParsePlayerData(engine.subspan(PlayerRecordLength, PlayerDataLength));

  // The loose total carries on from the journal, so a large journal leaves less room for sidecars.
  for (const FolderEntry& entry : listing) {
    if (entry.IsFolder || !IsSidecar(entry.Name, suffix)) continue;
    std::vector<std::uint8_t> bytes = ReadLoose(fs::path(folder) / entry.Name, entry.Name, loose_total);
    s.SourceFileSha256[entry.Name] = Sha256(bytes);
    // The map ignores case, so on a case-sensitive file system WILD1.03 and wild1.03 collide. That
    // is an error, not a silent replacement.
    const bool added = s.OptionalSidecars.emplace(entry.Name, std::move(bytes)).second;
    RequireArgument(added, "name", "An item with the same key has already been added.");
  }

  s.CurrentWorld = VuldoDosCurrentWorldV01::FromSaveGame(s.SaveGameBytes);
  const std::span<const std::uint8_t> world(s.SaveGameBytes);
  // The offsets of the current world are relative to its start inside the world file, hence the
  // added base.
  constexpr std::size_t base = VuldoDosCurrentWorldV01::SaveOffset;
  s.PlayerX = U16(world, base + VuldoDosCurrentWorldV01::PlayerXOffset);
  s.PlayerZ = U16(world, base + VuldoDosCurrentWorldV01::PlayerZOffset);
  s.PlayerY = U16(world, base + VuldoDosCurrentWorldV01::PlayerYOffset);
  s.DungeonLevelIndex = world[base + VuldoDosCurrentWorldV01::LevelIndexOffset];
  s.PlayerFacingHeading = U16(world, base + VuldoDosCurrentWorldV01::FacingOffset);
  s.LoadedMapName = DecodeDosText(
      world.subspan(base + VuldoDosCurrentWorldV01::MifNameOffset, VuldoDosCurrentWorldV01::MifNameLength));
  return s;
}

}  // namespace vuldo::VuldoDosSaveReaderV01
