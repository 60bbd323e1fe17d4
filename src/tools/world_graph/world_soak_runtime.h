// Certifies one compiled map level by level through the steps of a real visit, without an engine: a load into
// a fresh world state, the level's population and state, the automap reveal and projection at the arrival
// cell, two runs of every container's and creature corpse's loot, a save that writes back identically, a
// restore from that save and an unload. Each step must give what the package and its manifest promise; the
// first that does not stops certification with an invalid-data error that names the check, so a returned
// result always passes.
#pragma once

#include <string>
#include <string_view>

#include "base/json/options.h"
#include "maps/model/package.h"
#include "maps/providers/manifest.h"
#include "maps/state/world_state.h"
#include "rules/items/item_definition.h"
#include "rules/items/loot_profiles.h"
#include "tools/world_graph/world_soak_records.h"

namespace vuldo::VuldoWorldSoakRuntimeV01 {

inline constexpr std::string_view RuntimeId = "VULDO_AUTOMATED_WORLD_SOAK_RUNTIME_V01";
inline constexpr std::string_view ResultSchema = VuldoWorldSoakMapResultV01::SchemaId;
// Snake-case names, written compactly; read ignoring case.
inline constexpr json::WriteOptions StateJsonOptions{.Indented = false, .LineFeedAtEnd = false};
inline constexpr json::ReadOptions StateReadOptions{.IgnoreCase = true};

// The three digests are 64 lower-case hexadecimal digits ("WORLD_SOAK_<label>_SHA256_INVALID").
VuldoWorldSoakMapResultV01 Certify(const VuldoNormalizedMapPackage& package,
                                   const VuldoMapPackageManifestV01& manifest,
                                   std::string_view package_sha256, std::string_view manifest_sha256,
                                   std::string_view input_fingerprint,
                                   const VuldoItemCatalogV01& item_catalog,
                                   const VuldoCreatureLootProfileRegistryV01& creature_loot_profiles);

// Validates and writes the state compactly.
std::string SerializeWorldStateForCertification(const VuldoWorldRuntimeStateV01& world);
// Blank text is the argument error "World-state JSON is required." ("json"); JSON null is
// "WORLD_SOAK_WORLD_STATE_DESERIALIZED_NULL". The state read is validated.
VuldoWorldRuntimeStateV01 DeserializeWorldStateForCertification(std::string_view json);

}  // namespace vuldo::VuldoWorldSoakRuntimeV01
