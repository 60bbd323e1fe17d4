/*
 * Turns the classic sound and music files into the lazy audio metadata, along with one route for
 * each decoded product. Build selects and sorts the audio files, Measure fills an asset record
 * from each file's bytes, and BindContexts then chooses a piece for the music contexts. The counts
 * are derived from the finished lists, and the registry is validated before it is written as JSON.
 * The last route describes that JSON itself.
 */
#include "audio/registry/metadata_builder.h"

#include <algorithm>
#include <map>
#include <set>

#include "audio/conversion/voc_to_wav.h"
#include "audio/music/native_music.h"
#include "audio/music/xmi_sequence.h"
#include "audio/registry/audio_registry.h"
#include "audio/registry/pregame_audio.h"
#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/ordinal.h"

namespace vuldo::VuldoOriginalAudioMetadataBuilderV01 {
namespace {

using Registry = VuldoOriginalAudioRegistryV01;
using Asset = VuldoOriginalAudioAssetV01;
namespace Pregame = VuldoOriginalPregameAudioAuthorityV01;

// The 23 music contexts that the description binds; the two pregame ones are fixed.
constexpr std::string_view Contexts[] = {
    "COMBAT",
    "PALACE",
    "EQUIPMENT_STORE",
    "MAGES_GUILD",
    "TAVERN",
    "TEMPLE",
    "DUNGEON_VARIANT_1",
    "DUNGEON_VARIANT_2",
    "DUNGEON_VARIANT_3",
    "DUNGEON_VARIANT_4",
    "DUNGEON_VARIANT_5",
    "WEATHER_CLEAR_DAY",
    "WEATHER_OVERCAST",
    "WEATHER_RAIN",
    "WEATHER_SNOW",
    "WEATHER_SNOW_COVERED_OVERCAST",
    "OUTDOOR_NIGHT",
    "SETTLEMENT_CITY",
    "SETTLEMENT_TOWN",
    "SETTLEMENT_VILLAGE",
    "SETTLEMENT_CITY_SUNDRAL",
    "SETTLEMENT_TOWN_SUNDRAL",
    "SETTLEMENT_VILLAGE_SUNDRAL",
};

// The match is exact, so Measure passes the name already in upper case.
bool IsQuestPiece(std::string_view name) {
  return std::find(std::begin(QuestPieces), std::end(QuestPieces), name) != std::end(QuestPieces);
}

// Cuts at the last dot only; a name without a dot comes back whole.
std::string Stem(std::string_view name) { return std::string(name.substr(0, name.rfind('.'))); }

Asset Measure(const VuldoAudioSourceFile& file) {
  Asset asset;
  // The name is set before decoding because the extension test, the stem and the error message
  // below all use it.
  asset.SourceName = ToUpper(file.Name);
  asset.SourceSha256 = Sha256HexLower(file.Bytes);
  const std::string stem = Stem(asset.SourceName);
  asset.DecodedName = stem + ".wav";
  asset.ResourceName = std::string(VuldoAudioResourcePrefix) + stem;
  try {
    if (EndsWithIgnoreCase(asset.SourceName, ".VOC")) {
      const std::vector<std::uint8_t> wav = DecodeVocToWavBytes(file.Bytes);
      // The WAV header stores the channel count at bytes 22 and 23 and the sample rate at bytes 24
      // to 27, low byte first. The cast keeps a high top byte from being shifted into the sign bit
      // of an int.
      const std::uint32_t channels = wav[22] | (wav[23] << 8);
      const std::uint32_t rate =
          wav[24] | (wav[25] << 8) | (wav[26] << 16) | (static_cast<std::uint32_t>(wav[27]) << 24);
      asset.DecodedSha256 = Sha256HexLower(wav);
      asset.DecodedLength = static_cast<std::int64_t>(wav.size());
      // A frame is 2 bytes per channel, as samples are 16-bit. For mono at 11025 Hz, 22050 data
      // bytes make 11025 frames, or 1 second. The frame count is an integer division, so an
      // incomplete last frame is not counted.
      asset.DecodedDurationSeconds =
          static_cast<double>((wav.size() - WavHeaderBytes) / (2 * channels)) / static_cast<double>(rate);
      asset.SourceLoopPolicy = VuldoAudioLoopPolicyNone;
      asset.Channel = VuldoAudioChannelSoundEffects;
      asset.ContextOrEvent = "SOUND_EFFECT";
      asset.Decoder = VocDecoder;
    } else {
      const XmiSequence sequence = ReadXmiSequence(file.Bytes);
      const XmiTiming timing = TimeXmiSequence(sequence, NativeMusicSampleRate);
      // For music the hash covers the Standard MIDI form, not WAV bytes, while the length is the
      // WAV size from the timing. Do not compare this hash with a rendered WAV.
      asset.DecodedSha256 = Sha256HexLower(WriteStandardMidi(sequence));
      asset.DecodedLength = timing.WavBytes;
      asset.DecodedDurationSeconds = timing.DurationSeconds;
      asset.SourceLoopPolicy = sequence.HasLoop() ? VuldoAudioLoopPolicyMarked : VuldoAudioLoopPolicyNone;
      asset.SourceLoopStartSeconds = timing.LoopStartSeconds;
      asset.SourceLoopEndSeconds = timing.LoopEndSeconds;
      asset.Channel = VuldoAudioChannelMusic;
      asset.ContextOrEvent = "MUSIC";
      asset.Decoder = XmiDecoder();
    }
  } catch (const Error& error) {
    // One unreadable file ends the whole build, with its name placed before the decoder's own
    // message.
    Throw(ErrorKind::InvalidData, "RELEASE_AUDIO_SOURCE_INVALID:" + asset.SourceName + ":" + error.Message());
  }
  asset.Disposition =
      IsQuestPiece(asset.SourceName) ? VuldoAudioDispositionQuest : VuldoAudioDispositionNonquest;
  return asset;
}

// Context id to piece: what the description binds, and the contexts it leaves out (all of them, without its
// section) dealt the pieces outside the pregame round, both in name order, so that every context has music.
std::map<std::string_view, std::string> BindContexts(const std::vector<Asset>& assets,
                                                     const std::optional<json::Value>& music) {
  // Pieces keep the name order of the assets, which Build has sorted. Quest music is left out, so
  // a description that names a quest piece is rejected below.
  std::vector<std::string> pieces;
  for (const Asset& asset : assets)
    if (asset.Channel == VuldoAudioChannelMusic && asset.Disposition == VuldoAudioDispositionNonquest)
      pieces.push_back(asset.SourceName);
  std::map<std::string_view, std::string> bound;
  const json::Value* contexts = music && music->IsObject() ? music->Find("contexts") : nullptr;
  if (contexts != nullptr) {
    RequireData(contexts->IsObject(), "RELEASE_AUDIO_MUSIC_CONTEXT_INVALID:contexts");
    for (const json::Member& member : contexts->Members()) {
      // Context ids must match exactly, while piece names may be in any case but need their
      // extension. The map key is taken from Contexts, so it views static text rather than the
      // JSON member.
      const auto id = std::find(std::begin(Contexts), std::end(Contexts), member.Name);
      RequireData(id != std::end(Contexts) && member.Value.IsString(),
                  "RELEASE_AUDIO_MUSIC_CONTEXT_INVALID:{}", member.Name);
      const std::string piece = ToUpper(member.Value.AsString());
      RequireData(std::find(pieces.begin(), pieces.end(), piece) != pieces.end(),
                  "RELEASE_AUDIO_MUSIC_CONTEXT_INVALID:{}", member.Name);
      bound[*id] = piece;
    }
  }
  std::vector<std::string> dealt;
  for (const std::string& piece : pieces)
    if (piece != Pregame::ParchmentSourceName && piece != Pregame::CharacterCreationSourceName)
      dealt.push_back(piece);
  // With nothing but pregame pieces, those are dealt after all. With no nonquest music the map is
  // still empty here, and returning early avoids a remainder by zero below.
  if (dealt.empty()) dealt = pieces;
  if (dealt.empty()) return bound;
  std::vector<std::string_view> left_out;
  for (std::string_view id : Contexts)
    if (!bound.contains(id)) left_out.push_back(id);
  // Contexts is not in name order, so without this sort the dealing would depend on how that array
  // is arranged.
  std::sort(left_out.begin(), left_out.end(), [](auto a, auto b) { return CompareOrdinal(a, b) < 0; });
  // Pieces go round in turn. With pieces A, B, C and nothing bound, COMBAT gets A,
  // DUNGEON_VARIANT_1 B, DUNGEON_VARIANT_2 C and DUNGEON_VARIANT_3 A again. Binding COMBAT in the
  // description moves the others up, so DUNGEON_VARIANT_1 then gets A.
  for (std::size_t i = 0; i < left_out.size(); ++i) bound[left_out[i]] = dealt[i % dealt.size()];
  return bound;
}

}  // namespace

// The renderer version is part of the name, so raising it changes the decoder in assets and routes
// even where the MIDI hash stays the same.
std::string XmiDecoder() {
  return "VULDO_XMI_RENDER_PCM16_WAV_V" + std::to_string(NativeMusicRendererVersion);
}

std::optional<VuldoAudioMetadataBuild> Build(const std::vector<VuldoAudioSourceFile>& files,
                                             const std::optional<json::Value>& music,
                                             const std::string& global_qda_sha256) {
  // These point into the caller's list, which avoids copying the file bytes.
  std::vector<const VuldoAudioSourceFile*> audio;
  for (const VuldoAudioSourceFile& file : files)
    if (EndsWithIgnoreCase(file.Name, ".VOC") || EndsWithIgnoreCase(file.Name, ".XMI"))
      audio.push_back(&file);
  if (audio.empty()) return std::nullopt;
  // Sorting by upper-case name makes the output independent of the order in which files arrive,
  // including which piece each context is dealt.
  std::sort(audio.begin(), audio.end(), [](const auto* a, const auto* b) {
    return CompareOrdinal(ToUpper(a->Name), ToUpper(b->Name)) < 0;
  });

  Registry registry;
  registry.Schema = Registry::LazyMetadataSchema;
  registry.CompilerId = Registry::LazyMetadataCompiler;
  registry.Result = registry.PostDownloadIntegrity = "PASS";
  registry.GlobalQdaSha256 = global_qda_sha256;
  std::set<std::string> stems;
  VuldoAudioMetadataBuild build;
  for (const VuldoAudioSourceFile* file : audio) {
    Asset asset = Measure(*file);
    // The WAV and resource names are built from the stem alone, so DOOR.VOC and DOOR.XMI would
    // both claim DOOR.wav.
    RequireData(stems.insert(Stem(asset.SourceName)).second, "RELEASE_AUDIO_STEM_REPEATED:{}",
                Stem(asset.SourceName));
    // The route copies from the asset, so it must be added before the asset is moved into the
    // registry.
    build.Routes.push_back(
        {std::string("GameStart/ClassicOriginal/Resources/VuldoOriginalAudio/") + asset.DecodedName,
         {file->Member},
         asset.Decoder,
         asset.DecodedSha256});
    registry.Assets.push_back(std::move(asset));
  }

  // A piece without an asset adds no context and raises no error, which is how an absent pregame
  // piece is passed over.
  const auto add_context = [&](std::string_view id, const std::string& piece) {
    if (const Asset* asset = registry.FindAsset(piece))
      registry.MusicContexts.push_back({std::string(id), asset->SourceName, asset->ResourceName});
  };
  add_context(Pregame::ParchmentContextId, std::string(Pregame::ParchmentSourceName));
  add_context(Pregame::CharacterCreationContextId, std::string(Pregame::CharacterCreationSourceName));
  const std::map<std::string_view, std::string> bound = BindContexts(registry.Assets, music);
  // Walking Contexts instead of the map writes the contexts in declaration order, after the two
  // pregame ones.
  for (std::string_view id : Contexts)
    if (const auto found = bound.find(id); found != bound.end()) add_context(id, found->second);

  const auto count = [&](auto predicate) {
    return static_cast<std::int32_t>(
        std::count_if(registry.Assets.begin(), registry.Assets.end(), predicate));
  };
  const auto assets = static_cast<std::int32_t>(registry.Assets.size());
  registry.KnownSourceAudioCount = registry.DecodedAssetCount = registry.ImportedAssetCount = assets;
  registry.SourceXmiCount = count([](const Asset& a) { return a.Channel == VuldoAudioChannelMusic; });
  // Subtraction is enough because Measure gives every asset one of two channels; the quest count
  // below relies on the same for dispositions.
  registry.SourceVocCount = assets - registry.SourceXmiCount;
  registry.ProductBoundNonquestAssetCount =
      count([](const Asset& a) { return a.Disposition == VuldoAudioDispositionNonquest; });
  registry.ProductBoundQuestAssetCount = assets - registry.ProductBoundNonquestAssetCount;
  registry.MusicContextCount = static_cast<std::int32_t>(registry.MusicContexts.size());
  // Called by name because this registry has no resolver, so Validate would apply the checks of a
  // complete registry. It has to follow the counts and precede the writing.
  registry.ValidateLazyMetadata();

  build.MetadataJson = json::Write(registry, json::Canonical);
  build.AssetCount = assets;
  // The hash is of the exact text in MetadataJson, so this route can only be made after writing,
  // and reformatting the text later would break the match. AssetCount does not include this route.
  build.Routes.push_back({"StreamingAssets/VuldoOriginalAudioV01/VULDO_ORIGINAL_AUDIO_REGISTRY_V01.json",
                          {"GLOBAL.QDA"},
                          std::string(RegistryDecoder),
                          Sha256HexLower(build.MetadataJson)});
  return build;
}

}  // namespace vuldo::VuldoOriginalAudioMetadataBuilderV01
