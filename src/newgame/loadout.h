// The starting kit of every race and class, and the resolver that turns a confirmed creation draft into the
// first game state.
//
// The kit registry is built in the app from the classic rules; the shell reads it once at start-up,
// validates it (a failure blocks new games and its message is shown) and hands it to `Commit`. A new
// character gets the class's weapon in the hand, the class's two starting spells when it can cast, 50 to 199
// gold and 700 experience. `Commit` draws, in order, the gold word, the exit gate and the weather from the
// creation's session generator.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "newgame/character_creation.h"
#include "newgame/game_state.h"
#include "rules/rpg/registry.h"
#include "settings/game_settings.h"

namespace vuldo {

struct VuldoStartingLoadoutItemV01 {
  std::string StableInstanceId;
  // An item definition of the item catalog.
  std::string ItemId;
  // At least 1.
  std::int32_t Quantity = 1;
  std::uint16_t CurrentCondition = 0;
  // 0: the item has no condition.
  std::uint16_t MaximumCondition = 0;
  bool Equipped = false;
  VuldoRpgItemCategoryV01 Category = VuldoRpgItemCategoryV01::ArmorShield;
  std::uint8_t OriginalTypeId = 0;
  std::uint8_t Hands = 1;
  // Forbidden in production kits.
  std::optional<std::uint8_t> ExplicitQualityId;
  std::optional<std::int32_t> ExplicitMagicEffectId;
  std::uint16_t Charges = 0;

  bool operator==(const VuldoStartingLoadoutItemV01&) const = default;
};
VULDO_FIELDS(VuldoStartingLoadoutItemV01, StableInstanceId, ItemId, Quantity, CurrentCondition,
             MaximumCondition, Equipped, Category, OriginalTypeId, Hands, ExplicitQualityId,
             ExplicitMagicEffectId, Charges)

struct VuldoStartingLoadoutDefinitionV01 {
  std::string VectorId;
  std::int32_t RaceId = 0;
  std::int32_t ClassId = 0;
  std::vector<VuldoStartingLoadoutItemV01> Items;
  // Numbers in the document (a byte vector would be base64).
  std::deque<std::uint8_t> SpellIds;
  std::uint32_t GoldMinimum = 50;
  std::uint32_t GoldMaximumExclusive = 200;
  std::uint32_t InitialExperience = 700;
  // Provenance; informative.
  std::string AuthorityClassification;

  bool operator==(const VuldoStartingLoadoutDefinitionV01&) const = default;
};
VULDO_FIELDS(VuldoStartingLoadoutDefinitionV01, VectorId, RaceId, ClassId, Items, SpellIds, GoldMinimum,
             GoldMaximumExclusive, InitialExperience, AuthorityClassification)

// The fixed classic values of a starting kit.
namespace VuldoStartingLoadoutAuthorityV01 {
inline constexpr std::uint32_t GoldMinimum = 50;
inline constexpr std::uint32_t GoldMaximumExclusive = 200;
inline constexpr std::uint32_t InitialExperience = 700;
inline constexpr std::uint8_t FirstStartingSpell = 61;
inline constexpr std::uint8_t SecondStartingSpell = 62;

// 1 (dagger) for classes 0..5, 2 (short sword) for 6..11, 3 (broadsword) from 12.
std::uint8_t StartingWeaponType(std::int32_t class_id);
// 50, 300 or 600 condition points for types 1, 2 and 3.
std::uint16_t StartingWeaponCondition(std::int32_t weapon_type);
}  // namespace VuldoStartingLoadoutAuthorityV01

struct VuldoStartingLoadoutRegistryV01 {
  std::string SchemaId = "VULDO_STARTING_LOADOUT_REGISTRY_V01";
  std::vector<VuldoStartingLoadoutDefinitionV01> Records;

  // The registry document: member names match without regard to case, enumerations are numbers, other
  // top-level keys are ignored. The text null is "Loadout registry is empty.".
  static VuldoStartingLoadoutRegistryV01 Read(std::string_view json);

  // The one record of the race and class.
  const VuldoStartingLoadoutDefinitionV01& Resolve(std::int32_t race_id, std::int32_t class_id) const;

  // The records' shape, then each record against the classic rules; with `require_all_creation_families` one
  // record for every race and class of the rules registry. Fails with an invalid-data error.
  void Validate(const VuldoGlobalRpgRegistryV01& registry, bool require_all_creation_families) const;

  bool operator==(const VuldoStartingLoadoutRegistryV01&) const = default;
};
VULDO_FIELDS(VuldoStartingLoadoutRegistryV01, SchemaId, Records)

namespace VuldoNewGameLoadoutResolverV01 {

inline constexpr const char* PlayerProfileId = "VULDO_GAME_START_PLAYER_PROFILE_V01";

// Turns a confirmed draft with no bonus points left into the first game state: the kit, the starting dungeon,
// the clocks, the exit gate and the weather, drawn from the session generator, which must not have moved
// since the candidate was rolled. The attributes as raised are also the character's recovery ceilings.
VuldoNewGameStateV01 Commit(VuldoCharacterCreationDraftV01& draft,
                            const VuldoStartingLoadoutRegistryV01& loadouts,
                            const VuldoGameSettingsV01& settings);

// The gold that `Commit` gives the draft's character: the first draw of its session generator, which is
// left as it is, so that the creation sheet can show the purse before the character is made.
std::uint32_t StartingGold(const VuldoCharacterCreationDraftV01& draft);

}  // namespace VuldoNewGameLoadoutResolverV01
}  // namespace vuldo
