/*
 * Scans composed settlement exteriors for menu wall cells, records a surface for each and gathers
 * the entrance cells into interior instances. A build function feeds plans to AddSettlement, which
 * walks the MAP1 grid of level 0 and hands matching cells to AddSurface; that one finds the
 * template MIF and creates or joins an interior builder. InteriorBuild holds the state of one run,
 * so Surfaces and Instances are complete only after the last AddSettlement call. The world build
 * and the session build differ in the file reader and the template lookup they pass in. MIF and
 * INF blobs read here are hashed against their recorded SHA-256 before they are parsed.
 */
#include "maps/settlements/interior_compiler.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include <fmt/core.h>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "maps/import/source_files.h"
#include "maps/model/canonical_json.h"
#include "maps/model/provenance_texts.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/location_compiler.h"
#include "maps/settlements/map_compositor.h"
#include "source/archive/file_provider.h"
#include "source/archive/source_session.h"
#include "source/maps/inf_parser.h"
#include "source/maps/layer_reference_resolver.h"
#include "source/maps/level_structure_builder.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"
#include "source/world/palace_variant.h"

namespace vuldo::VuldoSettlementInteriorInstanceCompilerV01 {
namespace {

using VuldoNormalizedMapImporterV02::SourceFiles;
namespace Texts = MapProvenanceTexts;

// Letter case is ignored, so a recorded hash in upper case matches the lower-case digest computed
// here. The error names the source and both hashes.
void RequireHash(std::span<const std::uint8_t> bytes, std::string_view expected, std::string_view name) {
  const auto actual = Sha256HexLower(bytes);
  RequireData(EqualsIgnoreCase(actual, expected), "Source hash mismatch for {}: expected {}, got {}.", name,
              expected, actual);
}

// The hash is checked before the parser sees the bytes, so a changed INF fails as a hash mismatch
// and not as some later parse or lookup error.
InfMetadata ReadInf(const SourceFiles& files, const std::string& name, std::string_view sha256) {
  const auto blob = files.ReadSourceBlob(name);
  RequireHash(blob.View(), sha256, name);
  return InfParser::Parse(name, blob, files.InfKey());
}

// What an interior template gives every interior made from it: where the player arrives and the one cell
// that leads back out.
struct InteriorTemplateAnalysis {
  std::int32_t StartingLevelIndex = 0;
  // Both raw entry values stay 0 when the MIF header lists no start point.
  std::int32_t EntryRawX = 0;
  std::int32_t EntryRawY = 0;
  // The exit cell lies on the starting level; RequireTemplate searches no other level for it.
  std::int32_t ExitX = 0;
  std::int32_t ExitY = 0;
  // The low 16 bits of the cell's reference value.
  std::int32_t ExitSourceWord = 0;
  std::string ExitSurfaceKind;
  // The asset name registered for the family, not the spelling found in the INF, which may differ
  // in case.
  std::string ExitSourceAssetId;
};

// Collects one interior while its entrances are still being found. Everything but
// EntranceTransitionIds is fixed when the first entrance creates the builder; later entrances add
// their transition id.
struct InteriorBuilder {
  std::string InteriorMapId;
  std::string InteriorLocationId;
  std::string ParentLocationId;
  std::string ParentMapId;
  std::string InteriorFamily;
  std::int32_t InteriorVariant = 0;
  // Borrowed from the template lookup's store, so that store must outlive the builder. It has to
  // be set before Build, which dereferences it.
  const VuldoWorldMapSourceRecordV01* Source = nullptr;
  InteriorTemplateAnalysis Template;
  // A set, so the list in the instance is sorted and free of duplicates whatever order the cells
  // were scanned in.
  std::set<std::string> EntranceTransitionIds;

