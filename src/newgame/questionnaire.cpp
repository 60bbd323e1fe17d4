/*
 * Draws the questions of a run and turns the answers into a class. SelectQuestions advances the
 * caller's generator, so the same corpus and generator state give the same questions in the same
 * order. Score then expects one label for each of those questions, at the same position, counts
 * three categories and looks the counts up in the class table.
 */
#include "newgame/questionnaire.h"

#include <algorithm>
#include <set>

#include "base/error.h"

namespace vuldo::VuldoQuestionnaireRuntimeV01 {

std::vector<VuldoQuestionV01> SelectQuestions(const std::vector<VuldoQuestionV01>& all_questions,
                                              VuldoRpgRngV01& rng) {
  std::vector<std::int32_t> numbers;
  for (const auto& question : all_questions) numbers.push_back(question.OriginalNumber);
  std::sort(numbers.begin(), numbers.end());
  // Once sorted, the numbers must read 1, 2, 3 and so on, which catches gaps and duplicates
  // together: 1, 2, 2, 4 fails at the third place.
  bool exact = numbers.size() == OriginalQuestionCount;
  for (std::size_t i = 0; exact && i < numbers.size(); ++i)
    exact = numbers[i] == static_cast<std::int32_t>(i) + 1;
  RequireOperation(exact, "Original questionnaire selection requires the exact 40-question corpus.");

  std::vector<VuldoQuestionV01> chosen;
  std::set<std::int32_t> taken;
  while (chosen.size() < QuestionsPerRun) {
    const std::int32_t number = rng.NextBelow(OriginalQuestionCount) + 1;
    // Skipping a repeat after the draw keeps the number of draws tied to the random stream;
    // drawing from a shrinking list instead would change which questions a seed gives.
    if (!taken.insert(number).second) continue;
    // The corpus check guarantees a match, so the result is used without an end test.
    chosen.push_back(*std::find_if(all_questions.begin(), all_questions.end(),
                                   [&](const VuldoQuestionV01& q) { return q.OriginalNumber == number; }));
  }
  return chosen;
}

VuldoQuestionnaireScoreV01 Score(const std::vector<VuldoQuestionV01>& selected_questions,
                                 const std::vector<char>& selected_labels,
                                 const std::vector<VuldoQuestionnaireClassVectorV01>& class_vectors) {
  RequireOperation(selected_questions.size() == QuestionsPerRun && selected_labels.size() == QuestionsPerRun,
                   "Original questionnaire runs require exactly ten answers.");
  VuldoQuestionnaireScoreV01 score;
  for (std::size_t i = 0; i < selected_questions.size(); ++i) {
    const auto& question = selected_questions[i];
    const auto answer =
        std::find_if(question.Answers.begin(), question.Answers.end(),
                     [&](const VuldoQuestionAnswerV01& a) { return a.Label == selected_labels[i]; });
    RequireOperation(answer != question.Answers.end(), "Question {} has no selected answer.",
                     question.OriginalNumber);
    // Folds capitals to lower case, so 'V' and 'v' count alike; the label match above does not
    // fold.
    const char category =
        answer->Category >= 'A' && answer->Category <= 'Z' ? answer->Category - 'A' + 'a' : answer->Category;
    if (category == 'c')
      ++score.Compassion;
    else if (category == 'l')
      ++score.Learning;
    else if (category == 'v')
      ++score.Valor;
    else
      RequireData(false, "Questionnaire answer has an unknown score category.");
  }
  // The whole table is searched for primary rows before any fallback row, so a primary row wins
  // even when a fallback with the same counts stands earlier.
  for (const bool fallback : {false, true}) {
    for (const auto& row : class_vectors) {
      if (row.Fallback == fallback && row.Valor == score.Valor && row.Compassion == score.Compassion &&
          row.Learning == score.Learning) {
        score.ClassId = row.ClassId;
        return score;
      }
    }
  }
  RequireOperation(false, "Questionnaire score has no source-backed class mapping.");
  // Not reached, since the failed requirement above throws; it only gives the function a return on
  // every path.
  return score;
}

}  // namespace vuldo::VuldoQuestionnaireRuntimeV01
