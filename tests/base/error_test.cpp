/*
 * Checks the error type and the guard functions that throw it: the name and family of each kind,
 * the formatted message, the parameter name, and the cause and mark that an error carries. Callers
 * tell failures apart by kind and message, so the tests compare these exactly.
 */
#include "base/error.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;

TEST(Error, KindsHaveStableNamesAndFamilies) {
  // One row for each kind tested. Access denied belongs to neither family, so code that handles
  // input-output errors by family does not catch it.
  const struct {
    ErrorKind Kind;
    std::string_view Name;
    bool Argument;
    bool InputOutput;
  } cases[] = {
      {ErrorKind::Argument, "argument", true, false},
      {ErrorKind::ArgumentNull, "argument-null", true, false},
      {ErrorKind::ArgumentOutOfRange, "argument-out-of-range", true, false},
      {ErrorKind::InvalidOperation, "invalid-operation", false, false},
      {ErrorKind::InvalidData, "invalid-data", false, false},
      {ErrorKind::InputOutput, "input-output", false, true},
      {ErrorKind::FileNotFound, "file-not-found", false, true},
      {ErrorKind::DirectoryNotFound, "directory-not-found", false, true},
      {ErrorKind::PathTooLong, "path-too-long", false, true},
      {ErrorKind::AccessDenied, "access-denied", false, false},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, since all rows share the same checks.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ErrorKindName(c.Kind), c.Name);
    EXPECT_EQ(IsArgumentError(c.Kind), c.Argument);
    EXPECT_EQ(IsInputOutputError(c.Kind), c.InputOutput);
  }
}

TEST(Error, GuardsPassSilentlyAndFailWithTheirKindAndFormattedMessage) {
  // A condition that holds must not throw, even with a format and arguments given.
  EXPECT_NO_THROW(RequireData(true, "NEVER_{}", 1));
  EXPECT_VULDO_ERROR(RequireData(false, "INF_TEXTURE_TABLE_TOO_LARGE:{}", "A.INF"), ErrorKind::InvalidData,
                     "INF_TEXTURE_TABLE_TOO_LARGE:A.INF");
  EXPECT_VULDO_ERROR(RequireOperation(false, "SESSION_NOT_ACTIVE"), ErrorKind::InvalidOperation,
                     "SESSION_NOT_ACTIVE");
  EXPECT_VULDO_ERROR(Require(false, ErrorKind::Overflow, "{}+{}", 1, 2), ErrorKind::Overflow, "1+2");
  // The message is fixed and does not contain the name passed in.
  EXPECT_VULDO_ERROR(RequireInRange(false, "index"), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

TEST(Error, ArgumentErrorsNameTheirParameter) {
  try {
    RequireArgument(false, "path", "NATIVE_FILE_PATH_REQUIRED");
    // Reached only if the guard did not throw; without it the test would pass unnoticed.
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_TRUE(error.IsArgument());
    EXPECT_EQ(error.Parameter(), "path");
    EXPECT_STREQ(error.what(), "NATIVE_FILE_PATH_REQUIRED");
  }
}

TEST(Error, CarriesItsCauseAndTheIncompatibleDataMark) {
  const Error cause(ErrorKind::FileNotFound, "FILE_NOT_FOUND:/a");
  Error error(ErrorKind::InvalidData, "SAVE_UNREADABLE");
  EXPECT_FALSE(error.IncompatibleData());
  error.CausedBy(cause).MarkIncompatibleData();
  // An assertion that stops the test, because the next line dereferences the pointer.
  ASSERT_NE(error.Inner(), nullptr);
  EXPECT_THAT(error.Inner()->Message(), HasSubstr("/a"));
  EXPECT_TRUE(error.IncompatibleData());
  // The mark must survive copying.
  const Error copy = error;
  EXPECT_TRUE(copy.IncompatibleData());
}

}  // namespace
}  // namespace vuldo
