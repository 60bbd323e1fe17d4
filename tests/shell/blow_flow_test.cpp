// A creature's blow in the running world, as the frame's step, the creatures and the picture take their
// turns in a frame; and no blow while a panel holds the world still.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/hud/presentation_geometry.h"
#include "classic_ui/presenter.h"
#include "gameplay/controller/playable_controller.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "settings/game_settings.h"
#include "shell/frame/blow_sign.h"
#include "shell/panels/panel.h"
#include "world_flow_fixture.h"

namespace vuldo {
namespace {

class BlowFlowTest : public WorldFlowTest {
 protected:
  // A new game whose character stands beside the starting dungeon's first creature, a rat, facing +z with
  // the rat towards +x.
  void StandBesideTheRat() {
    NewGame(30);
    VuldoStartingDungeonPlayableController* controller = world->Controller();
    ASSERT_NE(controller, nullptr);
    frame.BindWorld(world->Gameplay(), world->Rig());
    const std::vector<VuldoPopulationActorRuntime*> creatures = controller->Map()->LiveActors();
    ASSERT_FALSE(creatures.empty());
    const engine::Vec3 rat = creatures.front()->GetNode().Position();
    world->Rig()->GetNode().SetPosition(rat - engine::Vec3{0.4f, 0.0f, 0.0f});
    world->Rig()->SetSourceHeading(0);
    // The world runs, and its keys with it, as the shell leaves it once play begins.
    frame.ApplySimulationPause(false);
  }

  // Carries one of the dungeon's loot piles to the character's feet.
  void LayAPileUnderfoot() {
    std::vector<VuldoPopulationInteractionRuntime*> interactions;
    scene.FindComponents(interactions, engine::Inactive::Skip);
    const auto pile = std::find_if(interactions.begin(), interactions.end(), [](const auto* interaction) {
      return interaction->HideWhenLooted && interaction->InteractionAvailable();
    });
    ASSERT_NE(pile, interactions.end());
    const engine::Vec3 feet = world->Rig()->GetNode().Position();
    const engine::Vec3 at = (*pile)->GetNode().Position();
    (*pile)->GetNode().SetPosition({feet.x, at.y, feet.z});
  }

  // One frame of play at 60 a second in which the named key goes down, or none: the frame's step, then the
  // creatures.
  void Play(std::string_view key = "") {
    ++frame_number;
    input.BeginFrame();
    if (!key.empty()) input.OnKeyDown(engine::KeyFromName(key), false);
    router.BeginFrame(frame_number, 1.0 / 60.0, settings, VuldoBindingContextV01::Gameplay);
    const double now = static_cast<double>(frame_number) / 60.0;
    frame.Frame(settings, frame_number, 1.0 / 60.0, now, now, scene.MainCamera(), 1280, 800);
    if (!key.empty()) input.OnKeyUp(engine::KeyFromName(key));
    clock.Advance(std::chrono::microseconds(16667));
    scene.RunFrame();
  }

  // How many times a creature has struck the character, as the message list tells it.
  int Strikes() {
    int count = 0;
    for (const std::string& message : frame.Messages().Messages())
      count += message.find("strikes you") != std::string::npos;
    return count;
  }

