#include "shell/frame/player_actions.h"

#include "gameplay/controller/playable_controller.h"
#include "shell/frame/simulation_gate.h"

namespace vuldo {

std::string PlayerActions::EquippedWeaponId() const {
  const Session& session = controller_.GetSession();
  return session.HasState() ? session.RequireState().Player.EquippedWeaponId : std::string();
}

bool PlayerActions::BeginAttack(VuldoAttackFamilyV02 family) {
  PlayerCombat* combat = controller_.GetCombat();
  return combat != nullptr && combat->BeginAttack(family);
}

void PlayerActions::BeginExplicitPlayerAttack(VuldoAttackFamilyV02 family, std::int64_t frame) {
  VuldoAttackInputEdgeV03& edge = gate_.AttackEdge();
  edge.EnterBoundary(false);
  const VuldoPlayerAttackTransactionV03* begun = edge.TryBegin(true, true, frame, EquippedWeaponId());
  edge.Observe(false, frame);
  if (begun == nullptr || !BeginAttack(family)) edge.Complete(true);
}

void PlayerActions::TryBeginPlayerAttack(float horizontal, float vertical, const AttackKeys& keys,
                                         std::int64_t frame) {
  VuldoAttackInputEdgeV03& edge = gate_.AttackEdge();
  const std::string weapon = EquippedWeaponId();
  if (edge.TryBegin(keys.CenterPressed, keys.CenterHeld, frame, weapon) == nullptr) return;
  if (weapon != selection_weapon_id_) {
    selection_.Reset();
    selection_weapon_id_ = weapon;
  }
  if (!BeginAttack(selection_.Select(horizontal, vertical))) edge.Complete(true);
}

void PlayerActions::TryBeginHybridAttack(float horizontal, float vertical, const AttackKeys& keys,
                                         std::int64_t frame) {
  using Family = VuldoAttackFamilyV02;
  if (keys.LeftToRight) {
    BeginExplicitPlayerAttack(Family::HorizontalLeft, frame);
  } else if (keys.RightToLeft) {
    BeginExplicitPlayerAttack(Family::HorizontalRight, frame);
  } else if (keys.HighToLow) {
    BeginExplicitPlayerAttack(Family::VerticalChop, frame);
  } else if (keys.LowToHigh) {
    BeginExplicitPlayerAttack(Family::DiagonalDownRight, frame);
  } else {
    TryBeginPlayerAttack(horizontal, vertical, keys, frame);
  }
}

void PlayerActions::ObserveAttackEdge(bool center_held, std::int64_t frame) {
  VuldoAttackInputEdgeV03& edge = gate_.AttackEdge();
  edge.Observe(center_held, frame);
  const auto& active = edge.Active();
  if (!active || active->ReleaseTick <= 0 || active->Completed || active->Cancelled) return;
  const Session& session = controller_.GetSession();
  if (!session.HasState()) return;
  const VuldoWeaponState state = session.RequireState().Player.WeaponState;
  if (state != VuldoWeaponState::Attacking && state != VuldoWeaponState::Recovery) edge.Complete(false);
}

void PlayerActions::ResetForSession() {
  selection_.Reset();
  selection_weapon_id_.clear();
}

}  // namespace vuldo
