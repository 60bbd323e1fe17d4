// Speech sections and voice clips: a section's speech registry shard ("VULDO_ORIGINAL_SPEECH_REGISTRY_V01"),
// made from its route and the speech timing document, and a clip's samples decoded from its classic VOC
// file and written as a WAV file.
//
// Only the strict VOC layout is accepted: the signature, one sound block of type 1 with codec 0, and the
// terminator directly after it. The rate is rounded to the nearest whole number. The shard states a decoded
// rate of 11,025 and one channel for every clip, which is what the voice plays at after conversion.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.h"
#include "quests/narrative/narrative_routes.h"

namespace vuldo {

inline constexpr std::string_view SpeechShardSchema = "VULDO_ORIGINAL_SPEECH_REGISTRY_V01";
inline constexpr std::string_view SpeechShardCompilerId = "VULDO_ORIGINAL_SPEECH_COMPILER_V01";
inline constexpr std::int32_t SpeechDecodedSampleRate = 11025;
inline constexpr std::string_view SpeechResourcePrefix = "VuldoClassicAudio/";

struct VuldoDecodedVocV01 {
  std::int32_t SampleRate = 0;
  std::vector<std::int16_t> Samples;

  bool operator==(const VuldoDecodedVocV01&) const = default;
};

namespace VuldoSpeechSectionDecoderV01 {

// Invalid data, each followed by the clip name: "NARRATIVE_VOC_HEADER_INVALID:",
// "NARRATIVE_VOC_TYPE1_REQUIRED:", "NARRATIVE_VOC_CODEC_OR_LENGTH_INVALID:" and
// "NARRATIVE_VOC_TERMINATOR_MISSING:".
VuldoDecodedVocV01 DecodeVoc(std::span<const std::uint8_t> bytes, std::string_view clip_name);

// A mono 16-bit PCM WAV file. Overflow for a sample count whose bytes pass 32 bits.
std::vector<std::uint8_t> WriteMonoPcm16Wav(std::int32_t sample_rate, std::span<const std::int16_t> samples);

// The section object of one speech route, its clips timed by the section of `timing` (the speech timing
// document's root) of the same id. Invalid data "SPEECH_TIMING_SECTION_MISSING:<section>" and
// "SPEECH_CLIP_TIMING_MISSING:<clip>". `check_clip`, when given, proves each clip's VOC file right after that
// clip's timing is found; the caller checks the object's hash.
json::Value SectionObject(
    const VuldoNarrativeRouteV01& route, const json::Value& timing,
    const std::function<void(const VuldoNarrativeSpeechClipRouteV01& clip)>& check_clip = nullptr);

// The shard document around one section object.
json::Value ShardDocument(json::Value section, std::int32_t clip_count,
                          std::string_view source_program_sha256, std::string_view template_dat_sha256);

}  // namespace VuldoSpeechSectionDecoderV01
}  // namespace vuldo
