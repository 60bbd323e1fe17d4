/*
 * Drives the simulation gate through pauses, profile changes and a new session, and checks the
 * input mode that it writes to the session. ApplyProductSimulationPause derives the mode from the
 * pause, the control profile and the interaction cursor, which the gate keeps between calls. Its
 * last argument says whether the attack is held, which the gate's attack edge remembers so that an
 * old press can't strike after the pause.
 */
#include "shell/frame/simulation_gate.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/input/input_state.h"
#include "newgame/game_state.h"
#include "shell/game_session.h"

namespace vuldo {
namespace {

using Profile = VuldoControlProfileV01;
using State = VuldoGameplayInputStateV03;

class SimulationGateTest : public ::testing::Test {
 protected:
  SimulationGateTest() {
    session.game = std::make_shared<VuldoNewGameStateV01>();
    session.Transient.BeginSession();
    gate.Bind(nullptr, nullptr, &system);
  }
  GameSession session;
  engine::InputState system;
  // Works on the session above it, which is therefore declared first: members are built in order
  // and destroyed in reverse.
  SimulationGate gate{session};
};

TEST_F(SimulationGateTest, TheInputModeFollowsThePauseTheProfileAndTheCursor) {
  struct Case {
    bool paused;
    Profile profile;
    bool cursor;
    State state;
  };
  // The pause outranks everything. In play the classic profile uses cursor zones even without the
  // interaction cursor, while the modern one captures the look until that cursor is on.
  for (const Case& c : {Case{true, Profile::ClassicVuldo, false, State::UiPointerReleased},
                        Case{false, Profile::ClassicVuldo, false, State::GameplayCursorZones},
                        Case{false, Profile::ModernQeldmoorStyle, false, State::GameplayLookCaptured},
                        Case{false, Profile::ModernQeldmoorStyle, true, State::GameplayCursorZones},
                        Case{false, Profile::Controller, true, State::GameplayCursorZones},
                        Case{true, Profile::Controller, true, State::UiPointerReleased}}) {
    gate.SetInteractionCursor(c.cursor);
    // Both start on, so the checks below prove that the gate turns them off, even in the mode that
    // captures the look.
    system.SetCursorVisible(true);
    system.SetCursorCaptured(true);
    gate.ApplyProductSimulationPause(c.paused, c.profile, false);
    EXPECT_EQ(session.InputState, c.state) << c.paused << " " << static_cast<int>(c.profile);
    EXPECT_FALSE(system.CursorVisible());
    EXPECT_FALSE(system.CursorCaptured());
  }
}

// The pointer that the player asked for stays through a panel and a load: a click meant for a HUD button
// after either presses the button instead of striking whoever stands in the view.
TEST_F(SimulationGateTest, TheInteractionCursorStaysUntilSwitchedOrTheClassicProfileTakesOver) {
  gate.SetInteractionCursor(true);
  gate.ApplyProductSimulationPause(true, Profile::ModernQeldmoorStyle, false);   // a panel opens
  gate.ApplyProductSimulationPause(false, Profile::ModernQeldmoorStyle, false);  // and closes
  EXPECT_TRUE(gate.InteractionCursorEnabled());
  EXPECT_EQ(session.InputState, State::GameplayCursorZones);

  session.Transient.BeginSession();  // a load
  gate.ResetForSession();
  gate.ApplyProductSimulationPause(false, Profile::Controller, false);
  EXPECT_TRUE(gate.InteractionCursorEnabled());
  EXPECT_EQ(session.InputState, State::GameplayCursorZones);

  // The classic profile switches the cursor off for good instead of hiding it, so going back to
  // the modern profile captures the look again.
  gate.ApplyProductSimulationPause(false, Profile::ClassicVuldo, false);
  EXPECT_FALSE(gate.InteractionCursorEnabled());
  gate.ApplyProductSimulationPause(false, Profile::ModernQeldmoorStyle, false);
  EXPECT_EQ(session.InputState, State::GameplayLookCaptured);
}

TEST_F(SimulationGateTest, AnAttackHeldAcrossAPauseStartsNoAttackAfterIt) {
  gate.ApplyProductSimulationPause(true, Profile::ModernQeldmoorStyle, true);
  gate.ApplyProductSimulationPause(false, Profile::ModernQeldmoorStyle, true);
  VuldoAttackInputEdgeV03& edge = gate.AttackEdge();
  EXPECT_EQ(edge.TryBegin(true, true, 5, "SWORD"), nullptr);  // still the press from before the pause
  // Seeing the button up at 6 ends the held press, so the attempt at 7 counts as new where the one
  // at 5 got null.
  edge.Observe(false, 6);
  EXPECT_NE(edge.TryBegin(true, true, 7, "SWORD"), nullptr);  // a fresh press
}

}  // namespace
}  // namespace vuldo
