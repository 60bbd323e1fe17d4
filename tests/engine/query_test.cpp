// Collision queries against brute force on seeded random scenes, and the rules for a start inside.
#include <cmath>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/collision/body.h"
#include "engine/collision/collision_world.h"
#include "engine/collision/mesh_shape.h"
#include "scene_fixture.h"

namespace vuldo::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives each test an empty scene, the collision world that belongs to it and a way to put boxes in
// it. The world is looked up from the base class's scene, which is constructed first; a test that
// makes another scene needs that scene's own world.
class Queries : public testing::SceneTest {
 protected:
  CollisionWorld& world = CollisionWorld::Of(scene);

  // The position and yaw are in world space even under a parent, and `size` is the full extent:
  // Box({0, 0, 3}, {4, 4, 0.5f}) spans z from 2.75 to 3.25. Size and trigger flag are set once the
  // collider is on its node, so it has to take later changes.
  BoxCollider& Box(Vec3 center, Vec3 size, float yaw = 0.0f, bool trigger = false, Node* parent = nullptr) {
    Node& node = scene.CreateNode("box", parent);
    node.SetPosition(center);
    node.SetEulerAngles({0.0f, yaw, 0.0f});
    auto& box = node.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return box;
  }
};

// The distance from `p` to the surface of a collider, negative inside, worked here from the shape's own rule.
double DistanceTo(const Collider& collider, DVec3 p) {
  // Only yaw is undone below, so the rule holds for nodes without pitch or roll, as Box and Build
  // make them. The round shapes are taken as upright along y.
  const Node& node = collider.GetNode();
  const DVec3 center(node.TransformPoint(collider.Center()));
  const Vec3 scale = glm::abs(node.LossyScale());
  if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
    const double yaw = glm::radians(static_cast<double>(node.EulerAngles().y));
    const DVec3 d = p - center;
    // Undo the yaw: turn by -yaw about y.
    const DVec3 local{d.x * std::cos(yaw) - d.z * std::sin(yaw), d.y,
                      d.x * std::sin(yaw) + d.z * std::cos(yaw)};
    const DVec3 q = glm::abs(local) - DVec3(glm::abs(box->Size() * scale)) * 0.5;
    // The first term is the distance from outside, the second the depth inside. For a 2 x 2 x 2
    // box at the origin, (3, 0, 0) gives q = (2, -1, -1) and so 2 + 0, while (0.5, 0, 0) gives q =
    // (-0.5, -1, -1) and so 0 - 0.5.
    return glm::length(glm::max(q, DVec3(0.0))) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0);
  }
  double radius = 0.0, half = 0.0;
  if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
    radius = capsule->Radius() * std::max(scale.x, scale.z);
    // Half the length of the straight part. Height 1 with radius 0.8 would give 0.5 - 0.8, so it
    // is held at 0 and the capsule becomes a sphere.
    half = std::max(0.0, capsule->Height() * scale.y * 0.5 - radius);
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
    radius = sphere->Radius() * std::max({scale.x, scale.y, scale.z});
  } else if (const auto* body = dynamic_cast<const Body*>(&collider)) {
    radius = body->Radius() * std::max(scale.x, scale.z);
    half = std::max(0.0, body->Height() * scale.y * 0.5 - radius);
  }
  // The point of the upright axis nearest to `p`. `half` is not negative, which keeps the bounds
  // of std::clamp in order; at 0, as for a sphere, this is the center itself.
  const DVec3 axis{center.x, center.y + std::clamp(p.y - center.y, -half, half), center.z};
  return glm::length(p - axis) - radius;
}

struct RandomScene {
  std::vector<Collider*> colliders;
};

