// A starting loadout registry document that follows the classic kit rules for every race and class of a rules
// registry: one weapon by the class band, unequipped at full condition, spells 61 and 62 for a class that can
// cast, 50 to 199 gold and 700 experience.
#pragma once

#include <string>

#include "newgame/loadout.h"
#include "rules/rpg/registry.h"

namespace vuldo::testing {

std::string TestLoadoutRegistryText(const VuldoGlobalRpgRegistryV01& registry);
VuldoStartingLoadoutRegistryV01 TestLoadoutRegistry(const VuldoGlobalRpgRegistryV01& registry);

}  // namespace vuldo::testing
