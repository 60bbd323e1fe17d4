// The records of the runtime audio content provider: the request keys it serves, the receipt it keeps beside
// each cached product, the result the materializer reports, and the audio routes and lazy asset metadata of
// the release's manifests.
//
// A clip is named by a request key: `OriginalAudioPrefix` and the decoded name of one asset of the lazy
// metadata, a ".wav" name. Two products exist per key: the decoded WAV ("asset") and, for XMI music only, a
// standard MIDI file ("midi").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"

namespace vuldo::VuldoRuntimeAudioContentProviderV01 {

inline constexpr std::string_view OriginalAudioPrefix =
    "GameStart/ClassicOriginal/Resources/VuldoOriginalAudio/";
inline constexpr std::string_view RegistryAssetKey =
    "StreamingAssets/VuldoOriginalAudioV01/VULDO_ORIGINAL_AUDIO_REGISTRY_V01.json";
inline constexpr std::string_view ReceiptSchema = "QUORVANE_0_9_0_LAZY_AUDIO_PROVIDER_RECEIPT_V01";
inline constexpr std::string_view ResultSchema = "QUORVANE_0_9_0_LAZY_AUDIO_MATERIALIZATION_RESULT_V01";
inline constexpr std::string_view MetadataRelativePath =
    "manifests/VULDO_ORIGINAL_AUDIO_LAZY_METADATA_V01.json";
inline constexpr std::string_view RoutingIndexRelativePath =
    "manifests/VULDO_ON_DEMAND_ROUTING_INDEX_V01.json";
inline constexpr std::string_view HelperRelativePath = "tools/materialize_direct_audio_asset.py";
// The family of every audio route of the routing index.
inline constexpr std::string_view AudioRouteFamily = "AUDIO_REQUESTED";
inline constexpr std::string_view AssetCommand = "asset";
inline constexpr std::string_view MidiCommand = "midi";
// The number of assets of the lazy metadata; the routing index holds more audio routes than that.
inline constexpr std::int32_t AssetCount = 109;

// Kept beside each cached product; one per command and key, whatever the session.
struct ProviderReceipt {
  std::string SchemaId;
  std::string Result;
  // Upper case.
  std::string Command;
  std::string RequestKey;
  std::string SourceSessionIdentity;
  std::string RoutingIndexSha256;
  std::string RouteSha256;
  std::string HelperSha256;
  std::string ArtifactPath;
  std::string ContentSha256;
  std::string NormalizedSha256;
  std::int64_t ArtifactBytes = 0;
  std::int32_t PermanentlyDeleted = 0;

  bool operator==(const ProviderReceipt&) const = default;
};
VULDO_FIELDS(ProviderReceipt, SchemaId, Result, Command, RequestKey, SourceSessionIdentity,
             RoutingIndexSha256, RouteSha256, HelperSha256, ArtifactPath, ContentSha256, NormalizedSha256,
             ArtifactBytes, PermanentlyDeleted)

// What the materializer reports of one product it wrote.
struct MaterializerResult {
  std::string SchemaId;
  std::string Result;
  std::string Command;
  std::string RequestKey;
  std::string SourceSessionIdentity;
  std::string ArtifactPath;
  std::string ContentSha256;
  std::string NormalizedSha256;
  std::int64_t ArtifactBytes = 0;
  std::string SourceReadOnly;
  std::int32_t PermanentlyDeleted = 0;

  bool operator==(const MaterializerResult&) const = default;
};
VULDO_FIELDS(MaterializerResult, SchemaId, Result, Command, RequestKey, SourceSessionIdentity, ArtifactPath,
             ContentSha256, NormalizedSha256, ArtifactBytes, SourceReadOnly, PermanentlyDeleted)

// One audio route of the routing index.
struct AudioRoute {
  std::string Family;
  std::string RouteSha256;
  std::vector<std::string> SourceMembers;
  std::vector<std::string> DecoderIds;
  std::vector<std::string> NormalizedHashes;

  bool operator==(const AudioRoute&) const = default;
};
VULDO_FIELDS(AudioRoute, Family, RouteSha256, SourceMembers, DecoderIds, NormalizedHashes)

// One asset of the lazy metadata, as the routes check it.
struct LazyAssetMetadata {
  std::string SourceName;
  std::string DecodedName;
  std::string Decoder;
  std::string DecodedSha256;
  std::int64_t DecodedLength = 0;

  bool operator==(const LazyAssetMetadata&) const = default;
};
VULDO_FIELDS(LazyAssetMetadata, SourceName, DecodedName, Decoder, DecodedSha256, DecodedLength)

}  // namespace vuldo::VuldoRuntimeAudioContentProviderV01
