// The in-world controller as the player's body sees it: paralysis, levitation, the encoded strength and
// speed, the carried weight, the player record and its vitals, the bound map's builder, the lava pulse and
// where the hostile creatures stand.
//
// A thin view over the controller's session and bound map; it holds nothing of its own. Main thread only.
#pragma once

#include <functional>

#include "gameplay/body/body_host.h"

namespace vuldo {

struct BoundMap;
struct Session;

class VuldoControllerBodyHostV01 final : public IVuldoPlayerBodyHostV01 {
 public:
  // The session outlives the view; `map` gives the bound map, or null.
  VuldoControllerBodyHostV01(Session& session, std::function<const BoundMap*()> map)
      : session_(session), map_(std::move(map)) {}

  bool PlayerActionsSuppressed() const override;
  bool LevitationActive() const override;
  std::uint8_t CurrentStrengthEncoded() const override;
  std::uint8_t CurrentSpeedEncoded() const override;
  std::int32_t CurrentCarriedWeightSourceUnits() const override;
  VuldoPlayerStateV01* PlayerRecord() override;
  void SynchronizeCanonicalVitals() override;
  NormalizedMapPrismGenerator* MapGenerator() const override;
  // With the character bound, one pulse of the lava rules; a committed pulse projects the vitals and says
  // "LAVA BURNS YOU", or "YOU HAVE DIED" when it killed.
  void ApplyLavaHazardPulse() override;
  std::vector<engine::Vec3> HostileCreaturePositions() const override;

 private:
  Session& session_;
  std::function<const BoundMap*()> map_;
};

}  // namespace vuldo
