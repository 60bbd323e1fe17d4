/*
 * Surveys the files of one copy, writes a PNG preview for each still picture it can decode, and
 * builds the developer rooms' catalog from the result. `Generate` drives it: `Surveyor` classifies
 * the files, the registries are written to the output folder and read back through their strict
 * loaders, and `Assemble` derives the document and its contract from what was read. Each stage
 * depends on files the one before has written, so their order matters. Finally the catalog is
 * loaded from disk against the contract, so that a bad result fails here.
 */
#include "tools/dev_rooms/catalog_generator.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/json/value.h"
#include "base/png/png_reader.h"
#include "base/png/png_writer.h"
#include "base/text/case.h"
#include "source/archive/file_provider.h"
#include "source/codecs/still_images.h"
#include "source/codecs/visual_codecs.h"
#include "tools/dev_rooms/asset_registry.h"
#include "tools/dev_rooms/catalog_loader.h"
#include "tools/dev_rooms/diagnostic_policy.h"
#include "tools/dev_rooms/family_registry.h"
#include "tools/dev_rooms/family_table.h"
#include "visuals/frame_composition.h"

namespace vuldo::dev_room_catalog {
namespace {

using dev_room_registry::DevRoomAssetAlias;
using dev_room_registry::DevRoomAssetFamilyRegistry;
using dev_room_registry::DevRoomAssetRegistry;
using json::Value;

// The size limit for reading the contract file: 1 MiB, or 1,048,576 bytes.
constexpr std::uint64_t MaxContractBytes = std::uint64_t{1} << 20;
// This limits both the PNG file read back and its decoded pixels. At four bytes a pixel, a picture
// of 4096 by 4096 takes exactly these 64 MiB.
constexpr std::size_t MaxPreviewRgbaBytes = std::size_t{64} << 20;

// These three texts are written to the registries and also serve as the keys by which `Members`
// counts.
constexpr const char* Ready = "PRISM_READY";
constexpr const char* Placeholder = "PLACEHOLDER_REQUIRED";
constexpr const char* Blocked = "BLOCKED";

// The entries are upper case and include the dot, the form in which `ExtensionOf` returns an
// extension from an upper-cased name.
constexpr std::string_view StillPictures[] = {".IMG", ".MNU", ".SET", ".RCI", ".CIF"};
constexpr std::string_view Animations[] = {".CFA", ".DFA", ".FLC", ".CEL"};
constexpr std::string_view Sounds[] = {".VOC", ".XMI"};
constexpr std::string_view MapRecords[] = {".MIF", ".RMD", ".INF"};

template <std::size_t N>
bool In(const std::string_view (&list)[N], std::string_view value) {
  return std::ranges::find(list, value) != std::end(list);
}

std::string ExtensionOf(std::string_view upper_name) {
  const std::size_t dot = upper_name.rfind('.');
  // The last dot decides and stays in the result: "A.B.IMG" gives ".IMG". A name without a dot
  // gives an empty text, which matches none of the lists.
  return dot == std::string_view::npos ? std::string() : std::string(upper_name.substr(dot));
}

std::string StemOf(std::string_view upper_name) {
  // Without a dot, `rfind` returns `npos` and `substr` then takes the whole name.
  return std::string(upper_name.substr(0, upper_name.rfind('.')));
}

// What the generator learned of one file.
struct FileSurvey {
  // The name as the index spells it, used to read the file and to display it. `Upper` serves where
  // case must not matter: extension, family and asset id.
  std::string Name;
  std::string Upper;
  // Points into the family table, which has to outlive the survey.
  const DevRoomTableLeaf* Leaf = nullptr;
  std::string SourcePath;
  std::string MediaType;
  // Empty for a ready picture.
  std::string PlaceholderClass;
  // The preview, relative to the catalog's folder, for a ready picture.
  std::string PreviewPath;
};

std::string Disposition(const FileSurvey& file) {
  // The placeholder class is the single source of readiness. An empty class means ready, so a
  // class has to be set on each path that yields no picture.
  if (file.PlaceholderClass.empty()) return Ready;
  return file.PlaceholderClass == "MISSING_OR_BROKEN" ? Blocked : Placeholder;
}

class Surveyor {
 public:
  Surveyor(const VuldoFileProvider& copy, std::filesystem::path out) : copy_(copy), out_(std::move(out)) {
    // The shared palette for pictures without a usable one of their own. If the file is missing or
    // does not decode, the palette stays empty and only pictures that carry their own can get a
    // preview.
    if (const std::optional<VuldoFileBlob> col = copy.TryReadAllBytes("PAL.COL")) {
      try {
        palette_ = VuldoRuntimeVisualCodecsV01::DecodeColPalette(col->View());
      } catch (const Error&) {
        palette_.clear();
      }
    }
  }

