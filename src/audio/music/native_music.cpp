/*
 * Renders XMI music to stereo 16-bit WAV files with FluidSynth, or rewrites it as Standard MIDI,
 * behind functions that return number codes and let no exception out. vuldo_tsf_init tries out a
 * SoundFont and remembers its path; each render copies that path and builds a synthesizer of its
 * own, so none is shared between calls. Rendering alternates between writing frames up to a
 * message's moment and sending the message. It needs a successful init first, which the conversion
 * to MIDI does not.
 */
#include "audio/music/native_music.h"

#include <dlfcn.h>
#include <fluidsynth.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "audio/conversion/voc_to_wav.h"
#include "audio/music/xmi_sequence.h"
#include "base/files/files.h"
#include "base/ids/guid.h"
#include "base/log/log.h"
#include "base/workers/lazy_scheduler.h"

namespace vuldo {
namespace {

// Returned by vuldo_tsf_init alone. The codes below belong to rendering and conversion, where 1
// means bad arguments instead.
constexpr std::int32_t Ready = 1;
constexpr std::int32_t Success = 0;
constexpr std::int32_t BadArguments = 1;
constexpr std::int32_t UnreadablePiece = 2;
constexpr std::int32_t NotInitialized = 3;
constexpr std::int32_t SynthesizerFailed = 4;
constexpr std::int32_t Exiting = 5;
constexpr std::int32_t WriteFailed = 6;

// A chord, a bass line and a melody at full velocity peak near 0.4 of full scale with this gain, leaving
// room for denser passages.
constexpr double SynthesizerGain = 0.6;
// Also the step at which a render looks for shutdown: at 44100 Hz, about 23 ms of audio.
constexpr int FramesPerBlock = 1024;

// Guards the path below, which init may replace while a render reads it.
std::mutex sound_font_sync;
std::string sound_font_path;

void QuietSynthesizerLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Failures come back as result codes, which the caller reports.
    for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, nullptr, nullptr);
  });
}

