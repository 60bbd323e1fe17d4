#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/png/png_writer.h"
#include "engine/interface/painter.h"
#include "engine/render/scene_drawing.h"
#include "engine/render/texture.h"
#include "interface_fixture.h"
#include "render_fixture.h"
#include "scene_fixture.h"

namespace vuldo::engine::testing {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;
const Color kBackground{0.2f, 0.2f, 0.2f, 1.0f};

std::uint32_t Rgba(int r, int g, int b) {
  return std::uint32_t(r) << 24 | std::uint32_t(g) << 16 | std::uint32_t(b) << 8 | 0xFF;
}

// Channels within `tolerance` of each other.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 2) {
  for (int shift = 8; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

std::string Hex(std::uint32_t rgba) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", rgba);
  return text;
}

std::shared_ptr<Texture> Pixels(int width, int height, std::vector<std::uint32_t> rgba) {
  std::vector<std::uint8_t> bytes;
  for (const std::uint32_t p : rgba)
    for (const int shift : {24, 16, 8, 0}) bytes.push_back(std::uint8_t(p >> shift));
  return std::make_shared<Texture>(width, height, std::move(bytes));
}

class ScreenTest : public SceneTest {
 protected:
  ScreenTest() : context(kWidth, kHeight) { scene.SetScreenSize({kWidth, kHeight}); }

  void SetUp() override {
    // scripts/setup installs the software GL driver, so a missing context is a fault, not a reason to skip.
    if (!context.Ready()) FAIL() << "no offscreen GL context: " << context.Failure();
    graphics.AttachContext();
    ConnectScene(scene, graphics);
  }
  void TearDown() override {
    SceneTest::TearDown();
    if (graphics.HasContext()) graphics.DetachContext();
  }

  RgbaImage Shot(const std::string& name) {
    graphics.BeginFrame({.Draw = true, .Screen = {kWidth, kHeight}});
    Frame();
    RgbaImage image = graphics.ReadScreen();
    graphics.EndFrame();
    // Kept for a look when asked for.
    if (const char* folder = std::getenv("VULDO_TEST_PICTURES"))
      WriteFile(std::filesystem::path(folder) / (name + ".png"),
                EncodePngRgba(image.Width, image.Height, image.Rgba));
    return image;
  }

  // The screen pixel, from the top left, of a point on the plane z = 0 seen from (0, 0, -4) with a 90 degree
  // field of view: the plane shows y from -4 to 4 and x from -16/3 to 16/3.
  static std::pair<int, int> OnPlane(float x, float y) {
    return {int((x / (16.0f / 3.0f) + 1.0f) * 0.5f * kWidth), int((1.0f - y / 4.0f) * 0.5f * kHeight)};
  }
  std::uint32_t At(const RgbaImage& image, float x, float y) {
    const auto [px, py] = OnPlane(x, y);
    return PixelOf(image, px, py);
  }

  OffscreenContext context;
  Graphics graphics;
};

TEST_F(ScreenTest, DrawsFacesTexturesCutOutsBlendingAndLayersUnderTheInterface) {
  AddCamera(scene, {0.0f, 0.0f, -4.0f}).SetClearColor(kBackground);

  // Rows from the bottom: red, green; blue, white.
  auto corners = ColorMaterial(kWhite);
  corners->SetTexture("u_main", Pixels(2, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}));
  AddRenderer(scene, Mesh::UnitQuad(), corners, {-3.0f, 2.0f, 0.0f}, Vec3(2.0f));

  Renderer& away =
      AddRenderer(scene, Mesh::UnitQuad(), ColorMaterial({1, 1, 0, 1}), {0.0f, 2.0f, 0.0f}, Vec3(2.0f));
  away.GetNode().SetEulerAngles({0.0f, 180.0f, 0.0f});

  auto cut_out = ColorMaterial(kWhite, kCutOutQueue);
  cut_out->SetTexture("u_main", Pixels(2, 1, {0xFFFF00FF, 0xFFFF0000}));
  cut_out->SetFloat("u_cutoff", 0.5f);
  AddRenderer(scene, Mesh::UnitQuad(), cut_out, {3.0f, 2.0f, 0.0f}, Vec3(2.0f));