  // Leaves the builder unchanged, so it can run again after more entrances have joined. The
  // arrival anchor, the instance id and the return transition are all derived from InteriorMapId,
  // which keeps them distinct between interiors made from one template.
  VuldoSettlementInteriorInstanceV01 Build() const {
    VuldoSettlementInteriorInstanceV01 instance;
    instance.InteriorInstanceId = InteriorMapId + ":instance";
    instance.InteriorMapId = InteriorMapId;
    instance.InteriorLocationId = InteriorLocationId;
    instance.ParentLocationId = ParentLocationId;
    instance.ParentMapId = ParentMapId;
    instance.InteriorFamily = InteriorFamily;
    instance.InteriorVariant = InteriorVariant;
    instance.SourceMifName = Source->MifName;
    instance.SourceMifSha256 = Source->MifSha256;
    instance.SourceRecordId = Source->SourceRecordId;
    instance.StartingLevelIndex = Template.StartingLevelIndex;
    instance.EntryRawX = Template.EntryRawX;
    instance.EntryRawY = Template.EntryRawY;
    instance.EntryArrivalAnchorId = InteriorMapId + ":arrival:INTERIOR_ENTRY";
    instance.EntranceTransitionIds = {EntranceTransitionIds.begin(), EntranceTransitionIds.end()};
    // The way out sits on the level where the player arrives, so StartingLevelIndex serves both as
    // the level of the transition id and as the level of the binding.
    auto& back = instance.ReturnBinding;
    back.TransitionId =
        ReturnTransitionId(InteriorMapId, Template.StartingLevelIndex, Template.ExitX, Template.ExitY);
    back.LevelIndex = Template.StartingLevelIndex;
    back.X = Template.ExitX;
    back.Y = Template.ExitY;
    back.SourceWord = Template.ExitSourceWord;
    back.SourceWordHex = SourceWordHex(Template.ExitSourceWord);
    back.SurfaceKind = Template.ExitSurfaceKind;
    back.SourceAssetId = Template.ExitSourceAssetId;
    back.DestinationId = ReturnDestinationId(ParentMapId, InteriorMapId);
    back.ActivationMode = ReturnActivationMode;
    back.Authority = ReturnAuthority;
    instance.PersistenceOwner = PersistenceOwner;
    instance.Authority = Texts::SettlementInterior;
    return instance;
  }
};

// One build's reader, template lookup, template cache, interiors and surfaces.
class InteriorBuild {
 public:
  using TemplateLookup = std::function<const VuldoWorldMapSourceRecordV01&(const std::string&)>;

  // The reader is kept by reference and must outlive this object. The lookup must return
  // references that stay valid until the last Instances call, because builders keep the address of
  // the record.
  InteriorBuild(const SourceFiles& files, TemplateLookup lookup)
      : files_(files), lookup_(std::move(lookup)) {}

