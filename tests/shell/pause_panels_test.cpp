#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.h"
#include "classic_ui/hydrated_assets.h"
#include "classic_ui/interface_resources.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/basic_screens.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "classic_ui/screens/panel_screens.h"
#include "engine/input/input_state.h"
#include "frontend/input/input_router.h"
#include "on_demand_pictures.h"
#include "panel_fakes.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_session.h"
#include "shell/panels/pause_panel.h"
#include "shell/panels/save_load_panel.h"
#include "shell/session_interfaces.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

struct FakeShell final : ISessionCommands, IPauseWorld, ISaveLoadWorld, IPanelMenuInput {
  void SaveGame(std::int32_t slot) override { saved.push_back(slot); }
  void RequestLoadGame(std::int32_t slot) override { loaded.push_back(slot); }
  void BeginNewGame() override { ++new_games; }
  void OpenMainMenu() override {}
  void QueueLoadingOperation(std::string, std::function<void()>) override {}
  void OpenInGameSettings() override { ++settings_opened; }
  void EndGame() override {}
  std::optional<std::int32_t> LatestCompatibleSlot() const override { return std::nullopt; }

  float EffectsVolume() const override { return effects; }
  float MusicVolume() const override { return music; }
  void SetVolumes(float e, float m) override {
    effects = e;
    music = m;
    ++volume_writes;
  }
  void Quit() override { ++quits; }

  std::string SlotLabel(std::int32_t slot) override { return used.contains(slot) ? "Used" : "Empty"; }
  bool SlotExists(std::int32_t slot) const override { return used.contains(slot); }
  void BeginDeleteSave(std::int32_t slot, bool keyboard) override {
    deletes.push_back(slot);
    delete_keyboards.push_back(keyboard);
  }
  bool DeletePending() const override { return delete_pending; }
  void ShowDeleteKeyboard() override { ++keyboards_shown; }
  std::string DeleteEntry() const override { return {}; }
  std::int32_t SelectedSaveSlot() const override { return selected; }
  void SelectSaveSlot(std::int32_t slot) override { selected = slot; }

  bool ConsumeMenuBack() override { return std::exchange(back, false); }
  bool ConsumeMenuConfirm() override { return std::exchange(confirm, false); }
  std::int32_t ConsumeMenuNavigation() override { return std::exchange(vertical, 0); }
  std::int32_t ConsumeMenuHorizontal() override { return std::exchange(horizontal, 0); }
  bool RawScreenPointerAllowed() const override { return true; }

  float effects = 1.0f;
  float music = 0.8f;
  std::int32_t volume_writes = 0, settings_opened = 0, new_games = 0, quits = 0;
  std::vector<std::int32_t> saved, loaded, deletes;
  std::vector<bool> delete_keyboards;
  std::int32_t keyboards_shown = 0;
  std::set<std::int32_t> used;
  bool back = false, confirm = false, delete_pending = false;
  std::int32_t vertical = 0, horizontal = 0;
  std::int32_t selected = 0;
};

// The sample's pictures on demand, except the pause picture, which cannot be read.
struct UnreadablePauseSource final : testing::OnDemandPictures {
  std::vector<std::uint8_t> FramePng(std::string_view name, std::int32_t index) override {
    if (name == "OP") Throw(ErrorKind::FileNotFound, "PAUSE_PICTURE_UNREADABLE");
    return OnDemandPictures::FramePng(name, index);
  }
};

class PausePanelsTest : public ::testing::Test {
 protected:
  PausePanelsTest()
      : host(host_world),
        pause(std::make_shared<PausePanel>(shell, shell, shell)),
        save_load(std::make_shared<SaveLoadPanel>(shell, shell, shell)) {
    host.Register(std::string(PanelId::Pause), pause);
    host.Register(std::string(PanelId::SaveLoad), save_load);
  }
  void OpenSaveLoad() { host.TogglePanel(PanelId::SaveLoad); }
  void Confirm() {
    shell.confirm = true;
    save_load->HandleInput(host, std::nullopt);
  }
  void Horizontal(std::int32_t step) {
    shell.horizontal = step;
    save_load->HandleInput(host, std::nullopt);
  }
  void Vertical(std::int32_t step) {
    shell.vertical = step;
    save_load->HandleInput(host, std::nullopt);
  }
  void PressAt(VuldoNativeRectV01 rect) {
    save_load->HandleInput(host, VuldoClassicPointV01{rect.X + 1, rect.Y + 1});
  }

