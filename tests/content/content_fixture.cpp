/*
 * Builds a small source folder and user folder on disk, describes routes over them and activates a
 * context on the result. The usual order is the constructor, DefaultRoutes, WriteIndexes, then
 * Activate with the returned profile. The same byte functions feed both the index rows and the
 * producers, so what is published agrees with what the indexes pin. The materializer and producer
 * belong to the copy and are shared with each context, which lets a test read their counters after
 * a request.
 */
#include "content/content_fixture.h"

#include <thread>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "content/ondemand/direct_request.h"
#include "content/ondemand/routing_index.h"
#include "encoders/archive/qda_writer.h"

namespace vuldo::testing {
namespace {

namespace request = VuldoDirectContentRequestV01;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// This text is both stored in the archive and hashed for the question's route, so the two cannot
// drift apart. The hash covers the CRLF line ends as well.
constexpr std::string_view kQuestionText = "1. What would you do?\r\na. Fight\r\n";

}  // namespace

VuldoRuntimeMapProviders StandInMapProviders(const std::shared_ptr<VuldoRuntimeContentService>&) {
  static int never_used = 0;
  // Shares ownership of nothing while pointing at the static int: the pointer tests as non-null,
  // yet nothing is ever deleted through it. Calling a method on it would be undefined, since no
  // provider object lives there.
  return {std::shared_ptr<IVuldoRuntimeMapProviderV01>(
              std::shared_ptr<int>(), reinterpret_cast<IVuldoRuntimeMapProviderV01*>(&never_used)),
          nullptr};
}

Bytes PictureBytes(std::string_view key) { return Text("picture:" + std::string(key)); }
Bytes DocumentBytes() {
  return Text("{\"schema_id\":\"VULDO_ITEM_DEFINITION_REGISTRY_V01\",\"items\":[]}\n");
}

void StandInMaterializer::RequireActiveAsset(std::string_view asset_key) {
  // Counted before the lookup, so a request for an unknown key, where at() throws, is counted too.
  ++requests;
  // Works on the current context, not on one passed in, so a context must have been installed
  // first.
  VuldoContentContext& context = VuldoContentContext::Current();
  const auto routes = context.RoutingIndexes().Main();
  const auto& route = routes->Assets.at(std::string(asset_key));
  const std::string path =
      request::PublishedVisualArtifactPath(context, route.CanonicalKey, route.RouteSha256);
  // A file already at the address ends the request without raising `published`, which is how tests
  // tell reuse from new work.
  if (IsFile(path)) return;
  const std::string cache = context.SourceRuntime().OnDemandCacheRoot();
  // Exclusive creation does not make folders, so the parents of the address must exist first.
  VuldoRuntimeContentRootV01::RequireAddressedArtifactParent(cache, path);
  const std::string temporary = path + ".part";
  CreateFileExclusive(temporary, PictureBytes(route.CanonicalKey));
  // The file appears under its final name only when it is complete, and an existing file is not
  // overwritten.
  RenameNoReplace(temporary, path);
  ++published;
}

VuldoRuntimeVisualGroupResultV01 StandInMaterializer::RequireActiveGroup(std::string_view group_id) {
  VuldoContentContext& context = VuldoContentContext::Current();
  // Copied, because the index pointer returned by Visual() is a temporary that ends with this
  // statement.
  const auto group = context.RoutingIndexes().Visual()->Groups.at(std::string(group_id));
  for (const auto& key : group.AssetKeys) RequireActiveAsset(key);
  VuldoRuntimeVisualGroupResultV01 result;
  result.SchemaId = std::string(VuldoRuntimeVisualGroupResultV01::Schema);
  result.SourceSessionIdentity = context.SourceRuntime().SourceSessionIdentity();
  result.GroupId = group.GroupId;
  result.RouteSha256 = group.RouteSha256;
  result.AssetCount = static_cast<std::int32_t>(group.AssetKeys.size());
  // Reports the size of the group, not the files newly written: a second request for two frames
  // still says 2 while `published` stays put.
  result.FilesMaterialized = result.AssetCount;
  return result;
}

bool StandInProducer::Supports(std::string_view producer_id, std::string_view asset_key) const {
  return producer_id == kDocumentProducer && asset_key == kDocumentKey;
}

Bytes StandInProducer::BuildCanonicalAsset(std::string_view, std::string_view) const {
  // Counted before the delay, so a test can see that a build has begun while it is still running.
  // The method is const, hence the mutable counter.
  ++builds;
  std::this_thread::sleep_for(delay);
  return DocumentBytes();
}

// `folder_` is declared before the paths, so it exists by the time they are derived from it.
ContentCopy::ContentCopy(std::string_view archive_name)
    : source_(folder_ / "classic"), user_(folder_ / "user"), archive_name_(archive_name) {
  CreateFolders(source_);
  CreateFolders(user_);
  const std::vector<QdaMemberToWrite> members = {{"START.MIF", Text("mif")},
                                                 {"QUESTION.TXT", Text(kQuestionText)},
                                                 {"MENU.IMG", Text("menu")},
                                                 {"SKY.IMG", Text("sky")},
                                                 {"INTRO.IMG", Text("intro")}};
  // The chosen spelling affects only the name on disk; the routes keep saying GLOBAL.QDA.
  WriteFile(source_ / archive_name_, WriteQdaArchive(members, VuldoInfKey{}));
  WriteFile(source_ / "KVD.EXE", "MZ packed");
}

// The two group frames name the same archive member in different case, and the group lists B
// before A, unlike the assets. Only the document and the announced picture get artifact rows;
// their bytes come from the functions that the producers use.
RoutingFixture ContentCopy::DefaultRoutes() const {
  RoutingFixture fixture;
  fixture.Assets = {
      {.Key = std::string(kQuestionKey),
       .RouteKind = "EXACT_USER_SOURCE",
       .SourceMembers = {"GLOBAL.QDA#QUESTION.TXT"},
       .Decoders = {"IMPORT_FROM_USER_SOURCE_EXACT_HASH"},
       .NormalizedHashes = {Sha256Hex(kQuestionText)},
       .Family = "GAME_START"},
      {.Key = std::string(kDocumentKey),
       .RouteKind = "IN_PROCESS_REGISTRY",
       .SourceMembers = {"GLOBAL.QDA"},
       .Decoders = {"GLOBAL_RPG_COMPILER"},
       .Family = "GLOBAL_RPG"},
      {.Key = std::string(kPictureKey), .SourceMembers = {"GLOBAL.QDA#MENU.IMG"}, .Decoders = {"IMG"}},
      {.Key = std::string(kAnnouncedKey),
       .SourceMembers = {"GLOBAL.QDA#SKY.IMG"},
       .Decoders = {"IMG"},
       .Family = "PRESENTATION"},
      {.Key = std::string(kGroupFrameA), .SourceMembers = {"GLOBAL.QDA#INTRO.IMG"}, .Decoders = {"IMG"}},
      {.Key = std::string(kGroupFrameB), .SourceMembers = {"global.qda#intro.img"}, .Decoders = {"IMG"}},
  };
  fixture.Artifacts = {
      {.Key = std::string(kDocumentKey),
       .ProducerId = std::string(kDocumentProducer),
       .Bytes = DocumentBytes()},
      {.Key = std::string(kAnnouncedKey),
       .ProducerId = "VISUAL_PRESENTATION",
       .Bytes = PictureBytes(kAnnouncedKey)},
  };
  fixture.Groups = {{.GroupId = std::string(kGroupId),
                     .ProducerId = "VISUAL_UI_SOURCE_GROUP",
                     .AssetKeys = {std::string(kGroupFrameB), std::string(kGroupFrameA)}}};
  return fixture;
}

ReleaseProfile ContentCopy::WriteIndexes(const RoutingFixture& fixture) {
  const WrittenRoutingIndexes written = WriteRoutingIndexes(user_, fixture);
  ReleaseProfile profile;
  // The archive and KVD.EXE are hashed from disk at this moment, so a file altered later no longer
  // matches the returned profile.
  profile.Files.GlobalQdaSha256 = Sha256FileHexLower(source_ / archive_name_);
  // START.MIF exists only inside the archive, so its hash is taken from the member's text, which
  // must equal what the constructor wrote.
  profile.Files.StartMifSha256 = Sha256HexLower(std::string_view("mif"));
  profile.Files.KvdExeSha256 = Sha256FileHexLower(source_ / "KVD.EXE");
  profile.Content.SourceValidationManifestSha256 = Sha256HexLower(std::string_view("validation manifest"));
  profile.Content.RoutingIndexSha256 = written.MainSha256;
  profile.Content.VisualRoutingIndexSha256 = written.VisualSha256;
  return profile;
}

void ContentCopy::MoveUserRoot(const std::filesystem::path& to) {
  // If the rename throws, `user_` still names the old folder.
  std::filesystem::rename(user_, to);
  user_ = to;
}

std::shared_ptr<VuldoContentContext> ContentCopy::Activate(const ReleaseProfile& profile) {
  VuldoContentActivationRequest activation;
  activation.Profile = profile;
  activation.SourceRoot = source_.string();
  activation.UserDataRoot = user_.string();
  activation.InstallRoot = user_.string();
  activation.MapProviders = StandInMapProviders;
  activation.VisualMaterializer = materializer;
  activation.DocumentProducer = producer;
  return VuldoContentActivationV01::Activate(activation);
}

}  // namespace vuldo::testing
