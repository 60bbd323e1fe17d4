// The quest narrative of a running game on a made-up clock: the whole main campaign through `Dispatch`, with
// every cinematic played step by step by the presentation, and the state saved and loaded on the way.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

#include "base/error.h"
#include "base/files/files.h"
#include "base/json/serialize.h"
#include "mods/host/host.h"
#include "quests/presentation/narrative_product_runtime.h"
#include "support/log_capture.h"
#include "support/quests/quest_registry_fixture.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using Runtime = VuldoQuestNarrativeProductRuntimeV01;
using Kind = VuldoQuestEventKindV01;

// Owns the game state that the runtime works on, plus two clocks: world minutes for quest events
// and seconds for playback. Tests send an event, then pump the presentation and look at the state
// directly.
class NarrativePresentation : public ::testing::Test {
 protected:
  NarrativePresentation() : runtime_(test::LoadFixtureQuestRegistry(), test::FixtureSpeechRegistry()) {
    // The voice is over once the seconds since voice_started_ reach the summed length of the
    // active clips. With no clips the sum is 0 and the voice counts as finished at once.
    runtime_.ConfigureSpeechPlaybackClock([this] {
      const auto clips = runtime_.ActiveSpeechClipDurations();
      const double length = std::accumulate(clips.begin(), clips.end(), 0.0);
      const double elapsed = now_ - voice_started_;
      return std::pair{elapsed, elapsed >= length};
    });
    Bind();
  }

  // The runtime gets pointers to the fixture's own members, so what it commits can be read from
  // them directly.
  void Bind() { runtime_.Bind({&quests_, &journal_, &world_map_, "Aldra Venn"}); }

  VuldoQuestTransactionResultV01 Send(Kind kind, const std::function<void(VuldoQuestEventV01&)>& fill = {}) {
    VuldoQuestEventV01 event;
    event.Kind = kind;
    // Each event comes 30 minutes after the one before. The fill function runs last, so it may
    // replace any of the defaults.
    event.WorldMinutes = minutes_ += 30;
    event.DisplayLevel = 2;
    if (fill) fill(event);
    return runtime_.Dispatch(event);
  }

  // Runs the presentation until nothing is queued, as the shell's pump does once a frame, and returns the
  // codes of the committed completions.
  std::vector<std::string> Pump() {
    std::vector<std::string> completions;
    // The bound of 100000 frames, 5000 seconds at 0.05 each, stops a presentation that would not
    // end. Each frame does one thing: it drives the active cinematic or else begins the next, and
    // only then takes texts, then music.
    for (int frame = 0; frame < 100000; ++frame) {
      now_ += 0.05;
      if (runtime_.CinematicActive()) {
        // Step and start are noted before the completion call below, which may move on to another
        // step or end the sequence.
        const std::int32_t step = runtime_.ActiveSequenceIndex();
        const double started = step_started_;
        std::optional<VuldoQuestTransactionResultV01> result;
        if (runtime_.TryCompleteActiveCinematic(now_, false, minutes_, 2, result)) {
          // The last step lasted as long as its film or its speech, whichever is longer.
          EXPECT_GE(now_ - started + 1e-9, last_duration_);
          completions.push_back(result->Code);
        } else if (runtime_.ActiveSequenceIndex() != step) {
          // A new step restarts the voice clock too; left running, it would count the previous
          // step's seconds towards the new speech.
          step_started_ = voice_started_ = now_;
          last_duration_ = runtime_.ActiveDurationSeconds();
        }
        continue;
      }
      std::optional<VuldoQuestAudioRequestV01> audio;
      if (runtime_.TryBeginNextCinematic(now_, audio)) {
        step_started_ = voice_started_ = now_;
        last_duration_ = runtime_.ActiveDurationSeconds();
        if (!runtime_.ActiveSpeechSectionId().empty()) {
          EXPECT_NE(runtime_.ActiveSubtitleAt(now_).find("Aldra"), std::string::npos);
        }
        continue;
      }
      std::optional<VuldoQuestTextRequestV01> text;
      if (runtime_.TryTakeViewportText(text)) {
        // A percent sign left in the shown text would mark a placeholder that was not filled in.
        EXPECT_EQ(text->Text.find('%'), std::string::npos);
        shown_.push_back(text->EventId);
        continue;
      }
      if (runtime_.TryTakeStandaloneAudio(audio)) {
        // The lookup throws for an id it does not know, so every standalone piece taken here is
        // checked on the way.
        music_.push_back(Runtime::OriginalAudioSourceFor(audio->AudioEventId));
        continue;
      }
      break;
    }
    return completions;
  }

