// The quest flow of a running game over the test quest registry: a rest at level 2 plays the vision to its
// end on the real-time clock and leaves the opening text for the view; a release without a narrative plays on
// without quests, and a narrative that fails to load is reported once.
#include "shell/quests/quest_flow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/error.h"
#include "classic_ui/cinematics/cinematic_screens.h"
#include "engine/mixer/offline_mix.h"
#include "newgame/game_state.h"
#include "quests/player_tokens.h"
#include "shell/audio/audio_driver.h"
#include "shell/game_session.h"
#include "shell/session_interfaces.h"
#include "support/log_capture.h"
#include "support/quests/quest_registry_fixture.h"

namespace vuldo {
namespace {

class QuestFlowTest : public ::testing::Test {
 protected:
  QuestFlowTest() {
    session_.game = std::make_shared<VuldoNewGameStateV01>();
    session_.game->CharacterName = "Aldra Venn";
    session_.game->Universal.WorldMap.WorldMinutes = 346320;
  }

  std::unique_ptr<QuestFlow> Flow(
      std::function<std::unique_ptr<VuldoQuestNarrativeProductRuntimeV01>()> make) {
    auto flow = std::make_unique<QuestFlow>(
        QuestFlowServices{.MakeNarrative = std::move(make),
                          .SubtitlePages = &VuldoClassicCinematicScreensV01::SourceCinematicSubtitlePages,
                          .Audio = nullptr,
                          .RealTime = [this] { return now_; }});
    flow->Bind(session_);
    return flow;
  }
  static std::unique_ptr<VuldoQuestNarrativeProductRuntimeV01> Fixture() {
    return std::make_unique<VuldoQuestNarrativeProductRuntimeV01>(test::LoadFixtureQuestRegistry(),
                                                                  test::FixtureSpeechRegistry());
  }

