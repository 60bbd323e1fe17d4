// Boats: the player boards a boat flat near the eye, rides it across water dry, and leaves it with the jump
// action. A left boat stays where the player left it, seen from the side, also after the player leaves the
// map and after a save and load; a boarded boat travels with the player to the next map.
//
// Boats are fixture billboards of the classic quarter-view and side-view boat pictures. All that is kept goes
// into the saved route states (boat_keys.h): a new adapter takes "on a boat" from them, and its first rebind
// on a map takes that map's own boat of the saved anchor or makes a side-view boat for it. Without route
// states (the adapter made before any game) boats can be boarded and left but nothing is recorded.
//
// A carried boat is detached from the map root and hidden, so it survives the map's unloading. A map with
// boats needs its boat presentation: the missing-presentation errors are invalid operations that reach the
// caller. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "rules/play/universal/rule_state.h"

namespace vuldo {

class NormalizedMapPrismGenerator;
class VuldoFixtureBillboardRuntime;

class VuldoPlayerBoatsV01 {
 public:
  static constexpr float BoardingRange = 1.75f;
  static constexpr std::string_view SideRecordId = "BOATSIDE.IMG#flat:0";
  static constexpr std::string_view SideFrameIdentity = "BOATSIDE.IMG#frame:0";
  static constexpr std::string_view CutoutTransparency = "INDEX_0_BINARY_CUTOUT";

  // `route_states` may be null and otherwise outlives the boats.
  VuldoPlayerBoatsV01(engine::Node& rig, VuldoTextStateMapV01* route_states);

  bool OnBoat() const { return on_boat_; }
  // The carried boat, or null.
  VuldoFixtureBillboardRuntime* BoardedBoat() const;
  const std::string& BoardedBoatMapId() const { return boarded_boat_map_id_; }

  static bool IsSourceBoat(const VuldoFixtureBillboardRuntime& fixture);

  // Boards the nearest boat within reach, in front of the eye and in clear sight; its anchor id, or none.
  // Needs a generated root, a map id and a traversal runtime on the map.
  std::optional<std::string> TryBoardBoat(NormalizedMapPrismGenerator* generator, bool map_has_water,
                                          engine::Vec3 origin, engine::Vec3 direction);
  // Leaves the boat at the centre of the player's cell, side view; nothing without a carried boat.
  void ExitBoat(NormalizedMapPrismGenerator* generator);
  // After a map change: shows the map's boats as they were left, hides those taken elsewhere, makes those
  // left here from other maps, and takes or makes the carried one. Returns the fixtures under the map's root
  // as they stand after it, in hierarchy order, so that the caller need not walk the map again; none when it
  // made a boat or took one out of the map, or found no root or map id.
  std::optional<std::vector<VuldoFixtureBillboardRuntime*>> RebindBoatFixtures(
      NormalizedMapPrismGenerator* generator);
  // Destroys the carried boat and forgets the player's keys (the boats' own keys stay).
  void ResetForSessionBoundary();

  void TakeBoatFixtureOwnership(NormalizedMapPrismGenerator& generator, VuldoFixtureBillboardRuntime& fixture,
                                engine::Node& root, std::string_view map_id);
  // A quarter-view boat takes the side-view picture, keeping its bottom in place.
  static void ApplyDisembarkedBoatAppearance(NormalizedMapPrismGenerator* generator,
                                             VuldoFixtureBillboardRuntime& fixture);
  VuldoFixtureBillboardRuntime& CreatePersistedBoatFixture(NormalizedMapPrismGenerator& generator,
                                                           engine::Node& root, std::string_view anchor_id,
                                                           std::optional<engine::Vec3> local_position);
  static void RefreshBoatBatch(engine::Node& root);

 private:
  const std::string* RouteState(std::string_view key) const;
  void SetRouteState(std::string_view key, std::string value);
  void RemoveRouteState(std::string_view key);
  engine::Vec3 PlayerCellCentreLocal(const engine::Node& root, float local_height) const;

  engine::Node& rig_;
  VuldoTextStateMapV01* route_states_;
  bool on_boat_ = false;
  engine::Handle<VuldoFixtureBillboardRuntime> boarded_boat_;
  std::string boarded_boat_map_id_;
};

}  // namespace vuldo
