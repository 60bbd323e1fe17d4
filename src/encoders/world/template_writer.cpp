/*
 * Builds the text section by section, checking each label and item just before it is added; a
 * refusal throws, so no partial text is returned.
 */
#include "encoders/world/template_writer.h"

#include <algorithm>
#include <set>

#include <fmt/core.h>

#include "base/error.h"

namespace vuldo {
namespace {

bool IsLabel(const std::string& label) {
  return label.size() == 4 &&
         std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "&" and "#" are refused anywhere in an item, as they mark separators and labels.
bool IsItem(const std::string& item) {
  return !item.empty() && std::all_of(item.begin(), item.end(),
                                      [](char c) { return c >= 0x20 && c <= 0x7E && c != '&' && c != '#'; });
}

}  // namespace

std::string WriteTemplateDat(std::span<const TemplateSectionToWrite> sections) {
  std::set<std::string> labels;
  std::string text;
  for (const TemplateSectionToWrite& section : sections) {
    // `insert` reports false for a label already in the set, which catches repeats even when they
    // are not adjacent.
    RequireArgument(IsLabel(section.Label) && labels.insert(section.Label).second, "sections",
                    "TEMPLATE_LABEL_INVALID:" + section.Label);
    RequireArgument(!section.Items.empty(), "sections", "TEMPLATE_SECTION_EMPTY:" + section.Label);
    text += "#" + section.Label + "\r\n";
    for (std::size_t i = 0; i < section.Items.size(); ++i) {
      RequireArgument(IsItem(section.Items[i]), "sections",
                      fmt::format("TEMPLATE_ITEM_INVALID:{}:{}", section.Label, i));
      // Written before every item but the first, so a section never ends in a separator.
      if (i > 0) text += "&\r\n";
      text += section.Items[i] + "\r\n";
    }
  }
  return text;
}

}  // namespace vuldo
