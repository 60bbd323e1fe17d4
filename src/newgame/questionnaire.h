// The class questionnaire's two rules: which ten of the forty questions a run asks, and which class the ten
// answers give.
//
// The shell draws the questions with a generator of their own, seeded with the draft's generation seed, so
// that the creation stream stays untouched and a draft always gets the same ten questions.
#pragma once

#include <cstdint>
#include <vector>

#include "base/random/rpg_rng.h"
#include "source/maps/questionnaire.h"

namespace vuldo {

// The valor, compassion and learning answers given, and the class they map to.
struct VuldoQuestionnaireScoreV01 {
  std::int32_t Valor = 0;
  std::int32_t Compassion = 0;
  std::int32_t Learning = 0;
  std::int32_t ClassId = 0;

  bool operator==(const VuldoQuestionnaireScoreV01&) const = default;
};

namespace VuldoQuestionnaireRuntimeV01 {

inline constexpr std::int32_t OriginalQuestionCount = 40;
inline constexpr std::int32_t QuestionsPerRun = 10;

// Ten distinct questions in the order drawn, one draw below 40 each; a repeated number spends its draw. The
// corpus must be exactly the questions numbered 1 to 40.
std::vector<VuldoQuestionV01> SelectQuestions(const std::vector<VuldoQuestionV01>& all_questions,
                                              VuldoRpgRngV01& rng);

// Counts the category of each selected answer (the letter matched exactly, per position) and takes the first
// primary row with those counts, else the first fallback row.
VuldoQuestionnaireScoreV01 Score(const std::vector<VuldoQuestionV01>& selected_questions,
                                 const std::vector<char>& selected_labels,
                                 const std::vector<VuldoQuestionnaireClassVectorV01>& class_vectors);

}  // namespace VuldoQuestionnaireRuntimeV01
}  // namespace vuldo
