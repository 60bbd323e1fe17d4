/*
 * Checks the rules that change a shared VuldoUniversalRuleStateV01: service payments, dialogue
 * variables, quest and campaign states, queued cinematics and map interactions. Each test starts
 * from an empty state, makes a sequence of calls on it and compares both the returned results and
 * what the state now holds, so the order of calls within a test matters. Refusals take different
 * forms: a result with a code, a plain false, or an exception for blank service and dialogue
 * identities.
 */
#include "rules/play/universal/transitions.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Kind = VuldoUniversalServiceKindV01;
namespace service = VuldoUniversalServiceRuntimeV01;

TEST(UniversalRules, APurchaseChargesOnceAndARetryReturnsTheFirstRecord) {
  VuldoUniversalRuleStateV01 engines;
  const auto first = service::Purchase(engines, "T1", "SHOP", Kind::ShopPurchase, 30, 100, 1);
  EXPECT_TRUE(first.Committed);
  EXPECT_EQ(first.GoldAfter, 70u);
  EXPECT_EQ(first.ResultCode, "COMMITTED");
  // The retry passes the 70 gold left by the first call. Charging again would give 40, but the
  // stored record comes back with its 70, and neither the history nor the count grows.
  EXPECT_EQ(service::Purchase(engines, "T1", "SHOP", Kind::ShopPurchase, 30, 70, 1), first);
  EXPECT_EQ(engines.ServiceHistory.size(), 1u);
  EXPECT_EQ(engines.ServiceTransactions.at("SHOP"), 1);

  // Another session is another transaction.
  EXPECT_EQ(service::Purchase(engines, "T1", "SHOP", Kind::ShopPurchase, 30, 70, 2).GoldAfter, 40u);
  EXPECT_EQ(engines.ServiceTransactions.at("SHOP"), 2);
}

TEST(UniversalRules, AFailedPurchaseIsRecordedAndCountsTheServiceAtZero) {
  VuldoUniversalRuleStateV01 engines;
  const auto failed = service::Purchase(engines, "T1", "TEMPLE", Kind::TempleHeal, 50, 10, 1);
  EXPECT_FALSE(failed.Committed);
  EXPECT_EQ(failed.GoldAfter, 10u);
  EXPECT_EQ(failed.ResultCode, "INSUFFICIENTGOLD");
  // The failure creates the service's entry with a count of 0; without an entry, at() would throw.
  EXPECT_EQ(engines.ServiceTransactions.at("TEMPLE"), 0);
  // With gold enough now, the same id still answers with the failed record.
  EXPECT_EQ(service::Purchase(engines, "T1", "TEMPLE", Kind::TempleHeal, 50, 500, 1), failed);
}

TEST(UniversalRules, ACreditBeyondThirtyTwoBitsLeavesNoTraceAndMayBeRetried) {
  VuldoUniversalRuleStateV01 engines;
  // 4294967290 + 10 is 4294967300, past the 32-bit maximum of 4294967295; wrapped, it would leave
  // the player with 4 gold. Unlike a purchase without enough gold, this refusal is not recorded,
  // which is what lets the same id succeed below.
  const auto refused = service::Credit(engines, "SALE", "SHOP", 10, 4294967290u, 1);
  EXPECT_FALSE(refused.Committed);
  EXPECT_EQ(refused.ResultCode, "GOLD_LIMIT_EXCEEDED");
  EXPECT_EQ(refused.GoldAfter, 4294967290u);
  EXPECT_TRUE(engines.ServiceHistory.empty());
  EXPECT_FALSE(engines.ServiceTransactions.contains("SHOP"));

  const auto credited = service::Credit(engines, "SALE", "SHOP", 10, 100, 1);
  EXPECT_TRUE(credited.Committed);
  // Credit takes no kind from its caller and records the sale kind itself.
  EXPECT_EQ(credited.Kind, Kind::InventorySale);
  EXPECT_EQ(credited.GoldAfter, 110u);
  EXPECT_EQ(engines.ServiceTransactions.at("SHOP"), 1);
}

