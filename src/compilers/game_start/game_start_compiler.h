// The two registries that a new game starts from: one starting loadout for each race and class, and which
// classes start with spells.
//
// Their content is fixed; the build reads no table of the executable, but it is served only for a copy whose
// unpacked module is there and checked, so that a new game starts only from a supported copy. Every failure
// is an invalid-operation error "VULDO_R35_GAME_START_" + code; the session's errors pass through.
#pragma once

#include <cstdint>
#include <string_view>

#include "compilers/compiled_document.h"
#include "source/executable/kvd_module.h"

namespace vuldo {

class VuldoContentContext;

namespace VuldoInProcessGameStartCompilerV01 {

inline constexpr std::string_view Prefix = "StreamingAssets/VuldoGameStartV01/";
inline constexpr std::string_view LoadoutName = "VULDO_STARTING_LOADOUT_REGISTRY_V01.json";
inline constexpr std::string_view SpellName = "VULDO_STARTING_SPELL_ASSIGNMENT_REGISTRY_V01.json";
inline constexpr std::string_view ErrorPrefix = "VULDO_R35_GAME_START_";
// The module must be whole: the unpacked length.
inline constexpr std::int64_t KvdModuleLength = VuldoKvdModule::UnpackedKvdLength;

// True for the two full keys (ordinal), after trimming and turning backslashes into slashes.
bool SupportsAsset(std::string_view asset_key);

// Both registries, sorted whole, loadouts first. "KVD_MODULE_NOT_AUTHENTICATED" unless the inputs hold a
// module of the unpacked length.
VuldoCompilerOutput Build(const VuldoCompilerInputs& inputs);

// The bytes of one registry for the context's active session, built once for each session identity and kept
// in the context. "UNSUPPORTED_ASSET:" + key, "PAYLOAD_MISSING:" + file name. A failed build caches nothing.
VuldoBytes RequireCanonicalAsset(VuldoContentContext& context, std::string_view asset_key);

}  // namespace VuldoInProcessGameStartCompilerV01
}  // namespace vuldo