// The layout follows from the seed and the order of the draws: one draw more or less changes all
// that come after it, and with them the contacts the tests meet. Of the 60 nodes, 24 get boxes and
// 12 each a capsule, a sphere and a body.
RandomScene Build(Scene& scene, std::uint32_t seed) {
  std::mt19937 random(seed);
  const auto uniform = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  RandomScene result;
  for (int i = 0; i < 60; ++i) {
    Node& node = scene.CreateNode("c" + std::to_string(i));
    node.SetPosition({uniform(-6, 6), uniform(-2, 2), uniform(-6, 6)});
    const int kind = i % 5;
    if (kind <= 1) {
      node.SetEulerAngles({0.0f, uniform(0, 360), 0.0f});
      auto& box = node.AddComponent<BoxCollider>();
      // Thin ones too: floors, edges and a flat one.
      const float thin = i % 10 == 0 ? 0.0f : (i % 10 == 1 ? 1.0f / 64.0f : uniform(0.02f, 2.0f));
      box.SetSize({uniform(0.1f, 3.0f), thin, uniform(0.1f, 3.0f)});
      // Among the boxes this meets nodes 0, 21, 35 and 56, which become mirrored in x and twice as
      // deep, so negative and uneven scales are tried too.
      if (i % 7 == 0) node.SetLocalScale({-1.0f, 1.0f, 2.0f});
      result.colliders.push_back(&box);
    } else if (kind == 2) {
      auto& capsule = node.AddComponent<CapsuleCollider>();
      capsule.SetRadius(uniform(0.05f, 0.8f));
      capsule.SetHeight(uniform(0.0f, 3.0f));
      result.colliders.push_back(&capsule);
    } else if (kind == 3) {
      auto& sphere = node.AddComponent<SphereCollider>();
      sphere.SetRadius(uniform(0.1f, 1.0f));
      result.colliders.push_back(&sphere);
    } else {
      auto& body = node.AddComponent<Body>();
      body.SetRadius(uniform(0.1f, 0.5f));
      body.SetHeight(uniform(0.5f, 2.0f));
      result.colliders.push_back(&body);
    }
  }
  return result;
}

// The first distance along the ray at which a sphere of `radius` comes within `step` of `collider`, by
// marching as far as the distance allows (it cannot shrink faster than the sphere moves); none when it starts
// inside.
std::optional<double> Marched(const Collider& collider, DVec3 origin, DVec3 direction, double radius,
                              double max_distance, double step) {
  // A start closer than `radius` has no first contact. RaycastAll likewise leaves out a collider
  // it starts in, while SphereCastAll reports it at distance 0, which the caller has to drop
  // before comparing.
  if (DistanceTo(collider, origin) < radius) return std::nullopt;
  // `direction` must have length 1, so that t is a distance and a move by `gap` cannot jump past
  // the surface. Each round that goes on moves by more than `step`, so a reach of 12 at 0.0002
  // ends within 60,000 rounds, even where the path runs along a surface.
  for (double t = 0.0; t <= max_distance;) {
    const double gap = DistanceTo(collider, origin + direction * t) - radius;
    if (gap <= step) return t;
    t += std::max(gap, step);
  }
  return std::nullopt;
}

