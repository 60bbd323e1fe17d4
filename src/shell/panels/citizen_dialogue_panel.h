// The DIALOGUE panel: a conversation with a citizen. The conversation itself (its stages, texts, choices and
// what each choice does) belongs to the gameplay runtime; the panel shows it, pages long answers, and passes
// the player's choices and "back" to it. It closes when the conversation ends, when back leaves its top
// level, or when the conversation is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "population/dialogue/dialogue_records.h"
#include "shell/panels/panel.h"
#include "shell/panels/panel_menu_input.h"

namespace vuldo {

// The running conversation as the runtime shows it.
struct CitizenConversationView {
  std::string Text;
  std::string CitizenName;
  std::vector<std::string> Choices;
  VuldoCitizenConversationStageV01 Stage = VuldoCitizenConversationStageV01::None;
};

// What the panel asks of the gameplay runtime's conversation.
class ICitizenDialogueWorld {
 public:
  virtual ~ICitizenDialogueWorld() = default;
  // The conversation; none without a runtime or a conversation.
  virtual std::optional<CitizenConversationView> Conversation() const = 0;
  // One level back; false when there was no level to go back to.
  virtual bool BackCitizenDialogue() = 0;
  virtual void SelectCitizenDialogueChoice(std::int32_t index) = 0;
  // Whether the classic screen's pixelation is on.
  virtual bool Pixelation() const = 0;
};

// The panel is DIALOGUE and the choice ended the conversation.
bool ShouldCloseCitizenPanelAfterSelection(std::string_view panel, VuldoCitizenConversationStageV01 stage);

class CitizenDialoguePanel final : public IPanel {
 public:
  // The paging row moves the selection by this many choices.
  static constexpr std::int32_t PageStep = 6;

  // Both must outlive the panel. `ended` is what the end of the conversation does; closing the panel unless
  // given (a panel that draws the conversation inside its own takes it back).
  CitizenDialoguePanel(ICitizenDialogueWorld& world, IPanelMenuInput& menu,
                       std::function<void(PanelHost&)> ended = nullptr)
      : world_(world), menu_(menu), ended_(std::move(ended)) {}

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::GameplayOverlay; }
  // In a list of topics ("Where is...", the rumours) and over an answer Escape goes back one level, as the
  // right button and Return at an answer's end do. On the first menu it is left to close the conversation.
  bool OwnsEscape() const override;
  // Over an answer the pointer stays hidden until the mouse moves: it rests where the citizen was clicked,
  // under the answer's box, and a press anywhere continues.
  bool PointerShown() const override { return pointer_.Shown(); }
  void OnClosed() override;

  // The input of one interface call over the conversation's `page_count` pages; `pointer_choice` is the
  // choice under a primary press (-1 for none), `paging` -1 or +1 for a press on the paging row's left or
  // right half (0 for none), `pressed` whether a primary press happened. The left and right keys page a
  // paged menu as the row's halves do.
  void HandleInput(const VuldoClassicPassV01& pass, PanelHost& host, const CitizenConversationView& view,
                   std::int32_t page_count, std::int32_t pointer_choice, std::int32_t paging, bool pressed);

 private:
  // A menu that the player left, by a choice or by going back, and the row that was marked on it.
  struct LeftMenu {
    VuldoCitizenConversationStageV01 Stage = VuldoCitizenConversationStageV01::None;
    std::vector<std::string> Choices;
    std::int32_t Row = 0;
  };

  void ResetPresentation(PanelHost& host, double now);
  void AfterSelection(PanelHost& host, double now, LeftMenu from);
  // After the conversation moved on from `from`: back on a menu that the player chose from before, the row
  // chosen there is marked again, so that one step back lands where the player left; a new menu starts on
  // its first row.
  void MarkRowAfterLeaving(PanelHost& host, LeftMenu from);
  void CloseSourceCitizenDialoguePanel(PanelHost& host);

  ICitizenDialogueWorld& world_;
  IPanelMenuInput& menu_;
  std::function<void(PanelHost&)> ended_;
  RestingPointer pointer_;
  // The menus chosen from on the way to the one shown, oldest first.
  std::vector<LeftMenu> left_;
};

}  // namespace vuldo
