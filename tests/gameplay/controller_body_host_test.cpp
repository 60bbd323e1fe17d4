/*
 * Checks the body's host against a real controller. The host reads the session and asks for the
 * map through a callback, so one built before a reset sees the record made by it. Record and
 * character are separate: the reset supplies the first, and the lava test lends its own `rpg` as
 * the second.
 */
#include "gameplay/body/controller_body_host.h"

#include <gtest/gtest.h>

#include "body_scene.h"
#include "gameplay/controller/playable_controller.h"
#include "rules/play/player_state.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {
namespace {

class ControllerBodyHostTest : public testing::BodySceneTest {
 protected:
  ControllerBodyHostTest() {
    controller = &scene.CreateNode("gameplay").AddComponent<VuldoStartingDungeonPlayableController>();
    controller->SetEnabled(false);
  }

  VuldoControllerBodyHostV01 Host() {
    return {controller->GetSession(), [this] { return controller->Map(); }};
  }

  VuldoStartingDungeonPlayableController* controller = nullptr;
};

TEST_F(ControllerBodyHostTest, TheBodySeesTheControllersRecordAndCharacter) {
  VuldoControllerBodyHostV01 host = Host();
  EXPECT_EQ(host.PlayerRecord(), nullptr);
  EXPECT_EQ(host.MapGenerator(), nullptr);
  EXPECT_EQ(host.CurrentStrengthEncoded(), 128);
  EXPECT_FALSE(host.PlayerActionsSuppressed());
  host.ApplyLavaHazardPulse();  // no character: nothing happens

  controller->ResetPlayableRuntimeWithoutMapProjection();
  ASSERT_NE(host.PlayerRecord(), nullptr);
  EXPECT_EQ(host.PlayerRecord(), &controller->GetSession().RequireState().Player);
}

TEST_F(ControllerBodyHostTest, ALavaPulseBurnsAndCanKill) {
  controller->ResetPlayableRuntimeWithoutMapProjection();
  VuldoGlobalRpgStateV01 rpg;
  rpg.Derived.MaximumHealth = 40;
  rpg.Health = 10;
  controller->GetSession().Rpg = &rpg;
  VuldoControllerBodyHostV01 host = Host();
  host.ApplyLavaHazardPulse();
  EXPECT_EQ(controller->GetSession().Status, "LAVA BURNS YOU");
  EXPECT_LT(rpg.Health, 10);
  // Health is held twice, in the character and in the player record, and a burn must leave both
  // equal.
  EXPECT_EQ(host.PlayerRecord()->Health, rpg.Health);
  // With 1 left, the smallest whole burn kills, and the death message must replace the lava one.
  rpg.Health = 1;
  host.ApplyLavaHazardPulse();
  EXPECT_EQ(controller->GetSession().Status, "YOU HAVE DIED");
}

}  // namespace
}  // namespace vuldo
