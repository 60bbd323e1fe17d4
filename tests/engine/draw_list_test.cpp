#include <array>
#include <bit>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/draw_list.h"
#include "engine/render/global_values.h"
#include "engine/render/scene_drawing.h"
#include "interface_fixture.h"
#include "render_fixture.h"
#include "scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::engine::testing {
namespace {

using ::testing::ElementsAre;

class DrawListTest : public SceneTest {
 protected:
  DrawListTest() { scene.SetScreenSize({320, 200}); }

  const DrawList& Build() {
    Frame();
    return scene.System<SceneDrawing>().Build();
  }

  // The names of the nodes drawn by camera 0, in order, one for each instance.
  std::vector<std::string> Order(const DrawList& list) {
    std::vector<std::string> names;
    for (const DrawItem& item : list.Cameras.at(0).Items)
      for (std::uint32_t i = 0; i < item.MatrixCount; ++i) {
        const Vec3 position(list.Matrices[item.FirstMatrix + i][3]);
        names.push_back(fmt::format("{}:{}", item.Queue, position.z));
      }
    return names;
  }
};

TEST_F(DrawListTest, SortsByQueueAndOrderThenBlendedBackToFront) {
  AddCamera(scene, {0, 0, -10});
  const auto opaque = ColorMaterial({1, 1, 1, 1});
  AddRenderer(scene, Mesh::UnitQuad(), BlendedMaterial({1, 0, 0, 0.5f}), {0, 0, 1});
  AddRenderer(scene, Mesh::UnitQuad(), BlendedMaterial({1, 0, 0, 0.5f}), {0, 0, 5});
  AddRenderer(scene, Mesh::UnitQuad(), ColorMaterial({1, 1, 1, 1}, 1000), {0, 0, 50});
  AddRenderer(scene, Mesh::UnitQuad(), opaque, {0, 0, 2});
  AddRenderer(scene, Mesh::UnitQuad(), ColorMaterial({1, 1, 1, 1}, kCutOutQueue), {0, 0, 3});
  AddRenderer(scene, Mesh::UnitQuad(), BlendedMaterial({1, 0, 0, 0.5f}), {0, 0, 3});

  EXPECT_THAT(Order(Build()), ElementsAre("1000:50", "2000:2", "2450:3", "3000:5", "3000:3", "3000:1"));
}

TEST_F(DrawListTest, CullsByTheFrustumAndInstancesSharedMeshAndMaterial) {
  AddCamera(scene, {0, 0, -10});
  const auto mesh = Mesh::UnitCube();
  const auto material = ColorMaterial({1, 1, 1, 1});
  for (int i = 0; i < 5; ++i) AddRenderer(scene, mesh, material, {float(i), 0, 0});
  AddRenderer(scene, mesh, material, {0, 0, -20});  // behind the camera
  AddRenderer(scene, mesh, material, {500, 0, 0});  // far off to the side
  AddRenderer(scene, mesh, ColorMaterial({1, 0, 0, 1}), {0, 1, 0});

  const DrawList& list = Build();
  ASSERT_EQ(list.Cameras.size(), 1u);
  ASSERT_EQ(list.Cameras[0].Items.size(), 2u);
  EXPECT_EQ(list.Cameras[0].Items[0].MatrixCount, 5u);
  EXPECT_EQ(list.Cameras[0].Items[1].MatrixCount, 1u);
  EXPECT_EQ(list.DrawCalls, 2u);
  EXPECT_EQ(list.Triangles, 6u * 12u);
}

TEST_F(DrawListTest, DrawsCamerasByDepthAndSkipsRenderersThatAreNotLive) {
  Camera& late = AddCamera(scene, {0, 0, -10}, 5.0f);
  AddCamera(scene, {0, 0, -10}, -1.0f);
  Renderer& hidden = AddRenderer(scene, Mesh::UnitQuad(), ColorMaterial({1, 1, 1, 1}), {0, 0, 0});
  Renderer& disabled = AddRenderer(scene, Mesh::UnitQuad(), ColorMaterial({1, 1, 1, 1}), {0, 0, 1});
  AddRenderer(scene, Mesh::UnitQuad(), ColorMaterial({1, 1, 1, 1}), {0, 0, 2});
  hidden.GetNode().SetActive(false);
  disabled.SetEnabled(false);

  const DrawList& list = Build();
  ASSERT_EQ(list.Cameras.size(), 2u);
  EXPECT_EQ(list.Cameras[1].Eye, &late);
  EXPECT_EQ(list.DrawCalls, 2u);
  // Bounds of a renderer on an inactive node still follow it.
  EXPECT_EQ(hidden.WorldBounds(), Bounds::FromCenterSize({0, 0, 0}, {1, 1, 0}));
}

TEST_F(DrawListTest, FacingRenderersTakeTheCameraYawWithoutTouchingTheirNode) {
  Camera& camera = AddCamera(scene, {0, 0, -10});
  camera.GetNode().SetEulerAngles({0, 90, 0});
  Renderer& sign = AddRenderer(scene, Mesh::UnitQuad(), ColorMaterial({1, 1, 1, 1}), {10, 0, -10});
  sign.SetFacesCameraYaw(true);

  const DrawList& list = Build();
  ASSERT_EQ(list.Matrices.size(), 1u);
  // Turned by 90 degrees: its +z now points along the camera's forward, +x.
  const Vec3 forward = TransformVector(list.Matrices[0], kForward);
  EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
  EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
  EXPECT_EQ(sign.GetNode().Rotation(), kNoRotation);
}

TEST_F(DrawListTest, KeptCandidatesAreRedoneWhenTheirNodeMeshMaterialOrCameraChanges) {
  Camera& camera = AddCamera(scene, {0, 0, -10});
  Node& cart = scene.CreateNode("cart");
  Node& load = scene.CreateNode("load", &cart);
  load.SetLocalPosition({1, 0, 5});
  const auto box = std::make_shared<Mesh>(*Mesh::UnitCube());
  Renderer& boxed = load.AddComponent<Renderer>();
  boxed.SetMesh(box);
  boxed.SetMaterial(ColorMaterial({1, 0, 0, 1}));
  const auto quad = Mesh::UnitQuad();
  Renderer& sign = AddRenderer(scene, quad, ColorMaterial({0, 1, 0, 1}), {-2, 0, 5});
  sign.SetFacesCameraYaw(true);
  // The one draw of `mesh` in the list, if any.
  const auto draw_of = [](const DrawList& list, const std::shared_ptr<Mesh>& mesh) -> const DrawItem* {
    for (const DrawItem& item : list.Cameras.at(0).Items)
      if (item.Geometry == mesh) return &item;
    return nullptr;
  };
  const auto model_of = [&](const DrawList& list, const std::shared_ptr<Mesh>& mesh) {
    const DrawItem* item = draw_of(list, mesh);
    return item != nullptr ? list.Matrices.at(item->FirstMatrix) : Mat4(0.0f);
  };
  const Mat4 sign_before = model_of(Build(), quad);
  EXPECT_EQ(Vec3(model_of(Build(), box)[3]), Vec3(1, 0, 5));

  // Its parent moved, so it did.
  cart.SetPosition({0, 1, 0});
  const DrawList& moved = Build();
  EXPECT_EQ(Vec3(model_of(moved, box)[3]), Vec3(1, 1, 5));
  EXPECT_EQ(model_of(moved, quad), sign_before);

  // The camera turned: the sign turns with it, about where it stands, and the box stays as it was.
  camera.GetNode().SetEulerAngles({0, 30, 0});
  const DrawList& turned = Build();
  const Vec3 forward = TransformVector(model_of(turned, quad), kForward);
  EXPECT_NEAR(forward.x, 0.5f, 1e-5f);
  EXPECT_EQ(Vec3(model_of(turned, quad)[3]), Vec3(-2, 0, 5));
  EXPECT_EQ(Vec3(model_of(turned, box)[3]), Vec3(1, 1, 5));

  // A mesh changed in place is culled by its new bounds; a new material is drawn with.
  camera.GetNode().SetEulerAngles({0, 0, 0});
  std::vector<Vec3> aside = box->Positions();
  for (Vec3& p : aside) p.x += 1000.0f;
  box->SetPositions(aside);
  EXPECT_EQ(draw_of(Build(), box), nullptr);
  box->SetPositions(Mesh::UnitCube()->Positions());
  boxed.SetMaterial(BlendedMaterial({1, 0, 0, 0.5f}));
  const DrawItem* blended = draw_of(Build(), box);
  ASSERT_NE(blended, nullptr);
  EXPECT_TRUE(blended->Blended);

  // Gone and back, each is drawn where it stands now.
  sign.SetEnabled(false);
  EXPECT_EQ(draw_of(Build(), quad), nullptr);
  sign.GetNode().SetPosition({-3, 0, 6});
  sign.SetEnabled(true);
  EXPECT_EQ(Vec3(model_of(Build(), quad)[3]), Vec3(-3, 0, 6));
}

TEST_F(DrawListTest, MeshesOfOneMaterialDrawInTheOrderEachListFirstMeetsThemInViewOrNot) {
  AddCamera(scene, {0, 0, -10});
  const auto material = ColorMaterial({1, 1, 1, 1});
  const auto first = Mesh::UnitQuad();
  const auto second = Mesh::UnitQuad();
  Renderer& aside = AddRenderer(scene, first, material, {500, 0, 0});  // out of view
  AddRenderer(scene, second, material, {0, 0, 2});
  AddRenderer(scene, first, material, {0, 0, 3});

  // The mesh met first, though out of view where it was met, draws first.
  EXPECT_THAT(Order(Build()), ElementsAre("2000:3", "2000:2"));
  EXPECT_THAT(Order(Build()), ElementsAre("2000:3", "2000:2"));
  // Without it, the next list meets the other mesh first.
  aside.SetEnabled(false);
  EXPECT_THAT(Order(Build()), ElementsAre("2000:2", "2000:3"));
  aside.SetEnabled(true);
  EXPECT_THAT(Order(Build()), ElementsAre("2000:3", "2000:2"));
}

TEST_F(DrawListTest, SubmittedMatricesDrawForOneFrameOnly) {
  AddCamera(scene, {0, 0, -10});
  SceneDrawing& drawing = scene.System<SceneDrawing>();
  const std::vector<Mat4> matrices(3, TranslationRotationScale({0, 0, 0}, kNoRotation, Vec3(1.0f)));
  Frame();
  drawing.Submit(Mesh::UnitCube(), 0, ColorMaterial({1, 1, 1, 1}), matrices);
  const DrawList& first = drawing.Build();
  EXPECT_EQ(first.DrawCalls, 1u);
  EXPECT_EQ(first.Cameras[0].Items[0].MatrixCount, 3u);
  EXPECT_EQ(Build().DrawCalls, 0u);

  // Bounds that the caller made are the ones culled: these lie behind the camera.
  const std::vector<Bounds> behind(3, Bounds::FromCenterSize({0, 0, -20}, Vec3(1.0f)));
  drawing.Submit(Mesh::UnitCube(), 0, ColorMaterial({1, 1, 1, 1}), matrices, behind);
  EXPECT_EQ(drawing.Build().DrawCalls, 0u);
  EXPECT_VULDO_ERROR(
      drawing.Submit(Mesh::UnitCube(), 0, ColorMaterial({1, 1, 1, 1}), matrices, std::span(behind).first(2)),
      ErrorKind::Argument, "SUBMIT_BOUNDS_MISMATCH");

  const std::vector<Mat4> too_many(kMaxSubmittedMatrices + 1);
  EXPECT_VULDO_ERROR(drawing.Submit(Mesh::UnitCube(), 0, ColorMaterial({1, 1, 1, 1}), too_many),
                     ErrorKind::Argument, "SUBMIT_TOO_MANY_MATRICES");
}

TEST_F(DrawListTest, ABatchOfInstancesSortsAsItsInstancesWouldOneByOne) {
  const Camera& camera = AddCamera(scene, {0, 0, -10});
  const auto cube = Mesh::UnitCube();
  const auto quad = Mesh::UnitQuad();
  const auto opaque = ColorMaterial({1, 1, 1, 1});
  const auto blended = BlendedMaterial({1, 0, 0, 0.5f});
  // Two batches, opaque and blended, between single candidates; one instance of each lies behind the
  // camera, and the blended ones interleave by distance with a single blended candidate.
  const float opaque_z[] = {4, -20, 1, 7};
  const float blended_z[] = {9, 2, -30, 6};
  std::vector<Mat4> opaque_models, blended_models;
  std::vector<Bounds> opaque_bounds, blended_bounds;
  for (float z : opaque_z) {
    opaque_models.push_back(TranslationRotationScale({0, 0, z}, kNoRotation, Vec3(1.0f)));
    opaque_bounds.push_back(cube->GetBounds().Transformed(opaque_models.back()));
  }
  for (float z : blended_z) {
    blended_models.push_back(TranslationRotationScale({1, 0, z}, kNoRotation, Vec3(1.0f)));
    blended_bounds.push_back(quad->GetBounds().Transformed(blended_models.back()));
  }
  const auto single = [](std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Mat4 model,
                         std::uint32_t ordinal) {
    return DrawCandidate{mesh, 0, material, 0, model, mesh->GetBounds().Transformed(model), ordinal};
  };
  const DrawCandidate before =
      single(cube, opaque, TranslationRotationScale({0, 0, 3}, kNoRotation, Vec3(1.0f)), 0);
  const DrawCandidate between = single(quad, BlendedMaterial({0, 1, 0, 0.5f}),
                                       TranslationRotationScale({2, 0, 5}, kNoRotation, Vec3(1.0f)), 1);
  DrawCandidate opaque_batch{cube, 0, opaque, 0, Mat4(1.0f), Bounds{}, 0};
  opaque_batch.Instances = opaque_models;
  opaque_batch.InstanceBounds = opaque_bounds;
  DrawCandidate blended_batch{quad, 0, blended, 0, Mat4(1.0f), Bounds{}, 1};
  blended_batch.Instances = blended_models;
  blended_batch.InstanceBounds = blended_bounds;

  std::vector<DrawCandidate> one_by_one = {before};
  for (std::size_t i = 0; i < opaque_models.size(); ++i)
    one_by_one.push_back({cube, 0, opaque, 0, opaque_models[i], opaque_bounds[i], 0});
  one_by_one.push_back(between);
  for (std::size_t i = 0; i < blended_models.size(); ++i)
    one_by_one.push_back({quad, 0, blended, 0, blended_models[i], blended_bounds[i], 1});
  const std::vector<DrawCandidate> batched = {before, opaque_batch, between, blended_batch};

  std::vector<Mat4> expected_matrices, matrices;
  const std::vector<DrawItem> expected =
      SortDraws(one_by_one, camera.FrustumPlanes(), camera.GetNode().Position(), expected_matrices);
  const std::vector<DrawItem> items =
      SortDraws(batched, camera.FrustumPlanes(), camera.GetNode().Position(), matrices);
  // The opaque cubes in one draw, then the blended quads from back to front, the single one between two
  // draws of the batch.
  ASSERT_EQ(expected.size(), 4u);
  EXPECT_EQ(expected[0].MatrixCount, 4u);
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].Geometry, expected[i].Geometry);
    EXPECT_EQ(items[i].Surface, expected[i].Surface);
    EXPECT_EQ(items[i].Blended, expected[i].Blended);
    EXPECT_EQ(items[i].FirstMatrix, expected[i].FirstMatrix);
    EXPECT_EQ(items[i].MatrixCount, expected[i].MatrixCount);
    EXPECT_EQ(items[i].WorldBounds, expected[i].WorldBounds);
    EXPECT_EQ(items[i].Triangles, expected[i].Triangles);
  }
  EXPECT_EQ(matrices, expected_matrices);
  std::vector<float> blended_order;
  for (std::size_t i = items[1].FirstMatrix; i < matrices.size(); ++i)
    blended_order.push_back(matrices[i][3].z);
  EXPECT_THAT(blended_order, ElementsAre(9, 6, 5, 2));
}

