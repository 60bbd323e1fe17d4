#include "audio/runtime/music_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio/registry_fixture.h"
#include "base/workers/worker_pool.h"
#include "engine/mixer/offline_mix.h"
#include "support/error_matchers.h"
#include "support/log_capture.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Clip = engine::AudioClip;

constexpr int Rate = 4000;

// `seconds` of mono at 4000 Hz: silent for `lead_in` seconds, then at `level` (of full scale).
std::shared_ptr<Clip> Tone(double seconds, double lead_in, double level) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * Rate), 0);
  for (std::size_t i = static_cast<std::size_t>(lead_in * Rate); i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(level * 32768);
  return std::make_shared<Clip>("tone", 1, Rate, std::move(samples));
}

TEST(MusicPlayerTest, SkipsLongLeadInsAndRaisesQuietPieces) {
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
    EXPECT_NEAR(prepared.Clip->Samples().back() / 32768.0, entry.Raised, 1e-3);
    EXPECT_EQ(prepared.Clip == clip, entry.Raised == entry.Level);
    EXPECT_NEAR(clip->Samples().back() / 32768.0, entry.Level, 1e-4);  // the cached clip stays as it was
  }
}

// A player over the fixture's registry, its pieces 3 s tones shipped with the app.
struct Rig {
  engine::Mixer Mixer;
  engine::OfflineMix Mix{Mixer, true};
  std::map<std::string, std::shared_ptr<Clip>> Shipped;
  VuldoAudioClipCacheV01 Cache{[this](const std::string& name) {
    const auto found = Shipped.find(name);
    return found == Shipped.end() ? nullptr : found->second;
  }};
  VuldoAudioClipRequestsV01 Requests{Cache};
  double Real = 0;
  VuldoOriginalMusicPlayerV01 Player{
      {.Mixer = &Mixer, .Clips = &Requests, .RealClock = [this] { return Real; }}};

  Rig() {
    for (const char* name : {"PERCNTRO", "SHEET", "COMBAT1", "EVLINTRO"})
      Shipped[std::string("VuldoOriginalAudio/") + name] = Tone(3, 0, 0.5);
    Player.Bind(std::make_shared<VuldoOriginalAudioRegistryV01>(testing::CompleteRegistry()));
  }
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
  EXPECT_TRUE(rig.Player.PlaybackStarted());
  EXPECT_EQ(rig.Player.ActiveMusicLoopPolicy(), VuldoAudioLoopPolicyMarked);
  EXPECT_EQ(rig.Player.ActiveMusicLoopStartSeconds(), 2);
  const std::size_t first = rig.Mix.Samples().size() / 2;
  // 8.5 s: the 3 s piece, then a return to 2 s at every further second.
  rig.Frames(8 * 60 + 30);
  EXPECT_EQ(rig.Player.MusicLoopRestartCount(), 6);
  EXPECT_EQ(rig.Player.MusicSwitchCount(), 1);
  const std::vector<std::int16_t>& out = rig.Mix.Samples();
  std::size_t silent = 0;
  for (std::size_t frame = first; frame < out.size() / 2; ++frame) silent += out[2 * frame] == 0 ? 1 : 0;
  EXPECT_EQ(silent, 0u);
}

TEST(MusicPlayerTest, TheSameMusicGoesOnAndOtherMusicCutsIt) {
  Rig rig;
  rig.Player.ProjectMusicContext("PARCHMENT_INTRO");
  rig.Frames(30);
  rig.Player.ProjectSourceMusic("MAIN_MENU", "PERCNTRO.XMI");
  EXPECT_EQ(rig.Player.DuplicateMusicSuppressionCount(), 1);
  EXPECT_EQ(rig.Player.ActiveMusicContext(), "MAIN_MENU");
  EXPECT_EQ(rig.Player.MusicSwitchCount(), 1);

  rig.Player.ProjectMusicContext("COMBAT");
  EXPECT_EQ(rig.Player.ActiveMusicResource(), "VuldoOriginalAudio/COMBAT1");
  EXPECT_EQ(rig.Player.MusicSwitchCount(), 2);
  EXPECT_VULDO_ERROR(rig.Player.ProjectSourceMusic(" ", "SHEET.XMI"), ErrorKind::Argument,
                     "Music owner and source identities are required.");
  rig.Player.ProjectMusicContext("");
  EXPECT_TRUE(rig.Player.ActiveMusicResource().empty());
  EXPECT_FALSE(rig.Player.MusicIsPlaying());
}

