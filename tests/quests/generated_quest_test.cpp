// Palace and tavern work through the quest rules: offers of every family, a delivery paid once, an ignored
// quest that expires, and refused events that change nothing.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>
#include <string>

#include "base/error.h"
#include "quests/generated/generated_quest_generator.h"
#include "quests/rules/quest_runtime.h"
#include "quests/rules/rule_steps.h"
#include "rules/rpg/registry.h"
#include "support/quests/quest_registry_fixture.h"
#include "support/rules/rule_registry_builder.h"
#include "support/world/test_world.h"

namespace vuldo {
namespace {

namespace Rules = VuldoQuestRuntimeV01;
namespace Generator = VuldoGeneratedQuestOfferGeneratorV01;
using Kind = VuldoQuestEventKindV01;
using Family = VuldoQuestFamilyV01;

// The requests in this file place their giver at province 2, slot 4. Map and role ids such as
// PALACE-2-4 and PATRON-2-4 spell the same pair by hand, so changing either constant means
// changing those strings too.
constexpr int Province = 2;
constexpr int Slot = 4;

// Pool, slot and row all go into the target map id, so no two candidates with different indexes
// share a target: pool 2, slot 5, row 21 gives TARGET-2-5-2-21.
VuldoGeneratedQuestCandidateV01 Candidate(int pool, int slot, int row) {
  VuldoGeneratedQuestCandidateV01 c;
  c.DestinationLocationId = testing::TestLocationId(Province, slot);
  c.DestinationMapId = fmt::format("PLACE-{}-{}", Province, slot);
  c.TargetMapId = fmt::format("TARGET-{}-{}-{}-{}", Province, slot, pool, row);
  c.TargetSpeakerName = fmt::format("Keeper {}", row);
  c.SourcePoolIndex = pool;
  c.SourceProvinceIndex = Province;
  c.SourceDestinationSlot = slot;
  c.SourceTargetRowIndex = row;
  c.RouteDays = 2;
  // A pool 7 candidate is reached through an actor and has no building id. In the other pools the
  // target map id doubles as the building instance id.
  if (pool == 7) {
    c.TargetActorId = fmt::format("ACTOR-{}", slot);
    c.TargetActorEntityId = 5;
  } else {
    c.TargetBuildingInstanceId = c.TargetMapId;
  }
  return c;
}

// Both words of a chunk carry its index, so chunk 3 holds Ba3 and Ro3 and a generated name shows
// which chunks it was built from. None contains a percent sign, which would upset the checks for
// unresolved tokens.
std::vector<std::vector<std::string>> NameChunks() {
  std::vector<std::vector<std::string>> chunks(58);
  for (std::size_t i = 0; i < chunks.size(); ++i)
    chunks[i] = {fmt::format("Ba{}", i), fmt::format("Ro{}", i)};
  return chunks;
}

// Drives the rules with events against one registry, quest state and journal. Tests steer it
// through minutes_ and level_, which are read each time an event or request is built, so a change
// applies from the next call on.
class GeneratedQuest : public ::testing::Test {
 protected:
  VuldoQuestTransactionResultV01 Send(Kind kind, const std::function<void(VuldoQuestEventV01&)>& fill = {}) {
    VuldoQuestEventV01 event;
    event.Kind = kind;
    event.EventId = DefaultQuestEventId(kind);
    // The id is derived from how many transactions are complete, so an event sent after a commit
    // gets a new id and is judged by its own rules instead of being taken for a replay.
    event.TransactionId = DefaultQuestTransactionId(state_.CompletedTransactionIds.size(), kind);
    event.WorldMinutes = minutes_;
    event.DisplayLevel = level_;
    // Runs last, so a test can override any of the defaults set above.
    if (fill) fill(event);
    return Rules::Handle(registry_, state_, journal_, event);
  }