TEST_F(DrawListTest, AKeptSortGivesWhatAFullSortGivesAfterEachChange) {
  const Camera& camera = AddCamera(scene, {0, 0, -10});
  const auto first = Mesh::UnitQuad();
  const auto second = Mesh::UnitQuad();
  const auto opaque = ColorMaterial({1, 1, 1, 1});
  const auto later = ColorMaterial({1, 0, 0, 1});
  // Named by x; the two blended ones lie behind the opaque ones.
  struct Placed {
    char Name;
    std::shared_ptr<Mesh> Geometry;
    std::shared_ptr<Material> Surface;
    float Z;
    std::uint32_t Ordinal;
  };
  const Placed placed[] = {{'a', first, opaque, 2, 0},
                           {'b', second, opaque, 3, 1},
                           {'c', first, later, 4, 0},
                           {'d', first, BlendedMaterial({1, 0, 0, 0.5f}), 5, 0},
                           {'e', first, BlendedMaterial({0, 1, 0, 0.5f}), 8, 0}};
  std::vector<DrawCandidate> candidates;
  for (const Placed& p : placed) {
    const Mat4 model = TranslationRotationScale({float(p.Name - 'c'), 0, p.Z}, kNoRotation, Vec3(1.0f));
    candidates.push_back(
        {p.Geometry, 0, p.Surface, 0, model, p.Geometry->GetBounds().Transformed(model), p.Ordinal});
  }
  const auto move = [&](char name, float z) {
    DrawCandidate& c = candidates.at(name - 'a');
    c.Model[3].z = z;
    c.WorldBounds = c.Geometry->GetBounds().Transformed(c.Model);
  };
  const auto drawn = [](const std::vector<DrawItem>& items, const std::vector<Mat4>& matrices) {
    std::vector<std::string> names;
    for (const DrawItem& item : items)
      for (std::uint32_t i = 0; i < item.MatrixCount; ++i) {
        const Vec3 position(matrices.at(item.FirstMatrix + i)[3]);
        names.push_back(fmt::format("{}:{}", char('c' + int(position.x)), position.z));
      }
    return names;
  };
  const struct {
    const char* Change;
    std::function<void()> Make;
    std::vector<std::string> Order;
  } steps[] = {
      {"first", [] {}, {"a:2", "b:3", "c:4", "e:8", "d:5"}},
      {"nothing changed", [] {}, {"a:2", "b:3", "c:4", "e:8", "d:5"}},
      {"one moved, its keys the same", [&] { move('a', 2.5f); }, {"a:2.5", "b:3", "c:4", "e:8", "d:5"}},
      {"a blended one went farther than the other",
       [&] { move('d', 9); },
       {"a:2.5", "b:3", "c:4", "d:9", "e:8"}},
      {"a material's queue changed", [&] { later->SetQueue(1000); }, {"c:4", "a:2.5", "b:3", "d:9", "e:8"}},
      {"one left the view", [&] { move('a', -20); }, {"c:4", "b:3", "d:9", "e:8"}},
      {"it came back", [&] { move('a', 2); }, {"c:4", "a:2", "b:3", "d:9", "e:8"}},
      {"the meshes were met the other way round",
       [&] {
         for (DrawCandidate& c : candidates) c.MeshOrdinal = c.Geometry == first ? 1 : 0;
       },
       {"c:4", "b:3", "a:2", "d:9", "e:8"}},
      {"a sorting order changed",
       [&] { candidates[1].SortingOrder = 1; },
       {"c:4", "a:2", "b:3", "d:9", "e:8"}},
  };
  DrawSorter kept;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Change);
    step.Make();
    std::vector<const DrawCandidate*> pointers;
    for (const DrawCandidate& c : candidates) pointers.push_back(&c);
    std::vector<Mat4> kept_matrices, full_matrices;
    const std::vector<DrawItem> items =
        kept.Sort(pointers, camera.FrustumPlanes(), camera.GetNode().Position(), kept_matrices);
    EXPECT_EQ(drawn(items, kept_matrices), step.Order);
    const std::vector<DrawItem> full =
        SortDraws(candidates, camera.FrustumPlanes(), camera.GetNode().Position(), full_matrices);
    EXPECT_EQ(kept_matrices, full_matrices);
    ASSERT_EQ(items.size(), full.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].Surface, full[i].Surface);
      EXPECT_EQ(items[i].MatrixCount, full[i].MatrixCount);
      EXPECT_EQ(items[i].WorldBounds, full[i].WorldBounds);
    }
  }
}

