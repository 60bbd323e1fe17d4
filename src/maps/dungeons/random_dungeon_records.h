// The records of a random dungeon: the request that asks for one, the generator's plan with the trace of
// every draw, and the manifest of the composition with the room templates, blocks and planes of each level.
//
// Plain values that compare field by field. Their JSON holds every field in declaration order under its
// snake-case name; equal records give the same canonical text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "maps/import/prepared_import.h"
#include "maps/settlements/location_plan.h"

namespace vuldo {

// What the caller asks of the compositor: which dungeon, which three sources with their digests, the seed,
// and the shape of its levels.
struct VuldoRandomDungeonCompositionRequestV01 {
  // "VULDO_RANDOM_DUNGEON_COMPOSITION_REQUEST_V01".
  std::string Schema;
  std::string MapId;
  std::string LocationId;
  // The map id followed by ":arrival:WORLD_TRAVEL".
  std::string ArrivalAnchorId;
  // "BLANK.MIF", any letter case.
  std::string BaseMifName;
  // 64 hex digits of either case.
  std::string BaseMifSha256;
  // "RANDOM1.MIF", any letter case.
  std::string TemplateMifName;
  std::string TemplateMifSha256;
  // "RD1.INF" once normalized: any case, and ".INF" may be left off.
  std::string InfoName;
  std::string InfoSha256;
  std::uint32_t InitialRngState = 0;
  // Levels of two block rows (64 x 64 cells) instead of one (64 x 32).
  bool HasSecondBlockRow = false;
  bool ForceFourLevels = false;
  // The compositor's four-level authority when forced, else "NOT_APPLICABLE".
  std::string FourLevelOverrideAuthority;

  bool operator==(const VuldoRandomDungeonCompositionRequestV01&) const = default;
};
VULDO_FIELDS(VuldoRandomDungeonCompositionRequestV01, Schema, MapId, LocationId, ArrivalAnchorId, BaseMifName,
             BaseMifSha256, TemplateMifName, TemplateMifSha256, InfoName, InfoSha256, InitialRngState,
             HasSecondBlockRow, ForceFourLevels, FourLevelOverrideAuthority)

// Where one flight of stairs stands, and the draws that decided it.
struct VuldoRandomDungeonConnectorSelectionV01 {
  // Position in the plan's connector list.
  std::int32_t SequenceIndex = 0;
  // "SOURCE_INITIAL", "SOURCE_ADJACENT_DIFFERENT" or "SOURCE_DUPLICATED_BETWEEN_ADJACENT_LEVELS".
  std::string SelectionKind;
  // 0, 2, 8 or 10: 8 x block row + 2 x block column.
  std::int32_t Selector = 0;
  // 10 or 42 on each axis.
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // Candidates refused for repeating the previous selector.
  std::int32_t RejectedRepeatCount = 0;
  std::uint32_t PreRngState = 0;
  std::uint32_t PostRngState = 0;
  // Two a candidate; none for a copy.
  std::int32_t RngDrawCount = 0;

  bool operator==(const VuldoRandomDungeonConnectorSelectionV01&) const = default;
};
VULDO_FIELDS(VuldoRandomDungeonConnectorSelectionV01, SequenceIndex, SelectionKind, Selector, X, Y,
             RejectedRepeatCount, PreRngState, PostRngState, RngDrawCount)

// What the generator did, draw by draw.
struct VuldoRandomDungeonGeneratorTraceV01 {
  std::uint32_t InitialRngState = 0;
  std::uint16_t LevelCountDraw = 0;
  // (draw AND 1) + 1, before any override.
  std::int32_t GeneratedLevelCount = 0;
  bool FourLevelOverrideApplied = false;
  std::string FourLevelOverrideAuthority;
  // The state after the first draw; level i is composed from this plus i.
  std::uint32_t SavedCompositionRngState = 0;
  std::uint32_t PostConnectorRngState = 0;
  // 1 + 2 for each connector candidate.
  std::int32_t CallerRngDrawCount = 0;
  std::int32_t RejectedConnectorCandidateCount = 0;
  // Two for each level, in sequence order: level k arrives by entry 2k and leaves by entry 2k + 1.
  std::vector<VuldoRandomDungeonConnectorSelectionV01> ConnectorSelections;

