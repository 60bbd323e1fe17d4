// The 27 presentation documents that do not depend on the player's files: the profiles of the camera, scale,
// texture mapping, palette, lighting, doors, fixtures, animated surfaces, actors, objects and exteriors and
// the map presentation profile that groups them; the family registries; the presentation contract, the
// compiler's description, the family crosswalk and the regression fixtures.
//
// They are written by hand and carried in the program as they are served. A request checks the session, and
// each document is checked against the length and digest that the release profile pins for its key before it
// is kept; the check runs again on every request until it passes. Failures are invalid-operation errors
// "VULDO_PRESENTATION_STATIC_" + code + ":" + key; the session's errors pass through.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compilers/compiled_document.h"

namespace vuldo {

class VuldoContentContext;

namespace VuldoInProcessPresentationStaticMetadataV01 {

inline constexpr std::string_view KeyPrefix = "Vuldo/ClassicOriginal/Presentation/";

// The folder and file stem of each document, below `KeyPrefix` and before ".json".
inline constexpr std::array<std::string_view, 27> Documents = {
    "Data/VULDO_ANIMATED_SURFACE_REGRESSION_V01",
    "Data/VULDO_CLASSIC_PRESENTATION_CONTRACT_V02",
    "Data/VULDO_MAP_PRESENTATION_COMPILER_V02",
    "Data/VULDO_PALETTE_FIDELITY_REGRESSION_V01",
    "Data/VULDO_PRESENTATION_FAMILY_CROSSWALK_V01",
    "Data/VULDO_TEXTURE_ORIENTATION_REGRESSION_V01",
    "Data/VULDO_TRANSPARENCY_REGRESSION_V01",
    "Profiles/VULDO_CLASSIC_ACTOR_PRESENTATION_PROFILE_V01",
    "Profiles/VULDO_CLASSIC_ANIMATED_SURFACE_PROFILE_V01",
    "Profiles/VULDO_CLASSIC_CAMERA_PROFILE_V01",
    "Profiles/VULDO_CLASSIC_DOOR_PRESENTATION_PROFILE_V01",
    "Profiles/VULDO_CLASSIC_EXTERIOR_PROFILE_V01",
    "Profiles/VULDO_CLASSIC_FIXTURE_PROFILE_V01",
    "Profiles/VULDO_CLASSIC_LIGHTING_PROFILE_V01",
    "Profiles/VULDO_CLASSIC_MAP_PRESENTATION_PROFILE_V01",
    "Profiles/VULDO_CLASSIC_OBJECT_PRESENTATION_PROFILE_V01",
    "Profiles/VULDO_CLASSIC_PALETTE_TRANSPARENCY_PROFILE_V01",
    "Profiles/VULDO_CLASSIC_SPATIAL_PROFILE_V01",
    "Profiles/VULDO_CLASSIC_TEXTURE_UV_PROFILE_V01",
    "Registries/VULDO_CLASSIC_ANIMATION_FAMILY_REGISTRY_V01",
    "Registries/VULDO_CLASSIC_DOOR_MOVEMENT_FAMILY_REGISTRY_V01",
    "Registries/VULDO_CLASSIC_DOOR_VISUAL_FAMILY_REGISTRY_V01",
    "Registries/VULDO_CLASSIC_FIXTURE_FAMILY_REGISTRY_V01",
    "Registries/VULDO_CLASSIC_LIGHTING_FAMILY_REGISTRY_V01",
    "Registries/VULDO_CLASSIC_LIQUID_FAMILY_REGISTRY_V01",
    "Registries/VULDO_CLASSIC_PALETTE_FAMILY_REGISTRY_V01",
    "Registries/VULDO_CLASSIC_TEXTURE_FAMILY_REGISTRY_V01",
};
inline constexpr std::size_t QualifiedAssetCount = Documents.size();

// The full asset key of document `index`.
std::string AssetKey(std::size_t index);
// Backslashes made slashes and leading slashes dropped; blanks are kept and case counts. False for a blank
// key.
bool SupportsAsset(std::string_view asset_key);

// The 27 documents in `Documents` order, as they are carried.
VuldoCompilerOutput Build();
// "LENGTH_MISMATCH:" + key unless the profile pins the document's length, then "SHA256_MISMATCH:" + key
// unless it pins its digest (compared ignoring case).
void CheckDocument(std::string_view asset_key, std::span<const std::uint8_t> bytes,
                   const ReleaseProfile& profile);

// A copy of the document's bytes, after the session check before and after. "ASSET_UNSUPPORTED:" + the
// normalised key. A document that passed its check is kept in the context; one that failed is not.
VuldoBytes RequireCanonicalAsset(VuldoContentContext& context, std::string_view asset_key);

// The 27 keys with their producer; they read no classic file.
std::vector<VuldoCompilerKey> Keys();

}  // namespace VuldoInProcessPresentationStaticMetadataV01
}  // namespace vuldo
