// The painters of the catalog, one for each group of pictures; each is defined beside its drawings.
#pragma once

#include "sample/pictures/picture_catalog.h"

namespace vuldo {

// The starting dungeon's tile sets and tiles.
SamplePainting PaintDungeonTiles(SamplePaintInput& input);
// The starting dungeon's flats, and its water and lava.
SamplePainting PaintDungeonFlats(SamplePaintInput& input);
// The HUD bar, the compass bezel and its strip.
SamplePainting PaintHud(SamplePaintInput& input);

}  // namespace vuldo
