// The last steps before the profile: the validation manifest of the signed films, and the two indexes.
#include <algorithm>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/writer.h"
#include "content/ondemand/direct_request.h"
#include "maps/dungeons/level_transition_registry.h"
#include "maps/dungeons/story_binder.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/interior_compiler.h"
#include "maps/settlements/location_catalog.h"
#include "release/builder.h"
#include "release/builder_steps.h"
#include "release/index.h"
#include "release/measure.h"
#include "release/recipe.h"
#include "source/archive/source_session.h"
#include "source/world/city_data_decoder.h"

namespace vuldo::VuldoReleaseBuilderSteps {
namespace {

namespace builder = VuldoReleaseBuilderV01;

// Holds references to the profile's optionals, not copies, so it must not outlive the profile. It
// is used for a local table in WriteValidationManifest.
struct SignedFilm {
  std::string_view Member;
  const std::optional<std::string>& Sha256;
  const std::optional<std::int64_t>& Length;
};

void StringMember(json::Writer& writer, std::string_view name, std::string_view value) {
  writer.Name(name);
  writer.String(value);
}

VuldoBytes Bytes(const std::string& text) { return VuldoBytes(text.begin(), text.end()); }

// The assets of the raw files and exact imports, with their bytes announced.
void AddRawAssets(const VuldoReleaseDraft& draft, std::vector<VuldoReleaseAsset>& assets,
                  std::vector<VuldoReleaseGroup>& groups) {
  // Opens each raw file again to describe its current bytes. Open is used rather than TryOpen
  // because the expansion has already named the file as part of the release.
  for (const VuldoReleaseRawFile& raw : draft.Expansion->RawFiles) {
    const VuldoSourceSlice slice = draft.Session->Open(raw.Member);
    const std::string sha256 = Sha256HexLower(slice.Memory);
    VuldoReleaseAsset asset;
    asset.Key = raw.Key;
    asset.Family = raw.Family;
    // The route kind and the decoder below are chosen by the same flag and must stay in step: an
    // exact import gets the typed route with the exact import decoder, other files the visual
    // route with the visual provider.
    asset.RouteKind = raw.ExactImport ? ReleaseTypedRouteKind : VuldoDirectContentRequestV01::VisualRouteKind;
    asset.SourceMembers = raw.SourceMembers;
    asset.DecoderId = raw.ExactImport ? VuldoDirectContentRequestV01::ExactImportDecoder
                                      : VuldoDirectContentRequestV01::VisualProviderId;
    // The raw bytes are the artifact itself, so one digest serves both as normalized hash and as
    // artifact hash.
    asset.NormalizedHash = sha256;
    asset.Artifact = VuldoReleaseArtifact{static_cast<std::int64_t>(slice.Memory.size()), sha256, {}};
    assets.push_back(std::move(asset));
    // A file without a group is still an asset; it just joins no group.
    if (raw.Group.empty()) continue;
    auto group = std::ranges::find(groups, raw.Group, &VuldoReleaseGroup::GroupId);
    // The list may already hold this group from the draft or the pictures, in which case the key
    // is appended to it. insert returns a valid iterator even when the vector reallocates, so the
    // next line can use it directly.
    if (group == groups.end()) group = groups.insert(groups.end(), {raw.Group, {}});
    group->AssetKeys.push_back(raw.Key);
  }
}

}  // namespace

// Writes a JSON manifest of SCROLL.CIF and the three films, using digests that MeasureFiles stored
// in the profile. The films are not opened again here; SCROLL.CIF is, to check its length.
void WriteValidationManifest(VuldoReleaseDraft& draft, const VuldoReleaseStepContext&) {
  const ReleaseProfileCinematics& films = draft.Profile.Cinematics;
  const SignedFilm signed_films[] = {
      {"VULDO/INTRO.FLC", films.IntroFlcSha256, films.IntroFlcLength},
      {"VULDO/SCROLL.FLC", films.ScrollFlcSha256, films.ScrollFlcLength},
      {"VULDO/VISION.FLC", films.VisionFlcSha256, films.VisionFlcLength},
  };
  const QdaArchive* archive = draft.Session->Provider().GlobalQda();
  const std::optional<VuldoSourceSlice> scroll = archive ? archive->TryOpen("SCROLL.CIF") : std::nullopt;
  // Both halves are needed: the slice is read for its length just below, and the digest is
  // dereferenced when the record is written.
  RequireData(scroll.has_value() && films.ScrollCifSha256.has_value(),
              "RELEASE_FILES_MISSING:GLOBAL.QDA#SCROLL.CIF");
  // The manifest states the constant as record_length, so a record of another size has to be
  // refused before that number is written.
  RequireData(scroll->Memory.size() == builder::ScrollRecordLength, "RELEASE_SCROLL_RECORD_LENGTH_INVALID:{}",
              scroll->Memory.size());

  std::string text;
  json::StringSink sink(text);
  // Members are written by hand in alphabetical order at each level, for example bytes,
  // decoder_id, relative_path, sha256. The text is hashed into the profile, so a change of order
  // or escaping changes the digest and possibly the length.
  json::Writer writer(sink, json::WriteOptions{.Escaping = json::Escape::Minimal});
  writer.BeginObject();
  writer.Name("global_qda");
  writer.BeginObject();
  writer.Name("records");
  writer.BeginArray();
  writer.BeginObject();
  writer.Name("record_length");
  writer.Int(builder::ScrollRecordLength);
  StringMember(writer, "record_name", "SCROLL.CIF");
  StringMember(writer, "sha256", *films.ScrollCifSha256);
  writer.EndObject();
  writer.EndArray();
  writer.EndObject();
  StringMember(writer, "schema_id", builder::SourceValidationManifestSchema);
  writer.Name("selected_source_files");
  writer.BeginArray();
  for (const SignedFilm& film : signed_films) {
    // substr(6) removes the six characters of "VULDO/", so "VULDO/INTRO.FLC" is reported as
    // INTRO.FLC, the name that MeasureFiles uses.
    RequireData(film.Sha256.has_value() && film.Length.has_value(), "RELEASE_FILES_MISSING:{}",
                film.Member.substr(6));
    writer.BeginObject();
    writer.Name("bytes");
    writer.Int(*film.Length);
    StringMember(writer, "decoder_id", builder::CinematicDecoderId);
    StringMember(writer, "relative_path", film.Member);
    StringMember(writer, "sha256", *film.Sha256);
    writer.EndObject();
  }
  writer.EndArray();
  writer.EndObject();
  writer.Finish();

  // Taken after Finish, when the writer has completed the text; the same string is then added as
  // the file.
  draft.Profile.Content.SourceValidationManifestSha256 = Sha256HexLower(text);
  draft.Profile.Content.SourceValidationManifestLength = static_cast<std::int64_t>(text.size());
  draft.AddFile(builder::SourceValidationManifestPath(), Bytes(text));
}

// Joins the draft's own assets with those of the pictures and raw files, writes the main and the
// visual index from them, and records both digests and lengths. Assets added to the draft after
// this step would not appear in the indexes.
void WriteIndexes(VuldoReleaseDraft& draft, const VuldoReleaseStepContext&) {
  // Copies, so the additions below do not change the draft's own lists.
  std::vector<VuldoReleaseAsset> assets = draft.Assets;
  std::vector<VuldoReleaseGroup> groups = draft.Groups;
  // Pictures go in before raw files, which decides the order of the lists given to the index
  // writer and lets raw files join groups the pictures created.
  if (draft.Measurements) AddPictureAssets(*draft.Measurements, assets, groups);
  if (draft.Expansion) AddRawAssets(draft, assets, groups);
  VuldoReleaseIndexes indexes = VuldoReleaseIndexWriterV01::Write(assets, groups);
  ReleaseProfileContent& content = draft.Profile.Content;
  content.RoutingIndexSha256 = indexes.MainSha256;
  // The sizes must be read before the index bytes are moved into the draft below; a moved-from
  // buffer no longer has a size to rely on.
  content.RoutingIndexLength = static_cast<std::int64_t>(indexes.Main.size());
  content.VisualRoutingIndexSha256 = indexes.VisualSha256;
  content.VisualRoutingIndexLength = static_cast<std::int64_t>(indexes.Visual.size());
  draft.AddFile(VuldoReleaseIndexWriterV01::MainIndexPath(), std::move(indexes.Main));
  draft.AddFile(VuldoReleaseIndexWriterV01::VisualIndexPath(), std::move(indexes.Visual));
}

// Optional step, run only with the WholeWorld option; otherwise the profile's world totals stay as
// they are. It passes the profile to the map compilers, so the measurements they read from it must
// already be in place.
void MeasureWholeWorld(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context) {
  if (!draft.Options.WholeWorld) return;
  // The settlements' totals come from their unchecked whole-world build, the story dungeons' from the
  // unchecked build of their stair registry. A copy without story bindings gets no story totals.
  context.Report("whole world", 0, 1);
  const VuldoSourceSession& session = *draft.Session;
  const std::filesystem::path root(session.RootPath());
  const VuldoFileBlob city_data = VuldoSourceSessionMapReadV01::OpenBlob(session, "CITYDATA.65");
  // The decoder receives the digest of the very bytes it decodes, computed here instead of being
  // taken from the profile.
  const VuldoWorldLocationRegistryV02 registry =
      VuldoCityData65DecoderV01::Decode(city_data.View(), Sha256HexLower(city_data.View()));
  const VuldoWorldMapSourceCatalogV01 sources = VuldoWorldMapSourceCatalogBuilderV01::Build(session);
  const VuldoSettlementLocationCatalogV01 settlements =
      VuldoSettlementLocationCompilerV01::BuildCatalog(root, registry, sources, draft.Profile);
  const ReleaseProfileWorld totals = VuldoSettlementInteriorInstanceCompilerV01::MeasureWorldTotals(
      VuldoSettlementInteriorInstanceCompilerV01::BuildCatalogUnchecked(root, settlements, sources,
                                                                        draft.Profile));
  ReleaseProfileWorld& world = draft.Profile.World;
  // Copied field by field because the totals come from two separate builds. Assigning a whole
  // ReleaseProfileWorld would overwrite the fields that belong to the other one.
  world.MenuSurfaces = totals.MenuSurfaces;
  world.Entrances = totals.Entrances;
  world.GateSurfaces = totals.GateSurfaces;
  world.Interiors = totals.Interiors;
  world.OrdinaryInteriors = totals.OrdinaryInteriors;
  world.TemplatesInUse = totals.TemplatesInUse;
  // Tests presence first and then emptiness, since a description may supply an empty list; in both
  // cases the story fields stay untouched.
  if (draft.Profile.Story.StoryDungeons && !draft.Profile.Story.StoryDungeons->empty()) {
    const auto bindings =
        VuldoWorldDungeonLocationCompilerV01::BuildFixedStoryBindingRegistry(root, sources, draft.Profile);
    const ReleaseProfileWorld story = VuldoFixedMapLevelTransitionCompilerV01::MeasureStoryTotals(
        VuldoFixedMapLevelTransitionCompilerV01::BuildRuntimeRegistryUnchecked(
            root, sources, bindings, draft.Profile.Executable.UnpackedSha256.value_or("")));
    world.StoryMapLevels = story.StoryMapLevels;
    world.StoryMapMarkers = story.StoryMapMarkers;
    world.StoryMapValidStairs = story.StoryMapValidStairs;
    world.StoryMapBoundaryStairs = story.StoryMapBoundaryStairs;
    world.StoryMapPairedStairs = story.StoryMapPairedStairs;
    world.StoryMapOneWayStairs = story.StoryMapOneWayStairs;
    world.StoryMapOneWayStairMap = story.StoryMapOneWayStairMap;
  }
  // The step reports just its start and its end, 0 of 1 and 1 of 1, so progress does not move
  // during the builds.
  context.Report("whole world", 1, 1);
}

}  // namespace vuldo::VuldoReleaseBuilderSteps
