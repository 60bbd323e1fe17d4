/*
 * Looks up sprite frames by file direction and picks the walk component that stands for a whole
 * humanoid. A direction lookup cannot fail, while the humanoid anchor is checked on each call.
 */
#include "scene/actors/population_visuals.h"

#include <utility>

#include "base/error.h"

namespace vuldo {

const VuldoSpriteFrames& VuldoPopulationVisualBindingV01::Direction(std::int32_t file_direction) const {
  switch (file_direction) {
    case 2:
      return Direction2;
    case 3:
      return Direction3;
    case 4:
      return Direction4;
    case 5:
      return Direction5;
    case 6:
      return Direction6;
    default:
      return Direction1;
  }
}

VuldoSpriteFrames& VuldoPopulationVisualBindingV01::Direction(std::int32_t file_direction) {
  // The const overload picks the member, so one mapping serves both. Casting const away is sound
  // because this object is not const here.
  return const_cast<VuldoSpriteFrames&>(std::as_const(*this).Direction(file_direction));
}

std::shared_ptr<engine::Texture> VuldoPopulationVisualBindingV01::InitialFrame() const {
  return Direction1.empty() ? nullptr : Direction1.front();
}

const VuldoHumanoidPresentationComponentBindingV01& VuldoHumanoidPresentationRuntimeBindingV01::Anchor()
    const {
  if (WalkDirections.size() != 5) {
    throw Error(ErrorKind::InvalidOperation, "Humanoid presentation requires five walking directions.");
  }
  return WalkDirections.front();
}

}  // namespace vuldo
