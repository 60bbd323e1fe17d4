/*
 * Applies freeze, reset and use requests to the objects below one node and draws their state over
 * the scene. Nothing found in the tree is kept: each operation searches the subtree again, so
 * objects made or removed in between need no registration. The update turns key presses into these
 * operations, they leave their outcome in the status text, and the interface pass draws that text
 * and, when wanted, the actor labels.
 */
#include "scene/actors/population_review.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/collision/collision_world.h"
#include "engine/interface/interface_pass.h"
#include "engine/interface/painter.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/interaction_runtime.h"

namespace vuldo {
namespace {

constexpr engine::Color StatusColor{1.0f, 0.95f, 0.75f, 1.0f};
constexpr engine::Color LabelColor{0.7f, 1.0f, 0.7f, 1.0f};
constexpr engine::Color Backing{0.0f, 0.0f, 0.0f, 0.55f};
constexpr float LabelAbove = 0.45f;
constexpr float LabelSize = 14;

template <typename T>
std::vector<T*> Below(const engine::Node& node) {
  std::vector<T*> found;
  node.GetComponentsInChildren(found, engine::Inactive::Include);
  return found;
}

}  // namespace

VuldoPopulationReviewRuntime::VuldoPopulationReviewRuntime(const engine::InputState& input,
                                                           SetFrozenCallback set_frozen, ResetCallback reset)
    : Component({.Update = engine::UpdateBand::Rest, .InterfacePass = true}),
      input_(input),
      set_frozen_(std::move(set_frozen)),
      reset_(std::move(reset)) {}

// The game's callback runs after the actors below have switched, so it finds them in the new
// state.
void VuldoPopulationReviewRuntime::SetFrozen(bool frozen) {
  SimulationFrozen = frozen;
  for (VuldoPopulationActorRuntime* actor : Below<VuldoPopulationActorRuntime>(GetNode()))
    actor->SetFrozen(frozen);
  if (set_frozen_) set_frozen_(frozen);
  Status = frozen ? FrozenStatus : ActiveStatus;
}

void VuldoPopulationReviewRuntime::ResetAll() {
  // Read once, so the actors and the status text agree on one value even if a callback changes the
  // member meanwhile.
  const bool frozen = SimulationFrozen;
  for (VuldoPopulationActorRuntime* actor : Below<VuldoPopulationActorRuntime>(GetNode()))
    actor->ResetActor(frozen);
  for (VuldoPopulationInteractionRuntime* interaction : Below<VuldoPopulationInteractionRuntime>(GetNode()))
    interaction->ResetInteraction();
  if (reset_) reset_();
  Status = frozen ? ResetFrozenStatus : ResetActiveStatus;
}

bool VuldoPopulationReviewRuntime::TryInteract() {
  const engine::Camera* camera = GetScene().MainCamera();
  if (camera == nullptr) return false;
  const engine::Node& eye = camera->GetNode();
  // One hit decides. If neither the collider's node nor a parent carries an interaction, the
  // attempt ends and nothing behind it is tried.
  const std::optional<engine::RayHit> hit =
      engine::CollisionWorld::Of(GetScene())
          .Raycast({eye.Position(), eye.Forward()}, InteractionReach, engine::Triggers::Include);
  if (!hit) return false;
  auto* interaction = hit->Collider->GetNode().GetComponentInParent<VuldoPopulationInteractionRuntime>();
  if (interaction == nullptr) return false;
  const bool result = interaction->Interact();
  // Taken over even when the interaction returns false, so a refusal is shown as well.
  Status = interaction->LastInteraction;
  return result;
}

void VuldoPopulationReviewRuntime::OnUpdate() {
  if (input_.KeyWentDown("F7")) SetFrozen(!SimulationFrozen);
  if (input_.KeyWentDown("F8")) ResetAll();
  if (input_.KeyWentDown("F9")) StableLabelsVisible = !StableLabelsVisible;
  if (input_.KeyWentDown("F10")) EncounterOverlayVisible = !EncounterOverlayVisible;
  // One bound callback is enough to leave this key to the game; the function keys work either way.
  if (input_.KeyWentDown("E") && !GameBound()) TryInteract();
}

void VuldoPopulationReviewRuntime::OnInterfacePass() {
  auto& pass = GetScene().System<engine::InterfacePass>();
  if (!pass.IsRepaint()) return;
  engine::Painter& paint = pass.Paint();
  // The given width is a minimum: a text 990 wide in an 800 box gets 998.
  const auto line = [&](float y, float width, std::string_view text) {
    // A box grows to hold its whole line.
    width = std::max(width, paint.TextWidth(text, 16) + 8);
    paint.FillRect({12, y, width, 24}, Backing);
    paint.Label({12, y, width, 24}, text, 16, StatusColor);
  };
  line(12, 800, "COMPILER-GENERATED STARTING DUNGEON — POPULATION / ENTITY / ITEM REVIEW V01");
  line(34, 800, "RANDOM LOOT DISABLED — AUTHORITY PENDING • NO MANUAL ENTITY PLACEMENT");
  line(56, 1000,
       Status +
           " • F7 FREEZE/RESUME • F8 FULL RUNTIME RESET • R POSITION ONLY • F9 LABELS • F10 SPAWN OVERLAY");

  const engine::Camera* camera = GetScene().MainCamera();
  if (!StableLabelsVisible || camera == nullptr) return;
  const float screen_height = float(GetScene().Screen().Height);
  for (const VuldoPopulationActorRuntime* actor : Below<VuldoPopulationActorRuntime>(GetNode())) {
    // The search also returns inactive actors, which have nothing on screen to label.
    if (!actor->GetNode().ActiveInHierarchy()) continue;
    const engine::Vec3 at =
        camera->WorldToScreenPoint(actor->GetNode().Position() + engine::Vec3(0, LabelAbove, 0));
    // A point behind the camera would still project to screen coordinates, so its depth rules it
    // out.
    if (at.z <= 0) continue;
    // The projected height counts from the bottom and the painter's from the top: 700 on a 1080
    // screen becomes 380.
    const engine::ScreenRect box{at.x - 90, screen_height - at.y, 180, 20};
    const std::string& id = actor->StableInstanceId();
    // Centres the id: a text 120 wide in the 180 box starts 30 in. A wider one starts at the left
    // edge.
    const float inset = std::max(0.0f, (box.Width - paint.TextWidth(id, LabelSize)) / 2);
    paint.FillRect(box, Backing);
    paint.Label({box.X + inset, box.Y, box.Width - inset, box.Height}, id, LabelSize, LabelColor);
  }
}

}  // namespace vuldo