  // Finds the neutral INF and the MAP1 grid, each of which must be unique, then walks the grid row
  // by row and passes on cells that are contact surfaces with a menu texture. An error partway
  // leaves the surfaces and builders added so far in place, so the whole run has to be dropped.
  void AddSettlement(const VuldoSettlementLocationPlanV01& plan,
                     const VuldoSettlementCompositeResultV01& composite,
                     std::optional<std::int32_t> palace_variant) {
    const auto& environment = plan.Environment;
    const VuldoSettlementInfSourceV01* neutral = nullptr;
    int count = 0;
    for (const auto& source : environment.InfSources) {
      // Unavailable sources are passed over before counting, so an unavailable entry with the
      // neutral name does not make the match ambiguous.
      if (!source.SourceAvailable || !EqualsIgnoreCase(source.InfName, environment.NeutralInfName)) continue;
      neutral = &source;
      ++count;
    }
    // Zero matches and two matches both fail here, which is also what makes the use of the pointer
    // below valid.
    RequireOperation(count == 1, "SETTLEMENT_INTERIOR_NEUTRAL_INF_NOT_UNIQUE:{}", plan.MapId);
    const auto inf = ReadInf(files_, neutral->InfName, neutral->Sha256);
    const auto textures = BuildMenuTextures(inf);
    // Keyed by texture index + 1, the form the map words carry. The values point into textures,
    // which lives as long as this map. No entry is lost in emplace, because BuildMenuTextures has
    // already refused repeated codes.
    std::unordered_map<std::int32_t, const MenuTexture*> by_code;
    for (const auto& [slot, texture] : textures) by_code.emplace(texture.SourceTextureCode, &texture);

    const MifLayerGridMetadata* map1 = nullptr;
    int grids = 0;
    for (const auto& grid : composite.PreparedImport.LayerGrids) {
      if (grid.LevelIndex != 0 || grid.LayerTag != "MAP1") continue;
      map1 = &grid;
      ++grids;
    }
    // As with the INF, exactly one grid must match; after this map1 is not null.
    RequireOperation(grids == 1, "SETTLEMENT_INTERIOR_MAP1_NOT_UNIQUE:{}", plan.MapId);

    // One palace variant holds for the whole settlement, so its palace entrances agree when they
    // are grouped. A value passed in wins over the one derived from the place, though
    // ResolveTemplateVariant is evaluated in both cases, being an argument of value_or.
    const auto variant = palace_variant.value_or(ResolveTemplateVariant(
        plan.DistantLand.ContinentalX, plan.DistantLand.ContinentalY, plan.AuthoredFlags));
    // Each distinct word is resolved once.
    std::unordered_map<std::uint16_t, LayerReferenceMetadata> references;
    // The table is indexed directly by menu slot. BuildMenuTextures lets through just the slots in
    // SettlementInfMenuSlots, so the highest index used is 13.
    const auto rules = Rules();
    for (std::int32_t y = 0; y < map1->Height; ++y) {
      for (std::int32_t x = 0; x < map1->Width; ++x) {
        // Words are stored row after row: with a width of 10, cell x=3, y=2 is word 23. The cast
        // makes the multiplication run in size_t.
        const auto word = map1->Words[static_cast<std::size_t>(y) * map1->Width + x];
        auto found = references.find(word);
        if (found == references.end())
          found =
              references.emplace(word, LayerReferenceResolver::ResolveValue(0, "MAP1", word, 1, &inf)).first;
        const auto& reference = found->second;
        if (!IsOriginalContactSurface(reference.Kind, word)) continue;
        // The low six bits select the texture: word 0x8005 gives code 5, which is texture index 4.
        const auto texture = by_code.find(word & 0x3F);
        // A contact wall whose texture belongs to no menu slot opens nothing and yields no
        // surface.
        if (texture == by_code.end()) continue;
        AddSurface(plan, x, y, word, reference, *texture->second, rules[texture->second->MenuSlot], variant);
      }
    }
  }

  // Walks an ordered map, so the instances come out sorted by interior map id and not in the order
  // they were discovered.
  std::vector<VuldoSettlementInteriorInstanceV01> Instances() const {
    std::vector<VuldoSettlementInteriorInstanceV01> instances;
    for (const auto& [id, builder] : builders_) instances.push_back(builder.Build());
    return instances;
  }

  // Sorts a copy by binding id. The member keeps its scan order, and the result does not depend on
  // the order in which settlements were added.
  std::vector<VuldoSettlementMenuSurfaceBindingV01> Surfaces() const {
    auto surfaces = surfaces_;
    std::ranges::sort(surfaces,
                      [](const auto& a, const auto& b) { return a.SurfaceBindingId < b.SurfaceBindingId; });
    return surfaces;
  }

