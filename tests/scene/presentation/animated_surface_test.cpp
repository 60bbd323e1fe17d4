/*
 * Exercises a component that swaps a shared water material for its own copy below one root node
 * and steps that copy's texture through a list of frames. Surfaces are added before Animate,
 * because Configure binds the renderers it finds at that moment; geometry created afterwards comes
 * in through AdoptGeneratedSurface. Tests move time on with Frame and compare the component's
 * frame number with the texture that Shown finds on the copy.
 */
#include "scene/presentation/animated_surface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using MaterialPtr = std::shared_ptr<engine::Material>;
using Animated = VuldoAnimatedSurfaceRuntime;

std::shared_ptr<const engine::Shader> PlainShader() {
  static const auto shader =
      std::make_shared<const engine::Shader>(engine::ShaderDescription{"plain", "v", "f"});
  return shader;
}

class AnimatedSurfaceTest : public SceneTest {
 protected:
  AnimatedSurfaceTest() {
    // The textures are alike in size and are told apart by pointer, which is how Shown finds the
    // index.
    for (int i = 0; i < 5; ++i) frames.push_back(std::make_shared<engine::Texture>(1, 1));
  }
  engine::Renderer& AddSurface(engine::Node& parent, std::vector<MaterialPtr> materials) {
    engine::Renderer& renderer = scene.CreateNode("surface", &parent).AddComponent<engine::Renderer>();
    renderer.SetMaterials(std::move(materials));
    return renderer;
  }
  Animated& Animate(engine::Node& root) {
    Animated& animated = root.AddComponent<Animated>();
    // Five frames of 0.08 s give a full cycle of 0.4 s.
    animated.Configure(water, frames, 0.08f, "WATERANI.RCI");
    return animated;
  }
  // Returns -1 when the copy shows none of the frames, which no expected frame number equals.
  int Shown(const Animated& animated) const {
    const auto texture = animated.RuntimeMaterial()->GetTexture("_MainTex");
    for (int i = 0; i < 5; ++i)
      if (frames[i] == texture) return i;
    return -1;
  }

  MaterialPtr water = std::make_shared<engine::Material>(PlainShader(), "MAT_WATER");
  MaterialPtr stone = std::make_shared<engine::Material>(PlainShader(), "MAT_STONE");
  std::vector<std::shared_ptr<engine::Texture>> frames;
  engine::Node& root = scene.CreateNode("generated");
};

TEST_F(AnimatedSurfaceTest, EverySlotOfTheMapsWaterTakesOneCopyAndTheSharedMaterialIsLeftAlone) {
  engine::Renderer& pool = AddSurface(root, {water, stone, water});
  engine::Renderer& wall = AddSurface(root, {stone});
  engine::Renderer& hidden = AddSurface(root, {water});
  // Switched off before Configure runs, so the search for renderers has to take in inactive nodes
  // as well.
  hidden.GetNode().SetActive(false);
  Animated& animated = Animate(root);

  const MaterialPtr& copy = animated.RuntimeMaterial();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "MAT_WATER__MAP_LOCAL_ANIMATED_SURFACE");
  EXPECT_EQ(pool.Materials(), (std::vector<MaterialPtr>{copy, stone, copy}));
  EXPECT_EQ(wall.Materials(), (std::vector<MaterialPtr>{stone}));
  EXPECT_EQ(hidden.Materials(), (std::vector<MaterialPtr>{copy}));
  // Slots are counted, not renderers: two in pool and one in hidden, with the stone slots left
  // out.
  EXPECT_EQ(animated.BoundRendererSlotCount(), 3u);
  EXPECT_EQ(water->GetTexture("_MainTex"), nullptr);
  EXPECT_EQ(Shown(animated), 0);

  // Another map alive at once animates its own copy.
  engine::Node& other_root = scene.CreateNode("other");
  AddSurface(other_root, {water});
  EXPECT_NE(Animate(other_root).RuntimeMaterial(), copy);
}

TEST_F(AnimatedSurfaceTest, FramesFollowRealTimeCyclingEveryFourTenthsOfASecond) {
  AddSurface(root, {water});
  Animated& animated = Animate(root);
  // The steps add up, and the frame is the total divided by 0.08, rounded down, modulo 5. 0.3
  // gives 3, 0.39 gives 4, 0.41 gives 5 and wraps to 0, 0.49 gives 6 and so 1, and 0.89 gives 11
  // and so 1 again.
  const struct {
    double Step;
    int Frame;
    bool Paused;  // water goes on moving while the game is paused
  } cases[] = {
      {0.3, 3, false}, {0.09, 4, false}, {0.02, 0, true}, {0.08, 1, true}, {0.4, 1, false},
  };
  for (const auto& c : cases) {
    scene.SetPaused(c.Paused);
    Frame(c.Step);
    EXPECT_EQ(animated.CurrentFrame(), c.Frame) << "after " << scene.Time().UnscaledTime;
    EXPECT_EQ(Shown(animated), c.Frame);
  }
  animated.ResetAnimation();
  EXPECT_EQ(Shown(animated), 0);
  // The reset has to clear the elapsed time too: 0.05 s from zero is still frame 0, whereas 0.94 s
  // in total would give 11 and so frame 1.
  Frame(0.05);
  EXPECT_EQ(animated.CurrentFrame(), 0);
  // Valid frames run from 0 to 4; an index equal to the count is refused, not wrapped.
  EXPECT_VULDO_ERROR(animated.SetFrame(5), ErrorKind::ArgumentOutOfRange, ::testing::_);
}

TEST_F(AnimatedSurfaceTest, AdoptedGeometryShowsTheCurrentFrameAndIsBoundOnce) {
  engine::Renderer& first = AddSurface(root, {water});
  Animated& animated = Animate(root);
  // 0.17 / 0.08 is 2.125, hence frame 2. Starting from a frame other than 0 shows that adoption
  // does not restart the animation.
  Frame(0.17);
  ASSERT_EQ(animated.CurrentFrame(), 2);

  engine::Node& rebuilt = scene.CreateNode("rebuilt floor", &root);
  engine::Renderer& adopted = AddSurface(rebuilt, {water, stone, water});
  // Adds the two water slots of the new floor to the one bound by Configure, which makes three.
  animated.AdoptGeneratedSurface(rebuilt);
  EXPECT_EQ(adopted.Materials()[0], animated.RuntimeMaterial());
  EXPECT_EQ(adopted.Materials()[2], animated.RuntimeMaterial());
  EXPECT_EQ(animated.BoundRendererSlotCount(), 3u);
  EXPECT_EQ(Shown(animated), 2);
  // Adopting the same node again must not count its slots twice.
  animated.AdoptGeneratedSurface(rebuilt);
  EXPECT_EQ(animated.BoundRendererSlotCount(), 3u);

  scene.Destroy(first.GetNode());
  // The slot of the destroyed renderer drops out of the count on this call, leaving the two of the
  // rebuilt floor.
  animated.AdoptGeneratedSurface(rebuilt);
  EXPECT_EQ(animated.BoundRendererSlotCount(), 2u);

  // Configure was not called on this one, so it has no material to hand out and has to refuse.
  Animated& unconfigured = scene.CreateNode("bare").AddComponent<Animated>();
  EXPECT_VULDO_ERROR(unconfigured.AdoptGeneratedSurface(rebuilt), ErrorKind::InvalidOperation,
                     "ANIMATED_SURFACE_MATERIAL_REQUIRED");
}

}  // namespace
}  // namespace vuldo::testing
