// The records of a classic DOS save slot: the player record and the player data at the start of the engine
// file SAVEENGN (the 40 inventory items inside the player record), and the current-world snapshot at the end
// of the world file SAVEGAME.
//
// Every number of the classic format is little-endian and unsigned unless a field says otherwise; offsets are
// from the start of the record named. Bytes that no field names stay available in the slot's byte arrays.
// Parsing refuses a span of the wrong length with an invalid-data error; the records are plain holders that
// the save reader fills and the save writer (encoders/classic/dos_save_writer.h) writes back.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

// One inventory item, 19 bytes.
struct VuldoDosInventoryItemV01 {
  static constexpr std::size_t Length = 19;

  // The item number within its class; a weapon's weapon type 0..17.
  std::uint8_t SlotId = 0;
  std::uint16_t Weight = 0;
  // Hands for a weapon, charges for a constructed magic item.
  std::uint8_t HandsOrCharges = 0;
  std::uint8_t Parameter1 = 0;
  std::uint8_t Parameter2 = 0;
  std::uint16_t Condition = 0;
  std::uint16_t MaximumCondition = 0;
  std::uint32_t Price = 0;
  // Bit 0 has material, 1 not identified, 2..3 item class, 4..5 item subtype, 6 in use, 7 equipped.
  std::uint8_t Flags = 0;
  std::uint8_t X = 0;
  // Low 3 bits: the material index when the item has one.
  std::uint8_t Material = 0;
  std::uint8_t Y = 0;
  std::uint8_t Attribute = 0;
  // Position 0..39 in the player record.
  std::int32_t SlotIndex = 0;
  std::vector<std::uint8_t> RawRecord;

  bool HasMaterial() const { return (Flags & 1) != 0; }
  bool NotIdentified() const { return (Flags & 2) != 0; }
  // 0 armour or shield, 1 weapon, 2 constructed magic item, 3 potion or miscellaneous.
  std::int32_t ItemClass() const { return (Flags >> 2) & 3; }
  std::int32_t ItemSubtype() const { return (Flags >> 4) & 3; }
  bool InUse() const { return (Flags & 64) != 0; }
  bool Equipped() const { return (Flags & 128) != 0; }

  bool operator==(const VuldoDosInventoryItemV01&) const = default;
};

// The player record, SAVEENGN bytes 0..1053.
struct VuldoDosPlayerRecordV01 {
  static constexpr std::size_t Length = 1054;
  static constexpr std::size_t InventoryOffset = 110;
  static constexpr std::size_t InventoryCapacity = 40;
  static constexpr std::size_t MaximumKnownSpells = 160;

  std::uint32_t RandomSeed = 0;
  std::uint8_t RaceId = 0;
  std::uint8_t FullClassCode = 0;
  // The level minus one.
  std::uint8_t StoredLevel = 0;
  bool Female = false;
  std::uint8_t HomeCityId = 0;
  std::string Name;
  // One byte per attribute, in the rules registry's attribute order.
  std::vector<std::uint8_t> CurrentAttributesEncoded;
  // The recovery ceilings, in the same order.
  std::vector<std::uint8_t> BaseAttributesEncoded;
  std::array<std::uint16_t, 16> ActorValues{};
  std::uint16_t Health = 0;
  std::uint16_t MaximumHealth = 0;
  std::uint16_t FatigueStored = 0;
  std::uint16_t Magicka = 0;
  std::uint16_t MaximumMagicka = 0;
  std::uint8_t FaceIndex = 0;
  // The non-empty items in slot order.
  std::vector<VuldoDosInventoryItemV01> Inventory;
  std::vector<std::uint8_t> KnownSpellIds;
  std::uint16_t NpcGold = 0;
  std::uint32_t Experience = 0;
  // Bit 0 disease, 1 poison, 2 curse, 7 regeneration.
  std::uint16_t StatusFlags = 0;
  std::vector<std::uint8_t> StatusCounters;
  std::uint8_t EncumbranceModifier = 0;
  std::uint16_t ActiveEffects = 0;
  std::uint16_t ShieldValue = 0;

  std::int32_t ClassId() const { return FullClassCode & 31; }

  bool operator==(const VuldoDosPlayerRecordV01&) const = default;
};

