// Compiles one wilderness window of a settlement into a normalized map package that the map loader loads,
// and a settlement's whole wilderness into the streaming source that the streaming scene draws.
//
// A window comes in two forms (see window.h): the canonical one with gzip of its package's canonical JSON,
// and the streaming one, which the game uses and which is identified by a fingerprint. Both are compiled by
// one body, read from the install folder or through a source session whose root it is. The settlement
// exterior a window is compiled against is the caller's; it must be the location's own, of the request's
// base map.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "maps/wilderness/settlement_cache.h"
#include "maps/wilderness/source_runtime.h"
#include "maps/wilderness/streaming_source.h"
#include "maps/wilderness/window.h"

namespace vuldo {

class IVuldoSourceSession;

namespace VuldoWildernessProductRuntimeV01 {

inline constexpr std::string_view WindowMapFamily = "WILDERNESS_COMPOSITION_BASE";
inline constexpr std::string_view ClimateInfoRole = "WILDERNESS_CURRENT_CLIMATE_ENVIRONMENT_TABLE";
inline constexpr std::string_view WindowLootTable = "VULDO-LOOT-ZONE-0-GENERIC-V01";
inline constexpr std::string_view WindowPackageVersion = "V03_RUNTIME_WILDERNESS_WINDOW";

// The canonical form, read from the folder.
VuldoWildernessRuntimeWindowV01 CompileWindow(
    const std::filesystem::path& install_folder, const VuldoWildernessRuntimeWindowRequestV01& request,
    const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    const VuldoWildernessExpectedDigestsV01& digests);
// The streaming form, read from the folder (the shell's workers).
VuldoWildernessRuntimeWindowV01 CompileStreamingWindow(
    const std::filesystem::path& install_folder, const VuldoWildernessRuntimeWindowRequestV01& request,
    const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    const VuldoWildernessExpectedDigestsV01& digests);
// The streaming form, read through the session (the map provider).
VuldoWildernessRuntimeWindowV01 CompileStreamingWindow(
    const IVuldoSourceSession& session, const VuldoWildernessRuntimeWindowRequestV01& request,
    const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    const VuldoWildernessExpectedDigestsV01& digests);

// The settlement's whole wilderness for the streaming scene, read from the folder. The request's window
// blocks are not used.
VuldoWildernessStreamingSourceV02 CompileStreamingSource(
    const std::filesystem::path& install_folder, const VuldoWildernessRuntimeWindowRequestV01& request,
    const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    const VuldoWildernessExpectedDigestsV01& digests);

// The same read through the session: the shell's form, so that every file comes from the validated copy.
VuldoWildernessStreamingSourceV02 CompileStreamingSource(
    const IVuldoSourceSession& session, const VuldoWildernessRuntimeWindowRequestV01& request,
    const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    const VuldoWildernessExpectedDigestsV01& digests);

// The install-folder forms for a caller that holds no settlement package: the exterior comes from its
// settlement cache, the expected digests from the cache's profile.
VuldoWildernessRuntimeWindowV01 CompileWindow(VuldoWildernessSettlementCacheV01& settlements,
                                              const std::filesystem::path& install_folder,
                                              const VuldoWildernessRuntimeWindowRequestV01& request);
VuldoWildernessRuntimeWindowV01 CompileStreamingWindow(VuldoWildernessSettlementCacheV01& settlements,
                                                       const std::filesystem::path& install_folder,
                                                       const VuldoWildernessRuntimeWindowRequestV01& request);
VuldoWildernessStreamingSourceV02 CompileStreamingSource(
    VuldoWildernessSettlementCacheV01& settlements, const std::filesystem::path& install_folder,
    const VuldoWildernessRuntimeWindowRequestV01& request);

// The canonical JSON of a canonical window, decompressed anew. Invalid operation
// "WILDERNESS_RUNTIME_WINDOW_HAS_NO_CANONICAL_JSON_PAYLOAD" for a streaming window; invalid data
// "WILDERNESS_PACKAGE_JSON_LENGTH_MISMATCH" when the length is not the recorded one.
std::string PackageJson(const VuldoWildernessRuntimeWindowV01& window);

}  // namespace VuldoWildernessProductRuntimeV01
}  // namespace vuldo