TEST_F(Queries, RaysAndSphereCastsAgreeWithBruteForceOnRandomScenes) {
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    Scene local(SceneSetup{&clock, {640, 400}, [this](const HookError& e) { errors.push_back(e); }});
    CollisionWorld& w = CollisionWorld::Of(local);
    const RandomScene built = Build(local, seed);
    std::mt19937 random(seed + 100);
    const auto uniform = [&](float low, float high) {
      return std::uniform_real_distribution<float>(low, high)(random);
    };
    for (int i = 0; i < 40; ++i) {
      const Vec3 origin{uniform(-8, 8), uniform(-3, 3), uniform(-8, 8)};
      const DVec3 direction = Normalized(DVec3(uniform(-1, 1), uniform(-0.5f, 0.5f), uniform(-1, 1)));
      // Even numbers cast a bare ray and odd ones a sphere, so both kinds of query meet each scene
      // twenty times.
      const float radius = i % 2 == 0 ? 0.0f : uniform(0.05f, 0.4f);
      const Ray ray{origin, Vec3(direction)};
      // The brute force: every collider, nearest first, then by serial number.
      std::vector<std::pair<double, const Collider*>> expected;
      for (const Collider* c : built.colliders) {
        if (c->IsTrigger()) continue;
        if (auto t = Marched(*c, DVec3(origin), direction, radius, 12.0, 0.0002))
          expected.emplace_back(*t, c);
      }
      // The order within this list is not held against the hits, which are looked up by collider:
      // two contacts closer together than the march can tell might sort the other way round.
      std::sort(expected.begin(), expected.end());
      std::vector<RayHit> hits;
      if (radius == 0.0f) {
        w.RaycastAll(ray, 12.0f, Triggers::Ignore, hits);
      } else {
        w.SphereCastAll(ray, radius, 12.0f, Triggers::Ignore, hits);
        std::erase_if(hits, [](const RayHit& h) { return h.Distance == 0.0f; });
      }
      ASSERT_EQ(hits.size(), expected.size()) << "ray " << i;
      for (std::size_t h = 0; h < hits.size(); ++h) {
        SCOPED_TRACE(::testing::Message() << "ray " << i << " hit " << h);
        if (h > 0) {
          EXPECT_LE(hits[h - 1].Distance, hits[h].Distance);
        }
        const Collider* c = hits[h].Collider;
        const auto found =
            std::find_if(expected.begin(), expected.end(), [c](const auto& e) { return e.second == c; });
        ASSERT_NE(found, expected.end());
        // The march stops within its step of the surface, so the true contact lies at or after it, and there
        // the sphere touches.
        EXPECT_GE(hits[h].Distance, found->first - 0.001);
        // The check above bounds the hit from one side only and would let a late one pass. This
        // one closes the other side: at the reported distance the collider must be just `radius`
        // away from the moving center.
        EXPECT_NEAR(DistanceTo(*c, DVec3(origin) + direction * static_cast<double>(hits[h].Distance)), radius,
                    0.001);
      }
      // The single query must give exactly the first entry of the list, collider and distance
      // alike. A sphere cast passes over what it starts in, as the list does once its zeros are
      // taken out.
      const auto nearest = radius == 0.0f ? w.Raycast(ray, 12.0f, Triggers::Ignore)
                                          : w.SphereCast(ray, radius, 12.0f, Triggers::Ignore);
      ASSERT_EQ(nearest.has_value(), !expected.empty());
      if (nearest) {
        EXPECT_EQ(nearest->Collider, hits.front().Collider);
        EXPECT_EQ(nearest->Distance, hits.front().Distance);
      }
    }
  }
}

TEST_F(Queries, OverlapsAgreeWithBruteForceInSerialOrder) {
  const RandomScene built = Build(scene, 9);
  std::mt19937 random(19);
  const auto uniform = [&](float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  // There are 64 places for 60 colliders, so a full buffer cannot cut a result short.
  std::vector<Collider*> buffer(64);
  int compared = 0;
  for (int i = 0; i < 200; ++i) {
    const Vec3 center{uniform(-7, 7), uniform(-3, 3), uniform(-7, 7)};
    const float radius = uniform(0.05f, 1.5f);
    std::vector<Collider*> expected;
    bool borderline = false;
    for (Collider* c : built.colliders) {
      const double depth = radius - DistanceTo(*c, DVec3(center));
      // The query and this sum may round differently, so a probe with any depth within 0.0001 of
      // the limit, that is between 0 and 0.0002, decides nothing and is left out as a whole.
      borderline = borderline || std::abs(depth - 0.0001) < 1e-4;
      if (depth > 0.0001) expected.push_back(c);
    }
    if (borderline) continue;
    std::sort(expected.begin(), expected.end(), [](auto* a, auto* b) { return a->Serial() < b->Serial(); });
    const std::size_t count = world.OverlapSphere(center, radius, buffer, Triggers::Include);
    EXPECT_THAT(std::vector<Collider*>(buffer.begin(), buffer.begin() + count),
                ::testing::ElementsAreArray(expected));
    ++compared;
  }
  // Keeps the skipping in check: if most probes were borderline, the loop would compare little and
  // still pass.
  EXPECT_GT(compared, 150);
}

TEST_F(Queries, AStartInsideFollowsTheTableOfEachQuery) {
  // The room reaches from -1 to 1 on each axis and holds the start; the wall's near face is at 3 -
  // 0.25 = 2.75. Raycast, RaycastAll and SphereCast pass the room by, while SphereCastAll lists it
  // at distance 0 and OverlapSphere counts it.
  BoxCollider& room = Box({0, 0, 0}, {2, 2, 2});
  BoxCollider& wall = Box({0, 0, 3}, {4, 4, 0.5f});
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  auto hit = world.Raycast(ray, 10.0f, Triggers::Ignore);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Collider, &wall);
  EXPECT_NEAR(hit->Distance, 2.75f, 1e-5f);
  EXPECT_NEAR(hit->Point.z, 2.75f, 1e-5f);
  EXPECT_EQ(hit->Normal, Vec3(0, 0, -1));
  std::vector<RayHit> hits;
  world.RaycastAll(ray, 10.0f, Triggers::Ignore, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_FALSE(room.Raycast(ray, 10.0f));
  EXPECT_TRUE(wall.Raycast(ray, 10.0f));

  EXPECT_EQ(world.SphereCast(ray, 0.25f, 10.0f, Triggers::Ignore)->Collider, &wall);
  hits.clear();
  world.SphereCastAll(ray, 0.25f, 10.0f, Triggers::Ignore, hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].Collider, &room);
  EXPECT_EQ(hits[0].Distance, 0.0f);
  EXPECT_NEAR(hits[1].Distance, 2.5f, 1e-5f);

  std::vector<Collider*> buffer(32);
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 0.1f, buffer, Triggers::Ignore), 1u);
  EXPECT_EQ(buffer[0], &room);
  EXPECT_EQ(room.ClosestPointOnBounds({0.5f, 0.25f, 0}), Vec3(0.5f, 0.25f, 0));
  // Each coordinate is held to the room's range of -1 to 1 by itself, and a point already inside
  // comes back unchanged.
  EXPECT_EQ(room.ClosestPointOnBounds({3, 0.25f, -5}), Vec3(1, 0.25f, -1));
}

