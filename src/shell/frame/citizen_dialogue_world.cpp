/*
 * Asks `Talk()` for the conversation anew on each call and keeps nothing between calls, so a
 * runtime that stops simply makes the next call find no conversation.
 */
#include "shell/frame/citizen_dialogue_world.h"

#include "gameplay/people/conversation.h"

namespace vuldo {

std::optional<CitizenConversationView> CitizenDialogueWorld::Conversation() const {
  const vuldo::Conversation* talk = Talk();
  // A conversation that exists but is not open also gives nullopt, so the caller needs just one
  // test.
  if (talk == nullptr || !talk->IsOpen()) return std::nullopt;
  return CitizenConversationView{.Text = talk->ActiveCitizenDialogue(),
                                 .CitizenName = talk->ActiveCitizenDialogueName(),
                                 .Choices = talk->ActiveCitizenDialogueChoices(),
                                 .Stage = talk->ActiveCitizenConversationStage()};
}

bool CitizenDialogueWorld::BackCitizenDialogue() {
  vuldo::Conversation* talk = Talk();
  return talk != nullptr && talk->BackCitizenDialogue();
}

void CitizenDialogueWorld::SelectCitizenDialogueChoice(std::int32_t index) {
  if (vuldo::Conversation* talk = Talk()) talk->SelectCitizenDialogueChoice(index);
}

}  // namespace vuldo
