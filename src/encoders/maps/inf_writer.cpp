#include "encoders/maps/inf_writer.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"

namespace vuldo {
namespace {

void RequireFileName(std::string_view name) {
  const bool printable =
      std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 127 && c != '#'; });
  RequireArgument(
      !name.empty() && printable && name.front() != '*' && name.front() != '@' && name.front() != '-',
      "Filename", "INF_FILENAME_INVALID");
}

// "*BOXSIDE:2" as its directive line "*BOXSIDE 2", if the section binds it.
std::string DirectiveOf(std::string_view key, bool wall) {
  static constexpr std::string_view kNumbered[] = {"*BOXCAP:", "*BOXSIDE:", "*MENU:"};
  static constexpr std::string_view kSingle[] = {"*DRYCHASM", "*WETCHASM", "*LAVACHASM", "*LEVELUP",
                                                 "*LEVELDOWN"};
  for (const std::string_view prefix : kNumbered) {
    if (!key.starts_with(prefix) || (!wall && prefix != "*BOXCAP:")) continue;
    const std::string_view number = key.substr(prefix.size());
    const bool digits =
        !number.empty() && number.size() <= 9 &&
        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    RequireArgument(digits, "SpecialKeys", "INF_SPECIAL_KEY_NUMBER_MISSING");
    return fmt::format("{} {}", prefix.substr(0, prefix.size() - 1), number);
  }
  const bool single = wall && std::find(std::begin(kSingle), std::end(kSingle), key) != std::end(kSingle);
  RequireArgument(single, "SpecialKeys", "INF_SPECIAL_KEY_NOT_IN_SECTION");
  return std::string(key);
}

void WriteLine(std::string& out, std::string_view line) {
  out.append(line);
  out.append("\r\n");
}

void WriteTextures(std::string& out, std::string_view section, const std::vector<InfTextureToWrite>& textures,
                   bool wall) {
  if (textures.empty()) return;
  WriteLine(out, section);
  for (const InfTextureToWrite& texture : textures) {
    RequireFileName(texture.Filename);
    for (const std::string& key : texture.SpecialKeys) WriteLine(out, DirectiveOf(key, wall));
    if (const auto& ceiling = texture.Ceiling) {
      RequireArgument(ceiling->BoxScale || !ceiling->OutdoorDungeon, "Ceiling", "INF_CEILING_SCALE_MISSING");
      std::string line = fmt::format("*CEILING {}", ceiling->Height);
      if (ceiling->BoxScale)
        line += fmt::format(" {} {}", *ceiling->BoxScale, ceiling->OutdoorDungeon ? 1 : 0);
      WriteLine(out, line);
    }
    WriteLine(out, texture.SetCount ? fmt::format("{} #{}", texture.Filename, *texture.SetCount)
                                    : texture.Filename);
  }
}

void WriteFlats(std::string& out, const std::vector<InfFlatToWrite>& flats) {
  if (flats.empty()) return;
  WriteLine(out, "@FLATS");
  for (const InfFlatToWrite& flat : flats) {
    RequireFileName(flat.Filename);
    RequireInRange(!flat.LightIntensity || *flat.LightIntensity >= 0, "LightIntensity",
                   "INF_LIGHT_INTENSITY_NEGATIVE");
    if (flat.ItemId) WriteLine(out, fmt::format("*ITEM {}", *flat.ItemId));
    std::string line = (flat.MinusPrefix ? "-" : "") + flat.Filename;
    if (flat.Properties) line += fmt::format(" F:{}", *flat.Properties);
    if (flat.LightIntensity) line += fmt::format(" S:{}", *flat.LightIntensity);
    if (flat.YOffset) line += fmt::format(" Y:{}", *flat.YOffset);
    WriteLine(out, line);
  }
}

void WriteSounds(std::string& out, const std::map<std::int32_t, std::string>& sounds) {
  if (sounds.empty()) return;
  WriteLine(out, "@SOUND");
  for (const auto& [number, name] : sounds) {
    RequireFileName(name);
    WriteLine(out, fmt::format("{} {}", name, number));
  }
}

void WriteTexts(std::string& out, const std::vector<InfTextBlockToWrite>& texts) {
  if (texts.empty()) return;
  WriteLine(out, "@TEXT");
  for (const InfTextBlockToWrite& block : texts) {
    RequireInRange(block.TextId >= 0, "TextId", "INF_TEXT_ID_NEGATIVE");
    RequireInRange(!block.KeyId || *block.KeyId >= 1, "KeyId", "INF_KEY_ID_INVALID");
    WriteLine(out, fmt::format("*TEXT {}", block.TextId));
    if (block.KeyId) WriteLine(out, fmt::format("+{}", *block.KeyId));
    for (const std::string& line : block.Lines) {
      const std::size_t first = line.find_first_not_of(" \t\v\f");
      const bool plain =
          first != std::string::npos && line.find_first_of("\r\n") == std::string::npos &&
          std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
      const std::string_view start = plain ? std::string_view(line).substr(first) : std::string_view();
      const bool structural =
          start.starts_with('@') || start.starts_with('+') ||
          (start.size() >= 5 && std::equal(start.begin(), start.begin() + 5, "*TEXT", [](char a, char b) {
             return (a >= 'a' && a <= 'z' ? a - 32 : a) == b;
           }));
      RequireArgument(plain && !structural, "Lines", "INF_TEXT_LINE_INVALID");
      WriteLine(out, line);
    }
  }
}

}  // namespace

std::string WriteInf(const InfToWrite& inf) {
  std::string out;
  WriteTextures(out, "@FLOORS", inf.Floors, false);
  WriteTextures(out, "@WALLS", inf.Walls, true);
  WriteFlats(out, inf.Flats);
  WriteSounds(out, inf.Sounds);
  WriteTexts(out, inf.Texts);
  return out;
}

}  // namespace vuldo
