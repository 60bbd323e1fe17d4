// A scene on a fixed clock drawn into an offscreen GL context, with the classic shaders registered.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/png/png_writer.h"
#include "base/time/clock.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_drawing.h"
#include "engine/render/shader.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "scene/presentation/classic_shaders.h"
#include "support/render/offscreen_context.h"

namespace vuldo::testing {

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  explicit RenderTest(int width = kWidth, int height = kHeight)
      : width_(width),
        height_(height),
        scene(engine::SceneSetup{
            &clock, {width, height}, [this](const engine::HookError& e) { errors.push_back(e.Message); }}),
        context(width, height) {
    VuldoClassicShadersV01::Register(shaders);
  }

  void SetUp() override {
    if (!context.Ready()) FAIL() << "no offscreen GL context: " << context.Failure();
    graphics.AttachContext();
    engine::ConnectScene(scene, graphics);
  }
  void TearDown() override {
    for (const std::string& e : errors) ADD_FAILURE() << "unexpected error " << e;
    if (graphics.HasContext()) graphics.DetachContext();
  }

  engine::GlobalValues& Globals() { return scene.System<engine::SceneDrawing>().Globals(); }

  std::shared_ptr<engine::Material> Classic(std::string_view shader,
                                            std::shared_ptr<engine::Texture> texture = nullptr) {
    auto material = std::make_shared<engine::Material>(shaders.Require(shader));
    if (texture) material->SetTexture("_MainTex", std::move(texture));
    return material;
  }

  // A camera at `position` looking along +z with a 90 degree field of view.
  engine::Camera& AddCamera(engine::Vec3 position, float far_plane = 32.0f) {
    engine::Node& node = scene.CreateNode("camera");
    node.SetPosition(position);
    auto& camera = node.AddComponent<engine::Camera>();
    camera.SetFieldOfView(90.0f);
    camera.SetNearPlane(1.0f / 64.0f);
    camera.SetFarPlane(far_plane);
    camera.SetMain(true);
    return camera;
  }

  engine::Renderer& AddShape(std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
                             engine::Vec3 position, engine::Vec3 scale = engine::Vec3(1.0f)) {
    engine::Node& node = scene.CreateNode("shape");
    node.SetPosition(position);
    node.SetLocalScale(scale);
    auto& renderer = node.AddComponent<engine::Renderer>();
    renderer.SetMesh(std::move(mesh));
    renderer.SetMaterial(std::move(material));
    return renderer;
  }

  // Draws a frame and keeps it as `name`.png in $VULDO_TEST_PICTURES, when that is set.
  RgbaImage Shot(const std::string& name) {
    clock.Advance(std::chrono::milliseconds(33));
    graphics.BeginFrame({.Draw = true, .Screen = {width_, height_}});
    scene.RunFrame();
    RgbaImage image = graphics.ReadScreen();
    graphics.EndFrame();
    if (const char* folder = std::getenv("VULDO_TEST_PICTURES"))
      WriteFile(std::filesystem::path(folder) / (name + ".png"),
                EncodePngRgba(image.Width, image.Height, image.Rgba));
    return image;
  }

  // The red, green, blue and alpha of the pixel of `image` where `camera` sees `world`.
  static std::array<int, 4> Seen(const RgbaImage& image, const engine::Camera& camera, engine::Vec3 world) {
    const engine::Vec3 screen = camera.WorldToScreenPoint(world);
    return PixelAt(image, int(screen.x), image.Height - 1 - int(screen.y));
  }
  // The sixteen pixels of the 4 x 4 block about the one where `camera` sees `world`: indoors the light is
  // dithered in a 4 x 4 pattern of the screen, so the block holds each of the pattern's thresholds once.
  static std::vector<std::array<int, 4>> SeenBlock(const RgbaImage& image, const engine::Camera& camera,
                                                   engine::Vec3 world) {
    const engine::Vec3 screen = camera.WorldToScreenPoint(world);
    const int x = int(screen.x);
    const int y = image.Height - 1 - int(screen.y);
    std::vector<std::array<int, 4>> block;
    for (int dy = -2; dy < 2; ++dy)
      for (int dx = -2; dx < 2; ++dx) block.push_back(PixelAt(image, x + dx, y + dy));
    return block;
  }
  static std::array<int, 4> PixelAt(const RgbaImage& image, int x, int y_from_top) {
    const std::uint8_t* p = image.Rgba.data() + (std::size_t(y_from_top) * image.Width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }

  static std::shared_ptr<engine::Texture> Pixels(int width, int height, std::vector<std::uint32_t> rgba) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t p : rgba)
      for (const int shift : {24, 16, 8, 0}) bytes.push_back(std::uint8_t(p >> shift));
    return std::make_shared<engine::Texture>(width, height, std::move(bytes));
  }

  int width_;
  int height_;
  ManualMonotonicClock clock;
  std::vector<std::string> errors;
  engine::Scene scene;
  engine::ShaderLibrary shaders;
  engine::testing::OffscreenContext context;
  engine::Graphics graphics;
};

}  // namespace vuldo::testing
