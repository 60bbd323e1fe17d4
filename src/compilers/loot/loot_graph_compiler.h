// The loot documents: fifteen registries and contracts about location loot tables, creature loot profiles,
// item presentation, loot generation, population coverage and the random-encounter table, rebuilt from the
// unpacked executable, GLOBAL.QDA and RAND.DAT of the player's copy.
//
// `Build` is pure: from the module, RAND.DAT and the digests of the files it keeps every shape check (the
// module and file lengths, the zone table, the material partition, the string tables, the encounter rows)
// and returns the fifteen documents under `Prefix`, then the creature loot profiles again under
// `CreatureAlias`, where the item runtime fetches them. `CheckSources` and `CheckOutputs` hold the inputs and
// the documents to the release profile. `RequireCanonicalAsset` reads the files through the context's
// session and the map digests from its profile, runs the checks and the build in that order, and keeps one
// complete set for each session identity in the context; a failed build keeps nothing, and the next request
// builds again.
//
// Every failure of its own is invalid data with a "LOOT_GRAPH_" code; the session's and the module cache's
// errors pass through.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compilers/compiled_document.h"

namespace vuldo {

class VuldoContentContext;

namespace VuldoInProcessLootGraphCompilerV01 {

inline constexpr std::string_view Prefix = "Vuldo/ClassicOriginal/Population/Registries/";
inline constexpr std::string_view CreatureAlias =
    "ItemRuntime/Resources/VULDO_CREATURE_LOOT_PROFILE_REGISTRY_V01.json";
inline constexpr std::string_view GlobalQdaFile = "GLOBAL.QDA";
inline constexpr std::string_view RandDatFile = "RAND.DAT";
inline constexpr std::string_view KvdFile = "KVD.EXE";
inline constexpr std::int64_t KvdModuleLength = 305520;
inline constexpr std::size_t ItemRecordCount = 92;

// The document file names, in the order in which they are built and written; each key is `Prefix` + name.
inline constexpr std::array<std::string_view, 15> DocumentNames = {
    "VULDO_ITEM_PRESENTATION_REGISTRY_V01.json",
    "VULDO_ITEM_SOURCE_CROSSWALK_V01.json",
    "VULDO_LOOT_TABLE_REGISTRY_V01.json",
    "VULDO_CREATURE_LOOT_PROFILE_REGISTRY_V01.json",
    "VULDO_LOOT_SOURCE_MAPPING_V01.json",
    "VULDO_LOOT_CONDITION_QUALITY_CONTRACT_V01.json",
    "VULDO_LOOT_DIFFERENTIAL_V01.json",
    "VULDO_LOOT_GENERATION_CONTRACT_V01.json",
    "VULDO_COMPLETE_WORLD_LOOT_TABLE_REGISTRY_V01.json",
    "VULDO_LOOT_CONDITION_MATERIAL_QUALITY_CONTRACT_V02.json",
    "VULDO_LOOT_DIFFERENTIAL_V02.json",
    "VULDO_LOOT_GENERATION_CONTRACT_V02.json",
    "VULDO_LOOT_SOURCE_MAPPING_V02.json",
    "VULDO_POPULATION_COVERAGE_MATRIX_V01.json",
    "VULDO_RAND_DAT_AUTHORITY_V01.json",
};

// Backslashes made slashes and leading slashes dropped; nothing is trimmed and case counts.
std::string NormalizeKey(std::string_view asset_key);
// True for `CreatureAlias`, or for `Prefix` followed by one of the document names.
bool SupportsAsset(std::string_view asset_key);

// The sixteen keys, with the producer that serves them and the classic files they are built from.
std::vector<VuldoCompilerKey> Keys();

// The documents from the inputs' module, RAND.DAT and GLOBAL.QDA digest (its bytes are never read), and the
// measured digests of the pilot maps' packages and the map source catalog, which the second-version contracts
// quote. The item definitions come from the item registry's own builder over the same module. `Figures` holds
// the digests of RAND.DAT whole and of its two regions.
VuldoCompilerOutput Build(const VuldoCompilerInputs& inputs);

// The module, GLOBAL.QDA and RAND.DAT (whole, then its selector and row regions) against the profile, each
// length before its digest, with the owners "LOOT_GRAPH_KVD_MODULE", "LOOT_GRAPH_GLOBAL_QDA",
// "LOOT_GRAPH_RAND_DAT", "LOOT_GRAPH_RAND_SELECTOR" and "LOOT_GRAPH_RAND_ROWS".
void CheckSources(const VuldoCompilerInputs& inputs, const ReleaseProfile& profile);
// Each of the fifteen documents against its row, owner "LOOT_GRAPH_OUTPUT_" + its file name.
void CheckOutputs(const VuldoCompilerOutput& output, const ReleaseProfile& profile);

// A fresh copy of one document's bytes for the context's active session. "LOOT_GRAPH_ASSET_UNSUPPORTED:" +
// key, "LOOT_GRAPH_SOURCE_SESSION_MISSING" for a blank session identity.
VuldoBytes RequireCanonicalAsset(VuldoContentContext& context, std::string_view asset_key);

}  // namespace VuldoInProcessLootGraphCompilerV01
}  // namespace vuldo
