/*
 * Ties each story dungeon of the release description to its MIF file and its place in the world,
 * and builds from that the source catalog records the map importer reads. DISKS.BAK gives the
 * numbered MIF behind an alias, CITYDATA.65 gives the location at a province and slot, and the two
 * must agree with the profile's row. There are two ways through: BuildFixedStoryBindingRegistry
 * feeds BuildFixedStoryProductionCatalog, which covers all bound dungeons, while
 * BuildFixedStoryProductionCatalogForMap makes a catalog of one map straight from a session and
 * CompileFixedStoryDungeon carries it on to a package. Both ways share the alias parser, the
 * expected rows and the stair rules. Nothing is kept between calls, and a disagreement between
 * sources ends the call with an error.
 */
#include "maps/dungeons/story_binder.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <tuple>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/text/digits.h"
#include "base/text/strings.h"
#include "maps/dungeons/level_transition_registry.h"
#include "maps/import/importer.h"
#include "maps/providers/manifest.h"
#include "maps/providers/source_catalog_builder.h"
#include "source/archive/file_provider.h"
#include "source/archive/source_session.h"
#include "source/world/city_data_decoder.h"

namespace vuldo::VuldoWorldDungeonLocationCompilerV01 {
namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Plain ASCII ranges, so the answer does not depend on the locale. A dot, a hyphen or a '?' is
// refused.
bool IsAliasCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// One line of DISKS.BAK read as a copy command: blanks, "copy", blanks, a path without blanks whose last
// backslash is followed by the alias and ".mif", blanks, eight digits and ".mif", blanks, the end.
std::optional<std::pair<std::string, std::string>> ReadCopyLine(std::string_view line) {
  // The cursor only moves forward and never passes the end of the line, so the subtraction in the
  // length test below cannot wrap around.
  std::size_t at = 0;
  // Returns whether at least one blank was passed. Calls that test the result demand a separator;
  // the calls that drop it, at the start and the end of the line, allow blanks without needing
  // them.
  const auto skip_blanks = [&] {
    const std::size_t start = at;
    while (at < line.size() && IsBlankOrTab(line[at])) ++at;
    return at > start;
  };
  skip_blanks();
  if (line.size() - at < 4 || !EqualsIgnoreCase(line.substr(at, 4), "copy")) return std::nullopt;
  at += 4;
  // A blank must follow the word, so "copyall" is not taken for the command.
  if (!skip_blanks()) return std::nullopt;
  // The path also stops at a carriage return. One in the middle of a line is not a blank, so the
  // separator test after the path then refuses the line.
  const std::size_t path_start = at;
  while (at < line.size() && !IsBlankOrTab(line[at]) && line[at] != '\r') ++at;
  const std::string_view path = line.substr(path_start, at - path_start);
  if (!skip_blanks()) return std::nullopt;
  const std::size_t numeric_start = at;
  while (at < line.size() && !IsBlankOrTab(line[at]) && line[at] != '\r') ++at;
  const std::string_view numeric = line.substr(numeric_start, at - numeric_start);
  skip_blanks();
  // Anything left after the second name, such as a third word or a switch, refuses the whole line.
  if (at != line.size()) return std::nullopt;

  const std::size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view file = path.substr(slash + 1);
  // Five characters are the four of ".mif" and at least one of alias. Without that minimum a bare
  // ".mif" would pass, since all_of is true for an empty alias.
  if (file.size() < 5 || !EndsWithIgnoreCase(file, ".mif")) return std::nullopt;
  const std::string_view alias = file.substr(0, file.size() - 4);
  if (!std::all_of(alias.begin(), alias.end(), IsAliasCharacter)) return std::nullopt;
  // Twelve characters are eight digits and ".mif", so a shorter or longer number is refused and
  // not padded or cut.
  if (numeric.size() != 12 || !EndsWithIgnoreCase(numeric, ".mif")) return std::nullopt;
  const std::string_view digits = numeric.substr(0, 8);
  if (!IsAsciiDigits(digits)) return std::nullopt;
  // For example, "copy \x\abc.mif 00000012.mif" gives "ABC.MIF" and "00000012.MIF". Upper case
  // here lets the alias serve as an exact map key.
  return std::pair{ToUpper(alias) + ".MIF", std::string(digits) + ".MIF"};
}

// Brings a profile alias to the same form as the keys from ReadCopyLine, so that an exact lookup
// finds it: "abc" and "Abc.mif" both give "ABC.MIF".
std::string SemanticName(std::string_view alias) {
  std::string name = ToUpper(alias);
  if (!EndsWithIgnoreCase(name, ".MIF")) name += ".MIF";
  return name;
}

// Finds the one location at a province and slot. The scan goes on after a hit so that a second one
// is reported and not passed over. The result points into the registry, which must outlive it.
const VuldoWorldLocationDefinitionV02& OneLocation(const VuldoWorldLocationRegistryV02& registry,
                                                   std::int32_t province, std::int32_t slot) {
  const VuldoWorldLocationDefinitionV02* found = nullptr;
  for (const auto& location : registry.Locations) {
    if (location.ProvinceIndex != province || location.SourceSlot != slot) continue;
    RequireOperation(found == nullptr, "CITYDATA.65 holds P{:02}-S{:02} twice.", province, slot);
    found = &location;
  }
  RequireOperation(found != nullptr, "CITYDATA.65 lacks P{:02}-S{:02}.", province, slot);
  return *found;
}

}  // namespace

