/*
 * Keeps one answer index, which clamped steps and the pointer both set.
 */
#include "shell/questionnaire_selection.h"

#include <algorithm>

namespace vuldo {

void QuestionnaireSelection::Step(int step, std::int32_t count) {
  if (step == 0 || count <= 0) return;
  answer_ = std::clamp(answer_ + step, 0, count - 1);
  keys_hold_ = true;
}

void QuestionnaireSelection::Point(std::optional<VuldoClassicPointV01> pointer, std::int32_t answer_under) {
  if (!pointer) return;
  // The first pointer seen is no movement, so an earlier step still holds.
  if (pointer_ && *pointer != *pointer_) keys_hold_ = false;
  pointer_ = pointer;
  if (answer_under >= 0 && !keys_hold_) answer_ = answer_under;
}

}  // namespace vuldo
