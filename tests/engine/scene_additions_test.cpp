// The scene's name, timed removal, the selection among buttons and text in the 3D scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/interface/button_selection.h"
#include "engine/interface/world_text.h"
#include "engine/render/renderer.h"
#include "engine/scene/timed_removal.h"
#include "scene_fixture.h"

namespace vuldo::engine {
namespace {

using testing::SceneTest;

TEST_F(SceneTest, ANamedSceneKeepsItsName) {
  EXPECT_EQ(scene.Name(), "");
  scene.SetName("index");
  EXPECT_EQ(scene.Name(), "index");
}

TEST_F(SceneTest, TimedRemovalDestroysTheNodeOnceItsActiveTimeHasPassed) {
  Node& effect = scene.CreateNode("effect");
  scene.CreateNode("child", &effect);
  DestroyAfter(effect, 1.25);
  for (int i = 0; i < 4; ++i) Frame(0.25);
  ASSERT_NE(scene.FirstRoot(), nullptr);
  // Time that passes while the node is inactive does not count.
  effect.SetActive(false);
  Frame(0.25);
  EXPECT_EQ(scene.RootCount(), 1u);
  effect.SetActive(true);
  Frame(0.2);
  EXPECT_EQ(scene.RootCount(), 1u);
  Frame(0.1);
  EXPECT_EQ(scene.RootCount(), 0u);
}

constexpr KeyCode kDown = (1 << 30) | 81;
constexpr KeyCode kUp = (1 << 30) | 82;
constexpr KeyCode kReturn = 13;

std::optional<std::size_t> Press(ButtonSelection& selection, InputState& input, KeyCode key) {
  input.BeginFrame();
  input.OnKeyDown(key, false);
  const auto submitted = selection.Update(input);
  input.OnKeyUp(key);
  return submitted;
}

TEST(ButtonSelections, ArrowsSkipWhatCannotBeChosenAndWrapAndSubmitSendsTheSelected) {
  InputState input;
  ButtonSelection selection;
  selection.SetChoosable({false, true, false, true});
  EXPECT_FALSE(Press(selection, input, kReturn).has_value());
  EXPECT_TRUE(selection.SelectFirst());
  EXPECT_EQ(selection.Selected(), 1u);
  Press(selection, input, kDown);
  EXPECT_EQ(selection.Selected(), 3u);
  Press(selection, input, kDown);
  EXPECT_EQ(selection.Selected(), 1u);
  Press(selection, input, kUp);
  EXPECT_EQ(selection.Selected(), 3u);
  EXPECT_EQ(Press(selection, input, kReturn), 3u);

  // The pad moves it too, and its lower face button submits.
  input.BeginFrame();
  input.OnControllerAdded(0);
  input.OnControllerButton(0, ControllerButton::DpadUp, true);
  selection.Update(input);
  EXPECT_EQ(selection.Selected(), 1u);
  input.BeginFrame();
  input.OnControllerButton(0, ControllerButton::South, true);
  EXPECT_EQ(selection.Update(input), 1u);

  // A button that can no longer be chosen loses the selection; with none choosable nothing is selected.
  selection.SetChoosable({true, false});
  EXPECT_FALSE(selection.Selected().has_value());
  selection.Select(1);
  EXPECT_FALSE(selection.Selected().has_value());
  selection.SetChoosable({false, false});
  EXPECT_FALSE(selection.SelectFirst());
  selection.Move(-1);
  EXPECT_FALSE(selection.Selected().has_value());
}

TEST_F(SceneTest, WorldTextCentresItsLinesOnTheNodeAtItsSize) {
  Node& node = scene.CreateNode("label");
  auto& text = node.AddComponent<WorldText>("AB\nA", Color{1, 0.5f, 0, 1}, 1.0f, 10.0f);
  ASSERT_NE(node.GetComponent<Renderer>(), nullptr);
  EXPECT_EQ(node.GetComponent<Renderer>()->GetMesh(), text.GetMesh());
  // Two triangles for each of the three glyphs.
  ASSERT_EQ(text.GetMesh()->GetSubmesh(0).Indexes.size(), 18u);
  const Bounds one = text.GetMesh()->GetBounds();
  EXPECT_NEAR(one.Center().x, 0.0f, 0.05f);
  // Two lines of one unit each: the glyphs stay inside them and fill most of them.
  EXPECT_LE(one.Max.y, 1.0f + 1e-4f);
  EXPECT_GE(one.Min.y, -1.0f - 1e-4f);
  EXPECT_GT(one.Size().y, 1.2f);
  EXPECT_EQ(one.Size().z, 0.0f);

  // A character size twice as large doubles the block; a space draws nothing.
  text.SetCharacterSize(2.0f);
  EXPECT_NEAR(text.GetMesh()->GetBounds().Size().x, one.Size().x * 2.0f, 1e-3f);
  text.SetText("A B");
  EXPECT_EQ(text.GetMesh()->GetSubmesh(0).Indexes.size(), 12u);
  EXPECT_EQ(node.GetComponent<Renderer>()->GetMesh(), text.GetMesh());
}

}  // namespace
}  // namespace vuldo::engine
