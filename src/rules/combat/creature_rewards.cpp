/*
 * Computes the health and experience value of a spawned creature and sorts source record ids into
 * interaction classes. The three parts share no state: the experience is a table lookup with
 * 16-bit arithmetic, the health roll takes one draw from the caller's generator, and the
 * classification is a chain of text tests in which the order matters.
 */
#include "rules/combat/creature_rewards.h"

#include <array>

#include "base/error.h"
#include "base/text/case.h"

namespace vuldo {

namespace VuldoCreatureExperienceAuthorityV01 {
namespace {

constexpr std::array<std::uint32_t, CreatureTypeCount> BaseExperience = {
    35,   60,   75,   100,  150,   200,   250,   300,   500,   1000,  1250,  1500,
    2000, 2500, 5000, 7500, 10000, 12500, 15000, 20000, 25000, 30000, 50000, 75000};
// The last type has 0 here, so its reward is 75000 whatever its health.
constexpr std::array<std::uint8_t, CreatureTypeCount> PerMaximumHealth = {
    5, 5, 10, 10, 10, 15, 15, 20, 20, 20, 25, 25, 35, 35, 45, 45, 55, 55, 65, 65, 75, 75, 100, 0};

}  // namespace

std::uint32_t ForSpawn(std::uint8_t original_dynamic_actor_type, std::int32_t maximum_health) {
  RequireInRange(original_dynamic_actor_type < CreatureTypeCount, "originalDynamicActorType");
  RequireInRange(maximum_health >= 0 && maximum_health <= 0xFFFF, "maximumHealth");
  // The cast to 16 bits is part of the rule. For type 22 with 700 health the product 70000 becomes
  // 4464, and the reward is 50000 + 4464 = 54464.
  const auto scaled =
      static_cast<std::uint16_t>(std::uint32_t{PerMaximumHealth[original_dynamic_actor_type]} *
                                 static_cast<std::uint32_t>(maximum_health));
  return BaseExperience[original_dynamic_actor_type] + scaled;
}

}  // namespace VuldoCreatureExperienceAuthorityV01

namespace VuldoCreatureSpawnHealthAuthorityV01 {

std::int32_t Roll(std::int32_t minimum, std::int32_t maximum, VuldoRuntimeRng& rng) {
  // These bounds keep the divisor between 1 and 65535, so the modulo never divides by zero and a
  // 16-bit draw can reach every value of the range.
  RequireInRange(maximum < 65536 && minimum >= 1 && maximum >= minimum, "maximum");
  const std::uint16_t draw = rng.NextUInt16();
  // With 10 to 25 there are 16 outcomes, and a draw of 35 gives 10 + 35 % 16 = 13.
  return minimum + static_cast<std::int32_t>(draw % static_cast<std::uint32_t>(maximum - minimum + 1));
}

}  // namespace VuldoCreatureSpawnHealthAuthorityV01

namespace VuldoStartingDungeonInteractableAuthorityV02 {
namespace {

using Disposition = VuldoStartingDungeonInteractableDispositionV02;

VuldoStartingDungeonInteractableClassificationV02 Make(std::string_view id, Disposition disposition,
                                                       bool eligible, std::string_view authority) {
  return {std::string(id), disposition, eligible, std::string(authority)};
}

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
  return ToUpper(text).find(ToUpper(part)) != std::string::npos;
}

}  // namespace

VuldoStartingDungeonInteractableClassificationV02 Classify(std::string_view id) {
  if (EqualsIgnoreCase(id, "EQUIPMEN.IMG#flat:8")) {
    return Make(
        id, Disposition::RandomTreasureNode, true,
        "START.MIF MAP1 flat 8 + START.INF flat table + accepted normalized equipment-remnant container "
        "record");
  }
  if (EqualsIgnoreCase(id, "TREASRE2.IMG#flat:10")) {
    return Make(id, Disposition::RandomTreasureNode, true,
                "START.MIF MAP1 flat 10 + START.INF flat table + accepted normalized treasure-pile container "
                "record");
  }
  // The ruby key is looked for anywhere in the id, and before the creature prefixes, so an actor
  // record whose id contains it counts as a progression item and not as a corpse.
  if (EqualsIgnoreCase(id, "FLOR.IMG#flat:5") || ContainsIgnoreCase(id, "ruby-key")) {
    return Make(id, Disposition::ScriptedProgressionItem, true,
                "accepted normalized fixed-item package and Ruby Key stable identity");
  }
  // Prefix tests, because the rest of the id varies with the record.
  if (StartsWithIgnoreCase(id, "RAT.DFA#") || StartsWithIgnoreCase(id, "GOBLIN.DFA#") ||
      StartsWithIgnoreCase(id, "VULDO-ACTOR-")) {
    return Make(id, Disposition::CorpseEntity, true,
                "accepted actor instance plus source creature loot profile; empty/nonempty disposition is "
                "resolved at death");
  }
  // An unknown or empty id ends here too, as something the player cannot interact with.
  return Make(id, Disposition::DecorativeFixtureNoninteractive, false,
              "not present in the accepted normalized fixed-item, container, or actor interaction packages");
}

}  // namespace VuldoStartingDungeonInteractableAuthorityV02

}  // namespace vuldo
