/*
 * Draws an actor as up to three flat layers, body, weapon and shield, by swapping textures and
 * setting the size and place of their nodes. Bind must come first: it finds the layers' components
 * and gives each layer a material of its own. Creatures then go through ShowCreatureFrame and
 * SetCreatureOffset, which share the remembered size, growth and foot point, while humanoids go
 * through the walk, attack and corpse methods, which all end in PlaceVisual. Nodes and components
 * are held by handle and asked for again at each use, and a layer that lacks one skips that part
 * of the work.
 */
#include "scene/actors/actor_sprite.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "scene/actors/actor_animation.h"
#include "scene/actors/sprite_directions.h"
#include "scene/presentation/classic_shaders.h"

namespace vuldo {
namespace {

namespace Geometry = VuldoPopulationVisualGeometryV01;
namespace Animation = VuldoActorAnimationV01;

constexpr std::string_view HumanoidResolverId = "VULDO_HUMANOID_PRESENTATION_RESOLVER_V01";

// A null object gives a layer with empty handles, and a missing component leaves just its own
// handle empty, so an actor without weapon or shield needs no special case later.
VuldoActorSpriteV01::Layer LayerOf(engine::Node* object) {
  VuldoActorSpriteV01::Layer layer;
  if (object == nullptr) return layer;
  layer.Object = engine::Handle<engine::Node>(*object);
  if (auto* renderer = object->GetComponent<engine::Renderer>())
    layer.Renderer = engine::Handle<engine::Renderer>(*renderer);
  if (auto* billboard = object->GetComponent<VuldoPopulationBillboardRuntime>())
    layer.Billboard = engine::Handle<VuldoPopulationBillboardRuntime>(*billboard);
  return layer;
}

// Copies the base material, because showing a frame sets a texture on it; on a shared material
// that would change every actor using it. Without a renderer or base material the layer's Material
// stays empty and later texture changes are skipped.
void GiveOwnMaterial(VuldoActorSpriteV01::Layer& layer, const VuldoPopulationVisual& visual,
                     std::string_view infix, std::string_view instance_id) {
  engine::Renderer* renderer = layer.Renderer.Get();
  if (renderer == nullptr || !visual || !visual->BaseMaterial) return;
  layer.Material = std::make_shared<engine::Material>(*visual->BaseMaterial);
  layer.Material->SetName(visual->BaseMaterial->Name() + std::string(infix) + std::string(instance_id));
  renderer->SetMaterial(layer.Material);
}

// Frames outside the list are clamped: with 9 frames, 12 shows the last one (8) and -1 the first.
// The pointer leads into the caller's list and lasts no longer than that list does; an empty list
// gives null.
const std::shared_ptr<engine::Texture>* FrameOf(const VuldoSpriteFrames& frames, std::int32_t frame) {
  if (frames.empty()) return nullptr;
  const auto last = static_cast<std::int32_t>(frames.size()) - 1;
  return &frames[static_cast<std::size_t>(std::clamp(frame, 0, last))];
}

}  // namespace

void VuldoActorSpriteV01::Bind(engine::Node& actor, VuldoPopulationVisual visual, engine::Node* primary,
                               const std::optional<VuldoHumanoidPresentationRuntimeBindingV01>& humanoid,
                               engine::Node* weapon, engine::Node* shield, std::string_view instance_id) {
  actor_ = engine::Handle<engine::Node>(actor);
  visual_ = std::move(visual);
  humanoid_ = humanoid;
  body_ = LayerOf(primary);
  // Forgets the old rest place, so the next SetCreatureOffset records that of the newly bound
  // body.
  creature_foot_.reset();
  creature_growth_ = 1.0f;
  // Without a renderer on the primary node, the first one found below the actor takes over,
  // inactive nodes included. The layer's node is switched along with it, so that size and position
  // are set on the node that is really drawn.
  if (!body_.Renderer) {
    if (auto* renderer = actor.GetComponentInChildren<engine::Renderer>(engine::Inactive::Include)) {
      body_.Object = engine::Handle<engine::Node>(renderer->GetNode());
      body_.Renderer = engine::Handle<engine::Renderer>(*renderer);
    }
  }
  if (!body_.Billboard) {
    if (auto* billboard =
            actor.GetComponentInChildren<VuldoPopulationBillboardRuntime>(engine::Inactive::Include))
      body_.Billboard = engine::Handle<VuldoPopulationBillboardRuntime>(*billboard);
  }
  weapon_ = LayerOf(weapon);
  shield_ = LayerOf(shield);
  for (Layer* layer : {&body_, &weapon_, &shield_}) {
    // All layers face by the actor's node instead of their own, so overlays set beside the body
    // turn with it.
    if (VuldoPopulationBillboardRuntime* billboard = layer->Billboard.Get())
      billboard->FacingAnchor = engine::Handle<engine::Node>(actor);
  }
  GiveOwnMaterial(body_, visual_, "__", instance_id);
  if (humanoid_) {
    if (humanoid_->AttackWeaponOverlay)
      GiveOwnMaterial(weapon_, humanoid_->AttackWeaponOverlay->Visual, "__WEAPON__", instance_id);
    if (humanoid_->ShieldOverlay)
      GiveOwnMaterial(shield_, humanoid_->ShieldOverlay->Visual, "__SHIELD__", instance_id);
    // ShowHumanoidWalk indexes the walk list with 0 to 4 without testing its size, so exactly five
    // directions are demanded here. An overlay that is present must also have both a renderer and
    // a billboard; one that is absent demands nothing.
    const bool complete = humanoid_->ResolverId == HumanoidResolverId &&
                          humanoid_->WalkDirections.size() == 5 && body_.Renderer && body_.Billboard &&
                          (!humanoid_->AttackWeaponOverlay || (weapon_.Renderer && weapon_.Billboard)) &&
                          (!humanoid_->ShieldOverlay || (shield_.Renderer && shield_.Billboard));
    RequireOperation(complete, "HUMANOID_PRESENTATION_PRODUCT_BINDING_INCOMPLETE:{}", instance_id);
  }
}

// Direction6 holds the death frames; the count is 0 when no visual is bound.
std::int32_t VuldoActorSpriteV01::DeathFrameCount() const {
  return visual_ ? static_cast<std::int32_t>(visual_->Direction6.size()) : 0;
}

void VuldoActorSpriteV01::SetMirrored(bool mirrored) {
  for (Layer* layer : {&body_, &weapon_, &shield_}) {
    if (VuldoPopulationBillboardRuntime* billboard = layer->Billboard.Get()) billboard->MirrorX = mirrored;
  }
}

void VuldoActorSpriteV01::ShowCreatureFrame(std::int32_t file_direction, std::int32_t frame, bool mirrored) {
  if (!visual_) return;
  const VuldoSpriteFrames* frames = &visual_->Direction(file_direction);
  // A direction without frames falls back to Direction1. If that is empty too, the method returns
  // before changing anything and the former picture stays.
  if (frames->empty()) frames = &visual_->Direction1;
  const std::shared_ptr<engine::Texture>* texture = FrameOf(*frames, frame);
  if (texture == nullptr) return;
  if (body_.Material) body_.Material->SetTexture(VuldoClassicShaderNamesV01::MainTexture, *texture);
  // The size is kept without growth, so that SetCreatureOffset can resize the creature later
  // without needing the texture again.
  creature_size_ = {Geometry::Width((*texture)->Width(), visual_->WorldScale),
                    Geometry::AnimatedHeight((*texture)->Height(), visual_->WorldScale)};
  creature_mirrored_ = mirrored;
  SizeCreature();
  if (VuldoPopulationBillboardRuntime* billboard = body_.Billboard.Get()) billboard->MirrorX = mirrored;
}

void VuldoActorSpriteV01::SizeCreature() {
  engine::Node* object = body_.Object.Get();
  if (object == nullptr) return;
  const float width = creature_size_.x * creature_growth_;
  const float height = creature_size_.y * creature_growth_;
  // Mirroring is done through a negative width. The height stays positive, as the vertical
  // position below is taken from it.
  object->SetLocalScale({creature_mirrored_ ? -width : width, height, 1});
  const engine::Vec3 position = object->LocalPosition();
  // Half the height keeps the lower edge at local zero however much the creature grows: a height
  // of 2 with growth 1.5 gives 3, placed at 1.5. The x and z set by SetCreatureOffset are kept.
  object->SetLocalPosition({position.x, height * 0.5f, position.z});
}

void VuldoActorSpriteV01::SetCreatureOffset(float x, float z, float growth) {
  engine::Node* object = body_.Object.Get();
  if (object == nullptr) return;
  const engine::Vec3 position = object->LocalPosition();
  // The first call records where the body stands, and every offset is measured from there, so
  // offsets do not add up. From a foot x of 0.25, an offset of 0.5 gives 0.75, and a following
  // 0.25 gives 0.5.
  if (!creature_foot_) creature_foot_ = engine::Vec2{position.x, position.z};
  object->SetLocalPosition({creature_foot_->x + x, position.y, creature_foot_->y + z});
  if (growth != creature_growth_) {
    creature_growth_ = growth;
    // Before the first frame the size is still zero. The growth is only stored then, and
    // ShowCreatureFrame applies it when it sizes the creature.
    if (creature_size_.x > 0.0f) SizeCreature();
  }
}

void VuldoActorSpriteV01::SetShown(Layer& layer, bool shown) {
  engine::Node* object = layer.Object.Get();
  if (object != nullptr && object->ActiveSelf() != shown) object->SetActive(shown);
}

void VuldoActorSpriteV01::PlaceVisual(Layer& layer, const VuldoPopulationVisualBindingV01& visual,
                                      std::int32_t x_offset, std::int32_t y_offset,
                                      const VuldoHumanoidPresentationComponentBindingV01& anchor,
                                      std::int32_t frame, bool mirrored,
                                      std::optional<engine::Vec3> camera_right) {
  // Only Direction1 is read here, since a humanoid has a separate visual for each walk direction.
  const std::shared_ptr<engine::Texture>* texture = FrameOf(visual.Direction1, frame);
  engine::Node* object = layer.Object.Get();
  engine::Node* actor = actor_.Get();
  if (texture == nullptr || object == nullptr || actor == nullptr) return;
  // The offsets are worked out against the size of the anchor's initial frame, not its current
  // one, so the reference does not shift while the animation runs. A missing anchor frame counts
  // as 0 by 0.
  const std::shared_ptr<engine::Texture> anchor_frame =
      anchor.Visual ? anchor.Visual->InitialFrame() : nullptr;
  const std::int32_t anchor_width = anchor_frame ? anchor_frame->Width() : 0;
  const std::int32_t anchor_height = anchor_frame ? anchor_frame->Height() : 0;
  const float across = Animation::ComponentHorizontalOffset((*texture)->Width(), x_offset, anchor_width,
                                                            anchor.SourceXOffset, mirrored);
  const float up =
      Animation::ComponentVerticalOffset((*texture)->Height(), y_offset, anchor_height, anchor.SourceYOffset);
  // The sideways offset should follow the camera's right as seen from the actor, flattened to the
  // ground. With no camera given, or one whose right is almost vertical in the actor's space, the
  // plain right axis is used, because normalizing a vector of nearly no length gives no usable
  // direction.
  engine::Vec3 right = engine::kRight;
  if (camera_right) {
    engine::Vec3 local = actor->InverseTransformDirection(*camera_right);
    local.y = 0;
    if (local.x * local.x + local.z * local.z > 0.000001f) right = engine::Normalized(local);
  }
  const float width = Geometry::Width((*texture)->Width(), visual.WorldScale);
  const float height = Geometry::AnimatedHeight((*texture)->Height(), visual.WorldScale);
  SetShown(layer, true);
  object->SetLocalScale({mirrored ? -width : width, height, 1});
  const engine::Vec3 horizontal = right * across;
  // The value up is where the lower edge goes, so half the height is added to reach the middle: up
  // 0.25 with height 1.5 gives y = 1.
  object->SetLocalPosition({horizontal.x, up + height * 0.5f, horizontal.z});
  if (VuldoPopulationBillboardRuntime* billboard = layer.Billboard.Get()) billboard->MirrorX = mirrored;
  if (layer.Material) layer.Material->SetTexture(VuldoClassicShaderNamesV01::MainTexture, *texture);
}

void VuldoActorSpriteV01::Place(Layer& layer, const VuldoHumanoidPresentationComponentBindingV01& component,
                                const VuldoHumanoidPresentationComponentBindingV01& anchor,
                                std::int32_t frame, bool mirrored, std::optional<engine::Vec3> camera_right) {
  // A component without a visual leaves its layer as it was, neither hidden nor moved.
  if (!component.Visual) return;
  PlaceVisual(layer, *component.Visual, component.SourceXOffset, component.SourceYOffset, anchor, frame,
              mirrored, camera_right);
}

void VuldoActorSpriteV01::ShowHumanoidWalk(std::int32_t file_direction, std::int32_t frame, bool mirrored,
                                           std::optional<engine::Vec3> camera_right) {
  if (!humanoid_) return;
  // Directions 1 to 5 map to entries 0 to 4, and anything outside is clamped, so 7 uses the fifth
  // entry.
  const auto& walk =
      humanoid_->WalkDirections[static_cast<std::size_t>(std::clamp(file_direction, 1, 5) - 1)];
  // Direction 1 is never mirrored, even when the caller asks for it.
  const bool walk_mirrored = mirrored && file_direction != 1;
  Place(body_, walk, humanoid_->Anchor(), frame, walk_mirrored, camera_right);
  if (walk.Visual) source_asset_id_ = walk.Visual->SourceAssetId;
  SetShown(weapon_, false);
  // While walking, the shield is drawn only in direction 1 and only when its visual has nine
  // frames; otherwise it is hidden, so none is left over from an attack.
  const bool shield_shown = file_direction == 1 && humanoid_->ShieldOverlay &&
                            humanoid_->ShieldOverlay->Visual &&
                            humanoid_->ShieldOverlay->Visual->Direction1.size() == 9;
  if (shield_shown) {
    Place(shield_, *humanoid_->ShieldOverlay, humanoid_->Anchor(), frame, false, camera_right);
  } else {
    SetShown(shield_, false);
  }
}

void VuldoActorSpriteV01::ShowHumanoidAttack(std::int32_t frame, std::optional<engine::Vec3> camera_right) {
  if (!humanoid_) return;
  // The attack body is its own anchor and also that of weapon and shield, so all three are placed
  // against the same picture.
  const auto& anchor = humanoid_->AttackBody;
  Place(body_, anchor, anchor, frame, false, camera_right);
  if (anchor.Visual) source_asset_id_ = anchor.Visual->SourceAssetId;
  if (humanoid_->AttackWeaponOverlay) {
    Place(weapon_, *humanoid_->AttackWeaponOverlay, anchor, frame, false, camera_right);
  } else {
    SetShown(weapon_, false);
  }
  if (humanoid_->ShieldOverlay && humanoid_->ShieldOverlay->Visual) {
    const bool nine = humanoid_->ShieldOverlay->Visual->Direction1.size() == 9;
    // A nine-frame shield keeps its attack pictures from index 6 on: attack frame 0 shows 6 and
    // frame 2 shows 8, and later frames stay at 8 through the clamp in FrameOf. Shields with
    // another count use the attack frame directly.
    Place(shield_, *humanoid_->ShieldOverlay, anchor, nine ? frame + 6 : frame, false, camera_right);
  } else {
    SetShown(shield_, false);
  }
}

void VuldoActorSpriteV01::ShowHumanoidCorpse(std::optional<engine::Vec3> camera_right) {
  // Without a death body nothing changes, so the last walk or attack picture stays, overlays
  // included.
  if (!humanoid_ || !humanoid_->DeathBody) return;
  // The corpse has to be visible even if the body's renderer was switched off beforehand;
  // PlaceVisual only activates the node and does not enable the renderer.
  if (engine::Renderer* renderer = body_.Renderer.Get()) renderer->SetEnabled(true);
  PlaceVisual(body_, *humanoid_->DeathBody, 0, 0, humanoid_->Anchor(), 0, false, camera_right);
  source_asset_id_ = humanoid_->DeathBody->SourceAssetId;
  SetShown(weapon_, false);
  SetShown(shield_, false);
}

}  // namespace vuldo
