/*
 * Answers requests for decoded values from a byte-budget cache, and joins callers that want the
 * same uncached key onto one shared computation. A request first looks in the cache, then takes or
 * creates a slot in the in-flight map, and the first caller to reach the computation runs the
 * decode on its own thread. The decode stores its result in the cache before the slot is removed,
 * and later requests rely on that order. The gate covers only the map and the second cache lookup,
 * and is released before the decode starts.
 */
#include "content/service/content_service.h"

#include <condition_variable>
#include <exception>
#include <optional>
#include <thread>

#include "base/containers/scope_guard.h"
#include "base/text/strings.h"
#include "source/archive/source_session.h"

namespace vuldo {

// One decode, run by the first caller that asks for its result; everyone else who asks waits for it and then
// gets the same value or the same failure.
class VuldoRuntimeContentService::Computation {
 public:
  explicit Computation(std::function<CachedContent()> work) : work_(std::move(work)) {}

  // The mutex is released around the run so that joiners can reach the wait below and a nested
  // request from the decoder can reach the check for requiring itself.
  CachedContent Get(const VuldoContentKey& key) {
    std::unique_lock lock(mutex_);
    if (!started_) {
      started_ = true;
      runner_ = std::this_thread::get_id();
      lock.unlock();
      Run();
      lock.lock();
    } else {
      // The running thread would otherwise wait for a flag that only it can set. Once the work is
      // done, the same thread may ask again and gets the stored outcome.
      RequireOperation(done_ || runner_ != std::this_thread::get_id(),
                       "VULDO_CONTENT_DECODE_REQUIRES_ITSELF:{}", key.ToString());
      finished_.wait(lock, [this] { return done_; });
    }
    if (error_) std::rethrow_exception(error_);
    return *result_;
  }

 private:
  void Run() {
    std::optional<CachedContent> result;
    std::exception_ptr error;
    try {
      result = work_();
    } catch (...) {
      // Failures are kept rather than passed straight through, so that `done_` is set on this path
      // too; otherwise the joiners would never wake.
      error = std::current_exception();
    }
    const std::lock_guard lock(mutex_);
    result_ = std::move(result);
    error_ = error;
    done_ = true;
    // Drops the captured request and its decoder reference now, since joiners may keep this object
    // alive a little longer.
    work_ = nullptr;
    finished_.notify_all();
  }

  std::function<CachedContent()> work_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool started_ = false;
  bool done_ = false;
  std::thread::id runner_;
  std::optional<CachedContent> result_;
  std::exception_ptr error_;
};

VuldoRuntimeContentOptions::VuldoRuntimeContentOptions(std::int64_t derived_content_budget_bytes)
    : DerivedContentBudgetBytes(derived_content_budget_bytes) {
  RequireInRange(derived_content_budget_bytes >= 1, "derivedContentBudgetBytes");
}

std::size_t VuldoRuntimeContentService::ContentCacheKeyHash::operator()(
    const ContentCacheKey& key) const noexcept {
  std::size_t seed = std::hash<std::string>{}(key.SourceIdentity);
  // Each step mixes the running seed with itself, so the order of the parts matters. Different
  // keys may still share a hash; the key's equality decides.
  for (const std::size_t part : {std::hash<std::string>{}(key.DecoderIdentity),
                                 std::hash<VuldoContentKey>{}(key.ContentKey), key.ValueType.hash_code()}) {
    seed ^= part + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
  }
  return seed;
}

VuldoRuntimeContentService::VuldoRuntimeContentService(
    std::shared_ptr<const IVuldoSourceSession> source_session, const VuldoRuntimeContentOptions& options)
    : source_session_(std::move(source_session)), cache_(options.DerivedContentBudgetBytes) {
  if (!source_session_) Throw(ErrorKind::ArgumentNull, "sourceSession", "sourceSession");
}

VuldoRuntimeContentService::~VuldoRuntimeContentService() = default;

std::shared_ptr<const void> VuldoRuntimeContentService::RequireErased(const ErasedRequest& request) {
  const ContentCacheKey key{source_session_->Identity(), std::string(Trim(request.DecoderIdentity)),
                            request.Key, request.ValueType};
  if (const auto hit = cache_.TryGet(key)) return Cast(key, *hit);

  std::shared_ptr<Computation> computation;
  {
    const std::lock_guard lock(in_flight_gate_);
    // A decode may have ended and left the map between the first lookup and this lock. Without a
    // second look its cached value would be missed and decoded again.
    if (const auto hit = cache_.TryGet(key)) return Cast(key, *hit);
    auto& slot = in_flight_[key];
    if (!slot) {
      // The caller that creates the slot need not be the one that runs it, so the work holds its
      // own copies of the request and the key.
      slot = std::make_shared<Computation>([this, request, key] { return DecodeAndCache(request, key); });
    }
    computation = slot;
  }
  // Runs on return and on failure alike, for each caller that joined. Comparing the pointer keeps
  // a slow joiner from removing a newer computation that has since taken the same key.
  const ScopeGuard forget([&] {
    const std::lock_guard lock(in_flight_gate_);
    const auto found = in_flight_.find(key);
    if (found != in_flight_.end() && found->second == computation) in_flight_.erase(found);
  });
  return Cast(key, computation->Get(request.Key));
}

VuldoRuntimeContentService::CachedContent VuldoRuntimeContentService::DecodeAndCache(
    const ErasedRequest& request, const ContentCacheKey& key) {
  auto value = request.Decode(*source_session_, request.Key);
  // Must come before measuring, because the erased `MeasureBytes` dereferences the pointer.
  RequireData(value != nullptr, "Vuldo decoder {} returned null for {}.", request.Identity(),
              request.Key.ToString());
  const std::int64_t size = request.MeasureBytes(value.get());
  RequireData(size >= 0, "Vuldo decoder {} returned a negative byte size.", request.Identity());
  CachedContent content{std::move(value), request.ValueType, size};
  cache_.Set(key, content, size);
  return content;
}

std::shared_ptr<const void> VuldoRuntimeContentService::Cast(const ContentCacheKey& key,
                                                             const CachedContent& content) {
  // `Require` casts the returned pointer to its type without a check of its own, so a mismatch has
  // to be stopped here.
  RequireData(content.ValueType == key.ValueType && content.Value != nullptr,
              "Vuldo content cache type mismatch for {}.", key.ContentKey.ToString());
  return content.Value;
}

}  // namespace vuldo
