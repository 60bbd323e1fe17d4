/*
 * Checks the review controls for a generated population: freezing and resetting it, switching its
 * overlays, and using the object in front of the camera. Most tests build a population under one
 * node, attach the review beside it, then send key events through a shared input state and run a
 * frame so that the review reacts. Callbacks passed to the review stand for a game, and whether
 * they are set decides who handles the use key. The last test builds its own scene and draws the
 * overlay into an offscreen context to examine its pixels.
 */
#include "scene/actors/population_review.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/files/files.h"
#include "base/png/png_writer.h"
#include "engine/collision/collider.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_drawing.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/population_fixture.h"
#include "scene/actors/population_runtime.h"
#include "scene/scene_fixture.h"
#include "support/render/offscreen_context.h"

namespace vuldo::testing {
namespace {

using Review = VuldoPopulationReviewRuntime;

// Scene fixture with a `staging` node that holds the population and the review. `actors` stays
// empty in tests that do not call Generate.
class PopulationReviewTest : public SceneTest {
 protected:
  // Attaches the review to the node above the generated map root, so the actors lie below it. Left
  // empty, both callbacks mean that no game is bound.
  Review& Generate(Review::SetFrozenCallback set_frozen = {}, Review::ResetCallback reset = {}) {
    engine::Node& root = scene.CreateNode("GENERATED_MAP", &staging);
    auto& population = staging.AddComponent<VuldoPopulationCompilerRuntimeV01>();
    population.AssetCatalog = CryptCatalog();
    population.CoordinateMapRoot = engine::Handle<engine::Node>(root);
    population.GenerateFromNormalizedMap(CryptPackage(3), "L0");
    actors = population.ActorRuntimes();
    return staging.AddComponent<Review>(input, std::move(set_frozen), std::move(reset));
  }

  // Sends down and up before the frame, so the review must react to the press itself and not to a
  // key still held. BeginFrame comes after the frame, so that one press does not carry over into
  // the next.
  void Press(std::string_view key) {
    input.OnKeyDown(engine::KeyFromName(key), false);
    input.OnKeyUp(engine::KeyFromName(key));
    Frame();
    input.BeginFrame();
  }

  // A ring to pick up, a cell ahead of a camera that looks north.
  VuldoPopulationInteractionRuntime& RingAhead(engine::Node& parent, float distance) {
    AddMainCamera({0, 0.5f, 0});
    engine::Node& ring = scene.CreateNode("ENTITY__ring", &parent);
    ring.SetPosition({0, 0.5f, distance});
    auto& box = ring.AddComponent<engine::BoxCollider>();
    // The box is 0.1 deep, so its near face lies 0.05 closer than `distance`: at 1.2 a ray from
    // the camera meets it at 1.15.
    box.SetSize({0.6f, 1, 0.1f});
    // The ring is a trigger, so the review's ray has to hit triggers as well as solid colliders.
    box.SetTrigger(true);
    auto& interaction = ring.AddComponent<VuldoPopulationInteractionRuntime>();
    interaction.Kind = VuldoPopulationInteractionKind::FixedItem;
    interaction.ItemId = "VULDO-ITEM-RING";
    return interaction;
  }

