/*
 * Turns a settlement package into four 64x64 wilderness quarters plus a manifest of counts and
 * digests. The package is checked for identity and complete cells, its words are laid into a
 * zeroed 128x128 buffer of three planes, and that buffer is cut and hashed. The package bytes are
 * then either its canonical JSON or a short fingerprint text, and the manifest is stamped last
 * because it hashes those bytes. ResolveGeneratedSettlementBlocks keeps one result per live
 * package and mode behind a mutex; the other generators compute afresh on each call.
 */
#include "maps/wilderness/city_quarters.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/io/byte_order.h"
#include "base/text/strings.h"
#include "maps/model/canonical_json.h"
#include "maps/model/package.h"

namespace vuldo::VuldoWildernessMapCompositorV01 {
namespace {

constexpr std::int32_t BufferCells = 128;
constexpr std::int32_t QuarterCells = 64;
constexpr std::string_view LocationPrefix = "VULDO-LOCATION-";

// One quarter's id and the buffer cell where it begins.
struct QuarterCorner {
  std::int32_t TemplateId;
  std::int32_t X;
  std::int32_t Y;
};
// The corners tile the buffer without gap or overlap, and their order is also the order of the
// manifest records and fingerprint lines. Changing it changes the fingerprint.
constexpr std::array<QuarterCorner, 4> QuarterTable = {{{1, 0, 0}, {2, 64, 0}, {3, 0, 64}, {4, 64, 64}}};

// The ordinary walls a city shows to its wilderness, and what they become there.
std::int32_t WildernessWallWord(std::int32_t low_byte) {
  switch (low_byte) {
    case 0x2D:
      return 0x2F2F;
    case 0x2E:
      return 0x2E2E;  // a gate half
    // FillCityBuffer lets only 0x2D, 0x2E and 0x2F through, so this case stands for 0x2F.
    default:
      return 0x3030;
  }
}

std::string ExpectedMapId(std::string_view location_id) {
  // The prefix is swapped, not parsed: VULDO-LOCATION-A gives VULDO-MAP-LOCATION-A. An id without
  // the prefix is refused, since cutting it by length would yield a wrong map id.
  RequireData(location_id.starts_with(LocationPrefix), "Wilderness settlement location identity is invalid.");
  return "VULDO-MAP-LOCATION-" + std::string(location_id.substr(LocationPrefix.size()));
}

const VuldoNormalizedLevel& StartingLevel(const VuldoNormalizedMapPackage& package) {
  // The loop runs to the end even after a match, so that a second starting level is refused
  // instead of ignored. The returned reference points into the package and lives no longer than it
  // does.
  const VuldoNormalizedLevel* found = nullptr;
  for (const auto& level : package.Levels) {
    if (!level.IsStartingLevel) continue;
    RequireOperation(found == nullptr, "WILDERNESS_SETTLEMENT_STARTING_LEVEL_REPEATED");
    found = &level;
  }
  RequireOperation(found != nullptr, "WILDERNESS_SETTLEMENT_STARTING_LEVEL_MISSING");
  return *found;
}

// Guards both caches below. The keys are weak, so the key of an entry does not keep its package
// alive, and they are ordered by ownership, which stays stable after a package expires.
std::mutex CacheLock;
using WeakCache = std::map<std::weak_ptr<const VuldoNormalizedMapPackage>,
                           std::shared_ptr<const GeneratedSettlementBlocks>, std::owner_less<>>;
// Separate caches are needed because the same package yields different package bytes, and so a
// different manifest digest, in each mode.
WeakCache CanonicalCache;
WeakCache StreamingCache;

// Runs only when a cache is consulted, so the blocks of a released package stay in memory until
// the next request in the same mode.
void DropExpired(WeakCache& cache) {
  std::erase_if(cache, [](const auto& entry) { return entry.first.expired(); });
}

}  // namespace

std::int32_t ParseSourceWord(std::string_view text, std::string_view layer) {
  std::optional<std::int32_t> word;
  // Exactly six characters with a lower-case 0x are accepted, which leaves at most four digits and
  // keeps the value within 0xFFFF. For example 0x2D2D gives 11565. Blanks around the digits are
  // trimmed, so two digits followed by two blanks also parse.
  if (text.size() == 6 && text.starts_with("0x")) {
    const std::string_view digits = Trim(text.substr(2));
    std::int32_t value = 0;
    bool hex = !digits.empty();
    for (const char c : digits) {
      const std::int32_t digit = c >= '0' && c <= '9'   ? c - '0'
                                 : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                 : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                        : -1;
      // A bad character clears the flag for good and counts as 0 in the sum, so the loop can
      // finish and the value is then discarded.
      hex = hex && digit >= 0;
      value = value * 16 + std::max(digit, 0);
    }
    if (hex) word = value;
  }
  RequireData(word.has_value(), "Wilderness settlement {} source word is invalid: {}.", layer, text);
  return *word;
}

std::string HashWords(std::span<const std::int32_t> words) {
  std::vector<std::uint8_t> bytes(2 * words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The check must precede the cast, which would silently drop the higher bits and give two
    // different inputs the same digest.
    RequireData(words[i] >= 0 && words[i] <= 0xFFFF, "Wilderness composite contains a non-word value.");
    // The low byte goes first whatever the machine's byte order, so the digest is the same
    // everywhere: 0x2F30 is hashed as 30 2F.
    StoreLittleEndian<std::uint16_t>(bytes, 2 * i, static_cast<std::uint16_t>(words[i]));
  }
  return Sha256HexLower(bytes);
}

std::vector<std::uint8_t> StreamingSettlementFingerprintPayload(
    const VuldoNormalizedMapPackage& package, const VuldoNormalizedLevel& level, std::int32_t cell_count,
    std::int32_t retained_floors, std::int32_t a_type_walls, std::int32_t ordinary_walls,
    std::int32_t gate_halves, std::int32_t cleared_cells,
    std::span<const VuldoWildernessGeneratedSettlementQuarterV01> quarters) {
  // The layout is part of the digest: field order, separators and the newline after each line must
  // stay fixed, or the same settlement gets a different fingerprint. The quarter lines carry plane
  // digests instead of words, so a changed cell in the buffer still shows while the text stays
  // short.
  std::string text = "VULDO_WILDERNESS_SETTLEMENT_RUNTIME_FINGERPRINT_V01\n";
  text += package.Identity.MapId + "\n";
  text += package.Provenance.PrimarySha256 + "\n";
  text += fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}\n", level.LevelId, level.Width, level.Height, cell_count,
                      retained_floors, a_type_walls, ordinary_walls, gate_halves, cleared_cells);
  for (const auto& quarter : quarters)
    text += fmt::format("{}|{}|{}|{}|{}\n", quarter.TemplateId, quarter.SourceX, quarter.SourceY,
                        quarter.CombinedSha256, Join(quarter.PlaneSha256, "|"));
  // Texts taken from the package could bring in CRLF pairs; folding them keeps the line ending
  // uniform.
  text = ReplaceAll(text, "\r\n", "\n");
  return {text.begin(), text.end()};
}

