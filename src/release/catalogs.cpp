/*
 * Decides which frames of the classic files the release needs, and later turns their measured PNGs
 * into catalog rows and digests. The planning functions gather names from the copy's map infos,
 * from fixed tables and from the unpacked executable, and pass them to AddPictureUse as key
 * patterns with frame lists; a required file that the copy lacks is listed rather than thrown. The
 * writing functions run once the pictures are measured and find each one again by its key, or by
 * its file and group. Both halves therefore have to form keys and groups through the same helpers,
 * or a measured picture is not found.
 */
#include "release/catalogs.h"

#include <algorithm>
#include <optional>
#include <set>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/number_format.h"
#include "base/text/strings.h"
#include "compilers/population/population_graph.h"
#include "content/ondemand/routes.h"
#include "maps/presentation/supplemental_routes.h"
#include "maps/presentation/weather_counterparts.h"
#include "source/archive/source_session.h"
#include "source/maps/inf_parser.h"
#include "visuals/exact_groups.h"

namespace vuldo {

namespace {

namespace Catalog = VuldoPresentationMaterialCatalogV01;

std::string Identity(std::string_view file, std::int32_t frame) {
  return std::string(file) + "#frame:" + std::to_string(frame);
}

// The file and frame of an identity "FILE#frame:n".
std::pair<std::string, std::int32_t> SplitIdentity(std::string_view identity) {
  // The marker must be present, since its position is used unchecked. It is seven characters long,
  // so "TAV_DOOR.IMG#frame:0" splits into "TAV_DOOR.IMG" and 0.
  const std::size_t at = identity.find("#frame:");
  return {std::string(identity.substr(0, at)), std::stoi(std::string(identity.substr(at + 7)))};
}

// The catalog's rows come from IMG, SET and DFA files.
bool IsCatalogFile(std::string_view file) {
  return EndsWithIgnoreCase(file, ".IMG") || EndsWithIgnoreCase(file, ".SET") ||
         EndsWithIgnoreCase(file, ".DFA");
}

// Gathers distinct (identity, mode) pairs, and beside them the same frames by file and mode, which
// is the form the recipe wants. Rows come in two ways: Found takes what a map info mentions and
// tolerates gaps, Named takes what the release insists on. An instance serves a single Run,
// because the collections are not cleared and a second call would register the uses again.
class MaterialPlanner {
 public:
  MaterialPlanner(const IVuldoSourceSession& session, VuldoReleaseRecipeExpansion& expansion)
      : session_(session), expansion_(expansion) {}

  std::vector<VuldoReleaseMaterialEntry> Run() {
    for (const VuldoSourceIndexEntry& entry : session_.Index().Entries())
      if (EndsWithIgnoreCase(entry.RelativePath, ".INF")) ReadInf(entry);
    Named("TAV_DOOR.IMG#frame:0", Catalog::Opaque);
    for (const VuldoPresentationTexturePairV01& pair : SourceCompleteWildernessDistantLandRequirements())
      Named(pair.TextureIdentity, pair.TransparencyMode);
    // The rain and snow forms of every row so far, in the row's mode.
    const std::vector<std::pair<std::string, std::string>> rows(pairs_.begin(), pairs_.end());
    // Walks the snapshot, not pairs_ itself: Named inserts into that set, and a loop over it could
    // reach the new rows and look for weather forms of weather forms.
    for (const auto& [identity, mode] : rows) {
      VuldoWeatherSurfaceCounterpartsV01::Counterparts counterparts;
      if (!VuldoWeatherSurfaceCounterpartsV01::TryResolveCounterparts(identity, counterparts)) continue;
      // A weather form is required even when its dry row came only from a map info, so its absence
      // goes to MissingFiles and not to Skipped.
      if (!counterparts.Rain.empty()) Named(counterparts.Rain, mode);
      if (!counterparts.Snow.empty()) Named(counterparts.Snow, mode);
    }
    // Has to follow the last Named call, because AddUse reads named_files_ to decide whether a
    // file's frames are optional.
    for (auto& [member, uses] : uses_)
      for (auto& [mode, frames] : uses) AddUse(member, mode, frames);
    std::vector<VuldoReleaseMaterialEntry> entries;
    // The order is that of the identity as text, not of the frame number: "#frame:10" comes before
    // "#frame:2".
    for (const auto& [identity, mode] : pairs_) {
      const auto [file, frame] = SplitIdentity(identity);
      entries.push_back({identity, mode, MaterialCatalogKey(file, frame, mode), file, frame});
    }
    return entries;
  }

