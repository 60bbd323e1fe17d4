/*
 * Checks the parser for the two character-creation files: a text of forty questions with three
 * marked answers each, and a table of 216 bytes with class scores. Helpers build a valid input of
 * each kind, and the tests change one part of it at a time to reach a particular error. Most tests
 * pass bytes straight to the parser; the last one goes through files on disk.
 */
#include "source/maps/character_data_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "base/files/files.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Parser = VuldoOriginalCharacterDataParserV01;
using ::testing::ElementsAre;

// The iterator pair selects the vector's range constructor, and each char is converted to an
// unsigned byte, so 0xFF stays 0xFF.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Forty well-formed questions, with `replace` put in place of question `number`'s text.
std::string Corpus(int number = 0, std::string_view replace = "") {
  std::string text;
  for (int i = 1; i <= 40; ++i) {
    // The default number 0 matches no question, which gives the plain corpus. With an empty
    // replacement the question is dropped, so Corpus(40) holds 39.
    if (i == number) {
      text += replace;
      continue;
    }
    text += std::to_string(i) + ". Question " + std::to_string(i) + "?\r\n";
    text += "a) Fight (5v)\r\nb) Read (5l)\r\nc) Help (5c)\r\n";
  }
  return text;
}

// Text before the first number joins the prompt of question 1, and continuation lines are trimmed
// and joined with one space. Answer letters and markers are read in either case, with or without
// blanks around them.
TEST(VuldoOriginalCharacterDataParser, ReadsFortyQuestionsWithTheirMarkers) {
  const std::string first =
      "Before the first question\n"
      "1. You meet a stranger\n"
      "   on the road.\n"
      "a) Attack\n"
      "at once (5v)\n"
      "B) Talk ( 5L ) to him (5c)\n"
      "c)Walk past(5C)\n";
  const std::vector<VuldoQuestionV01> questions = Parser::ParseQuestionBytes(Bytes(Corpus(1, first)));
  ASSERT_EQ(questions.size(), 40u);
  EXPECT_EQ(questions[0].OriginalNumber, 1);
  EXPECT_EQ(questions[0].Prompt, "Before the first question You meet a stranger on the road.");
  // Answer b has two markers. The first decides its category, l, but both are cut out of the text,
  // and the blanks on either side of the first remain, hence the double space in "Talk  to him".
  EXPECT_THAT(questions[0].Answers, ElementsAre(VuldoQuestionAnswerV01{'a', 'v', "Attack at once"},
                                                VuldoQuestionAnswerV01{'b', 'l', "Talk  to him"},
                                                VuldoQuestionAnswerV01{'c', 'c', "Walk past"}));
  EXPECT_EQ(questions[39].OriginalNumber, 40);
  EXPECT_EQ(questions[39].Prompt, "Question 40?");
}

// The valid pair C3 A9 passes through, while the lone byte 0xFF becomes the replacement character
// U+FFFD, written EF BF BD. Bad UTF-8 is therefore not an error.
TEST(VuldoOriginalCharacterDataParser, ReadsUtf16WithItsMarkAndUtf8Replacements) {
  const std::string corpus = Corpus(2, "2. Caf\xC3\xA9 \xFF?\na) x (5v)\nb) y (5l)\nc) z (5c)\n");
  EXPECT_EQ(Parser::ParseQuestionBytes(Bytes(corpus))[1].Prompt, "Caf\xC3\xA9 \xEF\xBF\xBD?");

  // FF FE is the byte order mark for little-endian UTF-16, so each ASCII character is followed by
  // a zero byte. Indexes 4 and 1 pick question 5, answer b.
  std::vector<std::uint8_t> utf16 = {0xFF, 0xFE};
  for (const char c : Corpus()) utf16.insert(utf16.end(), {static_cast<std::uint8_t>(c), 0});
  EXPECT_EQ(Parser::ParseQuestionBytes(utf16)[4].Answers[1].Text, "Read");
}

