/*
 * Tests the speech registry in its two forms: loaded whole from one JSON document, and created on
 * demand, where a resolver hands over one section's shard at a time. The helpers build valid
 * documents, and the fault tests break one thing in them and expect a specific error code. The
 * section tests cover the arithmetic on clip lengths: joining the A and B halves into cues,
 * fitting cues to subtitle pages, and finding the cue at a given time.
 */
#include "audio/speech/speech_registry.h"

#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Registry = VuldoOriginalSpeechRegistryV01;
using Section = VuldoOriginalSpeechSectionDefinitionV01;
using Clip = VuldoOriginalSpeechClipDefinitionV01;
using ::testing::HasSubstr;

// These two digests go into every header made by Header and are also passed to CreateOnDemand,
// which is how a shard is matched to its registry.
const std::string ProgramSha(64, 'e');
const std::string TemplateSha(64, 'f');

Clip MakeClip(const std::string& name, std::int32_t samples) {
  Clip clip;
  clip.ClipName = name;
  clip.SourceName = name + ".VOC";
  clip.SourceSha256 = std::string(64, 'a');
  clip.DecodedSha256 = std::string(64, 'b');
  clip.ResourceName = "VuldoClassicAudio/" + name;
  clip.DecodedSampleCount = samples;
  clip.DecodedSampleRate = 11025;
  clip.DecodedChannels = 1;
  // The length follows from the sample count, so 11025 samples give exactly 1 s. The registry
  // checks the two against each other, so a test that changes one of them alone makes the clip
  // invalid.
  clip.DecodedDurationSeconds = samples / 11025.0;
  clip.SourceDurationSeconds = clip.DecodedDurationSeconds;
  return clip;
}

// Clips "<id>_00A", "<id>_00B", "<id>_01A" ..., each one second long.
Section MakeSection(std::string_view id, std::int32_t clips) {
  Section section;
  section.SectionId = id;
  section.Speaker = "ILVRA_VELLAMOR";
  section.FilmSourceName = "VISION.FLC";
  section.MusicSourceName = "VISION.XMI";
  for (std::int32_t index = 0; index < clips; ++index) {
    // Two clips share a cue number and the parity picks the half: index 5 gives "02" and B, index
    // 20 gives "10" and A. The zero is added below ten to keep two digits.
    const std::string cue = (index / 2 < 10 ? "0" : "") + std::to_string(index / 2);
    section.Clips.push_back(MakeClip(std::string(id) + "_" + cue + (index % 2 == 0 ? "A" : "B"), 11025));
  }
  return section;
}

// The counts are taken as given and not checked against any sections, so the caller must pass
// numbers that fit what it adds.
VuldoOriginalSpeechRegistryDocumentV01 Header(std::int32_t sections, std::int32_t clips) {
  VuldoOriginalSpeechRegistryDocumentV01 document;
  document.SchemaId = "VULDO_ORIGINAL_SPEECH_REGISTRY_V01";
  document.Result = "PASS";
  document.CompilerId = "VULDO_ORIGINAL_SPEECH_COMPILER_V01";
  document.SourceProgramSha256 = ProgramSha;
  document.TemplateDatSha256 = TemplateSha;
  document.SectionCount = sections;
  document.ClipCount = clips;
  return document;
}

VuldoOriginalSpeechRegistryDocumentV01 WholeDocument() {
  // The sections come from RequiredClipCounts, in its order, because Load refuses sections that
  // are out of order. The totals here must agree with that list.
  VuldoOriginalSpeechRegistryDocumentV01 document = Header(25, 173);
  for (const auto& entry : Registry::RequiredClipCounts())
    document.Sections.push_back(MakeSection(entry.SectionId, entry.Clips));
  return document;
}

std::string ShardOf(std::string_view id, std::int32_t clips) {
  // A shard's header describes the shard alone: one section and that section's clips, not the 25
  // and 173 of the whole registry.
  VuldoOriginalSpeechRegistryDocumentV01 shard = Header(1, clips);
  shard.Sections.push_back(MakeSection(id, clips));
  return json::Write(shard, json::Canonical);
}

