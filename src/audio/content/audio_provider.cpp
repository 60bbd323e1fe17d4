/*
 * Serves decoded audio and MIDI files from an on-demand cache and makes them from the active
 * source session when no valid copy is there. A request returns the task kept for its session and
 * key; that task tries the cached file first, then RequireMaterialized. An artifact counts only
 * together with a receipt that matches the session, the route and the file's own digest, and a
 * rejected file is renamed into a "retired" folder, not deleted. The session identity is captured
 * at request time and compared again when the work runs, so work queued for one session fails
 * under another.
 */
#include "audio/content/audio_provider.h"

#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/ids/guid.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "base/time/clock.h"
#include "base/workers/lazy_scheduler.h"
#include "content/context.h"
#include "content/runtime/content_roots.h"
#include "content/runtime/direct_source_runtime.h"

namespace vuldo::VuldoRuntimeAudioContentProviderV01 {
namespace {

namespace Scheduler = VuldoLazyAudioMaterializationSchedulerV01;

constexpr std::uint64_t MostProductBytes = std::uint64_t{512} << 20;
constexpr std::uint64_t MostReceiptBytes = std::uint64_t{1} << 20;
constexpr std::string_view ReceiptFolder = "receipts/audio-provider";
// No helper script runs in this system; receipts carry this fixed value in its place.
constexpr std::string_view PinnedHelperSha256 =
    "0000000000000000000000000000000000000000000000000000000000000000";

// Sync guards the maps and is not held while a file is made; the key locks do that. Entries are
// not removed, so a repeated request in the same session shares the first one's task.
struct ProviderState {
  std::mutex Sync;
  IgnoreCaseMap<std::shared_ptr<std::mutex>> KeyLocks;
  std::unordered_map<std::string, Task<std::string>> AssetRequests;
  std::unordered_map<std::string, Task<std::string>> MidiRequests;
  std::unordered_map<std::string, Task<VuldoAudioRegistryProduct>> RegistryRequests;
};

ProviderState& State() { return VuldoContentContext::Current().Slot<ProviderState>(); }

VuldoSourceRuntime& Runtime() { return VuldoContentContext::Current().SourceRuntime(); }

void RequireActive() { RequireOperation(Runtime().Active(), "LAZY_AUDIO_DIRECT_SOURCE_SESSION_REQUIRED"); }

// The returned reference outlives the lock on Sync: the map owns each mutex through a pointer and
// never erases it, so later insertions do not move it.
std::mutex& KeyLock(std::string_view command, std::string_view key) {
  ProviderState& state = State();
  const std::lock_guard lock(state.Sync);
  // The newline keeps command and key apart. The map ignores case, so keys that differ only in
  // case share one lock.
  std::shared_ptr<std::mutex>& slot = state.KeyLocks[std::string(command) + "\n" + std::string(key)];
  if (!slot) slot = std::make_shared<std::mutex>();
  return *slot;
}

std::string PinnedRoutingIndexSha256() {
  return VuldoContentContext::Current().Profile().Content.RoutingIndexSha256.value_or("");
}

// Holds the authority itself, so a replacement in the cache during a long materialization does not
// free the one in use.
struct Resolved {
  std::shared_ptr<const RuntimeAuthority> Authority;
  AudioRoute Route;
  LazyAssetMetadata Metadata;
};

Resolved Resolve(std::string_view command, const std::string& key, const std::string& session) {
  RequireActive();
  RequireOperation(Runtime().SourceSessionIdentity() == session, "LAZY_AUDIO_SOURCE_SESSION_CHANGED");
  Resolved resolved{GetAuthority(), {}, {}};
  resolved.Route = resolved.Authority->RequireRoute(key);
  // "a/b/SONG.wav" gives "SONG.wav". Without a slash rfind returns npos, and npos + 1 wraps to 0,
  // which takes the whole key.
  const std::string file_name = key.substr(key.rfind('/') + 1);
  resolved.Metadata = resolved.Authority->RequireMetadataByDecodedName(file_name);
  ValidateAssetRoute(resolved.Route, resolved.Metadata.SourceName, resolved.Metadata.Decoder,
                     resolved.Metadata.DecodedSha256, key);
  if (command == MidiCommand)
    RequireData(EndsWithIgnoreCase(resolved.Metadata.SourceName, ".XMI"), "LAZY_AUDIO_MIDI_SOURCE_NOT_XMI:{}",
                key);
  return resolved;
}

std::string CacheRoot() { return FullPathText(Runtime().OnDemandCacheRoot()); }

// Session and route digest are part of the address, so a change of either leads to a different
// file instead of reusing the old one.
std::string ArtifactPath(std::string_view command, const std::string& key, const std::string& session,
                         const AudioRoute& route) {
  return VuldoRuntimeContentRootV01::ResolveAddressedArtifact(
      CacheRoot(), "aa", AudioAddressIdentity(command, key, session, route.RouteSha256), ".a");
}

// Unlike the artifact's address, this one leaves out session and route: under one cache root a
// command and key have a single receipt. After a session change the old receipt is therefore found
// without its artifact at the new address, and RequireMaterialized retires it before writing
// another.
std::string ReceiptPath(std::string_view command, const std::string& key) {
  const std::filesystem::path folder = std::filesystem::path(CacheRoot()) / ReceiptFolder;
  return (folder / (Sha256HexLower(std::string(command) + "\n" + key) + ".json")).string();
}

// The time and the random id keep names distinct when the same file is retired again, since the
// rename must not meet an existing file.
std::string Retired(const std::string& path, std::string_view reason, std::string_view missing_parent) {
  const std::filesystem::path file(path);
  RequireData(file.has_parent_path() && !file.parent_path().empty(), "{}", missing_parent);
  const std::filesystem::path folder = file.parent_path() / "retired";
  CreateFolders(folder);
  static RandomIdSource ids;
  const std::string name = file.filename().string() + "." + FormatCompactUtc(SystemWallClock().UtcNow()) +
                           "." + ids.NewId().ToHex() + "." + std::string(reason) + ".retained";
  return (folder / name).string();
}

void Retire(const std::string& path, std::string_view reason, std::string_view missing_parent) {
  if (!IsFile(path)) return;
  RenameNoReplace(path, Retired(path, reason, missing_parent));
}

std::string UpperKind(const Error& error) {
  return ToUpper(ReplaceAll(ErrorKindName(error.Kind()), "-", "_"));
}

bool SamePath(std::string_view a, std::string_view b) { return FullPathText(a) == FullPathText(b); }

// On false, whatever stood at either path has been moved away, which leaves both free for the
// materializer and for WriteReceipt. When neither file exists this is a plain cache miss, and the
// retirement does nothing.
bool TryValidateReceipt(const std::string& receipt_path, const std::string& artifact_path,
                        std::string_view command, const std::string& key, const AudioRoute& route,
                        const std::string& session, bool midi) {
  if (!IsFile(receipt_path)) {
    RetainInvalidArtifact(artifact_path, "ORPHANED_WITHOUT_RECEIPT");
    return false;
  }
  if (!IsFile(artifact_path)) {
    RetainInvalidReceipt(receipt_path, "ARTIFACT_MISSING");
    return false;
  }
  ProviderReceipt receipt;
  try {
    json::ReadOptions options;
    options.IgnoreCase = true;
    const std::optional<ProviderReceipt> read =
        json::Read<std::optional<ProviderReceipt>>(ReadFileText(receipt_path, MostReceiptBytes), options);
    // A receipt holding only JSON null ends here as invalid data and is retired like unparsable
    // text.
    RequireData(read.has_value(), "LAZY_AUDIO_PROVIDER_RECEIPT_EMPTY:{}", key);
    receipt = *read;
  } catch (const Error& error) {
    // Only bad content condemns the files. Another failure, such as a read error, says nothing
    // about them, so it goes to the caller and both stay in place.
    if (error.Kind() != ErrorKind::InvalidData && error.Kind() != ErrorKind::Format) throw;
    RetainInvalidArtifact(artifact_path, "UNREADABLE_RECEIPT_" + UpperKind(error));
    RetainInvalidReceipt(receipt_path, "UNREADABLE_" + UpperKind(error));
    return false;
  }
  std::string content;
  // The field comparisons come first because ValidateArtifact reads and hashes the whole file. It
  // also fills `content`, so the last comparison must stay behind it.
  const bool passes =
      receipt.SchemaId == ReceiptSchema && receipt.Result == "PASS" && receipt.Command == ToUpper(command) &&
      receipt.RequestKey == key && receipt.SourceSessionIdentity == session &&
      receipt.RoutingIndexSha256 == PinnedRoutingIndexSha256() && receipt.RouteSha256 == route.RouteSha256 &&
      receipt.HelperSha256 == PinnedHelperSha256 && IsHexSha256(receipt.NormalizedSha256) &&
      receipt.PermanentlyDeleted == 0 && SamePath(receipt.ArtifactPath, artifact_path) &&
      ValidateArtifact(artifact_path, std::nullopt, receipt.NormalizedSha256, midi, &content) &&
      receipt.ContentSha256 == content;
  if (passes) return true;
  RetainInvalidArtifact(artifact_path, "AUTHORITY_OR_CONTENT_MISMATCH");
  RetainInvalidReceipt(receipt_path, "AUTHORITY_OR_CONTENT_MISMATCH");
  return false;
}

// The text goes to a temporary file beside the target and is then renamed, so a reader does not
// see half a receipt. The target must be free: a file there means that another writer got in
// first.
void WriteReceipt(const std::string& path, const ProviderReceipt& receipt) {
  const std::string text = json::Write(receipt, json::Canonical);
  static RandomIdSource ids;
  const std::string temporary = path + "." + ids.NewId().ToHex() + ".tmp";
  CreateFileExclusive(temporary, text);
  if (IsFile(path)) Throw(ErrorKind::InputOutput, "LAZY_AUDIO_PROVIDER_RECEIPT_RACE:" + path);
  RenameNoReplace(temporary, path);
}

std::optional<std::string> TryGetCachedMaterialized(std::string_view command, const std::string& key,
                                                    const std::string& session) {
  const Resolved resolved = Resolve(command, key, session);
  const std::lock_guard lock(KeyLock(command, key));
  const std::string artifact = ArtifactPath(command, key, session, resolved.Route);
  const std::string receipt = ReceiptPath(command, key);
  // A lone artifact or receipt is only a miss here; retiring it is left to RequireMaterialized.
  if (!IsFile(artifact) || !IsFile(receipt)) return std::nullopt;
  if (!TryValidateReceipt(receipt, artifact, command, key, resolved.Route, session, command == MidiCommand))
    return std::nullopt;
  return artifact;
}

// Makes the artifact under the key's lock and writes its receipt last, so a failure on the way
// leaves an artifact without a receipt, which the next validation retires.
std::string RequireMaterialized(std::string_view command, const std::string& key,
                                const std::string& session) {
  const Resolved resolved = Resolve(command, key, session);
  const std::lock_guard lock(KeyLock(command, key));
  const std::string artifact = ArtifactPath(command, key, session, resolved.Route);
  const std::string receipt_path = ReceiptPath(command, key);
  CreateFolders(std::filesystem::path(receipt_path).parent_path());
  const bool midi = command == MidiCommand;
  // Checked again although the caller has just looked: the lock was free in between, and another
  // holder may have finished the file.
  if (TryValidateReceipt(receipt_path, artifact, command, key, resolved.Route, session, midi))
    return artifact;

  RequireOperation(Runtime().SourceSessionIdentity() == session, "LAZY_AUDIO_SOURCE_SESSION_CHANGED");
  const std::shared_ptr<const VuldoSourceSession> source = Runtime().ValidatedSourceSession();
  source->VerifyStillValid();
  VuldoRuntimeContentRootV01::RequireAddressedArtifactParent(CacheRoot(), artifact);
  const MaterializerResult result =
      RunAndroidInProcessMaterializer(*resolved.Authority, command, key, artifact, session);
  // The materializer's report is compared with the requested path, and its digests with the bytes
  // on disk, before a receipt vouches for them.
  RequireData(SamePath(result.ArtifactPath, artifact) && IsHexSha256(result.NormalizedSha256),
              "LAZY_AUDIO_MATERIALIZER_RESULT_INVALID:{}", key);
  std::string content;
  RequireData(ValidateArtifact(artifact, std::nullopt, result.NormalizedSha256, midi, &content) &&
                  content == result.ContentSha256,
              "LAZY_AUDIO_MATERIALIZER_RESULT_INVALID:{}", key);
  // Verified a second time after the work: if the source changed meanwhile, this throws before the
  // receipt exists and the artifact is not accepted.
  source->VerifyStillValid();
  WriteReceipt(receipt_path, {std::string(ReceiptSchema), "PASS", ToUpper(command), key, session,
                              PinnedRoutingIndexSha256(), resolved.Route.RouteSha256,
                              std::string(PinnedHelperSha256), artifact, content, result.NormalizedSha256,
                              static_cast<std::int64_t>(FileSize(artifact)), 0});
  return artifact;
}

Task<std::string> Request(std::string_view command, std::string_view request_key,
                          std::string_view unsupported) {
  RequireActive();
  const std::string key = RequireAssetKey(request_key);
  RequireData(key.starts_with(OriginalAudioPrefix) && EndsWithIgnoreCase(key, ".wav"), "{}{}", unsupported,
              key);
  const std::string session = Runtime().SourceSessionIdentity();
  ProviderState& state = State();
  // Held over both lookup and scheduling, so two callers with the same key cannot start two tasks.
  const std::lock_guard lock(state.Sync);
  auto& requests = command == MidiCommand ? state.MidiRequests : state.AssetRequests;
  Task<std::string>& task = requests[session + "\n" + key];
  if (!task.IsValid()) {
    // The task outlives this call, so it takes its own copy of the command instead of the view.
    const std::string name(command);
    // The cached lookup runs in the media gate's slot too: a worker of the process's pool that waited there
    // for the materialization would hold a thread, or, by running the waited task itself, a third slot.
    // It runs against this context, which it keeps alive: a later activation frees neither the cache's locks
    // nor the source session under it.
    task = Scheduler::Schedule(InContext([name, key, session] {
      if (std::optional<std::string> cached = TryGetCachedMaterialized(name, key, session)) return *cached;
      return RequireMaterialized(name, key, session);
    }));
  }
  return task;
}

std::optional<std::string> TryGet(const Task<std::string>& task) {
  if (!task.IsDone()) return std::nullopt;
  return task.Get();
}

}  // namespace

// Turns " a\b.wav " into "a/b.wav" and keeps the case. A leading slash, or a segment that is
// empty, "." or "..", is refused, so a key cannot climb out of a folder.
std::string RequireAssetKey(std::string_view request_key) {
  const std::string text = ReplaceAll(Trim(request_key), "\\", "/");
  RequireData(!text.empty() && text.front() != '/', "LAZY_AUDIO_ASSET_KEY_INVALID");
  for (std::string_view segment : Split(text, '/'))
    RequireData(!segment.empty() && segment != "." && segment != "..", "LAZY_AUDIO_ASSET_KEY_INVALID");
  return text;
}

std::string AudioAddressIdentity(std::string_view command, std::string_view key, std::string_view session,
                                 std::string_view route_sha256) {
  return fmt::format("AUDIO\n{}\n{}\n{}\n{}", command, key, session, route_sha256);
}

// Both must be well-formed digests, so two empty identities are not equal.
bool Sha256IdentitiesEqual(std::string_view a, std::string_view b) {
  return IsHexSha256(a) && IsHexSha256(b) && EqualsIgnoreCase(a, b);
}

// `content_sha256` is filled even when the digest does not match, but left alone when the file is
// missing or fails the size or header test.
bool ValidateArtifact(const std::string& path, std::optional<std::int64_t> expected_bytes,
                      std::string_view expected_normalized_sha256, bool midi, std::string* content_sha256) {
  if (!IsFile(path)) return false;
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path, MostProductBytes);
  if (expected_bytes && static_cast<std::int64_t>(bytes.size()) != *expected_bytes) return false;
  // A standard MIDI file opens with a 14-byte header chunk: "MThd", a four-byte length and six
  // bytes of data. Only the tag and the minimum size are tested.
  if (midi && (bytes.size() < 14 || bytes[0] != 'M' || bytes[1] != 'T' || bytes[2] != 'h' || bytes[3] != 'd'))
    return false;
  std::string digest = Sha256HexLower(bytes);
  const bool passes = Sha256IdentitiesEqual(digest, expected_normalized_sha256);
  if (content_sha256 != nullptr) *content_sha256 = std::move(digest);
  return passes;
}

