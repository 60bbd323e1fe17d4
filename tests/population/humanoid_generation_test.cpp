/*
 * Checks how humanoids get their combat profile, equipment and sprite names. Generation starts
 * from a 32-bit prestate and the rolls take successive draws of a multiplicative generator, so
 * many expected numbers are worked out from lists of draws, and the consumption counts show where
 * a generator stops. A finished profile is then fed to the presentation resolver, which picks a
 * body family, overlays and an attack action for it. Moving, adding or dropping a draw shifts the
 * later values taken from the same generator.
 */
#include <set>

#include <gtest/gtest.h>

#include "population/actors/humanoid_combat_profile.h"
#include "population/actors/humanoid_presentation.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace gen = VuldoHumanoidCombatProfileGeneratorV01;
namespace look = VuldoHumanoidPresentationResolverV01;
using Body = VuldoHumanoidBodyFamilyV01;
using Action = VuldoHumanoidActionFamilyV01;
using Overlay = VuldoHumanoidWeaponOverlayV01;

constexpr std::string_view Live = "VULDO_HUMANOID_COMBAT_GENERATION_PROFILE_V02";
constexpr std::string_view Legacy = "VULDO_HUMANOID_COMBAT_GENERATION_PROFILE_V01";

// Steps the generator without using its class: each draw multiplies the state by 7143469, and the
// unsigned product wraps modulo 2^32. Comparing with After(1000, 6) confirms the number of draws
// independently of the count that the code reports itself.
std::uint32_t After(std::uint32_t seed, int draws) {
  for (int i = 0; i < draws; ++i) seed *= 7143469u;
  return seed;
}

