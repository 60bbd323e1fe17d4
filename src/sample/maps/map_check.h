// The rules that every map of the sample world keeps, checked over the files as the steps made them.
//
// Each fault names the file, the level and the cell: "START.MIF level 0 (4, 23): <rule>". The rules are those
// that hold for every map: the header and the named INFs, whole layers, words that resolve to a texture or a
// flat, doors between open cells, no door's picture on a wall in sight but a building's way in, locked
// doors that show a door's picture, stairs with one way in, a plain start, lit flats within bounds, flats
// whose item number fits their picture, and keys with their one trigger. A wilderness template keeps the
// word rules under each climate INF ("WILD005.RMD with TWN.INF level 0 (x, y): <rule>") and an open, dry
// rim.
#pragma once

#include <string>
#include <vector>

#include "sample/file_set.h"
#include "sample/world_lists.h"

namespace vuldo {

// Every fault of every MIF and RMD file of `files`, in file order; empty when all rules hold.
std::vector<std::string> CheckSampleMaps(const SampleFileSet& files, const SampleWorldLists& world);

}  // namespace vuldo
