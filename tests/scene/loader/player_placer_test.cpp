/*
 * Checks that the placer puts a player's feet at the height of the collider that carries them,
 * refuses an arrival without proper support and turns the player to a heading. The fixture builds
 * two matching halves by hand: a package that describes cells and surfaces, and box colliders
 * under a map root. A surface and its box are tied by name, the surface id being the node's name.
 * The tests place the player through both, then move, switch off or destroy one part to see which
 * check answers.
 */
#include "scene/loader/player_placer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/collision/body.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

constexpr std::string_view MapId = "VULDO-MAP-LOCATION-P00-S32";
constexpr std::string_view Level = "L";
// One map unit in world units. A cell is 128 map units and 1 world unit wide, so the liquid bottom
// at -27 lies about 0.211 below the root.
constexpr float u = 1.0f / 128.0f;

// One row of cells on level "L" under a map root at (10, 1, 20), each with a floor box 0.1 thick:
//   0 open floor at 0     1 diagonal wall over a floor at 0     2 raised block of offset 0 and size 0
//   3 wet chasm: floor elevation -25, its box's top at the liquid bottom, -27
// The player is a body of radius 0.2 and height 0.4765625 that starts far above the map.
class PlayerPlacerTest : public SceneTest {
 protected:
  PlayerPlacerTest() {
    package_ = std::make_shared<VuldoNormalizedMapPackage>();
    package_->Identity.MapId = std::string(MapId);
    root_ = &scene.CreateNode("GENERATED__" + std::string(MapId));
    // The root stands away from the origin so that a placement mixing up map-local and world
    // coordinates would miss by a clear distance.
    root_->SetPosition({10.0f, 1.0f, 20.0f});
    for (int x = 0; x < 4; ++x) {
      VuldoNormalizedCell cell;
      cell.CellId = "cell" + std::to_string(x);
      cell.LevelId = std::string(Level);
      cell.X = x;
      cell.Solid = x == 1 || x == 2;
      cell.WalkableWithoutDoors = !cell.Solid;
      cell.MapKind = x == 2 ? "Raised" : "Wall";
      package_->TileGrid.push_back(cell);

      VuldoNormalizedSurfaceDescriptor floor;
      floor.SurfaceId = "floor" + std::to_string(x);
      floor.LevelId = std::string(Level);
      floor.X = x;
      floor.Role = "FLOOR";
      floor.Kind = x == 3 ? "WetChasm" : "Floor";
      floor.Collision = "WALKABLE";
      floor.FloorElevationVuldoUnits = x == 3 ? -25 : 0;
      if (x == 3) floor.LiquidBottomElevationVuldoUnits = -27;
      package_->FloorDescriptors.push_back(floor);
      AddBox(std::string(floor.SurfaceId), x, x == 3 ? -27 * u : 0.0f, 0.1f);
    }
    AddWall(1, "Diagonal");
    VuldoNormalizedSurfaceDescriptor& raised = AddWall(2, "Raised");
    raised.OriginalVerticalOffsetVuldoUnits = 0;
    raised.OriginalVerticalSizeVuldoUnits = 0;
    // The box fills the height from 0 to 0.1, resting on the floor's top. The descriptor gives the
    // block no height, so the floor's thickness stands in for it.
    AddBox("wall2", 2, 0.1f, 0.1f);

    player_ = &scene.CreateNode("player");
    player_->SetPosition({0.0f, 50.0f, 0.0f});
    body_ = &player_->AddComponent<engine::Body>();
    body_->SetRadius(0.2f);
    body_->SetHeight(0.4765625f);
    // Raising the centre by half the height puts the body's lower end at the node's origin, so the
    // player's position is also that of the feet.
    body_->SetCenter({0.0f, 0.4765625f / 2.0f, 0.0f});
    placer_.PlayerRoot = engine::Handle<engine::Node>(*player_);
  }

