/*
 * These tests check what an encounter registry must satisfy before its rows can be used. Checks on
 * the registry as a whole cover its id, its number of rows, the digest of its level matrix and the
 * uniqueness of its rows; checks on one row then hold it to the domain of its selector kind. Each
 * case copies valid fixture data and spoils it, so the expected message shows which check caught
 * it. Accepting a registry applies the row checks too and gives lookup by original row number.
 */
#include <gtest/gtest.h>

#include "encounter_fixture.h"
#include "population/encounters/encounter_actor_factory.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using namespace VuldoEncounterActorFactoryV01;

// The digest the caller expects, obtained from the parsed package and not from the registry under
// test, so a change to the registry's declared digest cannot alter both sides.
std::string SelectorDigest() { return testing::SmallPackage().LevelSelectorSha256; }

TEST(EncounterRegistryCheck, RefusesTheRegistryAsAWholeBeforeAnyRow) {
  const VuldoSourceEncounterRegistryV02 good = testing::SmallRegistry();
  auto eighty_four = good;
  eighty_four.Records.pop_back();
  auto eighty_six = good;
  // The extra row also repeats row 0, yet the count must be reported, which fixes the count check
  // ahead of the uniqueness check.
  eighty_six.Records.push_back(good.Records[0]);
  auto same_row = good;
  // Records 5 and 6 now both claim row 6, while their stable ids still differ.
  same_row.Records[5].OriginalRowIndex = 6;
  same_row.Records[5].Level = -1;  // a row fault too, which must not be the one reported
  auto same_id = good;
  // Here the original row numbers stay distinct and only the stable id repeats, so each identity
  // is shown to be checked by itself.
  same_id.Records[7].StableId = good.Records[8].StableId;
  auto renamed = good;
  renamed.RegistryId = "VULDO_ENCOUNTER_REGISTRY_V01";
  auto undeclared = good;
  // The level matrix itself is untouched; a registry that declares no digest is refused with the
  // same message as a mismatch.
  undeclared.EncounterTableLevelSelectorsSha256.clear();

  const struct {
    const char* Name;
    VuldoSourceEncounterRegistryV02 Registry;
    const char* Message;
  } cases[] = {
      {"another id", renamed, "Encounter registry identity mismatch."},
      {"84 rows", eighty_four, "Accepted BB_MON_03 encounter denominator must contain 85 rows."},
      {"86 rows", eighty_six, "Accepted BB_MON_03 encounter denominator must contain 85 rows."},
      {"no declared digest", undeclared, "RAND_DAT_LEVEL_SELECTOR_HASH_MISMATCH"},
      {"a row index twice", same_row,
       "Encounter source rows must have unique stable and original identities."},
      {"a stable id twice", same_id,
       "Encounter source rows must have unique stable and original identities."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_VULDO_ERROR(ValidateRegistry(c.Registry, SelectorDigest()), ErrorKind::InvalidOperation,
                       c.Message);
  }
  // The unchanged registry passes, so the refusals above come from the edits and not from the
  // fixture.
  EXPECT_NO_THROW(ValidateRegistry(good, SelectorDigest()));
}

TEST(EncounterRegistryCheck, HoldsEachRowToTheDomainOfItsKind) {
  const VuldoSourceEncounterRegistryV02 registry = testing::SmallRegistry();
  const VuldoSourceEncounterDefinitionV02 creature = registry.Records[3];   // entity 4, level 0
  const VuldoSourceEncounterDefinitionV02 humanoid = registry.Records[45];  // class 5, level 6
  // The three messages tell apart faults common to both kinds from those against a creature's or a
  // humanoid's own domain. Each ends with the stable id of the row at fault.
  const std::string malformed = "Encounter source row is malformed or lacks accepted authority: ";
  const std::string creature_domain = "Creature encounter row disagrees with the source selector domain: ";
  const std::string humanoid_domain = "Humanoid encounter row disagrees with the source class/level domain: ";

  const struct {
    const char* Name;
    VuldoSourceEncounterDefinitionV02 Row;
    std::string Message;  // empty when the row is accepted
  } cases[] = {
      {"creature", creature, ""},
      {"humanoid", humanoid, ""},
      {"count 0",
       [&] {
         // Each case edits its own copy, so the shared row stays valid for the cases after it.
         auto d = creature;
         d.Count = 0;
         return d;
       }(),
       malformed + creature.StableId},
      {"row 85",
       [&] {
         auto d = creature;
         // Rows are numbered from zero, so 84 is the last and 85 is one too many.
         d.OriginalRowIndex = 85;
         return d;
       }(),
       malformed + creature.StableId},
      {"blank selector",
       [&] {
         auto d = creature;
         // A selector made only of white space counts as missing, not as an unknown template.
         d.ResolvedSelectorId = " ";
         return d;
       }(),
       malformed + creature.StableId},
      {"other authority",
       [&] {
         auto d = humanoid;
         // The right words in lower case are refused, so the authority is compared with case.
         d.AuthorityStatus = "bb_mon_03_accepted";
         return d;
       }(),
       malformed + humanoid.StableId},
      {"creature of level 1",
       [&] {
         auto d = creature;
         // Creature rows carry level 0, and any other level belongs to the humanoid form.
         d.Level = 1;
         return d;
       }(),
       creature_domain + creature.StableId},
      {"creature entity 24",
       [&] {
         auto d = creature;
         // 24 is the entity of humanoid class 0, so it is the first value past the creatures.
         d.EntityId = 24;
         return d;
       }(),
       creature_domain + creature.StableId},
      {"creature without a template",
       [&] {
         auto d = creature;
         // The selector is present, so the row is not malformed; it fails because it lacks the
         // form of a creature actor id such as VULDO-ACTOR-KIND4-V01.
         d.ResolvedSelectorId = "RAT";
         return d;
       }(),
       creature_domain + creature.StableId},
      {"humanoid of level 0",
       [&] {
         auto d = humanoid;
         // The opposite of the creature rule: a humanoid needs a level of its own.
         d.Level = 0;
         return d;
       }(),
       humanoid_domain + humanoid.StableId},
      {"humanoid entity 42",
       [&] {
         auto d = humanoid;
         // The last humanoid class is 17, entity 24 + 17 = 41, so 42 is just outside.
         d.EntityId = 42;
         return d;
       }(),
       humanoid_domain + humanoid.StableId},
      {"class not in three digits",
       [&] {
         auto d = humanoid;
         // The class number is right for this row, but its id must be written 005, as text
         // compared exactly.
         d.ResolvedSelectorId = "VULDO-HUMANOID-CLASS-5-V01";
         return d;
       }(),
       humanoid_domain + humanoid.StableId},
      {"unknown kind",
       [&] {
         auto d = humanoid;
         // With no known kind there is no domain to check against, so the message names the kind
         // instead of the row.
         d.SelectorKind = "DRAGON";
         return d;
       }(),
       "Encounter selector kind is unsupported: DRAGON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Message.empty()) {
      EXPECT_NO_THROW(ValidateDefinition(c.Row));
    } else {
      EXPECT_VULDO_ERROR(ValidateDefinition(c.Row), ErrorKind::InvalidOperation, c.Message);
    }
  }
}

TEST(EncounterRegistryCheck, AcceptedRegistryFindsDefinitionsByRowWhateverTheirOrder) {
  const VuldoRandEncounterAuthorityPackageV01 package = testing::SmallPackage();
  VuldoSourceEncounterRegistryV02 registry = testing::RegistryOf(package);
  // After the swap the first and last records no longer sit at the position of their row number,
  // so a lookup by position would return the wrong one.
  std::swap(registry.Records[0], registry.Records[84]);
  const auto accepted = VuldoAcceptedEncounterRegistryV01::Accept(registry, package.LevelSelectorSha256);
  EXPECT_EQ(accepted.DefinitionAtRow(0).StableId, "VULDO-ENCOUNTER-ROW-000-V01");
  EXPECT_EQ(accepted.DefinitionAtRow(84).StableId, "VULDO-ENCOUNTER-ROW-084-V01");
  EXPECT_VULDO_ERROR(accepted.DefinitionAtRow(85), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");

  // Record 10 was not moved by the swap, so the message must name row 010. It shows that accepting
  // a registry also checks its single rows.
  registry.Records[10].Count = 0;
  EXPECT_VULDO_ERROR(
      VuldoAcceptedEncounterRegistryV01::Accept(registry, package.LevelSelectorSha256),
      ErrorKind::InvalidOperation,
      "Encounter source row is malformed or lacks accepted authority: VULDO-ENCOUNTER-ROW-010-V01");
}

}  // namespace
}  // namespace vuldo
