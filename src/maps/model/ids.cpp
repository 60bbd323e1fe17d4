/*
 * Builds the text ids of map records by joining a level id, a word for the kind of record and
 * padded cell coordinates, so the same input gives the same id on every run. Some functions build
 * the level id from map and level number, others take it ready-made. Only cell ids are also read
 * back, so their writer and parser must agree on the format. Two further functions describe a
 * source file and merge a package's anchor lists.
 */
#include "maps/model/ids.h"

#include <algorithm>
#include <charconv>

#include "base/text/case.h"
#include "base/text/number_format.h"
#include "maps/model/package.h"
#include "source/archive/source_file.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

namespace {

std::string Xy(std::int32_t x, std::int32_t y) { return FormatDigits(x, 2) + ":" + FormatDigits(y, 2); }

// Removes each "0x" or "0X" pair wherever it stands, not just at the front: "0x1A:0x2B" becomes
// "1A:2B".
std::string WithoutHexPrefix(std::string_view word) {
  std::string out;
  out.reserve(word.size());
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] == '0' && i + 1 < word.size() && (word[i + 1] == 'x' || word[i + 1] == 'X')) {
      ++i;
      continue;
    }
    out.push_back(word[i]);
  }
  return out;
}

}  // namespace

std::string LevelId(std::string_view map_id, std::int32_t level) {
  return std::string(map_id) + ":L" + FormatDigits(level, 3);
}

std::string CellId(std::string_view map_id, std::int32_t level, std::int32_t x, std::int32_t y) {
  return CellIdInLevel(LevelId(map_id, level), x, y);
}

std::string SurfaceId(std::string_view map_id, std::int32_t level, std::string_view role, std::int32_t x,
                      std::int32_t y) {
  return LevelId(map_id, level) + ":surface:" + std::string(role) + ":" + Xy(x, y);
}

// Word and asset are lower-cased and the hex prefix dropped, so "0x1A" and "1a" give the same id.
// The role is kept as passed.
std::string BindingId(std::string_view map_id, std::int32_t level, std::string_view role,
                      std::string_view word, std::string_view asset) {
  return LevelId(map_id, level) + ":binding:" + std::string(role) + ":" + ToLower(WithoutHexPrefix(word)) +
         ":" + ToLower(asset);
}