// Sets just the name and length of each clip, which is enough for the cue arithmetic but not for
// Load. The fixed id "1400" is the prefix the clip names must carry.
Section Named(std::vector<std::pair<std::string, double>> clips) {
  Section section;
  section.SectionId = "1400";
  for (auto& [name, seconds] : clips) {
    Clip clip;
    clip.ClipName = name;
    clip.DecodedDurationSeconds = seconds;
    section.Clips.push_back(clip);
  }
  return section;
}

TEST(SpeechRegistryTest, CueDurationsJoinTheHalvesOfACue) {
  // Cue 00 joins its halves, 1.5 + 2 = 3.5, while cue 01 has no B half and keeps its 3 s.
  EXPECT_EQ(Named({{"1400_00A", 1.5}, {"1400_00B", 2}, {"1400_01A", 3}}).SourceCueDurationsSeconds(),
            (std::vector<double>{3.5, 3}));

  // In turn: a half other than A or B, a missing cue number, a letter too many, and a well-formed
  // name that belongs to another section.
  const struct {
    const char* Name;
    const char* Message;
  } faults[] = {
      {"1400_00C", "ORIGINAL_SPEECH_CUE_ID_INVALID:1400_00C"},
      {"1400_A", "ORIGINAL_SPEECH_CUE_ID_INVALID:1400_A"},
      {"1400_00AB", "ORIGINAL_SPEECH_CUE_ID_INVALID:1400_00AB"},
      {"1401_00A", "ORIGINAL_SPEECH_CUE_PREFIX_INVALID:1401_00A"},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.Name);
    // The valid clip in front shows that the bad name is reported, not just the first one.
    EXPECT_VULDO_ERROR(Named({{"1400_00A", 1}, {fault.Name, 1}}).SourceCueDurationsSeconds(),
                       ErrorKind::InvalidData, fault.Message);
  }
  // Cue 01 has begun when 00B arrives, and a cue cannot be taken up again. This error names the
  // section instead of the clip.
  EXPECT_VULDO_ERROR(Named({{"1400_00A", 1}, {"1400_01A", 1}, {"1400_00B", 1}}).SourceCueDurationsSeconds(),
                     ErrorKind::InvalidData, "ORIGINAL_SPEECH_CUE_ORDER_INVALID:1400");
}