// Turns the profile's story rows into bindings with normalized alias names, ordered by province
// and then slot whatever order the profile has. A missing list and an empty one fail alike, so
// callers never get an empty result.
std::vector<ExpectedBindingV01> ExpectedBindings(const ReleaseProfile& profile) {
  const auto& rows = profile.Story.StoryDungeons;
  RequireOperation(
      rows.has_value() && !rows->empty(),
      "The release description lacks its story bindings, so the story dungeons cannot be built.");
  std::vector<ExpectedBindingV01> bindings;
  for (const auto& row : *rows)
    bindings.push_back({SemanticName(row.Alias), row.Province, row.Slot, row.Name});
  std::sort(bindings.begin(), bindings.end(), [](const auto& a, const auto& b) {
    return std::tie(a.ProvinceIndex, a.SourceSlot) < std::tie(b.ProvinceIndex, b.SourceSlot);
  });
  return bindings;
}

// Reads the whole of DISKS.BAK into a map from alias name to numbered MIF and line number. Lines
// that are not copy commands of the expected shape are skipped without an error; the count at the
// end is what catches a file with too few or too many aliases.
DisksAliasMap ParseDisksAliases(std::span<const std::uint8_t> disks_bak) {
  std::string text;
  text.reserve(disks_bak.size());
  // One byte becomes one character, so line breaks stay where they were. A byte above 0x7F turns
  // into '?', which may stand in the folder part of a path but makes an alias invalid.
  for (std::uint8_t byte : disks_bak) text.push_back(byte > 0x7F ? '?' : static_cast<char>(byte));
  DisksAliasMap aliases;
  std::int32_t line_number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    // Counted from 1 for every line, skipped ones included, because the number is later quoted in
    // the binding's authority as a position in the file.
    ++line_number;
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    // A CR LF pair ends a line as an LF does.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (const auto copy = ReadCopyLine(line)) {
      const auto [semantic, numeric] = *copy;
      // Only the alias must be unique here. The map would otherwise silently keep the first entry
      // and the repeat would show up, at best, as a wrong count.
      RequireData(aliases.find(semantic) == aliases.end(),
                  "DISKS.BAK contains a duplicate fixed-story alias: {}", semantic);
      aliases.emplace(semantic, DisksAliasV01{numeric, semantic, line_number});
    }
    // The last line may lack its line feed. When the text does end in one, a final empty line is
    // read, matches nothing and ends the loop here.
    if (end == text.size()) break;
    start = end + 1;
  }
  RequireData(aliases.size() == static_cast<std::size_t>(FixedStoryCount),
              "DISKS.BAK fixed-story alias denominator mismatch: {}:{}", aliases.size(), FixedStoryCount);
  return aliases;
}