namespace {

// `FormatDigits(value, 2)` appended, without a text of its own for the usual coordinates.
void AppendCoordinate(std::string& out, std::int32_t value) {
  // Negatives go first, because the padding test below would put a zero before the minus sign.
  if (value < 0) {
    out.append(FormatDigits(value, 2));
    return;
  }
  if (value < 10) out.push_back('0');
  // Ten digits are the most a non-negative 32-bit value needs, so `to_chars` cannot run out of
  // room and its error code is not read.
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

std::string CellIdInLevel(std::string_view level_id, std::int32_t x, std::int32_t y) {
  // Made by the million when a save's cell lists are read: one allocation each.
  std::string id;
  // The longest tail is 29 characters: 6 for ":cell:", two coordinates of up to 11 with a minus
  // sign, and a colon.
  id.reserve(level_id.size() + 30);
  id.append(level_id).append(":cell:");
  AppendCoordinate(id, x);
  id.push_back(':');
  AppendCoordinate(id, y);
  return id;
}

namespace {

// A coordinate as `AppendCoordinate` writes a non-negative one.
std::optional<std::int32_t> ParseCoordinate(std::string_view text) {
  // Accepts only the written form: "07" and "123" pass, while "7" and "007" fail, so two spellings
  // cannot name one cell. The limit of nine digits keeps the sum below at 999999999 or less,
  // within 32 bits.
  if (text.size() < 2 || text.size() > 9 || (text.size() > 2 && text[0] == '0')) return std::nullopt;
  std::int32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::optional<CellInLevel> TryParseCellIdInLevel(std::string_view id) {
  constexpr std::string_view kCell = ":cell:";
  // The last marker counts, so a level id that itself contains ":cell:" is still split correctly.
  // A marker at position 0 would leave an empty level and is refused.
  const std::size_t at = id.rfind(kCell);
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  const std::string_view xy = id.substr(at + kCell.size());
  // Splits at the first colon; any further one lands in the y text and fails there as a non-digit.
  // "M:L001:cell:07:12" gives level "M:L001", x 7, y 12.
  const std::size_t colon = xy.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<std::int32_t> x = ParseCoordinate(xy.substr(0, colon));
  const std::optional<std::int32_t> y = ParseCoordinate(xy.substr(colon + 1));
  if (!x || !y) return std::nullopt;
  return CellInLevel{id.substr(0, at), *x, *y};
}

std::string CollisionId(std::string_view surface_id) { return "collision:" + std::string(surface_id); }

std::string RegionId(std::string_view level_id, std::int32_t x, std::int32_t y) {
  return std::string(level_id) + ":region:" + Xy(x, y);
}

// The extra word keeps this id apart from the plain region id of the same cell.
std::string ConditionalRegionId(std::string_view level_id, std::int32_t x, std::int32_t y) {
  return std::string(level_id) + ":region:conditional:" + Xy(x, y);
}

std::string SourceBlockerRegionId(std::string_view level_id, std::int32_t x, std::int32_t y) {
  return std::string(level_id) + ":region:source-blocker:" + Xy(x, y);
}

std::string LiquidRegionId(std::string_view level_id, std::int32_t x, std::int32_t y) {
  return std::string(level_id) + ":liquid-region:" + Xy(x, y);
}

// Directed: swapping the two cells gives a different id.
std::string AdjacencyEdgeId(std::string_view from_cell_id, std::string_view to_cell_id) {
  return "edge:" + std::string(from_cell_id) + ":" + std::string(to_cell_id);
}

std::string DoorId(std::string_view level_id, std::int32_t x, std::int32_t y) {
  return std::string(level_id) + ":door:" + Xy(x, y);
}

std::string DoorEdgeId(std::string_view door_id) { return "edge:" + std::string(door_id); }

// Kinds that differ only in case, or in "_" against "-", share an id: "STAIRS_UP" at 3, 4 ends in
// ":transition:stairs-up:03:04".
std::string TransitionId(std::string_view level_id, std::string_view kind, std::int32_t x, std::int32_t y) {
  std::string word = ToLower(kind);
  std::replace(word.begin(), word.end(), '_', '-');
  return std::string(level_id) + ":transition:" + word + ":" + Xy(x, y);
}

// The entry index tells apart flats with the same token and layer in one cell.
std::string FlatAnchorId(std::string_view level_id, std::string_view token, std::int32_t x, std::int32_t y,
                         std::string_view layer_tag, std::int32_t flat_entry_index) {
  return std::string(level_id) + ":anchor:" + std::string(token) + ":" + Xy(x, y) + ":" + ToLower(layer_tag) +
         ":flat:" + FormatDigits(flat_entry_index, 2);
}

std::string DefaultPlayerStartAnchorId(std::string_view level_id) {
  return std::string(level_id) + ":anchor:player-start:00";
}

std::string TriggerAnchorId(std::string_view level_id, std::int32_t x, std::int32_t y,
                            std::int32_t position) {
  return std::string(level_id) + ":anchor:trigger:" + Xy(x, y) + ":" + FormatDigits(position, 2);
}

std::string InteractionId(std::string_view record_id) { return "interaction:" + std::string(record_id); }

std::string TargetInteractionId(std::string_view level_id, std::int32_t x, std::int32_t y,
                                std::int32_t position) {
  return "interaction:" + std::string(level_id) + ":target:" + Xy(x, y) + ":" + FormatDigits(position, 2);
}

std::string TemplatePopulationBindingId(std::string_view level_id, std::string_view layer_tag, std::int32_t x,
                                        std::int32_t y, std::int32_t flat_index) {
  return std::string(level_id) + ":template-population:" + ToLower(layer_tag) + ":" + Xy(x, y) +
         ":flat:" + FormatDigits(flat_index, 3);
}

// The hash is the caller's and is not computed from the blob, while the length is. For "walls.dat"
// the id ends in "GLOBAL.QDA#WALLS.DAT" if the blob came from that archive, otherwise in
// "/WALLS.DAT". A missing archive offset is stored as 0.
VuldoNormalizedSourceRecord SourceRecord(std::string_view filename, std::string_view role,
                                         std::string_view sha256, const VuldoFileBlob& blob) {
  VuldoNormalizedSourceRecord record;
  const bool archived = EqualsIgnoreCase(blob.Source, "GLOBAL.QDA");
  record.SourceId = (archived ? "VULDO_ORIGINAL/GLOBAL.QDA#" : "VULDO_ORIGINAL/") + ToUpper(filename);
  record.Role = std::string(role);
  record.Sha256 = ToLower(sha256);
  record.Length = static_cast<std::int64_t>(blob.View().size());
  record.RecordIndex = blob.ArchiveRecordIndex;
  record.Offset = blob.ArchiveOffset.value_or(0);
  return record;
}

std::vector<VuldoNormalizedAnchor> AllAnchors(const VuldoNormalizedMapPackage& package) {
  std::vector<VuldoNormalizedAnchor> anchors;
  for (const auto* list :
       {&package.PlayerStartAnchors, &package.MonsterSpawnAnchors, &package.NpcAnchors, &package.ItemAnchors,
        &package.LootAnchors, &package.QuestAnchors, &package.TriggerAnchors}) {
    anchors.insert(anchors.end(), list->begin(), list->end());
  }
  // Anchors with equal ids keep the order of the lists above, player starts first, so the result
  // is repeatable.
  std::stable_sort(anchors.begin(), anchors.end(),
                   [](const auto& a, const auto& b) { return a.AnchorId < b.AnchorId; });
  return anchors;
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
