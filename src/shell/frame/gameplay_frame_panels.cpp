/*
 * Creates the panels that depend on menu input, registers them, and offers the calls that put
 * notices, introductions, quest dialogues and riddles on screen. RegisterPanels makes one menu
 * input first and hands it to the panels, including those of RegisterItemPanels. Panels that are
 * addressed directly later are also kept as members, and the Show and Open methods pass them the
 * registry together with the content. These methods therefore count on RegisterPanels having run
 * with an input router; a story introduction without its panel simply counts as dismissed at once.
 */
#include "base/error.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "frontend/input/input_router.h"
#include "newgame/game_state.h"
#include "settings/game_settings.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_session.h"
#include "shell/panels/entry_notice_panel.h"
#include "shell/panels/pause_panel.h"
#include "shell/panels/save_load_panel.h"
#include "shell/session_interfaces.h"

namespace vuldo {

// The panels that need the frame's menu input; without an input router none of them is offered.
void GameplayFrame::RegisterPanels() {
  if (services_.Input != nullptr) {
    // Without the touch overlay every raw press reaches the classic screens.
    menu_input_ = std::make_unique<RouterPanelMenuInput>(*services_.Input, [] { return true; });
    panels_.Register(std::string(PanelId::Journal),
                     std::make_shared<JournalPanel>(journal_world_, *menu_input_));
    // The panel knows nothing of the frame: splitting text, resetting the input state and pausing
    // the world all come to it as hooks.
    EntryNoticePanel::Hooks notice{
        .Pages =
            [this](std::string_view text) {
              // Without a renderer there are no boxes to split the text by, so the whole text
              // becomes a single page. Both returns must have the same type, since the lambda's
              // return type is deduced.
              if (services_.Renderer == nullptr) return std::vector<std::string>{std::string(text)};
              return VuldoClassicDialogueScreensV01(services_.Renderer->Screens().Boxes())
                  .SourceDialoguePages(text);
            },
        .EnterInputState = [this] { EnterClassicInputState(); },
        .PauseWorld = [this] { ApplySimulationPause(true); }};
    entry_notice_ = std::make_shared<EntryNoticePanel>(*menu_input_, std::move(notice));
    panels_.Register(std::string(PanelId::EntryNotice), entry_notice_);
    StoryIntroPanel::Hooks intro{.PlayerName =
                                     [this] {
                                       // The game is looked up on each call, as the panel may be
                                       // registered before one exists or outlast it; without a
                                       // game the name is empty.
                                       const VuldoNewGameStateV01* game = services_.Session->game.get();
                                       return game != nullptr ? game->CharacterName : std::string();
                                     },
                                 .IntroDismissed =
                                     [this] {
                                       // Taken first: the callback may open the next introduction.
                                       std::function<void()> dismissed = std::move(intro_dismissed_);
                                       // A moved-from std::function has an unspecified content, so
                                       // it is emptied explicitly. This must come before the call:
                                       // if the callback shows a second introduction, that one
                                       // stores its own callback here, and clearing afterwards
                                       // would lose it.
                                       intro_dismissed_ = nullptr;
                                       // An introduction may come without a callback, and calling
                                       // an empty std::function throws.
                                       if (dismissed) dismissed();
                                     }};
    rest_ = std::make_shared<RestPanel>(*worlds_, *menu_input_, services_.TextEntry);
    panels_.Register(std::string(PanelId::Rest), rest_);
    // This notice and the two panels after it work on the same level_up_ object, so what one of
    // them changes there the others see.
    panels_.Register(std::string(PanelId::LevelUpNotice),
                     std::make_shared<LevelUpNoticePanel>(*level_up_, *menu_input_));
    panels_.Register(std::string(PanelId::LevelUp),
                     std::make_shared<LevelUpPanel>(*worlds_, *level_up_, *menu_input_));
    panels_.Register(std::string(PanelId::Ulmara),
                     std::make_shared<UlmaraPanel>(*worlds_, *level_up_, *menu_input_));
    // The dialogue reports in two ways: SetStatus overwrites the session's Status, while Tell adds
    // a system line to the message box.
    QuestDialoguePanel::Hooks dialogue{
        .PlayerName =
            [this] {
              const VuldoNewGameStateV01* game = services_.Session->game.get();
              return game != nullptr ? game->CharacterName : std::string();
            },
        .Pixelation = [this] { return settings_ != nullptr && settings_->PixelationEnabled; },
        .CommitChoice =
            [this](const VuldoQuestDialogueRequestV01& request, VuldoQuestDialogueChoiceV01 choice) {
              // The request's own quest and stage go along with the choice, so the answer belongs
              // to the dialogue that was shown. With no quest service nothing is dispatched and
              // the result is empty.
              return services_.Quests != nullptr ? services_.Quests->DispatchQuestDialogueChoice(
                                                       request.QuestId, request.StageId, choice)
                                                 : std::string();
            },
        .SetStatus = [this](std::string_view status) { services_.Session->Status = status; },
        .Tell = [this](std::string_view text) { AddSystemMessage(text); }};
    quest_dialogue_ = std::make_shared<QuestDialoguePanel>(*menu_input_, std::move(dialogue));
    panels_.Register(std::string(PanelId::QuestDialogue), quest_dialogue_);
    riddle_ = std::make_shared<RiddlePanel>(
        *menu_input_,
        RiddlePanel::Hooks{
            .Pixelation = [this] { return settings_ != nullptr && settings_->PixelationEnabled; },
            .CommitAnswer = [this](const VuldoDescriptiveTextEntryV01& riddle,
                                   std::string_view answer) { return CommitRiddleAnswer(riddle, answer); },
            .TextEntry = services_.TextEntry});
    panels_.Register(std::string(PanelId::Riddle), riddle_);
    // Takes over the hooks built near the top of this method; they are moved from here on and must
    // not be used again.
    story_intro_ = std::make_shared<StoryIntroPanel>(*menu_input_, std::move(intro));
    panels_.Register(std::string(PanelId::StoryIntro), story_intro_);
    // Needs menu_input_ and the router, which it dereferences without a test of its own, so it
    // belongs inside this branch and after the menu input is made.
    RegisterItemPanels();
    // The panel takes references to both services, so it is registered only when both exist, and
    // they must outlive it. Saving and loading below is decided separately and does not depend on
    // the pause service.
    if (services_.Commands != nullptr && services_.Pause != nullptr)
      panels_.Register(
          std::string(PanelId::Pause),
          std::make_shared<PausePanel>(*services_.Pause, *services_.Commands, *menu_input_,
                                       [this](std::string_view text) { messages_.AddMessage(text); }));
    if (services_.Commands != nullptr && services_.SaveLoad != nullptr)
      panels_.Register(
          std::string(PanelId::SaveLoad),
          std::make_shared<SaveLoadPanel>(*services_.SaveLoad, *services_.Commands, *menu_input_));
  }
}

void GameplayFrame::AddSystemMessage(std::string_view text, std::optional<std::int64_t> duration_ticks) {
  // The lines of an arrival take the room of the blows left behind, not of the lines that matter.
  DropBlowsOfDepartedMap();
  // System lines share the fixed transaction 0, unlike the status messages, which draw a new
  // number or use that of the interaction. An absent duration is passed on as it is.
  messages_.AddMessage(text, VuldoPlayerMessageTypeV03::Item, 0, "SYSTEM", "PLAYER", duration_ticks);
}

void GameplayFrame::ShowSourceBuildingNotice(std::string_view text) {
  // Checked before the pointer is used: the panel exists only after registration with an input
  // router.
  RequireOperation(entry_notice_ != nullptr, "BUILDING_NOTICE_WITHOUT_INPUT");
  entry_notice_->ShowSourceBuildingNotice(panels_, text);
}

void GameplayFrame::ShowStoryLocationIntro(StoryLocationIntro intro, std::function<void()> dismissed) {
  // Without the panel nobody could dismiss the introduction, so the callback runs at once and
  // whatever waits for it goes on. The notice, quest and riddle calls treat the same case as an
  // error.
  if (story_intro_ == nullptr) {
    if (dismissed) dismissed();
    return;
  }
  // Stored before the panel is shown, so that a dismissal finds it in place. It replaces a
  // callback still waiting from an earlier introduction, which then no longer runs.
  intro_dismissed_ = std::move(dismissed);
  story_intro_->ShowStoryLocationIntro(panels_, std::move(intro));
  // A press still held from before the arrival does not dismiss the introduction.
  EnterClassicInputState();
}

void GameplayFrame::OpenQuestDialogue(VuldoQuestDialogueRequestV01 request) {
  // A quest dialogue waits for a choice by the player, so it has no silent way on without its
  // panel.
  RequireOperation(quest_dialogue_ != nullptr, "QUEST_DIALOGUE_WITHOUT_INPUT");
  quest_dialogue_->OpenQuestDialogue(panels_, std::move(request));
}

void GameplayFrame::ShowDescriptiveRiddle(VuldoDescriptiveTextEntryV01 riddle) {
  RequireOperation(riddle_ != nullptr, "RIDDLE_WITHOUT_INPUT");
  // The riddle is handed over to the panel, which gives it back with the answer through the
  // CommitAnswer hook.
  riddle_->ShowDescriptiveRiddle(panels_, std::move(riddle));
}

}  // namespace vuldo
