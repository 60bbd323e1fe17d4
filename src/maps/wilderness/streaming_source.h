// What the streaming scene needs to draw and collide with the whole wilderness of one settlement: its
// template grid, the 70 decoded templates and its climate INF, compiled once a location. It carries no
// window: the scene places the player from the current window map id, and accepts a source only when it
// passes, names the streaming runtime and holds all 70 templates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "maps/wilderness/composition_records.h"
#include "source/maps/inf_metadata.h"

namespace vuldo {

struct VuldoWildernessStreamingSourceV02 {
  static constexpr std::string_view SchemaId = "VULDO_WILDERNESS_STREAMING_SOURCE_V02";
  static constexpr std::string_view ConsumerRuntimeId = "VULDO_WILDERNESS_STREAMING_RUNTIME_V02";

  std::string Schema = std::string(SchemaId);
  std::string Result = "PASS";
  std::string RuntimeId = std::string(ConsumerRuntimeId);
  std::string LocationId;
  std::uint32_t GeneratorSeed = 0;
  // The upper-case settlement base map name.
  std::string SettlementBaseMifContext;
  std::int32_t ClimateClass = 0;
  // "TWN.INF", "MWN.INF" or "DWN.INF".
  std::string ClimateInfoName;
  // Lower-case hex SHA-256 of the INF file's bytes.
  std::string ClimateInfoSha256;
  InfMetadata ClimateInfo;
  VuldoWildernessStreamingCompositionSourceV02 Composition;
  std::string SourceAuthority;

  bool operator==(const VuldoWildernessStreamingSourceV02&) const = default;
};

}  // namespace vuldo
