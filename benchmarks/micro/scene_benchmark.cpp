// The scene and collision at the size of a city: about 33,000 nodes, 16,384 of them floors, and 23,000 boxes.
#include <benchmark/benchmark.h>

#include "base/time/clock.h"
#include "engine/collision/body.h"
#include "engine/collision/collision_world.h"
#include "engine/scene/scene.h"

namespace vuldo::engine {
namespace {

constexpr int kSide = 128;

struct City {
  // Declared before the scene, which is given its address: members are destroyed in reverse order,
  // so the clock outlives the scene.
  ManualMonotonicClock clock;
  Scene scene{SceneSetup{&clock, {1280, 800}, [](const HookError&) {}}};
  Node* root = nullptr;

  // `side` by `side` floor cells with a box each, walls on two in five of them and a prop node on three in
  // five.
  explicit City(int side) {
    root = &scene.CreateNode("city");
    // Kept inactive while the tree is built, so that activation is one step at the end.
    root->SetActive(false);
    for (int x = 0; x < side; ++x) {
      for (int z = 0; z < side; ++z) {
        Node& floor = scene.CreateNode("floor", root);
        // Half the box's height below zero, which puts the floor's top at y = 0, where the bodies
        // are placed.
        floor.SetLocalPosition({x + 0.5f, -1.0f / 128.0f, z + 0.5f});
        floor.AddComponent<BoxCollider>().SetSize({1, 1.0f / 64.0f, 1});
        // In column x = 0 the cells z = 0 and 1 get a wall, and z = 2 to 4 stay open.
        if ((x * 7 + z) % 5 < 2) {
          Node& wall = scene.CreateNode("wall", root);
          wall.SetLocalPosition({x + 0.5f, 1.0f, z + 0.99f});
          wall.AddComponent<BoxCollider>().SetSize({1, 2, 0.02f});
        }
        // A child of the floor, not of the root, and without a collider: it adds depth to the tree
        // but no box.
        if ((x + z) % 5 < 3) scene.CreateNode("prop", &floor);
      }
    }
    root->SetActive(true);
  }
  void Frame() {
    // Simulated time moves by a sixtieth of a second a frame, however long the frame really took.
    clock.Advance(std::chrono::microseconds(16667));
    scene.RunFrame();
  }
};

void BuildActivateDestroy(benchmark::State& state) {
  for (auto _ : state) {
    City city(kSide);
    city.scene.Destroy(*city.root);
    // A frame after Destroy, so that any work the scene leaves until then is timed too.
    city.Frame();
  }
}
BENCHMARK(BuildActivateDestroy)->Unit(benchmark::kMillisecond);

void IdleFrame(benchmark::State& state) {
  City city(static_cast<int>(state.range(0)));
  Body& body = city.scene.CreateNode("player").AddComponent<Body>();
  body.GetNode().SetPosition({2.5f, 0.0f, 2.5f});
  // Read after the player is added and before timing starts.
  const SceneStats stats = city.scene.Stats();
  state.counters["nodes"] = static_cast<double>(stats.Nodes);
  state.counters["colliders"] = static_cast<double>(stats.Colliders);
  for (auto _ : state) city.Frame();
}
BENCHMARK(IdleFrame)->Arg(8)->Arg(kSide)->Unit(benchmark::kMicrosecond);

void WalkThroughCity(benchmark::State& state) {
  City city(kSide);
  Body& body = city.scene.CreateNode("player").AddComponent<Body>();
  body.SetRadius(0.25f);
  body.GetNode().SetPosition({1.5f, 0.0f, 0.5f});
  float direction = 1.0f;
  for (auto _ : state) {
    const Vec3 before = body.GetNode().Position();
    // A sixtieth of a second's movement: about 0.117 along x and 0.05 along z, with a downward
    // part that presses the body to the floor.
    body.Move(Vec3(7.0f * direction, -2.0f, 3.0f) / 60.0f);
    city.Frame();
    if (body.GetNode().Position().x > kSide - 2 || body.GetNode().Position().x < 1) direction = -direction;
    // Back to the first row at the x held before this move, so the walk can go on for any number
    // of iterations.
    if (body.GetNode().Position().z > kSide - 2) body.GetNode().SetPosition({before.x, 0.0f, 0.5f});
  }
}
BENCHMARK(WalkThroughCity)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vuldo::engine
