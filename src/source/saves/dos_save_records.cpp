/*
 * Turns the fixed-layout byte blocks of a DOS save into plain structs and wraps the current-world
 * snapshot as raw bytes. The parsers check the block length first, and the fixed offsets after
 * that rely on it: U16 and U32 test their own range, while direct indexing and Copy do not.
 * Condition records stay undecoded in the player data until ParseConditionRecord is given one. The
 * world class validates its bytes once, on construction, and then reads map words from them on
 * demand.
 */
#include "source/saves/dos_save_records.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/base64.h"
#include "base/text/strings.h"

namespace vuldo {

namespace VuldoDosSaveReaderV01 {

// Bytes are replaced before trimming, so a leading tab becomes "?" and is kept.
std::string DecodeDosText(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) {
    if (byte == 0) break;
    text.push_back(byte >= 32 && byte <= 126 ? static_cast<char>(byte) : '?');
  }
  return std::string(Trim(text));
}

std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  RequireInRange(offset + 2 <= bytes.size(), "offset");
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  RequireInRange(offset + 4 <= bytes.size(), "offset");
  // Each byte is widened before its shift: as a promoted int, a top byte of 128 or more shifted by
  // 24 would reach the sign bit.
  return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

bool IsZero(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == 0; });
}

namespace {

// Makes no range check of its own. A subspan past the end is undefined behaviour, so callers
// verify the block length first.
std::vector<std::uint8_t> Copy(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count) {
  const auto part = bytes.subspan(offset, count);
  return {part.begin(), part.end()};
}

// Indexes up to r[18] directly, so r must be a full 19-byte record. RawRecord keeps the source
// bytes beside the decoded fields.
VuldoDosInventoryItemV01 ParseItem(std::span<const std::uint8_t> r, std::int32_t slot_index) {
  VuldoDosInventoryItemV01 item;
  item.SlotId = r[0];
  item.Weight = U16(r, 1);
  item.HandsOrCharges = r[3];
  item.Parameter1 = r[4];
  item.Parameter2 = r[5];
  item.Condition = U16(r, 6);
  item.MaximumCondition = U16(r, 8);
  item.Price = U32(r, 10);
  item.Flags = r[14];
  item.X = r[15];
  item.Material = r[16];
  item.Y = r[17];
  item.Attribute = r[18];
  item.SlotIndex = slot_index;
  item.RawRecord.assign(r.begin(), r.end());
  return item;
}

}  // namespace

VuldoDosPlayerRecordV01 ParsePlayer(std::span<const std::uint8_t> b) {
  RequireData(b.size() == VuldoDosPlayerRecordV01::Length, "DOS_SAVE_PLAYER_LENGTH_INVALID");
  // Read only after the length check. The limit of 160 keeps the id list inside its field: 871 +
  // 160 = 1031, where NpcGold begins.
  const std::size_t spells = b[870];
  RequireData(spells <= VuldoDosPlayerRecordV01::MaximumKnownSpells, "DOS_SAVE_SPELL_COUNT_INVALID");
  VuldoDosPlayerRecordV01 p;
  for (std::size_t i = 0; i < VuldoDosPlayerRecordV01::InventoryCapacity; ++i) {
    const auto record =
        b.subspan(VuldoDosPlayerRecordV01::InventoryOffset + VuldoDosInventoryItemV01::Length * i,
                  VuldoDosInventoryItemV01::Length);
    // All-zero records are skipped, so an index into Inventory is not a slot number; SlotIndex
    // preserves that. With only slots 0 and 5 filled, Inventory[1] has SlotIndex 5.
    if (!IsZero(record)) p.Inventory.push_back(ParseItem(record, static_cast<std::int32_t>(i)));
  }
  // Sixteen words from 57 end just before Health at 89.
  for (std::size_t i = 0; i < p.ActorValues.size(); ++i) p.ActorValues[i] = U16(b, 57 + 2 * i);
  p.RandomSeed = U32(b, 0);
  p.RaceId = b[4];
  p.FullClassCode = b[5];
  p.StoredLevel = b[6];
  p.Female = b[7] != 0;
  p.HomeCityId = b[8];
  p.Name = DecodeDosText(b.subspan(9, 32));
  p.CurrentAttributesEncoded = Copy(b, 41, 8);
  p.BaseAttributesEncoded = Copy(b, 49, 8);
  p.Health = U16(b, 89);
  p.MaximumHealth = U16(b, 91);
  p.FatigueStored = U16(b, 93);
  p.Magicka = U16(b, 102);
  p.MaximumMagicka = U16(b, 104);
  p.FaceIndex = b[107];
  p.KnownSpellIds = Copy(b, 871, spells);
  p.NpcGold = U16(b, 1031);
  p.Experience = U32(b, 1033);
  p.StatusFlags = U16(b, 1037);
  p.StatusCounters = Copy(b, 1039, 10);
  p.EncumbranceModifier = b[1049];
  p.ActiveEffects = U16(b, 1050);
  p.ShieldValue = U16(b, 1052);
  return p;
}

