/*
 * Require is the way in: it checks the id, verifies the session and asks the content service for
 * the product, which StartingDungeonDecoder makes by running Build. Build turns fixed names and
 * three digests into an import request, imports the package, derives a manifest from a catalog
 * record filled in here, and serializes both before hashing. The profile's digests are read once,
 * in the constructor, and live on in the decoder. Require finally compares the product's ids with
 * the session and map it asked for.
 */
#include "maps/providers/starting_dungeon_provider.h"

#include <array>
#include <limits>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/strings.h"
#include "content/service/content_service.h"
#include "maps/import/importer.h"
#include "maps/providers/manifest.h"
#include "source/archive/source_session.h"

namespace vuldo {
namespace {

constexpr std::array<std::string_view, 1> Ported = {VuldoRuntimeMapProviderV01::StartingDungeonMapId};

// The reference points into the package and is good only while the package lives; SourceDescriptor
// copies the id at once. A package with no start, or with two, fails here instead of yielding an
// arbitrary one.
const std::string& SinglePlayerStart(const VuldoNormalizedMapPackage& package) {
  RequireData(package.PlayerStartAnchors.size() == 1, "RUNTIME_STARTING_DUNGEON_PLAYER_START_NOT_UNIQUE");
  return package.PlayerStartAnchors.front().AnchorId;
}

// The catalog record the manifest is built from: a loose map of one 50 x 50 level.
VuldoWorldMapSourceRecordV01 SourceDescriptor(const VuldoNormalizedMapImportRequestV02& request,
                                              const VuldoNormalizedMapPackage& package) {
  // Most fields are carried over from the import request, so the manifest describes the same
  // source the package came from; the others are constants of this one map.
  VuldoWorldMapSourceRecordV01 record;
  record.SourceRecordId = "VULDO-SOURCE-MIF-LOOSE-START";
  record.MapId = request.MapId;
  record.LocationId = "VULDO-LOCATION-CASTREL-DUNGEONS";
  record.DisplayName = "Vuldo Starting Dungeon - Runtime V01";
  record.MifName = request.MifName;
  record.MifSha256 = request.ExpectedMifSha256;
  record.SourceContainer = "LOOSE";
  record.MapFamily = request.MapFamily;
  record.SourceKind = request.SourceKind;
  record.SourceDisposition = "SOURCE_ACTIVE_REQUIRED";
  record.PresentationProfile = "CLASSIC_ORIGINAL";
  record.PackageVersion = request.PackageVersion;
  record.LocationBindingDisposition = "SOURCE_LOCATION_BOUND";
  record.InfSources = request.InfSources;
  // The size and the INF name of the level are set here, not read from the package, so they must
  // change together with the map.
  record.Levels = {{.LevelIndex = 0,
                    .Width = 50,
                    .Height = 50,
                    .InfoReferences = {std::string(VuldoRuntimeMapProviderV01::InfName)}}};
  record.TransitionRules = request.TransitionRules;
  record.EntityClassification = request.EntityClassification;
  record.AdditionalUnresolvedFields = request.AdditionalUnresolvedFields;
  record.RequirePlayerStart = request.RequirePlayerStart;
  record.RequiredTransitionKinds = request.RequiredTransitionKinds;
  record.TransitionCertification = request.TransitionCertification;
  record.LootTableReference = request.LootTableReference;
  record.EncounterEnvironmentProfile = request.EncounterEnvironmentProfile;
  record.PlayerStartAnchorId = SinglePlayerStart(package);
  record.PreservePlayerStartSubcell = request.PreservePlayerStartSubcell;
  record.AllowImplicitSingleLevelAsConcreteLocation = request.AllowImplicitSingleLevelAsConcreteLocation;
  return record;
}

}  // namespace

// The braces fill the fields by position and all three are strings, so a swapped pair would still
// compile and check a file against another file's digest.
VuldoStartingDungeonDigestsV01 VuldoStartingDungeonDigestsV01::FromProfile(const ReleaseProfile& profile) {
  return {profile.Files.StartMifSha256.value_or(""), profile.Files.GlobalQdaSha256.value_or(""),
          profile.Files.StartInfSha256.value_or("")};
}

// The digests take part in the identity: two profiles over one session must not share a cached product.
class VuldoRuntimeMapProviderV01::StartingDungeonDecoder final
    : public IVuldoContentDecoder<VuldoRuntimeMapProductV01> {
 public:
  // The members are initialized in the order of their declaration, so digests_ must stay declared
  // before identity_, whose hash reads it. The line breaks between the digests keep the joined
  // text unambiguous; the first 16 hex digits of its hash, 64 bits, go into the identity.
  explicit StartingDungeonDecoder(VuldoStartingDungeonDigestsV01 digests)
      : digests_(std::move(digests)),
        identity_(std::string(DecoderIdentity) + "+" +
                  Sha256HexLower(digests_.StartingDungeonMifSha256 + "\n" + digests_.GlobalQdaSha256 + "\n" +
                                 digests_.StartingDungeonInfSha256)
                      .substr(0, 16)) {}

  std::string Identity() const override { return identity_; }

  std::shared_ptr<const VuldoRuntimeMapProductV01> Decode(const IVuldoSourceSession& session,
                                                          const VuldoContentKey& key) const override {
    // This decoder can make one product only. Without the check, a key of another kind, id or
    // variant would be answered with the starting dungeon under that key.
    RequireData(
        key.Kind() == VuldoContentKind::Map && key.AssetId() == StartingDungeonMapId && key.Variant().empty(),
        "RUNTIME_STARTING_DUNGEON_REQUEST_IDENTITY_MISMATCH");
    return std::make_shared<const VuldoRuntimeMapProductV01>(Build(session, digests_));
  }

  std::int64_t MeasureBytes(const VuldoRuntimeMapProductV01& product) const override {
    // The class name is needed: a bare MeasureBytes would find this override first and call itself
    // without end.
    return VuldoRuntimeMapProviderV01::MeasureBytes(product);
  }

 private:
  VuldoStartingDungeonDigestsV01 digests_;
  std::string identity_;
};

VuldoRuntimeMapProviderV01::VuldoRuntimeMapProviderV01(
    std::shared_ptr<IVuldoRuntimeContentService> content_service, const ReleaseProfile& profile)
    : content_service_(std::move(content_service)) {
  // The member is tested because the parameter has already been moved from, and the next check
  // dereferences it.
  if (!content_service_) Throw(ErrorKind::ArgumentNull, "contentService", "contentService");
  RequireData(content_service_->SourceSession().Validation().IsValid(),
              "RUNTIME_MAP_PROVIDER_SOURCE_SESSION_NOT_VALIDATED");
  // One decoder serves all requests of this provider. The profile is not kept, so a later change
  // to it does not reach the digests in use.
  decoder_ =
      std::make_shared<const StartingDungeonDecoder>(VuldoStartingDungeonDigestsV01::FromProfile(profile));
}

std::span<const std::string_view> VuldoRuntimeMapProviderV01::PortedMapIds() { return Ported; }

bool VuldoRuntimeMapProviderV01::CanProvide(std::string_view map_id) const {
  if (IsBlank(map_id)) return false;
  for (const std::string_view id : Ported) {
    // Ids match exactly, case included.
    if (id == map_id) return true;
  }
  return false;
}

VuldoRuntimeMapProductPtr VuldoRuntimeMapProviderV01::Require(std::string_view map_id) const {
  // Ownership is checked first, so a foreign id fails before the session or the content service is
  // touched.
  RequireOperation(CanProvide(map_id), "RUNTIME_MAP_FAMILY_NOT_PORTED:{}", map_id);
  const IVuldoSourceSession& session = content_service_->SourceSession();
  // Runs on each call, ahead of the content service, so a product already in the cache is not
  // handed out without it.
  session.VerifyStillValid();
  // The key carries no variant, as Decode demands.
  const VuldoContentRequest<VuldoRuntimeMapProductV01> request(VuldoContentKey(VuldoContentKind::Map, map_id),
                                                               decoder_);
  VuldoRuntimeMapProductPtr product = content_service_->Require(request);
  // The digest was taken from the kept text when the product was made, and products never change, so it is
  // not hashed again here.
  RequireData(product->SourceSessionIdentity == session.Identity() && product->MapId == map_id &&
                  product->Package->Identity.MapId == map_id && product->Manifest.MapId == map_id &&
                  IsLowerHexSha256(product->PackageSha256),
              "RUNTIME_MAP_PRODUCT_IDENTITY_MISMATCH:{}", map_id);
  return product;
}

VuldoNormalizedMapImportRequest VuldoRuntimeMapProviderV01::ImportRequest(
    const IVuldoSourceSession& session, const VuldoStartingDungeonDigestsV01& digests) {
  return {.VuldoDirectory = session.RootPath(),
          .MapId = std::string(StartingDungeonMapId),
          .MifName = std::string(MifName),
          .ExpectedMifSha256 = digests.StartingDungeonMifSha256,
          .ExpectedGlobalQdaSha256 = digests.GlobalQdaSha256,
          .ExpectedInfName = std::string(InfName),
          .ExpectedInfSha256 = digests.StartingDungeonInfSha256};
}

VuldoRuntimeMapProductV01 VuldoRuntimeMapProviderV01::Build(const IVuldoSourceSession& session,
                                                            const VuldoStartingDungeonDigestsV01& digests) {
  const VuldoNormalizedMapImportRequestV02 request =
      StartingDungeonNormalizedMapImporter::ToGenericRequest(ImportRequest(session, digests));
  VuldoRuntimeMapProductV01 product;
  product.Package = VuldoNormalizedMapImporterV02::ImportFromSession(request, &session);
  product.Manifest = VuldoMapPackageCompilerV02::BuildRuntimeManifest(
      SourceDescriptor(request, product.Package), product.Package);
  product.CanonicalPackageJson = VuldoNormalizedMapImporterV02::SerializeCanonical(*product.Package);
  product.CanonicalManifestJson = VuldoNormalizedMapImporterV02::SerializeCanonical(product.Manifest);
  // Covers the package text alone, not the manifest, and must follow the serialization of the
  // package above.
  product.PackageSha256 = Sha256HexLower(product.CanonicalPackageJson);
  product.ProviderId = std::string(ProviderId);
  product.SourceSessionIdentity = session.Identity();
  product.MapId = request.MapId;
  product.MapFamily = std::string(StartingDungeonMapFamily);
  // Comes last because the fields set above must all be in place before the product is judged.
  product.Validate();
  return product;
}

std::int64_t VuldoRuntimeMapProviderV01::MeasureBytes(const VuldoRuntimeMapProductV01& product) {
  // Both sizes are widened before the addition, so the sum itself cannot wrap. Texts of 300,000
  // and 20,000 bytes sum to 320,000 and cost 1,280,000.
  const std::int64_t sum = static_cast<std::int64_t>(product.CanonicalPackageJson.size()) +
                           static_cast<std::int64_t>(product.CanonicalManifestJson.size());
  // The limit is on the sum, not on the result, which can reach four times the 32-bit maximum and
  // so needs 64 bits. The namespace is spelled out because the class's own Require hides the free
  // function.
  vuldo::Require(sum <= std::numeric_limits<std::int32_t>::max(), ErrorKind::Overflow,
                 "RUNTIME_STARTING_DUNGEON_PRODUCT_SIZE_OVERFLOW");
  return 4 * sum;
}

}  // namespace vuldo