// Joins four sources for each expected row: the profile's alias, its DISKS.BAK line, the catalog
// record of the numbered MIF and the CITYDATA.65 location. The first row that fails to match ends
// the build, so a partial registry is never returned.
VuldoFixedStoryLocationBindingRegistryV01 BuildFixedStoryBindingRegistry(
    const std::filesystem::path& vuldo_directory, const VuldoWorldMapSourceCatalogV01& source_catalog,
    const ReleaseProfile& profile) {
  RequireArgument(!IsBlank(vuldo_directory.string()), "vuldoDirectory", "Vuldo directory is required.");
  source_catalog.Validate();
  const auto provider = VuldoFileProvider::Open(FullPath(vuldo_directory));
  const VuldoFileBlob disks = provider->ReadAllBytes("DISKS.BAK");
  const VuldoFileBlob city_data = provider->ReadAllBytes("CITYDATA.65");
  // The digests are taken from the same bytes that are decoded below, so the content that was
  // checked is the content that is parsed.
  const std::string disks_digest = Sha256HexLower(disks.View());
  const std::string city_digest = Sha256HexLower(city_data.View());
  // A profile without a digest fails just as a wrong one does. The profile's text is lowered first
  // because the computed digest is in lower case.
  RequireData(profile.Files.DisksBakSha256 && disks_digest == ToLower(*profile.Files.DisksBakSha256),
              "DISKS.BAK identity mismatch: {}", disks_digest);
  RequireData(profile.Files.CityDataSha256 && city_digest == ToLower(*profile.Files.CityDataSha256),
              "CITYDATA.65 identity mismatch: {}", city_digest);
  const auto registry = VuldoCityData65DecoderV01::Decode(city_data.View(), city_digest);
  const auto aliases = ParseDisksAliases(disks.View());

  VuldoFixedStoryLocationBindingRegistryV01 bindings;
  for (const auto& row : ExpectedBindings(profile)) {
    const auto alias = aliases.find(row.SemanticMifName);
    RequireData(alias != aliases.end(), "DISKS.BAK does not contain the required fixed-story alias: {}",
                row.SemanticMifName);
    const std::string& numeric = alias->second.NumericMifName;
    const VuldoWorldMapSourceRecordV01* record = nullptr;
    // The catalog is searched to its end, so two records for the same MIF, even with names in
    // different case, are an error and not a matter of which comes first.
    for (const auto& candidate : source_catalog.Records) {
      if (!EqualsIgnoreCase(candidate.MifName, numeric)) continue;
      RequireOperation(record == nullptr, "Source catalog holds the fixed-story MIF twice: {}", numeric);
      record = &candidate;
    }
    RequireData(record != nullptr, "Source catalog lacks the fixed-story MIF: {}", numeric);
    RequireData(record->SourceKind == "FIXED_MAP" && record->MapFamily == "FIXED_STORY_DUNGEON",
                "Fixed-story alias resolves a non-fixed source descriptor: {}", numeric);
    const auto& location = OneLocation(registry, row.ProvinceIndex, row.SourceSlot);
    // The place must be active, specially named and carry exactly the profile's name; this
    // comparison heeds letter case, unlike the one for MIF names.
    RequireData(location.Active() && location.SpecialNamed && location.SourceName == row.SourceName,
                "CITYDATA.65 fixed-story identity mismatch at P{:02}-S{:02}: {}", row.ProvinceIndex,
                row.SourceSlot, location.SourceName);
    VuldoFixedStoryLocationBindingV01 binding;
    // Both numbers are padded to two digits: province 3 and slot 32 give
    // "VULDO-FIXED-STORY-BINDING-P03-S32".
    binding.BindingId =
        fmt::format("VULDO-FIXED-STORY-BINDING-P{:02}-S{:02}", row.ProvinceIndex, row.SourceSlot);
    binding.SourceRecordId = record->SourceRecordId;
    binding.NumericMifName = numeric;
    binding.NumericMifSha256 = record->MifSha256;
    binding.SemanticMifName = alias->second.SemanticMifName;
    binding.DisksBakLine = alias->second.LineNumber;
    binding.ProvinceIndex = row.ProvinceIndex;
    binding.ProvinceId = location.ProvinceId;
    binding.SourceSlot = row.SourceSlot;
    binding.LocationId = location.LocationId;
    binding.SourceName = location.SourceName;
    binding.DestinationMapId = location.DestinationMapId;
    binding.ArrivalAnchorId = location.ArrivalAnchorId;
    binding.Authority = fmt::format("DISKS.BAK:{};CITYDATA.65:P{:02}:S{:02}", alias->second.LineNumber,
                                    row.ProvinceIndex, row.SourceSlot);
    bindings.Bindings.push_back(std::move(binding));
  }
  std::sort(bindings.Bindings.begin(), bindings.Bindings.end(), [](const auto& a, const auto& b) {
    return std::tie(a.ProvinceIndex, a.SourceSlot) < std::tie(b.ProvinceIndex, b.SourceSlot);
  });
  bindings.Schema = BindingSchema;
  bindings.Result = "PASS";
  bindings.CompilerId = CompilerId;
  bindings.DisksBakSha256 = disks_digest;
  bindings.CityDataSha256 = city_digest;
  bindings.GlobalQdaSha256 = source_catalog.GlobalQdaSha256;
  // The count comes from the finished list, and validation follows once all header fields are
  // filled.
  bindings.BindingCount = static_cast<std::int32_t>(bindings.Bindings.size());
  bindings.Validate(disks_digest, city_digest);
  return bindings;
}

