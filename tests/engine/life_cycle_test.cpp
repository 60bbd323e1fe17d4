// Hooks of adding, activating, deactivating and destroying, and the frame's order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/scene/scene.h"
#include "scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Recorder;

// All recorders of a test write to one journal as "tag:Hook", so a single list shows the order
// across components and nodes.
class LifeCycle : public testing::SceneTest {
 protected:
  std::vector<std::string> journal;

  // With the default schedule a recorder gets no frame phases, just the hooks of its own life.
  Recorder& Add(Node& node, std::string tag, ComponentSchedule schedule = {}) {
    return node.AddComponent<Recorder>(journal, std::move(tag), schedule);
  }
  // Empties the journal as it returns it, so each check sees what happened since the last one.
  // Tests also call it to throw away the entries of their set-up.
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

TEST_F(LifeCycle, TreeUnderInactiveParentIsSilentUntilActivatedThenHooksRunAtOnceInHierarchyOrder) {
  Node& map = scene.CreateNode("map");
  // Switched off before anything is added below it; otherwise each Add would run its hooks at
  // once.
  map.SetActive(false);
  Node& hall = scene.CreateNode("hall", &map);
  Node& lamp = scene.CreateNode("lamp", &hall);
  Node& door = scene.CreateNode("door", &map);
  Add(hall, "h1");
  Recorder& h2 = Add(hall, "h2");
  h2.SetEnabled(false);
  Add(lamp, "l");
  Add(door, "d");
  Frame();
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_FALSE(lamp.ActiveInHierarchy());

  map.SetActive(true);
  // A disabled component is created with its node but not enabled.
  EXPECT_THAT(Take(), ElementsAre("h1:Created", "h1:Enabled", "h2:Created", "l:Created", "l:Enabled",
                                  "d:Created", "d:Enabled"));

  map.SetActive(false);
  // h2 is missing because it was never enabled.
  EXPECT_THAT(Take(), ElementsAre("h1:Disabled", "l:Disabled", "d:Disabled"));
  map.SetActive(true);
  // Created runs once in a component's life, so a second activation brings Enabled alone.
  EXPECT_THAT(Take(), ElementsAre("h1:Enabled", "l:Enabled", "d:Enabled"));

  Handle<Node> lamp_handle(lamp);
  scene.Destroy(hall);
  // Destruction goes over the subtree twice: first everything enabled is disabled, then everything
  // created gets Destroyed. h2 was created but not enabled, so it appears in the second round
  // only.
  EXPECT_THAT(Take(),
              ElementsAre("h1:Disabled", "l:Disabled", "h1:Destroyed", "h2:Destroyed", "l:Destroyed"));
  EXPECT_FALSE(lamp_handle);
  EXPECT_EQ(map.FindDescendant("lamp"), nullptr);
  EXPECT_EQ(map.ChildCount(), 1u);
}

TEST_F(LifeCycle, InactiveSelfKeepsItsSubtreeDarkWhenAnAncestorActivates) {
  Node& map = scene.CreateNode("map");
  map.SetActive(false);
  Node& closed = scene.CreateNode("closed", &map);
  closed.SetActive(false);
  Node& inside = scene.CreateNode("inside", &closed);
  Add(inside, "i");
  map.SetActive(true);
  // Activation passes down from the map but stops at a node that is itself inactive.
  EXPECT_THAT(Take(), IsEmpty());
  closed.SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("i:Created", "i:Enabled"));
}

TEST_F(LifeCycle, AddingToAnActiveNodeRunsCreatedAndEnabledInsideTheCall) {
  Node& node = scene.CreateNode("node");
  Recorder& r = Add(node, "r");
  EXPECT_THAT(Take(), ElementsAre("r:Created", "r:Enabled"));
  r.SetEnabled(false);
  // Setting the state it already has runs no hook.
  r.SetEnabled(false);
  r.SetEnabled(true);
  EXPECT_THAT(Take(), ElementsAre("r:Disabled", "r:Enabled"));
  scene.Destroy(r);
  // The first call detached the component, but its memory stays until a frame frees it, so the
  // reference can still be passed. The second call does nothing.
  scene.Destroy(r);
  EXPECT_THAT(Take(), ElementsAre("r:Disabled", "r:Destroyed"));
  EXPECT_THAT(node.Components(), IsEmpty());
}

