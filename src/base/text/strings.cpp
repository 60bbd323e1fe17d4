/*
 * Trims, splits and replaces over views of the caller's text. The two offset finders decode whole
 * UTF-8 code points from either end, and `IsBlank` and the trims work from their offsets. Both
 * forms of `Split` run one template, which trims a piece before it decides whether to drop it as
 * empty.
 */
#include "base/text/strings.h"

#include "base/error.h"
#include "base/text/unicode.h"
#include "base/text/utf.h"

namespace vuldo {
namespace {

// The byte offset after the leading white space.
std::size_t LeadingSpaceEnd(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size()) {
    std::size_t next = position;
    if (!IsWhiteSpace(NextCodePoint(text, next))) break;
    position = next;
  }
  return position;
}

// The byte offset where the trailing white space begins.
std::size_t TrailingSpaceStart(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    // The decoder only reads forwards, so this steps back to a possible lead byte, at most four
    // bytes before `end`.
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t next = start;
    // A decode that stops short of `end` means that stray bytes follow the character. For a space
    // and then a lone 0x80 the space is decoded, but the trim must stop, or the stray byte would
    // go with it.
    if (!IsWhiteSpace(NextCodePoint(text, next)) || next != end) break;
    end = start;
  }
  return end;
}

template <typename Separator>
std::vector<std::string_view> SplitBy(std::string_view text, Separator separator, std::size_t separator_size,
                                      SplitOptions options) {
  const auto has = [options](SplitOptions option) {
    return (static_cast<std::uint8_t>(options) & static_cast<std::uint8_t>(option)) != 0;
  };
  const bool remove_empty = has(SplitOptions::RemoveEmpty);
  const bool trim = has(SplitOptions::TrimEntries);
  std::vector<std::string_view> pieces;
  const auto add = [&](std::string_view piece) {
    if (trim) piece = Trim(piece);
    if (!remove_empty || !piece.empty()) pieces.push_back(piece);
  };
  // `find` matches an empty separator at `start` itself, so the loop below would never move on.
  if (separator_size == 0) {
    add(text);
    return pieces;
  }
  std::size_t start = 0;
  for (std::size_t found; (found = text.find(separator, start)) != text.npos;
       start = found + separator_size) {
    add(text.substr(start, found - start));
  }
  // What follows the last separator is a piece even when empty: without options "a," gives "a" and
  // "".
  add(text.substr(start));
  return pieces;
}

}  // namespace

bool IsBlank(std::string_view text) { return LeadingSpaceEnd(text) == text.size(); }

std::string_view Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }
std::string_view TrimStart(std::string_view text) { return text.substr(LeadingSpaceEnd(text)); }
std::string_view TrimEnd(std::string_view text) { return text.substr(0, TrailingSpaceStart(text)); }

std::vector<std::string_view> Split(std::string_view text, char separator, SplitOptions options) {
  return SplitBy(text, separator, 1, options);
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separator, SplitOptions options) {
  return SplitBy(text, separator, separator.size(), options);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  RequireArgument(!from.empty(), "from", "REPLACED_TEXT_EMPTY");
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  // The search goes on in the source text after each match, so a `to` that contains `from` is not
  // replaced again. With "aa" replaced by "b", "aaa" gives "ba".
  for (std::size_t found; (found = text.find(from, start)) != text.npos; start = found + from.size()) {
    out.append(text.substr(start, found - start)).append(to);
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace vuldo