namespace {

const VuldoNormalizedLevel& RequireSettlementPackage(const VuldoNormalizedMapPackage& package,
                                                     std::string_view location_id) {
  // Identity is checked before the extent, so a package for another location is reported as such
  // and not as a size problem.
  const std::string expected = ExpectedMapId(location_id);
  const std::string_view family = package.Identity.MapFamily;
  RequireData(
      package.Identity.MapId == expected &&
          (family == "SETTLEMENT_CITY" || family == "SETTLEMENT_TOWN" || family == "SETTLEMENT_VILLAGE"),
      "Wilderness settlement package identity mismatch: expected {}, got {}.", expected,
      package.Identity.MapId);
  const VuldoNormalizedLevel& level = StartingLevel(package);
  // The single level is required here, because StartingLevel also accepts a package with further
  // levels that are not starting ones. The limit of 128 on both sides keeps each later buffer
  // index in range.
  RequireData(package.Levels.size() == 1 && level.Width >= 1 && level.Width <= BufferCells &&
                  level.Height >= 1 && level.Height <= BufferCells,
              "Wilderness settlement source extent is outside the original 128x128 city buffer.");
  return level;
}

// The level's cells in row order, one for each coordinate of the level.
std::vector<const VuldoNormalizedCell*> CellsInRows(const VuldoNormalizedMapPackage& package,
                                                    const VuldoNormalizedLevel& level) {
  std::vector<const VuldoNormalizedCell*> cells;
  // Collects pointers into the package's registry, so the package must outlive the list and stay
  // unchanged while it is used.
  for (const auto& cell : package.CellRegistry())
    if (cell.LevelId == level.LevelId) cells.push_back(&cell);
  std::stable_sort(cells.begin(), cells.end(), [](const auto* a, const auto* b) {
    return std::pair(a->Y, a->X) < std::pair(b->Y, b->X);
  });
  std::set<std::pair<std::int32_t, std::int32_t>> seen;
  // Three conditions together prove full coverage: the right count, every cell in range and no
  // coordinate twice. In a 3x2 level, six distinct cells inside the bounds leave no gap.
  bool exact = cells.size() == static_cast<std::size_t>(level.Width) * static_cast<std::size_t>(level.Height);
  for (const auto* cell : cells)
    exact = exact && cell->X >= 0 && cell->X < level.Width && cell->Y >= 0 && cell->Y < level.Height &&
            seen.emplace(cell->X, cell->Y).second;
  RequireData(exact, "Wilderness settlement package does not own one exact cell per source coordinate.");
  return cells;
}

using UpperWalls = std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t>;

UpperWalls UpperWallWords(const VuldoNormalizedMapPackage& package, const VuldoNormalizedLevel& level) {
  UpperWalls upper_walls;
  for (const auto& wall : package.WallDescriptors) {
    if (wall.LevelId != level.LevelId || wall.Role != "UPPER_WALL") continue;
    // A second wall on the same coordinate is refused, since keeping either one would make the
    // result depend on the order of the descriptors.
    RequireData(
        upper_walls.emplace(std::pair(wall.X, wall.Y), ParseSourceWord(wall.OriginalSourceWord, "MAP2"))
            .second,
        "Wilderness settlement package has duplicate MAP2 source coordinates.");
  }
  return upper_walls;
}

// The settlement laid into the 128x128 city buffer: every floor, and of the map only its city walls.
struct CityBuffer {
  // Floor, map and upper wall words in that order, each plane indexed as x + 128 * y.
  std::array<std::vector<std::int32_t>, 3> Planes;
  std::int32_t Floors = 0;
  std::int32_t Walls = 0;
  std::int32_t GateHalves = 0;
  // Each source cell counts either here or in Walls, so the two add up to the cell count.
  std::int32_t Cleared = 0;
};

CityBuffer FillCityBuffer(const std::vector<const VuldoNormalizedCell*>& cells,
                          const UpperWalls& upper_walls) {
  CityBuffer buffer;
  // Zeroing all of the buffer gives cells beyond a smaller settlement defined values, which
  // matters because the quarters are hashed whole.
  for (auto& plane : buffer.Planes) plane.assign(BufferCells * BufferCells, 0);
  for (const auto* cell : cells) {
    const std::int32_t floor = ParseSourceWord(cell->FloorWord, "FLOR");
    const std::int32_t map = ParseSourceWord(cell->MapWord, "MAP1");
    const auto upper = upper_walls.find(std::pair(cell->X, cell->Y));
    const std::int32_t ceiling = upper == upper_walls.end() ? 0 : upper->second;
    // The row stride is the buffer's width, not the level's: cell (3, 2) lands at 3 + 128 * 2 =
    // 259 for any settlement size.
    const auto i = static_cast<std::size_t>(cell->X + BufferCells * cell->Y);
    // Written before the wall test, so the floor survives on cells whose map word is cleared.
    buffer.Planes[0][i] = floor;
    if (floor != 0) ++buffer.Floors;
    const std::int32_t low = map & 0xFF;
    // Both bytes must be equal and one of the three wall values, so 0x2D2D qualifies while 0x2D2E
    // and 0x002D do not.
    const bool ordinary_wall =
        map != 0 && low == (map >> 8) && (map & 0x8000) == 0 && (low == 0x2D || low == 0x2E || low == 0x2F);
    if (!ordinary_wall) {
      // Includes cells whose map word was already 0. Their upper wall word is dropped too, because
      // planes 1 and 2 keep the zero they were filled with.
      ++buffer.Cleared;
      continue;
    }
    buffer.Planes[1][i] = WildernessWallWord(low);
    // Only the top bit of each byte survives from the source; the rest becomes 0x3030. A source
    // word of 0x8131 gives 0xB030, and a cell without an upper wall gives plain 0x3030.
    buffer.Planes[2][i] = (ceiling & 0x8080) | 0x3030;
    ++buffer.Walls;
    if (low == 0x2E) ++buffer.GateHalves;
  }
  return buffer;
}

// Cuts the buffer into its four 64x64 quarters and returns their records in table order.
std::vector<VuldoWildernessGeneratedSettlementQuarterV01> CutQuarters(GeneratedSettlementBlocks& blocks,
                                                                      const CityBuffer& buffer) {
  std::vector<VuldoWildernessGeneratedSettlementQuarterV01> records;
  for (const auto& corner : QuarterTable) {
    // The quarter holds the words themselves, while the record below holds only digests for the
    // manifest.
    GeneratedCityQuarter quarter{corner.TemplateId, corner.X, corner.Y, {}, {}};
    std::vector<std::int32_t> combined;
    VuldoWildernessGeneratedSettlementQuarterV01 record{corner.TemplateId, corner.X, corner.Y, {}, {}};
    for (std::size_t p = 0; p < 3; ++p) {
      auto& plane = quarter.Planes[p];
      for (std::int32_t r = 0; r < QuarterCells; ++r) {
        // Start of row r of this quarter in the buffer. For quarter 4 and row 0 that is 64 + 128 *
        // 64 = 8256; 64 words are taken, then the next row starts 128 further on.
        const auto first = buffer.Planes[p].begin() + (corner.X + BufferCells * (corner.Y + r));
        plane.insert(plane.end(), first, first + QuarterCells);
      }
      record.PlaneSha256.push_back(HashWords(plane));
      // Planes are joined in index order, so the combined digest covers 3 * 4096 words and depends
      // on that order.
      combined.insert(combined.end(), plane.begin(), plane.end());
    }
    quarter.CombinedSha256 = HashWords(combined);
    record.CombinedSha256 = quarter.CombinedSha256;
    records.push_back(record);
    // The move comes last, since the record still reads the quarter's digest just above.
    blocks.Quarters.emplace(corner.TemplateId, std::move(quarter));
  }
  return records;
}

void StampManifest(GeneratedSettlementBlocks& blocks, const VuldoNormalizedMapPackage& package,
                   const VuldoNormalizedLevel& level, std::int32_t cell_count, const CityBuffer& buffer,
                   std::vector<VuldoWildernessGeneratedSettlementQuarterV01> records, bool materialize) {
  auto& manifest = blocks.Manifest;
  manifest.Schema = GeneratedSettlementSchema;
  manifest.Result = "PASS";
  manifest.GeneratorId = GeneratedSettlementGeneratorId;
  manifest.SettlementMapId = package.Identity.MapId;
  // Hashes the bytes as they stand, so PackageBytes must be filled before this function is called.
  manifest.SettlementPackageSha256 = Sha256HexLower(blocks.PackageBytes);
  manifest.SettlementLevelId = level.LevelId;
  manifest.SettlementWidth = level.Width;
  manifest.SettlementHeight = level.Height;
  manifest.SourceCellCount = cell_count;
  manifest.RetainedFloorCellCount = buffer.Floors;
  manifest.RetainedATypeWallCount = 0;
  manifest.RetainedOrdinaryWallCount = buffer.Walls;
  manifest.RetainedGateHalfCount = buffer.GateHalves;
  manifest.ClearedMapCellCount = buffer.Cleared;
  manifest.Quarters = std::move(records);
  manifest.SourceAuthority = GeneratedSettlementSourceAuthority;
  // Set only when the bytes are a fingerprint, which tells a reader of the manifest that the
  // digest above is not that of the package's JSON.
  if (!materialize) manifest.SettlementPayloadDisposition = std::string(SettlementFingerprintDisposition);
}

}  // namespace

