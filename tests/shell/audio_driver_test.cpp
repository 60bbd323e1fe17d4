/*
 * Runs the audio driver and the combat music hold on an offline mix, with clocks that the tests
 * move by hand. DriverRig joins the sample's registry, a mixer and a driver, and steps them a
 * sixtieth of a second at a time. Clips are made in the background, so a request and its sound can
 * be frames apart; tests wait for a condition with FramesUntil and then compare names or counts.
 * Tests that need other services build a driver of their own with just those.
 */
#include "shell/audio/audio_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "audio/content/audio_provider.h"
#include "audio/midi/midi_output.h"
#include "audio/registry/music_context.h"
#include "audio/registry/pregame_audio.h"
#include "base/workers/worker_pool.h"
#include "content/context.h"
#include "engine/mixer/offline_mix.h"
#include "frontend/input/intents.h"
#include "newgame/game_state.h"
#include "shell/audio/world_audio.h"
#include "support/log_capture.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

using Screen = VuldoGameStartScreenV01;
using ::testing::HasSubstr;

// The driver over the sample's audio registry, mixed offline on clocks that the test moves.
struct DriverRig {
  // Members are destroyed in reverse order, so the driver goes first, then the mix and the mixer
  // it works on, and the sample last.
  testing::ActivatedSample Sample;
  engine::Mixer Mixer;
  engine::OfflineMix Mix{Mixer, false};
  double Unscaled = 0;
  double Real = 0;
  std::unique_ptr<AudioDriver> Driver;

