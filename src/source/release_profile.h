// The release profile: what was measured of one copy of the classic data.
//
// Shape, what the formats fix (9 provinces, the stream offset 752 of the executable), stays in code. A
// measurement belongs to one copy: a digest, a length, a total that falls out of the content. The release
// builder measures the copy once and writes the profile into the release pack; activation hands it in, and
// code takes the profile, or the one value it needs, as an argument. Nothing reads it from a global.
//
// The record is immutable once built and is made of small typed sections, one for each subject. A later
// subject adds a section, or a member to the section it belongs to, and touches nothing else. Every member
// may be absent: a check against an absent measurement fails with that check's own mismatch error and is
// never skipped (`MatchesDigest`). Digests are 64 lower-case hex digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "source/archive/inf_key.h"
#include "source/release_description.h"

namespace vuldo {

// Digests and lengths of the copy's files. A value that several readers check is one member here.
struct ReleaseProfileFiles {
  std::optional<std::string> GlobalQdaSha256;
  std::optional<std::string> StartMifSha256;
  // START.INF, the starting dungeon's map info.
  std::optional<std::string> StartInfSha256;
  // The packed executable as stored.
  std::optional<std::string> KvdExeSha256;
  std::optional<std::int64_t> KvdExeLength;
  std::optional<std::string> TerrainImgSha256;
  std::optional<std::string> CityDataSha256;
  // The wilderness map, the disk list and the castle palette map.
  std::optional<std::string> WildMifSha256;
  std::optional<std::string> DisksBakSha256;
  std::optional<std::string> CasPalMifSha256;

  bool operator==(const ReleaseProfileFiles&) const = default;
};
VULDO_FIELDS(ReleaseProfileFiles, GlobalQdaSha256, StartMifSha256, StartInfSha256, KvdExeSha256, KvdExeLength,
             TerrainImgSha256, CityDataSha256, WildMifSha256, DisksBakSha256, CasPalMifSha256)

// The executable's load image, and the external decoder tool, which the project does not ship: its two
// digests stay absent, so the facility that runs it fails closed.
struct ReleaseProfileExecutable {
  std::optional<std::string> UnpackedSha256;
  std::optional<std::string> WindowsDecoderSha256;
  std::optional<std::string> LinuxDecoderSha256;

  bool operator==(const ReleaseProfileExecutable&) const = default;
};
VULDO_FIELDS(ReleaseProfileExecutable, UnpackedSha256, WindowsDecoderSha256, LinuxDecoderSha256)

// The key of the archive's scrambled INF members.
struct ReleaseProfileInf {
  std::optional<VuldoInfKey> Key;

  bool operator==(const ReleaseProfileInf&) const = default;
};
VULDO_FIELDS(ReleaseProfileInf, Key)

// One file that the release made: its key as the routing index names it (or, for a file of the pack, its path
// below the pack's root), and the length and digest of its bytes.
struct ReleaseProfileDocument {
  std::string Key;
  std::int64_t Length = 0;
  std::string Sha256;

  bool operator==(const ReleaseProfileDocument&) const = default;
};
VULDO_FIELDS(ReleaseProfileDocument, Key, Length, Sha256)

// The documents that the release pack ships beside the copy: the source-validation manifest, whose digest
// is part of the supported source-session identity, and the two routing indexes of the on-demand cache. The
// registry and target manifest of the older hydrated store are never shipped, so their digests stay absent
// and its gate can only refuse.
struct ReleaseProfileContent {
  std::optional<std::string> SourceValidationManifestSha256;
  std::optional<std::int64_t> SourceValidationManifestLength;
  std::optional<std::string> RoutingIndexSha256;
  std::optional<std::int64_t> RoutingIndexLength;
  std::optional<std::string> VisualRoutingIndexSha256;
  std::optional<std::int64_t> VisualRoutingIndexLength;
  std::optional<std::string> HydratedRuntimeRegistrySha256;
  std::optional<std::string> HydratedTargetManifestSha256;
  // Every other file of the release pack: its path below the pack's root, its length and its digest.
  std::vector<ReleaseProfileDocument> PackFiles;

