#include "sample/audio/speech.h"

#include <gtest/gtest.h>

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
    for (const SampleFile& file : context_.Files.Files()) {
      EXPECT_EQ(file.Place, SampleFilePlace::Loose) << file.Name;
      clips_[file.Name] = ReadOneBlock(file.Bytes);
    }
  }
  std::size_t Samples(const std::string& clip) const { return clips_.at("SPEECH/" + clip).Samples.size(); }

  SampleContext context_;
  std::map<std::string, ReadBack> clips_;
};

TEST_F(SampleSpeechFiles, Are173QuietOneBlockClipsThatBeginAndEndInSilence) {
  EXPECT_EQ(clips_.size(), 173u);
  const std::regex name(R"(SPEECH/(\d{4})_(\d{2})([AB])\.VOC)");
  std::map<std::string, int> per_section;
  for (const auto& [file, back] : clips_) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(file, match, name)) << file;
    ++per_section[match[1]];
    EXPECT_EQ(back.TimeConstant, SampleSpeechTimeConstant) << file;
    ASSERT_GT(back.Samples.size(), 100u) << file;
    EXPECT_EQ(back.Samples.front(), 128) << file;
    EXPECT_EQ(back.Samples.back(), 128) << file;
    int peak = 0;
    for (std::uint8_t s : back.Samples) peak = std::max(peak, std::abs(int(s) - 128));
    // A fifth of full scale is 25.4; a cue without a page is silent, and every section's first clip speaks.
    EXPECT_TRUE(peak == 0 || peak >= 20) << file << " peaks at " << peak;
    EXPECT_LE(peak, 26) << file;
    if (match[2] == "00" && match[3] == "A") {
      EXPECT_GE(peak, 20) << file;
    }
  }
  const std::map<std::string, int> expected = {
      {"1400", 21}, {"1500", 8}, {"1294", 8}, {"1295", 10}, {"1301", 7}, {"1302", 23}, {"1392", 7},
      {"1399", 5},  {"1447", 6}, {"1402", 3}, {"1403", 4},  {"1404", 1}, {"1407", 4},  {"1405", 1}};
  for (const auto& [section, count] : expected) EXPECT_EQ(per_section[section], count) << section;
  EXPECT_EQ(per_section.size(), 25u);
  // An odd last clip is an "A" alone.
  EXPECT_TRUE(clips_.count("SPEECH/1400_10A.VOC"));
  EXPECT_FALSE(clips_.count("SPEECH/1400_10B.VOC"));
}

TEST_F(SampleSpeechFiles, TheOpeningKeepsItsTimingsAndTheDeathsTheirTenSecondCues) {
  EXPECT_EQ(Samples("1400_00A.VOC"), 28666u);  // 7.166611 s at 4,000 Hz
  EXPECT_EQ(Samples("1400_00B.VOC"), 22253u);  // 5.563215 s
  EXPECT_EQ(Samples("1400_10A.VOC"), 19525u);  // 4.88123 s
  EXPECT_EQ(Samples("1402_00A.VOC") + Samples("1402_00B.VOC"), 40000u);
  EXPECT_EQ(Samples("1402_01A.VOC"), 40000u);
  EXPECT_EQ(Samples("1403_01A.VOC") + Samples("1403_01B.VOC"), 40000u);
  std::size_t total = 0;
  for (const SampleFile& file : context_.Files.Files()) total += file.Bytes.size();
  EXPECT_LT(total, 6u * 1024 * 1024);
}

TEST_F(SampleSpeechFiles, IlvraSpeaksHigherThanKessok) {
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
