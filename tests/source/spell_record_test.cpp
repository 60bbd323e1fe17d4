/*
 * Pins the byte layout of an 85-byte spell record and the limits of its name field. One test
 * encodes a record with distinct values and looks at single bytes before decoding it again. The
 * other feeds the list decoder damaged sizes and names.
 */
#include "source/rules/spell_record.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

TEST(ClassicSpellRecord, PlacesEachFieldAtItsOffset) {
  VuldoClassicSpellRecordV01 record;
  record.Slots[0] = {{1, 2, 3, 4, 5, 6}, 9, 2, 7};
  record.Slots[2].Parameters[5] = 0x1234;
  record.TargetRange = 3;
  record.Element = 4;
  record.BehaviorFlagsLow = 0x11;
  record.BehaviorFlagsHigh = 0x22;
  record.Cost = 0x0150;
  record.Name = "Ember Dart";
  const auto bytes = VuldoClassicSpellRecordCodecV01::Encode(record);

  // Parameters are little-endian words grouped by parameter, then slot: Pn of slot s is word 3n +
  // s. P5 of slot 2 is word 17, so bytes 34 and 35.
  EXPECT_EQ(bytes[0], 1);      // P0 of slot 0
  EXPECT_EQ(bytes[6], 2);      // P1 of slot 0, word 3
  EXPECT_EQ(bytes[30], 6);     // P5 of slot 0, word 15
  EXPECT_EQ(bytes[34], 0x34);  // P5 of slot 2, word 17
  EXPECT_EQ(bytes[35], 0x12);
  EXPECT_EQ(bytes[36], 3);
  EXPECT_EQ(bytes[38], 4);
  EXPECT_EQ(bytes[39], 0x11);
  EXPECT_EQ(bytes[40], 0x22);
  EXPECT_EQ(bytes[41], 9);
  // Slot 1 was left at its defaults, and this byte of it is stored as 0xFF, not 0.
  EXPECT_EQ(bytes[42], 0xFF);
  EXPECT_EQ(bytes[44], 2);
  EXPECT_EQ(bytes[47], 7);
  EXPECT_EQ(bytes[50], 0x50);
  EXPECT_EQ(bytes[51], 0x01);
  EXPECT_EQ(bytes[52], 'E');
  EXPECT_EQ(bytes[61], 't');
  EXPECT_EQ(bytes[62], 0);
  EXPECT_EQ(VuldoClassicSpellRecordCodecV01::Decode(bytes), record);
}

TEST(ClassicSpellRecord, ReadsANameThatFillsItsRoomAndRefusesWhatCannotBeStored) {
  VuldoClassicSpellRecordV01 record;
  // The name room runs from byte 52 to 84, so 33 characters leave no space for a terminator.
  record.Name = std::string(33, 'a');
  const auto bytes = VuldoClassicSpellRecordCodecV01::Encode(record);
  EXPECT_EQ(VuldoClassicSpellRecordCodecV01::Decode(bytes).Name, record.Name);

  record.Name = std::string(34, 'a');
  EXPECT_VULDO_ERROR(VuldoClassicSpellRecordCodecV01::Encode(record), ErrorKind::Argument,
                     "SPELL_NAME_INVALID:" + record.Name);
  std::vector<std::uint8_t> list(85 * 2 + 1);
  EXPECT_VULDO_ERROR(VuldoClassicSpellRecordCodecV01::DecodeList(list), ErrorKind::Argument,
                     "SPELL_LIST_SIZE_INVALID");
  // Now exactly two records long, so decoding gets past the size check to the name.
  list.pop_back();
  list[52] = 0xC3;
  EXPECT_VULDO_ERROR(VuldoClassicSpellRecordCodecV01::DecodeList(list), ErrorKind::InvalidData,
                     "SPELL_NAME_ENCODING_INVALID");
  list[52] = 'A';
  list[54] = 0xC3;  // past the name's terminator
  EXPECT_EQ(VuldoClassicSpellRecordCodecV01::DecodeList(list).front().Name, "A");
}

}  // namespace
}  // namespace vuldo