TEST_F(LifeCycle, DestroyingInsideOwnUpdateDetachesAtOnceAndFreesAtTheEndOfTheFrame) {
  Node& actor = scene.CreateNode("actor");
  Node& other = scene.CreateNode("other");
  bool freed = false;
  Recorder& self = Add(actor, "a", {.Update = UpdateBand::Bodies});
  // Same band and a higher serial number, so its update would come right after a's. It is
  // destroyed before its turn and gets none.
  Add(actor, "a2", {.Update = UpdateBand::Bodies});
  self.freed = &freed;
  Handle<Recorder> handle(self);
  // The handle and the flag are captured by reference so that the hook can look at them in the
  // middle of the destruction.
  self.update = [&](Recorder& r) {
    r.GetScene().Destroy(r.GetNode());
    // Searches in the same frame miss it, but its memory is still there.
    EXPECT_EQ(r.GetScene().FirstRoot(), &other);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(freed);
  };
  Add(other, "o", {.Update = UpdateBand::Rest});
  Take();
  Frame();
  // The hooks run inside the Destroy call, before the frame goes on to o; only the freeing waits
  // for the frame's end.
  EXPECT_THAT(Take(), ElementsAre("a:Update", "a:Disabled", "a2:Disabled", "a:Destroyed", "a2:Destroyed",
                                  "o:Update"));
  EXPECT_TRUE(freed);
  EXPECT_EQ(scene.Stats().Nodes, 1u);
}

TEST_F(LifeCycle, ANodeThatWasNeverActiveGetsNoHookButIsStillFreed) {
  Node& holder = scene.CreateNode("holder");
  holder.SetActive(false);
  Node& prop = scene.CreateNode("prop", &holder);
  bool freed = false;
  Add(prop, "p").freed = &freed;
  scene.Destroy(holder);
  Frame();
  // Destroyed is the counterpart of Created, so a component that never got the one does not get
  // the other.
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_TRUE(freed);
}

// Writes its tag to a list when it is freed, after waiting a while if told to.
class FreedInOrder : public Component {
 public:
  // Keeps a pointer to the list, which has to outlive the component. Where the list is local to a
  // test, everything must be freed before the test returns.
  FreedInOrder(std::vector<std::string>& freed, std::string tag, std::chrono::microseconds wait = {})
      : freed_(&freed), tag_(std::move(tag)), wait_(wait) {}
  ~FreedInOrder() override {
    std::this_thread::sleep_for(wait_);
    freed_->push_back(tag_);
  }

 private:
  std::vector<std::string>* freed_;
  std::string tag_;
  std::chrono::microseconds wait_;
};

TEST_F(LifeCycle, ADestroyedTreeIsFreedChildrenLastFirstBeforeTheComponentsOfTheirNode) {
  std::vector<std::string> freed;
  Node& map = scene.CreateNode("map");
  Node& hall = scene.CreateNode("hall", &map);
  map.AddComponent<FreedInOrder>(freed, "map");
  hall.AddComponent<FreedInOrder>(freed, "hall");
  scene.CreateNode("lamp", &hall).AddComponent<FreedInOrder>(freed, "lamp");
  scene.CreateNode("chest", &hall).AddComponent<FreedInOrder>(freed, "chest");
  scene.CreateNode("door", &map).AddComponent<FreedInOrder>(freed, "door");
  scene.Destroy(map);
  EXPECT_TRUE(scene.FreeingPending());
  Frame();
  // The last child goes first: door, then hall's subtree as chest and lamp before hall's own
  // component. The map's component comes last although it was added first.
  EXPECT_THAT(freed, ElementsAre("door", "chest", "lamp", "hall", "map"));
  EXPECT_FALSE(scene.FreeingPending());
}