  // Builds a request that palace and tavern work can both use; only the giver's map and role
  // depend on the family. QuestRngState is left unset: Offer puts the seed in the quest state,
  // while tests that call the generator directly set it on the request themselves.
  VuldoGeneratedQuestGenerationRequestV01 Request(Family family, const std::string& id) {
    VuldoGeneratedQuestGenerationRequestV01 r;
    r.QuestInstanceId = id;
    r.Family = family;
    r.WorldMinutes = minutes_;
    r.DisplayLevel = level_;
    r.OriginLocationId = testing::TestLocationId(Province, Slot);
    r.OriginMapId = family == Family::Palace ? "PALACE-2-4" : "INN-2-4";
    r.OriginProvinceIndex = Province;
    r.OriginSourceSlot = Slot;
    r.GiverRoleId = family == Family::Palace ? "RULER-2-4" : "PATRON-2-4";
    r.SpeakerName = "Giver";
    r.PlayerClassCode = 3;
    r.DialogueContext.PlayerFullName = "Aldra Venn";
    // 32 slots × 5 pools × 2 rows make 320 building candidates. The row index includes the pool,
    // so pool 3 has rows 30 and 31 and a row number belongs to one pool only.
    for (int slot = 0; slot < 32; ++slot)
      for (const int pool : {0, 1, 2, 3, 6})
        for (int row = 0; row < 2; ++row)
          r.EligibleCandidates.push_back(Candidate(pool, slot, pool * 10 + row));
    // Actor candidates live in slots 34 to 47, apart from the building slots 0 to 31. The classic
    // palace test expects its local dungeon in this range.
    for (int slot = 34; slot <= 47; ++slot) r.EligibleCandidates.push_back(Candidate(7, slot, 100 + slot));
    r.LocalRescueInitialRouteDays = 3;
    r.OriginalOriginNameSeed = 777;
    r.OriginalNameChunks = NameChunks();
    for (int i = 0; i < 18; ++i) r.OriginalClassNames.push_back(fmt::format("Class{}", i));
    r.OriginalCreatureSpeciesName = [](std::int32_t entity) { return fmt::format("beast {}", entity); };
    return r;
  }

  // Offers work at the giver from the quest generator state given.
  VuldoQuestTransactionResultV01 Offer(Family family, std::uint32_t rng_state, const std::string& id) {
    // Overwrites whatever state earlier offers left behind, so the result depends on the seed
    // passed and not on the order of calls.
    state_.QuestRngState = rng_state;
    return Send(Kind::PlayerInteractedWithGeneratedQuestGiver,
                [&](auto& e) { e.GeneratedQuestRequest = Request(family, id); });
  }

  VuldoQuestTransactionResultV01 Choose(const std::string& id, VuldoQuestDialogueChoiceV01 choice) {
    return Send(Kind::QuestDialogueChoice, [&](auto& e) {
      e.QuestId = id;
      e.DialogueChoice = choice;
    });
  }

