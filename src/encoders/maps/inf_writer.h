// Writes INF map companion files as plain text, one section a kind, lines ended by CR LF.
//
// The archive writer scrambles the text for GLOBAL.QDA; this writer gives the plain bytes of a loose file. It
// refuses, with an argument error, what the text cannot hold or would read back otherwise: a file name that
// is empty, holds white space, "#" or a byte outside printable ASCII, or begins with "*", "@" or "-"; a
// special key that its section does not bind; a negative light intensity; a key number below 1; a text line
// that is blank, holds a line break, or begins with "@", "+" or "*TEXT".
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vuldo {

struct InfCeilingToWrite {
  std::int32_t Height = 100;
  std::optional<std::int32_t> BoxScale;
  // Written only after a box scale.
  bool OutdoorDungeon = false;
};

struct InfTextureToWrite {
  std::string Filename;
  // "NAME #N": N images of a set file.
  std::optional<std::int32_t> SetCount;
  // Keys bound to this texture: "*BOXCAP:n" anywhere; on walls also "*BOXSIDE:n", "*MENU:n", "*DRYCHASM",
  // "*WETCHASM", "*LAVACHASM", "*LEVELUP", "*LEVELDOWN".
  std::vector<std::string> SpecialKeys;
  // Makes this texture the ceiling.
  std::optional<InfCeilingToWrite> Ceiling;
};

struct InfFlatToWrite {
  std::string Filename;
  bool MinusPrefix = false;
  std::optional<std::int32_t> ItemId;
  std::optional<std::int32_t> YOffset;
  std::optional<std::int32_t> LightIntensity;
  std::optional<std::int32_t> Properties;
};

struct InfTextBlockToWrite {
  std::int32_t TextId = 0;
  std::optional<std::int32_t> KeyId;
  // As they stand: "^" begins a riddle line, "~" a lore line; any other line is plain text.
  std::vector<std::string> Lines;
};

struct InfToWrite {
  std::vector<InfTextureToWrite> Floors;
  std::vector<InfTextureToWrite> Walls;
  std::vector<InfFlatToWrite> Flats;
  std::map<std::int32_t, std::string> Sounds;
  std::vector<InfTextBlockToWrite> Texts;
};

// The text of the file. An empty section is left out.
std::string WriteInf(const InfToWrite& inf);

}  // namespace vuldo