TEST(VuldoOriginalCharacterDataParser, RefusesQuestionsOfAnotherShape) {
  const std::string missing_marker = "3. Q\na) x (5v)\nb) y (v)\nc) z (5c)\n";
  const std::string wrong_order = "3. Q\nb) x (5v)\na) y (5l)\nc) z (5c)\n";
  const std::string same_category = "3. Q\na) x (5v)\nb) y (5v)\nc) z (5c)\n";
  const std::string two_answers = "3. Q\na) x (5v)\nb) y (5l)\n";
  std::string forty_one = Corpus() + "41. More?\na) x (5v)\nb) y (5l)\nc) z (5c)\n";
  // Puts a copy of question 4 in place of question 3. There are still forty questions, each well
  // formed, so only the check of the number sequence (1, 2, 4, 4, 5) can refuse them.
  std::string swapped =
      Corpus(3, Corpus().substr(Corpus().find("4. "), Corpus().find("5. ") - Corpus().find("4. ")));
  const struct {
    std::string Text;
    std::string Message;
  } cases[] = {
      {Corpus(3, missing_marker), "Question 3, answer b has no 5v/5l/5c marker."},
      {Corpus(3, wrong_order), "Question 3 does not contain one a/b/c and one v/l/c answer."},
      {Corpus(3, same_category), "Question 3 does not contain one a/b/c and one v/l/c answer."},
      {Corpus(3, two_answers), "Question 3 does not contain one a/b/c and one v/l/c answer."},
      {Corpus(40), "QUESTION.TXT did not produce the exact ordered 40-question corpus."},
      {forty_one, "QUESTION.TXT did not produce the exact ordered 40-question corpus."},
      {swapped, "QUESTION.TXT did not produce the exact ordered 40-question corpus."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_VULDO_ERROR(Parser::ParseQuestionBytes(Bytes(c.Text)), ErrorKind::InvalidData, c.Message);
  }
  // The number is larger than a 32-bit integer can hold (2147483647), and it fails as an overflow
  // before the corpus is judged. The message is left open.
  EXPECT_VULDO_ERROR(Parser::ParseQuestionBytes(Bytes("99999999999. Q\n")), ErrorKind::Overflow,
                     ::testing::_);
}

// Eighteen packed class bytes and 66 vectors of three scores make 18 + 198 = 216 bytes. Class
// numbers 1 to 18 fit in the low five bits; every second byte also has bit 0x20 set, which the
// parser must ignore. Each vector adds up to 10.
std::vector<std::uint8_t> ClassTable() {
  std::vector<std::uint8_t> table;
  for (int i = 0; i < 18; ++i) table.push_back(static_cast<std::uint8_t>(i + 1 + (i % 2) * 0x20));
  for (int v = 0; v < 66; ++v) table.insert(table.end(), {4, 3, 3});
  return table;
}

// The first 48 vectors belong to the first twelve packed entries, four to each: vector 5 goes to
// entry 5 / 4 = 1, class 2, and vector 47 to entry 11, class 12. The last 18 go one to each entry
// and carry the flag true, so vector 48 starts again at entry 12, class 13. The changed scores 10,
// 0, 0 keep the sum of 10.
TEST(VuldoOriginalCharacterDataParser, ReadsTheClassVectors) {
  std::vector<std::uint8_t> table = ClassTable();
  table[18 + 3 * 5] = 10;  // primary vector 5, of packed entry 1
  table[18 + 3 * 5 + 1] = 0;
  table[18 + 3 * 5 + 2] = 0;
  const std::vector<VuldoQuestionnaireClassVectorV01> vectors = Parser::ParseClassVectorBytes(table);
  ASSERT_EQ(vectors.size(), 66u);
  EXPECT_EQ(vectors[0], (VuldoQuestionnaireClassVectorV01{1, 4, 3, 3, false}));
  EXPECT_EQ(vectors[5], (VuldoQuestionnaireClassVectorV01{2, 10, 0, 0, false}));
  EXPECT_EQ(vectors[47], (VuldoQuestionnaireClassVectorV01{12, 4, 3, 3, false}));
  EXPECT_EQ(vectors[48], (VuldoQuestionnaireClassVectorV01{13, 4, 3, 3, true}));
  EXPECT_EQ(vectors[65], (VuldoQuestionnaireClassVectorV01{18, 4, 3, 3, true}));
}

TEST(VuldoOriginalCharacterDataParser, RefusesClassTablesOfAnotherShape) {
  std::vector<std::uint8_t> repeated = ClassTable();
  // Gives 0x41, whose low five bits are 1 again, so class 1 appears twice and class 2 is missing.
  repeated[1] = repeated[0] | 0x40;
  std::vector<std::uint8_t> heavy = ClassTable();
  // Byte 200 is the third score of vector 60, since 18 + 3 * 60 + 2 = 200. Raising it from 3 to 4
  // makes that vector add up to 11.
  heavy[200] = 4;
  heavy[201] = 4;
  const struct {
    std::vector<std::uint8_t> Bytes;
    const char* Message;
  } cases[] = {
      {std::vector<std::uint8_t>(215, 0), "CLASSES.DAT must be exactly 216 bytes."},
      {std::vector<std::uint8_t>(217, 0), "CLASSES.DAT must be exactly 216 bytes."},
      {repeated, "CLASSES.DAT packed result list does not cover 18 unique classes."},
      {heavy, "CLASSES.DAT score-vector layout is inconsistent."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_VULDO_ERROR(Parser::ParseClassVectorBytes(c.Bytes), ErrorKind::InvalidData, c.Message);
  }
}

TEST(VuldoOriginalCharacterDataParser, ReadsBothFilesFromDisk) {
  const testing::TempDirectory folder;
  WriteFile(folder / "QUESTION.TXT", Corpus());
  WriteFile(folder / "CLASSES.DAT", ClassTable());
  EXPECT_EQ(Parser::ParseQuestions(folder / "QUESTION.TXT").size(), 40u);
  EXPECT_EQ(Parser::ParseClassVectors(folder / "CLASSES.DAT").size(), 66u);
  // Only the error type is fixed here, not its kind or text.
  EXPECT_THROW(Parser::ParseQuestions(folder / "MISSING.TXT"), Error);
}

}  // namespace
}  // namespace vuldo
