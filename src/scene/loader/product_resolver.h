// The map loader's identity checks on what it is given to load: package digests, runtime map products and
// compiled wilderness windows. A product or window is accepted only when every identity it carries names
// the same map, family and session; nothing is repaired or guessed.
//
// Engine-free and stateless apart from the provider it is handed; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "maps/providers/runtime_map_product.h"
#include "maps/state/world_state.h"
#include "maps/wilderness/window.h"

namespace vuldo::VuldoMapProductResolverV01 {

// The SHA-256 of the text's UTF-8 bytes as 64 lower-case hex digits; the text is hashed as given.
std::string PackageSha256(std::string_view package_json);

// The identity of a package: the hash of its JSON, or, without JSON, a verified digest the caller holds.
// A digest with upper-case digits is never accepted, and JSON always wins over an empty digest.
// "MAP_PACKAGE_JSON_OR_VERIFIED_SHA256_REQUIRED" when neither JSON nor a well-formed digest is given;
// "MAP_PACKAGE_SHA256_MISMATCH" when the JSON's hash differs from the digest or the digest is malformed.
std::string ResolvePackageSha256(std::string_view package_json, std::string_view precomputed_sha256);

// The product of `map_id`, or of the map `matching` was made for, from `provider`: the map ids of product,
// package and manifest must be `map_id`, the session must be `session_identity` and the three families
// must agree, else "DIRECT_RUNTIME_MAP_PRODUCT_IDENTITY_MISMATCH:" + map id.
VuldoRuntimeMapProductPtr RequireDirectMapProduct(const IVuldoRuntimeMapProviderV01& provider,
                                                  std::string_view session_identity, std::string_view map_id,
                                                  const VuldoWorldRuntimeStateV01* world,
                                                  const VuldoRuntimeMapProductV01* matching);

// A window is loadable when its payload form, its map id, its package and manifest ids and its level agree,
// else "VERIFIED_WILDERNESS_WINDOW_IDENTITY_INVALID"; its digest must then be well formed.
void ValidateVerifiedWildernessWindow(const VuldoWildernessRuntimeWindowV01* window);

// The single level marked as the starting level; none or several is "MAP_LOAD_STARTING_LEVEL_INVALID".
const VuldoNormalizedLevel& RequireStartingLevel(const VuldoNormalizedMapPackage& package);

}  // namespace vuldo::VuldoMapProductResolverV01