VuldoDosPlayerDataV01 ParsePlayerData(std::span<const std::uint8_t> b) {
  // The exact length covers the fixed offsets below; the highest, 2608, is the block's last byte.
  RequireData(b.size() == VuldoDosPlayerDataV01::Length, "DOS_SAVE_PLAYER_DATA_LENGTH_INVALID");
  VuldoDosPlayerDataV01 d;
  d.Gold = U32(b, 0);
  d.Blessing = U16(b, 4);
  d.Flags2 = U16(b, 6);
  d.GameOptions = U16(b, 8);
  d.GameTime = U32(b, 10);
  for (std::size_t i = 0; i < d.DateTimeParts.size(); ++i) d.DateTimeParts[i] = U16(b, 14 + 2 * i);
  d.MovementAngle = U16(b, 28);
  d.Flags6 = U16(b, 30);
  d.JumpPhase = b[33];
  d.Flags7 = b[34];
  d.WorldMode = b[36];
  d.RandomDungeonSeed = U32(b, 58);
  d.WildernessX = U16(b, 62);
  d.WildernessY = U16(b, 64);
  d.WildernessBlockX = U16(b, 70);
  d.WildernessBlockY = U16(b, 72);
  d.ReturnBlockX = U16(b, 74);
  d.ReturnBlockY = U16(b, 76);
  d.ReturnX = U16(b, 78);
  d.ReturnY = U16(b, 80);
  d.ReturnAngle = U16(b, 82);
  d.WildernessSeed = U32(b, 84);
  d.DynamicTriggers = Copy(b, 96, 48);
  d.Keyring = Copy(b, 144, 14);
  d.Buffs = Copy(b, 158, 960);
  d.CurrentCity = Copy(b, 1120, 56);
  d.Weather = Copy(b, 1176, 36);
  d.CityQuests = Copy(b, 2056, 164);
  d.PalaceQuests = Copy(b, 2220, 208);
  d.RumorBuffer = Copy(b, 2428, 52);
  d.MainQuest = Copy(b, 2484, 10);
  for (std::size_t i = 0; i < d.PickedLocks.size(); ++i) d.PickedLocks[i] = U16(b, 2502 + 2 * i);
  d.OriginalGeneratedQuestRefreshPhase = U16(b, 2566);
  d.WorldX = U16(b, 2572);
  d.WorldY = U16(b, 2574);
  d.ExteriorContactMapWordOffset = U16(b, 2576);
  d.Portrait = Copy(b, 2578, 9);
  d.ArtifactQuest = Copy(b, 2587, 19);
  d.LootRecordCount = b[2608];
  return d;
}

