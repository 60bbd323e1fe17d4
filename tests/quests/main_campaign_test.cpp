// The main campaign through the quest rules: all eight stages, the villain, the Cinder Stone and the ending.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "base/error.h"
#include "base/json/serialize.h"
#include "quests/rules/quest_runtime.h"
#include "support/quests/quest_registry_fixture.h"

namespace vuldo {
namespace {

namespace Rules = VuldoQuestRuntimeV01;
using Kind = VuldoQuestEventKindV01;

// Plays the campaign by sending the events a running game would send. State, journal and clock
// carry over from one helper to the next, so the order of calls within a test matters.
class MainCampaign : public ::testing::Test {
 protected:
  VuldoQuestTransactionResultV01 Send(Kind kind, const std::function<void(VuldoQuestEventV01&)>& fill = {}) {
    VuldoQuestEventV01 event;
    event.Kind = kind;
    event.EventId = DefaultQuestEventId(kind);
    event.TransactionId = DefaultQuestTransactionId(state_.CompletedTransactionIds.size(), kind);
    // Every event moves the clock on by 30 minutes, refused ones included, so the first is sent at
    // minute 30.
    event.WorldMinutes = minutes_ += 30;
    // Level 2 is the lowest that starts the campaign, so tests name a level only when they want to
    // fall short of it.
    event.DisplayLevel = 2;
    if (fill) fill(event);
    return Rules::Handle(registry_, state_, journal_, event);
  }

  VuldoQuestDialogueContextSnapshotV01 Player(const std::string& name = "Aldra Venn") {
    VuldoQuestDialogueContextSnapshotV01 context;
    context.PlayerFullName = name;
    return context;
  }

  // Plays every pending cinematic to its end, as the presentation would, and returns the last code.
  std::string FinishCinematics() {
    // Stays empty when no cinematic is pending, so a caller that compares the code also proves
    // that something was played.
    std::string code;
    while (!state_.Cinematics.Pending.empty()) {
      // Copied before sending, because completing a cinematic takes its entry off the front of the
      // list that the loop reads. The cinematic's event id travels in the StageId field.
      const std::string id = state_.Cinematics.Pending.front().EventId;
      const auto result = Send(Kind::CinematicCompleted, [&](auto& e) { e.StageId = id; });
      EXPECT_TRUE(result.Committed) << result.Code;
      code = result.Code;
    }
    return code;
  }

  // Saves and loads the quest state and the journal.
  void SaveAndLoad() {
    // The loaded state replaces the live one, so every later step of the test also runs on what
    // came back from the save.
    const json::ReadOptions save{.Names = json::KeyCase::Camel};
    const auto before = state_;
    state_ = json::Read<VuldoQuestRuntimeStateV01>(json::Write(state_, json::Save), save);
    EXPECT_EQ(state_, before);
    state_.ValidatePersistenceShape();
    journal_ = json::Read<VuldoJournalStateV01>(json::Write(journal_, json::Save), save);
  }

  // Stages end in their town's number, as in TOWN3, except stage 7, which ends in OSSMIRE.
  std::string GiverRole(int n) {
    const auto& stage = registry_.Stage(n);
    return "VULDO-QUEST-ROLE-" + stage.GiverRole + "-" +
           fmt::format("{}", n == 7 ? "OSSMIRE" : "TOWN" + std::to_string(n));
  }