// Empty text, a space and a tab all count as blank. The calls between them cover a blank
// transaction id, service and variable name.
TEST(UniversalRules, ServiceAndDialogueIdentitiesMustNotBeBlank) {
  VuldoUniversalRuleStateV01 engines;
  EXPECT_VULDO_ERROR(service::Purchase(engines, " ", "SHOP", Kind::Repair, 1, 1, 1), ErrorKind::Argument,
                     "SERVICE_TRANSACTION_IDENTITY_REQUIRED");
  EXPECT_VULDO_ERROR(service::Credit(engines, "T", "", 1, 1, 1), ErrorKind::Argument,
                     "SERVICE_TRANSACTION_IDENTITY_REQUIRED");
  EXPECT_VULDO_ERROR(VuldoDialogueStateRuntimeV01::Set(engines, "T", "\t", "x"), ErrorKind::Argument,
                     "DIALOGUE_TRANSACTION_IDENTITY_REQUIRED");
}

TEST(UniversalRules, ADialogueVariableReportsItsPreviousValue) {
  VuldoUniversalRuleStateV01 engines;
  EXPECT_EQ(VuldoDialogueStateRuntimeV01::Set(engines, "T", "MOOD", "KIND"),
            (VuldoDialogueTransitionV01{"T", "MOOD", "", "KIND", true}));
  // The same transaction id changes the variable a second time: dialogue has no replay as
  // purchases do. A variable never set reports an empty previous value, as above.
  EXPECT_EQ(VuldoDialogueStateRuntimeV01::Set(engines, "T", "MOOD", "ANGRY").PreviousValue, "KIND");
  EXPECT_EQ(engines.DialogueVariables.at("MOOD"), "ANGRY");
}

TEST(UniversalRules, QuestAndCampaignStatesMoveOnlyFromTheExpectedState) {
  VuldoUniversalRuleStateV01 engines;
  using Quest = VuldoQuestTransitionResultV01;
  // A quest with no entry counts as UNSTARTED, so its first move must expect that state.
  EXPECT_EQ(VuldoQuestStateRuntimeV01::Transition(engines, "Q", "UNSTARTED", "TAKEN"),
            (Quest{true, "QUEST_STATE_COMMITTED", "Q", "UNSTARTED", "TAKEN"}));
  // On a failed precondition both states in the result are the actual one, TAKEN, so the caller
  // can see where the quest stands.
  EXPECT_EQ(VuldoQuestStateRuntimeV01::Transition(engines, "Q", "UNSTARTED", "TAKEN"),
            (Quest{false, "QUEST_STATE_PRECONDITION_FAILED", "Q", "TAKEN", "TAKEN"}));
  // An absent expected state does not mean any state: the quest is TAKEN, so the move is refused.
  EXPECT_EQ(VuldoQuestStateRuntimeV01::Transition(engines, "Q", std::nullopt, "DONE").Code,
            "QUEST_STATE_PRECONDITION_FAILED");
  // Quest ids are case-sensitive, so this is a different quest that is still UNSTARTED.
  EXPECT_EQ(VuldoQuestStateRuntimeV01::Transition(engines, "q", "UNSTARTED", "TAKEN").Code,
            "QUEST_STATE_COMMITTED");
  // A blank target state is refused under the identity code, with both states empty, even though
  // the expected state is right.
  EXPECT_EQ(VuldoQuestStateRuntimeV01::Transition(engines, "Q", "TAKEN", " "),
            (Quest{false, "QUEST_IDENTITY_REQUIRED", "Q", "", ""}));

  using Campaign = VuldoCampaignTransitionResultV02;
  EXPECT_EQ(VuldoCampaignStateRuntimeV02::Transition(engines, "ACT", "UNSTARTED", "ONE"),
            (Campaign{true, "CAMPAIGN_STATE_COMMITTED", "ACT", "UNSTARTED", "ONE"}));
  EXPECT_EQ(VuldoCampaignStateRuntimeV02::Transition(engines, "ACT", "TWO", "THREE").Code,
            "CAMPAIGN_STATE_PRECONDITION_FAILED");
  EXPECT_EQ(VuldoCampaignStateRuntimeV02::Transition(engines, "", "UNSTARTED", "ONE").Code,
            "CAMPAIGN_IDENTITY_REQUIRED");
}