  // The near quad is made first, so only sorting puts the far one under it.
  AddRenderer(scene, Mesh::UnitQuad(), BlendedMaterial({0, 0, 1, 0.5f}), {-3.0f, -2.0f, 0.0f}, Vec3(2.0f));
  AddRenderer(scene, Mesh::UnitQuad(), BlendedMaterial({1, 0, 0, 0.5f}), {-3.0f, -2.0f, 1.0f}, Vec3(2.0f));

  Renderer& lower =
      AddRenderer(scene, Mesh::UnitQuad(), ColorMaterial({0, 1, 0, 1}), {2.5f, -2.0f, 0.0f}, Vec3(2.0f));
  Renderer& upper =
      AddRenderer(scene, Mesh::UnitQuad(), ColorMaterial({1, 0, 1, 1}), {2.5f, -2.0f, 0.0f}, Vec3(2.0f));
  upper.SetSortingOrder(1);
  lower.SetSortingOrder(0);

  AddInterfaceHook(scene, [](InterfacePass& pass) {
    if (!pass.IsRepaint()) return;
    pass.Paint().FillRect({10.0f, 60.0f, 30.0f, 20.0f}, {1, 1, 1, 1});
    pass.Paint().FillRect({50.5f, 60.0f, 30.0f, 20.0f}, {0, 0, 0, 0.5f});
    pass.Paint().WrappedBox({100.0f, 55.0f, 90.0f, 40.0f}, "Over the scene, wrapped at words • — →", 12.0f,
                            kWhite);
  });

