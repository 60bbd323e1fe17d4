// Writes TEMPLATE.DAT: the dialogue templates, one section a label.
//
// A section is a line "#" and its four-digit label, then its items, each on lines of its own, with a line
// "&" between two items. Lines end in CR LF. The same sections give the same bytes.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace vuldo {

struct TemplateSectionToWrite {
  std::string Label;
  std::vector<std::string> Items;
};

// Argument errors "TEMPLATE_LABEL_INVALID:<label>" for a label that is not four digits or repeats one
// before it, "TEMPLATE_SECTION_EMPTY:<label>" for a section without items, and
// "TEMPLATE_ITEM_INVALID:<label>:<item>" for an item that is empty or holds "&", "#", a line break or a byte
// outside printable ASCII, which would read back as another text.
std::string WriteTemplateDat(std::span<const TemplateSectionToWrite> sections);

}  // namespace vuldo