  testing::FakePanelWorld host_world;
  FakeShell shell;
  PanelHost host;
  std::shared_ptr<PausePanel> pause;
  std::shared_ptr<SaveLoadPanel> save_load;
};

TEST_F(PausePanelsTest, VolumeStepsStayWithinZeroAndOne) {
  using T = PausePanel::Target;
  struct Case {
    float effects, music;
    T target;
    float want_effects, want_music;
  } cases[] = {
      {0.95f, 0.5f, T::SoundUp, 1.0f, 0.5f},   {1.0f, 0.5f, T::SoundUp, 1.0f, 0.5f},
      {0.05f, 0.5f, T::SoundDown, 0.0f, 0.5f}, {0.5f, 0.0f, T::MusicDown, 0.5f, 0.0f},
      {0.5f, 0.3f, T::MusicUp, 0.5f, 0.4f},    {0.5f, 0.3f, T::SoundDown, 0.4f, 0.3f},
  };
  for (const Case& c : cases) {
    shell.effects = c.effects;
    shell.music = c.music;
    pause->Press(c.target, host);
    EXPECT_NEAR(shell.effects, c.want_effects, 1e-6f) << static_cast<int>(c.target) << " from " << c.effects;
    EXPECT_NEAR(shell.music, c.want_music, 1e-6f) << static_cast<int>(c.target) << " from " << c.music;
  }
  EXPECT_EQ(shell.volume_writes, 6);
  EXPECT_EQ(PausePanel::VolumePercent(1.0f), 100);
}

TEST(PausePanelTest, VolumesShowAsWholePercentsWithHalvesToEven) {
  // An eighth, three eighths and five eighths are exact in binary, so each of their percentages lies exactly
  // halfway between two whole ones and goes to the even one.
  const std::pair<float, std::int32_t> cases[] = {{0.125f, 12}, {0.375f, 38}, {0.625f, 62}, {0.0f, 0},
                                                  {0.8f, 80},   {0.3f, 30},   {1.0f, 100}};
  for (const auto& [volume, percent] : cases) EXPECT_EQ(PausePanel::VolumePercent(volume), percent) << volume;
}

TEST_F(PausePanelsTest, PauseButtonsLeadOutOfPlay) {
  using T = PausePanel::Target;
  host.TogglePanel(PanelId::Pause);
  pause->Press(T::Save, host);
  EXPECT_EQ(host.ActivePanel(), PanelId::SaveLoad);
  host.SwitchSourcePanel(PanelId::Pause);
  pause->Press(T::Load, host);
  EXPECT_EQ(host.ActivePanel(), PanelId::SaveLoad);

  host.SwitchSourcePanel(PanelId::Pause);
  pause->Press(T::Settings, host);
  EXPECT_EQ(shell.settings_opened, 1);
  EXPECT_EQ(host.ActivePanel(), PanelId::Pause);

  pause->Press(T::Resume, host);
  EXPECT_FALSE(host.AnyOpen());

  host.TogglePanel(PanelId::Pause);
  ASSERT_TRUE(host_world.paused);
  pause->Press(T::NewGame, host);
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_FALSE(host_world.paused);
  EXPECT_EQ(shell.new_games, 1);

  // Quit asks first, with No highlighted; Back, No and a confirm on No keep the game.
  host.TogglePanel(PanelId::Pause);
  pause->Press(T::Quit, host);
  EXPECT_TRUE(pause->QuitQuestionShowing());
  EXPECT_FALSE(pause->QuitAccepted());
  EXPECT_EQ(shell.quits, 0);
  shell.back = true;
  pause->AnswerQuitQuestion(std::nullopt);
  EXPECT_FALSE(pause->QuitQuestionShowing());
  EXPECT_EQ(host.ActivePanel(), PanelId::Pause) << "Back leaves the question, not the pause screen";
  pause->Press(T::Quit, host);
  shell.confirm = true;
  pause->AnswerQuitQuestion(std::nullopt);
  pause->Press(T::Quit, host);
  pause->AnswerQuitQuestion(VuldoClassicPointV01{170, 110});
  EXPECT_FALSE(pause->QuitQuestionShowing());
  EXPECT_EQ(shell.quits, 0);
  // A step to Yes and a confirm quit, and so does a press on Yes.
  pause->Press(T::Quit, host);
  shell.horizontal = 1;
  pause->AnswerQuitQuestion(std::nullopt);
  EXPECT_TRUE(pause->QuitAccepted());
  shell.confirm = true;
  pause->AnswerQuitQuestion(std::nullopt);
  EXPECT_EQ(shell.quits, 1);
  pause->Press(T::Quit, host);
  pause->AnswerQuitQuestion(VuldoClassicPointV01{60, 110});
  EXPECT_EQ(shell.quits, 2);
  // Closing the pause screen forgets the question.
  pause->Press(T::Quit, host);
  host.CloseSourcePanel();
  EXPECT_FALSE(pause->QuitQuestionShowing());
}

