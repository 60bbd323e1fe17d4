// Enumeration names in both directions.
//
// An enumeration lists its names once, after its declaration, in the namespace that declares it:
//
//   enum class VuldoMusicOutputModeV01 : std::int32_t { Pcm = 0, Midi = 1 };
//   VULDO_ENUM(VuldoMusicOutputModeV01, Pcm, Midi)
//
// There is no limit on the number of names. A name that is listed twice fails to compile; a value that is not
// listed has no name, and parsing never produces it.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vuldo {

enum class NameMatch : std::uint8_t { Exact, IgnoreCase };

namespace detail {

// The index of `name` among `names`, or the size when it is not there.
std::size_t FindName(std::span<const std::string_view> names, std::string_view name, NameMatch match);

template <typename Enum, std::size_t N>
struct EnumTable {
  std::array<Enum, N> Values;
  std::array<std::string_view, N> Names;
  bool Dense;  // the values are 0, 1, 2 ... in order, so a value is its own index
};

// Splits the stringized list "A, B, C" into its names.
template <typename Enum, std::size_t N>
constexpr EnumTable<Enum, N> MakeEnumTable(std::string_view list, const Enum (&values)[N]) {
  EnumTable<Enum, N> table{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < N; ++i) {
    while (list[start] == ' ') ++start;
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    std::size_t last = end;
    while (last > start && list[last - 1] == ' ') --last;
    table.Values[i] = values[i];
    table.Names[i] = list.substr(start, last - start);
    start = end + 1;
  }
  table.Dense = true;
  for (std::size_t i = 0; i < N; ++i) {
    if (!std::cmp_equal(+static_cast<std::underlying_type_t<Enum>>(values[i]), i)) table.Dense = false;
    for (std::size_t j = 0; j < i; ++j)
      if (table.Names[j] == table.Names[i]) throw "an enumeration name is listed twice";
  }
  return table;
}

}  // namespace detail

#define VULDO_ENUM(Type, ...)                                                \
  [[maybe_unused]] constexpr auto VuldoEnumTable(const Type*) {              \
    using enum Type;                                                         \
    constexpr Type vuldo_values[] = {__VA_ARGS__};                           \
    return ::vuldo::detail::MakeEnumTable<Type>(#__VA_ARGS__, vuldo_values); \
  }

template <typename Enum>
concept NamedEnum = std::is_enum_v<Enum> && requires {
  VuldoEnumTable(static_cast<const Enum*>(nullptr));
};

template <NamedEnum Enum>
inline constexpr auto kEnumTable = VuldoEnumTable(static_cast<const Enum*>(nullptr));

// The listed values and their names, in the order of the list.
template <NamedEnum Enum>
constexpr std::span<const Enum> EnumValues() {
  return kEnumTable<Enum>.Values;
}
template <NamedEnum Enum>
constexpr std::span<const std::string_view> EnumNames() {
  return kEnumTable<Enum>.Names;
}

// The name of `value`, or an empty view when it is not listed.
template <NamedEnum Enum>
constexpr std::string_view EnumName(Enum value) {
  const auto& table = kEnumTable<Enum>;
  if (table.Dense) {
    const auto index = +static_cast<std::underlying_type_t<Enum>>(value);  // + widens a char
    if (std::cmp_greater_equal(index, 0) && std::cmp_less(index, table.Names.size()))
      return table.Names[static_cast<std::size_t>(index)];
    return {};
  }
  for (std::size_t i = 0; i < table.Values.size(); ++i)
    if (table.Values[i] == value) return table.Names[i];
  return {};
}

template <NamedEnum Enum>
constexpr bool IsListed(Enum value) {
  return !EnumName(value).empty();
}

// The name, or the decimal number of a value that is not listed: for messages.
template <NamedEnum Enum>
std::string EnumToString(Enum value) {
  const std::string_view name = EnumName(value);
  if (!name.empty()) return std::string(name);
  using Underlying = std::underlying_type_t<Enum>;
  if constexpr (std::is_signed_v<Underlying>) {
    return std::to_string(static_cast<std::int64_t>(static_cast<Underlying>(value)));
  } else {
    return std::to_string(static_cast<std::uint64_t>(static_cast<Underlying>(value)));
  }
}

// The value of a listed name; ignoring case means as EqualsIgnoreCase of base/text/case.h does.
template <NamedEnum Enum>
std::optional<Enum> TryParseEnum(std::string_view name, NameMatch match = NameMatch::Exact) {
  const auto& table = kEnumTable<Enum>;
  const std::size_t index = detail::FindName(table.Names, name, match);
  if (index == table.Names.size()) return std::nullopt;
  return table.Values[index];
}

// The listed value whose number is `number`; nothing for any other number, so that an outside number never
// becomes a value that the code does not know.
template <NamedEnum Enum, std::integral Number>
constexpr std::optional<Enum> TryEnumFromNumber(Number number) {
  const auto& table = kEnumTable<Enum>;
  if (table.Dense) {
    if (std::cmp_greater_equal(number, 0) && std::cmp_less(number, table.Values.size()))
      return table.Values[static_cast<std::size_t>(number)];
    return std::nullopt;
  }
  for (const Enum value : table.Values) {
    if (std::cmp_equal(+static_cast<std::underlying_type_t<Enum>>(value), number)) return value;
  }
  return std::nullopt;
}

}  // namespace vuldo
