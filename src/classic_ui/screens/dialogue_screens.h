// The classic dark dialogue boxes: the titled menus of services, the purchase and counter-offer boxes, the
// citizen's menu of topics with its pages, the answer box, quest and riddle dialogues, and the cutting of
// long texts into pages.
//
// Every operation draws from its arguments alone; the shell owns the conversation and hit-tests choices with
// the rectangle operations here. All text is VULDOFNT with the one-pixel shadow, except descriptive pages,
// which are measured in TEENYFNT. Failures are argument errors raised before anything is drawn. Menus are
// centred on the 320×200 screen, one 24-pixel row a line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/screens/dialog_boxes.h"
#include "population/dialogue/dialogue_records.h"

namespace vuldo {

class VuldoClassicDialogueScreensV01 {
 public:
  static constexpr std::int32_t DialogueMenuRowHeight = 24;
  static constexpr std::int32_t CitizenDialoguePageSize = 6;
  // A citizen's menu of this many choices or more is cut into pages under a paging row.
  static constexpr std::int32_t CitizenDialoguePagedChoices = 8;
  static constexpr VuldoNativeRectV01 DialogueResponsePanelRectangle{36, 22, 248, 104};
  static constexpr VuldoNativeRectV01 DialogueResponseTextRectangle{42, 28, 236, 92};
  static constexpr VuldoNativeRectV01 ServicePurchaseConfirmationRectangle{46, 58, 228, 78};
  static constexpr VuldoNativeRectV01 ServicePurchaseYesRectangle{58, 108, 96, 20};
  static constexpr VuldoNativeRectV01 ServicePurchaseNoRectangle{166, 108, 96, 20};
  static constexpr VuldoColor32 Transparent{0, 0, 0, 0};

  explicit VuldoClassicDialogueScreensV01(VuldoClassicDialogBoxesV01& boxes) : boxes_(boxes) {}

  // --- Services ---
  // Clears to transparent, then `OverlayServiceMenu`.
  void ComposeServiceMenu(std::string_view title, std::span<const std::string> choices, std::int32_t selected,
                          float open_progress);
  // The titled menu over the canvas, paged as the citizen's menu is. Argument "A source service menu
  // requires a title and choices." for a blank title or no choices.
  void OverlayServiceMenu(std::string_view title, std::span<const std::string> choices, std::int32_t selected,
                          float open_progress);
  // The hit row of a choice on the page of `selected`, or empty when it is on another page.
  VuldoNativeRectV01 ServiceMenuChoiceRectangle(std::string_view title, std::span<const std::string> choices,
                                                std::int32_t index, std::int32_t selected = 0) const;
  void DrawServicePurchaseChoice(const VuldoNativeRectV01& rect, std::string_view text, bool selected,
                                 const VuldoClassicBitmapFontV01& font);
  // Argument "Source purchase prompt is required." ("sourcePrompt") for a blank prompt.
  void OverlayServicePurchaseConfirmation(std::string_view prompt, bool accept_selected);
  // Argument "Source counter-offer prompt is required." ("sourcePrompt") for a blank prompt.
  void OverlayServiceCounterOffer(std::string_view prompt, std::string_view entered_offer);

  // --- Menus ---
  // Argument "Dialogue choices are required." ("choices") without choices.
  VuldoNativeRectV01 SourceDialogueMenuBounds(std::string_view title, std::span<const std::string> choices,
                                              bool include_title) const;
  static std::int32_t CitizenDialogueFirstVisibleChoice(std::int32_t choice_count, std::int32_t selected);
  static std::int32_t CitizenDialogueVisibleChoiceCount(std::int32_t choice_count, std::int32_t selected);
  static VuldoNativeRectV01 CitizenDialogueViewportRectangle(std::int32_t width, std::int32_t choice_count);
  VuldoNativeRectV01 CitizenDialogueMenuBounds(std::string_view title,
                                               std::span<const std::string> choices) const;
  // Empty when the choice is not on the page of `selected`.
  VuldoNativeRectV01 CitizenDialogueChoiceRectangle(std::string_view title,
                                                    std::span<const std::string> choices, std::int32_t index,
                                                    std::int32_t selected) const;
  // The paging row, or empty below eight choices.
  VuldoNativeRectV01 CitizenDialoguePageRectangle(std::string_view title,
                                                  std::span<const std::string> choices) const;
  void DrawCitizenDialogueMenu(std::string_view title, std::span<const std::string> choices,
                               std::int32_t selected, float open_progress);
  // Every choice, however many.
  void DrawSourceDialogueMenu(std::string_view title, std::span<const std::string> choices,
                              std::int32_t selected, bool include_title, float open_progress);

  // One frame of a conversation over a transparent canvas: the answer box in the Response stage, else the
  // menu of topics titled with the text. Argument "Citizen name is required." ("citizenName") and "Dialogue
  // text is required." ("text") before anything is drawn; argument-out-of-range "stage" for None. The name
  // is checked, not drawn.
  void ComposeCitizenDialogue(std::string_view citizen_name, std::string_view text,
                              VuldoCitizenConversationStageV01 stage, std::span<const std::string> choices,
                              std::int32_t selected, float open_progress);

  // --- Answers and quests ---
  // Argument "Dialogue text is required." ("text") for a blank text.
  VuldoNativeRectV01 SourceDialogueResponseBounds(std::string_view text) const;
  void DrawSourceDialogueResponse(std::string_view text, float open_progress);
  // An offer's choices stand beneath the page they answer, so that the player reads what is accepted: the
  // two together are centred where the answer box alone would be, and never rise above the view's top.
  VuldoNativeRectV01 QuestDialogueAnswerRectangle(std::string_view text,
                                                  std::span<const std::string> choices) const;
  VuldoNativeRectV01 QuestDialogueChoiceRectangle(std::string_view text, std::span<const std::string> choices,
                                                  std::int32_t index) const;
  // Argument "Quest dialogue requires a speaker, source text, and choices." The speaker is checked, not
  // drawn. With the choices shown the page stays, fully open, and the choices open beneath it.
  void ComposeQuestDialogue(std::string_view speaker_name, std::string_view text,
                            std::span<const std::string> choices, std::int32_t selected, bool show_choices,
                            float open_progress);

  // --- Pages ---
  // Pages of the answer box: argument "Dialogue text is required." ("text") for a blank text.
  std::vector<std::string> SourceDialoguePages(std::string_view text) const;
  // Pages of the viewport's descriptive text: argument "Descriptive text is required." ("text").
  std::vector<std::string> SourceDescriptiveTextPages(std::string_view text) const;

 private:
  const VuldoClassicBitmapFontV01& Font() const;
  void DrawSelectionMarker(const VuldoNativeRectV01& menu, std::int32_t row);
  void DrawAnswerBox(const VuldoNativeRectV01& bounds, std::string_view text, float open_progress);
  void DrawMenuRows(const VuldoNativeRectV01& menu, std::string_view title,
                    std::span<const std::string> choices, std::int32_t selected, bool include_title,
                    float open_progress);

  VuldoClassicDialogBoxesV01& boxes_;
};

}  // namespace vuldo
