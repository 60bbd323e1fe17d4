/*
 * Describes the scene's shaders as data: source text, property defaults, render state, the globals
 * they read and the conditions for their variants. Lit and Unlit are the two bases; Cutout extends
 * the first and the sky shaders the second by changing fields of the returned value. Register
 * passes the finished list to a library, where the material factory and the sky look the shaders
 * up by name.
 */
#include "scene/presentation/classic_shaders.h"

#include <algorithm>
#include <string>

#include "embedded/scene.h"
#include "engine/render/global_values.h"
#include "engine/render/material.h"
#include "scene/presentation/classic_materials.h"

namespace vuldo {
namespace VuldoClassicShadersV01 {
namespace {

namespace names = VuldoClassicShaderNamesV01;
using engine::PropertyKind;
using engine::ShaderDescription;
using engine::ShaderProperty;
using engine::StateValue;

std::string Data(std::string_view file) {
  return std::string(embedded::scene::Require(std::string("presentation/data/") + std::string(file)).Text());
}

std::string Program(std::initializer_list<std::string_view> files) {
  // GLSL wants the version line before anything else, so it is written here and the files must not
  // bring their own. They are joined as they stand, so one that defines functions has to come
  // before one that calls them.
  std::string text = "#version 300 es\nprecision highp float;\n";
  for (const std::string_view file : files) text += Data(file);
  return text;
}

ShaderProperty Float(std::string name, float value) {
  return {.Name = std::move(name), .Kind = PropertyKind::Float, .DefaultFloat = value};
}

ShaderProperty MainTexture(engine::Vec4 tiling = {1.0f, 1.0f, 0.0f, 0.0f}) {
  return {.Name = "_MainTex", .Kind = PropertyKind::Texture, .DefaultTiling = tiling};
}

ShaderProperty Tint() { return {.Name = "_Color", .Kind = PropertyKind::Color}; }

// Lit copies this list into each description, so Cutout can append a global of its own without
// changing the other lit shaders.
const std::vector<std::string> kLightGlobals = {
    "_VuldoPlayerSpellLightEnd",
    "_VuldoExteriorFullBright",
    "_VuldoExteriorDistanceFogEnabled",
    "_VuldoExteriorDistanceFogStart",
    "_VuldoExteriorDistanceFogEnd",
    "_VuldoExteriorDistanceFogColor",
    "_VuldoExteriorNight",
    std::string(VuldoClassicShaderNamesV01::Wanderlights),
    std::string(VuldoClassicShaderNamesV01::WanderlightCount),
};

// The lamps come as spheres, so that each draw loops only over those that reach it and the view. A lamp's
// head burns above its sphere too.
ShaderDescription Lit(std::string_view name, std::string_view fragment) {
  ShaderDescription d;
  d.Name = std::string(name);
  d.VertexSource = Program({"world.vert"});
  d.FragmentSource = Program({"classic_light.glsl", fragment});
  // The classic light's figures: 150 and 320 classic units, and the table's 13 levels.
  d.Properties = {MainTexture(),
                  Tint(),
                  Float("_LightStart", 1.171875f),
                  Float("_LightEnd", 2.5f),
                  Float("_LightLevels", 13.0f),
                  Float("_Cull", engine::kCullOff)};
  // The cull mode is read from the material's property instead of being fixed, so one material can
  // cull while others on the same shader draw both faces.
  d.State.Cull = StateValue::From("_Cull");
  d.Globals = kLightGlobals;
  d.Lights =
      engine::LightSpheres{.Array = "_VuldoLocalLights", .Count = "_VuldoLocalLightCount", .Upward = true};
  // Outdoors by day the light is full whatever the lamps, and the program that leaves it out draws the same.
  d.Variants.push_back({.Defines = "#define CLASSIC_FULL_LIGHT\n",
                        .When = [](const engine::GlobalValues& globals, const engine::Material&) {
                          // The same thresholds as in AtEye: full-bright above 0.5 with a clamped
                          // night of 0 counts as day. A night of 0.01 already brings back the
                          // program with the lamps.
                          return globals.GetFloat("_VuldoExteriorFullBright") > 0.5f &&
                                 std::clamp(globals.GetFloat("_VuldoExteriorNight"), 0.0f, 1.0f) <= 0.0f;
                        }});
  return d;
}

ShaderDescription Cutout() {
  ShaderDescription d = Lit(names::Cutout, "cutout.frag");
  // The distant land's cards, whose materials set the background flag, draw with a program of their own.
  d.Variants.push_back({.Defines = "#define HORIZON_CARD\n",
                        .When = [](const engine::GlobalValues&, const engine::Material& material) {
                          // The property is declared below with a default of 0, so a material that
                          // never sets it stays off the card program.
                          return material.GetFloat("_VuldoHorizonBackground") > 0.5f;
                        }});
  d.Queue = CutoutQueue;
  d.Properties.push_back(Float("_Cutoff", 0.5f));
  d.Properties.push_back(Float("_ZWrite", 1.0f));
  d.Properties.push_back(Float("_VuldoHorizonBackground", 0.0f));
  d.Properties.push_back(Float("_VuldoVolcanoSmokeFade", 0.0f));
  // One and zero let the new colour replace what is there, so nothing blends until a material sets
  // other factors.
  d.Properties.push_back(Float("_VuldoHorizonSrcBlend", engine::kBlendOne));
  d.Properties.push_back(Float("_VuldoHorizonDstBlend", engine::kBlendZero));
  // Depth writing and both blend factors come from the material, so a distant card can differ from
  // ordinary cutouts without a second shader.
  d.State.DepthWrite = StateValue::From("_ZWrite");
  d.State.SourceBlend = StateValue::From("_VuldoHorizonSrcBlend");
  d.State.DestinationBlend = StateValue::From("_VuldoHorizonDstBlend");
  d.Globals.push_back("_VuldoExteriorHorizonFogBlend");
  return d;
}

ShaderDescription Unlit(std::string_view name, std::string_view fragment, int queue) {
  ShaderDescription d;
  d.Name = std::string(name);
  d.VertexSource = Program({"world.vert"});
  d.FragmentSource = Program({fragment});
  d.Queue = queue;
  d.Properties = {MainTexture(), Tint(), Float("_Cull", engine::kCullOff)};
  d.State.Cull = StateValue::From("_Cull");
  // The sky leaves no depth behind, so what is drawn after it covers it at whatever distance.
  d.State.DepthWrite = StateValue::Of(0.0f);
  return d;
}

ShaderDescription SkyGradient() {
  ShaderDescription d = Unlit(VuldoClassicShaderNamesV01::SkyGradient, "sky_gradient.frag", SkyGradientQueue);
  // Index 0 is the texture because Unlit lists it first; a change to that order would overwrite
  // another property here. The picture repeats 150 times across and once in height.
  d.Properties[0] = MainTexture({150.0f, 1.0f, 0.0f, 0.0f});
  d.Globals = {"_VuldoSettlementSkyFogEnabled", "_VuldoOvercastSkyFogEnabled",
               "_VuldoExteriorDistanceFogColor", "_VuldoDrearySky"};
  return d;
}

// It declares no texture, so it is not built on Unlit, and it keeps the description's default
// queue and depth state.
ShaderDescription DiagnosticColor() {
  ShaderDescription d;
  d.Name = std::string(names::DiagnosticColor);
  d.VertexSource = Program({"world.vert"});
  d.FragmentSource = Program({"diagnostic.frag"});
  d.Properties = {Tint(), Float("_Cull", engine::kCullOff)};
  d.State.Cull = StateValue::From("_Cull");
  return d;
}

ShaderDescription SkyObject() {
  ShaderDescription d = Unlit(VuldoClassicShaderNamesV01::SkyObject, "sky_object.frag", SkyObjectQueue);
  // Ordinary alpha blending, through which the sky runtime fades the sun, stars and moons: at an
  // alpha of 0.25 a star gives a quarter of the colour and the sky behind it three quarters.
  d.State.SourceBlend = StateValue::Of(engine::kBlendSourceAlpha);
  d.State.DestinationBlend = StateValue::Of(engine::kBlendOneMinusSourceAlpha);
  return d;
}

}  // namespace

std::vector<ShaderDescription> Descriptions() {
  return {Lit(names::Opaque, "opaque.frag"),
          Cutout(),
          Lit(names::WaterScreen, "water_screen.frag"),
          SkyGradient(),
          SkyObject(),
          DiagnosticColor()};
}

void Register(engine::ShaderLibrary& library) {
  // The list is a temporary that lives for the whole loop, so its descriptions can be moved out.
  for (ShaderDescription& description : Descriptions()) library.Register(std::move(description));
}

}  // namespace VuldoClassicShadersV01
}  // namespace vuldo
