// Quests carried in from a classic save, and the load repair of artifact deadlines.
#include "quests/rules/restores.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "quests/rules/rule_steps.h"
#include "support/quests/quest_registry_fixture.h"

namespace vuldo {
namespace {

namespace Rules = VuldoQuestRuntimeV01;
using enum VuldoQuestLifecycleV01;

// An artifact offer where only the id and the deadline vary, so a difference in outcome comes from
// those or from the arguments of the restore call.
VuldoGeneratedQuestOfferV01 ArtifactOffer(const std::string& id, std::int64_t deadline) {
  VuldoGeneratedQuestOfferV01 offer;
  offer.QuestInstanceId = id;
  offer.DefinitionId = test::FixtureArtifactQuestId(2);
  offer.Family = VuldoQuestFamilyV01::Artifact;
  offer.ArtifactMapItemId = "MAP-2";
  offer.DeadlineWorldMinutes = deadline;
  offer.DialogueContext->PlayerFullName = "Aldra Venn";
  return offer;
}

class Restores : public ::testing::Test {
 protected:
  // Bundles the fixture's quests and journal with the current time, 10000 world minutes. Restores
  // made through it show up in quests_ and journal_, and the deadlines in these tests are chosen
  // around that number.
  Rules::VuldoQuestRestoreTargetV01 Game() { return {quests_, journal_, 10000}; }

  VuldoQuestRegistryV01 registry_ = test::LoadFixtureQuestRegistry();
  VuldoQuestRuntimeStateV01 quests_;
  VuldoJournalStateV01 journal_;
};

TEST_F(Restores, AnArtifactQuestComesInOnceInTheLifecycleItsFlagsGive) {
  VuldoWorldLocationDefinitionV02 first;
  first.LocationId = "VULDO-LOCATION-P01-S35";
  first.DestinationMapId = "MAP-P01-S35";
  first.SourceSlot = 35;
  // Keeps the location, dungeon name and journal text the same for every call, so that the
  // deadline, the two flags and the hash decide the result.
  const auto restore = [&](const std::string& id, std::int64_t deadline, bool paid, bool repeated,
                           const std::string& hash) {
    Rules::RestoreOriginalArtifactQuest(registry_, Game(), ArtifactOffer(id, deadline), &first, nullptr, paid,
                                        false, repeated, hash, 500, "Find the map.",
                                        {{first.LocationId, "Crypt of Ka"}});
  };
  // The deadline 9000 lies before 10000, so the quest arrives already expired. Its location is
  // still revealed and its dungeon name recorded.
  restore("A", 9000, false, false, std::string(64, 'a'));
  EXPECT_EQ(quests_.QuestInstances.at("A").Lifecycle, Expired);
  EXPECT_TRUE(quests_.RevealedLocationIds.contains(first.LocationId));
  EXPECT_EQ(quests_.OriginalLocalDungeonNames.at(first.LocationId), "Crypt of Ka");
  // The same id with the same hash is accepted quietly, which lets an import be repeated. With
  // another hash, the same id is a conflict.
  restore("A", 9000, false, false, std::string(64, 'a'));
  // A try block is used because EXPECT_THROW would not look at the message. ADD_FAILURE catches
  // the case where nothing is thrown.
  try {
    restore("A", 9000, false, false, std::string(64, 'b'));
    ADD_FAILURE();
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "DOS_ARTIFACT_NATIVE_IDENTITY_CONFLICT");
  }
  // The repeated flag outweighs the deadline: 20000 is still ahead, yet the quest comes in
  // declined.
  restore("B", 20000, false, true, std::string(64, 'c'));
  EXPECT_EQ(quests_.QuestInstances.at("B").Lifecycle, Declined);
  EXPECT_THROW(restore("C", 20000, true, false, std::string(64, 'd')), Error);
  // None of these restores, expired or declined, may leave a journal entry.
  EXPECT_TRUE(journal_.Entries.empty());
}

TEST_F(Restores, AnArtifactQuestThatExpiredUnderTheOldPolicyIsResumed) {
  auto quest = Rules::CreateGeneratedQuestInstance(ArtifactOffer("A", 3000), Expired);
  quests_.QuestInstances.insert({"A", quest});
  // The entry is tied to the quest by the "A" in its id list, and reconciling has to turn it back
  // to Active together with the quest.
  journal_.Entries.push_back({"VULDO-JOURNAL-A", VuldoJournalStatusV01::Failed, "Lost.", 2000, {"A"}});
  // Version 0 marks a state from before the present policy. The repair removes the deadline, so
  // the quest cannot expire by it again, and raises the version to 1.
  quests_.ArtifactInformantDeadlinePolicyVersion = 0;
  Rules::ReconcileArtifactInformantDeadlinesAfterLoad(quests_, journal_);
  EXPECT_EQ(quests_.QuestInstances.at("A").Lifecycle, Active);
  EXPECT_FALSE(quests_.QuestInstances.at("A").DeadlineWorldMinutes.has_value());
  EXPECT_EQ(journal_.Entries[0].Status, VuldoJournalStatusV01::Active);
  EXPECT_EQ(quests_.ArtifactInformantDeadlinePolicyVersion, 1);

  // A version above the known one is refused, not treated as already repaired.
  quests_.ArtifactInformantDeadlinePolicyVersion = 2;
  EXPECT_THROW(Rules::ReconcileArtifactInformantDeadlinesAfterLoad(quests_, journal_), Error);
}

TEST_F(Restores, ACityQuestPastItsDeadlineComesInExpiredWithAFailedEntry) {
  VuldoGeneratedQuestOfferV01 offer;
  offer.QuestInstanceId = "T";
  offer.Family = VuldoQuestFamilyV01::TavernWork;
  offer.DestinationLocationId = "VULDO-LOCATION-P02-S05";
  // The two deadlines sit on either side of the limit. With the clock at 10000, 9999 has passed,
  // while a deadline equal to the current minute still counts as open.
  const struct {
    std::int64_t Deadline;
    VuldoQuestLifecycleV01 Lifecycle;
    VuldoJournalStatusV01 Status;
  } cases[] = {{9999, Expired, VuldoJournalStatusV01::Failed},
               {10000, Active, VuldoJournalStatusV01::Active}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Deadline);
    // Both cases restore the id "T", so quests and journal are emptied first; otherwise the second
    // would meet the quest and entry of the first.
    quests_ = {};
    journal_ = {};
    offer.DeadlineWorldMinutes = c.Deadline;
    Rules::RestoreOriginalCityQuest(registry_, Game(), offer, 1, false, std::string(64, 'e'), 100,
                                    "Deliver it.");
    EXPECT_EQ(quests_.QuestInstances.at("T").Lifecycle, c.Lifecycle);
    // The objective phase is the same in both cases: expiry shows in the lifecycle and the journal
    // only.
    EXPECT_EQ(quests_.QuestInstances.at("T").ObjectivePhase,
              VuldoGeneratedQuestObjectivePhaseV01::TargetPending);
    ASSERT_EQ(journal_.Entries.size(), 1u);
    EXPECT_EQ(journal_.Entries[0].Status, c.Status);
  }
}

}  // namespace
}  // namespace vuldo