TEST_F(Queries, ThinShapesAndATriggerJustBeforeAWall) {
  Box({0, 0, 5}, {4, 4, 0.02f});
  // Spans 4.91 to 4.99 and so ends just where the wall begins, at 5 - 0.01. When triggers are
  // ignored, the ray has to go on to the wall instead of ending its search here.
  BoxCollider& trigger = Box({0, 0, 4.95f}, {4, 4, 0.08f}, 0.0f, true);
  BoxCollider& flat = Box({0, -1, 0}, {4, 0, 4});
  const Ray ahead{{0, 0, 0}, {0, 0, 1}};
  EXPECT_EQ(world.Raycast(ahead, 10.0f, Triggers::Include)->Collider, &trigger);
  EXPECT_NEAR(world.Raycast(ahead, 10.0f, Triggers::Ignore)->Distance, 4.99f, 1e-5f);
  EXPECT_NEAR(world.Raycast(ahead, 10.0f, Triggers::Include)->Distance, 4.91f, 1e-5f);
  // A box of no thickness is hit from above and from below.
  EXPECT_EQ(world.Raycast({{0.5f, 1, 0}, {0, -1, 0}}, 5.0f, Triggers::Ignore)->Collider, &flat);
  EXPECT_NEAR(world.Raycast({{0.5f, -3, 0}, {0, 1, 0}}, 5.0f, Triggers::Ignore)->Distance, 2.0f, 1e-5f);
  EXPECT_FALSE(world.Raycast({{0.5f, 1, 0}, {0, -1, 0}}, 1.9f, Triggers::Ignore));
}