  const RgbaImage image = Shot("scene");
  const struct {
    const char* What;
    float X, Y;
    std::uint32_t Expected;
  } cases[] = {
      {"lower left texel", -3.5f, 1.5f, Rgba(255, 0, 0)},
      {"lower right texel", -2.5f, 1.5f, Rgba(0, 255, 0)},
      {"upper left texel", -3.5f, 2.5f, Rgba(0, 0, 255)},
      {"upper right texel", -2.5f, 2.5f, Rgba(255, 255, 255)},
      {"a quad that faces away", 0.0f, 2.0f, Rgba(51, 51, 51)},
      {"the solid half of the cut-out", 2.5f, 2.0f, Rgba(255, 255, 0)},
      {"the clear half of the cut-out", 3.5f, 2.0f, Rgba(51, 51, 51)},
      // Red at one half over the grey, then blue at one half over that.
      {"blended quads, back to front", -3.0f, -2.0f, Rgba(77, 13, 140)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_TRUE(Near(At(image, c.X, c.Y), c.Expected)) << Hex(At(image, c.X, c.Y));
  }
  int flickers = 0;
  for (float x = 1.6f; x < 3.4f; x += 0.1f)
    for (float y = -2.9f; y < -1.1f; y += 0.1f)
      if (At(image, x, y) != Rgba(255, 0, 255)) ++flickers;
  EXPECT_EQ(flickers, 0) << "coplanar layers must show the upper one everywhere";

  EXPECT_EQ(PixelOf(image, 20, 70), Rgba(255, 255, 255));
  // Half black over the grey at the point (50.5) lies on the boundary; one pixel in is wholly covered.
  EXPECT_TRUE(Near(PixelOf(image, 60, 70), Rgba(26, 26, 26))) << Hex(PixelOf(image, 60, 70));
  int lit = 0;
  for (int y = 55; y < 95; ++y)
    for (int x = 100; x < 190; ++x)
      if ((PixelOf(image, x, y) >> 24) > 128) ++lit;
  // Three lines of small text light some hundreds of pixels.
  EXPECT_GT(lit, 200) << "the wrapped text shows";
}

TEST_F(ScreenTest, ShowsEachPictureOfACanvasDrawnTwiceInOnePass) {
  auto canvas = std::make_shared<Texture>(4, 4);
  AddInterfaceHook(scene, [&canvas](InterfacePass& pass) {
    if (!pass.IsRepaint()) return;
    canvas->SetPixels(std::vector<std::uint8_t>(64, 0));
    for (std::size_t i = 0; i < 64; i += 4)
      canvas->MutablePixels()[i] = 255, canvas->MutablePixels()[i + 3] = 255;
    pass.Paint().DrawTexture({0, 0, 100, 150}, canvas, {}, kWhite, false);
    for (std::size_t i = 0; i < 64; i += 4)
      canvas->MutablePixels()[i] = 0, canvas->MutablePixels()[i + 2] = 255;
    pass.Paint().DrawTexture({100, 0, 100, 150}, canvas, {}, kWhite, false);
  });
  const RgbaImage image = Shot("canvas");
  EXPECT_EQ(PixelOf(image, 50, 75), Rgba(255, 0, 0));
  EXPECT_EQ(PixelOf(image, 150, 75), Rgba(0, 0, 255));
}

// Frame after frame, a canvas rewritten between its draws a varying number of times, more often in one pass
// than it keeps uploads of one texture: each strip shows the picture that the canvas had when it was drawn.
TEST_F(ScreenTest, ShowsEachPictureOfACanvasRewrittenInPassAfterPass) {
  auto canvas = std::make_shared<Texture>(2, 2);
  const auto colour = [](int frame, int strip) {
    return std::array<std::uint8_t, 3>{std::uint8_t(40 * strip + 15), std::uint8_t(60 * frame + 5),
                                       std::uint8_t(255 - 30 * strip)};
  };
  int frame = 0;
  int strips = 0;
  AddInterfaceHook(scene, [&](InterfacePass& pass) {
    if (!pass.IsRepaint()) return;
    for (int strip = 0; strip < strips; ++strip) {
      const auto [r, g, b] = colour(frame, strip);
      std::vector<std::uint8_t> rgba;
      for (int texel = 0; texel < 4; ++texel) rgba.insert(rgba.end(), {r, g, b, 255});
      canvas->SetPixels(std::move(rgba));
      const float width = float(kWidth) / float(strips);
      pass.Paint().DrawTexture({width * float(strip), 0, width, float(kHeight)}, canvas, {}, kWhite, false);
    }
  });
  for (const int count : {2, 2, 1, 6, 3, 1}) {
    ++frame;
    strips = count;
    const RgbaImage image = Shot(fmt::format("canvas-pass-{}", frame));
    for (int strip = 0; strip < count; ++strip) {
      const auto [r, g, b] = colour(frame, strip);
      const int x = (2 * strip + 1) * kWidth / (2 * count);
      EXPECT_EQ(Hex(PixelOf(image, x, kHeight / 2)), Hex(Rgba(r, g, b)))
          << "pass " << frame << " of " << count << " pictures, strip " << strip;
    }
  }
}

// A row of eight texels, red and blue by turns, stretched into 36 pixels (4.5 a texel): every texel shows as
// four pure pixels, with one pixel that mixes the two where a texel's edge falls within a pixel, not as four
// and five by turns. At a whole scale no pixel mixes, and a picture shrunk to fewer pixels than texels shows
// the texels under the pixels' centres unmixed.
TEST_F(ScreenTest, APointSampledPictureAtAScaleThatIsNotWholeKeepsItsTexelsEvenlyWide) {
  const std::uint32_t red = 0xFF0000FF;
  const std::uint32_t blue = 0x0000FFFF;
  const auto stripes = Pixels(8, 1, {red, blue, red, blue, red, blue, red, blue});
  // Seven texels in three pixels: the centres lie on texels 1, 3 and 5, none on an edge.
  const auto odd = Pixels(7, 1, {red, blue, red, blue, red, blue, red});
  // Opaque red and clear: the mixed pixel is red partly over the background, not a darker red.
  const auto edge = Pixels(2, 1, {red, 0x00000000});
  AddCamera(scene, {0.0f, 0.0f, -4.0f}).SetClearColor(kBackground);
  AddInterfaceHook(scene, [&](InterfacePass& pass) {
    if (!pass.IsRepaint()) return;
    pass.Paint().DrawTexture({0, 0, 36, 10}, stripes, {}, kWhite, false);
    pass.Paint().DrawTexture({0, 20, 32, 10}, stripes, {}, kWhite, false);
    pass.Paint().DrawTexture({0, 40, 3, 10}, odd, {}, kWhite, false);
    pass.Paint().DrawTexture({0, 60, 9, 10}, edge, {}, kWhite, true);
  });
  const RgbaImage image = Shot("uneven-scale");

  // The row's pixels as runs: 'r' red, 'b' blue, 'm' a mix of both, '?' anything else.
  const auto row = [&image](int y, int width) {
    std::string text;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = PixelOf(image, x, y);
      const int r = int(p >> 24);
      const int g = int((p >> 16) & 0xFF);
      const int b = int((p >> 8) & 0xFF);
      text += g > 2                             ? '?'
              : r == 255 && b == 0              ? 'r'
              : r == 0 && b == 255              ? 'b'
              : r > 60 && b > 60 && r + b > 240 ? 'm'
                                                : '?';
    }
    return text;
  };
  EXPECT_EQ(row(5, 36), "rrrrmbbbbrrrrmbbbbrrrrmbbbbrrrrmbbbb");
  EXPECT_EQ(row(25, 32), "rrrrbbbbrrrrbbbbrrrrbbbbrrrrbbbb");
  EXPECT_EQ(row(45, 3), "bbb");
  EXPECT_EQ(PixelOf(image, 2, 65), Rgba(255, 0, 0));
  // Half red over the grey background (51).
  EXPECT_TRUE(Near(PixelOf(image, 4, 65), Rgba(153, 26, 26))) << Hex(PixelOf(image, 4, 65));
  EXPECT_EQ(PixelOf(image, 7, 65), Rgba(51, 51, 51));
}

