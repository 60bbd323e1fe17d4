/*
 * Plays the uses of three artifacts, the coffer (141), the tome (142) and the key (143), on a
 * small inventory and character. Carry puts an artifact into the item state and projects the
 * result onto the character, and the use functions then work on both records. The two have to stay
 * in step, gold above all, or a use is refused. The tome differs from the others in that it opens
 * an allocation, which is adjusted point by point and then committed.
 */
#include "rules/items/artifact_use.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rules/items/item_persistence.h"
#include "rules/items/item_projection.h"
#include "rules/rpg/persistence.h"
#include "rules/rpg/rule_math.h"
#include "support/error_matchers.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

namespace use = VuldoArtifactInventoryUseRuntimeV01;
using testing::ArtifactItemId;
using testing::TestItemCatalog;

// Times are counted in minutes, so 5 * kDay + 600 is ten hours into day 5.
constexpr std::uint32_t kDay = 1440;

// Starts with eight attributes at 128, which is 50 %, and with the same gold on both sides. The
// recovery ceilings are left empty here, so a test that reads them fills them first.
class ArtifactUse : public ::testing::Test {
 protected:
  ArtifactUse() {
    for (const char* name :
         {"Strength", "Intelligence", "Willpower", "Agility", "Speed", "Endurance", "Personality", "Luck"})
      rpg.AttributesEncoded.insert({name, 128});
    rpg.RngState = 0x51ED27;
    items.Inventory.Gold = 100;
    rpg.Gold = 100;
  }

  // The instance id uses the decimal number and the artifact id the hexadecimal one: 141 gives
  // "artifact-141" and "0x8D". The artifact is also entered among the known identities, and the
  // projection comes last so that the character reflects the new item.
  void Carry(int artifact_id, std::optional<std::int32_t> condition, std::optional<std::int32_t> maximum) {
    VuldoItemInstanceV01 item{.ItemInstanceId = "artifact-" + std::to_string(artifact_id),
                              .ItemDefinitionId = ArtifactItemId(artifact_id),
                              .CurrentCondition = condition,
                              .MaximumCondition = maximum,
                              .ArtifactId = fmt::format("0x{:02X}", artifact_id)};
    items.Inventory.Items.push_back(item);
    items.ArtifactIdentities.insert(item.ArtifactId);
    VuldoItemRpgProjectionV01::Project(items, TestItemCatalog(), rpg);
  }

  VuldoItemRuntimeStateV01 items;
  VuldoGlobalRpgStateV01 rpg;
};

// A payout of 10 to 100 gold is added to both records and taken from the coffer's condition, so a
// gain of 40 leaves 9960 of 10000. A second use on the same day pays nothing.
TEST_F(ArtifactUse, TheCofferPaysOnceADayAlsoAcrossALoad) {
  Carry(141, 10000, std::nullopt);
  const auto paid = use::UseCoffer(TestItemCatalog(), items, rpg, "artifact-141", 5 * kDay);
  ASSERT_TRUE(paid.Used) << paid.Telemetry;
  EXPECT_EQ(paid.Telemetry, "COFFER_GOLD_GRANTED");
  const std::int32_t gain = items.Inventory.Gold - 100;
  EXPECT_GE(gain, 10);
  EXPECT_LE(gain, 100);
  EXPECT_EQ(rpg.Gold, static_cast<std::uint32_t>(items.Inventory.Gold));
  EXPECT_EQ(items.Inventory.Items[0].CurrentCondition, 10000 - gain);
  EXPECT_EQ(paid.RemainingCondition, 10000 - gain);

  // Both records go through a save here. If the mark of the day's use were lost on the way,
  // loading a game would let the coffer pay again.
  items = VuldoItemPersistenceV01::Load(VuldoItemPersistenceV01::Save(items));
  rpg = VuldoGlobalRpgPersistenceV01::Load(VuldoGlobalRpgPersistenceV01::Save(rpg));
  const auto again = use::UseCoffer(TestItemCatalog(), items, rpg, "artifact-141", 5 * kDay + 600);
  EXPECT_EQ(again.Telemetry, "COFFER_ALREADY_USED_TODAY");
  EXPECT_EQ(items.Inventory.Gold, 100 + gain);
  EXPECT_TRUE(use::UseCoffer(TestItemCatalog(), items, rpg, "artifact-141", 6 * kDay).Used);

  // Day 7 would otherwise allow a payout, so the refusal comes from the one coin of difference
  // between the two records.
  rpg.Gold += 1;
  EXPECT_EQ(use::UseCoffer(TestItemCatalog(), items, rpg, "artifact-141", 7 * kDay).Telemetry,
            "GOLD_PROJECTION_MISMATCH");
}

