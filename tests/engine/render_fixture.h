// A small test shader, scenes to draw with it, and an offscreen GL context for the pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "support/render/offscreen_context.h"

namespace vuldo::engine::testing {

// Texture times colour, with a cut-out threshold, and culling, depth write and blending bound to properties.
inline ShaderDescription TestShaderDescription() {
  ShaderDescription d;
  d.Name = "test/unlit";
  // The model matrix is a vertex attribute, not a uniform, so it arrives with the vertex input and
  // takes four attribute locations. u_main_ST scales by xy and then shifts by zw: (2, 2, 0.5, 0)
  // turns uv (0.25, 0.25) into (1.0, 0.5).
  d.VertexSource = R"(#version 300 es
in vec3 a_position;
in vec2 a_uv;
in mat4 a_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec4 u_main_ST;
out vec2 v_uv;
void main() {
  v_uv = a_uv * u_main_ST.xy + u_main_ST.zw;
  gl_Position = u_projection * u_view * a_model * vec4(a_position, 1.0);
}
)";
  // The threshold is tested after the colour is multiplied in, and the comparison is strict: a
  // pixel whose alpha equals u_cutoff is kept.
  d.FragmentSource = R"(#version 300 es
precision mediump float;
uniform sampler2D u_main;
uniform vec4 u_color;
uniform float u_cutoff;
in vec2 v_uv;
out vec4 o_color;
void main() {
  vec4 c = texture(u_main, v_uv) * u_color;
  if (c.a < u_cutoff) discard;
  o_color = c;
}
)";
  // With these defaults the source colour replaces what is there, since the factors are one and
  // zero.
  d.Properties = {
      {.Name = "u_main", .Kind = PropertyKind::Texture},
      {.Name = "u_color", .Kind = PropertyKind::Color},
      {.Name = "u_cutoff", .Kind = PropertyKind::Float, .DefaultFloat = 0.0f},
      {.Name = "u_cull", .Kind = PropertyKind::Float, .DefaultFloat = kCullBack},
      {.Name = "u_zwrite", .Kind = PropertyKind::Float, .DefaultFloat = 1.0f},
      {.Name = "u_src", .Kind = PropertyKind::Float, .DefaultFloat = kBlendOne},
      {.Name = "u_dst", .Kind = PropertyKind::Float, .DefaultFloat = kBlendZero},
  };
  // Each name must match a property above. The GLSL declares none of these four; they reach the
  // draw as state, so a material changes them with SetFloat.
  d.State = {StateValue::From("u_cull"), StateValue::From("u_zwrite"), StateValue::From("u_src"),
             StateValue::From("u_dst")};
  return d;
}

inline const std::shared_ptr<const Shader>& TestShader() {
  // Built on the first call and then shared by each material made here.
  static const auto shader = std::make_shared<const Shader>(TestShaderDescription());
  return shader;
}

inline std::shared_ptr<Material> ColorMaterial(Color color, int queue = kDefaultQueue) {
  auto material = std::make_shared<Material>(TestShader());
  material->SetColor("u_color", color);
  material->SetQueue(queue);
  return material;
}

inline std::shared_ptr<Material> BlendedMaterial(Color color) {
  auto material = ColorMaterial(color, 3000);
  // Gives source * a + destination * (1 - a): red at alpha 0.25 over blue leaves a quarter red and
  // three quarters blue.
  material->SetFloat("u_src", kBlendSourceAlpha);
  material->SetFloat("u_dst", kBlendOneMinusSourceAlpha);
  // Without depth writes, a surface behind this one can still be drawn after it.
  material->SetFloat("u_zwrite", 0.0f);
  return material;
}

// A camera at `position` looking along +z, with a 90 degree field of view.
inline Camera& AddCamera(Scene& scene, Vec3 position, float depth = 0.0f) {
  Node& node = scene.CreateNode("camera");
  node.SetPosition(position);
  auto& camera = node.AddComponent<Camera>();
  // Half of 90 degrees has a tangent of 1, so the half extent of the view equals the distance: 5
  // units away it reaches 5 units from the centre.
  camera.SetFieldOfView(90.0f);
  camera.SetNearPlane(1.0f / 64.0f);
  camera.SetFarPlane(2048.0f);
  camera.SetDepth(depth);
  return camera;
}

inline Renderer& AddRenderer(Scene& scene, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                             Vec3 position, Vec3 scale = Vec3(1.0f), std::string name = "shape") {
  Node& node = scene.CreateNode(std::move(name));
  node.SetPosition(position);
  node.SetLocalScale(scale);
  auto& renderer = node.AddComponent<Renderer>();
  renderer.SetMesh(std::move(mesh));
  renderer.SetMaterial(std::move(material));
  return renderer;
}

// The RGBA of pixel (x, y) of a picture whose rows run from the top.
inline std::uint32_t PixelOf(const RgbaImage& image, int x, int y) {
  // Four bytes a pixel, rows without padding: in a picture 4 wide, pixel (1, 2) starts at byte (2
  // * 4 + 1) * 4 = 36. x and y must lie inside the picture.
  const std::uint8_t* p = image.Rgba.data() + (static_cast<std::size_t>(y) * image.Width + x) * 4;
  // Red ends up in the top byte, so opaque red reads 0xFF0000FF. Widening first keeps the shift by
  // 24 out of signed int.
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace vuldo::engine::testing