  bool operator==(const ReleaseProfileContent&) const = default;
};
VULDO_FIELDS(ReleaseProfileContent, SourceValidationManifestSha256, SourceValidationManifestLength,
             RoutingIndexSha256, RoutingIndexLength, VisualRoutingIndexSha256, VisualRoutingIndexLength,
             HydratedRuntimeRegistrySha256, HydratedTargetManifestSha256, PackFiles)

// What the registry compilers check of their inputs and outputs. The classic files first, then what falls out
// of the executable's tables, then the two catalogs that the release generates beside the copy, then the map
// digests that the loot contracts quote, then one row for each rebuilt document.
struct ReleaseProfileCompilers {
  std::optional<std::string> PalColSha256;
  // RAND.DAT whole, its level selectors (the first 1,190 bytes) and its encounter rows (the rest).
  std::optional<std::string> RandDatSha256;
  std::optional<std::string> RandSelectorSha256;
  std::optional<std::string> RandRowsSha256;
  std::optional<std::string> TemplateDatSha256;
  std::optional<std::string> NameChnkDatSha256;
  std::optional<std::string> ClassesDatSha256;
  std::optional<std::string> SpellMkrTxtSha256;
  std::optional<std::int64_t> SpellMkrTxtLength;
  // SPELLS.65, the custom spell template.
  std::optional<std::string> CustomSpellsSha256;
  // SPELLS.LST, which SPELLSG.65 repeats byte for byte.
  std::optional<std::string> SpellListSha256;
  // The subtypes of all spell effects together.
  std::optional<std::int32_t> SpellEffectSubtypeTotal;
  // The starting dungeon's loot containers.
  std::optional<std::int32_t> StartingDungeonContainers;
  // The material catalog: digest, length, rows in all, atlas and presentation rows, classic source members.
  std::optional<std::string> MaterialCatalogSha256;
  std::optional<std::int64_t> MaterialCatalogLength;
  std::optional<std::int32_t> MaterialCatalogRows;
  std::optional<std::int32_t> MaterialAtlasRows;
  std::optional<std::int32_t> MaterialPresentationRows;
  std::optional<std::int32_t> MaterialSourceMembers;
  // The presentation manifest written compact.
  std::optional<std::string> CompactManifestSha256;
  // The population frame catalog.
  std::optional<std::string> FrameCatalogSha256;
  std::optional<std::int64_t> FrameCatalogLength;
  std::optional<std::int32_t> FrameCatalogLines;
  // The world's map source catalog, written canonically: the catalog that the loot zones are resolved over.
  std::optional<std::string> Stage8CatalogSha256;
  // The canonical package of each loot pilot map that the copy has: map id, length and digest.
  std::vector<ReleaseProfileDocument> PilotPackages;
  std::vector<ReleaseProfileDocument> Documents;

  // The row of `key` (ordinal), or null.
  const ReleaseProfileDocument* FindDocument(std::string_view key) const {
    for (const ReleaseProfileDocument& row : Documents)
      if (row.Key == key) return &row;
    return nullptr;
  }

  bool operator==(const ReleaseProfileCompilers&) const = default;
};
VULDO_FIELDS(ReleaseProfileCompilers, PalColSha256, RandDatSha256, RandSelectorSha256, RandRowsSha256,
             TemplateDatSha256, NameChnkDatSha256, ClassesDatSha256, SpellMkrTxtSha256, SpellMkrTxtLength,
             CustomSpellsSha256, SpellListSha256, SpellEffectSubtypeTotal, StartingDungeonContainers,
             MaterialCatalogSha256, MaterialCatalogLength, MaterialCatalogRows, MaterialAtlasRows,
             MaterialPresentationRows, MaterialSourceMembers, CompactManifestSha256, FrameCatalogSha256,
             FrameCatalogLength, FrameCatalogLines, Stage8CatalogSha256, PilotPackages, Documents)

// The three films that are decoded whole, and the archive record that the scroll's frames are signed against.
struct ReleaseProfileCinematics {
  std::optional<std::string> IntroFlcSha256;
  std::optional<std::int64_t> IntroFlcLength;
  std::optional<std::string> ScrollFlcSha256;
  std::optional<std::int64_t> ScrollFlcLength;
  std::optional<std::string> VisionFlcSha256;
  std::optional<std::int64_t> VisionFlcLength;
  std::optional<std::string> ScrollCifSha256;

