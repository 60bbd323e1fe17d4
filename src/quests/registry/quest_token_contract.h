// The contract of one %-token that quest texts may use: who supplies its value and what happens without one.
// The registry validates every contract; the resolution itself is the dialogue snapshot's.
#pragma once

#include <string>

namespace vuldo {

struct VuldoQuestDialogueTokenContractV01 {
  static constexpr const char* TerminalFallbackEmpty = "TERMINAL_FALLBACK_EMPTY";
  static constexpr const char* DevelopmentFailClosed = "DEVELOPMENT_FAIL_CLOSED";

  std::string Token;
  std::string ContextOwner;
  std::string InputType;
  std::string FormatBehavior;
  bool MandatoryContext = false;
  std::string MissingContextBehavior;

  // "QUEST_DIALOGUE_TOKEN_CONTRACT_INVALID:" + token: a token without "%", a blank field, an optional token
  // that does not fall back to empty, or a mandatory one that does not fail closed.
  void Validate() const;
};

}  // namespace vuldo