// Makes exactly one rule for each marker, which the callers' count checks rely on. The markers are
// taken by value so they can be sorted here; the rules then come out by level, row and column,
// whatever order they arrived in. On one level, (x 9, y 2) comes before (x 3, y 5).
std::vector<VuldoNormalizedTransitionRule> StoryTransitionRules(
    std::string_view map_id, std::vector<VuldoFixedMapLevelTransitionRuntimeMarkerV01> markers) {
  std::sort(markers.begin(), markers.end(), [](const auto& a, const auto& b) {
    return std::tie(a.LevelIndex, a.Y, a.X, a.Kind) < std::tie(b.LevelIndex, b.Y, b.X, b.Kind);
  });
  std::vector<VuldoNormalizedTransitionRule> rules;
  for (const auto& marker : markers) {
    VuldoNormalizedTransitionRule rule = VuldoFixedMapLevelTransitionCompilerV01::LevelChangeRule(marker);
    // Each marker starts as a level change. Any disposition other than the valid one turns it into
    // an exit to the world map, so a disposition added later would also become an exit unless this
    // test is changed.
    if (marker.Disposition != VuldoFixedMapLevelTransitionCompilerV01::ValidDisposition) {
      rule.Kind = "DUNGEON_EXIT";
      rule.DestinationId = FixedStoryWorldMapExitDestinationId(map_id);
      // The exit's authority is added after the marker's own, so the rule still names the stair it
      // came from.
      rule.Authority = marker.Authority + ";" + std::string(FixedStoryWorldMapExitAuthority);
      rule.ReciprocityPolicy = "SOURCE_VALID_ONE_WAY";
    }
    // Every story stair is walked into from its approach and turns the player about.
    rule.ActivationPolicy = "FORWARD_COLLISION_SPECIAL_WALL";
    rule.HeadingDelta512 = VuldoFixedMapLevelTransitionCompilerV01::SourceHeadingDelta512;
    rules.push_back(std::move(rule));
  }
  return rules;
}