  bool operator==(const ReleaseProfileCinematics&) const = default;
};
VULDO_FIELDS(ReleaseProfileCinematics, IntroFlcSha256, IntroFlcLength, ScrollFlcSha256, ScrollFlcLength,
             VisionFlcSha256, VisionFlcLength, ScrollCifSha256)

// One wilderness-interior texture frame that the map catalogs take from a fixed route: the digests of its
// texture-set file and of the PNG derived from the frame.
struct ReleaseProfileSupplementalRoute {
  // "WALLD.SET#frame:0" and so on.
  std::string Identity;
  std::string SourceSha256;
  std::string DerivedPngSha256;

  bool operator==(const ReleaseProfileSupplementalRoute&) const = default;
};
VULDO_FIELDS(ReleaseProfileSupplementalRoute, Identity, SourceSha256, DerivedPngSha256)

// What the map presentation checks: the wilderness-interior routes, the starting dungeon's package and
// binding plan, and the wilderness requirements, the last two being files of the release pack.
struct ReleaseProfilePresentation {
  // In the order of the fixed route table.
  std::vector<ReleaseProfileSupplementalRoute> SupplementalRoutes;
  std::optional<std::string> StartingDungeonPackageSha256;
  std::optional<std::string> BindingPlanSha256;
  std::optional<std::int64_t> BindingPlanLength;
  std::optional<std::int32_t> StartingDungeonBindingCount;
  std::optional<std::int32_t> StartingDungeonTextureCount;
  std::optional<std::string> WildernessRequirementsSha256;
  std::optional<std::int64_t> WildernessRequirementsLength;
  std::optional<std::int32_t> WildernessRequirementCount;
  // Also the floor that the wilderness catalog's fixtures must reach.
  std::optional<std::int32_t> WildernessFixtureCount;

  // The route of `identity` (ordinal), or null.
  const ReleaseProfileSupplementalRoute* FindSupplementalRoute(std::string_view identity) const {
    for (const ReleaseProfileSupplementalRoute& route : SupplementalRoutes)
      if (route.Identity == identity) return &route;
    return nullptr;
  }

  bool operator==(const ReleaseProfilePresentation&) const = default;
};
VULDO_FIELDS(ReleaseProfilePresentation, SupplementalRoutes, StartingDungeonPackageSha256, BindingPlanSha256,
             BindingPlanLength, StartingDungeonBindingCount, StartingDungeonTextureCount,
             WildernessRequirementsSha256, WildernessRequirementsLength, WildernessRequirementCount,
             WildernessFixtureCount)

// What only the release description can give: the story dungeons' bindings to city data slots, and the key
// stream of the classic saves. Absent for a copy without a description, which then has no story dungeons and
// imports no classic save.
struct ReleaseProfileStory {
  std::optional<std::vector<ReleaseDescriptionStoryDungeon>> StoryDungeons;
  std::optional<std::vector<std::uint8_t>> SaveKeyStream;

  bool operator==(const ReleaseProfileStory&) const = default;
};
VULDO_FIELDS(ReleaseProfileStory, StoryDungeons, SaveKeyStream)

// Totals over the whole world, measured only on request, since play never checks them. Code that needs an
// absent one fails and names the builder's whole-world switch.
struct ReleaseProfileWorld {
  // Settlements: surfaces of the menu blocks, building entrances, gate surfaces, interiors, the ordinary
  // interiors among them, and the interior templates in use.
  std::optional<std::int32_t> MenuSurfaces;
  std::optional<std::int32_t> Entrances;
  std::optional<std::int32_t> GateSurfaces;
  std::optional<std::int32_t> Interiors;
  std::optional<std::int32_t> OrdinaryInteriors;
  std::optional<std::int32_t> TemplatesInUse;
  // The story dungeons: levels, markers, and stairs in all (valid), on a boundary, paired and one way, with
  // the map that holds the one-way stair.
  std::optional<std::int32_t> StoryMapLevels;
  std::optional<std::int32_t> StoryMapMarkers;
  std::optional<std::int32_t> StoryMapValidStairs;
  std::optional<std::int32_t> StoryMapBoundaryStairs;
  std::optional<std::int32_t> StoryMapPairedStairs;
  std::optional<std::int32_t> StoryMapOneWayStairs;
  std::optional<std::string> StoryMapOneWayStairMap;

