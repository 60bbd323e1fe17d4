// Artifact quests through the quest rules: the rumour, the informant, the two named dungeons and the
// artifact; and the draws underneath.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "base/error.h"
#include "base/json/serialize.h"
#include "quests/artifacts/artifact_offer_generator.h"
#include "quests/dungeon_names.h"
#include "quests/local_dungeon_allocation.h"
#include "quests/rules/quest_runtime.h"
#include "quests/rules/rule_steps.h"
#include "support/error_matchers.h"
#include "support/quests/quest_registry_fixture.h"
#include "support/rules/rule_registry_builder.h"
#include "support/world/test_world.h"

namespace vuldo {
namespace {

namespace Rules = VuldoQuestRuntimeV01;
namespace Offers = VuldoArtifactQuestOfferGeneratorV01;
using Kind = VuldoQuestEventKindV01;

// Each text carries the number of its list, so names built from different lists differ. There are
// 58 lists because name generation refuses too few; 49 are rejected further down.
std::vector<std::vector<std::string>> NameChunks() {
  std::vector<std::vector<std::string>> chunks(58);
  for (std::size_t i = 0; i < chunks.size(); ++i)
    chunks[i] = {fmt::format("Ka{}", i), fmt::format("Lo{}", i), fmt::format("Mir{}", i)};
  return chunks;
}

VuldoQuestDialogueContextSnapshotV01 Player() {
  VuldoQuestDialogueContextSnapshotV01 context;
  context.PlayerFullName = "Aldra Venn";
  return context;
}

// Drives the quest rules one event at a time. Registry, state, journal and clock persist between
// calls, so each step of a test starts from what the step before it left behind.
class ArtifactQuest : public ::testing::Test {
 protected:
  // The transaction id is derived from the number of completed transactions, so it changes as
  // events commit. The clock moves on by 60 before fill runs, which puts the first event at minute
  // 1500. Because fill runs last, it can override every default set here.
  VuldoQuestTransactionResultV01 Send(Kind kind, const std::function<void(VuldoQuestEventV01&)>& fill = {}) {
    VuldoQuestEventV01 event;
    event.Kind = kind;
    event.EventId = DefaultQuestEventId(kind);
    event.TransactionId = DefaultQuestTransactionId(state_.CompletedTransactionIds.size(), kind);
    event.WorldMinutes = minutes_ += 60;
    event.DisplayLevel = 3;
    event.ArtifactDungeonContext = context_;
    if (fill) fill(event);
    return Rules::Handle(registry_, state_, journal_, event);
  }

  // Reads the clock and the generator state at the moment of the call. Built inside a fill
  // callback, the request therefore carries the same minutes as its event and the current
  // generator state, which the rules compare before they draw.
  VuldoArtifactQuestGenerationRequestV01 Request(int attempt) {
    VuldoArtifactQuestGenerationRequestV01 request;
    request.QuestInstanceId = fmt::format("VULDO-ARTIFACT-RUMOR-{:04}", attempt);
    request.WorldMinutes = minutes_;
    request.QuestRngState = state_.QuestRngState;
    request.OriginLocationId = testing::TestLocationId(0, 5);
    request.OriginMapId = "TAVERN-0-5";
    request.GiverRoleId = "PATRON";
    request.SpeakerName = "Hal";
    request.RumorSpeakerName = "Hal";
    request.DialogueContext = Player();
    // With every artifact eligible, class restrictions cannot influence which one is drawn.
    OrderedSet<std::string> all;
    for (const auto& artifact : registry_.ArtifactQuests) all.insert(artifact.ArtifactStableId);
    request.ClassEligibleArtifactIds = all;
    request.OriginProvinceIndex = 0;
    VuldoArtifactQuestInformantV01 inn;
    inn.MapId = "INN-0-5";
    inn.RoleId = "INNKEEPER";
    inn.SpeakerName = "Mara";
    inn.SourceRowIndex = 300;
    // Four bytes packed with the lowest first: 44, 2, 5 and 7 give 0x0705022C.
    inn.SourceBuildingRecordIdentity = 44u | 2u << 8 | 5u << 16 | 7u << 24;
    inn.DialogueContext = Player();
    request.EligibleInformants = {inn};
    return request;
  }

