// The QUESTDIALOGUE panel: a quest giver's text, page by page, then its choices; the chosen value goes back
// to the quests as a dialogue choice event, and the panel closes.
//
// Back answers with the request's back choice (decline when offered, else exit, else continue), or closes
// without an answer when none of them is offered. A text with exactly one choice takes it after the last
// page without showing the menu. Work accepted is told in the message list.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "quests/quest_requests.h"
#include "shell/panels/panel.h"
#include "shell/panels/panel_menu_input.h"
#include "shell/quests/generated_quest_binding.h"

namespace vuldo {

// The opening animation of the classic dialogue boxes: 1 with pixelation off; otherwise a new `key` starts
// the animation at `now`, and the result is the share of its 0.65 s that has passed, within 0..1.
float SourceDialogueOpenProgress(PanelSharedState& shared, std::string_view key, double now, bool pixelation);

class QuestDialoguePanel final : public IPanel {
 public:
  static constexpr double OpenSeconds = 0.65;

  struct Hooks {
    // The running character's name, empty without a game.
    std::function<std::string()> PlayerName;
    // Whether the classic screen's pixelation is on.
    std::function<bool()> Pixelation;
    // The quests take the choice; the result's code, empty without one.
    std::function<std::string(const VuldoQuestDialogueRequestV01& request,
                              VuldoQuestDialogueChoiceV01 choice)>
        CommitChoice;
    std::function<void(std::string_view status)> SetStatus;
    // A line for the message list.
    std::function<void(std::string_view text)> Tell;
  };
  // Told when work is taken: the giver says nothing more, and the journal holds it.
  static constexpr std::string_view AcceptedMessage = "You accept the task. It is written in your logbook.";

  // `menu` must outlive the panel.
  QuestDialoguePanel(IPanelMenuInput& menu, Hooks hooks) : menu_(menu), hooks_(std::move(hooks)) {}

  // Opens QUESTDIALOGUE with `request` over the paused world.
  void OpenQuestDialogue(PanelHost& host, VuldoQuestDialogueRequestV01 request);
  // The request is taken and answered with `choice`; the panel closes first.
  void CommitQuestDialogueChoice(PanelHost& host, VuldoQuestDialogueChoiceV01 choice);

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::GameplayOverlay; }
  void OnClosed() override {
    request_.reset();
    pointer_.Reset();
  }
  // Over the text's pages, where a press anywhere turns the page, the pointer keeps out of the text until the
  // mouse moves; over the choices it shows.
  bool PointerShown() const override { return pointer_.Shown(); }

  // The input of one interface call over `page_count` pages; `pointer_choice` is the choice row under a
  // primary press (-1 for none), `pressed` whether a primary press happened at all.
  void HandleInput(const VuldoClassicPassV01& pass, PanelHost& host, std::int32_t page_count,
                   std::int32_t pointer_choice, bool pressed);
  const std::optional<VuldoQuestDialogueRequestV01>& Request() const { return request_; }

 private:
  IPanelMenuInput& menu_;
  Hooks hooks_;
  std::optional<VuldoQuestDialogueRequestV01> request_;
  std::int64_t confirm_frame_ = -1;
  RestingPointer pointer_;
};

}  // namespace vuldo
