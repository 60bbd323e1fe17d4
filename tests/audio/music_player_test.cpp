/*
 * Drives the music player frame by frame without sound hardware, over constant tones in place of
 * real pieces. Rig wires a mixer, an offline mix, a clip cache and the player together, and its
 * Frames method advances them in a fixed order on a clock of its own. Tests project a context or a
 * piece, run some frames, and read the player's counters, its source or the mixed samples. Those
 * that use MIDI replace the process-wide device lister and must reset it before they end.
 */
#include "audio/runtime/music_player.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio/registry_fixture.h"
#include "base/files/files.h"
#include "base/workers/worker_pool.h"
#include "engine/mixer/offline_mix.h"
#include "support/error_matchers.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Clip = engine::AudioClip;

// The low rate keeps long clips small: 60 s is 240000 samples.
constexpr int Rate = 4000;

// `seconds` of mono at 4000 Hz: silent for `lead_in` seconds, then at `level` (of full scale).
std::shared_ptr<Clip> Tone(double seconds, double lead_in, double level) {
  // The level must stay below 1, since 32768 does not fit a 16-bit sample.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * Rate), 0);
  for (std::size_t i = static_cast<std::size_t>(lead_in * Rate); i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(level * 32768);
  return std::make_shared<Clip>("tone", 1, Rate, std::move(samples));
}

TEST(MusicPlayerTest, SkipsLongLeadInsAndRaisesQuietPieces) {
  // Raised is the level expected after preparation. Quiet pieces are brought up towards 0.3 by a
  // factor of at most 4, so 0.05 ends at 0.2 while 0.1 reaches 0.3.
  const struct {
    double Seconds, LeadIn, Level;
    float Offset;
    double Raised;
  } cases[] = {
      {60, 3, 0.5, 2.9f, 0.5},   // a lead-in over 2 s, less 0.1 s
      {60, 1.5, 0.5, 0, 0.5},    // too short to skip
      {3.5, 3, 0.5, 0, 0.5},     // ends less than 1 s before the clip does
      {10, 0, 0.05, 0, 0.2},     // 0.3 / 0.05 = 6, held to 4
      {10, 0, 0.1, 0, 0.3},      // times 3
      {10, 0, 0.003, 0, 0.003},  // too quiet to be music
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<double>{entry.Seconds, entry.LeadIn, entry.Level}));
    const auto clip = Tone(entry.Seconds, entry.LeadIn, entry.Level);
    const VuldoPreparedMusicClipV01 prepared = PrepareAudibleMusicClip(clip);
    EXPECT_NEAR(prepared.StartOffsetSeconds, entry.Offset, 1e-4);
    // The tone lasts to the end of the clip, so its last sample shows the level whatever the
    // lead-in was.
    EXPECT_NEAR(prepared.Clip->Samples().back() / 32768.0, entry.Raised, 1e-3);
    // The same clip object comes back unless the level had to change. Skipping a lead-in needs no
    // copy, as the first case shows: offset 2.9 with the clip itself.
    EXPECT_EQ(prepared.Clip == clip, entry.Raised == entry.Level);
    EXPECT_NEAR(clip->Samples().back() / 32768.0, entry.Level, 1e-4);  // the cached clip stays as it was
  }
}

// A player over the fixture's registry, its pieces 3 s tones shipped with the app.
struct Rig {
  // Members are built in this order and destroyed in reverse. The player comes last because it
  // holds pointers to the mixer and the requests, and its callbacks read Real and MidiFile. The
  // callbacks capture this, so a Rig must stay where it was built.
  engine::Mixer Mixer;
  engine::OfflineMix Mix{Mixer, true};
  std::map<std::string, std::shared_ptr<Clip>> Shipped;
  // Looks in Shipped at the moment a clip is loaded, so a test may replace or erase a tone after
  // the Rig is built, as long as it does so before the first request. An unknown name gives null.
  VuldoAudioClipCacheV01 Cache{[this](const std::string& name) {
    const auto found = Shipped.find(name);
    return found == Shipped.end() ? nullptr : found->second;
  }};
  VuldoAudioClipRequestsV01 Requests{Cache};
  // Seconds on the player's clock, moved by Frames alone.
  double Real = 0;
  // The standard MIDI file of every XMI piece, once made.
  std::optional<std::string> MidiFile;
  VuldoOriginalMusicPlayerV01 Player{{.Mixer = &Mixer,
                                      .Clips = &Requests,
                                      .RealClock = [this] { return Real; },
                                      .MidiAsset = [this](const std::string&) { return MidiFile; }}};

