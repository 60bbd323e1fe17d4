/*
 * Checks the music both as finished XMI files and as the text notation they are read from. The
 * fixture runs AddSampleMusic and keeps each file decoded and as raw bytes; its tests then look at
 * notes and loops, at the contexts that the description binds, and at the audio registry built
 * from the files. The last two tests feed short scores straight to ReadSampleMusicPiece. Ticks run
 * at 120 a second throughout.
 */
#include "sample/audio/music.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "audio/music/xmi_sequence.h"
#include "audio/registry/audio_registry.h"
#include "audio/registry/metadata_builder.h"
#include "audio/registry/pregame_audio.h"
#include "base/json/serialize.h"
#include "sample/sample_context.h"
#include "sample/steps.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

class SampleMusicFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    AddSampleMusic(context_);
    for (const SampleFile& file : context_.Files.Files()) {
      EXPECT_EQ(file.Place, SampleFilePlace::Archive) << file.Name;
      pieces_.emplace(file.Name, ReadXmiSequence(file.Bytes));
      bytes_[file.Name] = file.Bytes;
    }
  }
  SampleContext context_;
  std::map<std::string, XmiSequence> pieces_;
  std::map<std::string, std::vector<std::uint8_t>> bytes_;
};

TEST_F(SampleMusicFiles, EveryPieceReadsBackWithItsNotesInsideAClosedLoopOrAShortJingle) {
  ASSERT_EQ(pieces_.size(), 23u);
  const std::set<std::string> jingles = {"CITYHORN.XMI", "TOWNBELL.XMI", "HAMLET.XMI"};
  for (const auto& [name, piece] : pieces_) {
    SCOPED_TRACE(name);
    // Starting at the piece's end makes the minimum below work, and lets a piece without notes
    // fail the check on its first note instead of passing it.
    std::uint32_t first_note = piece.EndTick, last_end = 0;
    std::map<int, std::uint32_t> sounding;  // channel and key to the note-on's tick
    for (const XmiMessage& message : piece.Messages) {
      // Channel and key are folded into one number, so the same key on two channels is tracked
      // apart: key 60 on channel 1 is 128 + 60 = 188.
      const int kind = message.Status & 0xF0, key = (message.Status & 0x0F) * 128 + message.Data1;
      if (kind == 0x90 && message.Data2 > 0) {
        first_note = std::min(first_note, message.Tick);
        EXPECT_GE(message.Data2, 70);
        EXPECT_LE(message.Data2, 110);
        sounding[key] = message.Tick;
      } else if (kind == 0x80 || kind == 0x90) {
        // A note-on with velocity 0 also lands here, since MIDI treats it as a note-off.
        last_end = std::max(last_end, message.Tick);
        sounding.erase(key);
      }
    }
    // A note left in the map was started and not ended, and would hang when played.
    EXPECT_TRUE(sounding.empty());
    EXPECT_LT(first_note, 120u);
    const double seconds = piece.PlayedEndTick() / 120.0;
    if (jingles.contains(name)) {
      EXPECT_FALSE(piece.LoopStartTick || piece.LoopEndTick);
      EXPECT_GE(seconds, 3.0);
      EXPECT_LE(seconds, 6.0);
    } else {
      ASSERT_TRUE(piece.HasLoop());
      // The loop must close exactly at the end of the piece, and with the next check no note may
      // ring past the jump back.
      EXPECT_EQ(*piece.LoopEndTick, piece.EndTick);
      EXPECT_LE(last_end, *piece.LoopEndTick);
      EXPECT_GE(seconds, 20.0);
      EXPECT_LE(seconds, 45.0);
      // TAVERN.XMI loops back to tick 240, two seconds in, so its opening is heard once; the
      // others repeat from the start.
      EXPECT_EQ(*piece.LoopStartTick, name == "TAVERN.XMI" ? 2 * 6 * 20u : 0u);
    }
  }
  // Compares contents and not names, so one piece saved under two names fails.
  std::set<std::vector<std::uint8_t>> distinct;
  for (const auto& [name, bytes] : bytes_) EXPECT_TRUE(distinct.insert(bytes).second) << name;
}

TEST_F(SampleMusicFiles, BindEveryPlayContextAndLeaveTheStoryPiecesToTheStory) {
  const std::map<std::string, std::string> expected = {
      {"COMBAT", "FIGHT.XMI"},
      {"PALACE", "COURT.XMI"},
      {"EQUIPMENT_STORE", "MARKET.XMI"},
      {"MAGES_GUILD", "ARCANA.XMI"},
      {"TAVERN", "TAVERN.XMI"},
      {"TEMPLE", "SHRINE.XMI"},
      {"DUNGEON_VARIANT_1", "DEPTHS1.XMI"},
      {"DUNGEON_VARIANT_2", "DEPTHS2.XMI"},
      {"DUNGEON_VARIANT_3", "DEPTHS3.XMI"},
      {"DUNGEON_VARIANT_4", "DEPTHS1.XMI"},
      {"DUNGEON_VARIANT_5", "DEPTHS2.XMI"},
      {"WEATHER_CLEAR_DAY", "SUNLIT.XMI"},
      {"WEATHER_OVERCAST", "GREYDAY.XMI"},
      {"WEATHER_RAIN", "GREYDAY.XMI"},
      {"WEATHER_SNOW", "SNOWFALL.XMI"},
      {"WEATHER_SNOW_COVERED_OVERCAST", "SNOWFALL.XMI"},
      {"OUTDOOR_NIGHT", "STARLIT.XMI"},
      {"SETTLEMENT_CITY", "CITYHORN.XMI"},
      {"SETTLEMENT_TOWN", "TOWNBELL.XMI"},
      {"SETTLEMENT_VILLAGE", "HAMLET.XMI"},
      {"SETTLEMENT_CITY_SUNDRAL", "CITYHORN.XMI"},
      {"SETTLEMENT_TOWN_SUNDRAL", "TOWNBELL.XMI"},
      {"SETTLEMENT_VILLAGE_SUNDRAL", "HAMLET.XMI"},
  };
  ASSERT_TRUE(context_.Description.Music);
  const json::Value* contexts = context_.Description.Music->Find("contexts");
  ASSERT_NE(contexts, nullptr);
  std::map<std::string, std::string> bound;
  for (const json::Member& member : contexts->Members()) bound[member.Name] = member.Value.AsString();
  // Whole maps are compared, so a context too many fails just as a missing one does.
  EXPECT_EQ(bound, expected);
  // These seven and the sixteen different files bound above add up to the 23 pieces. They are in
  // no context, so a piece missing here would not show in the comparison above.
  for (const char* story :
       {"PERCNTRO.XMI", "SHEET.XMI", "EVLINTRO.XMI", "VISION.XMI", "EVIL.XMI", "WINGAME.XMI", "CREDITS.XMI"})
    EXPECT_TRUE(pieces_.contains(story)) << story;
}

