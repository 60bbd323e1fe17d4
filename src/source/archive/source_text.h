// The text rules of classic file names: white space and control characters of Unicode, and the comparison
// that ignores case by upper-casing.
#pragma once

#include <string>
#include <string_view>

namespace vuldo::SourceText {

// Without Unicode white space at either end.
std::string_view TrimWhiteSpace(std::string_view text);
// Holds a character of category Cc: U+0000 to U+001F or U+007F to U+009F.
bool HasControlCharacter(std::string_view text);
// The text upper-cased, the key of every lookup that ignores case.
std::string UpperKey(std::string_view text);
// Ordinal comparison of the upper-cased texts; a prefix sorts first.
bool LessIgnoringCase(std::string_view a, std::string_view b);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace vuldo::SourceText
