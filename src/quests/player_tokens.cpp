/*
 * Fills the name tokens of a quest text in two passes, the full name before the first name.
 */
#include "quests/player_tokens.h"

#include "base/text/strings.h"

namespace vuldo {

std::string ResolvePlayerTokens(std::string_view text, std::string_view player_full_name) {
  const std::string_view trimmed = Trim(player_full_name);
  const std::string_view name = trimmed.empty() ? std::string_view("Champion") : trimmed;
  // A one-word name is its own first name.
  const std::string_view first = name.substr(0, name.find(' '));
  return ReplaceAll(ReplaceAll(text, "%pcn", name), "%pcf", first);
}

}  // namespace vuldo