TEST_F(SampleMusicFiles, MakeARegistryThatPlaysAPieceInEveryContextAndTheStoryOverTheOpening) {
  std::vector<VuldoAudioSourceFile> files;
  for (const SampleFile& file : context_.Files.Files())
    files.push_back({file.Name, "GLOBAL.QDA#" + file.Name, file.Bytes});
  const auto build =
      VuldoOriginalAudioMetadataBuilderV01::Build(files, context_.Description.Music, std::string(64, 'A'));
  // Stops the test before the result is dereferenced.
  ASSERT_TRUE(build);
  const auto registry = json::Read<VuldoOriginalAudioRegistryV01>(build->MetadataJson);
  // Two more than the 23 contexts that the description binds, so this count does not follow from
  // the music data alone.
  EXPECT_EQ(registry.MusicContextCount, 25);
  EXPECT_EQ(registry.ProductBoundQuestAssetCount, 5);
  EXPECT_NO_THROW(VuldoOriginalPregameAudioAuthorityV01::Validate(registry));
}

TEST(SampleMusic, TurnNotesAndChordsIntoTimedNoteOnsWithABreathBeforeTheNext) {
  // Two bars of 4/4 at 120 quarters a minute: an eighth is 30 ticks, the piece 480.
  const SampleMusicPiece music =
      ReadSampleMusicPiece("TEST.XMI", {"tempo 120 8 once", "voice 24 90 : c4:4 e4 | G:8"});
  EXPECT_FALSE(music.Loops);
  EXPECT_EQ(music.Piece.EndTick, 480u);
  ASSERT_EQ(music.Piece.Timbres.size(), 1u);
  EXPECT_EQ(music.Piece.Timbres[0].Patch, 24);
  std::vector<std::tuple<std::uint32_t, int, std::uint32_t>> notes;
  // 0x90 is a note-on for the first channel only, which is enough for a score of one voice.
  for (const XmiEvent& event : music.Piece.Events)
    if (event.Message[0] == 0x90) notes.emplace_back(event.Tick, event.Message[1], event.Duration);
  // Each note sounds 6 ticks short of its written length: four eighths are 120 ticks and last 114,
  // eight are 240 and last 234. The e4 has no length of its own and takes the 4 before it; the
  // chord G becomes three notes at the same tick.
  const std::vector<std::tuple<std::uint32_t, int, std::uint32_t>> expected = {
      {0, 60, 114}, {120, 64, 114}, {240, 55, 234}, {240, 59, 234}, {240, 62, 234}};
  EXPECT_EQ(notes, expected);
}

TEST(SampleMusic, RefusePiecesThatDoNotScanOrDoNotFitTheirPlace) {
  // The scores are built to reach the rule they name. Two bars of eight eighths at tempo 120 are
  // 480 ticks, or 4.0 s, which suits a piece played once but is too short for a loop. A rest of
  // seven eighths is 210 ticks, past the first second. In "c4:8 | c4" the length carries over the
  // bar line, so the second bar is full too.
  const struct {
    std::vector<std::string> Lines;
    std::string Rule;
  } cases[] = {
      {{"tempo 120 8 once", "voice 0 90 : c4:4 e4:2 | c4:8"}, "bar 1 of voice 1 holds 6 eighths, not 8"},
      {{"tempo 120 8 once", "voice 0 90 : c4:8 | c4", "voice 0 90 : C:8"},
       "voice 2 has 1 bars, voice 1 has 2"},
      {{"tempo 120 8 once", "voice 0 60 : c4:8 | c4"}, "velocity 60 is outside 70 to 110"},
      {{"tempo 120 8 once", "voice 0 90 : r:7 c4:1 | c4:8"}, "it does not start within its first second"},
      {{"tempo 120 8 loop", "voice 0 90 : c4:8 | c4"}, "it lasts 4.0 s, not 20 to 45 s"},
      {{"tempo 120 8 once", "voice 0 90 : h4:8 | c4"}, "h4 is neither a note, a chord nor a rest"},
      {{"tempo 120 8 once", "drums 0 90 : c4:8 | c4"}, "an unknown line drums"},
  };
  for (const auto& c : cases)
    EXPECT_VULDO_ERROR(ReadSampleMusicPiece("TEST.XMI", c.Lines), ErrorKind::InvalidData,
                       "SAMPLE_DATA_INVALID:music.txt: TEST.XMI: " + c.Rule)
        << c.Rule;
}

}  // namespace
}  // namespace vuldo
