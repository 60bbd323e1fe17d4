// What the player can strike: where a creature is aimed at, whether a point is in view, and whether the
// line from the eye to it is clear. Melee and the dungeon's creature slots ask the same questions.
//
// Main thread only.
#pragma once

#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "gameplay/controller/player_view.h"

namespace vuldo {

class VuldoPopulationActorRuntime;

namespace MeleeSight {

// The centre of the bounds of the first renderer below the creature, inactive ones included; without one,
// the creature's position at its collision probe's height.
engine::Vec3 MeleeTargetPoint(const VuldoPopulationActorRuntime& actor);
// In front of the camera and within the viewport, edges included.
bool IsInsideMeleeViewport(const PlayerView& view, engine::Vec3 point);
// Whether a ray from the eye reaches `point` without meeting anything but the player, `target`, other
// creatures or street citizens (triggers ignored). A point at the eye is clear; no camera, never.
bool HasClearMeleeLine(const PlayerView& view, engine::Scene& scene, const engine::Node& target,
                       engine::Vec3 point);

}  // namespace MeleeSight
}  // namespace vuldo
