// Errors: the one exception family of the project.
//
// Every failure is an `Error` with a kind and a message. A message is an upper snake code, optionally
// followed by a colon and detail ("DIRECT_SOURCE_CRITICAL_FILE_MISSING:START.MIF"). Callers branch on the
// kind, on a family of kinds (`IsArgumentError`, `IsInputOutputError`) and on the message's code. Refusals
// that play can cause are results, not errors.
//
// The guards cost one branch when they pass and format their message only when they fail:
//
//   RequireArgument(minutes >= 0, "minutes");
//   RequireData(count <= kMaxEntries, "INF_TEXTURE_TABLE_TOO_LARGE:{}", file_name);
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/core.h>

namespace vuldo {

enum class ErrorKind : std::uint8_t {
  Argument,
  ArgumentNull,
  ArgumentOutOfRange,
  InvalidOperation,
  InvalidData,
  Format,
  Overflow,
  KeyNotFound,
  IndexOutOfRange,
  NotSupported,
  ObjectDisposed,
  Cancelled,
  Timeout,
  InputOutput,
  FileNotFound,
  DirectoryNotFound,
  PathTooLong,
  AccessDenied,
};

// The kind's stable name: "argument", "argument-null", "invalid-data", "input-output", "file-not-found" ...
std::string_view ErrorKindName(ErrorKind kind);

// Argument, argument-null and argument-out-of-range.
constexpr bool IsArgumentError(ErrorKind kind) {
  return kind == ErrorKind::Argument || kind == ErrorKind::ArgumentNull ||
         kind == ErrorKind::ArgumentOutOfRange;
}

// Input/output and the three kinds that refine it: file-not-found, directory-not-found and path-too-long.
constexpr bool IsInputOutputError(ErrorKind kind) {
  return kind == ErrorKind::InputOutput || kind == ErrorKind::FileNotFound ||
         kind == ErrorKind::DirectoryNotFound || kind == ErrorKind::PathTooLong;
}

class Error : public std::exception {
 public:
  Error(ErrorKind kind, std::string message, std::string parameter = {});

  ErrorKind Kind() const noexcept { return kind_; }
  const std::string& Message() const noexcept { return message_; }
  // The name of the argument at fault; empty for errors that are not about one argument.
  const std::string& Parameter() const noexcept { return parameter_; }
  // The error that led to this one, or null.
  const std::shared_ptr<const Error>& Inner() const noexcept { return inner_; }
  // Set by a file's validator when the file is readable but incompatible rather than damaged, so that its
  // backup must not be tried either.
  bool IncompatibleData() const noexcept { return incompatible_data_; }

  bool IsArgument() const noexcept { return IsArgumentError(kind_); }
  bool IsInputOutput() const noexcept { return IsInputOutputError(kind_); }

  Error& CausedBy(const Error& inner);
  Error& MarkIncompatibleData() noexcept;

  // The message alone, so that logs and tests read the code as it stands.
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  ErrorKind kind_;
  std::string message_;
  std::string parameter_;
  std::shared_ptr<const Error> inner_;
  bool incompatible_data_ = false;
};

[[noreturn]] void Throw(ErrorKind kind, std::string message, std::string parameter = {});

namespace detail {
[[noreturn, gnu::cold]] void ThrowFormatted(ErrorKind kind, fmt::string_view format, fmt::format_args args);
[[noreturn, gnu::cold]] void ThrowArgument(ErrorKind kind, std::string_view parameter,
                                           std::string_view message);
}  // namespace detail

// Throws an error of `kind` with the formatted message unless `ok`.
template <typename... Args>
inline void Require(bool ok, ErrorKind kind, fmt::format_string<Args...> message, Args&&... args) {
  if (ok) [[likely]]
    return;
  detail::ThrowFormatted(kind, message, fmt::make_format_args(args...));
}

template <typename... Args>
inline void RequireOperation(bool ok, fmt::format_string<Args...> message, Args&&... args) {
  if (ok) [[likely]]
    return;
  detail::ThrowFormatted(ErrorKind::InvalidOperation, message, fmt::make_format_args(args...));
}

template <typename... Args>
inline void RequireData(bool ok, fmt::format_string<Args...> message, Args&&... args) {
  if (ok) [[likely]]
    return;
  detail::ThrowFormatted(ErrorKind::InvalidData, message, fmt::make_format_args(args...));
}

// An argument error for `parameter` unless `ok`. The message defaults to "ARGUMENT_INVALID".
inline void RequireArgument(bool ok, std::string_view parameter,
                            std::string_view message = "ARGUMENT_INVALID") {
  if (ok) [[likely]]
    return;
  detail::ThrowArgument(ErrorKind::Argument, parameter, message);
}

// An argument-out-of-range error for `parameter` unless `ok`.
inline void RequireInRange(bool ok, std::string_view parameter,
                           std::string_view message = "ARGUMENT_OUT_OF_RANGE") {
  if (ok) [[likely]]
    return;
  detail::ThrowArgument(ErrorKind::ArgumentOutOfRange, parameter, message);
}

}  // namespace vuldo
