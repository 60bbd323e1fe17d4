// The citizen conversation of the running game, as the DIALOGUE panel asks for it: the gameplay controller's
// conversation while the runtime runs, none otherwise. Main thread only.
#pragma once

#include <functional>
#include <optional>

#include "shell/panels/citizen_dialogue_panel.h"

namespace vuldo {

class VuldoStartingDungeonPlayableController;

class CitizenDialogueWorld final : public ICitizenDialogueWorld {
 public:
  // The controller while the runtime runs, else null; whether pixelation is on.
  CitizenDialogueWorld(std::function<VuldoStartingDungeonPlayableController*()> controller,
                       std::function<bool()> pixelation)
      : controller_(std::move(controller)), pixelation_(std::move(pixelation)) {}

  std::optional<CitizenConversationView> Conversation() const override;
  bool BackCitizenDialogue() override;
  void SelectCitizenDialogueChoice(std::int32_t index) override;
  bool Pixelation() const override { return pixelation_ && pixelation_(); }

 private:
  std::function<VuldoStartingDungeonPlayableController*()> controller_;
  std::function<bool()> pixelation_;
};

}  // namespace vuldo
