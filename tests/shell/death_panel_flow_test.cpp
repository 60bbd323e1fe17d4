/*
 * Drives the death panel with a fake world and a PanelHost, without real sound, film or saves. A
 * death begins once, picks its speech by place, and is then moved on by Advance, which turns the
 * elapsed time into film frame, subtitle page and fade and ends the game one frame after the
 * speech is over. The fake answers from plain fields and counts the commands it gets, so tests set
 * the fields before a call and read the counters after it. Without narrative, speech or film the
 * panel falls back to a plain screen with buttons.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/speech/speech_registry.h"
#include "panel_fakes.h"
#include "shell/panels/death_panel.h"

namespace vuldo {
namespace {

// Clip names count from 1, so section 1402 gets 1402_1A and 1402_2A. The durations alone set the
// length of the speech.
VuldoOriginalSpeechSectionDefinitionV01 Section(std::string id, std::vector<double> clip_seconds) {
  VuldoOriginalSpeechSectionDefinitionV01 section;
  section.SectionId = id;
  section.FilmSourceName = "DEATHFILM";
  for (std::size_t i = 0; i < clip_seconds.size(); ++i) {
    VuldoOriginalSpeechClipDefinitionV01 clip;
    clip.ClipName = id + "_" + std::to_string(i + 1) + "A";
    clip.DecodedDurationSeconds = clip_seconds[i];
    section.Clips.push_back(clip);
  }
  return section;
}

struct FakeDeath final : IDeathWorld {
  // The exchange returns the old value, so only the first request is granted; a second death of
  // the same character is refused.
  bool RequestDeath() override { return !std::exchange(death_requested, true); }
  // Grants the return once and then never again. A test that starts with return_bound false gets
  // the refusal at the first try.
  bool ConsumeReturnToMainMenu() override { return std::exchange(return_bound, false); }
  void PutControlsAtRest() override { ++controls_rested; }
  bool OnBootstrapMap() const override { return bootstrap; }
  const VuldoOriginalSpeechSectionDefinitionV01* DeathSpeechSection(std::string_view id) override {
    if (!narrative) return nullptr;
    for (const auto& section : sections)
      if (section.SectionId == id) return &section;
    return nullptr;
  }
  std::optional<DeathFilm> FindDeathFilm(std::string_view source_name) override {
    if (!film || source_name != "DEATHFILM") return std::nullopt;
    return DeathFilm{100, 20};
  }
  std::string CharacterName() const override { return name; }
  void ReleaseCursor() override {}
  void SetStatus(std::string_view text) override { status = text; }
  void StartDeathSpeech(const VuldoOriginalSpeechSectionDefinitionV01& section,
                        std::string_view music) override {
    spoken.push_back(section.SectionId);
    music_events.emplace_back(music);
  }
  void StopVoice() override { ++voice_stops; }
  bool VoiceCarriesTime() const override { return voice; }
  double VoiceElapsedSeconds() const override { return voice_elapsed; }
  void EndGameToMainMenu() override { ++games_ended; }
  void ReturnToMainMenu() override { ++menus; }
  bool HasCompatibleSave() const override { return has_save; }
  void LoadLatestSave() override { ++loads; }

  // The speeches last 4 + 2 = 6 and 3 + 3 + 2 + 2 = 10 seconds. The times in the tests below are
  // worked out from the 6.
  std::vector<VuldoOriginalSpeechSectionDefinitionV01> sections{Section("1402", {4.0, 2.0}),
                                                                Section("1403", {3.0, 3.0, 2.0, 2.0})};
  bool death_requested = false;
  bool return_bound = true;
  int controls_rested = 0;
  bool bootstrap = true;
  bool narrative = true;
  bool film = true;
  std::string name = "Aldra";
  std::string status;
  std::vector<std::string> spoken;
  std::vector<std::string> music_events;
  int voice_stops = 0;
  bool voice = false;
  double voice_elapsed = 0.0;
  int games_ended = 0;
  int menus = 0;
  bool has_save = false;
  int loads = 0;
};

class DeathPanelTest : public ::testing::Test {
 protected:
  // The host and the panel are built from the two fake worlds, which are therefore declared before
  // them.
  DeathPanelTest() : host(host_world), panel(std::make_shared<DeathPanel>(world)) {
    host.Register(std::string(PanelId::Death), panel);
  }
  testing::FakePanelWorld host_world;
  FakeDeath world;
  PanelHost host;
  std::shared_ptr<DeathPanel> panel;
};

TEST_F(DeathPanelTest, WhereThePlayerDiesChoosesTheSpeechAndItsColour) {
  struct Case {
    bool bootstrap;
    std::string section;
    VuldoColor32 color;
    std::string status;
  };
  const std::vector<Case> cases{
      {true, "1402", {105, 174, 207, 255}, "EARLY CASTREL DUNGEONS DEATH — ILVRA VELLAMOR"},
      {false, "1403", {207, 105, 105, 255}, "LATER DUNGEON DEATH — KESSOK MORVEK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    FakeDeath fresh;
    fresh.bootstrap = c.bootstrap;
    // Without a name the text has to address the player as Champion, which is checked below.
    fresh.name = "";
    testing::FakePanelWorld fresh_host_world;
    PanelHost fresh_host(fresh_host_world);
    auto death = std::make_shared<DeathPanel>(fresh);
    fresh_host.Register(std::string(PanelId::Death), death);
    death->BeginEarlyDungeonDeath(fresh_host, 10.0);
    EXPECT_TRUE(fresh_host.IsOpen(PanelId::Death));
    EXPECT_TRUE(fresh_host_world.paused);
    EXPECT_EQ(death->SpeechSectionId(), c.section);
    EXPECT_EQ(death->SubtitleColor(), c.color);
    EXPECT_EQ(fresh.status, c.status);
    EXPECT_EQ(fresh.music_events, std::vector<std::string>{"VULDO-DEATH-SPEECH-" + c.section});
    // Two pages in both cases, although section 1403 has four clips: here the number of pages does
    // not follow the number of clips.
    ASSERT_EQ(death->TextPages().size(), 2u);
    EXPECT_NE((death->TextPages()[0] + death->TextPages()[1]).find("Champion"), std::string::npos);
    EXPECT_TRUE(fresh_host.ActiveRefusesEscape());
    EXPECT_FALSE(fresh_host.ActivePointerShown()) << "no pointer over the film";
  }
}

TEST_F(DeathPanelTest, ADeathStartsOncePerCharacter) {
  panel->BeginEarlyDungeonDeath(host, 1.0);
  // Closes the panel without ending the death. The second attempt must then fail because the death
  // was already requested, not because a panel is open.
  host.SetPanelDirect("");
  panel->BeginEarlyDungeonDeath(host, 2.0);
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_EQ(world.controls_rested, 1);
}

TEST_F(DeathPanelTest, TheSpeechEndsTheGameOnceWithTheFadeAtItsEnd) {
  panel->BeginEarlyDungeonDeath(host, 100.0);
  // Real time: six seconds of speech, 0.1 s a frame over 20 frames, cue pages of four and two seconds.
  ASSERT_TRUE(panel->Advance(host, 100.0 + 4.5, 1));
  EXPECT_EQ(panel->FilmFrame(), 5);  // 45 % 20
  // The second page begins at 4.0 s, and 4.5 s have passed.
  EXPECT_EQ(panel->SubtitlePage(), 1u);
  EXPECT_EQ(panel->Fade(), 0.0f);
  // At 5.625 s, 0.375 s before the end, the picture is half faded.
  ASSERT_TRUE(panel->Advance(host, 100.0 + 5.625, 2));
  EXPECT_FLOAT_EQ(panel->Fade(), 0.5f);
  EXPECT_EQ(world.games_ended, 0);
  // Reaches the end exactly but only shows black; the game ends with the call for frame 4.
  ASSERT_TRUE(panel->Advance(host, 106.0, 3));
  ASSERT_TRUE(panel->Advance(host, 106.1, 4));
  EXPECT_EQ(world.games_ended, 1);
  EXPECT_EQ(world.voice_stops, 1);
  EXPECT_FALSE(host.AnyOpen());
  // The death is over, so another call must not end the game a second time.
  panel->Advance(host, 107.0, 5);
  EXPECT_EQ(world.games_ended, 1);
}

// The frame that reaches the end of the speech shows the black picture, and so does every other call in
// it; the game ends in the next frame, so that a load asked for until the main menu shows finds the death
// still open.
TEST_F(DeathPanelTest, TheLastPictureStaysForTheFrameThatReachedTheEnd) {
  struct Call {
    double Now;
    std::int64_t Frame;
    bool Open;
  };
  const std::vector<Call> calls{
      {105.9, 10, true},   // fading
      {106.0, 11, true},   // the end reached: black
      {106.2, 11, true},   // the same frame's repaint
      {106.3, 12, false},  // the next frame: the game ends
  };
  panel->BeginEarlyDungeonDeath(host, 100.0);
  for (const Call& call : calls) {
    SCOPED_TRACE(call.Frame);
    panel->Advance(host, call.Now, call.Frame);
    EXPECT_EQ(host.IsOpen(PanelId::Death), call.Open);
    // The repaint at 106.2 is past the end but has the same frame number as the call before it, so
    // the game must still be running.
    EXPECT_EQ(world.games_ended, call.Open ? 0 : 1);
    if (call.Now >= 106.0) {
      EXPECT_FLOAT_EQ(panel->Fade(), 1.0f);
    }
  }
}

TEST_F(DeathPanelTest, AVoiceThatIsLateHoldsTheEndAndAStaleEndIsRefused) {
  world.return_bound = false;
  panel->BeginEarlyDungeonDeath(host, 0.0);
  world.voice = true;
  // The clock will say 50 s, far beyond the 6 s speech, but the voice has only reached 1 s and so
  // holds the first page.
  world.voice_elapsed = 1.0;
  panel->Advance(host, 50.0, 1);
  EXPECT_EQ(panel->SubtitlePage(), 0u) << "the voice's time, not the clock's";
  EXPECT_TRUE(host.IsOpen(PanelId::Death));
  world.voice = false;  // failed: real time since the death began
  // Without the voice the clock counts again and the speech is long over: frame 2 shows the end
  // and frame 3 tries to finish. The time may stay the same, since only a new frame number moves
  // this on.
  panel->Advance(host, 50.0, 2);
  panel->Advance(host, 50.0, 3);
  EXPECT_EQ(world.status, "STALE DEATH COMPLETION REJECTED");
  EXPECT_TRUE(host.IsOpen(PanelId::Death)) << "the panel stays on its last frame";
  EXPECT_EQ(world.games_ended, 0);
}

TEST_F(DeathPanelTest, AMissingNarrativeSpeechOrFilmShowsThePlainScreen) {
  // 0 takes away the narrative, 1 the speech sections and 2 the film.
  for (const int missing : {0, 1, 2}) {
    SCOPED_TRACE(missing);
    FakeDeath fresh;
    fresh.narrative = missing != 0;
    if (missing == 1) fresh.sections.clear();
    fresh.film = missing != 2;
    testing::FakePanelWorld fresh_host_world;
    PanelHost fresh_host(fresh_host_world);
    auto death = std::make_shared<DeathPanel>(fresh);
    fresh_host.Register(std::string(PanelId::Death), death);
    death->BeginEarlyDungeonDeath(fresh_host, 0.0);
    ASSERT_TRUE(fresh_host.IsOpen(PanelId::Death)) << "the death starts whatever is missing";
    // False tells the caller that no film is being played, in contrast to the running speech,
    // where Advance returns true.
    EXPECT_FALSE(death->Advance(fresh_host, 1.0, 1));
    EXPECT_TRUE(death->ShowsPlainScreen());
    EXPECT_TRUE(fresh_host.ActivePointerShown()) << "the pointer for the buttons";

    // Without a save the button does nothing and leaves the panel usable, so the same button works
    // once a save exists.
    death->PressLoadLastSave();
    EXPECT_EQ(fresh.loads, 0) << "no save to load";
    fresh.has_save = true;
    death->PressLoadLastSave();
    EXPECT_EQ(fresh.loads, 1);
    death->PressReturnToMenu(fresh_host);
    EXPECT_FALSE(fresh_host.AnyOpen());
    EXPECT_EQ(fresh.menus, 1);
  }
}

}  // namespace
}  // namespace vuldo
