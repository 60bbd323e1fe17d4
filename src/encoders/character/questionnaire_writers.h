// Writes the two files of the class questionnaire: QUESTION.TXT and CLASSES.DAT (see
// `source/maps/character_data_parser.h`).
//
// QUESTION.TXT gets one line per question ("12. Prompt") and per answer ("a) Text (5v)"), CR LF line ends and
// a blank line after each question. CLASSES.DAT gets the 18-entry packed class list, the 48 primary and the
// 18 fallback vectors. The same input gives the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "source/maps/questionnaire.h"

namespace vuldo {

// Writes the questions in the order given, whatever their count. Argument errors "QUESTION_TEXT_INVALID:<n>"
// for a prompt or answer text with a line break, white space at either end or a score marker, and
// "QUESTION_ANSWER_INVALID:<n>" for a label other than a, b, c or a category other than v, l, c.
std::vector<std::uint8_t> WriteQuestionText(std::span<const VuldoQuestionV01> questions);

// `vectors` are the 48 primary rows, four a class, then the 18 fallback rows, three a class. Argument errors
// "CLASS_VECTORS_COUNT_INVALID", "CLASS_VECTORS_CLASS_INVALID" for a class outside 0 to 31 or rows of one
// packed entry with different classes or the wrong fallback flag, and "CLASS_VECTORS_VALUE_INVALID" for a
// total outside 0 to 255.
std::vector<std::uint8_t> WriteClassesDat(std::span<const VuldoQuestionnaireClassVectorV01> vectors);

}  // namespace vuldo