void RetainInvalidArtifact(const std::string& path, std::string_view reason) {
  Retire(path, reason, "LAZY_AUDIO_ARTIFACT_PARENT_MISSING");
}

void RetainInvalidReceipt(const std::string& path, std::string_view reason) {
  Retire(path, reason, "LAZY_AUDIO_RECEIPT_PARENT_MISSING");
}

Task<std::string> RequestDecodedAsset(std::string_view request_key) {
  return Request(AssetCommand, request_key, "LAZY_AUDIO_ASSET_KEY_UNSUPPORTED:");
}

// Polling also starts the work: the first call schedules the task, and later calls with the same
// key look at that task until it is done.
std::optional<std::string> TryGetDecodedAsset(std::string_view request_key) {
  return TryGet(RequestDecodedAsset(request_key));
}

Task<std::string> RequestMidiAsset(std::string_view request_key) {
  return Request(MidiCommand, request_key, "LAZY_AUDIO_MIDI_KEY_UNSUPPORTED:");
}

std::optional<std::string> TryGetMidiAsset(std::string_view request_key) {
  return TryGet(RequestMidiAsset(request_key));
}

Task<VuldoAudioRegistryProduct> RequestCompleteRegistry() {
  RequireActive();
  const std::string session = Runtime().SourceSessionIdentity();
  ProviderState& state = State();
  const std::lock_guard lock(state.Sync);
  Task<VuldoAudioRegistryProduct>& task = state.RegistryRequests[session];
  if (!task.IsValid()) {
    task = Scheduler::Schedule(InContext([session] {
      // Checked again inside the task, because the session may have changed while it waited for
      // its turn.
      RequireActive();
      RequireOperation(Runtime().SourceSessionIdentity() == session, "LAZY_AUDIO_SOURCE_SESSION_CHANGED");
      return BuildAndroidInProcessCompleteRegistry(*GetAuthority());
    }));
  }
  return task;
}