  VuldoQuestRegistryV01 registry_ = test::LoadFixtureQuestRegistry();
  VuldoQuestRuntimeStateV01 state_;
  VuldoJournalStateV01 journal_;
  // Ten days of 1440 minutes plus 600, which is 15000: the morning of a day well after the start.
  std::int64_t minutes_ = 10 * 1440 + 600;
  // High enough for palace work. Tests set it to 1 to reach the branches where a ruler has nothing
  // to give.
  std::int32_t level_ = 5;
};

// Walks through seeds until each quest definition of the family has turned up, six for the palace
// and three for the tavern, and checks every offer met on the way.
TEST_F(GeneratedQuest, EveryActiveFamilyGivesAnOfferWhoseTextsAllResolve) {
  for (const Family family : {Family::Palace, Family::TavernWork}) {
    std::set<std::string> seen;
    // The loop may also end because the seeds run out, so the count is checked again after it.
    for (std::uint32_t seed = 1; seed < 400 && seen.size() < (family == Family::Palace ? 6u : 3u); ++seed) {
      SCOPED_TRACE(seed);
      // Each seed needs a clean state: a giver who still has an open offer reopens that one
      // instead of making a new one, and the commit code below would differ.
      state_ = {};
      journal_ = {};
      const std::string id = fmt::format("Q-{}-{}", EnumName(family), seed);
      const auto offer = Offer(family, seed, id);
      ASSERT_EQ(offer.Code, "GENERATED_QUEST_NATURAL_PRODUCT_OFFER_COMMITTED");
      const auto& quest = state_.QuestInstances.at(id);
      seen.insert(quest.DefinitionId);
      ASSERT_EQ(offer.DialogueRequests.size(), 1u);
      // Text tokens start with a percent sign, as %tan does, so one left in the text is a token
      // that was never filled in.
      EXPECT_EQ(offer.DialogueRequests[0].Text.find('%'), std::string::npos)
          << offer.DialogueRequests[0].Text;
      EXPECT_GT(quest.RewardGold, 0);
      // The generator state after the draws is kept both in the quest and in the running state. If
      // they differed, the next offer would not continue from where this one stopped.
      EXPECT_EQ(state_.QuestRngState, quest.QuestRngState);
      const auto accepted = Choose(id, VuldoQuestDialogueChoiceV01::Accept);
      ASSERT_EQ(accepted.Code, "QUEST_ACCEPTED");
      EXPECT_EQ(journal_.Entries.back().Text.find('%'), std::string::npos);
      state_.ValidatePersistenceShape();
    }
    EXPECT_EQ(seen.size(), family == Family::Palace ? 6u : 3u) << EnumName(family);
  }
}

// Takes one delivery from offer to payment, then lets a second quest run out in the same state and
// journal.
TEST_F(GeneratedQuest, ADeliveryPaysOnceAnIgnoredQuestExpiresAndARefusalChangesNothing) {
  // The first tavern delivery among the early generator states.
  std::string delivery;
  for (std::uint32_t seed = 1; delivery.empty() && seed < 200; ++seed) {
    const auto request = Request(Family::TavernWork, "D");
    // Tries the seed on a copy of the request first. PrepareFactory is not given the quest state,
    // so skipped seeds leave no offer behind that would block the real one.
    auto probe = request;
    probe.QuestRngState = seed;
    // Source type 0 is the delivery among the tavern quests. The offer below uses the same seed
    // and inputs, so it comes out as the type just seen.
    if (Generator::PrepareFactory(registry_, probe).SourceTypeIndex != 0) continue;
    ASSERT_EQ(Offer(Family::TavernWork, seed, "DELIVERY").Code,
              "GENERATED_QUEST_NATURAL_PRODUCT_OFFER_COMMITTED");
    delivery = "DELIVERY";
  }
  ASSERT_FALSE(delivery.empty());
  ASSERT_EQ(Choose(delivery, VuldoQuestDialogueChoiceV01::Accept).Code, "QUEST_ACCEPTED");
  // A copy, not a reference: the reward and the target are compared after later events have
  // changed the stored quest.
  const auto quest = state_.QuestInstances.at(delivery);

  // A turn-in at the giver is refused and changes nothing.
  const auto before = state_;
  const auto journal_before = journal_;
  EXPECT_EQ(Send(Kind::GeneratedQuestTurnedIn, [&](auto& e) { e.QuestId = delivery; }).Code,
            "GENERATED_QUEST_TURNIN_PRECONDITION_FAILED");
  // Reporting the objective directly is refused as well. A delivery moves on only through the
  // visit to its contact further down.
  EXPECT_EQ(Send(Kind::GeneratedQuestObjectiveCompleted, [&](auto& e) { e.QuestId = delivery; }).Code,
            "GENERATED_QUEST_OBJECTIVE_REQUIRES_SEMANTIC_PRODUCT_EVENT");
  EXPECT_EQ(state_, before);
  EXPECT_EQ(journal_, journal_before);

  // Names no quest. The rules have the contact role, the destination and the target map to find
  // the delivery by, so all three must match what the quest stored.
  const auto contact = [&](auto& e) {
    e.RoleId = std::string(Rules::GeneratedQuestContactRoleId);
    e.LocationId = quest.DestinationLocationId;
    e.MapId = quest.TargetMapId;
  };
  // One visit both fulfils the delivery and pays for it, with no separate turn-in.
  const auto paid = Send(Kind::PlayerInteractedWithRole, contact);
  ASSERT_EQ(paid.Code, "GENERATED_QUEST_REWARD_COMMITTED");
  EXPECT_EQ(paid.GoldDelta, quest.RewardGold);
  EXPECT_EQ(paid.ExperienceDelta, 250u);  // 50 × level 5
  EXPECT_EQ(state_.QuestInstances.at(delivery).Lifecycle, VuldoQuestLifecycleV01::Completed);
  EXPECT_EQ(journal_.Entries.back().Status, VuldoJournalStatusV01::Completed);
  // The same visit under a new transaction id, so what stops a second payment is the completed
  // quest and not the replay check.
  const auto again = Send(Kind::PlayerInteractedWithRole, contact);
  EXPECT_FALSE(again.Committed);
  EXPECT_EQ(again.GoldDelta, 0);
  EXPECT_EQ(Send(Kind::GeneratedQuestTurnedIn, [&](auto& e) { e.QuestId = delivery; }).Code,
            "GENERATED_QUEST_TURNIN_PRECONDITION_FAILED");

  // Another tavern quest, accepted and left until the day after its deadline.
  std::string ignored;
  // Committed alone doesn't prove that work was offered, since a ruler without work also commits.
  // The QUEST_ACCEPTED check below settles it.
  for (std::uint32_t seed = 500; ignored.empty() && seed < 700; ++seed)
    if (Offer(Family::TavernWork, seed, "IGNORED").Committed) ignored = "IGNORED";
  ASSERT_FALSE(ignored.empty());
  ASSERT_EQ(Choose(ignored, VuldoQuestDialogueChoiceV01::Accept).Code, "QUEST_ACCEPTED");
  const std::int64_t deadline = *state_.QuestInstances.at(ignored).DeadlineWorldMinutes;
  // Tavern deadlines include their last minute: at the deadline nothing changes, and one minute
  // later the quest expires.
  minutes_ = deadline;
  EXPECT_EQ(Send(Kind::WorldTimeAdvanced).Code, "NO_QUEST_DEADLINE_CHANGE");
  minutes_ = deadline + 1;
  const auto expired = Send(Kind::WorldTimeAdvanced);
  ASSERT_EQ(expired.Code, "QUEST_DEADLINES_UPDATED");
  EXPECT_EQ(state_.QuestInstances.at(ignored).Lifecycle, VuldoQuestLifecycleV01::Expired);
  EXPECT_EQ(journal_.Entries.back().StableId, "VULDO-JOURNAL-" + ignored);
  EXPECT_EQ(journal_.Entries.back().Status, VuldoJournalStatusV01::Failed);
  // A single failure text, although the completed delivery is still stored in the same state.
  ASSERT_EQ(expired.TextRequests.size(), 1u);
  EXPECT_EQ(expired.TextRequests[0].EventId, "VULDO-TEXT-GENERATED-FAILURE-" + ignored);
}

// The tavern giver and the ruler have different roles and maps, so the open offer W doesn't get in
// the way of the palace request at the end.
TEST_F(GeneratedQuest, AGiverReopensADeclinedOfferAndARulerWithoutWorkSaysSo) {
  const auto first = Offer(Family::TavernWork, 7, "W");
  ASSERT_EQ(first.Code, "GENERATED_QUEST_NATURAL_PRODUCT_OFFER_COMMITTED");
  EXPECT_EQ(Choose("W", VuldoQuestDialogueChoiceV01::Decline).Code,
            "QUEST_DECLINED_REOFFERABLE_WITH_FROZEN_CONTEXT");
  // The new seed and the new id are both ignored: the giver returns to W with the same text, and
  // no W2 is stored.
  const auto again = Offer(Family::TavernWork, 99, "W2");
  ASSERT_EQ(again.Code, "GENERATED_QUEST_EXISTING_OFFER_REOPENED_WITH_FROZEN_CONTEXT");
  EXPECT_EQ(again.QuestId, "W");
  EXPECT_EQ(again.DialogueRequests.at(0).Text, first.DialogueRequests.at(0).Text);
  EXPECT_FALSE(state_.QuestInstances.contains("W2"));

  // At level 1 the ruler has nothing to offer. That answer is still a committed event with its own
  // dialogue, not a refusal.
  level_ = 1;
  const auto none = Offer(Family::Palace, 7, "R");
  EXPECT_EQ(none.Code, "GENERATED_QUEST_SOURCE_NO_OFFER_PRESENTED");
  EXPECT_TRUE(none.Committed);
  EXPECT_EQ(none.DialogueRequests.at(0).SourceSectionId, "VULDO-PALACE-TYPE-0-NONE");
}

// A refresh is a dialogue in steps: the rules name one template they lack, the caller builds it
// and sends the refresh again. Two inns need two templates, so the third send is the one that
// stocks them.
TEST_F(GeneratedQuest, AStockRefreshAsksForEachTemplateInTurn) {
  VuldoGeneratedQuestStockRefreshRequestV01 refresh;
  refresh.OriginLocationId = testing::TestLocationId(Province, Slot);
  refresh.RoyalMapId = "PALACE-2-4";
  refresh.OriginProvinceIndex = Province;
  refresh.OriginSourceSlot = Slot;
  refresh.FactorySeed = 99;
  refresh.Inns = {{"INN-2-4", 0x0101}, {"INN-2-4-B", 0x0202}};
  level_ = 1;  // no palace refresh below level 2
  // Captures refresh by reference, so a template inserted in one pass is part of the event sent in
  // the next.
  const auto send = [&] {
    return Send(Kind::GeneratedQuestStockRefresh, [&](auto& e) {
      e.LocationId = refresh.OriginLocationId;
      e.GeneratedStockRequest = refresh;
    });
  };
  for (int pass = 0; pass < 2; ++pass) {
    const auto needs = send();
    ASSERT_EQ(needs.Code, "GENERATED_QUEST_STOCK_SOURCE_REQUIRED");
    const auto& source = *needs.RequiredGeneratedStockSource;
    // Instance ids count up from 1 as sixteen hexadecimal digits, so pass 0 expects one ending in
    // 0001 and pass 1 one ending in 0002.
    EXPECT_EQ(source.QuestInstanceId, fmt::format("VULDO-GENERATED-STOCK-{:016X}-TavernWork", pass + 1));
    auto request = Request(Family::TavernWork, source.QuestInstanceId);
    // Request assumes INN-2-4 for tavern work. The second template is for INN-2-4-B, so the map
    // asked for has to replace it.
    request.OriginMapId = source.OriginMapId;
    refresh.Templates.insert({source.QuestInstanceId, request});
  }
  const auto done = send();
  ASSERT_EQ(done.Code, "GENERATED_QUEST_ARRIVAL_STOCK_REFRESHED");
  EXPECT_EQ(state_.GeneratedQuestStock.size(), 2u);
  // Sending the identical refresh once more finds the stock already in place.
  EXPECT_EQ(send().Code, "GENERATED_QUEST_STOCK_PHASE_UNCHANGED");
  state_.ValidatePersistenceShape();
}

TEST_F(GeneratedQuest, AnAcceptedClassicPalaceQuestIsBuiltAgainWithoutADraw) {
  // A capture quest in a local dungeon, as a classic save's palace record gives it.
  std::optional<VuldoGeneratedQuestFactoryV01> factory;
  // Tries seeds until the generator prepares source type 4, the capture quest. The factory then
  // stands in for one read from a save.
  for (std::uint32_t seed = 1; !factory && seed < 400; ++seed) {
    auto request = Request(Family::Palace, "VULDO-DOS-PALACE-STOCK-0001");
    request.QuestRngState = seed;
    auto prepared = Generator::PrepareFactory(registry_, request);
    if (prepared.SourceTypeIndex == 4) factory = prepared;
  }
  ASSERT_TRUE(factory.has_value());
  // Sixty-four characters, the length of a SHA-256 in hexadecimal. With both draw counts at zero,
  // the factory looks like one that was read and not drawn.
  factory->OriginalDosRecordSha256 = std::string(64, 'A');
  factory->SelectorRngConsumptionCount = 0;
  factory->ConstructorRngConsumptionCount = 0;
  // Carries no seed, so the generator states compared below have to come from the factory.
  const auto request = Request(Family::Palace, "VULDO-DOS-PALACE-STOCK-0001");
  const auto offer =
      Generator::RestoreCommittedPalaceFactory(registry_, request, *factory, 5, std::string("Crypt of Old"));
  EXPECT_EQ(offer.OfferEntryOrdinal, 0);
  EXPECT_EQ(offer.QuestRngConsumptionCount, 0u);
  EXPECT_EQ(offer.QuestRngPrestate, factory->QuestRngState);
  EXPECT_EQ(offer.QuestRngState, factory->QuestRngState);
  // The argument 5 becomes slot 37, which fits an offset of 32. The refused 16 would then be slot
  // 48, one past the last local slot of the candidates.
  EXPECT_EQ(offer.SourceDestinationSlot, 37);
  EXPECT_EQ(offer.DialogueContext->Values.at("%tan"), "Crypt of Old");
  EXPECT_EQ(offer.DeadlineWorldMinutes, factory->DeadlineWorldMinutes);
  // Caught by hand because the error's text matters, not just its type. ADD_FAILURE covers the
  // case where nothing is thrown.
  try {
    Generator::RestoreCommittedPalaceFactory(registry_, request, *factory, 16, std::string("Crypt of Old"));
    ADD_FAILURE();
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "DOS_PALACE_ACCEPTED_LOCAL_SOURCE_REQUIRED");
  }
}

TEST(GeneratedQuestRules, DeadlinesPassByFamilyAndARescueGetsADaysGrace) {
  const auto registry = test::LoadFixtureQuestRegistry();
  VuldoQuestInstanceRuntimeStateV01 rescue;
  rescue.QuestInstanceId = "R";
  rescue.Family = Family::Palace;
  rescue.Lifecycle = VuldoQuestLifecycleV01::Active;
  rescue.SourceTypeIndex = 4;
  rescue.DeadlineWorldMinutes = 10000;
  // A palace rescue, source type 4, gets 1440 minutes on top of its deadline: 10000 + 1440 = 11440
  // is the first minute that counts as passed.
  EXPECT_FALSE(Rules::HasDeadlinePassed(rescue, 11439));
  EXPECT_TRUE(Rules::HasDeadlinePassed(rescue, 11440));
  EXPECT_FALSE(Rules::HasDeadlinePassed(Family::TavernWork, 10000, 10000));
  EXPECT_TRUE(Rules::HasDeadlinePassed(Family::TavernWork, 10000, 10001));
  // Without that grace a palace quest has passed at the deadline minute itself, while tavern work
  // passes one minute later. A quest with no deadline never passes.
  EXPECT_TRUE(Rules::HasDeadlinePassed(Family::Palace, 10000, 10000));
  EXPECT_FALSE(Rules::HasDeadlinePassed(Family::Palace, std::nullopt, 1 << 30));

  VuldoQuestRuntimeStateV01 state;
  state.QuestInstances.insert({"R", rescue});
  // Shares the rescue's overdue deadline but belongs to another family, so it shows that the sweep
  // leaves artifact quests active.
  auto artifact = rescue;
  artifact.QuestInstanceId = "A";
  artifact.Family = Family::Artifact;
  state.QuestInstances.insert({"A", artifact});
  VuldoJournalStateV01 journal;
  journal.Entries.push_back({"VULDO-JOURNAL-R", VuldoJournalStatusV01::Active, "Rescue.", 0, {"R"}});
  VuldoQuestTransactionResultV01 result;
  EXPECT_TRUE(Rules::ExpireGeneratedQuests(registry, state, journal, 11440, result));
  EXPECT_EQ(state.QuestInstances.at("R").Lifecycle, VuldoQuestLifecycleV01::Expired);
  // 144000 minutes are 100 days, so the giver is free again at minute 155440.
  EXPECT_EQ(state.QuestInstances.at("R").GiverRetryWorldMinutes, 11440 + 144000);
  EXPECT_EQ(state.QuestInstances.at("A").Lifecycle, VuldoQuestLifecycleV01::Active);
  EXPECT_EQ(journal.Entries[0].Status, VuldoJournalStatusV01::Failed);
  ASSERT_EQ(result.JournalMutations.size(), 1u);
  // The giver stays bound to the failed rescue until then.
  EXPECT_TRUE(Rules::IsCurrentGeneratedGiverQuest(state.QuestInstances.at("R"), 11440 + 143999));
  // The retry minute itself no longer counts as bound: 155439 still does, 155440 doesn't.
  EXPECT_FALSE(Rules::IsCurrentGeneratedGiverQuest(state.QuestInstances.at("R"), 11440 + 144000));
}

TEST(GeneratedQuestRules, TheCriminalsClassNamesAreTheRulesRegistrys) {
  const auto& rules = testing::TestRuleRegistry();
  const auto names = Generator::OriginalClassNames(rules);
  ASSERT_EQ(names.size(), 18u);
  // The list is indexed by class code, so entry 4 must be class 4 and the order may not change.
  EXPECT_EQ(names[4], rules.Class(4).OriginalName);
  EXPECT_FALSE(names[17].empty());
}

TEST(GeneratedQuestRules, ExperienceAndTargetsFollowTheClassicTables) {
  // Palace work gives 500 per level and tavern work 50 per level with a floor of 200. Results wrap
  // at 65536: level 200 gives 100000 - 65536 = 34464, while level 131 gives 65500 and just fits.
  const struct {
    Family F;
    int Level;
    std::uint32_t Experience;
  } cases[] = {{Family::Palace, 1, 500},     {Family::TavernWork, 1, 200}, {Family::TavernWork, 10, 500},
               {Family::Palace, 200, 34464}, {Family::Palace, 131, 65500}, {Family::Artifact, 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Level);
    EXPECT_EQ(Rules::OriginalGeneratedQuestExperience(c.F, c.Level), c.Experience);
  }
  EXPECT_THROW(Rules::OriginalGeneratedQuestExperience(Family::Palace, 257), Error);
  // Slaying quests: level 9 meets a threshold, so odd parity moves on; level 8 meets none.
  EXPECT_EQ(Generator::SelectPalaceLevelTargetEntity(9, 0x03), 14);
  // 0x03 has two bits set, which is even, so the target stays 14; 0x01 has one, which is odd, so
  // it moves on to 15.
  EXPECT_EQ(Generator::SelectPalaceLevelTargetEntity(9, 0x01), 15);
  // One bit is set here too, but above the low byte. Only the low eight bits count for parity, and
  // with none set they are even.
  EXPECT_EQ(Generator::SelectPalaceLevelTargetEntity(9, 0x100), 14);
  EXPECT_EQ(Generator::SelectPalaceLevelTargetEntity(8, 0x01), 14);
  EXPECT_EQ(Generator::SelectPalaceLevelTargetEntity(25, 0x01), 23);
  // Marking an objective by hand: only an active quest within its deadline.
  VuldoQuestRuntimeStateV01 state;
  VuldoQuestInstanceRuntimeStateV01 quest;
  quest.QuestInstanceId = "Q";
  quest.Family = Family::TavernWork;
  quest.Lifecycle = VuldoQuestLifecycleV01::Active;
  quest.DeadlineWorldMinutes = 100;
  state.QuestInstances.insert({"Q", quest});
  VuldoQuestEventV01 event;
  event.QuestId = "Q";
  // One minute too late. The refusal leaves the quest active, so the same quest can still be
  // completed at minute 100 below.
  event.WorldMinutes = 101;
  VuldoQuestTransactionResultV01 late;
  EXPECT_EQ(Rules::CompleteGeneratedObjective(state, event, late).Code, "GENERATED_QUEST_DEADLINE_REACHED");
  event.WorldMinutes = 100;
  VuldoQuestTransactionResultV01 done;
  EXPECT_EQ(Rules::CompleteGeneratedObjective(state, event, done).Code,
            "GENERATED_QUEST_OBJECTIVE_COMMITTED");
  // The objective is already marked, so the same event at a valid time is refused. Each call gets
  // a result of its own, so no code carries over.
  VuldoQuestTransactionResultV01 again;
  EXPECT_EQ(Rules::CompleteGeneratedObjective(state, event, again).Code,
            "GENERATED_QUEST_OBJECTIVE_PRECONDITION_FAILED");
  // A city of two words and a trailing period names the giver's role without a trailing underscore.
  EXPECT_EQ(Rules::Slug("Port Anvel."), "PORT_ANVEL");
}

}  // namespace
}  // namespace vuldo
