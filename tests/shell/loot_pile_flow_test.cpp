// E on a loot pile in the starting dungeon, as the player presses it in play: which pile, door or creature
// takes the press from where the player stands, also with the pointer shown; and the pile within reach seen
// in the view.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/renderer.h"
#include "gameplay/body/aim.h"
#include "gameplay/body/body_host.h"
#include "gameplay/body/movement_adapter.h"
#include "gameplay/controller/playable_controller.h"
#include "rules/play/player_state.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "settings/game_settings.h"
#include "shell/panels/panel.h"
#include "world_flow_fixture.h"

namespace vuldo {
namespace {

// Headings of the rig: 0 faces +z, 128 faces +x.
constexpr std::int32_t FacingPlusZ = 0;
constexpr std::int32_t FacingPlusX = 128;
constexpr std::int32_t FacingMinusZ = 256;

class LootPileFlowTest : public WorldFlowTest {
 protected:
  // A new game in play, as the shell leaves it once the world runs.
  void Begin() {
    // Between games the shell puts the body at rest, out of any water it was in.
    if (VuldoGameStartGameplayAdapterV06* body = world->Adapter()) body->ResetForSessionBoundary();
    NewGame(300);
    frame.BindWorld(world->Gameplay(), world->Rig());
    frame.ApplySimulationPause(false);
  }

  // One frame of play at 60 a second; `press` goes down and up in it, `held` stays down through it.
  void Play(std::string_view press = "", std::string_view held = "") {
    ++frame_number;
    input.BeginFrame();
    if (!held.empty()) input.OnKeyDown(engine::KeyFromName(held), false);
    if (!press.empty()) input.OnKeyDown(engine::KeyFromName(press), false);
    router.BeginFrame(frame_number, 1.0 / 60.0, settings, VuldoBindingContextV01::Gameplay);
    const double now = static_cast<double>(frame_number) / 60.0;
    frame.Frame(settings, frame_number, 1.0 / 60.0, now, now, scene.MainCamera(), 1280, 800);
    if (!press.empty()) input.OnKeyUp(engine::KeyFromName(press));
    if (!held.empty()) input.OnKeyUp(engine::KeyFromName(held));
    clock.Advance(std::chrono::microseconds(16667));
    scene.RunFrame();
  }

  // The pile by the pools, on the floor of the cell south of the water.
  VuldoPopulationInteractionRuntime* PoolsPile() {
    std::vector<VuldoPopulationInteractionRuntime*> all;
    scene.FindComponents(all, engine::Inactive::Skip);
    for (VuldoPopulationInteractionRuntime* interaction : all)
      if (interaction->HideWhenLooted &&
          interaction->StableInstanceId.find(":loot:20:24:") != std::string::npos)
        return interaction;
    return nullptr;
  }

  void Stand(engine::Vec3 at, std::int32_t heading) {
    world->Rig()->GetNode().SetPosition(at);
    world->Rig()->SetSourceHeading(heading);
    Play();
    Play();
  }

  enum class Where {
    Underfoot,
    JustPast,
    ACellPast,
    OneCellAhead,
    PoolEdgeClimbedOut,
    BehindADoor,
    BehindACreature
  };