struct SettingsDeleter {
  void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct SynthDeleter {
  void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};
using Settings = std::unique_ptr<fluid_settings_t, SettingsDeleter>;
using Synth = std::unique_ptr<fluid_synth_t, SynthDeleter>;

// The synthesizer's library, when built with a runtime of thread teams, reads a SoundFont's samples with a
// team of one thread a core, each with a pool of the allocator's that outlives it. For a SoundFont of a few
// MB the team's start takes longer than the reading, so the calling thread reads it alone.
void ReadSoundFontsOnTheCallingThread() {
  using SetTeamSize = void (*)(int);
  // Looked up among the libraries already loaded, so it is null where no such runtime is present.
  // The lookup is done once, but the call is repeated because the setting belongs to the calling
  // thread.
  static const auto set_team_size = reinterpret_cast<SetTeamSize>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
  if (set_team_size != nullptr) set_team_size(1);
}

// One offline synthesizer with the SoundFont loaded: the settings outlive the synthesizer.
struct Synthesizer {
  // Members are destroyed in reverse order, so the synthesizer goes before the settings it uses.
  // Keep this order.
  Settings Options;
  Synth Voice;
};

// Gives nothing when a step fails; the owning pointers then free what was already made.
std::optional<Synthesizer> MakeSynthesizer(const std::string& path, std::int32_t rate) {
  QuietSynthesizerLog();
  Synthesizer made{Settings(new_fluid_settings()), nullptr};
  if (!made.Options) return std::nullopt;
  // The settings have to be in place before the synthesizer is created from them.
  fluid_settings_setnum(made.Options.get(), "synth.sample-rate", rate);
  fluid_settings_setnum(made.Options.get(), "synth.gain", SynthesizerGain);
  fluid_settings_setint(made.Options.get(), "synth.cpu-cores", 1);
  fluid_settings_setint(made.Options.get(), "synth.reverb.active", 0);
  fluid_settings_setint(made.Options.get(), "synth.chorus.active", 0);
  made.Voice.reset(new_fluid_synth(made.Options.get()));
  if (!made.Voice) return std::nullopt;
  ReadSoundFontsOnTheCallingThread();
  // The last argument makes the channels choose their presets again from the font just loaded.
  if (fluid_synth_sfload(made.Voice.get(), path.c_str(), 1) == FLUID_FAILED) return std::nullopt;
  return made;
}

// Results are ignored, so a message the synthesizer refuses does not end the render.
void Send(fluid_synth_t* synth, const XmiMessage& message) {
  const int channel = message.Status & 0x0F;
  switch (message.Status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(synth, channel, message.Data1);
      break;
    case 0x90:
      // By MIDI convention a note-on with velocity 0 ends the note.
      if (message.Data2 == 0) {
        fluid_synth_noteoff(synth, channel, message.Data1);
      } else {
        fluid_synth_noteon(synth, channel, message.Data1, message.Data2);
      }
      break;
    case 0xA0:
      fluid_synth_key_pressure(synth, channel, message.Data1, message.Data2);
      break;
    case 0xB0:
      fluid_synth_cc(synth, channel, message.Data1, message.Data2);
      break;
    case 0xC0:
      fluid_synth_program_change(synth, channel, message.Data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth, channel, message.Data1);
      break;
    case 0xE0:
      // Two 7-bit halves, the low one first: 0x00 and 0x40 give 64 << 7 = 8192, the centre of the
      // range.
      fluid_synth_pitch_bend(synth, channel, message.Data1 | (message.Data2 << 7));
      break;
    default:
      break;
  }
}

// Writes the whole file beside its place, then moves it there.
bool Publish(const char* output_path, std::span<const std::uint8_t> bytes) {
  try {
    const std::filesystem::path final_path(output_path);
    // The random id keeps two calls with the same output path from writing to one temporary file.
    const std::filesystem::path temporary(final_path.string() + "." + RandomIdSource().NewId().ToHex() +
                                          ".tmp");
    WriteFile(temporary, bytes);
    RenameReplacing(temporary, final_path);
    return true;
  } catch (const std::exception& error) {
    LogWarning(std::string("Music file not written: ") + error.what());
    return false;
  }
}

// Callers have checked that the count is positive; a negative one would become a huge size in the
// cast. A parse error turns into an empty result, which they report as an unreadable piece.
std::optional<XmiSequence> Read(const std::uint8_t* bytes, std::int32_t count) {
  try {
    return ReadXmiSequence(std::span(bytes, static_cast<std::size_t>(count)));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::int32_t vuldo_tsf_init(const char* path) noexcept {
  try {
    if (path == nullptr || *path == '\0') return 0;
    const std::string chosen(path);
    QuietSynthesizerLog();
    // These checks come before the costly full load and have a result code of their own.
    if (!IsFile(chosen) || !fluid_is_soundfont(chosen.c_str())) return -1;
    // The synthesizer is dropped at once; making it only proves that the font loads. The path is
    // stored after that, so a failed init leaves the earlier font in force.
    if (!MakeSynthesizer(chosen, NativeMusicSampleRate)) return -2;
    const std::lock_guard lock(sound_font_sync);
    sound_font_path = chosen;
    return Ready;
  } catch (...) {
    return -2;
  }
}

std::int32_t vuldo_tsf_render_xmi_to_wav(const std::uint8_t* bytes, std::int32_t count,
                                         const char* output_path, std::int32_t sample_rate) noexcept {
  try {
    if (bytes == nullptr || count <= 0 || output_path == nullptr || sample_rate <= 0) return BadArguments;
    // Parsed before the font is looked at, so a broken piece is reported as such even without an
    // init.
    const std::optional<XmiSequence> sequence = Read(bytes, count);
    if (!sequence) return UnreadablePiece;
    std::string path;
    {
      // Held only for the copy, so a long render does not block init or other renders.
      const std::lock_guard lock(sound_font_sync);
      path = sound_font_path;
    }
    if (path.empty()) return NotInitialized;
    std::optional<Synthesizer> synthesizer = MakeSynthesizer(path, sample_rate);
    if (!synthesizer) return SynthesizerFailed;
    fluid_synth_t* synth = synthesizer->Voice.get();

    const XmiTiming timing = TimeXmiSequence(*sequence, sample_rate);
    // Two samples a frame, left and right.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(timing.Frames) * 2);
    const CancellationToken exiting = VuldoLazyAudioMaterializationSchedulerV01::ShutdownToken();
    std::int64_t written = 0;
    // Renders up to the given frame, and does nothing when already there, as with several messages
    // on one tick. False means either shutdown or a synthesizer failure; the callers ask the token
    // again to tell which.
    const auto render_to = [&](std::int64_t frame) {
      while (written < frame) {
        if (exiting.IsCancellationRequested()) return false;
        const int block = static_cast<int>(std::min<std::int64_t>(FramesPerBlock, frame - written));
        std::int16_t* at = samples.data() + written * 2;
        // Both channels go into one buffer: left starts at offset 0, right at 1, and each moves on
        // by 2.
        if (fluid_synth_write_s16(synth, block, at, 0, 2, at, 1, 2) != FLUID_OK) return false;
        written += block;
      }
      return true;
    };
    for (const XmiMessage& message : sequence->Messages) {
      // Widened before multiplying, since tick 100000 at 44100 Hz is already 4410000000, past 32
      // bits. Each frame is worked out from the absolute tick, so rounding down does not add up
      // over the piece.
      const std::int64_t frame = std::min<std::int64_t>(
          timing.Frames, static_cast<std::int64_t>(message.Tick) * sample_rate / XmiSequenceTicksPerSecond);
      if (!render_to(frame)) return exiting.IsCancellationRequested() ? Exiting : SynthesizerFailed;
      // Nothing is rendered after the last frame, so a message there could not be heard.
      if (frame >= timing.Frames) break;
      Send(synth, message);
    }
    // Renders what remains after the last message, where notes can still fade.
    if (!render_to(timing.Frames)) return exiting.IsCancellationRequested() ? Exiting : SynthesizerFailed;

    // The samples are taken as they lie in memory. WAV data is little-endian, so this relies on a
    // little-endian machine.
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(samples.data()),
                                             samples.size() * sizeof(std::int16_t));
    const std::vector<std::uint8_t> wav = WritePcm16Wav(2, static_cast<std::uint32_t>(sample_rate), data);
    return Publish(output_path, wav) ? Success : WriteFailed;
  } catch (...) {
    return SynthesizerFailed;
  }
}

std::int32_t vuldo_tsf_convert_xmi_to_mid(const std::uint8_t* bytes, std::int32_t count,
                                          const char* output_path) noexcept {
  try {
    if (bytes == nullptr || count <= 0 || output_path == nullptr) return BadArguments;
    const std::optional<XmiSequence> sequence = Read(bytes, count);
    if (!sequence) return UnreadablePiece;
    // The MIDI bytes are built inside the try block, so a failure there is also reported as
    // WriteFailed.
    return Publish(output_path, WriteStandardMidi(*sequence)) ? Success : WriteFailed;
  } catch (...) {
    return WriteFailed;
  }
}

}  // namespace vuldo