TEST_F(Queries, AMeshIsHitFromBothSidesAndRebuiltWhenSetAgain) {
  auto mesh = std::make_shared<Mesh>(*Mesh::UnitQuad());
  Node& node = scene.CreateNode("mesh");
  node.SetPosition({0, 0, 2});
  node.SetLocalScale({4, 4, 1});
  auto& collider = node.AddComponent<MeshCollider>();
  collider.SetMesh(mesh);
  EXPECT_NEAR(world.Raycast({{0, 0, 0}, {0, 0, 1}}, 5.0f, Triggers::Ignore)->Distance, 2.0f, 1e-6f);
  EXPECT_NEAR(world.Raycast({{0, 0, 4}, {0, 0, -1}}, 5.0f, Triggers::Ignore)->Distance, 2.0f, 1e-6f);
  EXPECT_FALSE(world.Raycast({{3, 0, 0}, {0, 0, 1}}, 5.0f, Triggers::Ignore));
  EXPECT_NEAR(world.SphereCast({{1, 1, 5}, {0, 0, -1}}, 0.25f, 5.0f, Triggers::Ignore)->Distance, 2.75f,
              1e-5f);
  std::vector<Collider*> buffer(4);
  EXPECT_EQ(world.OverlapSphere({1.5f, 1.5f, 2.05f}, 0.1f, buffer, Triggers::Ignore), 1u);
  EXPECT_EQ(world.OverlapSphere({0, 0, 2.2f}, 0.1f, buffer, Triggers::Ignore), 0u);
  // Moved 10 along x and set again, the mesh collides where it is now.
  std::vector<Vec3> positions = mesh->Positions();
  for (Vec3& p : positions) p.x += 10.0f;
  mesh->SetPositions(positions);
  // The same pointer is set again, and the collider must not take that for nothing new: its
  // collision form has to follow the changed positions. The node's scale of 4 turns the 10 into 40
  // in the world.
  collider.SetMesh(mesh);
  EXPECT_FALSE(world.Raycast({{0, 0, 0}, {0, 0, 1}}, 5.0f, Triggers::Ignore));
  EXPECT_TRUE(world.Raycast({{40, 0, 0}, {0, 0, 1}}, 5.0f, Triggers::Ignore));
}

TEST_F(Queries, AMeshFormMadeAheadIsUsedOnlyWhileItsMeshIsUnchanged) {
  auto mesh = std::make_shared<Mesh>(*Mesh::UnitQuad());
  Node& node = scene.CreateNode("mesh");
  node.SetPosition({0, 0, 2});
  node.SetLocalScale({4, 4, 1});
  auto& collider = node.AddComponent<MeshCollider>();
  collider.SetMesh(mesh, std::make_shared<const MeshShape>(*mesh));
  EXPECT_NEAR(world.Raycast({{0, 0, 0}, {0, 0, 1}}, 5.0f, Triggers::Ignore)->Distance, 2.0f, 1e-6f);
  // A form made before the mesh was moved 10 along x is made again: the mesh collides where it is now.
  const auto before = std::make_shared<const MeshShape>(*mesh);
  std::vector<Vec3> positions = mesh->Positions();
  for (Vec3& p : positions) p.x += 10.0f;
  mesh->SetPositions(positions);
  // Taken as it is, `before` would still be hit at x = 0 and missed at x = 40.
  collider.SetMesh(mesh, before);
  EXPECT_FALSE(world.Raycast({{0, 0, 0}, {0, 0, 1}}, 5.0f, Triggers::Ignore));
  EXPECT_TRUE(world.Raycast({{40, 0, 0}, {0, 0, 1}}, 5.0f, Triggers::Ignore));
}