// A key slot of the keyring that holds no key.
inline constexpr std::uint8_t DosEmptyKeySlot = 197;
// The classic empty artifact quest record: 255 in bytes 0 and 7, the rest zero.
inline constexpr std::array<std::uint8_t, 19> DosEmptyArtifactQuestRecord = {255, 0, 0, 0, 0, 0, 0, 255, 0, 0,
                                                                             0,   0, 0, 0, 0, 0, 0, 0,   0};

// The player data, SAVEENGN bytes 1054..3662.
struct VuldoDosPlayerDataV01 {
  static constexpr std::size_t Length = 2609;

  std::uint32_t Gold = 0;
  std::uint16_t Blessing = 0;
  // Bit 11 in a dungeon, bit 14 return to the wilderness.
  std::uint16_t Flags2 = 0;
  std::uint16_t GameOptions = 0;
  std::uint32_t GameTime = 0;
  std::array<std::uint16_t, 5> DateTimeParts{};
  std::uint16_t MovementAngle = 0;
  std::uint16_t Flags6 = 0;
  std::uint8_t JumpPhase = 0;
  // Bit 0: still in the starting dungeon.
  std::uint8_t Flags7 = 0;
  // 1 a wilderness map, 4 a settlement building's interior, else the location's own map.
  std::uint8_t WorldMode = 0;
  std::uint32_t RandomDungeonSeed = 0;
  std::uint16_t WildernessX = 0;
  std::uint16_t WildernessY = 0;
  std::uint16_t WildernessBlockX = 0;
  std::uint16_t WildernessBlockY = 0;
  std::uint16_t ReturnBlockX = 0;
  std::uint16_t ReturnBlockY = 0;
  std::uint16_t ReturnX = 0;
  std::uint16_t ReturnY = 0;
  std::uint16_t ReturnAngle = 0;
  std::uint32_t WildernessSeed = 0;
  std::vector<std::uint8_t> DynamicTriggers;
  // 14 bytes: twelve key slots, 197 for an empty one.
  std::vector<std::uint8_t> Keyring;
  // 16 transient condition records of 60 bytes (`VuldoDosConditionRecordV01`).
  std::vector<std::uint8_t> Buffs;
  // The current location's name (20 bytes) and the current map's file name (36 bytes).
  std::vector<std::uint8_t> CurrentCity;
  std::vector<std::uint8_t> Weather;
  std::vector<std::uint8_t> CityQuests;
  std::vector<std::uint8_t> PalaceQuests;
  std::vector<std::uint8_t> RumorBuffer;
  std::vector<std::uint8_t> MainQuest;
  std::array<std::uint16_t, 32> PickedLocks{};
  std::uint16_t OriginalGeneratedQuestRefreshPhase = 0;
  std::uint16_t WorldX = 0;
  std::uint16_t WorldY = 0;
  // The map word offset of the exterior door last entered.
  std::uint16_t ExteriorContactMapWordOffset = 0;
  std::vector<std::uint8_t> Portrait;
  std::vector<std::uint8_t> ArtifactQuest;
  std::uint8_t LootRecordCount = 0;

  bool InDungeon() const { return (Flags2 & (1u << 11)) != 0; }
  bool ReturnToWilderness() const { return (Flags2 & (1u << 14)) != 0; }
  bool StartingDungeon() const { return (Flags7 & 1) != 0; }
  std::uint16_t ExteriorReturnX() const { return WorldX; }
  std::uint16_t ExteriorReturnY() const { return WorldY; }

  bool operator==(const VuldoDosPlayerDataV01&) const = default;
};

// The current-world snapshot: SAVEGAME from offset 64768 to the end, 3559 bytes of metadata and three layers
// of 128 by 128 words, one row of 128 words per y. Layer 0 holds the walls, layer 1 the floors.
class VuldoDosCurrentWorldV01 {
 public:
  static constexpr std::size_t SaveOffset = 64768;
  static constexpr std::size_t Length = 101863;
  static constexpr std::size_t MetadataBytes = 3559;
  static constexpr std::size_t LayerBytes = 32768;
  static constexpr std::size_t LevelIndexOffset = 2;
  static constexpr std::size_t WidthOffset = 2127;
  static constexpr std::size_t HeightOffset = 2129;
  static constexpr std::size_t MifNameOffset = 2167;
  static constexpr std::size_t MifNameLength = 13;
  static constexpr std::size_t PlayerXOffset = 2248;
  static constexpr std::size_t PlayerZOffset = 2250;
  static constexpr std::size_t PlayerYOffset = 2252;
  static constexpr std::size_t FacingOffset = 2258;

