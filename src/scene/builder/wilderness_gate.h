// The city gate component: on a settlement's gate wall it leads out into the wilderness, and on a wilderness
// wall showing a gate it leads back into the settlement. The player's interaction reaches the shell through
// its sink, which decides; the component only counts what reached it.
//
// The scene builder adds and binds one on every gate wall; the map loader binds the sink after each build.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/collision/collider.h"
#include "engine/scene/component.h"

namespace vuldo {

enum class VuldoWildernessGateDirectionV01 : std::uint8_t {
  SettlementToWilderness = 0,
  WildernessToSettlement = 1,
};

class VuldoWildernessGateRuntimeV01;

// Implemented by the game shell.
class IVuldoWildernessGateActivationSinkV01 {
 public:
  virtual ~IVuldoWildernessGateActivationSinkV01() = default;
  // Whether the collider belongs to the player.
  virtual bool IsWildernessGateEntrant(const engine::Collider& collider) = 0;
  // True when the shell accepted and started the gate transition.
  virtual bool TryActivateWildernessGate(VuldoWildernessGateRuntimeV01& gate,
                                         const engine::Collider& collider) = 0;
};

class VuldoWildernessGateRuntimeV01 final : public engine::Component {
 public:
  // The provenance text the builder binds every gate with.
  static constexpr std::string_view BuilderAuthority = "SCENE_BUILDER_GATE_WALL_SOURCE_ASSET_V01";

  // "{map}:{level}:wilderness-gate:{x:03}:{y:03}:{asset}".
  std::string GateId;
  std::string MapId;
  std::string LevelId;
  std::int32_t SourceX = 0;
  std::int32_t SourceY = 0;
  std::string SourceAssetId;
  std::string Authority;
  VuldoWildernessGateDirectionV01 Direction = VuldoWildernessGateDirectionV01::SettlementToWilderness;
  std::int32_t ActivationAttemptCount = 0;
  std::int32_t AcceptedActivationCount = 0;

  // Whether `asset` is a gate image for that direction: a settlement gate going out, a return gate coming in.
  static bool IsGateAsset(std::string_view source_asset_id, VuldoWildernessGateDirectionV01 direction);

  // Refuses a blank map or level id, a negative cell, an asset that is no gate of that direction or a blank
  // authority with "WILDERNESS_GATE_BINDING_INVALID" (invalid operation), storing nothing. Resets the
  // counters.
  void Bind(std::string_view map_id, std::string_view level_id, std::int32_t source_x, std::int32_t source_y,
            std::string_view source_asset_id, VuldoWildernessGateDirectionV01 direction,
            std::string_view authority);
  // Null unbinds. The sink must outlive the binding, or be unbound first.
  void BindActivationSink(IVuldoWildernessGateActivationSinkV01* sink) { sink_ = sink; }
  IVuldoWildernessGateActivationSinkV01* ActivationSink() const { return sink_; }

  // False without a sink or entrant, or for an entrant that is not the player (then nothing is counted).
  bool TryActivateFromInteraction(const engine::Collider* entrant);

 private:
  IVuldoWildernessGateActivationSinkV01* sink_ = nullptr;
};

}  // namespace vuldo
