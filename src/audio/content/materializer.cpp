// The in-process materializer: one product file, made from the player's classic file without a helper.
#include <filesystem>
#include <mutex>

#include "audio/content/audio_provider.h"
#include "audio/conversion/voc_to_wav.h"
#include "audio/music/native_music.h"
#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/ids/guid.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "content/context.h"

namespace vuldo::VuldoRuntimeAudioContentProviderV01 {
namespace {

// Limit for reading a finished product back: 512 * 2^20 = 536,870,912 bytes.
constexpr std::uint64_t MostProductBytes = std::uint64_t{512} << 20;

// Sync guards both Path and Initialized. They change together, so that a new path is never paired
// with an old "initialized" flag.
struct SoundFontState {
  std::mutex Sync;
  std::string Path;
  bool Initialized = false;
};

SoundFontState& SoundFont() { return VuldoContentContext::Current().Slot<SoundFontState>(); }

}  // namespace

// The path is only stored here. Whether the file exists is checked at the next initialization, so
// a bad path surfaces on a later XMI render.
void SetAndroidSoundFontPath(std::string_view sound_font_path) {
  SoundFontState& state = SoundFont();
  const std::lock_guard lock(state.Sync);
  state.Path = sound_font_path;
  state.Initialized = false;
}

// The lock is held across the check and the native call, so two callers in one context can't both
// initialize. The flag is set only after success, which lets a later call try again after a
// failure.
void EnsureAndroidTsfInitialized() {
  SoundFontState& state = SoundFont();
  const std::lock_guard lock(state.Sync);
  if (state.Initialized) return;
  const std::string path =
      IsBlank(state.Path)
          ? (std::filesystem::path(VuldoContentContext::Current().Roots().ResolveInstallRoot()) / "Runtime" /
             "gm.sf2")
                .string()
          : state.Path;
  if (!IsFile(path)) Throw(ErrorKind::FileNotFound, "ANDROID_SOUNDFONT_MISSING", path);
  const std::int32_t result = vuldo_tsf_init(path.c_str());
  // Success here is 1 or more, unlike the convert and render calls in this file, where it is 0.
  RequireOperation(result >= 1, "ANDROID_TSF_INIT_FAILED:{}", result);
  state.Initialized = true;
}

MaterializerResult RunAndroidInProcessMaterializer(const RuntimeAuthority& authority,
                                                   std::string_view command, std::string_view request_key,
                                                   const std::string& artifact_path,
                                                   std::string_view session_identity) {
  const std::string key(request_key);
  // Cuts the key down to its last segment: "a/b/x.wav" gives "x.wav". Without a slash, rfind
  // returns npos, and npos + 1 wraps to 0, so the whole key is used.
  const LazyAssetMetadata& metadata = authority.RequireMetadataByDecodedName(key.substr(key.rfind('/') + 1));
  const std::filesystem::path artifact(artifact_path);
  if (artifact.has_parent_path()) CreateFolders(artifact.parent_path());

  const VuldoFileBlob source =
      VuldoContentContext::Current().SourceRuntime().ValidatedSourceSession()->Provider().ReadAllBytes(
          metadata.SourceName);
  const std::vector<std::uint8_t> bytes(source.View().begin(), source.View().end());
  const auto count = static_cast<std::int32_t>(bytes.size());
  // The MIDI conversion is chosen before the source suffix is looked at, and it needs no SoundFont
  // initialization.
  if (command == MidiCommand) {
    const std::int32_t code = vuldo_tsf_convert_xmi_to_mid(bytes.data(), count, artifact_path.c_str());
    RequireOperation(code == 0 && IsFile(artifact_path), "ANDROID_XMI_TO_MID_FAILED:{}:{}",
                     metadata.SourceName, code);
  } else if (EndsWithIgnoreCase(metadata.SourceName, ".VOC")) {
    static RandomIdSource ids;
    // The random id keeps two runs for the same product from writing to one temporary file. It
    // lies beside the artifact, so the rename stays within one folder.
    const std::string temporary = artifact_path + "." + ids.NewId().ToHex() + ".tmp";
    WriteFile(temporary, DecodeVocToWavBytes(bytes));
    RemoveFile(artifact_path);
    RenameReplacing(temporary, artifact_path);
  } else {
    RequireData(EndsWithIgnoreCase(metadata.SourceName, ".XMI"), "ANDROID_UNSUPPORTED_AUDIO_SOURCE:{}",
                metadata.SourceName);
    EnsureAndroidTsfInitialized();
    const std::int32_t code =
        vuldo_tsf_render_xmi_to_wav(bytes.data(), count, artifact_path.c_str(), NativeMusicSampleRate);
    RequireOperation(code == 0 && IsFile(artifact_path), "ANDROID_XMI_RENDER_FAILED:{}:{}",
                     metadata.SourceName, code);
  }

  // Reading the file back makes the digest and length describe what is on disk, whichever branch
  // wrote it.
  const std::vector<std::uint8_t> written = ReadFileBytes(artifact_path, MostProductBytes);
  const std::string digest = Sha256HexLower(written);
  // The values are positional and must follow the field order of MaterializerResult; two swapped
  // strings would still compile. The one digest fills both the content and the normalized field.
  return {std::string(ResultSchema),
          "PASS",
          ToUpper(command),
          key,
          std::string(session_identity),
          artifact_path,
          digest,
          digest,
          static_cast<std::int64_t>(written.size()),
          "PASS",
          0};
}

}  // namespace vuldo::VuldoRuntimeAudioContentProviderV01