 private:
  // Records one surface of any disposition and, for an entrance, also finds or creates its
  // interior. The template is analysed before the surface is stored, so a bad template stops the
  // run with no surface pointing at it.
  void AddSurface(const VuldoSettlementLocationPlanV01& plan, std::int32_t x, std::int32_t y,
                  std::uint16_t word, const LayerReferenceMetadata& reference, const MenuTexture& texture,
                  const VuldoSettlementMenuDispatchRuleV01& rule, std::int32_t palace_variant) {
    // Stays empty when the reference has no texture or its first texture has no INF entry; such a
    // cell then fails the comparison with a named menu texture.
    std::string asset;
    if (!reference.Textures.empty() && reference.Textures[0].Entry)
      asset = ToUpper(reference.Textures[0].Entry->Filename);
    // The texture is reached by two routes, the six-bit code and the layer reference resolver.
    // They must name the same asset, otherwise the cell would be sent to the menu slot of another
    // wall.
    RequireData(EqualsIgnoreCase(asset, texture.SourceAssetId),
                "Settlement contact asset mismatch at {}:{}:{}.", plan.MapId, x, y);

    VuldoSettlementMenuSurfaceBindingV01 surface;
    surface.SurfaceBindingId = SurfaceBindingId(plan.MapId, x, y);
    surface.ParentLocationId = plan.LocationId;
    surface.ParentMapId = plan.MapId;
    surface.X = x;
    surface.Y = y;
    surface.SourceContactMapWordOffset = ResolveSourceContactMapWordOffset(x, y);
    surface.SourceWord = word;
    surface.SourceWordHex = SourceWordHex(word);
    surface.SurfaceKind = reference.Kind;
    surface.SourceTextureCode = word & 0x3F;
    surface.SourceTextureIndex = texture.SourceTextureIndex;
    surface.SourceAssetId = texture.SourceAssetId;
    surface.MenuSlot = texture.MenuSlot;
    surface.DispatchRoutine = rule.DispatchRoutine;
    surface.DispatchDisposition = rule.DispatchDisposition;
    // Gate and no-op surfaces keep the family as the rule gives it. Entrances overwrite it below
    // with the family chosen for the settlement's class.
    surface.InteriorFamily = rule.InteriorFamily;
    surface.Authority = fmt::format("{}; {}; {}", Texts::MenuContactSelection, Texts::MenuContactPointer,
                                    rule.SourceAuthority);
    // Other dispositions are still stored as surfaces but get no interior, variant or entrance
    // transition.
    if (rule.DispatchDisposition == EntryDisposition) {
      const bool palace = rule.InteriorFamily == "PALACE";
      const std::string family = palace ? std::string(PalaceFamily(plan.LocationClass)) : rule.InteriorFamily;
      // Palaces take the settlement's variant; other families take theirs from the word of the
      // cell. For word 0x8125 the low three bits are 5, those of the word shifted by four are 2, 5
      // ^ 2 is 7, and the variant is 8.
      const auto variant = palace ? palace_variant : ResolveOrdinaryVariant(word);
      surface.InteriorFamily = family;
      surface.InteriorVariant = variant;
      surface.InteriorMapId = InteriorMapId(plan.ProvinceIndex, plan.SourceSlot, family, x, y);
      surface.EntranceTransitionId = EntranceTransitionId(plan.MapId, x, y);
      // The family and variant make up the file name: TAVERN and 8 ask for TAVERN8.MIF. The result
      // must be bound by reference, since its address is stored in the builder.
      const auto& record = lookup_(fmt::format("{}{}.MIF", family, variant));
      const auto& analysis = RequireTemplate(record, family);
      // The interior map id decides the grouping: a cell whose id is already known joins that
      // interior, and a new id starts one.
      auto existing = builders_.find(surface.InteriorMapId);
      if (existing == builders_.end()) {
        InteriorBuilder builder;
        builder.InteriorMapId = surface.InteriorMapId;
        builder.InteriorLocationId = InteriorLocationId(plan.ProvinceIndex, plan.SourceSlot, family, x, y);
        builder.ParentLocationId = plan.LocationId;
        builder.ParentMapId = plan.MapId;
        builder.InteriorFamily = family;
        builder.InteriorVariant = variant;
        builder.Source = &record;
        builder.Template = analysis;
        existing = builders_.emplace(surface.InteriorMapId, std::move(builder)).first;
      } else {
        const auto& builder = existing->second;
        // A joining entrance must agree on the MIF, family, variant and parent map. Without this
        // test, the first cell scanned would silently decide where the others lead.
        RequireData(builder.Source->MifName == record.MifName && builder.InteriorFamily == family &&
                        builder.InteriorVariant == variant && builder.ParentMapId == plan.MapId,
                    "Grouped settlement interior entrances disagree on their source instance.");
      }
      existing->second.EntranceTransitionIds.insert(surface.EntranceTransitionId);
    }
    surfaces_.push_back(std::move(surface));
  }