GeneratedSettlementBlocks GenerateSettlementBlocks(const VuldoNormalizedMapPackage& package,
                                                   std::string_view location_id, bool materialize) {
  const VuldoNormalizedLevel& level = RequireSettlementPackage(package, location_id);
  const std::vector<const VuldoNormalizedCell*> cells = CellsInRows(package, level);
  const CityBuffer buffer = FillCityBuffer(cells, UpperWallWords(package, level));

  GeneratedSettlementBlocks blocks;
  // Cutting comes before the package bytes because the fingerprint includes the quarter digests.
  // The quarters are the same in both modes.
  auto records = CutQuarters(blocks, buffer);
  const std::int32_t cell_count = static_cast<std::int32_t>(cells.size());
  if (materialize) {
    const std::string json = VuldoNormalizedMapImporterV02::SerializeCanonical(package);
    blocks.PackageBytes.assign(json.begin(), json.end());
  } else {
    blocks.PackageBytes =
        StreamingSettlementFingerprintPayload(package, level, cell_count, buffer.Floors, 0, buffer.Walls,
                                              buffer.GateHalves, buffer.Cleared, records);
  }
  blocks.SettlementMapId = package.Identity.MapId;
  blocks.SupplementalFilename = "SETTLEMENT-CITY-SKELETON-" + std::string(location_id) + ".JSON";
  // The records are given away here, after the fingerprint has read them.
  StampManifest(blocks, package, level, cell_count, buffer, std::move(records), materialize);
  return blocks;
}

