/*
 * Turns source members into visual products that are proved against the hashes in their route.
 * `SelectSourceMembers` lists the members that open, the source decoder parses one into indexed
 * frames, and the frame decoder searches palettes and transparency for the pixels the route
 * expects. Raw artifacts skip the codecs and are checked by digest and length alone.
 * `ValidateProduct` tests a finished image product against its route and session.
 */
#include "visuals/decoders.h"

#include <algorithm>
#include <chrono>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "content/ondemand/producers.h"
#include "source/archive/source_session.h"
#include "source/codecs/visual_codecs.h"
#include "visuals/frame_composition.h"
#include "visuals/palettes.h"
#include "visuals/visual_keys.h"

namespace vuldo {
namespace {

constexpr std::string_view kProviderId = "VULDO_RUNTIME_VISUAL_CONTENT_PROVIDER_V01";

// A dot counts only after the last slash, so "a.b/c" has no extension and gains one, while "a/b.x"
// has its ".x" replaced. The extension is appended as given and must bring its own dot.
std::string ReplaceExtension(const std::string& member, std::string_view extension) {
  const std::size_t slash = member.find_last_of('/');
  const std::size_t dot = member.find_last_of('.');
  const bool has = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has ? member.substr(0, dot) : member) + std::string(extension);
}

// A leaf whose only dot comes first gives an empty stem, which callers must handle.
std::string UpperStem(const std::string& member) {
  const std::string leaf = VuldoRuntimeVisualCodecsV01::UpperLeaf(member);
  const std::size_t dot = leaf.find_last_of('.');
  return dot == std::string::npos ? leaf : leaf.substr(0, dot);
}

}  // namespace

VuldoVisualSourceDecoderV01::VuldoVisualSourceDecoderV01(std::string source_member,
                                                         bool verify_source_session,
                                                         std::function<void(std::int64_t)> record_decode)
    : source_member_(std::move(source_member)),
      verify_source_session_(verify_source_session),
      record_decode_(std::move(record_decode)) {}

// Holds the format word but not the member, so two members with the same format word share this
// identity.
std::string VuldoVisualSourceDecoderV01::Identity() const {
  const std::string format = SourceFormatWord(source_member_);
  return std::string(kProviderId) + ":SOURCE_CODEC_V01:" + (format.empty() ? "" : "." + format);
}

std::shared_ptr<const VuldoDecodedVisualSourceV01> VuldoVisualSourceDecoderV01::Decode(
    const IVuldoSourceSession& session, const VuldoContentKey&) const {
  // Checked here and again after decoding, so a session that becomes invalid during the read does
  // not yield a result when the flag is set.
  if (verify_source_session_) session.VerifyStillValid();
  const VuldoSourceSlice slice = session.Open(source_member_);
  // Opened before the clock starts, so the recorded time leaves out the time spent in `Open`.
  const auto started = std::chrono::steady_clock::now();
  auto decoded = std::make_shared<const VuldoDecodedVisualSourceV01>(
      VuldoRuntimeVisualCodecsV01::Decode(source_member_, slice.Memory));
  const auto elapsed = std::chrono::steady_clock::now() - started;
  // Reports in units of 100 nanoseconds: one millisecond is 1,000,000 ns and is recorded as
  // 10,000. An empty callback is skipped, and a decode that throws records nothing.
  if (record_decode_)
    record_decode_(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100);
  if (verify_source_session_) session.VerifyStillValid();
  return decoded;
}

// The palette cache is a plain pointer that is not owned here, so a cache passed in must outlive
// the decoder.
VuldoVisualFrameDecoderV01::VuldoVisualFrameDecoderV01(
    VisualAssetRoute route, std::shared_ptr<const VuldoDecodedVisualSourceV01> decoded,
    VuldoColPaletteCacheV01* col_palettes)
    : route_(std::move(route)), decoded_(std::move(decoded)), col_palettes_(col_palettes) {}

std::string VuldoVisualFrameDecoderV01::Identity() const {
  return std::string(kProviderId) + ":FRAME_RGBA_V01:" + route_.RouteSha256;
}