  // Sends quests and journal through their JSON form and binds again. The world map is not part of
  // the round trip and keeps its places in memory.
  void SaveAndLoad() {
    const json::ReadOptions save{.Names = json::KeyCase::Camel};
    quests_ = json::Read<VuldoQuestRuntimeStateV01>(json::Write(quests_, json::Save), save);
    journal_ = json::Read<VuldoJournalStateV01>(json::Write(journal_, json::Save), save);
    Bind();
  }

  // Stage 7's giver ends in OSSMIRE and the rest in their stage number, so the role of stage 3
  // ends in TOWN3.
  std::string GiverRole(int n) {
    const auto& stage = runtime_.Registry().Stage(n);
    return "VULDO-QUEST-ROLE-" + stage.GiverRole + "-" +
           (n == 7 ? std::string("OSSMIRE") : fmt::format("TOWN{}", n));
  }

  Runtime runtime_;
  VuldoQuestRuntimeStateV01 quests_;
  VuldoJournalStateV01 journal_;
  VuldoWorldMapRuntimeStateV01 world_map_;
  std::int64_t minutes_ = 346320;
  double now_ = 0;
  double voice_started_ = 0;
  double step_started_ = 0;
  // Length of the step now showing, kept here because the runtime has no active step left to ask
  // once the sequence has completed.
  double last_duration_ = 0;
  std::vector<std::string> shown_;
  std::vector<std::string> music_;
};

