// The rooms as the scenes of one run: the table, and a portal that replaces its room at the end of a frame.
#include "tools/dev_rooms/room_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/loop.h"
#include "tools/dev_rooms/combat_chamber.h"
#include "tools/dev_rooms/navigation.h"
#include "tools/dev_rooms/responsive_hud.h"

namespace vuldo::dev_room_catalog {
namespace {

// Activates a portal from inside the frame, as the rig's ray does, and notes what it saw: the component
// ends with the old room.
struct PortalUse {
  bool Result = false;
  bool SceneSurvivedTheCall = false;
};

class PortalUser : public engine::Component {
 public:
  PortalUser(DevRoomNavigationTarget* target, PortalUse& use)
      : Component({.Update = engine::UpdateBand::Logic}), target_(target), use_(use) {}

 protected:
  void OnUpdate() override {
    use_.Result = target_->Activate();
    // The old room is still whole for the rest of this frame.
    use_.SceneSurvivedTheCall = GetScene().Name() == "index" && !target_->IsDestroyed();
  }

 private:
  DevRoomNavigationTarget* target_;
  PortalUse& use_;
};

TEST(DevRoomScenes, TheTableFindsRoomsByKeyAndByName) {
  ASSERT_NE(DevRoomScenes::FindByKey("proving-ground"), nullptr);
  EXPECT_EQ(DevRoomScenes::FindByKey("proving-ground")->SceneName, "VuldoMagicAndGlobalRpgProvingGroundV01");
  EXPECT_EQ(DevRoomScenes::FindByName("VuldoMagicAndGlobalRpgProvingGroundV01"),
            DevRoomScenes::FindByKey("proving-ground"));
  EXPECT_EQ(DevRoomScenes::FindByName("proving-ground"), nullptr);
  EXPECT_EQ(DevRoomScenes::FindByKey("nowhere"), nullptr);
}

TEST(DevRoomScenes, APortalOfTheIndexOpensItsRoomAtTheEndOfTheFrame) {
  VuldoDevSceneOptions options;
  options.Loop.Headless = true;
  options.Loop.Size = {1600, 900};
  DevRoomRun run(options);
  engine::Loop loop(options.Loop);
  // A scene outside the rooms' run opens nothing.
  EXPECT_FALSE(DevRoomScenes::LoadSceneAlone(loop.GetScene(), "index"));
  loop.GetScene().System<DevRoomHost>().Run = &run;
  EXPECT_FALSE(DevRoomScenes::LoadSceneAlone(loop.GetScene(), "nowhere"));
  // Outside a frame the room is loaded at once.
  ASSERT_TRUE(DevRoomScenes::LoadSceneAlone(loop.GetScene(), "index"));
  ASSERT_EQ(loop.GetScene().Name(), "index");

  std::vector<DevRoomNavigationTarget*> portals;
  loop.GetScene().FindComponents(portals);
  const auto combat = std::ranges::find_if(portals, [](auto* p) { return p->TargetScene == "combat"; });
  ASSERT_NE(combat, portals.end());
  PortalUse use;
  loop.GetScene().CreateNode("user").AddComponent<PortalUser>(*combat, use);
  ASSERT_TRUE(loop.Step());
  EXPECT_TRUE(use.Result);
  EXPECT_TRUE(use.SceneSurvivedTheCall);
  // The combat room replaced the index, with its chamber bound and its HUD.
  EXPECT_EQ(loop.GetScene().Name(), "combat");
  const auto* marker = loop.GetScene().FindComponent<DevRoomPresentationMarker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->GetNode().Name(), CombatRoomRootName);
  const auto* hud = loop.GetScene().FindComponent<DevRoomResponsiveHud>();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->SceneStateText, "PLAY MODE \u2022 combat \u2022 V01.1");
  EXPECT_EQ(hud->RoomStateText, "ROOM: COMBAT CHAMBER");
}

}  // namespace
}  // namespace vuldo::dev_room_catalog
