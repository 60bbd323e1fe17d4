// TEMPLATE.DAT: the classic dialogue templates, as labelled sections of items.
//
// The file is code page 437 text. A section opens at a marker, a line whose whole content is "#", four digits
// and optional trailing white space, and runs to the next marker; text before the first marker belongs to no
// section. A body is split at every "&"; each piece has its runs of white space (line breaks and the no-break
// space included) made one space and its ends trimmed, and empty pieces are dropped. The digits as written
// are the section's label. The citizen catalog takes hexadecimal digits in its markers; the quest texts
// decimal ones.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

enum class VuldoTemplateMarkerDigits : std::uint8_t { Hexadecimal, Decimal };

struct VuldoTemplateSection {
  std::string Label;
  std::vector<std::string> Items;

  bool operator==(const VuldoTemplateSection&) const = default;
};

// The sections in file order, repeated labels kept.
struct VuldoTemplateSections {
  std::vector<VuldoTemplateSection> Sections;

  // The first section of the label (ordinal), or null.
  const VuldoTemplateSection* Find(std::string_view label) const;
  // The first label that occurs twice, if any.
  std::optional<std::string> RepeatedLabel() const;
};

// Parses decoded text.
VuldoTemplateSections ParseTemplateSections(std::string_view text, VuldoTemplateMarkerDigits digits);
// Decodes the file's bytes from code page 437, then parses them.
VuldoTemplateSections ParseTemplateFile(std::span<const std::uint8_t> bytes,
                                        VuldoTemplateMarkerDigits digits);

// Runs of white space made one space, both ends trimmed.
std::string NormalizeText(std::string_view text);

}  // namespace vuldo
