// Using the three artifacts that act from the inventory: the level-up tome grants attribute points and is
// consumed, the skeleton key prepares a door spell once a day, and the coffer pays gold once a day until it
// is spent. Each use changes the item state and the character together or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"
#include "rules/rpg/attributes.h"
#include "rules/rpg/definitions.h"
#include "rules/rpg/results.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

namespace VuldoArtifactInventoryUseRuntimeV01 {

// Consumes the tome and opens an allocation of up to 50 points; with every attribute at 100 it heals instead.
VuldoMagicItemUseResultV01 BeginUlmara(const VuldoItemCatalogV01& catalog, VuldoItemRuntimeStateV01& items,
                                       VuldoGlobalRpgStateV01& owner, std::string_view item_instance_id);
// Moves one point (delta +1 or -1) of the pending allocation, reported as a level's points are.
VuldoLevelUpAdjustmentResultV01 AdjustUlmara(VuldoGlobalRpgStateV01& owner, VuldoAttributeIdV01 attribute,
                                             std::int32_t delta);
// Writes the draft once every point is spent; health, magicka and fatigue stay as they were.
VuldoLevelUpCommitResultV01 CommitUlmara(VuldoGlobalRpgStateV01& owner,
                                         const VuldoClassDefinitionV01& character_class);
// Once a classic day: a pending door spell with open chance 2000.
VuldoMagicItemUseResultV01 UseSkeletonKey(const VuldoItemCatalogV01& catalog, VuldoItemRuntimeStateV01& items,
                                          VuldoGlobalRpgStateV01& owner, std::string_view item_instance_id,
                                          std::uint32_t world_minutes);
// Once a classic day: 10..100 gold from the coffer's condition, until it is spent.
VuldoMagicItemUseResultV01 UseCoffer(const VuldoItemCatalogV01& catalog, VuldoItemRuntimeStateV01& items,
                                     VuldoGlobalRpgStateV01& owner, std::string_view item_instance_id,
                                     std::uint32_t world_minutes);

}  // namespace VuldoArtifactInventoryUseRuntimeV01
}  // namespace vuldo
