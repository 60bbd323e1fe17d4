// Reads the classic questionnaire from QUESTION.TXT and CLASSES.DAT, and refuses any file that does not have
// exactly the classic shape.
//
// QUESTION.TXT: forty questions "N. prompt" numbered 1 to 40 in order, each followed by the answers "a)
// text", "b) text", "c) text"; every answer carries a marker "(5v)", "(5l)" or "(5c)" (any case, blanks
// inside allowed) naming the category it scores, one of each category a question. Text may run on over
// further lines. CLASSES.DAT, 216 bytes: 18 packed class numbers (bits 0-4), then 48 primary vectors of 3
// bytes (vector j of packed entry j / 4), then 18 fallback vectors (vector m of packed entry 12 + m / 3); a
// vector is valor, compassion, learning, summing to 10.
//
// Failures are invalid-data errors, a question number past 32 bits an overflow error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "source/maps/questionnaire.h"

namespace vuldo::VuldoOriginalCharacterDataParserV01 {

inline constexpr std::int32_t QuestionCount = 40;
inline constexpr std::size_t ClassTableBytes = 216;
inline constexpr std::int32_t ClassVectorCount = 66;

// Exactly 40 questions, numbered 1 to 40.
std::vector<VuldoQuestionV01> ParseQuestions(const std::filesystem::path& path);
std::vector<VuldoQuestionV01> ParseQuestionBytes(std::span<const std::uint8_t> bytes);

// Exactly 66 vectors: the 48 primary ones, then the 18 fallback ones, each in file order.
std::vector<VuldoQuestionnaireClassVectorV01> ParseClassVectors(const std::filesystem::path& path);
std::vector<VuldoQuestionnaireClassVectorV01> ParseClassVectorBytes(std::span<const std::uint8_t> bytes);

}  // namespace vuldo::VuldoOriginalCharacterDataParserV01
