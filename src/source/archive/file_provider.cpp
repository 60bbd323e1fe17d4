/*
 * Opening a provider lists one folder, loads GLOBAL.QDA if it is there, and merges archive members
 * and loose files into one case-insensitive table of handles, from which the public index is
 * copied. A read normalises its path, finds the handle and goes either to the loaded archive or to
 * the disk. The table does not change after `Open`, so lookups take no lock; `cache_mutex_` guards
 * the member digests and the unpacked executable, and a once-flag guards the INF key.
 */
#include "source/archive/file_provider.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "source/archive/file_stamp.h"
#include "source/archive/hashing.h"
#include "source/codecs/executable_unpacker.h"
#include "source/maps/inf_key_recovery.h"

namespace vuldo {
namespace {

// A loose classic file above this is no classic file; reading it whole would only exhaust memory.
constexpr std::uint64_t kMaxLooseFileBytes = std::uint64_t{1} << 31;

struct TopLevelFile {
  std::filesystem::path Path;
  std::string Name;
  bool IsSymbolicLink = false;
};

// The files directly in the folder, sorted by full path ignoring case. A link to a folder is a folder; any
// other link is listed, so that Open can refuse it.
std::vector<TopLevelFile> ListTopLevelFiles(const std::filesystem::path& folder) {
  std::vector<TopLevelFile> files;
  std::error_code error;
  // Both the constructor and `increment` report through `error` instead of throwing. A failure
  // ends the loop, and the check after it keeps a partial list from passing as the whole folder.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::directory_entry& entry = *it;
    std::error_code status_error;
    const bool link = entry.is_symlink(status_error);
    // `is_directory` follows links, so a link to a folder is dropped here, while a link to a file
    // or to nothing goes on and is listed.
    if (entry.is_directory(status_error)) continue;
    if (!link && !entry.is_regular_file(status_error)) continue;
    files.push_back({entry.path(), entry.path().filename().string(), link});
  }
  if (error)
    Throw(ErrorKind::InputOutput,
          fmt::format("Vuldo source directory could not be listed: {}", folder.string()));
  // Directory order is unspecified; without the sort, which of several bad files an error names
  // could vary between runs.
  std::stable_sort(files.begin(), files.end(), [](const TopLevelFile& a, const TopLevelFile& b) {
    return CompareIgnoreCase(a.Path.native(), b.Path.native()) < 0;
  });
  return files;
}

[[noreturn]] void ThrowNotIndexed(std::string_view message, std::string_view relative_path) {
  Throw(ErrorKind::FileNotFound, std::string(message), std::string(relative_path));
}

}  // namespace

std::shared_ptr<const VuldoFileProvider> VuldoFileProvider::Open(
    const std::filesystem::path& vuldo_directory, std::shared_ptr<const IVuldoQdaCompressionDecoder> decoder,
    std::optional<VuldoInfKey> inf_key) {
  RequireArgument(!IsBlank(vuldo_directory.native()), "vuldoDirectory",
                  "Vuldo source directory is required.");
  const std::filesystem::path folder = FullPath(vuldo_directory);
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) Throw(ErrorKind::DirectoryNotFound, folder.string());

  const std::vector<TopLevelFile> files = ListTopLevelFiles(folder);
  const TopLevelFile* archive_file = nullptr;
  // A pass of its own, so that a link anywhere in the folder is reported before two spellings of
  // GLOBAL.QDA and before the archive is read.
  for (const TopLevelFile& file : files) {
    RequireData(!file.IsSymbolicLink, "Vuldo source file must not be a reparse point: {}",
                file.Path.string());
  }
  for (const TopLevelFile& file : files) {
    if (!EqualsIgnoreCase(file.Name, kGlobalQdaSource)) continue;
    RequireData(archive_file == nullptr,
                "Vuldo source contains multiple case-insensitive GLOBAL.QDA candidates.");
    archive_file = &file;
  }

  // Filled through a non-const pointer and handed out as const at the end, so no reader sees it
  // half built.
  auto provider = std::shared_ptr<VuldoFileProvider>(new VuldoFileProvider());
  provider->directory_ = folder.string();
  provider->inf_key_ = inf_key;
  if (archive_file) provider->global_qda_ = QdaArchive::Load(archive_file->Path, std::move(decoder));

  if (provider->global_qda_) {
    for (const VuldoQdaEntryMetadata& member : provider->global_qda_->EnumerateEntries()) {
      std::string name = VuldoSourcePath::Normalize(member.Name);
      VuldoSourceIndexEntry entry{name,
                                  VuldoSourceOrigin::GlobalQda,
                                  member.Length,
                                  member.Offset,
                                  member.Compressed,
                                  member.RecordIndex,
                                  std::nullopt};
      // `emplace` leaves an existing key alone and reports it, so two members whose names meet
      // after normalising are refused. The entry holds a copy of `name`, which the key and the
      // message still need.
      const bool added =
          provider->handles_.emplace(name, SourceHandle{std::move(entry), std::nullopt}).second;
      RequireData(added, "GLOBAL.QDA contains a duplicate source key: {}", name);
    }
  }

  // Loose names need their own set: `handles_` already holds the archive's names, and a loose file
  // that meets one of those is an override, not a duplicate.
  IgnoreCaseSet loose_names;
  for (const TopLevelFile& file : files) {
    std::string name = VuldoSourcePath::Normalize(file.Name);
    RequireData(loose_names.insert(name).second,
                "Vuldo source contains case-insensitive duplicate loose files: {}", name);
    // The listing may be out of date by now, so a file that vanished or became a link since then
    // stops `Open`. The length and time read here are what `VerifyLooseFile` compares later.
    const std::optional<FileStamp> stamp = ReadFileStamp(file.Path);
    RequireData(stamp.has_value() && !stamp->IsSymbolicLink,
                "Vuldo loose source file changed or disappeared after indexing: {}", name);
    VuldoSourceIndexEntry entry{
        name,         VuldoSourceOrigin::LooseFile, stamp->Length, std::nullopt, false,
        std::nullopt, stamp->LastWriteTimeUtcTicks};
    // If the archive holds START.MIF and the folder holds start.mif, the member's handle is
    // replaced, offset and record index included. GLOBAL.QDA passes through this loop too, so it
    // can itself be read as a loose file.
    provider->handles_.insert_or_assign(name, SourceHandle{std::move(entry), file.Path});
  }

  std::vector<VuldoSourceIndexEntry> entries;
  entries.reserve(provider->handles_.size());
  for (const auto& [key, handle] : provider->handles_) entries.push_back(handle.Entry);
  provider->index_ = VuldoSourceIndex(std::move(entries));
  return provider;
}

