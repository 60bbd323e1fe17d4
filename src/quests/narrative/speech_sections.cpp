/*
 * Decodes classic voice clips to 16-bit samples, writes samples as WAV bytes, and builds the JSON
 * that lists a speech section's clips. DecodeVoc and WriteMonoPcm16Wav form one path, from file
 * bytes to samples to file bytes. SectionObject joins a route, which gives the clips and their
 * order, with the timing document, which gives their lengths, and ShardDocument wraps its result.
 * The functions keep no state and throw on bad input, without returning a partial result.
 */
#include "quests/narrative/speech_sections.h"

#include <cmath>
#include <limits>
#include <map>

#include "base/error.h"
#include "base/text/case.h"
#include "quests/narrative/narrative_json.h"

namespace vuldo::VuldoSpeechSectionDecoderV01 {
namespace {

namespace njson = VuldoNarrativeJsonV01;

constexpr std::string_view VocSignature = "Creative Voice File\x1A";
// More than the signature's 20 bytes, so the offset in bytes 20 and 21 can be read once this
// length is met.
constexpr std::size_t VocMinimumBytes = 27;

void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  PutU16(out, at, value & 0xFFFF);
  PutU16(out, at + 2, value >> 16);
}

void PutText(std::vector<std::uint8_t>& out, std::size_t at, std::string_view text) {
  std::copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}

std::string FileNamePart(std::string_view member) {
  const std::size_t slash = member.find_last_of("/\\");
  return ToUpper(slash == member.npos ? member : member.substr(slash + 1));
}

// A timing value copied as the document states it.
json::Value Copied(const json::Value& timing_clip, std::string_view name) {
  return njson::RequireMember(timing_clip, name);
}

}  // namespace

VuldoDecodedVocV01 DecodeVoc(std::span<const std::uint8_t> bytes, std::string_view clip_name) {
  const bool signature =
      bytes.size() >= VocMinimumBytes && std::equal(VocSignature.begin(), VocSignature.end(), bytes.begin());
  RequireData(signature, "NARRATIVE_VOC_HEADER_INVALID:{}", clip_name);
  const std::size_t b = bytes[20] | (static_cast<std::size_t>(bytes[21]) << 8);
  // b + 6 covers the block's type, its three length bytes, the time constant and the codec, which
  // are read at b to b + 5.
  RequireData(bytes.size() >= b + 6 && bytes[b] == 1, "NARRATIVE_VOC_TYPE1_REQUIRED:{}", clip_name);
  const std::size_t l = bytes[b + 1] | (static_cast<std::size_t>(bytes[b + 2]) << 8) |
                        (static_cast<std::size_t>(bytes[b + 3]) << 16);
  // The length counts the time constant and the codec as well as the samples, so it is at least 2;
  // a smaller one would make `l - 2` wrap to a huge count.
  RequireData(l >= 2 && bytes.size() >= b + 4 + l && bytes[b + 5] == 0,
              "NARRATIVE_VOC_CODEC_OR_LENGTH_INVALID:{}", clip_name);
  const int time_constant = bytes[b + 4];
  VuldoDecodedVocV01 decoded;
  // A constant of 165 gives 1000000 / 91, rounded to 10989; a byte is at most 255, so the divisor
  // is at least 1.
  decoded.SampleRate = static_cast<std::int32_t>(std::round(1000000.0 / (256 - time_constant)));
  decoded.Samples.reserve(l - 2);
  // Unsigned bytes centred on 128 become signed: 0 gives -32768, 128 gives 0 and 255 gives 32512.
  for (std::size_t k = 0; k < l - 2; ++k)
    decoded.Samples.push_back(static_cast<std::int16_t>((static_cast<int>(bytes[b + 6 + k]) - 128) * 256));
  RequireData(bytes.size() > b + 4 + l && bytes[b + 4 + l] == 0, "NARRATIVE_VOC_TERMINATOR_MISSING:{}",
              clip_name);
  return decoded;
}