// The pause picture is read from the player's copy on a worker; one that cannot be read closes the panel and
// tells why, instead of failing the frame.
TEST_F(PausePanelsTest, APausePictureThatCannotBeReadClosesThePanelAndTellsWhy) {
  testing::ActivatedSample sample;
  auto resources = std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<UnreadablePauseSource>());
  resources->Load();
  VuldoClassicGameStartRendererV01 renderer(resources);
  std::vector<std::string> told;
  auto telling = std::make_shared<PausePanel>(shell, shell, shell,
                                              [&told](std::string_view text) { told.emplace_back(text); });
  host.Register(std::string(PanelId::Pause), telling);
  host.TogglePanel(PanelId::Pause);
  for (int frame = 0; frame < 400 && host.IsOpen(PanelId::Pause); ++frame) {
    // An input event, not a repaint: the screen has no font to draw its caption with.
    VuldoClassicEventV01 event;
    event.Kind = VuldoClassicEventKindV01::KeyDown;
    VuldoClassicPassV01 pass{.Event = &event};
    PanelDrawContext context{&renderer, pass, host};
    telling->Draw(context);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(host.IsOpen(PanelId::Pause));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "Unable to prepare menu: PAUSE_PICTURE_UNREADABLE");
}

TEST_F(PausePanelsTest, TheFocusedActionWrapsOverTheFour) {
  using A = SaveLoadPanel::Action;
  OpenSaveLoad();
  EXPECT_EQ(save_load->FocusedAction(), A::Save);
  Horizontal(-1);
  EXPECT_EQ(save_load->FocusedAction(), A::Exit);
  Horizontal(+1);
  EXPECT_EQ(save_load->FocusedAction(), A::Save);
  Horizontal(+1);
  Horizontal(+1);
  EXPECT_EQ(save_load->FocusedAction(), A::Delete);
}

// The pause screen's Save and Load open one screen; Return there takes the button that opened it, also
// after the other one opened it last.
TEST_F(PausePanelsTest, ReturnOnTheSlotsTakesThePauseButtonThatOpenedThem) {
  using T = PausePanel::Target;
  shell.selected = 4;
  const struct {
    T opened_by;
    std::vector<std::int32_t> saved, loaded;
  } cases[] = {{T::Load, {}, {4}}, {T::Save, {4}, {4}}, {T::Load, {4}, {4, 4}}};
  host.TogglePanel(PanelId::Pause);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.opened_by));
    pause->Press(c.opened_by, host);
    ASSERT_EQ(host.ActivePanel(), PanelId::SaveLoad);
    Confirm();
    EXPECT_EQ(shell.saved, c.saved);
    EXPECT_EQ(shell.loaded, c.loaded);
    host.SwitchSourcePanel(PanelId::Pause);
  }
}

TEST_F(PausePanelsTest, SlotsMoveWithinTheTen) {
  OpenSaveLoad();
  Vertical(-1);
  EXPECT_EQ(save_load->SelectedSlot(), 0);
  for (int k = 0; k < 12; ++k) Vertical(+1);
  EXPECT_EQ(save_load->SelectedSlot(), 9);
  PressAt(VuldoClassicPanelScreensV01::SaveSlotRectangle(3));
  EXPECT_EQ(save_load->SelectedSlot(), 3);
  EXPECT_EQ(shell.selected, 3) << "the game's one selected slot, which the save keys of play use too";
  shell.selected = 6;
  EXPECT_EQ(save_load->SelectedSlot(), 6);
}

