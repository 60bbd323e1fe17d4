/*
 * Proves a classic cinematic from its manifest down to its last decoded frame and wraps that work
 * in a provider lease. AcquireDirectCinematicProviderV07 takes a lease on the active provider,
 * finds the manifest and builds two callbacks: a probe that composes the identity string and a
 * decode that calls DecodeDirectCinematicFamilyV07. The decode checks the manifest, collects the
 * signed keys and hashes, reads and verifies the film, and compares each frame's hash with the
 * signed one. Source identity is taken before the film is opened and compared again after the last
 * frame. The one state kept between calls is the digest cache.
 */
#include "visuals/cinematic/cinematic_source.h"

#include <cstdio>
#include <filesystem>

#include "base/error.h"
#include "base/files/file_error.h"
#include "base/files/files.h"
#include "base/hash/file_digest_cache.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/json/value.h"
#include "base/numbers/checked.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "content/context.h"
#include "source/archive/source_session.h"
#include "visuals/active_provider.h"
#include "visuals/cinematic/cinematic_lease.h"
#include "visuals/frame_composition.h"
#include "visuals/provider.h"
#include "visuals/visual_keys.h"

namespace vuldo::VuldoDirectCinematicSourceV07 {
namespace {

// 64 MiB, the size limit handed to the manifest read.
constexpr std::uint64_t kMaxManifestBytes = 64ull << 20;
// Both indexes are looked up under these names in the folder that holds the manifest.
constexpr std::string_view kMainIndexName = "VULDO_ON_DEMAND_ROUTING_INDEX_V01.json";
constexpr std::string_view kVisualIndexName = "VULDO_ON_DEMAND_VISUAL_ROUTING_V01.json";

// An absent profile value becomes an empty string, so the gap surfaces where the digest is checked
// and not here.
std::string Text(const std::optional<std::string>& value) { return value ? ToLower(*value) : std::string(); }

// The probe hashes three files three times a lease; a file is hashed again only when it changed.
// The cache streams each file through a buffer of its own, so there is no caller's hash buffer to check.
FileDigestCache& AuthorityDigests() {
  static FileDigestCache cache;
  return cache;
}

// Returns "<full path>|<digest>". A missing file or a malformed expected digest gives an INVALID
// error, a differing digest a DRIFT error, each with the component in its name, as in
// "DIRECT_CINEMATIC_PROVIDER_AUTHORITY_MAIN_INDEX_DRIFT".
std::string RequireDirectCinematicAuthorityFileIdentityV07(const std::string& path, std::string_view expected,
                                                           std::string_view component) {
  const std::string full = FullPath(path).string();
  RequireData(IsFile(full) && IsLowerHexSha256(expected), "DIRECT_CINEMATIC_PROVIDER_AUTHORITY_{}_INVALID",
              component);
  const std::string digest = AuthorityDigests().HexLower(full);
  RequireData(EqualsIgnoreCase(digest, expected), "DIRECT_CINEMATIC_PROVIDER_AUTHORITY_{}_DRIFT", component);
  return full + "|" + digest;
}

std::string ManifestFolder(const std::string& manifest_path) {
  const std::filesystem::path folder = FullPath(manifest_path).parent_path();
  RequireData(!folder.empty(), "DIRECT_CINEMATIC_SOURCE_MANIFEST_DIRECTORY_INVALID");
  return folder.string();
}

}  // namespace

// The last three numbers are the physical count, the first visible index and the visible count.
// INTRO decodes 77 frames and shows 0 to 75, so frame 76 is proved but not shown; SCROLL shows 50
// of 51 and VISION all 21. An absent length becomes -1, which the length check refuses when the
// film is opened.
std::vector<DirectCinematicBindingV07> DirectCinematicBindingsV07(const ReleaseProfile& profile) {
  const ReleaseProfileCinematics& films = profile.Cinematics;
  return {
      {"INTRO", "UI_SOURCE/INTRO", "INTRO.FLC", "VULDO/INTRO.FLC", films.IntroFlcLength.value_or(-1),
       Text(films.IntroFlcSha256), 77, 0, 76},
      {"SCROLL", "UI_SOURCE/SCROLL", "GLOBAL.QDA#SCROLL.CIF", "VULDO/SCROLL.FLC",
       films.ScrollFlcLength.value_or(-1), Text(films.ScrollFlcSha256), 51, 0, 50},
      {"VISION", "UI_SOURCE/VISION", "VISION.FLC", "VULDO/VISION.FLC", films.VisionFlcLength.value_or(-1),
       Text(films.VisionFlcSha256), 21, 0, 21},
  };
}

DirectCinematicBindingV07 RequireDirectCinematicBindingV07(const ReleaseProfile& profile,
                                                           std::string_view family_id) {
  // " intro " finds INTRO; the error below quotes the name as it was given.
  const std::string id = ToUpper(Trim(family_id));
  for (DirectCinematicBindingV07& binding : DirectCinematicBindingsV07(profile)) {
    if (binding.FamilyId == id) return binding;
  }
  Throw(ErrorKind::InvalidData, "DIRECT_CINEMATIC_FAMILY_UNSUPPORTED:" + std::string(family_id));
}

// Tries four relative places in the install root and in up to six folders above it, nearest first,
// which makes 28 candidates at most. For "/a/b/c" the walk visits "/a/b/c", "/a/b", "/a" and "/",
// then stops with 16.
std::string ResolveDirectCinematicSourceManifestPathV07(std::string_view install_root,
                                                        std::string_view manifest_sha256) {
  std::vector<std::filesystem::path> candidates;
  std::filesystem::path folder = FullPath(std::string(install_root));
  for (int level = 0; level < 7; ++level) {
    for (const auto& relative :
         {std::filesystem::path("Runtime/hydrator-runtime/manifests"),
          std::filesystem::path("Runtime/manifests"), std::filesystem::path("InstallerRuntime/manifests"),
          std::filesystem::path("public-installer/manifests")}) {
      const std::filesystem::path candidate = folder / relative / ManifestFileName;
      // The parent of a path that ends in a separator is the same folder without it, which would
      // list its candidates twice and hash their files twice.
      const bool seen = std::any_of(candidates.begin(), candidates.end(), [&](const auto& known) {
        return EqualsIgnoreCase(known.string(), candidate.string());
      });
      if (!seen) candidates.push_back(candidate);
    }
    if (folder == folder.root_path() || !folder.has_parent_path()) break;
    folder = folder.parent_path();
  }
  for (const std::filesystem::path& candidate : candidates) {
    // The digest decides and not the name: a manifest with the right name but other contents is
    // passed over and the search goes on.
    if (IsFile(candidate) && EqualsIgnoreCase(Sha256FileHexLower(candidate), manifest_sha256))
      return candidate.string();
  }
  Throw(ErrorKind::FileNotFound, "DIRECT_CINEMATIC_SOURCE_MANIFEST_NOT_FOUND");
}

void ValidateDirectCinematicSourceManifestV07(const std::string& path, std::string_view expected_sha256,
                                              const DirectCinematicBindingV07& binding,
                                              std::string_view scroll_record_sha256) {
  // The text that is hashed is the text that is parsed, so a file replaced after the read cannot
  // slip in between the two steps.
  const std::string text = ReadFileText(path, kMaxManifestBytes);
  RequireData(EqualsIgnoreCase(Sha256HexLower(text), expected_sha256),
              "DIRECT_CINEMATIC_SOURCE_MANIFEST_HASH_MISMATCH");
  const json::Value root = json::Parse(text);
  const json::Value* schema = root.IsObject() ? root.Find("schema_id") : nullptr;
  RequireData(schema && schema->IsString() && schema->AsString() == ManifestSchema,
              "DIRECT_CINEMATIC_SOURCE_MANIFEST_SCHEMA_INVALID");

  // The fold stops at the first check that fails, so a row's later fields are looked up only when
  // the earlier ones match.
  const auto row_matches = [](const json::Value& row, auto&&... checks) { return (checks(row) && ...); };
  const auto text_is = [](std::string_view name, std::string_view value, bool ignore_case) {
    // Copies the views and not their text; the binding and the literals behind them outlive the
    // loops that use these checks.
    return [=](const json::Value& row) {
      const json::Value& field = json::RequireMember(row, name);
      return field.IsString() &&
             (ignore_case ? EqualsIgnoreCase(field.AsString(), value) : field.AsString() == value);
    };
  };
  const auto integer_is = [](std::string_view name, std::int64_t value) {
    return [=](const json::Value& row) {
      const json::Value& field = json::RequireMember(row, name);
      // The integer test comes before the conversion, so neither a fraction nor a quoted number
      // can match.
      return field.IsNumber() && field.IsInteger() && field.AsInt64() == value;
    };
  };

  bool found = false;
  for (const json::Value& row : json::RequireMember(root, "selected_source_files").Items()) {
    // All four fields must match in the same row; a right path in one row and a right digest in
    // another do not add up to a match.
    found = found || row_matches(row, text_is("relative_path", binding.SelectedSourceMember, false),
                                 integer_is("bytes", binding.SelectedSourceLength),
                                 text_is("sha256", binding.SelectedSourceSha256, true),
                                 text_is("decoder_id", FilmDecoderId, false));
  }
  RequireData(found, "DIRECT_CINEMATIC_SELECTED_SOURCE_MANIFEST_ROW_MISSING");
  // SCROLL's frames are signed under a record of GLOBAL.QDA while a loose film is decoded, so the
  // manifest must also list that record with the expected length and digest.
  if (binding.FamilyId != "SCROLL") return;
  found = false;
  for (const json::Value& row :
       json::RequireMember(json::RequireMember(root, "global_qda"), "records").Items()) {
    found = found || row_matches(row, text_is("record_name", "SCROLL.CIF", false),
                                 integer_is("record_length", ScrollRecordLength),
                                 text_is("sha256", scroll_record_sha256, true));
  }
  RequireData(found && !scroll_record_sha256.empty(), "DIRECT_CINEMATIC_SCROLL_PRESENTATION_ROW_MISSING");
}

// Three parts joined by newlines, compared only as a whole. The decode compares it before and
// after its work, and the composite identity contains it.
std::string BuildDirectCinematicSourceIdentityV07(const IVuldoSourceSession& session) {
  return session.Identity() + "\n" + session.GlobalQdaSha256() + "\n" + FullPath(session.RootPath()).string();
}

// A changed or missing authority file throws here, before ValidateIdentity compares any strings.
// What that comparison adds is a change in the session's identity, its QDA digest or its root. The
// order of the parts is fixed, because the string captured by the lease is compared with later
// ones character by character.
std::string BuildDirectCinematicCompositeIdentityV07(const IVuldoSourceSession& session,
                                                     const std::string& manifest_path,
                                                     const ReleaseProfile& profile) {
  const std::filesystem::path folder = ManifestFolder(manifest_path);
  return std::string(AuthorityHeader) + "\n" + BuildDirectCinematicSourceIdentityV07(session) + "\n" +
         RequireDirectCinematicAuthorityFileIdentityV07(
             manifest_path, Text(profile.Content.SourceValidationManifestSha256), "SOURCE_MANIFEST") +
         "\n" +
         RequireDirectCinematicAuthorityFileIdentityV07(
             (folder / kMainIndexName).string(), Text(profile.Content.RoutingIndexSha256), "MAIN_INDEX") +
         "\n" +
         RequireDirectCinematicAuthorityFileIdentityV07((folder / kVisualIndexName).string(),
                                                        Text(profile.Content.VisualRoutingIndexSha256),
                                                        "VISUAL_INDEX");
}

SignedFrames RequireDirectCinematicSignedAuthorityV07(const VuldoRuntimeVisualContentProviderV01& provider,
                                                      const DirectCinematicBindingV07& binding) {
  const auto& catalog = provider.Catalog();
  const auto group = catalog.Groups.find(binding.GroupId);
  // The group must sign every physical frame and not just the visible ones: INTRO needs 77 keys,
  // and 76 are refused.
  RequireData(group != catalog.Groups.end() &&
                  static_cast<std::int64_t>(group->second.AssetKeys.size()) == binding.PhysicalFrameCount,
              "DIRECT_CINEMATIC_SIGNED_GROUP_COUNT_MISMATCH:{}", binding.GroupId);
  SignedFrames frames;
  for (const std::string& key : group->second.AssetKeys) {
    const auto route = catalog.Assets.find(key);
    RequireData(route != catalog.Assets.end(), "DIRECT_CINEMATIC_SIGNED_ASSET_MISSING:{}", key);
    const auto& members = route->second.SourceMembers;
    // The route must name the binding's signed source among its members; a valid hash that belongs
    // to another source is not enough.
    const bool signs = std::any_of(members.begin(), members.end(), [&](const std::string& member) {
      return EqualsIgnoreCase(member, binding.SignedPresentationSource);
    });
    RequireData(signs && IsLowerHexSha256(route->second.NormalizedHash),
                "DIRECT_CINEMATIC_SIGNED_ASSET_AUTHORITY_INVALID:{}", key);
    // Keys and Hashes stay parallel and in the group's order, so index i stands for physical frame
    // i in both.
    frames.Keys.push_back(key);
    frames.Hashes.push_back(route->second.NormalizedHash);
  }
  return frames;
}

// Estimates the memory for the signed keys and hashes, which the decoder receives along with the
// phase budget. A 20-character key with a 64-digit hash counts 40 + 128 + 160 = 328 bytes, so 77
// such frames come to 25,256. A sum that does not fit goes through CheckedAdd and does not wrap
// silently.
std::int64_t ComputeDirectCinematicAuthorityPayloadBytesV07(const SignedFrames& frames) {
  std::int64_t total = 0;
  for (std::size_t i = 0; i < frames.Keys.size(); ++i) {
    const auto bytes = 2 * static_cast<std::int64_t>(frames.Keys[i].size()) +
                       2 * static_cast<std::int64_t>(frames.Hashes[i].size()) + 160;
    total = CheckedAdd(total, bytes);
  }
  return total;
}

// Only the string part depends on the session and the paths; the other five fields are constants,
// given in the order of the struct's members.
VuldoDirectCinematicIdentityPhaseBudgetV07 BuildDirectCinematicIdentityPhaseBudgetV07(
    const IVuldoSourceSession& session, const std::string& manifest_path) {
  const std::filesystem::path folder = ManifestFolder(manifest_path);
  const std::int64_t paths = static_cast<std::int64_t>(FullPath(manifest_path).string().size() +
                                                       (folder / kMainIndexName).string().size() +
                                                       (folder / kVisualIndexName).string().size());
  const std::int64_t identity =
      static_cast<std::int64_t>(BuildDirectCinematicSourceIdentityV07(session).size());
  const std::int64_t header = static_cast<std::int64_t>(AuthorityHeader.size());
  // This comes to 4 x identity + 6 x paths + 2 x header + 1412. With lengths of 200, 300 and 40
  // the sum is 800 + 1800 + 80 + 1412 = 4092.
  const std::int64_t strings =
      CheckedAdd<std::int64_t>(CheckedMultiply<std::int64_t>(2, (identity + paths + 192) + (paths + 195) +
                                                                    (identity + paths + 199 + header)),
                               240);
  return {DirectCinematicAuthorityHashBufferBytesV07,
          DirectCinematicAuthorityHashStreamBufferBytesV07,
          DirectCinematicAuthorityHashStateBytesV07,
          DirectCinematicSelectedSourceStreamBufferBytesV07,
          strings,
          DirectCinematicLeaseAndProductStructuralBytesV07};
}

void ValidateDirectCinematicSignedOrderV07(const SignedFrames& signed_frames, const SignedFrames& returned) {
  const std::size_t count = signed_frames.Keys.size();
  // All four counts are checked first, so the loop can index each list without running past its
  // end.
  RequireData(signed_frames.Hashes.size() == count && returned.Keys.size() == count &&
                  returned.Hashes.size() == count,
              "DIRECT_CINEMATIC_SIGNED_ORDER_COUNT_MISMATCH");
  for (std::size_t i = 0; i < count; ++i) {
    // If the film had frames 3 and 4 swapped and their pictures differ, the error would name index
    // 3, the first position that disagrees.
    RequireData(signed_frames.Keys[i] == returned.Keys[i] &&
                    EqualsIgnoreCase(signed_frames.Hashes[i], returned.Hashes[i]),
                "DIRECT_CINEMATIC_SIGNED_ORDER_MISMATCH:{}", i);
  }
}

std::string ResolveSelectedLooseSourcePathV07(const IVuldoSourceSession& session,
                                              std::string_view selected_member) {
  RequireData(StartsWithIgnoreCase(selected_member, "VULDO/"),
              "DIRECT_CINEMATIC_SELECTED_SOURCE_MEMBER_INVALID");
  // Drops the six characters of "VULDO/", so "VULDO/INTRO.FLC" is looked up as "INTRO.FLC".
  const std::string rest(selected_member.substr(6));
  // The copy may spell its films in any case: take the loose file as the copy spells it.
  const auto loose = session.Provider().LoosePath(rest);
  if (!loose) Throw(ErrorKind::FileNotFound, "DIRECT_CINEMATIC_SELECTED_SOURCE_MISSING:" + rest);
  std::string root = FullPath(session.RootPath()).string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  const std::string candidate = FullPath(*loose).string();
  // The separator matters: without it a root of "/games/copy" would also accept files below
  // "/games/copy2".
  RequireData(StartsWithIgnoreCase(candidate, root + "/"), "DIRECT_CINEMATIC_SELECTED_SOURCE_PATH_ESCAPE");
  return candidate;
}

OpenedSource OpenAndVerifyDirectCinematicSourceV07(const std::string& path, std::int64_t expected_length,
                                                   std::string_view expected_sha256,
                                                   const CancellationToken& token) {
  // A shared_ptr calls its deleter even for a null pointer, hence the test inside it when fopen
  // fails.
  std::shared_ptr<std::FILE> stream(std::fopen(path.c_str(), "rb"), [](std::FILE* file) {
    if (file) std::fclose(file);
  });
  if (!stream) ThrowFileError(errno, "DIRECT_CINEMATIC_SELECTED_SOURCE_OPEN_FAILED", path);
  // Must precede the allocation below: a length of -1 for an absent profile value would otherwise
  // be cast to an enormous size. The upper bound is the largest signed 32-bit number.
  RequireData(expected_length >= 0 && expected_length <= 2147483647 &&
                  static_cast<std::int64_t>(FileSize(path)) == expected_length &&
                  IsLowerHexSha256(expected_sha256),
              "DIRECT_CINEMATIC_SELECTED_SOURCE_IDENTITY_INVALID");
  OpenedSource opened{stream, std::vector<std::uint8_t>(static_cast<std::size_t>(expected_length))};
  std::size_t read = 0;
  while (read < opened.Bytes.size()) {
    // Polled before each chunk, so a cancellation need not wait for the whole film to be read.
    token.ThrowIfCancellationRequested();
    const std::size_t chunk = std::fread(
        opened.Bytes.data() + read, 1,
        std::min<std::size_t>(DirectCinematicSelectedSourceStreamBufferBytesV07, opened.Bytes.size() - read),
        stream.get());
    // A read of nothing before the expected length means an early end or a read error; both are
    // reported as a truncated source.
    if (chunk == 0) Throw(ErrorKind::InputOutput, "DIRECT_CINEMATIC_SELECTED_SOURCE_TRUNCATED");
    read += chunk;
  }
  std::uint8_t extra = 0;
  // One more byte must not be readable, which catches a file that grew after its size was taken.
  // The digest is then computed from the buffer itself, the same bytes that the decoder gets.
  RequireData(std::fread(&extra, 1, 1, stream.get()) == 0 &&
                  EqualsIgnoreCase(Sha256HexLower(opened.Bytes), expected_sha256),
              "DIRECT_CINEMATIC_SELECTED_SOURCE_POST_READ_MISMATCH");
  // Returns the open handle to the start and clears the end-of-file mark that the extra read set.
  std::rewind(stream.get());
  return opened;
}

// Everything that can refuse the film without decoding it comes first: manifest, session, signed
// group, path, length and digest. Frames are compared only after all of them have been hashed, and
// a product is returned only when the session still has the identity it had at the start.
std::unique_ptr<VuldoDirectCinematicFamilyProductV07> DecodeDirectCinematicFamilyV07(
    const VuldoRuntimeVisualContentProviderV01& provider, std::string_view family_id,
    const std::string& manifest_path, const CancellationToken& token,
    const std::function<void(std::string_view)>& progress) {
  token.ThrowIfCancellationRequested();
  const ReleaseProfile& profile = VuldoContentContext::Current().Profile();
  const DirectCinematicBindingV07 binding = RequireDirectCinematicBindingV07(profile, family_id);
  ValidateDirectCinematicSourceManifestV07(manifest_path,
                                           Text(profile.Content.SourceValidationManifestSha256), binding,
                                           Text(profile.Cinematics.ScrollCifSha256));
  const IVuldoSourceSession& session = provider.ContentService().SourceSession();
  session.VerifyStillValid();
  // Taken before the film is opened, so that the comparison at the end covers the whole span of
  // reading, decoding and hashing.
  const std::string identity_before = BuildDirectCinematicSourceIdentityV07(session);
  const SignedFrames signed_frames = RequireDirectCinematicSignedAuthorityV07(provider, binding);
  const std::int64_t payload = ComputeDirectCinematicAuthorityPayloadBytesV07(signed_frames);
  const auto budget = BuildDirectCinematicIdentityPhaseBudgetV07(session, manifest_path);
  const std::string path = ResolveSelectedLooseSourcePathV07(session, binding.SelectedSourceMember);
  OpenedSource source = OpenAndVerifyDirectCinematicSourceV07(path, binding.SelectedSourceLength,
                                                              binding.SelectedSourceSha256, token);

  // The film decoder polls its own stop token; the lease's cancellation reaches it through the checkpoint.
  const auto checkpoint = [&](std::string_view) { token.ThrowIfCancellationRequested(); };
  std::unique_ptr<VuldoDirectCinematicDecodedRgbaFamilyV07> decoded =
      VuldoRuntimeVisualCodecsV01::DecodeDirectFlicFamilyWithAuthorityV07(
          source.Bytes, binding.PhysicalFrameCount, payload, budget, OwnedByteLimit, std::stop_token{},
          checkpoint);
  try {
    // One buffer serves all frames in turn; each frame overwrites the one before it once that one
    // has been hashed.
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(decoded->BytesPerFrame()));
    SignedFrames returned;
    std::vector<VuldoDirectCinematicPhysicalFrameAuthorityV07> authorities;
    for (std::int32_t i = 0; i < binding.PhysicalFrameCount; ++i) {
      if (progress) progress("VALIDATE_FRAME_BEGIN:" + std::to_string(i));
      token.ThrowIfCancellationRequested();
      decoded->CopyPhysicalFrameRgba(i, frame);
      std::string hash = ComputeNormalizedRgbaHash(decoded->Width(), decoded->Height(), frame);
      // The key is copied from the signed list by position, so the key comparison later cannot
      // fail on content; the computed hash is what proves the picture.
      returned.Keys.push_back(signed_frames.Keys[static_cast<std::size_t>(i)]);
      // Copies the hash; the next line moves it away, so the two must stay in this order.
      returned.Hashes.push_back(hash);
      authorities.push_back({i, returned.Keys.back(), std::move(hash)});
    }
    ValidateDirectCinematicSignedOrderV07(signed_frames, returned);
    session.VerifyStillValid();
    RequireData(BuildDirectCinematicSourceIdentityV07(session) == identity_before,
                "DIRECT_CINEMATIC_SOURCE_IDENTITY_DRIFT");
    // The open film handle goes to the product together with the frames and their proofs, while
    // the bytes read from it are dropped on return.
    return std::make_unique<VuldoDirectCinematicFamilyProductV07>(
        binding, std::move(decoded), std::move(authorities), std::move(source.Stream));
  } catch (...) {
    decoded->Dispose();
    throw;
  }
}

