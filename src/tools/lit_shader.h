// The lit shader of the developer scenes: a colour times an optional texture, lit by the ambient colour and
// one directional light, with exponential fog by density; pixels of alpha below one half are cut out.
//
// The face's normal is taken from the slope of the world position, turned toward the eye, so that boxes
// wound either way light alike; culling is off. With `_WorldUv` set, the texture is mapped by world position,
// one repeat a unit, on the two axes across the face: for meshes that carry no texture coordinates.
//
// The lighting comes from the scene's globals, which `ApplyLighting` fills from `SceneLighting`.
#pragma once

#include <memory>
#include <string_view>

#include "engine/render/global_values.h"
#include "engine/render/shader.h"

namespace vuldo::VuldoDevLitShader {

inline constexpr std::string_view Name = "Vuldo/DevLit";

engine::ShaderDescription Description();
// Registers the shader and returns it.
std::shared_ptr<const engine::Shader> Register(engine::ShaderLibrary& library);
// Stores the lighting and copies it into the globals that the shader reads.
void ApplyLighting(engine::GlobalValues& globals, const engine::SceneLighting& lighting);

}  // namespace vuldo::VuldoDevLitShader