// The first rest starts the campaign, each of the eight stages then follows the same chain of
// events, and the palace ends it. Each event's code is asserted at once, so a broken link stops
// the test where it occurs and not many events later.
TEST_F(NarrativePresentation, TheCampaignRunsToItsEndWithEveryCinematicPlayedOnTheClock) {
  ASSERT_EQ(Send(Kind::PlayerRested).Code, "FIRST_CAMPAIGN_TRIGGER_COMMITTED");
  EXPECT_EQ(Pump(), std::vector<std::string>{"CINEMATIC_COMPLETION_COMMITTED"});
  EXPECT_EQ(shown_, std::vector<std::string>{"VULDO-TEXT-MAIN-QUEST-START-V01"});
  EXPECT_TRUE(quests_.Cinematics.SeenCinematicIds.contains("VULDO-CINEMATIC-FILM00-V01"));

  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    const auto& stage = runtime_.Registry().Stage(n);
    VuldoQuestDialogueContextSnapshotV01 player;
    player.PlayerFullName = "Aldra Venn";
    ASSERT_EQ(Send(Kind::PlayerInteractedWithRole,
                   [&](auto& e) {
                     e.RoleId = GiverRole(n);
                     e.DialogueContext = player;
                   })
                  .Code,
              "MAIN_QUEST_LEAD_OFFERED");
    ASSERT_EQ(Send(Kind::QuestDialogueChoice,
                   [&](auto& e) {
                     e.QuestId = runtime_.Registry().MainQuestId;
                     e.DialogueChoice = VuldoQuestDialogueChoiceV01::Accept;
                   })
                  .Code,
              "MAIN_QUEST_LEAD_ACCEPTED");
    ASSERT_EQ(Send(Kind::PlayerAcquiredItem,
                   [&](auto& e) {
                     e.LocationId = stage.SupportLocationId;
                     e.ItemId = stage.LeadItemId;
                   })
                  .Code,
              "MAIN_QUEST_LEAD_ITEM_ACQUIRED");
    // Saved in the middle of a stage: the lead item has revealed the support place, while the main
    // dungeon must stay hidden until the giver is spoken to again.
    SaveAndLoad();
    EXPECT_TRUE(world_map_.RevealedLocationIds.contains(stage.SupportLocationId));
    EXPECT_FALSE(world_map_.RevealedLocationIds.contains(stage.MainLocationId));
    // The same kind of event that brought the offer now reveals the dungeon, because the quest is
    // accepted and the lead item has been found.
    ASSERT_EQ(Send(Kind::PlayerInteractedWithRole, [&](auto& e) { e.RoleId = GiverRole(n); }).Code,
              "MAIN_QUEST_DUNGEON_REVEALED");
    ASSERT_EQ(Send(Kind::PlayerAcquiredItem,
                   [&](auto& e) {
                     e.LocationId = stage.MainLocationId;
                     e.ItemId = stage.StaffPieceItemId;
                   })
                  .Code,
              "STAFF_PIECE_ACQUIRED_STAGE_COMMITTED");
    EXPECT_EQ(Pump(), std::vector<std::string>{"CINEMATIC_COMPLETION_COMMITTED"});
    // Stage 8 has no next stage, so the last round travels to its own main location instead.
    const auto travel = Send(Kind::PlayerRequestedTravel, [&](auto& e) {
      e.LocationId = n < 8 ? runtime_.Registry().Stage(n + 1).MainLocationId : stage.MainLocationId;
    });
    // Travel forces the villain only towards the active stage's vault; a roll of 1 always meets him.
    if (!Runtime::IsForcedKessokTravelQueued(&travel)) {
      ASSERT_EQ(Send(Kind::RandomEncounterCheck, [](auto& e) { e.IntegerValue = 1; }).Code,
                "KESSOK_ENCOUNTER_RANDOM_PLAYBACK_QUEUED");
    }
    // Whichever way the meeting was queued, it is committed only when its playback is over; the
    // check below expects the count to equal the stage.
    EXPECT_EQ(Pump(), std::vector<std::string>{"KESSOK_ENCOUNTER_COMMITTED_AFTER_PLAYBACK"});
    EXPECT_EQ(quests_.MainCampaign.KessokEncounterCompletedThroughPiece, n);
  }
  SaveAndLoad();
  EXPECT_TRUE(world_map_.RevealedLocationIds.contains("VULDO-LOCATION-CASTREL-PALACE"));

  const auto at_palace = [](auto& e) { e.LocationId = "VULDO-LOCATION-CASTREL-PALACE"; };
  // Entering the palace and using the stone each queue a playback, and the campaign is checked as
  // complete after the second has been pumped.
  ASSERT_EQ(Send(Kind::PlayerEnteredLocation, at_palace).Code, "FINAL_PALACE_KESSOK_PLAYBACK_QUEUED");
  EXPECT_EQ(Pump(), std::vector<std::string>{"CINEMATIC_COMPLETION_COMMITTED"});
  ASSERT_EQ(Send(Kind::PlayerActivatedCinderStone, at_palace).Code, "MAIN_CAMPAIGN_ENDING_PLAYBACK_QUEUED");
  EXPECT_EQ(Pump(), std::vector<std::string>{"MAIN_CAMPAIGN_TERMINAL_STATE_COMMITTED_AFTER_PLAYBACK"});
  EXPECT_TRUE(quests_.MainCampaign.CampaignComplete);
  EXPECT_EQ(runtime_.PendingCinematicCount(), 0u);
  EXPECT_EQ(runtime_.PendingTextCount(), 0u);
  EXPECT_EQ(runtime_.PendingAudioCount(), 0u);
  SaveAndLoad();
  EXPECT_TRUE(quests_.MainCampaign.CampaignComplete);
}

TEST_F(NarrativePresentation, ASkipEndsTheWholeSequenceAtOnce) {
  Send(Kind::PlayerRested);
  std::optional<VuldoQuestAudioRequestV01> audio;
  ASSERT_TRUE(runtime_.TryBeginNextCinematic(now_, audio));
  ASSERT_TRUE(audio.has_value());
  EXPECT_EQ(audio->AudioEventId, "VULDO-AUDIO-QUEST-VISION");
  std::optional<VuldoQuestTransactionResultV01> result;
  EXPECT_FALSE(runtime_.TryCompleteActiveCinematic(now_ + 0.1, false, minutes_, 2, result));
  EXPECT_TRUE(runtime_.TryCompleteActiveCinematic(now_ + 0.1, true, minutes_, 2, result));
  // The vision is a later step than the one on show, and the skip still marks it as seen.
  EXPECT_TRUE(quests_.Cinematics.SeenCinematicIds.contains("VULDO-CINEMATIC-VISION-V01"));
  EXPECT_FALSE(runtime_.CinematicActive());
  EXPECT_TRUE(quests_.PendingAudioRequests.empty());
}

