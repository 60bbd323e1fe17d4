/*
 * Checks how the rule registry is built from its JSON documents: ordering, validation, lookup,
 * text overlays and the ways of locating the files. Most tests take a RuleRegistryBuilder, alter a
 * document it holds and then call Build, which is where loading and refusal happen. The builder's
 * accessors count from position 0, while the registry looks records up by id, so the builder's
 * Artifact(0) is the registry's Artifact(128).
 */
#include "rules/rpg/registry.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "rules/rpg/magic/casting.h"
#include "support/error_matchers.h"
#include "support/rules/rule_registry_builder.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using testing::RuleRegistryBuilder;
using Loader = VuldoGlobalRpgRegistryV01;

// Reverses the array inside the builder's own document, so the next Build reads the changed order.
void Reverse(json::Value& document, std::string_view member) {
  auto& items = document.Find(member)->Items();
  std::reverse(items.begin(), items.end());
}

TEST(RuleRegistry, LoadsRecordsInIdOrderWhateverTheDocumentOrder) {
  RuleRegistryBuilder builder;
  Reverse(builder.Document("VULDO_SPELL_REGISTRY_V01.json"), "records");
  Reverse(builder.Document("VULDO_CLASS_REGISTRY_V01.json"), "records");
  Reverse(builder.Document("VULDO_ARMOR_SHIELD_AGGREGATION_PROFILE_V01.json"), "records");
  const VuldoGlobalRpgRegistryV01 registry = builder.Build();
  EXPECT_EQ(registry.Attributes.front(), "Strength");
  EXPECT_EQ(registry.Attributes.back(), "Luck");
  // Position and id must agree after loading. Left in the reversed document order, position 0
  // would hold spell 63.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(registry.Spells[static_cast<std::size_t>(i)].OriginalId, i);
  EXPECT_EQ(registry.Classes[17].OriginalName, "Knight");
  // Shields keep document order.
  EXPECT_EQ(registry.Shields.front().OriginalType, 10);
  EXPECT_EQ(registry.Spell(5).Effects.size(), 3u);
  // The spell is found by comparing the artifact's name with the spell names; 129 has no match and
  // casts nothing.
  EXPECT_EQ(registry.Artifact(128).OriginalSpellId, 48);
  EXPECT_EQ(registry.Artifact(129).OriginalSpellId, std::nullopt);
  // Weapon rows come first, then the alternate ones; 255 marks a secondary row.
  ASSERT_EQ(registry.MagicEffectRows.size(), 7u);
  EXPECT_EQ(registry.MagicEffectRows[3].SecondaryRowIndex, 3);
  EXPECT_EQ(registry.MagicEffectRows[3].DirectOriginalSpellId, std::nullopt);
  EXPECT_EQ(registry.MagicEffectRows[4].Family, "ALTERNATE");
  EXPECT_EQ(registry.MagicEffectRows[5].DirectOriginalSpellId, 21);
}

