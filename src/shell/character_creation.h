// Character creation: screen states 16 to 32 and 37 to 44, from the choice of how to find a class to the
// confirmed character. It owns the creation draft while the screens run and hands the confirmed draft to the
// shell, which commits it and shows the vision.
//
// The class comes from the questionnaire (17-19; its ten questions drawn on a generator of their own, seeded
// with the draft's generation seed) or the class list (20), then the class is confirmed (21), the name typed
// (22), the gender (23) and the race chosen on the continental map (37-42; 43 and 44 pass at once and roll
// the candidate with portrait 0). On the statistics sheet the bonus points are spent (27, 28; the keys that
// the instruction names also take its box away and act at once), the roll kept or rolled again (29), and a
// face chosen (30, 31), which changes the portrait without a new roll; Done ends it (32 passes at once).
//
// Every screen works with the mouse alone, the keyboard alone and the pad alone: choices are clickable
// controls that the menu focus also moves over (arrows or the pad's cross, then a confirm); lists, the
// questionnaire's answers, the race map, the attribute rows and the faces answer the pointer and the menu
// steps; the name goes through the one text field, with its on-screen keyboard for the pad and the mouse.
// Escape steps back where the creation rules allow it, and from the first screen to the main menu.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/menu_focus.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/questionnaire_screens.h"
#include "engine/input/input_state.h"
#include "frontend/input/input_router.h"
#include "frontend/text/text_entry.h"
#include "newgame/character_creation.h"
#include "rules/rpg/registry.h"
#include "shell/game_session.h"
#include "shell/questionnaire_selection.h"
#include "shell/session_interfaces.h"
#include "source/maps/questionnaire.h"

namespace vuldo {

// What creation reads, loaded at start-up from the copy.
struct CharacterCreationData {
  const VuldoGlobalRpgRegistryV01* Registry = nullptr;
  std::vector<VuldoQuestionV01> Questions;
  std::vector<VuldoQuestionnaireClassVectorV01> ClassVectors;
  // The names of the provinces 0 to 8, in province order; province i (0 to 7) is race i's homeland.
  std::vector<std::string> ProvinceNames;
};

// The homeland's guidance page for a class: the health it gains with each level, its magic, the armour,
// shields and weapons it may carry, and what else its rules give it; `people` names the chosen race.
std::string ClassGuidance(const VuldoGlobalRpgRegistryV01& registry, std::int32_t class_id,
                          std::string_view people);

class CharacterCreation {
 public:
  // Hit rectangles of the creation choices, authored around their texts.
  static constexpr VuldoNativeRectV01 GenerateRectangle{109, 111, 100, 16};
  static constexpr VuldoNativeRectV01 SelectRectangle{109, 151, 100, 16};
  static constexpr VuldoNativeRectV01 ResultYesRectangle{109, 121, 100, 16};
  static constexpr VuldoNativeRectV01 ResultNoRectangle{109, 161, 100, 16};
  static constexpr VuldoNativeRectV01 MaleRectangle{110, 110, 100, 16};
  static constexpr VuldoNativeRectV01 FemaleRectangle{110, 150, 100, 16};
  static constexpr VuldoNativeRectV01 RaceYesRectangle{110, 121, 100, 16};
  static constexpr VuldoNativeRectV01 RaceNoRectangle{110, 161, 100, 16};
  static constexpr VuldoNativeRectV01 SaveStatsRectangle{110, 96, 100, 13};
  static constexpr VuldoNativeRectV01 RerollStatsRectangle{110, 116, 100, 13};
  static constexpr VuldoNativeRectV01 DoneRectangle{15, 179, 21, 13};
  // A whole screen that goes on with any click or confirm.
  static constexpr VuldoNativeRectV01 ContinueRectangle{0, 0, 320, 200};
  // Class k of the six shown on the class list.
  static VuldoNativeRectV01 ClassListRectangle(std::int32_t k) { return {80, 44 + 11 * k, 160, 11}; }
  static constexpr std::int32_t ClassListRows = VuldoClassicQuestionnaireScreensV01::DirectClassRows;
  // Seconds a dialog takes to open.
  static constexpr double OpenSeconds = 0.25;
  static constexpr std::string_view BonusInstruction =
      "Thou hast bonus points to give. Choose an attribute with Up and Down, raise it with Right or the "
      "upper arrow, lower it with Left or the lower arrow, then choose Done.";
  // In its place when the roll brought none.
  static constexpr std::string_view NoBonusInstruction =
      "This roll brings no bonus points. Choose Done, then keep the roll or roll again.";
  // Over the sea at the top of the continent, while the homeland is to be chosen, as the other choices of
  // creation are asked for.
  static constexpr std::string_view RaceMapPrompt = "Choose thy homeland: arrows and Return, or a click...";
  // In its place once the pointer is moved onto the central province, which is no race's homeland and takes
  // no click; {} is its name.
  static constexpr std::string_view CentralProvincePrompt = "{} is no people's homeland...";
  static constexpr VuldoClassicPointV01 RaceMapPromptCentre{160, 8};
  static constexpr std::int32_t CentralProvince = 8;

  CharacterCreation(GameSession& session, IShellAudio& audio, VuldoClassicGameStartRendererV01& renderer,
                    InputRouter& input, VuldoClassicInputOwnershipV01& ownership, VuldoTextEntryV01& text);

