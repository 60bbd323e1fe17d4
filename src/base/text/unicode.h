// Unicode character classes and simple case mappings of single code points, free of the locale.
//
// Letters are the general categories L*, digits the decimal digits (Nd) of every script, white space the
// Unicode White_Space property (blank, tab, line breaks, no-break space, the typographic spaces ...). Case
// mappings are the simple one-to-one mappings of the Unicode database, except that no character outside ASCII
// maps onto an ASCII letter: dotless i, long s, the Kelvin sign and dotted capital I keep their case.
#pragma once

namespace vuldo {

bool IsLetter(char32_t code_point);
bool IsDecimalDigit(char32_t code_point);
bool IsWhiteSpace(char32_t code_point);
inline bool IsLetterOrDigit(char32_t code_point) {
  return IsLetter(code_point) || IsDecimalDigit(code_point);
}
// The control characters (Cc): U+0000 to U+001F and U+007F to U+009F.
constexpr bool IsControl(char32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
}

char32_t ToUpper(char32_t code_point);
char32_t ToLower(char32_t code_point);

constexpr bool IsAsciiDigit(char32_t code_point) { return code_point >= '0' && code_point <= '9'; }
constexpr char32_t ToUpperAscii(char32_t code_point) {
  return code_point >= 'a' && code_point <= 'z' ? code_point - 32 : code_point;
}
constexpr char32_t ToLowerAscii(char32_t code_point) {
  return code_point >= 'A' && code_point <= 'Z' ? code_point + 32 : code_point;
}

}  // namespace vuldo
