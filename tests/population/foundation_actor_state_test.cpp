/*
 * Walks an actor's simulation state through ticks, pain, freezing, death and reset, and checks the
 * state, its running seconds and the alive flag along the way. In the last two tests the steps act
 * on one shared actor, so a later expectation depends on the steps before it.
 */
#include "population/actors/foundation_actor_state.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using State = VuldoActorSimulationState;

TEST(FoundationActorState, StartsFrozenOrIdleAndRefusesABlankId) {
  const VuldoFoundationActorState idle("crypt:L000:anchor:rat", false);
  EXPECT_EQ(idle.State(), State::Idle);
  EXPECT_EQ(idle.StateSeconds(), 0.0f);
  EXPECT_TRUE(idle.IsAlive());
  const VuldoFoundationActorState frozen("crypt:L000:anchor:bat", true);
  EXPECT_EQ(frozen.State(), State::Frozen);
  EXPECT_TRUE(frozen.SimulationFrozen());
  EXPECT_VULDO_ERROR(VuldoFoundationActorState(" ", false), ErrorKind::Argument, "Stable actor ID required.");
}

TEST(FoundationActorState, TicksTowardsWhatTheActorSeesAndRestartsTheSecondsOnAChange) {
  VuldoFoundationActorState actor("a:1", false);
  actor.Tick(0.5f, false, false);
  EXPECT_EQ(actor.State(), State::Idle);
  EXPECT_EQ(actor.StateSeconds(), 0.5f);
  // The 0.25 seconds of a tick that changes the state are not credited to the new state: the count
  // goes from 0.5 to 0, not to 0.25.
  actor.Tick(0.25f, true, false);
  EXPECT_EQ(actor.State(), State::Pursuit);
  EXPECT_EQ(actor.StateSeconds(), 0.0f);
  actor.Tick(0.25f, true, true);
  EXPECT_EQ(actor.State(), State::Attack);
  actor.ApplyPain();
  EXPECT_EQ(actor.State(), State::Pain);
  actor.Tick(0.1f, true, true);
  EXPECT_EQ(actor.State(), State::Attack);
  EXPECT_VULDO_ERROR(actor.Tick(-0.1f, false, false), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");

  actor.SetFrozen(true);
  actor.Tick(1.0f, true, true);
  EXPECT_EQ(actor.State(), State::Frozen);
  actor.ApplyPain();  // pain reaches a frozen actor
  actor.SetFrozen(false);
  EXPECT_EQ(actor.State(), State::Pain);  // only Frozen thaws into Idle
  EXPECT_EQ(actor.StateSeconds(), 0.0f);
}

TEST(FoundationActorState, DiesOnceLeavesACorpseAndComesBackOnlyByReset) {
  VuldoFoundationActorState actor("a:1", false);
  EXPECT_VULDO_ERROR(actor.CompleteDeathAnimation(), ErrorKind::InvalidOperation,
                     "Death animation is not active.");
  actor.ApplyDeath();
  // The tick, the second death and the pain all leave Death in place; CompleteDeathAnimation is
  // what moves it on to Corpse.
  actor.Tick(1.0f, false, false);
  actor.ApplyDeath();
  actor.ApplyPain();
  EXPECT_EQ(actor.State(), State::Death);
  EXPECT_FALSE(actor.IsAlive());
  actor.CompleteDeathAnimation();
  EXPECT_EQ(actor.State(), State::Corpse);
  // Freezing a corpse sets the frozen flag but leaves the state alone, so the two have to be read
  // separately.
  actor.SetFrozen(true);
  EXPECT_EQ(actor.State(), State::Corpse);
  EXPECT_TRUE(actor.SimulationFrozen());
  actor.Reset(false);
  EXPECT_EQ(actor.State(), State::Idle);
  EXPECT_TRUE(actor.IsAlive());
}

}  // namespace
}  // namespace vuldo