// The map ignores case but does nothing else to the path, so callers normalise first. The pointer
// stays good for the provider's life.
const VuldoFileProvider::SourceHandle* VuldoFileProvider::Find(std::string_view normalized_path) const {
  const auto found = handles_.find(normalized_path);
  return found == handles_.end() ? nullptr : &found->second;
}

// The handle must have a `LoosePath`; both callers test that first. A link put in the file's place
// fails as well, since the stamp describes the link and not its target.
void VuldoFileProvider::VerifyLooseFile(const SourceHandle& handle) const {
  const std::optional<FileStamp> stamp = ReadFileStamp(*handle.LoosePath);
  RequireData(stamp && stamp->IsRegularFile && stamp->Length == handle.Entry.Length &&
                  handle.Entry.LastWriteTimeUtcTicks == stamp->LastWriteTimeUtcTicks,
              "Vuldo loose source file changed or disappeared after indexing: {}", handle.Entry.RelativePath);
}

// `nullopt` means that the path is not indexed. An indexed file that has changed, or a member that
// cannot be decoded, throws instead, so that it is not taken for a missing one.
std::optional<VuldoSourceSlice> VuldoFileProvider::TryOpenReadOnly(std::string_view relative_path) const {
  const std::string normalized = VuldoSourcePath::Normalize(relative_path);
  const SourceHandle* handle = Find(normalized);
  if (!handle) return std::nullopt;

  if (handle->Entry.Origin == VuldoSourceOrigin::GlobalQda) {
    std::optional<VuldoSourceSlice> slice = global_qda_ ? global_qda_->TryOpen(normalized) : std::nullopt;
    RequireData(slice.has_value(), "Vuldo source index points to a missing GLOBAL.QDA member: {}",
                normalized);
    return slice;
  }
  RequireData(handle->LoosePath.has_value(), "Vuldo loose source index entry has no backing path: {}",
              normalized);

  // Checked on both sides of the read: the first check rejects a file that is already stale, the
  // second a write that came during the read and could leave the buffer part old and part new.
  VerifyLooseFile(*handle);
  auto bytes = std::make_shared<const VuldoBytes>(ReadFileBytes(*handle->LoosePath, kMaxLooseFileBytes));
  VerifyLooseFile(*handle);
  RequireData(static_cast<std::int64_t>(bytes->size()) == handle->Entry.Length,
              "Vuldo loose source file changed while it was being read: {}", normalized);
  // The view points into the vector's storage, not at the shared pointer, so it stays right when
  // `bytes` moves into the slice as its owner.
  const std::span<const std::uint8_t> view(bytes->data(), bytes->size());
  return VuldoSourceSlice{normalized, std::string(kLooseSource), view, std::nullopt, false, std::nullopt,
                          false,      std::move(bytes)};
}

VuldoSourceSlice VuldoFileProvider::OpenReadOnly(std::string_view relative_path) const {
  std::optional<VuldoSourceSlice> slice = TryOpenReadOnly(relative_path);
  if (!slice) ThrowNotIndexed("Vuldo file not found in the immutable source index.", relative_path);
  return std::move(*slice);
}