  Rig() {
    for (const char* name : {"PERCNTRO", "SHEET", "COMBAT1"})
      Shipped[std::string("VuldoOriginalAudio/") + name] = Tone(3, 0, 0.5);
    // A one-second town jingle beside the fixture's pieces, and a town's day and rain music.
    Shipped["VuldoOriginalAudio/EVLINTRO"] = Tone(1, 0, 0.5);
    VuldoOriginalAudioRegistryV01 registry = testing::CompleteRegistry();
    registry.MusicContexts.push_back({"SETTLEMENT_TOWN", "EVLINTRO.XMI", "VuldoOriginalAudio/EVLINTRO"});
    registry.MusicContexts.push_back({"WEATHER_CLEAR_DAY", "SHEET.XMI", "VuldoOriginalAudio/SHEET"});
    registry.MusicContexts.push_back({"WEATHER_RAIN", "PERCNTRO.XMI", "VuldoOriginalAudio/PERCNTRO"});
    Player.Bind(std::make_shared<VuldoOriginalAudioRegistryV01>(std::move(registry)));
  }
  // Waiting for the workers first means that a scan started by a projection is finished before the
  // player looks for it, so results do not depend on thread timing. The clock moves last: the
  // first frame runs at time 0 and the fortieth at 39/60 s.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Workers().WaitIdle();
      Player.UpdateMidi();
      Player.PumpPendingMusic();
      Player.UpdateSettlementJingle();
      Player.PumpDesiredMusicPlayback();
      Mix.Advance(1.0 / 60);
      Real += 1.0 / 60;
    }
  }
};

TEST(MusicPlayerTest, LoopsFromTheLoopStartWithNoGap) {
  Rig rig;
  rig.Player.ProjectMusicContext("PARCHMENT_INTRO");
  rig.Frames(1);
  EXPECT_TRUE(rig.Player.MusicPlaybackStartedForProjection());
  EXPECT_EQ(rig.Player.ActiveMusicLoopPolicy(), VuldoAudioLoopPolicyMarked);
  EXPECT_EQ(rig.Player.ActiveMusicLoopStartSeconds(), 2);
  // The mix is stereo, so half the sample count is the frame count. The gap search starts here,
  // after the first frame.
  const std::size_t first = rig.Mix.Samples().size() / 2;
  // 8.5 s: the 3 s piece, then a return to 2 s at every further second.
  rig.Frames(8 * 60 + 30);
  // The source reaches 3 s, 4 s and so on up to 8 s within 8.5 s, which makes six returns. They
  // are restarts of one piece, so the switch count stays at 1.
  EXPECT_EQ(rig.Player.MusicLoopRestartCount(), 6);
  EXPECT_EQ(rig.Player.MusicSwitchCount(), 1);
  const std::vector<std::int16_t>& out = rig.Mix.Samples();
  std::size_t silent = 0;
  // The tone is constant and far from zero, so a zero in the left channel means a gap at a loop
  // return.
  for (std::size_t frame = first; frame < out.size() / 2; ++frame) silent += out[2 * frame] == 0 ? 1 : 0;
  EXPECT_EQ(silent, 0u);
}

