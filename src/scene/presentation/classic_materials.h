// The classic materials and meshes of a map: materials on the classic shaders with the profile's light, a
// solid-colour variant, the magenta mark of an unresolved texture, and the two shared meshes.
//
// The shaders are found by name (`VuldoClassicShaderNamesV01`) in the scene's shader library. A material gets
// "_Color", "_Cutoff" and the three light properties only where its shader has them. What is made here
// belongs to the caller, in the end a catalog; only the diagnostic material is kept, once made.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/mesh.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/presentation/profile.h"

namespace vuldo {

class VuldoClassicMaterialFactoryV01 {
 public:
  explicit VuldoClassicMaterialFactoryV01(const engine::ShaderLibrary& shaders);

  // A material named `name` drawing `texture` in white, with `AlphaCutoff` as its cut-off when `cutout`, and
  // the classic light. Invalid operation "HYDRATED_REQUIRED_SHADER_UNAVAILABLE:<shader>".
  std::shared_ptr<engine::Material> CreateClassicMaterial(std::string_view shader_name,
                                                          std::shared_ptr<engine::Texture> texture,
                                                          const VuldoMapPresentationProfileV01& profile,
                                                          std::string name, bool cutout) const;
  // The player-centred light: start and end radius and the number of light steps.
  static void ConfigureClassicLight(engine::Material& material,
                                    const VuldoMapPresentationProfileV01& profile);
  // A classic material on plain white, tinted with `red`, `green`, `blue`, `alpha` of 0-255.
  std::shared_ptr<engine::Material> CreateSolidClassicMaterial(std::string_view shader_name, std::uint8_t red,
                                                               std::uint8_t green, std::uint8_t blue,
                                                               std::uint8_t alpha,
                                                               const VuldoMapPresentationProfileV01& profile,
                                                               std::string name) const;
  // "MAT_HYDRATED_CLASSIC_ORIGINAL_UNRESOLVED", magenta; made once. Invalid operation
  // "HYDRATED_DIAGNOSTIC_SHADER_UNAVAILABLE" without an unlit colour shader.
  std::shared_ptr<engine::Material> LoadUnresolvedDiagnosticMaterial();

 private:
  const engine::ShaderLibrary& shaders_;
  std::shared_ptr<engine::Material> unresolved_diagnostic_;
};

// A cube of edge 1 about the origin, four vertices a face so that each shows the whole texture upright seen
// from outside: submesh 0 the four sides, 1 the top, 2 the bottom.
std::shared_ptr<engine::Mesh> BuildUvStableBoxMesh();
// A unit square in the plane z = 0 with a front and a mirrored back, so that a door reads unmirrored from
// either side.
std::shared_ptr<engine::Mesh> BuildTwoSidedDoorPlaneMesh();

}  // namespace vuldo
