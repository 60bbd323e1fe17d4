// The population source registry: the fixed crosswalk from a flat's picture asset and INF entity index to
// what the flat is (a kind of population anchor), its role, its actor or entity template, how it is imported,
// and a provenance text.
//
// Pure tables built once. `Resolve` fails only on a blank asset: a pair that must not be imported comes back
// as an `UnresolvedBlocking` binding whose authority ends in the reason, and the caller decides how to fail.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/containers/enum_names.h"
#include "base/json/fields.h"

namespace vuldo {

enum class VuldoPopulationAnchorKindV02 : std::int32_t {
  Monster = 0,
  SpecialBoss = 1,
  HumanoidActor = 2,
  CitizenNpc = 3,
  ServiceNpc = 4,
  GuardNpc = 5,
  Corpse = 6,
  Container = 7,
  FixedItem = 8,
  ScriptOrAmbient = 9,
  DecorativeFixture = 10,
  UnresolvedBlocking = 11,
};
VULDO_ENUM(VuldoPopulationAnchorKindV02, Monster, SpecialBoss, HumanoidActor, CitizenNpc, ServiceNpc,
           GuardNpc, Corpse, Container, FixedItem, ScriptOrAmbient, DecorativeFixture, UnresolvedBlocking)

struct VuldoPopulationSourceBindingV02 {
  // Upper case; for creatures, the table's asset.
  std::string SourceAssetId;
  std::optional<std::int32_t> OriginalEntityIndex;
  VuldoPopulationAnchorKindV02 Kind = VuldoPopulationAnchorKindV02::UnresolvedBlocking;
  std::string SemanticRole;
  // For monsters, the villain and humanoid actors only.
  std::optional<std::string> ActorTemplateId;
  std::string EntityTemplateId;
  // "GENERATED_EXACT", "GENERATED_BOUNDED", "ANCHOR_IMPORTED_BEHAVIOR_DEFERRED", "QUEST_OWNED_DEFERRED" or
  // "SOURCE_DAMAGED_BLOCKING".
  std::string ImportDisposition;
  std::string Authority;

  bool operator==(const VuldoPopulationSourceBindingV02&) const = default;
};
VULDO_FIELDS(VuldoPopulationSourceBindingV02, SourceAssetId, OriginalEntityIndex, Kind, SemanticRole,
             ActorTemplateId, EntityTemplateId, ImportDisposition, Authority)

namespace VuldoPopulationSourceRegistryV02 {

inline constexpr std::string_view RegistryId = "VULDO_POPULATION_SOURCE_ENTITY_CROSSWALK_V02";
// The start of every binding's authority but the creatures'.
inline constexpr std::string_view PlacementAuthority =
    "exact MIF entity/flat word joined to referenced INF flat-table entry";

// `asset` in any case; blank is an argument error "Source asset identity is required.".
VuldoPopulationSourceBindingV02 Resolve(std::string_view source_asset_id,
                                        std::optional<std::int32_t> original_entity_index);

// The creature asset of an actor template: "OGRE.DFA" for the minotaur, "KMORVEK" for the villain.
std::string SourceAssetForActorTemplate(std::string_view actor_template_id);

// The 23 creature bindings, in entity index order from the rat (32) to the lich (54). The same list names
// the creature files of a map's population.
std::span<const VuldoPopulationSourceBindingV02> MonsterBindings();

std::string ServiceRole(std::string_view asset);
VuldoPopulationSourceBindingV02 Monster(std::string_view asset, std::int32_t entity_index,
                                        std::string_view actor_template_id);
VuldoPopulationSourceBindingV02 Blocking(std::string_view asset, std::optional<std::int32_t> entity_index,
                                         std::string_view reason);

}  // namespace VuldoPopulationSourceRegistryV02
}  // namespace vuldo
