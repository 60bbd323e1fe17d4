// The classic cinematics as whole films: which film each family decodes, the shipped manifest that vouches
// for the films, the identity that ties a decode to the active provider and the source session, and the
// decode that proves every frame against its signed hash.
//
// The films are read as loose files of the player's data folder, under whatever letter case the copy uses,
// never from the archive. Every decode runs on a worker of a cinematic lease (`cinematic_lease.h`).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/workers/cancellation.h"
#include "source/codecs/cinematic_family.h"
#include "source/release_profile.h"
#include "visuals/cinematic/bindings.h"
#include "visuals/cinematic/family_product.h"

namespace vuldo {

class IVuldoSourceSession;
class VuldoRuntimeVisualContentProviderV01;
class VuldoDirectCinematicProviderLeaseV07;

namespace VuldoDirectCinematicSourceV07 {

inline constexpr std::string_view ManifestFileName = "PUBLIC_SOURCE_VALIDATION_MANIFEST.json";
inline constexpr std::string_view ManifestSchema = "QUORVANE_0_9_0_PUBLIC_SOURCE_VALIDATION_MANIFEST_V01";
inline constexpr std::string_view FilmDecoderId = "VULDO_CLASSIC_CINEMATIC_FLC_FAMILY";
inline constexpr std::string_view AuthorityHeader = "VULDO_DIRECT_CINEMATIC_PROVIDER_AUTHORITY_V07";
inline constexpr std::int64_t ScrollRecordLength = 3600;
inline constexpr std::int64_t DirectCinematicAuthorityHashBufferBytesV07 = 65536;
inline constexpr std::int64_t DirectCinematicAuthorityHashStreamBufferBytesV07 = 4096;
inline constexpr std::int64_t DirectCinematicAuthorityHashStateBytesV07 = 1024;
inline constexpr std::int64_t DirectCinematicSelectedSourceStreamBufferBytesV07 = 4096;
inline constexpr std::int64_t DirectCinematicLeaseAndProductStructuralBytesV07 = 16384;
inline constexpr std::int64_t OwnedByteLimit = 33554432;

// The three families, with the films' lengths and digests from the profile (empty when it has none).
std::vector<DirectCinematicBindingV07> DirectCinematicBindingsV07(const ReleaseProfile& profile);
// Trimmed and upper-cased; invalid data "DIRECT_CINEMATIC_FAMILY_UNSUPPORTED:<id as given>" for another.
DirectCinematicBindingV07 RequireDirectCinematicBindingV07(const ReleaseProfile& profile,
                                                           std::string_view family_id);

// The first shipped manifest near the install root whose digest is the pin; file-not-found
// "DIRECT_CINEMATIC_SOURCE_MANIFEST_NOT_FOUND" for none.
std::string ResolveDirectCinematicSourceManifestPathV07(std::string_view install_root,
                                                        std::string_view manifest_sha256);
// Invalid data "DIRECT_CINEMATIC_SOURCE_MANIFEST_HASH_MISMATCH", "..._SCHEMA_INVALID",
// "DIRECT_CINEMATIC_SELECTED_SOURCE_MANIFEST_ROW_MISSING" and, for SCROLL,
// "DIRECT_CINEMATIC_SCROLL_PRESENTATION_ROW_MISSING".
void ValidateDirectCinematicSourceManifestV07(const std::string& path, std::string_view expected_sha256,
                                              const DirectCinematicBindingV07& binding,
                                              std::string_view scroll_record_sha256);

// The session's identity, archive digest and root, one a line.
std::string BuildDirectCinematicSourceIdentityV07(const IVuldoSourceSession& session);
// The header, the source identity and "path|digest" of the manifest and both routing indexes beside it.
// Invalid data "DIRECT_CINEMATIC_PROVIDER_AUTHORITY_<PART>_INVALID" or "..._DRIFT".
std::string BuildDirectCinematicCompositeIdentityV07(const IVuldoSourceSession& session,
                                                     const std::string& manifest_path,
                                                     const ReleaseProfile& profile);

// The frame keys of the family's group and their signed hashes, in frame order.
struct SignedFrames {
  std::vector<std::string> Keys;
  std::vector<std::string> Hashes;
};
SignedFrames RequireDirectCinematicSignedAuthorityV07(const VuldoRuntimeVisualContentProviderV01& provider,
                                                      const DirectCinematicBindingV07& binding);
std::int64_t ComputeDirectCinematicAuthorityPayloadBytesV07(const SignedFrames& frames);
VuldoDirectCinematicIdentityPhaseBudgetV07 BuildDirectCinematicIdentityPhaseBudgetV07(
    const IVuldoSourceSession& session, const std::string& manifest_path);
// Invalid data "DIRECT_CINEMATIC_SIGNED_ORDER_COUNT_MISMATCH" or
// "DIRECT_CINEMATIC_SIGNED_ORDER_MISMATCH:<i>".
void ValidateDirectCinematicSignedOrderV07(const SignedFrames& signed_frames, const SignedFrames& returned);

// The loose file of a "VULDO/" member, spelled as the copy spells it. Invalid data
// "DIRECT_CINEMATIC_SELECTED_SOURCE_MEMBER_INVALID" and "DIRECT_CINEMATIC_SELECTED_SOURCE_PATH_ESCAPE";
// file-not-found when the copy has no such loose file.
std::string ResolveSelectedLooseSourcePathV07(const IVuldoSourceSession& session,
                                              std::string_view selected_member);

struct OpenedSource {
  std::shared_ptr<std::FILE> Stream;
  std::vector<std::uint8_t> Bytes;
};
// The whole file, which must have the expected length and digest. Invalid data
// "DIRECT_CINEMATIC_SELECTED_SOURCE_IDENTITY_INVALID" and "..._POST_READ_MISMATCH"; input-output
// "DIRECT_CINEMATIC_SELECTED_SOURCE_TRUNCATED".
OpenedSource OpenAndVerifyDirectCinematicSourceV07(const std::string& path, std::int64_t expected_length,
                                                   std::string_view expected_sha256,
                                                   const CancellationToken& token);

// Decodes and proves one family on the calling thread.
std::unique_ptr<VuldoDirectCinematicFamilyProductV07> DecodeDirectCinematicFamilyV07(
    const VuldoRuntimeVisualContentProviderV01& provider, std::string_view family_id,
    const std::string& manifest_path, const CancellationToken& token,
    const std::function<void(std::string_view)>& progress = {});

// A lease on the active provider whose decodes run these steps on an owned worker.
std::shared_ptr<VuldoDirectCinematicProviderLeaseV07> AcquireDirectCinematicProviderV07();

}  // namespace VuldoDirectCinematicSourceV07
}  // namespace vuldo