// A condition of 5 is below the smallest payout of 10, so the outcome does not depend on the draw.
// The coffer disappears, no gold is paid, and the result says removed but not used.
TEST_F(ArtifactUse, AnAlmostEmptyCofferIsSpentWithoutPaying) {
  Carry(141, 5, std::nullopt);
  const auto spent = use::UseCoffer(TestItemCatalog(), items, rpg, "artifact-141", kDay);
  EXPECT_FALSE(spent.Used);
  EXPECT_TRUE(spent.ItemRemoved);
  EXPECT_EQ(spent.Telemetry, "COFFER_EXHAUSTED");
  EXPECT_TRUE(items.Inventory.Items.empty());
  EXPECT_EQ(items.Inventory.Gold, 100);
}

TEST_F(ArtifactUse, TheKeyLeavesADoorSpellPendingOnceADay) {
  Carry(143, 25000, 25000);
  const auto prepared = use::UseSkeletonKey(TestItemCatalog(), items, rpg, "artifact-143", 3 * kDay);
  EXPECT_EQ(prepared.Telemetry, "SKELETON_KEY_PREPARED");
  ASSERT_TRUE(rpg.HasPendingDoorSpell());
  EXPECT_EQ(rpg.PendingDoorSpell->OpenChance, 2000);
  EXPECT_EQ(use::UseSkeletonKey(TestItemCatalog(), items, rpg, "artifact-143", 3 * kDay + 1).Telemetry,
            "SKELETON_KEY_ALREADY_USED_TODAY");
  // Day 363 counts as day 3 again, since days that lie 360 apart share the same mark. Day 4 below
  // is a different day and works.
  EXPECT_EQ(use::UseSkeletonKey(TestItemCatalog(), items, rpg, "artifact-143", (3 + 360) * kDay).Telemetry,
            "SKELETON_KEY_ALREADY_USED_TODAY");
  EXPECT_EQ(use::UseSkeletonKey(TestItemCatalog(), items, rpg, "artifact-143", 4 * kDay).Telemetry,
            "SKELETON_KEY_PREPARED");

  // A coffer use clears the door spell.
  Carry(141, 10000, std::nullopt);
  // The key was prepared again just before, so a door spell is still pending when the coffer is
  // used.
  ASSERT_TRUE(use::UseCoffer(TestItemCatalog(), items, rpg, "artifact-141", 4 * kDay).Used);
  EXPECT_FALSE(rpg.HasPendingDoorSpell());
  // The coffer was last used on day 4, so on day 9 no daily limit stands in the way: it is refused
  // because it is not the key.
  EXPECT_EQ(use::UseSkeletonKey(TestItemCatalog(), items, rpg, "artifact-141", 9 * kDay).Telemetry,
            "SKELETON_KEY_ARTIFACT_REQUIRED");
}

