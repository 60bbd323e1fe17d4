/*
 * Checks how a catalog turns source ids into visuals, actor templates, combat profiles and
 * humanoid components. Lookups use what the catalog already holds before they turn to its lazy
 * resolvers, and the tests count or list resolver calls to prove it. Visuals are matched by source
 * prefix, while templates and components are kept under the id in their own record. Profiles join
 * a template with class data, and the join is refused with a specific error when the two disagree.
 */
#include "scene/actors/population_asset_catalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "population/actors/humanoid_combat_profile.h"
#include "population/actors/humanoid_presentation.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using Catalog = VuldoPopulationAssetCatalogV01;

// Each call makes a separate object and the tests compare the shared pointers, so a match means
// this very binding was returned and not an equal one.
VuldoPopulationVisual Binding(std::string id, std::string prefix, int frames = 1) {
  auto binding = std::make_shared<VuldoPopulationVisualBindingV01>();
  binding->StableVisualId = std::move(id);
  binding->SourcePrefix = std::move(prefix);
  for (int i = 0; i < frames; ++i) binding->Direction1.push_back(std::make_shared<engine::Texture>(1, 1));
  return binding;
}

// The two-digit variant becomes 01 and the name is upper-cased, while a W or T after the digits is
// kept: MLGEN04T.CFA gives MLGEN01T.CFA. Names outside the pattern, such as one with an X suffix
// or a single digit, come back as they were, and so do blank ids.
TEST(PopulationAssetCatalogTest, CitizenDirectionFilesShareTheirFamilysFirstVariant) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"FMGEN04.CFA", "FMGEN01.CFA"},
      {"fmgen04.cfa", "FMGEN01.CFA"},
      {"MLGEN03W.CFA", "MLGEN01W.CFA"},
      {"MLGEN04T.CFA", "MLGEN01T.CFA"},
      {"MLGEN03X.CFA", "MLGEN03X.CFA"},
      {"FMGENW02.CFA", "FMGENW01.CFA"},
      {"FMGEND11.CFA", "FMGEND01.CFA"},
      {"FMGEN4", "FMGEN4"},
      {"RAT.CFA", "RAT.CFA"},
      {"", ""},
      {"  ", "  "},
  };
  for (const auto& [id, expected] : cases) {
    EXPECT_EQ(Catalog::NormalizeGeneratedCitizenDirectionSource(id), expected) << id;
  }
}

TEST(PopulationAssetCatalogTest, LongestPrefixWinsAndEqualPrefixesTakeTheSmallerId) {
  Catalog catalog;
  const auto short_prefix = Binding("A-SHORT", "GHOST");
  const auto long_prefix = Binding("Z-LONG", "ghost1");
  const auto twin_b = Binding("B", "SKELET");
  const auto twin_a = Binding("A", "SKELET");
  // The order is deliberately unhelpful: the shorter prefix stands before the longer and B before
  // A, so taking the first match would give wrong answers. The blank prefix must match nothing, or
  // FMGEN03.CFA below would resolve to it.
  catalog.Visuals = {short_prefix, long_prefix, twin_b, twin_a, Binding("BLANK", "")};
  // Both GHOST and ghost1 begin this id when case is ignored. Six characters beat five, although
  // Z-LONG sorts after A-SHORT; the id decides only between prefixes of equal length.
  EXPECT_EQ(catalog.TryResolve("GHOST1.CFA"), long_prefix);
  EXPECT_EQ(catalog.TryResolve("GHOST2.CFA"), short_prefix);
  EXPECT_EQ(catalog.TryResolve("skeleton.cfa"), twin_a);
  EXPECT_EQ(catalog.TryResolve("FMGEN03.CFA"), nullptr);
  // TryResolve reports a miss as null, while Resolve raises an error that names the id.
  EXPECT_VULDO_ERROR(catalog.Resolve("BAT.CFA"), ErrorKind::InvalidOperation,
                     "Population visual unresolved: BAT.CFA");
}

