// The main campaign's quest anchors: where in its story maps each stage's lead items and staff piece lie,
// found by scanning the maps for flats of the quest item id.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/json/value.h"
#include "maps/model/package.h"

namespace vuldo {

// The classic item id of a flat that the quest rules give out as a stage's item.
inline constexpr std::int32_t QuestAnchorSourceItemId = 13;

namespace VuldoQuestAnchorBuilderV01 {

// Sets each stage's `support_quest_anchors` and `main_quest_anchors` from the maps its `support_map_id` and
// `main_map_id` name: one anchor for each flat of item id 13, in level, then cell order. The support anchors
// grant the stage's lead item, the main ones its staff piece; each carries the digest of the classic map
// that its package was made from. Invalid data "NARRATIVE_QUEST_ANCHOR_MAP_MISSING:<map>" when a stage's map
// is not among `maps`, and "NARRATIVE_QUEST_ANCHOR_SOURCE_MISSING:<file>" when its package names no source
// digest.
void FillStageAnchors(json::Value& quest_core,
                      const std::vector<std::shared_ptr<const VuldoNormalizedMapPackage>>& maps);

}  // namespace VuldoQuestAnchorBuilderV01
}  // namespace vuldo
