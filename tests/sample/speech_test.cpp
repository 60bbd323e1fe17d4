/*
 * Checks the sample's speech clips, both as files and straight from the functions that make them.
 * The fixture builds the world lists and the speech in one context, decodes each file and keeps it
 * by its SPEECH/ name; its tests then check counts, lengths, loudness, pitch and uniqueness. The
 * plain tests call SampleCueSeconds and MakeSampleSpeechSection directly, to pin how text becomes
 * time and what a cue without text sounds like.
 */
#include "sample/audio/speech.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

#include "sample/sample_context.h"
#include "sample/steps.h"
#include "voc_read_back.h"

namespace vuldo {
namespace {

TEST(SampleSpeech, CuesLastASecondAndOneMoreForEveryFifteenCharacters) {
  // Two lines of 45 and 30 characters: one page of 45 + 1 + 30 = 76 characters.
  const std::string text = std::string(45, 'a') + " " + std::string(30, 'b');
  // The page gives the first cue 1 + 76 / 15, about 6.07 s. The other two cues have no page left
  // and get half a second each.
  const std::vector<double> seconds = SampleCueSeconds(text, 3);
  ASSERT_EQ(seconds.size(), 3u);
  EXPECT_DOUBLE_EQ(seconds[0], 1.0 + 76.0 / 15.0);
  EXPECT_DOUBLE_EQ(seconds[1], 0.5);
  EXPECT_DOUBLE_EQ(seconds[2], 0.5);
}

class SampleSpeechFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    AddSampleWorldLists(context_);
    AddSampleSpeech(context_);
    // Reads every file in the context as a clip, so a file of another kind left there by either
    // step would fail the tests.
    for (const SampleFile& file : context_.Files.Files()) {
      EXPECT_EQ(file.Place, SampleFilePlace::Loose) << file.Name;
      clips_[file.Name] = ReadOneBlock(file.Bytes);
    }
  }
  // Takes the name without its folder; at() throws when there is no such clip.
  std::size_t Samples(const std::string& clip) const { return clips_.at("SPEECH/" + clip).Samples.size(); }

  SampleContext context_;
  std::map<std::string, ReadBack> clips_;
};

TEST_F(SampleSpeechFiles, Are173QuietOneBlockClipsThatBeginAndEndInSilence) {
  EXPECT_EQ(clips_.size(), 173u);
  // Captures the section, the two-digit number and the half: 1400_10A gives 1400, 10 and A.
  const std::regex name(R"(SPEECH/(\d{4})_(\d{2})([AB])\.VOC)");
  std::map<std::string, int> per_section;
  for (const auto& [file, back] : clips_) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(file, match, name)) << file;
    ++per_section[match[1]];
    EXPECT_EQ(back.TimeConstant, SampleSpeechTimeConstant) << file;
    // Stops before front() and back() are read, and rules out clips too short to hold speech.
    ASSERT_GT(back.Samples.size(), 100u) << file;
    EXPECT_EQ(back.Samples.front(), 128) << file;
    EXPECT_EQ(back.Samples.back(), 128) << file;
    int peak = 0;
    for (std::uint8_t s : back.Samples) peak = std::max(peak, std::abs(int(s) - 128));
    // A fifth of full scale is 25.4. A clip without words draws a quiet breath, so none is silent, and every
    // section's first clip speaks.
    EXPECT_TRUE((peak >= 5 && peak <= 10) || peak >= 20) << file << " peaks at " << peak;
    // 26 is 25.4 rounded up to a whole step. With the check above, a peak from 11 to 19 fails as
    // neither breath nor speech.
    EXPECT_LE(peak, 26) << file;
    if (match[2] == "00" && match[3] == "A") {
      EXPECT_GE(peak, 20) << file;
    }
  }
  const std::map<std::string, int> expected = {
      {"1400", 21}, {"1500", 8}, {"1294", 8}, {"1295", 10}, {"1301", 7}, {"1302", 23}, {"1392", 7},
      {"1399", 5},  {"1447", 6}, {"1402", 3}, {"1403", 4},  {"1404", 1}, {"1407", 4},  {"1405", 1}};
  // operator[] adds a section that has no clips with a count of 0, so a missing section fails here
  // and also raises the size checked next.
  for (const auto& [section, count] : expected) EXPECT_EQ(per_section[section], count) << section;
  EXPECT_EQ(per_section.size(), 25u);
  // An odd last clip is an "A" alone.
  EXPECT_TRUE(clips_.count("SPEECH/1400_10A.VOC"));
  EXPECT_FALSE(clips_.count("SPEECH/1400_10B.VOC"));
}