  // Stands the player for the case, the pile carried where the case wants it.
  void Place(Where where, VuldoPopulationInteractionRuntime& pile) {
    const engine::Vec3 at = pile.GetNode().Position();
    switch (where) {
      case Where::Underfoot:
        Stand({at.x, 0.0f, at.z}, FacingPlusZ);
        break;
      case Where::JustPast:
        // Walked on over it, the body still in its cell, the eye, which stands behind the body's middle,
        // past the pile.
        Stand({at.x, 0.0f, at.z + 0.45f}, FacingPlusZ);
        break;
      case Where::ACellPast:
        // Walked on east over it, the body a cell past it, the pile still drawn at the foot of the view.
        Stand({at.x + 1.0f, 0.0f, at.z}, FacingPlusX);
        break;
      case Where::OneCellAhead:
        Stand({at.x, 0.0f, at.z - 1.0f}, FacingPlusZ);
        break;
      case Where::PoolEdgeClimbedOut: {
        // From the water north of the pile, forward until the swimmer has climbed out onto the edge.
        Stand({at.x, 0.0f, at.z - 1.5f}, FacingPlusZ);
        VuldoGameStartGameplayAdapterV06& body = *world->Adapter();
        for (int i = 0; i < 10 * 60 && !body.DryExitReady(); ++i) Play("", "W");
        ASSERT_TRUE(body.DryExitReady()) << "the swimmer never climbed out";
        // Still in the water's cell, as a player who lets go of the key on seeing the floor is.
        ASSERT_TRUE(body.Host().PlayerRecord()->Wet);
        break;
      }
      case Where::BehindADoor:
        // The barred door at the foot of the pools' room, the pile carried to the floor beyond it.
        pile.GetNode().SetPosition({20.0f, at.y, 30.6f});
        Stand({20.0f, 0.0f, 29.3f}, FacingPlusZ);
        break;
      case Where::BehindACreature: {
        // The first creature, a rat, between the player and the pile.
        const engine::Vec3 rat = world->Controller()->Map()->LiveActors().front()->GetNode().Position();
        pile.GetNode().SetPosition({rat.x + 0.4f, at.y, rat.z});
        Stand(rat - engine::Vec3{0.4f, 0.0f, 0.0f}, FacingPlusX);
        break;
      }
    }
  }