  DriverRig() {
    AudioDriverServices services;
    services.Mixer = &Mixer;
    // These callbacks capture the rig itself, so it must stay at the address where it was built.
    services.Clocks = {[this] { return Unscaled; }, [this] { return Real; }};
    services.Registry = [] { return VuldoRuntimeAudioContentProviderV01::RequireStartupRegistry(); };
    Driver = std::make_unique<AudioDriver>(std::move(services));
    Driver->LoadAuthority();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // Waiting for the workers first lets the update see the clips they have finished. The clocks
      // move last, by the same sixtieth that was mixed, so driver time and mixed time stay in
      // step.
      Workers().WaitIdle();
      Driver->Update();
      Mix.Advance(1.0 / 60);
      Unscaled += 1.0 / 60;
      Real += 1.0 / 60;
    }
  }
  // Frames until `done`, the provider making clips meanwhile; false after 30 s.
  bool FramesUntil(const std::function<bool()>& done) {
    // The sleep gives background work real time: 3000 rounds of 10 ms make the 30 s, while the
    // rig's own clocks move at most 3000 / 60 = 50 s.
    for (int i = 0; i < 3000 && !done(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  // Expected names are looked up in the registry and not written out, so the tests hold for
  // whatever resource the sample binds to a context.
  static std::string Resource(std::string_view context) {
    return VuldoRuntimeAudioContentProviderV01::RequireStartupRegistry()->ResourceForContext(context);
  }
};

TEST(AudioDriver, PregameMusicFollowsTheScreensAndHoldsThroughCreation) {
  DriverRig rig;
  AudioDriver& driver = *rig.Driver;
  namespace cues = VuldoOriginalPregameAudioAuthorityV01;

  driver.PlayPregameCue(Screen::OpeningAnimation);
  ASSERT_TRUE(rig.FramesUntil([&] { return !driver.PlayingMusic().empty(); }));
  EXPECT_EQ(driver.PlayingMusic(), rig.Resource(cues::ParchmentContextId));
  // The name alone could not show a restart of the same track, so the switch count is compared as
  // well.
  const std::int32_t switches = driver.Runtime().Music().MusicSwitchCount();
  // Another screen of the opening: the same cue, nothing restarts.
  driver.PlayPregameCue(Screen::TitleHold);
  rig.Frames(10);
  EXPECT_EQ(driver.Runtime().Music().MusicSwitchCount(), switches);

  driver.PlayPregameCue(Screen::MainMenu);
  rig.Frames(2);
  // Silence is a cue with an identity of its own, which differs from the forgotten cue that
  // Gameplay leaves below.
  EXPECT_EQ(driver.PregameCueIdentity(), "PREGAME:SILENT");
  EXPECT_EQ(driver.PlayingMusic(), "");

  driver.PlayPregameCue(Screen::ClassPath);
  ASSERT_TRUE(rig.FramesUntil([&] { return !driver.PlayingMusic().empty(); }));
  const std::string sheet = driver.PlayingMusic();
  EXPECT_EQ(sheet, rig.Resource(cues::CharacterCreationContextId));
  const std::int32_t creation_switches = driver.Runtime().Music().MusicSwitchCount();
  // Seven screens of five frames each: a cue applied again by any of them would raise the switch
  // count, even if the same sheet music came back.
  for (const Screen screen : {Screen::Name, Screen::Sex, Screen::RaceMapSelect, Screen::RaceLorePage,
                              Screen::Attributes, Screen::Portrait, Screen::Confirmation}) {
    driver.PlayPregameCue(screen);
    rig.Frames(5);
  }
  EXPECT_EQ(driver.PlayingMusic(), sheet);
  EXPECT_EQ(driver.Runtime().Music().MusicSwitchCount(), creation_switches);

  // Play forgets the cue: the next pregame screen applies its own again, even the one that played before.
  driver.PlayPregameCue(Screen::Gameplay);
  EXPECT_EQ(driver.PregameCueIdentity(), "");
  driver.PlayPregameCue(Screen::ClassPath);
  EXPECT_EQ(driver.PregameCueIdentity(), "PREGAME:CHARACTER_AND_INVENTORY_SHEET");
}

// What the world projection hands the runtime on arrival in a town at noon: its jingle once, then the
// day's weather music, which loops.
TEST(AudioDriver, ATownPlaysItsJingleOnceThenTheWeathersMusic) {
  DriverRig rig;
  AudioDriver& driver = *rig.Driver;
  VuldoOriginalAudioContextV01 town;
  town.MapId = "VULDO-MAP-TOWN-TEST";
  town.MapFamily = "SETTLEMENT_TOWN";
  town.DisplayName = "Test Town";
  town.LocationId = "VULDO-LOCATION-P02-S05";
  // 720 minutes is 12 x 60, noon, which is why the day resource is the one expected below.
  town.WorldMinutes = 720;
  town.WeatherVisual = VuldoOriginalWeatherVisualV01::Clear;
  driver.Runtime().Music().ProjectContext(town);
  const std::string jingle = DriverRig::Resource("SETTLEMENT_TOWN");
  const std::string weather = DriverRig::Resource("WEATHER_CLEAR_DAY");
  // With one resource for both contexts the two waits below could not tell the jingle from the
  // weather music.
  ASSERT_NE(jingle, weather);
  ASSERT_TRUE(rig.FramesUntil([&] { return driver.PlayingMusic() == jingle; }));
  // The jingle ends into the weather's music; a later projection of the same town changes nothing.
  ASSERT_TRUE(rig.FramesUntil([&] { return driver.PlayingMusic() == weather; }));
  town.WorldMinutes = 721;
  driver.Runtime().Music().ProjectContext(town);
  // 120 frames are two seconds of mixed time, in which a jingle started again by the second
  // projection could show itself.
  rig.Frames(120);
  EXPECT_EQ(driver.PlayingMusic(), weather);
}

TEST(AudioDriver, WithoutADirectSourceTheVoicePlaysClipsOfTheClipCache) {
  // No on-demand store: the cache gives the clips shipped with the app.
  const VuldoContentContextScope scope(std::make_shared<VuldoContentContext>());
  engine::Mixer mixer;
  engine::OfflineMix mix(mixer, false);
  std::vector<std::string> asked;
  AudioDriverServices services;
  services.Mixer = &mixer;
  // Both clocks stand still here; the voice is due at once and needs no passing time.
  services.Clocks = {[] { return 0.0; }, [] { return 0.0; }};
  services.ShippedClips = [&asked](const std::string& resource) {
    asked.push_back(resource);
    // 5512 samples at 11025 Hz last about half a second, so the single mixed frame of 1/60 s
    // cannot finish the clip and the phase is still Playing.
    return std::make_shared<engine::AudioClip>("1402_00A", 1, 11025, std::vector<std::int16_t>(5512, 100));
  };
  AudioDriver driver(std::move(services));
  driver.Voice().ScheduleSourceVoice({"1402_00A"}, {0.5}, "EARLY DEATH");
  driver.PumpVoice();
  mix.Advance(1.0 / 60);
  EXPECT_EQ(driver.Voice().Phase(), VuldoSourceVoiceQueueV01::SourceVoicePhase::Playing);
  // The cache puts the folder in front of the scheduled name and asks for the clip once.
  EXPECT_EQ(asked, std::vector<std::string>{"VuldoClassicAudio/1402_00A"});
}

TEST(AudioDriver, NamesTheMidiDevicesItLists) {
  VuldoMidiOutputRuntimeV01::ReplaceDeviceLister([] {
    return std::vector<VuldoMidiOutputDeviceV01>{{"snd/midiC1D0", "Parlour Synth"}};
  });
  engine::Mixer mixer;
  AudioDriverServices services;
  services.Mixer = &mixer;
  // Listing devices needs neither a registry nor LoadAuthority, so the driver gets just a mixer.
  const AudioDriver driver(std::move(services));
  EXPECT_EQ(driver.MidiDevices(), std::vector<std::string>{"snd/midiC1D0"});
  EXPECT_EQ(driver.MidiDisplayName("snd/midiC1D0"), "Parlour Synth");
  // A device that is not in the list is shown by its id.
  EXPECT_EQ(driver.MidiDisplayName("snd/midiC2D0"), "snd/midiC2D0");
  // The lister is set through a static call and would otherwise stay in place for later tests of
  // the same process. The checks above are EXPECTs, so a failed one still reaches this line.
  VuldoMidiOutputRuntimeV01::ReplaceDeviceLister({});
}

TEST(AudioDriver, GainsReachTheRuntimeAndBothBuses) {
  DriverRig rig;
  // The sources exist before the gains are applied, so their volumes show that a change reaches
  // sources already made: 0.5 x 0.8 = 0.4 for music and 0.5 x 0.6 = 0.3 for effects.
  const auto music = rig.Mixer.CreateSource(engine::AudioBus::Music);
  const auto effects = rig.Mixer.CreateSource(engine::AudioBus::Effects);
  // Master 0.5: music 0.8 and effects 0.6 come in halved; the footsteps setting comes as it is.
  rig.Driver->ApplyGains(0.5f * 0.8f, 0.5f * 0.6f, 0.8f);
  EXPECT_FLOAT_EQ(rig.Driver->Runtime().MusicGain(), 0.4f);
  EXPECT_FLOAT_EQ(rig.Driver->Runtime().SoundGain(), 0.3f);
  EXPECT_FLOAT_EQ(music->Volume(), 0.4f);
  EXPECT_FLOAT_EQ(effects->Volume(), 0.3f);
  // The setting is a share of the player's maximum outdoor scale, not the final volume.
  EXPECT_FLOAT_EQ(rig.Driver->Runtime().Sounds().OutdoorFootstepVolumeScale(),
                  0.8f * VuldoOriginalSoundPlayerV01::OutdoorFootstepMaxVolumeScale);
}

TEST(AudioDriver, MenuConfirmSoundsOnceAFrameAndOnlyInPlay) {
  DriverRig rig;
  AudioDriver& driver = *rig.Driver;
  const auto confirm = static_cast<std::int32_t>(VuldoInputIntentV01::MenuConfirm);
  // A requested sound may still be waiting for its clip. Adding the pending ones to the played
  // ones makes a request visible at once, so the checks for 0 and 1 need no frames in between.
  const auto requested = [&] {
    const VuldoOriginalSoundPlayerV01& sounds = driver.Runtime().Sounds();
    return sounds.SoundPlayCount() + static_cast<std::int32_t>(sounds.PendingSoundCount());
  };
  // The confirm sound is the level's own: a sound table is bound first.
  const auto registry = VuldoRuntimeAudioContentProviderV01::RequireStartupRegistry();
  // The startup registry is there at once, but the complete one with the sound tables arrives
  // later and is null until then.
  ASSERT_TRUE(rig.FramesUntil([&] { return registry->TryCompleteRegistry() != nullptr; }));
  ASSERT_FALSE(registry->TryCompleteRegistry()->SoundTables.empty());
  const std::string inf = registry->TryCompleteRegistry()->SoundTables.front().SourceInf;
  // Binding the table may fail at first, so it is tried again each frame until it succeeds.
  ASSERT_TRUE(rig.FramesUntil(
      [&] { return driver.Runtime().Sounds().TryProjectSoundTable("TEST-MAP", "TEST-LEVEL", inf); }));
  // The last argument tells frames apart. These two calls separate the conditions: the right
  // intent outside play, then another intent in play.
  driver.PlayMenuSound(confirm, Screen::MainMenu, 1);
  driver.PlayMenuSound(static_cast<std::int32_t>(VuldoInputIntentV01::MenuBack), Screen::Gameplay, 1);
  EXPECT_EQ(requested(), 0);
  // Two calls with frame 2 make one request; frame 3 below makes the second.
  driver.PlayMenuSound(confirm, Screen::Gameplay, 2);
  driver.PlayMenuSound(confirm, Screen::Gameplay, 2);
  EXPECT_EQ(requested(), 1);
  ASSERT_TRUE(rig.FramesUntil([&] { return driver.SoundCount() == 1; }));
  EXPECT_EQ(driver.LastSound(), "UI_CONFIRM");
  driver.PlayMenuSound(confirm, Screen::Gameplay, 3);
  ASSERT_TRUE(rig.FramesUntil([&] { return driver.SoundCount() == 2; }));
}

TEST(AudioDriver, StatusTextsChooseTheirSounds) {
  const struct {
    const char* Status;
    // Chooses between the two death sounds; the other rows leave it false.
    bool Female;
    const char* Event;
  } cases[] = {
      {"PLAYER DEAD", false, "PLAYER_DEATH_MALE"},
      {"PLAYER DEAD", true, "PLAYER_DEATH_FEMALE"},
      {"LOCKED", false, "INVALID_OR_LOCKED"},
      {"WIZARD_LOCK_APPLIED", false, "INVALID_OR_LOCKED"},
      {"THE RAT IS DEFEATED", false, "ACTOR_BODY_FALL"},
      {"YOU WERE NOTICED", false, "THEFT_NOTICED"},
      {"WEAPON BROKEN", false, "WEAPON_OR_ARMOR_IMPACT"},
      {"ATTACK READY", false, "PLAYER_WEAPON_SWING"},
  };
  DriverRig rig;
  AudioDriver& driver = *rig.Driver;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Status);
    GameSession session;
    session.game = std::make_shared<VuldoNewGameStateV01>();
    session.game->SexVariant = c.Female;
    // One driver serves the whole table and its count keeps growing, so each case measures from
    // the count it starts with.
    const std::int32_t before = driver.SoundCount();
    driver.ProjectStatus(c.Status, session);
    ASSERT_TRUE(rig.FramesUntil([&] { return driver.SoundCount() == before + 1; }));
    EXPECT_EQ(driver.LastSound(), c.Event);
  }
  // A door's status without a door opened, and a status with no sound, play nothing.
  GameSession session;
  const std::int32_t before = driver.SoundCount();
  for (const char* silent : {"DOOR CLOSED", "DOOR OPENED", "YOU FOUND 3 GOLD", ""})
    driver.ProjectStatus(silent, session);
  // Half a second of frames lets a wrongly requested sound start; the pending check below catches
  // one whose clip is still not ready.
  rig.Frames(30);
  EXPECT_EQ(driver.SoundCount(), before);
  EXPECT_EQ(driver.Runtime().Sounds().PendingSoundCount(), 0u);
}

