/*
 * Feeds short runs of key and pointer frames through the real input state and router into the
 * questionnaire's selection, then checks which answer index ends up highlighted. Each frame
 * applies the key step first and the pointer second. The outcome therefore turns on whether the
 * pointer has moved since the keys last stepped.
 */
#include "shell/questionnaire_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_state.h"
#include "frontend/input/input_router.h"

namespace vuldo {
namespace {

// One frame of play on a question of three answers: a key pressed (empty for none), where the pointer rests
// (none when absent) and the answer under it.
struct Step {
  std::string Key;
  std::optional<VuldoClassicPointV01> Pointer;
  // -1 means no answer lies under the pointer, which can be so while a pointer is present, as over
  // the prompt.
  std::int32_t Under = -1;
};

// Plays the frames through the router as the questionnaire does, and returns the highlighted answer.
std::int32_t Highlighted(const std::vector<Step>& steps) {
  engine::InputState input;
  InputRouter router{input};
  VuldoGameSettingsV01 settings;
  QuestionnaireSelection selection;
  std::int64_t frame = 0;
  for (const Step& step : steps) {
    input.BeginFrame();
    // The key goes down after the input's frame begins and before the router's, so the router sees
    // the press within this same frame.
    if (!step.Key.empty()) input.OnKeyDown(engine::KeyFromName(step.Key), false);
    router.BeginFrame(++frame, 1.0 / 60.0, settings, VuldoBindingContextV01::Menu);
    // Three answers bound the highlight to 0 through 2; steps past either end stay there.
    selection.Step(router.ConsumeSourceMenuNavigation(), 3);
    selection.Point(step.Pointer, step.Under);
    // Released every frame so that the same key in the next step is a new press: Down twice moves
    // from 0 to 2.
    if (!step.Key.empty()) input.OnKeyUp(engine::KeyFromName(step.Key));
  }
  return selection.Answer();
}

TEST(QuestionnaireSelectionTest, TheHighlightIsTheAnswerUnderThePointerUnlessTheKeysSteppedSince) {
  // The selection is told the answer under the pointer separately, so these coordinates matter
  // only for telling a resting pointer from a moved one. Going from x 160 to 170 within answer 2
  // counts as a move and takes the highlight back from the keys.
  const VuldoClassicPointV01 over_c{160, 150};
  const VuldoClassicPointV01 over_b{160, 140};
  const VuldoClassicPointV01 over_prompt{160, 112};
  const struct {
    const char* What;
    std::vector<Step> Steps;
    std::int32_t Expected;
  } cases[] = {
      {"a new question starts on its first answer", {{}}, 0},
      {"down twice", {{"Down"}, {"Down"}}, 2},
      {"down stops at the last answer", {{"Down"}, {"Down"}, {"Down"}}, 2},
      {"up stops at the first answer", {{"Down"}, {"Up"}, {"Up"}}, 0},
      {"W and S step as the arrows do", {{"S"}, {"S"}, {"W"}}, 1},
      {"a pointer resting on an answer as the question opens takes the highlight", {{"", over_c, 2}}, 2},
      {"a resting pointer holds it frame after frame",
       {{"", over_b, 1}, {"", over_b, 1}, {"", over_b, 1}},
       1},
      {"a pointer over the prompt leaves the first answer", {{"", over_prompt}}, 0},
      {"the keys step away from the answer under a resting pointer",
       {{"", over_c, 2}, {"Up", over_c, 2}, {"", over_c, 2}},
       1},
      {"the keys hold it while the pointer rests",
       {{"", over_prompt}, {"", over_c, 2}, {"Up", over_c, 2}, {"Up", over_c, 2}, {"", over_c, 2}},
       0},
      {"moving the pointer onto an answer takes the highlight",
       {{"Down"}, {"", over_prompt}, {"", over_c, 2}},
       2},
      {"moving within one answer takes it back from the keys",
       {{"", over_prompt}, {"", over_c, 2}, {"Up", over_c, 2}, {"", {{170, 150}}, 2}},
       2},
      {"moving off the answers keeps the highlight",
       {{"", over_prompt}, {"", over_b, 1}, {"", over_prompt}},
       1},
      {"a pointer that goes away keeps the highlight", {{"", over_prompt}, {"", over_b, 1}, {"", {}}}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Highlighted(c.Steps), c.Expected) << c.What;
}

TEST(QuestionnaireSelectionTest, TheNextQuestionTakesTheAnswerUnderTheRestingPointer) {
  // An answer clicked leaves the pointer where it was; the next question's answer under it is highlighted.
  const VuldoClassicPointV01 clicked{160, 150};
  QuestionnaireSelection selection;
  selection.Point(clicked, 2);
  // Steps from 2 to 1, so the keys hold the highlight when the question ends. After Reset the
  // pointer counts again without having moved.
  selection.Step(-1, 3);
  selection.Reset();
  selection.Point(clicked, 1);
  EXPECT_EQ(selection.Answer(), 1);
}

}  // namespace
}  // namespace vuldo