// A page turned by hand shows the step's next subtitle page at once, read from there in real time; on the
// last page a turn ends the step as its own end would, not the whole sequence as a skip does.
TEST_F(NarrativePresentation, APageTurnedByHandShowsTheNextPageAndTheLastEndsTheStep) {
  runtime_.ConfigureSubtitlePaginator([](std::string_view text) { return Runtime::Paginate(text, 32); });
  Send(Kind::PlayerRested);
  std::optional<VuldoQuestAudioRequestV01> audio;
  ASSERT_TRUE(runtime_.TryBeginNextCinematic(now_, audio));
  voice_started_ = now_;
  // To the first step with words.
  std::optional<VuldoQuestTransactionResultV01> result;
  // Passes over the steps with fewer than two pages by letting each run its full length. If the
  // sequence ended here, there would be no step with pages to turn, and the assertion stops the
  // test.
  while (runtime_.CinematicActive() && runtime_.ActiveSubtitlePages().size() < 2) {
    now_ += runtime_.ActiveDurationSeconds() + 0.05;
    voice_started_ = now_;
    ASSERT_FALSE(runtime_.TryCompleteActiveCinematic(now_, false, minutes_, 2, result));
  }
  const std::vector<std::string> pages = runtime_.ActiveSubtitlePages();
  ASSERT_GE(pages.size(), 2u);
  const bool spoken = !runtime_.ActiveSpeechSectionId().empty();
  const std::int32_t step = runtime_.ActiveSequenceIndex();
  // An empty id list still counts as one step, hence the lower bound of 1.
  const std::size_t steps = std::max<std::size_t>(1, runtime_.ActiveCinematic()->CinematicIds.size());
  EXPECT_EQ(runtime_.ActiveSubtitleAt(now_ + 0.1), pages[0]);
  for (std::size_t page = 1; page < pages.size(); ++page) {
    SCOPED_TRACE(page);
    // The turn returns true for a step with speech and false for one without; the page changes in
    // both cases.
    EXPECT_EQ(runtime_.TurnActivePage(now_ + 0.1), spoken);
    EXPECT_EQ(runtime_.ActiveSubtitleAt(now_ + 0.1), pages[page]);
  }
  // Read in real time from the turn: a moment later the page still shows and the step goes on.
  EXPECT_EQ(runtime_.ActiveSubtitleAt(now_ + 0.2), pages.back());
  EXPECT_FALSE(runtime_.TryCompleteActiveCinematic(now_ + 0.2, false, minutes_, 2, result));
  EXPECT_EQ(runtime_.ActiveSequenceIndex(), step);
  // Turning past the last page asks for the end of the step, and the completion call that follows
  // at the same moment takes it up.
  runtime_.TurnActivePage(now_ + 0.3);
  const bool completed = runtime_.TryCompleteActiveCinematic(now_ + 0.3, false, minutes_, 2, result);
  EXPECT_TRUE(quests_.Cinematics.SeenCinematicIds.contains("VULDO-CINEMATIC-VISION-V01"));
  // A step with another after it hands over to that one; the sequence completes only when this was
  // its last.
  if (static_cast<std::size_t>(step) + 1 < steps) {
    EXPECT_FALSE(completed);
    EXPECT_EQ(runtime_.ActiveSequenceIndex(), step + 1);
  } else {
    EXPECT_TRUE(completed);
  }
}

