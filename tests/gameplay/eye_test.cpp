#include "gameplay/body/eye.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "body_scene.h"
#include "engine/collision/body.h"
#include "gameplay/body/body_mover.h"
#include "population/dialogue/dialogue_bridge.h"
#include "rules/commerce/service_npc.h"
#include "scene/actors/population_fixture.h"
#include "scene/actors/population_objects.h"

namespace vuldo {
namespace {

using engine::Vec3;

class EyeTest : public testing::BodySceneTest {};

void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// Whether the view stands on the body's axis or behind it, the player's eye and the pointer's reach start
// on the axis, turned and looking up or down as the rig may be, and the pointer still meets what the view
// shows under it.
TEST_F(EyeTest, TheBodysEyeStaysOnItsAxisWhereverTheViewStands) {
  for (const float set_back : {0.0f, 0.15f}) {
    auto& rig = Rig({2.5f, 0.0f, 3.5f});
    rig.SetSourceHeading(128);
    rig.ApplyMouseLook(10.0f, -8.0f);
    engine::Camera& view = *rig.ViewCamera();
    view.GetNode().SetLocalPosition({0.0f, 0.46875f, -set_back});
    const Vec3 axis_eye = rig.GetNode().TransformPoint({0.0f, 0.46875f, 0.0f});
    const Vec3 facing = rig.GetNode().Forward();
    ExpectNear(BodyEyePoint(view), axis_eye, "eye");
    // The view itself stands behind the eye, across the body's facing.
    EXPECT_NEAR(glm::dot(axis_eye - view.GetNode().Position(), facing), set_back, 1e-5f);

    for (const engine::Vec2 screen : {engine::Vec2{160, 100}, engine::Vec2{20, 30}, engine::Vec2{300, 140}}) {
      const engine::Ray seen = view.ScreenPointToRay(screen);
      const engine::Ray pointer = PointerRay(view, screen);
      ExpectNear(engine::Normalized(pointer.Direction), engine::Normalized(seen.Direction), "direction");
      const Vec3 off_line = glm::cross(pointer.Origin - seen.Origin, engine::Normalized(seen.Direction));
      ExpectNear(off_line, {0, 0, 0}, "on the seen ray");
      if (set_back > 0.0f) {
        EXPECT_NEAR(glm::dot(pointer.Origin - axis_eye, facing), 0.0f, 1e-5f);
      }
    }
  }
}

// The view stands as far behind the body as the way behind is clear, up to its farthest, keeping its
// clearance from what stands there; hemmed in where it stands, it stays on the axis.
TEST_F(EyeTest, TheViewStandsBackAsFarAsTheWayBehindIsClear) {
  struct Case {
    float gap;  // from the body's axis back to a wall's face; 0 for none
    float set_back;
  };
  for (const Case c : {Case{0.0f, ViewSetBack::Farthest}, Case{1.0f, ViewSetBack::Farthest},
                       Case{0.25f, 0.25f - ViewSetBack::Clearance}, Case{0.03f, 0.0f}}) {
    auto& rig = Rig({2.5f, 0.0f, 3.5f});
    rig.SetSourceHeading(0);
    auto& view = rig.ViewCamera()->GetNode().AddComponent<ViewSetBack>();
    // The wall's face across the body's back, the body facing +z.
    engine::Node* wall = c.gap > 0.0f ? &Box({2.5f, 0.4f, 3.5f - c.gap - 0.5f}, {3.0f, 0.8f, 1.0f}) : nullptr;
    Frame();
    EXPECT_NEAR(view.Current(), c.set_back, 1e-3f) << c.gap;
    EXPECT_NEAR(rig.ViewCamera()->GetNode().LocalPosition().z, -view.Current(), 1e-6f) << c.gap;
    ExpectNear(BodyEyePoint(*rig.ViewCamera()), rig.GetNode().TransformPoint({0.0f, 0.46875f, 0.0f}), "eye");
    scene.Destroy(rig.GetNode());
    if (wall != nullptr) scene.Destroy(*wall);
    Frame();
  }
}

// A swimmer's body is far slimmer than the view's clearance. Swum into a wall ahead, along one beside, or
// into a corner, the view still stands all the way back rather than at the wall's face; backed into a
// wall, it stays on the axis.
TEST_F(EyeTest, ASlimBodyPressedIntoWhatStandsAheadStillStandsTheViewBack) {
  const engine::Vec3 ahead{2.5f, 0.4f, 4.0f + 0.5f};
  const engine::Vec3 beside{3.0f + 0.5f, 0.4f, 3.5f};
  const engine::Vec3 across{3.0f, 0.8f, 1.0f};
  const engine::Vec3 along{1.0f, 0.8f, 3.0f};
  struct Case {
    const char* what;
    std::int32_t heading;
    engine::Vec3 swim;
    std::vector<std::pair<engine::Vec3, engine::Vec3>> walls;
    float set_back;
  };
  const Case cases[] = {
      {"ahead", 0, {0.0f, 0.0f, 1.0f}, {{ahead, across}}, ViewSetBack::Farthest},
      {"beside", 0, {1.0f, 0.0f, 0.0f}, {{beside, along}}, ViewSetBack::Farthest},
      {"corner", 64, {1.0f, 0.0f, 1.0f}, {{ahead, across}, {beside, along}}, ViewSetBack::Farthest},
      {"behind", 256, {0.0f, 0.0f, 1.0f}, {{ahead, across}}, 0.0f},
  };
  for (const Case& c : cases) {
    auto& rig = Rig({2.5f, 0.0f, 3.5f});
    auto& body = *rig.GetNode().GetComponent<engine::Body>();
    body.SetRadius(0.015625f);
    body.SetHeight(0.03125f);
    body.SetCenter({0.0f, 0.46875f + 0.015625f, 0.0f});
    body.SetSkin(0.0078125f);
    rig.SetSourceHeading(c.heading);
    auto& view = rig.ViewCamera()->GetNode().AddComponent<ViewSetBack>();
    std::vector<engine::Node*> walls;
    for (const auto& [centre, size] : c.walls) walls.push_back(&Box(centre, size));
    for (int i = 0; i < 20; ++i) body.Move(c.swim * 0.05f);
    Frame();
    EXPECT_NEAR(view.Current(), c.set_back, 1e-3f) << c.what;
    for (const auto& [centre, size] : c.walls) {
      const engine::Vec3 gap = glm::abs(centre - rig.GetNode().Position()) - size * 0.5f;
      EXPECT_LT(std::max(gap.x, gap.z), ViewSetBack::Clearance) << c.what << ": pressed against the wall";
    }
    scene.Destroy(rig.GetNode());
    for (engine::Node* wall : walls) scene.Destroy(*wall);
    Frame();
  }
}

// Backed into a wall the view comes in at once; freed, it eases back out rather than jumping.
TEST_F(EyeTest, TheViewComesInAtOnceAndEasesBackOut) {
  auto& rig = Rig({2.5f, 0.0f, 3.5f});
  rig.SetSourceHeading(0);
  auto& view = rig.ViewCamera()->GetNode().AddComponent<ViewSetBack>();
  Frame();
  EXPECT_NEAR(view.Current(), ViewSetBack::Farthest, 1e-4f);
  engine::Node& wall = Box({2.5f, 0.4f, 3.5f - 0.2f - 0.5f}, {3.0f, 0.8f, 1.0f});
  Frame();
  const float near_wall = 0.2f - ViewSetBack::Clearance;
  EXPECT_NEAR(view.Current(), near_wall, 1e-3f) << "in at once";
  wall.SetPosition({2.5f, 0.4f, -5.0f});
  Frame(0.05);
  EXPECT_NEAR(view.Current(), near_wall + 0.05f * ViewSetBack::Easing, 1e-3f) << "eased";
  for (int i = 0; i < 10; ++i) Frame(0.05);
  EXPECT_NEAR(view.Current(), ViewSetBack::Farthest, 1e-4f) << "and no farther";
}

// Walked into, a guest at a table stops the body half a cell from his middle, so that the view, on the body's
// axis or behind it, never comes nearer his picture than that, whichever way the player turns while he is
// ahead. A keeper in his counter's opening stops it a whole cell away, half a cell before the counter, so
// that the player never stands in the opening with the counter at his sides. Head on in the open he shows
// whole.
TEST_F(EyeTest, APersonStopsTheBodyBeforeThePictureReachesTheView) {
  auto catalog = testing::CryptCatalog();
  catalog->Visuals.push_back(testing::SpriteVisual("VULDO-NPC-BARTEND", "BARTEND.DFA", 1, 1, 64, 96));
  engine::Node& map_root = scene.CreateNode("GENERATED_MAP");
  VuldoPopulationObjectFactoryV01 factory(catalog, map_root, true);
  struct Role {
    const char* Name;
    std::string_view Action;
    // How far from his middle the body stops.
    float BodyGap;
  };
  struct Approach {
    const char* Name;
    // Where the player starts across the person's line, walking straight on towards his row.
    float X;
    // The counter stands in the cells on either side of his.
    bool Counter;
    // How far the view stands from his middle, at least, once the player has stopped and looks at him.
    float ViewGap;
  };
  const Vec3 person{2.5f, 0.0f, 5.5f};
  for (const Role role :
       {Role{"INNKEEPER_OR_BARTENDER_NPC_ANCHOR", VuldoServiceNpcAuthorityV01::RuntimeAction, 1.0f},
        Role{"CITIZEN_NPC_SPAWN", VuldoCitizenDialogueBridgeV01::RuntimeAction, 0.5f}})
    for (const Approach approach : {Approach{"head on in the open", 2.5f, false, 0.8f},
                                    Approach{"at his shoulder in his counter's opening", 2.2f, true, 0.5f}}) {
      SCOPED_TRACE(std::string(role.Name) + ", " + approach.Name);
      VuldoEntityInstance entity;
      entity.StableInstanceId = std::string("inn:L000:anchor:") + role.Name;
      entity.MapId = "inn";
      entity.SourceRecordId = "BARTEND.DFA#flat:5";
      entity.SemanticRole = role.Name;
      entity.RuntimeAction = std::string(role.Action);
      engine::Node& picture = *factory.CreateEntity(entity, map_root).Object;
      picture.SetPosition({person.x, picture.LocalPosition().y, person.z});
      // The floor, and the counter.
      std::vector<engine::Node*> solids{&Box({person.x, -0.5f, person.z}, {4.0f, 1.0f, 6.0f})};
      if (approach.Counter)
        for (const float side : {-1.0f, 1.0f})
          solids.push_back(&Box({person.x + side, 0.5f, person.z}, {1.0f, 1.0f, 1.0f}));

      auto& rig = Rig({approach.X, 0.0f, 3.5f});
      rig.SetSourceHeading(0);
      auto& view = rig.ViewCamera()->GetNode().AddComponent<ViewSetBack>();
      auto& body = *rig.GetNode().GetComponent<engine::Body>();
      for (int i = 0; i < 60; ++i) {
        body.Move({0.0f, 0.0f, 0.05f});
        Frame();
      }
      const auto gap = [&](Vec3 from) {
        return glm::length(glm::vec2(person.x - from.x, person.z - from.z));
      };
      EXPECT_NEAR(gap(rig.GetNode().Position()), role.BodyGap, 0.02f) << "where the body stopped";
      if (!approach.Counter) {
        EXPECT_NEAR(view.Current(), ViewSetBack::Farthest, 1e-3f);
      }
      for (std::int32_t heading = 0; heading < 512; heading += 16) {
        rig.SetSourceHeading(heading);
        Frame();
        const Vec3 eye = rig.ViewCamera()->GetNode().Position();
        const Vec3 facing = rig.GetNode().Forward();
        // Only while his middle stands within the view's sides, some 50 degrees either way at the widest.
        const Vec3 to_person = engine::Normalized(Vec3(person.x, eye.y, person.z) - eye);
        if (glm::dot(to_person, facing) < std::cos(glm::radians(50.0f))) continue;
        EXPECT_GE(gap(eye), (heading == 0 ? approach.ViewGap : 0.5f) - 1e-3f) << "facing " << heading;
      }
      scene.Destroy(rig.GetNode());
      scene.Destroy(picture);
      for (engine::Node* box : solids) scene.Destroy(*box);
      Frame();
    }
}

// A keeper's picture turns to face the view, but what stops the body does not: pressed against him from the
// front, then turned about on the spot, the player never has him inside the body, and can step past him.
TEST_F(EyeTest, APersonStopsTheBodyAlikeWhicheverWayThePlayerLooks) {
  auto catalog = testing::CryptCatalog();
  catalog->Visuals.push_back(testing::SpriteVisual("VULDO-NPC-BARTEND", "BARTEND.DFA", 1, 1, 60, 88));
  engine::Node& map_root = scene.CreateNode("GENERATED_MAP");
  VuldoPopulationObjectFactoryV01 factory(catalog, map_root, true);
  VuldoEntityInstance keeper;
  keeper.StableInstanceId = "inn:L000:anchor:keeper";
  keeper.MapId = "inn";
  keeper.SourceRecordId = "BARTEND.DFA#flat:5";
  keeper.SemanticRole = "INNKEEPER_OR_BARTENDER_NPC_ANCHOR";
  keeper.RuntimeAction = std::string(VuldoServiceNpcAuthorityV01::RuntimeAction);
  engine::Node& picture = *factory.CreateEntity(keeper, map_root).Object;
  picture.SetPosition({2.5f, picture.LocalPosition().y, 5.5f});

  auto& rig = Rig({2.5f, 0.0f, 4.5f});
  auto& body = *rig.GetNode().GetComponent<engine::Body>();
  const VuldoPlayerDryBodyV01 dry{0.4765625f, 0.2f,  {0, 0.4765625f * 0.5f, 0},
                                  0.2335f,    0.01f, {0, 0.46875f, 0}};
  VuldoPlayerBodyMoverV01 mover(rig.GetNode(), body, dry);
  rig.SetSourceHeading(0);
  Frame();
  for (int i = 0; i < 30; ++i) body.Move({0.0f, 0.0f, 0.05f});
  const Vec3 pressed = rig.GetNode().Position();
  EXPECT_LT(pressed.z, 5.5f - body.Radius());
  for (std::int32_t heading = 0; heading < 512; heading += 32) {
    rig.SetSourceHeading(heading);
    Frame();
    EXPECT_TRUE(mover.RaisedSupportCapsuleIsClear({0, 0, 0}, false)) << heading;
    // Across his front, away from him, the step is whole.
    for (const float side : {-0.1f, 0.1f}) {
      mover.Teleport(pressed);
      body.Move({side, 0.0f, 0.0f});
      EXPECT_NEAR(rig.GetNode().Position().x, pressed.x + side, 1e-3f) << heading << " " << side;
    }
    mover.Teleport(pressed);
  }
}

}  // namespace
}  // namespace vuldo
