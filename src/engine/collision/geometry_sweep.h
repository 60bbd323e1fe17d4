// The sweep template of geometry.h; included from there only.
#pragma once

#include <cmath>

namespace vuldo::engine::geometry {

template <typename ContactOf>
std::optional<SweepHit> Sweep(const QueryShape& query, DVec3 motion, SweepRule rule, ContactOf&& contact) {
  const auto at = [&](double t) {
    QueryShape moved = query;
    moved.Center = query.Center + motion * t;
    return contact(moved);
  };
  const auto distance = [&](double t) { return at(t).Distance; };
  const Contact start = at(0.0);
  const double length = glm::length(motion);

  double level = 0.0;
  switch (rule) {
    case SweepRule::Move:
      level = std::min(start.Distance, 0.0) - kDeepening;
      break;
    case SweepRule::Query:
      if (start.Distance < 0.0) return SweepHit{0.0, true, start};
      level = 0.0;
      break;
    case SweepRule::Trigger:
      if (start.Distance < -kTouchDepth) return SweepHit{0.0, true, start};
      level = -kTouchDepth;
      break;
  }
  // Distances change no faster than the motion, so an obstacle farther than the motion is out of reach.
  if (start.Distance - length > level) return std::nullopt;

  // The lowest distance over the motion, by golden section on the convex distance.
  double low = 0.0;
  double high = 1.0;
  double lowest_time = 1.0;
  double lowest = distance(1.0);
  const bool reaches_at_end = rule == SweepRule::Query ? lowest <= level : lowest < level;
  if (!reaches_at_end) {
    constexpr double kRatio = 0.6180339887498949;
    double a = high - (high - low) * kRatio;
    double b = low + (high - low) * kRatio;
    double da = distance(a);
    double db = distance(b);
    for (int i = 0; i < 60; ++i) {
      if (da < db) {
        high = b;
        b = a;
        db = da;
        a = high - (high - low) * kRatio;
        da = distance(a);
      } else {
        low = a;
        a = b;
        da = db;
        b = low + (high - low) * kRatio;
        db = distance(b);
      }
    }
    lowest_time = (low + high) * 0.5;
    lowest = distance(lowest_time);
    const bool reaches = rule == SweepRule::Query ? lowest <= level : lowest < level;
    if (!reaches) return std::nullopt;
  }

  if (start.Distance <= 0.0 && rule != SweepRule::Query)
    return SweepHit{0.0, start.Distance < -kTouchDepth, start};
  // The first time the distance reaches 0 (the touching depth for triggers), by bisection before the lowest.
  const double target = rule == SweepRule::Trigger ? -kTouchDepth : 0.0;
  double before = 0.0;
  double after = lowest_time;
  for (int i = 0; i < 64; ++i) {
    const double mid = (before + after) * 0.5;
    if (distance(mid) > target) {
      before = mid;
    } else {
      after = mid;
    }
  }
  // Taken just before the contact, where the normal is still well defined.
  return SweepHit{before, false, at(before)};
}

}  // namespace vuldo::engine::geometry