  // Reads and analyses a template on first use and returns the cached result after that. The cache
  // key is the MIF name alone, which is enough because AddSurface builds the requested name from
  // the family and variant. The analysis is stored last, so a template that fails is not cached.
  const InteriorTemplateAnalysis& RequireTemplate(const VuldoWorldMapSourceRecordV01& record,
                                                  const std::string& family) {
    if (const auto cached = analyses_.find(record.MifName); cached != analyses_.end()) return cached->second;
    // Looked up before any file is read, so a family without a return asset fails at once.
    const auto asset = ReturnAssetByFamily(family);
    RequireData(!asset.empty(), "No source-backed return asset is registered for interior family: {}",
                family);
    const auto blob = files_.ReadSourceBlob(record.MifName);
    const auto bytes = blob.View();
    RequireHash(bytes, record.MifSha256, record.MifName);
    const auto mif = MifParser::Parse(record.MifName, bytes);
    const auto start = mif.Header.StartingLevelIndex;
    // A parse with errors is refused even if levels were produced, and the starting level named in
    // the header must be among them, since the entry and the exit are both taken from it.
    RequireData(mif.Errors.empty() &&
                    std::ranges::any_of(mif.Levels, [&](const auto& level) { return level.Index == start; }),
                "Interior source MIF is invalid or lacks its starting level: {}", record.MifName);
    std::vector<InfMetadata> infs;
    for (const auto& expectation : record.InfSources)
      infs.push_back(ReadInf(files_, expectation.Filename, expectation.Sha256));
    // Joins the parsed levels, their grids and the INFs, so that cells carry texture entries with
    // the file names compared below.
    const auto structures =
        VuldoLevelStructureBuilder::Build(mif, MifLayerGridExtractor::Extract(bytes), infs);
    const VuldoLevelStructureMetadata* level = nullptr;
    int levels = 0;
    for (const auto& structure : structures) {
      if (structure.LevelIndex != start) continue;
      level = &structure;
      ++levels;
    }
    // The builder's result is searched by level index, not by position. Zero or several structures
    // with the starting index are refused.
    RequireOperation(levels == 1, "SETTLEMENT_INTERIOR_STARTING_LEVEL_NOT_UNIQUE:{}", record.MifName);
    std::vector<const LayerCellReferenceMetadata*> exits;
    for (const auto& cell : level->Map1Cells) {
      // A cell counts when any of its textures is the return asset, not just the first one.
      const bool shows = std::ranges::any_of(cell.Reference->Textures, [&](const auto& texture) {
        return texture.Entry && EqualsIgnoreCase(texture.Entry->Filename, asset);
      });
      if (shows) exits.push_back(&cell);
    }
    std::ranges::stable_sort(
        exits, [](const auto* a, const auto* b) { return std::pair(a->Y, a->X) < std::pair(b->Y, b->X); });
    // No match would leave the player without a way back, and two would leave the return cell
    // undecided, so both stop the build. The count goes into the message.
    RequireData(exits.size() == 1, "Interior return surface must resolve exactly once: {}:{}:count={}.",
                record.MifName, asset, exits.size());
    InteriorTemplateAnalysis analysis;
    analysis.StartingLevelIndex = start;
    // The first start point is the entry; further ones are ignored here.
    if (!mif.Header.StartPoints.empty()) {
      analysis.EntryRawX = mif.Header.StartPoints[0].X;
      analysis.EntryRawY = mif.Header.StartPoints[0].Y;
    }
    analysis.ExitX = exits[0]->X;
    analysis.ExitY = exits[0]->Y;
    analysis.ExitSourceWord = exits[0]->Reference->Value & 0xFFFF;
    analysis.ExitSurfaceKind = exits[0]->Reference->Kind;
    analysis.ExitSourceAssetId = asset;
    return analyses_.emplace(record.MifName, std::move(analysis)).first->second;
  }

