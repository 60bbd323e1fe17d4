// What the player's body asks of the in-world controller of the loaded map.
//
// The controller implements it; the movement adapter holds it for the adapter's life. The player record is
// the controller's live one: the adapter reads and writes its wetness and fatigue each frame and then has the
// controller copy the vitals into the rules state. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/math.h"

namespace vuldo {

class NormalizedMapPrismGenerator;
struct VuldoPlayerStateV01;

class IVuldoPlayerBodyHostV01 {
 public:
  virtual ~IVuldoPlayerBodyHostV01() = default;

  // The player is paralysed: no walking, jumping or interaction.
  virtual bool PlayerActionsSuppressed() const = 0;
  // A levitation effect is active on the character.
  virtual bool LevitationActive() const = 0;
  // Encoded attributes; 128 without a rules state.
  virtual std::uint8_t CurrentStrengthEncoded() const = 0;
  virtual std::uint8_t CurrentSpeedEncoded() const = 0;
  // The whole inventory's weight in whole classic units.
  virtual std::int32_t CurrentCarriedWeightSourceUnits() const = 0;
  // The playable state's player record, or null before the first bind.
  virtual VuldoPlayerStateV01* PlayerRecord() = 0;
  // Copies health, magicka and fatigue into the rules state.
  virtual void SynchronizeCanonicalVitals() = 0;
  // The scene builder of the bound map, or null.
  virtual NormalizedMapPrismGenerator* MapGenerator() const = 0;
  // One classic lava damage pulse.
  virtual void ApplyLavaHazardPulse() = 0;
  // Where the living hostile creatures of the bound map stand, in world space; none by default.
  virtual std::vector<engine::Vec3> HostileCreaturePositions() const { return {}; }
};

}  // namespace vuldo
