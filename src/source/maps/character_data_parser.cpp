#include "source/maps/character_data_parser.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "base/error.h"
#include "base/files/files.h"
#include "base/io/byte_text.h"
#include "base/text/unicode.h"
#include "base/text/utf.h"

namespace vuldo::VuldoOriginalCharacterDataParserV01 {
namespace {

using Text = std::u32string;
using View = std::u32string_view;

// Classic text files are small; anything near this is not one.
constexpr std::uint64_t kMaxFileBytes = 1 << 20;

bool IsSpace(char32_t c) { return IsWhiteSpace(c); }
char32_t Lower(char32_t c) { return ToLowerAscii(c); }

// The code points of the file: UTF-8 unless a byte-order mark names UTF-16 or UTF-32; malformed bytes become
// U+FFFD.
Text DecodeUnicodeText(std::span<const std::uint8_t> bytes) {
  const auto starts = [&](std::initializer_list<std::uint8_t> mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
  };
  const auto wide = [&](std::size_t unit, bool little) {
    std::u16string units;
    Text text;
    for (std::size_t at = 0; at + unit <= bytes.size(); at += unit) {
      std::uint32_t value = 0;
      for (std::size_t i = 0; i < unit; ++i)
        value |= std::uint32_t{bytes[at + (little ? i : unit - 1 - i)]} << (8 * i);
      if (unit == 2) {
        units.push_back(static_cast<char16_t>(value));
      } else {
        text.push_back(value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF) ? value
                                                                               : kReplacementCharacter);
      }
    }
    if (unit == 2) {
      const std::string utf8 = FromUtf16(units);
      for (std::size_t at = 0; at < utf8.size();) text.push_back(NextCodePoint(utf8, at));
    }
    return text;
  };
  if (starts({0xFF, 0xFE, 0x00, 0x00})) return wide(4, true).substr(1);
  if (starts({0x00, 0x00, 0xFE, 0xFF})) return wide(4, false).substr(1);
  if (starts({0xFF, 0xFE})) return wide(2, true).substr(1);
  if (starts({0xFE, 0xFF})) return wide(2, false).substr(1);
  const std::string_view utf8 = AsText(bytes);
  std::size_t at = starts({0xEF, 0xBB, 0xBF}) ? 3 : 0;
  Text text;
  while (at < utf8.size()) text.push_back(NextCodePoint(utf8, at));
  return text;
}

std::string ToUtf8(std::u32string_view text) {
  std::string utf8;
  for (const char32_t c : text) AppendUtf8(utf8, c);
  return utf8;
}

View TrimText(View text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::size_t SkipSpaces(View text, std::size_t at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  return at;
}

// "^\s*(?<number>\d+)\.\s*(?<text>.*)$"
std::optional<std::pair<Text, View>> MatchQuestionStart(View line) {
  std::size_t at = SkipSpaces(line, 0);
  const std::size_t digits = at;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  if (at == digits || at >= line.size() || line[at] != '.') return std::nullopt;
  return std::pair{Text(line.substr(digits, at - digits)), line.substr(SkipSpaces(line, at + 1))};
}

// "^\s*(?<label>[abc])\)\s*(?<text>.*)$", ignoring case.
std::optional<std::pair<char, View>> MatchAnswerStart(View line) {
  const std::size_t at = SkipSpaces(line, 0);
  if (at + 1 >= line.size() || line[at + 1] != ')') return std::nullopt;
  const char32_t label = Lower(line[at]);
  if (label != 'a' && label != 'b' && label != 'c') return std::nullopt;
  return std::pair{static_cast<char>(label), line.substr(SkipSpaces(line, at + 2))};
}

struct Marker {
  std::size_t Begin = 0;
  std::size_t End = 0;
  char Category = 'v';
};

// "\(\s*5(?<category>[vlc])\s*\)", ignoring case, from `from` on.
std::optional<Marker> FindScoreMarker(View text, std::size_t from) {
  for (std::size_t open = text.find(U'(', from); open != View::npos; open = text.find(U'(', open + 1)) {
    std::size_t at = SkipSpaces(text, open + 1);
    if (at + 1 >= text.size() || text[at] != '5') continue;
    const char32_t category = Lower(text[at + 1]);
    if (category != 'v' && category != 'l' && category != 'c') continue;
    at = SkipSpaces(text, at + 2);
    if (at >= text.size() || text[at] != ')') continue;
    return Marker{open, at + 1, static_cast<char>(category)};
  }
  return std::nullopt;
}

Text JoinTrimmed(const std::vector<Text>& lines) {
  Text joined;
  for (const Text& line : lines) {
    const View trimmed = TrimText(line);
    if (trimmed.empty()) continue;
    if (!joined.empty()) joined += U' ';
    joined += trimmed;
  }
  return joined;
}

class QuestionReader {
 public:
  void Line(View line) {
    if (const auto question = MatchQuestionStart(line)) {
      FinishQuestion();
      number_ = QuestionNumber(question->first);
      prompt_.emplace_back(question->second);
    } else if (const auto answer = MatchAnswerStart(line)) {
      FinishAnswer();
      letter_ = answer->first;
      answer_lines_.emplace_back(answer->second);
    } else if (letter_) {
      answer_lines_.emplace_back(line);
    } else {
      prompt_.emplace_back(line);
    }
  }

  std::vector<VuldoQuestionV01> Finish() {
    FinishQuestion();
    bool exact = questions_.size() == static_cast<std::size_t>(QuestionCount);
    for (std::size_t i = 0; exact && i < questions_.size(); ++i) {
      exact = questions_[i].OriginalNumber == static_cast<std::int32_t>(i + 1);
    }
    RequireData(exact, "QUESTION.TXT did not produce the exact ordered 40-question corpus.");
    return std::move(questions_);
  }

 private:
  static std::int32_t QuestionNumber(const Text& digits) {
    std::int64_t value = 0;
    for (const char32_t digit : digits) {
      value = value * 10 + (digit - '0');
      Require(value <= INT32_MAX, ErrorKind::Overflow, "A QUESTION.TXT question number passes 32 bits.");
    }
    return static_cast<std::int32_t>(value);
  }

  void FinishAnswer() {
    if (!letter_) return;
    const Text joined = JoinTrimmed(answer_lines_);
    const std::optional<Marker> first = FindScoreMarker(joined, 0);
    RequireData(first.has_value(), "Question {}, answer {} has no 5v/5l/5c marker.", number_, *letter_);
    Text text;
    std::size_t copied = 0;
    for (auto marker = first; marker; marker = FindScoreMarker(joined, marker->End)) {
      text += View(joined).substr(copied, marker->Begin - copied);
      copied = marker->End;
    }
    text += View(joined).substr(copied);
    answers_.push_back({*letter_, first->Category, ToUtf8(TrimText(text))});
    letter_.reset();
    answer_lines_.clear();
  }

  void FinishQuestion() {
    if (number_ == 0) return;
    FinishAnswer();
    const bool shaped = answers_.size() == 3 && answers_[0].Label == 'a' && answers_[1].Label == 'b' &&
                        answers_[2].Label == 'c' && answers_[0].Category != answers_[1].Category &&
                        answers_[0].Category != answers_[2].Category &&
                        answers_[1].Category != answers_[2].Category;
    RequireData(shaped, "Question {} does not contain one a/b/c and one v/l/c answer.", number_);
    questions_.push_back({number_, ToUtf8(JoinTrimmed(prompt_)), std::move(answers_)});
    prompt_.clear();
    answers_.clear();
  }

  std::vector<VuldoQuestionV01> questions_;
  std::int32_t number_ = 0;
  std::vector<Text> prompt_;
  std::vector<VuldoQuestionAnswerV01> answers_;
  std::optional<char> letter_;
  std::vector<Text> answer_lines_;
};

VuldoQuestionnaireClassVectorV01 Vector(std::span<const std::uint8_t> bytes, std::size_t offset,
                                        std::int32_t class_id, bool fallback) {
  return {class_id, bytes[offset], bytes[offset + 1], bytes[offset + 2], fallback};
}

}  // namespace

std::vector<VuldoQuestionV01> ParseQuestionBytes(std::span<const std::uint8_t> bytes) {
  const Text text = DecodeUnicodeText(bytes);
  QuestionReader reader;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of(U"\r\n", start), text.size());
    reader.Line(View(text).substr(start, end - start));
    start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
  }
  return reader.Finish();
}

