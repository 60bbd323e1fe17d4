// What the citizens of a settlement know of their town, made from the running game and the world: the
// player, the town's name and kind, its province, its ruler, the local race and the weather of its quarter.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gameplay/people/conversation.h"
#include "source/world/world_locations.h"

namespace vuldo {

struct VuldoNewGameStateV01;
struct VuldoWorldRuntimeStateV01;
class VuldoProductionMapLoaderV01;
class VuldoSettlementExactSourceIndexV01;
struct VuldoGlobalRpgRegistryV01;
struct VuldoPalaceDefinitionV01;
class VuldoPalaceRegistryV01;
struct QuestScene;
class QuestSpeakers;

// "city", "town" or "village"; empty for a dungeon or special place.
std::string CitizenCityType(VuldoWorldLocationClassV02 location_class);

// The settlement of the world map's current location: a named city-state, town or village of a province;
// null for any other place.
const VuldoWorldLocationDefinitionV02* CurrentSettlementOf(const VuldoNewGameStateV01& game,
                                                           const VuldoWorldLocationRegistryV02& locations);

struct CitizenDialogueSources {
  const VuldoWorldLocationRegistryV02* Locations = nullptr;
  const VuldoPalaceRegistryV01* Palaces = nullptr;
  const VuldoGlobalRpgRegistryV01* Rules = nullptr;
  // The ruler of a palace as a speaker: title and name.
  std::function<std::string(const VuldoPalaceDefinitionV01& palace)> RulerSpeaker;
};

// The facts of the settlement the player is in; none outside a settlement. Invalid data
// "CITIZEN_DIALOGUE_LOCATION_CLASS_INVALID:" and the class for a settlement of no settlement class; the
// weather's own failures for a broken weather state or a town outside its province; the palace registry's for
// a settlement without a palace.
std::optional<Conversation::WorldFacts> BuildCitizenDialogueFacts(const VuldoNewGameStateV01& game,
                                                                  const CitizenDialogueSources& world);

// Directions from inside a building of the settlement whose exterior is `settlement_map_id`: when the
// current map is one of its interiors, the conversation describes the settlement, measured from where the
// player came in (the return context's point outside the door, else the centre of the building's one
// entrance cell; none for a building of several). Nothing for any other map.
void BindCitizenDirectionsFromInterior(Conversation& conversation,
                                       const VuldoSettlementExactSourceIndexV01& index,
                                       const VuldoProductionMapLoaderV01& loader,
                                       VuldoWorldRuntimeStateV01& world, std::string_view current_map_id,
                                       std::string_view settlement_map_id);

// The gameplay controller's citizens know the settlement the player is in now, with directions from inside
// one of its buildings, or know none outside settlements; nothing before the scene has a game, a controller
// and a world. Invalid operation "CITIZEN_DIALOGUE_RULES_REQUIRED" in a settlement before the rules are read.
void RefreshCitizenDialogueContext(const QuestScene& scene, const QuestSpeakers& speakers);

}  // namespace vuldo
