// What the citizens of a settlement know of their town, made from the running game and the world: the
// player, the town's name and kind, its province, its ruler, the local race and the weather of its quarter.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gameplay/people/conversation.h"
#include "source/world/world_locations.h"

namespace vuldo {

struct VuldoNewGameStateV01;
struct VuldoGlobalRpgRegistryV01;
struct VuldoPalaceDefinitionV01;
class VuldoPalaceRegistryV01;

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

}  // namespace vuldo