TEST(PopulationAssetCatalogTest, FirstUseBindingsAreAppendedOnceAndAnEarlierAnswerCanGrowLonger) {
  Catalog catalog;
  const auto family = Binding("CITIZEN", "FMGEN");
  catalog.Visuals = {family};
  std::vector<std::string> asked;
  const auto exact = Binding("CITIZEN-01", "FMGEN01.CFA");
  catalog.LazyVisualResolver = [&](std::string_view id) -> VuldoPopulationVisual {
    asked.emplace_back(id);
    if (id == "MLGEN01T.CFA") return Binding("CITIZEN", "MLGEN");  // an id already in the catalog
    if (id == "ORC.CFA") return exact;                             // a prefix that does not begin the id
    return nullptr;
  };
  // A binding already held answers this id, so the resolver must not be called.
  EXPECT_EQ(catalog.TryResolve("FMGEN03.CFA"), family);
  EXPECT_TRUE(asked.empty());

  // The resolver receives the normalized id, MLGEN01T.CFA. Its answer is returned, but it carries
  // the id CITIZEN, which the catalog already holds, so it is not appended and the size stays 1.
  const VuldoPopulationVisual twin = catalog.TryResolve("MLGEN04T.CFA");
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->SourcePrefix, "MLGEN");
  EXPECT_EQ(catalog.Visuals.size(), 1u);

  // The resolver's answer is accepted as it is, even though its prefix does not begin ORC.CFA. Its
  // id is new, so it joins Visuals and takes part in later prefix matches.
  EXPECT_EQ(catalog.TryResolve("ORC.CFA"), exact);
  ASSERT_EQ(catalog.Visuals.size(), 2u);
  // The longer prefix now answers the id that found the family before.
  EXPECT_EQ(catalog.TryResolve("FMGEN02.CFA"), exact);
  EXPECT_EQ(catalog.TryResolve("WOLF.CFA"), nullptr);
  // No FMGEN id is in the list, since both were answered from the catalog itself.
  EXPECT_THAT(asked, ::testing::ElementsAre("MLGEN01T.CFA", "ORC.CFA", "WOLF.CFA"));
}

// The record holds no speed, level or agility; the profile test shows those values coming from the
// classic tables for class type 1.
VuldoSourceActorTemplateRecordV01 Rat() {
  VuldoSourceActorTemplateRecordV01 rat;
  rat.StableId = "VULDO-ACTOR-RAT-V01";
  rat.ActorKind = "CREATURE";
  rat.OriginalClassTypeId = 1;
  rat.SourceWillpowerRaw = 40;
  rat.HitPoints = {4, 10};
  rat.Damage = {1, 6};
  return rat;
}

TEST(PopulationAssetCatalogTest, TemplatesAreAskedForOnceAndKeptUnderTheirOwnId) {
  Catalog catalog;
  int calls = 0;
  catalog.LazyActorTemplateResolver =
      [&](std::string_view id) -> std::optional<VuldoSourceActorTemplateRecordV01> {
    ++calls;
    if (id == "vuldo-actor-rat-v01" || id == "VULDO-ACTOR-RAT-V01") return Rat();
    return std::nullopt;
  };
  // The lower-case request is stored under the record's own upper-case id. The next request and
  // the lookup by creature type 1 both find it there, so one resolver call serves all three.
  EXPECT_EQ(catalog.RequireActorTemplate("vuldo-actor-rat-v01").StableId, "VULDO-ACTOR-RAT-V01");
  EXPECT_EQ(catalog.RequireActorTemplate("VULDO-ACTOR-RAT-V01").StableId, "VULDO-ACTOR-RAT-V01");
  EXPECT_EQ(catalog.RequireCreatureActorTemplate(1).StableId, "VULDO-ACTOR-RAT-V01");
  EXPECT_EQ(calls, 1);
  EXPECT_VULDO_ERROR(catalog.RequireActorTemplate(" "), ErrorKind::Argument,
                     "Actor template identity is required.");
  EXPECT_VULDO_ERROR(catalog.RequireActorTemplate("VULDO-ACTOR-BAT-V01"), ErrorKind::InvalidOperation,
                     "Actor template exact route unresolved: VULDO-ACTOR-BAT-V01");
  // Creature types 0 and 25 are both out of range. The wildcard leaves the message open and checks
  // the kind of error.
  for (const int type : {0, 25}) {
    EXPECT_VULDO_ERROR(catalog.RequireCreatureActorTemplate(type), ErrorKind::ArgumentOutOfRange,
                       ::testing::_);
  }
  // Creature type 2 is the goblin; a resolver that answers with the rat disagrees with the class.
  catalog.LazyActorTemplateResolver = [](std::string_view) { return std::optional(Rat()); };
  EXPECT_VULDO_ERROR(catalog.RequireCreatureActorTemplate(2), ErrorKind::InvalidOperation,
                     "Creature actor template exact route disagrees with source class: 2");
}

