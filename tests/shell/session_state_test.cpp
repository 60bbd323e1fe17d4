/*
 * Checks how a pair of session ids guards requests across a session change. BeginSession raises
 * the ids, and IsCurrent, RequestDeath and TryConsumeCinematic each take a pair and turn away one
 * kept from an earlier session. The last test goes through GameSession, whose ResetForSession also
 * begins a session and restarts its count of map loads.
 */
#include "shell/session_state.h"

#include <gtest/gtest.h>

#include "shell/game_session.h"
#include "shell/session_interfaces.h"

namespace vuldo {
namespace {

using Action = VuldoSessionCinematicActionV01;

TEST(SessionState, EachSessionTakesNewIdsAndLeavesTheOldOnesStale) {
  VuldoGameSessionTransientStateV01 state;
  EXPECT_FALSE(state.IsCurrent(1, 1));
  state.BeginSession();
  EXPECT_EQ(state.GameSessionGenerationId(), 1);
  EXPECT_EQ(state.CharacterGenerationId(), 1);
  EXPECT_EQ(state.WorldInstanceGenerationId(), 1);
  EXPECT_EQ(state.MapInstanceGenerationId(), 1);
  EXPECT_TRUE(state.IsCurrent(1, 1));
  state.BeginSession();
  EXPECT_FALSE(state.IsCurrent(1, 1));
  // Both ids have to match, so the half-right pair (2, 1) is as stale as (1, 1).
  EXPECT_FALSE(state.IsCurrent(2, 1));
  EXPECT_TRUE(state.IsCurrent(2, 2));
  EXPECT_EQ(state.WorldInstanceGenerationId(), 2);
}

TEST(SessionState, ADeathIsRequestedOnceAndItsReturnConsumedOnce) {
  VuldoGameSessionTransientStateV01 state;
  state.BeginSession();
  EXPECT_FALSE(state.TryConsumeCinematic(1, 1, Action::ReturnToMainMenuAfterDeath));
  // A refused pair doesn't use up the session's one request: the next call, with current ids,
  // still succeeds.
  EXPECT_FALSE(state.RequestDeath(0, 1));
  EXPECT_TRUE(state.RequestDeath(1, 1));
  EXPECT_FALSE(state.RequestDeath(1, 1));
  // Asking for another action returns false and leaves the death pending for the next line.
  EXPECT_FALSE(state.TryConsumeCinematic(1, 1, Action::None));
  EXPECT_TRUE(state.TryConsumeCinematic(1, 1, Action::ReturnToMainMenuAfterDeath));
  EXPECT_FALSE(state.TryConsumeCinematic(1, 1, Action::ReturnToMainMenuAfterDeath));
}

TEST(SessionState, ANewSessionDropsADeathOfTheLastOne) {
  VuldoGameSessionTransientStateV01 state;
  state.BeginSession();
  ASSERT_TRUE(state.RequestDeath(1, 1));
  state.BeginSession();
  EXPECT_FALSE(state.TryConsumeCinematic(1, 1, Action::ReturnToMainMenuAfterDeath));
  // Stale ids explain the refusal above; here the ids are current, so the refusal shows that the
  // pending death itself is gone.
  EXPECT_FALSE(state.TryConsumeCinematic(2, 2, Action::ReturnToMainMenuAfterDeath));
  EXPECT_TRUE(state.RequestDeath(2, 2));
}

TEST(GameSession, AResetBeginsASessionWithMapLoadsCountedFromOne) {
  GameSession session;
  session.transitionInProgress = true;
  session.loadedWorldMapId = "WORLD";
  EXPECT_EQ(session.NextMapGenerationId(), 1);
  EXPECT_EQ(session.NextMapGenerationId(), 2);
  session.ResetForSession();
  EXPECT_EQ(session.MapLoadGeneration(), 0);
  EXPECT_EQ(session.NextMapGenerationId(), 1);
  EXPECT_FALSE(session.transitionInProgress);
  EXPECT_TRUE(session.loadedWorldMapId.empty());
  EXPECT_TRUE(session.Transient.IsCurrent(1, 1));
  // A later session's map instance id is its first map load's.
  session.ResetForSession();
  EXPECT_EQ(session.NextMapGenerationId(), 2);
  EXPECT_EQ(session.NextMapGenerationId(), 3);
}

}  // namespace
}  // namespace vuldo
