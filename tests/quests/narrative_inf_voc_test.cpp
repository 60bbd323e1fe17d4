/*
 * Checks how narrative source files become data: INF texts are parsed into records and used to
 * fill map entries, VOC sound is decoded to 16-bit samples, and clip timings are joined with a
 * route into a speech section. Inputs are built in memory from strings and byte lists, so a single
 * line or byte can be altered to provoke one refusal. The INF tests share one sample text and key.
 * Refusals are matched by error kind and code, so a reworded code breaks these tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "base/json/reader.h"
#include "quests/narrative/descriptive_texts.h"
#include "quests/narrative/speech_sections.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace inf = VuldoDescriptiveTextDecoderV01;
namespace speech = VuldoSpeechSectionDecoderV01;

constexpr VuldoInfKey Key = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Six records count: the *TEXT 9 ahead of @TEXT and the line between @TEXT and *TEXT 1 belong to
// none, and @SOUND ends the last one. Inserting a record shifts the ordinals that the tests below
// name.
constexpr std::string_view Inf =
    "@FLOORS\nFLOOR.IMG\n*TEXT 9\nnot a record\n@TEXT\nignored before any record\n*TEXT 1\n\n  A plain "
    "text.\n\n"
    "*TEXT 2\n*TEXT 3\n+123\nOnce only.\n*TEXT 4\n+124\n*TEXT 5\n  ~Seen once\nsecond line\n"
    "*TEXT 6\n^3 4\nWhat walks?\n:man\n\n: a man\n`CORRECT\nPass.\n`WRONG\nNo.\n@SOUND\n";

TEST(InfTexts, ReadsEveryKindOfRecordPlainOrScrambled) {
  std::vector<std::uint8_t> scrambled = Bytes(Inf);
  ApplyInfScramble(scrambled, Key);
  for (const auto& bytes : {Bytes(Inf), scrambled}) {
    const std::vector<InfTextRecord> records = inf::ParseInf(bytes, "TEST.INF", Key);
    ASSERT_EQ(records.size(), 6u);
    // The blank lines around the text go, but its two-space indent stays. Ordinal counts records
    // from 0, while Label is the number after *TEXT.
    EXPECT_EQ(records[0], (InfTextRecord{.Ordinal = 0, .Label = 1, .Text = "  A plain text."}));
    EXPECT_EQ(records[1].TriggerKind, InfTriggerEmpty);
    EXPECT_EQ(records[2].TriggerKind, InfTriggerPlus123);
    // The line +123 gets a trigger kind of its own, apart from +124, yet both keep their number as
    // the control value. Record 3 shows that a control line with no text after it is valid.
    EXPECT_EQ(records[2].ControlValue, 123);
    EXPECT_EQ(records[2].Text, "Once only.");
    EXPECT_EQ(records[3].TriggerKind, InfTriggerPlusControl);
    EXPECT_EQ(records[3].ControlValue, 124);
    EXPECT_EQ(records[3].Text, "");
    EXPECT_EQ(records[4].TriggerKind, InfTriggerTilde);
    EXPECT_EQ(records[4].Text, "Seen once\nsecond line");
    // In ^3 4 the first number is the action for a correct answer and the second for a wrong one.
    // The blank line between the answers is skipped, and the space after the second colon stays
    // part of that answer.
    EXPECT_EQ(records[5], (InfTextRecord{.Ordinal = 5,
                                         .Label = 6,
                                         .TriggerKind = std::string(InfTriggerRiddle),
                                         .Text = "What walks?",
                                         .AcceptedAnswers = {"man", " a man"},
                                         .CorrectResponse = "Pass.",
                                         .WrongResponse = "No.",
                                         .CorrectActionId = 3,
                                         .WrongActionId = 4}));
  }
  EXPECT_VULDO_ERROR(inf::ParseInf(Bytes("*BOXCAP 1\n@FLOORS\n"), "BOX.INF", Key), ErrorKind::InvalidData,
                     "NARRATIVE_INF_HEADER_INVALID:BOX.INF");
}

TEST(InfTexts, RefusesRiddlesOutOfLayout) {
  EXPECT_VULDO_ERROR(
      inf::ParseInf(Bytes("@TEXT\n*TEXT 0\n^1 2\nQ?\n:a\nstray\n`CORRECT\nY\n`WRONG\nN\n"), "R.INF", Key),
      ErrorKind::InvalidData, "NARRATIVE_INF_RIDDLE_LAYOUT_INVALID:R.INF:0");
  EXPECT_VULDO_ERROR(inf::ParseInf(Bytes("@TEXT\n*TEXT 0\n^1 2\nQ?\n:a\n`CORRECT\nY\n"), "R.INF", Key),
                     ErrorKind::InvalidData, "NARRATIVE_INF_RIDDLE_REQUIRED_SECTION_MISSING:R.INF:0");
}

TEST(InfTexts, FillsEntriesAndReadsEachMemberOnce) {
  int reads = 0;
  const auto read = [&](std::string_view member, std::string_view) {
    EXPECT_EQ(member, "TEST.INF");
    ++reads;
    return Bytes(Inf);
  };
  const std::string sha(64, 'c');
  // The label is text so that a caller can pass a bare null, and extra goes in before the closing
  // brace. control_value is null in every entry, which matters for the last failure below.
  const auto entry = [&](int ordinal, std::string label, std::string kind, std::string extra = {}) {
    return R"({"source_inf": "TEST.INF", "source_inf_sha256": ")" + sha + R"(", "source_text_ordinal": )" +
           std::to_string(ordinal) + R"(, "source_text_label": )" + label + R"(, "trigger_kind": ")" + kind +
           R"(", "control_value": null, "correct_action_id": null, "wrong_action_id": null,
           "source_text_fields": ["text"], "x": 1)" +
           extra + "}";
  };
  // Ordinal 9 lies outside the six records. The disposition field is what lets it through with an
  // empty text: the same entry without it is the first failure below.
  const json::Value map =
      json::Parse(R"({"map_id": "M", "entries": [)" + entry(0, "1", "PLAIN_DISPLAY_REPEAT") + "," +
                  entry(9, "null", "ORIGINAL_OUT_OF_RANGE_NO_DISPLAY",
                        R"(, "disposition": "ORIGINAL_MALFORMED_TEXT_SELECTOR_FAIL_CLOSED")") +
                  "]}");
  const json::Value entries = inf::FillEntries(map, read, Key);
  EXPECT_EQ(reads, 1);
  ASSERT_EQ(entries.Items().size(), 2u);
  EXPECT_EQ(entries.Items()[0].Find("text")->AsString(), "  A plain text.");
  // The list of text fields is consumed by the filling, while an extra field such as x passes
  // through.
  EXPECT_EQ(entries.Items()[0].Find("source_text_fields"), nullptr);
  EXPECT_EQ(entries.Items()[0].Find("x")->AsInt64(), 1);
  EXPECT_EQ(entries.Items()[1].Find("text")->AsString(), "");

  // Each entry disagrees with the INF in one way: an ordinal past the end, label 2 for a record
  // labelled 1, a tilde kind for a plain text, and a null control value where record 2 holds 123.
  const struct {
    std::string Entry;
    std::string Code;
  } failures[] = {
      {entry(9, "null", "ORIGINAL_OUT_OF_RANGE_NO_DISPLAY"), "DESCRIPTIVE_SOURCE_ORDINAL_INVALID:TEST.INF:9"},
      {entry(0, "2", "PLAIN_DISPLAY_REPEAT"), "DESCRIPTIVE_TEXT_LABEL_CHANGED"},
      {entry(0, "1", "TILDE_DISPLAY_ONCE"), "DESCRIPTIVE_TRIGGER_KIND_CHANGED"},
      {entry(2, "3", "PLUS_123_DISPLAY_ONCE"), "DESCRIPTIVE_CONTROL_VALUE_CHANGED"},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.Entry);
    EXPECT_VULDO_ERROR(inf::FillEntries(json::Parse(R"({"entries": [)" + failure.Entry + "]}"), read, Key),
                       ErrorKind::InvalidData, failure.Code);
  }
}

TEST(InfTexts, ChecksBlueprintAnchorsAndDoorsAgainstTheMap) {
  const VuldoNarrativeMapAuthorityV01 authority("START", {{"trigger:1", "L0", 4, 5}}, {"door:a"});
  // Door ids are compared with case, while the map id further down matches start against START.
  EXPECT_TRUE(authority.ContainsDoorId("door:a"));
  EXPECT_FALSE(authority.ContainsDoorId("DOOR:A"));
  const auto entries = [](std::string anchor, int x, std::string door) {
    return json::Parse(R"([{"source_anchor_id": ")" + anchor + R"(", "x": )" + std::to_string(x) +
                       R"(, "y": 5, "level_id": "L0", "correct_door_ids": [")" + door +
                       R"("], "wrong_door_ids": []}])")
        .Items();
  };
  inf::ValidateMapAuthority("start", entries("trigger:1", 4, "door:a"), authority);
  EXPECT_VULDO_ERROR(inf::ValidateMapAuthority("OTHER", entries("trigger:1", 4, "door:a"), authority),
                     ErrorKind::InvalidData, "DESCRIPTIVE_MAP_IDENTITY_MISMATCH:OTHER");
  EXPECT_VULDO_ERROR(inf::ValidateMapAuthority("START", entries("trigger:1", 3, "door:a"), authority),
                     ErrorKind::InvalidData, "DESCRIPTIVE_MAP_ANCHOR_MISMATCH:trigger:1");
  EXPECT_VULDO_ERROR(inf::ValidateMapAuthority("START", entries("trigger:1", 4, "DOOR:A"), authority),
                     ErrorKind::InvalidData, "DESCRIPTIVE_MAP_DOOR_MISSING:DOOR:A");
}

// The signature, a first block at offset 26, then `blocks` as given.
std::vector<std::uint8_t> Voc(std::vector<std::uint8_t> blocks) {
  std::vector<std::uint8_t> bytes = Bytes("Creative Voice File\x1A");
  // The signature takes 20 bytes and these six follow, so the blocks start at 26, the offset
  // stored in the first two of them with the low byte first.
  bytes.insert(bytes.end(), {26, 0, 0x0A, 0x01, 0x29, 0x11});
  bytes.insert(bytes.end(), blocks.begin(), blocks.end());
  return bytes;
}

TEST(VocClips, DecodesOneSoundBlockFollowedByTheTerminator) {
  // Block type 1, then a three-byte length of 5 that covers the rate byte, the codec byte and
  // three samples. The rate is 1000000 / (256 - 165) = 10989, and each sample becomes (value -
  // 128) * 256, so 255 gives 32512. The final 0 is the terminator.
  const VuldoDecodedVocV01 decoded = speech::DecodeVoc(Voc({1, 5, 0, 0, 165, 0, 0, 128, 255, 0}), "C");
  EXPECT_EQ(decoded.SampleRate, 10989);
  EXPECT_EQ(decoded.Samples, (std::vector<std::int16_t>{-32768, 0, 32512}));
  EXPECT_EQ(speech::DecodeVoc(Voc({1, 2, 0, 0, 166, 0, 0}), "C").SampleRate, 11111);

  const std::vector<std::uint8_t> wav = speech::WriteMonoPcm16Wav(11111, {});
  // With no samples the file is only its 44-byte header, and the RIFF size at byte 4 leaves out
  // the first 8 bytes: 44 - 8 = 36.
  EXPECT_EQ(wav.size(), 44u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(wav[4], 36);
  EXPECT_EQ(wav[24] | wav[25] << 8, 11111);

  // In order: a wrong block type, a second sound block where the terminator belongs, no
  // terminator, a length of 5 with only four bytes left, a length of 1 that cannot hold rate and
  // codec, and a signature with one word changed.
  const struct {
    std::vector<std::uint8_t> Bytes;
    std::string Code;
  } failures[] = {
      {Voc({9, 5, 0, 0, 165, 0, 0, 128, 255, 0}), "NARRATIVE_VOC_TYPE1_REQUIRED:C"},
      {Voc({1, 3, 0, 0, 165, 0, 7, 1, 3, 0, 0, 165, 0, 7, 0}), "NARRATIVE_VOC_TERMINATOR_MISSING:C"},
      {Voc({1, 5, 0, 0, 165, 0, 0, 128, 255}), "NARRATIVE_VOC_TERMINATOR_MISSING:C"},
      {Voc({1, 5, 0, 0, 165, 0, 0, 128}), "NARRATIVE_VOC_CODEC_OR_LENGTH_INVALID:C"},
      {Voc({1, 1, 0, 0, 165, 0, 0}), "NARRATIVE_VOC_CODEC_OR_LENGTH_INVALID:C"},
      {Bytes("Creative Noise File\x1A......"), "NARRATIVE_VOC_HEADER_INVALID:C"},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.Code);
    EXPECT_VULDO_ERROR(speech::DecodeVoc(failure.Bytes, "C"), ErrorKind::InvalidData, failure.Code);
  }
}

TEST(SpeechSections, StatesTheDecodedRateAndCopiesTheTimings) {
  const std::string hash(64, 'd');
  VuldoNarrativeRouteV01 route{.Kind = "SPEECH_SECTION", .Key = "1402", .Speaker = "ILVRA_VELLAMOR"};
  route.Clips.push_back({"1402_00A", "1402_00A", "SPEECH/1402_00a.voc", hash, hash});
  // The clip is 1402_00a here and 1402_00A in the route, so names match without regard to case.
  // 110250 samples in 10.0 seconds make the 11025 expected below.
  const json::Value timing =
      json::Parse(R"({"sections": [{"section_id": "1402", "clips": [{"clip_name": "1402_00a",
      "decoded_duration_seconds": 10.0, "decoded_sample_count": 110250, "source_duration_seconds": 9.9996}]}]})");
  const json::Value section = speech::SectionObject(route, timing);
  const json::Value& clip = section.Find("clips")->Items()[0];
  EXPECT_EQ(clip.Find("decoded_sample_rate")->AsInt64(), 11025);
  // Compared as text, because the number must keep its written form 10.0 and not become 10.
  EXPECT_EQ(clip.Find("decoded_duration_seconds")->NumberText(), "10.0");
  EXPECT_EQ(clip.Find("source_name")->AsString(), "1402_00A.VOC");
  EXPECT_EQ(clip.Find("resource_name")->AsString(), "VuldoClassicAudio/1402_00A");
  EXPECT_EQ(section.Find("film_source_name")->AsString(), "");

  // Each clip's file is proved as its timing is found, so the first clip's bad file is told before the
  // second clip's missing timing.
  route.Clips.push_back({"1402_01A", "1402_01A", "SPEECH/1402_01a.voc", hash, hash});
  std::vector<std::string> checked;
  const auto refuse_first = [&](const VuldoNarrativeSpeechClipRouteV01& clip) {
    checked.push_back(clip.ClipName);
    RequireData(false, "NARRATIVE_NESTED_SOURCE_HASH_CHANGED:{}", clip.SourceMember);
  };
  EXPECT_VULDO_ERROR(speech::SectionObject(route, timing, refuse_first), ErrorKind::InvalidData,
                     "NARRATIVE_NESTED_SOURCE_HASH_CHANGED:SPEECH/1402_00a.voc");
  EXPECT_EQ(checked, std::vector<std::string>{"1402_00A"});
  EXPECT_VULDO_ERROR(speech::SectionObject(route, timing), ErrorKind::InvalidData,
                     "SPEECH_CLIP_TIMING_MISSING:1402_01A");
  route.Clips.pop_back();
  route.Key = "1403";
  EXPECT_VULDO_ERROR(speech::SectionObject(route, timing), ErrorKind::InvalidData,
                     "SPEECH_TIMING_SECTION_MISSING:1403");
}

}  // namespace
}  // namespace vuldo
