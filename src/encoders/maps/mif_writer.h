// Writes MIF map files: the header with its four start points and map size, then the level blocks with their
// tags. Layers are Type08-compressed words, one a cell.
//
// The writer refuses what the format cannot hold, with an argument error: a tag name that is not four ASCII
// characters, tag data or a level past 65,535 bytes, a layer past 32,767 cells, text holding a zero byte or a
// byte above 127, record fields outside a byte. The same map always gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "source/maps/mif_interactions.h"

namespace vuldo {

// One tag: its four-character name and its data.
struct MifTagToWrite {
  std::string Name;
  std::vector<std::uint8_t> Data;

  bool operator==(const MifTagToWrite&) const = default;
};

namespace MifTags {

// The level's INF file name, or its name, ended by a zero byte.
MifTagToWrite Info(std::string_view inf_name);
MifTagToWrite Name(std::string_view level_name);
MifTagToWrite Numf(std::uint8_t value);
MifTagToWrite Locks(const std::vector<MifLockRecordMetadata>& locks);
MifTagToWrite Targets(const std::vector<MifTargetRecordMetadata>& targets);
MifTagToWrite Triggers(const std::vector<MifTriggerRecordMetadata>& triggers);
// "FLOR", "MAP1" or "MAP2": the decoded size, then the words compressed with Type08.
MifTagToWrite Layer(std::string_view layer_tag, std::span<const std::uint16_t> words);
// Any other tag, stored as given.
MifTagToWrite Raw(std::string_view name, std::vector<std::uint8_t> data);

}  // namespace MifTags

struct MifStartPointToWrite {
  std::uint16_t X = 0;
  std::uint16_t Y = 0;

  bool operator==(const MifStartPointToWrite&) const = default;
};

struct MifToWrite {
  std::string Tag = "MHDR";
  std::uint8_t Unknown1 = 0;
  std::uint8_t EntryCount = 0;
  std::array<MifStartPointToWrite, 4> StartPoints{};
  std::uint8_t StartingLevelIndex = 0;
  // The number of levels when absent.
  std::optional<std::uint8_t> LevelCountInHeader;
  std::uint8_t Unknown2 = 0;
  std::uint16_t MapWidth = 0;
  std::uint16_t MapHeight = 0;
  // Header bytes behind the fixed fields, which readers skip.
  std::vector<std::uint8_t> HeaderTail;
  // Each level's tags, in order.
  std::vector<std::vector<MifTagToWrite>> Levels;
};

std::vector<std::uint8_t> WriteMif(const MifToWrite& mif);

}  // namespace vuldo