std::optional<VuldoFileBlob> VuldoFileProvider::TryReadAllBytes(std::string_view relative_path) const {
  std::optional<VuldoSourceSlice> slice = TryOpenReadOnly(relative_path);
  if (!slice) return std::nullopt;
  return VuldoFileBlob::CopyOf(*slice);
}

VuldoFileBlob VuldoFileProvider::ReadAllBytes(std::string_view relative_path) const {
  std::optional<VuldoFileBlob> blob = TryReadAllBytes(relative_path);
  if (!blob) ThrowNotIndexed("Vuldo file not found in loose files or GLOBAL.QDA.", relative_path);
  return std::move(*blob);
}

// For a compressed member the length is that of the stored bytes, not of the decoded ones that a
// read returns.
FileMetadata VuldoFileProvider::TryGetFileMetadata(std::string_view relative_path) const {
  std::string normalized = VuldoSourcePath::Normalize(relative_path);
  const SourceHandle* handle = Find(normalized);
  if (!handle) return FileMetadata::Missing(std::move(normalized));
  const VuldoSourceIndexEntry& entry = handle->Entry;
  const bool member = entry.Origin == VuldoSourceOrigin::GlobalQda;
  return {entry.RelativePath,
          std::string(member ? kGlobalQdaSource : kLooseSource),
          true,
          entry.Length,
          std::nullopt,
          entry.ArchiveOffset,
          entry.Compressed};
}

std::string VuldoFileProvider::Sha256Hex(std::string_view relative_path) const {
  const std::string normalized = VuldoSourcePath::Normalize(relative_path);
  const SourceHandle* handle = Find(normalized);
  if (!handle) ThrowNotIndexed("Vuldo file not found in the immutable source index.", relative_path);
  if (handle->Entry.Origin == VuldoSourceOrigin::LooseFile && handle->LoosePath) {
    VerifyLooseFile(*handle);
    std::string digest = loose_digests_.Hex(*handle->LoosePath);
    VerifyLooseFile(*handle);
    return digest;
  }
  {
    // Held for the lookup alone. Hashing runs unlocked, so two threads may digest the same member
    // at once; `emplace` then keeps the first result.
    const std::lock_guard lock(cache_mutex_);
    if (const auto found = member_digests_.find(handle->Entry.RelativePath); found != member_digests_.end()) {
      return found->second;
    }
  }
  // The temporary slice owns its buffer and lives to the end of this statement, so `Memory` stays
  // valid while it is hashed.
  std::string digest = Hashing::Sha256Hex(OpenReadOnly(normalized).Memory);
  const std::lock_guard lock(cache_mutex_);
  member_digests_.emplace(handle->Entry.RelativePath, digest);
  return digest;
}

const VuldoInfKey& VuldoFileProvider::InfKey() const {
  // If recovery throws, `call_once` leaves the flag unset and the next call tries again. After a
  // success the key is not written again, so it is read without a lock.
  std::call_once(inf_key_once_, [this] {
    if (inf_key_) return;
    // The spans point into the archive's buffer, which the provider holds.
    std::vector<std::span<const std::uint8_t>> members;
    if (global_qda_) {
      for (const VuldoQdaEntryMetadata& entry : global_qda_->EnumerateEntries()) {
        // Members are taken from the archive and not through `handles_`, because a loose INF that
        // overrides one is plain and says nothing of the key. Compressed members are skipped:
        // their decoded buffer would die with the temporary slice and leave the span dangling.
        if (IsInfMemberName(entry.Name) && !entry.Compressed)
          members.push_back(global_qda_->TryOpen(entry.Name)->Memory);
      }
    }
    inf_key_ = RecoverInfKey(members);
  });
  return *inf_key_;
}

VuldoSharedBytes VuldoFileProvider::UnpackedExecutable() const {
  {
    const std::lock_guard lock(cache_mutex_);
    if (unpacked_executable_) return unpacked_executable_;
  }
  // Read through the provider, so a loose KVD.EXE wins over a member. The slice is kept in a
  // variable because it owns the bytes being unpacked.
  const VuldoSourceSlice executable = OpenReadOnly("KVD.EXE");
  VuldoSharedBytes image = PkliteExecutableUnpacker::Unpack(
                               executable.Memory, PkliteExecutableUnpacker::DefaultCompressedStartOffset)
                               .DecompressedBytes;
  const std::lock_guard lock(cache_mutex_);
  // Another thread may have finished first; its image stays, so that callers share one buffer.
  if (!unpacked_executable_) unpacked_executable_ = std::move(image);
  return unpacked_executable_;
}

std::optional<std::filesystem::path> VuldoFileProvider::LoosePath(std::string_view relative_path) const {
  const SourceHandle* handle = Find(VuldoSourcePath::Normalize(relative_path));
  if (!handle) return std::nullopt;
  return handle->LoosePath;
}

}  // namespace vuldo
