// The classic health roll of a newly spawned creature and the experience the player earns for defeating it,
// and the fixed classification of the starting dungeon's source records into what the player may interact
// with.
//
// Creature types are the classic dynamic actor types 0..23 (0 the rat, 23 the final foe).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/containers/enum_names.h"
#include "rules/combat/ai_geometry.h"

namespace vuldo {

namespace VuldoCreatureExperienceAuthorityV01 {

inline constexpr std::size_t CreatureTypeCount = 24;

// BaseExperience[type] + ((PerMaximumHealth[type] * maximum_health) mod 65536): the product is cut to 16
// bits, the sum is not. A type of 24 or more is an argument-out-of-range error ("originalDynamicActorType"),
// and so is a maximum health outside 0..65535 ("maximumHealth").
std::uint32_t ForSpawn(std::uint8_t original_dynamic_actor_type, std::int32_t maximum_health);

}  // namespace VuldoCreatureExperienceAuthorityV01

namespace VuldoCreatureSpawnHealthAuthorityV01 {

// One draw d: minimum + d mod (maximum - minimum + 1). Unless 1 <= minimum <= maximum < 65536 it is an
// argument-out-of-range error ("maximum"), and nothing is drawn.
std::int32_t Roll(std::int32_t minimum, std::int32_t maximum, VuldoRuntimeRng& rng);

}  // namespace VuldoCreatureSpawnHealthAuthorityV01

enum class VuldoStartingDungeonInteractableDispositionV02 : std::int32_t {
  DecorativeFixtureNoninteractive = 0,
  FixedWorldItem = 1,
  FixedTreasureNode = 2,
  RandomTreasureNode = 3,
  Container = 4,
  CorpseEntity = 5,
  EnemyCorpseWithInventory = 6,
  EnemyCorpseEmpty = 7,
  ScriptedProgressionItem = 8,
  UnresolvedSourceRecord = 9,
};
VULDO_ENUM(VuldoStartingDungeonInteractableDispositionV02, DecorativeFixtureNoninteractive, FixedWorldItem,
           FixedTreasureNode, RandomTreasureNode, Container, CorpseEntity, EnemyCorpseWithInventory,
           EnemyCorpseEmpty, ScriptedProgressionItem, UnresolvedSourceRecord)

struct VuldoStartingDungeonInteractableClassificationV02 {
  std::string SourceRecordId;
  VuldoStartingDungeonInteractableDispositionV02 Disposition =
      VuldoStartingDungeonInteractableDispositionV02::DecorativeFixtureNoninteractive;
  bool InteractionEligible = false;
  // The evidence of the classification; shown, never compared by the rules.
  std::string Authority;

  bool operator==(const VuldoStartingDungeonInteractableClassificationV02&) const = default;
};

namespace VuldoStartingDungeonInteractableAuthorityV02 {

// The first matching rule wins, comparing without regard to letter case: the two treasure flats are random
// treasure, the key flat and anything naming the ruby key are the scripted progression item, creature and
// actor records are corpses (whether one holds loot is settled at death), and anything else is a decorative
// fixture. Never fails. Nothing in play asks for it: the population's instances carry each record's part.
VuldoStartingDungeonInteractableClassificationV02 Classify(std::string_view source_record_id);

}  // namespace VuldoStartingDungeonInteractableAuthorityV02

}  // namespace vuldo
