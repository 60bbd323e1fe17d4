/*
 * Builds, checks, saves and reloads the catalog of MIF map sources, and turns one of its records
 * into an import request. The build functions each reduce their input to a sorted list of
 * upper-case names, which Assemble takes through BuildRecord one by one. The file name alone
 * decides the map family, and the family then drives the ids, the source kind and much of the
 * import policy. The catalog's Validate is the common gate: it runs after assembly, after loading,
 * and before a catalog is written or used for a request.
 */
#include "maps/providers/source_catalog_builder.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/digits.h"
#include "base/text/strings.h"
#include "maps/import/request_checks.h"
#include "maps/import/source_files.h"
#include "maps/import/starting_dungeon.h"
#include "maps/model/encounter_environment.h"
#include "source/archive/file_provider.h"
#include "source/archive/source_session.h"
#include "source/maps/inf_parser.h"
#include "source/maps/level_structure_builder.h"
#include "source/maps/loot_table_identity.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo {
namespace VuldoWorldMapSourceCatalogBuilderV01 {
namespace {

using VuldoNormalizedMapImporterV02::SourceFiles;

constexpr std::string_view StartName = "START.MIF";
constexpr std::string_view MifSuffix = ".MIF";
// 256 shifted left by 20 is 268,435,456 bytes, the limit Load passes when it reads a catalog file.
constexpr std::uint64_t MaxCatalogBytes = std::uint64_t{256} << 20;

// `name` is one of `prefixes`, then digits (at least `min_digits`), then the letters of `tail` at most once,
// then ".MIF".
bool Matches(std::string_view name, std::initializer_list<std::string_view> prefixes,
             std::size_t min_digits = 1, std::string_view tail = {}) {
  // The comparison is case-sensitive, so the name must already be in upper case, as MapFamily
  // makes it.
  if (!name.ends_with(MifSuffix)) return false;
  const std::string_view stem = name.substr(0, name.size() - MifSuffix.size());
  for (const std::string_view prefix : prefixes) {
    if (!stem.starts_with(prefix)) continue;
    std::string_view rest = stem.substr(prefix.size());
    // At most one tail letter is removed before the digit test: with tail "ABCDE", "12A" becomes
    // "12" and passes, while "12AB" becomes "12A" and fails.
    if (!rest.empty() && !tail.empty() && tail.find(rest.back()) != std::string_view::npos)
      rest.remove_suffix(1);
    // An empty rest gets through only when min_digits is 0. A prefix that fails here does not end
    // the search; the next one is tried.
    if (rest.size() >= min_digits && (rest.empty() || IsAsciiDigits(rest))) return true;
  }
  return false;
}

// Cuts at the last dot only, so "A.B.MIF" gives "A.B". The result is a view into the caller's text
// and must not outlive it.
std::string_view Stem(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  return dot == std::string_view::npos ? file_name : file_name.substr(0, dot);
}

bool IsStart(std::string_view file_name) { return EqualsIgnoreCase(file_name, StartName); }

// These names must stay in step with those MapFamily returns; a family not listed here is recorded
// as a template.
bool IsFixedFamily(std::string_view family) {
  return family == "FIXED_STARTING_DUNGEON" || family == "FIXED_STORY_DUNGEON";
}

// One MIF of the copy as its record: the record steps shared by both builders.
VuldoWorldMapSourceRecordV01 BuildRecord(const SourceFiles& files, const std::string& name) {
  // The blob has to stay alive as long as the view taken from it below, and its archive offset is
  // needed again further down.
  const VuldoFileBlob mif_blob = files.ReadSourceBlob(name);
  const std::span<const std::uint8_t> bytes = mif_blob.View();
  const MifMetadata mif = MifParser::Parse(name, bytes);
  // One unreadable map stops the whole catalog, since Assemble does not catch this; the parser's
  // errors are joined so that they are all reported together.
  if (!mif.Errors.empty()) Throw(ErrorKind::InvalidData, name + " parse errors: " + Join(mif.Errors, " | "));
  const std::vector<MifLayerGridMetadata> grids = MifLayerGridExtractor::Extract(bytes);

  // The set holds each normalized name once and in order, so an INF shared by several levels is
  // read and hashed a single time and InfSources comes out in a repeatable order.
  std::set<std::string> inf_names;
  for (const MifLevelMetadata& level : mif.Levels) {
    for (const std::string& reference : level.InfoReferences) {
      inf_names.insert(VuldoNormalizedMapImporterV02::NormalizeInfoName(reference));
    }
  }
  std::vector<VuldoNormalizedSourceExpectation> inf_sources;
  std::vector<InfMetadata> infs;
  for (const std::string& inf_name : inf_names) {
    const VuldoFileBlob blob = files.ReadSourceBlob(inf_name);
    inf_sources.push_back({inf_name, Sha256HexLower(blob.View()), "SUPPORTING_TABLE"});
    infs.push_back(InfParser::Parse(inf_name, blob, files.InfKey()));
  }
  std::vector<VuldoLevelStructureMetadata> structures = VuldoLevelStructureBuilder::Build(mif, grids, infs);
  std::stable_sort(structures.begin(), structures.end(),
                   [](const auto& a, const auto& b) { return a.LevelIndex < b.LevelIndex; });

  const std::string_view family = MapFamily(name);
  const bool fixed = IsFixedFamily(family);
  const bool start = IsStart(name);
  const std::string stem = Stable(Stem(name));
  // The presence of an archive offset is what tells archived from loose. It changes the source
  // record id but not the map id: WILD.MIF becomes "VULDO-SOURCE-MIF-QDA-WILD" or
  // "VULDO-SOURCE-MIF-LOOSE-WILD", while its map id is the same in both cases.
  const bool archived = mif_blob.ArchiveOffset.has_value();

  VuldoWorldMapSourceRecordV01 record;
  record.SourceRecordId = std::string("VULDO-SOURCE-MIF-") + (archived ? "QDA" : "LOOSE") + "-" + stem;
  record.MapId = StableMapId(name, family);
  record.LocationId = StableLocationId(name, family);
  record.DisplayName = start ? "Vuldo Starting Dungeon \u2014 Importer Validation V01"
                             : std::string(Stem(name)) + " \u2014 " + std::string(family);
  record.MifName = name;
  record.MifSha256 = Sha256HexLower(bytes);
  record.SourceContainer = archived ? "GLOBAL.QDA" : "LOOSE";
  if (archived) {
    record.ArchiveRecordIndex = mif_blob.ArchiveRecordIndex;
    record.ArchiveOffset = mif_blob.ArchiveOffset;
  }
  record.MapFamily = family;
  record.SourceKind = fixed ? "FIXED_MAP" : "SOURCE_TEMPLATE";
  record.SourceDisposition = fixed ? "SOURCE_ACTIVE_REQUIRED" : "SOURCE_TEMPLATE_REQUIRED";
  record.PresentationProfile = ClassicProfile;
  record.PackageVersion = start ? "V02_PRESENTATION_EXTENSION" : "V02_ATLAS_PACKAGE";
  record.LocationBindingDisposition = start   ? "SOURCE_LOCATION_BOUND"
                                      : fixed ? "FIXED_LOCATION_BINDING_PENDING_WORLD_GRAPH"
                                              : "SOURCE_TEMPLATE_LOCATION";
  record.InfSources = std::move(inf_sources);
  for (const VuldoLevelStructureMetadata& structure : structures) {
    VuldoWorldMapSourceLevelV01 level{structure.LevelIndex, structure.Width, structure.Height, {}};
    // Levels are paired by index, not by position, because the structures have been sorted apart
    // from mif.Levels. A structure without a matching level keeps an empty reference list.
    const auto same = std::find_if(mif.Levels.begin(), mif.Levels.end(), [&](const MifLevelMetadata& m) {
      return m.Index == structure.LevelIndex;
    });
    if (same != mif.Levels.end()) {
      std::set<std::string> references;
      for (const std::string& reference : same->InfoReferences) {
        // The same normalization as for InfSources, so each name listed for a level can also be
        // found there.
        references.insert(VuldoNormalizedMapImporterV02::NormalizeInfoName(reference));
      }
      level.InfoReferences = {references.begin(), references.end()};
    }
    record.Levels.push_back(std::move(level));
  }
  if (start) record.TransitionRules = {StartingDungeonNormalizedMapImporter::GateTransitionRule()};
  record.EntityClassification = StartingDungeonNormalizedMapImporter::ClassicEntityClassification(start);
  // A fixed map demands a player start only if its header has start points; a template never does,
  // even when it has some.
  record.RequirePlayerStart = fixed && !mif.Header.StartPoints.empty();
  if (start) record.RequiredTransitionKinds = {"DUNGEON_EXIT"};
  record.TransitionCertification = start ? "PASS_SHIFT_GATE_DESTINATION_ALGORITHM_RESOLVED"
                                   : !record.TransitionRules.empty() ? "PASS_DESTINATIONS_PER_DESCRIPTOR"
                                                                     : "NOT_PRESENT";
  record.LootTableReference = VuldoLootTableIdentityV02::ResolveMapLootTableId(name, family);
  // Reads record.SourceKind, so it must come after that field is set.
  record.EncounterEnvironmentProfile =
      VuldoNormalizedEncounterEnvironmentProfilesV01::ForMapFamily(family, record.SourceKind);
  record.PreservePlayerStartSubcell = true;
  return record;
}

VuldoWorldMapSourceCatalogV01 Assemble(const SourceFiles& files, const std::vector<std::string>& names,
                                       std::string global_qda_sha256, std::string_view builder_id) {
  VuldoWorldMapSourceCatalogV01 catalog;
  catalog.Schema = SchemaId;
  catalog.Result = "PASS";
  catalog.CatalogBuilderId = builder_id;
  // Lower case gives the digest one spelling, whatever case the caller's text had.
  catalog.GlobalQdaSha256 = ToLower(global_qda_sha256);
  std::set<std::string> families;
  for (const std::string& name : names) {
    VuldoWorldMapSourceRecordV01 record = BuildRecord(files, name);
    // The counts are taken from the finished records, so they cannot drift from what the catalog
    // holds.
    catalog.FixedMapCount += record.SourceKind == "FIXED_MAP" ? 1 : 0;
    catalog.TemplateCount += record.SourceKind == "SOURCE_TEMPLATE" ? 1 : 0;
    families.insert(record.MapFamily);
    catalog.Records.push_back(std::move(record));
  }
  catalog.SourceRecordCount = static_cast<std::int32_t>(catalog.Records.size());
  catalog.FamilyCount = static_cast<std::int32_t>(families.size());
  // Names arrive in file-name order, but the catalog is ordered by map id. Validate does not test
  // the order, so it rests on this sort.
  std::stable_sort(catalog.Records.begin(), catalog.Records.end(),
                   [](const auto& a, const auto& b) { return a.MapId < b.MapId; });
  catalog.Validate();
  return catalog;
}

// Upper case, distinct, sorted.
std::vector<std::string> SortedNames(std::vector<std::string> names) {
  // unique removes only neighbouring duplicates, so the sort must come first. Callers have already
  // put the names in upper case, which lets spellings that differ only in case fall together.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Every MIF the index holds, loose or in the archive, whatever the case of its name.
std::vector<std::string> IndexedMifNames(const VuldoSourceIndex& index) {
  std::vector<std::string> names;
  for (const VuldoSourceIndexEntry& entry : index.Entries()) {
    if (EndsWithIgnoreCase(entry.RelativePath, MifSuffix)) names.push_back(ToUpper(entry.RelativePath));
  }
  return SortedNames(std::move(names));
}

}  // namespace

VuldoWorldMapSourceCatalogV01 Build(const std::filesystem::path& install_folder) {
  const std::filesystem::path folder = FullPath(install_folder);
  std::filesystem::path archive = VuldoNormalizedMapImporterV02::FindGlobalQda(folder);
  // Tested before hashing, so that a missing archive fails with this message.
  RequireData(IsFile(archive), "GLOBAL.QDA is required for the world source catalog.");
  // The digest is taken while the path is still held here; the path is moved into the source files
  // below.
  const std::string archive_sha256 = Sha256FileHexLower(archive);
  const auto provider = VuldoFileProvider::Open(folder);
  // The names come from the same provider that later serves the file contents, so both reflect one
  // view of the folder.
  const std::vector<std::string> names = IndexedMifNames(provider->Index());
  const auto files = VuldoNormalizedMapImporterV02::FolderSourceFiles(provider, std::move(archive));
  return Assemble(*files, names, archive_sha256, BuilderId);
}

VuldoWorldMapSourceCatalogV01 Build(const IVuldoSourceSession& session) {
  session.VerifyStillValid();
  const auto files = VuldoNormalizedMapImporterV02::SessionSourceFiles(session);
  VuldoWorldMapSourceCatalogV01 catalog =
      Assemble(*files, IndexedMifNames(session.Index()), session.GlobalQdaSha256(), BuilderId);
  // The session is verified on both sides of the reads, since it could cease to be valid while the
  // records are being built.
  session.VerifyStillValid();
  return catalog;
}

VuldoWorldMapSourceCatalogV01 BuildSelectedFromSession(const IVuldoSourceSession& session,
                                                       std::span<const std::string> mif_names) {
  session.VerifyStillValid();
  std::vector<std::string> names;
  for (const std::string& name : mif_names) {
    // Only the last path component counts: "maps/start.mif" selects "START.MIF". A path that ends
    // in a separator has no file name and is dropped.
    const std::string part = ToUpper(std::filesystem::path(name).filename().string());
    if (!part.empty()) names.push_back(part);
  }
  names = SortedNames(std::move(names));
  // all_of is true for an empty list, so emptiness needs its own test. A single name without the
  // MIF suffix refuses the whole selection.
  RequireData(
      !names.empty() && std::all_of(names.begin(), names.end(),
                                    [](const std::string& name) { return name.ends_with(MifSuffix); }),
      "Selected world-map source names are invalid.");
  const auto files = VuldoNormalizedMapImporterV02::SessionSourceFiles(session);
  // The separate builder id tells a partial catalog from a full one; its counts cover the selected
  // names only.
  VuldoWorldMapSourceCatalogV01 catalog =
      Assemble(*files, names, session.GlobalQdaSha256(), SelectedBuilderId);
  session.VerifyStillValid();
  return catalog;
}

VuldoNormalizedMapImportRequestV02 ToImportRequest(const VuldoWorldMapSourceCatalogV01& catalog,
                                                   const VuldoWorldMapSourceRecordV01& descriptor,
                                                   const std::filesystem::path& install_folder) {
  // Runs before the membership test, so a descriptor is never accepted from a catalog that breaks
  // its own rules.
  catalog.Validate();
  // The whole record must be the catalog's own: a stale or forged copy under a known map id is refused.
  RequireData(std::ranges::find(catalog.Records, descriptor) != catalog.Records.end(),
              "Map descriptor is not owned by the selected source catalog.");
  VuldoNormalizedMapImportRequestV02 request;
  request.VuldoDirectory = install_folder.string();
  request.MapId = descriptor.MapId;
  request.DisplayName = descriptor.DisplayName;
  request.PackageVersion = descriptor.PackageVersion;
  request.MifName = descriptor.MifName;
  request.ExpectedMifSha256 = descriptor.MifSha256;
  // The archive digest is kept on the catalog, not on the record, which is one more reason the
  // catalog has to be passed in.
  request.ExpectedGlobalQdaSha256 = catalog.GlobalQdaSha256;
  request.InfSources = descriptor.InfSources;
  request.EntityClassification = descriptor.EntityClassification;
  request.TransitionRules = descriptor.TransitionRules;
  request.SourceKind = descriptor.SourceKind;
  request.MapFamily = descriptor.MapFamily;
  request.LootTableReference = descriptor.LootTableReference;
  request.EncounterEnvironmentProfile = descriptor.EncounterEnvironmentProfile;
  request.PlayerStartAnchorId = descriptor.PlayerStartAnchorId;
  request.RequirePlayerStart = descriptor.RequirePlayerStart;
  request.PlayerStartFacingAuthority = descriptor.PlayerStartFacingAuthority;
  request.PreservePlayerStartSubcell = descriptor.PreservePlayerStartSubcell;
  request.PlayerStartFacingCertification = descriptor.PlayerStartFacingCertification;
  request.RequiredTransitionKinds = descriptor.RequiredTransitionKinds;
  request.AllowImplicitSingleLevelAsConcreteLocation = descriptor.AllowImplicitSingleLevelAsConcreteLocation;
  request.TransitionCertification = descriptor.TransitionCertification;
  // The copy is field by field, and some record fields, such as LocationId and Levels, are not
  // carried over. A new record field that the import must heed needs its own line here.
  request.AdditionalUnresolvedFields = descriptor.AdditionalUnresolvedFields;
  return request;
}

void Write(const VuldoWorldMapSourceCatalogV01& catalog, const std::filesystem::path& path) {
  // Checked before the disk is touched, so an invalid catalog creates no folder and leaves an
  // existing file as it was.
  catalog.Validate();
  const std::filesystem::path full = FullPath(path);
  CreateFolders(full.parent_path());
  WriteFile(full, Serialize(catalog));
}

VuldoWorldMapSourceCatalogV01 Load(const std::filesystem::path& path) {
  const std::string text = ReadFileText(path, MaxCatalogBytes);
  // A JSON null is caught before parsing to give it a message of its own; trimming lets
  // surrounding white space through.
  RequireData(Trim(text) != "null", "World map source catalog deserialized to null.");
  VuldoWorldMapSourceCatalogV01 catalog;
  try {
    catalog = json::Read<VuldoWorldMapSourceCatalogV01>(text);
  } catch (const Error& error) {
    // Invalid-data errors keep their own message. Other errors from the JSON reader are turned
    // into that kind with the cause attached, while errors from reading the file lie outside the
    // try and pass unchanged.
    if (error.Kind() == ErrorKind::InvalidData) throw;
    Error wrapped(ErrorKind::InvalidData, "World map source catalog document is malformed.");
    wrapped.CausedBy(error);
    throw wrapped;
  }
  // A loaded catalog must meet the same rules as a built one, so a file whose record count was
  // edited out of step with its records is refused.
  catalog.Validate();
  return catalog;
}

std::span<const std::string> WildernessMonsterAssetIds() {
  return StartingDungeonNormalizedMapImporter::MonsterAssetIds();
}

std::string_view MapFamily(std::string_view file_name) {
  // Raised to upper case once, because the comparisons below are case-sensitive.
  const std::string name = ToUpper(file_name);
  // Twelve is eight digits plus the four characters of ".MIF": "12345678.MIF" qualifies, while
  // "1234567.MIF" falls through to the tests below.
  if (name.size() == 12 && name.ends_with(MifSuffix) && IsAsciiDigits(Stem(name)))
    return "FIXED_STORY_DUNGEON";
  if (name == StartName) return "FIXED_STARTING_DUNGEON";
  if (name == "RANDOM1.MIF") return "RANDOM_DUNGEON_ROOM_SET";
  if (name == "BLANK.MIF") return "RANDOM_DUNGEON_COMPOSITION_BASE";
  if (name == "WILD.MIF") return "WILDERNESS_COMPOSITION_BASE";
  // The shorter prefix can safely come first, since only digits may follow it: for "CITYW1.MIF"
  // the rest is "W1", which fails here and matches on the next line. "CITY.MIF" has no digit and
  // matches neither.
  if (Matches(name, {"CITY"})) return "CITY_SETTLEMENT_TEMPLATE";
  if (Matches(name, {"CITYW"})) return "CITY_WALL_TEMPLATE";
  if (Matches(name, {"TOWN"})) return "TOWN_SETTLEMENT_TEMPLATE";
  if (Matches(name, {"TOWNW"})) return "TOWN_WALL_TEMPLATE";
  if (Matches(name, {"TOWNPAL"})) return "TOWN_PALACE_TEMPLATE";
  if (Matches(name, {"VILLAGE"})) return "VILLAGE_SETTLEMENT_TEMPLATE";
  if (Matches(name, {"VILLAGW"})) return "VILLAGE_WALL_TEMPLATE";
  if (Matches(name, {"VILPAL"})) return "VILLAGE_PALACE_TEMPLATE";
  if (name == "CASTREL.MIF" || name == "CASPAL.MIF") return "CASTREL_LOCATION_TEMPLATE";
  // A minimum of 0 digits admits plain "PALACE.MIF" as well as "PALACE1.MIF".
  if (Matches(name, {"PALACE"}, 0)) return "PALACE_CASTLE_TEMPLATE";
  if (Matches(name, {"WCRYPT"})) return "CRYPT_TEMPLATE";
  if (Matches(name, {"TOWER"})) return "TOWER_TEMPLATE";
  if (Matches(name, {"BS", "EQUIP", "MAGE", "NOBLE", "TAVERN", "TEMPLE"})) return "SERVICE_INTERIOR_TEMPLATE";
  // One closing letter from A to E is allowed here, so "BSBD1.MIF" and "BSBD1C.MIF" fall into the
  // same family.
  if (Matches(name, {"BSBD", "EQBD", "MGBD", "NBBD", "TPBD", "TSBD", "TVBD"}, 1, "ABCDE")) {
    return "BUILDING_DETAIL_TEMPLATE";
  }
  // An unknown name gets a family too, so it becomes a template record instead of stopping the
  // build.
  return "OTHER_MIF_TEMPLATE";
}

// The starting map has a set id, whatever family is given. Otherwise the family picks the prefix:
// "12345678.MIF" gives "VULDO-MAP-FIXED-STORY-12345678" and "WILD.MIF" gives
// "VULDO-MAP-TEMPLATE-WILD".
std::string StableMapId(std::string_view file_name, std::string_view family) {
  if (IsStart(file_name)) return std::string(StartingDungeonNormalizedMapImporter::StartingDungeonMapId);
  const std::string stem = Stable(Stem(file_name));
  return (family == "FIXED_STORY_DUNGEON" ? "VULDO-MAP-FIXED-STORY-" : "VULDO-MAP-TEMPLATE-") + stem;
}

std::string StableLocationId(std::string_view file_name, std::string_view family) {
  if (IsStart(file_name)) return "VULDO-LOCATION-CASTREL-DUNGEONS";
  const std::string stem = Stable(Stem(file_name));
  return (family == "FIXED_STORY_DUNGEON" ? "VULDO-LOCATION-FIXED-STORY-"
                                          : "VULDO-LOCATION-SOURCE-TEMPLATE-") +
         stem;
}

// A hyphen is written only when a letter or digit follows, so a run of other characters becomes
// one hyphen and those at either end vanish: "_a__b!" gives "A-B". Different texts can therefore
// give the same result; Validate refuses a catalog in which map ids collide.
std::string Stable(std::string_view text) {
  std::string out;
  bool pending_hyphen = false;
  for (const char c : ToUpper(text)) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      if (pending_hyphen && !out.empty()) out.push_back('-');
      pending_hyphen = false;
      out.push_back(c);
    } else {
      pending_hyphen = true;
    }
  }
  return out;
}

}  // namespace VuldoWorldMapSourceCatalogBuilderV01

