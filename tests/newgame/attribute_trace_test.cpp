/*
 * Checks three parts of character creation and level-up: trace events with their state hashes, the
 * table that ties rows to attributes, and the spending of bonus points. A shared sample state
 * feeds the hash and capture checks, which get the expected hashes from plain text or by calling
 * the hash function with the expected pool. The allocation check runs the generator over several
 * seeds until one leaves points to spend.
 */
#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "newgame/attribute_rows.h"
#include "newgame/attribute_trace.h"
#include "support/error_matchers.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

namespace Trace = VuldoAttributeTransactionTraceV01;
namespace Rows = VuldoAttributeRowBindingRegistryV02;

// Attributes get 10 to 17 in the fixed order, so a swapped or missing entry changes the hashed
// text. The level is not set and shows up there as 0.
VuldoGlobalRpgStateV01 State() {
  VuldoGlobalRpgStateV01 state;
  std::uint8_t value = 10;
  for (const auto name : Trace::AttributeOrder) state.AttributesEncoded[std::string(name)] = value++;
  state.RaceId = 3;
  state.ClassId = 7;
  state.SexVariant = true;
  state.Experience = 700;
  state.Health = 25;
  state.RngState = 0xAB;
  state.RngConsumptionCount = 68;
  return state;
}

TEST(AttributeTraceTest, StateFingerprintFollowsItsText) {
  const auto state = State();
  // The pool is passed beside the state, not read from it. The RNG state is padded to eight
  // upper-case hex digits, 0xAB giving 000000AB, and with no level-up waiting the text ends right
  // after "PENDING:".
  const std::string text =
      "Strength:10|Intelligence:11|Willpower:12|Agility:13|Speed:14|Endurance:15|Personality:16|Luck:17|RACE:"
      "3|"
      "SEX:True|CLASS:7|LEVEL:0|XP:700|HEALTH:25|POOL:3|RNG:000000AB|RNG_COUNT:68|PENDING:";
  EXPECT_EQ(Trace::HashState(&state, 3), Sha256HexLower(text));
  EXPECT_NE(Trace::HashState(&state, 3), Trace::HashState(&state, 4));
  EXPECT_EQ(Trace::HashState(nullptr, 3), "");
  EXPECT_EQ(Trace::HashPending(nullptr), "");
}

TEST(AttributeTraceTest, CaptureWithoutStates) {
  const auto event = Trace::Capture("RPG_SAVE_RESTORED", 4, {}, "build", "Owner", "Method", nullptr, nullptr,
                                    nullptr, nullptr, 0, nullptr, "");
  // Without a choice or a state there is no race or class, and -1 marks that, since 0 is a usable
  // id.
  EXPECT_EQ(event.RaceId, -1);
  EXPECT_EQ(event.ClassId, -1);
  EXPECT_EQ(event.CharacterLevel, 0);
  EXPECT_TRUE(event.AttributesEncoded.empty());
  EXPECT_EQ(event.CanonicalRpgStateHash, "");
  EXPECT_EQ(event.RngStateIdentityHash, "");
  EXPECT_EQ(event.SaveSchemaId, "");
  EXPECT_VULDO_ERROR(
      Trace::Capture("NOT_AN_EVENT", 0, {}, "", "", "", nullptr, nullptr, nullptr, nullptr, 0, nullptr, ""),
      ErrorKind::ArgumentOutOfRange, "Unknown attribute trace event ID.");
}

TEST(AttributeTraceTest, CaptureTakesTheViewStateAndConvertsTimeToUtc) {
  const auto candidate = State();
  auto canonical = State();
  // Strength now differs between the two states, 10 in the candidate and 128 here, so the event
  // shows which one it was read from.
  canonical.AttributesEncoded["Strength"] = 128;
  VuldoLevelUpAllocationStateV01 pending;
  pending.TransactionId = "LEVELUP:1:2:1000";
  pending.RemainingPoints = 5;
  pending.BaselineAttributesEncoded = candidate.AttributesEncoded;
  canonical.PendingLevelUp = pending;
  VuldoCharacterCreationChoiceV01 choice;
  choice.RaceId = 1;
  choice.ClassId = 2;
  // 12:00 at +02:00 is 10:00 UTC.
  const DateTimeOffset noon{FromCivil({2024, 5, 1, 10, 0, 0, 0}), 120};
  const auto event = Trace::Capture("LEVEL_UP_COMMITTED", 9, noon, "b", "o", "m", &choice, &candidate,
                                    &canonical, &pending, 2, nullptr, " ");
  EXPECT_EQ(event.TimestampUtc, "2024-05-01T10:00:00.0000000+00:00");
  // The canonical state wins over the candidate when both are given.
  EXPECT_EQ(event.StrengthEncoded, 128);
  EXPECT_EQ(event.StrengthDisplayed, 50);
  EXPECT_EQ(event.TransactionId, "LEVELUP:1:2:1000");
  // Race and class come from the choice, 1 and 2, although both states hold 3 and 7.
  EXPECT_EQ(event.RaceId, 1);
  EXPECT_EQ(event.ClassId, 2);
  // The canonical hash takes the 5 points left in the pending allocation as its pool, the
  // candidate hash the 2 passed to Capture.
  EXPECT_EQ(event.CanonicalRpgStateHash, Trace::HashState(&canonical, 5));
  EXPECT_EQ(event.CreationCandidateStateHash, Trace::HashState(&candidate, 2));
  EXPECT_EQ(event.RngStateIdentityHash, Sha256HexLower("000000AB:68"));
  EXPECT_EQ(event.SaveSchemaId, canonical.SchemaId);
  const std::string line = Trace::ToJsonLine(event);
  // Searching backwards from position 0 can match just at the start, which makes this a prefix
  // test.
  EXPECT_EQ(line.rfind("{\"SchemaId\":\"VULDO_DEVELOPMENT_ATTRIBUTE_TRACE_EVENT_V01\",\"EventId\":", 0), 0u);
  EXPECT_EQ(line.back(), '\n');

  auto broken = State();
  broken.AttributesEncoded.erase(std::string("Luck"));
  EXPECT_VULDO_ERROR(Trace::Capture("RPG_SAVE_RESTORED", 0, {}, "", "", "", nullptr, &broken, nullptr,
                                    nullptr, 0, nullptr, ""),
                     ErrorKind::InvalidData,
                     "Attribute trace source does not contain the canonical eight attributes.");
  // Seven attributes and nine are both refused: the map must hold exactly the canonical set.
  auto ninth = State();
  ninth.AttributesEncoded["Charm"] = 1;
  EXPECT_VULDO_ERROR(Trace::HashState(&ninth, 0), ErrorKind::InvalidData,
                     "Attribute trace source does not contain the canonical eight attributes.");
}

