/*
 * Holds the out-of-line half of the errors: the kinds' names, the chaining of causes, and the
 * throwing functions that the header's inline guards call once a check has failed.
 */
#include "base/error.h"

#include <array>
#include <utility>

#include <fmt/format.h>

namespace vuldo {
namespace {

// Indexed by the number of the ErrorKind, so the order must follow the enum: FileNotFound is 14
// and finds "file-not-found". A kind inserted midway needs its name at the same place.
constexpr std::array<std::string_view, 18> kKindNames = {
    "argument",
    "argument-null",
    "argument-out-of-range",
    "invalid-operation",
    "invalid-data",
    "format",
    "overflow",
    "key-not-found",
    "index-out-of-range",
    "not-supported",
    "object-disposed",
    "cancelled",
    "timeout",
    "input-output",
    "file-not-found",
    "directory-not-found",
    "path-too-long",
    "access-denied",
};

}  // namespace

std::string_view ErrorKindName(ErrorKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  // A number cast to ErrorKind from beyond the list yields "unknown".
  return index < kKindNames.size() ? kKindNames[index] : std::string_view("unknown");
}

Error::Error(ErrorKind kind, std::string message, std::string parameter)
    : kind_(kind), message_(std::move(message)), parameter_(std::move(parameter)) {}

Error& Error::CausedBy(const Error& inner) {
  // The heap copy outlives the handler that caught `inner`; the cause `inner` itself carries is
  // shared, not cloned.
  inner_ = std::make_shared<const Error>(inner);
  return *this;
}

Error& Error::MarkIncompatibleData() noexcept {
  incompatible_data_ = true;
  return *this;
}

void Throw(ErrorKind kind, std::string message, std::string parameter) {
  throw Error(kind, std::move(message), std::move(parameter));
}

namespace detail {

void ThrowFormatted(ErrorKind kind, fmt::string_view format, fmt::format_args args) {
  throw Error(kind, fmt::vformat(format, args));
}

void ThrowArgument(ErrorKind kind, std::string_view parameter, std::string_view message) {
  throw Error(kind, std::string(message), std::string(parameter));
}

}  // namespace detail
}  // namespace vuldo
