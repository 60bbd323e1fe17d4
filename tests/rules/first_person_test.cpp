#include "rules/play/first_person.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

TEST(FirstPerson, FamiliesByTheWordsOfTheId) {
  using enum VuldoFirstPersonFamilyV01;
  namespace resolver = VuldoFirstPersonEquipmentResolverV01;
  const std::pair<std::string_view, VuldoFirstPersonFamilyV01> cases[] = {
      {"VULDO-ITEM-ARTIFACT-85-STAFF", Bow},
      {"VULDO-ITEM-ARTIFACT-88", Hammer},
      {"VULDO-ITEM-ARTIFACT-86", Sword},
      {"VULDO-ITEM-WEAPON-LONG-BOW", Bow},
      {"VULDO-ITEM-WEAPON-WAR-HAMMER", Hammer},
      {"VULDO-ITEM-WEAPON-BATTLE-AXE", Axe},
      {"VULDO-ITEM-WEAPON-FLAIL", Mace},
      {"VULDO-ITEM-WEAPON-STAFF", Staff},
      {"VULDO-ITEM-WEAPON-DAGGER", Sword},
      {"VULDO-ITEM-weapon-staff", Unarmed},
      {"", Unarmed},
  };
  for (auto [id, family] : cases) EXPECT_EQ(resolver::Resolve(id), family) << id;
}

TEST(FirstPerson, ActionsCostFatigueWithTheLoadPenalty) {
  namespace fatigue = VuldoFatigueActionRuntimeV01;
  using enum VuldoFatigueActionV01;
  EXPECT_EQ(fatigue::Apply(100, Attack, 40, 40), 85);  // penalty (160 - 120) / 10
  EXPECT_EQ(fatigue::Apply(100, RunTick, 0, 40), 70);
  EXPECT_EQ(fatigue::Apply(100, Jump, 30, 40), 100);
  EXPECT_EQ(fatigue::Apply(100, SwimTick, 1000, 0), 89);  // no capacity, no penalty
  EXPECT_EQ(fatigue::Apply(5, Attack, 0, 40), 0);
  EXPECT_EQ(fatigue::Apply(100, static_cast<VuldoFatigueActionV01>(9), 0, 40), 100);
}

TEST(FirstPerson, RestHoursFromTheDialog) {
  namespace rest = VuldoRestDurationSequenceV01;
  const std::pair<std::string_view, std::int32_t> cases[] = {{"24", 24}, {" 7 ", 7}, {"+3", 3}, {"0", 0},
                                                             {"25", 0},  {"abc", 0}, {"-1", 0}, {"", 0}};
  for (auto [text, hours] : cases) {
    std::int32_t parsed = 99;
    EXPECT_EQ(rest::TryParseSourceEntry(text, parsed), hours != 0) << text;
    EXPECT_EQ(parsed, hours) << text;
  }
  EXPECT_EQ(rest::Hours.front(), 1);
  EXPECT_EQ(rest::Hours.back(), 24);
}

}  // namespace
}  // namespace vuldo
