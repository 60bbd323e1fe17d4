/*
 * Takes a quest runtime state through its life as saved data: read from JSON, written back,
 * reconciled after load, then checked for a shape that may be stored. ReadDocument and PalaceQuest
 * supply the inputs, and every test builds its own state, so the tests can run in any order. The
 * checks come in two forms: CheckPersistenceShape works on a const state, while
 * ValidatePersistenceShape reconciles the state it judges. Refusals are told apart by their error
 * code, so those strings are part of what is tested.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "quests/quest_runtime_state.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

// Reads the same text twice. json::Read fills the members, then ApplyDocumentDefaults gets the
// parsed document itself, where an absent key can still be told from one that holds the default
// value. Without the second pass the result would not be the one a load is expected to give.
VuldoQuestRuntimeStateV01 ReadDocument(const std::string& text) {
  auto state = json::Read<VuldoQuestRuntimeStateV01>(text, {.Names = json::KeyCase::Camel});
  state.ApplyDocumentDefaults(json::Parse(text));
  return state;
}

// An active quest complete enough to pass the shape check as it stands. Store it under the same id
// it is given here, since a map key that differs from QuestInstanceId is refused. No destination
// location is set, so tests that need one add it.
VuldoQuestInstanceRuntimeStateV01 PalaceQuest(const std::string& id) {
  VuldoQuestInstanceRuntimeStateV01 quest;
  quest.QuestInstanceId = id;
  quest.DefinitionId = "PALACE-DELIVERY";
  quest.Family = VuldoQuestFamilyV01::Palace;
  quest.Lifecycle = VuldoQuestLifecycleV01::Active;
  quest.OriginLocationId = "VULDO-LOCATION-P01-S02";
  quest.OriginMapId = "PALACE";
  quest.TargetMapId = "TARGET";
  quest.TargetSpeakerName = "Ilsa";
  quest.GiverRoleId = "KING";
  quest.SpeakerName = "King";
  quest.SourceCandidatePoolIndex = 7;
  quest.SourceProvinceIndex = 1;
  quest.SourceDestinationSlot = 40;
  quest.SourceTargetRowIndex = 0;
  quest.SourceTargetTypeId = 3;
  quest.ObjectiveKind = VuldoGeneratedQuestObjectiveKindV01::DeliverToTargetBuilding;
  quest.ObjectivePhase = VuldoGeneratedQuestObjectivePhaseV01::TargetPending;
  return quest;
}

// The member initialisers describe a new game, and a document that lacks the keys must not inherit
// them. The policy version is 1 when new but 0 when read, and the refresh phase is 0 when new but
// has no value when read.
TEST(QuestRuntimeStateTest, NewStateAndBareDocumentDifferInPolicyAndPhase) {
  const VuldoQuestRuntimeStateV01 fresh;
  EXPECT_EQ(fresh.ArtifactInformantDeadlinePolicyVersion, 1);
  EXPECT_EQ(fresh.OriginalGeneratedQuestRefreshPhase, std::optional<std::uint16_t>(0));
  EXPECT_EQ(fresh.QuestRngState, 1821285621u);

  // The explicit null stands where a list belongs and has to come out as an empty list, not as an
  // error.
  const auto read =
      ReadDocument(R"({"schemaId":"VULDO_QUEST_RUNTIME_STATE_V01","pendingTextRequests":null})");
  EXPECT_EQ(read.ArtifactInformantDeadlinePolicyVersion, 0);
  EXPECT_FALSE(read.OriginalGeneratedQuestRefreshPhase.has_value());
  EXPECT_TRUE(read.PendingTextRequests.empty());
}

TEST(QuestRuntimeStateTest, SavedFormRoundTripsWithNamesAndNulls) {
  VuldoQuestRuntimeStateV01 state;
  state.QuestInstances["Q1"] = PalaceQuest("Q1");
  // Two ids that differ only in case must both survive. A set that folded case would keep one, and
  // the size check at the end would see 1 instead of 2.
  state.RevealedLocationIds.insert("L");
  state.RevealedLocationIds.insert("l");
  const std::string text = json::Write(state, json::Save);
  // Enums are saved by name, not by number. The searched text includes the space after the colon,
  // so a change to the layout of json::Save breaks this line too.
  EXPECT_NE(text.find("\"family\": \"Palace\""), std::string::npos);
  // Members without a value are written as null and not left out.
  EXPECT_NE(text.find("\"artifactQuestSelectionHistoryMask\": null"), std::string::npos);
  const auto back = ReadDocument(text);
  EXPECT_EQ(back, state);
  EXPECT_EQ(back.RevealedLocationIds.size(), 2u);
}

// Reconciling fills whichever half is absent: the single id "A" becomes the list {"A"}, and the
// list {"A", "B"} gives its first entry as the single id. The speech list gets one entry per film
// with the text section in the last place, so one film gives {"T"} and two give {"", "T"}.
TEST(QuestRuntimeStateTest, ReconcileFillsCinematicSequencesAndSpeech) {
  VuldoQuestRuntimeStateV01 state;
  VuldoQuestCinematicRequestV01 single;
  single.EventId = "E1";
  single.CinematicId = "A";
  single.TextSectionId = "T";
  VuldoQuestCinematicRequestV01 sequence;
  sequence.EventId = "E2";
  sequence.CinematicIds = {"A", "B"};
  sequence.TextSectionId = "T";
  state.Cinematics.Pending = {single, sequence};
  state.ReconcileAfterLoad();
  EXPECT_EQ(state.Cinematics.Pending[0].CinematicIds, (std::vector<std::string>{"A"}));
  EXPECT_EQ(state.Cinematics.Pending[0].SpeechSectionIds, (std::vector<std::string>{"T"}));
  EXPECT_EQ(state.Cinematics.Pending[1].CinematicId, "A");
  EXPECT_EQ(state.Cinematics.Pending[1].SpeechSectionIds, (std::vector<std::string>{"", "T"}));
}

TEST(QuestRuntimeStateTest, ReconcileKeepsFirstRealDungeonName) {
  VuldoQuestRuntimeStateV01 state;
  auto placeholder = PalaceQuest("Q1");
  placeholder.DestinationLocationId = "VULDO-LOCATION-P01-S40";
  // The context is written through without being created first, so a default quest must already
  // hold one. This name merely repeats the slot number of S40 and does not count as a real one.
  placeholder.DialogueContext->Values["%tan"] = "Dungeon 40";
  auto named = PalaceQuest("Q2");
  named.DestinationLocationId = "VULDO-LOCATION-P01-S40";
  named.DialogueContext->Values["%tl"] = "Vault of Ash";
  auto later = PalaceQuest("Q3");
  later.DestinationLocationId = "VULDO-LOCATION-P01-S40";
  later.DialogueContext->Values["%tan"] = "Second Name";
  // Q3 goes in first on purpose. Q1 is passed over for its numbered name, and Q2 still wins over
  // Q3, so the choice follows the ids and not the order of insertion. The name may come from
  // either "%tan" or "%tl".
  state.QuestInstances["Q3"] = later;
  state.QuestInstances["Q1"] = placeholder;
  state.QuestInstances["Q2"] = named;
  state.ReconcileAfterLoad();
  ASSERT_EQ(state.OriginalLocalDungeonNames.size(), 1u);
  EXPECT_EQ(state.OriginalLocalDungeonNames.at("VULDO-LOCATION-P01-S40"), "Vault of Ash");
}

// Each case starts from a state that has just passed validation and then breaks it, so the
// expected code can be put down to the break.
TEST(QuestRuntimeStateTest, ShapeValidationRefusesBrokenStates) {
  struct Case {
    const char* name;
    std::function<void(VuldoQuestRuntimeStateV01&)> breakIt;
    const char* code;
  };
  // Builds a tavern stock entry in which the id and the giver are the only things that vary. The
  // giver is optional so that a case can leave it out.
  const auto stockEntry = [](const std::string& id, std::optional<std::uint32_t> giver) {
    VuldoGeneratedQuestStockEntryV01 entry;
    auto& f = entry.Factory;
    f.QuestInstanceId = id;
    f.DefinitionId = "TAVERN";
    f.Family = VuldoQuestFamilyV01::TavernWork;
    f.OriginLocationId = "L";
    f.OriginMapId = "INN";
    f.DisplayLevel = 1;
    f.SelectorRngConsumptionCount = 1;
    f.ConstructorRngConsumptionCount = 2;
    f.SelectedCandidate = VuldoGeneratedQuestCandidateV01{.DestinationLocationId = "D",
                                                          .DestinationMapId = "DM",
                                                          .TargetMapId = "TM",
                                                          .TargetBuildingInstanceId = "B",
                                                          .TargetSpeakerName = "S",
                                                          .SourceProvinceIndex = 0,
                                                          .SourceDestinationSlot = 0,
                                                          .SourceTargetRowIndex = 0};
    entry.GiverBuildingIdentity = giver;
    return entry;
  };
  const Case cases[] = {
      {"seven stages", [](auto& s) { s.MainCampaign.Stages.resize(7); }, "QUEST_PERSISTENCE_SHAPE_INVALID"},
      {"complete with seven pieces",
       [](auto& s) {
         // The other campaign flags are set along with completion, which leaves the count of 7 as
         // the thing to refuse.
         s.MainCampaign.CampaignComplete = s.MainCampaign.CinderStoneActivated = true;
         s.MainCampaign.CastrelPalaceRevealed = true;
         s.MainCampaign.StaffPieceCount = 7;
       },
       "QUEST_PERSISTENCE_SHAPE_INVALID"},
      {"audio never requested",
       [](auto& s) {
         s.PendingAudioRequests.push_back({"E", "A"});
       },
       "QUEST_PERSISTENCE_SHAPE_INVALID"},
      {"key differs from id", [](auto& s) { s.QuestInstances["OTHER"] = PalaceQuest("Q1"); },
       "QUEST_PERSISTENCE_SHAPE_INVALID"},
      {"five stock entries",
       [&](auto& s) {
         for (std::uint32_t i = 0; i < 5; ++i)
           s.GeneratedQuestStock.push_back(stockEntry("S" + std::to_string(i), i));
       },
       "GENERATED_QUEST_STOCK_PERSISTENCE_INVALID"},
      {"two entries of one inn",
       [&](auto& s) {
         // Assigning replaces the starting stock. The ids differ and only the giver 9 is shared,
         // so it is the giver that clashes.
         s.GeneratedQuestStock = {stockEntry("S1", 9), stockEntry("S2", 9)};
       },
       "GENERATED_QUEST_STOCK_PERSISTENCE_INVALID"},
      {"tavern entry without giver",
       [&](auto& s) { s.GeneratedQuestStock = {stockEntry("S1", std::nullopt)}; },
       "GENERATED_QUEST_STOCK_GIVER_IDENTITY_INVALID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VuldoQuestRuntimeStateV01 state;
    state.QuestInstances["Q1"] = PalaceQuest("Q1");
    state.GeneratedQuestStock = {stockEntry("S0", 1)};
    // Throws, and so fails the test, if the starting state is not valid by itself.
    state.ValidatePersistenceShape();
    c.breakIt(state);
    // The const check runs first because it leaves the broken state untouched for the validation
    // after it. Both must give the same code.
    EXPECT_VULDO_ERROR(std::as_const(state).CheckPersistenceShape(), ErrorKind::InvalidData, c.code);
    EXPECT_VULDO_ERROR(state.ValidatePersistenceShape(), ErrorKind::InvalidData, c.code);
  }
}

TEST(QuestRuntimeStateTest, ShapeCheckJudgesAStateAsReconcilingWouldLeaveItAndChangesNothing) {
  // A cinematic of an older document names only its first film: reconciled, its sequence and speech lists
  // are whole. One whose requested event is missing stays broken however it is reconciled.
  VuldoQuestRuntimeStateV01 state;
  state.QuestInstances["Q1"] = PalaceQuest("Q1");
  VuldoQuestCinematicRequestV01 request;
  request.EventId = "E1";
  request.CinematicId = "FILM1";
  request.TextSectionId = "T1";
  state.Cinematics.Pending.push_back(request);
  // A pending cinematic is only valid while its event id is also listed as requested.
  state.Cinematics.RequestedEventIds.insert("E1");
  const VuldoQuestRuntimeStateV01 before = state;
  std::as_const(state).CheckPersistenceShape();
  EXPECT_TRUE(state.Cinematics.Pending.front().CinematicIds.empty());
  // Comparing the whole written form catches a change in any saved member, not just in the film
  // list.
  EXPECT_EQ(json::Write(state, json::Save), json::Write(before, json::Save));
  state.ValidatePersistenceShape();
  EXPECT_EQ(state.Cinematics.Pending.front().CinematicIds, std::vector<std::string>{"FILM1"});

  // Reconciling can derive lists from the request, but it does not bring back the record of the
  // event, so the pending E1 is now refused.
  state.Cinematics.RequestedEventIds.clear();
  EXPECT_VULDO_ERROR(std::as_const(state).CheckPersistenceShape(), ErrorKind::InvalidData,
                     "QUEST_PERSISTENCE_SHAPE_INVALID");
}

}  // namespace
}  // namespace vuldo