// Reads the metadata as a registry, then ties it to the active source by the archive's digest and
// to the index by its routes. The source is verified last, so a change during these checks fails
// the call.
std::shared_ptr<const VuldoOriginalAudioRegistryV01> RequireStartupRegistry() {
  RequireActive();
  const std::shared_ptr<const RuntimeAuthority> authority = GetAuthority();
  // 64 times the receipt limit of 1 MiB allows 64 MiB here.
  const std::string text = ReadFileText(authority->MetadataPath, MostReceiptBytes * 64);
  std::shared_ptr<const VuldoOriginalAudioRegistryV01> registry =
      VuldoOriginalAudioRegistryV01::LoadLazyMetadata(
          text, VuldoAudioRegistryResolver([] { return RequestCompleteRegistry(); }));
  const std::shared_ptr<const VuldoSourceSession> source = Runtime().ValidatedSourceSession();
  RequireData(Sha256IdentitiesEqual(registry->GlobalQdaSha256, source->GlobalQdaSha256()),
              "LAZY_AUDIO_GLOBAL_QDA_IDENTITY_MISMATCH");
  ValidateMetadataRoutes(*authority, *registry);
  source->VerifyStillValid();
  return registry;
}

}  // namespace vuldo::VuldoRuntimeAudioContentProviderV01
