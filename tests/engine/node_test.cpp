// Poses, axes, searches and change channels of nodes.
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "scene_fixture.h"

namespace vuldo::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

MATCHER_P2(Near, expected, tolerance, "") { return glm::length(arg - expected) <= tolerance; }

using Nodes = testing::SceneTest;

// Each case turns both forward and right, as forward alone would not show a roll. The last case
// fixes the order: roll 90 takes +x to +y, which the yaw about y then leaves in place. Yaw first
// would take +x to -z, where a roll about z no longer moves it.
TEST(Axes, YawPitchAndRollFollowTheLeftHandedConvention) {
  const struct {
    Vec3 Euler;
    Vec3 Forward;
    Vec3 Right;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
      // Positive yaw turns +z toward +x.
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
      // Positive pitch looks down.
      {{30, 0, 0}, {0, -0.5f, 0.8660254f}, {1, 0, 0}},
      // Roll first, then pitch, then yaw: the rolled right side is then turned by the yaw.
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Euler));
    const Quat q = EulerRotation(c.Euler);
    EXPECT_THAT(q * kForward, Near(c.Forward, 1e-6f));
    EXPECT_THAT(q * kRight, Near(c.Right, 1e-6f));
  }
}

// The cutoff lies between 0.00001, which gives zero, and 0.00002, which still gives a unit vector.
// The zero is compared exactly, so no NaN and no tiny remainder may come out of a near-zero
// length.
TEST(Axes, NormalizingATinyVectorGivesZero) {
  EXPECT_EQ(Normalized(Vec3(0.00001f, 0, 0)), Vec3(0.0f));
  EXPECT_EQ(Normalized(DVec3(0, 0.000009, 0)), DVec3(0.0));
  EXPECT_THAT(Normalized(Vec3(0.00002f, 0, 0)), Near(Vec3(1, 0, 0), 1e-6f));
  EXPECT_THAT(Normalized(Vec3(3, 0, 4)), Near(Vec3(0.6f, 0, 0.8f), 1e-6f));
}

// The numbers are compared, not the rotations, so 350 has to come back as 350 and not as -10. The
// pitches stay short of 90, where yaw and roll turn about one axis and cannot be told apart.
TEST(Axes, EulerAnglesReadBackFromAnyRotation) {
  for (const Vec3 euler : {Vec3(10, 20, 30), Vec3(350, 100, 5), Vec3(45, 270, 0)}) {
    SCOPED_TRACE(::testing::PrintToString(euler));
    EXPECT_THAT(EulerAngles(EulerRotation(euler)), Near(euler, 1e-3f));
  }
}

TEST_F(Nodes, EveryClassicHeadingReadsBackAsItWasSet) {
  Node& map = scene.CreateNode("map");
  map.SetLocalPosition({3, 0, 4});
  for (Node* rig : {&scene.CreateNode("rig"), &scene.CreateNode("rig", &map)}) {
    for (int heading = 0; heading < 512; ++heading) {
      // One step is 360 / 512 = 0.703125 degrees, which a float holds exactly, as it does each
      // multiple used here. The floor leaves no room downward: step 1 read back as 0.70312 would
      // become 0. Upward there is nearly a whole step, and the mask folds 512 back to 0.
      rig->SetEulerAngles({0.0f, heading * 0.703125f, 0.0f});
      const int read = static_cast<int>(std::floor(rig->EulerAngles().y / 0.703125f)) & 511;
      ASSERT_EQ(read, heading);
    }
  }
  Node& turned = scene.CreateNode("turned");
  turned.SetEulerAngles({0, 350, 0});
  turned.Yaw(20);
  EXPECT_EQ(turned.EulerAngles(), Vec3(0, 10, 0));
  turned.SetEulerAngles({10, 0, 0});
  // The turn is about the vertical. About the node's own up axis, tilted by the pitch of 10,
  // forward would end level along +x and the pitch would read 0.
  turned.Yaw(90);
  EXPECT_NEAR(turned.EulerAngles().y, 90.0f, 1e-4f);
  EXPECT_NEAR(turned.EulerAngles().x, 10.0f, 1e-4f);
}

