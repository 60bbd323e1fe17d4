// The doors of a built map: one thin, textured, collidable leaf a door, standing in its cell under
// "GENERATED_DOORS", and the animation that carries each between its closed and open poses.
//
// Every built door starts closed; the map loader applies stored open states afterwards. Opening sets the
// target at once and the leaf follows, taking the profile's `DoorMovementSeconds` for a full opening; a
// door stays solid until it is fully open, and closing makes it solid at once. A swinging door opens away
// from whoever opens it, a sliding one slides against the opener's side; both close back the way they
// opened. The poses are door_pose.h's. Without a presentation compiler a leaf is the engine's unit cube,
// 1 x 2.5 x 0.2, and posing it open fails like an unknown door type.
//
// Doors are found by index, in package order of the built doors; an invalid index is an index-out-of-range
// error that changes nothing. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "scene/builder/build_context.h"
#include "scene/builder/build_hooks.h"
#include "scene/builder/door_pose.h"

namespace vuldo {

class MapSceneMeshes;
class MapSurfaceMaterials;
class NormalizedMapDoorAnimator;

// One built door: the package's fields, its leaf, and where the leaf stands in its animation.
struct NormalizedMapDoorRecord {
  std::string DoorId;
  std::string EndpointA;
  std::string EndpointB;
  std::string RegionA;
  std::string RegionB;
  // Recorded only: it does not open the door.
  std::string InitialState;
  std::string DoorType;
  std::string Orientation;
  engine::Handle<engine::Node> Leaf;
  // Empty when the leaf has none.
  engine::Handle<engine::BoxCollider> Collider;
  engine::Handle<engine::Renderer> Renderer;
  // The target: true while the door is open or opening.
  bool Open = false;
  VuldoDoorPoseV01 Closed;
  // 0 closed, 1 fully open.
  float Progress = 0.0f;
  // +1 or -1, the signs given to the swing angle and the slide offset.
  float SwingDirection = 1.0f;
  float SlideDirection = 1.0f;
};

class NormalizedMapDoorSet final : public MapSceneDoorSteps {
 public:
  static constexpr std::string_view RootName = "GENERATED_DOORS";
  // A leaf without a presentation compiler.
  static constexpr VuldoDoorVectorV01 FallbackLeafSize{1.0f, 2.5f, 0.2f};

  NormalizedMapDoorSet(MapSceneBuildContext& context, MapSurfaceMaterials& materials);
  ~NormalizedMapDoorSet() override;

  void BuildDoors(const VuldoNormalizedMapPackage& package, engine::Node& root,
                  std::string_view requested_level_id) override;
  void CloseAllDoors() override;
  void Forget() override;

  const std::vector<NormalizedMapDoorRecord>& Doors() const { return doors_; }
  std::int32_t DoorCount() const { return static_cast<std::int32_t>(doors_.size()); }
  // -1 when no built door has that id (exact).
  std::int32_t IndexOfDoor(std::string_view door_id) const;
  bool IsDoorOpen(std::int32_t index) const { return At(index).Open; }
  // Whether the door's progress has not yet reached its target.
  bool IsDoorAnimating(std::int32_t index) const;
  float DoorAnimationProgressAt(std::int32_t index) const { return At(index).Progress; }
  float DoorSwingDirectionAt(std::int32_t index) const { return At(index).SwingDirection; }
  float DoorSlideDirectionAt(std::int32_t index) const { return At(index).SlideDirection; }
  // True while some door may still be moving.
  bool DoorAnimationActive() const { return animation_active_; }

  void OpenDoor(std::int32_t index) { SetDoorOpen(index, true); }
  void CloseDoor(std::int32_t index) { SetDoorOpen(index, false); }
  void SetDoorOpen(std::int32_t index, bool open);
  void OpenDoorAwayFrom(std::int32_t index, engine::Vec3 opener_world_position) {
    SetDoorOpenFromPosition(index, true, opener_world_position);
  }
  // Chooses the swing or slide side from the opener when opening with a profile, then sets the target.
  void SetDoorOpenFromPosition(std::int32_t index, bool open, engine::Vec3 opener_world_position);
  // Jumps to the end pose; the collider is solid exactly when closed.
  void SnapDoorState(std::int32_t index, bool open);
  void ApplyDoorPresentation(std::int32_t index, float progress);

  // Moves every moving door by `seconds` of frame time; the doors' own component calls it each frame.
  void Advance(double seconds);

 private:
  NormalizedMapDoorRecord& At(std::int32_t index);
  const NormalizedMapDoorRecord& At(std::int32_t index) const;
  std::optional<VuldoDoorLeafDimensionsV01> LeafDimensions() const;
  float MovementSeconds() const;
  bool AnyDoorOffTarget() const;
  void BuildLeaf(const VuldoNormalizedDoor& door, engine::Node& parent);

  MapSceneBuildContext& context_;
  MapSurfaceMaterials& materials_;
  std::vector<NormalizedMapDoorRecord> doors_;
  engine::Handle<NormalizedMapDoorAnimator> animator_;
  bool animation_active_ = false;
};

// On "GENERATED_DOORS": advances its door set each frame while some door moves.
class NormalizedMapDoorAnimator final : public engine::Component {
 public:
  explicit NormalizedMapDoorAnimator(NormalizedMapDoorSet& doors);
  // The set forgets its doors or goes away.
  void Detach() { doors_ = nullptr; }

 protected:
  void OnUpdate() override;

 private:
  NormalizedMapDoorSet* doors_;
};

}  // namespace vuldo