  // The reference points into the package's vector. It must be used before the next AddWall, which
  // may move the elements.
  VuldoNormalizedSurfaceDescriptor& AddWall(int x, std::string kind) {
    VuldoNormalizedSurfaceDescriptor wall;
    wall.SurfaceId = "wall" + std::to_string(x);
    wall.LevelId = std::string(Level);
    wall.X = x;
    wall.Role = "WALL";
    wall.SourceLayer = "MAP1";
    wall.Kind = std::move(kind);
    wall.Collision = "SOLID";
    return package_->WallDescriptors.emplace_back(std::move(wall));
  }

  engine::Node& AddBox(const std::string& name, int x, float top, float thickness) {
    engine::Node& box = scene.CreateNode(name, root_);
    // The box is given by its top, so its centre lies half a thickness lower: a top of 0.1 and a
    // thickness of 0.1 put it at 0.05.
    box.SetLocalPosition({static_cast<float>(x), top - thickness / 2.0f, 0.0f});
    box.AddComponent<engine::BoxCollider>().SetSize({1.0f, thickness, 1.0f});
    return box;
  }

  VuldoPlacementMapV01 Map() const { return {.GeneratedRoot = root_, .Package = package_}; }

  VuldoPersistentMapStateV01 SavedAt(VuldoMapPositionV01 point) const {
    VuldoPersistentMapStateV01 saved;
    saved.MapId = std::string(MapId);
    saved.LastLevelId = std::string(Level);
    saved.PlayerPosition = point;
    return saved;
  }

  // The middle of a cell falls on a whole map-local coordinate: x = 2 gives 320 map units, which
  // lies at 2.0 under the root, where AddBox centres its box.
  static VuldoMapPositionV01 CentreOf(int x) { return {x * 128 + 64, 64}; }

  std::shared_ptr<VuldoNormalizedMapPackage> package_;
  engine::Node* root_ = nullptr;
  engine::Node* player_ = nullptr;
  engine::Body* body_ = nullptr;
  VuldoPlayerPlacerV01 placer_;
};

TEST_F(PlayerPlacerTest, StandsTheFeetExactlyOnWhatCarriesThem) {
  const struct {
    int X;
    bool Saved;
    float Top;  // map-local
  } cases[] = {
      {0, false, 0.0f},
      // A save in the open half of a diagonal's cell.
      {1, true, 0.0f},
      // A low platform: a block of height 0 still has the floor's thickness.
      {2, true, 0.1f},
      // Water: on the collider at the liquid bottom, not at the floor elevation 2 units higher.
      {3, false, -27 * u},
      {3, true, -27 * u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.X);
    const VuldoPersistentMapStateV01 saved = SavedAt(CentreOf(c.X));
    // Each case starts high above the map again, so that it cannot pass on the place where the
    // case before left the player.
    player_->SetPosition({0.0f, 50.0f, 0.0f});
    placer_.PlaceOnSupportedFloor(Map(), Level, CentreOf(c.X), false, c.Saved ? &saved : nullptr);
    EXPECT_FLOAT_EQ(player_->Position().x, 10.0f + static_cast<float>(c.X));
    // The root's height is added to the local top: for the chasm 1 - 27 / 128 = 0.7890625.
    EXPECT_FLOAT_EQ(player_->Position().y, 1.0f + c.Top);
    EXPECT_FLOAT_EQ(player_->Position().z, 20.0f);
    EXPECT_TRUE(body_->Enabled());
    EXPECT_TRUE(body_->IsGrounded());
  }
}