  engine::InputState input;
  engine::Node& staging = scene.CreateNode("staging");
  std::vector<VuldoPopulationActorRuntime*> actors;
};

TEST_F(PopulationReviewTest, FreezesAndResumesEveryActorBelowAndTellsTheGame) {
  std::vector<bool> told;
  Review& review = Generate([&](bool frozen) { told.push_back(frozen); });
  ASSERT_EQ(actors.size(), 3u);
  EXPECT_EQ(review.Status, "SAFE INSPECTION — ACTOR SIMULATION FROZEN");
  // The waiting actors are inactive, and are resumed all the same.
  actors[2]->GetNode().SetActive(false);
  // The review starts frozen, so the first press resumes the simulation and the second freezes it
  // again.
  Press("F7");
  EXPECT_FALSE(review.SimulationFrozen);
  for (const VuldoPopulationActorRuntime* actor : actors) EXPECT_FALSE(actor->SimulationFrozen);
  EXPECT_EQ(review.Status, "VANILLA ACTOR SIMULATION ACTIVE");
  Press("F7");
  for (const VuldoPopulationActorRuntime* actor : actors) EXPECT_TRUE(actor->SimulationFrozen);
  // Exactly two calls: the game hears of the changes but not of the frozen state the review starts
  // in.
  EXPECT_EQ(told, (std::vector<bool>{false, true}));

  Press("F9");
  Press("F10");
  EXPECT_TRUE(review.StableLabelsVisible);
  EXPECT_TRUE(review.EncounterOverlayVisible);
  Press("F9");
  EXPECT_FALSE(review.StableLabelsVisible);
}

TEST_F(PopulationReviewTest, ResetsActorsUsedObjectsAndTheGame) {
  int resets = 0;
  Review& review = Generate({}, [&] { ++resets; });
  // Parented under the review's node, where the reset looks for used objects.
  VuldoPopulationInteractionRuntime& ring = RingAhead(staging, 1.0f);
  // Consuming the ring also deactivates its node, so the reset has to reach inactive nodes to
  // bring it back.
  ring.ConsumeFromAuthority("QUEST_ITEM_ACQUIRED");
  EXPECT_FALSE(ring.GetNode().ActiveSelf());
  // A reset keeps the current frozen state instead of returning to the initial one, so both states
  // are tried and the status text is compared for each.
  review.SetFrozen(false);
  Press("F8");
  EXPECT_EQ(resets, 1);
  EXPECT_TRUE(ring.GetNode().ActiveSelf());
  EXPECT_FALSE(ring.Consumed);
  EXPECT_EQ(review.Status, "POPULATION RESET — SIMULATION ACTIVE");
  for (const VuldoPopulationActorRuntime* actor : actors) EXPECT_FALSE(actor->SimulationFrozen);
  review.SetFrozen(true);
  review.ResetAll();
  EXPECT_EQ(review.Status, "POPULATION RESET — SIMULATION FROZEN");
}

TEST_F(PopulationReviewTest, UsesWhatTheCameraLooksAtWithinReachOnlyWithoutAGame) {
  Review& review = staging.AddComponent<Review>(input);
  VuldoPopulationInteractionRuntime& ring = RingAhead(staging, 1.2f);
  Press("E");
  EXPECT_TRUE(ring.Consumed);
  EXPECT_EQ(review.Status, "PICKED_UP:VULDO-ITEM-RING");
  // Used up, it is hidden and the ray passes.
  EXPECT_FALSE(review.TryInteract());

  // Resetting makes the ring active and unused again, so the refusal that follows comes from the
  // distance alone. With the ring at 1.2 it is reached, at 1.8 it is not.
  ring.ResetInteraction();
  ring.GetNode().SetPosition({0, 0.5f, 1.8f});
  EXPECT_FALSE(review.TryInteract());
  EXPECT_FALSE(ring.Consumed);
}

TEST_F(PopulationReviewTest, LeavesTheUseKeyToTheGameWhenOneIsBound) {
  engine::Node& other = scene.CreateNode("other");
  // Callbacks that do nothing still count as a bound game, because what matters is that they are
  // set.
  Review& review = other.AddComponent<Review>(
      input, [](bool) {}, [] {});
  VuldoPopulationInteractionRuntime& ring = RingAhead(other, 1.0f);
  Press("E");
  EXPECT_FALSE(ring.Consumed);
  // Only the key is left to the game; a direct call still uses the ring.
  EXPECT_TRUE(review.TryInteract());
  EXPECT_TRUE(ring.Consumed);
}

// The overlay drawn offscreen over two rats, labelled; VULDO_TEST_PICTURES keeps the picture.
TEST(PopulationReviewPicture, WritesItsThreeLinesAndLabelsTheActorsAboveTheirHeads) {
  constexpr int width = 1024;
  constexpr int height = 400;
  ManualMonotonicClock clock;
  std::vector<std::string> errors;
  // Errors raised in component hooks are collected here and checked after the frame, so that a
  // failing hook does not go unnoticed.
  engine::Scene scene(engine::SceneSetup{
      &clock, {width, height}, [&](const engine::HookError& e) { errors.push_back(e.Message); }});
  engine::testing::OffscreenContext context(width, height);
  if (!context.Ready()) GTEST_FAIL() << "no offscreen GL context: " << context.Failure();
  engine::Graphics graphics;
  graphics.AttachContext();
  engine::ConnectScene(scene, graphics);

  engine::InputState input;
  engine::Node& staging = scene.CreateNode("staging");
  engine::Node& root = scene.CreateNode("GENERATED_MAP", &staging);
  auto& population = staging.AddComponent<VuldoPopulationCompilerRuntimeV01>();
  population.AssetCatalog = CryptCatalog();
  population.CoordinateMapRoot = engine::Handle<engine::Node>(root);
  population.GenerateFromNormalizedMap(CryptPackage(2), "L0");
  // The fixture's sprites have no real shader; only the labels matter here.
  std::vector<engine::Renderer*> renderers;
  // Inactive nodes are included, so no sprite can add lit pixels to the counts below.
  staging.GetComponentsInChildren(renderers, engine::Inactive::Include);
  for (engine::Renderer* renderer : renderers) renderer->SetEnabled(false);
  auto& review = staging.AddComponent<Review>(input);
  review.StableLabelsVisible = true;
  engine::Node& eye = scene.CreateNode("eye");
  eye.SetPosition({0.5f, 0.4f, 0.5f});
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.SetFieldOfView(60.0f);
  camera.SetMain(true);

  // The manual clock moves only when told to, so this gives the frame its time step.
  clock.Advance(std::chrono::milliseconds(16));
  graphics.BeginFrame({.Draw = true, .Screen = {width, height}});
  scene.RunFrame();
  // Read between BeginFrame and EndFrame; the checks further down work on this copy, after the
  // context has been detached.
  const RgbaImage image = graphics.ReadScreen();
  graphics.EndFrame();
  if (const char* folder = std::getenv("VULDO_TEST_PICTURES"))
    WriteFile(std::filesystem::path(folder) / "population-review.png",
              EncodePngRgba(width, height, image.Rgba));
  graphics.DetachContext();
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();

  // Lit pixels of a row band, rows from the top.
  const auto lit = [&](int x0, int x1, int y0, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (image.Rgba[(std::size_t(y) * width + std::size_t(x)) * 4 + 1] > 100) ++count;
    return count;
  };
  EXPECT_GT(lit(12, 400, 12, 80), 500);
  // Each rat's label is centred on the point 0.45 above it, its top edge there.
  for (const VuldoPopulationActorRuntime* actor : population.ActorRuntimes()) {
    const engine::Vec3 at =
        camera.WorldToScreenPoint(actor->GetNode().Position() + engine::Vec3(0, 0.45f, 0));
    const int x = int(at.x);
    // Screen points count y from the bottom and picture rows from the top. With a height of 400, a
    // point at y = 300 is row 100.
    const int top = height - int(at.y);
    SCOPED_TRACE(actor->StableInstanceId());
    EXPECT_GT(lit(x - 90, x + 90, top, top + 20), 30);
    // The band just above the label must be dark, which pins its top edge to the point; two rows
    // are left out as tolerance.
    EXPECT_EQ(lit(x - 90, x + 90, top - 22, top - 2), 0);
  }
}

}  // namespace
}  // namespace vuldo::testing
