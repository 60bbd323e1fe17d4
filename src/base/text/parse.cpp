/*
 * Reads a float or double through one shared template that accepts a text only when all of it is a
 * finite number.
 */
#include "base/text/parse.h"

#include <cmath>

namespace vuldo {
namespace {

template <typename T>
std::optional<T> ParseFloating(std::string_view text) {
  if (text.empty()) return std::nullopt;
  T value{};
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // from_chars stops quietly at the x of "1.5x", and it reads "inf" without an error, hence the
  // two further tests.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> TryParseDouble(std::string_view text) { return ParseFloating<double>(text); }
std::optional<float> TryParseFloat(std::string_view text) { return ParseFloating<float>(text); }

}  // namespace vuldo
