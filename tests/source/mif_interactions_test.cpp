/*
 * Checks how lock, target and trigger records are read from raw MIF bytes and how triggers are
 * then matched with INF data. MifInteractionExtractor walks the levels of a file and yields one
 * MifInteractionMetadata per level. MifTriggerBindingAnalyzer takes such levels, here built by
 * hand, and counts which text and sound ids the INF knows.
 */
#include "source/maps/mif_interaction_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mif_bytes.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using testing::Bytes;
using ::testing::ElementsAre;
using testing::Join;
using testing::Level;
using testing::MifHeader;
using testing::Tag;

TEST(MifInteractionExtractor, ReadsRecordsOfEveryLevelAndIgnoresPartialOnes) {
  // Locks take 3 bytes, targets 2 and triggers 4, so the seventh LOCK byte and the third TARG byte
  // are left over and dropped. The second LOCK tag adds to the same list. A trigger byte of 0xFF
  // becomes -1, meaning no text or no sound. The header announces one level, yet both are read.
  const Bytes file = Join({MifHeader(8, 8),
                           Level({Tag("LOCK", {1, 2, 3, 4, 5, 6, 7}), Tag("TARG", {8, 9, 10}),
                                  Tag("TRIG", {1, 1, 0xFF, 0xFF, 2, 2, 0x05, 0xFF}), Tag("LOCK", {9, 9, 1})}),
                           Level({testing::EmptyLayer("MAP1")})});
  const std::vector<MifInteractionMetadata> levels = MifInteractionExtractor::Extract(file);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_THAT(levels[0].Locks, ElementsAre(MifLockRecordMetadata{1, 2, 3}, MifLockRecordMetadata{4, 5, 6},
                                           MifLockRecordMetadata{9, 9, 1}));
  EXPECT_THAT(levels[0].Targets, ElementsAre(MifTargetRecordMetadata{8, 9}));
  EXPECT_THAT(levels[0].Triggers,
              ElementsAre(MifTriggerRecordMetadata{1, 1, -1, -1}, MifTriggerRecordMetadata{2, 2, 5, -1}));
  EXPECT_EQ(levels[1], (MifInteractionMetadata{.LevelIndex = 1}));

  // Of the two triggers, {2, 2, 5, -1} has only a text and {1, 1, -1, -1} has neither, so one
  // counts as text and one as empty.
  EXPECT_EQ(levels[0].ToSummary(), (MifInteractionSummaryMetadata{.LevelIndex = 0,
                                                                  .LockCount = 3,
                                                                  .TriggerCount = 2,
                                                                  .TextTriggerCount = 1,
                                                                  .SoundTriggerCount = 0,
                                                                  .TextAndSoundTriggerCount = 0,
                                                                  .EmptyTriggerCount = 1}));
}

TEST(MifInteractionExtractor, FailsOnRecordsPastTheEndOfTheFile) {
  Bytes file = Join({MifHeader(8, 8), Level({Tag("TRIG", {1, 2, 3, 4})})});
  // The tag starts at 37, after the 31-byte header and the 6-byte level head, and its size follows
  // the 4-byte name. Size 8 promises a second record that the file does not hold.
  file[37 + 4] = 8;  // the tag now claims two records
  EXPECT_VULDO_ERROR(MifInteractionExtractor::Extract(file), ErrorKind::IndexOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(MifInteractionExtractor::Extract(Bytes{1, 2, 3}), ErrorKind::IndexOutOfRange,
                     ::testing::_);
}

TEST(MifTriggerBindingAnalyzer, ClassifiesTriggersAgainstTheFirstInf) {
  InfMetadata inf;
  inf.KeyTextIds = {3};
  inf.RiddleTextIds = {3, 4};
  inf.LoreTextIds = {6};
  inf.SoundFilenames = {{2, "DOOR.VOC"}};
  InfMetadata other;
  other.LoreTextIds = {9};
  // Text 3 is both a key and a riddle but counts once, as a key. Text 9 exists only in the second
  // INF, so it is unknown. Sound 2 is known and 7 is not, while negative ids such as -5 count as
  // no sound.
  const MifInteractionMetadata level{
      .LevelIndex = 4,
      .Triggers = {{0, 0, 3, 2}, {0, 0, 4, -1}, {0, 0, 6, 7}, {0, 0, 9, -5}, {0, 0, -1, -1}}};

  EXPECT_THAT(MifTriggerBindingAnalyzer::Analyze({level}, {inf, other}),
              ElementsAre(MifTriggerBindingSummaryMetadata{.LevelIndex = 4,
                                                           .TriggerCount = 5,
                                                           .TextTriggerCount = 4,
                                                           .KeyTextTriggerCount = 1,
                                                           .RiddleTextTriggerCount = 1,
                                                           .LoreTextTriggerCount = 1,
                                                           .UnknownTextTriggerCount = 1,
                                                           .SoundTriggerCount = 2,
                                                           .KnownSoundTriggerCount = 1,
                                                           .UnknownSoundTriggerCount = 1}));
  // Text id 0 is a real id, not an absent one, and without any INF both ids are counted as
  // unknown.
  const MifInteractionMetadata lone{.Triggers = {{0, 0, 0, 2}}};
  EXPECT_THAT(MifTriggerBindingAnalyzer::Analyze({lone}, {}),
              ElementsAre(MifTriggerBindingSummaryMetadata{.TriggerCount = 1,
                                                           .TextTriggerCount = 1,
                                                           .UnknownTextTriggerCount = 1,
                                                           .SoundTriggerCount = 1,
                                                           .UnknownSoundTriggerCount = 1}));
}

}  // namespace
}  // namespace vuldo
