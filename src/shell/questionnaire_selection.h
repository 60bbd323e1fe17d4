// The answer that the questionnaire shows highlighted, which is the one that a confirm takes.
//
// The answer under the pointer is the highlighted one, also when the pointer rests there as a question
// opens. The keys, the wheel and the pad step it; after a step the keys hold it until the pointer moves
// again, so that a pointer left resting over one answer never holds the highlight against the keys.
#pragma once

#include <cstdint>
#include <optional>

#include "base/geometry/native_rect.h"

namespace vuldo {

class QuestionnaireSelection {
 public:
  // A new question starts on its first answer, or on the one under the pointer.
  void Reset() {
    answer_ = 0;
    keys_hold_ = false;
  }
  // A menu step (−1 up, +1 down), kept on the question's `count` answers.
  void Step(int step, std::int32_t count);
  // Where the pointer rests this frame (none when there is no pointer), and the answer under it (−1 none).
  void Point(std::optional<VuldoClassicPointV01> pointer, std::int32_t answer_under);
  std::int32_t Answer() const { return answer_; }

 private:
  std::int32_t answer_ = 0;
  // A step was taken since the pointer last moved.
  bool keys_hold_ = false;
  std::optional<VuldoClassicPointV01> pointer_;
};

}  // namespace vuldo
