// The map room over the sample's starting dungeon: its buttons reach the map's builder and its review
// freezes and resumes the creatures.
#include "tools/dev_rooms/map_room.h"

#include <gtest/gtest.h>

#include "engine/platform/input_script.h"
#include "engine/platform/loop.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/population_review.h"
#include "scene/builder/door_set.h"
#include "scene/builder/prism_generator.h"
#include "support/release/sample_copy.h"
#include "support/temp_dir.h"
#include "tools/dev_rooms/navigation.h"
#include "tools/dev_rooms/responsive_hud.h"

namespace vuldo::dev_room_catalog {
namespace {

namespace A = DevRoomActions;

TEST(DevRoomMapRoom, ButtonsSwitchTheOverlaysAndCloseTheDoorsAndF7FreezesTheCreatures) {
  testing::TempDirectory user;
  VuldoDevSceneOptions options;
  options.Data = testing::SampleFolder().string();
  options.UserDir = user.Path().string();
  options.Loop.Headless = true;
  options.Loop.Size = {1600, 900};
  DevRoomRun run(options);
  engine::Loop loop(options.Loop);
  engine::Scene& scene = loop.GetScene();
  // Outside a run no room scene can be opened, so the host gets its run before the load by name.
  scene.System<DevRoomHost>().Run = &run;
  ASSERT_TRUE(DevRoomScenes::LoadSceneAlone(scene, "map"));
  ASSERT_TRUE(loop.Step());
  // The load replaced the scene that the loop first made: the room is the loop's scene now.
  engine::Scene& room = loop.GetScene();

  auto* map = FindMapSceneGenerator(room);
  ASSERT_NE(map, nullptr);
  auto* doors = dynamic_cast<NormalizedMapDoorSet*>(map->Pieces.Doors.get());
  ASSERT_NE(doors, nullptr);
  ASSERT_GT(doors->DoorCount(), 0);
  auto* hud = room.FindComponent<DevRoomResponsiveHud>();
  ASSERT_NE(hud, nullptr);
  // ASSERT_NE returns from this lambda and not from the test: a missing button is reported with
  // its action, and the test body goes on after the press.
  const auto press = [hud](std::string_view action) {
    DevRoomInterfaceButton* button = hud->GetButtonForAction(action);
    ASSERT_NE(button, nullptr) << action;
    button->GetNode().GetComponent<DevRoomUiNavigationButton>()->Activate();
  };

  // Both overlays and a door have to be on or open before MapReset, so that its clearing of the
  // three states can be seen.
  press(A::MapToggleTopology);
  press(A::MapToggleCollision);
  EXPECT_TRUE(map->TopologyVisible);
  EXPECT_TRUE(map->CollisionVisible);
  doors->SnapDoorState(0, true);
  ASSERT_TRUE(doors->IsDoorOpen(0));
  press(A::MapReset);
  EXPECT_FALSE(doors->IsDoorOpen(0));
  EXPECT_FALSE(map->TopologyVisible);
  EXPECT_FALSE(map->CollisionVisible);

  // The creatures stand frozen under review until F7, and F7 freezes them again.
  auto* review = room.FindComponent<VuldoPopulationReviewRuntime>();
  ASSERT_NE(review, nullptr);
  std::vector<VuldoPopulationActorRuntime*> actors;
  room.FindComponents(actors);
  // all_of is true for an empty list, so without an actor the checks for frozen and for running
  // creatures would both pass without testing anything.
  ASSERT_FALSE(actors.empty());
  const auto all_frozen = [&actors](bool frozen) {
    return std::ranges::all_of(actors, [frozen](auto* actor) { return actor->SimulationFrozen == frozen; });
  };
  EXPECT_TRUE(all_frozen(true));
  // One call is a full press, down for one step and up for the next. The pair has to flip the
  // freeze exactly once, so a toggle on both the press and the release would cancel itself out and
  // fail here. The release also lets the second call count as a new press.
  const auto f7 = [&loop] {
    loop.Injected().Key("F7", true);
    ASSERT_TRUE(loop.Step());
    loop.Injected().Key("F7", false);
    ASSERT_TRUE(loop.Step());
  };
  f7();
  EXPECT_FALSE(review->SimulationFrozen);
  EXPECT_TRUE(all_frozen(false));
  f7();
  EXPECT_TRUE(review->SimulationFrozen);
  EXPECT_TRUE(all_frozen(true));
}

}  // namespace
}  // namespace vuldo::dev_room_catalog