// Builds the catalog of all bound story dungeons: for each binding it copies the matching source
// record, gives it the identity of its world location and attaches the stair rules made from the
// registry's markers. The three inputs are validated one by one first, and only then against each
// other.
VuldoWorldMapSourceCatalogV01 BuildFixedStoryProductionCatalog(
    const VuldoFixedStoryLocationBindingRegistryV01& bindings,
    const VuldoWorldMapSourceCatalogV01& source_catalog,
    const VuldoFixedMapLevelTransitionRuntimeRegistryV01& transitions, const ReleaseProfile& profile) {
  bindings.Validate(ToLower(profile.Files.DisksBakSha256.value_or("")),
                    ToLower(profile.Files.CityDataSha256.value_or("")));
  source_catalog.Validate();
  transitions.Validate(profile);
  // Equal global digests show that all three inputs derive from the same source data; the equal
  // counts rule out a stair registry made for a different number of dungeons.
  RequireData(bindings.GlobalQdaSha256 == source_catalog.GlobalQdaSha256 &&
                  transitions.GlobalQdaSha256 == source_catalog.GlobalQdaSha256 &&
                  transitions.BindingCount == bindings.BindingCount,
              "Fixed-story bindings, transitions and source catalog do not share one source identity.");
  // Pointers are sorted in place of the bindings, which are const and need no copying. They stay
  // valid because the caller's list is not changed during the loop.
  std::vector<const VuldoFixedStoryLocationBindingV01*> ordered;
  for (const auto& binding : bindings.Bindings) ordered.push_back(&binding);
  std::sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) {
    return std::tie(a->ProvinceIndex, a->SourceSlot) < std::tie(b->ProvinceIndex, b->SourceSlot);
  });
  VuldoWorldMapSourceCatalogV01 catalog;
  std::set<std::string> families;
  for (const auto* binding : ordered) {
    const VuldoWorldMapSourceRecordV01* source = nullptr;
    for (const auto& record : source_catalog.Records) {
      // Both the record id and the MIF name must match; the id is compared exactly, the name
      // without regard to case.
      if (record.SourceRecordId != binding->SourceRecordId ||
          !EqualsIgnoreCase(record.MifName, binding->NumericMifName))
        continue;
      RequireOperation(source == nullptr, "The source catalog holds {} twice.", binding->NumericMifName);
      source = &record;
    }
    RequireOperation(source != nullptr, "The source catalog lacks {}.", binding->NumericMifName);
    std::vector<VuldoFixedMapLevelTransitionRuntimeMarkerV01> markers;
    for (const auto& marker : transitions.Markers)
      if (marker.MapId == binding->DestinationMapId) markers.push_back(marker);
    auto rules = StoryTransitionRules(binding->DestinationMapId, std::move(markers));
    const auto summary = std::find_if(transitions.Maps.begin(), transitions.Maps.end(), [&](const auto& map) {
      return map.MapId == binding->DestinationMapId && map.LocationId == binding->LocationId;
    });
    RequireOperation(summary != transitions.Maps.end(), "The stair registry lacks {}.",
                     binding->DestinationMapId);
    // There is one rule for each marker, so this shows that no marker of the map was lost or
    // added: a summary of 5 valid and 1 blocked stairs needs 6 rules.
    RequireData(summary->ValidTransitionCount + summary->BoundaryBlockedCount ==
                    static_cast<std::int32_t>(rules.size()),
                "Fixed-story production transition denominator mismatch: {}", binding->DestinationMapId);
    // Starts from a full copy, so whatever is not overwritten below, such as the MIF name and
    // digest, stays as the source catalog has it.
    VuldoWorldMapSourceRecordV01 record = *source;
    record.MapId = binding->DestinationMapId;
    record.LocationId = binding->LocationId;
    record.DisplayName = binding->SourceName + " \u2014 FIXED_STORY_DUNGEON";
    record.PackageVersion = std::string(StoryPackageVersion);
    record.LocationBindingDisposition = std::string(LocationBindingDisposition);
    record.PlayerStartAnchorId = binding->ArrivalAnchorId;
    // The set drops repeats and sorts the kinds, so three exits give one "DUNGEON_EXIT" entry. It
    // has to be filled before the rules are moved into the record.
    std::set<std::string> kinds;
    for (const auto& rule : rules) kinds.insert(rule.Kind);
    record.RequiredTransitionKinds.assign(kinds.begin(), kinds.end());
    record.TransitionRules = std::move(rules);
    record.TransitionCertification = std::string(StoryTransitionCertification);
    // Read before the record is moved into the catalog, after which its family text can no longer
    // be relied on.
    families.insert(record.MapFamily);
    catalog.Records.push_back(std::move(record));
  }
  catalog.Schema = VuldoWorldMapSourceCatalogBuilderV01::SchemaId;
  catalog.Result = "PASS";
  catalog.CatalogBuilderId = CompilerId;
  catalog.GlobalQdaSha256 = source_catalog.GlobalQdaSha256;
  catalog.SourceRecordCount = static_cast<std::int32_t>(catalog.Records.size());
  // Every record was bound through a fixed story map, so the fixed count equals the record count
  // and there are no templates.
  catalog.FixedMapCount = catalog.SourceRecordCount;
  catalog.TemplateCount = 0;
  catalog.FamilyCount = static_cast<std::int32_t>(families.size());
  catalog.Validate();
  return catalog;
}