  FileSurvey Survey(const VuldoSourceIndexEntry& entry, const DevRoomFamilyTable& table) {
    FileSurvey file;
    file.Name = entry.RelativePath;
    file.Upper = ToUpper(entry.RelativePath);
    // The leaf has to be set before `WritePreview` runs, which takes the preview's folder from its
    // family id.
    file.Leaf = &table.LeafFor(file.Upper);
    // The prefix keeps the origin visible: an entry X.IMG from the archive becomes
    // "GLOBAL.QDA/X.IMG", while one from elsewhere keeps its plain path.
    file.SourcePath = entry.Origin == VuldoSourceOrigin::GlobalQda ? "GLOBAL.QDA/" + entry.RelativePath
                                                                   : entry.RelativePath;
    const std::string extension = ExtensionOf(file.Upper);
    if (In(StillPictures, extension)) {
      file.MediaType = "STILL_PICTURE";
      // A picture that fails is recorded as blocked and the survey goes on, so one bad file does
      // not stop the generation.
      if (!WritePreview(file)) file.PlaceholderClass = "MISSING_OR_BROKEN";
    } else if (In(Animations, extension)) {
      file.MediaType = "ANIMATION";
      // Animations, sounds and map records are classed by extension alone and are not opened here,
      // so their classes say nothing about whether they decode.
      file.PlaceholderClass = "ANIMATION_VALIDATION_REQUIRED";
    } else if (In(Sounds, extension)) {
      file.MediaType = "AUDIO";
      file.PlaceholderClass = "AUDIO_VALIDATION_REQUIRED";
    } else if (In(MapRecords, extension)) {
      file.MediaType = "MAP_RECORD";
      file.PlaceholderClass = "RUNTIME_BEHAVIOR_REQUIRED";
    } else {
      // Names with an extension in none of the lists, or with no extension, end here.
      file.MediaType = "DATA";
      file.PlaceholderClass = "PRIVATE_SOURCE_ONLY";
    }
    return file;
  }

  std::int32_t Previews() const { return previews_; }

 private:
  // The first frame as a PNG under the staged prefix; false when the picture does not decode.
  bool WritePreview(FileSurvey& file) {
    // An `Error` in any step below, from reading the source to writing the PNG, makes the result
    // false.
    try {
      const VuldoFileBlob blob = copy_.ReadAllBytes(file.Name);
      const VuldoDecodedVisualSourceV01 decoded = VuldoRuntimeVisualCodecsV01::Decode(file.Name, blob.View());
      const VuldoIndexedVisualFrameV01& frame = decoded.Frames->front();
      // A full palette is 256 colours of three bytes, 768 in all. The frame's own is preferred,
      // and one of any other size is passed over for the shared palette.
      const std::span<const std::uint8_t> colours = frame.PaletteRgb && frame.PaletteRgb->size() == 768
                                                        ? std::span<const std::uint8_t>(*frame.PaletteRgb)
                                                        : std::span<const std::uint8_t>(palette_);
      // The shared palette may be empty, in which case there are no colours to compose with.
      if (colours.size() != 768) return false;
      const bool transparent = ExtensionOf(file.Upper) != ".SET";
      const std::vector<std::uint8_t> rgba =
          ComposeRgba(frame, colours, frame.Width, frame.Height, file.Name, transparent);
      // The whole name is kept before ".png", so A.IMG and A.CIF in one family become "A.IMG.png"
      // and "A.CIF.png" and do not overwrite each other.
      file.PreviewPath = std::string(DevRoomAssetResolver::ApprovedStagedAssetPrefix) + file.Leaf->FamilyId +
                         "/" + file.Upper + ".png";
      CreateFolders((out_ / file.PreviewPath).parent_path());
      WriteFile(out_ / file.PreviewPath,
                std::span<const std::uint8_t>(EncodePngRgba(frame.Width, frame.Height, rgba)));
      // Counted after the write, so the total covers previews that are on disk.
      ++previews_;
      return true;
    } catch (const Error&) {
      // The path may already be set when creating the folder or writing fails. Clearing it keeps
      // the registry from naming a preview that was not written.
      file.PreviewPath.clear();
      return false;
    }
  }

