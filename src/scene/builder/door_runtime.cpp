/*
 * Shows a scene's own doors closed or fully open in a single step. EnsureInitialized records the
 * leaves' present transforms as their closed poses. SetOpen, which opening, closing and resetting
 * all go through, runs it first and then derives the shown pose from that record, changing the
 * open flag and the collider in the same call.
 */
#include "scene/builder/door_runtime.h"

#include <algorithm>

#include "base/error.h"

namespace vuldo {
namespace {

engine::Vec3 ToEngine(VuldoDoorVectorV01 v) { return {v.X, v.Y, v.Z}; }

void Pose(engine::Node& leaf, const VuldoDoorPoseV01& pose) {
  leaf.SetLocalPosition(ToEngine(pose.Position));
  // Pitch and roll are set to zero, because a pose carries only a yaw.
  leaf.SetLocalEulerAngles({0.0f, pose.YawDegrees, 0.0f});
  leaf.SetLocalScale(ToEngine(pose.Scale));
}

}  // namespace

std::int32_t NormalizedMapDoorRuntime::IndexOf(std::string_view door_id) const {
  const auto it =
      std::find_if(Doors.begin(), Doors.end(), [&](const auto& d) { return d.DoorId == door_id; });
  return it == Doors.end() ? -1 : static_cast<std::int32_t>(it - Doors.begin());
}

bool NormalizedMapDoorRuntime::IsOpen(std::int32_t index) const {
  Require(index >= 0 && index < DoorCount(), ErrorKind::IndexOutOfRange, "DOOR_INDEX_OUT_OF_RANGE:{}", index);
  return Doors[static_cast<std::size_t>(index)].Open;
}

void NormalizedMapDoorRuntime::EnsureInitialized() {
  // The learned poses are kept for as long as the number of doors stays the same.
  if (initialized_ && initialized_count_ == Doors.size()) return;
  for (NormalizedMapDoorRecord& door : Doors) {
    door.Open = false;
    // The leaves must stand closed here, because their current transform becomes the closed pose.
    // A record whose leaf is gone keeps the pose it has.
    if (const engine::Node* leaf = door.Leaf.Get())
      door.Closed = {{leaf->LocalPosition().x, leaf->LocalPosition().y, leaf->LocalPosition().z},
                     leaf->LocalEulerAngles().y,
                     {leaf->LocalScale().x, leaf->LocalScale().y, leaf->LocalScale().z}};
  }
  initialized_count_ = Doors.size();
  initialized_ = true;
}

void NormalizedMapDoorRuntime::ResetAll() {
  EnsureInitialized();
  for (std::int32_t i = 0; i < DoorCount(); ++i) SetOpen(i, false);
}

void NormalizedMapDoorRuntime::SetOpen(std::int32_t index, bool open) {
  // Has to run before the flag is set below, since learning the poses clears Open on every door.
  EnsureInitialized();
  Require(index >= 0 && index < DoorCount(), ErrorKind::IndexOutOfRange, "DOOR_INDEX_OUT_OF_RANGE:{}", index);
  NormalizedMapDoorRecord& door = Doors[static_cast<std::size_t>(index)];
  door.Open = open;
  if (engine::BoxCollider* collider = door.Collider.Get()) collider->SetEnabled(!open);
  engine::Node* leaf = door.Leaf.Get();
  if (leaf != nullptr) {
    // Closing needs no more than this, so it works without a profile and for an unknown type.
    Pose(*leaf, door.Closed);
    if (open) {
      // The raising fraction also serves as the visible part of sliding and splitting leaves.
      std::optional<VuldoDoorLeafDimensionsV01> dimensions;
      if (PresentationProfile)
        dimensions = VuldoDoorLeafDimensionsV01{
            PresentationProfile->DoorWidth, PresentationProfile->DoorHeight,
            PresentationProfile->SwingDoorDegrees, PresentationProfile->RaisingDoorVisibleFraction};
      Pose(*leaf, VuldoDoorPoseRulesV01::StandaloneOpenPose(
                      door.DoorType, IsEastWestPassage(door.Orientation), door.Closed, dimensions));
    }
  }
  if (engine::Renderer* renderer = door.Renderer.Get()) renderer->SetEnabled(true);
}

}  // namespace vuldo
