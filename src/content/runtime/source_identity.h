// The supported source-session identity, and the cache folder that belongs to it.
//
// The identity is the lower-case SHA-256 of five lines: a schema line, then the digests of the shipped
// source-validation manifest, START.MIF, GLOBAL.QDA and the stored KVD.EXE, all from the release profile. It
// claims the on-demand cache and is the identity that the content service and every cached artifact see.
//
// The cache folder is named for the identity and both routing indexes, so that an update that changes an
// index, or the identity, starts a fresh folder instead of failing every cached key.
#pragma once

#include <string>
#include <string_view>

#include "source/release_profile.h"

namespace vuldo::VuldoPublicDirectSourceGateV01 {

inline constexpr std::string_view IdentitySchema = "QUORVANE_0_9_0_SOURCE_SESSION_IDENTITY_V01";

// The five lines joined by line feeds, without one after the last. Invalid data
// "DIRECT_SOURCE_SESSION_IDENTITY_DIGEST_MISSING:<member>" for an absent digest.
std::string SourceSessionIdentityText(const ReleaseProfile& profile);
std::string ComputeSourceSessionIdentity(const ReleaseProfile& profile);
// Lower-case hex SHA-256 of the text's UTF-8 bytes.
std::string Sha256Text(std::string_view text);
// "c/" and the first 12 digits of the SHA-256 of the identity and the two index digests, one a line. Invalid
// data "DIRECT_CONTENT_CACHE_FOLDER_DIGEST_MISSING:<member>" for an absent index digest.
std::string CacheFolderName(const ReleaseProfile& profile);

}  // namespace vuldo::VuldoPublicDirectSourceGateV01