TEST_F(Nodes, ScaleIsInheritedAxisByAxisAndPointsCrossBothWays) {
  Node& root = scene.CreateNode("root");
  root.SetLocalPosition({10, 0, 5});
  root.SetLocalEulerAngles({0, 90, 0});
  root.SetLocalScale({2, 1, -1});
  Node& child = scene.CreateNode("child", &root);
  child.SetLocalPosition({1, 2, 3});
  child.SetLocalScale({-1, 3, 1});
  EXPECT_EQ(child.LossyScale(), Vec3(-2, 3, -1));
  // Scaled (2, 2, -3), then turned by yaw 90: x -> -z, z -> x; then moved.
  EXPECT_THAT(child.Position(), Near(Vec3(10 - 3, 2, 5 - 2), 1e-5f));
  const Vec3 p{0.25f, -1.5f, 7.0f};
  // On the way out p scales to (-0.25, -4.5, 7), the child's offset makes it (0.75, -2.5, 10), the
  // root's scale (1.5, -2.5, -10), its yaw (-10, -2.5, -1.5) and its position (0, -2.5, 3.5). The
  // way back has to undo these steps in reverse, with the same signed scales.
  EXPECT_THAT(child.InverseTransformPoint(child.TransformPoint(p)), Near(p, 1e-5f));
  // Directions turn but keep their length; vectors scale too.
  EXPECT_THAT(child.TransformDirection({0, 0, 2}), Near(Vec3(2, 0, 0), 1e-6f));
  EXPECT_THAT(child.TransformVector({0, 0, 2}), Near(Vec3(-2, 0, 0), 1e-5f));
  EXPECT_THAT(child.InverseTransformVector(child.TransformVector(p)), Near(p, 1e-5f));
}

// Equality is exact: the results must be those of a single subtraction or addition, bit for bit.
// With coordinates such as 1000.1, a detour through a rotation or a product could already round
// differently.
TEST_F(Nodes, WithNoRotationAndUnitScaleConversionsArePlainArithmetic) {
  Node& root = scene.CreateNode("map");
  root.SetLocalPosition({1000.1f, -3.3f, 77.7f});
  Node& child = scene.CreateNode("cell", &root);
  const Vec3 world{1234.567f, 0.1f, 89.01f};
  EXPECT_EQ(root.InverseTransformPoint(world), world - root.Position());
  EXPECT_EQ(root.TransformPoint(world), world + root.Position());
  child.SetPosition(world);
  EXPECT_EQ(child.LocalPosition(), world - root.Position());
  EXPECT_EQ(child.Position(), child.LocalPosition() + root.Position());
}

TEST_F(Nodes, MovingAParentMovesTheCachedWorldPoseOfItsSubtree) {
  Node& a = scene.CreateNode("a");
  Node& b = scene.CreateNode("b", &a);
  Node& c = scene.CreateNode("c", &b);
  c.SetLocalPosition({0, 0, 1});
  // This read and those below are part of the test: each has the world pose worked out, which the
  // next move of an ancestor must make void. Without the reads in between, a stale pose could go
  // unseen.
  EXPECT_EQ(c.Position(), Vec3(0, 0, 1));
  a.SetLocalPosition({5, 0, 0});
  EXPECT_EQ(c.Position(), Vec3(5, 0, 1));
  b.SetLocalEulerAngles({0, 90, 0});
  EXPECT_THAT(c.Position(), Near(Vec3(6, 0, 0), 1e-6f));
  a.SetLocalPosition({0, 0, 0});
  EXPECT_THAT(c.Position(), Near(Vec3(1, 0, 0), 1e-6f));
}

TEST_F(Nodes, ReparentingKeepsTheWorldOrTheLocalPoseAndGoesLast) {
  Node& from = scene.CreateNode("from");
  from.SetLocalPosition({1, 0, 0});
  Node& to = scene.CreateNode("to");
  to.SetLocalPosition({0, 0, 4});
  to.SetLocalEulerAngles({0, 90, 0});
  scene.CreateNode("first", &to);
  Node& item = scene.CreateNode("item", &from);
  item.SetLocalPosition({0, 2, 0});
  // The item stays at (1, 2, 0), so its local position is worked out anew: it lies (1, 2, -4) from
  // the new parent, which with the yaw undone is (4, 2, 1).
  item.SetParent(&to, KeepPose::World);
  EXPECT_THAT(item.Position(), Near(Vec3(1, 2, 0), 1e-5f));
  EXPECT_EQ(to.FirstChild()->NextSibling(), &item);
  item.SetParent(&from, KeepPose::Local);
  EXPECT_THAT(item.Position(), Near(item.LocalPosition() + Vec3(1, 0, 0), 1e-6f));
  EXPECT_EQ(from.ChildCount(), 1u);
  EXPECT_EQ(to.ChildCount(), 1u);
}

class Lamp : public Component {};
// Not a Component, so a search for it has to cast from the component to the whole object and
// across to this base, and returns a pointer to that part.
class Light {
 public:
  virtual ~Light() = default;
};
class Torch : public Component, public Light {};
// Final kinds are told by their exact type; the lantern's component lies after its light.
class Brazier final : public Lamp {};
class Candle final : public Component {};
class Lantern final : public Light, public Component {};

