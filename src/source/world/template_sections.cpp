/*
 * Cuts text into labelled sections in two passes. The first collects the markers with their start
 * and end as byte offsets; the second takes the text from one marker's end to the next one's start
 * as a body and splits it into items. Labels and items are copied into the result, so it does not
 * depend on the input text afterwards.
 */
#include "source/world/template_sections.h"

#include <unordered_set>

#include "base/text/unicode.h"
#include "base/text/utf.h"
#include "source/cp437.h"

namespace vuldo {
namespace {

bool IsMarkerDigit(char c, VuldoTemplateMarkerDigits digits) {
  if (c >= '0' && c <= '9') return true;
  return digits == VuldoTemplateMarkerDigits::Hexadecimal &&
         ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// Start is the offset of the "#", End the offset where the section's body begins, and Label the
// four digits without the "#".
struct Marker {
  std::size_t Start = 0;
  std::size_t End = 0;
  std::string Label;
};

// The marker that starts at the line start `p`, if any. Its trailing white space may cross line ends; the
// match ends at the last line feed of that run, or at the end of the text when the run reaches it.
std::optional<Marker> MarkerAt(std::string_view text, std::size_t p, VuldoTemplateMarkerDigits digits) {
  // Five bytes must remain, so the digit loop below cannot read past the text.
  if (p + 5 > text.size() || text[p] != '#') return std::nullopt;
  for (std::size_t i = 1; i <= 4; ++i)
    if (!IsMarkerDigit(text[p + i], digits)) return std::nullopt;
  std::size_t position = p + 5;
  // In "#0001", a blank, two line feeds, two blanks and "Hello", the run stops at offset 10 and
  // the last line feed is at 7, so the body starts there.
  std::optional<std::size_t> last_line_feed;
  while (position < text.size()) {
    std::size_t next = position;
    const char32_t c = NextCodePoint(text, next);
    if (!IsWhiteSpace(c)) break;
    if (c == '\n') last_line_feed = position;
    position = next;
  }
  // Other text follows on the marker's own line, as in "#0001 Hello", so this is no marker.
  if (position < text.size() && !last_line_feed) return std::nullopt;
  return Marker{p, position < text.size() ? *last_line_feed : text.size(),
                std::string(text.substr(p + 1, 4))};
}

std::vector<std::string> Items(std::string_view body) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    const std::size_t amp = body.find('&', start);
    // Normalized before the test for emptiness, so a piece of nothing but blanks is dropped too:
    // "a& &b" gives two items.
    std::string item = NormalizeText(body.substr(start, amp == std::string_view::npos ? amp : amp - start));
    if (!item.empty()) items.push_back(std::move(item));
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return items;
}

}  // namespace

// The pointer leads into Sections and holds only while that list is left unchanged.
const VuldoTemplateSection* VuldoTemplateSections::Find(std::string_view label) const {
  for (const VuldoTemplateSection& section : Sections)
    if (section.Label == label) return &section;
  return nullptr;
}

// Finds the label whose second occurrence comes earliest: the order A, B, B, A gives B.
std::optional<std::string> VuldoTemplateSections::RepeatedLabel() const {
  std::unordered_set<std::string> seen;
  for (const VuldoTemplateSection& section : Sections)
    if (!seen.insert(section.Label).second) return section.Label;
  return std::nullopt;
}

std::string NormalizeText(std::string_view text) {
  std::string out;
  bool pending_space = false;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t start = position;
    const char32_t c = NextCodePoint(text, position);
    if (IsWhiteSpace(c)) {
      // The space is held back until another character follows, so one at the end is never
      // written; while the output is still empty it is dropped.
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.append(text.substr(start, position - start));
  }
  return out;
}

VuldoTemplateSections ParseTemplateSections(std::string_view text, VuldoTemplateMarkerDigits digits) {
  std::vector<Marker> markers;
  std::size_t line = 0;
  while (line < text.size()) {
    if (auto marker = MarkerAt(text, line, digits)) {
      // End is usually a line feed, which the search below finds at once, so the line right after
      // it is tested next and a marker there is not missed.
      line = marker->End;
      markers.push_back(std::move(*marker));
      // A marker that reaches the end of the text still gets its section, with no items.
      if (line >= text.size()) break;
    }
    const std::size_t feed = text.find('\n', line);
    if (feed == std::string_view::npos) break;
    line = feed + 1;
  }
  VuldoTemplateSections sections;
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const std::size_t end = i + 1 < markers.size() ? markers[i + 1].Start : text.size();
    sections.Sections.push_back(
        {std::move(markers[i].Label), Items(text.substr(markers[i].End, end - markers[i].End))});
  }
  return sections;
}

VuldoTemplateSections ParseTemplateFile(std::span<const std::uint8_t> bytes,
                                        VuldoTemplateMarkerDigits digits) {
  return ParseTemplateSections(DecodeCp437(bytes), digits);
}

}  // namespace vuldo