TEST_F(LifeCycle, ALargeDestroyedTreeIsFreedOverTheNextFramesAndWithTheScene) {
  // Each node takes 50 µs to free: 255 of them are more than a frame's budget of freeing.
  std::vector<std::string> freed;
  const auto build = [&freed](Scene& into) {
    Node& map = into.CreateNode("map");
    for (int i = 0; i < 255; ++i)
      into.CreateNode("prop", &map).AddComponent<FreedInOrder>(freed, "prop", std::chrono::microseconds(50));
    return &map;
  };
  // build returns the map's address, and Destroy detaches the whole tree at once; what is spread
  // over frames is the freeing.
  scene.Destroy(*build(scene));
  Frame();
  // At least 64 are freed in a frame even when the time budget runs out sooner, so freeing makes
  // progress on a slow machine too.
  EXPECT_GE(freed.size(), 64u);
  EXPECT_LT(freed.size(), 255u);
  EXPECT_TRUE(scene.FreeingPending());
  // The limit is ample: at the minimum rate the first frame frees 64 and three more reach 64 + 3 *
  // 64 = 256, past the 255 needed.
  for (int frame = 0; frame < 4 && scene.FreeingPending(); ++frame) {
    const std::size_t before = freed.size();
    Frame();
    // The cap matters in the last round: from 192, another 64 would be 256, but 255 is all there
    // is.
    EXPECT_GE(freed.size(), std::min<std::size_t>(255, before + 64));
  }
  EXPECT_EQ(freed.size(), 255u);
  EXPECT_FALSE(scene.FreeingPending());

  // What is still waiting when the scene goes is freed with it.
  freed.clear();
  {
    // Borrows the fixture's clock and error list, and is destroyed at the end of the block. The
    // list of freed tags is declared outside the block, so the destructors can still write to it.
    Scene other(SceneSetup{&clock, {640, 400}, [this](const HookError& e) { errors.push_back(e); }});
    other.Destroy(*build(other));
    other.RunFrame();
    EXPECT_TRUE(other.FreeingPending());
  }
  EXPECT_EQ(freed.size(), 255u);
}

TEST_F(LifeCycle, AnErrorInAHookReachesTheSinkAndTheOthersStillRun) {
  Node& a = scene.CreateNode("a");
  Node& b = scene.CreateNode("b");
  Recorder& failing = Add(a, "a", {.Update = UpdateBand::Rest});
  // Throws an InvalidData error whose message has the 7 formatted in.
  failing.update = [](Recorder&) { RequireData(false, "DOOR_TABLE_BROKEN:{}", 7); };
  failing.disabled = [](Recorder&) { throw std::runtime_error("lamp"); };
  Add(b, "b", {.Update = UpdateBand::Rest});
  Take();
  Frame();
  EXPECT_THAT(Take(), ElementsAre("a:Update", "b:Update"));
  // The exception from the disabled hook goes to the sink and does not come out of SetActive.
  EXPECT_NO_THROW(a.SetActive(false));
  // Taken now, so that the error provoked next does not mix with these two.
  const auto reported = TakeErrors();
  // Running a frame from inside a hook is refused with an error, which takes the same way to the
  // sink as any other failure in a hook.
  failing.enabled = [this](Recorder&) { scene.RunFrame(); };
  a.SetActive(true);
  EXPECT_EQ(TakeErrors().back().Message, "SCENE_FRAME_INSIDE_HOOK");
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0].Kind, ErrorKind::InvalidData);
  EXPECT_EQ(reported[0].Message, "DOOR_TABLE_BROKEN:7");
  // Where names the hook and the node it ran on.
  EXPECT_EQ(reported[0].Where, "OnUpdate on 'a'");
  EXPECT_EQ(reported[1].Message, "lamp");
  EXPECT_EQ(reported[1].Where, "OnDisabled on 'a'");
}

TEST_F(LifeCycle, FrameRunsPhasesInOrderAndBandsBeforeSerialNumbers) {
  Node& node = scene.CreateNode("node");
  // Made in reverse band order, so that serial order alone would run them backwards.
  Add(node, "rest", {.Update = UpdateBand::Rest, .AfterUpdate = AfterUpdateBand::Culling});
  Add(node, "body", {.Update = UpdateBand::Bodies, .AfterUpdate = AfterUpdateBand::Followers});
  Add(node, "driver",
      {.FirstUpdate = true,
       .Update = UpdateBand::Driver,
       .AfterUpdate = AfterUpdateBand::Camera,
       .InterfacePass = true});
  // Asks for no phase, so neither frame lists it.
  Add(node, "none");
  Take();
  Frame();
  EXPECT_THAT(Take(),
              ElementsAre("driver:FirstUpdate", "driver:Update", "body:Update", "rest:Update",
                          "driver:AfterUpdate", "body:AfterUpdate", "rest:AfterUpdate", "driver:Interface"));
  Frame();
  // The same order without FirstUpdate, which runs once for a component.
  EXPECT_THAT(Take(), ElementsAre("driver:Update", "body:Update", "rest:Update", "driver:AfterUpdate",
                                  "body:AfterUpdate", "rest:AfterUpdate", "driver:Interface"));
}