// The tome leaves the inventory as soon as it is begun. From then on the pending allocation on the
// character is what holds the 50 points, and it stays there until a commit succeeds.
TEST_F(ArtifactUse, TheTomeGrantsPointsThatAreSpentAndCommitted) {
  Carry(142, 25000, 25000);
  rpg.Health = 7;
  const auto begun = use::BeginUlmara(TestItemCatalog(), items, rpg, "artifact-142");
  EXPECT_EQ(begun.Telemetry, "ULMARA_ALLOCATION_REQUIRED");
  EXPECT_TRUE(begun.ItemRemoved);
  EXPECT_TRUE(items.Inventory.Items.empty());
  ASSERT_TRUE(rpg.PendingUlmaraAllocation.has_value());
  EXPECT_EQ(rpg.PendingUlmaraAllocation->RemainingPoints, 50);

  // Points can be taken back down to the value an attribute had at the start, but no lower.
  EXPECT_EQ(use::AdjustUlmara(rpg, VuldoAttributeIdV01::Luck, -1).Code, "ATTRIBUTE_ENTRY_BASELINE");
  // Dealing 49 points in turn gives the first attribute 7 and the others 6, so none comes near its
  // maximum and one point is left over.
  for (int i = 0; i < 49; ++i)
    ASSERT_TRUE(use::AdjustUlmara(rpg, static_cast<VuldoAttributeIdV01>(i % 8), 1).Applied);
  const auto& registry = testing::TestRuleRegistry();
  EXPECT_EQ(use::CommitUlmara(rpg, registry.Classes[0]),
            (VuldoLevelUpCommitResultV01{false, "ULMARA_POINTS_REMAINING", 1}));
  const auto last = use::AdjustUlmara(rpg, VuldoAttributeIdV01::Luck, 1);
  EXPECT_TRUE(last.Completed);
  EXPECT_EQ(last.Code, "ULMARA_ALLOCATION_READY_TO_COMMIT");
  EXPECT_EQ(use::CommitUlmara(rpg, registry.Classes[0]).Code, "ULMARA_ALLOCATION_COMMITTED");
  // A commit does not heal: health stays at the 7 set before the tome was opened.
  EXPECT_EQ(rpg.Health, 7);
  EXPECT_FALSE(rpg.PendingUlmaraAllocation.has_value());
  // Counted in percent, the sum is 450, the 400 from the start plus 50. A point that got lost in
  // the conversion to encoded values would show here.
  std::int32_t total = 0;
  for (const auto& [name, value] : rpg.AttributesEncoded)
    total += VuldoGlobalRpgMathV01::EncodedToPercentUnsigned(value);
  EXPECT_EQ(total, 8 * 50 + 50);
}

// Spending a point raises an attribute and its ceiling together, so the gap that a cure can
// restore keeps its size. Setting the attribute to its ceiling, or the ceiling to the attribute,
// would heal the disease or make the loss permanent.
TEST_F(ArtifactUse, TheTomeKeepsTheRecoveryRoomOfAttributesWornDown) {
  namespace math = VuldoGlobalRpgMathV01;
  using A = VuldoAttributeIdV01;
  // Starting with equal values leaves no gap on the attributes that the disease does not touch.
  rpg.AttributeRecoveryCeilingsEncoded = rpg.AttributesEncoded;
  // A disease has worn Strength from its ceiling of 55 % to 48 %, and Agility from 60 % to 45 %.
  rpg.AttributesEncoded.insert_or_assign("Strength", std::uint8_t{123});
  rpg.AttributeRecoveryCeilingsEncoded.insert_or_assign("Strength", std::uint8_t{141});
  rpg.AttributesEncoded.insert_or_assign("Agility", std::uint8_t{115});
  rpg.AttributeRecoveryCeilingsEncoded.insert_or_assign("Agility", std::uint8_t{154});
  Carry(142, 25000, 25000);
  ASSERT_EQ(use::BeginUlmara(TestItemCatalog(), items, rpg, "artifact-142").Telemetry,
            "ULMARA_ALLOCATION_REQUIRED");
  ASSERT_EQ(rpg.PendingUlmaraAllocation->RemainingPoints, 50);
  for (const auto& [attribute, points] : {std::pair{A::Strength, 3}, {A::Luck, 2}, {A::Speed, 45}})
    for (int i = 0; i < points; ++i) ASSERT_TRUE(use::AdjustUlmara(rpg, attribute, 1).Applied);
  ASSERT_EQ(use::CommitUlmara(rpg, testing::TestRuleRegistry().Classes[0]).Code,
            "ULMARA_ALLOCATION_COMMITTED");

  struct Row {
    const char* Name;
    std::int32_t Attribute;
    std::int32_t Ceiling;
  };
  // Strength gains 3 points, from 48 to 51 under a ceiling that goes from 55 to 58. Agility gets
  // none and keeps 45 under 60. Luck and Speed had no gap, so value and ceiling rise together.
  for (const Row& row : {Row{"Strength", 51, 58}, Row{"Agility", 45, 60}, Row{"Luck", 52, 52},
                         Row{"Speed", 95, 95}, Row{"Endurance", 50, 50}}) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(math::EncodedToPercentUnsigned(rpg.AttributesEncoded.at(row.Name)), row.Attribute);
    EXPECT_EQ(math::EncodedToPercentUnsigned(rpg.AttributeRecoveryCeilingsEncoded.at(row.Name)), row.Ceiling);
  }
}

}  // namespace
}  // namespace vuldo