// Boxes of twelve triangles over eight vertices each, from `low` to `low` + `size`, wound inward (as a
// chunk of the prototype scene builds them) or outward; `shared` false gives every triangle its own corners.
std::shared_ptr<Mesh> BoxesMesh(const std::vector<Vec3>& lows, Vec3 size, bool inward, bool shared = true) {
  static constexpr std::uint32_t kInward[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                                3, 7, 6, 3, 6, 2, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};
  std::vector<Vec3> corners, positions;
  std::vector<std::uint32_t> indexes;
  for (const Vec3 low : lows) {
    const Vec3 h = low + size;
    // Corners 0 to 3 go round the bottom, and 4 to 7 lie above them in the same order. The index
    // table depends on this numbering.
    corners = {{low.x, low.y, low.z}, {h.x, low.y, low.z}, {h.x, low.y, h.z}, {low.x, low.y, h.z},
               {low.x, h.y, low.z},   {h.x, h.y, low.z},   {h.x, h.y, h.z},   {low.x, h.y, h.z}};
    const auto first = static_cast<std::uint32_t>(positions.size());
    if (shared) positions.insert(positions.end(), corners.begin(), corners.end());
    for (int t = 0; t < 12; ++t) {
      for (int k = 0; k < 3; ++k) {
        // Reading a triangle's corners from last to first turns its winding round: 0, 2, 1 becomes
        // 1, 2, 0.
        const std::uint32_t corner = kInward[t * 3 + (inward ? k : 2 - k)];
        if (shared) {
          indexes.push_back(first + corner);
        } else {
          // Each corner of each triangle gets a position of its own, 36 a box instead of 8. No two
          // triangles then have an index in common, so the indexes no longer show that the box is
          // closed.
          indexes.push_back(static_cast<std::uint32_t>(positions.size()));
          positions.push_back(corners[corner]);
        }
      }
    }
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetPositions(std::move(positions));
  mesh->SetSubmesh(0, Topology::Triangles, std::move(indexes));
  return mesh;
}

TEST_F(Queries, ARayStartingInsideAClosedPartOfAMeshMissesTheWholeMesh) {
  // A row of two ceiling slabs, y 2 to 3, over x 0 to 2.
  struct Case {
    const char* what;
    bool inward, shared, mirrored;
    Vec3 origin, direction;
    std::optional<float> distance;
  };
  const Case cases[] = {
      {"inside the first slab, along the row into the second",
       true,
       true,
       false,
       {0.5f, 2.4f, 0.5f},
       {1, 0, 0},
       std::nullopt},
      {"inside, wound outward", false, true, false, {0.5f, 2.4f, 0.5f}, {1, 0, 0}, std::nullopt},
      {"inside, under a mirroring scale", true, true, true, {-0.5f, 2.4f, 0.5f}, {-1, 0, 0}, std::nullopt},
      {"inside, straight up through the top", true, true, false, {1.5f, 2.4f, 0.5f}, {0, 1, 0}, std::nullopt},
      {"above, down onto the top", true, true, false, {0.5f, 3.5f, 0.5f}, {0, -1, 0}, 0.5f},
      {"below, up onto the bottom", false, true, false, {1.5f, 1.4f, 0.5f}, {0, 1, 0}, 0.6f},
      {"beside, into the end of the row", true, true, false, {-0.5f, 2.4f, 0.5f}, {1, 0, 0}, 0.5f},
      {"inside faces that share no corners", true, false, false, {0.5f, 2.4f, 0.5f}, {1, 0, 0}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node& node = scene.CreateNode("slabs");
    if (c.mirrored) node.SetLocalScale({-1, 1, 1});
    auto& collider = node.AddComponent<MeshCollider>();
    // In the first case the face between the slabs, at x = 1, lies 0.5 ahead of the start, but
    // being inside one closed part rules out the other part as well. With unshared corners the
    // same ray does hit at 0.5. The mirrored slabs lie at x from -2 to 0, hence the start at -0.5.
    collider.SetMesh(BoxesMesh({{0, 2, 0}, {1, 2, 0}}, {1, 1, 1}, c.inward, c.shared));
    const Ray ray{c.origin, c.direction};
    const auto hit = world.Raycast(ray, 3.0f, Triggers::Ignore);
    ASSERT_EQ(hit.has_value(), c.distance.has_value());
    if (hit) {
      EXPECT_NEAR(hit->Distance, *c.distance, 1e-5f);
    }
    EXPECT_EQ(collider.Raycast(ray, 3.0f).has_value(), c.distance.has_value());
    std::vector<RayHit> all;
    world.RaycastAll(ray, 3.0f, Triggers::Ignore, all);
    // A mesh gives one hit as a whole: the ray from above crosses both the top and the bottom of a
    // slab and still counts once.
    EXPECT_EQ(all.size(), c.distance ? 1u : 0u);
    // Other queries still meet the slabs from inside.
    std::vector<Collider*> buffer(2);
    EXPECT_EQ(world.OverlapSphere(c.mirrored ? Vec3{-0.5f, 2.98f, 0.5f} : Vec3{0.5f, 2.98f, 0.5f}, 0.1f,
                                  buffer, Triggers::Ignore),
              1u);
    scene.Destroy(node);
    Frame();
  }
}

TEST_F(Queries, ATreeUnderAnInactiveParentHasNoCollisionUntilActivated) {
  Node& map = scene.CreateNode("map");
  map.SetActive(false);
  BoxCollider& box = Box({0, 0, 2}, {1, 1, 1}, 0.0f, false, &map);
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  EXPECT_FALSE(world.Raycast(ray, 5.0f, Triggers::Include));
  // The collider is not merely passed over by the ray; under an inactive parent it does not count
  // in the world at all.
  EXPECT_EQ(world.ColliderCount(), 0u);
  map.SetActive(true);
  EXPECT_EQ(world.Raycast(ray, 5.0f, Triggers::Include)->Collider, &box);
  // The frame's counts are the full statistics' counts, without their bytes.
  const SceneStats full = scene.Stats();
  const SceneStats counts = scene.Counts();
  EXPECT_EQ(counts.Colliders, 1u);
  EXPECT_EQ(counts.Colliders, full.Colliders);
  EXPECT_EQ(counts.Nodes, full.Nodes);
  EXPECT_EQ(counts.Meshes, full.Meshes);
  EXPECT_GT(full.ColliderBytes, 0u);
  EXPECT_EQ(counts.ColliderBytes + counts.NodeBytes, 0u);
  box.SetEnabled(false);
  EXPECT_FALSE(world.Raycast(ray, 5.0f, Triggers::Include));
  box.SetEnabled(true);
  // Moved and turned, it is found where it is now, in the same frame.
  box.GetNode().SetPosition({20, 0, 0});
  EXPECT_FALSE(world.Raycast(ray, 5.0f, Triggers::Include));
  EXPECT_TRUE(world.Raycast({{20, 0, -5}, {0, 0, 1}}, 5.0f, Triggers::Include));
  scene.Destroy(box.GetNode());
  // No frame has run since the destruction, yet the collider is gone from queries and counts.
  EXPECT_FALSE(world.Raycast({{20, 0, -5}, {0, 0, 1}}, 5.0f, Triggers::Include));
  EXPECT_EQ(scene.Stats().Colliders, 0u);
}

TEST_F(Queries, AHiddenMapLeavesTheQueriesAtOnceAndTheNextMapIsFoundInItsPlace) {
  Node& old_map = scene.CreateNode("old");
  // Thirty boxes stand edge to edge, with near faces at z = 1.5. Together with the wide one, which
  // reaches from x = -185 to 215, and the other, they make 32.
  for (int x = 0; x < 30; ++x) Box({x + 0.5f, 0, 2}, {1, 1, 1}, 0.0f, false, &old_map);
  BoxCollider& wide = Box({15, 0, 4}, {400, 1, 1}, 0.0f, false, &old_map);
  BoxCollider& other = Box({-5, 0, 2}, {1, 1, 1});
  const Ray ahead{{10.5f, 0, 0}, {0, 0, 1}};
  EXPECT_NE(world.Raycast(ahead, 5.0f, Triggers::Include)->Collider, &other);
  EXPECT_EQ(world.ColliderCount(), 32u);

  old_map.SetActive(false);
  EXPECT_EQ(world.ColliderCount(), 1u);
  EXPECT_FALSE(world.Raycast(ahead, 5.0f, Triggers::Include));
  EXPECT_EQ(world.Raycast({{-5, 0, 0}, {0, 0, 1}}, 5.0f, Triggers::Include)->Collider, &other);

  // The next map, where the old one was, and the old one shown again before any query.
  Node& new_map = scene.CreateNode("new");
  BoxCollider& door = Box({10.5f, 0, 1}, {1, 1, 0.5f}, 0.0f, false, &new_map);
  EXPECT_EQ(world.Raycast(ahead, 5.0f, Triggers::Include)->Collider, &door);
  new_map.SetActive(false);
  // Hiding what is already hidden must change nothing: the showing that follows has to bring back
  // exactly the 31 colliders of this map, which with `other` make 32 again.
  old_map.SetActive(false);
  old_map.SetActive(true);
  EXPECT_EQ(world.ColliderCount(), 32u);
  const auto hit = world.Raycast(ahead, 5.0f, Triggers::Include);
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit->Distance, 1.5f);
  EXPECT_EQ(world.Raycast({{-100, 0, 0}, {0, 0, 1}}, 5.0f, Triggers::Include)->Collider, &wide);

  // Moved while hidden, with a query between: shown again, it is found where it is now.
  old_map.SetActive(false);
  old_map.SetPosition({0, 0, 10});
  // Nothing of the hidden map may be found, in its old place or its new one. Shown again, its near
  // faces lie at 10 + 1.5 = 11.5.
  EXPECT_FALSE(world.Raycast(ahead, 20.0f, Triggers::Include));
  old_map.SetActive(true);
  const auto moved = world.Raycast(ahead, 20.0f, Triggers::Include);
  ASSERT_TRUE(moved);
  EXPECT_FLOAT_EQ(moved->Distance, 11.5f);
  old_map.SetPosition({0, 0, 0});
  EXPECT_FLOAT_EQ(world.Raycast(ahead, 5.0f, Triggers::Include)->Distance, 1.5f);

  // Hidden and destroyed in one frame.
  old_map.SetActive(false);
  scene.Destroy(old_map);
  Frame();
  EXPECT_FALSE(world.Raycast({{-100, 0, 0}, {0, 0, 1}}, 5.0f, Triggers::Include));
  // Only `other` is left to count: the door still exists, but its map is inactive.
  EXPECT_EQ(scene.Stats().Colliders, 1u);
}

// A map shown at once is filed in the grid before the next query, or before the next collider leaves; what
// comes and goes, moves or is destroyed before then is found where it stands, or not at all.
TEST_F(Queries, AMapShownAtOnceIsFoundAsItStandsAtTheNextQuery) {
  Node& street = scene.CreateNode("street");
  street.SetActive(false);
  std::vector<BoxCollider*> boxes;
  // Box number x is centered at x + 0.5, so boxes[3] is the one in the path of ahead(3.5f), with
  // its near face at 1.5.
  for (int x = 0; x < 40; ++x) boxes.push_back(&Box({x + 0.5f, 0, 2}, {1, 1, 1}, 0.0f, false, &street));
  BoxCollider& wide = Box({20, 0, 20}, {400, 1, 1}, 0.0f, false, &street);
  Node& room = scene.CreateNode("room");
  BoxCollider& wall = Box({10.5f, 0, 1}, {1, 1, 0.5f}, 0.0f, false, &room);
  // A reach of 10 stops short of the wide box, whose near face is at 19.5, so a gap in the row
  // shows as no hit at all.
  const auto ahead = [&](float x) { return world.Raycast({{x, 0, 0}, {0, 0, 1}}, 10.0f, Triggers::Include); };
  ASSERT_EQ(ahead(10.5f)->Collider, &wall);

  // The room leaves as the street comes, with no query between.
  room.SetActive(false);
  street.SetActive(true);
  // From the showing of the street to the count below no query runs, so disabling, moving,
  // destroying and adding have to come out right together.
  boxes[3]->SetEnabled(false);
  boxes[5]->GetNode().SetPosition({5.5f, 0, 4});
  scene.Destroy(boxes[7]->GetNode());
  BoxCollider& late = Box({9.5f, 0, 1.5f}, {1, 1, 0.5f});
  // The 40 boxes and the wide one, less the disabled and the destroyed, plus the late one. The
  // wall left with its room.
  EXPECT_EQ(world.ColliderCount(), 40u);
  EXPECT_EQ(ahead(10.5f)->Collider, boxes[10]);
  EXPECT_EQ(ahead(3.5f), std::nullopt);
  EXPECT_FLOAT_EQ(ahead(5.5f)->Distance, 3.5f);
  EXPECT_EQ(ahead(7.5f), std::nullopt);
  EXPECT_EQ(ahead(9.5f)->Collider, &late);
  EXPECT_EQ(world.Raycast({{-100, 0, 0}, {0, 0, 1}}, 30.0f, Triggers::Include)->Collider, &wide);

  // The slot that the disabled one freed goes to the next to come, which is found in its own place.
  boxes[3]->SetEnabled(true);
  room.SetActive(true);
  EXPECT_EQ(ahead(3.5f)->Collider, boxes[3]);
  EXPECT_EQ(ahead(10.5f)->Collider, &wall);
  // The 40 from before, with boxes[3] and the wall back among them.
  EXPECT_EQ(world.ColliderCount(), 42u);
}

}  // namespace
}  // namespace vuldo::engine
