/*
 * Answers a player's interaction with a placed object and keeps the object's look in step with its
 * state. A bound handler decides an interaction outright; otherwise the kind picks a built-in
 * result, and LastInteraction holds the outcome as text. Pick-ups vanish by deactivating their
 * node, while containers are redrawn from a container record through ProjectContainer. The swap
 * between closed and open chest works only after BindSourceChestPresentation has recorded the
 * closed material, scale and bottom height, so that binding must come while the node still has its
 * closed look.
 */
#include "scene/actors/interaction_runtime.h"

#include <vector>

#include "base/error.h"
#include "base/text/case.h"
#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "scene/actors/sprite_directions.h"

namespace vuldo {
namespace {

using Kind = VuldoPopulationInteractionKind;

bool IsPickUp(Kind kind) { return kind == Kind::FixedItem || kind == Kind::QuestItemAnchor; }

}  // namespace

void VuldoPopulationInteractionRuntime::OnCreated() { consumed_at_creation_ = Consumed; }

bool VuldoPopulationInteractionRuntime::InteractionAvailable() const {
  // Containers and people stay available whatever Consumed says; the flag only closes off the
  // other kinds.
  return Kind == Kind::Container || Kind == Kind::ServiceNpc || Kind == Kind::CitizenNpc || !Consumed;
}

bool VuldoPopulationInteractionRuntime::Interact() {
  // The handler replaces the whole switch, including the check for an item already consumed.
  if (InteractionHandler) return InteractionHandler(*this);
  switch (Kind) {
    case Kind::Container:
      LastInteraction = IsEmpty ? "SOURCE_LOOT_CONTROLLER_NOT_BOUND" : "CONTENTS_PRESENT";
      return !IsEmpty;
    case Kind::ServiceNpc:
      LastInteraction = "SERVICE_CONTROLLER_NOT_BOUND";
      return false;
    case Kind::TriggerHook:
      LastInteraction = "DISABLED_AUTHORITY_PENDING";
      return false;
    case Kind::CitizenNpc:
      LastInteraction = "CITIZEN_DIALOGUE_CONTROLLER_NOT_BOUND";
      return false;
    case Kind::FixedItem:
    case Kind::QuestItemAnchor:
      if (Consumed) {
        LastInteraction = "ALREADY_CONSUMED";
        return false;
      }
      Consumed = true;
      LastInteraction = "PICKED_UP:" + ItemId;
      SetShown(false);
      return true;
  }
  return false;
}

void VuldoPopulationInteractionRuntime::ConsumeFromAuthority(std::string_view result) {
  LastInteraction = std::string(result);
  // This assigns rather than sets, so for containers and people the flag becomes false. A trigger
  // hook is consumed too but its node stays shown, as it is no pick-up.
  Consumed = Kind == Kind::FixedItem || Kind == Kind::TriggerHook || Kind == Kind::QuestItemAnchor;
  if (IsPickUp(Kind)) SetShown(false);
}

void VuldoPopulationInteractionRuntime::ResetInteraction() {
  LastInteraction.clear();
  Consumed = consumed_at_creation_;
  if (IsPickUp(Kind)) SetShown(true);
}

void VuldoPopulationInteractionRuntime::SetShown(bool shown) { GetNode().SetActive(shown); }

bool VuldoPopulationInteractionRuntime::IsSourceClosedChest() const {
  return Kind == Kind::Container &&
         (EndsWithIgnoreCase(SourceRecordId, "CHESTC.IMG") || EndsWithIgnoreCase(SourceRecordId, "CHESTC"));
}

std::string VuldoPopulationInteractionRuntime::OpenChestSourceRecordId() const {
  if (!IsSourceClosedChest()) return {};
  // The search runs on an upper-case copy because the check above ignores case. Both names have
  // six letters, so any extension survives: "a/chestc.img" gives position 2 and "a/CHESTO.img".
  const std::size_t at = ToUpper(SourceRecordId).rfind("CHESTC");
  std::string open = SourceRecordId;
  open.replace(at, 6, "CHESTO");
  return open;
}

void VuldoPopulationInteractionRuntime::BindSourceChestPresentation(VisualProvider open_visual) {
  if (!IsSourceClosedChest()) return;
  open_visual_ = std::move(open_visual);
  engine::Node& node = GetNode();
  if (const auto* renderer = node.GetComponent<engine::Renderer>())
    closed_material_ = renderer->GetMaterial();
  closed_scale_ = node.LocalScale();
  // The position is the centre of the quad, so half the height below it is the bottom edge.
  bottom_height_ = node.LocalPosition().y - closed_scale_.y * 0.5f;
}

void VuldoPopulationInteractionRuntime::ShowChest(bool open) {
  engine::Node& node = GetNode();
  auto* renderer = node.GetComponent<engine::Renderer>();
  engine::Vec3 position = node.LocalPosition();
  if (open) {
    const VuldoPopulationVisual visual = open_visual_();
    const std::shared_ptr<engine::Texture> frame = visual ? visual->InitialFrame() : nullptr;
    // Thrown before the node or renderer is touched, so a failed opening leaves the closed look
    // whole.
    if (!frame) throw Error(ErrorKind::InvalidOperation, "CHESTO source visual has no frame.");
    if (renderer) renderer->SetMaterial(visual->BaseMaterial);
    const float width = VuldoPopulationVisualGeometryV01::Width(frame->Width(), visual->WorldScale);
    const float height = VuldoPopulationVisualGeometryV01::StaticHeight(frame->Height(), visual->WorldScale);
    node.SetLocalScale({width, height, closed_scale_.z});
    // Keeps the chest on its floor when the heights differ: closed height 1 at y 0.5 has its
    // bottom at 0, and an open height of 1.4 puts the centre at 0.7.
    position.y = bottom_height_ + height * 0.5f;
  } else {
    if (renderer) renderer->SetMaterial(closed_material_);
    node.SetLocalScale(closed_scale_);
    position.y = bottom_height_ + closed_scale_.y * 0.5f;
  }
  node.SetLocalPosition(position);
  open_shown_ = open;
}

void VuldoPopulationInteractionRuntime::ProjectContainer(const VuldoContainerInstanceV01& container) {
  // A container whose loot is not yet generated does not count as empty, even with no contents.
  IsEmpty = container.LootGenerated && container.Contents.empty();
  LastInteraction = container.Looted ? "The container is empty." : "";
  if (open_visual_) {
    const bool open = container.Opened || container.LootGenerated;
    // The visual is resolved and applied only when the state changes, not on each projection.
    if (open != open_shown_) ShowChest(open);
  }
  if (Kind != Kind::Container || !HideWhenLooted) return;
  // A looted container that still holds something stays visible.
  const bool visible = !container.Looted || !container.Contents.empty();
  std::vector<engine::Renderer*> renderers;
  GetNode().GetComponentsInChildren(renderers, engine::Inactive::Include);
  for (engine::Renderer* renderer : renderers) renderer->SetEnabled(visible);
  std::vector<engine::Collider*> colliders;
  GetNode().GetComponentsInChildren(colliders, engine::Inactive::Include);
  for (engine::Collider* collider : colliders) {
    collider->SetEnabled(visible && dynamic_cast<engine::MeshCollider*>(collider) == nullptr);
  }
}

}  // namespace vuldo
