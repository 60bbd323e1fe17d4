// The atlas review index: one entry for every compiled map of one copy's world, with what a reviewer needs to
// find the map and load it. The world graph compiler builds it; its document is one JSON object with lower
// snake-case keys, read without regard to key case. It describes one copy and is generated, never shipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "base/json/options.h"

namespace vuldo {

namespace VuldoAtlasReviewIndexFormatV01 {
inline constexpr std::string_view Schema = "VULDO_ATLAS_REVIEW_INDEX_V01";
inline constexpr std::string_view FileName = "VULDO_ATLAS_REVIEW_INDEX_V01.json";
// The folder of the app's data folder that holds the index by default.
inline constexpr std::string_view FolderName = "VuldoAtlasReviewV01";
inline constexpr std::string_view BootstrapMapId = "VULDO-MAP-STARTING-DUNGEON-0001";
// Written indented with LF line ends and one LF at the end; read strictly, keys matched ignoring case.
inline constexpr json::WriteOptions Write{};
inline constexpr json::ReadOptions Read{.IgnoreCase = true};
}  // namespace VuldoAtlasReviewIndexFormatV01

// One map of the index.
struct VuldoAtlasReviewEntryV01 {
  std::string MapId;
  std::string LocationId;
  // The map a materialized interior belongs to; empty for other maps.
  std::string ParentMapId;
  // Of the location leading into the map or into its parent map; empty when none does.
  std::string ProvinceId;
  // That location's class, or "interior" / "unknown" by family when there is none.
  std::string LocationClass;
  std::string MapFamily;
  std::string SourceKind;
  // Package order, each beginning with the map id and ":L".
  std::vector<std::string> LevelIds;
  // Package order, each beginning with the map id and ":".
  std::vector<std::string> ArrivalAnchorIds;
  std::string ValidationDisposition;
  std::int32_t ExceptionCount = 0;
  // Relative to the store root; the bare file name for the bootstrap map.
  std::string PackageRelativePath;
  // The classic map file a materialized map comes from; empty otherwise.
  std::string SourceTemplate;
  // `SourceTemplate` is not empty.
  bool Materialized = false;
  // The map is the starting dungeon.
  bool Bootstrap = false;

  bool operator==(const VuldoAtlasReviewEntryV01&) const = default;
};
VULDO_FIELDS(VuldoAtlasReviewEntryV01, MapId, LocationId, ParentMapId, ProvinceId, LocationClass, MapFamily,
             SourceKind, LevelIds, ArrivalAnchorIds, ValidationDisposition, ExceptionCount,
             PackageRelativePath, SourceTemplate, Materialized, Bootstrap)

struct VuldoAtlasReviewIndexV01 {
  std::string Schema;
  // The compilation's overall result.
  std::string Result;
  std::string CompilerId;
  std::int32_t EntryCount = 0;
  std::int32_t MaterializedEntryCount = 0;
  // Maps stored as packages of their own, the bootstrap map included.
  std::int32_t PhysicalEntryCount = 0;
  // Strictly ascending by map id (ordinal).
  std::vector<VuldoAtlasReviewEntryV01> Entries;

  bool operator==(const VuldoAtlasReviewIndexV01&) const = default;
};
VULDO_FIELDS(VuldoAtlasReviewIndexV01, Schema, Result, CompilerId, EntryCount, MaterializedEntryCount,
             PhysicalEntryCount, Entries)

}  // namespace vuldo