// Each rule has its own loop over the records, so the order of the rules decides which message is
// reported, not the order of the records. Merging the loops would change the message for a catalog
// that breaks several rules.
void VuldoWorldMapSourceCatalogV01::Validate() const {
  RequireData(Schema == VuldoWorldMapSourceCatalogBuilderV01::SchemaId && Result == "PASS",
              "World map source catalog identity is invalid.");
  RequireData(SourceRecordCount == static_cast<std::int32_t>(Records.size()) && !Records.empty(),
              "World map source catalog count is invalid.");
  // The sets hold views into the records' own strings, which stay in place because this method
  // changes nothing.
  std::unordered_set<std::string_view> map_ids, record_ids;
  for (const auto& record : Records) {
    RequireData(map_ids.insert(record.MapId).second, "World map source catalog contains duplicate MapIds.");
  }
  for (const auto& record : Records) {
    RequireData(record_ids.insert(record.SourceRecordId).second,
                "World map source catalog contains duplicate source record IDs.");
  }
  for (const auto& record : Records) {
    std::set<std::int32_t> indexes;
    bool valid = !record.Levels.empty();
    // Indexes must be distinct but need not be consecutive: 0 and 2 pass, while 0, 1, 1 fail.
    for (const auto& level : record.Levels) valid = valid && indexes.insert(level.LevelIndex).second;
    RequireData(valid, "World map source catalog contains an invalid level set.");
  }
  for (const auto& record : Records) {
    for (const auto& source : record.InfSources) {
      // Lowered first, so a digest written in upper case is accepted too.
      RequireData(IsLowerHexSha256(ToLower(source.Sha256)),
                  "World map source catalog contains an invalid INF hash.");
    }
  }
  for (const auto& record : Records) {
    RequireData(!IsBlank(record.PackageVersion) && !IsBlank(record.TransitionCertification) &&
                    !IsBlank(record.LootTableReference),
                "World map source catalog contains an incomplete package policy.");
  }
  for (const auto& record : Records) {
    // The colon stops one map id from matching a longer one: an anchor "M-10:A" starts with "M-1"
    // but not with "M-1:". An empty anchor is allowed.
    RequireData(
        record.PlayerStartAnchorId.empty() || record.PlayerStartAnchorId.starts_with(record.MapId + ":"),
        "World map source catalog contains a player-start anchor owned by another map.");
  }
  for (const auto& record : Records) {
    // Both texts must be filled or both blank; one without the other is refused.
    RequireData(IsBlank(record.PlayerStartFacingAuthority) == IsBlank(record.PlayerStartFacingCertification),
                "World map source catalog contains incomplete player-start facing authority.");
  }
  // Comes last because these calls fail with messages of their own, after the catalog's own rules
  // have passed.
  for (const auto& record : Records) {
    VuldoLootTableIdentityV02::Require(record.LootTableReference);
    record.EncounterEnvironmentProfile.Validate();
  }
}

}  // namespace vuldo