TEST_F(LifeCycle, AComponentThatBecomesLiveDuringAPhaseWaitsForThatPhasesNextTurn) {
  Node& node = scene.CreateNode("node");
  Recorder& late = Add(node, "late", Recorder::Everything(UpdateBand::Rest));
  // Disabled after Add, so it has already been created and enabled once; Take below drops those
  // entries.
  late.SetEnabled(false);
  Recorder& early = Add(node, "early", {.Update = UpdateBand::Driver});
  // early runs in the Driver band, before Rest is reached. late is therefore live before its own
  // band's turn, yet still has to wait, because the update phase had already begun.
  early.update = [&late](Recorder&) { late.SetEnabled(true); };
  Take();
  Frame();
  // It missed this frame's first updates and updates; its first update comes before any other hook of its
  // own.
  EXPECT_THAT(Take(), ElementsAre("early:Update", "late:Enabled"));
  // Removes the callable, so that the second frame shows late running without help.
  early.update = {};
  Frame();
  EXPECT_THAT(Take(), ElementsAre("late:FirstUpdate", "early:Update", "late:Update", "late:AfterUpdate",
                                  "late:Interface"));
}

TEST_F(LifeCycle, ActivationFromInsideAHookSeesTheFinalTree) {
  Node& old_map = scene.CreateNode("old");
  Node& new_map = scene.CreateNode("new");
  new_map.SetActive(false);
  Recorder& old_light = Add(old_map, "old-light");
  Add(new_map, "new-light");
  Recorder& loader = Add(scene.CreateNode("loader"), "loader", {.Update = UpdateBand::Driver});
  // The loader swaps the maps in the middle of an update, and each SetActive runs its hooks before
  // it returns.
  loader.update = [&](Recorder&) {
    old_map.SetActive(false);
    new_map.SetActive(true);
  };
  // Runs inside the first SetActive call, so the new map must still be off.
  old_light.disabled = [&](Recorder&) { EXPECT_FALSE(new_map.ActiveInHierarchy()); };
  Take();
  Frame();
  // Old goes completely before new arrives, all within the loader's update and not put off to the
  // frame's end.
  EXPECT_THAT(Take(),
              ElementsAre("loader:Update", "old-light:Disabled", "new-light:Created", "new-light:Enabled"));
}

TEST_F(LifeCycle, FocusAndPauseReachOnlyLiveComponentsThatAskedForThem) {
  Node& node = scene.CreateNode("node");
  Add(node, "asked", {.Application = true});
  Add(node, "not");
  // Asked for the calls but is disabled, so it hears of neither.
  Add(node, "off", {.Application = true}).SetEnabled(false);
  Take();
  // Losing focus is journalled as Blur, and neither call needs a running frame.
  scene.SetFocus(false);
  scene.SetPaused(true);
  EXPECT_THAT(Take(), ElementsAre("asked:Blur", "asked:Pause"));
}

TEST_F(LifeCycle, ReparentingUnderAnInactiveParentDisablesAtOnce) {
  Node& shelf = scene.CreateNode("shelf");
  shelf.SetActive(false);
  Node& item = scene.CreateNode("item");
  Add(item, "i");
  Take();
  item.SetParent(&shelf);
  EXPECT_THAT(Take(), ElementsAre("i:Disabled"));
  // Without a parent the node is a root again, and its component is enabled without being created
  // a second time.
  item.SetParent(nullptr);
  EXPECT_THAT(Take(), ElementsAre("i:Enabled"));
  // A node counts as part of its own subtree, so it cannot be its own parent.
  EXPECT_VULDO_ERROR(shelf.SetParent(&shelf), ErrorKind::Argument, "NODE_PARENT_INSIDE_OWN_SUBTREE");
}