  // Replaces the live state with its reloaded copy, so the steps that follow run on what survived
  // the round trip. References into the old state end here, and the journal is not part of it.
  void SaveAndLoad() {
    const json::ReadOptions save{.Names = json::KeyCase::Camel};
    const auto before = state_;
    state_ = json::Read<VuldoQuestRuntimeStateV01>(json::Write(state_, json::Save), save);
    EXPECT_EQ(state_, before);
    state_.ValidatePersistenceShape();
  }

  VuldoQuestRegistryV01 registry_ = test::LoadFixtureQuestRegistry();
  // Holds a pointer to the shared test world, not a copy, so ids looked up through
  // TestWorldLocations() refer to the same places the rules see.
  VuldoArtifactDungeonContextV01 context_{&testing::TestWorldLocations(), {}, NameChunks()};
  VuldoQuestRuntimeStateV01 state_;
  VuldoJournalStateV01 journal_;
  std::int64_t minutes_ = 1440;
};

TEST_F(ArtifactQuest, ARumourLeadsToTheInformantTwoNamedDungeonsAndTheArtifact) {
  // Rumours of artifacts from the home province are refused; each refusal moves the generator on.
  VuldoQuestTransactionResultV01 rumour;
  for (int attempt = 1; attempt <= 20 && rumour.Code != Offers::ContactRevealed; ++attempt) {
    rumour =
        Send(Kind::PlayerRequestedArtifactRumor, [&](auto& e) { e.ArtifactQuestRequest = Request(attempt); });
    // A refused rumour must still commit, because only a commit keeps the moved generator state;
    // otherwise the next attempt would repeat the same draw.
    ASSERT_TRUE(rumour.Committed) << rumour.Code;
  }
  ASSERT_EQ(rumour.Code, Offers::ContactRevealed);
  const std::string id = rumour.QuestId;
  // Looks the quest up anew on each call. A stored reference would dangle once SaveAndLoad
  // replaces the state.
  const auto& quest = [&]() -> const VuldoQuestInstanceRuntimeStateV01& {
    return state_.QuestInstances.at(id);
  };
  const auto& definition = registry_.Artifact(quest().DefinitionId);
  EXPECT_EQ(quest().Lifecycle, VuldoQuestLifecycleV01::Rumored);
  // The rumour was told by Hal, but the quest's speaker is the informant it points to.
  EXPECT_EQ(quest().SpeakerName, "Mara");
  EXPECT_EQ(quest().ArtifactDungeonAllocationVersion, 2);
  EXPECT_NE(quest().ArtifactSecondProvinceIndex, quest().SourceProvinceIndex);
  ASSERT_EQ(rumour.DialogueRequests.size(), 1u);
  // A percent sign left in the text would mean that a placeholder had not been filled in.
  EXPECT_EQ(rumour.DialogueRequests[0].Text.find('%'), std::string::npos);
  EXPECT_NE(rumour.DialogueRequests[0].Text.find(definition.ArtifactName), std::string::npos);
  // Only one rumour can be open at a time, so a second request is turned away while the first is
  // still pending.
  EXPECT_EQ(
      Send(Kind::PlayerRequestedArtifactRumor, [&](auto& e) { e.ArtifactQuestRequest = Request(99); }).Code,
      "ARTIFACT_RUMOR_LANE_OCCUPIED");
  EXPECT_EQ(Send(Kind::QuestDialogueChoice,
                 [&](auto& e) {
                   e.QuestId = id;
                   e.DialogueChoice = VuldoQuestDialogueChoiceV01::Continue;
                 })
                .Code,
            "ARTIFACT_RUMOR_ACKNOWLEDGED");

  // Place and map must match the inn given in Request; no quest id is sent, so the rules have to
  // find the quest from where the player stands.
  const auto informant = [&](auto& e) {
    e.LocationId = testing::TestLocationId(0, 5);
    e.MapId = "INN-0-5";
  };
  auto offer = Send(Kind::PlayerInteractedWithArtifactInformant, informant);
  ASSERT_EQ(offer.Code, "ARTIFACT_INFORMANT_INITIAL_OFFER_PRESENTED");
  EXPECT_NE(offer.DialogueRequests.at(0).Text.find(std::to_string(definition.OfferPriceGold)),
            std::string::npos);
  const auto choose = [&](VuldoQuestDialogueChoiceV01 choice, int gold) {
    return Send(Kind::QuestDialogueChoice, [&](auto& e) {
      e.QuestId = id;
      e.DialogueChoice = choice;
      e.IntegerValue = gold;
    });
  };
  // Declining does not end the quest. The next talk gives the repeat offer instead of the initial
  // one, and one gold piece too few also leaves the offer open, so the full price is accepted
  // without another talk.
  EXPECT_EQ(choose(VuldoQuestDialogueChoiceV01::Decline, 0).Code,
            "QUEST_DECLINED_REOFFERABLE_WITH_FROZEN_CONTEXT");
  EXPECT_EQ(Send(Kind::PlayerInteractedWithArtifactInformant, informant).Code,
            "ARTIFACT_INFORMANT_REPEAT_OFFER_PRESENTED");
  EXPECT_EQ(choose(VuldoQuestDialogueChoiceV01::Accept, definition.OfferPriceGold - 1).Code,
            "ARTIFACT_QUEST_INSUFFICIENT_GOLD_REOFFERABLE");
  auto accept = choose(VuldoQuestDialogueChoiceV01::Accept, definition.OfferPriceGold);
  ASSERT_EQ(accept.Code, "QUEST_ACCEPTED");
  EXPECT_EQ(accept.GoldDelta, -definition.OfferPriceGold);
  EXPECT_EQ(quest().Lifecycle, VuldoQuestLifecycleV01::Active);
  // Artifact quests run without a time limit, so no deadline may appear on acceptance.
  EXPECT_FALSE(quest().DeadlineWorldMinutes.has_value());
  const auto& first = testing::TestWorldLocations().Require(quest().DestinationLocationId);
  // The first dungeon lies in the quest's source province and the second, further down, in the
  // other province chosen with the rumour. Slots from 34 on are the dungeons that receive
  // generated names.
  EXPECT_EQ(first.ProvinceIndex, quest().SourceProvinceIndex);
  EXPECT_GE(first.SourceSlot, 34);
  EXPECT_EQ(accept.RevealedLocationIds, std::vector<std::string>{first.LocationId});
  // Copied rather than referenced, because the state that owns it is replaced below. The same name
  // has to appear in the dialogue values, the stored dungeon names and the journal.
  const std::string first_name = quest().DialogueContext->Values.at("%amn");
  EXPECT_EQ(state_.OriginalLocalDungeonNames.at(first.LocationId), first_name);
  EXPECT_NE(journal_.Entries.back().Text.find(first_name), std::string::npos);
  SaveAndLoad();

  // The returned callback captures by value, since the parameters are references that may be gone
  // by the time Send runs it.
  const auto at = [&](const std::string& location, const std::string& map, const std::string& item) {
    return [=](auto& e) {
      e.LocationId = location;
      e.MapId = map;
      e.ItemId = item;
      e.QuestId = id;
    };
  };
  // Entering the dungeon only asks for the map to be placed. The quest moves on when the
  // acquisition event arrives with the item id stored in the quest.
  auto chest = Send(Kind::PlayerEnteredLocation, at(first.LocationId, first.DestinationMapId, ""));
  ASSERT_EQ(chest.Code, "ARTIFACT_MAP_QUEST_ITEM_PROJECTION_REQUESTED");
  EXPECT_EQ(chest.QuestItemSpawnRequests.at(0).StableItemId, id + ":MAP");
  auto map =
      Send(Kind::PlayerAcquiredItem, at(first.LocationId, first.DestinationMapId, quest().ArtifactMapItemId));
  ASSERT_EQ(map.Code, "ARTIFACT_QUEST_MAP_ACQUIRED_SECOND_DUNGEON_REVEALED");
  const auto& second = testing::TestWorldLocations().Require(quest().SecondaryDestinationLocationId);
  EXPECT_EQ(second.ProvinceIndex, quest().ArtifactSecondProvinceIndex);
  const std::string second_name = quest().DialogueContext->Values.at("%adn");
  // The second text request is the one that reveals the next dungeon; the journal entry below must
  // repeat it word for word.
  EXPECT_NE(map.TextRequests.at(1).Text.find(second_name), std::string::npos);
  // The journal leads on to the second dungeon.
  EXPECT_EQ(journal_.Entries.back().Text, map.TextRequests.at(1).Text);
  EXPECT_EQ(journal_.Entries.back().Status, VuldoJournalStatusV01::Active);
  EXPECT_EQ(journal_.Entries.back().SemanticReferences, (std::vector<std::string>{id, second.LocationId}));
  ASSERT_EQ(map.JournalMutations.size(), 1u);
  EXPECT_EQ(map.JournalMutations[0].Text, journal_.Entries.back().Text);
  // Picking up the same map again must not reveal the dungeon or write the journal a second time.
  EXPECT_EQ(
      Send(Kind::PlayerAcquiredItem, at(first.LocationId, first.DestinationMapId, quest().ArtifactMapItemId))
          .Code,
      "ARTIFACT_MAP_DUPLICATE_REJECTED");
  SaveAndLoad();

  EXPECT_EQ(Send(Kind::PlayerEnteredLocation, at(second.LocationId, second.DestinationMapId, "")).Code,
            "ARTIFACT_REWARD_QUEST_ITEM_PROJECTION_REQUESTED");
  auto artifact =
      Send(Kind::PlayerAcquiredItem, at(second.LocationId, second.DestinationMapId, quest().TargetItemId));
  ASSERT_EQ(artifact.Code, "ARTIFACT_QUEST_UNIQUE_ARTIFACT_ACQUIRED");
  EXPECT_EQ(artifact.GrantedArtifactIds, std::vector<std::string>{definition.ArtifactStableId});
  EXPECT_EQ(quest().Lifecycle, VuldoQuestLifecycleV01::Completed);
  EXPECT_EQ(journal_.Entries.back().Status, VuldoJournalStatusV01::Completed);
  // A completed quest no longer reacts to its own dungeon, so the event falls through to the main
  // quest, which has no stage waiting here.
  EXPECT_EQ(Send(Kind::PlayerEnteredLocation, at(second.LocationId, second.DestinationMapId, "")).Code,
            "NO_ACTIVE_MAIN_QUEST_STAGE");
  SaveAndLoad();
}

TEST_F(ArtifactQuest, ARumourForAnOlderGeneratorStateChangesNothing) {
  auto request = Request(1);
  // Flipping the lowest bit always gives a different state. The request is built before Send, so
  // its minutes are 1440 against the event's 1500, yet the generator mismatch is what gets
  // reported.
  request.QuestRngState ^= 1;
  const auto before = state_;
  EXPECT_EQ(Send(Kind::PlayerRequestedArtifactRumor, [&](auto& e) { e.ArtifactQuestRequest = request; }).Code,
            "ARTIFACT_RUMOR_RNG_PRESTATE_MISMATCH");
  EXPECT_EQ(state_.QuestRngState, before.QuestRngState);
  EXPECT_TRUE(state_.QuestInstances.empty());
}

// Calls the generator directly with state zero. The search for a second province must then give up
// with an error instead of looping on.
TEST_F(ArtifactQuest, GeneratorStateZeroStopsTheSecondProvinceSearch) {
  auto request = Request(1);
  request.QuestRngState = 0;
  request.OriginProvinceIndex = 3;
  request.EligibleInformants.clear();
  try {
    Offers::Prepare(registry_, testing::TestWorldLocations(), request);
    ADD_FAILURE() << "the search did not stop";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "ARTIFACT_SECOND_PROVINCE_SELECTION_DID_NOT_TERMINATE");
  }
}

TEST(ArtifactSelection, TheFiftiethHistoryHitClearsTheHistoryForOneMoreTry) {
  // With all sixteen bits set, every draw is a history hit. Fifty draws fail, the history is
  // cleared, and draw 51 succeeds, leaving only its own bit: index 5, for example, would leave
  // 0x0020.
  VuldoQuestRngV01 rng(0x12345678);
  const auto full = Offers::SelectOriginal(rng, 0xFFFF, [](std::int32_t) { return true; });
  ASSERT_TRUE(full.TextOrderIndex.has_value());
  EXPECT_EQ(full.HistoryResets, 1);
  EXPECT_EQ(full.HistoryMask, 1u << *full.TextOrderIndex);
  EXPECT_EQ(rng.ConsumptionCount, 51u);

  // Here the history is empty and the predicate refuses each artifact. Such refusals clear nothing
  // and earn no extra try, so the count stops at 50 with no choice made.
  VuldoQuestRngV01 refusing(7);
  const auto none = Offers::SelectOriginal(refusing, 0, [](std::int32_t) { return false; });
  EXPECT_FALSE(none.TextOrderIndex.has_value());
  EXPECT_EQ(none.HistoryMask, 0u);
  EXPECT_EQ(refusing.ConsumptionCount, 50u);
}

TEST(ArtifactSelection, HistoryWithoutAStoredMaskMarksAcquiredAndOfferedArtifacts) {
  VuldoQuestRegistryV01 registry = test::LoadFixtureQuestRegistry();
  ASSERT_GE(registry.ArtifactQuests.size(), 3u);
  const auto& acquired = registry.ArtifactQuests[0];
  const auto& declined = registry.ArtifactQuests[2];
  VuldoQuestRuntimeStateV01 state;
  // The history is rebuilt from two places, the acquired ids and the quest instances. A declined
  // quest counts as well, because its artifact was offered.
  state.AcquiredUniqueArtifactIds.insert(acquired.ArtifactStableId);
  VuldoQuestInstanceRuntimeStateV01 quest;
  quest.QuestInstanceId = "VULDO-GENERATED-ARTIFACT-0001";
  quest.Family = VuldoQuestFamilyV01::Artifact;
  quest.Lifecycle = VuldoQuestLifecycleV01::Declined;
  quest.DefinitionId = declined.QuestId;
  state.QuestInstances.insert({quest.QuestInstanceId, quest});
  EXPECT_EQ(Rules::ArtifactSelectionHistory(registry, state),
            (1u << acquired.TextOrderIndex) | (1u << declined.TextOrderIndex));

  // A stored mask is returned as it is, without adding the artifacts marked above.
  state.ArtifactQuestSelectionHistoryMask = 0x0100;
  EXPECT_EQ(Rules::ArtifactSelectionHistory(registry, state), 0x0100);

  // A text order index past the sixteen bits of the mask overflows it.
  state.ArtifactQuestSelectionHistoryMask.reset();
  // The mask was reset first because a stored one would be returned before any index is looked at.
  // Index 16 needs 1 << 16 = 65536, one more than 0xFFFF.
  registry.ArtifactQuests[2].TextOrderIndex = 16;
  EXPECT_VULDO_ERROR(Rules::ArtifactSelectionHistory(registry, state), ErrorKind::Overflow,
                     "ARTIFACT_SELECTION_HISTORY_OVERFLOW");
}

TEST(ArtifactSelection, ArtifactsAbove136SuitEveryClass) {
  const auto registry = test::LoadFixtureQuestRegistry();
  const auto eligible = Offers::OriginalClassEligibleArtifacts(registry, testing::TestRuleRegistry(), 0);
  for (const auto& artifact : registry.ArtifactQuests) {
    // Nothing is asserted for ids up to 136, where the class may matter. The call uses class 0,
    // and class 99 must throw.
    if (artifact.ArtifactId <= 136) continue;
    EXPECT_TRUE(eligible.contains(artifact.ArtifactStableId)) << artifact.ArtifactId;
  }
  EXPECT_THROW(Offers::OriginalClassEligibleArtifacts(registry, testing::TestRuleRegistry(), 99), Error);
}

TEST(LocalDungeonDraw, SkipsReservedDungeonsAndRefusesBadIndices) {
  // Reserves every dungeon number from 2 to 15 except 9, so 9 is the only answer, and more than
  // one draw is needed to reach it.
  std::vector<std::int32_t> thirteen;
  for (int i = 2; i <= 15; ++i)
    if (i != 9) thirteen.push_back(i);
  VuldoQuestRngV01 rng(1);
  EXPECT_EQ(VuldoQuestLocalDungeonAllocationV01::Select(rng, thirteen), 9);
  EXPECT_GT(rng.ConsumptionCount, 1u);

  VuldoQuestRngV01 first(1);
  // Now all fourteen are reserved and none can be avoided, so a reserved number comes back: 109 %
  // 14 = 11, plus 2 gives 13.
  const std::int32_t expected = 109 % 14 + 2;
  thirteen.push_back(9);
  EXPECT_EQ(VuldoQuestLocalDungeonAllocationV01::Select(first, thirteen), expected);
  // These numbers lie just outside 2 to 15, apart from 0. They are refused before the first draw,
  // so a bad list cannot shift the generator.
  for (const std::int32_t bad : {0, 1, 16}) {
    VuldoQuestRngV01 untouched(1);
    EXPECT_THROW(VuldoQuestLocalDungeonAllocationV01::Select(untouched, {bad}), Error);
    EXPECT_EQ(untouched.ConsumptionCount, 0u);
  }
}

TEST(DungeonNames, AreCutTo19CharactersAndReplaceOnlyWholeWords) {
  const auto chunks = NameChunks();
  const std::string name = VuldoQuestDungeonNameRuntimeV01::GenerateName(0xDEADBEEF, chunks);
  EXPECT_LE(name.size(), 19u);
  // One seed is turned into two by rotating it four bits each way: 0xEADBEEFD to the left and
  // 0xFDEADBEE to the right.
  EXPECT_EQ(name, VuldoQuestDungeonNameRuntimeV01::GenerateFromSeeds(std::rotl(0xDEADBEEFu, 4),
                                                                     std::rotr(0xDEADBEEFu, 4), chunks));
  EXPECT_THROW(VuldoQuestDungeonNameRuntimeV01::GenerateName(1, std::vector<std::vector<std::string>>(49)),
               Error);
  // The comma ends the first match, while in "Dungeon 40" the old name is only the start of a
  // longer number and must stay.
  EXPECT_EQ(
      VuldoQuestDungeonNameRuntimeV01::ReplaceNumberedName("Dungeon 4, not Dungeon 40.", "Dungeon 4", "Hole"),
      "Hole, not Dungeon 40.");
  EXPECT_THROW(VuldoQuestDungeonNameRuntimeV01::GenerateLocalProposal(3, 0, 0, 1, 1, 720, 0, 0, 0, chunks),
               Error);
}

TEST(DungeonNames, BindNamesEveryDungeonAndRewritesPlaceholdersInQuestTexts) {
  // Works on a copy, because Bind writes display names into the world and the shared one serves
  // other tests.
  auto world = testing::TestWorldLocations();
  const auto chunks = NameChunks();
  const std::string target = testing::TestLocationId(1, 36);
  // This dungeon already has a stored name, which Bind must keep instead of generating another.
  const std::string kept = testing::TestLocationId(2, 40);
  VuldoQuestRuntimeStateV01 state;
  VuldoQuestInstanceRuntimeStateV01 palace;
  palace.QuestInstanceId = "P";
  palace.Family = VuldoQuestFamilyV01::Palace;
  palace.SourceCandidatePoolIndex = 7;
  palace.DestinationLocationId = target;
  palace.DialogueContext->PlayerFullName = "Aldra Venn";
  palace.DialogueContext->Values = {{"%tan", "Dungeon 36"}};
  state.QuestInstances.insert({"P", palace});
  state.OriginalLocalDungeonNames.insert({kept, "Hole of Old"});
  VuldoJournalStateV01 journal;
  // The first entry refers to quest P and the second to an X that has no quest, so only the first
  // may change although both mention Dungeon 36.
  journal.Entries.push_back(
      {"VULDO-JOURNAL-P", VuldoJournalStatusV01::Active, "Go to Dungeon 36, not Dungeon 360.", 0, {"P"}});
  journal.Entries.push_back(
      {"VULDO-JOURNAL-X", VuldoJournalStatusV01::Active, "Dungeon 36 elsewhere.", 0, {"X"}});

  VuldoQuestDungeonNameRuntimeV01::Bind(world, state, journal, chunks, nullptr);
  const auto& location = world.Require(target);
  // A dungeon without a stored name gets one from its own location seed, so it can be computed
  // here independently of Bind.
  const std::string name = VuldoQuestDungeonNameRuntimeV01::GenerateName(location.SourceSeed(), chunks);
  EXPECT_EQ(location.QuestDisplayName, name);
  EXPECT_EQ(world.Require(kept).QuestDisplayName, "Hole of Old");
  EXPECT_EQ(state.QuestInstances.at("P").DialogueContext->Values.at("%tan"), name);
  EXPECT_EQ(journal.Entries[0].Text, "Go to " + name + ", not Dungeon 360.");
  EXPECT_EQ(journal.Entries[1].Text, "Dungeon 36 elsewhere.");
  EXPECT_EQ(state.OriginalLocalDungeonNames.at(target), name);
  std::size_t named = 0;
  for (const auto& place : world.Locations) {
    if (!VuldoQuestDungeonNameRuntimeV01::IsProcedural(place)) continue;
    EXPECT_FALSE(place.QuestDisplayName.empty());
    ++named;
  }
  // Nine provinces with fourteen dungeons each make 126, so Bind has to name all of them and not
  // just those used by quests.
  EXPECT_EQ(named, 9u * 14u);  // slots 34 to 47 of every province
}

}  // namespace
}  // namespace vuldo