// The right palette is not known in advance: each candidate is composed to RGBA and hashed until
// one equals the route's hash, which is the proof of the product.
std::shared_ptr<const VuldoRuntimeVisualProductV01> VuldoVisualFrameDecoderV01::Decode(
    const IVuldoSourceSession& session, const VuldoContentKey&) const {
  session.VerifyStillValid();
  const auto& frames = *decoded_->Frames;
  const std::int32_t index =
      ResolveFrameIndex(route_.AssetKey, decoded_->Format, static_cast<std::int32_t>(frames.size()));
  const VuldoIndexedVisualFrameV01& frame = frames[static_cast<std::size_t>(index)];
  std::vector<std::string> observed;
  // The order decides, since the first match returns. Both loops nest, so a palette is tried with
  // each transparency choice before the next palette; three palettes with two choices mean at most
  // six compositions.
  for (const VuldoSharedBytes& palette : ResolvePaletteCandidates(session, *decoded_, frame, col_palettes_)) {
    for (const bool transparent :
         TransparencyCandidates(route_.AssetKey, frame.DefaultIndexZeroTransparent)) {
      std::vector<std::uint8_t> rgba =
          ComposeRgba(frame, *palette, route_.Width, route_.Height, route_.AssetKey, transparent);
      std::string hash = ComputeNormalizedRgbaHash(route_.Width, route_.Height, rgba);
      if (hash == route_.NormalizedHash) {
        auto product = std::make_shared<VuldoRuntimeVisualProductV01>();
        product->SchemaId = std::string(VuldoRuntimeVisualProductV01::Schema);
        product->SourceSessionIdentity = session.Identity();
        product->AssetKey = route_.AssetKey;
        product->SourceMember = decoded_->SourceMember;
        product->SourceFormat = decoded_->Format;
        product->FrameIndex = index;
        product->Width = route_.Width;
        product->Height = route_.Height;
        product->Rgba32 = std::make_shared<const VuldoBytes>(std::move(rgba));
        product->NormalizedRgbaSha256 = std::move(hash);
        product->IndexZeroTransparent = transparent;
        return product;
      }
      // Kept for the error message only: the first eight distinct hashes, in the order tried.
      // Later ones are still compared with the route but not listed.
      if (observed.size() < 8 && std::find(observed.begin(), observed.end(), hash) == observed.end()) {
        observed.push_back(std::move(hash));
      }
    }
  }
  // Also reached when there are no palette candidates, in which case the observed list is empty.
  Throw(ErrorKind::InvalidData, "VISUAL_NORMALIZED_RGBA_HASH_MISMATCH:" + route_.AssetKey + ":expected=" +
                                    route_.NormalizedHash + ":observed=" + Join(observed, ","));
}

VuldoVisualBinaryDecoderV01::VuldoVisualBinaryDecoderV01(VisualAssetRoute route, std::string source_member,
                                                         bool verify_source_session)
    : route_(std::move(route)),
      source_member_(std::move(source_member)),
      verify_source_session_(verify_source_session) {}

std::string VuldoVisualBinaryDecoderV01::Identity() const {
  return std::string(kProviderId) + ":RAW_ARTIFACT_V01:" + route_.RouteSha256;
}

std::shared_ptr<const VuldoRuntimeVisualBinaryProductV01> VuldoVisualBinaryDecoderV01::Decode(
    const IVuldoSourceSession& session, const VuldoContentKey&) const {
  if (verify_source_session_) session.VerifyStillValid();
  const VuldoSourceSlice slice = session.Open(source_member_);
  // The bytes are copied out of the slice first, so the digest covers exactly what the product
  // will own.
  auto payload = std::make_shared<const VuldoBytes>(slice.Memory.begin(), slice.Memory.end());
  std::string digest = Sha256HexLower(*payload);
  // A route without an artifact digest is refused, and testing for it first keeps the dereference
  // valid. The digest comparison is case-sensitive, against the output of `Sha256HexLower`.
  RequireData(route_.ArtifactSha256 && digest == *route_.ArtifactSha256 &&
                  static_cast<std::int64_t>(payload->size()) == route_.ArtifactBytes,
              "VISUAL_BINARY_ARTIFACT_MISMATCH:{}", route_.AssetKey);
  if (verify_source_session_) session.VerifyStillValid();
  auto product = std::make_shared<VuldoRuntimeVisualBinaryProductV01>();
  product->SchemaId = std::string(VuldoRuntimeVisualBinaryProductV01::Schema);
  product->SourceSessionIdentity = session.Identity();
  product->AssetKey = route_.AssetKey;
  product->SourceMember = source_member_;
  product->SourceFormat = SourceFormatWord(source_member_);
  product->Payload = std::move(payload);
  product->ArtifactSha256 = std::move(digest);
  return product;
}

