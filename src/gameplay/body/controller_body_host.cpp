/*
 * Answers what the player's body asks by passing each question to the session or to the bound map.
 * The map is fetched through the callback on each call that needs it and is never kept, so a
 * change of map needs no notice here. The lava pulse does more than pass on: it applies a rule,
 * then updates the vitals and the status text.
 */
#include "gameplay/body/controller_body_host.h"

#include <algorithm>

#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/session.h"
#include "gameplay/controller/status_texts.h"
#include "rules/combat/actor_state.h"
#include "rules/play/environment_damage.h"
#include "scene/actors/actor_runtime.h"

namespace vuldo {

namespace {

// Clamps before narrowing, since a bare cast would wrap: 300 gives 255 rather than 44, and -5
// gives 0 rather than 251.
std::uint8_t Encoded(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

bool VuldoControllerBodyHostV01::PlayerActionsSuppressed() const {
  return session_.PlayerActionsSuppressed();
}

bool VuldoControllerBodyHostV01::LevitationActive() const { return session_.LevitationActive(); }

std::uint8_t VuldoControllerBodyHostV01::CurrentStrengthEncoded() const {
  return Encoded(session_.CurrentStrengthEncoded());
}

std::uint8_t VuldoControllerBodyHostV01::CurrentSpeedEncoded() const {
  return Encoded(session_.CurrentSpeedEncoded());
}

std::int32_t VuldoControllerBodyHostV01::CurrentCarriedWeightSourceUnits() const {
  return session_.CurrentCarriedWeightSourceUnits();
}

// The state is required only once the session says that it has one; otherwise the caller gets null
// and must test for it.
VuldoPlayerStateV01* VuldoControllerBodyHostV01::PlayerRecord() {
  return session_.HasState() ? &session_.RequireState().Player : nullptr;
}

void VuldoControllerBodyHostV01::SynchronizeCanonicalVitals() { session_.SynchronizeCanonicalVitals(); }

NormalizedMapPrismGenerator* VuldoControllerBodyHostV01::MapGenerator() const {
  const BoundMap* map = map_();
  return map != nullptr ? map->Builder.Get() : nullptr;
}

void VuldoControllerBodyHostV01::ApplyLavaHazardPulse() {
  if (session_.Rpg == nullptr) return;
  const VuldoLavaHazardResultV01 pulse = VuldoLavaHazardProductRuntimeV01::ApplyPulse(*session_.Rpg);
  // An uncommitted pulse returns before the projection, so the status keeps its earlier message.
  if (!pulse.Committed) return;
  session_.ProjectCanonicalVitalsToPlayable();
  session_.Status =
      std::string(pulse.HealthAfter <= 0 ? GameplayStatus::YouHaveDied : GameplayStatus::LavaBurns);
}

std::vector<engine::Vec3> VuldoControllerBodyHostV01::HostileCreaturePositions() const {
  std::vector<engine::Vec3> positions;
  const BoundMap* map = map_();
  if (map == nullptr) return positions;
  for (const VuldoPopulationActorRuntime* actor : map->LiveActors()) {
    const VuldoActorRuntimeStateV01* state = actor->FoundationState().get();
    // The dead, the peaceful and actors without a state are left out. Positions are copied, so the
    // list does not follow creatures that move later.
    if (state != nullptr && state->Alive() && state->HostileBehavior)
      positions.push_back(actor->GetNode().Position());
  }
  return positions;
}

}  // namespace vuldo