  bool operator==(const ReleaseProfileWorld&) const = default;
};
VULDO_FIELDS(ReleaseProfileWorld, MenuSurfaces, Entrances, GateSurfaces, Interiors, OrdinaryInteriors,
             TemplatesInUse, StoryMapLevels, StoryMapMarkers, StoryMapValidStairs, StoryMapBoundaryStairs,
             StoryMapPairedStairs, StoryMapOneWayStairs, StoryMapOneWayStairMap)

// The name of the builder's switch that measures `ReleaseProfileWorld`, for the failure of code that needs
// one of its totals.
inline constexpr std::string_view ReleaseWholeWorldSwitch = "--whole-world";

// The copy's sounds and music: how many classic audio files it has, and the digest of the lazy audio
// metadata that the builder made from them. The audio routes are pinned by the main routing index's digest.
struct ReleaseProfileAudio {
  std::optional<std::int32_t> AssetCount;
  std::optional<std::string> LazyMetadataSha256;

  bool operator==(const ReleaseProfileAudio&) const = default;
};
VULDO_FIELDS(ReleaseProfileAudio, AssetCount, LazyMetadataSha256)

// The narrative documents of the release pack (the route index and its three blueprints) and what was
// measured while they were made. The runtime is built only from documents of these digests, and checks the
// counts against what it reads. A copy whose description has no narrative section has only the descriptive
// routes: no quest core, 0 speech sections and 0 logical records.
struct ReleaseProfileNarrative {
  std::optional<std::string> IndexSha256;
  std::optional<std::string> DescriptiveBlueprintSha256;
  std::optional<std::string> QuestBlueprintSha256;
  std::optional<std::string> SpeechTimingSha256;
  // Routes in all, and of each kind.
  std::optional<std::int32_t> RouteCount;
  std::optional<std::int32_t> DescriptiveMapCount;
  std::optional<std::int32_t> SpeechSectionCount;
  std::optional<std::int32_t> LogicalRecordCount;
  // TEMPLATE.DAT's numbered sections.
  std::optional<std::int32_t> TemplateSectionCount;
  // The descriptive texts: the map packages they were bound against, and their entries in all.
  std::optional<std::int32_t> DescriptivePackageCount;
  std::optional<std::int32_t> DescriptiveEntryCount;

  bool operator==(const ReleaseProfileNarrative&) const = default;
};
VULDO_FIELDS(ReleaseProfileNarrative, IndexSha256, DescriptiveBlueprintSha256, QuestBlueprintSha256,
             SpeechTimingSha256, RouteCount, DescriptiveMapCount, SpeechSectionCount, LogicalRecordCount,
             TemplateSectionCount, DescriptivePackageCount, DescriptiveEntryCount)

struct ReleaseProfile {
  ReleaseProfileFiles Files;
  ReleaseProfileExecutable Executable;
  ReleaseProfileInf Inf;
  ReleaseProfileContent Content;
  ReleaseProfileCompilers Compilers;
  ReleaseProfileCinematics Cinematics;
  ReleaseProfilePresentation Presentation;
  ReleaseProfileStory Story;
  ReleaseProfileWorld World;
  ReleaseProfileAudio Audio;
  ReleaseProfileNarrative Narrative;

  bool operator==(const ReleaseProfile&) const = default;
};
VULDO_FIELDS(ReleaseProfile, Files, Executable, Inf, Content, Compilers, Cinematics, Presentation, Story,
             World, Audio, Narrative)

// The canonical JSON text: indented, snake-case names, absent members as null.
std::string WriteReleaseProfile(const ReleaseProfile& profile);
// Reads what `WriteReleaseProfile` wrote; a missing member stays absent. Invalid data for malformed text, a
// wrong type, or a document that is null ("RELEASE_PROFILE_EMPTY").
ReleaseProfile ReadReleaseProfile(std::string_view text);

// True when the measurement is present and equals `actual_lower_hex` exactly; an absent one never matches.
inline bool MatchesDigest(const std::optional<std::string>& expected, std::string_view actual_lower_hex) {
  return expected.has_value() && *expected == actual_lower_hex;
}

}  // namespace vuldo