TEST_F(PlayerPlacerTest, ADisabledBodyIsPlacedWithoutAProbeAndStaysDisabled) {
  body_->SetEnabled(false);
  // The point lies off the cell's middle by different amounts on the two axes, so swapped axes or
  // a wrong sign would show. Map Y runs along world Z.
  placer_.PlaceOnSupportedFloor(Map(), Level, {64 + 30, 64 - 20}, false, nullptr);
  EXPECT_FLOAT_EQ(player_->Position().x, 10.0f + 30.0f / 128.0f);
  EXPECT_FLOAT_EQ(player_->Position().y, 1.0f);
  EXPECT_FLOAT_EQ(player_->Position().z, 20.0f - 20.0f / 128.0f);
  EXPECT_FALSE(body_->Enabled());
}

TEST_F(PlayerPlacerTest, RefusesWhatCannotCarryThePlayer) {
  // The diagonal's cell without a save made there.
  EXPECT_VULDO_ERROR(placer_.PlaceOnSupportedFloor(Map(), Level, CentreOf(1), false, nullptr),
                     ErrorKind::InvalidOperation, "PLAYER_ARRIVAL_CELL_NOT_SOURCE_WALKABLE:cell1");

  // Lifts the box's top from 0 to 0.002, just beyond the 0.001 or so within which a box still
  // counts as carrying the feet. The damage in this test adds up, so the order of the cases
  // matters.
  root_->FindChild("floor0")->SetLocalPosition({0.0f, 0.002f - 0.05f, 0.0f});
  EXPECT_VULDO_ERROR(placer_.PlaceOnSupportedFloor(Map(), Level, CentreOf(0), false, nullptr),
                     ErrorKind::InvalidOperation, "PLAYER_ARRIVAL_FLOOR_SUPPORT_MISMATCH:floor0");

  // The box is still 0.002 too high, so this error also shows that an inactive collider is
  // reported before a wrong height.
  root_->FindChild("floor0")->SetActive(false);
  EXPECT_VULDO_ERROR(placer_.PlaceOnSupportedFloor(Map(), Level, CentreOf(0), false, nullptr),
                     ErrorKind::InvalidOperation, "PLAYER_ARRIVAL_FLOOR_COLLIDER_INACTIVE:floor0");

  scene.Destroy(*root_->FindChild("floor0"));
  EXPECT_VULDO_ERROR(placer_.PlaceOnSupportedFloor(Map(), Level, CentreOf(0), false, nullptr),
                     ErrorKind::InvalidOperation, "PLAYER_ARRIVAL_GENERATED_FLOOR_MISSING:floor0");

  scene.Destroy(*body_);
  // Cell 3 is used because its floor is still whole, while the one of cell 0 is gone by now.
  EXPECT_VULDO_ERROR(placer_.PlaceOnSupportedFloor(Map(), Level, CentreOf(3), false, nullptr),
                     ErrorKind::InvalidOperation, "PLAYER_ARRIVAL_CHARACTER_CONTROLLER_REQUIRED");

  // The body is missing too, yet the map root is what gets reported, so that check comes first.
  EXPECT_VULDO_ERROR(placer_.PlaceOnSupportedFloor({.Package = package_}, Level, CentreOf(0), false, nullptr),
                     ErrorKind::InvalidOperation, "PLAYER_PLACEMENT_MAP_ROOT_REQUIRED");
  placer_.PlayerRoot = nullptr;
  EXPECT_VULDO_ERROR(placer_.PlaceOnSupportedFloor(Map(), Level, CentreOf(0), false, nullptr),
                     ErrorKind::InvalidOperation, "PLAYER_PLACEMENT_ROOT_REQUIRED");
}

TEST_F(PlayerPlacerTest, EveryHeadingTurnsTheRootAndReadsBack) {
  // ASSERT stops at the first heading that does not read back, instead of reporting up to 512
  // failures.
  for (std::int32_t heading = 0; heading < 512; ++heading) ASSERT_EQ(placer_.TurnTo(heading), heading);
  // The last heading is left standing: 511 * 360 / 512 = 359.296875 degrees.
  EXPECT_FLOAT_EQ(player_->EulerAngles().y, 359.296875f);
}

}  // namespace
}  // namespace vuldo::testing
