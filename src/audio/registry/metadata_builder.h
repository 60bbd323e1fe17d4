// The release's audio documents, made from a copy's sounds and music: the lazy audio metadata, and one audio
// route for each asset and one for the registry key, for the main routing index.
//
// Every VOC and XMI file of the archive or of the copy's top folder is one asset; speech in sub-folders is
// not. A VOC is measured by decoding it as the game will. An XMI is not rendered here: its length and loop
// come from its timing, and its digest is that of its MIDI conversion, which only routes and metadata
// compare, so the synthesizer need not be bit-exact. The decoder id of music carries the renderer's version,
// so that a new renderer gives new cache addresses.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/json/value.h"

namespace vuldo {

struct VuldoAudioSourceFile {
  // As the copy names it ("OPENDOOR.VOC").
  std::string Name;
  // "GLOBAL.QDA#OPENDOOR.VOC" for an archive member, the name for a loose file.
  std::string Member;
  std::span<const std::uint8_t> Bytes;
};

struct VuldoAudioRouteDraft {
  std::string Key;
  std::vector<std::string> SourceMembers;
  std::string Decoder;
  std::string NormalizedHash;

  bool operator==(const VuldoAudioRouteDraft&) const = default;
};

struct VuldoAudioMetadataBuild {
  // Canonical JSON of the lazy metadata.
  std::string MetadataJson;
  std::int32_t AssetCount = 0;
  // The assets' routes in asset order, then the registry key's.
  std::vector<VuldoAudioRouteDraft> Routes;
};

namespace VuldoOriginalAudioMetadataBuilderV01 {

inline constexpr std::string_view VocDecoder = "VULDO_VOC_TO_PCM16_WAV_V01";
inline constexpr std::string_view RegistryDecoder = "VULDO_AUDIO_LAZY_METADATA_V01";
// "VULDO_XMI_RENDER_PCM16_WAV_V" and the renderer's version.
std::string XmiDecoder();
// The pieces that only quests play.
inline constexpr std::string_view QuestPieces[] = {"CREDITS.XMI", "EVIL.XMI", "EVLINTRO.XMI", "VISION.XMI",
                                                   "WINGAME.XMI"};

// The assets in name order. `music` is the description's music section, {"contexts": {"<id>": "<FILE.XMI>"}};
// without one the non-quest pieces are dealt round the 23 contexts, both in name order. A context whose piece
// the copy lacks has no entry. Invalid data "RELEASE_AUDIO_STEM_REPEATED:<stem>" for two files of one stem,
// "RELEASE_AUDIO_MUSIC_CONTEXT_INVALID:<id>" for an unknown id or a piece that is no non-quest music of the
// copy, and the decoders' errors naming the file ("RELEASE_AUDIO_SOURCE_INVALID:<name>:<error>"). A copy
// without audio files gives nothing.
std::optional<VuldoAudioMetadataBuild> Build(const std::vector<VuldoAudioSourceFile>& files,
                                             const std::optional<json::Value>& music,
                                             const std::string& global_qda_sha256);

}  // namespace VuldoOriginalAudioMetadataBuilderV01
}  // namespace vuldo