TEST(PopulationAssetCatalogTest, CreatureProfileJoinsTemplateAndClassicTables) {
  Catalog catalog;
  catalog.LazyActorTemplateResolver =
      [](std::string_view id) -> std::optional<VuldoSourceActorTemplateRecordV01> {
    // Any other id gets a record with that id but the rat's class type, which sets up the identity
    // mismatch tested below.
    if (id == "VULDO-ACTOR-RAT-V01") return Rat();
    auto disguised = Rat();
    disguised.StableId = std::string(id);
    return disguised;
  };
  const VuldoActorProfileV01 profile = catalog.ResolveActorProfile("VULDO-ACTOR-RAT-V01", "ANIM");
  EXPECT_EQ(profile.TemplateId, "VULDO-ACTOR-RAT-V01");
  EXPECT_EQ(profile.AnimationRegistryId, "ANIM");
  // The rat's classic row: speed 76, level 1, agility 90; experience 35 + 5 x 10.
  EXPECT_EQ(profile.SpeedRaw, 76);
  EXPECT_EQ(profile.LevelRaw, 1);
  EXPECT_EQ(profile.AgilityRaw, 90);
  EXPECT_EQ(profile.SourceExperienceReward, 85u);
  EXPECT_EQ(profile.MinimumHealth, 4);
  EXPECT_EQ(profile.MaximumHealth, 10);
  // The template's damage pair {1, 6} passes through unchanged, with 6 as the exclusive upper
  // bound.
  EXPECT_EQ(profile.DamageMinimumInclusive, 1);
  EXPECT_EQ(profile.DamageMaximumExclusive, 6);
  EXPECT_EQ(profile.OriginalDynamicActorType, 0);
  EXPECT_EQ(profile.WillpowerRaw, std::optional<std::uint8_t>(40));

  // A template that claims the rat's class under another id.
  EXPECT_VULDO_ERROR(catalog.ResolveActorProfile("VULDO-ACTOR-FAKE-V01", "ANIM"), ErrorKind::InvalidOperation,
                     "Actor-template and movement-profile identities disagree: VULDO-ACTOR-FAKE-V01");
  // The template is a valid rat, but the kind comes from the actor's own record, so SPIRIT is
  // refused even though the template says CREATURE.
  VuldoActorInstance odd;
  odd.ActorTemplateId = "VULDO-ACTOR-RAT-V01";
  odd.ActorKind = "SPIRIT";
  EXPECT_VULDO_ERROR(
      catalog.ResolveActorProfile(odd, "ANIM"), ErrorKind::InvalidOperation,
      "Actor record is neither a source creature nor a class-backed humanoid: VULDO-ACTOR-RAT-V01");
}

