// A scene on a fixed clock, with an error sink that fails the test on any error it did not take.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/time/clock.h"
#include "engine/scene/scene.h"

namespace vuldo::engine::testing {

// Drives a scene by hand, one frame per call, and journals the hooks its components receive.
// Errors reported by the scene collect in a list, and a test that provokes some must take them
// before TearDown, which turns the rest into failures. Recorders that share a journal append to it
// as their hooks run, so a single list shows the order across components.
class SceneTest : public ::testing::Test {
 protected:
  SceneTest() : scene(SceneSetup{&clock, {640, 400}, [this](const HookError& e) { errors.push_back(e); }}) {}

  // A fixture that overrides this must call it, or leftover errors go unnoticed.
  void TearDown() override {
    for (const HookError& e : errors) ADD_FAILURE() << "unexpected error " << e.Message << " in " << e.Where;
  }

  // The errors reported so far; they count as expected.
  std::vector<HookError> TakeErrors() { return std::exchange(errors, {}); }

  // The clock moves first, so the frame already sees the new time.
  void Frame(double step = 1.0 / 30.0) {
    Advance(step);
    scene.RunFrame();
  }
  void Advance(double seconds) {
    // The cast drops fractions of a nanosecond: 1/30 s becomes 33,333,333 ns.
    clock.Advance(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
  }

  // Declared before the scene, like the error list, so both are built before it and outlive it.
  ManualMonotonicClock clock;
  std::vector<HookError> errors;
  Scene scene;
};

// Writes each hook it gets, as "tag:Hook", to a shared journal, and runs the action set for a hook.
class Recorder : public Component {
 public:
  using Action = std::function<void(Recorder&)>;

  static ComponentSchedule Everything(UpdateBand band = UpdateBand::Rest,
                                      AfterUpdateBand after = AfterUpdateBand::Followers) {
    return {.FirstUpdate = true,
            .Update = band,
            .AfterUpdate = after,
            .InterfacePass = true,
            .Application = true};
  }

  Recorder(std::vector<std::string>& journal, std::string tag, ComponentSchedule schedule = {})
      : Component(schedule), journal_(&journal), tag_(std::move(tag)) {}

  Action created, enabled, first_update, update, after_update, disabled, destroyed;
  // Not owned; when set, the flag must outlive this recorder.
  bool* freed = nullptr;

  ~Recorder() override {
    if (freed != nullptr) *freed = true;
  }

  const std::string& Tag() const { return tag_; }

 protected:
  void OnCreated() override { Log("Created", created); }
  void OnEnabled() override { Log("Enabled", enabled); }
  void OnFirstUpdate() override { Log("FirstUpdate", first_update); }
  void OnUpdate() override { Log("Update", update); }
  void OnAfterUpdate() override { Log("AfterUpdate", after_update); }
  void OnInterfacePass() override { Log("Interface", {}); }
  void OnDisabled() override { Log("Disabled", disabled); }
  void OnDestroyed() override { Log("Destroyed", destroyed); }
  void OnFocusChanged(bool focused) override { Log(focused ? "Focus" : "Blur", {}); }
  void OnPauseChanged(bool paused) override { Log(paused ? "Pause" : "Resume", {}); }
  std::unique_ptr<Component> Copy() const override {
    auto copy = std::make_unique<Recorder>(*this);
    // A copy of "a" logs as "a'", and a copy of that as "a''", in the same journal and with the
    // same actions.
    copy->tag_ += "'";
    // Otherwise the copy's destruction would also set the original's flag.
    copy->freed = nullptr;
    return copy;
  }

 private:
  void Log(const char* hook, const Action& action) {
    // Written before the action runs, so hooks that the action triggers appear after this entry.
    journal_->push_back(tag_ + ":" + hook);
    if (action) action(*this);
  }

  std::vector<std::string>* journal_;
  std::string tag_;
};

}  // namespace vuldo::engine::testing