  // Plays one stage in the order the rules demand: offer, acceptance, support dungeon, lead item,
  // back to the giver, main dungeon, staff piece, villain. It needs the stages before n to be
  // finished, since the piece count must come out as n.
  void PlayStage(int n) {
    SCOPED_TRACE(n);
    const auto& stage = registry_.Stage(n);
    auto offer = Send(Kind::PlayerInteractedWithRole, [&](auto& e) {
      e.RoleId = GiverRole(n);
      e.DialogueContext = Player();
    });
    ASSERT_EQ(offer.Code, "MAIN_QUEST_LEAD_OFFERED");
    ASSERT_EQ(offer.DialogueRequests.size(), 1u);
    // The text uses the first name only: Aldra from Aldra Venn.
    EXPECT_EQ(offer.DialogueRequests[0].Text, fmt::format("INITIAL_OFFER {} for Aldra.", n));
    EXPECT_EQ(offer.DialogueRequests[0].Choices, (std::vector<std::string>{"Accept", "Decline"}));
    auto accept = Send(Kind::QuestDialogueChoice, [&](auto& e) {
      e.QuestId = registry_.MainQuestId;
      e.StageId = stage.StageId;
      e.DialogueChoice = VuldoQuestDialogueChoiceV01::Accept;
    });
    ASSERT_EQ(accept.Code, "MAIN_QUEST_LEAD_ACCEPTED");
    // Acceptance reveals just the support dungeon. The main one stays hidden until the lead item
    // has been brought back to the giver.
    EXPECT_EQ(accept.RevealedLocationIds, std::vector<std::string>{stage.SupportLocationId});
    EXPECT_EQ(
        Send(Kind::PlayerEnteredLocation, [&](auto& e) { e.LocationId = stage.SupportLocationId; }).Code,
        "MAIN_QUEST_SUPPORT_DUNGEON_ARRIVAL_COMMITTED");
    auto lead = Send(Kind::PlayerAcquiredItem, [&](auto& e) {
      e.LocationId = stage.SupportLocationId;
      e.ItemId = stage.LeadItemId;
    });
    ASSERT_EQ(lead.Code, "MAIN_QUEST_LEAD_ITEM_ACQUIRED");
    // Saving between finding the lead item and returning shows that a half-finished stage survives
    // a load.
    SaveAndLoad();
    auto reveal = Send(Kind::PlayerInteractedWithRole, [&](auto& e) { e.RoleId = GiverRole(n); });
    ASSERT_EQ(reveal.Code, "MAIN_QUEST_DUNGEON_REVEALED");
    EXPECT_EQ(reveal.RevealedLocationIds, std::vector<std::string>{stage.MainLocationId});
    EXPECT_EQ(Send(Kind::PlayerEnteredLocation, [&](auto& e) { e.LocationId = stage.MainLocationId; }).Code,
              "MAIN_QUEST_DUNGEON_ARRIVAL_DISPLAYED");
    auto piece = Send(Kind::PlayerAcquiredItem, [&](auto& e) {
      e.LocationId = stage.MainLocationId;
      e.ItemId = stage.StaffPieceItemId;
    });
    ASSERT_EQ(piece.Code, "STAFF_PIECE_ACQUIRED_STAGE_COMMITTED");
    EXPECT_EQ(piece.GrantedQuestItemIds, std::vector<std::string>{stage.StaffPieceItemId});
    EXPECT_EQ(state_.MainCampaign.StaffPieceCount, n);
    // Clears the cinematics of the staff piece, so that the villain's is the one left to finish
    // further down.
    FinishCinematics();

    // The chance after piece n is 20 + (n - 1) × 5.
    const int chance = 20 + (n - 1) * 5;
    // A roll hits when it is no higher than the chance. After piece 1 the chance is 20, so 21
    // misses and 20 hits; after piece 8 it is 55, so 56 misses.
    EXPECT_EQ(Send(Kind::RandomEncounterCheck, [&](auto& e) { e.IntegerValue = chance + 1; }).Code,
              "KESSOK_RANDOM_ENCOUNTER_ROLL_MISSED");
    auto villain = Send(Kind::RandomEncounterCheck, [&](auto& e) { e.IntegerValue = chance; });
    ASSERT_EQ(villain.Code, "KESSOK_ENCOUNTER_RANDOM_PLAYBACK_QUEUED");
    EXPECT_EQ(villain.EncounterLevelAdjustment, n);
    // A roll of 1 is within every chance used here, so this refusal comes from the playback still
    // pending and not from the dice.
    EXPECT_EQ(Send(Kind::RandomEncounterCheck, [&](auto& e) { e.IntegerValue = 1; }).Code,
              "KESSOK_ENCOUNTER_ALREADY_PENDING_PLAYBACK");
    // The meeting counts only once its cinematic has ended. After that the villain doesn't appear
    // again until the next piece is taken.
    EXPECT_EQ(FinishCinematics(), "KESSOK_ENCOUNTER_COMMITTED_AFTER_PLAYBACK");
    EXPECT_EQ(Send(Kind::RandomEncounterCheck, [&](auto& e) { e.IntegerValue = 1; }).Code,
              "KESSOK_ENCOUNTER_NOT_ELIGIBLE");
  }