  VuldoDosCurrentWorldV01() = default;
  // Invalid data "DOS_CURRENT_WORLD_LENGTH_INVALID" or "DOS_CURRENT_WORLD_DIMENSIONS_INVALID".
  explicit VuldoDosCurrentWorldV01(std::vector<std::uint8_t> bytes);
  // Invalid data "DOS_SAVEGAME_SNAPSHOT_LENGTH_INVALID" unless the whole 166631-byte world file.
  static VuldoDosCurrentWorldV01 FromSaveGame(std::span<const std::uint8_t> save_game);
  // Invalid data "DOS_CURRENT_WORLD_BASE64_INVALID" for text that is not base64.
  static VuldoDosCurrentWorldV01 FromBase64(std::string_view text);
  std::string ToBase64() const;

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  const std::string& MifName() const { return mif_name_; }
  std::int32_t LevelIndex() const { return bytes_.empty() ? 0 : bytes_[LevelIndexOffset]; }
  // A cell outside the map is an argument-out-of-range error for "x".
  std::uint16_t Word(std::int32_t layer, std::int32_t x, std::int32_t y) const;
  std::uint16_t Map1WordAt(std::int32_t x, std::int32_t y) const { return Word(0, x, y); }
  std::uint16_t FloorWordAt(std::int32_t x, std::int32_t y) const { return Word(1, x, y); }
  std::uint16_t Map2WordAt(std::int32_t x, std::int32_t y) const { return Word(2, x, y); }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::string mif_name_;
};

// One transient condition record of the player data, 60 bytes: a poison, curse, regeneration or disease
// running on the character, with the pulse of its effect. The bytes that no field names are not read.
struct VuldoDosConditionRecordV01 {
  static constexpr std::size_t Length = 60;
  // The records of the player data's block.
  static constexpr std::size_t Count = 16;

  // At 0, 2 and 4.
  std::uint16_t MinutesUntilNextPulse = 0;
  std::uint16_t Duration = 0;
  std::uint16_t Interval = 0;
  // At 6, one signed byte an attribute.
  std::array<std::int8_t, 8> AttributeModifiers{};
  // Signed, at 14, 16, 18 and 22.
  std::int16_t FirstMagnitude = 0;
  std::int16_t SecondModifier = 0;
  std::int16_t ThirdModifier = 0;
  std::int16_t Marker = -3;
  // 420 at 40.
  bool Taken = true;
  // At 58: 1 poison, 2 curse, 7 regeneration, 10..26 a disease.
  std::uint8_t Class = 1;
  // 255 at 59 marks a record that holds nothing.
  bool Empty = false;

  bool operator==(const VuldoDosConditionRecordV01&) const = default;
};

namespace VuldoDosSaveReaderV01 {

// The bytes up to the first zero, each byte 32..126 kept and every other one "?", trimmed.
std::string DecodeDosText(std::span<const std::uint8_t> bytes);
// Little-endian values; reaching past the span is an argument-out-of-range error for "offset".
std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t offset);
// True for an empty span or one of zero bytes only.
bool IsZero(std::span<const std::uint8_t> bytes);

// Invalid data "DOS_SAVE_PLAYER_LENGTH_INVALID" or "DOS_SAVE_SPELL_COUNT_INVALID".
VuldoDosPlayerRecordV01 ParsePlayer(std::span<const std::uint8_t> bytes);
// Invalid data "DOS_SAVE_PLAYER_DATA_LENGTH_INVALID".
VuldoDosPlayerDataV01 ParsePlayerData(std::span<const std::uint8_t> bytes);
// One condition record; an argument-out-of-range error for fewer than 60 bytes.
VuldoDosConditionRecordV01 ParseConditionRecord(std::span<const std::uint8_t> bytes);

}  // namespace VuldoDosSaveReaderV01
}  // namespace vuldo