TEST(MusicPlayerTest, TheSameMusicGoesOnAndOtherMusicCutsIt) {
  Rig rig;
  rig.Player.ProjectMusicContext("PARCHMENT_INTRO");
  rig.Frames(30);
  // Both owners want the same piece: the owner's name changes, but playback goes on and no switch
  // is counted.
  rig.Player.ProjectSourceMusic("MAIN_MENU", "PERCNTRO.XMI");
  EXPECT_EQ(rig.Player.DuplicateMusicSuppressionCount(), 1);
  EXPECT_EQ(rig.Player.ActiveMusicContext(), "MAIN_MENU");
  EXPECT_EQ(rig.Player.MusicSwitchCount(), 1);

  // No frames run in between, so the change of piece is visible as soon as the call returns.
  rig.Player.ProjectMusicContext("COMBAT");
  EXPECT_EQ(rig.Player.ActiveMusicResource(), "VuldoOriginalAudio/COMBAT1");
  EXPECT_EQ(rig.Player.MusicSwitchCount(), 2);
  EXPECT_VULDO_ERROR(rig.Player.ProjectSourceMusic(" ", "SHEET.XMI"), ErrorKind::Argument,
                     "Music owner and source identities are required.");
  // An empty context id stops the music and clears the resource.
  rig.Player.ProjectMusicContext("");
  EXPECT_TRUE(rig.Player.ActiveMusicResource().empty());
  EXPECT_FALSE(rig.Player.MusicIsPlaying());
}

TEST(MusicPlayerTest, CinematicMusicPlaysOnceFromItsStart) {
  Rig rig;
  rig.Player.PlayCinematicMusic("VISION_END", "EVLINTRO.XMI");
  EXPECT_EQ(rig.Player.ActiveMusicLoopPolicy(), "CINEMATIC_ONE_SHOT");
  EXPECT_EQ(rig.Player.LastCinematicAudioEventId(), "VISION_END");
  // The tone lasts 1 s, so 4 s leave ample time for an unwanted restart. The recovery count must
  // stay 0, because a one-shot that has ended is not music that broke off.
  rig.Frames(4 * 60);
  EXPECT_FALSE(rig.Player.MusicIsPlaying());
  EXPECT_EQ(rig.Player.MusicPlaybackRecoveryCount(), 0);
  // The finished piece is still named as the active one until something else is projected.
  EXPECT_EQ(rig.Player.ActiveMusicResource(), "VuldoOriginalAudio/EVLINTRO");
  rig.Player.ProjectMusicContext("COMBAT");
  rig.Frames(1);
  EXPECT_TRUE(rig.Player.MusicIsPlaying());
}

TEST(MusicPlayerTest, MidiWithoutADeviceWarnsOnceAndPlaysPcm) {
  testing::LogCapture log;
  // With an empty list no device id can be opened, whatever the machine has.
  VuldoMidiOutputRuntimeV01::ReplaceDeviceLister([] { return std::vector<VuldoMidiOutputDeviceV01>{}; });
  Rig rig;
  rig.Player.ProjectMusicContext("PARCHMENT_INTRO");
  rig.Frames(30);
  rig.Player.ConfigureMusicOutput(VuldoMusicOutputModeV01::Midi, "linux:/dev/snd/midiC9D0");
  EXPECT_FALSE(rig.Player.UseMidiOutput());
  rig.Frames(2);
  // The same piece again from its start, now as PCM.
  EXPECT_TRUE(rig.Player.MusicIsPlaying());
  // Two frames are about 0.03 s. Had the piece gone on from where it was, the time would be above
  // 0.5 s.
  EXPECT_LT(rig.Player.MusicSource()->Time(), 0.1);
  EXPECT_EQ(rig.Player.ActiveMusicContext(), "PARCHMENT_INTRO");
  rig.Player.ConfigureMusicOutput(VuldoMusicOutputModeV01::Midi, "linux:/dev/snd/midiC9D0");
  // Two messages for two calls to ConfigureMusicOutput; the frames in between add none.
  EXPECT_THAT(log.Messages(), ElementsAre("MIDI_OUTPUT_UNAVAILABLE_PCM_FALLBACK:invalid-operation:"
                                          "MIDI_OUTPUT_DEVICE_UNAVAILABLE:linux:/dev/snd/midiC9D0",
                                          HasSubstr("MIDI_OUTPUT_UNAVAILABLE_PCM_FALLBACK")));
  VuldoMidiOutputRuntimeV01::ReplaceDeviceLister({});
}

