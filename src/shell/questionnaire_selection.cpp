#include "shell/questionnaire_selection.h"

#include <algorithm>

namespace vuldo {

void QuestionnaireSelection::Step(int step, std::int32_t count) {
  if (step != 0 && count > 0) answer_ = std::clamp(answer_ + step, 0, count - 1);
}

void QuestionnaireSelection::Point(std::optional<VuldoClassicPointV01> pointer, std::int32_t answer_under) {
  // The first sighting of the pointer is where it already rested, not a move onto an answer.
  const bool moved = pointer && pointer_ && *pointer != *pointer_;
  if (pointer) pointer_ = pointer;
  if (moved && answer_under >= 0) answer_ = answer_under;
}

}  // namespace vuldo
