/*
 * Writes the questionnaire's text file and its binary class table. The text writer checks each
 * prompt and answer before adding its line, so that the markers it appends itself are the only
 * ones in the output. The class writer first folds the rows into 18 packed class numbers, then
 * writes those followed by three totals for each row. Both build their output locally, so a
 * refused input returns no partial bytes.
 */
#include "encoders/character/questionnaire_writers.h"

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "base/error.h"
#include "base/io/byte_writer.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

constexpr int kPrimaryRows = 48;
constexpr int kFallbackRows = 18;

// Holds "(5v)", "( 5L )" or the like, which the reader would take for a score marker.
bool HasScoreMarker(std::string_view text) {
  // A failed match resumes at the next parenthesis, so the marker in "((5v)" is still found.
  for (std::size_t open = text.find('('); open != std::string_view::npos; open = text.find('(', open + 1)) {
    std::size_t i = open + 1;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i + 1 >= text.size() || text[i] != '5') continue;
    // Setting this bit turns an ASCII capital into its small letter, so V and v both match.
    const char category = static_cast<char>(text[i + 1] | 0x20);
    if (category != 'v' && category != 'l' && category != 'c') continue;
    i += 2;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == ')') return true;
  }
  return false;
}

// Empty text passes. The number serves only to name the question in the error.
void RequireWritableText(std::string_view text, std::int32_t number) {
  const bool ok =
      text.find_first_of("\r\n") == std::string_view::npos && Trim(text) == text && !HasScoreMarker(text);
  if (!ok) Throw(ErrorKind::Argument, fmt::format("QUESTION_TEXT_INVALID:{}", number), "questions");
}

void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

}  // namespace

std::vector<std::uint8_t> WriteQuestionText(std::span<const VuldoQuestionV01> questions) {
  std::string out;
  for (const VuldoQuestionV01& question : questions) {
    RequireWritableText(question.Prompt, question.OriginalNumber);
    AppendLine(out, fmt::format("{}. {}", question.OriginalNumber, question.Prompt));
    for (const VuldoQuestionAnswerV01& answer : question.Answers) {
      // The label is folded for the check only and written as given. The category is not folded,
      // so a capital V is refused.
      const char label = static_cast<char>(answer.Label | 0x20);
      const bool valid = (label == 'a' || label == 'b' || label == 'c') &&
                         (answer.Category == 'v' || answer.Category == 'l' || answer.Category == 'c');
      if (!valid)
        Throw(ErrorKind::Argument, fmt::format("QUESTION_ANSWER_INVALID:{}", question.OriginalNumber),
              "questions");
      RequireWritableText(answer.Text, question.OriginalNumber);
      // The space before the marker is left out for an empty text: "a) (5v)" instead of "a) Text
      // (5v)".
      AppendLine(out, fmt::format("{}) {}{}(5{})", answer.Label, answer.Text, answer.Text.empty() ? "" : " ",
                                  answer.Category));
    }
    AppendLine(out, "");
  }
  return std::vector<std::uint8_t>(out.begin(), out.end());
}

std::vector<std::uint8_t> WriteClassesDat(std::span<const VuldoQuestionnaireClassVectorV01> vectors) {
  RequireArgument(vectors.size() == kPrimaryRows + kFallbackRows, "vectors", "CLASS_VECTORS_COUNT_INVALID");
  std::uint8_t packed[18] = {};
  for (std::size_t row = 0; row < vectors.size(); ++row) {
    const bool fallback = row >= kPrimaryRows;
    // Primary rows fill entries 0 to 11 and fallback rows 12 to 17. Row 5 belongs to entry 1, row
    // 48 to entry 12, and row 65 to entry 12 + 17 / 3 = 17.
    const std::size_t entry = fallback ? 12 + (row - kPrimaryRows) / 3 : row / 4;
    const bool first_of_entry = fallback ? (row - kPrimaryRows) % 3 == 0 : row % 4 == 0;
    const VuldoQuestionnaireClassVectorV01& vector = vectors[row];
    bool valid = vector.ClassId >= 0 && vector.ClassId <= 31 && vector.Fallback == fallback;
    // The first row of an entry sets the class and the others must repeat it, since the file
    // stores it once for the whole group.
    if (!first_of_entry) valid = valid && packed[entry] == vector.ClassId;
    RequireArgument(valid, "vectors", "CLASS_VECTORS_CLASS_INVALID");
    packed[entry] = static_cast<std::uint8_t>(vector.ClassId);
  }

  // 18 packed classes and 66 rows of 3 totals make 216 bytes.
  ByteWriter out(216);
  out.WriteBytes(packed);
  for (const VuldoQuestionnaireClassVectorV01& vector : vectors) {
    for (const std::int32_t value : {vector.Valor, vector.Compassion, vector.Learning}) {
      RequireArgument(value >= 0 && value <= 255, "vectors", "CLASS_VECTORS_VALUE_INVALID");
      out.WriteU8(static_cast<std::uint8_t>(value));
    }
  }
  return std::move(out).Take();
}

}  // namespace vuldo
