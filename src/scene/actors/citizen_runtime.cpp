/*
 * Turns a citizen's shared state into what is seen: place, facing, walk frame and, in the end, a
 * corpse. InitializeProjection must come first, since it fills the handles the other calls work
 * through. From then on ApplyMovement writes each step into the state and shows its frame, while
 * OnAfterUpdate picks the direction from the camera. ApplyViolence swaps in the corpse picture,
 * and a state marked Corpse stops both moving and turning.
 */
#include "scene/actors/citizen_runtime.h"

#include <algorithm>

#include "base/error.h"
#include "engine/scene/scene.h"
#include "scene/actors/population_collision.h"
#include "scene/builder/prism_generator.h"
#include "scene/presentation/classic_materials.h"
#include "scene/presentation/fixture_billboards.h"
#include "scene/presentation/prism_coordinate_bridge.h"

namespace vuldo {
namespace {

namespace View = VuldoSpriteViewDirectionV01;
namespace Geometry = VuldoPopulationVisualGeometryV01;

// Looks at directions 1 to 5 only; mirroring serves the remaining view sectors, so a sixth list
// may be empty.
bool HasFiveDirections(const VuldoPopulationVisualBindingV01& visual) {
  for (std::int32_t direction = 1; direction <= 5; ++direction) {
    if (visual.Direction(direction).empty()) return false;
  }
  return true;
}

}  // namespace

VuldoCitizenRuntimeV01::VuldoCitizenRuntimeV01()
    : Component({.AfterUpdate = engine::AfterUpdateBand::Followers}) {}

std::string VuldoCitizenRuntimeV01::StableCitizenId() const {
  return State && State->Identity ? State->Identity->StableCitizenId : std::string();
}

// A citizen that has no state yet counts as alive.
bool VuldoCitizenRuntimeV01::IsAlive() const {
  return !State || State->Disposition != VuldoCitizenDispositionV01::Corpse;
}

float VuldoCitizenRuntimeV01::CollisionRadiusWorld() const {
  const engine::Body* body = body_.Get();
  return body ? body->Radius() : PopulationCollisionRadius;
}

// Aims at the middle of the drawn sprite, or at a point 0.2 above the node while no renderer is
// bound.
engine::Vec3 VuldoCitizenRuntimeV01::TargetPoint() const {
  if (const engine::Renderer* renderer = renderer_.Get()) return renderer->WorldBounds().Center();
  return GetNode().Position() + engine::Vec3(0, 0.2f, 0);
}

// A second call returns at once. The flag is set last, so a call that failed on a missing part can
// be repeated once the part is there.
void VuldoCitizenRuntimeV01::InitializeProjection() {
  if (initialized_) return;
  RequireOperation(State && LivingVisual && CorpseVisual, "CITIZEN_RUNTIME_INITIALIZATION_REQUIRED");
  engine::Node& node = GetNode();
  // Without a root of its own the citizen takes the generated root of the map builder it stands under.
  if (CoordinateMapRoot.Get() == nullptr)
    if (const auto* builder =
            node.GetComponentInParent<NormalizedMapPrismGenerator>(engine::Inactive::Include))
      if (engine::Node* generated = builder->GeneratedRoot())
        CoordinateMapRoot = engine::Handle<engine::Node>(*generated);
  RequireOperation(CoordinateMapRoot.Get() != nullptr, "CITIZEN_COORDINATE_MAP_ROOT_REQUIRED");
  engine::Node* presentation = node.FindChild("VISUAL__" + StableCitizenId());
  auto* renderer = presentation ? presentation->GetComponent<engine::Renderer>() : nullptr;
  auto* billboard = presentation ? presentation->GetComponent<VuldoPopulationBillboardRuntime>() : nullptr;
  auto* body = node.GetComponent<engine::Body>();
  auto* interaction = node.GetComponent<VuldoPopulationInteractionRuntime>();
  RequireOperation(renderer && billboard && body && interaction, "CITIZEN_RUNTIME_COMPONENTS_REQUIRED");
  presentation_ = engine::Handle<engine::Node>(*presentation);
  renderer_ = engine::Handle<engine::Renderer>(*renderer);
  billboard_ = engine::Handle<VuldoPopulationBillboardRuntime>(*billboard);
  body_ = engine::Handle<engine::Body>(*body);
  interaction_ = engine::Handle<VuldoPopulationInteractionRuntime>(*interaction);
  ConfigurePopulationCollision(*body);
  ApplyLivingPresentation();
  initialized_ = true;
}

void VuldoCitizenRuntimeV01::ApplyLivingPresentation() {
  RequireOperation(HasFiveDirections(*LivingVisual), "CITIZEN_FIVE_DIRECTION_VISUAL_REQUIRED:{}",
                   LivingVisual->StableVisualId);
  RequireOperation(!LivingVisual->Direction1.empty(), "CITIZEN_LIVING_VISUAL_FRAME_REQUIRED");
  ApplyVisual(*LivingVisual, LivingVisual->Direction1.front());
  CurrentPresentation = "ALIVE";
}

// Replaces the material with a fresh copy of the visual's and sizes the sprite child to the
// texture. The child stands at half its height, so a picture 1.8 high has its centre at 0.9 and
// its bottom at the citizen's origin.
void VuldoCitizenRuntimeV01::ApplyVisual(const VuldoPopulationVisualBindingV01& visual,
                                         const std::shared_ptr<engine::Texture>& texture) {
  engine::Renderer* renderer = renderer_.Get();
  engine::Node* presentation = presentation_.Get();
  RequireOperation(renderer && presentation, "CITIZEN_PRESENTATION_NOT_READY");
  material_.reset();
  RequireOperation(visual.BaseMaterial != nullptr, "CITIZEN_MATERIAL_REQUIRED:{}", visual.StableVisualId);
  material_ = std::make_shared<engine::Material>(*visual.BaseMaterial);
  material_->SetName(visual.BaseMaterial->Name() + "__" + StableCitizenId());
  material_->SetTexture(VuldoClassicShaderNamesV01::MainTexture, texture);
  renderer->SetMaterial(material_);
  const float width = Geometry::Width(texture->Width(), visual.WorldScale);
  const float height = Geometry::AnimatedHeight(texture->Height(), visual.WorldScale);
  presentation->SetLocalScale({CurrentMirrored ? -width : width, height, 1});
  presentation->SetLocalPosition({0, height * 0.5f, 0});
}

// Swaps the texture alone and leaves the size that ApplyVisual set. The lists differ in length, so
// the index is capped: frame 8 exists among nine frames of direction 1, but shows frame 5 in a
// direction with six. The frame must not be negative.
void VuldoCitizenRuntimeV01::ApplyLivingFrame(std::int32_t frame) {
  const VuldoSpriteFrames& frames = LivingVisual->Direction(CurrentFileDirection);
  RequireOperation(!frames.empty(), "CITIZEN_DIRECTION_VISUAL_REQUIRED");
  const auto index =
      static_cast<std::size_t>(std::min<std::int32_t>(frame, static_cast<std::int32_t>(frames.size()) - 1));
  if (material_) material_->SetTexture(VuldoClassicShaderNamesV01::MainTexture, frames[index]);
}

void VuldoCitizenRuntimeV01::SetMirrored(bool mirrored) {
  CurrentMirrored = mirrored;
  if (VuldoPopulationBillboardRuntime* billboard = billboard_.Get()) billboard->MirrorX = mirrored;
}

void VuldoCitizenRuntimeV01::UpdateViewDirection(const engine::Camera& camera) {
  if (!State || !presentation_.Get() || !IsAlive()) return;
  RequireOperation(HasFiveDirections(*LivingVisual), "CITIZEN_FIVE_DIRECTION_VISUAL_REQUIRED:{}",
                   LivingVisual->StableVisualId);
  // With bit 0 set the citizen faces front wherever the camera is. The mark -2 makes the switch
  // happen once; later frames come through ApplyMovement.
  if ((State->Flags & 1) != 0) {
    if (sector_ == -2) return;
    sector_ = -2;
    CurrentFileDirection = 1;
    SetMirrored(false);
    ApplyLivingFrame(State->Frame);
    return;
  }
  // Back to unknown, so that the first sector found below is applied without the holding test.
  if (sector_ == -2) sector_ = -1;
  const engine::Vec3 to_camera = camera.GetNode().Position() - GetNode().Position();
  // With the camera almost straight above, the angle means little, so the present direction stays;
  // height is not counted.
  if (to_camera.x * to_camera.x + to_camera.z * to_camera.z < View::MinimumSquaredViewDistance) return;
  const float angle = View::ViewAngleDegrees(State->Angle, to_camera.x, to_camera.z);
  const std::int32_t sector = View::Sector(angle);
  if (sector == sector_) return;
  if (sector_ >= 0 && View::KeepsSector(angle, sector_)) return;
  sector_ = sector;
  const View::Projection projection = View::ForSector(sector);
  CurrentFileDirection = projection.FileDirection;
  SetMirrored(projection.Mirrored);
  ApplyLivingFrame(State->Frame);
}

void VuldoCitizenRuntimeV01::OnAfterUpdate() {
  if (const engine::Camera* camera = ResolveActiveCamera(active_camera_, GetScene()))
    UpdateViewDirection(*camera);
}

// The frame is shown in the direction last chosen; a changed angle takes effect at the next
// UpdateViewDirection, which reads it from the state.
void VuldoCitizenRuntimeV01::ApplyMovement(const VuldoCitizenMovementDecisionV01& decision, float elevation) {
  if (!State || !IsAlive() || SimulationFrozen) return;
  State->Angle = decision.Angle;
  State->X = decision.X;
  State->Y = decision.Y;
  State->Frame = decision.Frame;
  State->Flags = decision.Flags;
  engine::Body* body = body_.Get();
  // The body is off while the node jumps to its new place and comes back only if it was on, so a
  // move does not enable a body that was disabled before.
  const bool enabled = body && body->Enabled();
  if (enabled) body->SetEnabled(false);
  GetNode().SetPosition(VuldoPrismCoordinateBridgeV01::VuldoUnitsToPrismWorld(
      CoordinateMapRoot.Get(), decision.X, decision.Y, elevation));
  if (enabled) body->SetEnabled(true);
  ApplyLivingFrame(decision.Frame);
}

// Leaves State->Disposition alone. IsAlive reads it there, so the shared state must say Corpse for
// movement and turning to stop. Body and interaction go off before the corpse picture is required.
void VuldoCitizenRuntimeV01::ApplyViolence(const VuldoCitizenViolenceResultV01& result) {
  if (result.Disposition == VuldoCitizenDispositionV01::Corpse) {
    if (engine::Body* body = body_.Get()) body->SetEnabled(false);
    if (VuldoPopulationInteractionRuntime* interaction = interaction_.Get()) interaction->SetEnabled(false);
    RequireOperation(CorpseVisual && !CorpseVisual->Direction1.empty(),
                     "CITIZEN_CORPSE_VISUAL_FRAME_REQUIRED");
    ApplyVisual(*CorpseVisual, CorpseVisual->Direction1.front());
  }
  CurrentPresentation = result.PresentationState;
}

// Needs InitializeProjection to have run, or ApplyVisual fails. The mirror is cleared before the
// sprite is sized, because ApplyVisual takes the sign of the width from it, and the sector is
// forgotten so that the camera, if there is one, picks a direction anew right away.
void VuldoCitizenRuntimeV01::RebindLivingVisual(VuldoPopulationVisual visual) {
  RequireArgument(visual != nullptr, "visual");
  LivingVisual = std::move(visual);
  RequireOperation(HasFiveDirections(*LivingVisual), "CITIZEN_FIVE_DIRECTION_VISUAL_REQUIRED:{}",
                   LivingVisual->StableVisualId);
  sector_ = -1;
  CurrentFileDirection = 1;
  SetMirrored(false);
  ApplyLivingPresentation();
  if (const engine::Camera* camera = ResolveActiveCamera(active_camera_, GetScene()))
    UpdateViewDirection(*camera);
}

void VuldoCitizenRuntimeV01::OnDestroyed() { material_.reset(); }

}  // namespace vuldo
