// An authored scene's own doors: leaves that the scene carries and that are shown closed or fully open at
// once, without animation. The map scene builder never adds one; its doors are the door set's.
//
// The closed poses are learned from the leaves the first time the component needs them (when it is made, or
// when its list of doors has changed since). Opening always swings by the profile's `SwingDoorDegrees` about
// a hinge W/2 along -z in an east-west passage (along -x otherwise) and slides toward the leaf's negative x;
// without a profile, or for an unknown type, opening fails with "UNSUPPORTED_VULDO_DOOR_TYPE:<type>".
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "scene/builder/door_set.h"
#include "scene/presentation/profile.h"

namespace vuldo {

class NormalizedMapDoorRuntime final : public engine::Component {
 public:
  // The package fields, leaves and open states are used; the animation fields of the records are not.
  std::vector<NormalizedMapDoorRecord> Doors;
  std::optional<VuldoMapPresentationProfileV01> PresentationProfile;

  static bool IsEastWestPassage(std::string_view orientation) {
    return VuldoDoorPoseRulesV01::IsEastWestPassage(orientation);
  }

  std::int32_t DoorCount() const { return static_cast<std::int32_t>(Doors.size()); }
  // -1 when absent (exact).
  std::int32_t IndexOf(std::string_view door_id) const;
  // Index-out-of-range "DOOR_INDEX_OUT_OF_RANGE:<index>" for an invalid index.
  bool IsOpen(std::int32_t index) const;
  void Open(std::int32_t index) { SetOpen(index, true); }
  void Close(std::int32_t index) { SetOpen(index, false); }
  void ResetDoor(std::int32_t index) { SetOpen(index, false); }
  void Toggle(std::int32_t index) { SetOpen(index, !IsOpen(index)); }
  void ResetAll();
  // The collider is solid exactly when closed.
  void SetOpen(std::int32_t index, bool open);
  void EnsureInitialized();

 protected:
  void OnCreated() override { EnsureInitialized(); }

 private:
  std::size_t initialized_count_ = 0;
  bool initialized_ = false;
};

}  // namespace vuldo
