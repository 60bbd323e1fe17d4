// The population graph: the 33 documents that say who and what fills the starting dungeon, and the fixed
// tables they are built over.
//
// One build makes every document at once from the unpacked executable, RAND.DAT, PAL.COL, the humanoid CFA
// files, the frame catalog that the release writes beside the copy and the starting dungeon's package.
// `Build` is pure and keeps every shape check; `CheckSources` holds its inputs to the release profile. The
// entry `RequireCanonicalAsset` reads the inputs through the context's session, runs both, and keeps one set
// of documents for each session identity in the context. It builds only while the starting dungeon of that
// session is the active map product, which it learns through the callback that activation sets. Every failure
// of its own is invalid data with a "POPULATION_" code; the session's, the module cache's and the callback's
// errors pass through.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compilers/compiled_document.h"
#include "source/executable/creature_table.h"

namespace vuldo {

class VuldoContentContext;

// What the population build needs of the active map product.
struct VuldoPopulationMapProductV01 {
  std::string MapId;
  // The map id of the product's normalized package.
  std::string PackageMapId;
  std::string SourceSessionIdentity;
  // The package as canonical JSON; only the starting dungeon keeps it.
  std::string CanonicalPackageJson;

  bool operator==(const VuldoPopulationMapProductV01&) const = default;
};

// Gives the active map product, or fails with the provider's own error when none is active.
using VuldoPopulationMapProductSource = std::function<VuldoPopulationMapProductV01()>;

namespace VuldoInProcessPopulationGraphCompilerV01 {

inline constexpr std::string_view Prefix = "Vuldo/ClassicOriginal/Population/";
inline constexpr std::string_view StartingDungeonMapId = "VULDO-MAP-STARTING-DUNGEON-0001";
inline constexpr std::string_view ModuleFile = "KVD.EXE";
inline constexpr std::string_view PaletteFile = "PAL.COL";
inline constexpr std::string_view RandFile = "RAND.DAT";
inline constexpr std::int64_t PaletteLength = 776;
inline constexpr std::int64_t RandLength = 1445;
// RAND.DAT's level selectors: 14 rows of 85 bytes at its start.
inline constexpr std::int64_t RandSelectorLength = 1190;

// The documents below `Prefix`, in the order of the build's final check.
inline constexpr std::array<std::string_view, 33> ContractRelativePaths = {
    "VULDO_POPULATION_CANONICAL_ASSET_BUILD_MANIFEST_V01.json",
    "Data/STARTING_DUNGEON_NORMALIZED_CONTAINER_INSTANCES_V01.json",
    "Data/STARTING_DUNGEON_NORMALIZED_ENCOUNTER_REGIONS_V01.json",
    "Data/STARTING_DUNGEON_NORMALIZED_ENTITY_INSTANCES_V01.json",
    "Data/STARTING_DUNGEON_NORMALIZED_FIXED_CONTENT_V01.json",
    "Data/STARTING_DUNGEON_NORMALIZED_FIXED_ITEM_INSTANCES_V01.json",
    "Data/STARTING_DUNGEON_NORMALIZED_POPULATION_V01.json",
    "Profiles/VULDO_MOVEMENT_KINEMATICS_PROFILE_V01.json",
    "Registries/VULDO_ACTOR_ANIMATION_REGISTRY_V01.json",
    "Registries/VULDO_ACTOR_INSTANCE_REGISTRY_V02.json",
    "Registries/VULDO_ACTOR_TEMPLATE_REGISTRY_V01.json",
    "Registries/VULDO_CITIZEN_GENERATION_PROFILE_REGISTRY_V01.json",
    "Registries/VULDO_CITIZEN_PRESENTATION_REGISTRY_V01.json",
    "Registries/VULDO_COLLISION_PROFILE_REGISTRY_V01.json",
    "Registries/VULDO_CONTAINER_REGISTRY_V01.json",
    "Registries/VULDO_ENCOUNTER_REGISTRY_V01.json",
    "Registries/VULDO_ENCOUNTER_REGISTRY_V02.json",
    "Registries/VULDO_ENTITY_REGISTRY_V01.json",
    "Registries/VULDO_ENTITY_REGISTRY_V02.json",
    "Registries/VULDO_EQUIPMENT_SLOT_REGISTRY_V01.json",
    "Registries/VULDO_FIXED_ITEM_INSTANCE_REGISTRY_V01.json",
    "Registries/VULDO_FIXED_NPC_PRESENTATION_REGISTRY_V01.json",
    "Registries/VULDO_GUARD_PRESENTATION_REGISTRY_V01.json",
    "Registries/VULDO_HUMANOID_CLASS_REGISTRY_V01.json",
    "Registries/VULDO_HUMANOID_PRESENTATION_COMPONENT_REGISTRY_V01.json",
    "Registries/VULDO_HUMANOID_PRESENTATION_RESOLVER_V01.json",
    "Registries/VULDO_HUMANOID_SOURCE_FILENAME_REGISTRY_V01.json",
    "Registries/VULDO_INTERACTION_PROFILE_REGISTRY_V01.json",
    "Registries/VULDO_ITEM_MATERIAL_REGISTRY_V01.json",
    "Registries/VULDO_ITEM_REGISTRY_V01.json",
    "Registries/VULDO_ITEM_VISUAL_REGISTRY_V01.json",
    "Registries/VULDO_NPC_ROLE_REGISTRY_V01.json",
    "Registries/VULDO_PERSISTENCE_PROFILE_REGISTRY_V01.json",
};

// One creature family; creature i of the executable's tables is entry i.
using CreatureSpec = VuldoCreatureTable::Creature;
inline constexpr const auto& CreatureSpecs = VuldoCreatureTable::Creatures;

// The classic animation resource of each creature, in the order of `CreatureSpecs`, as the executable names
// it: a CFA name with "@" for the direction 1 to 6 ("rat@.cfa"), or one IMG flat.
std::vector<std::string> CreatureAnimationResources(std::span<const std::uint8_t> module);

// "VULDO-ACTOR-ANIMATION-" + slug + "-V01": the creature's animation family, and its owner in the frame
// catalog.
std::string AnimationFamilyId(const CreatureSpec& creature);

// The placed NPCs' pictures, and of them the still guards.
inline constexpr std::array<std::string_view, 20> FixedNpcSources = {
    "BARTEND.DFA", "JSTER1.DFA",  "MAN01.DFA",   "MAN02.DFA",   "MAN03.DFA",   "MAN04.DFA",   "PREST1.DFA",
    "PREST2.DFA",  "SMITH.DFA",   "WIZZ1.DFA",   "WOMAN01.DFA", "WOMAN02.DFA", "WOMAN03.DFA", "WOMAN04.DFA",
    "GUARD1D.IMG", "GUARD1M.IMG", "GUARD2D.IMG", "GUARD2M.IMG", "GUARD3D.IMG", "GUARD3M.IMG",
};
inline constexpr std::array<std::string_view, 6> GuardImageSources = {
    "GUARD1D.IMG", "GUARD1M.IMG", "GUARD2D.IMG", "GUARD2M.IMG", "GUARD3D.IMG", "GUARD3M.IMG",
};

// The 111 humanoid component files that the component registry reads, in ordinal order: the 33 tokens of the
// first direction with the male prefix 01, the 26 of them without plate with the female prefix 11, and the
// walk bodies of directions 2 to 5 (seven male, six female without plate).
std::vector<std::string> HumanoidComponentFiles();

// The key trimmed, backslashes made slashes and leading slashes dropped.
std::string NormalizeKey(std::string_view asset_key);
// True when the normalised key is `Prefix` and one of the 33 paths, case ignored.
bool SupportsAsset(std::string_view asset_key);

// The 33 keys with the global documents' producer id and the classic files that the build reads.
std::vector<VuldoCompilerKey> Keys();

// All 33 documents in the order of `ContractRelativePaths`, from the inputs' module, PAL.COL, RAND.DAT and
// humanoid CFA files, the frame catalog text and the starting dungeon's package JSON. It measures the digests
// of PAL.COL, RAND.DAT whole and its level selectors, the catalog's digest and lines, and the starting
// dungeon's containers. The shape checks: the module's length ("POPULATION_KVD_MODULE_IDENTITY_MISMATCH"),
// PAL.COL's ("..._PALETTE_IDENTITY_...") and RAND.DAT's ("..._RAND_IDENTITY_..."), a package object
// ("POPULATION_STARTING_DUNGEON_JSON_INVALID") of the starting dungeon ("POPULATION_MAP_IDENTITY_MISSING",
// "POPULATION_MAP_ID_CHANGED"), and each builder's own.
VuldoCompilerOutput Build(const VuldoCompilerInputs& inputs);

// Holds the inputs to the profile, in this order: PAL.COL ("POPULATION_PALETTE_IDENTITY_MISMATCH"), the
// module ("POPULATION_KVD_MODULE_IDENTITY_MISMATCH"), the catalog's digest
// ("POPULATION_FRAME_METADATA_IDENTITY_MISMATCH") and lines ("POPULATION_FRAME_METADATA_SHAPE_CHANGED"), and
// RAND.DAT's two digests ("POPULATION_RAND_IDENTITY_MISMATCH"). An absent measurement never matches.
void CheckSources(const VuldoCompilerInputs& inputs, const ReleaseProfile& profile);

// Holds the build's measurements to the profile: the starting dungeon's containers
// ("POPULATION_CONTAINER_COUNT_CHANGED").
void CheckMeasurements(const VuldoCompilerOutput& output, const ReleaseProfile& profile);

// Where the context learns the active map product; activation sets it.
void SetMapProductSource(VuldoContentContext& context, VuldoPopulationMapProductSource source);

// The bytes of one document for the context's session. Unsupported keys fail first
// ("POPULATION_ASSET_UNSUPPORTED:" + the normalised key). The session must still be valid and its GLOBAL.QDA
// the profile's ("POPULATION_GLOBAL_QDA_IDENTITY_MISMATCH"); the active map product must be the starting
// dungeon of this session with its package JSON ("POPULATION_STARTING_DUNGEON_PRODUCT_INVALID"; invalid
// operation "POPULATION_MAP_PRODUCT_SOURCE_NOT_SET" before activation sets the source). The catalog is read
// from `VuldoPopulationFrameCatalogV01::RelativePath` below the install root. One build is kept for each
// session identity; a failed build keeps nothing new.
VuldoBytes RequireCanonicalAsset(VuldoContentContext& context, std::string_view asset_key);

}  // namespace VuldoInProcessPopulationGraphCompilerV01
}  // namespace vuldo
