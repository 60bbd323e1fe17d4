/*
 * Checks the sample's sounds by reading the produced files back. The fixture runs AddSampleSounds
 * on a fresh context, decodes each file with ReadOneBlock and keeps the results by file name, and
 * its tests measure them with Seconds and Peak. The two plain tests need no decoding: one compares
 * the raw bytes made under two seeds, the other hands recipes straight to SynthesiseSampleSound
 * and expects an error for each.
 */
#include "sample/audio/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "sample/sample_context.h"
#include "sample/steps.h"
#include "support/error_matchers.h"
#include "voc_read_back.h"

namespace vuldo {
namespace {

double Seconds(const ReadBack& back) { return back.Samples.size() / double(SampleSoundRate); }
// Samples are unsigned bytes with silence at 128, so the peak is the largest distance from 128: a
// sample of 28 gives 100, and no samples at all give 0.
int Peak(const ReadBack& back) {
  int peak = 0;
  for (std::uint8_t s : back.Samples) peak = std::max(peak, std::abs(int(s) - 128));
  return peak;
}

class SampleSoundFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    AddSampleSounds(context_);
    for (const SampleFile& file : context_.Files.Files()) {
      EXPECT_EQ(file.Place, SampleFilePlace::Archive) << file.Name;
      sounds_[file.Name] = ReadOneBlock(file.Bytes);
    }
  }
  SampleContext context_;
  std::map<std::string, ReadBack> sounds_;
};

TEST_F(SampleSoundFiles, EveryNamedSoundIsOneQuietEdgedBlockThatDoesNotClip) {
  const std::set<std::string> expected = {
      "ARROWFR.VOC", "ARROWHT.VOC",  "BACK1.VOC",    "BODYFALL.VOC", "CLANK.VOC",    "CLOSDOOR.VOC",
      "DIRTL.VOC",   "EHIT.VOC",     "EXPLODE.VOC",  "FANFARE1.VOC", "FDIE.VOC",     "FIREDAEM.VOC",
      "GHOST.VOC",   "GHOUL.VOC",    "GRIND.VOC",    "GROWL.VOC",    "GROWL1.VOC",   "GROWL2.VOC",
      "HALT.VOC",    "HOMO.VOC",     "ICEGOLEM.VOC", "LICH.VOC",     "LOCK.VOC",     "MDIE.VOC",
      "MEDUSA.VOC",  "MINOTAUR.VOC", "MONSTER.VOC",  "MUDSTE.VOC",   "MUDSTEP.VOC",  "OPENDOOR.VOC",
      "ORC.VOC",     "PORTC.VOC",    "RATS.VOC",     "SKELETON.VOC", "SLOWBALL.VOC", "SNOWL.VOC",
      "SNOWR.VOC",   "SPLASH.VOC",   "STONEGOL.VOC", "STPTHIEF.VOC", "SWIMMING.VOC", "SWISH.VOC",
      "TROLL.VOC",   "UHIT.VOC",     "VAMPIRE.VOC",  "WOLF.VOC",     "WRAITH.VOC",   "ZOMBIE.VOC"};
  std::set<std::string> names;
  // Holds whole sample vectors, so insert reports false as soon as two names carry identical
  // sound.
  std::set<std::vector<std::uint8_t>> distinct;
  for (const auto& [name, back] : sounds_) {
    names.insert(name);
    EXPECT_EQ(back.TimeConstant, SampleSoundTimeConstant) << name;
    // Must stop the test here, since front() and back() are undefined on an empty vector.
    ASSERT_FALSE(back.Samples.empty()) << name;
    EXPECT_LE(Seconds(back), 2.0) << name;
    EXPECT_GT(Peak(back), 10) << name << " is silent";
    // A peak of at most 126 keeps the samples within 2 to 254, clear of both ends of the byte.
    EXPECT_LT(Peak(back), 127) << name << " clips";
    // Faded ends: the first and last samples are silence, the next few close to it.
    EXPECT_EQ(back.Samples.front(), 128) << name;
    EXPECT_EQ(back.Samples.back(), 128) << name;
    EXPECT_LE(std::abs(int(back.Samples[3]) - 128), 20) << name;
    EXPECT_TRUE(distinct.insert(back.Samples).second) << name << " copies another sound";
  }
  // Comparing the sets catches an extra sound as well as a missing one.
  EXPECT_EQ(names, expected);
}