std::vector<std::uint8_t> WriteMonoPcm16Wav(std::int32_t sample_rate, std::span<const std::int16_t> samples) {
  constexpr std::uint64_t Limit = std::numeric_limits<std::int32_t>::max();
  // Computed in 64 bits before the sizes are narrowed to 32; the most samples that pass are
  // 1073741801.
  Require(44 + 2 * static_cast<std::uint64_t>(samples.size()) <= Limit, ErrorKind::Overflow,
          "NARRATIVE_WAV_TOO_LARGE:{}", samples.size());
  const auto data_bytes = static_cast<std::uint32_t>(2 * samples.size());
  std::vector<std::uint8_t> wav(44 + data_bytes);
  PutText(wav, 0, "RIFF");
  // The RIFF size leaves out the file's first 8 bytes: 44 - 8 = 36.
  PutU32(wav, 4, 36 + data_bytes);
  PutText(wav, 8, "WAVEfmt ");
  PutU32(wav, 16, 16);
  PutU16(wav, 20, 1);
  PutU16(wav, 22, 1);
  PutU32(wav, 24, static_cast<std::uint32_t>(sample_rate));
  // Bytes per second: two for each mono sample, so 11025 gives 22050.
  PutU32(wav, 28, static_cast<std::uint32_t>(sample_rate) * 2);
  PutU16(wav, 32, 2);
  PutU16(wav, 34, 16);
  PutText(wav, 36, "data");
  PutU32(wav, 40, data_bytes);
  for (std::size_t i = 0; i < samples.size(); ++i)
    PutU16(wav, 44 + 2 * i, static_cast<std::uint16_t>(samples[i]));
  return wav;
}

json::Value SectionObject(
    const VuldoNarrativeRouteV01& route, const json::Value& timing,
    const std::function<void(const VuldoNarrativeSpeechClipRouteV01& clip)>& check_clip) {
  const json::Value* section = nullptr;
  for (const json::Value& candidate : njson::RequireArray(timing, "sections")) {
    // The search does not stop at a match, so the last section with this id is used; for the clips
    // below, emplace keeps the first of a name.
    if (EqualsIgnoreCase(njson::OptionalString(candidate, "section_id"), route.Key)) section = &candidate;
  }
  RequireData(section != nullptr, "SPEECH_TIMING_SECTION_MISSING:{}", route.Key);
  SortedIgnoreCaseMap<const json::Value*> timed;
  for (const json::Value& clip : njson::RequireArray(*section, "clips"))
    timed.emplace(njson::RequireString(clip, "clip_name"), &clip);

  json::Value clips = json::Value::EmptyArray();
  // The route decides which clips appear and in what order; timing entries it does not name are
  // ignored.
  for (const VuldoNarrativeSpeechClipRouteV01& clip : route.Clips) {
    const auto found = timed.find(clip.ClipName);
    RequireData(found != timed.end(), "SPEECH_CLIP_TIMING_MISSING:{}", clip.ClipName);
    if (check_clip) check_clip(clip);
    json::Value object = json::Value::EmptyObject();
    object.Add("clip_name", clip.ClipName);
    object.Add("decoded_channels", 1);
    object.Add("decoded_duration_seconds", Copied(*found->second, "decoded_duration_seconds"));
    object.Add("decoded_sample_count", Copied(*found->second, "decoded_sample_count"));
    object.Add("decoded_sample_rate", SpeechDecodedSampleRate);
    object.Add("decoded_sha256", clip.DecodedSha256);
    object.Add("resource_name", std::string(SpeechResourcePrefix) + clip.ClipName);
    object.Add("source_duration_seconds", Copied(*found->second, "source_duration_seconds"));
    object.Add("source_name", FileNamePart(clip.SourceMember));
    object.Add("source_sha256", clip.SourceSha256);
    clips.Append(std::move(object));
  }
  json::Value object = json::Value::EmptyObject();
  object.Add("clips", std::move(clips));
  object.Add("film_source_name", route.FilmSourceName);
  object.Add("music_source_name", route.MusicSourceName);
  object.Add("section_id", route.Key);
  object.Add("speaker", route.Speaker);
  return object;
}

// The clip count is the caller's and is not compared with the section.
json::Value ShardDocument(json::Value section, std::int32_t clip_count,
                          std::string_view source_program_sha256, std::string_view template_dat_sha256) {
  json::Value document = json::Value::EmptyObject();
  document.Add("schema_id", SpeechShardSchema);
  document.Add("result", "PASS");
  document.Add("compiler_id", SpeechShardCompilerId);
  document.Add("source_program_sha256", source_program_sha256);
  document.Add("template_dat_sha256", template_dat_sha256);
  document.Add("section_count", 1);
  document.Add("clip_count", clip_count);
  json::Value sections = json::Value::EmptyArray();
  sections.Append(std::move(section));
  document.Add("sections", std::move(sections));
  return document;
}

}  // namespace vuldo::VuldoSpeechSectionDecoderV01
