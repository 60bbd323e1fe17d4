// TEMPLATE.DAT: the citizens' and the quests' texts, as sections handed in by several steps.
//
// A section is a line "#" and four digits, then its items with "&" between them. The file is checked as it is
// written: no label twice, no item empty or holding "&", "#" or a "%" that opens no token, and no token that
// its section does not allow. A token is "%" and the letters that follow it (and the digit of "%g2" and
// "%g3"), so no letter may follow a token directly.
#pragma once

#include <span>
#include <string>

#include "sample/sample_context.h"

namespace vuldo {

// Invalid data "SAMPLE_TEMPLATE_INVALID:<label>: <rule>" or "SAMPLE_TEMPLATE_INVALID:<label>:<item>: <rule>"
// for the first fault, the item counted from 0.
std::string WriteTemplateFile(std::span<const SampleTemplateSection> sections);

// The same checks of one section's items, for texts written to other files by the same rules.
void CheckSampleTemplateItems(const SampleTemplateSection& section);

}  // namespace vuldo
