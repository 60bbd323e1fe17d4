// The way a walker takes across one level: the cells from a start to a goal, each an orthogonal step from
// the one before, over open ground and through doors, with the fewest steps. The development build's
// journeys walk it by input.
//
// A cell can be walked when it is not solid and is dry open ground or a door (which the walker opens on its
// way); water is left to swimmers. A way round the cells where flats stand (piles, chests, creatures at
// their start) is taken where there is one. The start cell is taken as it is: a player may stand in a cell
// that a fixed map calls closed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "maps/model/package.h"

namespace vuldo {

struct WalkCell {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // A door stands in the cell.
  bool Door = false;

  bool operator==(const WalkCell&) const = default;
};

// A cell where a walker found something that the map does not show in its way, and the frame it was found
// in. A creature moves on, so a way round keeps clear of the cell for a while only.
struct WalkMark {
  WalkCell Cell;
  int Frame = 0;
};

// The cells of the marks found fewer than `lifetime` frames before `now`, in the order found.
std::vector<WalkCell> FreshMarks(std::span<const WalkMark> marks, int now, int lifetime);

// The cells from `from` to `to`, both included; none when the goal cannot be reached or is not a cell that
// can be walked. The cells of `avoid` are not walked, as a walker that found something in one's way asks.
// Ties between equally short ways go the same way every time.
std::optional<std::vector<WalkCell>> FindWalkPath(const VuldoNormalizedMapPackage& package,
                                                  std::string_view level_id, WalkCell from, WalkCell to,
                                                  std::span<const WalkCell> avoid = {});

}  // namespace vuldo
