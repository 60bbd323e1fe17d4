// A scene on a fixed clock whose error sink fails the test, with helpers to build floors and walls and a
// player rig with its body and eye.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/time/clock.h"
#include "engine/collision/body.h"
#include "engine/collision/collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "gameplay/body/body_host.h"
#include "gameplay/body/player_rig.h"
#include "rules/play/player_state.h"

namespace vuldo::testing {

// The controller's side, as plain fields.
class FakeBodyHost final : public IVuldoPlayerBodyHostV01 {
 public:
  bool PlayerActionsSuppressed() const override { return Paralysed; }
  bool LevitationActive() const override { return Levitating; }
  std::uint8_t CurrentStrengthEncoded() const override { return 128; }
  std::uint8_t CurrentSpeedEncoded() const override { return 128; }
  std::int32_t CurrentCarriedWeightSourceUnits() const override { return Weight; }
  VuldoPlayerStateV01* PlayerRecord() override { return &Player; }
  void SynchronizeCanonicalVitals() override { ++Synchronized; }
  NormalizedMapPrismGenerator* MapGenerator() const override { return Generator; }
  void ApplyLavaHazardPulse() override { ++LavaPulses; }

  bool Paralysed = false;
  bool Levitating = false;
  std::int32_t Weight = 0;
  VuldoPlayerStateV01 Player;
  int Synchronized = 0;
  int LavaPulses = 0;
  NormalizedMapPrismGenerator* Generator = nullptr;
};

class BodySceneTest : public ::testing::Test {
 protected:
  BodySceneTest()
      : scene(engine::SceneSetup{
            &clock, {640, 400}, [this](const engine::HookError& e) { errors.push_back(e.Message); }}) {}

  void TearDown() override {
    for (const std::string& e : errors) ADD_FAILURE() << "unexpected error " << e;
  }

  void Frame(double seconds = 1.0 / 30.0) {
    clock.Advance(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
    scene.RunFrame();
  }

  // A solid box of `size` centred at `centre`.
  engine::Node& Box(engine::Vec3 centre, engine::Vec3 size, engine::Node* parent = nullptr) {
    engine::Node& node = scene.CreateNode("box", parent);
    node.SetPosition(centre);
    node.AddComponent<engine::BoxCollider>().SetSize(size);
    return node;
  }

  // The rig with the game's dry body (radius 0.2, height 0.4765625, skin 0.01) and its eye at 0.46875.
  DevRoomOperatorController& Rig(engine::Vec3 feet) {
    engine::Node& node = scene.CreateNode("player");
    node.SetPosition(feet);
    auto& body = node.AddComponent<engine::Body>();
    body.SetHeight(0.4765625f);
    body.SetRadius(0.2f);
    body.SetCenter({0.0f, 0.4765625f * 0.5f, 0.0f});
    body.SetSkin(0.01f);
    body.SetStepOffset(0.2335f);
    engine::Node& eye = scene.CreateNode("eye", &node);
    eye.SetLocalPosition({0.0f, 0.46875f, 0.0f});
    eye.AddComponent<engine::Camera>().SetMain(true);
    auto& rig = node.AddComponent<DevRoomOperatorController>();
    rig.SetExternalProductInput(true);
    return rig;
  }

  ManualMonotonicClock clock;
  std::vector<std::string> errors;
  engine::Scene scene;
};

}  // namespace vuldo::testing
