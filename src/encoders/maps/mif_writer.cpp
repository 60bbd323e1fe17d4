#include "encoders/maps/mif_writer.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/error.h"
#include "base/io/byte_order.h"
#include "base/io/byte_writer.h"
#include "encoders/compression.h"
#include "source/maps/mif_parser.h"

namespace vuldo {
namespace {

constexpr std::size_t kMaxU16 = std::numeric_limits<std::uint16_t>::max();
constexpr std::size_t kMaxLayerCells = 32767;
// The header's fixed fields after its 6-byte head.
constexpr std::size_t kFixedHeaderBytes = 25;

// A size that the caller has checked fits 16 bits.
void WriteSize(ByteWriter& out, std::size_t size) {
  out.Write<std::uint16_t>(static_cast<std::uint16_t>(size));
}

void WriteName(ByteWriter& out, std::string_view name) {
  RequireArgument(
      name.size() == 4 &&
          std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= 127; }),
      "name", "MIF_TAG_NAME_INVALID");
  for (const char c : name) out.Write<std::uint8_t>(static_cast<std::uint8_t>(c));
}

MifTagToWrite Text(std::string_view name, std::string_view text) {
  RequireArgument(std::none_of(text.begin(), text.end(),
                               [](char c) { return c == 0 || static_cast<unsigned char>(c) > 127; }),
                  "text", "MIF_TEXT_INVALID");
  std::vector<std::uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  return {std::string(name), std::move(data)};
}

std::uint8_t Byte(std::int32_t value, std::string_view field) {
  RequireInRange(value >= 0 && value <= 255, field, "MIF_FIELD_NOT_A_BYTE");
  return static_cast<std::uint8_t>(value);
}

std::uint8_t SignedByte(std::int32_t value, std::string_view field) {
  RequireInRange(value >= -128 && value <= 127, field, "MIF_TRIGGER_INDEX_INVALID");
  return static_cast<std::uint8_t>(value);
}

}  // namespace

MifTagToWrite MifTags::Info(std::string_view inf_name) { return Text("INFO", inf_name); }
MifTagToWrite MifTags::Name(std::string_view level_name) { return Text("NAME", level_name); }
MifTagToWrite MifTags::Numf(std::uint8_t value) { return {"NUMF", {value}}; }

MifTagToWrite MifTags::Locks(const std::vector<MifLockRecordMetadata>& locks) {
  MifTagToWrite tag{"LOCK", {}};
  for (const auto& lock : locks) {
    tag.Data.insert(tag.Data.end(),
                    {Byte(lock.X, "X"), Byte(lock.Y, "Y"), Byte(lock.LockLevel, "LockLevel")});
  }
  return tag;
}

MifTagToWrite MifTags::Targets(const std::vector<MifTargetRecordMetadata>& targets) {
  MifTagToWrite tag{"TARG", {}};
  for (const auto& target : targets)
    tag.Data.insert(tag.Data.end(), {Byte(target.X, "X"), Byte(target.Y, "Y")});
  return tag;
}

MifTagToWrite MifTags::Triggers(const std::vector<MifTriggerRecordMetadata>& triggers) {
  MifTagToWrite tag{"TRIG", {}};
  for (const auto& trigger : triggers) {
    tag.Data.insert(tag.Data.end(),
                    {Byte(trigger.X, "X"), Byte(trigger.Y, "Y"), SignedByte(trigger.TextIndex, "TextIndex"),
                     SignedByte(trigger.SoundIndex, "SoundIndex")});
  }
  return tag;
}

MifTagToWrite MifTags::Layer(std::string_view layer_tag, std::span<const std::uint16_t> words) {
  RequireArgument(MifParser::IsLayerTag(layer_tag), "layer_tag", "MIF_LAYER_TAG_INVALID");
  RequireInRange(words.size() <= kMaxLayerCells, "words", "MIF_LAYER_TOO_LARGE");
  std::vector<std::uint8_t> decoded(words.size() * 2);
  for (std::size_t i = 0; i < words.size(); ++i) StoreLittleEndian<std::uint16_t>(decoded, 2 * i, words[i]);
  ByteWriter data;
  WriteSize(data, decoded.size());
  data.WriteBytes(WriteType08(decoded));
  return {std::string(layer_tag), std::move(data).Take()};
}

MifTagToWrite MifTags::Raw(std::string_view name, std::vector<std::uint8_t> data) {
  return {std::string(name), std::move(data)};
}

std::vector<std::uint8_t> WriteMif(const MifToWrite& mif) {
  RequireInRange(mif.Levels.size() <= 255 || mif.LevelCountInHeader.has_value(), "Levels",
                 "MIF_LEVEL_COUNT_INVALID");
  RequireInRange(kFixedHeaderBytes + mif.HeaderTail.size() <= kMaxU16, "HeaderTail", "MIF_HEADER_TOO_LARGE");
  ByteWriter out;
  WriteName(out, mif.Tag);
  WriteSize(out, kFixedHeaderBytes + mif.HeaderTail.size());
  out.Write<std::uint8_t>(mif.Unknown1);
  out.Write<std::uint8_t>(mif.EntryCount);
  for (const auto& point : mif.StartPoints) out.Write<std::uint16_t>(point.X);
  for (const auto& point : mif.StartPoints) out.Write<std::uint16_t>(point.Y);
  out.Write<std::uint8_t>(mif.StartingLevelIndex);
  out.Write<std::uint8_t>(mif.LevelCountInHeader.value_or(static_cast<std::uint8_t>(mif.Levels.size())));
  out.Write<std::uint8_t>(mif.Unknown2);
  out.Write<std::uint16_t>(mif.MapWidth);
  out.Write<std::uint16_t>(mif.MapHeight);
  out.WriteBytes(mif.HeaderTail);

  for (const auto& level : mif.Levels) {
    std::size_t level_size = 0;
    for (const MifTagToWrite& tag : level) {
      RequireInRange(tag.Data.size() <= kMaxU16, "Data", "MIF_TAG_TOO_LARGE");
      level_size += tag.Data.size() + 6;
    }
    RequireInRange(level_size <= kMaxU16, "Levels", "MIF_LEVEL_TOO_LARGE");
    WriteName(out, "LEVL");
    WriteSize(out, level_size);
    for (const MifTagToWrite& tag : level) {
      WriteName(out, tag.Name);
      WriteSize(out, tag.Data.size());
      out.WriteBytes(tag.Data);
    }
  }
  return std::move(out).Take();
}

}  // namespace vuldo