TEST_F(ScreenTest, ARasterSizeGivesCoarsePixels) {
  Camera& camera = AddCamera(scene, {0.0f, 0.0f, -4.0f});
  camera.SetClearColor(kBackground);
  scene.System<SceneDrawing>().SetRasterSize(camera, ScreenSize{20, 15});
  Renderer& slanted =
      AddRenderer(scene, Mesh::UnitQuad(), ColorMaterial({1, 1, 0, 1}), {0, 0, 0}, Vec3(5.0f));
  slanted.GetNode().SetEulerAngles({0.0f, 0.0f, 30.0f});

  const RgbaImage image = Shot("raster");
  int mixed_blocks = 0;
  int yellow = 0;
  for (int by = 0; by < 15; ++by)
    for (int bx = 0; bx < 20; ++bx) {
      const std::uint32_t first = PixelOf(image, bx * 10, by * 10);
      if (first == Rgba(255, 255, 0)) ++yellow;
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
          if (PixelOf(image, bx * 10 + x, by * 10 + y) != first) {
            ++mixed_blocks;
            y = 10;
            break;
          }
    }
  EXPECT_EQ(mixed_blocks, 0);
  EXPECT_GT(yellow, 20);
  EXPECT_LT(yellow, 280);
}

// A texture of one-texel stripes that has mipmaps, a little magnified at the screen's size and much shrunk at
// the raster's. Drawn at the screen's size and then shrunk, every coarse pixel shows a texel, red or blue;
// drawn at the raster's size, the small mipmap levels would give a blend of the two.
TEST_F(ScreenTest, ARasterShowsTheTexelsOfTheFullSizedPicture) {
  Camera& camera = AddCamera(scene, {0.0f, 0.0f, -4.0f});
  camera.SetClearColor(kBackground);
  scene.System<SceneDrawing>().SetRasterSize(camera, ScreenSize{20, 15});
  std::vector<std::uint32_t> stripes;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 64; ++x) stripes.push_back(x % 2 == 0 ? 0xFF0000FF : 0x0000FFFF);
  const auto texture = Pixels(64, 2, stripes);
  texture->SetSampling({.Filter = TextureFilter::Point, .Mipmaps = true});
  const auto material = ColorMaterial(kWhite);
  material->SetTexture("u_main", texture);
  AddRenderer(scene, Mesh::UnitQuad(), material, {0, 0, 0}, Vec3(5.0f));

  const RgbaImage image = Shot("raster-texels");
  int red = 0;
  int blue = 0;
  int other = 0;
  for (int by = 0; by < 15; ++by)
    for (int bx = 0; bx < 20; ++bx) {
      const std::uint32_t p = PixelOf(image, bx * 10 + 5, by * 10 + 5);
      if (p == Rgba(255, 0, 0))
        ++red;
      else if (p == Rgba(0, 0, 255))
        ++blue;
      else if (p != Rgba(51, 51, 51))
        ++other;
    }
  EXPECT_EQ(other, 0);
  EXPECT_GT(red, 5);
  EXPECT_GT(blue, 5);
}

