/*
 * Checks the texts a player reads on looking at something, by passing identifiers and raw names to
 * the naming functions and comparing whole strings. The tests go from the finished sentence,
 * through fixed names for keepers, buildings and routes, to actors, whose names can come from a
 * class registry, and end with the forms used inside a sentence. No state is shared between tests:
 * one that needs a registry builds its own and passes a pointer to it.
 */
#include "gameplay/body/inspection_names.h"

#include <gtest/gtest.h>

#include "rules/rpg/registry.h"

namespace vuldo {
namespace {

namespace Names = VuldoInspectionNamesV01;

TEST(InspectionNamesTest, SeenMessagesTitleCaseTheNameAndChooseTheArticle) {
  struct Case {
    const char* Name;
    const char* Message;
  };
  // Underscores and hyphens turn into spaces, so LONG_SWORD reads "Long Sword". The article
  // follows the first letter, even for a plural such as "Mages Guild"; water takes neither article
  // nor capital, and a blank name falls back to "Object". The second É of "ÉPÉE" must be lowered
  // too, so changing case for ASCII letters alone would fail here.
  for (const Case& c : {Case{"chest", "You see a Chest..."}, Case{"LONG_SWORD", "You see a Long Sword..."},
                        Case{"equipment store", "You see an Equipment Store..."},
                        Case{"Mages Guild", "You see a Mages Guild..."}, Case{"water", "You see water..."},
                        Case{"  ", "You see an Object..."}, Case{"noble-house", "You see a Noble House..."},
                        Case{"ÉPÉE", "You see a Épée..."}}) {
    EXPECT_EQ(Names::SeenMessage(c.Name), c.Message) << c.Name;
  }
}

TEST(InspectionNamesTest, KeepersAreNamedByRoleBeforeFamily) {
  using F = VuldoServiceFamilyV01;
  // The role text wins over the family: a priest's role inside an EquipmentStore still gives
  // "priest". An empty or unmatched role leaves the choice to the family.
  EXPECT_EQ(Names::ServiceInspectionSemantic("TEMPLE_PRIEST_NPC_ANCHOR", F::EquipmentStore), "priest");
  EXPECT_EQ(Names::ServiceInspectionSemantic("", F::Inn), "innkeeper");
  EXPECT_EQ(Names::ServiceInspectionSemantic("OTHER", F::MagesGuild), "mage");
  EXPECT_EQ(Names::ServiceInspectionSemantic("OTHER", F::NonCommercial), "person");
}

TEST(InspectionNamesTest, BuildingsAndRoutesHaveFixedNames) {
  EXPECT_EQ(Names::BuildingInspectionSemantic("MAGE"), "Mages Guild");
  EXPECT_EQ(Names::BuildingInspectionSemantic("VILPAL"), "palace");
  // The match is case-sensitive, so "mage" misses the "MAGE" entry and gets the general word.
  EXPECT_EQ(Names::BuildingInspectionSemantic("mage"), "building");
  EXPECT_EQ(Names::RouteInspectionSemantic("Interaction", "Water"), "water");
  EXPECT_EQ(Names::RouteInspectionSemantic("Interaction", "Transition"), "passage");
  // The first argument gates the second: "Water" counts under "Interaction" but not under
  // "Service".
  EXPECT_EQ(Names::RouteInspectionSemantic("Service", "Water"), "object");
}

TEST(InspectionNamesTest, ActorsAreNamedByClassTemplateOrKind) {
  VuldoGlobalRpgRegistryV01 registry;
  VuldoClassDefinitionV01 warden;
  warden.OriginalId = 16;
  warden.OriginalName = "Lantern Warden";
  // Registered without a name, so that class id 3 is found and still yields "person".
  VuldoClassDefinitionV01 unnamed;
  unnamed.OriginalId = 3;
  registry.Classes = {unnamed, warden};
  struct Case {
    const char* Template;
    std::int32_t ClassId;
    const char* Name;
  };
  // The class number needs its three digits: 016 finds class 16, 16 is not read as a class, and
  // 018 is well formed but not registered. A given class id outranks the template, as the RAT row
  // shows. An actor kind that is absent or holds a digit, as in RAT2, becomes "creature".
  for (const Case& c : {
           Case{"VULDO-HUMANOID-CLASS-016-V01", -1, "Lantern Warden"},
           Case{"vuldo-humanoid-class-016-v01", -1, "Lantern Warden"},
           Case{"VULDO-HUMANOID-CLASS-16-V01", -1, "person"},
           Case{"VULDO-HUMANOID-CLASS-018-V01", -1, "person"},
           Case{"RAT", 3, "person"},
           Case{"VULDO-ACTOR-GIANT_SPIDER-V01", -1, "Giant Spider"},
           Case{"VULDO-ACTOR-V01", -1, "creature"},
           Case{"VULDO-ACTOR-RAT2-V01", -1, "creature"},
           Case{"fire-daemon", -1, "Fire Daemon"},
           Case{"VULDO-GHOST", -1, "creature"},
           Case{"", -1, "creature"},
       }) {
    EXPECT_EQ(Names::ActorInspectionSemantic(c.Template, c.ClassId, &registry), c.Name) << c.Template;
  }
  // Without a registry the number cannot be turned into a name, but the humanoid template still
  // gives "person", not "creature".
  EXPECT_EQ(Names::ActorInspectionSemantic("VULDO-HUMANOID-CLASS-016-V01", -1, nullptr), "person");
}

// A guard that a crime brought fights as class 16, which may be the player's own class: it is named a guard.
// A foe of that class that is no such guard keeps the class's name.
TEST(InspectionNamesTest, AGuardThatACrimeBroughtIsAGuardWhateverItsClass) {
  VuldoGlobalRpgRegistryV01 registry;
  VuldoClassDefinitionV01 warden;
  warden.OriginalId = 16;
  warden.OriginalName = "Lantern Warden";
  registry.Classes = {warden};
  constexpr const char* Humanoid = "VULDO-HUMANOID-CLASS-016-V01";
  struct Case {
    const char* StableId;
    const char* Name;
  };
  // The id must hold "citizen-guard" followed by eight digits. 0000001 has seven, and 0000001x has
  // eight characters but ends in a letter, so both keep the class name.
  for (const Case& c : {
           Case{"MAP-1:L000:citizen-guard:00000012", "guard"},
           Case{"MAP-1:L002:citizen-guard:00000001", "guard"},
           Case{"MAP-1:L000:citizen-guard:0000001", "Lantern Warden"},
           Case{"MAP-1:L000:citizen-guard:0000001x", "Lantern Warden"},
           Case{"MAP-1:L000:quest-guard:00000012", "Lantern Warden"},
           Case{"", "Lantern Warden"},
       }) {
    EXPECT_EQ(Names::ActorName(Humanoid, 16, c.StableId, &registry), c.Name) << c.StableId;
  }
  EXPECT_EQ(Names::ActorName("VULDO-ACTOR-GIANT_SPIDER-V01", -1, "MAP-1:spider", &registry), "Giant Spider");
}

// Within our own sentences a kind or a class is a common noun named with "the"; the villain's name is his
// own.
TEST(InspectionNamesTest, NamesWithinASentenceAreCommonNounsButTheVillainsOwn) {
  struct Case {
    const char* Name;
    const char* Template;
    const char* InSentence;
    const char* Definite;
  };
  // The villain's template is recognised in upper or lower case. A blank name comes back unchanged
  // from NameInSentence but empty from DefiniteName, so no stray "the" is left without a noun.
  for (const Case& c :
       {Case{"Goblin", "VULDO-ACTOR-GOBLIN-V01", "goblin", "the goblin"},
        Case{"Lantern Warden", "VULDO-HUMANOID-CLASS-016-V01", "lantern warden", "the lantern warden"},
        Case{"person", "VULDO-HUMANOID-CLASS-016-V01", "person", "the person"},
        Case{"Kessok Morvek", "VULDO-ACTOR-KESSOK_MORVEK-V01", "Kessok Morvek", "Kessok Morvek"},
        Case{"Kessok Morvek", "vuldo-actor-kessok_morvek-v01", "Kessok Morvek", "Kessok Morvek"},
        Case{" ", "VULDO-ACTOR-GOBLIN-V01", " ", ""}}) {
    EXPECT_EQ(Names::NameInSentence(c.Name, c.Template), c.InSentence) << c.Template;
    EXPECT_EQ(Names::DefiniteName(c.Name, c.Template), c.Definite) << c.Template;
  }
}

}  // namespace
}  // namespace vuldo
