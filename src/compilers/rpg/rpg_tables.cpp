/*
 * Gives the table builders bounds-checked reads of the module image, one way to raise errors, and
 * small helpers for JSON and identifiers. Each read tests its range first and reports a violation
 * through Fail, so a wrong offset ends the build instead of yielding stray bytes. The JSON lookups
 * return references into the caller's tree, so a builder's edits land in the document itself.
 */
#include "compilers/rpg/rpg_tables.h"

#include "base/error.h"
#include "base/io/byte_order.h"
#include "source/executable/kvd_module.h"

namespace vuldo::VuldoGlobalRpgTablesV01 {
namespace {

// Compares by subtraction because offset + count could overflow. With 10 bytes, offset 8 and count
// 2 pass and count 3 fails; offset 10 passes only with count 0.
bool Inside(std::span<const std::uint8_t> data, std::int64_t offset, std::int64_t count) {
  return offset >= 0 && count >= 0 && offset <= static_cast<std::int64_t>(data.size()) &&
         count <= static_cast<std::int64_t>(data.size()) - offset;
}

}  // namespace

// Must not return: the cases in ReadCStrings have no break after it, and RequireObject
// dereferences its pointer next.
void Fail(std::string_view code) {
  Throw(ErrorKind::InvalidOperation, fmt::format("VULDO_R35_GLOBAL_RPG_{}", code));
}

std::uint16_t ModuleReader::ReadU16(std::int64_t offset) const {
  Require(Inside(data_, offset, 2), "U16_OFFSET_OUT_OF_RANGE:{}", offset);
  return LoadLittleEndian<std::uint16_t>(data_, static_cast<std::size_t>(offset));
}

std::vector<std::uint16_t> ModuleReader::ReadWords(std::int64_t offset, std::int32_t count) const {
  // The count is widened before doubling so that the product cannot overflow 32 bits.
  Require(count >= 0 && Inside(data_, offset, std::int64_t{count} * 2), "WORD_TABLE_OUT_OF_RANGE:{}:{}",
          offset, count);
  std::vector<std::uint16_t> words;
  for (std::int32_t i = 0; i < count; ++i) words.push_back(ReadU16(offset + 2 * i));
  return words;
}

std::vector<std::uint8_t> ModuleReader::Slice(std::int64_t offset, std::int32_t count) const {
  Require(Inside(data_, offset, count), "BYTE_TABLE_OUT_OF_RANGE:{}:{}", offset, count);
  const auto begin = data_.begin() + offset;
  return {begin, begin + count};
}

std::vector<std::string> ModuleReader::ReadCStrings(std::int64_t offset, std::int32_t count) const {
  VuldoCStringRun run = TryReadCStrings(data_, offset, count, {.PrintableOnly = true});
  switch (run.Fault) {
    case VuldoCStringFault::None:
      return std::move(run.Strings);
    case VuldoCStringFault::OutOfRange:
      Fail(fmt::format("CSTRING_TABLE_OUT_OF_RANGE:{}:{}", offset, count));
    case VuldoCStringFault::Unterminated:
      Fail(fmt::format("CSTRING_TERMINATOR_MISSING:{}:{}", offset, run.Index));
    case VuldoCStringFault::Empty:
    case VuldoCStringFault::TooLong:
      Fail(fmt::format("CSTRING_LENGTH_INVALID:{}:{}", offset, run.Index));
    case VuldoCStringFault::NotPrintable:
      Fail(fmt::format("CSTRING_ASCII_INVALID:{}:{}", offset, run.Index));
    case VuldoCStringFault::Duplicate:
      Fail(fmt::format("CSTRING_TABLE_DUPLICATE:{}", offset));
  }
  Fail(fmt::format("CSTRING_TABLE_OUT_OF_RANGE:{}:{}", offset, count));
}

std::vector<std::uint8_t> ModuleReader::ReadFfList(std::uint16_t segment_offset) const {
  std::vector<std::uint8_t> values;
  // Offset 0 means no list and gives an empty result, without a read at the segment's start.
  if (segment_offset == 0) return values;
  // A list holds at most 32 values, so its end marker lies among its first 33 bytes.
  for (std::int64_t position = Fs3276 + segment_offset;; ++position) {
    // With 32 values collected, one more byte may still be read. If it is not 0xFF it becomes
    // value 33, and the next pass fails here.
    Require(Inside(data_, position, 1) && values.size() < 33, "FF_LIST_UNTERMINATED:{:04X}", segment_offset);
    const std::uint8_t value = data_[static_cast<std::size_t>(position)];
    if (value == 0xFF) return values;
    values.push_back(value);
  }
}

// Pads to at least three digits: kind CLASS and number 7 give VULDO-CLASS-007-V01.
std::string StableId(std::string_view kind, std::int64_t number) {
  return fmt::format("VULDO-{}-{:03}-V01", kind, number);
}

// The digit count is a minimum: 0x2A with 4 digits gives 0x002A, and longer values are not cut.
std::string Hex(std::uint32_t value, int digits) { return fmt::format("0x{:0{}X}", value, digits); }

json::Value& Document(json::Value& documents, std::string_view name) {
  json::Value* document = documents.Find(name);
  Require(document != nullptr && document->IsObject(), "DOCUMENT_MISSING:{}", name);
  return *document;
}

json::Value& RequireObject(json::Value& object, std::string_view name, std::string_view code) {
  json::Value* member = object.Find(name);
  if (member == nullptr || !member->IsObject()) Fail(code);
  return *member;
}

json::Value Sorted(json::Value value) {
  json::SortMembers(value);
  return value;
}

}  // namespace vuldo::VuldoGlobalRpgTablesV01
