// Trigger events: once a frame, from overlaps and from the path that moves swept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/collision/body.h"
#include "engine/collision/collision_world.h"
#include "scene_fixture.h"

namespace vuldo::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Journal = std::vector<std::string>;

// Writes "tag:enter:other" and "tag:exit:other", naming the other collider's node.
class TriggerLog : public Component {
 public:
  TriggerLog(Journal& journal, std::string tag) : journal_(&journal), tag_(std::move(tag)) {}
  std::function<void(Collider&)> on_enter;

 protected:
  void OnTriggerEnter(Collider& other) override {
    journal_->push_back(tag_ + ":enter:" + other.GetNode().Name());
    if (on_enter) on_enter(other);
  }
  void OnTriggerExit(Collider& other) override {
    journal_->push_back(tag_ + ":exit:" + other.GetNode().Name());
  }

 private:
  Journal* journal_;
  std::string tag_;
};

class Triggers : public testing::SceneTest {
 protected:
  Journal journal;

  BoxCollider& Gate(std::string name, Vec3 center, Vec3 size) {
    Node& node = scene.CreateNode(std::move(name));
    node.SetPosition(center);
    auto& box = node.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(true);
    node.AddComponent<TriggerLog>(journal, node.Name());
    return box;
  }
  Body& Player(Vec3 feet) {
    Node& node = scene.CreateNode("player");
    node.SetPosition(feet);
    Body& body = node.AddComponent<Body>();
    body.SetHeight(1.0f);
    body.SetRadius(0.2f);
    body.SetCenter({0, 0.5f, 0});
    node.AddComponent<TriggerLog>(journal, "p");
    return body;
  }
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
  void Place(Body& body, Vec3 feet) {
    body.SetEnabled(false);
    body.GetNode().SetPosition(feet);
    body.SetEnabled(true);
  }
};

TEST_F(Triggers, WalkingInAndOutGivesEachEventOnceAndACrossingGivesBothInOneFrame) {
  // A transition trigger 0.25 deep.
  Gate("stairs", {0, 0.5f, 2.0f}, {1, 1, 0.25f});
  Body& body = Player({0, 0, 0});
  Frame();
  EXPECT_THAT(Take(), IsEmpty());
  for (int i = 0; i < 15; ++i) {
    body.Move({0, 0, 0.2f});
    Frame();
  }
  EXPECT_THAT(Take(),
              ElementsAre("stairs:enter:player", "p:enter:stairs", "stairs:exit:player", "p:exit:stairs"));
  std::vector<Collider*> current;
  body.CurrentTriggers(current);
  EXPECT_THAT(current, IsEmpty());

  // Crossed within one frame, in two moves: enter, then exit.
  body.Move({0, 0, -1.0f});
  body.Move({0, 0, -1.0f});
  Frame();
  EXPECT_THAT(Take(),
              ElementsAre("stairs:enter:player", "p:enter:stairs", "stairs:exit:player", "p:exit:stairs"));
}

TEST_F(Triggers, PlacingInsideEntersPlacingOutsideExitsAndATeleportWithinGivesNothing) {
  BoxCollider& gate = Gate("gate", {5, 0.5f, 5}, {1, 1, 1});
  Body& body = Player({0, 0, 0});
  Frame();
  Place(body, {5, 0, 5});
  Frame();
  EXPECT_THAT(Take(), ElementsAre("gate:enter:player", "p:enter:gate"));
  std::vector<Collider*> current;
  body.CurrentTriggers(current);
  EXPECT_THAT(current, ElementsAre(&gate));
  // Moved away and placed back in the same frame: the path is forgotten, nothing happened.
  body.Move({3, 0, 0});
  Place(body, {5.1f, 0, 5});
  Frame();
  EXPECT_THAT(Take(), IsEmpty());
  // Placed out, across nothing.
  Place(body, {0, 0, 0});
  Frame();
  EXPECT_THAT(Take(), ElementsAre("gate:exit:player", "p:exit:gate"));
}

TEST_F(Triggers, ExitsComeBeforeEntersAndATriggerThatStopsBeingLiveLeavesSilently) {
  Gate("a", {0, 0.5f, 0}, {1, 1, 1});
  BoxCollider& b = Gate("b", {3, 0.5f, 0}, {1, 1, 1});
  Body& body = Player({0, 0, 0});
  Frame();
  Take();
  Place(body, {3, 0, 0});
  Frame();
  EXPECT_THAT(Take(), ElementsAre("a:exit:player", "p:exit:a", "b:enter:player", "p:enter:b"));
  b.SetEnabled(false);
  Frame();
  b.SetEnabled(true);
  Frame();
  // It came back as a new overlap: enter, never an exit for the time it was off.
  EXPECT_THAT(Take(), ElementsAre("b:enter:player", "p:enter:b"));
}

TEST_F(Triggers, ATriggerOnTheBodysOwnNodeCountsAndHandlersMayDestroyTheTrigger) {
  Body& body = Player({0, 0, 0});
  auto& aura = body.GetNode().AddComponent<SphereCollider>();
  aura.SetRadius(0.5f);
  aura.SetCenter({0, 0.5f, 0});
  Frame();
  // The receivers are the components of the trigger's node, which here are the body's own.
  EXPECT_THAT(Take(), ElementsAre("p:enter:player", "p:enter:player"));

  BoxCollider& trap = Gate("trap", {3, 0.5f, 0}, {1, 1, 1});
  trap.GetNode().GetComponent<TriggerLog>()->on_enter = [this](Collider& other) {
    (void)other;
    scene.Destroy(*scene.FirstRoot()->NextSibling());
  };
  Place(body, {3, 0, 0});
  Frame();
  // The aura went along, so it stays entered. The trap's node went in its own handler, so the player's
  // components heard nothing of it.
  EXPECT_THAT(Take(), ElementsAre("trap:enter:player"));
}

}  // namespace
}  // namespace vuldo::engine
