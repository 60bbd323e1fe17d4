/*
 * Tests how a source asset name and an optional entity index are turned into a population binding:
 * its kind, role, templates and the text that justifies it. Resolve applies its rules in a fixed
 * order, so one index can give different answers for different assets. Pairs that contradict each
 * other come back as an unresolved, blocking binding and not as an exception; errors are kept for
 * a blank asset and for failed reverse lookups from an actor template to its asset.
 */
#include "maps/model/population_source_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Registry = VuldoPopulationSourceRegistryV02;
using Kind = VuldoPopulationAnchorKindV02;
using ::testing::EndsWith;
using ::testing::StartsWith;

TEST(PopulationSourceRegistry, ResolvesEachFamilyByTheFirstRuleThatMatches) {
  const struct {
    // Some indexes need a matching asset and others do not. Index 27 gives BARTEND.DFA a role of
    // its own and other assets a general service role, whereas 9 and 16 block ODD.DFA outright
    // because they expect a guard or a beggar.
    std::string_view Asset;
    // Having no index is different from having an unknown one: ODD.DFA without an index is a
    // decorative fixture, but with 0, -4 or 80 it is blocked. An index can also outweigh the name,
    // since KING.IMG alone is the ruler and with 3 it is a container.
    std::optional<std::int32_t> Index;
    Kind Expected;
    std::string_view Role;
  } cases[] = {
      {"rat.dfa", std::nullopt, Kind::Monster, "MONSTER_SPAWN"},
      {"RAT.DFA", 32, Kind::Monster, "MONSTER_SPAWN"},
      {"RAT.DFA", 33, Kind::UnresolvedBlocking, "UNRESOLVED_BLOCKING"},
      {"GOBLIN.DFA", 55, Kind::UnresolvedBlocking, "UNRESOLVED_BLOCKING"},
      {"ODD.DFA", 55, Kind::HumanoidActor, "HUMANOID_ACTOR_CLASS_000_MAGE"},
      {"ODD.DFA", 71, Kind::HumanoidActor, "HUMANOID_ACTOR_CLASS_016_WARRIOR"},
      {"ODD.DFA", 40, Kind::UnresolvedBlocking, "UNRESOLVED_BLOCKING"},
      {"kmorvek", 73, Kind::SpecialBoss, "SPECIAL_BOSS_SPAWN"},
      {"RAT.DFA", 73, Kind::UnresolvedBlocking, "UNRESOLVED_BLOCKING"},
      {"PRINCE.IMG", 12, Kind::UnresolvedBlocking, "UNRESOLVED_BLOCKING"},
      {"PRINCESS.IMG", 12, Kind::CitizenNpc, "QUEST_CAPTIVE_NPC_ANCHOR"},
      {"PREST1.DFA", 26, Kind::CitizenNpc, "CITY_PRIEST_NPC_ANCHOR"},
      {"PREST1.DFA", 15, Kind::ServiceNpc, "TEMPLE_PRIEST_NPC_ANCHOR"},
      {"BARTEND.DFA", 27, Kind::ServiceNpc, "INNKEEPER_OR_BARTENDER_NPC_ANCHOR"},
      {"ODD.DFA", 27, Kind::ServiceNpc, "SERVICE_NPC_ANCHOR"},
      {"GUARD1M.IMG", 9, Kind::GuardNpc, "GUARD_NPC_ANCHOR"},
      {"ODD.DFA", 9, Kind::UnresolvedBlocking, "UNRESOLVED_BLOCKING"},
      {"ODD.DFA", std::nullopt, Kind::DecorativeFixture, "DECORATIVE_FIXTURE"},
      {"KING.IMG", std::nullopt, Kind::CitizenNpc, "PALACE_RULER_NPC_ANCHOR"},
      {"KING.IMG", 3, Kind::Container, "EQUIPMENT_REMNANT_CONTAINER"},
      {"ODD.DFA", 1, Kind::FixedItem, "PROGRESSION_ITEM_ANCHOR"},
      {"ODD.DFA", 2, Kind::Corpse, "CORPSE_CONTAINER_ANCHOR"},
      {"ODD.DFA", 5, Kind::Container, "TREASURE_NODE_ANCHOR"},
      {"ODD.DFA", 8, Kind::Container, "CHEST_CONTAINER_ANCHOR"},
      {"ODD.DFA", 14, Kind::ScriptOrAmbient, "QUEST_SCRIPT_ANCHOR"},
      {"ODD.DFA", 25, Kind::CitizenNpc, "CITY_MUSICIAN_VARIANT_2_NPC_ANCHOR"},
      {"ODD.DFA", 86, Kind::CitizenNpc, "CITIZEN_NPC_SPAWN"},
      {"ODD.DFA", 0, Kind::UnresolvedBlocking, "UNRESOLVED_BLOCKING"},
      {"ODD.DFA", -4, Kind::UnresolvedBlocking, "UNRESOLVED_BLOCKING"},
      {"ODD.DFA", 80, Kind::UnresolvedBlocking, "UNRESOLVED_BLOCKING"},
      {"BEG#1.DFA", 16, Kind::CitizenNpc, "CITY_BEGGAR_NPC_ANCHOR"},
      {"ODD.DFA", 16, Kind::UnresolvedBlocking, "UNRESOLVED_BLOCKING"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Asset) + " " + (c.Index ? std::to_string(*c.Index) : "-"));
    const auto binding = Registry::Resolve(c.Asset, c.Index);
    EXPECT_EQ(binding.Kind, c.Expected);
    EXPECT_EQ(binding.SemanticRole, c.Role);
  }
}