TEST_F(Nodes, SearchesRunInHierarchyOrderAndMatchInterfaces) {
  Node& map = scene.CreateNode("map");
  Node& hall = scene.CreateNode("hall", &map);
  Node& niche = scene.CreateNode("niche", &hall);
  Node& cellar = scene.CreateNode("cellar", &map);
  cellar.SetActive(false);
  Node& other = scene.CreateNode("other");
  // The torches are added in the order t3, t1, t0, t2, so a search that listed them by creation
  // would fail the checks below.
  Torch& t3 = other.AddComponent<Torch>();
  Torch& t1 = niche.AddComponent<Torch>();
  Lamp& lamp = hall.AddComponent<Lamp>();
  Torch& t0 = hall.AddComponent<Torch>();
  Torch& t2 = cellar.AddComponent<Torch>();

  std::vector<Light*> lights;
  map.GetComponentsInChildren<Light>(lights);
  EXPECT_THAT(lights, ElementsAre(&t0, &t1));
  lights.clear();
  scene.FindComponents<Light>(lights, Inactive::Include);
  EXPECT_THAT(lights, ElementsAre(&t0, &t1, &t2, &t3));
  EXPECT_EQ(hall.GetComponent<Component>(), &lamp);
  EXPECT_EQ(niche.GetComponentInParent<Lamp>(), &lamp);
  // The search starts at the node itself, whose own torch counts only when inactive nodes are
  // included.
  EXPECT_EQ(cellar.GetComponentInParent<Torch>(), nullptr);
  EXPECT_EQ(cellar.GetComponentInParent<Torch>(Inactive::Include), &t2);
  EXPECT_EQ(scene.FindComponent<Lamp>(), &lamp);
  EXPECT_EQ(map.FindChild("niche"), nullptr);
  EXPECT_EQ(map.FindDescendant("niche"), &niche);
  EXPECT_TRUE(niche.IsDescendantOf(map));
  EXPECT_TRUE(niche.IsDescendantOf(niche));
  EXPECT_FALSE(map.IsDescendantOf(niche));
  EXPECT_FALSE(other.IsDescendantOf(map));
}

TEST_F(Nodes, AFinalKindIsFoundAsItselfAndAsItsBasesAlone) {
  Node& map = scene.CreateNode("map");
  Node& hall = scene.CreateNode("hall", &map);
  Node& stair = scene.CreateNode("stair", &map);
  Brazier& brazier = hall.AddComponent<Brazier>();
  Lantern& lantern = hall.AddComponent<Lantern>();
  Lamp& lamp = stair.AddComponent<Lamp>();
  Candle& candle = stair.AddComponent<Candle>();

  EXPECT_EQ(hall.GetComponent<Brazier>(), &brazier);
  // The only Lamp on this node is a Brazier. Comparing exact types is enough for a final kind, but
  // for a base like Lamp it would miss the derived component here.
  EXPECT_EQ(hall.GetComponent<Lamp>(), &brazier);
  EXPECT_EQ(hall.GetComponent<Lantern>(), &lantern);
  EXPECT_EQ(hall.GetComponent<Candle>(), nullptr);
  EXPECT_EQ(stair.GetComponent<Brazier>(), nullptr);
  EXPECT_EQ(map.GetComponentInChildren<Candle>(), &candle);
  EXPECT_EQ(stair.GetComponentInParent<Lantern>(), nullptr);
  std::vector<Lamp*> lamps;
  map.GetComponentsInChildren(lamps);
  EXPECT_THAT(lamps, ElementsAre(&brazier, &lamp));
  std::vector<Lantern*> lanterns;
  map.GetComponentsInChildren(lanterns);
  EXPECT_THAT(lanterns, ElementsAre(&lantern));
  std::vector<Light*> lights;
  map.GetComponentsInChildren(lights);
  EXPECT_THAT(lights, ElementsAre(&lantern));
}

TEST_F(Nodes, AWatchedNodeIsListedOnceForMovesAndActivityChanges) {
  const WatchChannel channel = scene.OpenWatchChannel();
  Node& parent = scene.CreateNode("parent");
  Node& watched = scene.CreateNode("watched", &parent);
  Node& quiet = scene.CreateNode("quiet", &parent);
  watched.Watch(channel);
  std::vector<Node*> changed;
  parent.SetLocalPosition({1, 0, 0});
  parent.SetLocalPosition({2, 0, 0});
  watched.SetLocalScale({2, 2, 2});
  scene.TakeChanged(channel, changed);
  EXPECT_THAT(changed, ElementsAre(&watched));
  changed.clear();
  scene.TakeChanged(channel, changed);
  EXPECT_THAT(changed, IsEmpty());

  parent.SetLocalPosition({3, 0, 0});
  scene.TakeChanged(channel, changed);
  EXPECT_THAT(changed, ElementsAre(&watched));
  changed.clear();
  quiet.SetLocalPosition({1, 1, 1});
  // Only the parent is switched, but the watched node's activity changes with it. The quiet node,
  // moved and switched as well, is not on the channel and stays out.
  parent.SetActive(false);
  scene.TakeChanged(channel, changed);
  EXPECT_THAT(changed, ElementsAre(&watched));
  changed.clear();
  parent.SetActive(true);
  // The reactivation is a change too, yet the destroyed node must drop out before the list is
  // handed over, or the taker would hold a pointer to a node that is going away.
  scene.Destroy(watched);
  scene.TakeChanged(channel, changed);
  EXPECT_THAT(changed, IsEmpty());
}

}  // namespace
}  // namespace vuldo::engine