std::shared_ptr<const GeneratedSettlementBlocks> ResolveGeneratedSettlementBlocks(
    const std::shared_ptr<const VuldoNormalizedMapPackage>& package, std::string_view location_id,
    bool materialize) {
  RequireArgument(package != nullptr, "settlementPackage");
  const std::string expected = ExpectedMapId(location_id);
  // Held during generation as well, so two callers with the same package get one shared result,
  // and callers with other packages wait meanwhile. If generation throws, nothing is cached and
  // the next call tries again.
  const std::scoped_lock lock(CacheLock);
  WeakCache& cache = materialize ? CanonicalCache : StreamingCache;
  DropExpired(cache);
  if (const auto found = cache.find(package); found != cache.end()) {
    // The key is the package alone, so a hit may come from a call with another location id; the
    // comparison keeps that from returning blocks for the wrong settlement.
    RequireData(found->second->SettlementMapId == expected,
                "WILDERNESS_GENERATED_SETTLEMENT_CACHE_IDENTITY_MISMATCH");
    return found->second;
  }
  auto blocks = std::make_shared<const GeneratedSettlementBlocks>(
      GenerateSettlementBlocks(*package, location_id, materialize));
  cache.emplace(package, blocks);
  return blocks;
}

VuldoWildernessGeneratedSettlementV01 GenerateSettlementManifest(const VuldoNormalizedMapPackage& package,
                                                                 std::string_view location_id) {
  // Materializes, so the digest in the manifest is that of the canonical JSON. The cache is
  // bypassed and the quarters are discarded.
  return GenerateSettlementBlocks(package, location_id, true).Manifest;
}

}  // namespace vuldo::VuldoWildernessMapCompositorV01