// A speech the copy cannot give (its file missing or damaged) is reported once for its step; the step is
// shown silent with its text and ends with its film, so the campaign goes on.
TEST(NarrativeRuntime, AnUnreadableSpeechLeavesItsStepSilentWithItsText) {
  ::vuldo::testing::LogCapture log;
  // With the speech registry made on demand, the runtime is built and bound first, and the failure
  // comes out when a step wants its speech.
  Runtime runtime(test::LoadFixtureQuestRegistry(), VuldoOriginalSpeechRegistryV01::CreateOnDemand(
                                                        [](const std::string&) { return std::string(); },
                                                        std::string(64, 'e'), std::string(64, 'f')));
  VuldoQuestRuntimeStateV01 quests;
  VuldoJournalStateV01 journal;
  VuldoWorldMapRuntimeStateV01 world_map;
  runtime.Bind({&quests, &journal, &world_map, "Aldra Venn"});
  VuldoQuestEventV01 rested;
  rested.Kind = Kind::PlayerRested;
  rested.WorldMinutes = 346350;
  rested.DisplayLevel = 2;
  ASSERT_EQ(runtime.Dispatch(rested).Code, "FIRST_CAMPAIGN_TRIGGER_COMMITTED");
  std::optional<VuldoQuestAudioRequestV01> audio;
  ASSERT_TRUE(runtime.TryBeginNextCinematic(0.0, audio));
  // The film before the vision has no speech; the vision's own is the one that cannot be read.
  double now = 0.0;
  std::optional<VuldoQuestTransactionResultV01> result;
  // The step may change here but the sequence must not end; the 600-second bound keeps a stuck
  // step from looping forever.
  while (runtime.ActiveSequenceIndex() == 0 && now < 600.0) {
    now += 0.05;
    ASSERT_FALSE(runtime.TryCompleteActiveCinematic(now, false, 346380, 2, result));
  }
  EXPECT_TRUE(runtime.ActiveSpeechSectionId().empty());
  EXPECT_NE(runtime.ActiveSubtitleAt(now).find("Aldra"), std::string::npos);
  const std::vector<std::string> messages = log.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].starts_with("ORIGINAL_SPEECH_SECTION_UNAVAILABLE:")) << messages[0];
  while (!runtime.TryCompleteActiveCinematic(now, false, 346380, 2, result) && now < 600.0) now += 0.05;
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->Code, "CINEMATIC_COMPLETION_COMMITTED");
  EXPECT_FALSE(runtime.CinematicActive());
}

TEST(NarrativeRuntime, ALazyRegistryIsReadAsTheActiveModsPatchIt) {
  const testing::TempDirectory temp;
  const auto mod = temp / "mods" / "story";
  CreateFolders(mod / "data");
  WriteFile(mod / "mod.json",
            std::string_view(R"({"id": "story", "name": "story", "capabilities": ["DataPatch"]})"));
  WriteFile(mod / "data" / "quests.json",
            std::string_view(R"({"domain": "Quests", "patches": [{"targetId": "QUEST_CORE", "payload":
              {"main_campaign": {"first_campaign_text": "A patched beginning."}}}]})"));
  VuldoModRuntimeHostV01 mods;
  mods.InitializeFromDirectories((temp / "mods").string(), (temp / "mods-config.json").string(), false);
  // The mod is switched on before the registry is first asked for, so the patch is there when the
  // text is read.
  ASSERT_TRUE(mods.ToggleModEnabled("story"));
  const std::string text = test::QuestRegistryText(test::QuestRegistryDocument());
  // Holds text by reference, and the registry may be read after the call has returned, so text has
  // to outlive the runtimes made here.
  const auto lazy = [&text](const VuldoModRuntimeHostV01* host) {
    return Runtime::LoadOnDemand([&text] { return std::optional<std::string>(text); },
                                 [](const std::string&) { return std::string(); }, std::string(64, 'e'),
                                 std::string(64, 'f'), host);
  };
  EXPECT_EQ(lazy(&mods)->Registry().FirstCampaignText, "A patched beginning.");
  EXPECT_NE(lazy(nullptr)->Registry().FirstCampaignText, "A patched beginning.");
}