  bool operator==(const VuldoRandomDungeonGeneratorTraceV01&) const = default;
};
VULDO_FIELDS(VuldoRandomDungeonGeneratorTraceV01, InitialRngState, LevelCountDraw, GeneratedLevelCount,
             FourLevelOverrideApplied, FourLevelOverrideAuthority, SavedCompositionRngState,
             PostConnectorRngState, CallerRngDrawCount, RejectedConnectorCandidateCount, ConnectorSelections)

struct VuldoRandomDungeonGeneratorPlanV01 {
  // "VULDO_RANDOM_DUNGEON_GENERATOR_PLAN_V01".
  std::string Schema;
  // "PASS".
  std::string Result;
  std::string GeneratorId;
  std::int32_t WidthBlocks = 0;
  std::int32_t HeightBlocks = 0;
  std::int32_t ActiveWidth = 0;
  std::int32_t ActiveHeight = 0;
  // 1 to 4.
  std::int32_t LevelCount = 0;
  VuldoRandomDungeonGeneratorTraceV01 RngTrace;
  std::string SourceAuthority;

  bool operator==(const VuldoRandomDungeonGeneratorPlanV01&) const = default;
};
VULDO_FIELDS(VuldoRandomDungeonGeneratorPlanV01, Schema, Result, GeneratorId, WidthBlocks, HeightBlocks,
             ActiveWidth, ActiveHeight, LevelCount, RngTrace, SourceAuthority)

// One room template of the template file.
struct VuldoRandomDungeonTemplateLevelV01 {
  // 0 to 31.
  std::int32_t TemplateLevelIndex = 0;
  // Normalized: "RD1.INF".
  std::string InfoReference;
  // Decoded digests, lower case.
  std::string FlorSha256;
  std::string Map1Sha256;
  std::int32_t TargetCount = 0;
  std::int32_t TriggerCount = 0;
  // Always 0 in an accepted file.
  std::int32_t LockCount = 0;

  bool operator==(const VuldoRandomDungeonTemplateLevelV01&) const = default;
};
VULDO_FIELDS(VuldoRandomDungeonTemplateLevelV01, TemplateLevelIndex, InfoReference, FlorSha256, Map1Sha256,
             TargetCount, TriggerCount, LockCount)

// One 32 x 32 block of a composed level and the template laid on it.
struct VuldoRandomDungeonBlockSelectionV01 {
  std::int32_t LevelIndex = 0;
  // 0 to 3, row by row, west to east.
  std::int32_t BlockOrdinal = 0;
  std::int32_t BlockX = 0;
  std::int32_t BlockY = 0;
  std::int32_t DestinationX = 0;
  std::int32_t DestinationY = 0;
  // The level's group: 0, 8, 16 or 24.
  std::int32_t TemplateGroup = 0;
  // The group OR (draw AND 7).
  std::int32_t TemplateLevelIndex = 0;
  std::uint16_t TemplateDraw = 0;
  std::uint32_t PreRngState = 0;
  std::uint32_t PostRngState = 0;
  // Template targets moved by the block origin, and template triggers copied as they stand.
  std::int32_t OffsetTargetCount = 0;
  std::int32_t PreservedRawTriggerCount = 0;

  bool operator==(const VuldoRandomDungeonBlockSelectionV01&) const = default;
};
VULDO_FIELDS(VuldoRandomDungeonBlockSelectionV01, LevelIndex, BlockOrdinal, BlockX, BlockY, DestinationX,
             DestinationY, TemplateGroup, TemplateLevelIndex, TemplateDraw, PreRngState, PostRngState,
             OffsetTargetCount, PreservedRawTriggerCount)

// One composed plane without its words.
struct VuldoRandomDungeonCompositeLayerSummaryV01 {
  std::int32_t LevelIndex = 0;
  // "FLOR", "MAP1" or "MAP2".
  std::string LayerTag;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t WordCount = 0;
  // The words as 16-bit little-endian values, lower case.
  std::string DecodedSha256;

