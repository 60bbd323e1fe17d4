/*
 * Linear name search behind TryParseEnum.
 */
#include "base/containers/enum_names.h"

#include "base/text/case.h"

namespace vuldo::detail {

std::size_t FindName(std::span<const std::string_view> names, std::string_view name, NameMatch match) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Names that differ only in case pass MakeEnumTable's duplicate check, so with IgnoreCase the
    // first listed wins.
    if (match == NameMatch::Exact ? names[i] == name : EqualsIgnoreCase(names[i], name)) return i;
  }
  return names.size();
}

}  // namespace vuldo::detail
