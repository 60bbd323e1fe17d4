// Routines stepped by hand and by the frame: waits, nesting, errors, stopping and keeping.
#include <memory>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/containers/scope_guard.h"
#include "engine/scene/routine.h"
#include "engine/scene/routine_keeper.h"
#include "scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Journal = std::vector<std::string>;

// Its destructor is the closing step.
struct Closing {
  // Not owned: the journal must outlive each routine that holds a Closing, even one dropped half
  // done.
  Journal* journal;
  std::string text;
  ~Closing() { journal->push_back(text); }
};

// Needs steps + 1 steps to finish: with 2 they write :0, then :1, then :end and :closed. The name
// is taken by value so that it lives in the routine's own frame across the waits.
Routine Count(Journal* journal, std::string name, int steps) {
  // A local of the routine's frame, so it is destroyed both when the body ends and when a waiting
  // routine is dropped. A journal with :closed but no :end shows the second case.
  const Closing closing{journal, name + ":closed"};
  for (int i = 0; i < steps; ++i) {
    journal->push_back(name + ":" + std::to_string(i));
    co_await NextFrame();
  }
  journal->push_back(name + ":end");
}

Routine Failing(Journal* journal) {
  journal->push_back("failing:0");
  co_await NextFrame();
  // The condition is false, so the second step throws here.
  RequireData(false, "GATE_STATE_BROKEN");
}

Routine Outer(Journal* journal, bool inner_fails) {
  const Closing closing{journal, "outer:closed"};
  journal->push_back("outer:before");
  if (inner_fails) {
    // Declared after closing and therefore destroyed before it, which puts the inner closing step
    // ahead of the outer one.
    Routine inner = Failing(journal);
    try {
      // The inner error is thrown again at this await, so an ordinary catch handles it and the
      // body goes on in the same step.
      co_await inner;
    } catch (const Error& e) {
      journal->push_back("outer:caught " + e.Message());
    }
  } else {
    Routine inner = Count(journal, "inner", 2);
    co_await inner;
  }
  journal->push_back("outer:after");
  co_await NextFrame();
  journal->push_back("outer:end");
}

TEST(Routines, StepByHandAndDropHalfDone) {
  Journal journal;
  {
    Routine routine = Count(&journal, "walk", 3);
    // Creating a routine runs none of its body; the first Step does.
    EXPECT_THAT(journal, IsEmpty());
    routine.Step();
    routine.Step();
    EXPECT_THAT(journal, ElementsAre("walk:0", "walk:1"));
    EXPECT_FALSE(routine.Done());
  }
  // Leaving the block destroyed the routine at its second wait, hence no walk:2 and no walk:end.
  EXPECT_THAT(journal, ElementsAre("walk:0", "walk:1", "walk:closed"));

  // With no steps there is no wait, so a single Step finishes it and another one is an error.
  Routine routine = Count(&journal, "short", 0);
  routine.Step();
  EXPECT_TRUE(routine.Done());
  EXPECT_VULDO_ERROR(routine.Step(), ErrorKind::InvalidOperation, "ROUTINE_ALREADY_FINISHED");
}

TEST(Routines, AnInnerRoutineStartsAtOnceAndTheOuterGoesOnInTheStepItEnds) {
  Journal journal;
  Routine outer = Outer(&journal, false);
  outer.Step();
  EXPECT_THAT(journal, ElementsAre("outer:before", "inner:0"));
  // The first of these two steps writes inner:1. The second ends the inner routine and carries on
  // in the outer one up to its own wait.
  outer.Step();
  outer.Step();
  EXPECT_THAT(journal,
              ElementsAre("outer:before", "inner:0", "inner:1", "inner:end", "inner:closed", "outer:after"));
  outer.Step();
  EXPECT_TRUE(outer.Done());
  EXPECT_EQ(journal.back(), "outer:closed");
}

TEST(Routines, AnInnerErrorReachesTheOuterAndAnUncaughtOneTheStepper) {
  Journal journal;
  Routine outer = Outer(&journal, true);
  outer.Step();
  outer.Step();
  EXPECT_THAT(journal,
              ElementsAre("outer:before", "failing:0", "outer:caught GATE_STATE_BROKEN", "outer:after"));
  Routine failing = Failing(&journal);
  failing.Step();
  // Nothing catches it inside, so the error leaves through Step, and the routine counts as done
  // afterwards.
  EXPECT_VULDO_ERROR(failing.Step(), ErrorKind::InvalidData, "GATE_STATE_BROKEN");
  EXPECT_TRUE(failing.Done());
}

TEST(Routines, DroppingANestedRoutineClosesInnermostFirst) {
  Journal journal;
  {
    Routine outer = Outer(&journal, false);
    outer.Step();
  }
  EXPECT_THAT(journal, ElementsAre("outer:before", "inner:0", "inner:closed", "outer:closed"));
}