TEST(AttributeTraceTest, DeduplicatorAcceptsEachPairOnce) {
  VuldoAttributeTraceDeduplicatorV01 dedup;
  EXPECT_TRUE(dedup.TryAccept("RPG_SAVE_SERIALIZED", "T1"));
  EXPECT_FALSE(dedup.TryAccept("RPG_SAVE_SERIALIZED", "T1"));
  EXPECT_TRUE(dedup.TryAccept("RPG_SAVE_SERIALIZED", "T2"));
  // A separator inside one id must not make two different pairs collide.
  EXPECT_TRUE(dedup.TryAccept("A|B", "C"));
  EXPECT_TRUE(dedup.TryAccept("A", "B|C"));
  EXPECT_EQ(dedup.AcceptedCount(), 4u);
  EXPECT_VULDO_ERROR(dedup.TryAccept(" ", "T1"), ErrorKind::Argument,
                     "Trace deduplication requires event and transaction identities.");
}

TEST(AttributeRowsTest, RowTableAndLookups) {
  EXPECT_EQ(Rows::ByRow(5).AttributeId, VuldoAttributeIdV01::Endurance);
  EXPECT_EQ(Rows::ByRow(5).LogicalY, 92);
  EXPECT_EQ(Rows::ByRow(7).PlusY, 104);
  EXPECT_EQ(Rows::ByRow(0).SourceLabel, "ST");
  for (const int row : {8, -1})
    EXPECT_VULDO_ERROR(Rows::ByRow(row), ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_EQ(Rows::ById(VuldoAttributeIdV01::Luck).RowIndex, 7);

  Rows::ValidateAgainst(testing::TestRuleRegistry().Attributes);
  // Luck is last in the order, so leaving off the final entry removes the id that row 7 needs.
  std::vector<std::string> withoutLuck(Trace::AttributeOrder.begin(), Trace::AttributeOrder.end() - 1);
  EXPECT_VULDO_ERROR(Rows::ValidateAgainst(withoutLuck), ErrorKind::InvalidData,
                     "Attribute row 7 references absent registry ID Luck.");
}

TEST(AttributeRowsTest, ClickMovesExactlyItsAttributeAndThePool) {
  const auto& rules = testing::TestRuleRegistry();
  for (std::uint32_t seed = 1; seed < 50; ++seed) {
    auto draft = VuldoCharacterCreationRuntimeV01::New(seed);
    draft.Choice = {.Name = "Ann", .RaceId = 0, .ClassId = 0, .PortraitId = "VULDO-PORTRAIT-R00-M-00-V01"};
    VuldoCharacterCreationRuntimeV01::GenerateCandidate(rules, draft);
    // A seed may roll no bonus points, which leaves nothing to test; FAIL is reached when all 49
    // seeds do so.
    if (draft.AttributePool < 1) continue;
    // This has to be a copy, not a reference, because the draft changes in place below.
    const auto rolled = *draft.CandidateRpgState;
    const std::int32_t pool = draft.AttributePool;
    EXPECT_FALSE(
        VuldoAttributeAllocationTransactionV02::Apply(rules, draft, VuldoAttributeIdV01::Speed, pool + 1));
    EXPECT_EQ(draft.AttributePool, pool);
    EXPECT_TRUE(VuldoAttributeAllocationTransactionV02::Apply(rules, draft, VuldoAttributeIdV01::Speed, 1));
    EXPECT_TRUE(VuldoAttributeAllocationTransactionV02::Apply(rules, draft, VuldoAttributeIdV01::Speed, -1));
    EXPECT_EQ(draft.AttributePool, pool);
    EXPECT_EQ(draft.CandidateRpgState->AttributesEncoded, rolled.AttributesEncoded);
    return;
  }
  FAIL() << "no seed gave bonus points";
}

}  // namespace
}  // namespace vuldo
