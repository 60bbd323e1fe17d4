// The names of what the player inspects, and the sentence that shows them: "You see a Chest...".
//
// Pure text rules. Names come lower case or as the data has them; `SeenMessage` title-cases them. Text is
// UTF-8, and case is mapped without the locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/commerce/commerce_state.h"

namespace vuldo {

struct VuldoGlobalRpgRegistryV01;

namespace VuldoInspectionNamesV01 {

// "You see " + "a " or "an " (before a vowel) + the title-cased name + "..."; "You see water..." for water.
std::string SeenMessage(std::string_view name);
// "_" and "-" become spaces, trimmed, lower-cased; then each letter at the start or after white space is
// upper-cased. Empty gives "Object".
std::string TitleCaseSemantic(std::string_view text);
// By the keeper's semantic role, else by the service family: smith, innkeeper, priest, mage or person.
std::string_view ServiceInspectionSemantic(std::string_view semantic_role, VuldoServiceFamilyV01 family);
// The word for a building family code: "BS" a house, "TAVERN" a tavern, "NOBLE" a noble house, "TOWNPAL",
// "PALACE" and "VILPAL" a palace, "MAGE" the Mages Guild, "EQUIP" an equipment store, "TEMPLE" a temple;
// nothing for any other code.
std::optional<std::string_view> BuildingFamilyWord(std::string_view building_family);
// The family's word; "building" for any other code.
std::string_view BuildingInspectionSemantic(std::string_view building_family);
// By the route kind and, for interaction routes, the interaction kind, as their names are written
// ("Interaction", "Lock" ...); "object" for every other route.
std::string_view RouteInspectionSemantic(std::string_view route_kind, std::string_view interaction_kind);
// A creature's or humanoid's name from its template id and classic class id: the class's classic name when
// the registry has one, "person" for a humanoid, the template's own middle for "VULDO-ACTOR-...-V01", a
// plain word template as it stands, else "creature". Not title-cased.
std::string ActorInspectionSemantic(std::string_view template_id, std::int32_t class_id,
                                    const VuldoGlobalRpgRegistryV01* registry);
// What the player calls the actor with that stable id: a guard that a crime brought is a "guard", whatever
// class it fights as, so that its blows never read as the player's own class; any other actor is named by
// `ActorInspectionSemantic`.
std::string ActorName(std::string_view template_id, std::int32_t class_id, std::string_view stable_id,
                      const VuldoGlobalRpgRegistryV01* registry);
// Whether an actor of the template bears a name of its own, as the villain does, rather than its kind's.
bool HasProperName(std::string_view template_id);
// An actor's name of `ActorInspectionSemantic` as it stands within a sentence that our texts make: a kind of
// creature or a class is a common noun, in lower case ("goblin", "lantern warden"); a proper name keeps its
// capitals.
std::string NameInSentence(std::string_view name, std::string_view template_id);
// How a spell's landing names the actor that it reached: a kind or a class with "the" ("the goblin"), a
// proper name as it stands; empty for a blank name. A blow taken names its attacker by the rules' name alone.
std::string DefiniteName(std::string_view name, std::string_view template_id);

}  // namespace VuldoInspectionNamesV01
}  // namespace vuldo