TEST_F(DrawListTest, UnmovingRenderersMergeIntoChunksThatRebuildWhenAMemberChanges) {
  AddCamera(scene, {20, 60, -40}).GetNode().SetEulerAngles({45, 0, 0});
  const auto mesh = std::make_shared<Mesh>(*Mesh::UnitCube());
  const std::shared_ptr<Material> materials[] = {ColorMaterial({1, 0, 0, 1}), ColorMaterial({0, 1, 0, 1})};
  std::vector<Renderer*> boxes;
  for (int z = 0; z < 40; ++z)
    for (int x = 0; x < 40; ++x) {
      Renderer& box = AddRenderer(scene, mesh, materials[(x + z) % 2], {x + 0.5f, 0.5f, z + 0.5f});
      box.SetUnmoving(true);
      boxes.push_back(&box);
    }
  SceneDrawing& drawing = scene.System<SceneDrawing>();
  const auto triangles = [&] { return Build().Triangles; };
  const auto highest = [&] {
    float top = 0.0f;
    for (const DrawItem& item : drawing.LastList().Cameras[0].Items)
      top = std::max(top, item.WorldBounds.Max.y);
    return top;
  };

  // Cells 0-15, 16-31 and 32-39 along x, each a chunk of three parts along z in view, in two materials.
  EXPECT_EQ(Build().DrawCalls, 6u);
  EXPECT_EQ(drawing.ChunkCount(), 3u);
  EXPECT_EQ(triangles(), 1600u * 12u);

  boxes[0]->GetNode().SetActive(false);
  EXPECT_EQ(triangles(), 1599u * 12u);
  boxes[0]->GetNode().SetActive(true);
  boxes[1]->GetNode().SetPosition({1.5f, 30.0f, 0.5f});
  EXPECT_EQ(triangles(), 1600u * 12u);
  EXPECT_FLOAT_EQ(highest(), 30.5f);

  std::vector<Vec3> taller = mesh->Positions();
  for (Vec3& p : taller) p.y *= 100.0f;
  mesh->SetPositions(taller);
  EXPECT_FLOAT_EQ(Build().Cameras[0].Items[0].WorldBounds.Max.y, 50.5f);

  boxes[2]->SetMaterial(materials[1]);
  drawing.SetMerging(false);
  EXPECT_EQ(Build().DrawCalls, 2u) << "one instanced draw for each material";
}

