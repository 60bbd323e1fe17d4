// The five shaders that draw maps the classic way, under the names by which materials look them up, and the
// unlit colour of the diagnostic material.
//
// Opaque and Cutout darken by distance from the eye in the classic table's steps, lit further by the light
// spell, lamps and wanderlights, with the outdoor distance fog over that; Cutout also draws the distant-land
// cards behind the whole map. Water Screen lays its frame over the viewport. Sky Gradient and Sky Object are
// unlit. Every one draws both faces unless a material sets "_Cull", since the map's boxes are wound inward
// and the sky dome outward: 2 culls back faces, and 1 the front faces of a closed box, which face its
// inside. Textures are taken as their bytes stand, with no colour-space conversion.
#pragma once

#include <string_view>
#include <vector>

#include "engine/render/shader.h"

namespace vuldo {

// The names of the shaders and of the properties by which materials look them up.
namespace VuldoClassicShaderNamesV01 {
inline constexpr std::string_view Opaque = "Qyrn Vuldo/Classic Distance Lit Opaque";
inline constexpr std::string_view Cutout = "Qyrn Vuldo/Classic Distance Lit Cutout";
inline constexpr std::string_view WaterScreen = "Qyrn Vuldo/Classic Indexed Water Screen";
inline constexpr std::string_view SkyGradient = "Qyrn Vuldo/Classic Sky Gradient";
inline constexpr std::string_view SkyObject = "Qyrn Vuldo/Classic Sky Object";
// The shader of the diagnostic material: an unlit single colour.
inline constexpr std::string_view DiagnosticColor = "Qyrn Vuldo/Diagnostic Color";
inline constexpr std::string_view MainTexture = "_MainTex";
inline constexpr std::string_view Color = "_Color";
inline constexpr std::string_view Cutoff = "_Cutoff";
inline constexpr std::string_view LightStart = "_LightStart";
inline constexpr std::string_view LightEnd = "_LightEnd";
inline constexpr std::string_view LightLevels = "_LightLevels";
// The globals of the wandering lights that follow the player: up to 12 spheres (x, y, z, radius).
inline constexpr std::string_view Wanderlights = "_VuldoWanderlights";
inline constexpr std::string_view WanderlightCount = "_VuldoWanderlightCount";
}  // namespace VuldoClassicShaderNamesV01

namespace VuldoClassicShadersV01 {

inline constexpr int SkyGradientQueue = 1000;
inline constexpr int SkyObjectQueue = 1001;
inline constexpr int CutoutQueue = 2450;

inline constexpr int MaxWanderlights = 12;

// The six descriptions: opaque, cutout, water screen, sky gradient, sky object and diagnostic colour.
std::vector<engine::ShaderDescription> Descriptions();

// Registers the six with `library`, replacing any of the same names.
void Register(engine::ShaderLibrary& library);

}  // namespace VuldoClassicShadersV01
}  // namespace vuldo