TEST_F(PausePanelsTest, AnEmptySlotSavesAtOnceAndAUsedOneAsksFirst) {
  shell.used = {1};
  OpenSaveLoad();
  Confirm();
  EXPECT_EQ(shell.saved, (std::vector<std::int32_t>{0}));
  EXPECT_FALSE(save_load->OverwritePending());

  Vertical(+1);
  Confirm();
  ASSERT_TRUE(save_load->OverwritePending());
  EXPECT_TRUE(save_load->OverwriteYesSelected());
  EXPECT_EQ(shell.saved.size(), 1u);
  // While the question shows, a vertical step leaves the slot alone.
  Vertical(+1);
  EXPECT_EQ(save_load->SelectedSlot(), 1);
  shell.vertical = 0;
  // Back cancels only the question.
  shell.back = true;
  save_load->HandleInput(host, std::nullopt);
  EXPECT_FALSE(save_load->OverwritePending());
  EXPECT_TRUE(host.IsOpen(PanelId::SaveLoad));

  Confirm();
  Horizontal(+1);
  EXPECT_FALSE(save_load->OverwriteYesSelected());
  Confirm();
  EXPECT_FALSE(save_load->OverwritePending());
  EXPECT_EQ(shell.saved.size(), 1u);

  PressAt(SaveLoadPanel::ActionRectangle(SaveLoadPanel::Action::Save));
  ASSERT_TRUE(save_load->OverwritePending());
  PressAt(VuldoClassicPanelScreensV01::SaveOverwriteYesRectangle);
  EXPECT_EQ(shell.saved, (std::vector<std::int32_t>{0, 1}));
  EXPECT_FALSE(save_load->OverwritePending());
}

// What Return takes is framed under every profile: the focused action, which follows a step along the four,
// and, while the overwrite question shows, the answer, drawn alike with the other. The keys' line fits the
// foot's box above the frames. Every frame stands off the screen's edges: framed on its button, which
// runs to the edge, a frame ran off the foot of the screen. Each frame holds its label in its middle, as
// much clear above the label as below its shadow: framed on its button, the label sat at the frame's top.
TEST_F(PausePanelsTest, TheOverwriteQuestionFramesTheAnswerThatReturnTakes) {
  testing::ActivatedSample sample;
  auto resources =
      std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
  resources->Load();
  VuldoClassicGameStartRendererV01 renderer(resources);
  using Screens = VuldoClassicPanelScreensV01;
  const VuldoColor32 frame = VuldoClassicBasicScreensV01::FocusHighlight;
  // Draws the panel; true when the frame of `button` shows, and none of the frame colour lies within three
  // pixels of the screen's edges.
  const auto framed = [&](const VuldoNativeRectV01& button) {
    VuldoClassicPassV01 repaint;
    PanelDrawContext context{&renderer, repaint, host};
    save_load->Draw(context);
    const VuldoClassicLogicalCanvasV01& canvas = renderer.Compositor().Canvas();
    for (std::int32_t y = 0; y < 200; ++y)
      for (std::int32_t x = 0; x < 320; ++x)
        if ((x < 3 || x >= 317 || y < 3 || y >= 197) && canvas.LogicalPixel(x, y) == frame) {
          ADD_FAILURE() << "a frame at the screen's edge, at " << x << ", " << y;
          return false;
        }
    const VuldoNativeRectV01 rect = Screens(renderer.Screens()).SaveLoadFrameRectangle(button);
    if (canvas.LogicalPixel(rect.X, rect.Y + rect.Height / 2) != frame ||
        canvas.LogicalPixel(rect.X + rect.Width / 2, rect.Bottom() - 1) != frame)
      return false;
    // The label's rows within the frame: its ink in the label colour, and its shadow a row below.
    std::int32_t top = rect.Bottom();
    std::int32_t bottom = rect.Y;
    for (std::int32_t y = rect.Y + 1; y < rect.Bottom() - 1; ++y)
      for (std::int32_t x = rect.X + 1; x < rect.Right() - 1; ++x)
        if (canvas.LogicalPixel(x, y) == Screens::SheetChoice) {
          top = std::min(top, y);
          bottom = std::max(bottom, y + 1);
        }
    EXPECT_LT(top, bottom) << "no label within the frame";
    const std::int32_t above = top - (rect.Y + 1);
    const std::int32_t below = (rect.Bottom() - 2) - bottom;
    EXPECT_LE(std::abs(above - below), 1) << above << " rows above the label, " << below << " below";
    EXPECT_GE(std::min(above, below), 2);
    return true;
  };
  shell.used = {0};
  OpenSaveLoad();
  const VuldoClassicBitmapFontV01& font = renderer.Screens().Font("VULDOFNT");
  EXPECT_LE(font.Measure(SaveLoadPanel::KeysLine), 308);
  EXPECT_LT(Screens::SaveLoadKeysY + font.Height(),
            Screens(renderer.Screens()).SaveLoadFrameRectangle(SaveLoadPanel::ActionRectangle({})).Y);
  for (std::int32_t action = 0; action < SaveLoadPanel::ActionCount; ++action) {
    SCOPED_TRACE(action);
    EXPECT_TRUE(framed(SaveLoadPanel::ActionRectangle(static_cast<SaveLoadPanel::Action>(action))));
    EXPECT_FALSE(
        framed(SaveLoadPanel::ActionRectangle(static_cast<SaveLoadPanel::Action>((action + 1) % 4))));
    Horizontal(+1);
  }
  Confirm();
  ASSERT_TRUE(save_load->OverwritePending());
  EXPECT_TRUE(framed(Screens::SaveOverwriteYesRectangle));
  EXPECT_FALSE(framed(Screens::SaveOverwriteNoRectangle));
  Horizontal(+1);
  EXPECT_TRUE(framed(Screens::SaveOverwriteNoRectangle));
  EXPECT_FALSE(framed(Screens::SaveOverwriteYesRectangle));
  shell.back = true;
  save_load->HandleInput(host, std::nullopt);
  ASSERT_FALSE(save_load->OverwritePending());
  EXPECT_TRUE(framed(SaveLoadPanel::ActionRectangle(SaveLoadPanel::Action::Save)));
}