  // Held by reference, so the provider has to outlive the surveyor.
  const VuldoFileProvider& copy_;
  std::filesystem::path out_;
  std::vector<std::uint8_t> palette_;
  std::int32_t previews_ = 0;
};

Value Strings(const std::vector<std::string>& texts) {
  Value array = Value::EmptyArray();
  for (const std::string& text : texts) array.Append(text);
  return array;
}

// An empty text becomes JSON null, which marks a value as absent in the written registries.
Value OptionalText(const std::string& text) { return text.empty() ? Value(nullptr) : Value(text); }

// Asset and alias records both take the id from here, so an alias's target matches its asset. The
// name is upper-cased, so two names differing only in case would share an id, and loading the
// registry would reject them.
std::string AssetId(const FileSurvey& file) { return "ASSET-" + file.Upper; }

void WriteAssetRegistry(const std::vector<FileSurvey>& files, const DevRoomFamilyTable& table,
                        const std::filesystem::path& assets, const std::filesystem::path& aliases) {
  // Without indentation a record stays on one line, as `ReadJsonLines` parses the file line by
  // line.
  constexpr json::WriteOptions Line{.Indented = false, .Escaping = json::Escape::Minimal};
  std::string asset_lines;
  std::string alias_lines;
  for (const FileSurvey& file : files) {
    Value asset = Value::EmptyObject();
    asset.Add("schema_version", DevRoomAssetRegistry::CurrentAssetSchema);
    asset.Add("asset_id", AssetId(file));
    asset.Add("canonical_source_key", "SOURCE-INDEX:" + file.SourcePath);
    asset.Add("asset_family", file.Leaf->FamilyId);
    asset.Add("display_name", file.Name);
    asset.Add("media_type", file.MediaType);
    asset.Add("dev_room_zone", table.Group(file.Leaf->Parent).Zone);
    // The leaf family's id doubles as the page key. `AddFamiliesAndPages` relies on this when it
    // looks up a page's exhibits by family id.
    asset.Add("dev_room_page_key", file.Leaf->FamilyId);
    asset.Add("authority_disposition", Disposition(file));
    asset.Add("private_source_status", "PRIVATE_SOURCE_PRESENT");
    asset.Add("private_source_path", file.SourcePath);
    asset.Add("decoded_asset_path", OptionalText(file.PreviewPath));
    asset.Add("prism_ready_asset_path", OptionalText(file.PreviewPath));
    asset.Add("aliases", Strings({file.Name}));
    // The list holds one entry at most, the placeholder class, which `AssetRecord` later takes
    // back as the first blocker.
    asset.Add("blockers",
              Strings(file.PlaceholderClass.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{file.PlaceholderClass}));
    asset_lines += json::Write(asset, Line);
    Value alias = Value::EmptyObject();
    alias.Add("schema_version", DevRoomAssetRegistry::CurrentAliasSchema);
    // The alias keeps the file's own spelling, so an asset can be asked for by its plain file name
    // without the "ASSET-" prefix.
    alias.Add("alias_id", file.Name);
    alias.Add("canonical_asset_id", AssetId(file));
    alias.Add("alias_type", "SOURCE_FILE_NAME");
    alias.Add("active", true);
    alias_lines += json::Write(alias, Line);
  }
  WriteFile(assets, asset_lines);
  WriteFile(aliases, alias_lines);
}

// The readiness of a family's members, by disposition.
struct Members {
  // An ordered map, so the counts are written in the same order on each run.
  std::map<std::string, std::int32_t> ByDisposition;
  std::int32_t Count = 0;

