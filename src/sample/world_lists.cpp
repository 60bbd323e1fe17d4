/*
 * Looks a place up by scanning the list from the front, so the first entry matching both province
 * and slot wins.
 */
#include "sample/world_lists.h"

#include "base/error.h"

namespace vuldo {

const SamplePlace& SampleWorldLists::Place(int province, int slot) const {
  for (const SamplePlace& place : Places) {
    if (place.Province == province && place.Slot == slot) return place;
  }
  Throw(ErrorKind::KeyNotFound, fmt::format("SAMPLE_PLACE_MISSING:{}/{}", province, slot));
}

}  // namespace vuldo
