// What the spell effects show and tell: the frames of one spell family (its projectile and its burst), the
// casting hand of one element, and what an impact handler learns when a missile lands.
//
// Bindings are plain values that the player presentation assets fill; the effects runtime checks them when it
// takes them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/math.h"
#include "rules/rpg/definitions.h"
#include "scene/actors/population_visuals.h"

namespace vuldo {

namespace engine {
class Collider;
}

// One spell family: index i of the families carries the i-th family code ("AB" ... "MD").
struct VuldoSpellVfxFamilyBindingV01 {
  std::string FamilyCode;
  VuldoSpriteFrames ProjectileFrames;
  VuldoSpriteFrames ExplosionFrames;
};

// The hand drawn over the view while a spell of `Element` is cast; one for each element from Fire to Magic.
struct VuldoSpellOverlayBindingV01 {
  VuldoSpellElementV01 Element = VuldoSpellElementV01::Fire;
  VuldoSpriteFrames Frames;
};

// Where a missile landed: the world point, the collider that stopped it (null where its distance ran out) and
// the family it belonged to.
struct VuldoSpellVfxImpactV01 {
  // Arrows report this family index.
  static constexpr std::int32_t ArrowFamilyIndex = 27;

  engine::Vec3 Position{0, 0, 0};
  engine::Collider* Collider = nullptr;
  std::int32_t FamilyIndex = -1;
};

}  // namespace vuldo
