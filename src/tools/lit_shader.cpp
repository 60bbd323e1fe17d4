/*
 * Holds the GLSL ES sources of the developer lighting shader, describes them to the engine, and
 * feeds their lighting uniforms. Register adds the description to a library; ApplyLighting must
 * then fill the globals whenever the scene's lighting changes. The uniform names tie the three
 * together and must agree in all of them.
 */
#include "tools/lit_shader.h"

#include <string>

namespace vuldo::VuldoDevLitShader {
namespace {

// The #version line must come first, so the text starts right after the opening bracket. With
// _MainTex_ST at (2, 2, 0.25, 0), the coordinate (0.5, 0.5) becomes (1.25, 1).
constexpr std::string_view kVertex = R"(#version 300 es
precision highp float;
in vec3 a_position;
in vec2 a_uv;
in mat4 a_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec4 _MainTex_ST;
out vec2 v_uv;
out vec3 v_world;

void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = u_projection * u_view * world;
}
)";

// The normal comes from derivatives, so it is constant across a flat triangle. At density 0.1 and
// distance 10 the fog factor is about 0.37: 37 percent lit colour, the rest fog colour.
constexpr std::string_view kFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec3 v_world;
uniform vec3 u_eye;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _WorldUv;
uniform vec4 _DevAmbient;
uniform vec4 _DevLightDirection;
uniform vec4 _DevLightColor;
uniform vec4 _DevFogColor;
uniform float _DevFogDensity;
out vec4 o_color;

void main() {
  vec3 normal = normalize(cross(dFdx(v_world), dFdy(v_world)));
  vec3 to_eye = u_eye - v_world;
  if (dot(normal, to_eye) < 0.0) normal = -normal;
  vec2 uv = v_uv;
  if (_WorldUv > 0.5) {
    vec3 a = abs(normal);
    if (a.y >= a.x && a.y >= a.z) uv = v_world.xz;
    else if (a.x >= a.z) uv = v_world.zy;
    else uv = v_world.xy;
  }
  vec4 base = _Color * texture(_MainTex, uv);
  // A picture's transparent pixels (a creature's surroundings) show what lies behind.
  if (base.a < 0.5) discard;
  float diffuse = max(dot(normal, -normalize(_DevLightDirection.xyz)), 0.0);
  vec3 lit = base.rgb * (_DevAmbient.rgb + _DevLightColor.rgb * diffuse);
  float fog = exp(-_DevFogDensity * length(to_eye));
  o_color = vec4(mix(_DevFogColor.rgb, lit, clamp(fog, 0.0, 1.0)), base.a);
}
)";

}  // namespace

engine::ShaderDescription Description() {
  engine::ShaderDescription d;
  d.Name = std::string(Name);
  d.VertexSource = std::string(kVertex);
  d.FragmentSource = std::string(kFragment);
  d.Properties = {{.Name = "_MainTex", .Kind = engine::PropertyKind::Texture},
                  {.Name = "_Color", .Kind = engine::PropertyKind::Color},
                  {.Name = "_WorldUv", .Kind = engine::PropertyKind::Float}};
  d.State.Cull = engine::StateValue::Of(engine::kCullOff);
  d.Globals = {"_DevAmbient", "_DevLightDirection", "_DevLightColor", "_DevFogColor", "_DevFogDensity"};
  return d;
}

std::shared_ptr<const engine::Shader> Register(engine::ShaderLibrary& library) {
  return library.Register(Description());
}

void ApplyLighting(engine::GlobalValues& globals, const engine::SceneLighting& lighting) {
  globals.Lighting() = lighting;
  globals.SetColor("_DevAmbient", lighting.Ambient);
  const engine::Vec3 d = lighting.LightDirection;
  globals.SetColor("_DevLightDirection", {d.x, d.y, d.z, 0.0f});
  const engine::Color c = lighting.LightColor;
  const float i = lighting.LightIntensity;
  // The shader has no uniform for intensity, so it is multiplied in here: 0.5 at intensity 2 is
  // sent as 1.
  globals.SetColor("_DevLightColor", {c.R * i, c.G * i, c.B * i, 1.0f});
  globals.SetColor("_DevFogColor", lighting.FogColor);
  // Density 0 makes the shader's factor exp(0) = 1, which switches fog off without a separate
  // flag.
  globals.SetFloat("_DevFogDensity", lighting.Fog ? lighting.FogDensity : 0.0f);
}

}  // namespace vuldo::VuldoDevLitShader