// Starts its routines from its update and records frames.
class Shell : public testing::Recorder {
 public:
  Shell(Journal& journal) : Recorder(journal, "shell", {.Update = UpdateBand::Driver}) {}
};

class SceneRoutines : public testing::SceneTest {
 protected:
  // The order of these members matters: the shell is built on the node and is handed the journal,
  // so both must exist before it.
  Journal journal;
  Node& node = scene.CreateNode("shell");
  Shell& shell = node.AddComponent<Shell>(journal);
  // Hands over the entries and leaves the journal empty, so each expectation lists just what
  // happened since the last call.
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
  // While the journal is still there for the closing steps.
  void TearDown() override {
    // The journal is a member of this class and would be destroyed before the scene of the base
    // class; routines still waiting then would write their closing entries into a dead vector.
    scene.Destroy(node);
    SceneTest::TearDown();
  }
};

TEST_F(SceneRoutines, AWaitResumesAfterTheNextFramesUpdatesNeverInTheSameFrame) {
  shell.update = [this](testing::Recorder& r) {
    // Tied to one frame, as the update runs each frame and would otherwise start another walk
    // every time.
    if (scene.Time().Frame == 1) r.StartRoutine(Count(&journal, "walk", 2));
  };
  // Drops what the setup has already written.
  Take();
  Frame();
  EXPECT_THAT(Take(), ElementsAre("shell:Update", "walk:0"));
  Frame();
  EXPECT_THAT(Take(), ElementsAre("shell:Update", "walk:1"));
  Frame();
  EXPECT_THAT(Take(), ElementsAre("shell:Update", "walk:end", "walk:closed"));
}

TEST_F(SceneRoutines, NestedRoutinesResumeAFrameLater) {
  Take();
  // Started outside a frame, the routine still runs to its first wait before StartRoutine returns.
  shell.StartRoutine(Outer(&journal, false));
  EXPECT_THAT(Take(), ElementsAre("outer:before", "inner:0"));
  shell.update = {};
  Frame();
  EXPECT_THAT(Take(), ElementsAre("shell:Update", "inner:1"));
  Frame();
  EXPECT_THAT(Take(), ElementsAre("shell:Update", "inner:end", "inner:closed", "outer:after"));
  Frame();
  EXPECT_THAT(Take(), ElementsAre("shell:Update", "outer:end", "outer:closed"));
}

Routine LoadGame(Journal* journal, Component* shell) {
  const Closing closing{journal, "load:closed"};
  journal->push_back("load:stopping all");
  // The running routine is among those stopped, but its frame can't be destroyed while it
  // executes. It goes on to the next wait and is closed there, so the last line is not reached.
  shell->StopAllRoutines();
  journal->push_back("load:still running");
  co_await NextFrame();
  journal->push_back("load:never");
}

TEST_F(SceneRoutines, StoppingRunsClosingStepsAndFromInsideStopsTheRunningOneAtItsNextWait) {
  Take();
  const RoutineId gate = shell.StartRoutine(Outer(&journal, false));
  const RoutineId walk = shell.StartRoutine(Count(&journal, "walk", 5));
  EXPECT_THAT(Take(), ElementsAre("outer:before", "inner:0", "walk:0"));
  // Stopping the outer routine takes the inner one with it, innermost first, and leaves the walk
  // alone.
  shell.StopRoutine(gate);
  EXPECT_THAT(Take(), ElementsAre("inner:closed", "outer:closed"));
  EXPECT_FALSE(shell.IsRoutineRunning(gate));
  EXPECT_TRUE(shell.IsRoutineRunning(walk));

  shell.StartRoutine(LoadGame(&journal, &shell));
  // The closing entry is there before any frame has passed: the stopped routine ends within
  // StartRoutine.
  EXPECT_THAT(Take(), ElementsAre("load:stopping all", "walk:closed", "load:still running", "load:closed"));
  EXPECT_FALSE(shell.IsRoutineRunning(walk));
  Frame();
  EXPECT_THAT(Take(), ElementsAre("shell:Update"));
}

TEST_F(SceneRoutines, DestroyingTheComponentStopsItsRoutinesAndErrorsGoToTheSink) {
  Take();
  shell.StartRoutine(Failing(&journal));
  shell.StartRoutine(Count(&journal, "walk", 5));
  // The first routine fails in this frame, yet the second still gets its step: the error is
  // reported and does not leave the frame.
  Frame();
  EXPECT_THAT(Take(), ElementsAre("failing:0", "walk:0", "shell:Update", "walk:1"));
  const auto reported = TakeErrors();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].Message, "GATE_STATE_BROKEN");
  EXPECT_EQ(reported[0].Where, "a routine on 'shell'");
  scene.Destroy(shell);
  // The component's own hooks run before the closing steps of its routines. The failed routine has
  // ended already and adds nothing.
  EXPECT_THAT(Take(), ElementsAre("shell:Disabled", "shell:Destroyed", "walk:closed"));
  Frame();
  EXPECT_THAT(Take(), IsEmpty());
}

