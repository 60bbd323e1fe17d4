// A scene on a fixed clock with no drawing, whose error sink fails the test on any error it did not take.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/time/clock.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"

namespace vuldo::testing {

// Errors thrown in hooks are collected instead of stopping the frame. A test that expects one has
// to take it out of `errors` before it ends, or TearDown reports it.
class SceneTest : public ::testing::Test {
 protected:
  SceneTest()
      : scene(engine::SceneSetup{
            &clock, {640, 400}, [this](const engine::HookError& e) { errors.push_back(e.Message); }}) {}

  void TearDown() override {
    for (const std::string& e : errors) ADD_FAILURE() << "unexpected error " << e;
  }

  // The clock moves before the frame runs, so the frame already sees the new time.
  void Frame(double seconds = 1.0 / 30.0) {
    clock.Advance(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
    scene.RunFrame();
  }

  engine::Camera& AddMainCamera(engine::Vec3 position) {
    engine::Node& node = scene.CreateNode("camera");
    node.SetPosition(position);
    auto& camera = node.AddComponent<engine::Camera>();
    camera.SetMain(true);
    return camera;
  }

  engine::GlobalValues& Globals() { return scene.System<engine::SceneDrawing>().Globals(); }

  // The clock and the error list stand before the scene, which refers to both, and so they outlive
  // it during destruction.
  ManualMonotonicClock clock;
  std::vector<std::string> errors;
  engine::Scene scene;
};

}  // namespace vuldo::testing