TEST(MusicPlayerTest, LetsGoOfOldScansAndScansAPieceHeardBeforeAtOnce) {
  Rig rig;
  // Quiet, with a long lead-in: its scan skips 2.9 s and raises it into a copy.
  rig.Shipped["VuldoOriginalAudio/PERCNTRO"] = Tone(6, 3, 0.05);
  rig.Player.ProjectMusicContext("PARCHMENT_INTRO");
  rig.Frames(2);
  ASSERT_TRUE(rig.Player.MusicIsPlaying());
  // A weak pointer watches the raised copy without keeping it alive.
  const std::weak_ptr<Clip> raised = rig.Player.MusicSource()->Clip();
  // Two other pieces are enough for the first one's scan to be dropped.
  for (const char* other : {"COMBAT", "WEATHER_CLEAR_DAY"}) {
    rig.Player.ProjectMusicContext(other);
    rig.Frames(2);
  }
  rig.Mixer.Collect();
  // The worker that scanned it lets its task go a moment after the task is done.
  for (int wait = 0; wait < 1000 && !raised.expired(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(raised.expired());

  // Back again, it starts within the call, as a kept scan would have it, skipped and raised as before.
  rig.Player.ProjectMusicContext("PARCHMENT_INTRO");
  // No frame has run since the call, so the start cannot have waited for a later one.
  ASSERT_TRUE(rig.Player.MusicIsPlaying());
  EXPECT_NEAR(rig.Player.MusicSource()->Time(), 2.9, 1e-3);
  EXPECT_NEAR(rig.Player.MusicSource()->Clip()->Samples().back() / 32768.0, 0.2, 1e-3);
}

// Minute 720 is noon, so clear weather means WEATHER_CLEAR_DAY. The map family is also the id of
// the jingle's context.
VuldoOriginalAudioContextV01 Town(VuldoOriginalWeatherVisualV01 weather, bool combat = false) {
  VuldoOriginalAudioContextV01 context;
  context.MapId = "VULDO-TOWN-P02-S03";
  context.MapFamily = "SETTLEMENT_TOWN";
  context.LocationId = "VULDO-LOCATION-P02-S03";
  context.WorldMinutes = 720;
  context.WeatherVisual = weather;
  context.HostileCombat = combat;
  return context;
}

TEST(MusicPlayerTest, ATownPlaysItsJingleOnceThenItsWeather) {
  Rig rig;
  rig.Player.ProjectContext(Town(VuldoOriginalWeatherVisualV01::Clear));
  EXPECT_TRUE(rig.Player.SettlementJingleActive());
  EXPECT_EQ(rig.Player.ActiveMusicContext(), "SETTLEMENT_TOWN");
  // A third of a second into the 1 s jingle.
  rig.Frames(20);
  // The weather turns while the jingle plays: the jingle goes on, and the newer context follows it.
  rig.Player.ProjectContext(Town(VuldoOriginalWeatherVisualV01::Rain));
  EXPECT_EQ(rig.Player.ActiveMusicContext(), "SETTLEMENT_TOWN");
  // 80 frames in all make 1.33 s, past the jingle's end. The move to the rain music is a planned
  // one and must not count as a recovery.
  rig.Frames(60);
  EXPECT_FALSE(rig.Player.SettlementJingleActive());
  EXPECT_EQ(rig.Player.ActiveMusicContext(), "WEATHER_RAIN");
  EXPECT_EQ(rig.Player.MusicPlaybackRecoveryCount(), 0);
  EXPECT_TRUE(rig.Player.MusicIsPlaying());
}

TEST(MusicPlayerTest, HostileCombatCutsTheJingle) {
  Rig rig;
  rig.Player.ProjectContext(Town(VuldoOriginalWeatherVisualV01::Clear));
  rig.Frames(10);
  // Same town and weather, with combat the one difference. The jingle stops within the call
  // instead of playing out.
  rig.Player.ProjectContext(Town(VuldoOriginalWeatherVisualV01::Clear, true));
  EXPECT_FALSE(rig.Player.SettlementJingleActive());
  EXPECT_EQ(rig.Player.ActiveMusicContext(), "COMBAT");
  // The death panel leaves the music as it is.
  VuldoOriginalAudioContextV01 death = Town(VuldoOriginalWeatherVisualV01::Rain);
  // Without the panel this context would have no reason to stay on combat music: it is rainy and
  // its combat flag is off.
  death.ProductPanel = "DEATH";
  rig.Player.ProjectContext(death);
  EXPECT_EQ(rig.Player.ActiveMusicContext(), "COMBAT");
}

TEST(MusicPlayerTest, AStandInDeviceReceivesTheNotesAndSilenceOnLosingFocus) {
  testing::TempDirectory folder;
  const std::filesystem::path pipe = folder / "midi";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The reader must be open before the player opens the pipe for writing, and it must not block
  // while the pipe is empty.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  const std::string id = "linux:" + pipe.string();
  VuldoMidiOutputRuntimeV01::ReplaceDeviceLister([&] {
    return std::vector<VuldoMidiOutputDeviceV01>{{id, "Pipe"}};
  });
  const auto take = [&] {
    std::vector<std::uint8_t> bytes(65536);
    const ssize_t count = ::read(reader, bytes.data(), bytes.size());
    bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return bytes;
  };
  // Division 96, default tempo: a note at 0.5 s, the end at 1 s.
  const std::vector<std::uint8_t> song = {'M', 'T', 'h',  'd',  0,   0,   0, 6,    0,    0,  0,    1,
                                          0,   96,  'M',  'T',  'r', 'k', 0, 0,    0,    12, 0x60, 0x90,
                                          60,  100, 0x60, 0x80, 60,  0,   0, 0xFF, 0x2F, 0};
  WriteFile(folder / "song.mid", song);

  Rig rig;
  rig.MidiFile = (folder / "song.mid").string();
  rig.Player.ConfigureMusicOutput(VuldoMusicOutputModeV01::Midi, id);
  ASSERT_TRUE(rig.Player.UseMidiOutput());
  rig.Player.ProjectMusicContext("PARCHMENT_INTRO");
  EXPECT_TRUE(rig.Player.MidiOutput()->IsPlaying());
  EXPECT_FALSE(rig.Player.MusicSource() && rig.Player.MusicSource()->IsPlaying());
  // Throws away the silencing and volume messages of the start, so that the next read begins with
  // the note.
  take();
  // 40 frames reach about 0.65 s, after the note at 0.5 s and before its end at 1 s.
  rig.Frames(40);
  const std::vector<std::uint8_t> note = take();
  ASSERT_GE(note.size(), 3u);
  EXPECT_EQ(std::vector<std::uint8_t>(note.begin(), note.begin() + 3),
            (std::vector<std::uint8_t>{0x90, 60, 100}));

  rig.Player.ApplySuspension(false, false);
  const std::vector<std::uint8_t> off = take();
  // Three bytes for each of 16 channels, with controller 123 to silence the notes.
  ASSERT_EQ(off.size(), 48u);
  for (std::size_t channel = 0; channel < 16; ++channel) {
    EXPECT_EQ(off[channel * 3], 0xB0 + channel);
    EXPECT_EQ(off[channel * 3 + 1], 123);
  }
  // The lister refers to the local id, so it must be gone before this function returns.
  VuldoMidiOutputRuntimeV01::ReplaceDeviceLister({});
  ::close(reader);
}

TEST(MusicPlayerTest, AMissingClipIsLoggedOnceAndStaysSilent) {
  testing::LogCapture log;
  Rig rig;
  rig.Shipped.erase("VuldoOriginalAudio/SHEET");
  rig.Player.ProjectMusicContext("CHARACTER_AND_INVENTORY_SHEET");
  rig.Player.ProjectMusicContext("COMBAT");
  // The second request for the missing clip adds no message. It still replaces the combat music,
  // so the player ends up silent.
  rig.Player.ProjectMusicContext("CHARACTER_AND_INVENTORY_SHEET");
  EXPECT_THAT(log.Messages(),
              ElementsAre("ORIGINAL_AUDIO_CLIP_MISSING:MUSIC_CONTEXT:CHARACTER_AND_INVENTORY_SHEET:"
                          "VuldoOriginalAudio/SHEET"));
  EXPECT_EQ(rig.Requests.MissingSourceDiagnosticCount(), 1);
  EXPECT_FALSE(rig.Player.MusicIsPlaying());
}

}  // namespace
}  // namespace vuldo
