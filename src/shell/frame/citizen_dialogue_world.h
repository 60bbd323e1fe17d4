// The citizen conversation of the running game, as the DIALOGUE panel asks for it: the gameplay runtime's
// conversation while the runtime runs, none otherwise. Main thread only.
#pragma once

#include <functional>
#include <optional>

#include "shell/panels/citizen_dialogue_panel.h"

namespace vuldo {

class Conversation;

class CitizenDialogueWorld final : public ICitizenDialogueWorld {
 public:
  // The conversation while the runtime runs, else null; whether pixelation is on.
  CitizenDialogueWorld(std::function<vuldo::Conversation*()> talk, std::function<bool()> pixelation)
      : talk_(std::move(talk)), pixelation_(std::move(pixelation)) {}

  std::optional<CitizenConversationView> Conversation() const override;
  bool BackCitizenDialogue() override;
  void SelectCitizenDialogueChoice(std::int32_t index) override;
  bool Pixelation() const override { return pixelation_ && pixelation_(); }

 private:
  vuldo::Conversation* Talk() const { return talk_ ? talk_() : nullptr; }

  std::function<vuldo::Conversation*()> talk_;
  std::function<bool()> pixelation_;
};

}  // namespace vuldo
