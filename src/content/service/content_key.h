// Content keys and requests: what the content service is asked for, and who makes it.
//
// A key is a kind, an asset id and an optional variant, each normalized (trimmed, backslashes turned into
// slashes, upper case), so that keys compare equal whatever case or separators the asker used. A request
// pairs a key with the decoder that produces it for one value type. Keys and requests are immutable and
// checked when made; a failed construction leaves nothing behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {

class IVuldoSourceSession;

enum class VuldoContentKind : std::int32_t {
  RawSource = 0,
  Map = 1,
  Texture = 2,
  Material = 3,
  Audio = 4,
  Text = 5,
  Presentation = 6,
  Other = 7,
};

// The member name of the kind; a value outside the enumeration prints as its decimal number.
std::string ContentKindName(VuldoContentKind kind);

class VuldoContentKey {
 public:
  // Argument error "Vuldo content asset ID is required." ("assetId") for a blank id; a control character left
  // inside either component after trimming is the argument error of `NormalizeComponent`. A blank variant is
  // no variant. Any kind value is accepted.
  VuldoContentKey(VuldoContentKind kind, std::string_view asset_id, std::string_view variant = {});

  // Trimmed of white space, backslashes made slashes, upper case. Argument error "Vuldo content key contains
  // a control character." ("value") for a control character that trimming did not remove.
  static std::string NormalizeComponent(std::string_view value);

  VuldoContentKind Kind() const { return kind_; }
  const std::string& AssetId() const { return asset_id_; }
  const std::string& Variant() const { return variant_; }

  // "Texture:TEXTURES/WALL.IMG", or with a variant "Presentation:AUTOMAP.IMG:SOURCE_IMG".
  std::string ToString() const;

  bool operator==(const VuldoContentKey&) const = default;

 private:
  VuldoContentKind kind_;
  std::string asset_id_;
  std::string variant_;
};

// Produces the values of one type for content keys. The service calls `Decode` at most once at a time per
// cache key, on any thread; a decoder may require other keys from the service, never the one it decodes.
template <class T>
class IVuldoContentDecoder {
 public:
  virtual ~IVuldoContentDecoder() = default;

  // The same non-blank text on every call. It takes part in the cache key (trimmed), so a decoder whose
  // output depends on state it was built with folds that state into its identity.
  virtual std::string Identity() const = 0;
  // Never null: a null result fails the request.
  virtual std::shared_ptr<const T> Decode(const IVuldoSourceSession& session,
                                          const VuldoContentKey& key) const = 0;
  // The bytes the value keeps in memory, never negative: its cost in the service's byte budget.
  virtual std::int64_t MeasureBytes(const T& value) const = 0;
};

template <class T>
class VuldoContentRequest {
 public:
  // Argument-null ("decoder") for no decoder; argument error "Vuldo content decoder identity is required."
  // ("decoder") for a blank identity.
  VuldoContentRequest(VuldoContentKey key, std::shared_ptr<const IVuldoContentDecoder<T>> decoder)
      : key_(std::move(key)), decoder_(std::move(decoder)) {
    if (!decoder_) Throw(ErrorKind::ArgumentNull, "decoder", "decoder");
    RequireArgument(!IsBlank(decoder_->Identity()), "decoder", "Vuldo content decoder identity is required.");
  }

  const VuldoContentKey& Key() const { return key_; }
  const std::shared_ptr<const IVuldoContentDecoder<T>>& Decoder() const { return decoder_; }

 private:
  VuldoContentKey key_;
  std::shared_ptr<const IVuldoContentDecoder<T>> decoder_;
};

}  // namespace vuldo

template <>
struct std::hash<vuldo::VuldoContentKey> {
  std::size_t operator()(const vuldo::VuldoContentKey& key) const noexcept;
};