  bool operator==(const VuldoRandomDungeonCompositeLayerSummaryV01&) const = default;
};
VULDO_FIELDS(VuldoRandomDungeonCompositeLayerSummaryV01, LevelIndex, LayerTag, Width, Height, WordCount,
             DecodedSha256)

struct VuldoRandomDungeonComposedLevelV01 {
  std::int32_t LevelIndex = 0;
  // The saved composition state plus the level index.
  std::uint32_t LocalInitialRngState = 0;
  std::uint32_t LocalPostRngState = 0;
  std::int32_t TemplateGroup = 0;
  std::int32_t IncomingSelector = 0;
  std::int32_t OutgoingSelector = 0;
  // The walkable cell nearest the incoming stairs.
  std::int32_t ArrivalX = 0;
  std::int32_t ArrivalY = 0;
  std::int32_t TargetCount = 0;
  std::int32_t TriggerCount = 0;
  // 2 or 4, in ordinal order.
  std::vector<VuldoRandomDungeonBlockSelectionV01> Blocks;
  // FLOR, MAP1 and MAP2.
  std::vector<VuldoRandomDungeonCompositeLayerSummaryV01> Layers;

  bool operator==(const VuldoRandomDungeonComposedLevelV01&) const = default;
};
VULDO_FIELDS(VuldoRandomDungeonComposedLevelV01, LevelIndex, LocalInitialRngState, LocalPostRngState,
             TemplateGroup, IncomingSelector, OutgoingSelector, ArrivalX, ArrivalY, TargetCount, TriggerCount,
             Blocks, Layers)

// Every decision of one composition.
struct VuldoRandomDungeonCompositeManifestV01 {
  // "VULDO_RANDOM_DUNGEON_COMPOSITE_MANIFEST_V01".
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::string GeneratorId;
  std::string MapId;
  std::string LocationId;
  // Names in upper case, digests in lower case, the INF normalized.
  std::string BaseMifName;
  std::string BaseMifSha256;
  std::string BaseMifDisposition;
  std::string TemplateMifName;
  std::string TemplateMifSha256;
  std::string InfoName;
  std::string InfoSha256;
  std::int32_t TemplateLevelCount = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t LevelCount = 0;
  std::string Map1Initialization;
  std::string ConnectorPatchDisposition;
  std::string BorderDisposition;
  std::string TargetDisposition;
  std::string TriggerDisposition;
  std::string ArrivalDisposition;
  VuldoRandomDungeonGeneratorTraceV01 RngTrace;
  // 32 entries, template 0 to 31.
  std::vector<VuldoRandomDungeonTemplateLevelV01> TemplateCatalog;
  std::vector<VuldoRandomDungeonComposedLevelV01> Levels;
  // The same list the prepared import hands to the importer.
  std::vector<VuldoPreparedTransitionV01> LevelTransitions;
  // The four sources consumed.
  std::vector<VuldoSettlementSourceAuthorityV01> SourceAuthority;

  bool operator==(const VuldoRandomDungeonCompositeManifestV01&) const = default;
};
VULDO_FIELDS(VuldoRandomDungeonCompositeManifestV01, Schema, Result, CompilerId, GeneratorId, MapId,
             LocationId, BaseMifName, BaseMifSha256, BaseMifDisposition, TemplateMifName, TemplateMifSha256,
             InfoName, InfoSha256, TemplateLevelCount, Width, Height, LevelCount, Map1Initialization,
             ConnectorPatchDisposition, BorderDisposition, TargetDisposition, TriggerDisposition,
             ArrivalDisposition, RngTrace, TemplateCatalog, Levels, LevelTransitions, SourceAuthority)

struct VuldoRandomDungeonCompositeResultV01 {
  VuldoRandomDungeonCompositeManifestV01 Manifest;
  // Handed to the normalized importer.
  VuldoPreparedMapImportV01 PreparedImport;

  bool operator==(const VuldoRandomDungeonCompositeResultV01&) const = default;
};

}  // namespace vuldo
