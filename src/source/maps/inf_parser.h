// The INF reader: one map companion file, already read into a blob, into an InfMetadata.
//
// The format is plain text in sections opened by a line "@NAME": @FLOORS and @WALLS list texture lines (a
// file name, "NAME #N" for N images of a set) and directives ("*CEILING h scale outdoor", "*BOXCAP n",
// "*BOXSIDE n",
// "*MENU n", "*DRYCHASM", "*WETCHASM", "*LAVACHASM", "*LEVELUP", "*LEVELDOWN") that bind special texture keys
// to the next texture line; @FLATS lists flats ("-NAME Y:n S:n F:n", each after an optional "*ITEM n");
// @SOUND lists "NAME n"; @TEXT holds "*TEXT n" blocks with key ("+n"), riddle ("^") and lore ("~" or plain)
// lines. There is no comment syntax: every non-blank line is data of its section. Lines before the first
// section belong to @FLOORS.
//
// A blob whose source is GLOBAL.QDA is unscrambled with the archive's INF key first
// (source/archive/inf_key.h). Failures are invalid-data errors that name the file: a malformed, unknown,
// duplicate or negative flat modifier, a malformed or duplicate key definition or one outside a text block,
// and a texture table past 65,536 entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "source/archive/inf_key.h"
#include "source/archive/source_file.h"
#include "source/maps/inf_metadata.h"

namespace vuldo::InfParser {

// The most voxel texture entries an INF may declare.
inline constexpr std::int32_t MaxVoxelTextureEntries = 65536;

// `filename` is only stored and quoted in messages: the INF's relative path or the name a MIF level refers
// to. `key` serves only for a blob of the archive.
InfMetadata Parse(std::string_view filename, const VuldoFileBlob& blob, const VuldoInfKey& key);

}  // namespace vuldo::InfParser