TEST_F(LifeCycle, CopyDuplicatesTheTreeAndRunsItsHooksOnceBuilt) {
  Node& original = scene.CreateNode("crate");
  original.SetLocalPosition({1.0f, 2.0f, 3.0f});
  Node& lid = scene.CreateNode("lid", &original);
  lid.SetActive(false);
  Add(original, "c");
  Add(lid, "lid");
  // This type takes no part in copying: the original carries two components and the copy ends up
  // with one.
  struct Plain : Component {};
  original.AddComponent<Plain>();
  Take();
  // The copy is placed under the very node being copied, so the copying must not run into its own
  // result.
  Node& copy = scene.Copy(original, &original);
  // A copied recorder adds a prime to its tag. The copied lid is silent because its node is
  // inactive like the original's.
  EXPECT_THAT(Take(), ElementsAre("c':Created", "c':Enabled"));
  EXPECT_EQ(copy.Parent(), &original);
  EXPECT_EQ(copy.LocalPosition(), original.LocalPosition());
  EXPECT_EQ(copy.Components().size(), 1u);
  ASSERT_NE(copy.FindChild("lid"), nullptr);
  EXPECT_FALSE(copy.FindChild("lid")->ActiveSelf());
  EXPECT_NE(copy.Serial(), original.Serial());
  // The lid and the copy; the copy's own lid belongs to the copy.
  EXPECT_EQ(original.ChildCount(), 2u);
}

TEST_F(LifeCycle, HandlesStayGoodThroughTheDestructionsHooksAndAllEmptyAfterThem) {
  Node& map = scene.CreateNode("map");
  Node& room = scene.CreateNode("room", &map);
  Recorder& first = Add(map, "first");
  Recorder& later = Add(room, "later");
  const Handle<Node> room_handle(room);
  // Declared outside the hooks so that they can be checked after Destroy has returned.
  Handle<Recorder> made_by_hook;
  Handle<Node> node_made_by_hook;
  bool seen_in_hook = false;
  first.destroyed = [&](Recorder&) {
    // The other objects of the subtree are still reachable while the hooks run; handles made now, to a
    // component whose own hook is still to come and to a node on its way out, empty with the rest.
    seen_in_hook = room_handle.Get() == &room;
    made_by_hook = Handle<Recorder>(later);
    node_made_by_hook = Handle<Node>(room);
  };
  // Inside its own Destroyed hook the component can still be reached through a handle.
  later.destroyed = [&](Recorder&) { EXPECT_EQ(made_by_hook.Get(), &later); };
  Take();
  scene.Destroy(map);
  EXPECT_THAT(Take(), ElementsAre("first:Disabled", "later:Disabled", "first:Destroyed", "later:Destroyed"));
  EXPECT_TRUE(seen_in_hook);
  EXPECT_FALSE(room_handle);
  EXPECT_FALSE(made_by_hook);
  EXPECT_FALSE(node_made_by_hook);
  Frame();
}

TEST_F(LifeCycle, SerialsAreNeverReusedAndHandlesEmptyOnDestruction) {
  Node& a = scene.CreateNode("a");
  Recorder& r = Add(a, "r");
  // A handle to a derived type converts to one of its base and keeps the serial.
  const Handle<Component> as_component = Handle<Recorder>(r);
  // Copied out because the node and the component are freed before the comparison.
  const std::uint64_t a_serial = a.Serial();
  const std::uint64_t r_serial = r.Serial();
  EXPECT_EQ(as_component.Serial(), r_serial);
  scene.Destroy(a);
  Frame();
  Node& b = scene.CreateNode("b");
  // Nodes and components draw from one rising count: a, then r, then b, even though the first two
  // are gone by now.
  EXPECT_GT(b.Serial(), r_serial);
  EXPECT_GT(r_serial, a_serial);
  // An emptied handle still tells which object it pointed to.
  EXPECT_EQ(as_component.Serial(), r_serial);
  EXPECT_FALSE(as_component);
  EXPECT_EQ(as_component.Get(), nullptr);
  Take();
}

}  // namespace
}  // namespace vuldo::engine