  GameSession session_;
  double now_ = 100.0;
};

TEST_F(QuestFlowTest, ARestAtLevelTwoPlaysTheVisionToItsEndAndShowsTheOpeningText) {
  std::unique_ptr<QuestFlow> flow = Flow(Fixture);
  flow->Dispatch("PlayerRested", "");
  // A refusal of the rules says nothing.
  EXPECT_EQ(session_.Status, "");
  EXPECT_TRUE(session_.game->Journal.Entries.empty());

  session_.game->Rpg.StoredLevel = 1;
  flow->Dispatch("PlayerRested", "");
  EXPECT_EQ(session_.Status, "QUEST EVENT — FIRST_CAMPAIGN_TRIGGER_COMMITTED");
  ASSERT_EQ(session_.game->Journal.Entries.size(), 1u);
  // The journal names the player as it shows the entry.
  EXPECT_NE(ResolvePlayerTokens(session_.game->Journal.Entries[0].Text, "Aldra Venn").find("Aldra Venn"),
            std::string::npos);

  ASSERT_TRUE(flow->Pump(session_));
  EXPECT_TRUE(session_.Status.starts_with("QUEST CINEMATIC — ")) << session_.Status;
  ASSERT_TRUE(flow->CinematicFrame().has_value());
  // With no voice the spoken steps run in real time; the vision ends by itself.
  int frames = 0;
  while (flow->CinematicFrame() && frames < 100000) {
    now_ += 0.05;
    EXPECT_TRUE(flow->Pump(session_));
    ++frames;
  }
  EXPECT_FALSE(flow->CinematicFrame().has_value());
  EXPECT_EQ(session_.Status, "QUEST CINEMATIC COMPLETE");
  EXPECT_FALSE(flow->Pump(session_));
  EXPECT_FALSE(flow->ViewportText().empty());
  now_ += 24.0;
  EXPECT_FALSE(flow->Pump(session_));
  EXPECT_TRUE(flow->ViewportText().empty());
}

// A world whose return from the final palace takes the frame whenever it is asked.
class ReturningWorld final : public IWorldSession {
 public:
  bool TryBeginMainQuestEndingReturn(GameSession&) override {
    ++asked;
    return returning;
  }
  bool returning = false;
  int asked = 0;
};

TEST_F(QuestFlowTest, AFilmWhoseEndBeginsTheEndingReturnHandsTheFrameStraightToIt) {
  std::unique_ptr<QuestFlow> flow = Flow(Fixture);
  ReturningWorld world;
  flow->AttachShell({.Session = &session_, .World = &world});
  session_.game->Rpg.StoredLevel = 1;
  flow->Dispatch("PlayerRested", "");
  ASSERT_TRUE(flow->Pump(session_));
  world.returning = true;
  int frames = 0;
  while (flow->CinematicFrame() && frames < 100000) {
    now_ += 0.05;
    EXPECT_TRUE(flow->Pump(session_));
    ++frames;
  }
  EXPECT_FALSE(flow->CinematicFrame().has_value());
  EXPECT_EQ(world.asked, 1);
  // The return says what it does; the film's end is not announced over it.
  EXPECT_TRUE(session_.Status.starts_with("QUEST CINEMATIC — ")) << session_.Status;
}

// A speech clip that cannot be had leaves the voice failed; its step then runs on in real time, so that the
// vision still ends by itself and play goes on.
TEST_F(QuestFlowTest, AVisionWhoseSpeechFailsEndsInRealTime) {
  ::vuldo::testing::LogCapture log;
  engine::Mixer mixer;
  engine::OfflineMix mix{mixer, false};
  AudioDriverServices audio;
  audio.Mixer = &mixer;
  audio.Clocks = {[this] { return now_; }, [this] { return now_; }};
  AudioDriver driver(std::move(audio));
  auto flow = std::make_unique<QuestFlow>(
      QuestFlowServices{.MakeNarrative = Fixture,
                        .SubtitlePages = &VuldoClassicCinematicScreensV01::SourceCinematicSubtitlePages,
                        .Audio = &driver,
                        .RealTime = [this] { return now_; }});
  flow->Bind(session_);
  session_.game->Rpg.StoredLevel = 1;
  flow->Dispatch("PlayerRested", "");
  ASSERT_TRUE(flow->Pump(session_));
  bool failed = false;
  int frames = 0;
  while (flow->CinematicFrame() && frames < 20000) {
    now_ += 0.05;
    driver.PumpVoice();
    driver.Update();
    mix.Advance(0.05);
    failed = failed || driver.VoiceFailed();
    flow->Pump(session_);
    ++frames;
  }
  EXPECT_TRUE(failed);
  EXPECT_FALSE(flow->CinematicFrame().has_value());
  EXPECT_EQ(session_.Status, "QUEST CINEMATIC COMPLETE");
}

// A death's speech names its film without folder or extension, as the film's own file name is not.
TEST_F(QuestFlowTest, ADeathFilmIsFoundByTheNameItsSpeechGives) {
  std::unique_ptr<QuestFlow> flow = Flow(Fixture);
  const VuldoOriginalSpeechSectionDefinitionV01* section = flow->SpeechSection("1402");
  ASSERT_NE(section, nullptr);
  const std::optional<DeathFilm> film = flow->FindFilm(section->FilmSourceName);
  ASSERT_TRUE(film.has_value());
  EXPECT_EQ(film->FrameCount, 30);
  EXPECT_EQ(film->FrameDelayMilliseconds, 66);
  EXPECT_EQ(flow->FindFilm("VISION.FLC"), std::nullopt);
  EXPECT_EQ(flow->FindFilm("NOTHING"), std::nullopt);
}

TEST_F(QuestFlowTest, AReleaseWithoutNarrativeHasNoQuestsAndSaysNothing) {
  int made = 0;
  std::unique_ptr<QuestFlow> flow = Flow([&made]() -> std::unique_ptr<VuldoQuestNarrativeProductRuntimeV01> {
    ++made;
    return nullptr;
  });
  session_.game->Rpg.StoredLevel = 1;
  session_.Status = "READY";
  flow->Dispatch("PlayerRested", "");
  EXPECT_FALSE(flow->Narrative().DispatchQuestEvent(VuldoQuestEventKindV01::WorldTimeAdvanced).has_value());
  EXPECT_FALSE(flow->Pump(session_));
  EXPECT_EQ(flow->FindFilm("DEATH"), std::nullopt);
  EXPECT_EQ(session_.Status, "READY");
  EXPECT_TRUE(session_.game->Journal.Entries.empty());
  EXPECT_EQ(made, 1);
}

TEST_F(QuestFlowTest, ANarrativeThatFailsToLoadIsReportedOnceAndNeverTriedAgain) {
  testing::LogCapture log;
  int made = 0;
  std::unique_ptr<QuestFlow> flow = Flow([&made]() -> std::unique_ptr<VuldoQuestNarrativeProductRuntimeV01> {
    ++made;
    Throw(ErrorKind::InvalidData, "QUEST_REGISTRY_BROKEN");
  });
  EXPECT_EQ(session_.Status, "QUEST NARRATIVE AUTHORITY BLOCKED: QUEST_REGISTRY_BROKEN");
  session_.Status.clear();
  flow->Dispatch("PlayerRested", "");
  EXPECT_EQ(session_.Status, "");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(log.Messages().size(), 1u);
  // A change of the mods' selection lets the narrative be made again.
  flow->ResetNarrative();
  flow->Dispatch("PlayerRested", "");
  EXPECT_EQ(made, 2);
}

// The subtitles of every cinematic are paged for the classic screen: a narrative without the paginator is
// blocked as one that failed to load.
TEST_F(QuestFlowTest, ANarrativeWithoutTheSubtitlePaginatorIsBlocked) {
  testing::LogCapture log;
  QuestFlow flow(QuestFlowServices{.MakeNarrative = Fixture, .RealTime = [this] { return now_; }});
  flow.Bind(session_);
  EXPECT_EQ(session_.Status, "QUEST NARRATIVE AUTHORITY BLOCKED: CLASSIC_SUBTITLE_PAGINATOR_REQUIRED");
  session_.game->Rpg.StoredLevel = 1;
  EXPECT_FALSE(flow.Narrative().DispatchQuestEvent(VuldoQuestEventKindV01::PlayerRested).has_value());
  EXPECT_EQ(flow.Narrative().Runtime(), nullptr);
  EXPECT_TRUE(session_.game->Journal.Entries.empty());
}

TEST_F(QuestFlowTest, AProductEffectWithoutTheItemRuntimeCannotBeApplied) {
  std::unique_ptr<QuestFlow> flow = Flow(Fixture);
  std::string failure;
  EXPECT_TRUE(flow->Narrative().TryApplyQuestProductMutations({.Committed = true}, failure));
  EXPECT_FALSE(
      flow->Narrative().TryApplyQuestProductMutations({.Committed = true, .GoldDelta = 10}, failure));
  EXPECT_EQ(failure, QuestNarrative::ItemRuntimeUnavailable);
  EXPECT_EQ(session_.game->Rpg.Experience, 0u);
}

TEST_F(QuestFlowTest, AQuestAnchorIsTakenOnceAndAnUnknownOneIsReported) {
  std::unique_ptr<QuestFlow> flow = Flow(Fixture);
  const VuldoQuestAnchorDefinitionV01 anchor =
      test::LoadFixtureQuestRegistry().MainStages.at(0).SupportQuestAnchors.at(0);
  VuldoQuestAnchorProductInteractionV01 touched{.MapId = anchor.MapId,
                                                .LevelId = "L000",
                                                .LevelIndex = anchor.LevelIndex,
                                                .CellX = anchor.X,
                                                .CellY = anchor.Y,
                                                .SourceItemId = anchor.SourceItemId};
  session_.game->QuestRuntime().QuestItems[anchor.SemanticItemId] = {};
  const std::size_t journal = session_.game->Journal.Entries.size();
  EXPECT_TRUE(flow->HandleQuestItemAnchorInteraction(touched));
  EXPECT_EQ(session_.game->Journal.Entries.size(), journal);
  EXPECT_EQ(session_.Status, "");

  touched.CellX += 1;
  EXPECT_FALSE(flow->HandleQuestItemAnchorInteraction(touched));
  EXPECT_EQ(session_.Status, "QUEST ANCHOR AUTHORITY MISMATCH");
}

// A journey set out on while the last piece's villain encounter is still to come rolls once with the
// character's generator: a roll within the chance (20 in a hundred after the first piece) holds the journey
// back and starts his film; a roll over it, or an encounter already played, lets the journey go.
TEST_F(QuestFlowTest, AJourneyBetweenPiecesRollsForTheVillainWithTheCharactersGenerator) {
  struct Case {
    const char* name;
    std::int32_t completed_through;
    std::uint32_t seed;  // the first draw of seed 1 rolls 1, of 0x1234567 rolls 76
    bool draws;
    bool meets;
  };
  for (const Case& c : {Case{"hit", 0, 1u, true, true}, Case{"missed", 0, 0x1234567u, true, false},
                        Case{"already played", 1, 1u, false, false}}) {
    SCOPED_TRACE(c.name);
    session_.game = std::make_shared<VuldoNewGameStateV01>();
    session_.game->Universal.WorldMap.WorldMinutes = 346320;
    VuldoMainCampaignRuntimeStateV01& campaign = session_.game->QuestRuntime().MainCampaign;
    campaign.StartingDungeonExited = campaign.FirstCampaignStarted = true;
    campaign.StaffPieceCount = campaign.KessokEncounterEligiblePiece = 1;
    campaign.KessokEncounterCompletedThroughPiece = c.completed_through;
    session_.game->Rpg.RngState = c.seed;
    session_.game->Rpg.RngConsumptionCount = 10;
    std::unique_ptr<QuestFlow> flow = Flow(Fixture);

    // Not the road to the stage's main dungeon: only the random roll can bring him.
    EXPECT_EQ(flow->InterceptTravel("VULDO-LOCATION-ELSEWHERE"), c.meets);
    EXPECT_EQ(session_.game->Rpg.RngConsumptionCount, c.draws ? 11u : 10u);
    const auto& pending = session_.game->QuestRuntime().Cinematics.Pending;
    ASSERT_EQ(pending.size(), c.meets ? 1u : 0u);
    if (!c.meets) {
      EXPECT_FALSE(flow->Pump(session_));
      continue;
    }
    EXPECT_EQ(pending[0].EventId, "VULDO-CIN-EVENT-KESSOK-ENCOUNTER-01-V01");
    // Set out again before his film has begun (the world map opened again at once): that journey waits
    // for the film too, and rolls no more.
    EXPECT_TRUE(flow->InterceptTravel("VULDO-LOCATION-ELSEWHERE-AGAIN"));
    EXPECT_EQ(session_.game->Rpg.RngConsumptionCount, 11u);
    EXPECT_EQ(pending.size(), 1u);
    ASSERT_TRUE(flow->Pump(session_));
    EXPECT_TRUE(session_.Status.starts_with("QUEST CINEMATIC — ")) << session_.Status;
    EXPECT_TRUE(flow->CinematicFrame().has_value());
  }
}

TEST(QuestFlowPresentation, SubtitleColoursAndTextTimesFollowTheFamilyAndTheLength) {
  using Color = std::array<std::uint8_t, 4>;
  EXPECT_EQ(QuestFlow::SubtitleColor("VISION_ILVRA"), (Color{105, 174, 207, 255}));
  EXPECT_EQ(QuestFlow::SubtitleColor("KESSOK_ILVRA"), (Color{105, 174, 207, 255}));
  EXPECT_EQ(QuestFlow::SubtitleColor("KESSOK"), (Color{207, 105, 105, 255}));
  EXPECT_EQ(QuestFlow::SubtitleColor("ENDING"), (Color{223, 176, 73, 255}));
  EXPECT_DOUBLE_EQ(QuestFlow::TextDisplaySeconds(40, 8, 24), 8.0);
  EXPECT_DOUBLE_EQ(QuestFlow::TextDisplaySeconds(200, 8, 18), 14.0);
  EXPECT_DOUBLE_EQ(QuestFlow::TextDisplaySeconds(500, 8, 24), 24.0);
}

}  // namespace
}  // namespace vuldo