// Builds a catalog of one record for a single requested dungeon, without the binding and stair
// registries. The same profile digests, alias map and location checks apply as in the full build,
// but only the one MIF is looked up and its stairs are worked out on the spot.
VuldoWorldMapSourceCatalogV01 BuildFixedStoryProductionCatalogForMap(const IVuldoSourceSession& session,
                                                                     std::string_view map_id,
                                                                     const ReleaseProfile& profile) {
  const auto id = TryParseWorldBoundMapId(map_id);
  // Only slots 32 and 33 are accepted; a well-formed map id at any other slot is refused before a
  // source is opened.
  RequireData(id && (id->SourceSlot == 32 || id->SourceSlot == 33),
              "Fixed-story on-demand map identity is invalid.");
  // The session is checked here before the first read and again once the catalog is complete, so
  // both ends of the work are covered.
  session.VerifyStillValid();
  const auto rows = ExpectedBindings(profile);
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) {
    return r.ProvinceIndex == id->ProvinceIndex && r.SourceSlot == id->SourceSlot;
  });
  // Fails ahead of the file reads when the profile has no row for this place. The row found points
  // into the local list, which lives until the function returns.
  RequireOperation(row != rows.end(), "The release description binds no story dungeon at P{:02}-S{:02}.",
                   id->ProvinceIndex, id->SourceSlot);

  const VuldoFileBlob disks = VuldoSourceSessionMapReadV01::OpenBlob(session, "DISKS.BAK");
  const VuldoFileBlob city_data = VuldoSourceSessionMapReadV01::OpenBlob(session, "CITYDATA.65");
  const std::string disks_digest = Sha256HexLower(disks.View());
  const std::string city_digest = Sha256HexLower(city_data.View());
  RequireData(profile.Files.DisksBakSha256 && disks_digest == ToLower(*profile.Files.DisksBakSha256),
              "DISKS.BAK identity mismatch: {}", disks_digest);
  RequireData(profile.Files.CityDataSha256 && city_digest == ToLower(*profile.Files.CityDataSha256),
              "CITYDATA.65 identity mismatch: {}", city_digest);

  // The whole file is parsed even for one map, so a duplicate alias or a wrong total elsewhere in
  // DISKS.BAK also stops this request.
  const auto aliases = ParseDisksAliases(disks.View());
  const auto alias = aliases.find(row->SemanticMifName);
  RequireData(alias != aliases.end(), "DISKS.BAK does not contain the required fixed-story alias: {}",
              row->SemanticMifName);
  const std::vector<std::string> names = {alias->second.NumericMifName};
  const auto selected = VuldoWorldMapSourceCatalogBuilderV01::BuildSelectedFromSession(session, names);
  // Exactly one name was asked for, so exactly one record must come back; the access to the first
  // record below depends on it.
  RequireOperation(selected.Records.size() == 1, "The selected catalog of {} holds {} records.", names[0],
                   selected.Records.size());
  const auto& source = selected.Records[0];
  RequireData(source.SourceKind == "FIXED_MAP" && source.MapFamily == "FIXED_STORY_DUNGEON",
              "Fixed-story alias resolves a non-fixed source descriptor: {}", names[0]);

  const auto registry = VuldoCityData65DecoderV01::Decode(city_data.View(), city_digest);
  const auto& location = OneLocation(registry, id->ProvinceIndex, id->SourceSlot);
  // Beyond the checks of the full build, the location's own map id must equal the requested text
  // exactly. Parsing to the right province and slot is not enough.
  RequireData(location.Active() && location.SpecialNamed && location.SourceName == row->SourceName &&
                  location.DestinationMapId == map_id,
              "CITYDATA.65 fixed-story identity mismatch at P{:02}-S{:02}.", id->ProvinceIndex,
              id->SourceSlot);

  const VuldoFixedMapLevelTransitionCompilerV01::MarkerIdentity identity{
      std::string(map_id), location.LocationId, row->SemanticMifName};
  auto markers = VuldoFixedMapLevelTransitionCompilerV01::BuildSingleMapRuntimeMarkers(
      session.RootPath(), selected, source, identity, &session, true);
  auto rules = StoryTransitionRules(map_id, std::move(markers));
  // There is no registry summary to compare the count with here, so the requirement is that the
  // map has at least one stair rule.
  RequireData(!rules.empty(), "Fixed-story on-demand transition denominator is invalid.");

  VuldoWorldMapSourceRecordV01 record = source;
  record.MapId = std::string(map_id);
  record.LocationId = location.LocationId;
  record.DisplayName = location.SourceName + " \u2014 FIXED_STORY_DUNGEON";
  record.PackageVersion = std::string(StoryPackageVersion);
  record.LocationBindingDisposition = std::string(LocationBindingDisposition);
  record.PlayerStartAnchorId = location.ArrivalAnchorId;
  // Collects each kind once, in sorted order, while the rules are still here; they are moved into
  // the record two statements later.
  std::set<std::string> kinds;
  for (const auto& rule : rules) kinds.insert(rule.Kind);
  record.RequiredTransitionKinds.assign(kinds.begin(), kinds.end());
  record.TransitionRules = std::move(rules);
  record.TransitionCertification = std::string(StoryTransitionCertification);

  // The values are given by position and so depend on the order of the catalog's fields. The
  // counts are written out because the list holds exactly one record.
  VuldoWorldMapSourceCatalogV01 catalog{std::string(VuldoWorldMapSourceCatalogBuilderV01::SchemaId),
                                        "PASS",
                                        "VULDO_WORLD_DUNGEON_LOCATION_COMPILER_V02:ON_DEMAND_V01",
                                        selected.GlobalQdaSha256,
                                        1,
                                        1,
                                        0,
                                        1,
                                        {std::move(record)}};
  catalog.Validate();
  session.VerifyStillValid();
  return catalog;
}

// Takes one story dungeon from its map id to a compiled package: catalog, import request,
// normalized import, runtime manifest. The checks on the id and the sources happen in the first
// step, so an error there stops the work before anything is imported.
VuldoCompiledMapPackageV01 CompileFixedStoryDungeon(const IVuldoSourceSession& session,
                                                    std::string_view map_id, const ReleaseProfile& profile) {
  const auto catalog = BuildFixedStoryProductionCatalogForMap(session, map_id, profile);
  // Refers into the catalog, which must therefore stay alive until the manifest is built. The
  // first record exists because the catalog builder returns exactly one.
  const auto& descriptor = catalog.Records[0];
  const auto request =
      VuldoWorldMapSourceCatalogBuilderV01::ToImportRequest(catalog, descriptor, session.RootPath());
  auto package = VuldoNormalizedMapImporterV02::ImportFromSession(request, &session);
  // The manifest is made from the package, so it has to come before the return statement moves the
  // package away.
  auto manifest = VuldoMapPackageCompilerV02::BuildRuntimeManifest(descriptor, package);
  return {std::move(package), std::move(manifest)};
}

}  // namespace vuldo::VuldoWorldDungeonLocationCompilerV01