TEST_F(SampleSoundFiles, LengthsAndLoudnessSuitEachKindOfSound) {
  for (const char* step : {"DIRTL.VOC", "MUDSTE.VOC", "MUDSTEP.VOC", "SNOWL.VOC", "SNOWR.VOC"}) {
    EXPECT_NEAR(Seconds(sounds_.at(step)), 0.15, 0.02) << step;
    // Each step must stay below half the peak of each blow: a step that peaks at 20 needs blows of
    // 41 or more.
    for (const char* blow : {"SWISH.VOC", "EHIT.VOC", "UHIT.VOC", "CLANK.VOC"})
      EXPECT_LT(Peak(sounds_.at(step)) * 2, Peak(sounds_.at(blow))) << step << " against " << blow;
  }
  EXPECT_LT(Peak(sounds_.at("BACK1.VOC")) * 2, Peak(sounds_.at("SWISH.VOC")));
  EXPECT_NEAR(Seconds(sounds_.at("SWISH.VOC")), 0.3, 0.02);
  // The small margin on the limit lets a voice of exactly 1.2 s pass despite rounding in the
  // division.
  for (const char* voice : {"RATS.VOC", "LICH.VOC", "ORC.VOC", "TROLL.VOC", "GROWL2.VOC", "MINOTAUR.VOC"})
    EXPECT_LE(Seconds(sounds_.at(voice)), 1.2 + 1e-9) << voice;
  EXPECT_NE(sounds_.at("SNOWL.VOC").Samples, sounds_.at("SNOWR.VOC").Samples);
}

TEST(SampleSounds, AreTheSameOnEveryRunWhateverTheSeed) {
  SampleContext first, second;
  // Only the seed differs between the contexts, so any difference in bytes would come from it.
  second.Seed = 99;
  AddSampleSounds(first);
  AddSampleSounds(second);
  // Equal counts are required first because the loop indexes both lists with the same i.
  ASSERT_EQ(first.Files.Files().size(), second.Files.Files().size());
  for (std::size_t i = 0; i < first.Files.Files().size(); ++i)
    EXPECT_EQ(first.Files.Files()[i].Bytes, second.Files.Files()[i].Bytes) << first.Files.Files()[i].Name;
}

TEST(SampleSounds, RefuseRecipesThatCannotBePlayedAsWritten) {
  // Each recipe breaks one rule, so the error can be tied to it. The first has all seven values
  // and only its kind is unknown; the second has a known kind but six values.
  const struct {
    std::string Layers;
    std::string Rule;
  } cases[] = {
      {"hum 0 0.1 0.5 0.01 0 100 200", "an unknown layer kind hum"},
      {"tone 0 0.1 0.5 0.01 0 100", "tone takes 7 values"},
      {"tone 0 2.5 0.5 0.01 0 100 100", "longer than 2 s"},
      {"tone 0 0.5 0.6 0.01 0 100 100 | tone 0 0.5 0.6 0.01 0 150 150", "its layers clip"},
      {"tone 0 0.1 loud 0.01 0 100 100", "not a number of zero or more: loud"},
  };
  for (const auto& c : cases)
    EXPECT_VULDO_ERROR(SynthesiseSampleSound("TEST.VOC", c.Layers), ErrorKind::InvalidData,
                       "SAMPLE_DATA_INVALID:sounds.txt: TEST.VOC: " + c.Rule)
        << c.Layers;
}

}  // namespace
}  // namespace vuldo
