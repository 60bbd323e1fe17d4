// What the cinematic family runtime talks to: one decode on one lease, and one decoded family.
//
// The runtime never sees the decoder itself, so a test can hand it any lease runtime. Both interfaces are
// disposable, and a disposal may come from a worker thread (the terminal clean-up), so implementations take
// what they own by atomic exchange and find nothing the second time.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/workers/cancellation.h"
#include "base/workers/task.h"
#include "visuals/cinematic/cinematic_lease.h"
#include "visuals/cinematic/family_product.h"

namespace vuldo {

// Something released exactly once by whoever holds it last.
class VuldoDirectCinematicDisposableV07 {
 public:
  virtual ~VuldoDirectCinematicDisposableV07() = default;
  virtual void Dispose() = 0;
};

// The completion of one decode: the decoded family, or the decode's error, or cancelled.
using VuldoDirectCinematicDecodeTaskV07 = Task<std::shared_ptr<VuldoDirectCinematicFamilyProductV07>>;

class IVuldoDirectCinematicFamilyProductRuntimeV07 : public VuldoDirectCinematicDisposableV07 {
 public:
  virtual std::string FamilyId() const = 0;
  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;
  // Width × height × 4.
  virtual std::int32_t BytesPerFrame() const = 0;
  // Counted from the end when `reverse`; out of range is an error.
  virtual std::int32_t ResolveVisiblePhysicalIndex(std::int32_t visible_index, bool reverse) const = 0;
  // Exactly `BytesPerFrame` bytes, rows from the top.
  virtual void CopyPhysicalFrameRgba(std::int32_t physical_index,
                                     std::span<std::uint8_t> destination) const = 0;
};

class IVuldoDirectCinematicProviderLeaseRuntimeV07 : public VuldoDirectCinematicDisposableV07 {
 public:
  // Starts decoding `family_id` on a worker; at most once per lease runtime. An invalid task means none.
  virtual VuldoDirectCinematicDecodeTaskV07 BeginDecode(std::string_view family_id,
                                                        const CancellationToken& token) = 0;
  // Once the task has completed: the decoded family, once. A failed or cancelled decode raises its error.
  virtual std::shared_ptr<IVuldoDirectCinematicFamilyProductRuntimeV07> TakeCompletedProduct() = 0;
};

// A decoded family as the runtime sees it.
class VuldoDirectCinematicFamilyProductAdapterV07 final
    : public IVuldoDirectCinematicFamilyProductRuntimeV07 {
 public:
  // Argument error naming "product" when it is missing.
  explicit VuldoDirectCinematicFamilyProductAdapterV07(
      std::shared_ptr<VuldoDirectCinematicFamilyProductV07> product);

  // Object-disposed error naming the adapter once disposed.
  std::shared_ptr<VuldoDirectCinematicFamilyProductV07> Product() const;

  std::string FamilyId() const override;
  std::int32_t Width() const override;
  std::int32_t Height() const override;
  std::int32_t BytesPerFrame() const override;
  std::int32_t ResolveVisiblePhysicalIndex(std::int32_t visible_index, bool reverse) const override;
  void CopyPhysicalFrameRgba(std::int32_t physical_index, std::span<std::uint8_t> destination) const override;
  void Dispose() override;

 private:
  std::atomic<std::shared_ptr<VuldoDirectCinematicFamilyProductV07>> product_;
};

// One decode on a cinematic lease of the visual provider.
class VuldoDirectCinematicProviderLeaseAdapterV07 final
    : public IVuldoDirectCinematicProviderLeaseRuntimeV07 {
 public:
  // Argument error naming "lease" when it is missing.
  explicit VuldoDirectCinematicProviderLeaseAdapterV07(
      std::shared_ptr<VuldoDirectCinematicProviderLeaseV07> lease);

  // Object-disposed error after `Dispose`; invalid operation "DIRECT_CINEMATIC_RUNTIME_LEASE_ALREADY_STARTED"
  // on a second call.
  VuldoDirectCinematicDecodeTaskV07 BeginDecode(std::string_view family_id,
                                                const CancellationToken& token) override;
  // Invalid operation "DIRECT_CINEMATIC_RUNTIME_PRODUCT_NOT_PENDING" when nothing was started or it was
  // taken.
  std::shared_ptr<IVuldoDirectCinematicFamilyProductRuntimeV07> TakeCompletedProduct() override;
  // Forgets the pending task without touching it and disposes the lease; the second call does nothing.
  void Dispose() override;

 private:
  std::atomic<std::shared_ptr<VuldoDirectCinematicProviderLeaseV07>> lease_;
  std::atomic<std::shared_ptr<VuldoDirectCinematicDecodeTaskV07>> pending_;
  std::atomic<bool> started_{false};
};

}  // namespace vuldo
