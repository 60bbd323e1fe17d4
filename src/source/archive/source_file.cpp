/*
 * Turns a caller's path into the one form used for lookups, and turns a view of a file's bytes
 * into an owned copy or a description. Normalize either returns a clean relative path or raises an
 * argument error. CopyOf detaches bytes from a slice, and ToMetadata measures and hashes what View
 * exposes.
 */
#include "source/archive/source_file.h"

#include "base/error.h"
#include "base/text/strings.h"
#include "base/text/unicode.h"
#include "base/text/utf.h"
#include "source/archive/hashing.h"

namespace vuldo {
namespace {

constexpr std::string_view kPathParameter = "path";

bool HasControlCharacter(std::string_view text) {
  // NextCodePoint moves position on itself, so the loop has no step of its own.
  for (std::size_t position = 0; position < text.size();) {
    if (IsControl(NextCodePoint(text, position))) return true;
  }
  return false;
}

}  // namespace

namespace VuldoSourcePath {

std::string Normalize(std::string_view path) {
  const std::string_view trimmed = Trim(path);
  RequireArgument(!trimmed.empty(), kPathParameter, "Vuldo source path is required.");

  std::string slashed(trimmed);
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  RequireArgument(slashed.front() != '/', kPathParameter, "Vuldo source path must be relative.");

  std::string normalized;
  normalized.reserve(slashed.size());
  std::size_t start = 0;
  // The bound includes the size, so a trailing slash yields one last empty segment, which is
  // dropped: "a\\b//c/" becomes "a/b/c".
  while (start <= slashed.size()) {
    std::size_t end = slashed.find('/', start);
    if (end == std::string::npos) end = slashed.size();
    const std::string_view segment = std::string_view(slashed).substr(start, end - start);
    if (!segment.empty()) {
      RequireArgument(segment != "." && segment != ".." && segment.find(':') == std::string_view::npos &&
                          !HasControlCharacter(segment),
                      kPathParameter, "Vuldo source path is unsafe.");
      if (!normalized.empty()) normalized += '/';
      normalized += segment;
    }
    start = end + 1;
  }
  RequireArgument(!normalized.empty(), kPathParameter, "Vuldo source path is unsafe.");
  return normalized;
}

}  // namespace VuldoSourcePath

FileMetadata FileMetadata::Missing(std::string relative_path) {
  return {std::move(relative_path),
          std::string(kMissingSource),
          false,
          0,
          std::nullopt,
          std::nullopt,
          std::nullopt};
}

VuldoFileBlob VuldoFileBlob::CopyOf(const VuldoSourceSlice& slice) {
  // The new buffer does not hold on to the slice's Owner. Two copies of one slice compare unequal,
  // as buffers compare by identity.
  return {slice.RelativePath,
          slice.Source,
          std::make_shared<const VuldoBytes>(slice.Memory.begin(), slice.Memory.end()),
          slice.ArchiveOffset,
          slice.Compressed,
          slice.ArchiveRecordIndex};
}

std::span<const std::uint8_t> VuldoFileBlob::View() const {
  if (!Bytes) return {};
  return {Bytes->data(), Bytes->size()};
}

FileMetadata VuldoFileBlob::ToMetadata() const {
  // The hash is computed anew on each call. A blob without a buffer is described as existing, with
  // length 0.
  const std::span<const std::uint8_t> bytes = View();
  return {RelativePath,  Source,    true, static_cast<std::int64_t>(bytes.size()), Hashing::Sha256Hex(bytes),
          ArchiveOffset, Compressed};
}

}  // namespace vuldo
