// The records of the classic class questionnaire: forty questions of three answers, each answer scoring
// valor, learning or compassion, and the class rows that map the three totals to a class.
//
// Their constructors only store; the character data reader (character_data_parser.h) validates what it makes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vuldo {

struct VuldoQuestionAnswerV01 {
  // 'a', 'b' or 'c'.
  char Label = 'a';
  // 'v' (valor), 'l' (learning) or 'c' (compassion).
  char Category = 'v';
  std::string Text;

  bool operator==(const VuldoQuestionAnswerV01&) const = default;
};

struct VuldoQuestionV01 {
  // The question's number in QUESTION.TXT, 1 to 40.
  std::int32_t OriginalNumber = 0;
  std::string Prompt;
  std::vector<VuldoQuestionAnswerV01> Answers;

  bool operator==(const VuldoQuestionV01&) const = default;
};

struct VuldoQuestionnaireClassVectorV01 {
  std::int32_t ClassId = 0;
  // The three totals sum to 10.
  std::int32_t Valor = 0;
  std::int32_t Compassion = 0;
  std::int32_t Learning = 0;
  // Consulted only when no primary row matches.
  bool Fallback = false;

  bool operator==(const VuldoQuestionnaireClassVectorV01&) const = default;
};

}  // namespace vuldo