// Drawn a few pixels wide, a picture of one-texel stripes shows its smaller levels once it has mipmaps: a
// blend of the two colours. Each new upload of its pixels renews every level.
TEST_F(ScreenTest, APictureDrawnSmallShowsTheMipmapsOfItsPixelsAsTheyAreNow) {
  AddCamera(scene, {0.0f, 0.0f, -4.0f}).SetClearColor(kBackground);
  std::vector<std::uint32_t> stripes;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) stripes.push_back(x % 2 == 0 ? 0xFF0000FF : 0x0000FFFF);
  const auto texture = Pixels(64, 32, stripes);
  const auto material = ColorMaterial(kWhite);
  material->SetTexture("u_main", texture);
  AddRenderer(scene, Mesh::UnitQuad(), material, {0.0f, 0.0f, 0.0f}, Vec3(0.3f));

  const std::uint32_t plain = At(Shot("mipmaps-none"), 0.0f, 0.0f);
  EXPECT_TRUE(plain == Rgba(255, 0, 0) || plain == Rgba(0, 0, 255)) << Hex(plain);
  texture->SetSampling({.Filter = TextureFilter::Point, .Mipmaps = true});
  const std::uint32_t blended = At(Shot("mipmaps-made"), 0.0f, 0.0f);
  EXPECT_TRUE(Near(blended, Rgba(128, 0, 128), 3)) << Hex(blended);
  texture->SetPixels(std::vector<std::uint8_t>(64 * 32 * 4, 0xFF));
  EXPECT_EQ(At(Shot("mipmaps-renewed"), 0.0f, 0.0f), Rgba(255, 255, 255));
}

TEST_F(ScreenTest, AMaterialCanClampATextureThatOthersRepeat) {
  AddCamera(scene, {0.0f, 0.0f, -4.0f});
  const auto stripes = Pixels(2, 1, {0xFF0000FF, 0x00FF00FF});
  const auto repeated = ColorMaterial(kWhite);
  repeated->SetTexture("u_main", stripes);
  repeated->SetTiling("u_main", {2, 1, 0, 0});
  auto clamped = std::make_shared<Material>(*repeated);
  clamped->SetWrapOverride(TextureWrap::Clamp);
  AddRenderer(scene, Mesh::UnitQuad(), repeated, {-2.5f, 0.0f, 0.0f}, {4, 1, 1});
  AddRenderer(scene, Mesh::UnitQuad(), clamped, {2.5f, 0.0f, 0.0f}, {4, 1, 1});

  const RgbaImage image = Shot("wrap");
  const std::uint32_t red = Rgba(255, 0, 0);
  const std::uint32_t green = Rgba(0, 255, 0);
  // Each quad is four units wide: a quarter of it is one texel of the twice-tiled texture.
  const struct {
    float X;
    std::uint32_t Repeated, Clamped;
  } cases[] = {{-1.5f, red, red}, {-0.5f, green, green}, {0.5f, red, green}, {1.5f, green, green}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.X);
    EXPECT_EQ(At(image, c.X - 2.5f, 0.0f), c.Repeated);
    EXPECT_EQ(At(image, c.X + 2.5f, 0.0f), c.Clamped);
  }
}

// A walking townsman's material takes the picture of each step: each frame draws the material as it is then,
// though the frame before drew that same material last and left its program and properties set.
TEST_F(ScreenTest, AMaterialChangedBetweenFramesDrawsAsItIsNow) {
  AddCamera(scene, {0.0f, 0.0f, -4.0f});
  auto material = ColorMaterial(kWhite);
  material->SetTexture("u_main", Pixels(1, 1, {0xFF0000FF}));
  AddRenderer(scene, Mesh::UnitQuad(), material, {0.0f, 0.0f, 0.0f}, Vec3(2.0f));
  ASSERT_EQ(At(Shot("material-first"), 0.0f, 0.0f), Rgba(255, 0, 0));

  material->SetTexture("u_main", Pixels(1, 1, {0x00FF00FF}));
  EXPECT_EQ(At(Shot("material-new-texture"), 0.0f, 0.0f), Rgba(0, 255, 0));
  // Green under a blue tint is black.
  material->SetColor("u_color", {0.0f, 0.0f, 1.0f, 1.0f});
  EXPECT_EQ(At(Shot("material-new-colour"), 0.0f, 0.0f), Rgba(0, 0, 0));
}