TEST(AudioDriver, ANewSessionForgetsTheLastSoundAndCountsOn) {
  DriverRig rig;
  AudioDriver& driver = *rig.Driver;
  GameSession session;
  session.game = std::make_shared<VuldoNewGameStateV01>();
  driver.ProjectStatus("PLAYER DEAD", session);
  ASSERT_TRUE(rig.FramesUntil([&] { return driver.SoundCount() == 1; }));
  ASSERT_EQ(driver.LastSound(), "PLAYER_DEATH_MALE");
  // A game loaded after the death has heard nothing yet.
  driver.ResetForSession();
  // The frames after the reset show that an update does not bring the old sound's name back.
  rig.Frames(5);
  EXPECT_EQ(driver.LastSound(), "");
  // The count survives the reset, so code that waits for a sound must compare with an earlier
  // count and not with zero.
  EXPECT_EQ(driver.SoundCount(), 1);
  driver.ProjectStatus("LOCKED", session);
  ASSERT_TRUE(rig.FramesUntil([&] { return driver.SoundCount() == 2; }));
  EXPECT_EQ(driver.LastSound(), "INVALID_OR_LOCKED");
}

TEST(AudioDriver, TheLevelUpFanfareSaysWhetherItStarted) {
  DriverRig rig;
  AudioDriver& driver = *rig.Driver;
  EXPECT_TRUE(driver.PlayLevelUpFanfare());
  // The return value comes before the sound does: the name changes only once the fanfare has
  // begun, which may take some frames.
  ASSERT_TRUE(rig.FramesUntil([&] { return driver.LastSound() == "LEVEL_UP"; }));
  // Without a registry nothing can start, and the caller asks again later.
  driver.Shutdown();
  EXPECT_FALSE(driver.PlayLevelUpFanfare());
}