TEST_F(DrawListTest, AChunkKeepsRoomForItsPiecesAloneAsItIsRebuilt) {
  AddCamera(scene, {8, 40, -40}).GetNode().SetEulerAngles({45, 0, 0});
  const auto mesh = Mesh::UnitCube();
  // One chunk of 65 boxes, each of a material of its own: a piece each.
  std::vector<Renderer*> boxes;
  for (int n = 0; n < 65; ++n) {
    Renderer& box =
        AddRenderer(scene, mesh, ColorMaterial({n / 64.0f, 0, 0, 1}), {n % 16 + 0.5f, 0.5f, n / 16 + 0.5f});
    box.SetUnmoving(true);
    boxes.push_back(&box);
  }
  SceneDrawing& drawing = scene.System<SceneDrawing>();
  EXPECT_EQ(Build().Triangles, 65u * 12u);
  ASSERT_EQ(drawing.ChunkCount(), 1u);
  EXPECT_EQ(drawing.ChunkPieceCount(), 65u);
  EXPECT_EQ(drawing.ChunkPieceRoom(), 65u);
  // Rebuilt with fewer members, it gives back the room of the pieces that went.
  for (std::size_t n = 3; n < boxes.size(); ++n) boxes[n]->SetEnabled(false);
  EXPECT_EQ(Build().Triangles, 3u * 12u);
  EXPECT_EQ(drawing.ChunkPieceCount(), 3u);
  EXPECT_EQ(drawing.ChunkPieceRoom(), 3u);
}

TEST_F(DrawListTest, AChunksPartsInViewDrawAsOneRangeInTheOrderOfTheParts) {
  AddCamera(scene, {8, 20, -30}).GetNode().SetEulerAngles({30, 0, 0});
  const auto mesh = Mesh::UnitCube();
  const auto material = ColorMaterial({1, 1, 1, 1});
  const auto box = [&](Vec3 at) -> Renderer& {
    Renderer& renderer = AddRenderer(scene, mesh, material, at);
    renderer.SetUnmoving(true);
    return renderer;
  };
  // One chunk: parts 0 and 2 to 3 on the ground, the first of part 3 made before part 2's; part 1 empty.
  Renderer& late = box({8.5f, 0.5f, 56.5f});
  box({8.5f, 0.5f, 40.5f});
  box({9.5f, 0.5f, 40.5f});
  box({8.5f, 0.5f, 8.5f});
  box({8.5f, 0.5f, 57.5f});
  SceneDrawing& drawing = scene.System<SceneDrawing>();
  const auto ranges = [&] {
    std::vector<std::string> drawn;
    for (const DrawItem& item : Build().Cameras.at(0).Items)
      drawn.push_back(fmt::format("{}+{}", item.IndexFirst, item.IndexCount));
    return drawn;
  };
  // The empty part joins its neighbours' run.
  EXPECT_THAT(ranges(), ElementsAre("0+180"));
  EXPECT_EQ(drawing.ChunkCount(), 1u);
  // Part by part along z, and within a part in the order the renderers were made.
  const auto corner = [&](std::size_t box_at) {
    const DrawItem& all = drawing.LastList().Cameras.at(0).Items.at(0);
    const std::vector<std::uint32_t>& indexes = all.Geometry->GetSubmesh(all.SubmeshIndex).Indexes;
    Vec3 low = all.Geometry->Positions()[indexes[box_at * 36]];
    for (std::size_t i = box_at * 36; i < box_at * 36 + 36; ++i)
      low = glm::min(low, all.Geometry->Positions()[indexes[i]]);
    return low;
  };
  EXPECT_EQ(corner(0), Vec3(8, 0, 8));
  EXPECT_EQ(corner(1), Vec3(8, 0, 40));
  EXPECT_EQ(corner(2), Vec3(9, 0, 40));
  EXPECT_EQ(corner(3), Vec3(8, 0, 56));
  EXPECT_EQ(corner(4), Vec3(8, 0, 57));
  EXPECT_EQ(Build().Triangles, 5u * 12u);

  // A part out of view between two in view splits the run; each draws what it drew as a part of its own.
  Renderer& aloft = box({8.5f, 500.0f, 24.5f});
  EXPECT_THAT(ranges(), ElementsAre("0+36", "72+144"));
  EXPECT_EQ(drawing.LastList().Triangles, 5u * 12u);
  // Moved into the empty part, a renderer draws in its place there.
  aloft.SetEnabled(false);
  late.GetNode().SetPosition({8.5f, 0.5f, 20.5f});
  EXPECT_THAT(ranges(), ElementsAre("0+180"));
  EXPECT_EQ(corner(1), Vec3(8, 0, 20));
}

