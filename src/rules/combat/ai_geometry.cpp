/*
 * Integer geometry on a circle of 512 headings, where 0 points along +Y and values grow towards
 * +X. Headings and distances come from wrapped coordinate differences, and a heading turns back
 * into a step through sine and cosine tables built on first use.
 */
#include "rules/combat/ai_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vuldo {
namespace {

// |v| without the undefined negation of the lowest int: the lowest int stays itself, as in 32-bit wrap.
std::int32_t WrappingAbs(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return static_cast<std::int32_t>(v < 0 ? 0u - u : u);
}

std::int32_t WrappingSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Larger side plus a quarter of the smaller, without a square root: 300 and 400 give 400 + 75 =
// 475.
std::int32_t Metric(std::int32_t dx, std::int32_t dy) {
  const auto ax = WrappingAbs(dx);
  const auto ay = WrappingAbs(dy);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::max(ax, ay)) +
                                   static_cast<std::uint32_t>(std::min(ax, ay) >> 2));
}

}  // namespace

std::int32_t VuldoOriginalAiMath::ApproximateDistance(VuldoPoint2 a, VuldoPoint2 b) {
  return Metric(WrappingSub(b.X, a.X), WrappingSub(b.Y, a.Y));
}

std::int32_t VuldoOriginalAiMath::AbsoluteCoordinateMetric(VuldoPoint2 point) {
  return Metric(point.X, point.Y);
}

std::int32_t VuldoOriginalAiMath::Heading(VuldoPoint2 source, VuldoPoint2 target) {
  const auto dx = WrappingSub(target.X, source.X);
  const auto dy = WrappingSub(target.Y, source.Y);
  // 64-bit products: ax * 64 may exceed 32 bits for far points.
  const std::int64_t ax = WrappingAbs(dx);
  const std::int64_t ay = WrappingAbs(dy);
  // Gives 0..127 within one quadrant, and the guarded divisor makes equal points yield 0.
  std::int64_t d =
      ax > ay ? 127 - (ay * 64) / std::max<std::int64_t>(ax, 1) : (ax * 64) / std::max<std::int64_t>(ay, 1);
  // The Y mirror must come before the X mirror: for (-10, -10), 64 becomes 191, then 320.
  if (dy < 0) d = 255 - d;
  if (dx < 0) d = 511 - d;
  return static_cast<std::int32_t>(d & 511);
}

VuldoPoint2 VuldoOriginalAiMath::Displacement(std::int32_t heading, std::int32_t step) {
  const auto h = static_cast<std::size_t>(heading & 511);
  const auto scale = [step](std::int32_t q15) {
    // The product wraps in 32 bits and the shift rounds down, so step 10 moves +9 in Y at heading
    // 0 (factor 32767) but -10 at heading 256 (factor -32768).
    const auto product =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(step) * static_cast<std::uint32_t>(q15));
    return static_cast<std::int32_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(product >> 15)));
  };
  return {scale(SinQ15()[h]), scale(CosQ15()[h])};
}

std::int32_t VuldoOriginalAiMath::ToQ15(double value) {
  // 1.0 would scale to 32768, one above the signed 16-bit range.
  if (value >= 0.999999999) return 32767;
  if (value <= -0.999999999) return -32768;
  return static_cast<std::int32_t>(std::round(value * 32768.0));
}

VuldoOriginalAiMath::Table VuldoOriginalAiMath::BuildQ15Table(bool sine) {
  Table table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const double turn = static_cast<double>(i) * std::numbers::pi;
    // Index i is i/512 of a full turn, so 128 is a quarter turn.
    const double angle = std::ldexp(turn + turn, -9);
    table[i] = ToQ15(sine ? std::sin(angle) : std::cos(angle));
  }
  return table;
}

const VuldoOriginalAiMath::Table& VuldoOriginalAiMath::SinQ15() {
  static const Table table = BuildQ15Table(true);
  return table;
}

const VuldoOriginalAiMath::Table& VuldoOriginalAiMath::CosQ15() {
  static const Table table = BuildQ15Table(false);
  return table;
}

}  // namespace vuldo