TEST(UniversalRules, ACinematicEventIsQueuedOncePerSessionAndTakenOnce) {
  VuldoUniversalRuleStateV01 engines;
  const VuldoCinematicQueueEntryV01 event{"FILM", "ROUTE", 1, 1, false, ""};
  EXPECT_TRUE(VuldoCinematicQueueRuntimeV01::Enqueue(engines, event));
  EXPECT_FALSE(VuldoCinematicQueueRuntimeV01::Enqueue(engines, event));
  // A blank event id is refused with false, not with an exception.
  EXPECT_FALSE(VuldoCinematicQueueRuntimeV01::Enqueue(engines, {" ", "ROUTE", 1, 1, false, ""}));

  // Taking an event marks it consumed and keeps it in the queue, so a second take finds nothing
  // while the entry still guards against duplicates.
  const auto taken = VuldoCinematicQueueRuntimeV01::TakeNext(engines, 1, 1);
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->EventId, "FILM");
  EXPECT_FALSE(VuldoCinematicQueueRuntimeV01::TakeNext(engines, 1, 1).has_value());
  // Consumed, it still blocks its session but not another.
  EXPECT_FALSE(VuldoCinematicQueueRuntimeV01::Enqueue(engines, event));
  EXPECT_TRUE(VuldoCinematicQueueRuntimeV01::Enqueue(engines, {"FILM", "ROUTE", 2, 1, false, ""}));
}

TEST(UniversalRules, TakingAnEventDropsTheUnconsumedEventsOfOtherSessionsOrCharacters) {
  VuldoUniversalRuleStateV01 engines;
  // The numbers after the route are session and character. For the take with 2 and 2, OLD has the
  // wrong session and OTHER the wrong character, so both are dropped although they were queued
  // first.
  VuldoCinematicQueueRuntimeV01::Enqueue(engines, {"OLD", "R", 1, 1, false, ""});
  VuldoCinematicQueueRuntimeV01::Enqueue(engines, {"OTHER", "R", 2, 9, false, ""});
  VuldoCinematicQueueRuntimeV01::Enqueue(engines, {"NEW", "R", 2, 2, false, ""});
  const auto taken = VuldoCinematicQueueRuntimeV01::TakeNext(engines, 2, 2);
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->EventId, "NEW");
  ASSERT_EQ(engines.CinematicEvents.size(), 1u);
  EXPECT_TRUE(engines.CinematicEvents[0].Consumed);
}

TEST(UniversalRules, AnInteractionIsBoundToItsKindAndMapGeneration) {
  VuldoUniversalRuleStateV01 engines;
  using Interaction = VuldoUniversalInteractionKindV01;
  namespace interaction = VuldoUniversalInteractionRuntimeV01;
  // The move is refused because a new interaction starts as INITIAL, not UP, yet the call still
  // creates its record.
  EXPECT_FALSE(interaction::Transition(engines, "LEVER", Interaction::Switch, 4, "UP", "DOWN"));
  ASSERT_TRUE(engines.Interactions.contains("LEVER"));
  EXPECT_EQ(engines.Interactions.at("LEVER").State, "INITIAL");

  EXPECT_TRUE(interaction::Transition(engines, "LEVER", Interaction::Switch, 4, "INITIAL", "DOWN"));
  // This call and the next expect the right state, DOWN, so they can fail only by the wrong kind
  // and the wrong generation.
  EXPECT_FALSE(interaction::Transition(engines, "LEVER", Interaction::Lock, 4, "DOWN", "UP"));
  EXPECT_FALSE(interaction::Transition(engines, "LEVER", Interaction::Switch, 5, "DOWN", "UP"));
  EXPECT_TRUE(interaction::Transition(engines, "LEVER", Interaction::Switch, 4, "DOWN", "UP"));
  // Two moves were committed; the three refused ones did not advance the sequence.
  EXPECT_EQ(engines.Interactions.at("LEVER").TransactionSequence, 2);
}

}  // namespace
}  // namespace vuldo