TEST(RuleRegistry, RefusesDataOfTheWrongShape) {
  const struct {
    const char* Name;
    // A plain function pointer, so the lambdas in the table can't capture anything and work on the
    // builder they are given.
    void (*Change)(RuleRegistryBuilder&);
    const char* Message;
  } cases[] = {
      {"ninth race",
       [](RuleRegistryBuilder& b) {
         // A changed copy, so race 0 itself stays intact. Its id 8 continues the sequence
         // correctly, which leaves the count of nine as the one thing wrong.
         json::Value extra = b.Race(0);
         extra.Set("original_id", 8);
         b.Document("VULDO_RACE_REGISTRY_V01.json").Find("records")->Append(std::move(extra));
       },
       "Global RPG registry cardinality mismatch."},
      {"race id repeated", [](RuleRegistryBuilder& b) { b.Race(7).Set("original_id", 6); },
       "Original race order changed."},
      {"compatibility names effect 25",
       [](RuleRegistryBuilder& b) {
         b.Document("VULDO_SPELL_EFFECT_REGISTRY_V01.json")
             .Find("compatibility_matrix")
             ->Find("rows")
             ->Items()[3]
             .Find("compatible_effect_ids")
             ->Append(25);
       },
       "Spellmaker compatibility matrix contains an unknown effect ID."},
      {"compatibility row 25 for 24",
       [](RuleRegistryBuilder& b) {
         // Row 24 must carry id 24: the rows are matched by position, so a gap is an order error
         // even though the id still rises.
         b.Document("VULDO_SPELL_EFFECT_REGISTRY_V01.json")
             .Find("compatibility_matrix")
             ->Find("rows")
             ->Items()[24]
             .Set("effect_id", 25);
       },
       "Original effect compatibility order changed."},
      {"formula 18",
       [](RuleRegistryBuilder& b) {
         b.Effect(4).Find("spellmaker_subtypes")->Items()[0].Set("formula_id", 18);
       },
       "Spellmaker subtype authority is incomplete or invalid."},
      {"minimum target 65534",
       [](RuleRegistryBuilder& b) {
         b.Effect(4).Find("spellmaker_subtypes")->Items()[1].Set("minimum_target_u16", 65534);
       },
       "Spellmaker subtype authority is incomplete or invalid."},
      {"effect without subtypes",
       [](RuleRegistryBuilder& b) { b.Effect(9).Set("spellmaker_subtypes", json::Value::EmptyArray()); },
       "Spellmaker subtype authority is incomplete or invalid."},
      {"spell with two slots",
       [](RuleRegistryBuilder& b) { b.Spell(12).Find("effect_slots")->Items().pop_back(); },
       "Every original spell requires three effect slots."},
      {"artifact 144", [](RuleRegistryBuilder& b) { b.Artifact(15).Set("artifact_id", 144); },
       "Original artifact order changed."},
      {"permission for class 18", [](RuleRegistryBuilder& b) { b.Permission(17).Set("class_id", 18); },
       "Original class equipment permission order changed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh builder for each case keeps one change from leaking into the next and hiding its
    // message.
    RuleRegistryBuilder builder;
    c.Change(builder);
    EXPECT_VULDO_ERROR(builder.Build(), ErrorKind::InvalidData, c.Message);
  }
}

// Numbers too large or too small for their field have to be refused, not cut down. Cut to sixteen
// bits, a cost of 70000 would quietly load as 4464.
TEST(RuleRegistry, RefusesValuesThatDoNotFitTheirFields) {
  const struct {
    const char* Name;
    void (*Change)(RuleRegistryBuilder&);
  } cases[] = {
      {"hands 256",
       [](RuleRegistryBuilder& b) {
         b.Document("VULDO_EQUIPMENT_RULES_PROFILE_V01.json").Find("weapons")->Items()[0].Set("hands", 256);
       }},
      {"spell id -1", [](RuleRegistryBuilder& b) { b.Spell(0).Set("spell_id", -1); }},
      {"cost 70000", [](RuleRegistryBuilder& b) { b.Spell(0).Set("stored_point_cost_u16", 70000); }},
      {"missing member", [](RuleRegistryBuilder& b) { b.Class(3).Members().pop_back(); }},
      {"two coefficients",
       [](RuleRegistryBuilder& b) {
         b.Effect(2)
             .Find("spellmaker_subtypes")
             ->Items()[0]
             .Find("coefficient_triplet_C0_C1_C2")
             ->Items()
             .pop_back();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    RuleRegistryBuilder builder;
    c.Change(builder);
    // Checks just the type of the exception, unlike the test above, which pins the kind and the
    // exact message.
    EXPECT_THROW(builder.Build(), Error);
  }
  // Too few coefficients are an error, but a fourth is ignored: C2 is still 3 and the added 9
  // appears nowhere.
  RuleRegistryBuilder four;
  four.Effect(2).Find("spellmaker_subtypes")->Items()[0].Find("coefficient_triplet_C0_C1_C2")->Append(9);
  EXPECT_EQ(four.Build().Effect(2).Subtypes[0].C2, 3);
}

TEST(RuleRegistry, ReadsSetsOnceAndNamesArtifactSpellsExactly) {
  RuleRegistryBuilder builder;
  builder.Permission(0).Set("allowed_weapon_ids", json::Value::EmptyArray());
  // The same id twice in the document ends up as one allowed weapon.
  for (int id : {3, 3}) builder.Permission(0).Find("allowed_weapon_ids")->Append(id);
  // Upper case differs from the spell's name, so the artifact casts nothing.
  builder.Artifact(2).Set("original_name", "SPELL OF THE 50 LANTERNS");
  const auto registry = builder.Build();
  EXPECT_EQ(registry.ClassEquipmentPermissions[0].AllowedWeaponIds.size(), 1u);
  EXPECT_EQ(registry.Artifact(130).OriginalSpellId, std::nullopt);

  // The first artifact already shares its name with spell 48. Giving spell 1 that name too makes
  // the match ambiguous, and loading fails instead of picking one of them.
  RuleRegistryBuilder twice;
  twice.Spell(1).Set("original_name", twice.Artifact(0).Find("original_name")->AsString());
  // The leading colons matter: inside this namespace, plain testing means vuldo::testing, which
  // holds the project's own helpers.
  EXPECT_VULDO_ERROR(twice.Build(), ErrorKind::InvalidOperation,
                     ::testing::StartsWith("GLOBAL_RPG_ARTIFACT"));
}

TEST(RuleRegistry, LooksRecordsUpByIdAndRefusesUnknownIds) {
  const auto& registry = testing::TestRuleRegistry();
  // Comparing addresses shows that the lookup returns the stored record and not a copy.
  EXPECT_EQ(&registry.Artifact(128), &registry.Artifacts.front());
  EXPECT_EQ(registry.Class(3).FullClassCode, 35);
  // 0 is a valid position but not an artifact id, so it must not reach the first record.
  EXPECT_THROW(registry.Artifact(0), Error);
  // 64 is one past the last spell. Both ends are tried, as an unchecked index would read outside
  // the array.
  EXPECT_VULDO_ERROR(registry.Spell(64), ErrorKind::InvalidOperation, ::testing::_);
  EXPECT_VULDO_ERROR(registry.Spell(-1), ErrorKind::InvalidOperation, ::testing::_);
}

TEST(RuleRegistry, PassesTheOverlaidDocumentsThroughTheOverlay) {
  std::vector<VuldoRuleDocumentOverlayV01> seen;
  // Stands in for a caller that rewrites documents before they are parsed. It notes which
  // documents it is offered and returns the others unchanged.
  const RuleDocumentOverlay overlay = [&](VuldoRuleDocumentOverlayV01 document, std::string_view text) {
    seen.push_back(document);
    std::string changed(text);
    if (document == VuldoRuleDocumentOverlayV01::Spells) {
      const std::string from = "\"stored_point_cost_u16\": 25";  // spell 5
      // Replaces the first match, so the text must be spelled as the builder writes it, including
      // the space, and spell 5 must be the first with cost 25. If it is not found, replace throws
      // std::out_of_range.
      changed.replace(changed.find(from), from.size(), "\"stored_point_cost_u16\": 99");
    }
    return changed;
  };
  const auto registry = RuleRegistryBuilder().Build(overlay);
  EXPECT_EQ(registry.Spell(5).StoredPointCost, 99);
  // The caster pays the overlaid cost.
  VuldoGlobalRpgStateV01 caster;
  caster.Magicka = 200;
  SeededIdSource ids(1);
  VuldoMagicRuntimeV01::Cast(registry, caster, 5, &caster, true, ids);
  // 200 - 99 = 101; at the original cost of 25 it would be 175.
  EXPECT_EQ(caster.Magicka, 101);
  using D = VuldoRuleDocumentOverlayV01;
  // Fixes both the order and the choice: five documents pass through the overlay, out of the nine
  // files that the next test sees requested.
  EXPECT_EQ(seen, (std::vector{D::Races, D::Classes, D::Spells, D::Artifacts, D::EquipmentRules}));
}

TEST(RuleRegistry, LoadsFromAFolderAndFromAuthenticatedFiles) {
  const testing::TempDirectory folder;
  RuleRegistryBuilder().WriteFolder(folder.Path());
  EXPECT_EQ(Loader::Load(folder.Path().string()).Spells.size(), 64u);
  EXPECT_VULDO_ERROR(Loader::Load("  "), ErrorKind::Argument, "GLOBAL_RPG_DATA_ROOT_EMPTY");

  std::vector<std::string> asked;
  // The callback turns a file name into a path, and the loader asks it once for each of the nine
  // files.
  const auto registry = Loader::LoadFromAuthenticatedArtifacts([&](std::string_view name) {
    asked.emplace_back(name);
    return (folder / name).string();
  });
  EXPECT_EQ(registry.Classes.size(), 18u);
  EXPECT_EQ(asked.size(), 9u);

  const std::string first = (folder / Loader::RequiredArtifactFileNames[0]).string();
  int calls = 0;
  // Hands out the same file for every name. The first request, for the races, is accepted; the
  // second repeats the path and is refused under the name then being asked for. Two calls show
  // that the loader stops there instead of collecting all the paths first.
  EXPECT_VULDO_ERROR(Loader::LoadFromAuthenticatedArtifacts([&](std::string_view) {
                       ++calls;
                       return first;
                     }),
                     ErrorKind::InvalidData,
                     "GLOBAL_RPG_AUTHENTICATED_ARTIFACT_DUPLICATE:VULDO_ATTRIBUTE_REGISTRY_V01.json");
  EXPECT_EQ(calls, 2);
  // A folder exists as a path but is not a regular file. The error names the race registry because
  // that is the first one requested.
  EXPECT_VULDO_ERROR(
      Loader::LoadFromAuthenticatedArtifacts([&](std::string_view) { return folder.Path().string(); }),
      ErrorKind::InvalidData, "GLOBAL_RPG_AUTHENTICATED_ARTIFACT_INVALID:VULDO_RACE_REGISTRY_V01.json");
  EXPECT_VULDO_ERROR(
      Loader::LoadFromAuthenticatedArtifacts([&](std::string_view) { return std::string(" "); }),
      ErrorKind::InvalidData, "GLOBAL_RPG_AUTHENTICATED_ARTIFACT_PATH_EMPTY:VULDO_RACE_REGISTRY_V01.json");
  // The link leads to a valid race registry, so the refusal is due to the link alone. On Windows
  // create_symlink can need extra rights and throws when they are lacking.
  std::filesystem::create_symlink(first, folder / "link.json");
  EXPECT_VULDO_ERROR(Loader::LoadFromAuthenticatedArtifacts(
                         [&](std::string_view) { return (folder / "link.json").string(); }),
                     ErrorKind::InvalidData,
                     "GLOBAL_RPG_AUTHENTICATED_ARTIFACT_INVALID:VULDO_RACE_REGISTRY_V01.json");
}

}  // namespace
}  // namespace vuldo
