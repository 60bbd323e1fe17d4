#include "shell/frame/citizen_dialogue_world.h"

#include "gameplay/controller/playable_controller.h"

namespace vuldo {

std::optional<CitizenConversationView> CitizenDialogueWorld::Conversation() const {
  VuldoStartingDungeonPlayableController* controller = controller_ ? controller_() : nullptr;
  if (controller == nullptr || !controller->GetConversation().IsOpen()) return std::nullopt;
  const vuldo::Conversation& talk = controller->GetConversation();
  return CitizenConversationView{.Text = talk.ActiveCitizenDialogue(),
                                 .CitizenName = talk.ActiveCitizenDialogueName(),
                                 .Choices = talk.ActiveCitizenDialogueChoices(),
                                 .Stage = talk.ActiveCitizenConversationStage()};
}

bool CitizenDialogueWorld::BackCitizenDialogue() {
  VuldoStartingDungeonPlayableController* controller = controller_ ? controller_() : nullptr;
  return controller != nullptr && controller->GetConversation().BackCitizenDialogue();
}

void CitizenDialogueWorld::SelectCitizenDialogueChoice(std::int32_t index) {
  if (VuldoStartingDungeonPlayableController* controller = controller_ ? controller_() : nullptr)
    controller->GetConversation().SelectCitizenDialogueChoice(index);
}

}  // namespace vuldo