TEST(SpeechRegistryTest, FitsCuesToSubtitlePages) {
  const Section section = Named({{"1400_00A", 2}, {"1400_01A", 3}, {"1400_02A", 4}});
  EXPECT_EQ(section.ResolveSubtitleCueDurations(3), (std::vector<double>{2, 3, 4}));
  // With fewer pages than cues the last page takes all that remains: 3 + 4 = 7 for two pages, and
  // 2 + 3 + 4 = 9 for one. The total length is kept.
  EXPECT_EQ(section.ResolveSubtitleCueDurations(2), (std::vector<double>{2, 7}));
  EXPECT_EQ(section.ResolveSubtitleCueDurations(1), (std::vector<double>{9}));
  // More pages than cues: 9 s over 4 pages.
  EXPECT_EQ(section.ResolveSubtitleCueDurations(4), (std::vector<double>{2.25, 2.25, 2.25, 2.25}));
  EXPECT_VULDO_ERROR(section.ResolveSubtitleCueDurations(0), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
}

TEST(SpeechRegistryTest, FindsTheCueAtATime) {
  // The cues cover 0 to 2 s and 2 to 5 s. A boundary belongs to the later cue, so 2.0 gives index
  // 1; a time before the start gives the first cue and one past the end gives the last.
  const std::vector<double> cues = {2, 3};
  const struct {
    double Elapsed;
    std::size_t Index;
  } cases[] = {{-1, 0}, {0, 0}, {1.999, 0}, {2.0, 1}, {4.999, 1}, {9, 1}};
  for (const auto& entry : cases)
    EXPECT_EQ(Section::CueIndexAt(cues, entry.Elapsed), entry.Index) << entry.Elapsed;
  // An empty list has no first or last cue to fall back on, so it is an error.
  EXPECT_VULDO_ERROR(Section::CueIndexAt({}, 1), ErrorKind::Argument,
                     "At least one source cue duration is required.");
}

TEST(SpeechRegistryTest, NormalizesSectionIds) {
  // The id ends at the colon and loses the blanks around it; an empty id stays empty and raises
  // nothing.
  EXPECT_EQ(Registry::NormalizeSectionId("  1400:VISION "), "1400");
  EXPECT_EQ(Registry::NormalizeSectionId(" 1402 "), "1402");
  EXPECT_EQ(Registry::NormalizeSectionId(""), "");
}

TEST(SpeechRegistryTest, LoadsAWholeRegistryAndRefusesItsFaults) {
  const auto registry = Registry::Load(json::Write(WholeDocument(), json::Canonical));
  // Lookups normalize the id, so a caller may pass a label after the colon.
  EXPECT_EQ(registry->Section(" 1400:ANY").Clips.size(), 21u);
  EXPECT_DOUBLE_EQ(registry->Section("1402").DecodedDurationSeconds(), 3.0);
  // TrySection answers an unknown id with an empty optional, where Section raises an error.
  EXPECT_FALSE(registry->TrySection("9999").has_value());
  EXPECT_VULDO_ERROR(registry->Section("9999"), ErrorKind::InvalidData,
                     "ORIGINAL_SPEECH_SECTION_UNBOUND:9999");

  using Document = VuldoOriginalSpeechRegistryDocumentV01;
  // Each entry damages a document that is otherwise valid. The last one swaps 00B with 01A: the
  // names stay unique, so the duplicate check passes and the cue order is what fails.
  const struct {
    const char* Name;
    void (*Break)(Document&);
    const char* Message;
  } faults[] = {
      {"compiler", [](Document& d) { d.CompilerId = "OTHER"; }, "ORIGINAL_SPEECH_REGISTRY_HEADER_INVALID"},
      {"digest", [](Document& d) { d.TemplateDatSha256 = "ab"; }, "ORIGINAL_SPEECH_REGISTRY_HEADER_INVALID"},
      {"order", [](Document& d) { std::swap(d.Sections[0], d.Sections[1]); },
       "ORIGINAL_SPEECH_SECTION_ORDER_INVALID"},
      {"speaker", [](Document& d) { d.Sections[3].Speaker = "NOBODY"; },
       "ORIGINAL_SPEECH_SECTION_OR_CLIP_INVALID"},
      {"film", [](Document& d) { d.Sections[3].FilmSourceName = "  "; },
       "ORIGINAL_SPEECH_SECTION_OR_CLIP_INVALID"},
      {"rate", [](Document& d) { d.Sections[0].Clips[0].DecodedSampleRate = 22050; },
       "ORIGINAL_SPEECH_SECTION_OR_CLIP_INVALID"},
      // 7 × 11025 samples must last 7 s within 0.000002 s.
      {"duration",
       [](Document& d) {
         // The samples and the length agree at first; then the length alone is moved by 0.00001 s,
         // five times the tolerance.
         d.Sections[0].Clips[0] = MakeClip("1294_00A", 7 * 11025);
         d.Sections[0].Clips[0].DecodedDurationSeconds = 7.00001;
       },
       "ORIGINAL_SPEECH_SECTION_OR_CLIP_INVALID"},
      {"duplicate", [](Document& d) { d.Sections[0].Clips[1] = d.Sections[0].Clips[0]; },
       "ORIGINAL_SPEECH_CLIP_IDENTITY_DUPLICATE"},
      {"cue", [](Document& d) { std::swap(d.Sections[0].Clips[1], d.Sections[0].Clips[2]); },
       "ORIGINAL_SPEECH_CUE_ORDER_INVALID:1294"},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.Name);
    // A new document for each fault keeps one fault from hiding the next.
    Document document = WholeDocument();
    fault.Break(document);
    EXPECT_VULDO_ERROR(Registry::Load(json::Write(document, json::Canonical)), ErrorKind::InvalidData,
                       fault.Message);
  }
  // The text is valid JSON but holds no document, which has its own error.
  EXPECT_VULDO_ERROR(Registry::Load("null"), ErrorKind::InvalidData, "ORIGINAL_SPEECH_REGISTRY_EMPTY");
}

