// QUESTION.TXT and CLASSES.DAT: the forty questions that choose a new character's class, and the table that
// turns their answers into one.

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "base/text/strings.h"
#include "encoders/character/questionnaire_writers.h"
#include "sample/sample_data.h"
#include "sample/steps.h"

namespace vuldo {
namespace {

constexpr std::string_view QuestionsFile = "questions.txt";
constexpr std::size_t QuestionCount = 40;
// The question screen shows about eight lines of 284 pixels, some 47 characters of its font.
constexpr std::size_t ScreenLineCharacters = 47;
constexpr std::size_t ScreenLines = 8;
constexpr int AnswersPerGame = 10;
constexpr int CasterClasses = 6;   // classes 0 to 5
constexpr int ThiefClasses = 6;    // classes 6 to 11
constexpr int FighterClasses = 6;  // classes 12 to 17
// The fighters from the most valiant splits down: warrior, knight, barbarian, ranger, archer, then the monk,
// who wears no armour and so takes the splits where valour leads least.
constexpr std::array<int, FighterClasses> FightersByValour = {16, 17, 15, 14, 13, 12};

// The lines that `text` takes when its words are wrapped at the screen's width.
std::size_t WrappedLines(std::string_view text) {
  std::size_t lines = 1;
  std::size_t used = 0;
  for (std::string_view word : Split(text, ' ')) {
    const std::size_t needed = used == 0 ? word.size() : used + 1 + word.size();
    if (needed > ScreenLineCharacters && used > 0) {
      ++lines;
      used = word.size();
    } else {
      used = needed;
    }
  }
  return lines;
}

std::vector<VuldoQuestionV01> ReadQuestions() {
  std::vector<VuldoQuestionV01> questions;
  for (std::string_view line : Split(SampleDataText(QuestionsFile), '\n')) {
    if (line.empty() || line.starts_with('#')) continue;
    if (line.starts_with("? ")) {
      questions.push_back({static_cast<std::int32_t>(questions.size() + 1), std::string(line.substr(2)), {}});
      continue;
    }
    RequireSampleData(!questions.empty() && line.size() > 2 && line[1] == ' ' &&
                          (line[0] == 'v' || line[0] == 'l' || line[0] == 'c'),
                      QuestionsFile,
                      fmt::format("a line that is neither a question nor an answer: {}", line));
    VuldoQuestionV01& question = questions.back();
    question.Answers.push_back(
        {static_cast<char>('a' + question.Answers.size()), line[0], std::string(line.substr(2))});
  }
  RequireSampleData(questions.size() == QuestionCount, QuestionsFile,
                    fmt::format("{} questions, not {}", questions.size(), QuestionCount));
  std::set<std::string> orders;
  for (const VuldoQuestionV01& question : questions) {
    const std::string where = fmt::format("question {}", question.OriginalNumber);
    RequireSampleData(question.Answers.size() == 3, QuestionsFile, where + " has not three answers");
    std::string order;
    std::size_t lines = WrappedLines(fmt::format("{}. {}", question.OriginalNumber, question.Prompt));
    for (const VuldoQuestionAnswerV01& answer : question.Answers) {
      order.push_back(answer.Category);
      lines += WrappedLines(fmt::format("{}) {} (5{})", answer.Label, answer.Text, answer.Category));
    }
    std::string sorted = order;
    std::sort(sorted.begin(), sorted.end());
    RequireSampleData(sorted == "clv", QuestionsFile,
                      where + " does not score valour, learning and compassion once each");
    RequireSampleData(lines <= ScreenLines, QuestionsFile, where + " does not fit its screen");
    orders.insert(order);
  }
  RequireSampleData(orders.size() >= 4, QuestionsFile, "the answers keep too few orders");
  return questions;
}

// Every way to split ten answers between valour, compassion and learning, given to a class each: fighters
// take the splits richest in valour, casters those richest in learning, thieves the rest. Classes 0 to 11
// own four splits, 12 to 17 three, so every score finds a class; all valour makes a warrior.
std::vector<VuldoQuestionnaireClassVectorV01> ClassVectors() {
  struct Split {
    int Valor, Compassion, Learning;
  };
  std::vector<Split> splits;
  for (int valor = 0; valor <= AnswersPerGame; ++valor) {
    for (int learning = 0; valor + learning <= AnswersPerGame; ++learning)
      splits.push_back({valor, AnswersPerGame - valor - learning, learning});
  }
  const auto lead = [](int own, int a, int b) { return own - std::max(a, b); };
  std::stable_sort(splits.begin(), splits.end(), [&](const Split& x, const Split& y) {
    return lead(x.Valor, x.Learning, x.Compassion) > lead(y.Valor, y.Learning, y.Compassion);
  });
  std::vector<Split> fighters(splits.begin(), splits.begin() + FighterClasses * 3);
  std::vector<Split> rest(splits.begin() + FighterClasses * 3, splits.end());
  std::stable_sort(rest.begin(), rest.end(), [&](const Split& x, const Split& y) {
    return lead(x.Learning, x.Valor, x.Compassion) > lead(y.Learning, y.Valor, y.Compassion);
  });
  std::vector<Split> casters(rest.begin(), rest.begin() + CasterClasses * 4);
  std::vector<Split> thieves(rest.begin() + CasterClasses * 4, rest.end());

  std::vector<VuldoQuestionnaireClassVectorV01> vectors;
  const auto give = [&](const std::vector<Split>& group, auto class_of, int each, bool fallback) {
    for (std::size_t i = 0; i < group.size(); ++i) {
      const int class_id = class_of(static_cast<int>(i) / each);
      vectors.push_back({class_id, group[i].Valor, group[i].Compassion, group[i].Learning, fallback});
    }
  };
  give(
      casters, [](int n) { return n; }, 4, false);
  give(
      thieves, [](int n) { return CasterClasses + n; }, 4, false);
  give(
      fighters, [](int n) { return FightersByValour[static_cast<std::size_t>(n)]; }, 3, true);
  return vectors;
}

}  // namespace

void AddQuestionnaire(SampleContext& context) {
  context.Files.Add("QUESTION.TXT", WriteQuestionText(ReadQuestions()), SampleFilePlace::Loose);
  context.Files.Add("CLASSES.DAT", WriteClassesDat(ClassVectors()), SampleFilePlace::Loose);
}

}  // namespace vuldo
