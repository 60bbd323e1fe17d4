// Strict parsing of numbers from text: the whole text, and nothing else.
//
// An integer is an optional '-' (for signed types) and decimal digits; a number is what `from_chars` reads in
// its general form ("-1.5", "2e-3", ".5"). No white space, no '+', no hexadecimal, and no "inf" or "nan". A
// value that does not fit the type gives nothing.
#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>

namespace vuldo {

template <std::integral T>
std::optional<T> TryParseInteger(std::string_view text) {
  if (text.empty() || (std::unsigned_integral<T> && text.front() == '-')) return std::nullopt;
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> TryParseDouble(std::string_view text);
std::optional<float> TryParseFloat(std::string_view text);

}  // namespace vuldo