TEST_F(DrawListTest, ASubmeshInPartsDrawsItsPartsInViewAsRangesInItsOrder) {
  AddCamera(scene, {0, 0, -10});
  // Four boxes of 36 indexes each, one a part, the second far off to the side.
  const auto cube = Mesh::UnitCube();
  auto mesh = std::make_shared<Mesh>();
  std::vector<Vec3> positions;
  std::vector<std::uint32_t> indexes;
  for (const float x : {0.0f, 500.0f, 1.0f, 2.0f}) {
    const auto first = static_cast<std::uint32_t>(positions.size());
    for (const Vec3& p : cube->Positions()) positions.push_back(p + Vec3(x, 0, 0));
    for (const std::uint32_t i : cube->GetSubmesh(0).Indexes) indexes.push_back(first + i);
  }
  mesh->SetPositions(positions);
  mesh->SetSubmesh(0, Topology::Triangles, indexes, {36, 72, 108});
  Renderer& renderer = AddRenderer(scene, mesh, ColorMaterial({1, 1, 1, 1}), {0, 0, 0});
  const auto ranges = [&] {
    std::vector<std::string> drawn;
    for (const DrawItem& item : Build().Cameras.at(0).Items)
      drawn.push_back(fmt::format("{}+{}", item.IndexFirst, item.IndexCount));
    return drawn;
  };
  EXPECT_THAT(ranges(), ElementsAre("0+36", "72+72"));
  EXPECT_EQ(scene.System<SceneDrawing>().LastList().Triangles, 3u * 12u);
  // The parts follow the node.
  renderer.GetNode().SetPosition({-500, 0, 0});
  EXPECT_THAT(ranges(), ElementsAre("36+36"));
  renderer.GetNode().SetPosition({-1, 0, 0});
  EXPECT_THAT(ranges(), ElementsAre("0+36", "72+72"));
  // Set again without parts, the submesh draws whole.
  mesh->SetSubmesh(0, Topology::Triangles, indexes);
  EXPECT_THAT(ranges(), ElementsAre("0+0"));
  // Every part in view is one draw of them all.
  const std::size_t corners = cube->Positions().size();
  for (std::size_t i = corners; i < 2 * corners; ++i) positions[i].x -= 499.0f;
  mesh->SetPositions(positions);
  mesh->SetSubmesh(0, Topology::Triangles, indexes, {36, 72, 108});
  EXPECT_THAT(ranges(), ElementsAre("0+144"));
}

TEST_F(DrawListTest, AHiddenMapLeavesTheDrawingAtOnceAndComesBackAsItIsThen) {
  AddCamera(scene, {20, 60, -40}).GetNode().SetEulerAngles({45, 0, 0});
  const auto mesh = Mesh::UnitCube();
  const auto material = ColorMaterial({1, 1, 1, 1});
  SceneDrawing& drawing = scene.System<SceneDrawing>();
  Node& map = scene.CreateNode("map");
  std::vector<Renderer*> boxes;
  for (int z = 0; z < 20; ++z)
    for (int x = 0; x < 20; ++x) {
      Node& node = scene.CreateNode("box", &map);
      node.SetPosition({x + 0.5f, 0.5f, z + 0.5f});
      auto& box = node.AddComponent<Renderer>();
      box.SetMesh(mesh);
      box.SetMaterial(material);
      box.SetUnmoving(x % 2 == 0);
      boxes.push_back(&box);
    }
  AddRenderer(scene, mesh, material, {2.5f, 0.5f, 2.5f}).SetUnmoving(true);
  AddRenderer(scene, mesh, material, {3.5f, 0.5f, 2.5f});
  EXPECT_EQ(Build().Triangles, 402u * 12u);
  EXPECT_EQ(drawing.ChunkCount(), 2u);

  // Hidden, the map leaves all at once; the others stay where they are.
  map.SetActive(false);
  EXPECT_EQ(drawing.ChunkCount(), 1u);
  EXPECT_EQ(Build().Triangles, 2u * 12u);

  // Hidden and shown again before a draw, changed meanwhile: it is drawn as it is when shown.
  map.SetActive(false);
  boxes[0]->SetUnmoving(false);
  boxes[1]->GetNode().SetPosition({0.5f, 30.0f, 0.5f});
  boxes[2]->SetMesh(nullptr);
  map.SetActive(true);
  const DrawList& shown = Build();
  EXPECT_EQ(shown.Triangles, 401u * 12u);
  float top = 0.0f;
  for (const DrawItem& item : shown.Cameras[0].Items) top = std::max(top, item.WorldBounds.Max.y);
  EXPECT_FLOAT_EQ(top, 30.5f);

  // Hidden and destroyed in one frame, it is freed after it left.
  map.SetActive(false);
  scene.Destroy(map);
  EXPECT_EQ(Build().Triangles, 2u * 12u);
  EXPECT_EQ(drawing.ChunkCount(), 1u);
}

TEST_F(DrawListTest, AShownMapJoinsTheDrawingTogetherAndIsDrawnAsItStandsThen) {
  AddCamera(scene, {20, 60, -40}).GetNode().SetEulerAngles({45, 0, 0});
  const auto mesh = Mesh::UnitCube();
  const auto material = ColorMaterial({1, 1, 1, 1});
  SceneDrawing& drawing = scene.System<SceneDrawing>();
  AddRenderer(scene, mesh, material, {2.5f, 0.5f, 2.5f}).SetUnmoving(true);
  AddRenderer(scene, mesh, material, {3.5f, 0.5f, 2.5f});
  EXPECT_EQ(Build().Triangles, 2u * 12u);
  Node& map = scene.CreateNode("map");
  map.SetActive(false);
  std::vector<Renderer*> boxes;
  for (int z = 0; z < 20; ++z)
    for (int x = 0; x < 20; ++x) {
      Node& node = scene.CreateNode("box", &map);
      node.SetPosition({x + 0.5f, 0.5f, z + 40.5f});
      auto& box = node.AddComponent<Renderer>();
      box.SetMesh(mesh);
      box.SetMaterial(material);
      box.SetUnmoving(x % 2 == 0);
      boxes.push_back(&box);
    }

  // Shown, the map waits as one batch for the next draw.
  map.SetActive(true);
  EXPECT_EQ(drawing.ArrivingCount(), 400u);
  // Changed, moved, destroyed or hidden again before that draw, each is drawn as it then stands.
  boxes[0]->SetUnmoving(false);
  boxes[1]->SetFacesCameraYaw(true);
  boxes[2]->GetNode().SetPosition({0.5f, 30.0f, 0.5f});
  boxes[3]->SetMesh(nullptr);
  boxes[4]->SetEnabled(false);
  scene.Destroy(boxes[5]->GetNode());
  boxes[6]->SetMaterial(nullptr);
  boxes[7]->SetMaterial(material);
  const DrawList& shown = Build();
  EXPECT_EQ(drawing.ArrivingCount(), 0u);
  EXPECT_EQ(shown.Triangles, (2u + 396u) * 12u);
  float top = 0.0f;
  for (const DrawItem& item : shown.Cameras[0].Items) top = std::max(top, item.WorldBounds.Max.y);
  EXPECT_FLOAT_EQ(top, 30.5f);
  // The map's merged boxes share the first chunk with the one that was there, and the moved one, and fill a
  // second.
  EXPECT_EQ(drawing.ChunkCount(), 2u);
}