  void Add(const std::string& disposition) {
    ++ByDisposition[disposition];
    ++Count;
  }
  std::int32_t Of(const char* disposition) const {
    // Looks up without inserting, so asking about an absent disposition adds no zero entry to the
    // written counts.
    const auto found = ByDisposition.find(disposition);
    return found == ByDisposition.end() ? 0 : found->second;
  }
  // Best first.
  std::vector<std::string> Present() const {
    std::vector<std::string> present;
    // The order of this list defines best to worst. `FamilyNode` takes the front as the best
    // available disposition and the back as the worst case.
    for (const char* d : {Ready, Placeholder, Blocked})
      if (Of(d) > 0) present.push_back(d);
    return present;
  }
  std::string Aggregate() const {
    const auto present = Present();
    if (present.empty()) return "EMPTY";
    // With three ready members and one blocked, two dispositions are present and the family is
    // "MIXED"; with four ready ones it is "PRISM_READY".
    return present.size() == 1 ? present.front() : std::string("MIXED");
  }
};

Value FamilyNode(const std::string& id, const std::string& name, bool group, const std::string& parent,
                 const std::vector<std::string>& children, const Members& members, bool blocks) {
  Value family = Value::EmptyObject();
  family.Add("family_id", id);
  family.Add("canonical_name", name);
  family.Add("node_type",
             group ? DevRoomAssetFamilyRegistry::GroupNodeType : DevRoomAssetFamilyRegistry::LeafNodeType);
  family.Add("parent_family", OptionalText(parent));
  family.Add("child_family_ids", Strings(children));
  // Exhibits belong to leaves; a group just sums up its children.
  family.Add("exhibit_generation", !group);
  family.Add("asset_identity_count", members.Count);
  Value counts = Value::EmptyObject();
  for (const auto& [disposition, count] : members.ByDisposition) counts.Add(disposition, count);
  family.Add("member_disposition_counts", std::move(counts));
  family.Add("ready_member_count", members.Of(Ready));
  family.Add("placeholder_member_count", members.Of(Placeholder));
  family.Add("blocked_member_count", members.Of(Blocked));
  family.Add("mixed_readiness", members.Present().size() > 1);
  const auto present = members.Present();
  family.Add("aggregate_disposition", members.Aggregate());
  // A family without members has no front or back to read, so both extremes are written as
  // "EMPTY".
  family.Add("worst_case_disposition", present.empty() ? std::string("EMPTY") : present.back());
  family.Add("best_available_disposition", present.empty() ? std::string("EMPTY") : present.front());
  family.Add("blocks_first_dungeon", blocks);
  return family;
}

void WriteFamilyRegistry(const std::vector<FileSurvey>& files, const DevRoomFamilyTable& table,
                         const std::filesystem::path& path) {
  std::map<std::string, Members> members;
  for (const FileSurvey& file : files) {
    // Each file counts once for its leaf and once for the leaf's group, so a group's numbers are
    // the sums over its leaves.
    members[file.Leaf->FamilyId].Add(Disposition(file));
    members[file.Leaf->Parent].Add(Disposition(file));
  }
  Value families = Value::EmptyArray();
  // Groups are written before leaves, both in the table's order, and the catalog keeps the order
  // it reads back.
  for (const DevRoomTableGroup& group : table.Groups) {
    std::vector<std::string> children;
    bool blocks = false;
    for (const DevRoomTableLeaf& leaf : table.Leaves)
      if (leaf.Parent == group.FamilyId) {
        children.push_back(leaf.FamilyId);
        // One blocking leaf is enough to make its whole group blocking.
        blocks = blocks || leaf.BlocksFirstDungeon;
      }
    // Indexing `members` creates an empty entry for a family that no file belongs to, so it is
    // still written, with a count of zero.
    families.Append(
        FamilyNode(group.FamilyId, group.CanonicalName, true, "", children, members[group.FamilyId], blocks));
  }
  for (const DevRoomTableLeaf& leaf : table.Leaves)
    families.Append(FamilyNode(leaf.FamilyId, leaf.CanonicalName, false, leaf.Parent, {},
                               members[leaf.FamilyId], leaf.BlocksFirstDungeon));
  Value root = Value::EmptyObject();
  root.Add("schema_version", DevRoomAssetFamilyRegistry::CurrentFamilySchema);
  root.Add("families", std::move(families));
  WriteFile(path, json::Write(root, json::WriteOptions{.Escaping = json::Escape::Minimal}));
}

std::string CoverageOf(const dev_room_registry::DevRoomAssetFamilyRecord& family) {
  // The order of these tests matters. Blocking outranks the counts, and the empty case has to
  // precede the comparison below, where zero ready of zero members would read as "COVERED". Two
  // ready members of five give "PARTIAL".
  if (family.BlocksFirstDungeon) return "BLOCKED";
  if (family.AssetIdentityCount == 0) return "EMPTY";
  if (family.ReadyMemberCount == family.AssetIdentityCount) return "COVERED";
  return family.ReadyMemberCount == 0 ? "PLACEHOLDER_ONLY" : "PARTIAL";
}

}  // namespace

namespace {

using ZoneOf = std::map<std::string, std::string>;

// The zone of each group, and of each leaf through its group.
ZoneOf ZonesOfFamilies(const DevRoomFamilyTable& table) {
  ZoneOf zone_of;
  for (const DevRoomTableGroup& group : table.Groups) zone_of[group.FamilyId] = group.Zone;
  // The groups have to be entered first, as each leaf copies the zone of its parent from the same
  // map.
  for (const DevRoomTableLeaf& leaf : table.Leaves) zone_of[leaf.FamilyId] = zone_of[leaf.Parent];
  return zone_of;
}

// One exhibit; a file with a ready picture is measured from that picture.
DevRoomAssetRecord AssetRecord(const dev_room_registry::DevRoomAssetRecord& record,
                               const dev_room_registry::DevRoomAssetFamilyRecord& family,
                               std::vector<std::string> aliases, const std::filesystem::path& folder) {
  DevRoomAssetRecord asset;
  asset.AssetId = record.AssetId;
  asset.ExhibitId = "EXHIBIT-" + ToUpper(record.DisplayName);
  asset.Aliases = std::move(aliases);
  asset.Family = family.CanonicalName;
  asset.FamilyId = family.FamilyId;
  asset.ParentGroupId = family.ParentFamily.value_or("");
  asset.Zone = record.DevRoomZone;
  asset.Page = record.DevRoomPageKey;
  asset.SortKey = ToUpper(record.DisplayName);
  asset.DisplayName = record.DisplayName;
  asset.PrimaryDisposition = record.AuthorityDisposition;
  asset.PlaceholderRequired = !record.Blockers.empty();
  // The first blocker names the class, and "NONE" stands for a ready asset.
  asset.PlaceholderClass = asset.PlaceholderRequired ? record.Blockers.front() : "NONE";
  asset.BlockerSummary = record.Blockers;
  asset.SourceRecordIdentity = record.CanonicalSourceKey;
  // The extension is stored without its dot, so "WALL.IMG" has the format "IMG". A name without
  // one leaves the format at its default.
  if (const std::string extension = ExtensionOf(ToUpper(record.DisplayName)); !extension.empty())
    asset.Format = extension.substr(1);
  // Without a ready picture there is nothing to measure, so the digest, paths and size stay at
  // their defaults.
  if (!record.PrismReadyAssetPath) {
    asset.ResolutionAuthority = "SOURCE_INDEX_ONLY";
    return asset;
  }
  // The preview is read back from disk, so the digest and the size describe the file as stored.
  // The digest covers the encoded PNG, not its pixels.
  const std::vector<std::uint8_t> png =
      ReadFileBytes(folder / *record.PrismReadyAssetPath, MaxPreviewRgbaBytes);
  const RgbaImage image = DecodePngRgba(png, MaxPreviewRgbaBytes);
  asset.PrismReadyRelativePath = record.PrismReadyAssetPath;
  asset.PrismReadyAssetSha256 = Sha256HexLower(png);
  asset.StagedAssetProjectPath = record.DecodedAssetPath;
  asset.Width = image.Width;
  asset.Height = image.Height;
  asset.ResolutionAuthority = "VISUAL_CODECS_FIRST_FRAME";
  return asset;
}

std::vector<DevRoomAssetRecord> AssetRecords(const DevRoomAssetFamilyRegistry& families,
                                             const DevRoomAssetRegistry& assets,
                                             const std::filesystem::path& folder) {
  // Active aliases are gathered by target first, so each asset takes its list with one lookup. An
  // asset without aliases gets an empty list.
  std::map<std::string, std::vector<std::string>> aliases;
  for (const DevRoomAssetAlias& alias : assets.AliasRecords())
    if (alias.Active) aliases[alias.CanonicalAssetId].push_back(alias.AliasId);
  std::vector<DevRoomAssetRecord> records;
  // The records keep the registry's order. An asset whose family is not in the family registry has
  // no record to build from.
  for (const auto& record : assets.Assets())
    records.push_back(
        AssetRecord(record, families.GetRequiredById(record.AssetFamily), aliases[record.AssetId], folder));
  return records;
}

DevRoomFamilyRecord FamilyRecord(const dev_room_registry::DevRoomAssetFamilyRecord& record,
                                 std::string zone) {
  DevRoomFamilyRecord family;
  family.FamilyId = record.FamilyId;
  family.CanonicalName = record.CanonicalName;
  family.Zone = std::move(zone);
  family.NodeType = record.NodeType;
  family.ParentFamily = record.ParentFamily;
  family.ChildFamilyIds = record.ChildFamilyIds;
  family.ExhibitGeneration = record.ExhibitGeneration;
  family.BlocksFirstDungeon = record.BlocksFirstDungeon;
  family.MixedReadiness = record.MixedReadiness;
  family.CoverageStatus = CoverageOf(record);
  family.AggregateDisposition = record.AggregateDisposition;
  // Members that are not ready count as blockers, whether they await a placeholder's validation or
  // are broken: three placeholders and one blocked member give 4.
  family.BlockerCount = record.PlaceholderMemberCount + record.BlockedMemberCount;
  family.AssetIdentityCount = record.AssetIdentityCount;
  family.ReadyMemberCount = record.ReadyMemberCount;
  family.PlaceholderMemberCount = record.PlaceholderMemberCount;
  family.BlockedMemberCount = record.BlockedMemberCount;
  family.BestAvailableDisposition = record.BestAvailableDisposition;
  family.WorstCaseDisposition = record.WorstCaseDisposition;
  return family;
}

// The exhibits on one page and how many of them stand in as placeholders.
struct PageFill {
  std::int32_t Count = 0;
  std::int32_t Placeholders = 0;
};

// The page of a leaf family, which holds its `fill.Count` exhibits in pages of `page_size`.
DevRoomPageRecord PageRecord(const dev_room_registry::DevRoomAssetFamilyRecord& record, std::string zone,
                             PageFill fill, std::int32_t page_size) {
  const std::int32_t count = fill.Count;
  DevRoomPageRecord page;
  page.PageKey = record.FamilyId;
  page.FamilyId = record.FamilyId;
  page.Zone = std::move(zone);
  page.DisplayName = record.CanonicalName;
  page.AssetCount = count;
  page.DeclaredAssetCount = count;
  page.PlaceholderRequired = fill.Placeholders > 0;
  // The test for a positive count keeps an empty page from passing as one of placeholders only,
  // since zero would equal zero.
  page.PlaceholderOnly = count > 0 && fill.Placeholders == count;
  page.PageRequiresRuntimePagination = count > page_size;
  page.RecommendedPageSize = page_size;
  page.IntentionalEmptyPage = count == 0;
  if (count == 0) page.EmptyPageReason = "No file of this copy belongs to the family.";
  // An empty page has no placeholders and therefore reads "READY"; `IntentionalEmptyPage` and
  // `Implemented` tell it apart.
  page.FutureImplementationStatus = page.PlaceholderRequired ? "PLACEHOLDERS_AWAIT_VALIDATION" : "READY";
  page.BoundedPageSize = page_size;
  // The division rounds up: 25 exhibits in pages of 10 give (25 + 9) / 10 = 3. An empty family
  // gives 0, which is raised to one page. The page size has to be above zero.
  page.BoundedPageCount = std::max(1, (count + page_size - 1) / page_size);
  page.Implemented = count > 0;
  return page;
}

// Every family in the registry's order, and a page for each leaf.
void AddFamiliesAndPages(DevRoomCatalogDocument& document, const DevRoomAssetFamilyRegistry& families,
                         ZoneOf& zone_of, std::int32_t page_size) {
  // The counts come from `document.Assets`, which therefore has to be filled before this is
  // called.
  std::map<std::string, PageFill> fills;
  for (const DevRoomAssetRecord& asset : document.Assets) {
    ++fills[asset.Page].Count;
    if (asset.PlaceholderRequired) ++fills[asset.Page].Placeholders;
  }
  for (const auto& record : families.Families()) {
    document.Families.push_back(FamilyRecord(record, zone_of[record.FamilyId]));
    // A group gets a family record but no page, as its exhibits appear on the pages of its leaves.
    if (record.NodeType != DevRoomAssetFamilyRegistry::LeafNodeType) continue;
    document.Pages.push_back(PageRecord(record, zone_of[record.FamilyId], fills[record.FamilyId], page_size));
  }
}

std::vector<DevRoomZoneRecord> ZoneRecords(const DevRoomFamilyTable& table,
                                           const DevRoomCatalogDocument& document) {
  std::vector<DevRoomZoneRecord> zones;
  for (const DevRoomTableZone& zone_entry : table.Zones) {
    DevRoomZoneRecord zone;
    zone.Zone = zone_entry.Zone;
    // This lists groups as well as leaves, since a leaf carries the zone of its group.
    for (const DevRoomFamilyRecord& family : document.Families)
      if (family.Zone == zone.Zone) zone.FamilyIds.push_back(family.FamilyId);
    // Assets are counted directly and not summed over the families, which would count a file under
    // both its leaf and its group.
    zone.AssetCount = static_cast<std::int32_t>(std::ranges::count_if(
        document.Assets, [&](const DevRoomAssetRecord& a) { return a.Zone == zone.Zone; }));
    zone.Implemented = true;
    zones.push_back(std::move(zone));
  }
  return zones;
}

// The contract: the registries' digests and schemas, and the counts of what the document holds.
DevRoomRegistryContract Contract(const DevRoomCatalogDocument& document, const std::filesystem::path& folder,
                                 std::int32_t page_size) {
  std::map<std::string, std::int32_t> stems;
  // Counts the files that share a stem: WALL.IMG and WALL.CFA both fall under WALL, which makes 2,
  // so both add to `UnqualifiedCandidateCount` below.
  for (const DevRoomAssetRecord& asset : document.Assets) ++stems[StemOf(ToUpper(asset.DisplayName))];
  DevRoomRegistryContract c;
  c.ContractId = ExpectedContractId;
  c.ContractVersion = ExpectedContractVersion;
  // This digest covers the text of the authored family table, while the next three are taken from
  // registry files, which have to be in the folder already.
  c.OriginalV01ManifestSha256 = Sha256HexLower(DevRoomFamilyTable::AuthoredText());
  // Despite the field's name, the file digested is the alias registry.
  c.FrozenManifestSha256 = Sha256FileHexLower(folder / AliasRegistryFileName);
  c.RegistrySha256 = Sha256FileHexLower(folder / AssetRegistryFileName);
  c.FamilyRegistrySha256 = Sha256FileHexLower(folder / FamilyRegistryFileName);
  c.AssetSchemaVersion = ExpectedAssetSchema;
  c.FamilySchemaVersion = ExpectedFamilySchema;
  c.ZoneSchemaVersion = ExpectedZoneSchema;
  c.PageSchemaVersion = ExpectedPageSchema;
  const auto count = [](const auto& records, auto keep) {
    return static_cast<std::int32_t>(std::ranges::count_if(records, keep));
  };
  // Each asset is one exhibit, so both counts are the same number.
  c.AssetCount = c.ExhibitCount = static_cast<std::int32_t>(document.Assets.size());
  c.FamilyCount = c.FamilyNodeCount = static_cast<std::int32_t>(document.Families.size());
  c.LeafFamilyCount = count(document.Families, [](const auto& f) { return f.NodeType == "LEAF"; });
  c.GroupFamilyCount = count(document.Families, [](const auto& f) { return f.NodeType == "GROUP"; });
  c.ZoneCount = static_cast<std::int32_t>(document.Zones.size());
  c.PageCount = static_cast<std::int32_t>(document.Pages.size());
  c.PlaceholderCount = count(document.Assets, [](const auto& a) { return a.PlaceholderRequired; });
  c.PrismReadyCount =
      count(document.Assets, [](const auto& a) { return a.PrismReadyRelativePath.has_value(); });
  c.CoveredFamilyCount =
      count(document.Families, [](const auto& f) { return f.CoverageStatus == "COVERED"; });
  c.BlockedFamilyCount = count(document.Families, [](const auto& f) { return f.BlocksFirstDungeon; });
  c.RuntimePaginationPageCount =
      count(document.Pages, [](const auto& p) { return p.PageRequiresRuntimePagination; });
  c.IntentionalEmptyPageCount = count(document.Pages, [](const auto& p) { return p.IntentionalEmptyPage; });
  // A file whose name without its extension another file shares could be taken for it; none is.
  c.UnqualifiedCandidateCount =
      count(document.Assets, [&](const auto& a) { return stems[StemOf(ToUpper(a.DisplayName))] > 1; });
  c.CandidatePromotions = 0;
  c.SourceSealCount = c.AssetCount;
  // False also when the catalog has no family with that id.
  c.QuestItemsBlocksFirstDungeon = std::ranges::any_of(document.Families, [](const DevRoomFamilyRecord& f) {
    return f.FamilyId == DevRoomCatalogIndex::QuestItemFamilyId && f.BlocksFirstDungeon;
  });
  c.DefaultBoundedPageSize = page_size;
  c.ApprovedPrismReadyRoot = std::string(DevRoomAssetResolver::ApprovedStagedAssetPrefix);
  c.GenerationScope = "ONE_COPY_SOURCE_INDEX";
  return c;
}

// The catalog document from the registries as read back, with the table for zones and names.
DevRoomCatalogDocument Assemble(const DevRoomAssetFamilyRegistry& families,
                                const DevRoomAssetRegistry& assets, const DevRoomFamilyTable& table,
                                const std::filesystem::path& folder, std::int32_t page_size) {
  DevRoomCatalogDocument document;
  document.SchemaVersion = CatalogSchema;
  ZoneOf zone_of = ZonesOfFamilies(table);
  // Each step reads what the earlier ones put into the document: pages count the assets, zones
  // list the families, and the contract counts them all. Changing the order would give counts of
  // zero.
  document.Assets = AssetRecords(families, assets, folder);
  AddFamiliesAndPages(document, families, zone_of, page_size);
  document.Zones = ZoneRecords(table, document);
  document.Contract = Contract(document, folder, page_size);
  return document;
}

}  // namespace

namespace DevRoomCatalogGenerator {

DevRoomCatalogGeneration Generate(const VuldoFileProvider& copy, const std::filesystem::path& out) {
  const DevRoomFamilyTable& table = DevRoomFamilyTable::Authored();
  const DevRoomGenerationSettings settings;
  // The settings are checked before anything is written, so bad ones leave the output folder
  // untouched.
  settings.Validate();
  CreateFolders(out);
  Surveyor surveyor(copy, out);
  std::vector<FileSurvey> files;
  // The order of the index entries carries through to the asset registry and the catalog. The
  // survey also writes the previews that `Assemble` measures later.
  for (const VuldoSourceIndexEntry& entry : copy.Index().Entries())
    files.push_back(surveyor.Survey(entry, table));

  WriteFamilyRegistry(files, table, out / FamilyRegistryFileName);
  WriteAssetRegistry(files, table, out / AssetRegistryFileName, out / AliasRegistryFileName);
  // The registries are read back instead of reusing the survey, so the catalog rests on what is on
  // disk, and a duplicate id or a dangling alias stops the generation here.
  const DevRoomAssetFamilyRegistry families = DevRoomAssetFamilyRegistry::Load(out / FamilyRegistryFileName);
  const DevRoomAssetRegistry assets =
      DevRoomAssetRegistry::Load(out / AssetRegistryFileName, out / AliasRegistryFileName);
  const DevRoomCatalogDocument document = Assemble(families, assets, table, out, settings.BoundedPageSize);

  DevRoomCatalogGeneration generation;
  generation.CatalogPath = out / CatalogFileName;
  generation.ContractPath = out / ContractFileName;
  generation.Contract = document.Contract;
  generation.PreviewCount = surveyor.Previews();
  constexpr json::WriteOptions Form{.Escaping = json::Escape::Minimal};
  // The contract has to be on disk before the final load, which reads it from the folder.
  WriteFile(generation.ContractPath, json::Write(document.Contract, Form));
  WriteFile(generation.CatalogPath, json::Write(document, Form));
  // The loaded index is dropped; the call is made for its checks, which compare the written
  // catalog with the written contract. On a failure both files remain in the folder.
  DevRoomCatalogLoader::LoadFromFile(generation.CatalogPath, ReadExpectedContract(out));
  return generation;
}

DevRoomRegistryContract ReadExpectedContract(const std::filesystem::path& folder) {
  // The size limit bounds how much is read. `Generate` and `LoadFromResources` both get their
  // expected contract here, so they hold a catalog to the same file.
  return json::Read<DevRoomRegistryContract>(ReadFileText(folder / ContractFileName, MaxContractBytes));
}

}  // namespace DevRoomCatalogGenerator

namespace DevRoomCatalogLoader {

DevRoomCatalogIndex LoadFromResources(const std::filesystem::path& folder) {
  // Both files are needed, and testing for them first gives one message about the missing resource
  // instead of a read error for either file.
  RequireData(IsFile(folder / CatalogFileName) && IsFile(folder / ContractFileName),
              "Generated Dev Room catalog resource '{}' was not found.", ResourcesCatalogPath);
  return LoadFromFile(folder / CatalogFileName, DevRoomCatalogGenerator::ReadExpectedContract(folder));
}

}  // namespace DevRoomCatalogLoader
}  // namespace vuldo::dev_room_catalog