  VuldoQuestRegistryV01 registry_ = test::LoadFixtureQuestRegistry();
  VuldoQuestRuntimeStateV01 state_;
  VuldoJournalStateV01 journal_;
  std::int64_t minutes_ = 0;
};

TEST_F(MainCampaign, TakesAllEightPiecesMeetsTheVillainAndReachesTheEnding) {
  EXPECT_EQ(Send(Kind::PlayerRested, [](auto& e) { e.DisplayLevel = 1; }).Code,
            "FIRST_CAMPAIGN_LEVEL_TWO_REQUIRED");
  auto start = Send(Kind::PlayerRested);
  ASSERT_EQ(start.Code, "FIRST_CAMPAIGN_TRIGGER_COMMITTED");
  EXPECT_EQ(start.TextRequests.size(), 2u);
  ASSERT_EQ(start.CinematicRequests.size(), 1u);
  EXPECT_EQ(start.CinematicRequests[0].SpeechSectionIds, (std::vector<std::string>{"", "1294"}));
  EXPECT_EQ(start.AudioEventIds, std::vector<std::string>{"VULDO-AUDIO-QUEST-VISION"});
  ASSERT_EQ(journal_.Entries.size(), 1u);
  // The first vision's subtitles stand for its text; the opening text waits for the viewport.
  FinishCinematics();
  ASSERT_EQ(state_.PendingTextRequests.size(), 1u);
  EXPECT_EQ(state_.PendingTextRequests[0].EventId, "VULDO-TEXT-MAIN-QUEST-START-V01");
  EXPECT_TRUE(state_.PendingAudioRequests.empty());
  // With the campaign under way, resting no longer triggers the start and is handled as an
  // ordinary passing of time.
  EXPECT_EQ(Send(Kind::PlayerRested).Code, "NO_QUEST_DEADLINE_CHANGE");

  // The stages build on each other and must run from 1 to 8; the palace checks below hold only
  // after the last.
  for (int n = 1; n <= 8; ++n) PlayStage(n);
  EXPECT_TRUE(state_.MainCampaign.CastrelPalaceRevealed);
  EXPECT_TRUE(state_.RevealedLocationIds.contains(std::string(Rules::CastrelPalaceLocationId)));

  const auto at_palace = [](auto& e) { e.LocationId = std::string(Rules::CastrelPalaceLocationId); };
  // Having all eight pieces isn't enough: the stone is refused until the palace has been entered
  // and the villain's scene there has been played.
  EXPECT_EQ(Send(Kind::PlayerActivatedCinderStone, at_palace).Code, "FINAL_CAMPAIGN_PRECONDITION_FAILED");
  EXPECT_EQ(Send(Kind::PlayerEnteredLocation, at_palace).Code, "FINAL_PALACE_KESSOK_PLAYBACK_QUEUED");
  FinishCinematics();
  SaveAndLoad();
  auto ending = Send(Kind::PlayerActivatedCinderStone, at_palace);
  ASSERT_EQ(ending.Code, "MAIN_CAMPAIGN_ENDING_PLAYBACK_QUEUED");
  EXPECT_EQ(ending.TextRequests.size(), 3u);
  // The ending is already queued, so a second activation can't queue it again.
  EXPECT_EQ(Send(Kind::PlayerActivatedCinderStone, at_palace).Code, "FINAL_CAMPAIGN_PRECONDITION_FAILED");
  // Activation only starts the ending. The campaign is complete when the last cinematic has been
  // reported as finished.
  EXPECT_FALSE(state_.MainCampaign.CampaignComplete);
  EXPECT_EQ(FinishCinematics(), "MAIN_CAMPAIGN_TERMINAL_STATE_COMMITTED_AFTER_PLAYBACK");
  EXPECT_TRUE(state_.MainCampaign.CampaignComplete);
  EXPECT_TRUE(state_.MainCampaign.CinderStoneActivated);
  EXPECT_EQ(journal_.Entries.back().StableId, "VULDO-JOURNAL-MAIN-QUEST-COMPLETE-V01");
  EXPECT_EQ(journal_.Entries.back().Status, VuldoJournalStatusV01::Completed);
  SaveAndLoad();
  EXPECT_TRUE(state_.MainCampaign.CampaignComplete);
}

TEST_F(MainCampaign, TheGiverOffersAgainWithTheFrozenContextAndRefusesAnotherCharacter) {
  Send(Kind::PlayerRested);
  // Sends the same role each time, so the answers differ only through the name and what the quest
  // has stored.
  const auto talk = [&](const std::string& name) {
    return Send(Kind::PlayerInteractedWithRole, [&](auto& e) {
      e.RoleId = GiverRole(1);
      e.DialogueContext = Player(name);
    });
  };
  EXPECT_EQ(talk("Aldra Venn").DialogueRequests.at(0).SourceSectionId, "LEAD1-INITIAL_OFFER");
  // The first talk stored the player's name with the offer. The same name gets the repeated offer,
  // while another name is an error and not a refusal code.
  EXPECT_EQ(talk("Aldra Venn").DialogueRequests.at(0).SourceSectionId, "LEAD1-REPEATED_OFFER");
  try {
    talk("Borl Amsted");
    ADD_FAILURE();
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "MAIN_QUEST_DIALOGUE_CONTEXT_CHARACTER_MISMATCH");
  }
  auto decline = Send(Kind::QuestDialogueChoice, [&](auto& e) {
    e.QuestId = registry_.MainQuestId;
    e.DialogueChoice = VuldoQuestDialogueChoiceV01::Decline;
  });
  EXPECT_EQ(decline.Code, "MAIN_QUEST_LEAD_DECLINED_REOFFERABLE");
  // Declining keeps the offer open, but the giver doesn't go back to the initial text.
  EXPECT_EQ(talk("Aldra Venn").DialogueRequests.at(0).SourceSectionId, "LEAD1-REPEATED_OFFER");
  // A wrong role at the right town is answered with a code, unlike the wrong character above,
  // which throws.
  EXPECT_EQ(
      Send(Kind::PlayerInteractedWithRole, [](auto& e) { e.RoleId = "VULDO-QUEST-ROLE-TEMPLE-TOWN1"; }).Code,
      "MAIN_QUEST_GIVER_ROLE_MISMATCH");
}

TEST_F(MainCampaign, ItemsOutsideTheirDungeonAndEventsWithoutRulesChangeNothing) {
  Send(Kind::PlayerRested);
  // Taken after the campaign has started, so the comparison at the end covers every refused event
  // in between, including the list of completed transactions.
  const auto before = state_;
  const auto& stage = registry_.Stage(1);
  // The right item in the wrong place: the lead item belongs to the support dungeon, and this
  // event reports it from the main one.
  EXPECT_EQ(Send(Kind::PlayerAcquiredItem,
                 [&](auto& e) {
                   e.LocationId = stage.MainLocationId;
                   e.ItemId = stage.LeadItemId;
                 })
                .Code,
            "ITEM_HAS_NO_ACTIVE_QUEST_OWNER");
  for (const Kind kind : {Kind::PlayerEnteredMap, Kind::PlayerEnteredLevel, Kind::PlayerOpenedContainer,
                          Kind::PlayerLostItem, Kind::PlayerUsedDoor})
    EXPECT_EQ(Send(kind).Code, "QUEST_EVENT_NO_MATCHING_TRANSITION");
  // The level is tested before the question of an earlier start, so level 1 is told it isn't
  // eligible even though the campaign is already running.
  EXPECT_EQ(Send(Kind::PlayerLevelAdvanced, [](auto& e) { e.DisplayLevel = 1; }).Code,
            "FIRST_CAMPAIGN_TRIGGER_NOT_ELIGIBLE");
  EXPECT_EQ(Send(Kind::PlayerLevelAdvanced).Code, "FIRST_CAMPAIGN_TRIGGER_ALREADY_COMMITTED");
  EXPECT_EQ(Send(Kind::CinematicCompleted, [](auto& e) { e.StageId = "NEVER-REQUESTED"; }).Code,
            "CINEMATIC_COMPLETION_PRECONDITION_FAILED");
  // A giver talked to without the player's tokens fails, and the failure leaves everything as it was.
  try {
    Send(Kind::PlayerInteractedWithRole, [&](auto& e) { e.RoleId = GiverRole(1); });
    ADD_FAILURE();
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "MAIN_QUEST_GIVER_DIALOGUE_CONTEXT_REQUIRED");
  }
  EXPECT_EQ(state_, before);
}

TEST_F(MainCampaign, ACommittedTransactionIsNotAppliedTwice) {
  // Built by hand because Send would derive a new transaction id for each call and the replay
  // would never occur.
  VuldoQuestEventV01 exit;
  exit.Kind = Kind::PlayerExitedStartingDungeon;
  exit.EventId = "EXIT";
  exit.TransactionId = "TX-EXIT";
  EXPECT_EQ(Rules::Handle(registry_, state_, journal_, exit).Code, "STARTING_DUNGEON_EXIT_COMMITTED");
  const auto replay = Rules::Handle(registry_, state_, journal_, exit);
  EXPECT_TRUE(replay.IdempotentReplay);
  EXPECT_FALSE(replay.Committed);
  EXPECT_EQ(replay.Code, "QUEST_TRANSACTION_ALREADY_COMMITTED");
  // Only the transaction id changes, which shows that replays are recognised by it and not by the
  // event id. The exit is then refused because it has already happened.
  exit.TransactionId = "TX-EXIT-2";
  EXPECT_EQ(Rules::Handle(registry_, state_, journal_, exit).Code, "STARTING_DUNGEON_EXIT_ALREADY_COMMITTED");
}

}  // namespace
}  // namespace vuldo
