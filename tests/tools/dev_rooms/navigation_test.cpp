// Navigation targets, HUD buttons, the HUD's texts and paging buttons, the presentation marker and the
// layout profile.
#include "tools/dev_rooms/navigation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/time/clock.h"
#include "engine/scene/scene.h"
#include "scene/builder/prism_generator.h"
#include "tools/dev_rooms/exhibit_components.h"
#include "tools/dev_rooms/page_controller.h"
#include "tools/dev_rooms/responsive_hud.h"

namespace vuldo::dev_room_catalog {
namespace {

namespace A = DevRoomActions;

// Builds small rooms by hand. The helpers do not wire their objects together: a navigation target
// or a HUD reaches the page controller through the scene they share, which is why a test can also
// run without one.
class DevRoomNavigationTest : public ::testing::Test {
 protected:
  DevRoomNavigationTarget& Target(std::string_view action, std::string_view scene_name, bool enabled = true) {
    auto& target = scene_.CreateNode("target").AddComponent<DevRoomNavigationTarget>();
    target.Action = std::string(action);
    target.TargetScene = std::string(scene_name);
    target.Enabled = enabled;
    return target;
  }

  // A page controller over pages of one exhibit each.
  DevRoomPageController& Pages(int count) {
    engine::Node& root = scene_.CreateNode("PAGES");
    std::vector<engine::Handle<engine::Node>> roots;
    for (int p = 0; p < count; ++p) {
      engine::Node& page = scene_.CreateNode("PAGE_" + std::to_string(p), &root);
      auto& identity = scene_.CreateNode("EXHIBIT", &page).AddComponent<DevRoomStableIdentity>();
      identity.ExhibitId = "EX-" + std::to_string(p);
      roots.emplace_back(page);
    }
    auto& pages = scene_.CreateNode("CONTROLLER").AddComponent<DevRoomPageController>();
    // With one exhibit to a page, page and record numbers agree: index 2 is page 3 and shows
    // record 3, hence "RECORDS 3-3 / 3" further down.
    pages.Configure(roots, 1, "TEST ROOM");
    return pages;
  }

  // A HUD with one button for each action.
  DevRoomResponsiveHud& Hud(const std::vector<std::string_view>& actions) {
    engine::Node& root = scene_.CreateNode("HUD");
    // The root stays inactive until the buttons are made and the panel handles are set, so what
    // the HUD does on becoming active finds them in place.
    root.SetActive(false);
    engine::Node& status = scene_.CreateNode("STATUS", &root);
    engine::Node& navigation = scene_.CreateNode("NAVIGATION", &root);
    for (const std::string_view action : actions) {
      // A button is two components on one node: one holds the caption and whether it takes clicks,
      // the other the action a press carries out. GetButtonForAction returns the first, and the
      // tests go through its node to the second.
      engine::Node& node = scene_.CreateNode(std::string(action), &navigation);
      node.AddComponent<DevRoomInterfaceButton>().Text = std::string(action);
      node.AddComponent<DevRoomUiNavigationButton>().Action = std::string(action);
    }
    auto& hud = root.AddComponent<DevRoomResponsiveHud>();
    hud.StatusPanel = engine::Handle<engine::Node>(status);
    hud.NavigationPanel = engine::Handle<engine::Node>(navigation);
    hud.RoomDisplayName = "TEST ROOM";
    root.SetActive(true);
    return hud;
  }

