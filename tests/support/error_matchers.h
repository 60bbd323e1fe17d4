// Matchers for `vuldo::Error`: its kind and its message.
//
//   EXPECT_VULDO_ERROR(reader.ReadU32(), ErrorKind::InvalidData, "BYTE_READER_PAST_END");
//   EXPECT_VULDO_ERROR(Open(path), ErrorKind::FileNotFound, HasSubstr("START.MIF"));
#pragma once

#include <ostream>
#include <string>

#include <gmock/gmock.h>

#include "base/error.h"

namespace vuldo {

// So that gmock prints an error as its kind and message.
void PrintTo(const Error& error, std::ostream* out);
void PrintTo(ErrorKind kind, std::ostream* out);

namespace testing {

// Matches an error of `kind` whose message matches `message` (a text is compared exactly).
::testing::Matcher<const Error&> ErrorIs(ErrorKind kind, ::testing::Matcher<const std::string&> message);

}  // namespace testing
}  // namespace vuldo

// Expects `statement` to throw a vuldo::Error of `kind` whose message matches `message`.
#define EXPECT_VULDO_ERROR(statement, kind, message) \
  EXPECT_THAT([&] { (void)(statement); },            \
              ::testing::Throws<::vuldo::Error>(::vuldo::testing::ErrorIs(kind, message)))
