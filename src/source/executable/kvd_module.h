// The executable's unpacked load image as every table reader sees it, and the readers over it.
//
// KVD.EXE holds the item, creature, loot, spell and notice tables of the classic game. `VuldoKvdModuleCache`
// hands out one authenticated copy of its unpacked image for each source session: the stored file is checked
// by length and digest, the unpacked image again, both against the release profile, and a failure caches
// nothing. The readers below take the image (or any byte run) and an offset into it: a range check, a byte
// slice, a run of 16-bit words and a run of zero-terminated strings.
//
// The string runs of the classic tables are packed: each entry directly follows the terminator of the one
// before, so a list of n entries is read from its first offset. The compilers read them by slightly different
// rules (how long, which bytes, whether repeats are allowed); `TryReadCStrings` reads by one set of options
// and reports the fault, and each caller words its own error.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "source/archive/source_file.h"
#include "source/codecs/executable_unpacker.h"
#include "source/release_profile.h"

namespace vuldo {

class IVuldoSourceSession;

// The sixteen artifacts' names (items 128 to 143), one packed string run.
inline constexpr std::int64_t KvdArtifactNamesOffset = 0x3EFF0;
inline constexpr std::int32_t KvdArtifactCount = 16;

namespace VuldoKvdModule {

// Shape of the supported executable.
inline constexpr std::int64_t UnpackedKvdLength = PkliteExecutableUnpacker::SupportedUnpackedLength;
// The module offset of the program's data segment: DS:x lies at module offset `DGroup` + x.
inline constexpr std::int64_t DGroup = 0x3BA00;
inline constexpr std::int64_t PalaceNoticeOffset = 0x442D0;
// The first of the three strings of the travel arrival notice.
inline constexpr std::int64_t TravelNoticeOffset = 0x37665;
// The longest string that the registry readers accept.
inline constexpr std::int32_t StringLimit = 96;

}  // namespace VuldoKvdModule

// How a run of zero-terminated strings is read.
struct VuldoCStringOptions {
  // Longest string in bytes; 0 for no limit.
  std::int32_t MaxBytes = VuldoKvdModule::StringLimit;
  // The strings of one run must be pairwise different (ordinal).
  bool Distinct = true;
  // Every byte must be printable ASCII, 0x20 to 0x7E. Otherwise control bytes pass and a byte above 0x7F
  // reads as "?".
  bool PrintableOnly = false;

  bool operator==(const VuldoCStringOptions&) const = default;
};

enum class VuldoCStringFault : std::uint8_t {
  None,
  OutOfRange,    // the offset is not inside the data, or the count is negative
  Unterminated,  // no zero byte before the end of the data
  Empty,         // the zero byte is at the string's first byte
  TooLong,       // longer than `MaxBytes`
  NotPrintable,  // a byte outside 0x20 to 0x7E, with `PrintableOnly`
  Duplicate,     // a string equal to an earlier one, with `Distinct`
};

// What `TryReadCStrings` read: every string when `Fault` is `None`; otherwise the strings before the faulty
// one, and `Index` names it (for `Duplicate`, the later of the two equal strings).
struct VuldoCStringRun {
  std::vector<std::string> Strings;
  VuldoCStringFault Fault = VuldoCStringFault::None;
  std::int32_t Index = 0;
};

VuldoCStringRun TryReadCStrings(std::span<const std::uint8_t> data, std::int64_t offset, std::int32_t count,
                                const VuldoCStringOptions& options);

namespace VuldoKvdModule {

// Invalid data "REGISTRY_SOURCE_RANGE_INVALID" unless [offset, offset + count) lies inside data.
void RequireRange(std::span<const std::uint8_t> data, std::int64_t offset, std::int64_t count);
std::vector<std::uint8_t> Slice(std::span<const std::uint8_t> data, std::int64_t offset, std::int64_t count);
// `count` little-endian words; overflow "REGISTRY_WORD_COUNT_OVERFLOW" when 2 × count passes a signed 32-bit
// integer.
std::vector<std::uint16_t> ReadWords(std::span<const std::uint8_t> data, std::int64_t offset,
                                     std::int32_t count);
// By the default options: "REGISTRY_SOURCE_RANGE_INVALID" when the offset lies outside,
// "REGISTRY_CSTRING_INVALID:"
// + offset + ":" + index for an unterminated, empty or over-long string, "REGISTRY_CSTRING_DUPLICATE:" +
// offset.
std::vector<std::string> ReadCStrings(std::span<const std::uint8_t> data, std::int64_t offset,
                                      std::int32_t count);

}  // namespace VuldoKvdModule

// One authenticated unpacked module for each source session; any number of threads may share it.
class VuldoKvdModuleCache {
 public:
  // The unpacked module of the session's KVD.EXE, the cached array itself while the session identity stays
  // the same. The stored file must have the profile's length and digest
  // ("REGISTRY_KVD_PACKED_IDENTITY_MISMATCH", length first), and the image `UnpackedKvdLength` bytes and the
  // profile's unpacked digest
  // ("REGISTRY_KVD_MODULE_IDENTITY_MISMATCH"). An absent measurement never matches. A failure leaves the
  // cache as it was.
  VuldoSharedBytes RequireNormalizedKvdModule(const IVuldoSourceSession& session,
                                              const ReleaseProfile& profile) const;

 private:
  mutable std::mutex kvd_sync_;
  mutable std::string identity_;
  mutable VuldoSharedBytes module_;
};

// The palace-closed notice: the one string at `PalaceNoticeOffset`, after checking that the session's
// files are unchanged.
std::string RequirePalaceClosedNotice(const IVuldoSourceSession& session, const VuldoBytes& module);

// The three lines shown when a journey arrives. `formatted_date` is the world clock's time text, two spaces
// and its long date text. Argument "TRAVEL_ARRIVAL_VALUES_REQUIRED" for a blank destination or negative days,
// before anything is read.
std::vector<std::string> RequireTravelArrivalNotice(const IVuldoSourceSession& session,
                                                    const VuldoBytes& module, std::string_view destination,
                                                    std::string_view formatted_date, std::int32_t days);

}  // namespace vuldo
