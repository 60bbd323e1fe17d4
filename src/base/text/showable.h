// Outside text made safe to show in a log line or on screen.
#pragma once

#include <string>
#include <string_view>

namespace vuldo {

// The text with each malformed UTF-8 sequence and each control character (line breaks and escapes
// included) replaced by U+FFFD, so that a hostile name can neither forge a log line nor move a terminal.
std::string ShowableText(std::string_view text);

}  // namespace vuldo
