/*
 * Binds a gate to its cell in a level and passes the player's interaction on to the bound sink.
 * Bind checks all its values before it stores the first one; TryActivateFromInteraction then hands
 * the whole gate to the sink, which can read from it where it leads.
 */
#include "scene/builder/wilderness_gate.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/strings.h"
#include "maps/model/map_ids.h"

namespace vuldo {

bool VuldoWildernessGateRuntimeV01::IsGateAsset(std::string_view source_asset_id,
                                                VuldoWildernessGateDirectionV01 direction) {
  return direction == VuldoWildernessGateDirectionV01::SettlementToWilderness
             ? VuldoWildernessProductRuntimeV01::IsSettlementGateAssetId(source_asset_id)
             : VuldoWildernessProductRuntimeV01::IsWildernessReturnGateAssetId(source_asset_id);
}

void VuldoWildernessGateRuntimeV01::Bind(std::string_view map_id, std::string_view level_id,
                                         std::int32_t source_x, std::int32_t source_y,
                                         std::string_view source_asset_id,
                                         VuldoWildernessGateDirectionV01 direction,
                                         std::string_view authority) {
  const bool valid = !IsBlank(map_id) && !IsBlank(level_id) && source_x >= 0 && source_y >= 0 &&
                     IsGateAsset(source_asset_id, direction) && !IsBlank(authority);
  RequireOperation(valid, "WILDERNESS_GATE_BINDING_INVALID");
  MapId = map_id;
  LevelId = level_id;
  SourceX = source_x;
  SourceY = source_y;
  SourceAssetId = source_asset_id;
  Direction = direction;
  Authority = authority;
  // The cell is padded to three digits: x 7 and y 12 give "...:wilderness-gate:007:012:...", while
  // 1204 keeps its four.
  GateId = fmt::format("{}:{}:wilderness-gate:{:03}:{:03}:{}", map_id, level_id, source_x, source_y,
                       source_asset_id);
  // The sink stays as it was, so a gate may be bound again without binding its sink again.
  ActivationAttemptCount = 0;
  AcceptedActivationCount = 0;
}

bool VuldoWildernessGateRuntimeV01::TryActivateFromInteraction(const engine::Collider* entrant) {
  if (sink_ == nullptr || entrant == nullptr || !sink_->IsWildernessGateEntrant(*entrant)) return false;
  // Counted before the sink decides, so a refusal shows as an attempt without an acceptance.
  ++ActivationAttemptCount;
  if (!sink_->TryActivateWildernessGate(*this, *entrant)) return false;
  ++AcceptedActivationCount;
  return true;
}

}  // namespace vuldo
