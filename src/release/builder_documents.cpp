// The documents step: every compiler's pure build over the copy's files, with what it measured.
#include <algorithm>
#include <functional>
#include <set>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/json/value.h"
#include "base/text/case.h"
#include "compilers/dialogue/citizen_dialogue_compiler.h"
#include "compilers/game_start/game_start_compiler.h"
#include "compilers/items/item_definition_registry.h"
#include "compilers/loot/loot_graph_compiler.h"
#include "compilers/population/frame_catalog.h"
#include "compilers/population/population_graph.h"
#include "compilers/presentation/presentation_manifest_compiler.h"
#include "compilers/presentation/static_metadata.h"
#include "compilers/router/content_router.h"
#include "compilers/rpg/global_rpg_compiler.h"
#include "release/builder.h"
#include "release/builder_steps.h"
#include "release/index.h"

namespace vuldo::VuldoReleaseBuilderSteps {
namespace {

using Router = VuldoInProcessRegistryContentProviderV01;

// The nearest family of a document, by its key.
struct FamilyPrefix {
  // Compared without regard to case.
  std::string_view Prefix;
  std::string_view Family;
};
constexpr FamilyPrefix kDocumentFamilies[] = {
    {"StreamingAssets/VuldoGameStartV01/", "GAME_START"},
    {"GameStart/", "GAME_START"},
    {"StreamingAssets/VuldoGlobalRpgV01/", "GLOBAL_RPG"},
    {"ItemRuntime/", "GLOBAL_RPG"},
    {"Vuldo/ClassicOriginal/Population/", "PLAYABLE_RUNTIME"},
    {"Vuldo/ClassicOriginal/PlayableRuntime/", "PLAYABLE_RUNTIME"},
    {"Vuldo/ClassicOriginal/Presentation/", "PRESENTATION"},
};

// The first matching row decides, so "ItemRuntime/X" belongs to "GLOBAL_RPG". A key that fits no
// row is an error and gets no default family, so a compiler with a new key prefix needs a row in
// the table.
std::string DocumentFamily(std::string_view key) {
  for (const FamilyPrefix& row : kDocumentFamilies)
    if (StartsWithIgnoreCase(key, row.Prefix)) return std::string(row.Family);
  Throw(ErrorKind::InvalidOperation, "RELEASE_DOCUMENT_FAMILY_UNKNOWN:" + std::string(key));
}

// The group of a document, or none: the game-start registries go with the interface's authority files, the
// static presentation documents with the presentation runtime. Population documents are never in a group.
std::string_view DocumentGroup(std::string_view key) {
  // The results are views of string literals, so they stay valid for any caller. An empty one
  // tells BuildDocuments to leave the document ungrouped.
  if (StartsWithIgnoreCase(key, VuldoInProcessGameStartCompilerV01::Prefix) ||
      EqualsIgnoreCase(key, Router::WorldLocationKey))
    return "GAME_START/AUTHORITY";
  if (VuldoInProcessPresentationStaticMetadataV01::SupportsAsset(key) ||
      key == VuldoInProcessPresentationManifestCompilerV01::CompatibleAssetKey)
    return "PRESENTATION/STATIC_RUNTIME";
  return {};
}

// Groups appear in the order of their first document, and keys within a group in the order they
// are added. Inserting can move the vector's storage, so the iterator is taken anew from the
// insert.
void AddToGroup(std::vector<VuldoReleaseGroup>& groups, std::string_view id, const std::string& key) {
  auto group = std::ranges::find(groups, id, &VuldoReleaseGroup::GroupId);
  if (group == groups.end()) group = groups.insert(groups.end(), {std::string(id), {}});
  group->AssetKeys.push_back(key);
}

// Collects the union of the files that all keys name, once for all builds. The figures copied from
// the profile here are those from before the first build; what the builds measure later reaches
// them only through the profile argument.
VuldoCompilerInputs Inputs(const VuldoReleaseDraft& draft, const std::vector<VuldoCompilerKey>& keys) {
  VuldoCompilerInputs inputs;
  inputs.Module = draft.UnpackedExecutable;
  inputs.PackageJson = draft.StartingDungeonPackageJson;
  inputs.Stage8CatalogSha256 = draft.Profile.Compilers.Stage8CatalogSha256;
  inputs.PilotPackages = draft.Profile.Compilers.PilotPackages;
  for (const VuldoCompilerKey& key : keys) {
    for (const std::string& name : key.ClassicFiles) {
      // Several keys may name the same file; it is read and hashed only the first time.
      if (inputs.Files.contains(name)) continue;
      const std::optional<VuldoFileBlob> blob = draft.Session->Provider().TryReadAllBytes(name);
      // A file that cannot be read is left out of both maps without an error here, so a build sees
      // it as absent.
      if (!blob) continue;
      inputs.FileSha256.emplace(name, Sha256HexLower(*blob->Bytes));
      inputs.Files.emplace(name, blob->Bytes);
    }
  }
  return inputs;
}

// Sets every figure that a build measured in the profile's compiler section. The lists are the release's own
// rows, never a build's figures.
void MergeFigures(ReleaseProfileCompilers& compilers, const ReleaseProfileCompilers& figures) {
  // Goes through the JSON form so that fields can be merged by name without listing them. With A=1
  // held and a build that measured only B=2, the result has both, since an unset A is null and is
  // skipped.
  json::Value merged = json::Parse(json::Write(compilers, json::StoredRecord));
  const json::Value measured = json::Parse(json::Write(figures, json::StoredRecord));
  for (const json::Member& member : measured.Members())
    if (!member.Value.IsNull() && !member.Value.IsArray()) merged.Set(member.Name, member.Value);
  compilers = json::FromTree<ReleaseProfileCompilers>(merged);
}

// One compiler's build, and the catalog of the pack that it reads, if any.
struct DocumentBuild {
  // Every build gets the same inputs, but the profile already holds the figures of the builds that
  // ran before it.
  std::function<VuldoCompilerOutput(const VuldoCompilerInputs&, const ReleaseProfile&)> Run;
  // Pack path of the catalog; empty for a build that reads none.
  std::string_view Catalog;
};

// The builds in the order of their documents; each is given the inputs of every key, and its own catalog.
std::vector<DocumentBuild> Builds() {
  return {
      {[](const VuldoCompilerInputs& inputs, const ReleaseProfile&) {
        return Router::BuildWorldLocations(inputs);
      }},
      {[](const VuldoCompilerInputs& inputs, const ReleaseProfile&) {
        return VuldoInProcessGameStartCompilerV01::Build(inputs);
      }},
      {[](const VuldoCompilerInputs& inputs, const ReleaseProfile& profile) {
        // The executable's module and the digest of its unpacked form are both needed, and both
        // are dereferenced just below.
        RequireData(inputs.Module != nullptr && profile.Executable.UnpackedSha256.has_value(),
                    "RELEASE_DOCUMENT_INPUT_MISSING:KVD.EXE");
        VuldoCompilerOutput output;
        const VuldoBytes bytes = VuldoItemDefinitionRegistryV01::BuildItemDefinitionRegistry(
            *inputs.Module, *profile.Executable.UnpackedSha256);
        // One registry is published under two keys with identical bytes, so each key can be found
        // and routed as a document of its own.
        output.Add(std::string(VuldoItemDefinitionRegistryV01::ItemDefinitionKey), bytes);
        output.Add(std::string(VuldoItemDefinitionRegistryV01::PopulationItemDefinitionKey), bytes);
        return output;
      }},
      {[](const VuldoCompilerInputs& inputs, const ReleaseProfile&) {
        return VuldoInProcessCitizenDialogueCompilerV01::Build(inputs);
      }},
      {[](const VuldoCompilerInputs& inputs, const ReleaseProfile&) {
        return VuldoInProcessGlobalRpgCompilerV01::Build(inputs);
      }},
      {[](const VuldoCompilerInputs& inputs, const ReleaseProfile&) {
        return VuldoInProcessLootGraphCompilerV01::Build(inputs);
      }},
      {[](const VuldoCompilerInputs&, const ReleaseProfile&) {
        return VuldoInProcessPresentationStaticMetadataV01::Build();
      }},
      {[](const VuldoCompilerInputs& inputs, const ReleaseProfile&) {
         return VuldoInProcessPresentationManifestCompilerV01::Build(inputs);
       },
       VuldoPresentationMaterialCatalogV01::RelativePath},
      {[](const VuldoCompilerInputs& inputs, const ReleaseProfile&) {
         return VuldoInProcessPopulationGraphCompilerV01::Build(inputs);
       },
       VuldoPopulationFrameCatalogV01::RelativePath},
  };
}

// The presentation manifest's route names every classic file of the material catalog once, and announces the
// digest of the manifest's compact form beside its own.
void DescribeManifestRoute(const VuldoReleaseDraft& draft, VuldoReleaseAsset& asset) {
  namespace manifest = VuldoInProcessPresentationManifestCompilerV01;
  // Needs the catalog file in the draft, the manifest build's compact digest in the profile, and
  // an asset whose artifact is already set, since the last line writes through it.
  const VuldoBytes& catalog = draft.File(VuldoPresentationMaterialCatalogV01::RelativePath);
  const auto rows = manifest::ReadCatalogRows(
      std::string_view(reinterpret_cast<const char*>(catalog.data()), catalog.size()));
  // These names are added after any that the key's own classic files have put there.
  for (const std::string& name : manifest::SourceMembers(rows))
    asset.SourceMembers.push_back(VuldoReleaseBuilderV01::SourceMember(*draft.Session, name));
  RequireOperation(draft.Profile.Compilers.CompactManifestSha256.has_value(), "RELEASE_DOCUMENT_NOT_BUILT:{}",
                   asset.Key);
  asset.Artifact->NormalizedHashes = {*draft.Profile.Compilers.CompactManifestSha256};
}

}  // namespace

// Works in two passes. First every build runs and its figures are merged into the profile; then
// the keys are walked in the router's order, and each document gets its profile row, its asset and
// perhaps a group. No asset is recorded until all builds have succeeded.
void BuildDocuments(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context) {
  const std::vector<VuldoCompilerKey> keys = Router::Keys();
  VuldoCompilerInputs inputs = Inputs(draft, keys);
  std::vector<VuldoCompilerOutput> outputs;
  for (const DocumentBuild& build : Builds()) {
    context.Cancellation.ThrowIfCancellationRequested();
    // The inputs are reused, so without this a build would still see the catalog of the one before
    // it. A catalog that the draft lacks also leaves the text empty.
    inputs.CatalogText.clear();
    if (const auto catalog = draft.Files.find(std::string(build.Catalog));
        !build.Catalog.empty() && catalog != draft.Files.end())
      inputs.CatalogText.assign(catalog->second.begin(), catalog->second.end());
    outputs.push_back(build.Run(inputs, draft.Profile));
    // Merged at once, so that the next build and the manifest's route can read these figures.
    MergeFigures(draft.Profile.Compilers, outputs.back().Figures);
  }
  for (const VuldoCompilerKey& key : keys) {
    const VuldoCompiledDocument* document = nullptr;
    const ReleaseProfileDocument* measured = nullptr;
    for (const VuldoCompilerOutput& output : outputs) {
      // The first output that holds the key supplies both the document and its measured row; later
      // outputs are not searched. The pointers stay valid because the outputs no longer grow.
      if ((document = output.Find(key.Key)) == nullptr) continue;
      for (const ReleaseProfileDocument& row : output.Measured)
        if (row.Key == key.Key) measured = &row;
      break;
    }
    // Fails when no build made the key, and also when a build made it without measuring it.
    RequireOperation(document != nullptr && measured != nullptr, "RELEASE_DOCUMENT_NOT_BUILT:{}", key.Key);
    draft.Profile.Compilers.Documents.push_back(*measured);
    VuldoReleaseAsset asset;
    asset.Key = key.Key;
    asset.Family = DocumentFamily(key.Key);
    asset.RouteKind = ReleaseTypedRouteKind;
    // SourceMember throws for a name that the copy does not have, so a document is routed only if
    // all its classic files exist.
    for (const std::string& file : key.ClassicFiles)
      asset.SourceMembers.push_back(VuldoReleaseBuilderV01::SourceMember(*draft.Session, file));
    asset.DecoderId = key.ProducerId;
    asset.NormalizedHash = measured->Sha256;
    // Must be set before the manifest's route is described, which adds the compact digest to this
    // artifact.
    asset.Artifact = VuldoReleaseArtifact{measured->Length, measured->Sha256, {}};
    if (key.Key == VuldoInProcessPresentationManifestCompilerV01::CompatibleAssetKey)
      DescribeManifestRoute(draft, asset);
    draft.Assets.push_back(std::move(asset));
    // Uses the router's key, as the asset has just been moved away.
    if (const std::string_view group = DocumentGroup(key.Key); !group.empty())
      AddToGroup(draft.Groups, group, key.Key);
  }
}

}  // namespace vuldo::VuldoReleaseBuilderSteps
