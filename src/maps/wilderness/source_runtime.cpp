/*
 * Serves the shared wilderness files from a process-wide map guarded by one mutex. A request turns
 * the root or session and the expected digests into a key; a hit hands back the stored context,
 * while a miss reads, hash-checks and parses the files through a session or folder reader and then
 * stores the result. Contexts are const behind shared pointers, so callers read them without the
 * lock.
 */
#include "maps/wilderness/source_runtime.h"

#include <map>
#include <mutex>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "maps/import/source_files.h"
#include "maps/wilderness/window_rules.h"
#include "source/archive/file_provider.h"
#include "source/archive/source_session.h"
#include "source/maps/inf_parser.h"
#include "source/release_profile.h"

namespace vuldo {

VuldoWildernessExpectedDigestsV01 VuldoWildernessExpectedDigestsV01::FromProfile(
    const ReleaseProfile& profile) {
  // Filled by position, so the order must follow the struct's declaration: all three are strings,
  // and a swap would still compile.
  return {profile.Files.GlobalQdaSha256.value_or(""), profile.Files.WildMifSha256.value_or(""),
          profile.Executable.UnpackedSha256.value_or("")};
}

namespace VuldoWildernessProductRuntimeV01 {
namespace {

std::mutex SourceRuntimeLock;
std::map<std::string, std::shared_ptr<const WildernessSourceRuntimeContext>> SourceRuntimeByRoot;
std::int32_t BuildCount = 0;

// The comparison is exact, so the expected digest must be lower-case hex like the actual values
// that Build computes.
void RequireDigest(std::string_view file, std::string_view expected, std::string_view actual) {
  RequireData(actual == expected, "{} hash mismatch: expected {}, got {}.", file, expected, actual);
}

std::shared_ptr<const WildernessSourceRuntimeContext> Build(
    const std::filesystem::path& root, const IVuldoSourceSession* session,
    const VuldoWildernessExpectedDigestsV01& digests) {
  std::unique_ptr<VuldoNormalizedMapImporterV02::SourceFiles> files;
  if (session) {
    // The archive's digest comes from the session here; only the folder branch hashes GLOBAL.QDA
    // itself.
    RequireData(EqualsIgnoreCase(session->GlobalQdaSha256(), digests.GlobalQdaSha256),
                "Wilderness runtime GLOBAL.QDA session identity mismatch.");
    files = VuldoNormalizedMapImporterV02::SessionSourceFiles(*session);
  } else {
    const std::filesystem::path archive = VuldoNormalizedMapImporterV02::FindGlobalQda(root);
    if (!std::filesystem::is_regular_file(archive))
      Throw(ErrorKind::FileNotFound, "GLOBAL.QDA is required.", archive.string());
    RequireDigest("GLOBAL.QDA", digests.GlobalQdaSha256, Sha256FileHexLower(archive));
    files = VuldoNormalizedMapImporterV02::FolderSourceFiles(VuldoFileProvider::Open(root), archive);
  }
  auto context = std::make_shared<WildernessSourceRuntimeContext>();
  context->Wild = files->ReadSourceBlob("WILD.MIF");
  RequireDigest("WILD.MIF", digests.WildMifSha256, Sha256HexLower(context->Wild.View()));
  for (std::int32_t climate = 0; climate <= 6; ++climate) {
    const std::string name(WildernessInfoName(climate));
    // Several of the seven climates share an INF name, so a name already loaded is skipped and its
    // file is read and parsed once.
    if (context->InfoByName.contains(name)) continue;
    WildernessInfoSource source;
    source.Blob = files->ReadSourceBlob(name);
    source.Sha256 = Sha256HexLower(source.Blob.View());
    source.Info = InfParser::Parse(name, source.Blob, files->InfKey());
    context->InfoByName.emplace(name, std::move(source));
  }
  return context;
}

}  // namespace

std::shared_ptr<const WildernessSourceRuntimeContext> ResolveSourceRuntime(
    const std::filesystem::path& root, const IVuldoSourceSession* session,
    const VuldoWildernessExpectedDigestsV01& digests) {
  // The expected digests are part of the key: a context is only ever found by the digests it was checked
  // against.
  std::string key = root.string();
  if (session) {
    RequireData(EqualsIgnoreCase(session->RootPath(), root.string()),
                "Wilderness runtime source-cache session root mismatch.");
    session->VerifyStillValid();
    // The prefix keeps session keys apart from folder keys.
    key = "SESSION:" + session->Identity();
  }
  key += "|" + ToLower(digests.GlobalQdaSha256) + "|" + ToLower(digests.WildMifSha256);
  // Held through Build as well, so a second thread asking for the same key waits and then finds
  // the finished context; requests for other keys wait too.
  const std::scoped_lock lock(SourceRuntimeLock);
  if (const auto found = SourceRuntimeByRoot.find(key); found != SourceRuntimeByRoot.end()) {
    if (session) session->VerifyStillValid();
    return found->second;
  }
  auto context = Build(root, session, digests);
  // Clearing drops only the map's own references; a caller still holding a context keeps it alive.
  if (SourceRuntimeByRoot.size() >= static_cast<std::size_t>(SourceRuntimeCacheCapacity))
    SourceRuntimeByRoot.clear();
  SourceRuntimeByRoot.emplace(key, context);
  ++BuildCount;
  if (session) session->VerifyStillValid();
  return context;
}

std::int32_t SourceRuntimeCacheBuildCount() {
  const std::scoped_lock lock(SourceRuntimeLock);
  return BuildCount;
}

}  // namespace VuldoWildernessProductRuntimeV01
}  // namespace vuldo
