/*
 * Prints errors readably in failed expectations and builds the matcher that checks an error's kind
 * and message together.
 */
#include "support/error_matchers.h"

namespace vuldo {

void PrintTo(const Error& error, std::ostream* out) {
  *out << ErrorKindName(error.Kind()) << " error \"" << error.Message() << "\"";
  // The parameter is printed only when set; the matcher below does not compare it.
  if (!error.Parameter().empty()) *out << " for " << error.Parameter();
}

void PrintTo(ErrorKind kind, std::ostream* out) { *out << ErrorKindName(kind); }

namespace testing {

::testing::Matcher<const Error&> ErrorIs(ErrorKind kind, ::testing::Matcher<const std::string&> message) {
  return ::testing::AllOf(::testing::Property("kind", &Error::Kind, kind),
                          ::testing::Property("message", &Error::Message, message));
}

}  // namespace testing
}  // namespace vuldo