TEST(SpeechRegistryTest, FacadeLoadsEachSectionOnceFromItsShard) {
  std::vector<std::string> asked;
  auto registry = Registry::CreateOnDemand(
      [&](const std::string& id) {
        asked.push_back(id);
        // The clip counts must match what the registry requires for the section: 21 for 1400, and
        // 3 for 1402.
        return ShardOf(id, id == "1400" ? 21 : 3);
      },
      ProgramSha, TemplateSha);
  // Validation passes while no section is loaded yet, and again below with two of them loaded.
  registry->Validate();

  EXPECT_FALSE(registry->TrySection("9999").has_value());
  // An id outside the required list is turned down without asking the resolver.
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(registry->Section("1400: the vision").SectionId, "1400");
  EXPECT_EQ(registry->Section("1402").Clips.size(), 3u);
  EXPECT_EQ(registry->Section("1400").Clips.size(), 21u);
  // 1400 was looked up twice but asked for once, and the resolver receives the normalized id
  // without the label.
  EXPECT_EQ(asked, (std::vector<std::string>{"1400", "1402"}));

  const VuldoOriginalSpeechRegistryDocumentV01 document = registry->Document();
  ASSERT_EQ(document.Sections.size(), 2u);
  EXPECT_EQ(document.Sections[0].SectionId, "1400");
  // The sections listed are the two loaded so far, yet the clip count is that of the whole
  // registry.
  EXPECT_EQ(document.ClipCount, 173);
  registry->Validate();
  EXPECT_VULDO_ERROR(registry->Section("9999"), ErrorKind::InvalidData,
                     "ORIGINAL_SPEECH_SECTION_UNBOUND:9999");
  // A missing resolver is refused at creation, before any lookup could need it.
  EXPECT_VULDO_ERROR(Registry::CreateOnDemand({}, ProgramSha, TemplateSha), ErrorKind::ArgumentNull,
                     "sectionShardResolver");
}

TEST(SpeechRegistryTest, FacadeRefusesABadShardAndAsksAgainLater) {
  std::string shard = "null";
  int calls = 0;
  auto registry = Registry::CreateOnDemand(
      [&](const std::string&) {
        ++calls;
        // The resolver reads the variable at each call, so assigning to shard changes what the
        // next lookup gets.
        return shard;
      },
      ProgramSha, TemplateSha);
  EXPECT_VULDO_ERROR(registry->Section("1402"), ErrorKind::InvalidData,
                     "ORIGINAL_SPEECH_SECTION_SHARD_EMPTY");

  VuldoOriginalSpeechRegistryDocumentV01 other = Header(1, 3);
  // The section itself is right, but the header's program digest differs from the one the registry
  // was created with.
  other.SourceProgramSha256 = std::string(64, '0');
  other.Sections.push_back(MakeSection("1402", 3));
  shard = json::Write(other, json::Canonical);
  EXPECT_VULDO_ERROR(registry->Section("1402"), ErrorKind::InvalidData,
                     "ORIGINAL_SPEECH_SECTION_SHARD_INVALID:1402");
  // This shard is valid in itself but holds 1403 where 1402 was asked for.
  shard = ShardOf("1403", 3);
  EXPECT_VULDO_ERROR(registry->Section("1402"), ErrorKind::InvalidData,
                     "ORIGINAL_SPEECH_SECTION_SHARD_INVALID:1402");
  // The three refused shards left no section behind.
  EXPECT_TRUE(registry->Document().Sections.empty());

  shard = ShardOf("1402", 3);
  EXPECT_EQ(registry->Section("1402").SectionId, "1402");
  // Three refused calls and one accepted: a failure is not remembered, so the next lookup asks
  // again.
  EXPECT_EQ(calls, 4);
}

}  // namespace
}  // namespace vuldo
