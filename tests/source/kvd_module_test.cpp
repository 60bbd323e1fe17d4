#include "source/executable/kvd_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(KvdModuleReaders, ReadRangesSlicesAndWords) {
  const Bytes data{1, 2, 3, 4, 5};
  EXPECT_EQ(VuldoKvdModule::Slice(data, 1, 3), (Bytes{2, 3, 4}));
  EXPECT_EQ(VuldoKvdModule::Slice(data, 5, 0), Bytes{});
  for (const auto& [offset, count] :
       std::vector<std::pair<std::int64_t, std::int64_t>>{{-1, 1}, {0, -1}, {3, 3}, {6, 0}}) {
    EXPECT_VULDO_ERROR(VuldoKvdModule::RequireRange(data, offset, count), ErrorKind::InvalidData,
                       "REGISTRY_SOURCE_RANGE_INVALID");
  }
  // Low byte first.
  EXPECT_EQ(VuldoKvdModule::ReadWords(data, 1, 2), (std::vector<std::uint16_t>{0x0302, 0x0504}));
  EXPECT_VULDO_ERROR(VuldoKvdModule::ReadWords(data, 2, 2), ErrorKind::InvalidData,
                     "REGISTRY_SOURCE_RANGE_INVALID");
  EXPECT_VULDO_ERROR(VuldoKvdModule::ReadWords(data, 0, 0x40000000), ErrorKind::Overflow,
                     "REGISTRY_WORD_COUNT_OVERFLOW");
}

TEST(KvdModuleReaders, ReadPackedStringRunsFromTheirFirstOffset) {
  Bytes data = Of("xxAlpha");
  data.push_back(0);
  data.push_back(0xE9);
  data.push_back('\r');
  data.push_back(0);
  EXPECT_EQ(VuldoKvdModule::ReadCStrings(data, 2, 2), (std::vector<std::string>{"Alpha", "?\r"}));

  Bytes longest(96, 'a');
  longest.push_back(0);
  EXPECT_EQ(VuldoKvdModule::ReadCStrings(longest, 0, 1).front().size(), 96u);
  Bytes too_long(97, 'a');
  too_long.push_back(0);
  EXPECT_VULDO_ERROR(VuldoKvdModule::ReadCStrings(too_long, 0, 1), ErrorKind::InvalidData,
                     "REGISTRY_CSTRING_INVALID:0:0");

  // The last entry runs to the end without a terminator: the list's first offset and that entry's index.
  EXPECT_VULDO_ERROR(VuldoKvdModule::ReadCStrings(Of(std::string("ab\0cd", 5)), 0, 2), ErrorKind::InvalidData,
                     "REGISTRY_CSTRING_INVALID:0:1");
  EXPECT_VULDO_ERROR(VuldoKvdModule::ReadCStrings(Of(std::string("ab\0\0", 4)), 0, 2), ErrorKind::InvalidData,
                     "REGISTRY_CSTRING_INVALID:0:1");
  EXPECT_VULDO_ERROR(VuldoKvdModule::ReadCStrings(Of(std::string("-ab\0ab\0", 7)), 1, 2),
                     ErrorKind::InvalidData, "REGISTRY_CSTRING_DUPLICATE:1");
  // Starting at the end of the data is a range fault, not a string fault.
  EXPECT_VULDO_ERROR(VuldoKvdModule::ReadCStrings(Of("ab"), 2, 1), ErrorKind::InvalidData,
                     "REGISTRY_SOURCE_RANGE_INVALID");
}

TEST(KvdModuleReaders, TellTheFaultByTheCallersOptions) {
  const Bytes data = Of(std::string("a\tb\0a\tb\0", 8));
  const VuldoCStringOptions printable{.MaxBytes = 0, .Distinct = false, .PrintableOnly = true};
  const VuldoCStringOptions repeats{.MaxBytes = 0, .Distinct = false};
  const VuldoCStringOptions short_strings{.MaxBytes = 2};

  const VuldoCStringRun not_printable = TryReadCStrings(data, 0, 2, printable);
  EXPECT_EQ(not_printable.Fault, VuldoCStringFault::NotPrintable);
  EXPECT_EQ(not_printable.Index, 0);
  const VuldoCStringRun both = TryReadCStrings(data, 0, 2, repeats);
  EXPECT_EQ(both.Fault, VuldoCStringFault::None);
  EXPECT_EQ(both.Strings, (std::vector<std::string>{"a\tb", "a\tb"}));
  const VuldoCStringRun duplicate = TryReadCStrings(data, 0, 2, VuldoCStringOptions{});
  EXPECT_EQ(duplicate.Fault, VuldoCStringFault::Duplicate);
  EXPECT_EQ(duplicate.Index, 1);
  EXPECT_EQ(TryReadCStrings(data, 0, 1, short_strings).Fault, VuldoCStringFault::TooLong);
  EXPECT_EQ(TryReadCStrings(data, 0, -1, repeats).Fault, VuldoCStringFault::OutOfRange);
  EXPECT_EQ(TryReadCStrings(data, -1, 1, repeats).Fault, VuldoCStringFault::OutOfRange);
  EXPECT_EQ(TryReadCStrings(data, 0, 3, repeats).Fault, VuldoCStringFault::Unterminated);
}

}  // namespace
}  // namespace vuldo
