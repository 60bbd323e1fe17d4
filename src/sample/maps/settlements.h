// The settlements' maps: the climate INFs, the base maps and the block maps that the game lays on them.
//
// A block is a square of 20 × 20 cells with a rim of two road cells, so that blocks laid side by side make
// streets four cells wide. Inside stand two to five buildings in yards with hedges, trees and lamps; the
// family's building has its one door (houses two or three), each with an open cell of its own before it
// that joins the street. Rows of house fronts without doors line the rim, with lanes between them to the
// yards and the doors, so that every street runs between houses. No way into a block ends blind but at a
// door: a notch left between two fronts is walled up. Each design comes in four quarter turns, the letters
// A to D.
//
// A base's gates stand where two rows of blocks meet, so that the road in runs on down a street; where the
// blocks begin far inside the gate, the road in has house fronts of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "sample/file_set.h"
#include "sample/maps/dungeon_levels.h"
#include "sample/maps/map_grid.h"
#include "sample/maps/settlement_kit.h"
#include "sample/sample_random.h"

namespace vuldo {

// A settlement map's three layers.
struct SampleTownLevel {
  SampleMapLevel Layers;
  std::vector<std::uint16_t> Map2;

  SampleTownLevel(int width, int height)
      : Layers(width, height), Map2(static_cast<std::size_t>(width * height), 0) {}
  std::uint16_t& Map2At(int x, int y) { return Map2[static_cast<std::size_t>(y * Layers.Width + x)]; }
};

// One design of a family, in its first turn. Invalid data "SAMPLE_DATA_INVALID:..." when no draw of a
// hundred gives a block whose doors all join the street.
SampleTownLevel DrawSampleBlock(SampleRandom& random, SampleSettlement::BlockKind kind);

// The block turned a quarter clockwise: the cell (x, y) goes to (19 - y, x), and an edge's facing with it.
SampleTownLevel TurnSampleBlock(const SampleTownLevel& block);

// A base map: its ring, gates, palace front, the ground between, and its reserved cells.
SampleTownLevel DrawSampleBase(SampleRandom& random, const SampleSettlement::BaseMap& base);

// The cell of start point 0 of a base: just inside its gate in column 0, which the game calls its east gate
// (the game's +X runs west).
SampleCell SampleBaseStart(const SampleSettlement::BaseMap& base);

// The base of `files` filled with their blocks, the families taken in turn over its free grid cells, as a
// MIF naming the settlement INF: a town as the game lays one out, to look at and to check.
std::vector<std::uint8_t> ComposeSampleTown(const SampleFileSet& files,
                                            const SampleSettlement::BaseMap& base);

}  // namespace vuldo
