/*
 * Builds engine materials on shaders looked up by name, and two fixed meshes of unit size.
 * CreateSolidClassicMaterial goes through CreateClassicMaterial, which binds the texture and sets
 * the light, and then changes the tint on the result. A shader that cannot be found raises an
 * error before a material is made. The mesh functions keep no state and return a new mesh on each
 * call.
 */
#include "scene/presentation/classic_materials.h"

#include "base/error.h"

namespace vuldo {

namespace names = VuldoClassicShaderNamesV01;

// Only a reference is kept, so the library must outlive the factory.
VuldoClassicMaterialFactoryV01::VuldoClassicMaterialFactoryV01(const engine::ShaderLibrary& shaders)
    : shaders_(shaders) {}

std::shared_ptr<engine::Material> VuldoClassicMaterialFactoryV01::CreateClassicMaterial(
    std::string_view shader_name, std::shared_ptr<engine::Texture> texture,
    const VuldoMapPresentationProfileV01& profile, std::string name, bool cutout) const {
  std::shared_ptr<const engine::Shader> shader = shaders_.Find(shader_name);
  RequireOperation(shader != nullptr, "HYDRATED_REQUIRED_SHADER_UNAVAILABLE:{}", shader_name);
  auto material = std::make_shared<engine::Material>(std::move(shader), std::move(name));
  material->SetTexture(names::MainTexture, std::move(texture));
  if (material->HasProperty(names::Color)) material->SetColor(names::Color, {1.0f, 1.0f, 1.0f, 1.0f});
  // Without `cutout` a cutout shader keeps its own default of 0.5. The property test matters
  // because the opaque shader declares no "_Cutoff".
  if (cutout && material->HasProperty(names::Cutoff)) material->SetFloat(names::Cutoff, profile.AlphaCutoff);
  ConfigureClassicLight(*material, profile);
  return material;
}

// Static and without a shader lookup, so it can be run on a material that already exists; the
// profile's values replace the shader's defaults.
void VuldoClassicMaterialFactoryV01::ConfigureClassicLight(engine::Material& material,
                                                           const VuldoMapPresentationProfileV01& profile) {
  if (material.HasProperty(names::LightStart))
    material.SetFloat(names::LightStart, profile.PlayerLightStartRadius);
  if (material.HasProperty(names::LightEnd)) material.SetFloat(names::LightEnd, profile.PlayerLightEndRadius);
  if (material.HasProperty(names::LightLevels))
    material.SetFloat(names::LightLevels, static_cast<float>(profile.NormalLightTableLevelCount));
}

std::shared_ptr<engine::Material> VuldoClassicMaterialFactoryV01::CreateSolidClassicMaterial(
    std::string_view shader_name, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha,
    const VuldoMapPresentationProfileV01& profile, std::string name) const {
  auto material =
      CreateClassicMaterial(shader_name, engine::Texture::White(), profile, std::move(name), false);
  // CreateClassicMaterial has already set the tint to white, so the colour has to be written after
  // it. Bytes are scaled to 0 to 1: 51 becomes 0.2.
  if (material->HasProperty(names::Color))
    material->SetColor(names::Color, {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f});
  return material;
}

std::shared_ptr<engine::Material> VuldoClassicMaterialFactoryV01::LoadUnresolvedDiagnosticMaterial() {
  // Callers share this one material, so a change made through one pointer shows everywhere. If the
  // shader is missing nothing is stored, and the next call looks again.
  if (unresolved_diagnostic_) return unresolved_diagnostic_;
  std::shared_ptr<const engine::Shader> shader = shaders_.Find(names::DiagnosticColor);
  RequireOperation(shader != nullptr, "HYDRATED_DIAGNOSTIC_SHADER_UNAVAILABLE");
  unresolved_diagnostic_ =
      std::make_shared<engine::Material>(std::move(shader), "MAT_HYDRATED_CLASSIC_ORIGINAL_UNRESOLVED");
  unresolved_diagnostic_->SetColor(names::Color, {1.0f, 0.0f, 1.0f, 1.0f});
  return unresolved_diagnostic_;
}

// Engine meshes carry no name; the catalog's field says which mesh this is.
std::shared_ptr<engine::Mesh> BuildUvStableBoxMesh() {
  using engine::Vec2;
  using engine::Vec3;
  // Corners are not shared between faces, because each face needs its own texture coordinates
  // there: 6 × 4 = 24 vertices, with face f starting at 4f.
  constexpr float h = 0.5f;
  std::vector<Vec3> positions = {
      {-h, -h, h},  {h, -h, h},   {h, h, h},   {-h, h, h},   // z = +0.5
      {h, -h, -h},  {-h, -h, -h}, {-h, h, -h}, {h, h, -h},   // z = -0.5
      {-h, -h, -h}, {-h, -h, h},  {-h, h, h},  {-h, h, -h},  // x = -0.5
      {h, -h, h},   {h, -h, -h},  {h, h, -h},  {h, h, h},    // x = +0.5
      {-h, h, h},   {h, h, h},    {h, h, -h},  {-h, h, -h},  // top
      {-h, -h, -h}, {h, -h, -h},  {h, -h, h},  {-h, -h, h},  // bottom
  };
  // One pair for each position, in the same order. The top and bottom are turned to suit the order
  // in which their corners are listed.
  std::vector<Vec2> uvs;
  for (int face = 0; face < 4; ++face) uvs.insert(uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  uvs.insert(uvs.end(), {{1, 0}, {1, 1}, {0, 1}, {0, 0}});
  uvs.insert(uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});

  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetPositions(std::move(positions));
  mesh->SetUvs(std::move(uvs));
  // Two triangles a side, taken against the order of the corners, which winds the box inward: face
  // 1 gives 4, 6, 5 and 4, 7, 6.
  std::vector<std::uint32_t> sides;
  for (std::uint32_t f = 0; f < 4; ++f)
    sides.insert(sides.end(), {4 * f, 4 * f + 2, 4 * f + 1, 4 * f, 4 * f + 3, 4 * f + 2});
  mesh->SetSubmesh(0, engine::Topology::Triangles, std::move(sides));
  mesh->SetSubmesh(1, engine::Topology::Triangles, {16, 18, 17, 16, 19, 18});
  mesh->SetSubmesh(2, engine::Topology::Triangles, {20, 22, 21, 20, 23, 22});
  return mesh;
}

// Unnamed, as the box above.
std::shared_ptr<engine::Mesh> BuildTwoSidedDoorPlaneMesh() {
  constexpr float h = 0.5f;
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetPositions(
      {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {h, -h, 0}, {-h, -h, 0}, {-h, h, 0}, {h, h, 0}});
  // Vertices 4 to 7 stand where the first four do with left and right swapped, so u runs the other
  // way across the back.
  mesh->SetUvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetSubmesh(0, engine::Topology::Triangles, {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6});
  return mesh;
}

}  // namespace vuldo