// A town of 20 × 20 boxes of its own mesh below a hidden root, every other one unmoving, in two materials,
// beside a merged box and a loose one that stay live.
struct HiddenTown {
  Node* Root = nullptr;
  std::shared_ptr<Mesh> Box;
  std::vector<Renderer*> Boxes;
};

HiddenTown BuildHiddenTown(Scene& scene, const std::array<std::shared_ptr<Material>, 2>& materials) {
  scene.SetScreenSize({320, 200});
  HiddenTown town{&scene.CreateNode("town"), std::make_shared<Mesh>(*Mesh::UnitCube()), {}};
  AddRenderer(scene, town.Box, materials[0], {40.5f, 0.5f, 2.5f}).SetUnmoving(true);
  AddRenderer(scene, town.Box, materials[0], {41.5f, 0.5f, 2.5f});
  town.Root->SetActive(false);
  for (int z = 0; z < 20; ++z)
    for (int x = 0; x < 20; ++x) {
      Node& node = scene.CreateNode("box", town.Root);
      node.SetPosition({x + 0.5f, 0.5f, z + 0.5f});
      auto& box = node.AddComponent<Renderer>();
      box.SetMesh(town.Box);
      box.SetMaterial(materials[(x + z) % 2]);
      box.SetUnmoving(x % 2 == 0);
      town.Boxes.push_back(&box);
    }
  return town;
}

// Each draw of camera 0 as it would look: its order, material, instances and the points of its triangles.
std::vector<std::string> Drawn(const DrawList& list) {
  std::vector<std::string> draws;
  for (const DrawItem& item : list.Cameras.at(0).Items) {
    std::uint64_t points = 1469598103934665603u;
    const auto add = [&](const Vec3& p) {
      for (const float value : {p.x, p.y, p.z})
        points = (points ^ std::bit_cast<std::uint32_t>(value)) * 1099511628211u;
    };
    const std::vector<std::uint32_t>& indexes = item.Geometry->GetSubmesh(item.SubmeshIndex).Indexes;
    const std::uint32_t count =
        item.IndexCount > 0 ? item.IndexCount : static_cast<std::uint32_t>(indexes.size());
    for (std::uint32_t at = item.IndexFirst; at < item.IndexFirst + count; ++at)
      add(item.Geometry->Positions()[indexes[at]]);
    for (std::uint32_t m = 0; m < item.MatrixCount; ++m) add(Vec3(list.Matrices[item.FirstMatrix + m][3]));
    draws.push_back(fmt::format("{}:{} {} x{} {} {:x}", item.Queue, item.SortingOrder,
                                static_cast<const void*>(item.Surface.get()), item.MatrixCount,
                                item.Triangles, points));
  }
  return draws;
}

// The town taken ahead, slice by slice, and then shown, is drawn as the same town shown without, whatever
// happened to it meanwhile: before its renderers were placed, before their chunks merged, or after.
TEST_F(DrawListTest, AMapTakenAheadIsDrawnAsTheSameMapShownWithout) {
  const std::array<std::shared_ptr<Material>, 2> materials = {ColorMaterial({1, 0, 0, 1}),
                                                              ColorMaterial({0, 1, 0, 1})};
  const struct {
    const char* What;
    std::function<void(Scene&, HiddenTown&)> Meanwhile;
  } cases[] = {
      {"nothing", [](Scene&, HiddenTown&) {}},
      {"a box moved",
       [](Scene&, HiddenTown& town) {
         town.Boxes[2]->GetNode().SetPosition({0.5f, 30.0f, 0.5f});
       }},
      {"a box given another mesh",
       [](Scene&, HiddenTown& town) { town.Boxes[4]->SetMesh(Mesh::UnitQuad()); }},
      {"a box given another material",
       [&](Scene&, HiddenTown& town) { town.Boxes[6]->SetMaterial(materials[1]); }},
      {"a box made to move", [](Scene&, HiddenTown& town) { town.Boxes[0]->SetUnmoving(false); }},
      {"a box made to face the camera",
       [](Scene&, HiddenTown& town) { town.Boxes[8]->SetFacesCameraYaw(true); }},
      {"the boxes' mesh edited in place",
       [](Scene&, HiddenTown& town) {
         std::vector<Vec3> taller = town.Box->Positions();
         for (Vec3& p : taller) p.y *= 3.0f;
         town.Box->SetPositions(taller);
       }},
      {"a box destroyed", [](Scene& scene, HiddenTown& town) { scene.Destroy(town.Boxes[10]->GetNode()); }},
      {"a box left out of the showing", [](Scene&, HiddenTown& town) { town.Boxes[12]->SetEnabled(false); }},
      {"a box added below the root",
       [&](Scene& scene, HiddenTown& town) {
         Node& node = scene.CreateNode("late", town.Root);
         node.SetPosition({3.5f, 2.5f, 3.5f});
         auto& box = node.AddComponent<Renderer>();
         box.SetMesh(town.Box);
         box.SetMaterial(materials[1]);
         box.SetUnmoving(true);
       }},
      {"a live box in its chunk",
       [&](Scene& scene, HiddenTown& town) {
         AddRenderer(scene, town.Box, materials[0], {5.5f, 2.5f, 5.5f}).SetUnmoving(true);
       }},
  };
  // After the slice that gathers them, the one that places them, and the last.
  for (const std::size_t change_after : {std::size_t{1}, std::size_t{2}, SIZE_MAX})
    for (const auto& c : cases) {
      SCOPED_TRACE(fmt::format("{}, after slice {}", c.What,
                               change_after == SIZE_MAX ? "the last" : std::to_string(change_after)));
      Scene ahead(SceneSetup{&clock, {640, 400}, [this](const HookError& e) { errors.push_back(e); }});
      Scene without(SceneSetup{&clock, {640, 400}, [this](const HookError& e) { errors.push_back(e); }});
      Graphics graphics;
      ConnectScene(ahead, graphics);
      ConnectScene(without, graphics);
      graphics.BeginFrame({.Draw = false, .CountUndrawn = true, .Screen = {320, 200}});
      AddCamera(ahead, {20, 60, -40}).GetNode().SetEulerAngles({45, 0, 0});
      AddCamera(without, {20, 60, -40}).GetNode().SetEulerAngles({45, 0, 0});
      HiddenTown town = BuildHiddenTown(ahead, materials);
      HiddenTown other = BuildHiddenTown(without, materials);
      SceneDrawing& drawing = ahead.System<SceneDrawing>();
      const auto shown = [](Scene& scene) {
        scene.RunFrame();
        return Drawn(scene.System<SceneDrawing>().Build());
      };
      EXPECT_EQ(shown(ahead), shown(without));

      std::size_t slices = 1;
      bool changed = false;
      for (bool more = true; more; ++slices) {
        more = drawing.PrepareAhead(*town.Root, [] { return false; });
        if (slices == change_after) {
          c.Meanwhile(ahead, town);
          changed = true;
        }
      }
      if (!changed) {
        EXPECT_EQ(drawing.AheadCount(), 400u);
        EXPECT_EQ(drawing.AheadMergedCount(), 2u);
        c.Meanwhile(ahead, town);
      }
      EXPECT_GT(slices, 3u);
      c.Meanwhile(without, other);
      // Nothing of it is drawn until it is shown.
      EXPECT_EQ(shown(ahead), shown(without));

      town.Root->SetActive(true);
      other.Root->SetActive(true);
      const std::uint64_t edits = Mesh::Edits();
      const std::vector<std::string> drawn = shown(ahead);
      if (std::string_view(c.What) == "nothing" && !changed) {
        EXPECT_EQ(Mesh::Edits(), edits) << "merged again";
      }
      EXPECT_EQ(drawn, shown(without));
      EXPECT_EQ(drawing.AheadCount(), 0u);
    }
}

