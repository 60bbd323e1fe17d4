/*
 * Builds the door leaves of a map and moves them between closed and open. BuildDoors makes a leaf
 * and a record for each chosen door, then adds the component that calls Advance every frame.
 * SetDoorOpen only sets a target and raises animation_active_; Advance then steps each record's
 * progress toward its target, poses the leaf and updates its collider. SnapDoorState does all of
 * this at once. Every pose is computed from the record's closed pose, so rounding does not build
 * up over many movements.
 */
#include "scene/builder/door_set.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "base/numbers/approximate.h"
#include "base/text/case.h"
#include "engine/scene/scene.h"
#include "scene/builder/scene_meshes.h"
#include "scene/builder/surface_materials.h"

namespace vuldo {
namespace {

namespace Poses = VuldoDoorPoseRulesV01;

engine::Vec3 ToEngine(VuldoDoorVectorV01 v) { return {v.X, v.Y, v.Z}; }
VuldoDoorVectorV01 FromEngine(engine::Vec3 v) { return {v.x, v.y, v.z}; }

void Pose(engine::Node& leaf, const VuldoDoorPoseV01& pose) {
  leaf.SetLocalPosition(ToEngine(pose.Position));
  leaf.SetLocalEulerAngles({0.0f, pose.YawDegrees, 0.0f});
  leaf.SetLocalScale(ToEngine(pose.Scale));
}

float Target(const NormalizedMapDoorRecord& door) { return door.Open ? 1.0f : 0.0f; }

void SetColliderEnabled(const NormalizedMapDoorRecord& door, bool enabled) {
  if (engine::BoxCollider* collider = door.Collider.Get()) collider->SetEnabled(enabled);
}

}  // namespace

NormalizedMapDoorSet::NormalizedMapDoorSet(MapSceneBuildContext& context, MapSurfaceMaterials& materials)
    : context_(context), materials_(materials) {}

NormalizedMapDoorSet::~NormalizedMapDoorSet() { Forget(); }

void NormalizedMapDoorSet::Forget() {
  // The animator sits on a node that is not destroyed here, so it may still be updated afterwards.
  // Detaching it first keeps it from calling into a set that is being destroyed.
  if (NormalizedMapDoorAnimator* animator = animator_.Get()) animator->Detach();
  animator_ = nullptr;
  doors_.clear();
  animation_active_ = false;
}

void NormalizedMapDoorSet::BuildDoors(const VuldoNormalizedMapPackage& package, engine::Node& root,
                                      std::string_view requested_level_id) {
  // Drops the records of an earlier build, so that indexes start again from 0 and the old animator
  // lets go.
  Forget();
  engine::Node& parent = root.GetScene().CreateNode(std::string(RootName), &root);
  // An empty level id selects the doors of every level. The order of this loop fixes the door
  // indexes.
  for (const VuldoNormalizedDoor& door : package.DoorDescriptors)
    if (requested_level_id.empty() || door.LevelId == requested_level_id) BuildLeaf(door, parent);
  animator_ =
      engine::Handle<NormalizedMapDoorAnimator>(parent.AddComponent<NormalizedMapDoorAnimator>(*this));
}

void NormalizedMapDoorSet::BuildLeaf(const VuldoNormalizedDoor& door, engine::Node& parent) {
  const VuldoMapPresentationProfileV01* profile = context_.Profile;
  // The leaf's full size, which becomes the closed pose's scale; the meshes themselves are not
  // resized.
  const VuldoDoorVectorV01 size =
      profile != nullptr ? VuldoDoorVectorV01{profile->DoorWidth, profile->DoorHeight, profile->DoorDepth}
                         : FallbackLeafSize;
  const std::shared_ptr<engine::Material> material = materials_.ResolveMaterial(
      door.DoorId, context_.Options.DoorMaterial, door.VisualFamilyId, door.TransparencyMode);

  const VuldoPresentationAssetCatalogV01* catalog = context_.Catalog();
  // The leaf's shape depends on this mesh and its size on the profile; the two are looked up
  // separately.
  const std::shared_ptr<engine::Mesh> plane = catalog != nullptr ? catalog->TwoSidedDoorPlaneMesh : nullptr;
  engine::Node* leaf = nullptr;
  if (plane != nullptr) {
    leaf = &MapSceneMeshes::CreateMeshObject(parent, door.DoorId, plane, true);
  } else {
    leaf = &parent.GetScene().CreateNode(door.DoorId, &parent);
    leaf->AddComponent<engine::Renderer>().SetMesh(engine::Mesh::UnitCube());
    leaf->AddComponent<engine::BoxCollider>();
  }

  // The package's Y becomes the scene's z. Half the height lifts the centre so that the leaf's
  // bottom rests at y 0: the fallback height of 2.5 gives 1.25.
  const VuldoDoorPoseV01 closed{{static_cast<float>(door.X), size.Y / 2.0f, static_cast<float>(door.Y)},
                                Poses::ClosedYawDegrees(door.Orientation),
                                size};
  Pose(*leaf, closed);
  auto* renderer = leaf->GetComponent<engine::Renderer>();
  // A door swings or slides: it stays out of the merged chunks of the unmoving walls.
  if (renderer != nullptr) renderer->SetUnmoving(false);
  // Only the plane mesh takes the two-sided variant; the cube uses the material as resolved.
  // Without a material the renderer keeps what it has.
  if (material != nullptr && renderer != nullptr)
    renderer->SetMaterial(plane != nullptr ? materials_.ExplicitTwoSidedMaterial(material) : material);
  auto* collider = leaf->GetComponent<engine::BoxCollider>();
  // The leaf's scale already carries its size, so the box stays one unit on each side.
  if (collider != nullptr) collider->SetSize({1.0f, 1.0f, 1.0f});

  NormalizedMapDoorRecord record;
  record.DoorId = door.DoorId;
  record.EndpointA = door.EndpointA;
  record.EndpointB = door.EndpointB;
  record.RegionA = door.RegionA;
  record.RegionB = door.RegionB;
  record.InitialState = door.InitialState;
  record.DoorType = door.DoorType;
  record.Orientation = door.Orientation;
  record.Leaf = engine::Handle<engine::Node>(*leaf);
  if (collider != nullptr) record.Collider = engine::Handle<engine::BoxCollider>(*collider);
  if (renderer != nullptr) record.Renderer = engine::Handle<engine::Renderer>(*renderer);
  // This copy is the base of all later poses, so it must match the pose given to the leaf above.
  record.Closed = closed;
  doors_.push_back(std::move(record));
}

void NormalizedMapDoorSet::CloseAllDoors() {
  // Snapping to closed never reaches PoseAt, so this works without a profile and for unknown door
  // types.
  for (std::int32_t i = 0; i < DoorCount(); ++i) SnapDoorState(i, false);
}

std::int32_t NormalizedMapDoorSet::IndexOfDoor(std::string_view door_id) const {
  const auto it = std::find_if(doors_.begin(), doors_.end(),
                               [&](const NormalizedMapDoorRecord& d) { return d.DoorId == door_id; });
  return it == doors_.end() ? -1 : static_cast<std::int32_t>(it - doors_.begin());
}

NormalizedMapDoorRecord& NormalizedMapDoorSet::At(std::int32_t index) {
  // The callers that change a door come through here before they write anything, which is why a
  // bad index leaves all state untouched.
  Require(index >= 0 && index < DoorCount(), ErrorKind::IndexOutOfRange, "DOOR_INDEX_OUT_OF_RANGE:{}", index);
  return doors_[static_cast<std::size_t>(index)];
}

const NormalizedMapDoorRecord& NormalizedMapDoorSet::At(std::int32_t index) const {
  return const_cast<NormalizedMapDoorSet*>(this)->At(index);
}

bool NormalizedMapDoorSet::IsDoorAnimating(std::int32_t index) const {
  const NormalizedMapDoorRecord& door = At(index);
  // Uses the same tolerance as Advance, so a door that Advance passes over as arrived does not
  // count as animating.
  return !ApproximatelyEqual(door.Progress, Target(door));
}

std::optional<VuldoDoorLeafDimensionsV01> NormalizedMapDoorSet::LeafDimensions() const {
  const VuldoMapPresentationProfileV01* profile = context_.Profile;
  // Without dimensions, posing a door above 0 fails, while the closed pose still works.
  if (profile == nullptr) return std::nullopt;
  return VuldoDoorLeafDimensionsV01{profile->DoorWidth, profile->DoorHeight, profile->SwingDoorDegrees,
                                    profile->RaisingDoorVisibleFraction};
}

float NormalizedMapDoorSet::MovementSeconds() const {
  return context_.Profile != nullptr ? context_.Profile->DoorMovementSeconds
                                     : VuldoMapPresentationProfileV01::OriginalDoorMovementSeconds;
}

bool NormalizedMapDoorSet::AnyDoorOffTarget() const {
  return std::any_of(doors_.begin(), doors_.end(), [](const NormalizedMapDoorRecord& d) {
    return !ApproximatelyEqual(d.Progress, Target(d));
  });
}

void NormalizedMapDoorSet::SetDoorOpen(std::int32_t index, bool open) {
  NormalizedMapDoorRecord& door = At(index);
  door.Open = open;
  if (engine::Renderer* renderer = door.Renderer.Get()) renderer->SetEnabled(true);
  // Progress is kept, so a reversed door sets off from where it is: closed again at 0.4, it needs
  // only 0.4 of the full movement time. The flag is only raised here, since other doors may be
  // moving even when this one is not.
  if (!ApproximatelyEqual(door.Progress, Target(door))) animation_active_ = true;
  if (!open) SetColliderEnabled(door, true);
}

void NormalizedMapDoorSet::SetDoorOpenFromPosition(std::int32_t index, bool open,
                                                   engine::Vec3 opener_world_position) {
  NormalizedMapDoorRecord& door = At(index);
  const std::optional<VuldoDoorLeafDimensionsV01> leaf = LeafDimensions();
  engine::Node* node = door.Leaf.Get();
  // The side is chosen only when opening. Closing keeps the stored signs, so the leaf returns
  // along the path it took. Raising and splitting doors have no side to choose.
  if (open && leaf && node != nullptr) {
    const engine::Node* parent = node->Parent();
    // The closed position is in the parent's space, so the opener must be brought into it before
    // the two are compared.
    const VuldoDoorVectorV01 opener = FromEngine(
        parent != nullptr ? parent->InverseTransformPoint(opener_world_position) : opener_world_position);
    const bool east_west = Poses::IsEastWestPassage(door.Orientation);
    if (EqualsIgnoreCase(door.DoorType, Poses::Swinging))
      door.SwingDirection = Poses::SwingDirectionAwayFrom(east_west, *leaf, door.Closed.Position, opener);
    else if (EqualsIgnoreCase(door.DoorType, Poses::Sliding))
      door.SlideDirection = Poses::SlideDirectionFrom(east_west, door.Closed.Position, opener);
  }
  SetDoorOpen(index, open);
}

void NormalizedMapDoorSet::SnapDoorState(std::int32_t index, bool open) {
  NormalizedMapDoorRecord& door = At(index);
  door.Open = open;
  door.Progress = open ? 1.0f : 0.0f;
  ApplyDoorPresentation(index, door.Progress);
  SetColliderEnabled(door, !open);
  // Other doors may still be on their way, so the flag is worked out from all of them and not
  // simply cleared.
  animation_active_ = AnyDoorOffTarget();
}

void NormalizedMapDoorSet::ApplyDoorPresentation(std::int32_t index, float progress) {
  const NormalizedMapDoorRecord& door = At(index);
  engine::Node* leaf = door.Leaf.Get();
  if (leaf == nullptr) return;
  // This is the final pose when progress is 0 or below. The record's Progress is not changed here;
  // callers set it themselves.
  Pose(*leaf, door.Closed);
  if (progress > 0.0f)
    Pose(*leaf, Poses::PoseAt(door.DoorType, Poses::IsEastWestPassage(door.Orientation), door.Closed,
                              LeafDimensions(), progress, door.SwingDirection, door.SlideDirection));
  if (engine::Renderer* renderer = door.Renderer.Get()) renderer->SetEnabled(true);
}

void NormalizedMapDoorSet::Advance(double seconds) {
  if (doors_.empty() || !animation_active_) return;
  // The share of a full movement made in this frame: 0.1 seconds of a 0.5 second movement gives
  // 0.2. The lower bound avoids dividing by zero, and a movement time of 0 then finishes within
  // one ordinary frame.
  const float step = static_cast<float>(seconds) / std::max(MovementSeconds(), 0.0001f);
  bool still_moving = false;
  for (std::int32_t i = 0; i < DoorCount(); ++i) {
    NormalizedMapDoorRecord& door = doors_[static_cast<std::size_t>(i)];
    const float target = Target(door);
    if (ApproximatelyEqual(door.Progress, target)) continue;
    door.Progress = Poses::StepToward(door.Progress, target, step);
    ApplyDoorPresentation(i, door.Progress);
    // An opening door stays solid at 0.8 and lets go at 1, which StepToward returns exactly when
    // it lands. A closing door is solid throughout.
    SetColliderEnabled(door, !door.Open || door.Progress < 1.0f);
    still_moving = still_moving || !ApproximatelyEqual(door.Progress, target);
  }
  // Doors skipped above are already at their targets, so once no stepped door has further to go,
  // later frames return at the top.
  animation_active_ = still_moving;
}

NormalizedMapDoorAnimator::NormalizedMapDoorAnimator(NormalizedMapDoorSet& doors)
    : engine::Component(engine::ComponentSchedule{.Update = engine::UpdateBand::Rest}), doors_(&doors) {}

void NormalizedMapDoorAnimator::OnUpdate() {
  // The pointer is null once the set has detached this component, which may outlive it on the
  // node.
  if (doors_ != nullptr) doors_->Advance(GetScene().Time().Delta);
}

}  // namespace vuldo
