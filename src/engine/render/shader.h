// Shaders: GLSL ES 3.00 programs registered by name with what they take and how they blend.
//
// A description holds the vertex and fragment text, the properties with their defaults, the queue that a
// material of it starts in, and its render state. The renderer compiles a shader at its first draw; a text
// that fails to compile or link is an invalid-data error "SHADER_COMPILE_FAILED:<name>:<log>".
//
// What every program gets:
//   in vec3 a_position;  in vec2 a_uv;  in mat4 a_model;   (the model matrix comes per instance)
//   uniform mat4 u_view, u_projection;  uniform vec3 u_eye;
//   uniform vec4 u_viewport;            (the viewport's pixel rectangle: x, y from the bottom left, width,
//   height)
// then each property as a uniform of its name (a texture as a sampler2D, with its tiling and offset in
// `<name>_ST`: x, y scale, z, w offset), and each global value that it declares.
//
// The render state can bind culling, depth write and either blend factor to a float property of the
// material, so that one shader serves opaque and blended materials. Cull: 0 off, 2 back faces (clockwise
// triangles are the front). Blend factors: 0 zero, 1 one, 5 source alpha, 10 one minus source alpha. A
// material blends when its factors are other than one and zero.
//
// Lights: a description can name one global array of four-float vectors as spheres (x, y, z, radius) and the
// global integer that counts them. Each draw then gets, in that array and count, only the spheres that reach
// its bounds and the camera's view, in their order, so that a pixel's shader loops over a few lights in place
// of all. Once the count is set, only that many spheres from the start of the array are considered. A sphere
// must light nothing outside it, or, with `Upward`, nothing but what stands straight above it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/scene/math.h"

namespace vuldo::engine {

inline constexpr int kDefaultQueue = 2000;

enum class PropertyKind : std::uint8_t { Float, Color, Texture };

struct ShaderProperty {
  std::string Name;
  PropertyKind Kind = PropertyKind::Float;
  float DefaultFloat = 0.0f;
  Color DefaultColor{1.0f, 1.0f, 1.0f, 1.0f};
  // A texture's default tiling and offset: x, y scale, z, w offset.
  Vec4 DefaultTiling{1.0f, 1.0f, 0.0f, 0.0f};
};

// A state that is fixed, or read from a float property of the material.
struct StateValue {
  float Fixed = 0.0f;
  std::string Property;

  static StateValue Of(float value) { return {value, {}}; }
  static StateValue From(std::string property) { return {0.0f, std::move(property)}; }
};

inline constexpr float kCullOff = 0.0f;
inline constexpr float kCullFront = 1.0f;
inline constexpr float kCullBack = 2.0f;
inline constexpr float kBlendZero = 0.0f;
inline constexpr float kBlendOne = 1.0f;
inline constexpr float kBlendSourceAlpha = 5.0f;
inline constexpr float kBlendOneMinusSourceAlpha = 10.0f;

struct RenderState {
  StateValue Cull = StateValue::Of(kCullBack);
  // Non-zero writes depth.
  StateValue DepthWrite = StateValue::Of(1.0f);
  StateValue SourceBlend = StateValue::Of(kBlendOne);
  StateValue DestinationBlend = StateValue::Of(kBlendZero);
};

struct LightSpheres {
  // The global array of spheres and the global integer that counts them.
  std::string Array;
  std::string Count;
  // The light of a sphere also falls straight above it, however high.
  bool Upward = false;
};

class GlobalValues;
class Material;

// A variant of a shader: `Defines` that its two texts take after their version line for each draw whose
// camera's globals and material `When` holds for. A draw takes the program of the texts with the defines of
// every variant that holds for it. So the texts may leave out, by a variant's define, work that the draws
// of one side never need: a branch that a draw's globals or material decide, which the software renderer
// would run both sides of for every pixel.
struct ShaderVariant {
  std::string Defines;
  std::function<bool(const GlobalValues&, const Material&)> When;
};

struct ShaderDescription {
  std::string Name;
  std::string VertexSource;
  std::string FragmentSource;
  std::vector<ShaderProperty> Properties;
  int Queue = kDefaultQueue;
  RenderState State;
  // The global values that the program reads, by their uniform names.
  std::vector<std::string> Globals;
  std::optional<LightSpheres> Lights;
  // At most 32: each takes a bit of its own in the choice of a program.
  std::vector<ShaderVariant> Variants;
};

class Shader {
 public:
  explicit Shader(ShaderDescription description);

  const std::string& Name() const { return description_.Name; }
  const ShaderDescription& Description() const { return description_; }
  // Unique in the process and never reused.
  std::uint64_t Serial() const { return serial_; }
  // The property of that name, or null.
  const ShaderProperty* FindProperty(std::string_view name) const;

 private:
  ShaderDescription description_;
  std::uint64_t serial_;
};

// The shaders of a program, found by name.
class ShaderLibrary {
 public:
  // Replaces a shader of the same name. An empty name or text is an argument error.
  std::shared_ptr<const Shader> Register(ShaderDescription description);
  // Null when no shader has that name.
  std::shared_ptr<const Shader> Find(std::string_view name) const;
  // Key-not-found "SHADER_NOT_FOUND:<name>" when no shader has that name.
  std::shared_ptr<const Shader> Require(std::string_view name) const;

 private:
  std::unordered_map<std::string, std::shared_ptr<const Shader>> shaders_;
};

}  // namespace vuldo::engine
