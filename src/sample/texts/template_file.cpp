/*
 * Checks sections of text and hands them on for TEMPLATE.DAT. WriteTemplateFile tests a section's
 * label, then that it has items, then the items themselves, and calls WriteTemplateDat only after
 * the last section has passed. The first broken rule throws, so a partly valid set yields no
 * output.
 */
#include "sample/texts/template_file.h"

#include <algorithm>
#include <set>
#include <vector>

#include <fmt/core.h>

#include "base/error.h"
#include "encoders/world/template_writer.h"

namespace vuldo {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

[[noreturn]] void Fail(const std::string& label, std::size_t item, std::string_view rule) {
  Throw(ErrorKind::InvalidData, fmt::format("SAMPLE_TEMPLATE_INVALID:{}:{}: {}", label, item, rule));
}

void CheckItem(const SampleTemplateSection& section, std::size_t index) {
  const std::string& item = section.Items[index];
  if (item.empty()) Fail(section.Label, index, "an empty item");
  for (std::size_t i = 0; i < item.size(); ++i) {
    const char c = item[i];
    if (c == '&' || c == '#') Fail(section.Label, index, fmt::format("holds \"{}\"", c));
    // Where char is signed, a byte above 0x7F is negative and fails the first test; where it is
    // unsigned, it fails the second. Line breaks fail too.
    if (c < 0x20 || c > 0x7E) Fail(section.Label, index, "holds a character outside printable ASCII");
    if (c != '%') continue;
    // The name is the longest run of letters: "%abc" is looked up as "abc", never as "ab" with a
    // letter after it.
    std::size_t end = i + 1;
    while (end < item.size() && IsLetter(item[end])) ++end;
    std::string token = item.substr(i + 1, end - i - 1);
    // The digit belongs to the token only after a lone "g"; the run of letters stopped before it,
    // so a letter behind it needs its own test.
    if (token == "g" && end < item.size() && (item[end] == '2' || item[end] == '3')) {
      token += item[end++];
      if (end < item.size() && IsLetter(item[end])) Fail(section.Label, index, "a letter follows a token");
    }
    if (token.empty()) Fail(section.Label, index, "a bare \"%\"");
    if (std::find(section.Tokens.begin(), section.Tokens.end(), token) == section.Tokens.end())
      Fail(section.Label, index, fmt::format("the token %{} is not allowed here", token));
    // The loop's own step then lands on the first character after the token.
    i = end - 1;
  }
}

}  // namespace

// A section without items passes here; WriteTemplateFile refuses it separately.
void CheckSampleTemplateItems(const SampleTemplateSection& section) {
  for (std::size_t i = 0; i < section.Items.size(); ++i) CheckItem(section, i);
}

std::string WriteTemplateFile(std::span<const SampleTemplateSection> sections) {
  std::set<std::string> labels;
  std::vector<TemplateSectionToWrite> written;
  for (const SampleTemplateSection& section : sections) {
    const bool digits = section.Label.size() == 4 && std::all_of(section.Label.begin(), section.Label.end(),
                                                                 [](char c) { return c >= '0' && c <= '9'; });
    RequireData(digits, "SAMPLE_TEMPLATE_INVALID:{}: a label is four digits", section.Label);
    RequireData(labels.insert(section.Label).second, "SAMPLE_TEMPLATE_INVALID:{}: given twice",
                section.Label);
    RequireData(!section.Items.empty(), "SAMPLE_TEMPLATE_INVALID:{}: no items", section.Label);
    CheckSampleTemplateItems(section);
    written.push_back({section.Label, section.Items});
  }
  return WriteTemplateDat(written);
}

}  // namespace vuldo