// What was taken ahead goes when it is let go, when another map is taken, or when its renderers are
// destroyed; frames that build no lists merge none of it.
TEST_F(DrawListTest, AMapTakenAheadIsLetGoWholeWhenItIsNotShown) {
  const std::array<std::shared_ptr<Material>, 2> materials = {ColorMaterial({1, 0, 0, 1}),
                                                              ColorMaterial({0, 1, 0, 1})};
  Graphics graphics;
  ConnectScene(scene, graphics);
  AddCamera(scene, {20, 60, -40}).GetNode().SetEulerAngles({45, 0, 0});
  HiddenTown town = BuildHiddenTown(scene, materials);
  HiddenTown other = BuildHiddenTown(scene, materials);
  SceneDrawing& drawing = scene.System<SceneDrawing>();
  const auto always = [] { return true; };

  graphics.BeginFrame({.Draw = false, .CountUndrawn = false, .Screen = {320, 200}});
  EXPECT_FALSE(drawing.PrepareAhead(*town.Root, always));
  EXPECT_EQ(drawing.AheadCount(), 400u);
  EXPECT_EQ(drawing.AheadMergedCount(), 0u);
  drawing.ReleaseAhead(*other.Root);
  EXPECT_EQ(drawing.AheadCount(), 400u) << "another root's";
  drawing.ReleaseAhead(*town.Root);
  EXPECT_EQ(drawing.AheadCount(), 0u);

  graphics.BeginFrame({.Draw = false, .CountUndrawn = true, .Screen = {320, 200}});
  EXPECT_FALSE(drawing.PrepareAhead(*town.Root, always));
  EXPECT_EQ(drawing.AheadMergedCount(), 2u);
  EXPECT_FALSE(drawing.PrepareAhead(*other.Root, always));
  scene.Destroy(*other.Root);
  // A renderer lets go as it is freed, which a loaded machine may spread over a few frames.
  do Frame();
  while (scene.FreeingPending());
  EXPECT_EQ(drawing.AheadCount(), 0u);
  EXPECT_EQ(drawing.AheadMergedCount(), 0u);

  // The town let go joins as any map does.
  town.Root->SetActive(true);
  EXPECT_EQ(Build().Triangles, 404u * 12u);
}

// The records of a map that went give their room back as they are renewed; the list drawn, and a map taken
// ahead, stay as they were.
TEST_F(DrawListTest, RenewedRecordsGiveBackTheRoomOfAMapThatWentAndDrawTheSame) {
  const std::array<std::shared_ptr<Material>, 2> materials = {ColorMaterial({1, 0, 0, 1}),
                                                              ColorMaterial({0, 1, 0, 1})};
  Graphics graphics;
  ConnectScene(scene, graphics);
  graphics.BeginFrame({.Draw = false, .CountUndrawn = true, .Screen = {320, 200}});
  AddCamera(scene, {20, 60, -40}).GetNode().SetEulerAngles({45, 0, 0});
  SceneDrawing& drawing = scene.System<SceneDrawing>();
  Node& left = scene.CreateNode("left");
  for (int z = 0; z < 60; ++z)
    for (int x = 0; x < 60; ++x) {
      Node& node = scene.CreateNode("box", &left);
      node.SetPosition({x + 0.5f, 0.5f, z + 30.5f});
      auto& box = node.AddComponent<Renderer>();
      box.SetMesh(Mesh::UnitCube());
      box.SetMaterial(materials[0]);
      box.SetUnmoving(x % 3 != 0);
    }
  HiddenTown town = BuildHiddenTown(scene, materials);
  const auto shown = [&] {
    scene.RunFrame();
    return Drawn(drawing.Build());
  };
  shown();
  drawing.RenewRecords();
  while (drawing.PrepareAhead(*town.Root, [] { return true; })) {
  }
  left.SetActive(false);
  scene.Destroy(left);
  const std::vector<std::string> drawn = shown();
  const std::size_t busiest = drawing.RecordsTaken();

  drawing.RenewRecords();
  EXPECT_LT(drawing.RecordsTaken(), busiest / 2);
  EXPECT_EQ(shown(), drawn);
  EXPECT_EQ(drawing.AheadCount(), 400u);
  EXPECT_EQ(drawing.AheadMergedCount(), 2u);
  // Nothing grew since: a renewal does nothing.
  const std::size_t renewed = drawing.RecordsTaken();
  drawing.RenewRecords();
  EXPECT_EQ(drawing.RecordsTaken(), renewed);

  // The town taken ahead joins as merged, as it would have without the renewal.
  const std::uint64_t edits = Mesh::Edits();
  town.Root->SetActive(true);
  EXPECT_EQ(Build().Triangles, 402u * 12u);
  EXPECT_EQ(Mesh::Edits(), edits) << "merged again";
  EXPECT_EQ(drawing.AheadCount(), 0u);
}

TEST_F(DrawListTest, AnUndrawnFrameCountsOnlyWhenAsked) {
  AddCamera(scene, {0, 0, -10});
  AddRenderer(scene, Mesh::UnitCube(), ColorMaterial({1, 1, 1, 1}), {0, 0, 0});
  Graphics graphics;
  ConnectScene(scene, graphics);
  const struct {
    bool Count;
    std::size_t Calls, Triangles;
  } cases[] = {{false, 0, 0}, {true, 1, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Count);
    graphics.BeginFrame({.Draw = true, .CountUndrawn = c.Count, .Screen = {320, 200}});
    Frame();
    // No context: nothing is drawn, whatever the frame asks.
    EXPECT_FALSE(graphics.Drawing());
    EXPECT_EQ(graphics.Counters().DrawCalls, c.Calls);
    EXPECT_EQ(graphics.Counters().Triangles, c.Triangles);
  }
}

