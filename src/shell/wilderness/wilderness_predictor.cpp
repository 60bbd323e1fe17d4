/*
 * Turns the player's positions into an ordered list of neighbouring window ids. A query with a
 * window map id first updates the stored heading, then takes a preferred direction from that
 * heading or from the nearest shift line; the pair picks one of 25 precomputed offset lists, whose
 * entries become map ids. The direction and offset arithmetic is static and keeps no state of its
 * own beyond that table. The object holds the heading with its last sample, and two caches, a
 * selection and a gate list, which callers fill and look up themselves.
 */
#include "shell/wilderness/wilderness_predictor.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>

#include "base/error.h"
#include "maps/model/map_ids.h"
#include "maps/wilderness/gate_geometry.h"
#include "source/coordinate_bridge.h"

namespace vuldo {
namespace {

namespace wild = VuldoWildernessProductRuntimeV01;
using VuldoCoordinateBridgeV01::CanonicalCellCenterToVuldoUnits;
using VuldoCoordinateBridgeV01::VuldoUnitsToCell;

constexpr std::int32_t LowerLine = wild::OriginalWindowLowerCoordinate;
constexpr std::int32_t UpperLine = wild::OriginalWindowUpperCoordinate;

// The position in this array is the direction's index, and both dimensions of the offset table
// follow it. Reordering it changes what WildernessPreloadDirectionIndex returns.
constexpr std::array<VuldoPoint2, 5> Directions{{{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

std::int32_t Sign(std::int32_t value) { return (value > 0) - (value < 0); }

using OffsetTable = std::array<std::array<std::vector<VuldoPoint2>, 5>, 5>;

OffsetTable BuildWildernessPreloadOffsetCache() {
  OffsetTable table;
  for (std::size_t p = 0; p < Directions.size(); ++p)
    for (std::size_t h = 0; h < Directions.size(); ++h)
      table[p][h] = WildernessPredictor::BuildWildernessPreloadOffsets(Directions[p], Directions[h]);
  return table;
}

// Built on the first call and kept until the program ends, so the spans that
// WildernessPreloadOffsets hands out stay valid without a copy.
const OffsetTable& WildernessPreloadOffsetCache() {
  static const OffsetTable table = BuildWildernessPreloadOffsetCache();
  return table;
}

}  // namespace

// Collects the 24 blocks of the 5 by 5 square without its centre, adds two far steps when there is
// a heading, and sorts the 24 or 26 entries by one key.
std::vector<VuldoPoint2> WildernessPredictor::BuildWildernessPreloadOffsets(VuldoPoint2 preferred,
                                                                            VuldoPoint2 heading) {
  std::vector<VuldoPoint2> offsets;
  const auto add = [&offsets](VuldoPoint2 offset) {
    if (std::find(offsets.begin(), offsets.end(), offset) == offsets.end()) offsets.push_back(offset);
  };
  for (std::int32_t y = -WildernessOmnidirectionalPreloadRadius; y <= WildernessOmnidirectionalPreloadRadius;
       ++y)
    for (std::int32_t x = -WildernessOmnidirectionalPreloadRadius;
         x <= WildernessOmnidirectionalPreloadRadius; ++x)
      if (x != 0 || y != 0) add({x, y});
  if (heading != VuldoPoint2{}) {
    add({3 * heading.X, 3 * heading.Y});
    add({4 * heading.X, 4 * heading.Y});
  }
  // Smaller keys come first: the preferred step, then the nearer square ring, then the shorter
  // taxicab distance, then the offset lying further along the heading (the dot product is negated
  // for that), then y and x. With preferred and heading both {1, 0} the order begins {1, 0}, {0,
  // -1}, {0, 1}, {-1, 0}, {1, -1}. A zero preferred direction matches no offset, as the centre is
  // left out.
  const auto key = [preferred, heading](VuldoPoint2 o) {
    return std::make_tuple(o == preferred ? 0 : 1, std::max(std::abs(o.X), std::abs(o.Y)),
                           std::abs(o.X) + std::abs(o.Y), -(o.X * heading.X + o.Y * heading.Y), o.Y, o.X);
  };
  // The key ends in y and x, so two different offsets cannot compare equal and the order is fully
  // determined.
  std::stable_sort(offsets.begin(), offsets.end(),
                   [&key](VuldoPoint2 a, VuldoPoint2 b) { return key(a) < key(b); });
  return offsets;
}

std::int32_t WildernessPredictor::WildernessPreloadDirectionIndex(VuldoPoint2 direction,
                                                                  std::string_view parameter) {
  for (std::size_t i = 0; i < Directions.size(); ++i)
    if (Directions[i] == direction) return static_cast<std::int32_t>(i);
  // Reached only when no entry matched; the check raises the error, and the return below just
  // completes the function.
  RequireInRange(false, parameter);
  return 0;
}

std::span<const VuldoPoint2> WildernessPredictor::WildernessPreloadOffsets(VuldoPoint2 preferred,
                                                                           VuldoPoint2 heading) {
  // The preferred direction is the first table index and the heading the second, as in the
  // building loop; swapping them would return a list sorted for the wrong pair.
  const std::int32_t p = WildernessPreloadDirectionIndex(preferred, "preferredDirection");
  const std::int32_t h = WildernessPreloadDirectionIndex(heading, "traversalHeading");
  return WildernessPreloadOffsetCache()[static_cast<std::size_t>(p)][static_cast<std::size_t>(h)];
}

VuldoPoint2 WildernessPredictor::PreferredWildernessRuntimeDirection(VuldoPoint2 position) {
  // Starting at the lead distance means a line counts only when it is strictly closer than that.
  // At 1000 units from the west line and 500 from the north line, with the others further away,
  // west is taken first and then replaced by north, giving {0, -1}. A position beyond a line has a
  // negative distance, which also counts as close.
  std::int32_t best = WildernessRuntimePreparationLeadVuldoUnits;
  VuldoPoint2 direction;
  const auto consider = [&](std::int32_t distance, VuldoPoint2 candidate) {
    if (distance < best) {
      best = distance;
      direction = candidate;
    }
  };
  consider(position.X - LowerLine, {-1, 0});
  consider(UpperLine - position.X, {1, 0});
  consider(position.Y - LowerLine, {0, -1});
  consider(UpperLine - position.Y, {0, 1});
  return direction;
}

VuldoPoint2 WildernessPredictor::PreferredWildernessRuntimeDirection(VuldoPoint2 position,
                                                                     VuldoPoint2 heading) {
  // A zero heading sums to 0 and a diagonal one to 2, so both fall through to the choice by
  // position.
  if (std::abs(heading.X) + std::abs(heading.Y) == 1) return heading;
  return PreferredWildernessRuntimeDirection(position);
}

VuldoPoint2 WildernessPredictor::WildernessBoundaryDirection(std::string_view side) {
  if (side == "N") return {0, -1};
  if (side == "E") return {1, 0};
  if (side == "S") return {0, 1};
  if (side == "W") return {-1, 0};
  RequireArgument(false, "boundarySide");
  return {};
}

std::optional<std::string> WildernessPredictor::TryResolveWildernessNeighborMapId(
    std::string_view location_id, std::int32_t block_x, std::int32_t block_y, VuldoPoint2 offset) {
  const std::int32_t x = block_x + offset.X;
  const std::int32_t y = block_y + offset.Y;
  // Both ends of the grid are valid blocks. From block 0 an offset of -1 gives -1, and so no id.
  if (x < 0 || y < 0 || x > wild::MaxWindowBlock || y > wild::MaxWindowBlock) return std::nullopt;
  return wild::BuildMapId(location_id, x, y);
}

std::optional<std::string> WildernessPredictor::SettlementGateWindowMapId(
    const VuldoNormalizedMapPackage& settlement, std::string_view location_id,
    std::span<const WildernessSettlementGateCell> gates, VuldoPoint2 position) {
  if (gates.empty()) return std::nullopt;
  const std::int32_t px = VuldoUnitsToCell(position.X);
  const std::int32_t py = VuldoUnitsToCell(position.Y);
  const WildernessSettlementGateCell* nearest = nullptr;
  // Compared as a whole: distance first, then y, then x. The zero start value would beat every
  // real key, which is why the loop tests for a null nearest gate first.
  std::tuple<std::int32_t, std::int32_t, std::int32_t> best{};
  for (const WildernessSettlementGateCell& gate : gates) {
    const auto key = std::make_tuple(std::abs(gate.X - px) + std::abs(gate.Y - py), gate.Y, gate.X);
    if (nearest == nullptr || key < best) {
      nearest = &gate;
      best = key;
    }
  }
  const std::string side = wild::ResolveBoundarySide(settlement, nearest->LevelId, nearest->X, nearest->Y);
  // The cell one step inside the settlement from the gate. For a north gate at y 0 that is y 1,
  // since y grows to the south.
  std::int32_t inner_x = nearest->X;
  std::int32_t inner_y = nearest->Y;
  if (side == "N") ++inner_y;
  if (side == "E") --inner_x;
  if (side == "S") --inner_y;
  if (side == "W") ++inner_x;
  // The exit is projected from the centre of the inner cell, not from where the player stands, so
  // the result depends on the chosen gate alone.
  const VuldoMapPositionV01 inner{CanonicalCellCenterToVuldoUnits(inner_x),
                                  CanonicalCellCenterToVuldoUnits(inner_y)};
  const VuldoWildernessSettlementExitPlanV01 plan =
      wild::ProjectSettlementExitSourceState(side, nearest->X, nearest->Y, inner_x, inner_y, inner);
  return wild::BuildMapId(location_id, plan.WindowBlockX, plan.WindowBlockY);
}

VuldoPoint2 WildernessPredictor::ObserveWildernessTraversalHeading(std::string_view map_id,
                                                                   VuldoPoint2 position) {
  if (!wild::TryParseMapId(map_id)) return {};
  // Seed stores whatever vector it is given. One longer than a single step is replaced here by the
  // direction from the position, which may be zero, so the heading returned is zero or one
  // cardinal step, as the offset lookup demands.
  if (heading_ != VuldoPoint2{} && std::abs(heading_.X) + std::abs(heading_.Y) > 1)
    heading_ = PreferredWildernessRuntimeDirection(position, heading_);
  // A sample from another map cannot be compared with this position, so measuring starts again
  // here while the heading is kept.
  if (sample_map_id_ != map_id) {
    sample_map_id_ = std::string(map_id);
    sample_point_ = position;
    sample_valid_ = true;
    return heading_;
  }
  if (!sample_valid_) {
    sample_point_ = position;
    sample_valid_ = true;
    return heading_;
  }
  const std::int32_t dx = position.X - sample_point_.X;
  const std::int32_t dy = position.Y - sample_point_.Y;
  // The old sample stays in place below 32 units, so slow movement adds up: 20 units east changes
  // nothing, 15 more make 35 and set the heading to {1, 0}.
  if (std::abs(dx) + std::abs(dy) < 32) return heading_;
  sample_point_ = position;
  // The longer axis wins and a tie goes to x: a move of 20 by 20 gives {1, 0}. At least one
  // difference is nonzero here, so the result is one cardinal step.
  heading_ = std::abs(dx) < std::abs(dy) ? VuldoPoint2{0, Sign(dy)} : VuldoPoint2{Sign(dx), 0};
  return heading_;
}

// Storing the map id along with the position lets the next observation in that map measure from
// here instead of starting a new sample.
void WildernessPredictor::Seed(VuldoPoint2 heading, std::string_view map_id, VuldoPoint2 position) {
  heading_ = heading;
  sample_map_id_ = std::string(map_id);
  sample_point_ = position;
  sample_valid_ = true;
}

std::vector<std::string> WildernessPredictor::PredictInWindow(std::string_view map_id, VuldoPoint2 position) {
  std::vector<std::string> ids;
  const auto window = wild::TryParseMapId(map_id);
  if (!window) return ids;
  // This updates the stored heading, so it must come before the preferred direction is worked out.
  // A second query at the same position finds no further movement and gets the same heading.
  const VuldoPoint2 h = ObserveWildernessTraversalHeading(map_id, position);
  const VuldoPoint2 p = PreferredWildernessRuntimeDirection(position, h);
  for (VuldoPoint2 offset : WildernessPreloadOffsets(p, h)) {
    // The ring number doubles as the step count along the heading. With heading {1, 0}, offset {3,
    // 0} has a = 3 and equals three steps, so it stays; {2, 1} has a = 2, differs from {2, 0} and
    // is skipped as too far out.
    const std::int32_t a = std::max(std::abs(offset.X), std::abs(offset.Y));
    const bool along = h != VuldoPoint2{} && offset == VuldoPoint2{a * h.X, a * h.Y} &&
                       a <= WildernessPredictivePreparedDepth;
    if (a > WildernessImmediateRuntimePreparedRadius && !along) continue;
    const auto id =
        TryResolveWildernessNeighborMapId(window->LocationId, window->BlockX, window->BlockY, offset);
    if (!id || std::find(ids.begin(), ids.end(), *id) != ids.end()) continue;
    ids.push_back(*id);
    // With the limit at 1 the first neighbour on the grid ends the loop; offsets that fall off the
    // grid are passed over first.
    if (ids.size() >= static_cast<std::size_t>(WildernessRuntimePreparedCacheLimit)) break;
  }
  return ids;
}

std::vector<std::string> WildernessPredictor::PrewarmCandidates(std::string_view map_id,
                                                                VuldoPoint2 position) {
  std::vector<std::string> ids;
  const auto window = wild::TryParseMapId(map_id);
  if (!window) return ids;
  const VuldoPoint2 h = ObserveWildernessTraversalHeading(map_id, position);
  const VuldoPoint2 p = PreferredWildernessRuntimeDirection(position, h);
  const std::span<const VuldoPoint2> offsets = WildernessPreloadOffsets(p, h);
  // The cut to five comes before the grid test, so a window at the edge yields fewer ids. In block
  // 0, 0 with no heading and no near line, three of the five offsets fall off the grid.
  const std::size_t count = std::min(QueuedCandidateCount, offsets.size());
  for (std::size_t i = 0; i < count; ++i)
    if (auto id =
            TryResolveWildernessNeighborMapId(window->LocationId, window->BlockX, window->BlockY, offsets[i]))
      ids.push_back(std::move(*id));
  return ids;
}

std::optional<std::string> WildernessPredictor::CachedSelection(std::string_view map_id, VuldoPoint2 position,
                                                                VuldoPoint2 heading) const {
  // Positions are compared as cells, so moving within one cell keeps the selection, while a new
  // cell, map or heading misses.
  if (selection_.SourceMapId != map_id || selection_.CellX != VuldoUnitsToCell(position.X) ||
      selection_.CellY != VuldoUnitsToCell(position.Y) || selection_.Heading != heading)
    return std::nullopt;
  return selection_.TargetMapId;
}

void WildernessPredictor::StoreSelection(std::string_view map_id, VuldoPoint2 position, VuldoPoint2 heading,
                                         std::string target) {
  selection_.SourceMapId = std::string(map_id);
  selection_.CellX = VuldoUnitsToCell(position.X);
  selection_.CellY = VuldoUnitsToCell(position.Y);
  selection_.Heading = heading;
  selection_.TargetMapId = std::move(target);
}

const std::vector<WildernessSettlementGateCell>* WildernessPredictor::CachedGates(
    std::string_view map_id) const {
  // The empty id is refused because the stored id is also empty before the first store. A stored
  // empty list still returns a pointer, which tells "no gates" apart from "not looked up". The
  // pointer refers to the member itself, so a later StoreGates or reset changes what it shows.
  return !map_id.empty() && gates_map_id_ == map_id ? &gates_ : nullptr;
}

void WildernessPredictor::StoreGates(std::string_view map_id,
                                     std::vector<WildernessSettlementGateCell> gates) {
  gates_map_id_ = std::string(map_id);
  gates_ = std::move(gates);
}

void WildernessPredictor::ResetForSession() {
  heading_ = {};
  sample_map_id_.clear();
  sample_point_ = {};
  sample_valid_ = false;
  selection_ = {};
  gates_map_id_.clear();
  gates_.clear();
}

}  // namespace vuldo
