// The runtime audio content provider: a request for one classic sound or music clip becomes a playable file
// in the on-demand cache, made at most once per source session in the background and kept across runs.
//
// A clip's request key is `OriginalAudioPrefix` and the decoded name of one asset of the lazy metadata. Its
// decoded product is a 16-bit PCM WAV file; XMI music also has a standard MIDI file. Each product lies at an
// address made of the command, the key, the session and the route's digest, beside a receipt that is checked
// before the file is used again; a stale or damaged pair is moved to "retired", never deleted.
//
// The provider also hands out the startup registry, builds the complete registry from the player's INF
// files, and holds the SoundFont of the music renderer. Every operation needs an active source runtime:
// invalid operation "LAZY_AUDIO_DIRECT_SOURCE_SESSION_REQUIRED" otherwise. Its state lives in the current
// content context. A product task that failed stays failed for its session and key: polling rethrows the
// same error each time, so a caller logs it once and stops asking.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "audio/content/audio_authority.h"
#include "audio/content/provider_records.h"
#include "audio/registry/audio_registry.h"
#include "base/workers/task.h"

namespace vuldo::VuldoRuntimeAudioContentProviderV01 {

// The path of the decoded WAV of a key, once made. Invalid data "LAZY_AUDIO_ASSET_KEY_INVALID" and
// "LAZY_AUDIO_ASSET_KEY_UNSUPPORTED:<key>" at once; everything else through the task.
Task<std::string> RequestDecodedAsset(std::string_view request_key);
// The path when the task has finished; nothing while it runs. A failed task rethrows.
std::optional<std::string> TryGetDecodedAsset(std::string_view request_key);
// The same for the standard MIDI file of XMI music ("LAZY_AUDIO_MIDI_KEY_UNSUPPORTED:<key>").
Task<std::string> RequestMidiAsset(std::string_view request_key);
std::optional<std::string> TryGetMidiAsset(std::string_view request_key);

// The complete registry of the session, built once from its INF files in a slot of the media gate.
Task<VuldoAudioRegistryProduct> RequestCompleteRegistry();
// The lazy registry of the shipped metadata, completed through `RequestCompleteRegistry`. Invalid data
// "LAZY_AUDIO_GLOBAL_QDA_IDENTITY_MISMATCH" for metadata of another archive, and the route checks.
std::shared_ptr<const VuldoOriginalAudioRegistryV01> RequireStartupRegistry();

// The SoundFont of the next XMI render; the renderer initializes again with it.
void SetAndroidSoundFontPath(std::string_view sound_font_path);

// --- The steps, for the tests. ---

// Trimmed, backslashes as slashes; "LAZY_AUDIO_ASSET_KEY_INVALID" for an empty or rooted key or one with an
// empty, "." or ".." segment.
std::string RequireAssetKey(std::string_view request_key);
// "AUDIO" LF command LF key LF session LF route digest.
std::string AudioAddressIdentity(std::string_view command, std::string_view key, std::string_view session,
                                 std::string_view route_sha256);
bool Sha256IdentitiesEqual(std::string_view a, std::string_view b);

// Whether the file has the expected length (when one is given) and digest; a MIDI file also starts "MThd"
// and has 14 bytes or more. Hands back the digest it computed.
bool ValidateArtifact(const std::string& path, std::optional<std::int64_t> expected_bytes,
                      std::string_view expected_normalized_sha256, bool midi, std::string* content_sha256);
// Moves a file into "retired" beside it, named with the time, a new id and the reason; nothing when the file
// is missing. Invalid data "LAZY_AUDIO_ARTIFACT_PARENT_MISSING" (receipts: "..._RECEIPT_...") for a path
// without a folder.
void RetainInvalidArtifact(const std::string& path, std::string_view reason);
void RetainInvalidReceipt(const std::string& path, std::string_view reason);

// Makes one product at `artifact_path` in the process, without a helper: a VOC decoded here, XMI music
// rendered or converted by the native renderer. Invalid operation
// "ANDROID_XMI_TO_MID_FAILED:<source>:<code>", "ANDROID_XMI_RENDER_FAILED:<source>:<code>" and
// "ANDROID_TSF_INIT_FAILED:<code>"; invalid data "ANDROID_UNSUPPORTED_AUDIO_SOURCE:<source>"; file-not-found
// "ANDROID_SOUNDFONT_MISSING".
MaterializerResult RunAndroidInProcessMaterializer(const RuntimeAuthority& authority,
                                                   std::string_view command, std::string_view request_key,
                                                   const std::string& artifact_path,
                                                   std::string_view session_identity);
void EnsureAndroidTsfInitialized();

// The complete registry from the metadata and the INF files of the validated session.
VuldoAudioRegistryProduct BuildAndroidInProcessCompleteRegistry(const RuntimeAuthority& authority);

}  // namespace vuldo::VuldoRuntimeAudioContentProviderV01