// A screen that covers the world in one interface pass spares the world's draws of the frames under it; the
// frame that the screen leaves draws the world before its interface, not a frame late.
TEST_F(DrawListTest, AWorldCoveredByTheInterfaceIsNotDrawnUnderIt) {
  AddCamera(scene, {0, 0, -10});
  AddRenderer(scene, Mesh::UnitCube(), ColorMaterial({1, 1, 1, 1}), {0, 0, 0});
  Graphics graphics;
  ConnectScene(scene, graphics);
  bool cover = false;
  bool held = false;
  AddInterfaceHook(scene, [&](InterfacePass&) {
    held = scene.System<SceneDrawing>().Holding();
    if (cover) scene.System<SceneDrawing>().CoverWorld();
  });
  const struct {
    bool Cover;
    // The world's draws counted in the frame, and whether its drawing phase held the list back.
    std::size_t Calls;
    bool Held;
  } frames[] = {
      {false, 1, false},
      // Opened: this frame's world was drawn before the screen came.
      {true, 1, false},
      {true, 0, true},
      {true, 0, true},
      // Closed: the held list is drawn under the interface of the same frame.
      {false, 1, true},
      {false, 1, false},
      // Open for one frame only.
      {true, 1, false},
      {false, 1, true},
  };
  for (std::size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE(i);
    cover = frames[i].Cover;
    graphics.BeginFrame({.Draw = false, .CountUndrawn = true, .Screen = {320, 200}});
    Frame();
    EXPECT_EQ(graphics.Counters().DrawCalls, frames[i].Calls);
    EXPECT_EQ(graphics.Counters().Triangles, 12 * frames[i].Calls);
    EXPECT_EQ(held, frames[i].Held);
    // Every held list is drawn or dropped within its frame.
    EXPECT_FALSE(scene.System<SceneDrawing>().Holding());
  }
}

TEST(LightSpheres, ADrawGetsOnlyTheSpheresThatReachItsBounds) {
  const Bounds box = Bounds::FromCenterSize({0, 0, 0}, {2, 2, 2});
  const std::vector<Vec4> spheres = {
      {0, 0, 0, 0.1f},  // inside
      {3, 0, 0, 2.0f},  // reaches the face at x = 1
      {3, 0, 0, 1.9f},  // stops short of it
      {2, 2, 2, 1.8f},  // the corner is sqrt(3) = 1.73 away
      {2, 2, 2, 1.7f},
  };
  EXPECT_THAT(SpheresReaching(box, spheres), ElementsAre(spheres[0], spheres[1], spheres[3]));
}

TEST(LightSpheres, TheViewKeepsTheSpheresThatMayLightWhatItShows) {
  // From the origin down -z, a quarter turn wide and high: the sides lean out at 45 degrees.
  const Mat4 view_projection = glm::perspective(glm::radians(90.0f), 1.0f, 0.3f, 100.0f);
  struct Case {
    Vec4 Sphere;
    bool Seen;
    bool SeenUpward;
  };
  const Case cases[] = {
      {{0, 0, -10, 1}, true, true},       // ahead
      {{0, 0, -500, 1}, true, true},      // beyond the far plane
      {{0, 0, 10, 1}, false, false},      // behind
      {{-10.5f, 0, -10, 1}, true, true},  // across the left side
      {{-12, 0, -10, 1}, true, true},     // outside it by 1.41, within its radius and the margin
      {{-13, 0, -10, 1}, false, false},   // outside it by 2.12
      {{0, -14, -10, 1}, false, true},    // below the view, its light rising into it
      {{0, 14, -10, 1}, false, false},    // above the view
  };
  for (const bool upward : {false, true}) {
    std::vector<Vec4> spheres;
    std::vector<Vec4> seen;
    for (const Case& c : cases) {
      spheres.push_back(c.Sphere);
      if (upward ? c.SeenUpward : c.Seen) seen.push_back(c.Sphere);
    }
    EXPECT_EQ(SpheresInView(view_projection, spheres, upward), seen) << "upward " << upward;
  }
}

TEST(Materials, ReadTheirShaderDefaultsAndBindStatesToProperties) {
  Material material(TestShader());
  EXPECT_EQ(material.Queue(), kDefaultQueue);
  EXPECT_EQ(material.DepthBias(), 0.0f);
  EXPECT_TRUE(material.HasProperty("u_cutoff"));
  EXPECT_FALSE(material.HasProperty("u_missing"));
  EXPECT_EQ(material.GetFloat("u_cull"), kCullBack);
  EXPECT_FALSE(material.Blends());

  material.SetFloat("u_src", kBlendSourceAlpha);
  material.SetFloat("u_dst", kBlendOneMinusSourceAlpha);
  EXPECT_TRUE(material.Blends());
  material.SetQueue(kCutOutQueue);
  EXPECT_EQ(material.DepthBias(), 1.0f);
  material.SetDepthBias(3.0f);
  EXPECT_EQ(material.DepthBias(), 3.0f);

  const Material copy(material);
  EXPECT_NE(copy.Serial(), material.Serial());
  EXPECT_TRUE(copy.Blends());
  EXPECT_EQ(copy.DepthBias(), 3.0f);
}

TEST(Shaders, AreFoundByNameAndAMissingOneIsReported) {
  ShaderLibrary library;
  library.Register(TestShaderDescription());
  ASSERT_NE(library.Find("test/unlit"), nullptr);
  EXPECT_EQ(library.Find("test/none"), nullptr);
  EXPECT_VULDO_ERROR(library.Require("test/none"), ErrorKind::KeyNotFound, "SHADER_NOT_FOUND:test/none");
}

TEST(GlobalValues, ReadBackWhatWasSet) {
  GlobalValues globals;
  globals.SetFloat("u_time", 2.5f);
  globals.SetInt("u_count", 3);
  globals.SetColor("u_tint", {1, 0, 0, 1});
  globals.SetArray("u_lights", {{1, 2, 3, 4}});
  EXPECT_EQ(globals.GetFloat("u_time"), 2.5f);
  EXPECT_EQ(globals.GetInt("u_count"), 3);
  EXPECT_EQ(globals.GetColor("u_tint"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(globals.GetArray("u_lights").size(), 1u);
  EXPECT_EQ(globals.GetFloat("u_unset"), 0.0f);
  EXPECT_THROW(globals.SetArray("u_lights", std::vector<Vec4>(kMaxGlobalArray + 1)), Error);
}

TEST(Textures, KeepRowsFromTheBottomAndLeaveOldPixelsToTheirDraws) {
  RgbaImage image{1, 2, {255, 0, 0, 255, 0, 0, 255, 255}};  // red above blue
  const auto texture = Texture::FromImage(image);
  EXPECT_EQ(texture->PixelAt(0, 0), 0x0000FFFFu);
  EXPECT_EQ(texture->PixelAt(0, 1), 0xFF0000FFu);

  const TexturePixels held = texture->SharedPixels();
  const std::uint64_t revision = texture->Revision();
  texture->MutablePixels()[0] = 7;
  EXPECT_GT(texture->Revision(), revision);
  EXPECT_EQ((*held)[0], 0);
  EXPECT_EQ(texture->Pixels()[0], 7);
  EXPECT_THROW(texture->SetPixels(std::vector<std::uint8_t>(3)), Error);
}

}  // namespace
}  // namespace vuldo::engine::testing