TEST(MusicPlayerTest, CinematicMusicPlaysOnceFromItsStart) {
  Rig rig;
  rig.Player.PlayCinematicMusic("VISION_END", "EVLINTRO.XMI");
  EXPECT_EQ(rig.Player.ActiveMusicLoopPolicy(), "CINEMATIC_ONE_SHOT");
  EXPECT_EQ(rig.Player.LastCinematicAudioEventId(), "VISION_END");
  rig.Frames(4 * 60);
  EXPECT_FALSE(rig.Player.MusicIsPlaying());
  EXPECT_EQ(rig.Player.MusicPlaybackRecoveryCount(), 0);
  EXPECT_EQ(rig.Player.ActiveMusicResource(), "VuldoOriginalAudio/EVLINTRO");
  rig.Player.ProjectMusicContext("COMBAT");
  rig.Frames(1);
  EXPECT_TRUE(rig.Player.MusicIsPlaying());
}

TEST(MusicPlayerTest, MidiWithoutADeviceWarnsOnceAndPlaysPcm) {
  testing::LogCapture log;
  VuldoMidiOutputRuntimeV01::ReplaceDeviceLister([] { return std::vector<VuldoMidiOutputDeviceV01>{}; });
  Rig rig;
  rig.Player.ProjectMusicContext("PARCHMENT_INTRO");
  rig.Frames(30);
  rig.Player.ConfigureMusicOutput(VuldoMusicOutputModeV01::Midi, "linux:/dev/snd/midiC9D0");
  EXPECT_FALSE(rig.Player.UseMidiOutput());
  rig.Frames(2);
  // The same piece again from its start, now as PCM.
  EXPECT_TRUE(rig.Player.MusicIsPlaying());
  EXPECT_LT(rig.Player.MusicSource()->Time(), 0.1);
  EXPECT_EQ(rig.Player.ActiveMusicContext(), "PARCHMENT_INTRO");
  rig.Player.ConfigureMusicOutput(VuldoMusicOutputModeV01::Midi, "linux:/dev/snd/midiC9D0");
  EXPECT_THAT(log.Messages(), ElementsAre("MIDI_OUTPUT_UNAVAILABLE_PCM_FALLBACK:invalid-operation:"
                                          "MIDI_OUTPUT_DEVICE_UNAVAILABLE:linux:/dev/snd/midiC9D0",
                                          HasSubstr("MIDI_OUTPUT_UNAVAILABLE_PCM_FALLBACK")));
  VuldoMidiOutputRuntimeV01::ReplaceDeviceLister({});
}

TEST(MusicPlayerTest, AMissingClipIsLoggedOnceAndStaysSilent) {
  testing::LogCapture log;
  Rig rig;
  rig.Shipped.erase("VuldoOriginalAudio/SHEET");
  rig.Player.ProjectMusicContext("CHARACTER_AND_INVENTORY_SHEET");
  rig.Player.ProjectMusicContext("COMBAT");
  rig.Player.ProjectMusicContext("CHARACTER_AND_INVENTORY_SHEET");
  EXPECT_THAT(log.Messages(),
              ElementsAre("ORIGINAL_AUDIO_CLIP_MISSING:MUSIC_CONTEXT:CHARACTER_AND_INVENTORY_SHEET:"
                          "VuldoOriginalAudio/SHEET"));
  EXPECT_EQ(rig.Requests.MissingSourceDiagnosticCount(), 1);
  EXPECT_FALSE(rig.Player.MusicIsPlaying());
}

}  // namespace
}  // namespace vuldo