TEST(NarrativeRuntime, LoadsFromTheContentFolderOrOnFirstUse) {
  const testing::TempDirectory folder;
  CreateFolders(folder / "VuldoQuestNarrativeV01");
  CreateFolders(folder / "VuldoOriginalSpeechV01");
  WriteFile(folder / "VuldoQuestNarrativeV01" / "VULDO_ORIGINAL_QUEST_NARRATIVE_REGISTRY_V01.json",
            test::QuestRegistryText(test::QuestRegistryDocument()));
  WriteFile(folder / "VuldoOriginalSpeechV01" / "VULDO_ORIGINAL_SPEECH_REGISTRY_V01.json",
            json::Write(test::FixtureSpeechRegistry()->Document(), json::Canonical));
  const auto canonical = Runtime::LoadCanonical(folder.Path().string());
  EXPECT_EQ(canonical->Registry().MainStages.size(), 8u);
  EXPECT_EQ(canonical->SpeechRegistry().Section("1400").Speaker, "KESSOK_MORVEK");

  // A registry text that cannot be given is no error at creation; it comes out at the first use of
  // the registry.
  const auto lazy = Runtime::LoadOnDemand([] { return std::optional<std::string>(); },
                                          [](const std::string&) { return std::string(); },
                                          std::string(64, 'e'), std::string(64, 'f'));
  try {
    lazy->Registry();
    ADD_FAILURE();
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "QUEST_NARRATIVE_LAZY_RESOLVER_MISSING");
  }
  try {
    // Nothing was bound. The missing game state is reported ahead of the missing registry, which
    // would have given the other code.
    lazy->Dispatch({});
    ADD_FAILURE();
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "QUEST_PRODUCT_RUNTIME_GAME_STATE_REQUIRED");
  }
}

TEST_F(NarrativePresentation, BindingShowsStoryPlacesOnlyWhileTheQuestsRevealThem) {
  // One place is on the map without the quests behind it, the other is known to the quests but not
  // on the map; projecting removes the first and adds the second.
  const std::string crypt = runtime_.Registry().Stage(2).SupportLocationId;
  world_map_.RevealedLocationIds.insert(crypt);
  quests_.RevealedLocationIds.insert("VULDO-LOCATION-P04-S10");
  EXPECT_EQ(Runtime::ProjectDurableWorldMapReveals(quests_, world_map_, &runtime_.Registry()), 1u);
  EXPECT_FALSE(world_map_.RevealedLocationIds.contains(crypt));
  EXPECT_TRUE(world_map_.RevealedLocationIds.contains("VULDO-LOCATION-P04-S10"));
  // A blank event id and transaction id get the kind's defaults.
  const auto result = Send(Kind::PlayerExitedStartingDungeon);
  EXPECT_EQ(result.TransactionId, "VULDO-QUEST-TX-00000001-PlayerExitedStartingDungeon");
}

TEST(NarrativeText, PagesHoldWholeWordsAndMusicHasItsFiles) {
  const std::string word(30, 'w');
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += (i ? " " : "") + word;
  // Two words and a space take 61 of 64 characters and a third would make 92, so ten words fill
  // five pages.
  EXPECT_EQ(Runtime::Paginate(ten, 64).size(), 5u);
  // A limit of 31 is refused although each 30-letter word would fit.
  EXPECT_THROW(Runtime::Paginate(ten, 31), Error);
  // A word longer than the page is kept whole on a page of its own.
  EXPECT_EQ(Runtime::Paginate(std::string(300, 'x'), 64), std::vector<std::string>{std::string(300, 'x')});
  EXPECT_TRUE(Runtime::Paginate("  \n ", 64).empty());
  EXPECT_EQ(Runtime::OriginalAudioSourceFor("VULDO-AUDIO-QUEST-EVIL-INTRO"), "EVLINTRO.XMI");
  EXPECT_THROW(Runtime::OriginalAudioSourceFor("VULDO-AUDIO-QUEST-UNKNOWN"), Error);
  EXPECT_TRUE(Runtime::IsForbiddenPackagedSavePath("Data\\vuldogamestartsavesv01\\a.json"));
  EXPECT_TRUE(Runtime::IsForbiddenPackagedSavePath("/x/GAME.SAVE"));
  EXPECT_FALSE(Runtime::IsForbiddenPackagedSavePath("x/notes.json"));
}

}  // namespace
}  // namespace vuldo