  const VuldoGameSettingsV01 settings;
  std::int64_t frame_number = 0;
};

// The frame's step runs before the creatures, and its picture after them. A rat on the player's right bites:
// the picture in which the health first drops already shows the glow and its arrow, and the line that tells
// the bite, and neither before it; the view's jolt, which the step starts after it, is still pushed away from
// the rat's side.
TEST_F(BlowFlowTest, ABlowLightsTheViewsEdgeInThePictureWhereTheHealthDrops) {
  ASSERT_NO_FATAL_FAILURE(StandBesideTheRat());
  engine::Camera* camera = scene.MainCamera();
  ASSERT_NE(camera, nullptr);

  constexpr std::int32_t Width = 1280;
  constexpr std::int32_t Height = 800;
  const VuldoGameplayPresentationGeometryV01 geometry(Width, Height, settings.HudProfile);
  const engine::ScreenRect view = VuldoClassicPresenterV01::ToRect(geometry.WorldRect());
  std::int32_t health = session.game->Rpg.Health;
  int drops = 0;
  std::int64_t first_drop = 0;
  float unjolted = 0.0f;
  for (std::int64_t number = 1; number <= 600 && drops < 2; ++number) {
    const double now = static_cast<double>(number) / 60.0;
    frame.Frame(settings, number, 1.0 / 60.0, now, now, camera, Width, Height);
    clock.Advance(std::chrono::microseconds(16667));
    scene.RunFrame();
    frame.DrawGameplay(settings, nullptr, 1.0 / 60.0);
    const BlowSign::Glow glow = frame.BlowGlow(*camera, view, Width, Height, now);
    SCOPED_TRACE(number);
    if (number == 1) unjolted = camera->ProjectionAt(0, 2);
    // The step sees the drop in the next frame and jolts the view in the one after: the first flash would
    // push it to the right, were its side unknown.
    if (first_drop != 0 && number == first_drop + 2) {
      EXPECT_GT(camera->ProjectionAt(0, 2), unjolted);
    }
    if (session.game->Rpg.Health < health) {
      if (++drops == 1) {
        first_drop = number;
        EXPECT_EQ(Strikes(), 1);
      }
      EXPECT_TRUE(glow.Any());
      EXPECT_FLOAT_EQ(glow.Strength, 1.0f);
      // The edge on the rat's side glows fully enough to carry its arrow.
      EXPECT_GE(std::max({glow.Left, glow.Right, glow.Top, glow.Bottom}), 0.5f);
    } else if (drops == 0) {
      EXPECT_FALSE(glow.Any());
      EXPECT_EQ(Strikes(), 0);
    }
    health = session.game->Rpg.Health;
  }
  EXPECT_EQ(drops, 2);
}

// A creature's picture may stand off where it stands: a wide frame of a swing is drawn off to one side, and
// a creature at the feet is drawn deeper along the line from the eye. The edge that glows is the side where
// the creature stands, whatever the picture; whether it shows in the view is its picture's.
TEST_F(BlowFlowTest, TheEdgeThatGlowsIsWhereTheCreatureStandsNotWhereItsPictureIs) {
  ASSERT_NO_FATAL_FAILURE(StandBesideTheRat());
  engine::Camera* camera = scene.MainCamera();
  ASSERT_NE(camera, nullptr);
  Play();
  VuldoPopulationActorRuntime& rat = *world->Controller()->Map()->LiveActors().front();
  engine::Node& picture = rat.PresentationTransform();
  ASSERT_NE(&picture, &rat.GetNode());
  const VuldoGameplayPresentationGeometryV01 geometry(1280, 800, settings.HudProfile);
  const engine::ScreenRect view = VuldoClassicPresenterV01::ToRect(geometry.WorldRect());
  const engine::Node& eye = camera->GetNode();
  engine::Vec3 ahead = eye.Forward();
  ahead.y = 0.0f;
  ahead = engine::Normalized(ahead);
  const engine::Vec3 right{ahead.z, 0.0f, -ahead.x};
  const engine::Vec3 floor{eye.Position().x, rat.GetNode().Position().y, eye.Position().z};
  struct Case {
    const char* Where;
    engine::Vec3 Stands;  // from the eye, across the floor
    engine::Vec3 Drawn;   // the picture's middle from where the creature stands
    bool Left, Right, Top, Bottom;
  };
  const engine::Vec3 aside = right * 0.4f + engine::Vec3{0.0f, 0.3f, 0.0f};
  for (const Case& c : {
           Case{"ahead, its swing drawn to the right", ahead, aside, false, false, true, false},
           Case{"left, its swing drawn to the right", -right, aside, true, false, false, false},
           Case{"right, its swing drawn to the right", right, aside, false, true, false, false},
           Case{"behind, its swing drawn to the right", -ahead, aside, false, false, false, true},
           Case{"ahead at the feet under the interface, drawn deeper in the view", ahead * 0.4f,
                ahead * 0.5f + engine::Vec3{0.0f, 0.3f, 0.0f}, false, false, true, false},
       }) {
    SCOPED_TRACE(c.Where);
    rat.GetNode().SetPosition(floor + c.Stands);
    picture.SetPosition(floor + c.Stands + c.Drawn);
    world->Controller()->GetEnemyEffects().ReceiveEnemyImpact(rat, 0);
    const double now = static_cast<double>(++frame_number) / 60.0;
    const BlowSign::Glow glow = frame.BlowGlow(*camera, view, 1280.0f, 800.0f, now);
    EXPECT_EQ(glow.Left > 0.0f, c.Left) << glow.Left;
    EXPECT_EQ(glow.Right > 0.0f, c.Right) << glow.Right;
    EXPECT_EQ(glow.Top > 0.0f, c.Top) << glow.Top;
    EXPECT_EQ(glow.Bottom > 0.0f, c.Bottom) << glow.Bottom;
  }
}

// The rat bites a character beside it within a second. From the frame in which a window's key goes down no
// blow lands and no word of one comes, however long it stays open; once it is closed the rat bites.
TEST_F(BlowFlowTest, NoBlowLandsWhileAWindowIsOpen) {
  struct Window {
    std::string_view Key;
    std::string_view Panel;
    // E opens the loot of a pile at the character's feet.
    bool OnAPile = false;
  };
  const Window windows[] = {
      {"K", PanelId::Spellbook},       {"I", PanelId::Inventory}, {"C", PanelId::Character},
      {"Tab", PanelId::Automap},       {"J", PanelId::Journal},   {"H", PanelId::Status},
      {"E", PanelId::Container, true},
  };
  for (const Window& window : windows) {
    SCOPED_TRACE(window.Panel);
    ASSERT_NO_FATAL_FAILURE(StandBesideTheRat());
    if (window.OnAPile) {
      ASSERT_NO_FATAL_FAILURE(LayAPileUnderfoot());
    }
    const std::int32_t full = session.game->Rpg.Health;
    // The list keeps the words of the game before.
    frame.Messages().ResetForSession(session.Transient.GameSessionGenerationId());
    Play(window.Key);
    ASSERT_TRUE(frame.Panels().IsOpen(window.Panel)) << frame.Panels().ActivePanel();
    for (int i = 0; i < 20 * 60; ++i) Play();
    EXPECT_TRUE(frame.Panels().IsOpen(window.Panel));
    EXPECT_EQ(session.game->Rpg.Health, full);
    EXPECT_EQ(Strikes(), 0);

    Play("Escape");
    ASSERT_FALSE(frame.Panels().AnyOpen());
    for (int i = 0; i < 10 * 60 && Strikes() == 0; ++i) Play();
    EXPECT_LT(session.game->Rpg.Health, full)
        << "the rat never bit, so its stillness under the window says nothing";
    EXPECT_EQ(Strikes(), 1);
  }
}

}  // namespace
}  // namespace vuldo