// Builds the list in two steps, first ordering the route's members and then keeping those the
// session can open. The result is never empty; a route with nothing to open throws instead.
std::vector<std::string> SelectSourceMembers(const IVuldoSourceSession& session,
                                             const VisualAssetRoute& route, bool require_visual_format) {
  const std::string key_upper = ToUpper(route.AssetKey);
  std::vector<std::string> members;
  IgnoreCaseSet distinct;
  for (const std::string& member : route.SourceMembers) {
    std::string stripped = StripArchivePrefix(member);
    if (require_visual_format && !HasVisualSourceExtension(stripped)) continue;
    // Duplicates are found without regard to case, and the first spelling is the one kept.
    if (distinct.insert(stripped).second) members.push_back(std::move(stripped));
  }
  // Members whose stem occurs in the asset key move to the front, with the order inside both
  // groups unchanged. For a key containing "AB", "q/ab.x" goes ahead of "q/zz.x". An empty stem
  // would be found in any key, hence the guard.
  std::stable_partition(members.begin(), members.end(), [&](const std::string& member) {
    const std::string stem = UpperStem(member);
    return !stem.empty() && key_upper.find(stem) != std::string::npos;
  });

  std::vector<std::string> candidates;
  IgnoreCaseSet seen;
  // Only members that opened are remembered, so a candidate keeps its first position and a missing
  // one is probed again if it recurs.
  const auto consider = [&](const std::string& member) {
    if (seen.contains(member)) return;
    if (session.TryOpen(member)) {
      seen.insert(member);
      candidates.push_back(member);
    }
  };
  for (const std::string& member : members) consider(member);
  // For these keys the same names are also tried under the other visual extensions. This runs
  // after the listed members, so those keep precedence, and it covers listed members that failed
  // to open.
  if (ToLower(route.AssetKey).find("__texture-v2-") != std::string::npos) {
    for (const std::string& member : members) {
      for (const std::string_view extension : VisualSourceExtensions)
        consider(ReplaceExtension(member, extension));
    }
  }
  if (candidates.empty())
    Throw(ErrorKind::FileNotFound, "VISUAL_ROUTE_SOURCE_MEMBER_MISSING", route.AssetKey);
  return candidates;
}

// Compares the recorded hash with the route's and does not hash the pixels again. The size is
// computed in 64 bits, as 32768 by 32768 pixels take 4,294,967,296 bytes, more than 32 bits hold.
// The null test on the pixels must stay ahead of the size test.
void ValidateProduct(const VuldoRuntimeVisualProductV01& product, const VisualAssetRoute& route,
                     std::string_view source_session_identity) {
  const bool valid = product.SchemaId == VuldoRuntimeVisualProductV01::Schema &&
                     product.SourceSessionIdentity == source_session_identity &&
                     EqualsIgnoreCase(product.AssetKey, route.AssetKey) && product.Width == route.Width &&
                     product.Height == route.Height && product.Rgba32 &&
                     static_cast<std::int64_t>(product.Rgba32->size()) ==
                         static_cast<std::int64_t>(route.Width) * route.Height * 4 &&
                     product.NormalizedRgbaSha256 == route.NormalizedHash;
  RequireData(valid, "VISUAL_RUNTIME_PRODUCT_IDENTITY_INVALID:{}", route.AssetKey);
}

// Judges by prefix alone, so the hash mismatch thrown by the frame decoder answers true. Renaming
// an error code into or out of this prefix changes the answer.
bool IsExactTextureSourceCandidateMismatch(std::string_view message) {
  return message.starts_with("VISUAL_");
}

}  // namespace vuldo