  const SourceFiles& files_;
  TemplateLookup lookup_;
  // Keyed by MIF name without regard to case. AddSurface copies the analysis into the builder, so
  // builders do not depend on this cache.
  SortedIgnoreCaseMap<InteriorTemplateAnalysis> analyses_;
  // Ordered by interior map id, which gives Instances its order.
  std::map<std::string, InteriorBuilder> builders_;
  std::vector<VuldoSettlementMenuSurfaceBindingV01> surfaces_;
};

}  // namespace

// Collects the textures into a map by slot, then compares the resulting slots with the fixed list
// as a whole. Missing slots and extra ones therefore fail in the same check, with the slots found
// in the message.
std::map<std::int32_t, MenuTexture> BuildMenuTextures(const InfMetadata& inf) {
  std::map<std::int32_t, MenuTexture> textures;
  for (const auto& [name, index] : inf.SpecialTextureIds) {
    if (!StartsWithIgnoreCase(name, "*MENU:")) continue;
    // The prefix is six characters long, so "*MENU:11" leaves "11" and gives slot 11.
    const auto slot = TryParseInteger<std::int32_t>(std::string_view(name).substr(6));
    // A suffix that is no number, or one outside 0 to 15, is passed over without an error. Slots
    // 10, 14 and 15 get through here but fail the exact comparison below.
    if (!slot || *slot < 0 || *slot > 15) continue;
    RequireData(index >= 0 && index < static_cast<std::int32_t>(inf.VoxelTextureEntries.size()),
                "INF menu texture index is out of range: {}:{}.", inf.Filename, name);
    // The code is one more than the index, so index 4 has code 5.
    const MenuTexture texture{*slot, index, index + 1, ToUpper(inf.VoxelTextureEntries[index].Filename)};
    RequireData(textures.emplace(*slot, texture).second, "INF contains duplicate menu slot: {}:{}.",
                inf.Filename, *slot);
  }
  std::vector<std::int32_t> slots;
  std::set<std::int32_t> codes;
  // The map iterates in ascending slot order, which is the order of SettlementInfMenuSlots, so the
  // two sequences can be compared element by element.
  for (const auto& [slot, texture] : textures) {
    slots.push_back(slot);
    codes.insert(texture.SourceTextureCode);
  }
  // Fewer codes than textures means two slots share one texture; a wall word could then not tell
  // which of the slots it stands for.
  const bool exact = std::ranges::equal(slots, SettlementInfMenuSlots) && codes.size() == textures.size();
  if (!exact) {
    std::vector<std::string> names;
    for (const auto slot : slots) names.push_back(std::to_string(slot));
    Throw(ErrorKind::InvalidData,
          fmt::format("Settlement INF menu slots do not match the exact source sparse set: {}:{}.",
                      inf.Filename, Join(names, ",")));
  }
  return textures;
}

bool IsOriginalContactSurface(std::string_view surface_kind, std::int32_t source_word) {
  if (surface_kind != "Wall" && surface_kind != "Edge" && surface_kind != "TransparentWall") return false;
  // 0x0505 passes because both bytes are 5, 0x0506 does not, and 0x8506 passes through bit 15
  // although its bytes differ.
  return (source_word & 0x8000) != 0 || (source_word & 0xFF) == ((source_word >> 8) & 0xFF);
}

// The class is compared with exact case, and an unknown one is an error and not a default. The
// returned view points at a literal, so it stays valid.
std::string_view PalaceFamily(std::string_view location_class) {
  if (location_class == "CITYSTATE") return "PALACE";
  if (location_class == "TOWN") return "TOWNPAL";
  if (location_class == "VILLAGE") return "VILPAL";
  Throw(ErrorKind::InvalidData,
        fmt::format("Unsupported settlement class for palace selection: {}", location_class));
}

// Palace families are tested first and share subtype 1. The values are not consecutive, jumping
// from 8 for WCRYPT to 11 for TOWER, so they cannot be derived from the order of the tests.
std::int32_t ResolveEncounterInteriorSubtype(std::string_view family) {
  if (IsPalaceFamily(family)) return 1;
  if (family == "BS") return 2;
  if (family == "NOBLE") return 3;
  if (family == "TAVERN") return 4;
  if (family == "TEMPLE") return 5;
  if (family == "EQUIP") return 6;
  if (family == "MAGE") return 7;
  if (family == "WCRYPT") return 8;
  if (family == "TOWER") return 11;
  Throw(ErrorKind::InvalidData,
        fmt::format("Settlement interior family has no source encounter subtype: {}", family));
}

// Validates both catalogs, runs every plan through one InteriorBuild and counts the result.
// Sharing one build lets settlements reuse each other's template analyses.
VuldoSettlementInteriorInstanceCatalogV01 BuildCatalogUnchecked(
    const std::filesystem::path& vuldo_directory, const VuldoSettlementLocationCatalogV01& settlement_catalog,
    const VuldoWorldMapSourceCatalogV01& source_catalog, const ReleaseProfile& profile) {
  RequireArgument(!IsBlank(vuldo_directory.string()), "vuldoDirectory", "Vuldo directory is required.");
  settlement_catalog.Validate();
  source_catalog.Validate();
  // Both catalogs must come from the same archive, or the plans could ask for templates whose
  // recorded hashes belong to other data.
  RequireData(settlement_catalog.GlobalQdaSha256 == source_catalog.GlobalQdaSha256,
              "Settlement and source catalogs do not share one GLOBAL.QDA identity.");
  const auto folder = std::filesystem::absolute(vuldo_directory);
  const auto files = VuldoNormalizedMapImporterV02::FolderSourceFiles(
      VuldoFileProvider::Open(folder), VuldoNormalizedMapImporterV02::FindGlobalQda(folder));
  const auto records = VuldoSettlementLocationCompilerV01::KeySourcesByMif(source_catalog);
  // The written return type matters: without it the lambda would return a copy, and the address
  // kept in the builders would dangle.
  InteriorBuild build(*files, [&records](const std::string& name) -> const VuldoWorldMapSourceRecordV01& {
    const auto found = records.find(name);
    RequireData(found != records.end(), "Selected settlement interior source MIF is absent: {}", name);
    return *found->second;
  });
  std::vector<const VuldoSettlementLocationPlanV01*> plans;
  for (const auto& plan : settlement_catalog.Plans) plans.push_back(&plan);
  // Pointers are sorted, so the caller's plans are neither copied nor reordered. Province and slot
  // order fixes which settlement is compiled first, and so which one reports an error first.
  std::ranges::stable_sort(plans, [](const auto* a, const auto* b) {
    return std::pair(a->ProvinceIndex, a->SourceSlot) < std::pair(b->ProvinceIndex, b->SourceSlot);
  });
  for (const auto* plan : plans)
    build.AddSettlement(*plan, VuldoSettlementMapCompositorV01::ComposeFromFiles(*files, *plan, profile),
                        std::nullopt);

  VuldoSettlementInteriorInstanceCatalogV01 catalog;
  catalog.Schema = CatalogSchema;
  catalog.Result = "PASS";
  catalog.CompilerId = CompilerId;
  catalog.GlobalQdaSha256 = source_catalog.GlobalQdaSha256;
  catalog.SettlementPlanCount = settlement_catalog.ActivePlanCount;
  catalog.MenuSurfaces = build.Surfaces();
  catalog.InteriorInstances = build.Instances();
  for (const auto& surface : catalog.MenuSurfaces) {
    // Each comparison adds 0 or 1, so a surface raises the one counter that matches its
    // disposition.
    catalog.InteriorEntranceCount += surface.DispatchDisposition == EntryDisposition;
    catalog.SpecialGateSurfaceCount += surface.DispatchDisposition == GateDisposition;
    catalog.SourceNoOpSurfaceCount += surface.DispatchDisposition == NoOpDisposition;
  }
  catalog.MenuSurfaceCount = static_cast<std::int32_t>(catalog.MenuSurfaces.size());
  catalog.InteriorInstanceCount = static_cast<std::int32_t>(catalog.InteriorInstances.size());
  for (const auto& instance : catalog.InteriorInstances)
    catalog.PalaceInstanceCount += IsPalaceFamily(instance.InteriorFamily);
  // Ordinary interiors are what is left after the palaces, so the two counts add up to the total
  // by construction.
  catalog.OrdinaryInteriorInstanceCount = catalog.InteriorInstanceCount - catalog.PalaceInstanceCount;
  catalog.DispatchRules.assign(Rules().begin(), Rules().end());
  return catalog;
}

// Takes the counts from the catalog and works out just the templates in use, as distinct MIF names
// without regard to case: BS1.MIF, bs1.mif and TAVERN2.MIF count as 2.
ReleaseProfileWorld MeasureWorldTotals(const VuldoSettlementInteriorInstanceCatalogV01& catalog) {
  SortedIgnoreCaseSet templates;
  for (const auto& instance : catalog.InteriorInstances) templates.insert(instance.SourceMifName);
  ReleaseProfileWorld totals;
  totals.MenuSurfaces = catalog.MenuSurfaceCount;
  totals.Entrances = catalog.InteriorEntranceCount;
  totals.GateSurfaces = catalog.SpecialGateSurfaceCount;
  totals.Interiors = catalog.InteriorInstanceCount;
  totals.OrdinaryInteriors = catalog.OrdinaryInteriorInstanceCount;
  totals.TemplatesInUse = static_cast<std::int32_t>(templates.size());
  return totals;
}

VuldoSettlementInteriorInstanceCatalogV01 BuildCatalog(
    const std::filesystem::path& vuldo_directory, const VuldoSettlementLocationCatalogV01& settlement_catalog,
    const VuldoWorldMapSourceCatalogV01& source_catalog, const ReleaseProfile& profile) {
  auto catalog = BuildCatalogUnchecked(vuldo_directory, settlement_catalog, source_catalog, profile);
  // Comes before the return, so a catalog whose totals disagree with the profile does not reach
  // the caller.
  ValidateCatalog(catalog, profile.World);
  return catalog;
}

std::string SerializeCanonical(const VuldoSettlementInteriorInstanceCatalogV01& catalog,
                               const ReleaseProfile& profile) {
  // Checked again because the caller may pass a catalog that did not come from BuildCatalog.
  ValidateCatalog(catalog, profile.World);
  // The canonical writer already ends its text with one LF and writes no CR.
  return VuldoNormalizedMapImporterV02::SerializeCanonical(catalog);
}

// Runs the same surface step for a single plan, fetching template records on demand. The slice
// carries its composite and the records its entrances used, so it can be validated against the
// plan alone.
VuldoSettlementLocationInteriorSliceV01 BuildLocationSliceFromSession(
    const IVuldoSourceSession& source, const VuldoSettlementLocationPlanV01& plan,
    const ReleaseProfile& profile, std::optional<std::int32_t> retained_palace_variant) {
  // Tested before the session is touched. An absent value is allowed and leaves the choice to the
  // place.
  RequireInRange(!retained_palace_variant || (*retained_palace_variant >= 1 && *retained_palace_variant <= 3),
                 "retainedPalaceVariant");
  RequireData(source.Validation().IsValid(), "SETTLEMENT_INTERIOR_SLICE_SOURCE_NOT_VALIDATED");
  source.VerifyStillValid();
  auto composite = VuldoSettlementMapCompositorV01::ComposeFromSession(source, plan, profile);
  const auto files = VuldoNormalizedMapImporterV02::SessionSourceFiles(source);
  // Template records are selected from the session the first time a name is needed; the map keeps their
  // addresses stable.
  SortedIgnoreCaseMap<VuldoWorldMapSourceRecordV01> records;
  InteriorBuild build(*files, [&](const std::string& name) -> const VuldoWorldMapSourceRecordV01& {
    if (const auto found = records.find(name); found != records.end()) return found->second;
    const std::string names[] = {name};
    // Selects a catalog for this one name and keeps its first record.
    auto selected = VuldoWorldMapSourceCatalogBuilderV01::BuildSelectedFromSession(source, names);
    auto& record = selected.Records.front();
    // Copied before the record is moved from, so the key does not depend on the order in which
    // arguments are evaluated.
    const auto key = record.MifName;
    return records.emplace(key, std::move(record)).first->second;
  });
  build.AddSettlement(plan, composite, retained_palace_variant);

  VuldoSettlementLocationInteriorSliceV01 slice;
  slice.Schema = SliceSchema;
  slice.SourceSessionIdentity = source.Identity();
  slice.GlobalQdaSha256 = ToLower(source.GlobalQdaSha256());
  slice.ParentMapId = plan.MapId;
  // Moved after AddSettlement has finished reading the grids from it.
  slice.Composite = std::move(composite);
  slice.MenuSurfaces = build.Surfaces();
  slice.InteriorInstances = build.Instances();
  // Just the templates that the lookup was asked for are here, in name order; the sort below puts
  // them in record id order.
  for (const auto& [name, record] : records) slice.SourceRecords.push_back(record);
  std::ranges::sort(slice.SourceRecords,
                    [](const auto& a, const auto& b) { return a.SourceRecordId < b.SourceRecordId; });
  slice.Validate(plan);
  // Checked a second time after all reading, so a source that changed during the work yields an
  // error and not a mixed slice.
  source.VerifyStillValid();
  return slice;
}

}  // namespace vuldo::VuldoSettlementInteriorInstanceCompilerV01