  // A new draft on `seed`, on the first screen. `data` must outlive the creation.
  void Begin(const CharacterCreationData& data, std::uint32_t seed, double now);
  bool Active() const { return draft_.has_value(); }
  static bool IsCreationState(VuldoGameStartScreenV01 state);

  // The frame's keys and pad; `events` are the frame's interface events, for the text field.
  void Frame(double now, const engine::InputState& input, std::vector<engine::InterfaceEvent> events);
  // The interface pass: draws the screen and answers the pointer.
  void Draw(double now);
  // The draft once the player chose Done on the last screen, once; confirmed, not committed.
  std::optional<VuldoCharacterCreationDraftV01> TakeConfirmed();
  // Asked to leave creation: Escape on its first screen.
  bool TakeLeaveRequest();
  const VuldoCharacterCreationDraftV01* Draft() const { return draft_ ? &*draft_ : nullptr; }
  // The words of one of the homeland's pages (its province, confirmation, lore, guidance or farewell) for the
  // draft's choices; empty for any other screen.
  std::string RaceDialogText(VuldoGameStartScreenV01 screen) const;
  // The ten questions of this creation, once drawn.
  const std::vector<VuldoQuestionV01>& SelectedQuestions() const { return questions_; }

  void ResetForSession();

 private:
  using Screen = VuldoGameStartScreenV01;

  void Enter(Screen screen, double now);
  float Progress(double now) const;
  const VuldoGlobalRpgRegistryV01& Registry() const { return *data_->Registry; }
  std::string ClassName() const;
  void BeginQuestionnaire(double now);
  void Answer(char label, double now);
  void ChooseClass(std::int32_t class_id, double now);
  void BeginNameEntry();
  void ChooseRace(std::int32_t race_id, double now);
  // `event` is the trace point of the roll: the first roll or a reroll.
  void RollCandidate(double now, std::string_view event);
  void AllocateSelected(std::int32_t delta);
  // Reports the draft at a trace point of creation.
  void TraceDraft(std::string_view event, std::string_view method) const;
  void SetPortrait(std::int32_t index);
  void FinishSheet(double now);
  void StepBack(double now);
  VuldoNativeRectV01 FaceRectangle() const;
  // The attribute row or the face under a press, for the sheet screens.
  void PointOnSheet(VuldoClassicPointV01 point, double now);

  // The screens as the interface pass draws them: each composes its screen, then answers the pointer.
  void DrawClassPath(double now);
  void DrawQuestionnaireInstructions(double now);
  void DrawQuestion(double now);
  void DrawQuestionnaireResult(double now);
  void DrawClassList(double now);
  void DrawClassConfirmation(double now);
  // The class is kept: on to the name.
  void ConfirmClass(double now);
  void DrawName(double now);
  void DrawGender(double now);
  void DrawRaceMap(double now);
  void DrawRaceConfirmation(double now);
  void DrawRacePage(Screen screen, double now);
  void DrawSheet(Screen screen, double now);
  // A click on `rect` this pass, a press anywhere (taken), and where the pointer rests.
  bool Clicked(const VuldoNativeRectV01& rect);
  std::optional<VuldoClassicPointV01> TakePress();
  std::optional<VuldoClassicPointV01> Pointer() const;
  // Before a dialog's choices are clicked: the mark opens on the choice under a pointer that the mouse left
  // resting, where a click takes it, unless the keys have led since the mouse last moved.
  void MarkChoiceUnderPointer(std::initializer_list<VuldoNativeRectV01> choices);

  GameSession& session_;
  IShellAudio& audio_;
  VuldoClassicGameStartRendererV01& renderer_;
  InputRouter& input_;
  VuldoClassicInputOwnershipV01& ownership_;
  VuldoTextEntryV01& text_;
  const CharacterCreationData* data_ = nullptr;
  std::optional<VuldoCharacterCreationDraftV01> draft_;
  std::optional<VuldoCharacterCreationDraftV01> confirmed_;
  bool leave_requested_ = false;
  double entered_ = 0.0;
  // The name prompt's caret: since when it has stood still, and the name it stood after.
  double caret_since_ = -1.0;
  std::string caret_text_;
  // The questionnaire: the questions, the letters given, the answer shown selected and the scroll line.
  std::vector<VuldoQuestionV01> questions_;
  std::vector<char> labels_;
  QuestionnaireSelection selected_answer_;
  std::int32_t scroll_line_ = 0;
  // The class list, in alphabetical order, with its window and selection.
  std::vector<std::string> class_names_;
  std::vector<std::int32_t> class_ids_;
  std::int32_t class_first_ = 0;
  std::int32_t class_selected_ = 0;
  std::int32_t hovered_race_ = -1;
  // Whether the pointer was last moved onto the central province, which is no people's homeland.
  bool over_central_ = false;
  // On the homeland map: where the pointer rested as the map opened, and whether it has left that spot.
  std::optional<VuldoClassicPointV01> pointer_rest_;
  bool pointer_left_rest_ = false;
  std::int32_t active_row_ = 0;
  std::int32_t portrait_ = 0;
  // Until when the points-left notice shows.
  double points_left_until_ = -1.0;
};

}  // namespace vuldo