TEST(HumanoidCombatProfile, ConvertsPercentsAndRollsBoundedMaximaByTheirDice) {
  const struct {
    std::int32_t Percent, Raw;
  } percents[] = {{11, 28}, {20, 51}, {21, 54}, {30, 77}, {266, 681}, {0, 0}};
  // Percent times 256 over 100, rounded to the nearest whole number: 21 gives 53.76 and so 54,
  // while 11 gives 28.16 and so 28.
  for (const auto& c : percents) EXPECT_EQ(gen::PercentToRaw(c.Percent), c.Raw) << c.Percent;

  // Draws from 12345: 34893, 59839, 116, 11637, 25669, ...
  const struct {
    std::int32_t Maximum;
    bool Live;
    std::int32_t Expected;
    std::uint64_t Draws;
  } rolls[] = {
      {8, true, 34893 % 8, 1},
      {12, true, 34893 % 7 + 59839 % 7, 2},                         // two dice of 0..6
      {16, false, 34893 % 5 + 59839 % 5 + 116 % 5 + 11637 % 5, 4},  // four dice of 0..4
      {16, true, 34893 % 7 + 59839 % 7 + 116 % 7, 3},               // three dice of 0..6
  };
  // From the same state a maximum of 16 gives 3 + 4 + 1 + 2 = 10 in four draws under the legacy
  // dice and 5 + 3 + 4 = 12 in three draws under the live ones. A maximum of 8 is a plain
  // remainder, 34893 mod 8 = 5, and cannot reach 8 itself.
  for (const auto& c : rolls) {
    SCOPED_TRACE(c.Maximum);
    gen::SourceRng rng{12345};
    EXPECT_EQ(gen::RollBoundedMaximum(rng, c.Maximum, c.Live), c.Expected);
    EXPECT_EQ(rng.ConsumptionCount, c.Draws);
  }
  gen::SourceRng rng{12345};
  EXPECT_VULDO_ERROR(gen::RollBoundedMaximum(rng, 0, true), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
}

TEST(HumanoidCombatProfile, GeneratesALiveHumanoidDrawForDraw) {
  // From prestate 1000 the draws are 43464, 45166, 646, 17930, 42531, 24304, 12220, 52995, 11856, 51537,
  // 27481, ...; draws 33 and 34 are 56830 and 53752.
  const VuldoHumanoidCombatProfileV01 p = gen::Generate("keep:L000:encounter:e:row:040:actor:000", 0, 0, 1000,
                                                        "SOURCE_BB_MON_03_LEVEL_EXACT", Live);
  EXPECT_EQ(p.Sex, VuldoHumanoidSexV01::Male);  // 43464 mod 100 = 64
  EXPECT_EQ(p.RaceId, 6);                       // 45166 & 7
  // The extra roll of 20 is four dice of 0..5: 4 + 2 + 3 + 4 = 13, 33 raw over race 6's intelligence 102.
  EXPECT_EQ(p.SourceGeneratedByte08, 135);
  // The attribute generator starts again at the prestate: strength 0 + 4 + 4 + 2 = 10, plus one, 28 raw
  // over 102; intelligence 3 + 4 + 4 + 3 = 14, plus one, 38 over 102.
  EXPECT_EQ(p.BaseAttributesRaw[0], 130);
  EXPECT_EQ(p.BaseAttributesRaw[1], 140);
  // Level 0 boosts by 11 %, 28 raw, and the live constructor boosts the separate intelligence.
  EXPECT_EQ(p.BoostedAttributesRaw[0], 158);
  // The boost goes on the separate intelligence of 135, not on the 140 above: 135 + 28 = 163.
  // Strength is boosted from its own base, 130 + 28 = 158.
  EXPECT_EQ(p.BoostedAttributesRaw[1], 163);
  // Draw 33 is discarded; draw 34 gives 53752 mod 6 = 4.
  EXPECT_EQ(p.MaximumHealth, 29);
  // The six counted draws are sex, race and the four dice of the extra roll. The attribute and
  // health draws belong to the restarted generator and do not show up here.
  EXPECT_EQ(p.ConstructorCoreRngConsumptionCount, 6u);
  EXPECT_EQ(p.ConstructorCoreRngPoststate, After(1000, 6));
  // Gold: 12220 mod 100 = 20 is within 75, then 52995 mod 50 + 1. The dagger (11856 mod 2 = 0), not magical
  // (51537 mod 100 = 37), then a plate shield 7 and its unused draw.
  EXPECT_EQ(p.GeneratedGoldAmount, 46);
  ASSERT_EQ(p.GeneratedEquipment.size(), 2u);
  EXPECT_EQ(p.GeneratedEquipment[0].ItemDefinitionId, "VULDO-ITEM-WEAPON-01-DAGGER");
  EXPECT_EQ(p.GeneratedEquipment[0].SourceSlotId, "WEAPON-01");
  EXPECT_EQ(p.GeneratedEquipment[0].Material, "NOT_APPLICABLE");
  EXPECT_EQ(p.GeneratedEquipment[1].ItemDefinitionId, "VULDO-ITEM-ARMOR-PLATE-07-V01");
  EXPECT_EQ(p.GeneratedEquipment[1].SourceSlotId, "SHIELD-07");
  EXPECT_EQ(p.DamageMinimumInclusive, 1);
  EXPECT_EQ(p.DamageMaximumExclusive, 6);
  // Six core draws, two for gold, one for the weapon, one for the magic check and two for the
  // shield make 12.
  EXPECT_EQ(p.ConstructorFullRngConsumptionCount, 12u);
  EXPECT_EQ(p.ConstructorFullRngPoststate, After(1000, 12));
  EXPECT_EQ(p.SourceExperienceReward, 0u);
  EXPECT_EQ(p.CombatAuthorityStatus,
            "SOURCE_CONSTRUCTOR_GOLD_EQUIPMENT_AND_BASE_WEAPON_DAMAGE_EXACT_GLOBAL_MAGIC_UNIQUENESS_BOUNDED");
  EXPECT_EQ(p.SourceAddresses.size(), 22u);
  EXPECT_EQ(gen::Generate(p.StableInstanceId, 0, 0, 1000, "SOURCE_BB_MON_03_LEVEL_EXACT", Live), p);
}

TEST(HumanoidCombatProfile, CountsTheDrawsOfEachProfile) {
  for (std::int32_t class_id = 0; class_id < 18; ++class_id) {
    for (const std::int32_t level : {0, 1, 9, 255}) {
      const auto p = gen::Generate("a:1", class_id, level, 777, "TEST", Live);
      ASSERT_EQ(p.ConstructorCoreRngConsumptionCount, 6u) << class_id;
      ASSERT_GE(p.MaximumHealth, 25 + level + 1);
      ASSERT_EQ(p.SourceExperienceReward, static_cast<std::uint32_t>(level * level * 25));
      // Slot 1 is boosted from the separate intelligence roll, so its base value may lie above the
      // boosted one; the comparison a == 1 turns into 1 and grants that slot one raw step.
      for (std::size_t a = 0; a < 8; ++a)
        ASSERT_LE(p.BaseAttributesRaw[a], p.BoostedAttributesRaw[a] + (a == 1));
      if (level == 255) {
        ASSERT_EQ(p.BoostedAttributesRaw[0], 255);
      }
    }
  }
  // Legacy, class 13 (hit die 16, four dice of 0..4) at level 0: sex and race, the extra roll (4), eight
  // attributes (4 each) and one health roll (4), all on one generator.
  const auto legacy = gen::Generate("a:1", 13, 0, 777, "TEST", Legacy);
  // That makes 42 draws against 6 for a live profile, where attributes and health do not count on
  // the core generator.
  EXPECT_EQ(legacy.ConstructorCoreRngConsumptionCount, 2u + 4 + 32 + 4);
}

TEST(HumanoidCombatProfile, RefusesBadInputsBeforeAnyDraw) {
  const struct {
    const char* Id;
    std::int32_t Class, Level;
    const char* Authority;
    std::string_view Profile;
    ErrorKind Kind;
    const char* Message;
  } cases[] = {
      {" ", 0, 1, "A", Live, ErrorKind::Argument, "Stable actor identity is required."},
      {"a:1", 0, 256, "A", Live, ErrorKind::ArgumentOutOfRange,
       "Resolved source humanoid actor level must be 0..255."},
      {"a:1", 0, 1, "", Live, ErrorKind::Argument, "Actor-level authority status is required."},
      {"a:1", 0, 1, "A", "V03", ErrorKind::InvalidOperation, "HUMANOID_GENERATION_PROFILE_UNKNOWN:V03"},
      {"a:1", 18, 1, "A", Live, ErrorKind::ArgumentOutOfRange, "Vuldo humanoid class ID must be 0..17."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_VULDO_ERROR(gen::Generate(c.Id, c.Class, c.Level, 5, c.Authority, c.Profile), c.Kind, c.Message);
  }
}

TEST(HumanoidCombatProfile, SeedsFromTheIdsUtf16UnitsAndResolvesFixedMapSpawns) {
  // FNV-1a of "a": (2166136261 ^ 0x61) * 16777619 mod 2^32.
  EXPECT_EQ(gen::StableSeed("a"), 0xE40C292Cu);
  // "é" is one UTF-16 unit 0xE9, not the two UTF-8 bytes.
  EXPECT_EQ(gen::StableSeed("\xC3\xA9"), (2166136261u ^ 0xE9u) * 16777619u);
  EXPECT_VULDO_ERROR(gen::StableSeed(""), ErrorKind::Argument,
                     "Stable actor identity is required for deterministic bounded generation.");

  // A nonzero level is taken as given: class and level pass through and the prestate of 99 is
  // untouched, so no draw was made.
  const auto kept = gen::ResolveSourceSpawnRequest(4, 7, 99);
  EXPECT_EQ(kept.OriginalClassId, 4);
  EXPECT_EQ(kept.SourceActorLevel, 7);
  EXPECT_EQ(kept.RngPrestate, 99u);
  EXPECT_EQ(kept.LevelAuthority, "SOURCE_FIXED_MAP_PLAYER_RECORD_LEVEL_NONZERO");
  EXPECT_EQ(kept.GenerationProfileId, Live);
  // From 12345: 34893 mod 100 = 93 is above 60, level 1; 59839 mod 100 = 39 gives the class (running sums
  // 6, 12, 16, 20, 24, 28, 34, 40: the first to reach 39 is class 7).
  const auto drawn = gen::ResolveSourceSpawnRequest(4, 0, 12345);
  EXPECT_EQ(drawn.SourceActorLevel, 1);
  EXPECT_EQ(drawn.OriginalClassId, 7);
  // The returned prestate already lies past the two draws, so a profile generated from it does not
  // reuse them. The requested class 4 is dropped in favour of the drawn one.
  EXPECT_EQ(drawn.RngPrestate, After(12345, 2));
  EXPECT_EQ(drawn.LevelAuthority, "SOURCE_FIXED_MAP_ZERO_REQUEST_LEVEL_AND_CLASS_DRAW");
  EXPECT_VULDO_ERROR(gen::ResolveSourceSpawnRequest(18, 1, 1), ErrorKind::ArgumentOutOfRange,
                     "Vuldo humanoid class ID must be 0..17.");
}

TEST(HumanoidEquipment, ArmoursByLevelAndPicksWeaponsByClass) {
  // Classes 0 and 12 wear nothing even at level 30. Class 2 goes from 4 pieces at level 4 to 5 at
  // level 5, 6 at level 10 and 7 at level 15, and class 16 still has 7 at level 40.
  const struct {
    std::int32_t Class, Level;
    std::size_t ArmourPieces;
  } cases[] = {{0, 30, 0}, {12, 30, 0}, {2, 4, 4}, {2, 5, 5}, {2, 10, 6}, {2, 15, 7}, {16, 40, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Class * 1000 + c.Level);
    gen::SourceRng rng{4321};
    const auto equipment = gen::GenerateEquipment(c.Class, gen::FullClassCode(c.Class), c.Level, rng);
    const auto armour = std::count_if(equipment.Items.begin(), equipment.Items.end(),
                                      [](const auto& item) { return item.ItemFamily == "ARMOR"; });
    EXPECT_EQ(static_cast<std::size_t>(armour), c.ArmourPieces);
    EXPECT_TRUE(equipment.FailClosedSlots.empty());
  }
  // Codes 16 and 17 upgrade chain to plate for certain from level 10.
  gen::SourceRng rng{4321};
  EXPECT_EQ(gen::SelectArmorMaterial(16, 10, rng), 0);
  EXPECT_EQ(rng.ConsumptionCount, 1u);
  EXPECT_EQ(gen::SelectArmorMaterial(0x22, 10, rng), 2);  // no draw for other codes
  EXPECT_EQ(rng.ConsumptionCount, 1u);

  std::set<std::int32_t> class1_weapons;
  // Only odd seeds are tried, 1500 of them. An odd state times the odd multiplier stays odd, so no
  // run can fall to the stuck state 0.
  for (std::uint32_t seed = 1; seed < 3000; seed += 2) {
    gen::SourceRng bow{seed};
    ASSERT_EQ(gen::SelectWeapon(13, bow), 17);
    ASSERT_EQ(bow.ConsumptionCount, 0u);
    gen::SourceRng any{seed};
    class1_weapons.insert(gen::SelectWeapon(1, any));
  }
  // The set is sorted, so its ends are the lowest and highest weapon drawn: class 1 reaches both 2
  // and 16 and nothing outside.
  EXPECT_EQ(*class1_weapons.begin(), 2);
  EXPECT_EQ(*class1_weapons.rbegin(), 16);
}

TEST(HumanoidEquipment, MagicalWeaponsTakeAQualityOrAnEffectRow) {
  // Draws from 12345: 34893 mod 10 = 3, so a quality from 59839 mod 99 + 1 = 44: STEEL, and no effect.
  gen::SourceRng rng{12345};
  const auto quality = gen::GenerateMagicalWeapon(rng, 5);
  EXPECT_TRUE(quality.Magical);
  EXPECT_EQ(quality.QualityId, std::optional<std::string>("STEEL"));
  EXPECT_FALSE(quality.MagicEffectId.has_value());
  EXPECT_EQ(quality.ItemDefinitionId, "VULDO-ITEM-WEAPON-05-LONGSWORD");
  // One draw chooses between quality and effect and a second picks the entry, so each of the two
  // weapons here gets one and not the other.
  EXPECT_EQ(rng.ConsumptionCount, 2u);
  // From 3: 327 mod 10 = 7, an effect row 29430 mod 14 = 2 and no quality.
  gen::SourceRng effect{3};
  const auto row = gen::GenerateMagicalWeapon(effect, 11);
  EXPECT_EQ(row.MagicEffectId, std::optional<std::string>("SOURCE-WEAPON-EFFECT-ROW-02"));
  EXPECT_FALSE(row.QualityId.has_value());
}

TEST(HumanoidPresentation, ChoosesBodiesOverlaysAndFileNames) {
  // At most one armour flag is set, the one that matches the family passed in; Unarmored leaves
  // all three false.
  const auto input = [](std::int32_t class_id, VuldoHumanoidSexV01 sex, Body armour, Overlay weapon,
                        bool shield) {
    VuldoHumanoidPresentationInputV01 in;
    in.OriginalClassId = class_id;
    in.Sex = sex;
    in.PlateArmorEquipped = armour == Body::Plate;
    in.ChainArmorEquipped = armour == Body::Chain;
    in.LeatherArmorEquipped = armour == Body::Leather;
    in.Weapon = weapon;
    in.ShieldEquipped = shield;
    return in;
  };
  using Sex = VuldoHumanoidSexV01;
  // Mage and Monk bodies show neither overlay even when a sword is passed in, and Barbarian keeps
  // the weapon but drops the shield. Class 3 counts as Mage only without armour: in chain it gets
  // the ordinary Chain body. Both plate rows, man and woman, use names starting with 01, whereas
  // the women in leather and as monk get 11.
  const struct {
    const char* Name;
    VuldoHumanoidPresentationInputV01 Input;
    Body Expected;
    const char* Walk1;
    std::optional<std::string> Weapon1, Shield1;
  } cases[] = {
      {"man in plate", input(16, Sex::Male, Body::Plate, Overlay::Sword, true), Body::Plate, "01PLTWLK.CFA",
       "01PSWORD.CFA", "01PSHLD.CFA"},
      {"woman in plate", input(16, Sex::Female, Body::Plate, Overlay::Mace, false), Body::Plate,
       "01PLTWLK.CFA", "01PMACE.CFA", std::nullopt},
      {"woman in leather", input(8, Sex::Female, Body::Leather, Overlay::Axe, true), Body::Leather,
       "11LTRWLK.CFA", "11AXE.CFA", "11SHIELD.CFA"},
      {"unarmoured mage", input(3, Sex::Male, Body::Unarmored, Overlay::Sword, true), Body::Mage,
       "01MAGWLK.CFA", std::nullopt, std::nullopt},
      {"armoured mage class", input(3, Sex::Male, Body::Chain, Overlay::None, false), Body::Chain,
       "01CHNWLK.CFA", std::nullopt, std::nullopt},
      {"monk", input(12, Sex::Female, Body::Unarmored, Overlay::Sword, false), Body::Monk, "11MNKWLK.CFA",
       std::nullopt, std::nullopt},
      {"barbarian", input(15, Sex::Male, Body::Unarmored, Overlay::Axe, true), Body::Barbarian,
       "01BARWLK.CFA", "01BAXE.CFA", std::nullopt},
      {"unarmoured", input(9, Sex::Male, Body::Unarmored, Overlay::None, true), Body::Unarmored,
       "01UNAWLK.CFA", std::nullopt, "01SHIELD.CFA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto s = look::Resolve(c.Input);
    EXPECT_EQ(s.BodyFamily, c.Expected);
    EXPECT_EQ(s.ResolveBodyAsset(1), c.Walk1);
    EXPECT_EQ(s.ResolveWeaponOverlayAsset(1), c.Weapon1);
    EXPECT_EQ(s.ResolveShieldOverlayAsset(1), c.Shield1);
  }
  EXPECT_EQ(look::ResolveDirectionalAsset("1@chnwlk.cfa", 3), "13CHNWLK.CFA");
  EXPECT_EQ(look::ResolveDirectionalAsset("plain.cfa", 2), "PLAIN.CFA");
  EXPECT_VULDO_ERROR(look::ResolveDirectionalAsset("0@x.cfa", 6), ErrorKind::ArgumentOutOfRange,
                     "Vuldo humanoid presentation direction must be 1..5.");
  EXPECT_VULDO_ERROR(look::BodyTemplate(0, "plt", Body::Plate, Action::MonkKick), ErrorKind::InvalidOperation,
                     "Special humanoid action is incompatible with the selected body family.");
}

TEST(HumanoidPresentation, PicksTheAttackActionAndBundlesAGeneratedHumanoid) {
  // For a Mage body the weapon number decides: 0 is the staff, 10 still a sword, 11 a plain attack
  // and 16 a bow.
  const struct {
    Body Worn;
    std::int32_t Weapon;
    Action Expected;
  } actions[] = {{Body::Monk, 3, Action::MonkKick},   {Body::Mage, 0, Action::MageStaff},
                 {Body::Mage, 10, Action::MageSword}, {Body::Mage, 11, Action::Attack},
                 {Body::Mage, 16, Action::Bow},       {Body::Plate, 17, Action::Bow},
                 {Body::Chain, 5, Action::Attack}};
  for (const auto& c : actions) EXPECT_EQ(look::SourceAttackAction(c.Worn, c.Weapon), c.Expected) << c.Weapon;

  // The live humanoid of prestate 1000: a man of class 0 with a dagger and a shield, so the Mage body.
  const auto profile = gen::Generate("keep:L000:a", 0, 0, 1000, "SOURCE_BB_MON_03_LEVEL_EXACT", Live);
  const auto bundle = look::ResolveCombatBundle(profile);
  EXPECT_EQ(bundle.Walk.BodyFamily, Body::Mage);
  EXPECT_EQ(bundle.SourceAttackAction, Action::MageSword);
  EXPECT_EQ(bundle.OriginalWeaponId, 1);
  EXPECT_EQ(bundle.WalkBodySourceAssets,
            (std::array<std::string, 5>{"01MAGWLK.CFA", "02MAGWLK.CFA", "03MAGWLK.CFA", "04MAGWLK.CFA",
                                        "05MAGWLK.CFA"}));
  EXPECT_EQ(bundle.AttackBodySourceAsset, "01MAGSWD.CFA");
  // The profile does carry a shield, but the Mage body drops both overlays, so the two names stay
  // empty.
  EXPECT_FALSE(bundle.AttackWeaponOverlaySourceAsset || bundle.ShieldOverlaySourceAsset);

  // Works on a copy, so the profile behind the bundle keeps its dagger. The id at the end of the
  // message is the one passed to Generate.
  auto unarmed = profile;
  unarmed.GeneratedEquipment.clear();
  EXPECT_VULDO_ERROR(look::ResolveCombatBundle(unarmed), ErrorKind::InvalidOperation,
                     "HUMANOID_PRESENTATION_REQUIRES_ONE_WEAPON:keep:L000:a");
  EXPECT_EQ(look::ResolveSourceBoundedSpawnDefault(14).ResolveBodyAsset(1), "01UNAWLK.CFA");
}

}  // namespace
}  // namespace vuldo