std::shared_ptr<VuldoDirectCinematicProviderLeaseV07> AcquireDirectCinematicProviderV07() {
  // Kept so that the release goes to the context current at this point, even if a new activation
  // has replaced it by then.
  std::shared_ptr<VuldoContentContext> leased_from = VuldoContentContext::CurrentShared();
  auto provider = VuldoActiveVisualProviderV01::AcquireActiveProvider();
  // From here on a lease is held, so every failure must give it back. This includes a throw from
  // the lease's constructor, which runs the probe but not the release.
  try {
    VuldoContentContext& context = VuldoContentContext::Current();
    const ReleaseProfile& profile = context.Profile();
    const std::string manifest = ResolveDirectCinematicSourceManifestPathV07(
        context.Roots().ResolveInstallRoot(), Text(profile.Content.SourceValidationManifestSha256));
    // Captures the provider, the manifest path and a copy of the profile, so later probes keep
    // measuring against the values of this acquisition.
    auto probe = [provider, manifest, profile]() {
      const IVuldoSourceSession& session = provider->ContentService().SourceSession();
      session.VerifyStillValid();
      // Fails the probe when the provider was replaced or a reset is running, even if all files
      // are unchanged.
      VuldoActiveVisualProviderV01::RequireStillActive(*provider);
      return BuildDirectCinematicCompositeIdentityV07(session, manifest, profile);
    };
    auto decode = [provider, manifest](std::string_view family, const CancellationToken& token) {
      return VuldoDirectCinematicProviderLeaseV07::Product(
          DecodeDirectCinematicFamilyV07(*provider, family, manifest, token));
    };
    // Converting the unique pointer to the returned shared pointer is what makes shared_from_this
    // work in the lease. The release callback also keeps the old context alive until it has run.
    return std::make_unique<VuldoDirectCinematicProviderLeaseV07>(
        probe, decode, [leased_from] { VuldoActiveVisualProviderV01::ReleaseActiveProvider(*leased_from); });
  } catch (...) {
    VuldoActiveVisualProviderV01::ReleaseActiveProvider(*leased_from);
    throw;
  }
}

}  // namespace vuldo::VuldoDirectCinematicSourceV07