TEST_F(SampleSpeechFiles, TheOpeningKeepsItsTimingsAndTheDeathsTheirTenSecondCues) {
  // The vision's fixed timings, in seconds, clip by clip, at 4,000 samples a second.
  const double opening[] = {7.166611, 5.563215, 6.479631, 6.206127, 7.233988, 5.715951, 4.84571,
                            6.731824, 6.508048, 6.313353, 7.090576, 6.277722, 7.005328, 5.572206,
                            7.126651, 6.32967,  6.643024, 6.355422, 6.398379, 6.829948, 4.88123};
  // Clips alternate A and B under one number, so i = 20 gives 1400_10A. Lengths are rounded to
  // whole samples: 7.166611 s × 4,000 = 28,666.4 gives 28,666.
  for (std::size_t i = 0; i < std::size(opening); ++i) {
    const std::string clip = fmt::format("1400_{:02}{}.VOC", i / 2, i % 2 ? 'B' : 'A');
    EXPECT_EQ(Samples(clip), static_cast<std::size_t>(std::lround(opening[i] * 4000))) << clip;
  }
  // Ten seconds at 4,000 samples a second are 40,000 samples. A cue split into A and B must reach
  // that in sum, while a cue with an A alone must reach it by itself.
  EXPECT_EQ(Samples("1402_00A.VOC") + Samples("1402_00B.VOC"), 40000u);
  EXPECT_EQ(Samples("1402_01A.VOC"), 40000u);
  EXPECT_EQ(Samples("1403_01A.VOC") + Samples("1403_01B.VOC"), 40000u);
  std::size_t total = 0;
  // Sums the file bytes, headers included, rather than the decoded samples.
  for (const SampleFile& file : context_.Files.Files()) total += file.Bytes.size();
  EXPECT_LT(total, 6u * 1024 * 1024);
}

TEST_F(SampleSpeechFiles, NoClipIsACopyOfAnother) {
  std::map<std::vector<std::uint8_t>, std::string> seen;
  for (const auto& [file, back] : clips_) {
    // emplace keeps the earlier entry when the samples are already there, so at->second names the
    // clip that was copied.
    const auto [at, added] = seen.emplace(back.Samples, file);
    EXPECT_TRUE(added) << file << " is a copy of " << at->second;
  }
}

TEST(SampleSpeech, ACueWithoutAPageBreathesQuietlyAndDiffersByClipAndSection) {
  // One short page for the first cue; the second and third have none.
  const std::vector<SampleSpeechClip> one = MakeSampleSpeechSection(1296, SampleSpeaker::Ilvra, 5, "Go now.");
  // Only the section number differs from the first call, so the breaths compared below can differ
  // only through it.
  const std::vector<SampleSpeechClip> other =
      MakeSampleSpeechSection(1297, SampleSpeaker::Ilvra, 5, "Go now.");
  ASSERT_EQ(one.size(), 5u);
  const auto peak = [](const SampleSpeechClip& clip) {
    int most = 0;
    for (std::uint8_t s : clip.Samples) most = std::max(most, std::abs(int(s) - 128));
    return most;
  };
  // Clips 0 and 1 share the spoken cue, so the loop starts at 2. Clips 2 and 3 split the second
  // cue's 2,000 samples into 1,000 each, and clip 4 has the third cue to itself.
  for (std::size_t i = 2; i < one.size(); ++i) {
    SCOPED_TRACE(one[i].Name);
    // Half a second a cue, shared between its clips.
    EXPECT_EQ(one[i].Samples.size(), i == 4 ? 2000u : 1000u);
    EXPECT_GE(peak(one[i]), 5);
    EXPECT_LT(peak(one[i]), peak(one[0]) / 2);
    EXPECT_EQ(one[i].Samples.front(), 128);
    EXPECT_EQ(one[i].Samples.back(), 128);
    EXPECT_NE(one[i].Samples, one[i - 1].Samples);
    EXPECT_NE(one[i].Samples, other[i].Samples);
  }
}

TEST_F(SampleSpeechFiles, IlvraSpeaksHigherThanKessok) {
  // Counts how often the wave changes sides of 128, with 128 itself on the upper side. Dividing by
  // the length makes clips of different lengths comparable, and a higher voice crosses more often.
  const auto crossings = [&](const std::string& clip) {
    const std::vector<std::uint8_t>& s = clips_.at("SPEECH/" + clip).Samples;
    int count = 0;
    for (std::size_t i = 1; i < s.size(); ++i) count += (s[i - 1] < 128) != (s[i] < 128);
    return count / (double)s.size();
  };
  EXPECT_GT(crossings("1294_00A.VOC"), 1.5 * crossings("1392_00A.VOC"));
}

}  // namespace
}  // namespace vuldo