TEST(PopulationSourceRegistry, CarriesTemplatesIndexesAndReasons) {
  const auto rat = Registry::Resolve("rat.dfa", std::nullopt);
  EXPECT_EQ(rat.SourceAssetId, "RAT.DFA");
  // No index was passed in; 32 is filled in from the creature's own entry.
  EXPECT_EQ(rat.OriginalEntityIndex, 32);
  EXPECT_EQ(rat.ActorTemplateId, "VULDO-ACTOR-RAT-V01");
  EXPECT_EQ(rat.EntityTemplateId, "VULDO-ENTITY-CREATURE-V01");

  const auto humanoid = Registry::Resolve("odd.dfa", 55);
  EXPECT_EQ(humanoid.ActorTemplateId, "VULDO-HUMANOID-CLASS-000-V01");
  EXPECT_EQ(humanoid.ImportDisposition, "GENERATED_BOUNDED");
  // The authority text is the shared placement text, then a semicolon and the reason for the rule
  // that applied. The fixture further down has the shared text alone.
  EXPECT_THAT(humanoid.Authority, StartsWith(std::string(Registry::PlacementAuthority) + "; "));

  const auto villain = Registry::Resolve("kmorvek", 73);
  EXPECT_EQ(villain.SourceAssetId, "KMORVEK");
  EXPECT_EQ(villain.ActorTemplateId, "VULDO-ACTOR-KESSOK_MORVEK-V01");

  const auto mismatch = Registry::Resolve("RAT.DFA", 33);
  // The contradicting index is kept as given, so the binding still shows what the source said, and
  // no actor template is assigned that could be spawned by mistake.
  EXPECT_EQ(mismatch.OriginalEntityIndex, 33);
  EXPECT_EQ(mismatch.ActorTemplateId, std::nullopt);
  EXPECT_EQ(mismatch.EntityTemplateId, "VULDO-ENTITY-UNRESOLVED-V01");
  EXPECT_EQ(mismatch.ImportDisposition, "SOURCE_DAMAGED_BLOCKING");
  EXPECT_THAT(mismatch.Authority, EndsWith("; creature asset/entity-index mismatch"));
  // The reason tells which side failed: above, a known creature asset had the wrong index; here, a
  // creature index came with an asset that is no creature. Index 73 has its own wording.
  EXPECT_THAT(Registry::Resolve("ODD.DFA", 40).Authority,
              EndsWith("; creature entity index resolved to an unexpected asset"));
  EXPECT_THAT(Registry::Resolve("ODD.DFA", 73).Authority,
              EndsWith("; Kessok Morvek entity index resolved to an unexpected asset"));

  const auto fixture = Registry::Resolve("odd.dfa", std::nullopt);
  EXPECT_EQ(fixture.OriginalEntityIndex, std::nullopt);
  EXPECT_EQ(fixture.Authority, Registry::PlacementAuthority);
  // A valid index does not make up for a blank asset name.
  EXPECT_VULDO_ERROR(Registry::Resolve(" ", 1), ErrorKind::Argument, "Source asset identity is required.");
}

TEST(PopulationSourceRegistry, MapsActorTemplatesBackToTheirCreatureAssets) {
  // The first entry is the rat at index 32 and the last has index 54; 32 to 54 inclusive is 23
  // values, which agrees with the count. Index 55 already belongs to the humanoids.
  ASSERT_EQ(Registry::MonsterBindings().size(), 23u);
  EXPECT_EQ(Registry::MonsterBindings().front().SourceAssetId, "RAT.DFA");
  EXPECT_EQ(Registry::MonsterBindings().back().OriginalEntityIndex, 54);
  // The template name cannot be worked out from the asset name, as the minotaur uses OGRE.DFA, so
  // the way back needs a lookup.
  EXPECT_EQ(Registry::SourceAssetForActorTemplate("VULDO-ACTOR-MINOTAUR-V01"), "OGRE.DFA");
  EXPECT_EQ(Registry::SourceAssetForActorTemplate("VULDO-ACTOR-KESSOK_MORVEK-V01"), "KMORVEK");
  EXPECT_VULDO_ERROR(Registry::SourceAssetForActorTemplate("VULDO-ACTOR-DRAGON-V01"),
                     ErrorKind::InvalidOperation,
                     "Actor template has no source presentation asset crosswalk: VULDO-ACTOR-DRAGON-V01");
  EXPECT_VULDO_ERROR(Registry::SourceAssetForActorTemplate(""), ErrorKind::Argument,
                     "Actor template identity is required.");
}

}  // namespace
}  // namespace vuldo
