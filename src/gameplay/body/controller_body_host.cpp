#include "gameplay/body/controller_body_host.h"

#include <algorithm>

#include "gameplay/controller/playable_controller.h"
#include "gameplay/controller/status_texts.h"
#include "rules/combat/actor_state.h"
#include "rules/play/environment_damage.h"
#include "scene/actors/actor_runtime.h"

namespace vuldo {

namespace {

std::uint8_t Encoded(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

bool VuldoControllerBodyHostV01::PlayerActionsSuppressed() const {
  return controller_.GetSession().PlayerActionsSuppressed();
}

bool VuldoControllerBodyHostV01::LevitationActive() const {
  return controller_.GetSession().LevitationActive();
}

std::uint8_t VuldoControllerBodyHostV01::CurrentStrengthEncoded() const {
  return Encoded(controller_.GetSession().CurrentStrengthEncoded());
}

std::uint8_t VuldoControllerBodyHostV01::CurrentSpeedEncoded() const {
  return Encoded(controller_.GetSession().CurrentSpeedEncoded());
}

std::int32_t VuldoControllerBodyHostV01::CurrentCarriedWeightSourceUnits() const {
  return controller_.GetSession().CurrentCarriedWeightSourceUnits();
}

VuldoPlayerStateV01* VuldoControllerBodyHostV01::PlayerRecord() {
  Session& session = controller_.GetSession();
  return session.HasState() ? &session.RequireState().Player : nullptr;
}

void VuldoControllerBodyHostV01::SynchronizeCanonicalVitals() {
  controller_.GetSession().SynchronizeCanonicalVitals();
}

NormalizedMapPrismGenerator* VuldoControllerBodyHostV01::MapGenerator() const {
  const BoundMap* map = controller_.Map();
  return map != nullptr ? map->Builder.Get() : nullptr;
}

void VuldoControllerBodyHostV01::ApplyLavaHazardPulse() {
  Session& session = controller_.GetSession();
  if (session.Rpg == nullptr) return;
  const VuldoLavaHazardResultV01 pulse = VuldoLavaHazardProductRuntimeV01::ApplyPulse(*session.Rpg);
  if (!pulse.Committed) return;
  session.ProjectCanonicalVitalsToPlayable();
  session.Status =
      std::string(pulse.HealthAfter <= 0 ? GameplayStatus::YouHaveDied : GameplayStatus::LavaBurns);
}

std::vector<engine::Vec3> VuldoControllerBodyHostV01::HostileCreaturePositions() const {
  std::vector<engine::Vec3> positions;
  for (const VuldoPopulationActorRuntime* actor : controller_.ActiveActorRuntimes()) {
    const VuldoActorRuntimeStateV01* state = actor->FoundationState().get();
    if (state != nullptr && state->Alive() && state->HostileBehavior)
      positions.push_back(actor->GetNode().Position());
  }
  return positions;
}

}  // namespace vuldo