// Unlike the two parsers above, this accepts a longer span and ignores what follows byte 59.
VuldoDosConditionRecordV01 ParseConditionRecord(std::span<const std::uint8_t> r) {
  RequireInRange(r.size() >= VuldoDosConditionRecordV01::Length, "bytes");
  // Reads the word as two's complement, so 0xFFFD becomes -3.
  const auto s16 = [r](std::size_t at) { return static_cast<std::int16_t>(U16(r, at)); };
  VuldoDosConditionRecordV01 record;
  record.MinutesUntilNextPulse = U16(r, 0);
  record.Duration = U16(r, 2);
  record.Interval = U16(r, 4);
  for (std::size_t a = 0; a < record.AttributeModifiers.size(); ++a)
    record.AttributeModifiers[a] = static_cast<std::int8_t>(r[6 + a]);
  record.FirstMagnitude = s16(14);
  record.SecondModifier = s16(16);
  record.ThirdModifier = s16(18);
  record.Marker = s16(22);
  // Only the exact word 420 sets Taken, and only 255 at byte 59 sets Empty, so an all-zero record
  // comes out with both false.
  record.Taken = U16(r, 40) == 420;
  record.Class = r[58];
  record.Empty = r[59] == 255;
  return record;
}

}  // namespace VuldoDosSaveReaderV01

VuldoDosCurrentWorldV01::VuldoDosCurrentWorldV01(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
  RequireData(bytes_.size() == Length, "DOS_CURRENT_WORLD_LENGTH_INVALID");
  width_ = VuldoDosSaveReaderV01::U16(bytes_, WidthOffset);
  height_ = VuldoDosSaveReaderV01::U16(bytes_, HeightOffset);
  // A stored row has room for 128 words and a layer for 128 rows, so a larger size would let Word
  // run into the next row or layer.
  RequireData(width_ >= 1 && width_ <= 128 && height_ >= 1 && height_ <= 128,
              "DOS_CURRENT_WORLD_DIMENSIONS_INVALID");
  std::string name;
  for (std::size_t i = 0; i < MifNameLength; ++i) {
    const std::uint8_t byte = bytes_[MifNameOffset + i];
    if (byte == 0) break;
    // Only bytes above 127 are replaced; control characters stay, unlike in DecodeDosText.
    name.push_back(byte > 127 ? '?' : static_cast<char>(byte));
  }
  mif_name_ = std::string(Trim(name));
}

VuldoDosCurrentWorldV01 VuldoDosCurrentWorldV01::FromSaveGame(std::span<const std::uint8_t> save_game) {
  RequireData(save_game.size() == SaveOffset + Length, "DOS_SAVEGAME_SNAPSHOT_LENGTH_INVALID");
  // Takes everything from SaveOffset to the end. The bytes are then copied, so the snapshot does
  // not depend on the caller's buffer.
  const auto part = save_game.subspan(SaveOffset);
  return VuldoDosCurrentWorldV01(std::vector<std::uint8_t>(part.begin(), part.end()));
}

// Text that does not parse fails here, with the format error attached as the cause. Valid base64
// of the wrong length gets past this step and is refused by the constructor.
VuldoDosCurrentWorldV01 VuldoDosCurrentWorldV01::FromBase64(std::string_view text) {
  auto bytes = TryParseBase64(text);
  if (!bytes) {
    Error error(ErrorKind::InvalidData, "DOS_CURRENT_WORLD_BASE64_INVALID");
    error.CausedBy(Error(ErrorKind::Format, "BASE64_INVALID"));
    throw error;
  }
  return VuldoDosCurrentWorldV01(std::move(*bytes));
}

// The qualifier is needed: inside the class the plain name finds this member, which hides the free
// function.
std::string VuldoDosCurrentWorldV01::ToBase64() const { return vuldo::ToBase64(bytes_); }

// A default-constructed world has width and height 0, so every cell is refused before the empty
// byte vector is read.
std::uint16_t VuldoDosCurrentWorldV01::Word(std::int32_t layer, std::int32_t x, std::int32_t y) const {
  RequireInRange(layer >= 0 && layer <= 2, "layer");
  RequireInRange(x >= 0 && y >= 0 && x < width_ && y < height_, "x",
                 "Outside the original active map dimensions.");
  // The row stride is 256 bytes whatever the active width. Word(1, 3, 2) reads at 3559 + 32768 +
  // 512 + 6 = 36845.
  return VuldoDosSaveReaderV01::U16(bytes_, MetadataBytes + LayerBytes * layer + 256 * y + 2 * x);
}

}  // namespace vuldo