// The quit question frames the answer that Return takes, No at first, and the frame follows a step to Yes.
TEST_F(PausePanelsTest, TheQuitQuestionFramesTheAnswerThatReturnTakes) {
  testing::ActivatedSample sample;
  auto resources =
      std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
  resources->Load();
  VuldoClassicGameStartRendererV01 renderer(resources);
  using Dialogue = VuldoClassicDialogueScreensV01;
  const VuldoColor32 frame = VuldoClassicBasicScreensV01::FocusHighlight;
  const auto framed = [&](const VuldoNativeRectV01& rect) {
    const VuldoClassicLogicalCanvasV01& canvas = renderer.Compositor().Canvas();
    return canvas.LogicalPixel(rect.X, rect.Y + rect.Height / 2) == frame &&
           canvas.LogicalPixel(rect.X + rect.Width / 2, rect.Bottom() - 1) == frame;
  };
  host.TogglePanel(PanelId::Pause);
  pause->Press(PausePanel::Target::Quit, host);
  // The pause picture is read on a worker; the question shows once it is in.
  const auto draw = [&] {
    for (int attempt = 0; attempt < 400; ++attempt) {
      VuldoClassicPassV01 repaint;
      PanelDrawContext context{&renderer, repaint, host};
      pause->Draw(context);
      if (framed(Dialogue::ServicePurchaseYesRectangle) || framed(Dialogue::ServicePurchaseNoRectangle))
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  draw();
  EXPECT_TRUE(framed(Dialogue::ServicePurchaseNoRectangle));
  EXPECT_FALSE(framed(Dialogue::ServicePurchaseYesRectangle));
  shell.horizontal = 1;
  pause->AnswerQuitQuestion(std::nullopt);
  ASSERT_TRUE(pause->QuitAccepted());
  draw();
  EXPECT_TRUE(framed(Dialogue::ServicePurchaseYesRectangle));
  EXPECT_FALSE(framed(Dialogue::ServicePurchaseNoRectangle));
}

TEST_F(PausePanelsTest, LoadDeleteAndExitActOnTheSelectedSlot) {
  using A = SaveLoadPanel::Action;
  OpenSaveLoad();
  PressAt(VuldoClassicPanelScreensV01::SaveSlotRectangle(4));
  PressAt(SaveLoadPanel::ActionRectangle(A::Load));
  Horizontal(+1);
  Confirm();
  PressAt(SaveLoadPanel::ActionRectangle(A::Delete));
  EXPECT_EQ(shell.loaded, (std::vector<std::int32_t>{4, 4}));
  EXPECT_EQ(shell.deletes, (std::vector<std::int32_t>{4}));
  EXPECT_TRUE(host.IsOpen(PanelId::SaveLoad));
  PressAt(SaveLoadPanel::ActionRectangle(A::Exit));
  EXPECT_FALSE(host.AnyOpen());
  OpenSaveLoad();
  shell.back = true;
  save_load->HandleInput(host, std::nullopt);
  EXPECT_FALSE(host.AnyOpen());
}

// The pointer has no keys: Delete pressed with it, or a press on the pending DELETE prompt, brings the
// on-screen keyboard up; Delete chosen with the keys does not, and the prompt's typing takes the keys.
TEST_F(PausePanelsTest, ThePointerOnDeleteOrItsPromptAsksForTheKeyboard) {
  using A = SaveLoadPanel::Action;
  OpenSaveLoad();
  PressAt(VuldoClassicPanelScreensV01::SaveSlotRectangle(2));
  PressAt(SaveLoadPanel::ActionRectangle(A::Delete));
  Horizontal(+2);
  Confirm();
  EXPECT_EQ(shell.deletes, (std::vector<std::int32_t>{2, 2}));
  EXPECT_EQ(shell.delete_keyboards, (std::vector<bool>{true, false}));
  shell.delete_pending = true;
  const struct {
    const char* Name;
    VuldoNativeRectV01 Press;
  } presses[] = {{"the prompt", VuldoClassicBasicScreensV01::DeleteConfirmationRectangle},
                 {"a slot", VuldoClassicPanelScreensV01::SaveSlotRectangle(5)},
                 {"Exit", SaveLoadPanel::ActionRectangle(A::Exit)}};
  std::int32_t shown = 0;
  for (const auto& press : presses) {
    SCOPED_TRACE(press.Name);
    PressAt(press.Press);
    EXPECT_EQ(shell.keyboards_shown, ++shown);
    EXPECT_EQ(shell.selected, 2);
    EXPECT_TRUE(host.IsOpen(PanelId::SaveLoad));
  }
  shell.back = shell.confirm = true;
  save_load->HandleInput(host, std::nullopt);
  EXPECT_EQ(shell.deletes.size(), 2U);
  EXPECT_TRUE(host.IsOpen(PanelId::SaveLoad));
  EXPECT_EQ(shell.keyboards_shown, shown);
}

// The world is not drawn under a panel that hides all of it: the full screens hide it, while the pause menu,
// the status box, the rest and the talks leave the view around them, or over them, in sight.
TEST(PanelsOverTheWorld, TheFullScreensHideTheWorldAndThePanelsOverItDoNot) {
  GameSession session;
  engine::InputState input;
  InputRouter router{input};
  FakeShell shell;
  GameplayFrame frame{GameplayFrame::Services{.Session = &session,
                                              .Input = &router,
                                              .Polled = &input,
                                              .Commands = &shell,
                                              .Pause = &shell,
                                              .SaveLoad = &shell}};
  const struct {
    std::string_view Id;
    bool Hides;
  } panels[] = {
      {PanelId::Character, true},  {PanelId::Inventory, true},    {PanelId::Spellbook, true},
      {PanelId::Journal, true},    {PanelId::SaveLoad, true},     {PanelId::Death, true},
      {PanelId::Spellmaker, true}, {PanelId::Pause, false},       {PanelId::Status, false},
      {PanelId::Rest, false},      {PanelId::Dialogue, false},    {PanelId::QuestDialogue, false},
      {PanelId::Riddle, false},    {PanelId::EntryNotice, false}, {PanelId::LevelUpNotice, false},
      {PanelId::Container, false},
  };
  for (const auto& [id, hides] : panels) {
    SCOPED_TRACE(id);
    const IPanel* panel = frame.Panels().Find(id);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(HidesWorld(panel->Presentation()), hides);
  }
  EXPECT_TRUE(HidesWorld(PanelPresentation::WorldMap));
}

}  // namespace
}  // namespace vuldo
