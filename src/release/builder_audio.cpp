// The audio's step: the lazy audio metadata of the copy's sounds and music, and their routes for the main
// index.
#include "audio/content/provider_records.h"
#include "audio/registry/metadata_builder.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "release/builder.h"
#include "release/builder_steps.h"
#include "source/archive/source_session.h"

namespace vuldo::VuldoReleaseBuilderSteps {
namespace {

// The route kind of every audio product: the audio provider makes it in the process.
constexpr std::string_view AudioRouteKind = "IN_PROCESS_AUDIO_PROVIDER";

// Accepts "a.voc" but not "MUSIC/A.XMI": either kind of slash puts a file below the top level,
// while the extension's case is ignored.
bool IsTopLevelAudio(std::string_view path) {
  return !Contains(path, "/") && !Contains(path, "\\") &&
         (EndsWithIgnoreCase(path, ".VOC") || EndsWithIgnoreCase(path, ".XMI"));
}

}  // namespace

// Gathers the sounds and music in index order, builds their metadata in one go, then records one
// asset per route, the figures in the profile and the metadata file.
void BuildAudio(VuldoReleaseDraft& draft, const VuldoReleaseStepContext&) {
  const VuldoSourceSession& session = *draft.Session;
  IgnoreCaseSet seen;
  std::vector<VuldoSourceSlice> slices;
  std::vector<VuldoAudioSourceFile> files;
  for (const VuldoSourceIndexEntry& entry : session.Index().Entries()) {
    // Names that differ only in case count as one file, and the first entry wins. Other files
    // never reach the set, because the path test comes first.
    if (!IsTopLevelAudio(entry.RelativePath) || !seen.insert(entry.RelativePath).second) continue;
    slices.push_back(session.Open(entry.RelativePath));
    files.push_back(
        {entry.RelativePath, VuldoReleaseBuilderV01::SourceMember(session, entry.RelativePath), {}});
  }
  // Done once the list of slices has stopped growing. The slices stay in scope until the builder
  // has read the bytes.
  for (std::size_t i = 0; i < files.size(); ++i) files[i].Bytes = slices[i].Memory;

  const std::optional<json::Value> music = draft.Description ? draft.Description->Music : std::nullopt;
  const std::optional<VuldoAudioMetadataBuild> build =
      VuldoOriginalAudioMetadataBuilderV01::Build(files, music, session.GlobalQdaSha256());
  // With no metadata to ship, the draft gets no audio routes, figures or file.
  if (!build) return;
  for (const VuldoAudioRouteDraft& route : build->Routes) {
    VuldoReleaseAsset asset;
    asset.Key = route.Key;
    asset.Family = VuldoRuntimeAudioContentProviderV01::AudioRouteFamily;
    asset.RouteKind = AudioRouteKind;
    asset.SourceMembers = route.SourceMembers;
    asset.DecoderId = route.Decoder;
    asset.NormalizedHash = route.NormalizedHash;
    draft.Assets.push_back(std::move(asset));
  }
  draft.Profile.Audio.AssetCount = build->AssetCount;
  // The digest covers exactly the text that is stored below, so the two must change together.
  draft.Profile.Audio.LazyMetadataSha256 = Sha256HexLower(build->MetadataJson);
  draft.AddFile(
      "Runtime/hydrator-runtime/" + std::string(VuldoRuntimeAudioContentProviderV01::MetadataRelativePath),
      VuldoBytes(build->MetadataJson.begin(), build->MetadataJson.end()));
}

}  // namespace vuldo::VuldoReleaseBuilderSteps
