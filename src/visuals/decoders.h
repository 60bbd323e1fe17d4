// The three decoders that the provider runs through the content service, the choice of candidate members,
// and the check of a product taken from the cache.
//
// A classic member is decoded once and shared by every route drawn from it; a frame product is made once per
// route digest. Decoders hold no mutable state and may run on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/service/content_key.h"
#include "source/codecs/visual_frames.h"
#include "visuals/products.h"
#include "visuals/routes.h"

namespace vuldo {

class IVuldoSourceSession;
class VuldoColPaletteCacheV01;

// The member's indexed frames. Identity: the provider id, ":SOURCE_CODEC_V01:" and the member's extension.
class VuldoVisualSourceDecoderV01 final : public IVuldoContentDecoder<VuldoDecodedVisualSourceV01> {
 public:
  VuldoVisualSourceDecoderV01(std::string source_member, bool verify_source_session,
                              std::function<void(std::int64_t)> record_decode);
  std::string Identity() const override;
  std::shared_ptr<const VuldoDecodedVisualSourceV01> Decode(const IVuldoSourceSession& session,
                                                            const VuldoContentKey& key) const override;
  std::int64_t MeasureBytes(const VuldoDecodedVisualSourceV01& value) const override {
    return value.EstimatedBytes();
  }

 private:
  std::string source_member_;
  bool verify_source_session_;
  std::function<void(std::int64_t)> record_decode_;
};

// The route's frame composed with the first palette and transparency whose hash the route signs.
// Invalid data "VISUAL_NORMALIZED_RGBA_HASH_MISMATCH:<key>:expected=<hash>:observed=<up to 8 hashes>".
class VuldoVisualFrameDecoderV01 final : public IVuldoContentDecoder<VuldoRuntimeVisualProductV01> {
 public:
  // `col_palettes`, when given, must outlive the decode.
  VuldoVisualFrameDecoderV01(VisualAssetRoute route,
                             std::shared_ptr<const VuldoDecodedVisualSourceV01> decoded,
                             VuldoColPaletteCacheV01* col_palettes = nullptr);
  std::string Identity() const override;
  std::shared_ptr<const VuldoRuntimeVisualProductV01> Decode(const IVuldoSourceSession& session,
                                                             const VuldoContentKey& key) const override;
  std::int64_t MeasureBytes(const VuldoRuntimeVisualProductV01& value) const override {
    return value.EstimatedBytes();
  }

 private:
  VisualAssetRoute route_;
  std::shared_ptr<const VuldoDecodedVisualSourceV01> decoded_;
  VuldoColPaletteCacheV01* col_palettes_;
};

// The member's bytes unchanged. Invalid data "VISUAL_BINARY_ARTIFACT_MISMATCH:<key>" unless they are the
// route's artifact.
class VuldoVisualBinaryDecoderV01 final : public IVuldoContentDecoder<VuldoRuntimeVisualBinaryProductV01> {
 public:
  VuldoVisualBinaryDecoderV01(VisualAssetRoute route, std::string source_member, bool verify_source_session);
  std::string Identity() const override;
  std::shared_ptr<const VuldoRuntimeVisualBinaryProductV01> Decode(const IVuldoSourceSession& session,
                                                                   const VuldoContentKey& key) const override;
  std::int64_t MeasureBytes(const VuldoRuntimeVisualBinaryProductV01& value) const override {
    return value.EstimatedBytes();
  }

 private:
  VisualAssetRoute route_;
  std::string source_member_;
  bool verify_source_session_;
};

// The route's members that the session opens, archive prefixes dropped and repeats removed, those named in
// the key first; for a "__texture-v2-" key then each member under every picture extension. File-not-found
// "VISUAL_ROUTE_SOURCE_MEMBER_MISSING" for none.
std::vector<std::string> SelectSourceMembers(const IVuldoSourceSession& session,
                                             const VisualAssetRoute& route, bool require_visual_format);

// Invalid data "VISUAL_RUNTIME_PRODUCT_IDENTITY_INVALID:<key>" unless the product is the route's frame from
// this session.
void ValidateProduct(const VuldoRuntimeVisualProductV01& product, const VisualAssetRoute& route,
                     std::string_view source_session_identity);

// Whether a failure of one candidate member only says that it does not make the route.
bool IsExactTextureSourceCandidateMismatch(std::string_view message);

}  // namespace vuldo