 private:
  bool Exists(std::string_view file) const { return session_.TryOpen(file).has_value(); }

  void ReadInf(const VuldoSourceIndexEntry& entry) {
    const std::string name = ToUpper(entry.RelativePath);
    std::optional<InfMetadata> inf;
    try {
      inf = ReadCopyInf(session_, name);
    } catch (const Error& error) {
      // Only unreadable data costs the copy this one INF; an error of another kind still ends the
      // planning.
      if (error.Kind() != ErrorKind::InvalidData) throw;
      expansion_.Skipped.push_back(name + ": does not read: " + error.Message());
      return;
    }
    for (const TextureEntryMetadata& texture : inf->VoxelTextureEntries) {
      // A texture without a set index counts as frame 0. With index 3 it gives "#frame:3", once
      // opaque and once as a cut-out, so two rows.
      const std::string identity = Identity(texture.Filename, texture.SetIndex.value_or(0));
      Found(identity, Catalog::Opaque);
      Found(identity, Catalog::Cutout);
    }
    for (const FlatEntryMetadata& flat : inf->FlatEntries) Found(Identity(flat.Filename, 0), Catalog::Cutout);
  }

  void Found(const std::string& identity, std::string_view mode) {
    const std::string file = SplitIdentity(identity).first;
    // The map infos' flats also name the people, by their animations or, for the villain, by a name of no
    // file: the population draws those, and they are no texture of the catalog. Nothing is missing.
    if (!IsCatalogFile(file)) return;
    if (!Exists(file)) {
      // Several infos, and both modes of one texture, can lead to the same absent file; the set
      // keeps it to one line.
      if (skipped_.insert(file).second)
        expansion_.Skipped.push_back(file + ": named by a map info, not in the copy");
      return;
    }
    Add(identity, mode, false);
  }

  // Unlike Found, applies no check of the file's extension, and an absent file is recorded as
  // missing from the copy, not as skipped.
  void Named(const std::string& identity, std::string_view mode) {
    const std::string file = SplitIdentity(identity).first;
    if (!Exists(file)) {
      expansion_.MissingFiles.push_back(file);
      return;
    }
    Add(identity, mode, true);
  }

  // The set insertion decides whether a frame is new, so a frame enters uses_ once for its mode
  // however often it is mentioned.
  void Add(const std::string& identity, std::string_view mode, bool named) {
    if (!pairs_.emplace(identity, std::string(mode)).second) {
      // A repeated pair adds no frame but can still make its file a named one, as when a map info
      // found the texture before a fixed name asked for it.
      if (named) named_files_.insert(SplitIdentity(identity).first);
      return;
    }
    const auto [file, frame] = SplitIdentity(identity);
    uses_[file][std::string(mode)].push_back(frame);
    if (named) named_files_.insert(file);
  }

  void AddUse(const std::string& member, const std::string& mode, std::vector<std::int32_t> frames) {
    std::ranges::sort(frames);
    VuldoReleasePictureUse use;
    // Builds the real key for frame 0 and swaps that digit for the placeholder; "_FRAME_" is seven
    // characters, hence the offset. "T_TAV_DOOR_IMG_FRAME_0__OPAQUE.png" becomes
    // "T_TAV_DOOR_IMG_FRAME_{n}__OPAQUE.png". Starting from MaterialCatalogKey keeps the pattern
    // in step with the entries' keys, by which WriteMaterialCatalog looks the pictures up.
    use.KeyPattern = MaterialCatalogKey(member, 0, mode);
    use.KeyPattern.replace(use.KeyPattern.find("_FRAME_0") + 7, 1, "{n}");
    use.Frames = std::move(frames);
    use.Transparent = mode == Catalog::Cutout;
    use.EncodePng = true;
    use.Family = "ATLAS";
    // A named file must hold its frames; frames that only a map info names may be missing.
    use.Optional = !named_files_.contains(member);
    AddPictureUse(expansion_, session_, member, std::move(use), named_files_.contains(member));
  }

