/*
 * Converts 85-byte spell records to and from Record values, singly or as back-to-back lists.
 * Decode and Encode use the same byte offsets, so a layout change must be made in both. The list
 * functions cut or join records and leave the name checks to Decode and Encode, so one bad name
 * fails the whole list.
 */
#include "source/rules/spell_record.h"

#include "base/error.h"
#include "base/io/byte_order.h"

namespace vuldo::VuldoClassicSpellRecordCodecV01 {
namespace {

using Record = VuldoClassicSpellRecordV01;

std::uint16_t WordAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return LoadLittleEndian<std::uint16_t>(bytes, offset);
}

void PutWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

// Bytes after the first zero are not examined, so leftovers behind a terminator do not count.
bool NameIsAscii(std::span<const std::uint8_t> bytes) {
  RequireArgument(bytes.size() == Record::Size, "bytes", "SPELL_RECORD_SIZE_INVALID");
  for (std::size_t i = Record::NameOffset; i < Record::Size && bytes[i] != 0; ++i)
    if (bytes[i] >= 0x80) return false;
  return true;
}

Record Decode(std::span<const std::uint8_t> bytes) {
  RequireArgument(bytes.size() == Record::Size, "bytes", "SPELL_RECORD_SIZE_INVALID");
  Record record;
  for (std::size_t slot = 0; slot < 3; ++slot) {
    VuldoClassicSpellSlotV01& target = record.Slots[slot];
    // Words are interleaved by slot: parameter 2 of slot 1 is word 3 * 2 + 1 = 7, at bytes 14 and
    // 15.
    for (std::size_t k = 0; k < 6; ++k) target.Parameters[k] = WordAt(bytes, 2 * (3 * k + slot));
    target.EffectId = bytes[41 + slot];
    target.Subtype = bytes[44 + slot];
    target.AuxiliarySelector = bytes[47 + slot];
  }
  record.TargetRange = bytes[36];
  record.Reserved = bytes[37];
  record.Element = bytes[38];
  record.BehaviorFlagsLow = bytes[39];
  record.BehaviorFlagsHigh = bytes[40];
  record.Cost = WordAt(bytes, 50);
  RequireData(NameIsAscii(bytes), "SPELL_NAME_ENCODING_INVALID");
  for (std::size_t i = Record::NameOffset; i < Record::Size && bytes[i] != 0; ++i)
    record.Name.push_back(static_cast<char>(bytes[i]));
  return record;
}

std::array<std::uint8_t, Record::Size> Encode(const Record& record) {
  bool printable = record.Name.size() <= Record::NameCapacity;
  // Bytes from 0x80 up fail the lower bound where char is signed and the upper bound where it is
  // not. A zero inside the name fails too, so it cannot end the stored name early.
  for (char c : record.Name) printable = printable && c >= 0x20 && c <= 0x7E;
  RequireArgument(printable, "record", "SPELL_NAME_INVALID:" + record.Name);

  // The zero fill supplies the padding, and the terminator of a name shorter than 33 bytes.
  std::array<std::uint8_t, Record::Size> bytes{};
  for (std::size_t slot = 0; slot < 3; ++slot) {
    const VuldoClassicSpellSlotV01& source = record.Slots[slot];
    for (std::size_t k = 0; k < 6; ++k) PutWord(bytes, 2 * (3 * k + slot), source.Parameters[k]);
    bytes[41 + slot] = source.EffectId;
    bytes[44 + slot] = source.Subtype;
    bytes[47 + slot] = source.AuxiliarySelector;
  }
  bytes[36] = record.TargetRange;
  bytes[37] = record.Reserved;
  bytes[38] = record.Element;
  bytes[39] = record.BehaviorFlagsLow;
  bytes[40] = record.BehaviorFlagsHigh;
  PutWord(bytes, 50, record.Cost);
  // The length check above keeps this inside the array: 52 + 33 = 85.
  for (std::size_t i = 0; i < record.Name.size(); ++i)
    bytes[Record::NameOffset + i] = static_cast<std::uint8_t>(record.Name[i]);
  return bytes;
}

std::vector<Record> DecodeList(std::span<const std::uint8_t> bytes) {
  // An empty span passes and gives an empty list.
  RequireArgument(bytes.size() % Record::Size == 0, "bytes", "SPELL_LIST_SIZE_INVALID");
  std::vector<Record> records;
  for (std::size_t offset = 0; offset < bytes.size(); offset += Record::Size)
    records.push_back(Decode(bytes.subspan(offset, Record::Size)));
  return records;
}

std::vector<std::uint8_t> EncodeList(std::span<const Record> records) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(records.size() * Record::Size);
  for (const Record& record : records) {
    const auto encoded = Encode(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

}  // namespace vuldo::VuldoClassicSpellRecordCodecV01
