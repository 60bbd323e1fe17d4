// The decoded-content service over one source session.
//
// `Require` returns the value of a request from the memory cache, or has the request's decoder make it
// exactly once however many threads ask at the same moment, and keeps it within a byte budget. The cache key
// is the session's identity, the decoder's identity (trimmed), the content key and the value type. Values are
// shared, never copied: every caller that joined one decode gets the same object, and it stays alive for as
// long as a caller holds it, whatever the cache evicts.
//
// A failed decode reaches every caller that joined it and is then forgotten: the next request decodes again.
// A decoder may require other keys from inside its decode; requiring the key it is decoding fails at once
// instead of waiting for itself. No lock is held while a decoder runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "content/service/byte_budget_cache.h"
#include "content/service/content_key.h"

namespace vuldo {

class IVuldoSourceSession;

struct VuldoRuntimeContentOptions {
  static constexpr std::int64_t DefaultDerivedContentBudgetBytes = 536870912;

  // Argument-out-of-range ("derivedContentBudgetBytes") for a budget below 1.
  explicit VuldoRuntimeContentOptions(
      std::int64_t derived_content_budget_bytes = DefaultDerivedContentBudgetBytes);

  std::int64_t DerivedContentBudgetBytes;
};

class IVuldoRuntimeContentService {
 public:
  virtual ~IVuldoRuntimeContentService() = default;

  virtual const IVuldoSourceSession& SourceSession() const = 0;
  virtual VuldoCacheSnapshot CacheSnapshot() const = 0;
  virtual void ClearCache() = 0;

  template <class T>
  std::shared_ptr<const T> Require(const VuldoContentRequest<T>& request) {
    const auto& decoder = request.Decoder();
    ErasedRequest erased{
        request.Key(),
        decoder->Identity(),
        std::type_index(typeid(T)),
        [decoder](const IVuldoSourceSession& session, const VuldoContentKey& key)
            -> std::shared_ptr<const void> { return decoder->Decode(session, key); },
        [decoder](const void* value) { return decoder->MeasureBytes(*static_cast<const T*>(value)); },
        [decoder] { return decoder->Identity(); },
    };
    return std::static_pointer_cast<const T>(RequireErased(erased));
  }

 protected:
  // A request with its value type erased, so that the service's work is compiled once.
  struct ErasedRequest {
    VuldoContentKey Key;
    std::string DecoderIdentity;
    std::type_index ValueType;
    std::function<std::shared_ptr<const void>(const IVuldoSourceSession&, const VuldoContentKey&)> Decode;
    std::function<std::int64_t(const void*)> MeasureBytes;
    // Read again when a failure is reported.
    std::function<std::string()> Identity;
  };

  // The value, of exactly the request's type.
  virtual std::shared_ptr<const void> RequireErased(const ErasedRequest& request) = 0;
};

class VuldoRuntimeContentService final : public IVuldoRuntimeContentService {
 public:
  // Argument-null ("sourceSession") for no session.
  explicit VuldoRuntimeContentService(
      std::shared_ptr<const IVuldoSourceSession> source_session,
      const VuldoRuntimeContentOptions& options = VuldoRuntimeContentOptions());
  ~VuldoRuntimeContentService() override;

  const IVuldoSourceSession& SourceSession() const override { return *source_session_; }
  const std::shared_ptr<const IVuldoSourceSession>& SharedSourceSession() const { return source_session_; }
  VuldoCacheSnapshot CacheSnapshot() const override { return cache_.Snapshot(); }
  // Empties the cache; a decode that is running still stores its value when it ends.
  void ClearCache() override { cache_.Clear(); }

 private:
  struct ContentCacheKey {
    std::string SourceIdentity;
    std::string DecoderIdentity;
    VuldoContentKey ContentKey;
    std::type_index ValueType;

    bool operator==(const ContentCacheKey&) const = default;
  };
  struct ContentCacheKeyHash {
    std::size_t operator()(const ContentCacheKey& key) const noexcept;
  };
  struct CachedContent {
    std::shared_ptr<const void> Value;
    std::type_index ValueType;
    std::int64_t SizeBytes = 0;
  };
  class Computation;

  std::shared_ptr<const void> RequireErased(const ErasedRequest& request) override;
  CachedContent DecodeAndCache(const ErasedRequest& request, const ContentCacheKey& key);
  static std::shared_ptr<const void> Cast(const ContentCacheKey& key, const CachedContent& content);

  std::shared_ptr<const IVuldoSourceSession> source_session_;
  std::mutex in_flight_gate_;
  std::unordered_map<ContentCacheKey, std::shared_ptr<Computation>, ContentCacheKeyHash> in_flight_;
  VuldoByteBudgetLruCache<ContentCacheKey, CachedContent, ContentCacheKeyHash> cache_;
};

}  // namespace vuldo
