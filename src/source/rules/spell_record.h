// The classic spell record: 85 bytes, of which SPELLS.LST and SPELLSG.65 hold 128 and a save's custom spell
// list holds 32.
//
// Bytes 0 to 35 are eighteen little-endian words, parameter k of effect slot j being word 3k + j; then the
// target range (36), a reserved byte (37), the element (38), the behaviour flags (39 low, 40 high), the
// effect id of each slot (41 to 43, 0xFF for an empty slot), their subtypes (44 to 46) and auxiliary
// selectors (47 to 49), the stored point cost (word at 50), and the name, zero-ended ASCII padded with zeros
// in 33 bytes (52 to 84). A name that fills all 33 bytes has no terminator.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vuldo {

struct VuldoClassicSpellSlotV01 {
  std::array<std::uint16_t, 6> Parameters{};
  std::uint8_t EffectId = 0xFF;
  std::uint8_t Subtype = 0;
  std::uint8_t AuxiliarySelector = 0;

  bool operator==(const VuldoClassicSpellSlotV01&) const = default;
};

struct VuldoClassicSpellRecordV01 {
  static constexpr std::size_t Size = 85;
  static constexpr std::size_t NameOffset = 52;
  static constexpr std::size_t NameCapacity = 33;
  static constexpr std::uint8_t EmptyEffect = 0xFF;

  std::array<VuldoClassicSpellSlotV01, 3> Slots{};
  std::uint8_t TargetRange = 0;
  std::uint8_t Reserved = 0;
  std::uint8_t Element = 0;
  std::uint8_t BehaviorFlagsLow = 0;
  std::uint8_t BehaviorFlagsHigh = 0;
  std::uint16_t Cost = 0;
  // Empty for an unused record.
  std::string Name;

  bool operator==(const VuldoClassicSpellRecordV01&) const = default;
};

namespace VuldoClassicSpellRecordCodecV01 {

// Whether the name bytes of an 85-byte record, up to the first zero or the record's end, are all below 0x80.
bool NameIsAscii(std::span<const std::uint8_t> bytes);

// `bytes` holds exactly 85 bytes, else argument error "SPELL_RECORD_SIZE_INVALID". The name is read up to the
// first zero or the end of the record; a name that is not ASCII is invalid data
// "SPELL_NAME_ENCODING_INVALID".
VuldoClassicSpellRecordV01 Decode(std::span<const std::uint8_t> bytes);

// Argument error "SPELL_NAME_INVALID:<name>" for a name past 33 bytes or with a byte outside printable ASCII.
std::array<std::uint8_t, VuldoClassicSpellRecordV01::Size> Encode(const VuldoClassicSpellRecordV01& record);

// Records back to back; a length that is no multiple of 85 is an argument error "SPELL_LIST_SIZE_INVALID".
std::vector<VuldoClassicSpellRecordV01> DecodeList(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeList(std::span<const VuldoClassicSpellRecordV01> records);

}  // namespace VuldoClassicSpellRecordCodecV01
}  // namespace vuldo