// Each step mends the input the previous check refused and leaves or introduces the next fault, so
// the messages prove the order: missing inputs, then class code, then hit die.
TEST(PopulationAssetCatalogTest, HumanoidInputsAreCheckedInOrderBeforeGeneration) {
  Catalog catalog;
  VuldoSourceActorTemplateRecordV01 knight;
  knight.StableId = "VULDO-HUMANOID-CLASS-016-V01";
  knight.ActorKind = "HUMANOID_CLASS";
  knight.OriginalClassId = 16;
  knight.OriginalClassCode = VuldoHumanoidPresentationResolverV01::FullClassCode(16);
  catalog.LazyActorTemplateResolver = [&](std::string_view) { return std::optional(knight); };
  catalog.LazyHumanoidClassResolver = [&](std::int32_t id) {
    VuldoSourceHumanoidClassRecordV01 record;
    record.StableId = knight.StableId;
    record.OriginalClassId = id;
    record.FullClassCode = *knight.OriginalClassCode;
    // One more than the generator's own value, so the hit-die check fails once the earlier checks
    // pass.
    record.HitDieTableByte = VuldoHumanoidCombatProfileGeneratorV01::HitDieForClass(id) + 1;
    return std::optional(record);
  };
  VuldoActorInstance actor;
  actor.StableInstanceId = "MAP:L001:knight";
  actor.ActorTemplateId = knight.StableId;
  actor.ActorKind = "HUMANOID_CLASS";
  actor.OriginalClassId = 16;
  actor.OriginalClassCode = knight.OriginalClassCode;
  // The level is set but the random prestate is not, so the prestate is what makes the first call
  // incomplete.
  actor.SourceActorLevel = 3;
  const std::string incomplete = "Humanoid actor generation inputs are incomplete: " + knight.StableId;
  EXPECT_VULDO_ERROR(catalog.ResolveHumanoidCombatProfile(actor), ErrorKind::InvalidOperation, incomplete);
  // The prestate is now present, and the class code is moved one off the template's so that the
  // next check is the one to fail.
  actor.CombatGenerationRngPrestate = 7;
  actor.OriginalClassCode = *knight.OriginalClassCode + 1;
  EXPECT_VULDO_ERROR(catalog.ResolveHumanoidCombatProfile(actor), ErrorKind::InvalidOperation,
                     "Humanoid actor and source class registry disagree: " + knight.StableId);
  actor.OriginalClassCode = knight.OriginalClassCode;
  EXPECT_VULDO_ERROR(catalog.ResolveHumanoidCombatProfile(actor), ErrorKind::InvalidOperation,
                     "Humanoid hit-die registry disagrees with the source constructor: " + knight.StableId);
}

TEST(PopulationAssetCatalogTest, ComponentsAndEncounterRegistryComeFromTheirResolvers) {
  Catalog catalog;
  EXPECT_FALSE(catalog.LazyPopulationProviderBound());
  EXPECT_VULDO_ERROR(catalog.ReadEncounterRegistry(), ErrorKind::InvalidOperation,
                     "Encounter registry exact source route is missing.");
  int calls = 0;
  catalog.LazyHumanoidComponentResolver =
      [&](std::string_view id) -> std::optional<VuldoSourceHumanoidComponentRecordV01> {
    ++calls;
    if (id != "knight1.cfa") return std::nullopt;
    VuldoSourceHumanoidComponentRecordV01 record;
    record.SourceAssetId = "KNIGHT1.CFA";
    record.SourceXOffset = 12;
    record.SourceYOffset = 3;
    return record;
  };
  EXPECT_EQ(catalog.RequireHumanoidComponent("knight1.cfa").SourceXOffset, 12);
  // The resolver knows just the lower-case spelling, so this mixed-case request can succeed only
  // from the stored record. Components are thus found without regard to case, and the call count
  // stays at 1.
  EXPECT_EQ(catalog.RequireHumanoidComponent("Knight1.CFA").SourceYOffset, 3);
  EXPECT_EQ(calls, 1);
  EXPECT_VULDO_ERROR(catalog.RequireHumanoidComponent("MAGE1.CFA"), ErrorKind::InvalidOperation,
                     "Humanoid source component placement unresolved: MAGE1.CFA");
  // Together with the component resolver set above, these four complete the set after which the
  // catalog reports its provider as bound. What they answer does not matter to that check.
  catalog.LazyVisualResolver = [](std::string_view) { return nullptr; };
  catalog.LazyActorTemplateResolver = [](std::string_view) { return std::nullopt; };
  catalog.LazyHumanoidClassResolver = [](std::int32_t) { return std::nullopt; };
  catalog.LazyEncounterRegistryResolver = [] {
    return std::make_shared<const VuldoSourceEncounterRegistryV02>();
  };
  EXPECT_TRUE(catalog.LazyPopulationProviderBound());
  EXPECT_NE(catalog.ReadEncounterRegistry(), nullptr);
}

}  // namespace
}  // namespace vuldo::testing