TEST_F(ScreenTest, LabelsButtonsAndTheSetUpWindowDrawInTheirRectangles) {
  std::string folder = "/games/classic";
  AddInterfaceHook(scene, [&folder](InterfacePass& pass) {
    if (!pass.IsRepaint()) return;
    Painter& paint = pass.Paint();
    paint.Label({4, 2, 196, 14}, "Gold: 1,250 • Day 3 — → ◀ ▶ ÄÖÜ é", 12.0f, {1, 1, 0, 1});
    paint.Label({4, 16, 196, 26}, "Large label", 24.0f, kWhite);
    paint.Button({4, 44, 60, 20}, "Start", 14.0f, kWhite);
    paint.BeginWindow("Set-up", {70, 44, 126, 100}, 12.0f);
    paint.WindowLabel("Game folder:");
    paint.WindowTextField("##folder", folder);
    paint.WindowButton("Play");
    paint.EndWindow();
  });
  Shot("widgets");  // the library lays out its windows in its first frame
  const RgbaImage image = Shot("widgets");
  const auto lit_in = [&image](int x0, int y0, int x1, int y1, int channel) {
    int lit = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (((PixelOf(image, x, y) >> (24 - 8 * channel)) & 0xFF) > 128) ++lit;
    return lit;
  };
  EXPECT_GT(lit_in(4, 2, 200, 16, 0), 100) << "the small label";
  EXPECT_GT(lit_in(4, 16, 200, 42, 2), 150) << "the large label";
  EXPECT_GT(lit_in(4, 44, 64, 64, 2), 40) << "the button";
  EXPECT_GT(lit_in(70, 44, 196, 144, 2), 100) << "the set-up window";
  EXPECT_EQ(lit_in(0, 70, 66, 150, 2), 0) << "nothing outside them";
}

// Lit by every sphere of `u_lights` that holds the pixel; with `spheres` the draw gets only those that reach
// it.
ShaderDescription LitShader(bool spheres) {
  ShaderDescription d;
  d.Name = spheres ? "test/lit-spheres" : "test/lit-all";
  d.VertexSource = R"(#version 300 es
in vec3 a_position;
in vec2 a_uv;
in mat4 a_model;
uniform mat4 u_view;
uniform mat4 u_projection;
out vec3 v_world;
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  gl_Position = u_projection * u_view * world;
}
)";
  d.FragmentSource = R"(#version 300 es
precision highp float;
uniform vec4 u_lights[128];
uniform int u_light_count;
in vec3 v_world;
out vec4 o_color;
void main() {
  float light = 0.1;
  for (int i = 0; i < u_light_count; ++i)
    if (distance(v_world, u_lights[i].xyz) < u_lights[i].w) light += 0.3;
  o_color = vec4(light, light, light, 1.0);
}
)";
  if (spheres)
    d.Lights = LightSpheres{"u_lights", "u_light_count"};
  else
    d.Globals = {"u_lights", "u_light_count"};
  return d;
}

TEST_F(ScreenTest, LightSpheresGiveTheSamePictureAsEveryLight) {
  AddCamera(scene, {0.0f, 0.0f, -4.0f});
  const auto all = std::make_shared<Material>(std::make_shared<const Shader>(LitShader(false)));
  const auto spheres = std::make_shared<Material>(std::make_shared<const Shader>(LitShader(true)));
  std::vector<Renderer*> tiles;
  for (int y = -2; y <= 2; ++y)
    for (int x = -4; x <= 4; ++x)
      tiles.push_back(&AddRenderer(scene, Mesh::UnitQuad(), all, {float(x), float(y), 0.0f}, Vec3(0.9f)));
  GlobalValues& globals = scene.System<SceneDrawing>().Globals();
  globals.SetArray(
      "u_lights",
      {{-3, 1, 0, 1.2f}, {0, 0, -0.5f, 0.8f}, {2.5f, -1, 0, 1.5f}, {3, 2, 0, 0.7f}, {0, 9, 0, 1}});
  globals.SetInt("u_light_count", 5);

  const RgbaImage every_light = Shot("lights-all");
  for (Renderer* tile : tiles) tile->SetMaterial(spheres);
  const RgbaImage reaching = Shot("lights-spheres");
  EXPECT_EQ(every_light.Rgba, reaching.Rgba);
  int lit = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if ((PixelOf(reaching, x, y) >> 24) > 60) ++lit;
  EXPECT_GT(lit, 500);

  // Spheres past the count are stale: both shaders take only the first two.
  globals.SetInt("u_light_count", 2);
  const RgbaImage two_spheres = Shot("lights-spheres-counted");
  for (Renderer* tile : tiles) tile->SetMaterial(all);
  EXPECT_EQ(Shot("lights-all-counted").Rgba, two_spheres.Rgba);
  EXPECT_NE(two_spheres.Rgba, reaching.Rgba);
}

