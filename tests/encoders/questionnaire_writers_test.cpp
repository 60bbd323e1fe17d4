/*
 * Writes the questionnaire text and the class table and has VuldoOriginalCharacterDataParserV01
 * read both back, so writer and parser must agree. FortyQuestions and ClassRows supply the valid
 * input. Refusals are provoked with single bad questions and with altered copies of the class
 * rows.
 */
#include "encoders/character/questionnaire_writers.h"

#include <gtest/gtest.h>

#include "source/maps/character_data_parser.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

// The answers cover a double space inside the text, which must survive, and an empty text, which
// is written as "c) (5c)" with a single space.
std::vector<VuldoQuestionV01> FortyQuestions() {
  std::vector<VuldoQuestionV01> questions;
  for (int n = 1; n <= 40; ++n) {
    questions.push_back({n,
                         "What do you do at crossing " + std::to_string(n) + "?",
                         {{'a', 'v', "Charge  ahead"}, {'b', 'l', "Read the signpost"}, {'c', 'c', ""}}});
  }
  return questions;
}

std::vector<VuldoQuestionnaireClassVectorV01> ClassRows() {
  std::vector<VuldoQuestionnaireClassVectorV01> rows;
  // Four neighbouring primary rows share a class, and three fallback rows do in the next loop,
  // because the file stores one class byte per group.
  for (int j = 0; j < 48; ++j) rows.push_back({j / 4, j % 11, 10 - j % 11, 0, false});
  for (int m = 0; m < 18; ++m) rows.push_back({20 + m / 3, 4, 3, 3, true});
  return rows;
}

TEST(QuestionnaireWriters, QuestionsReadBackAsWritten) {
  const auto questions = FortyQuestions();
  const std::vector<std::uint8_t> bytes = WriteQuestionText(questions);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.substr(0, text.find("\r\n\r\n") + 4),
            "1. What do you do at crossing 1?\r\na) Charge  ahead (5v)\r\nb) Read the signpost (5l)\r\nc) "
            "(5c)\r\n\r\n");
  EXPECT_EQ(VuldoOriginalCharacterDataParserV01::ParseQuestionBytes(bytes), questions);
}

TEST(QuestionnaireWriters, RefusesTextTheFileCannotHold) {
  // Text that looks like an answer marker is refused even with spaces and a capital letter in it.
  // The number at the end of each message is the question's number.
  const struct {
    std::string Prompt;
    VuldoQuestionAnswerV01 Answer;
    std::string Message;
  } cases[] = {
      {"Two\nlines", {'a', 'v', "x"}, "QUESTION_TEXT_INVALID:1"},
      {" Padded", {'a', 'v', "x"}, "QUESTION_TEXT_INVALID:1"},
      {"Fine", {'a', 'v', "Hidden ( 5L ) marker"}, "QUESTION_TEXT_INVALID:1"},
      {"Fine", {'d', 'v', "x"}, "QUESTION_ANSWER_INVALID:1"},
      {"Fine", {'a', 'x', "x"}, "QUESTION_ANSWER_INVALID:1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Prompt);
    const std::vector<VuldoQuestionV01> questions = {{1, c.Prompt, {c.Answer}}};
    EXPECT_VULDO_ERROR(WriteQuestionText(questions), ErrorKind::Argument, c.Message);
  }
}

TEST(QuestionnaireWriters, ClassRowsReadBackAsWritten) {
  const auto rows = ClassRows();
  const std::vector<std::uint8_t> bytes = WriteClassesDat(rows);
  // 18 class bytes (48 / 4 + 18 / 3) and 66 rows of three value bytes: 18 + 198 = 216.
  ASSERT_EQ(bytes.size(), 216u);
  EXPECT_EQ(bytes[11], 11);         // packed entry 11: class of primary rows 44 to 47
  EXPECT_EQ(bytes[17], 25);         // packed entry 17: class of fallback rows 15 to 17
  EXPECT_EQ(bytes[18 + 3 * 5], 5);  // valor of primary row 5
  EXPECT_EQ(VuldoOriginalCharacterDataParserV01::ParseClassVectorBytes(bytes), rows);

  auto mixed = rows;
  // Rows 0 to 3 share one class byte, so row 1 cannot have a class of its own.
  mixed[1].ClassId = 7;
  EXPECT_VULDO_ERROR(WriteClassesDat(mixed), ErrorKind::Argument, "CLASS_VECTORS_CLASS_INVALID");
  mixed = rows;
  mixed[3].Learning = 256;
  EXPECT_VULDO_ERROR(WriteClassesDat(mixed), ErrorKind::Argument, "CLASS_VECTORS_VALUE_INVALID");
  // Row 3 still holds 256 here, so the count has to be checked before the values.
  mixed.pop_back();
  EXPECT_VULDO_ERROR(WriteClassesDat(mixed), ErrorKind::Argument, "CLASS_VECTORS_COUNT_INVALID");
}

}  // namespace
}  // namespace vuldo
