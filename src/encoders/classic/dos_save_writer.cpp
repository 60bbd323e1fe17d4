/*
 * Turns the structs of a save slot into the byte images of its files, as pairs of name and bytes.
 * `WriteDosSaveSlot` checks the key stream and slot number, builds the player record and player
 * data, joins and scrambles them, then adds the world file and the rest. The record writers start
 * from a zeroed buffer of fixed length and store fields at fixed offsets through the Put helpers,
 * so what is not stored stays zero. Limits on counts, slots and block lengths go through `Check`,
 * which refuses the slot before a store could run into a neighbouring field.
 */
#include "encoders/classic/dos_save_writer.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "base/io/byte_order.h"

namespace vuldo {

namespace {

using World = VuldoDosCurrentWorldV01;

constexpr std::size_t kEngineLength = 17983;
constexpr std::size_t kPlayerLength = VuldoDosPlayerRecordV01::Length;
// The scrambled head of the engine file, and also the required length of the key stream: one key
// byte for each byte of the two records.
constexpr std::size_t kPrefixLength = kPlayerLength + VuldoDosPlayerDataV01::Length;
// The image ends where the world snapshot ends; the bytes before `SaveOffset` stay zero.
constexpr std::size_t kSaveGameLength = World::SaveOffset + World::Length;
constexpr std::size_t kCustomSpellsLength = 2720;
constexpr std::size_t kCityDataLength = 11052;

void Check(bool ok, std::string_view what) {
  RequireArgument(ok, "slot", fmt::format("DOS_SAVE_WRITE_INVALID:{}", what));
}

void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  StoreLittleEndian<std::uint16_t>(b, at, v);
}
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  StoreLittleEndian<std::uint32_t>(b, at, v);
}

void PutText(std::vector<std::uint8_t>& b, std::size_t at, std::size_t width, std::string_view text,
             std::string_view what) {
  // Text must leave room for a closing zero, so a width of 20 holds 19 characters. A field of 32
  // is the exception and may be filled to its last byte.
  Check(text.size() < width || (text.size() == width && width == 32), what);
  // Nothing is written after the text: the closing zero and the padding come from the zeroed
  // buffer.
  for (std::size_t i = 0; i < text.size(); ++i) b[at + i] = static_cast<std::uint8_t>(text[i]);
}