std::vector<VuldoQuestionV01> ParseQuestions(const std::filesystem::path& path) {
  return ParseQuestionBytes(ReadFileBytes(path, kMaxFileBytes));
}

std::vector<VuldoQuestionnaireClassVectorV01> ParseClassVectorBytes(std::span<const std::uint8_t> bytes) {
  RequireData(bytes.size() == ClassTableBytes, "CLASSES.DAT must be exactly 216 bytes.");
  std::set<std::int32_t> classes;
  for (std::size_t i = 0; i < 18; ++i) classes.insert(bytes[i] & 0x1F);
  RequireData(classes.size() == 18, "CLASSES.DAT packed result list does not cover 18 unique classes.");

  std::vector<VuldoQuestionnaireClassVectorV01> vectors;
  vectors.reserve(ClassVectorCount);
  for (std::size_t j = 0; j < 48; ++j)
    vectors.push_back(Vector(bytes, 18 + 3 * j, bytes[j / 4] & 0x1F, false));
  for (std::size_t m = 0; m < 18; ++m) {
    vectors.push_back(Vector(bytes, 162 + 3 * m, bytes[12 + m / 3] & 0x1F, true));
  }
  const bool consistent = std::all_of(vectors.begin(), vectors.end(), [](const auto& v) {
    return v.Valor + v.Compassion + v.Learning == 10;
  });
  RequireData(consistent, "CLASSES.DAT score-vector layout is inconsistent.");
  return vectors;
}

std::vector<VuldoQuestionnaireClassVectorV01> ParseClassVectors(const std::filesystem::path& path) {
  return ParseClassVectorBytes(ReadFileBytes(path, kMaxFileBytes));
}

}  // namespace vuldo::VuldoOriginalCharacterDataParserV01
