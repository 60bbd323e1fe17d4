// The twenty global rules documents: the attribute, race, class, spell, spell effect and artifact registries
// that the rules registry loads, and the profiles, contracts, save schema and manifest that travel with them.
//
// Each document starts as the skeleton of an embedded schema bundle, whose data members the build fills from
// the unpacked executable's tables and SPELLS.LST; the manifest then lists the size and digest of every other
// document. `Build` is pure: it keeps the shape checks (the file lengths, the two content rules of the spell
// lists, every table check) and reports the subtype total that it counted. `CheckSources` and
// `CheckMeasurements` hold the input digests and the measured figures to the release profile.
// `RequireCanonicalAsset` reads the five files through the context's session and runs both, and keeps one
// build for the life of the context: the inputs are pinned, so any valid session of the context gives the
// same set.
//
// The compiler is also the entry through which the router reaches the population documents, the loot
// documents and the citizen dialogue catalog, offered the key in that order. Every failure of its own is an
// invalid-operation error "VULDO_R35_GLOBAL_RPG_" + code; the session's errors pass through.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compilers/compiled_document.h"

namespace vuldo {

class VuldoContentContext;

namespace VuldoInProcessGlobalRpgCompilerV01 {

inline constexpr std::string_view AssetPrefix = "StreamingAssets/VuldoGlobalRpgV01/";
inline constexpr std::string_view ErrorPrefix = "VULDO_R35_GLOBAL_RPG_";
inline constexpr std::string_view ManifestName = "VULDO_GLOBAL_RPG_CONTRACT_MANIFEST_V01.json";

// The document file names, in the order in which they are written.
inline constexpr std::array<std::string_view, 20> ContractNames = {
    "VULDO_ARMOR_SHIELD_AGGREGATION_PROFILE_V01.json",
    "VULDO_ARTIFACT_REGISTRY_V01.json",
    "VULDO_ATTRIBUTE_REGISTRY_V01.json",
    "VULDO_CLASS_REGISTRY_V01.json",
    "VULDO_DERIVED_STAT_PROFILE_V01.json",
    "VULDO_EQUIPMENT_RULES_PROFILE_V01.json",
    "VULDO_GLOBAL_RPG_CONTRACT_MANIFEST_V01.json",
    "VULDO_GLOBAL_RPG_SAVE_SCHEMA_V01.json",
    "VULDO_ITEM_CONDITION_PROFILE_V01.json",
    "VULDO_MAGIC_AND_RPG_RUNTIME_CONTRACT_V01.json",
    "VULDO_MAGIC_ITEM_QUALITY_PROFILE_V01.json",
    "VULDO_NEW_GAME_RPG_INITIALIZATION_PROFILE_V01.json",
    "VULDO_PLAYER_RPG_STATE_CONTRACT_V01.json",
    "VULDO_PROGRESSION_PROFILE_V01.json",
    "VULDO_RACE_REGISTRY_V01.json",
    "VULDO_RESISTANCE_IMMUNITY_PROFILE_V01.json",
    "VULDO_SPELL_EFFECT_REGISTRY_V01.json",
    "VULDO_SPELL_REGISTRY_V01.json",
    "VULDO_SPELL_TARGETING_PROFILE_V01.json",
    "VULDO_SPELLMAKER_PROFILE_V01.json",
};

// One classic file that the build reads or requires: its name and the length that the format fixes (0 where
// the copy's own length is a measurement of the release profile).
struct SourceSpec {
  std::string_view Name;
  std::int32_t Length = 0;
};
inline constexpr std::array<SourceSpec, 5> Sources = {{
    {"CLASSES.DAT", 216},
    {"SPELLMKR.TXT", 0},
    {"SPELLS.65", 2720},
    {"SPELLS.LST", 10880},
    {"SPELLSG.65", 10880},
}};

// True for a key of the population, loot or citizen dialogue compiler, or for `AssetPrefix` and one of the
// twenty names, with no further "/" or "\" (ordinal). False for a blank key.
bool SupportsAsset(std::string_view asset_key);
// True only for the twenty own documents.
bool OwnsAsset(std::string_view asset_key);

// The twenty documents, keyed by their full asset keys and in `ContractNames` order, from the inputs' module
// and the five files. `Figures.SpellEffectSubtypeTotal` holds the subtypes counted over all effects.
VuldoCompilerOutput Build(const VuldoCompilerInputs& inputs);

// Each of the five files, in `Sources` order: "SOURCE_LENGTH_MISMATCH:" + name unless it has its fixed length
// (SPELLMKR.TXT: the profile's), then "SOURCE_SHA256_MISMATCH:" + name unless it has the profile's digest.
void CheckSources(const VuldoCompilerInputs& inputs, const ReleaseProfile& profile);
// "EFFECT_SUBTYPE_TOTAL_CHANGED:" + the total unless the build counted the profile's total.
void CheckMeasurements(const VuldoCompilerOutput& output, const ReleaseProfile& profile);

// The bytes of one document of the context's build, or the answer of the compiler that a forwarded key
// belongs to. "UNSUPPORTED_ASSET:" + key, "PAYLOAD_MISSING:" + file name. A failed build caches nothing.
VuldoBytes RequireCanonicalAsset(VuldoContentContext& context, std::string_view asset_key);

// The twenty keys with this producer and the classic files each is built from.
std::vector<VuldoCompilerKey> Keys();

}  // namespace VuldoInProcessGlobalRpgCompilerV01
}  // namespace vuldo
