/*
 * Drives InterfacePass through whole scene frames with made-up input and looks at which hooks ran,
 * in what order, and what was drawn. Step hands over the frame's events and pointer and then runs
 * the frame; inside it each hook is called once for every event that reaches it and once more for
 * the repaint. Hooks write to journals or counters that the test reads after the step. What the
 * pass learns in one frame, such as depths and widget positions, takes effect in a later one, so
 * several tests begin with empty steps.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/interface/interface_pass.h"
#include "engine/interface/painter.h"
#include "interface_fixture.h"
#include "scene_fixture.h"

namespace vuldo::engine::testing {
namespace {

using ::testing::ElementsAre;

InterfaceEvent Mouse(InterfaceEventKind kind, float x, float y, int button = 0) {
  InterfaceEvent e;
  e.Kind = kind;
  e.Pointer = {x, y};
  e.Button = button;
  return e;
}

// A character of 0 is a key press that types nothing, as with Control+V below.
InterfaceEvent Key(KeyCode key, char32_t character = 0, bool control = false) {
  InterfaceEvent e;
  e.Kind = InterfaceEventKind::KeyDown;
  e.Key = key;
  e.Character = character;
  e.Control = control;
  return e;
}

// The switch has no default label, so a compiler can warn when a new kind lacks a name; the last
// return covers values outside the enum.
const char* KindName(InterfaceEventKind kind) {
  switch (kind) {
    case InterfaceEventKind::MouseDown:
      return "down";
    case InterfaceEventKind::MouseDrag:
      return "drag";
    case InterfaceEventKind::MouseUp:
      return "up";
    case InterfaceEventKind::Wheel:
      return "wheel";
    case InterfaceEventKind::KeyDown:
      return "key";
    case InterfaceEventKind::Repaint:
      return "repaint";
    case InterfaceEventKind::None:
      return "none";
  }
  return "?";
}

class InterfacePassTest : public SceneTest {
 protected:
  InterfacePass& Pass() { return scene.System<InterfacePass>(); }

  // The input has to be set before Frame, which consumes it. The pointer is given apart from the
  // events, so a click on a widget needs the same position in both. An empty list still produces a
  // repaint.
  void Step(std::vector<InterfaceEvent> events, Vec2 pointer = {0, 0}) {
    Pass().SetFrameInput({std::move(events), pointer, 1.0 / 30.0});
    Frame();
  }
};

TEST_F(InterfacePassTest, DeliversTheMouseDownFirstThenTheRestThenTheRepaint) {
  std::vector<std::string> journal;
  AddInterfaceHook(scene,
                   [&journal](InterfacePass& pass) { journal.push_back(KindName(pass.Current()->Kind)); });
  // Sent as key, drag, down, up: the press moves to the front and the other three keep their
  // order.
  Step({Key('a', 'a'), Mouse(InterfaceEventKind::MouseDrag, 5, 5), Mouse(InterfaceEventKind::MouseDown, 9, 9),
        Mouse(InterfaceEventKind::MouseUp, 9, 9)});
  EXPECT_THAT(journal, ElementsAre("down", "key", "drag", "up", "repaint"));
  // There is a current event only while hooks are running.
  EXPECT_EQ(Pass().Current(), nullptr);
}

TEST_F(InterfacePassTest, PaintsFromTheHighestDepthAndDeliversFromTheLowest) {
  std::vector<std::string> journal;
  const auto hook = [&journal](const char* tag, int depth, bool takes) {
    return [&journal, tag, depth, takes](InterfacePass& pass) {
      // The depth is set from inside the hook, when the order of the running call is already
      // settled; hence the empty step before the journal counts.
      pass.SetDepth(depth);
      journal.push_back(std::string(tag) + ":" + KindName(pass.Current()->Kind));
      // A used event goes to no further hook. The repaint is left alone, as every hook has to
      // paint.
      if (takes && !pass.IsRepaint()) pass.Current()->Used = true;
    };
  };
  AddInterfaceHook(scene, hook("map", 0, false));
  AddInterfaceHook(scene, hook("atlas", -2000, true));
  AddInterfaceHook(scene, hook("rain", 1000, false));
  Step({});  // learns the depths
  journal.clear();

  Step({Key('x'), Mouse(InterfaceEventKind::MouseDown, 1, 1)});
  // The atlas at -2000 is asked first and uses both events, so map and rain see neither. Painting
  // runs 1000, 0, -2000, which puts the atlas on top.
  EXPECT_THAT(journal,
              ElementsAre("atlas:down", "atlas:key", "rain:repaint", "map:repaint", "atlas:repaint"));
}

TEST_F(InterfacePassTest, ADepthStaysWhileItsComponentLivesAndGoesWithIt) {
  std::vector<std::string> journal;
  // Each sets its depth in its first call only, so a later order shows the depth that was kept.
  const auto hook = [&journal](const char* tag, int depth) {
    // The flag lives in the callable that the component stores, so each hook has its own.
    return [&journal, tag, depth, set = false](InterfacePass& pass) mutable {
      if (!set) pass.SetDepth(depth);
      set = true;
      if (pass.IsRepaint()) journal.push_back(tag);
    };
  };
  AddInterfaceHook(scene, hook("map", 0));
  InterfaceHook& rain = AddInterfaceHook(scene, hook("rain", 1000));
  InterfaceHook& left_node = AddInterfaceHook(scene, hook("town", 500));
  InterfaceHook& left_alone = AddInterfaceHook(scene, hook("sign", 200));
  Step({});  // learns the depths
  journal.clear();
  Step({});
  EXPECT_THAT(journal, ElementsAre("rain", "town", "sign", "map"));
  // Depth 0, set by the map, is held like the others.
  EXPECT_EQ(Pass().DepthsHeld(), 4u);

  // Disabled over a whole frame, freeing phase and all, the rain keeps its depth.
  rain.SetEnabled(false);
  // One component goes with its node and the other is destroyed alone on a node that stays; both
  // ways have to drop the depth.
  scene.Destroy(left_node.GetNode());
  scene.Destroy(left_alone);
  Step({});
  EXPECT_EQ(Pass().DepthsHeld(), 2u);
  rain.SetEnabled(true);
  journal.clear();
  Step({});
  // The rain did not set its depth again, so running before the map shows that 1000 was kept.
  EXPECT_THAT(journal, ElementsAre("rain", "map"));
}

TEST_F(InterfacePassTest, AButtonClickedWithinOneFrameFiresOnceAndHidesTheClickFromHandlers) {
  int presses = 0;
  std::vector<std::string> handled;
  AddInterfaceHook(scene, [&](InterfacePass& pass) {
    if (pass.IsRepaint()) {
      // The button reports its press during a repaint, and summing over all frames would reveal a
      // click counted twice.
      presses += pass.Paint().Button({100, 100, 80, 30}, "Go", 16.0f, kWhite) ? 1 : 0;
    } else {
      handled.push_back(KindName(pass.Current()->Kind));
    }
  });
  // The library learns where its windows lie in its first frame.
  Step({}, {140, 115});
  Step({}, {140, 115});
  EXPECT_TRUE(Pass().PointerOverWidget());
  // The point (140, 115) lies inside the button, which spans 100 to 180 across and 100 to 130
  // down.
  Step({Mouse(InterfaceEventKind::MouseDown, 140, 115), Mouse(InterfaceEventKind::MouseUp, 140, 115)},
       {140, 115});
  // Two quiet frames give the press and the release time to come through before the count is read.
  Step({}, {140, 115});
  Step({}, {140, 115});
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(handled.empty());

  // Away from the button, a click reaches the handlers.
  Step({}, {10, 10});
  EXPECT_FALSE(Pass().PointerOverWidget());
  Step({Mouse(InterfaceEventKind::MouseDown, 10, 10)}, {10, 10});
  EXPECT_THAT(handled, ElementsAre("down"));
}

TEST_F(InterfacePassTest, TextTypedAndPastedIntoAFieldCanBeReadBackAndEnterEndsIt) {
  std::string name;
  int entered = 0;
  // A fixed reader keeps the test off the system clipboard, and the ë checks that pasted text
  // survives beyond ASCII.
  Pass().SetClipboardReader([] { return std::string("ë!"); });
  std::vector<std::string> handled;
  AddInterfaceHook(scene, [&](InterfacePass& pass) {
    // The window is built in the repaint alone; other calls just note which events got past the
    // field.
    if (!pass.IsRepaint()) {
      handled.push_back(KindName(pass.Current()->Kind));
      return;
    }
    Painter& paint = pass.Paint();
    paint.BeginWindow("Set-up", {20, 20, 300, 200}, 16.0f);
    paint.WindowLabel("Where is the game's folder?");
    bool enter = false;
    paint.WindowTextField("##name", name, 0.0f, &enter);
    entered += enter;
    paint.EndWindow();
  });
  Step({}, {100, 70});
  // Find the field: it lies under the label, a line below the title.
  for (float y = 40; y < 120 && !Pass().KeyboardTaken(); y += 4) {
    // Clicks every 4 units downwards until the field takes the keyboard, so the test does not
    // depend on the exact line height.
    Step({Mouse(InterfaceEventKind::MouseDown, 100, y), Mouse(InterfaceEventKind::MouseUp, 100, y)},
         {100, y});
    Step({}, {100, y});
  }
  ASSERT_TRUE(Pass().KeyboardTaken());
  // Drops whatever the search clicks left behind, so that the later check covers the typing alone.
  handled.clear();
  Step({Key('a', 'a')});
  Step({Key('v', 0, true)});
  // Control no longer held: typing goes on.
  Step({Key('b', 'b')});
  // "a" typed, "ë!" pasted, "b" typed.
  EXPECT_EQ(name, "aë!b");
  EXPECT_TRUE(handled.empty()) << "a field with the keyboard takes the keys";
  EXPECT_EQ(entered, 0) << "typing is no Enter";
  Step({Key(13, '\r')});
  Step({});
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(name, "aë!b") << "Enter ends the editing and leaves the text";
}

TEST_F(InterfacePassTest, RunsAndDrawsNothingOutsideTheRepaintWithoutGraphics) {
  int repaints = 0;
  AddInterfaceHook(scene, [&](InterfacePass& pass) {
    // The hook asks for the button on every call, and outside the repaint the answer must be
    // false.
    EXPECT_FALSE(pass.Paint().Button({0, 0, 10, 10}, "x", 12.0f, kWhite) && !pass.IsRepaint());
    if (pass.IsRepaint()) {
      ++repaints;
      pass.Paint().FillRect({0, 0, 10, 10}, kWhite);
    }
  });
  // The key and the repaint make two calls of the hook, of which one counts.
  Step({Key('q')});
  EXPECT_EQ(repaints, 1);
  ASSERT_FALSE(Pass().LastDrawing().Batches.empty());
  // A plain fill is drawn with the shared white texture, so it goes through the same batches as
  // images.
  EXPECT_EQ(Pass().LastDrawing().Batches.back().Image, Texture::White());
}

TEST_F(InterfacePassTest, DrawsOfOneTextureInARowShareABatch) {
  auto drop = std::make_shared<Texture>(2, 2);
  AddInterfaceHook(scene, [&](InterfacePass& pass) {
    if (!pass.IsRepaint()) return;
    // Lays out 12 rows of 40 small quads. At six indices each that is 2880 in one batch; a batch
    // per quad would make 480.
    for (int i = 0; i < 480; ++i)
      pass.Paint().DrawTexture({float(i % 40) * 8, float(i / 40) * 8, 2, 6}, drop);
  });
  Step({});
  const InterfaceDrawData& data = Pass().LastDrawing();
  ASSERT_EQ(data.Batches.size(), 1u);
  EXPECT_EQ(data.Batches[0].IndexCount, 480u * 6u);
}

}  // namespace
}  // namespace vuldo::engine::testing