TEST(AudioDriver, AnEventFailureIsLoggedOncePerSession) {
  DriverRig rig;
  // Made after the rig, so messages from loading the driver stay out of the capture.
  testing::LogCapture log;
  rig.Driver->PlaySemanticSound("NO_SUCH_EVENT");
  rig.Driver->PlaySemanticSound("NO_SUCH_EVENT");
  // Counts over the whole capture each time, so the total after the reset is 2: one failure from
  // each session.
  const auto failures = [&] {
    int count = 0;
    for (const std::string& message : log.Messages())
      if (message.find("ORIGINAL_AUDIO_EVENT_FAILED:NO_SUCH_EVENT:") != std::string::npos) ++count;
    return count;
  };
  EXPECT_EQ(failures(), 1);
  // The logged line ends with the cause, here an event name that is bound to nothing.
  EXPECT_THAT(log.Messages().back(), HasSubstr("ORIGINAL_AUDIO_SEMANTIC_EVENT_UNBOUND:NO_SUCH_EVENT"));
  rig.Driver->ResetForSession();
  rig.Driver->PlaySemanticSound("NO_SUCH_EVENT");
  EXPECT_EQ(failures(), 2);
}

TEST(WorldAudio, CombatMusicHoldsTwoSecondsPastTheLastHostileFrame) {
  engine::Mixer mixer;
  double now = 0;
  VuldoOriginalAudioProductRuntimeV01 runtime(mixer, {[&] { return now; }, [&] { return now; }});
  WorldAudio audio(
      runtime, [&] { return now; }, [](bool, const std::string&) {}, VuldoRpgRngV01(1));
  const VuldoNewGameStateV01 game;
  // The hold counts from the last hostile frame and ends at exactly two seconds. Hostile at 1.0:
  // at 2.9 only 1.9 s have passed and it holds, at 3.0 it is over. Hostile at 4.0: at 5.5 only 1.5
  // s have passed, so the change to L1 alone ends it.
  const struct {
    double At;
    bool Hostile;
    const char* Level;
    bool Held;
  } steps[] = {
      {0.0, false, "L0", false},
      {1.0, true, "L0", true},
      {2.9, false, "L0", true},
      {3.0, false, "L0", false},
      {4.0, true, "L0", true},
      {5.0, false, "L0", true},
      // A new level within the hold drops it.
      {5.5, false, "L1", false},
  };
  // The steps share one WorldAudio and its memory of the last hostile frame, so their order
  // matters.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.At);
    now = step.At;
    EXPECT_EQ(audio.StabilizeMusicCombat(step.Hostile, &game, "MAP", step.Level), step.Held);
  }
}

}  // namespace
}  // namespace vuldo