// Its closing step tells whether its keeper was going.
Routine Kept(Journal* journal, const RoutineKeeper* keeper, std::string name, int steps) {
  // The keeper is asked when the closing step runs, not when the routine starts, so it must still
  // be there at that moment. The name is copied into the closure.
  const auto closing = [journal, keeper, name] {
    journal->push_back(name + (keeper->Dropping() ? ":dropped" : ":closed"));
  };
  const ScopeGuard guard(closing);
  for (int i = 0; i < steps; ++i) {
    journal->push_back(name + ":" + std::to_string(i));
    co_await NextFrame();
  }
}

TEST_F(SceneRoutines, AKeeperStopsWhatItStartedWhenItGoesAndNothingOfAComponentGoneFirst) {
  Take();
  auto keeper = std::make_unique<RoutineKeeper>();
  const RoutineId gate = keeper->Start(shell, Kept(&journal, keeper.get(), "gate", 3));
  // Ends inside Start without a wait, so it closes as usual and is not dropped.
  keeper->Start(shell, Kept(&journal, keeper.get(), "done", 0));
  const RoutineId walk = shell.StartRoutine(Count(&journal, "walk", 3));
  Frame();
  // Waiting routines resume after the updates, in the order they were started.
  EXPECT_THAT(Take(), ElementsAre("gate:0", "done:closed", "walk:0", "shell:Update", "gate:1", "walk:1"));
  // The closing step runs while the keeper is being destroyed and sees Dropping() as true. The
  // walk was started on the shell directly, so it stays.
  keeper.reset();
  EXPECT_THAT(Take(), ElementsAre("gate:dropped"));
  EXPECT_FALSE(shell.IsRoutineRunning(gate));
  EXPECT_TRUE(shell.IsRoutineRunning(walk));
  Frame();
  EXPECT_THAT(Take(), ElementsAre("shell:Update", "walk:2"));

  // The component's end stops the routine, and a frame frees the component before the keeper goes.
  keeper = std::make_unique<RoutineKeeper>();
  keeper->Start(shell, Kept(&journal, keeper.get(), "late", 3));
  // Closes the leftover walk and the new routine. The keeper is not going at this point, so the
  // entry reads late:closed.
  scene.Destroy(shell);
  Frame();
  EXPECT_THAT(Take(),
              ElementsAre("late:0", "shell:Disabled", "shell:Destroyed", "walk:closed", "late:closed"));
  // The keeper still goes after a component that has been freed, and must not reach for it.
  keeper.reset();
  EXPECT_THAT(Take(), IsEmpty());
}

// Stopped early, as when a game ends under a waiting gate: its closing step hands nothing back, other
// routines of the component run on, and the keeper then keeps new routines that close as usual.
TEST_F(SceneRoutines, AKeeperStopsItsRoutinesOnRequestAndKeepsTheNextOnes) {
  Take();
  RoutineKeeper keeper;
  const RoutineId gate = keeper.Start(shell, Kept(&journal, &keeper, "gate", 3));
  const RoutineId walk = shell.StartRoutine(Count(&journal, "walk", 3));
  EXPECT_TRUE(keeper.Running());
  Take();
  keeper.StopAll();
  EXPECT_THAT(Take(), ElementsAre("gate:dropped"));
  EXPECT_FALSE(shell.IsRoutineRunning(gate));
  EXPECT_TRUE(shell.IsRoutineRunning(walk));
  EXPECT_FALSE(keeper.Running());
  // Dropping() holds during StopAll and is reset after it; otherwise the next routine would be
  // journaled as dropped.
  EXPECT_FALSE(keeper.Dropping());
  Frame();
  EXPECT_THAT(Take(), ElementsAre("shell:Update", "walk:1"));

  keeper.Start(shell, Kept(&journal, &keeper, "next", 1));
  EXPECT_TRUE(keeper.Running());
  Frame();
  EXPECT_THAT(Take(), ElementsAre("next:0", "shell:Update", "walk:2", "next:closed"));
  // The routine ended by itself, and the keeper notices without a call to StopAll.
  EXPECT_FALSE(keeper.Running());
}

TEST_F(SceneRoutines, ARoutineWaitsWhileItsComponentIsNotLive) {
  Take();
  shell.StartRoutine(Count(&journal, "walk", 3));
  node.SetActive(false);
  // Two frames pass without an entry, neither an update nor a step of the walk.
  Frame();
  Frame();
  node.SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("walk:0", "shell:Disabled", "shell:Enabled"));
  // Becoming active did not resume the walk by itself; this frame does, with one step and no
  // catching up for the two missed.
  Frame();
  EXPECT_THAT(Take(), ElementsAre("shell:Update", "walk:1"));
}

}  // namespace
}  // namespace vuldo::engine