  const IVuldoSourceSession& session_;
  VuldoReleaseRecipeExpansion& expansion_;
  // (identity, mode), in ordinal order, which is the catalog's.
  std::set<std::pair<std::string, std::string>> pairs_;
  // File to mode to frames.
  std::map<std::string, std::map<std::string, std::vector<std::int32_t>>> uses_;
  // Files with at least one row that came through Named. The mark belongs to the file, not the
  // frame: it makes the file's uses in both modes non-optional.
  std::set<std::string> named_files_;
  std::set<std::string> skipped_;
};

}  // namespace

InfMetadata ReadCopyInf(const IVuldoSourceSession& session, std::string_view name) {
  const VuldoSourceSlice slice = session.Open(name);
  const VuldoFileBlob blob = VuldoFileBlob::CopyOf(slice);
  // The slice tells where the bytes were actually found, and that, not the name, selects the key:
  // a loose INF is parsed with a default-constructed one.
  return InfParser::Parse(name, blob, slice.Source == "loose" ? VuldoInfKey{} : session.InfKey());
}

const std::string& VuldoReleaseFileDigests::Sha256(std::string_view file) {
  // Upper-casing makes differently cased spellings share one entry. The returned reference stays
  // valid through later calls because std::map does not move its nodes. The lookup and insertion
  // take no lock, so an instance must not be used from several threads at once.
  const std::string upper = ToUpper(file);
  auto found = digests_.find(upper);
  if (found == digests_.end())
    found = digests_.emplace(upper, Sha256HexLower(session_.Open(upper).Memory)).first;
  return found->second;
}

std::string MaterialCatalogKey(std::string_view file, std::int32_t frame, std::string_view mode) {
  // Splits at the last dot, and the file must have one: without it the whole name would stand both
  // as stem and as extension. A mode other than the cut-out one gets the opaque ending.
  const std::size_t dot = file.rfind('.');
  std::string key(Catalog::AtlasPrefix);
  key.append("T_").append(file.substr(0, dot)).append("_").append(file.substr(dot + 1));
  key.append("_FRAME_").append(std::to_string(frame));
  key.append(mode == Catalog::Cutout ? "__CUTOUT_INDEX_0.png" : "__OPAQUE.png");
  return key;
}

std::vector<VuldoReleaseMaterialEntry> PlanMaterialCatalog(const IVuldoSourceSession& session,
                                                           VuldoReleaseRecipeExpansion& expansion) {
  return MaterialPlanner(session, expansion).Run();
}

VuldoReleaseMaterialCatalog WriteMaterialCatalog(const std::vector<VuldoReleaseMaterialEntry>& entries,
                                                 const VuldoReleaseMeasurements& measurements,
                                                 VuldoReleaseFileDigests& digests) {
  VuldoReleaseMaterialCatalog catalog;
  std::set<std::string> members;
  for (const VuldoReleaseMaterialEntry& entry : entries) {
    const VuldoReleaseMeasuredPicture* picture = measurements.Find(entry.AssetKey);
    // An unmeasured frame simply gives no row, but a measured one without a PNG digest is an
    // error, since its row could not be filled.
    if (picture == nullptr) continue;
    RequireData(!picture->PngSha256.empty(), "RELEASE_MATERIAL_PNG_MISSING:{}", entry.AssetKey);
    // The 64 hex digits give two ids of 32, so both depend on the key alone and stay the same when
    // the picture's pixels change.
    const std::string ids = Sha256HexLower(entry.AssetKey);
    VuldoPresentationMaterialRowV01 row{
        entry.AssetKey,     entry.TextureIdentity,  entry.SourceMember, digests.Sha256(entry.SourceMember),
        picture->PngSha256, entry.TransparencyMode, ids.substr(0, 32),  ids.substr(32)};
    Catalog::CheckRow(row);
    members.insert(entry.SourceMember);
    catalog.Rows.push_back(std::move(row));
  }
  // Counts the files of rows actually written; a file whose planned frames were all left out does
  // not count.
  catalog.SourceMembers = static_cast<std::int32_t>(members.size());
  catalog.Text = Catalog::Write(catalog.Rows);
  return catalog;
}

void PlanSupplementalRoutes(const IVuldoSourceSession& session, VuldoReleaseRecipeExpansion& expansion) {
  namespace Routes = VuldoSupplementalMaterialRoutesV01;
  // Gathers the routes by file, so each file is opened and registered once with all its frames,
  // and an absent one is listed once.
  std::map<std::string, std::vector<const Routes::FixedRoute*>> files;
  for (const Routes::FixedRoute& route : Routes::Table) files[std::string(route.File)].push_back(&route);
  for (const auto& [file, routes] : files) {
    if (!session.TryOpen(file)) {
      expansion.MissingFiles.push_back(file);
      continue;
    }
    VuldoReleasePictureUse use;
    use.KeyPattern = Routes::AssetKey(*routes.front());
    // The first route's key stands for all routes of the file, so their keys may differ only in
    // the three frame digits. The marker is eight characters long: "__frame_007" becomes
    // "__frame_{NNN}".
    use.KeyPattern.replace(use.KeyPattern.rfind("__frame_") + 8, 3, "{NNN}");
    for (const Routes::FixedRoute* route : routes) use.Frames.push_back(route->Frame);
    use.EncodePng = true;
    use.Family = "PRESENTATION";
    AddPictureUse(expansion, session, file, std::move(use), true);
  }
}

std::vector<ReleaseProfileSupplementalRoute> SupplementalRouteDigests(
    const VuldoReleaseMeasurements& measurements, VuldoReleaseFileDigests& digests) {
  namespace Routes = VuldoSupplementalMaterialRoutesV01;
  std::vector<ReleaseProfileSupplementalRoute> routes;
  for (const Routes::FixedRoute& route : Routes::Table) {
    const std::string key = Routes::AssetKey(route);
    const VuldoReleaseMeasuredPicture* picture = measurements.Find(key);
    // No route may be left out here, unlike the rows of the material catalog: the result must
    // match the table one to one.
    RequireData(picture != nullptr && !picture->PngSha256.empty(), "RELEASE_SUPPLEMENTAL_ROUTE_UNMEASURED:{}",
                key);
    routes.push_back({Routes::Identity(route), digests.Sha256(route.File), picture->PngSha256});
  }
  return routes;
}

namespace {

namespace Graph = VuldoInProcessPopulationGraphCompilerV01;
namespace Frames = VuldoPopulationFrameCatalogV01;

using VuldoExactVisualContentProviderV01::PopulationTextureRoot;

// Thirty names in all. The letter stands before the number in the first group and after it in the
// second, as in "FMGEND03.CFA" and "MLGEN03D.CFA".
std::vector<std::string> CitizenFiles() {
  std::vector<std::string> files;
  for (std::string_view family : {"FMGEN", "FMGEND", "FMGENW"})
    for (int i = 1; i <= 5; ++i) files.push_back(std::string(family) + FormatDigits(i, 2) + ".CFA");
  for (std::string_view body : {"D", "T", "W"})
    for (int i = 1; i <= 5; ++i) files.push_back("MLGEN" + FormatDigits(i, 2) + std::string(body) + ".CFA");
  return files;
}

std::string Upper(std::string_view text) { return ToUpper(text); }

std::vector<VuldoReleasePopulationSource> PopulationSources(std::span<const std::uint8_t> module) {
  std::vector<VuldoReleasePopulationSource> sources;
  auto add = [&](char kind, std::string owner, std::vector<std::string> files) {
    // Must come before the push, which moves the owner away.
    std::string folder = Frames::OwnerFolder(kind, owner);
    sources.push_back({kind, std::move(owner), std::move(folder), std::move(files)});
  };
  const std::vector<std::string> animations = Graph::CreatureAnimationResources(module);
  // Names and specs are matched by position, so the executable's list must follow the order of
  // CreatureSpecs and be at least as long.
  for (std::size_t i = 0; i < Graph::CreatureSpecs.size(); ++i) {
    const std::string resource = Upper(animations[i]);
    const std::string owner = Graph::AnimationFamilyId(Graph::CreatureSpecs[i]);
    if (EndsWithIgnoreCase(resource, ".IMG")) {
      // A creature drawn as one flat lies with the fixed pictures.
      sources.push_back(
          {'A', owner, "Npcs/Fixed/" + std::string(resource.substr(0, resource.size() - 4)), {resource}});
      continue;
    }
    // A name without the direction mark is one file; a copy without it is then told so by name.
    std::vector<std::string> files;
    if (!Contains(resource, "@")) files.push_back(resource);
    // Replaces "@" with 1 to 6, giving six files in direction order; WriteFrameCatalog numbers the
    // frames in that order. Without the mark the loop does not run, and the single file added
    // above stands alone.
    for (char direction = '1'; direction <= '6' && Contains(resource, "@"); ++direction)
      files.push_back(ReplaceAll(resource, "@", std::string(1, direction)));
    add('A', owner, std::move(files));
  }
  for (const std::string& file : Graph::HumanoidComponentFiles()) add('H', file, {file});
  for (std::string_view file : Graph::FixedNpcSources) add('F', std::string(file), {std::string(file)});
  for (const std::string& file : CitizenFiles()) add('C', file, {file});
  for (int i = 1; i <= 6; ++i) {
    const std::string file = "GUARD" + FormatDigits(i, 2) + ".CFA";
    add('G', file, {file});
  }
  for (std::string_view stem : {"EQUIPMEN", "KEY", "TREASRE2"})
    add('I', "VULDO-ITEM-VISUAL-" + std::string(stem) + "-V01", {std::string(stem) + ".IMG"});
  // Asked for by name by the population's pictures, without catalog rows.
  for (std::string_view stem : {"KING", "QUEEN"})
    sources.push_back(
        {0, std::string(stem) + ".IMG", "Npcs/Fixed/" + std::string(stem), {std::string(stem) + ".IMG"}});
  for (std::string_view stem : {"TREASRE1", "TREASRE3", "CHESTC", "CHESTO", "DEADBODY"})
    sources.push_back(
        {0, std::string(stem) + ".IMG", "Items/" + std::string(stem), {std::string(stem) + ".IMG"}});
  return sources;
}

// Used for both planning and writing: WriteFrameCatalog finds a source's pictures by this id, so
// the two calls must agree.
std::string PopulationGroup(std::string_view folder) {
  return VuldoExactVisualContentProviderV01::PopulationFolderGroupId(std::string(PopulationTextureRoot) +
                                                                     std::string(folder));
}

}  // namespace

void PlanPopulation(const IVuldoSourceSession& session, std::span<const std::uint8_t> module,
                    VuldoReleaseRecipeExpansion& expansion) {
  for (VuldoReleasePopulationSource& source : PopulationSources(module)) {
    // One absent file keeps the whole source out of Population, and so out of the frame catalog,
    // but the loop goes on so that its other absent files are listed too.
    bool complete = true;
    for (const std::string& file : source.Files) {
      if (!session.TryOpen(file)) {
        expansion.MissingFiles.push_back(file);
        complete = false;
        continue;
      }
      const std::string stem = file.substr(0, file.rfind('.'));
      VuldoReleasePictureUse use;
      use.KeyPattern = std::string(PopulationTextureRoot) + source.Folder + "/" + stem + TextureIdPart(file) +
                       "{frame}.png";
      use.Transparent = true;
      use.EncodePng = true;
      use.Group = PopulationGroup(source.Folder);
      use.Family = "PLAYABLE_RUNTIME";
      AddPictureUse(expansion, session, file, std::move(use), true);
    }
    if (complete) expansion.Population.push_back(std::move(source));
  }
}

std::vector<VuldoPopulationFrameRowV01> WriteFrameCatalog(
    const std::vector<VuldoReleasePopulationSource>& sources, const VuldoReleaseMeasurements& measurements) {
  // The measured frames of each (file, group), in frame order.
  std::map<std::pair<std::string, std::string>, std::vector<const VuldoReleaseMeasuredPicture*>> frames;
  // Nothing is sorted here: the frame order within a file is the order in which the measurements
  // list its pictures.
  for (const VuldoReleaseMeasuredPicture& picture : measurements.Pictures)
    if (picture.Group.starts_with(VuldoDirectContentRequestV01::PopulationGroupPrefix))
      frames[{picture.Member, picture.Group}].push_back(&picture);
  std::vector<VuldoPopulationFrameRowV01> rows;
  for (const VuldoReleasePopulationSource& source : sources) {
    if (source.Kind == 0) continue;
    // Starts anew for each source and not for each file: files of four and three frames get the
    // indexes 0 to 3 and 4 to 6. Changing the order of a source's files would renumber its frames.
    std::int32_t index = 0;
    for (const std::string& file : source.Files) {
      // A file without measured pictures gives an empty list here, and so no rows and no error.
      for (const VuldoReleaseMeasuredPicture* picture : frames[{file, PopulationGroup(source.Folder)}]) {
        RequireData(picture->Png.has_value(), "RELEASE_POPULATION_PNG_MISSING:{}", picture->Key);
        rows.push_back({source.Kind, source.Owner, index++, "Assets/" + picture->Key,
                        Sha256HexLower(picture->Key).substr(0, 32), picture->Key, picture->PngSha256,
                        picture->PngSha256, picture->Width, picture->Height});
      }
    }
  }
  return rows;
}

}  // namespace vuldo
