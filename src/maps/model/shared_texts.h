// One copy of each text that a package's many records repeat: the level, cell, region and binding ids, the
// kinds, words and states of its cells, edges, floors, walls and collisions, and the cells that the automap
// lists. A window holds some 80,000 such records, most of which name their level and a cell or two; after
// this each of those texts is held once.
// Those texts and the records' own ids, of edges, surfaces and collisions, lie in one block for the package,
// which goes back to the system whole when the package goes. The surfaces that hold the same flags share
// one list of them. The records' characters, and so their JSON, stay as they were.
#pragma once

#include "maps/model/package.h"

namespace vuldo {

void ShareRepeatedTexts(VuldoNormalizedMapPackage& package);

}  // namespace vuldo
