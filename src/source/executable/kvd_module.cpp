/*
 * Reads tables from a byte image and supplies the checked image they are read from.
 * `TryReadCStrings` does the string scanning and reports faults as values; `ReadCStrings` turns
 * those into errors, and the two notice functions build on it. The cache holds the image of one
 * session identity at a time, and its lock guards both the identity and the image. The notice
 * functions take the image as an argument and ask the session only to confirm that it is still
 * valid.
 */
#include "source/executable/kvd_module.h"

#include <limits>
#include <memory>
#include <unordered_set>
#include <utility>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/io/byte_order.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "source/archive/source_session.h"

namespace vuldo {
namespace {

bool InRange(std::span<const std::uint8_t> data, std::int64_t offset, std::int64_t count) {
  const auto size = static_cast<std::int64_t>(data.size());
  // Subtracting the count from the size cannot overflow once both are non-negative, whereas offset
  // + count could.
  return offset >= 0 && count >= 0 && offset <= size - count;
}

}  // namespace

VuldoCStringRun TryReadCStrings(std::span<const std::uint8_t> data, std::int64_t offset, std::int32_t count,
                                const VuldoCStringOptions& options) {
  VuldoCStringRun run;
  // One byte must exist at the offset even for a count of 0, so an empty run at the very end of
  // the data is still out of range.
  if (count < 0 || !InRange(data, offset, 1)) {
    run.Fault = VuldoCStringFault::OutOfRange;
    return run;
  }
  std::unordered_set<std::string> seen;
  auto position = static_cast<std::size_t>(offset);
  for (std::int32_t index = 0; index < count; ++index) {
    // Set before any test, so each early return below already names the faulty string.
    run.Index = index;
    std::size_t end = position;
    while (end < data.size() && data[end] != 0) ++end;
    // This also catches a run that ends too soon: when the last terminator is the final byte, the
    // next string starts at the end of the data and counts as unterminated.
    if (end >= data.size()) {
      run.Fault = VuldoCStringFault::Unterminated;
      return run;
    }
    if (end == position) {
      run.Fault = VuldoCStringFault::Empty;
      return run;
    }
    if (options.MaxBytes > 0 && end - position > static_cast<std::size_t>(options.MaxBytes)) {
      run.Fault = VuldoCStringFault::TooLong;
      return run;
    }
    std::string text;
    text.reserve(end - position);
    for (std::size_t i = position; i < end; ++i) {
      const std::uint8_t byte = data[i];
      if (options.PrintableOnly && (byte < 0x20 || byte > 0x7E)) {
        run.Fault = VuldoCStringFault::NotPrintable;
        return run;
      }
      // Bytes above 0x7F collapse to "?" before the comparison below, so two strings that differ
      // only in such bytes count as duplicates under `Distinct`.
      text.push_back(byte > 0x7F ? '?' : static_cast<char>(byte));
    }
    if (options.Distinct && !seen.insert(text).second) {
      run.Fault = VuldoCStringFault::Duplicate;
      return run;
    }
    run.Strings.push_back(std::move(text));
    // Steps over the terminator: with "AB", zero, "C", zero, the first string ends at 2 and the
    // next starts at 3.
    position = end + 1;
  }
  run.Index = 0;
  return run;
}

void VuldoKvdModule::RequireRange(std::span<const std::uint8_t> data, std::int64_t offset,
                                  std::int64_t count) {
  RequireData(InRange(data, offset, count), "REGISTRY_SOURCE_RANGE_INVALID");
}

std::vector<std::uint8_t> VuldoKvdModule::Slice(std::span<const std::uint8_t> data, std::int64_t offset,
                                                std::int64_t count) {
  RequireRange(data, offset, count);
  // The range check has to come first, because forming an iterator outside the span is undefined.
  const auto first = data.begin() + offset;
  return {first, first + count};
}

std::vector<std::uint16_t> VuldoKvdModule::ReadWords(std::span<const std::uint8_t> data, std::int64_t offset,
                                                     std::int32_t count) {
  // Widened before doubling: a count of 1073741824 gives 2147483648 bytes, one past the limit. A
  // negative count passes that test but fails the range check, before the vector is sized.
  const std::int64_t bytes = std::int64_t{2} * count;
  Require(bytes <= std::numeric_limits<std::int32_t>::max(), ErrorKind::Overflow,
          "REGISTRY_WORD_COUNT_OVERFLOW");
  RequireRange(data, offset, bytes);
  std::vector<std::uint16_t> words(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < words.size(); ++i)
    words[i] = LoadLittleEndian<std::uint16_t>(data, static_cast<std::size_t>(offset) + 2 * i);
  return words;
}

std::vector<std::string> VuldoKvdModule::ReadCStrings(std::span<const std::uint8_t> data, std::int64_t offset,
                                                      std::int32_t count) {
  VuldoCStringRun run = TryReadCStrings(data, offset, count, VuldoCStringOptions{});
  switch (run.Fault) {
    case VuldoCStringFault::None:
      return std::move(run.Strings);
    case VuldoCStringFault::OutOfRange:
      Throw(ErrorKind::InvalidData, "REGISTRY_SOURCE_RANGE_INVALID");
    case VuldoCStringFault::Duplicate:
      Throw(ErrorKind::InvalidData, fmt::format("REGISTRY_CSTRING_DUPLICATE:{}", offset));
    // Covers unterminated, empty and over-long strings; `NotPrintable` cannot occur, since the
    // default options leave that test off.
    default:
      Throw(ErrorKind::InvalidData, fmt::format("REGISTRY_CSTRING_INVALID:{}:{}", offset, run.Index));
  }
}

VuldoSharedBytes VuldoKvdModuleCache::RequireNormalizedKvdModule(const IVuldoSourceSession& session,
                                                                 const ReleaseProfile& profile) const {
  const std::string identity = session.Identity();
  // Held through reading and hashing, so threads that ask at the same time wait and then share the
  // first one's result.
  std::lock_guard lock(kvd_sync_);
  if (module_ != nullptr && identity_ == identity) return module_;

  const VuldoFileBlob packed = session.Provider().ReadAllBytes("KVD.EXE");
  const VuldoBytes& stored = *packed.Bytes;
  RequireData(profile.Files.KvdExeLength == static_cast<std::int64_t>(stored.size()) &&
                  MatchesDigest(profile.Files.KvdExeSha256, Sha256HexLower(stored)),
              "REGISTRY_KVD_PACKED_IDENTITY_MISMATCH");
  VuldoSharedBytes module = session.UnpackedExecutable();
  RequireData(module != nullptr &&
                  static_cast<std::int64_t>(module->size()) == VuldoKvdModule::UnpackedKvdLength &&
                  MatchesDigest(profile.Executable.UnpackedSha256, Sha256HexLower(*module)),
              "REGISTRY_KVD_MODULE_IDENTITY_MISMATCH");
  // Written only after both checks, because a later hit returns the module without hashing it
  // again.
  identity_ = identity;
  module_ = std::move(module);
  return module_;
}

std::string RequirePalaceClosedNotice(const IVuldoSourceSession& session, const VuldoBytes& module) {
  session.VerifyStillValid();
  // `front()` has an element here: a count of 1 either yields one string or raises.
  return std::move(VuldoKvdModule::ReadCStrings(module, VuldoKvdModule::PalaceNoticeOffset, 1).front());
}

std::vector<std::string> RequireTravelArrivalNotice(const IVuldoSourceSession& session,
                                                    const VuldoBytes& module, std::string_view destination,
                                                    std::string_view formatted_date, std::int32_t days) {
  // Trimming serves only this test; the first line uses the destination as given.
  RequireArgument(!Trim(destination).empty() && days >= 0, "destination", "TRAVEL_ARRIVAL_VALUES_REQUIRED");
  session.VerifyStillValid();
  const std::vector<std::string> parts =
      VuldoKvdModule::ReadCStrings(module, VuldoKvdModule::TravelNoticeOffset, 3);
  // Carriage returns become spaces, and trailing ones are trimmed below so that a single space
  // precedes the date.
  const std::string second = ReplaceAll(parts[1], "\r", " ");
  // The number goes in by text replacement, not through a format call, so other percent signs in
  // the string stay plain text.
  const std::string third = ReplaceAll(parts[2], "%d", std::to_string(days));
  return {
      parts[0] + std::string(destination),
      std::string(TrimEnd(second)) + " " + std::string(formatted_date),
      std::string(Trim(third)),
  };
}

}  // namespace vuldo