  ManualMonotonicClock clock_;
  engine::Scene scene_{engine::SceneSetup{.Clock = &clock_, .Errors = [](const engine::HookError& e) {
                                            ADD_FAILURE() << e.Where << ": " << e.Message;
                                          }}};
};

TEST_F(DevRoomNavigationTest, TargetsReportWhetherAnythingHappened) {
  // The target is disabled, so it refuses although it has a scene name.
  EXPECT_FALSE(Target(A::OpenScene, "gallery", false).Activate());
  EXPECT_FALSE(Target(A::NextPage, "", false).CanActivate());
  // Outside a run of the rooms there is no scene to open.
  EXPECT_FALSE(Target(A::OpenScene, "  ").Activate());
  EXPECT_FALSE(Target(A::OpenScene, "  ").HasResolvableSceneTarget());
  EXPECT_FALSE(Target(A::OpenScene, "gallery").Activate());
  // Resolving looks at the action and the name, not at whether the scene can be opened now: this
  // holds although there is no run.
  EXPECT_TRUE(Target(A::ReturnIndex, "index").HasResolvableSceneTarget());
  // No page controller is in the scene yet. The same action returns true below, once Pages has
  // made one.
  EXPECT_FALSE(Target(A::NextPage, "").Activate());
  EXPECT_FALSE(Target("SPIN", "").CanActivate());

  DevRoomPageController& pages = Pages(3);
  EXPECT_TRUE(Target(A::NextPage, "").Activate());
  EXPECT_EQ(pages.CurrentPageIndex(), 1);
  EXPECT_TRUE(Target(A::PreviousPage, "").Activate());
  EXPECT_EQ(pages.CurrentPageIndex(), 0);
}

TEST_F(DevRoomNavigationTest, TheHudFollowsThePagesAndTheirButtons) {
  // The pages come first because the HUD shows their state as soon as it is active, with no page
  // turn in between.
  DevRoomPageController& pages = Pages(3);
  DevRoomResponsiveHud& hud = Hud({A::PreviousPage, A::FirstPage, A::NextPage, A::LastPage, A::ToggleStatus});
  EXPECT_EQ(hud.PageStateText, "PAGE 1 / 3 \u2022 RECORDS 1-1 / 3");
  EXPECT_EQ(hud.NavigationPageStateText, "PAGE 1 / 3\nRECORDS 1-1 / 3");
  EXPECT_EQ(hud.RoomStateText, "ROOM: TEST ROOM");
  EXPECT_FALSE(hud.GetButtonForAction(A::PreviousPage)->Interactable);
  EXPECT_FALSE(hud.GetButtonForAction(A::FirstPage)->Interactable);
  EXPECT_TRUE(hud.GetButtonForAction(A::NextPage)->Interactable);
  EXPECT_TRUE(hud.GetButtonForAction(A::LastPage)->Interactable);

  // Pressing a paging button through its navigation button turns the page, and the HUD follows.
  hud.GetButtonForAction(A::LastPage)->GetNode().GetComponent<DevRoomUiNavigationButton>()->Activate();
  EXPECT_EQ(pages.CurrentPageIndex(), 2);
  EXPECT_EQ(hud.PageStateText, "PAGE 3 / 3 \u2022 RECORDS 3-3 / 3");
  EXPECT_TRUE(hud.GetButtonForAction(A::FirstPage)->Interactable);
  // Paging buttons follow the position: on page 1 the two backward ones are off, on page 3 the
  // forward one is.
  EXPECT_FALSE(hud.GetButtonForAction(A::NextPage)->Interactable);

  // The selection skips what takes no clicks.
  hud.SelectFirstInteractableButton();
  // PreviousPage is the first button made and takes clicks again on page 3, so the selection stops
  // there. On page 1 it would have had to pass both backward buttons and land on NextPage.
  EXPECT_EQ(hud.SelectedButton(), hud.GetButtonForAction(A::PreviousPage));

  // The status button flips the status panel.
  ASSERT_TRUE(hud.StatusPanel->ActiveSelf());
  hud.GetButtonForAction(A::ToggleStatus)->GetNode().GetComponent<DevRoomUiNavigationButton>()->Activate();
  EXPECT_FALSE(hud.StatusPanel->ActiveSelf());
}

TEST_F(DevRoomNavigationTest, OnePageWithoutRecordsIsASinglePageAndDisablesPaging) {
  DevRoomResponsiveHud& hud = Hud({A::PreviousPage, A::NextPage, A::OpenScene});
  DevRoomPaginationState state;
  // A count of one reads SINGLE PAGE instead of PAGE 1 / 1, and with no records the range becomes
  // a plain 0. The state goes to the HUD directly, since this scene has no controller to raise it.
  state.PageCount = 1;
  hud.OnPageStateChanged(state);
  EXPECT_EQ(hud.PageStateText, "SINGLE PAGE \u2022 RECORDS 0 / 0");
  EXPECT_FALSE(hud.GetButtonForAction(A::PreviousPage)->Interactable);
  EXPECT_FALSE(hud.GetButtonForAction(A::NextPage)->Interactable);
  // A scene button without a scene does nothing.
  hud.GetButtonForAction(A::OpenScene)->GetNode().GetComponent<DevRoomUiNavigationButton>()->Activate();
  EXPECT_EQ(scene_.Name(), "");
  // Support is a matter of the action's name: OpenScene is known even where it cannot be carried
  // out.
  EXPECT_TRUE(hud.GetButtonForAction(A::OpenScene)
                  ->GetNode()
                  .GetComponent<DevRoomUiNavigationButton>()
                  ->HasSupportedAction());
}

TEST_F(DevRoomNavigationTest, CombatCommandsReachTheChamberOnlyThroughTheRoomRoot) {
  // No root: nothing happens.
  SendCombatMessage(scene_, "RunToDeath");

  // Commands are sent to the scene, not to the marker, so the root has to carry this exact name to
  // be found.
  engine::Node& root = scene_.CreateNode(std::string(CombatRoomRootName));
  auto& marker = root.AddComponent<DevRoomPresentationMarker>();
  engine::Node& player = scene_.CreateNode("player", &root);
  engine::Node& rat = scene_.CreateNode("rat", &root);
  engine::Node& staff = scene_.CreateNode("staff", &root);
  std::array<engine::WorldText*, 8> labels{};
  for (auto*& label : labels) label = &scene_.CreateNode("label", &root).AddComponent<engine::WorldText>();

  // A marker missing a reference never binds a chamber.
  marker.ConfigureCombatPresentation(&player, &rat, &staff, labels[0], labels[1], labels[2], labels[3],
                                     labels[4], labels[5], labels[6], nullptr);
  EXPECT_FALSE(marker.HasCombatController());
  SendCombatMessage(scene_, "RunToDeath");
  // The rat still being active shows that the command had no effect. Once the chamber is bound,
  // the same command hides it.
  EXPECT_TRUE(rat.ActiveSelf());

  // An incomplete call leaves nothing behind that blocks a later one: with the eighth label given,
  // the same marker binds its chamber.
  marker.ConfigureCombatPresentation(&player, &rat, &staff, labels[0], labels[1], labels[2], labels[3],
                                     labels[4], labels[5], labels[6], labels[7]);
  ASSERT_TRUE(marker.HasCombatController());
  SendCombatMessage(scene_, "RunToDeath");
  EXPECT_FALSE(rat.ActiveSelf());
  EXPECT_EQ(marker.GetCombatControllerObject()->FoundationState().Trace().Count(), 73);
  EXPECT_FALSE(marker.ReceiveCommand("Explode"));
  SendCombatMessage(scene_, "ResetScenario");
  EXPECT_TRUE(rat.ActiveSelf());
  // Asking for the chamber by type name gives null, so the controller above came from the marker's
  // own binding.
  EXPECT_EQ(CreateControllerByTypeName("CombatChamberController"), nullptr);
}

TEST_F(DevRoomNavigationTest, MapButtonsSwitchTheOverlaysOfTheMapBuilder) {
  DevRoomResponsiveHud& hud = Hud({A::MapToggleTopology, A::MapToggleCollision, A::MapReset});
  const auto press = [&hud](std::string_view action) {
    hud.GetButtonForAction(action)->GetNode().GetComponent<DevRoomUiNavigationButton>()->Activate();
  };
  // Without a map the buttons do nothing.
  press(A::MapToggleTopology);
  auto& map = scene_.CreateNode("MAP").AddComponent<NormalizedMapPrismGenerator>();
  ASSERT_EQ(FindMapSceneGenerator(scene_), &map);
  press(A::MapToggleTopology);
  EXPECT_TRUE(map.TopologyVisible);
  EXPECT_FALSE(map.CollisionVisible);
  press(A::MapToggleCollision);
  // A second press turns topology off again and leaves collision on, so the two flags are
  // independent.
  press(A::MapToggleTopology);
  EXPECT_FALSE(map.TopologyVisible);
  EXPECT_TRUE(map.CollisionVisible);
  // No check follows this press; it has to get through on this bare map without an exception or a
  // hook error, either of which would fail the test.
  press(A::MapReset);
}

// Each limit is tested alone: 1365 fails although 1080 is high enough, 767 fails although 1920 is
// wide enough. Since 1366 x 768 passes, both limits are inclusive. The reason is written on
// success too, as "PASS".
TEST(DevRoomLayout, ResolutionsBelowTheFloorFail) {
  struct Case {
    std::int32_t Width, Height;
    bool Passes;
    std::string Reason;
  };
  const Case cases[] = {
      {1365, 1080, false, "Resolution is below the supported operator-review floor."},
      {1920, 767, false, "Resolution is below the supported operator-review floor."},
      {1366, 768, true, "PASS"},
      {1600, 900, true, "PASS"},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(DevRoomResponsiveLayoutProfile::ValidateResolution(c.Width, c.Height, reason), c.Passes)
        << c.Width;
    EXPECT_EQ(reason, c.Reason);
  }
  EXPECT_FLOAT_EQ(DevRoomResponsiveLayoutProfile::ScaleFor(1920, 1080), 1.0f);
  // Both 1600 / 1920 and 900 / 1080 give 0.8333, as the two sizes have the same shape, so this
  // case does not tell which side decides the scale.
  EXPECT_NEAR(DevRoomResponsiveLayoutProfile::ScaleFor(1600, 900), 0.8333f, 1e-3f);
}

}  // namespace
}  // namespace vuldo::dev_room_catalog