// An empty block leaves its bytes as they are; any other must have the block's length.
void PutBlock(std::vector<std::uint8_t>& b, std::size_t at, std::size_t length,
              std::span<const std::uint8_t> block, std::string_view what) {
  // The caller decides what an empty block means. On a fresh buffer it means zeros; a field with
  // another default gets that default passed in instead.
  if (block.empty()) return;
  Check(block.size() == length, what);
  std::copy(block.begin(), block.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

template <std::size_t N>
void PutWords(std::vector<std::uint8_t>& b, std::size_t at, const std::array<std::uint16_t, N>& words) {
  for (std::size_t i = 0; i < N; ++i) PutU16(b, at + 2 * i, words[i]);
}

// The item's own slot index, not its position in the list, decides where it lands. Its fields
// cover bytes 0 to 18 of the slot, so if two items name one slot the later replaces the earlier.
void PutItem(std::vector<std::uint8_t>& b, const VuldoDosInventoryItemV01& item) {
  // Must come before the cast below, which would turn a negative index into a huge offset.
  Check(item.SlotIndex >= 0 && std::cmp_less(item.SlotIndex, VuldoDosPlayerRecordV01::InventoryCapacity),
        "item slot");
  const std::size_t at = VuldoDosPlayerRecordV01::InventoryOffset +
                         VuldoDosInventoryItemV01::Length * static_cast<std::size_t>(item.SlotIndex);
  b[at] = item.SlotId;
  PutU16(b, at + 1, item.Weight);
  b[at + 3] = item.HandsOrCharges;
  b[at + 4] = item.Parameter1;
  b[at + 5] = item.Parameter2;
  PutU16(b, at + 6, item.Condition);
  PutU16(b, at + 8, item.MaximumCondition);
  PutU32(b, at + 10, item.Price);
  b[at + 14] = item.Flags;
  b[at + 15] = item.X;
  b[at + 16] = item.Material;
  b[at + 17] = item.Y;
  b[at + 18] = item.Attribute;
}

std::vector<std::uint8_t> SaveGame(const DosCurrentWorldToWrite& w) {
  std::vector<std::uint8_t> b(kSaveGameLength, 0);
  const std::size_t s = World::SaveOffset;
  Check(w.Width >= 1 && w.Width <= 128 && w.Height >= 1 && w.Height <= 128, "dimensions");
  b[s + World::LevelIndexOffset] = w.LevelIndex;
  PutU16(b, s + World::WidthOffset, w.Width);
  PutU16(b, s + World::HeightOffset, w.Height);
  PutText(b, s + World::MifNameOffset, World::MifNameLength, w.MifName, "map file name");
  PutU16(b, s + World::PlayerXOffset, w.PlayerX);
  PutU16(b, s + World::PlayerZOffset, w.PlayerZ);
  PutU16(b, s + World::PlayerYOffset, w.PlayerY);
  PutU16(b, s + World::FacingOffset, w.FacingHeading);
  for (std::size_t layer = 0; layer < 3; ++layer) {
    const std::vector<std::uint16_t>& words = w.Layers[layer];
    // An empty layer stays zero. Any other must be the full 128 by 128 grid, however small `Width`
    // and `Height` are, because the row stride is fixed: cell (2, 1) is word 130, at byte 260 of
    // its layer.
    if (words.empty()) continue;
    Check(words.size() == 128 * 128, "layer");
    for (std::size_t i = 0; i < words.size(); ++i)
      PutU16(b, s + World::MetadataBytes + World::LayerBytes * layer + 2 * i, words[i]);
  }
  return b;
}

// Keeps a file at its exact size: no bytes give `length` zeros, while a partial block is refused
// rather than padded, so 2719 bytes of custom spells are an error.
std::vector<std::uint8_t> Filled(const std::vector<std::uint8_t>& bytes, std::size_t length,
                                 std::string_view what) {
  if (bytes.empty()) return std::vector<std::uint8_t>(length, 0);
  Check(bytes.size() == length, what);
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> WriteDosPlayerRecord(const VuldoDosPlayerRecordV01& p) {
  std::vector<std::uint8_t> b(VuldoDosPlayerRecordV01::Length, 0);
  PutU32(b, 0, p.RandomSeed);
  b[4] = p.RaceId;
  b[5] = p.FullClassCode;
  b[6] = p.StoredLevel;
  b[7] = p.Female ? 1 : 0;
  b[8] = p.HomeCityId;
  // The name takes bytes 9 to 40. At 32 characters it runs right up to the attributes at 41, with
  // no closing zero.
  PutText(b, 9, 32, p.Name, "name");
  PutBlock(b, 41, 8, p.CurrentAttributesEncoded, "current attributes");
  PutBlock(b, 49, 8, p.BaseAttributesEncoded, "base attributes");
  PutWords(b, 57, p.ActorValues);
  PutU16(b, 89, p.Health);
  PutU16(b, 91, p.MaximumHealth);
  PutU16(b, 93, p.FatigueStored);
  PutU16(b, 102, p.Magicka);
  PutU16(b, 104, p.MaximumMagicka);
  b[107] = p.FaceIndex;
  // More items than slots could only fit by sharing a slot, so the list is refused as a whole;
  // `PutItem` then checks the individual indexes.
  Check(p.Inventory.size() <= VuldoDosPlayerRecordV01::InventoryCapacity, "items");
  for (const VuldoDosInventoryItemV01& item : p.Inventory) PutItem(b, item);
  // Guards the copy below: 160 ids from 871 end at 1030, just before the gold at 1031. One more
  // would spill into it. It also keeps the count within its single byte.
  Check(p.KnownSpellIds.size() <= VuldoDosPlayerRecordV01::MaximumKnownSpells, "spells");
  b[870] = static_cast<std::uint8_t>(p.KnownSpellIds.size());
  std::copy(p.KnownSpellIds.begin(), p.KnownSpellIds.end(), b.begin() + 871);
  PutU16(b, 1031, p.NpcGold);
  PutU32(b, 1033, p.Experience);
  PutU16(b, 1037, p.StatusFlags);
  PutBlock(b, 1039, 10, p.StatusCounters, "status counters");
  b[1049] = p.EncumbranceModifier;
  PutU16(b, 1050, p.ActiveEffects);
  PutU16(b, 1052, p.ShieldValue);
  return b;
}

std::vector<std::uint8_t> WriteDosPlayerData(const VuldoDosPlayerDataV01& d) {
  std::vector<std::uint8_t> b(VuldoDosPlayerDataV01::Length, 0);
  PutU32(b, 0, d.Gold);
  PutU16(b, 4, d.Blessing);
  PutU16(b, 6, d.Flags2);
  PutU16(b, 8, d.GameOptions);
  PutU32(b, 10, d.GameTime);
  PutWords(b, 14, d.DateTimeParts);
  PutU16(b, 28, d.MovementAngle);
  PutU16(b, 30, d.Flags6);
  b[33] = d.JumpPhase;
  b[34] = d.Flags7;
  b[36] = d.WorldMode;
  PutU32(b, 58, d.RandomDungeonSeed);
  PutU16(b, 62, d.WildernessX);
  PutU16(b, 64, d.WildernessY);
  PutU16(b, 70, d.WildernessBlockX);
  PutU16(b, 72, d.WildernessBlockY);
  PutU16(b, 74, d.ReturnBlockX);
  PutU16(b, 76, d.ReturnBlockY);
  PutU16(b, 78, d.ReturnX);
  PutU16(b, 80, d.ReturnY);
  PutU16(b, 82, d.ReturnAngle);
  PutU32(b, 84, d.WildernessSeed);
  PutBlock(b, 96, 48, d.DynamicTriggers, "dynamic triggers");
  // Zeros would not mean an empty keyring, nor unused records in the block after it, so both get
  // their default from the writer that knows it. The default is a temporary that lives until
  // `PutBlock` returns, long enough for the copy.
  PutBlock(b, 144, 14, d.Keyring.empty() ? WriteDosKeyring({}) : d.Keyring, "keyring");
  PutBlock(b, 158, 960, d.Buffs.empty() ? WriteDosConditionRecords({}) : d.Buffs, "buffs");
  PutBlock(b, 1120, 56, d.CurrentCity, "current city");
  PutBlock(b, 1176, 36, d.Weather, "weather");
  PutBlock(b, 2056, 164, d.CityQuests, "city quests");
  PutBlock(b, 2220, 208, d.PalaceQuests, "palace quests");
  PutBlock(b, 2428, 52, d.RumorBuffer, "rumors");
  PutBlock(b, 2484, 10, d.MainQuest, "main quest");
  PutWords(b, 2502, d.PickedLocks);
  PutU16(b, 2566, d.OriginalGeneratedQuestRefreshPhase);
  PutU16(b, 2572, d.WorldX);
  PutU16(b, 2574, d.WorldY);
  PutU16(b, 2576, d.ExteriorContactMapWordOffset);
  PutBlock(b, 2578, 9, d.Portrait, "portrait");
  // Both branches are made spans so that they share one type; neither copies the record.
  const std::span<const std::uint8_t> artifact_quest =
      d.ArtifactQuest.empty() ? std::span<const std::uint8_t>(DosEmptyArtifactQuestRecord) : d.ArtifactQuest;
  PutBlock(b, 2587, 19, artifact_quest, "artifact quest");
  b[2608] = d.LootRecordCount;
  return b;
}

std::vector<std::uint8_t> WriteDosKeyring(const std::vector<std::uint8_t>& keys) {
  // Twelve is the number of slots, not the length of the buffer: without this test a thirteenth
  // key would land in the two trailing bytes.
  Check(keys.size() <= 12, "keys");
  std::vector<std::uint8_t> b(14, 0);
  // Marks the twelve slots empty first, then lays the keys over them. Keys 3 and 7 give 3, 7, ten
  // empty slots and two zero bytes.
  std::fill_n(b.begin(), 12, DosEmptyKeySlot);
  std::copy(keys.begin(), keys.end(), b.begin());
  return b;
}

// Both fields need a closing zero, so the location name holds at most 19 characters and the map
// name at most 35; longer text is an error, not cut.
std::vector<std::uint8_t> WriteDosCurrentCity(std::string_view location_name, std::string_view map_name) {
  std::vector<std::uint8_t> b(56, 0);
  PutText(b, 0, 20, location_name, "location name");
  PutText(b, 20, 36, map_name, "map name");
  return b;
}

std::vector<std::uint8_t> WriteDosConditionRecords(const std::vector<VuldoDosConditionRecordV01>& records) {
  using Record = VuldoDosConditionRecordV01;
  Check(records.size() <= Record::Count, "conditions");
  std::vector<std::uint8_t> b(Record::Length * Record::Count, 0);
  // Runs over the full table rather than the given records, because a slot without a record still
  // needs its 255 at byte 59.
  for (std::size_t i = 0; i < Record::Count; ++i) {
    const std::size_t at = Record::Length * i;
    if (i >= records.size()) {
      b[at + 59] = 255;
      continue;
    }
    const Record& r = records[i];
    PutU16(b, at, r.MinutesUntilNextPulse);
    PutU16(b, at + 2, r.Duration);
    PutU16(b, at + 4, r.Interval);
    // The cast keeps the low eight bits, so a modifier of -5 is stored as 251. The signed words
    // below are stored the same way, -5 as 65531.
    for (std::size_t a = 0; a < 8; ++a) b[at + 6 + a] = static_cast<std::uint8_t>(r.AttributeModifiers[a]);
    PutU16(b, at + 14, static_cast<std::uint16_t>(r.FirstMagnitude));
    PutU16(b, at + 16, static_cast<std::uint16_t>(r.SecondModifier));
    PutU16(b, at + 18, static_cast<std::uint16_t>(r.ThirdModifier));
    PutU16(b, at + 22, static_cast<std::uint16_t>(r.Marker));
    PutU16(b, at + 40, r.Taken ? 420 : 0);
    b[at + 58] = r.Class;
    b[at + 59] = r.Empty ? 255 : 0;
  }
  return b;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> WriteDosSaveSlot(
    const DosSaveSlotToWrite& slot, std::int32_t slot_number, std::span<const std::uint8_t> key_stream) {
  Check(key_stream.size() == kPrefixLength, "key stream");
  Check(slot_number >= 0 && slot_number <= 9, "slot number");
  std::vector<std::uint8_t> engine(kEngineLength, 0);
  const std::vector<std::uint8_t> player = WriteDosPlayerRecord(slot.Player);
  const std::vector<std::uint8_t> data = WriteDosPlayerData(slot.PlayerData);
  std::copy(player.begin(), player.end(), engine.begin());
  std::copy(data.begin(), data.end(), engine.begin() + kPlayerLength);
  // Runs after both records are in place, since the key stream spans them without a break. The
  // bytes past the prefix are left as plain zeros. XOR is its own inverse, so the same stream
  // restores the records.
  for (std::size_t i = 0; i < kPrefixLength; ++i) engine[i] ^= key_stream[i];

  // Two digits, so slot 3 gives ".03".
  const std::string suffix = fmt::format(".{:02}", slot_number);
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  files.emplace_back("SAVEENGN" + suffix, std::move(engine));
  files.emplace_back("SAVEGAME" + suffix, SaveGame(slot.World));
  files.emplace_back("STATES" + suffix, std::vector<std::uint8_t>(28800, 0));
  files.emplace_back("SPELLS" + suffix, Filled(slot.CustomSpells, kCustomSpellsLength, "custom spells"));
  files.emplace_back("SPELLSG" + suffix, std::vector<std::uint8_t>(10880, 0));
  files.emplace_back("AUTOMAP" + suffix, std::vector<std::uint8_t>(131136, 0));
  files.emplace_back("CITYDATA" + suffix, Filled(slot.CityData, kCityDataLength, "city data"));
  files.emplace_back("LOG" + suffix, slot.Journal);
  // Sidecars keep their names without the slot suffix and follow in the map's order, sorted by
  // name.
  for (const auto& [name, bytes] : slot.Sidecars) files.emplace_back(name, bytes);
  return files;
}

}  // namespace vuldo
