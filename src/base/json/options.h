// JSON options: how a value is written and how text is read.
//
// One writer serves every form of the project; a form is a `WriteOptions` value, and the named forms below
// are the ones in use. Every form writes UTF-8 without a byte-order mark. Indented means two spaces a level,
// `": "` after a name, one member or element a line, and `{}` or `[]` for an empty container; compact means
// no white space at all.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vuldo::json {

// How a record member's declared name becomes its JSON name. Map keys and a member's own key are never
// changed.
enum class KeyCase : std::uint8_t {
  Unchanged,  // `MapCells` stays `MapCells`
  Snake,      // `Map1Cells` gives `map1_cells`, `XAxis` gives `x_axis`, `XMLReader` gives `xml_reader`
  Camel,      // the first letter in lower case: `MapCells` gives `mapCells`
};

enum class EnumForm : std::uint8_t { Numbers, Names };

// Which characters of a string (names included) are written as escapes.
enum class Escape : std::uint8_t {
  // `\"`, `\\`, `\b \t \n \f \r`, and `\u00XX` for the rest below U+0020.
  Minimal,
  // Minimal, plus U+007F to U+009F, the spaces other than U+0020, private use, and all above U+FFFF.
  Guarded,
  // Minimal, but `"` is `\u0022`, and `& ' + < >`, the grave accent and everything from U+007F up are
  // escaped.
  Strict,
};

struct WriteOptions {
  bool Indented = true;
  KeyCase Names = KeyCase::Snake;
  EnumForm Enums = EnumForm::Numbers;
  Escape Escaping = Escape::Strict;
  // Escapes are `\uXXXX` by UTF-16 unit, in upper-case hex unless this is set.
  bool LowerCaseHex = false;
  // Also escape every character above U+007F, whatever `Escaping` says.
  bool EscapeNonAscii = false;
  // Indented lines end in CR LF instead of LF; the line feed at the end stays bare.
  bool CrLfInside = false;
  // A line feed after each top-level value.
  bool LineFeedAtEnd = true;
  // Trees only: members are written sorted by the bytes of their names, at every level.
  bool SortMembers = false;
  // A whole double is written `128.0` instead of `128`.
  bool PointInWholeDoubles = false;
  // The UTF-8 byte-order mark before the first top-level value.
  bool ByteOrderMark = false;
};

// The forms. Record forms name members from the field list; tree forms write keys as they are.
inline constexpr WriteOptions Canonical{};
inline constexpr WriteOptions HistoricalDigest{.CrLfInside = true};
inline constexpr WriteOptions Lines{.Indented = false};
inline constexpr WriteOptions StoredRecord{.Indented = false, .LineFeedAtEnd = false};
inline constexpr WriteOptions Locations{.Enums = EnumForm::Names};
inline constexpr WriteOptions Save{.Names = KeyCase::Camel, .Enums = EnumForm::Names, .LineFeedAtEnd = false};
inline constexpr WriteOptions SaveWithMark{
    .Names = KeyCase::Camel, .Enums = EnumForm::Names, .LineFeedAtEnd = false, .ByteOrderMark = true};
inline constexpr WriteOptions RuleState{
    .Names = KeyCase::Unchanged, .Enums = EnumForm::Names, .LineFeedAtEnd = false};
inline constexpr WriteOptions Fingerprint{
    .Indented = false, .Names = KeyCase::Unchanged, .LineFeedAtEnd = false};
inline constexpr WriteOptions TraceLine{.Indented = false, .Names = KeyCase::Unchanged};
inline constexpr WriteOptions GuardedTree{.Escaping = Escape::Guarded};
inline constexpr WriteOptions GuardedSortedTree{.Escaping = Escape::Guarded, .SortMembers = true};
inline constexpr WriteOptions GuardedSortedTreeWithPoints{
    .Escaping = Escape::Guarded, .SortMembers = true, .PointInWholeDoubles = true};
inline constexpr WriteOptions MinimalTree{.Escaping = Escape::Minimal};
inline constexpr WriteOptions MinimalSortedTree{.Escaping = Escape::Minimal, .SortMembers = true};
inline constexpr WriteOptions ContentTree{
    .Escaping = Escape::Minimal, .LowerCaseHex = true, .SortMembers = true};
inline constexpr WriteOptions CompactContentTree{.Indented = false,
                                                 .Escaping = Escape::Minimal,
                                                 .LowerCaseHex = true,
                                                 .LineFeedAtEnd = false,
                                                 .SortMembers = true};
inline constexpr WriteOptions ContentHashTree{.Indented = false,
                                              .Escaping = Escape::Minimal,
                                              .LowerCaseHex = true,
                                              .EscapeNonAscii = true,
                                              .LineFeedAtEnd = false,
                                              .SortMembers = true};
inline constexpr WriteOptions PatchedTree{.Indented = false, .LineFeedAtEnd = false};

// What a repeated member name in one object does.
enum class Duplicates : std::uint8_t {
  Refuse,    // an invalid-data error
  LastWins,  // records and lookups take the last; the tree keeps them all
  Keep,      // the tree keeps them all, in order (the same as LastWins for records)
};

// Every mode skips a leading byte-order mark and refuses nesting deeper than `MaxDepth`.
struct ReadOptions {
  // Lenient allows comments and trailing commas; strict allows neither.
  bool Lenient = false;
  // Record member names and enumeration names match ignoring case (by folding to upper case).
  bool IgnoreCase = false;
  Duplicates RepeatedNames = Duplicates::Refuse;
  KeyCase Names = KeyCase::Snake;
  // Records: a member that the text lacks fails with "JSON_MEMBER_MISSING:path: key", unless its entry is
  // `json::MayBeMissing`. Otherwise only `json::Required` members must be there.
  bool MembersRequired = false;
  // A `null` where a text is expected reads as an empty text.
  bool NullTextsEmpty = false;
  std::size_t MaxBytes = std::size_t{256} << 20;
  static constexpr int MaxDepth = 64;
};

}  // namespace vuldo::json
