// The answer that the questionnaire shows highlighted, which is the one that a confirm takes.
//
// The keys, the wheel and the pad step it; the pointer takes it only when it moves onto an answer, so that
// a pointer left resting over one answer never holds the highlight against the keys. Whichever was used
// last shows.
#pragma once

#include <cstdint>
#include <optional>

#include "base/geometry/native_rect.h"

namespace vuldo {

class QuestionnaireSelection {
 public:
  // A new question starts on its first answer; the pointer counts as moved only once it leaves where it is.
  void Reset() { answer_ = 0; }
  // A menu step (−1 up, +1 down), kept on the question's `count` answers.
  void Step(int step, std::int32_t count);
  // Where the pointer rests this frame (none when there is no pointer), and the answer under it (−1 none).
  void Point(std::optional<VuldoClassicPointV01> pointer, std::int32_t answer_under);
  std::int32_t Answer() const { return answer_; }

 private:
  std::int32_t answer_ = 0;
  std::optional<VuldoClassicPointV01> pointer_;
};

}  // namespace vuldo
