// The player's name in quest texts: "%pcn" is the full name and "%pcf" the first name.
#pragma once

#include <string>
#include <string_view>

namespace vuldo {

// Every "%pcn" becomes the trimmed full name ("Champion" when it is blank), then every "%pcf" the name's
// first space-separated word.
std::string ResolvePlayerTokens(std::string_view text, std::string_view player_full_name);

}  // namespace vuldo
