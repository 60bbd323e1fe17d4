// Which wilderness windows to compile and prepare ahead of the player.
//
// From the player's movement the predictor keeps a cardinal traversal heading; from the player's place in
// the window it finds the nearest window shift line; from both it orders the neighbouring windows. Each frame
// of play the first five neighbours are queued for compiling and one window is named whose scene is prepared
// next. In a settlement the window that matters is the one behind the city gate nearest to the player.
//
// Directions are window-block steps: x grows to the east and y to the south. The arithmetic needs no scene;
// the shell hands in what it reads of the map. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry/point2.h"

namespace vuldo {

struct VuldoNormalizedMapPackage;

// A settlement-to-wilderness gate of the loaded settlement: its level and cell.
struct WildernessSettlementGateCell {
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;

  bool operator==(const WildernessSettlementGateCell&) const = default;
};

class WildernessPredictor {
 public:
  static constexpr std::int32_t WildernessOmnidirectionalPreloadRadius = 2;
  static constexpr std::int32_t WildernessImmediateRuntimePreparedRadius = 1;
  static constexpr std::int32_t WildernessPredictivePreparedDepth = 4;
  static constexpr std::int32_t WildernessRuntimePreparedCacheLimit = 1;
  static constexpr std::int32_t WildernessRuntimePreparationLeadVuldoUnits = 4096;
  // How many neighbours are queued for compiling each frame.
  static constexpr std::size_t QueuedCandidateCount = 5;

  // --- The arithmetic ---
  // The ordered offsets around a window for a preferred direction and a heading: radius 2, and with a
  // heading also 3 and 4 steps along it.
  static std::vector<VuldoPoint2> BuildWildernessPreloadOffsets(VuldoPoint2 preferred, VuldoPoint2 heading);
  // The same, from the table built once; an argument-out-of-range error naming "preferredDirection" or
  // "traversalHeading" for a vector that is neither zero nor one cardinal step.
  static std::span<const VuldoPoint2> WildernessPreloadOffsets(VuldoPoint2 preferred, VuldoPoint2 heading);
  // 0 zero, 1 west, 2 east, 3 north, 4 south.
  static std::int32_t WildernessPreloadDirectionIndex(VuldoPoint2 direction, std::string_view parameter);
  // The direction of the nearest shift line closer than 4096 units, zero otherwise; earlier of west, east,
  // north, south wins a tie.
  static VuldoPoint2 PreferredWildernessRuntimeDirection(VuldoPoint2 position);
  // The heading itself when it is one cardinal step, else the direction from the position.
  static VuldoPoint2 PreferredWildernessRuntimeDirection(VuldoPoint2 position, VuldoPoint2 heading);
  // "N", "E", "S", "W"; an argument error naming "boundarySide" for any other text.
  static VuldoPoint2 WildernessBoundaryDirection(std::string_view side);
  // The window map id of the blocks moved by the offset, none off the grid.
  static std::optional<std::string> TryResolveWildernessNeighborMapId(std::string_view location_id,
                                                                      std::int32_t block_x,
                                                                      std::int32_t block_y,
                                                                      VuldoPoint2 offset);
  // The window behind the gate nearest to the player's position (taxicab in cells; ties to the smaller y,
  // then x), for a settlement package and its location; none without gates.
  static std::optional<std::string> SettlementGateWindowMapId(
      const VuldoNormalizedMapPackage& settlement, std::string_view location_id,
      std::span<const WildernessSettlementGateCell> gates, VuldoPoint2 position);

  // --- The traversal heading ---
  // Updates the heading from a movement sample in a window map; a map that is no window changes nothing and
  // gives zero.
  VuldoPoint2 ObserveWildernessTraversalHeading(std::string_view map_id, VuldoPoint2 position);
  // After a gate entry or a window shift: the heading and a fresh sample.
  void Seed(VuldoPoint2 heading, std::string_view map_id, VuldoPoint2 position);
  VuldoPoint2 Heading() const { return heading_; }

  // The one window whose scene should be prepared next, for a player at `position` in window `map_id`:
  // the neighbours within one block, or along the heading up to four, in the order of the offsets.
  std::vector<std::string> PredictInWindow(std::string_view map_id, VuldoPoint2 position);
  // The offsets' first five neighbours on the grid, first offset first.
  std::vector<std::string> PrewarmCandidates(std::string_view map_id, VuldoPoint2 position);

  // The preferred window's cached selection, keyed by map, player cell and heading.
  struct Selection {
    std::string SourceMapId;
    std::int32_t CellX = INT32_MIN;
    std::int32_t CellY = INT32_MIN;
    VuldoPoint2 Heading;
    std::string TargetMapId;
  };
  // The cached target for the key, or none.
  std::optional<std::string> CachedSelection(std::string_view map_id, VuldoPoint2 position,
                                             VuldoPoint2 heading) const;
  void StoreSelection(std::string_view map_id, VuldoPoint2 position, VuldoPoint2 heading, std::string target);
  // The settlement's gate list, kept while the map does not change.
  const std::vector<WildernessSettlementGateCell>* CachedGates(std::string_view map_id) const;
  void StoreGates(std::string_view map_id, std::vector<WildernessSettlementGateCell> gates);

  // Heading zero, no sample, no cached selection or gates.
  void ResetForSession();

 private:
  VuldoPoint2 heading_;
  std::string sample_map_id_;
  VuldoPoint2 sample_point_;
  bool sample_valid_ = false;
  Selection selection_;
  std::string gates_map_id_;
  std::vector<WildernessSettlementGateCell> gates_;
};

}  // namespace vuldo
