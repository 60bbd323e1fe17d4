/*
 * Checks the materials that the factory makes from a shader library, and the vertex layout and
 * texture direction of the box and door meshes. The material tests read back names, colours,
 * textures and shader values, and expect an error naming the fault when a shader is absent. The
 * mesh test needs no factory: it counts vertices and indexes, then compares the winding of the
 * door's positions with that of its UVs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "presentation_fixture.h"
#include "scene/presentation/classic_materials.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace names = VuldoClassicShaderNamesV01;

TEST(ClassicMaterials, SetTheProfilesLightAndCutoffOnlyWhereAsked) {
  const engine::ShaderLibrary shaders = testing::ClassicShaders();
  const VuldoClassicMaterialFactoryV01 factory(shaders);
  const VuldoMapPresentationProfileV01 profile;
  const auto texture = std::make_shared<engine::Texture>(2, 2);

  const auto cutout = factory.CreateClassicMaterial(names::Cutout, texture, profile, "CUT", true);
  EXPECT_EQ(cutout->Name(), "CUT");
  EXPECT_EQ(cutout->GetTexture(names::MainTexture), texture);
  EXPECT_FLOAT_EQ(cutout->GetFloat(names::Cutoff), 0.5f);
  EXPECT_FLOAT_EQ(cutout->GetFloat(names::LightStart), 1.171875f);
  EXPECT_FLOAT_EQ(cutout->GetFloat(names::LightEnd), 2.5f);
  EXPECT_FLOAT_EQ(cutout->GetFloat(names::LightLevels), 13.0f);

  // The same shader as above with only the last argument changed: that flag, not the shader's
  // name, decides between a cutoff of 0.5 and 0.
  const auto opaque = factory.CreateClassicMaterial(names::Cutout, texture, profile, "OPQ", false);
  EXPECT_FLOAT_EQ(opaque->GetFloat(names::Cutoff), 0.0f);

  // This shader is found, unlike the missing one below, yet the profile's 2.5 does not reach its
  // material.
  const auto plain = factory.CreateClassicMaterial("Plain", texture, profile, "PLAIN", true);
  EXPECT_FLOAT_EQ(plain->GetFloat(names::LightEnd), 0.0f);

  // The channels go in as bytes and come out as fractions of 255: 15 becomes about 0.059 and the
  // alpha of 255 becomes 1.
  const auto chasm = factory.CreateSolidClassicMaterial(names::Opaque, 15, 15, 27, 255, profile, "CHASM");
  EXPECT_EQ(chasm->GetColor(names::Color), (engine::Color{15 / 255.0f, 15 / 255.0f, 27 / 255.0f, 1.0f}));
  EXPECT_EQ(chasm->GetTexture(names::MainTexture), engine::Texture::White());

  EXPECT_VULDO_ERROR(factory.CreateClassicMaterial("Missing", texture, profile, "X", false),
                     ErrorKind::InvalidOperation, "HYDRATED_REQUIRED_SHADER_UNAVAILABLE:Missing");
}

TEST(ClassicMaterials, MakeTheMagentaDiagnosticOnceAndOnlyWithItsShader) {
  const engine::ShaderLibrary shaders = testing::ClassicShaders();
  VuldoClassicMaterialFactoryV01 factory(shaders);
  const auto diagnostic = factory.LoadUnresolvedDiagnosticMaterial();
  EXPECT_EQ(diagnostic->Name(), "MAT_HYDRATED_CLASSIC_ORIGINAL_UNRESOLVED");
  EXPECT_EQ(diagnostic->GetColor(names::Color), (engine::Color{1.0f, 0.0f, 1.0f, 1.0f}));
  // This compares pointers, so a second material with equal contents would fail.
  EXPECT_EQ(factory.LoadUnresolvedDiagnosticMaterial(), diagnostic);

  const engine::ShaderLibrary empty;
  // Building a factory on an empty library succeeds; the error comes only when the material is
  // asked for.
  VuldoClassicMaterialFactoryV01 bare(empty);
  EXPECT_VULDO_ERROR(bare.LoadUnresolvedDiagnosticMaterial(), ErrorKind::InvalidOperation,
                     "HYDRATED_DIAGNOSTIC_SHADER_UNAVAILABLE");
}

// The signed area of a triangle's UVs: positive when the texture runs counter-clockwise across it.
float UvArea(const engine::Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const auto& uv = mesh.Uvs();
  // This is twice the area, which is enough as only the sign is used: (0,0), (1,0), (1,1) gives 1
  // × 1 - 1 × 0 = 1, and swapping the last two points gives -1.
  return (uv[b].x - uv[a].x) * (uv[c].y - uv[a].y) - (uv[c].x - uv[a].x) * (uv[b].y - uv[a].y);
}

TEST(ClassicMeshes, HaveTheirSubmeshesAndShowEveryFaceUnmirrored) {
  const auto box = BuildUvStableBoxMesh();
  // Six faces with four corners of their own make 24 vertices. At six indexes a face, the first
  // submesh holds four faces and the other two hold one each.
  EXPECT_EQ(box->Positions().size(), 24u);
  ASSERT_EQ(box->SubmeshCount(), 3u);
  EXPECT_EQ(box->GetSubmesh(0).Indexes.size(), 24u);
  EXPECT_EQ(box->GetSubmesh(1).Indexes.size(), 6u);
  EXPECT_EQ(box->GetSubmesh(2).Indexes.size(), 6u);
  // The front face z = +0.5 seen from +z: u grows with x and v with y.
  EXPECT_EQ(box->Positions()[1].x - box->Positions()[0].x, 1.0f);
  EXPECT_EQ(box->Uvs()[1].x - box->Uvs()[0].x, 1.0f);

  const auto door = BuildTwoSidedDoorPlaneMesh();
  EXPECT_EQ(door->Positions().size(), 8u);
  ASSERT_EQ(door->SubmeshCount(), 1u);
  const auto& indexes = door->GetSubmesh(0).Indexes;
  EXPECT_EQ(indexes.size(), 12u);
  // Seen from +z the front's UVs wind as its positions do in (x, y); the back is seen from -z, which mirrors
  // x, so its UVs wind against its positions in (x, y): both sides read unmirrored.
  for (std::size_t t = 0; t < indexes.size(); t += 3) {
    const auto& p = door->Positions();
    const float position_area =
        (p[indexes[t + 1]].x - p[indexes[t]].x) * (p[indexes[t + 2]].y - p[indexes[t]].y) -
        (p[indexes[t + 2]].x - p[indexes[t]].x) * (p[indexes[t + 1]].y - p[indexes[t]].y);
    // The product is positive when both wind the same way. A triangle collapsed in position or in
    // UV gives 0 and fails either check below.
    const float agreement = position_area * UvArea(*door, indexes[t], indexes[t + 1], indexes[t + 2]);
    // The first six indexes are the front's two triangles, so the mesh must list its front before
    // its back.
    if (t < 6)
      EXPECT_GT(agreement, 0.0f) << t;
    else
      EXPECT_LT(agreement, 0.0f) << t;
  }
}

}  // namespace
}  // namespace vuldo