  const VuldoGameSettingsV01 settings;
  std::int64_t frame_number = 0;
};

// The pile opens from its own cell, walked on past its middle or not, from the cell before it, and from the
// pool's edge once the swimmer has climbed out and sees the floor; a closer door takes the press from the
// pile behind it, and a living creature before the pile gives way to it.
TEST_F(LootPileFlowTest, EOpensThePileThatThePlayerStandsOnOrSeesWithinReach) {
  struct Case {
    std::string_view Name;
    Where At;
    // "PILE" for the pile's loot, else the kind of target that takes the press instead.
    std::string_view Taken;
  };
  const Case cases[] = {
      {"underfoot", Where::Underfoot, "PILE"},
      {"walked on past its middle", Where::JustPast, "PILE"},
      {"walked on a cell past it, still drawn", Where::ACellPast, "PILE"},
      {"one cell ahead", Where::OneCellAhead, "PILE"},
      {"at the pool's edge, climbed out", Where::PoolEdgeClimbedOut, "PILE"},
      {"behind a closer door", Where::BehindADoor, "DOOR"},
      {"behind a living creature", Where::BehindACreature, "PILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(Begin());
    ASSERT_FALSE(frame.Panels().AnyOpen()) << frame.Panels().ActivePanel();
    VuldoPopulationInteractionRuntime* pile = PoolsPile();
    ASSERT_NE(pile, nullptr);
    ASSERT_NO_FATAL_FAILURE(Place(c.At, *pile));
    Play("E");
    const VuldoPlayerAimV01& aim = *world->Aim();
    if (c.Taken == "PILE") {
      EXPECT_TRUE(frame.Panels().IsOpen(PanelId::Container)) << aim.LastInteractionTargetKind();
      EXPECT_EQ(aim.LastInteractionTargetId(), pile->StableInstanceId);
    } else {
      EXPECT_FALSE(frame.Panels().IsOpen(PanelId::Container));
      EXPECT_EQ(aim.LastInteractionTargetKind(), c.Taken);
    }
    if (frame.Panels().AnyOpen()) Play("Escape");
  }
}

// With the pointer shown, E uses what the pointer points at in the view; with the pointer over the
// interface, E uses what the player faces, as with the pointer put away: here the pile underfoot.
TEST_F(LootPileFlowTest, EWithThePointerOverTheInterfaceUsesWhatThePlayerFaces) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  VuldoPopulationInteractionRuntime* pile = PoolsPile();
  ASSERT_NE(pile, nullptr);
  ASSERT_NO_FATAL_FAILURE(Place(Where::Underfoot, *pile));
  input.SetScreenHeight(800);
  // Over the message box, at the interface's right.
  input.OnMouseMotion({980.0f, 700.0f}, {0.0f, 0.0f});
  Play("X");
  ASSERT_EQ(session.InputState, VuldoGameplayInputStateV03::GameplayCursorZones) << "the pointer is shown";
  Play("E");
  EXPECT_TRUE(frame.Panels().IsOpen(PanelId::Container)) << world->Aim()->LastInteractionTargetKind();
  EXPECT_EQ(world->Aim()->LastInteractionTargetId(), pile->StableInstanceId);
}

// A pile that the player stands on or beside, within reach, shows in the view above its bottom edge and
// well under its middle, where the cross stands, also once the eye has passed over it; one farther off is
// drawn where it lies, at its own size.
TEST_F(LootPileFlowTest, APileWithinReachIsSeen) {
  struct Case {
    std::string_view Name;
    // Where the player stands from the pile, across (+x) and back (+z, away from the pools).
    float Across;
    float Back;
    std::int32_t Heading;
    // Drawn where it lies, at its own size; else held deeper, under the middle of the view.
    bool AsItLies;
  };
  const Case cases[] = {
      {"underfoot", 0.0f, 0.0f, FacingMinusZ, false},
      {"a third of a cell ahead", 0.0f, 0.33f, FacingMinusZ, false},
      // Walked on from the pools' edge over the pile, the body still in its cell, the eye, which stands
      // behind the body's middle, past it.
      {"walked on past its middle", 0.0f, 0.45f, FacingPlusZ, false},
      {"walked on past its middle, a little aside", 0.2f, 0.45f, FacingPlusZ, false},
      {"just short of it, beside the feet", 0.3f, -0.2f, FacingMinusZ, false},
      {"walked on a cell past it", 1.0f, 0.0f, FacingPlusX, false},
      // Beyond where the floor meets the view's bottom edge.
      {"half a cell ahead, a little aside", 0.25f, 0.5f, FacingMinusZ, true},
      {"a cell and a half ahead", 0.0f, 1.5f, FacingMinusZ, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(Begin());
    VuldoPopulationInteractionRuntime* pile = PoolsPile();
    ASSERT_NE(pile, nullptr);
    const engine::Vec3 at = pile->GetNode().Position();
    Stand({at.x + c.Across, 0.0f, at.z + c.Back}, c.Heading);
    const engine::Camera* camera = scene.MainCamera();
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 eye = camera->GetNode().Position();
    const float half_view = camera->FieldOfView() * 0.5f * std::numbers::pi_v<float> / 180.0f;
    std::vector<engine::Renderer*> pictures;
    pile->GetNode().GetComponentsInChildren(pictures, engine::Inactive::Skip);
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_TRUE(pictures[0]->Enabled());
    const engine::Node& picture = pictures[0]->GetNode();
    const engine::Vec3 centre = picture.Position();
    engine::Vec3 forward = camera->GetNode().Forward();
    forward.y = 0.0f;
    forward = glm::normalize(forward);
    const engine::Vec3 out = centre - eye;
    const float depth = glm::dot(out, forward);
    ASSERT_GT(depth, 0.0f) << "behind the eye";
    EXPECT_LT(std::atan2(eye.y - centre.y, depth), half_view) << "under the view's bottom edge";
    EXPECT_LT(std::abs(glm::cross(forward, out).y) / depth, std::tan(half_view) * camera->Aspect())
        << "off the side";
    const float bottom = centre.y - std::abs(picture.LossyScale().y) * 0.5f;
    const float floor = at.y - std::abs(pile->GetNode().LossyScale().y) * 0.5f;
    EXPECT_NEAR(bottom, floor, 1e-4f) << "the picture's foot stays on the floor";
    const float top = centre.y + std::abs(picture.LossyScale().y) * 0.5f;
    if (!c.AsItLies) {
      EXPECT_GT((eye.y - top) / depth, std::tan(half_view) / 3.0f) << "over the middle of the view";
    } else {
      EXPECT_NEAR(glm::length(centre - at), 0.0f, 1e-4f);
      EXPECT_NEAR(picture.LossyScale().y, pile->GetNode().LossyScale().y, 1e-5f);
    }
  }
}

}  // namespace
}  // namespace vuldo
