// The small primitives that enemy AI, creature spells, player attacks and door bashing share: the rules'
// generator, the integer geometry of the classic enemy AI, and the narrow view of the world that the rules
// query.
//
// All of it is single-threaded integer code; nothing here touches files, scenes or clocks.
#pragma once

#include <array>
#include <cstdint>

#include "base/geometry/point2.h"
#include "base/random/rpg_rng.h"

namespace vuldo {

// The deterministic generator of the playable rules. Owners (actor runtimes, the map) copy its `State` and
// `ConsumptionCount` into their saved state after each update and write them back on restore.
using VuldoRuntimeRng = VuldoRpgRngV01;

// The classic AI's geometry, in classic world units with 32-bit two's-complement wrap.
struct VuldoOriginalAiMath {
  using Table = std::array<std::int32_t, 512>;

  // max(dx, dy) + min(dx, dy) / 4 of the absolute differences.
  static std::int32_t ApproximateDistance(VuldoPoint2 a, VuldoPoint2 b);
  // The approximate distance of the point from the origin.
  static std::int32_t AbsoluteCoordinateMetric(VuldoPoint2 point);
  // Units moved in one pursuit step: 20..39.
  static constexpr std::int32_t StoredMovementStep(std::uint8_t speed_raw) {
    return ((speed_raw * 5) >> 6) + 20;
  }
  // 0..511, piecewise linear per octant: 0 along +Y, 127 along +X, 255 along -Y, 384 along -X. A point seen
  // from itself is heading 0.
  static std::int32_t Heading(VuldoPoint2 source, VuldoPoint2 target);
  // A step along a heading (taken modulo 512) through the Q15 tables. The positive extreme is 32767, so a
  // step toward +X or +Y comes out one unit short where one toward -X or -Y does not.
  static VuldoPoint2 Displacement(std::int32_t heading, std::int32_t step);

  // Q15 of sin (or cos) of 2 pi i / 512 for i = 0..511.
  static Table BuildQ15Table(bool sine);
  // 32767 at or above 0.999999999, -32768 at or below its negative, else v * 32768 rounded half away from 0.
  static std::int32_t ToQ15(double value);

  static const Table& SinQ15();
  static const Table& CosQ15();
};

// What the rules ask of the world. The enemy AI asks, for each movement candidate, `Blocks`, then `IsDoor`
// for a blocked point, then `RequestDoorOpen` for a door; an implementation may answer `IsDoor` for the
// point of the last `Blocks` call.
class IVuldoRuntimeCollision {
 public:
  virtual ~IVuldoRuntimeCollision() = default;
  // An actor may not stand here: a wall, a closed door or another obstacle.
  virtual bool Blocks(VuldoPoint2 point) = 0;
  virtual bool IsDoor(VuldoPoint2 point) = 0;
  // Whether and when the door opens is the world's business; later `Blocks` answers tell.
  virtual void RequestDoorOpen(VuldoPoint2 point) = 0;
  // A spell or blow from `source` can reach `target`.
  virtual bool HasLineOfEffect(VuldoPoint2 source, VuldoPoint2 target) = 0;
};

// A world without obstacles, for a projectile that has already struck its target.
class VuldoOpenCollision final : public IVuldoRuntimeCollision {
 public:
  bool Blocks(VuldoPoint2) override { return false; }
  bool IsDoor(VuldoPoint2) override { return false; }
  void RequestDoorOpen(VuldoPoint2) override {}
  bool HasLineOfEffect(VuldoPoint2, VuldoPoint2) override { return true; }
};

}  // namespace vuldo
