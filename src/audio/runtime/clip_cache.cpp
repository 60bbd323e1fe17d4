/*
 * Turns a resource name into a decoded clip: the slashes are normalized, the name becomes a store
 * key, the key a file path, and the file's samples a clip remembered under that path.
 * LoadAudioClip searches the map under the lock, reads and decodes without it, then searches again
 * before Keep records the clip and lets go of old long ones. Prewarm goes the same way but stops
 * at the path. A null clip with `materializing` set means "ask again", while a null clip without
 * it means there is none.
 */
#include "audio/runtime/clip_cache.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "audio/content/audio_provider.h"
#include "base/error.h"
#include "base/files/files.h"
#include "base/io/byte_reader.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "content/context.h"
#include "content/runtime/content_roots.h"
#include "content/runtime/direct_source_runtime.h"

namespace vuldo {
namespace {

namespace Provider = VuldoRuntimeAudioContentProviderV01;

constexpr std::string_view OriginalPrefix = "VuldoOriginalAudio/";
constexpr std::string_view ClassicPrefix = "VuldoClassicAudio/";
constexpr std::string_view ResourcesFolder = "GameStart/ClassicOriginal/Resources/";
// The longest file decoded: ten minutes of stereo at 48 kHz.
constexpr std::uint64_t MaximumWavBytes = 128ull << 20;
// Clips longer than this are kept only while among the last asked for, within the limit below.
constexpr std::size_t LongClipBytes = 1u << 20;
constexpr std::size_t KeptLongClipBytes = 8u << 20;

std::size_t SampleBytes(const engine::AudioClip& clip) { return clip.Samples().size_bytes(); }

std::string Normalized(std::string_view resource_name) { return ReplaceAll(resource_name, "\\", "/"); }

// Consumes four bytes whether or not they match, and none when fewer than four remain. Testing the
// same tag against a second name therefore needs a seek back by four first.
bool Tag(ByteReader& reader, std::string_view tag) {
  if (reader.Remaining() < 4) return false;
  const auto bytes = reader.Bytes().subspan(reader.Position(), 4);
  reader.Skip(4);
  return std::equal(tag.begin(), tag.end(), bytes.begin());
}

}  // namespace

std::shared_ptr<engine::AudioClip> DecodePcm16Wav(std::span<const std::uint8_t> bytes, std::string name) {
  ByteReader reader(bytes);
  RequireData(Tag(reader, "RIFF") && reader.Remaining() >= 4, "PCM16_WAV_INVALID:RIFF");
  reader.Skip(4);
  RequireData(Tag(reader, "WAVE"), "PCM16_WAV_INVALID:WAVE");

  std::optional<std::uint16_t> channels;
  std::uint32_t rate = 0;
  while (reader.Remaining() >= 8) {
    const bool format = Tag(reader, "fmt ");
    reader.Seek(reader.Position() - 4);
    const bool data = Tag(reader, "data");
    const std::uint32_t size = reader.ReadU32();
    RequireData(size <= reader.Remaining(), "PCM16_WAV_INVALID:CHUNK_SIZE");
    // Worked out before the chunk's fields are read, as reading moves the position. Chunks are
    // padded to an even size: a chunk of 5 bytes with more behind it advances by 6, but one that
    // ends the file without its pad byte by 5.
    const std::size_t next = reader.Position() + size + (size % 2 == 1 && size < reader.Remaining() ? 1 : 0);
    if (format) {
      RequireData(size >= 16, "PCM16_WAV_INVALID:FORMAT");
      const std::uint16_t kind = reader.ReadU16();
      channels = reader.ReadU16();
      rate = reader.ReadU32();
      // Passes over the byte rate (4 bytes) and the block alignment (2 bytes).
      reader.Skip(6);
      const std::uint16_t bits = reader.ReadU16();
      RequireData(kind == 1 && (*channels == 1 || *channels == 2) && rate > 0 && bits == 16,
                  "PCM16_WAV_INVALID:FORMAT");
    } else if (data) {
      // The frame size depends on the channel count, so the format chunk has to come before the
      // data. The first data chunk ends the parse, and chunks after it are not read.
      RequireData(channels.has_value(), "PCM16_WAV_INVALID:FORMAT_MISSING");
      // A stereo frame is 4 bytes, so 6 bytes of stereo data are refused although they hold three
      // whole samples.
      RequireData(size > 0 && size % (*channels * 2u) == 0, "PCM16_WAV_INVALID:DATA");
      std::vector<std::int16_t> samples(size / 2);
      for (std::int16_t& sample : samples) sample = reader.ReadI16();
      RequireData(rate >= static_cast<std::uint32_t>(engine::kMinClipFrequency) &&
                      rate <= static_cast<std::uint32_t>(engine::kMaxClipFrequency),
                  "PCM16_WAV_INVALID:RATE");
      return std::make_shared<engine::AudioClip>(std::move(name), *channels, static_cast<int>(rate),
                                                 std::move(samples));
    }
    reader.Seek(next);
  }
  Throw(ErrorKind::InvalidData, "PCM16_WAV_INVALID:DATA_MISSING");
}

// "VuldoOriginalAudio\HALT" gives
// "GameStart/ClassicOriginal/Resources/VuldoOriginalAudio/HALT.wav". A name that already ends in
// ".wav", in any case, keeps its ending as written.
std::string VuldoAudioClipCacheV01::AssetKey(std::string_view resource_name) {
  std::string name = Normalized(resource_name);
  RequireData(name.starts_with(OriginalPrefix) || name.starts_with(ClassicPrefix),
              "HYDRATED_AUDIO_RESOURCE_UNSUPPORTED:{}", resource_name);
  if (!EndsWithIgnoreCase(name, ".wav")) name += ".wav";
  return std::string(ResourcesFolder) + name;
}

std::optional<std::string> VuldoAudioClipCacheV01::ResolveFile(const std::string& key, bool original,
                                                               bool& materializing) const {
  // Names with the classic prefix go to the store even during a direct source session. The store
  // branch leaves `materializing` alone, so callers set it to false beforehand.
  if (original && VuldoDirectSourceRuntimeV01::Active()) {
    // The first ask starts the provider's task; later ones poll it.
    std::optional<std::string> path = Provider::TryGetDecodedAsset(key);
    materializing = !path.has_value();
    return path;
  }
  const std::string path = VuldoContentContext::Current().Roots().ResolveHydratedAsset(key);
  if (!IsFile(path)) return std::nullopt;
  return path;
}

std::shared_ptr<engine::AudioClip> VuldoAudioClipCacheV01::LoadAudioClip(std::string_view resource_name,
                                                                         bool& materializing) {
  materializing = false;
  const std::string name = Normalized(resource_name);
  // A shipped clip is handed on as it is: it enters neither the map nor the limit on long clips.
  if (!VuldoContentContext::Current().Roots().HydratedStoreActive())
    return shipped_ ? shipped_(name) : nullptr;

  const std::string key = AssetKey(name);
  const std::optional<std::string> path = ResolveFile(key, name.starts_with(OriginalPrefix), materializing);
  if (!path) return nullptr;
  {
    // The weak pointer also finds a long clip that was let go but is still held elsewhere, and
    // Keep then makes it a kept one again. The lock ends with this block, so a slow read and
    // decode don't hold up another thread.
    const std::lock_guard guard(lock_);
    if (const auto found = decoded_.find(*path); found != decoded_.end())
      if (std::shared_ptr<engine::AudioClip> clip = found->second.Clip.lock()) return Keep(*path, clip);
  }
  std::shared_ptr<engine::AudioClip> clip = DecodePcm16Wav(ReadFileBytes(*path, MaximumWavBytes), name);
  const std::lock_guard guard(lock_);
  // A worker may have decoded the same file meanwhile: the first clip stays.
  if (const auto found = decoded_.find(*path); found != decoded_.end())
    if (std::shared_ptr<engine::AudioClip> first = found->second.Clip.lock()) clip = std::move(first);
  return Keep(*path, std::move(clip));
}

// The entry's strong pointer is set before the sweep below, so the sweep can't erase the clip
// being asked for.
std::shared_ptr<engine::AudioClip> VuldoAudioClipCacheV01::Keep(const std::string& path,
                                                                std::shared_ptr<engine::AudioClip> clip) {
  Decoded& entry = decoded_[path];
  entry.Clip = clip;
  entry.Kept = clip;
  entry.LastAsked = ++clock_;
  std::vector<std::pair<std::uint64_t, std::string>> long_clips;
  std::size_t bytes = 0;
  for (auto it = decoded_.begin(); it != decoded_.end();) {
    // Entries whose clip has died are removed here, so the map shrinks on the next Keep and not at
    // the moment a clip is released.
    if (!it->second.Kept && it->second.Clip.expired()) {
      it = decoded_.erase(it);
      continue;
    }
    if (it->second.Kept && SampleBytes(*it->second.Kept) > LongClipBytes) {
      long_clips.emplace_back(it->second.LastAsked, it->first);
      bytes += SampleBytes(*it->second.Kept);
    }
    ++it;
  }
  // The clip asked for now is the newest, so it stays even when it alone is over the limit.
  std::sort(long_clips.begin(), long_clips.end());
  // With kept long clips of 3, 4 and 5 MiB, oldest first, the sum is 12: dropping the first leaves
  // 9, dropping the second leaves 5, and the loop ends. The bound on `index` spares the newest.
  for (std::size_t index = 0; bytes > KeptLongClipBytes && index + 1 < long_clips.size(); ++index) {
    Decoded& oldest = decoded_.at(long_clips[index].second);
    bytes -= SampleBytes(*oldest.Kept);
    // Gives up the cache's own hold alone; a player still using the clip keeps it alive. The size
    // has to be subtracted before this, while the pointer is still set.
    oldest.Kept.reset();
  }
  return clip;
}

bool VuldoAudioClipCacheV01::Prewarm(std::string_view resource_name) {
  const std::string name = Normalized(resource_name);
  // True here means that there is nothing to wait for, not that the file was found.
  if (!name.starts_with(OriginalPrefix) || !VuldoDirectSourceRuntimeV01::Active() ||
      !VuldoContentContext::Current().Roots().HydratedStoreActive())
    return true;
  bool materializing = false;
  (void)ResolveFile(AssetKey(name), true, materializing);
  return !materializing;
}

// Counts living clips, including long ones that the cache let go but someone else still holds.
std::size_t VuldoAudioClipCacheV01::DecodedCount() const {
  const std::lock_guard guard(lock_);
  return static_cast<std::size_t>(std::count_if(
      decoded_.begin(), decoded_.end(), [](const auto& entry) { return !entry.second.Clip.expired(); }));
}

}  // namespace vuldo
