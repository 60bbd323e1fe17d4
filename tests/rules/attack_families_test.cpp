/*
 * Checks the table of six attack families, the conversion between families and the older intent
 * numbers, and the defaults of an attack impact. Lookups by id return a row of the table itself,
 * while the conversions accept numbers outside their range and fall back to a default.
 */
#include "rules/combat/attack_families.h"

#include <gtest/gtest.h>

#include "base/error.h"

namespace vuldo {
namespace {

namespace families = VuldoAttackFamilyRegistryV02;

TEST(AttackFamilies, RowsByIdAndByFrame) {
  for (std::int32_t id = 0; id < 6; ++id) {
    const auto family = static_cast<VuldoAttackFamilyV02>(id);
    EXPECT_EQ(families::Require(family).AttackFamilyId, family);
  }
  // Comparing addresses shows that Require returns the table's own row and not a copy.
  EXPECT_EQ(&families::Require(VuldoAttackFamilyV02::HorizontalLeft), &families::Entries()[2]);
  // Rows lie in frame order, five frames apart: 0, 5, 10 and so on up to 25.
  for (std::size_t row = 0; row < 6; ++row)
    EXPECT_EQ(families::Entries()[row].SourceFirstFrame, static_cast<std::int32_t>(row) * 5);
  EXPECT_EQ(families::Require(VuldoAttackFamilyV02::ForwardThrust).DamageModifier, -4);
  EXPECT_EQ(families::Require(VuldoAttackFamilyV02::VerticalChop).ToHitModifierPercent, -10);
  // Ids run from 0 to 5, and the first one past the end throws.
  EXPECT_THROW(families::Require(static_cast<VuldoAttackFamilyV02>(6)), Error);
}

// Intents outside 0 to 4 become a forward thrust, and families outside 0 to 5 become intent 0.
// Families 2 and 3 both map to intent 4, so the way back cannot restore both.
TEST(AttackFamilies, LegacyIntentsMapBothWaysButNotInversely) {
  using enum VuldoAttackFamilyV02;
  const std::pair<std::int32_t, VuldoAttackFamilyV02> from[] = {
      {-1, ForwardThrust}, {0, ForwardThrust},     {1, HorizontalLeft}, {2, HorizontalRight},
      {3, VerticalChop},   {4, DiagonalDownRight}, {5, ForwardThrust}};
  for (auto [intent, family] : from) EXPECT_EQ(families::FromLegacy(intent), family) << intent;
  const std::pair<std::int32_t, std::int32_t> to[] = {{0, 1}, {1, 2}, {2, 4}, {3, 4},
                                                      {4, 3}, {5, 0}, {6, 0}, {-1, 0}};
  for (auto [family, intent] : to) EXPECT_EQ(families::ToLegacy(family), intent) << family;
  EXPECT_EQ(families::FromLegacy(families::ToLegacy(2)), DiagonalDownRight);
}

// The eight values given do not cover the whole record. Wear and material indexes start at -1,
// which keeps them distinct from a real 0.
TEST(AttackFamilies, AFreshImpactHasNoWearOrMaterials) {
  VuldoPlayerAttackImpactV01 impact{
      std::make_shared<VuldoActorRuntimeStateV01>(), true, 5, false, false, 1, 0, 50};
  EXPECT_EQ(impact.WeaponWearDamage, -1);
  EXPECT_FALSE(impact.WeaponWearCommitted);
  EXPECT_FALSE(impact.PhysicalMaterialBlocked);
  EXPECT_EQ(impact.RequiredMaterialIndex, -1);
  EXPECT_EQ(impact.EquippedMaterialIndex, -1);
}

}  // namespace
}  // namespace vuldo