// Red; green where the globals ask for it, blue where the material does, cyan where both do.
ShaderDescription VariantShader() {
  ShaderDescription d = TestShaderDescription();
  d.Name = "test/variant";
  d.FragmentSource = R"(#version 300 es
precision highp float;
out vec4 o_color;
void main() {
  o_color = vec4(1.0, 0.0, 0.0, 1.0);
#ifdef TEST_GREEN
  o_color.rg = vec2(0.0, 1.0);
#endif
#ifdef TEST_BLUE
  o_color.rb = vec2(0.0, 1.0);
#endif
}
)";
  d.Variants = {{"#define TEST_GREEN\n", [](const GlobalValues& globals,
                                            const Material&) { return globals.GetFloat("u_green") > 0.5f; }},
                {"#define TEST_BLUE\n", [](const GlobalValues&, const Material& material) {
                   return material.GetFloat("u_blue") > 0.5f;
                 }}};
  return d;
}

// Two materials of one shader in each frame, the right one asking for its blue variant.
TEST_F(ScreenTest, AShadersVariantsDrawWhereTheFramesGlobalsOrTheMaterialAskForThem) {
  AddCamera(scene, {0.0f, 0.0f, -4.0f});
  const auto shader = std::make_shared<const Shader>(VariantShader());
  AddRenderer(scene, Mesh::UnitQuad(), std::make_shared<Material>(shader), {-2.0f, 0.0f, 0.0f}, Vec3(2.0f));
  const auto blue = std::make_shared<Material>(shader);
  blue->SetFloat("u_blue", 1.0f);
  AddRenderer(scene, Mesh::UnitQuad(), blue, {2.0f, 0.0f, 0.0f}, Vec3(2.0f));
  GlobalValues& globals = scene.System<SceneDrawing>().Globals();
  const struct {
    float Green;
    std::uint32_t Left, Right;
  } cases[] = {{0.0f, Rgba(255, 0, 0), Rgba(0, 0, 255)},
               {1.0f, Rgba(0, 255, 0), Rgba(0, 255, 255)},
               {0.0f, Rgba(255, 0, 0), Rgba(0, 0, 255)}};
  for (const auto& c : cases) {
    globals.SetFloat("u_green", c.Green);
    const RgbaImage image = Shot(fmt::format("variants-{}", c.Green));
    EXPECT_EQ(At(image, -2.0f, 0.0f), c.Left) << c.Green;
    EXPECT_EQ(At(image, 2.0f, 0.0f), c.Right) << c.Green;
  }
}

TEST_F(ScreenTest, AShaderThatDoesNotCompileIsReportedOnceWithItsNameAndLog) {
  AddCamera(scene, {0.0f, 0.0f, -4.0f});
  ShaderDescription broken = TestShaderDescription();
  broken.Name = "test/broken";
  broken.FragmentSource = "#version 300 es\nvoid main() { undeclared = 1.0; }\n";
  AddRenderer(scene, Mesh::UnitQuad(), std::make_shared<Material>(std::make_shared<const Shader>(broken)),
              {});
  AddRenderer(scene, Mesh::UnitQuad(), ColorMaterial({0, 1, 0, 1}), {2.0f, 0.0f, 0.0f});

  const RgbaImage image = Shot("broken");
  const std::vector<HookError> reported = TakeErrors();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].Kind, ErrorKind::InvalidData);
  EXPECT_THAT(reported[0].Message, ::testing::StartsWith("SHADER_COMPILE_FAILED:test/broken:"));
  EXPECT_THAT(reported[0].Message, ::testing::HasSubstr("undeclared"));
  EXPECT_EQ(At(image, 2.0f, 0.0f), Rgba(0, 255, 0)) << "the other draws go on";
  Shot("broken-again");
  EXPECT_TRUE(TakeErrors().empty());
}

}  // namespace
}  // namespace vuldo::engine::testing
