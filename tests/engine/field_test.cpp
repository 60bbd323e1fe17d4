/*
 * Draws a field of boxes offscreen and checks that merged drawing gives the same pixels as
 * unmerged drawing, and that making and dropping scenes leaves the mesh, texture and upload counts
 * where they were. A test makes a scene on the fixture's clock, connects it to the graphics, fills
 * it through BuildField and takes pictures through Draw, which runs one whole frame per call. The
 * GL context is attached before the test body and detached after it, so a scene local to the body
 * is gone before its context.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/png/png_writer.h"
#include "engine/render/gl_device.h"
#include "engine/render/scene_drawing.h"
#include "engine/render/texture.h"
#include "render_fixture.h"
#include "scene_fixture.h"

namespace vuldo::engine::testing {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
// 65,536 boxes, some 90 % of a city's renderers.
constexpr int kSide = 256;

class FieldTest : public ::testing::Test {
 protected:
  FieldTest() : context(kWidth, kHeight) {}

  void SetUp() override {
    // scripts/setup installs the software GL driver, so a missing context is a fault, not a reason to skip.
    if (!context.Ready()) FAIL() << "no offscreen GL context: " << context.Failure();
    graphics.AttachContext();
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when SetUp failed, and then no context was attached.
    if (graphics.HasContext()) graphics.DetachContext();
  }

  std::unique_ptr<Scene> MakeScene() {
    // The scene gets the clock by address, so it must go before the fixture does. A hook error
    // becomes a non-fatal failure: the test body runs on.
    return std::make_unique<Scene>(
        SceneSetup{&clock, {kWidth, kHeight}, [](const HookError& e) { ADD_FAILURE() << e.Message; }});
  }

  // Boxes on every cell, in four materials, seen from above the middle.
  void BuildField(Scene& scene, int side) {
    Camera& camera = AddCamera(scene, {side * 0.5f, 12.0f, side * 0.5f});
    camera.GetNode().SetEulerAngles({25.0f, 45.0f, 0.0f});
    camera.SetFieldOfView(60.0f);
    camera.SetClearColor({0.1f, 0.1f, 0.2f, 1.0f});
    const auto cube = Mesh::UnitCube();
    const Color colors[] = {
        {0.9f, 0.3f, 0.2f, 1}, {0.2f, 0.8f, 0.3f, 1}, {0.3f, 0.4f, 0.9f, 1}, {0.9f, 0.9f, 0.4f, 1}};
    // Appends without clearing, while the boxes below pick from the first four entries: before a
    // second call, materials must be emptied or the old ones are used again.
    for (const Color& color : colors) materials.push_back(ColorMaterial(color));
    boxes.clear();
    for (int z = 0; z < side; ++z)
      for (int x = 0; x < side; ++x) {
        // Five heights from 0.4 to 1.6: the cell at x 2, z 1 gives (14 + 3) % 5 = 2 and so 1.0.
        const float height = 0.4f + float((x * 7 + z * 3) % 5) * 0.3f;
        Renderer& box = AddRenderer(scene, cube, materials[(x / 3 + z / 2) % 4],
                                    {x + 0.5f, height * 0.5f, z + 0.5f}, {0.8f, height, 0.8f}, "box");
        box.SetUnmoving(true);
        // Stored row by row, so the box at x, z is boxes[z * side + x]. The pointers own nothing
        // and hold only while the scene lives.
        boxes.push_back(&box);
      }
  }

  RgbaImage Draw(Scene& scene, const char* name) {
    graphics.BeginFrame({.Draw = true, .Screen = {kWidth, kHeight}});
    // The clock moves before the scene runs, so the frame sees a step of 16 ms, and the pixels are
    // read while the frame is still open.
    clock.Advance(std::chrono::milliseconds(16));
    scene.RunFrame();
    RgbaImage image = graphics.ReadScreen();
    graphics.EndFrame();
    if (const char* folder = std::getenv("VULDO_TEST_PICTURES"))
      WriteFile(std::filesystem::path(folder) / (std::string(name) + ".png"),
                EncodePngRgba(image.Width, image.Height, image.Rgba));
    return image;
  }

  static int DifferentPixels(const RgbaImage& a, const RgbaImage& b) {
    int count = 0;
    // Both pictures must have the same size, since b is read at a's offsets. A pixel counts once,
    // however many of its four bytes differ.
    for (std::size_t i = 0; i < a.Rgba.size(); i += 4)
      if (std::memcmp(&a.Rgba[i], &b.Rgba[i], 4) != 0) ++count;
    return count;
  }

  // Members are destroyed from the last to the first: the materials go before the graphics, and
  // the graphics before the context.
  ManualMonotonicClock clock;
  OffscreenContext context;
  Graphics graphics;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<Renderer*> boxes;
};

TEST_F(FieldTest, ACitySizedFieldDrawsInTensOfCallsAndLooksTheSameUnmerged) {
  auto scene = MakeScene();
  ConnectScene(*scene, graphics);
  BuildField(*scene, kSide);
  SceneDrawing& drawing = scene->System<SceneDrawing>();

  const auto start = std::chrono::steady_clock::now();
  const RgbaImage merged = Draw(*scene, "field-merged");
  // Covers the whole of Draw, with the read-back and any PNG written; the time is recorded, not
  // checked.
  const double first_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const std::size_t merged_calls = graphics.Counters().DrawCalls;
  // The parts of a chunk in view draw as one range: each chunk and material in view is about one call.
  EXPECT_GE(merged_calls, 40u);
  EXPECT_LT(merged_calls, 160u);
  RecordProperty("merged_draw_calls", std::to_string(merged_calls));
  RecordProperty("first_merged_frame_ms", std::to_string(first_ms));

  drawing.SetMerging(false);
  const RgbaImage unmerged = Draw(*scene, "field-unmerged");
  EXPECT_EQ(DifferentPixels(merged, unmerged), 0);

  // A box in the middle of the view hidden, and its neighbour given a new material.
  boxes[146 * kSide + 146]->GetNode().SetActive(false);
  // The hidden box is at x 146, z 146: 18.5 cells from the camera along both axes, so about 26.2
  // away and 12 below, which is 24.6 degrees down and close to the camera's 25. This one is at x
  // 148, z 144.
  boxes[144 * kSide + 148]->SetMaterial(ColorMaterial({1, 1, 1, 1}));
  const RgbaImage changed_unmerged = Draw(*scene, "field-changed-unmerged");
  drawing.SetMerging(true);
  const RgbaImage changed_merged = Draw(*scene, "field-changed-merged");
  // Shows that the changes can be seen at all; without it the next check would also pass if
  // neither picture had picked them up.
  EXPECT_GT(DifferentPixels(merged, changed_merged), 20);
  EXPECT_EQ(DifferentPixels(changed_merged, changed_unmerged), 0);
}

TEST_F(FieldTest, MakingAndDroppingTheSceneLeavesTheCountersFlat) {
  std::size_t meshes = 0;
  std::size_t textures = 0;
  std::size_t uploaded = 0;
  for (int round = 0; round < 6; ++round) {
    {
      auto scene = MakeScene();
      ConnectScene(*scene, graphics);
      BuildField(*scene, 32);
      auto texture = std::make_shared<Texture>(8, 8);
      materials[0]->SetTexture("u_main", texture);
      Draw(*scene, "field-small");
      // Both lists belong to the fixture and outlive the scene: materials kept here would hold the
      // texture alive and raise the counts each round, and the box pointers would dangle.
      materials.clear();
      boxes.clear();
    }
    graphics.EndFrame();
    // The first round sets the baseline, so whatever it leaves for good is allowed; the five
    // rounds after it must come back to the same counts.
    if (round == 0) {
      meshes = LiveMeshes().Meshes;
      textures = LiveTextures().Textures;
      uploaded = graphics.Device().UploadedMeshes() + graphics.Device().UploadedTextures();
    }
    SCOPED_TRACE(round);
    EXPECT_EQ(LiveMeshes().Meshes, meshes);
    EXPECT_EQ(LiveTextures().Textures, textures);
    EXPECT_EQ(graphics.Device().UploadedMeshes() + graphics.Device().UploadedTextures(), uploaded);
  }
}

}  // namespace
}  // namespace vuldo::engine::testing
