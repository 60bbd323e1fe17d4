/*
 * Wraps a decoded family and a provider lease behind the interfaces the cinematic runtime uses.
 * Each adapter holds its object in an atomic shared pointer: calls load it, and Dispose swaps it
 * for null, so a disposal on a worker can meet a call on another thread. On the lease adapter,
 * BeginDecode must come before TakeCompletedProduct, and each succeeds at most once.
 */
#include "base/error.h"
#include "classic_ui/cinematics/runtime_interfaces.h"

namespace vuldo {

VuldoDirectCinematicFamilyProductAdapterV07::VuldoDirectCinematicFamilyProductAdapterV07(
    std::shared_ptr<VuldoDirectCinematicFamilyProductV07> product) {
  RequireArgument(product != nullptr, "product");
  product_.store(std::move(product));
}

std::shared_ptr<VuldoDirectCinematicFamilyProductV07> VuldoDirectCinematicFamilyProductAdapterV07::Product()
    const {
  // The loaded pointer keeps the object allocated until the caller's expression ends, even if
  // Dispose empties the member meanwhile.
  std::shared_ptr<VuldoDirectCinematicFamilyProductV07> product = product_.load();
  Require(product != nullptr, ErrorKind::ObjectDisposed, "VuldoDirectCinematicFamilyProductAdapterV07");
  return product;
}

std::string VuldoDirectCinematicFamilyProductAdapterV07::FamilyId() const { return Product()->FamilyId; }
std::int32_t VuldoDirectCinematicFamilyProductAdapterV07::Width() const { return Product()->Width(); }
std::int32_t VuldoDirectCinematicFamilyProductAdapterV07::Height() const { return Product()->Height(); }
std::int32_t VuldoDirectCinematicFamilyProductAdapterV07::BytesPerFrame() const {
  return Product()->BytesPerFrame();
}

std::int32_t VuldoDirectCinematicFamilyProductAdapterV07::ResolveVisiblePhysicalIndex(
    std::int32_t visible_index, bool reverse) const {
  return Product()->ResolveVisiblePhysicalIndex(visible_index, reverse);
}

void VuldoDirectCinematicFamilyProductAdapterV07::CopyPhysicalFrameRgba(
    std::int32_t physical_index, std::span<std::uint8_t> destination) const {
  Product()->CopyPhysicalFrameRgba(physical_index, destination);
}

void VuldoDirectCinematicFamilyProductAdapterV07::Dispose() {
  // The exchange hands the product to one caller only, so concurrent disposals release it once.
  if (const auto product = product_.exchange(nullptr)) product->Dispose();
}

VuldoDirectCinematicProviderLeaseAdapterV07::VuldoDirectCinematicProviderLeaseAdapterV07(
    std::shared_ptr<VuldoDirectCinematicProviderLeaseV07> lease) {
  RequireArgument(lease != nullptr, "lease");
  lease_.store(std::move(lease));
}

VuldoDirectCinematicDecodeTaskV07 VuldoDirectCinematicProviderLeaseAdapterV07::BeginDecode(
    std::string_view family_id, const CancellationToken& token) {
  const std::shared_ptr<VuldoDirectCinematicProviderLeaseV07> lease = lease_.load();
  Require(lease != nullptr, ErrorKind::ObjectDisposed, "VuldoDirectCinematicProviderLeaseAdapterV07");
  // The flag is claimed after the disposal check and before the decode starts. It stays set if the
  // start raises, so a lease adapter is never tried twice.
  RequireOperation(!started_.exchange(true), "DIRECT_CINEMATIC_RUNTIME_LEASE_ALREADY_STARTED");
  VuldoDirectCinematicDecodeTaskV07 task = lease->DecodeFamilyAsync(family_id, token);
  // One copy of the task waits here for TakeCompletedProduct; the other goes to the caller, who
  // watches it for completion.
  pending_.store(std::make_shared<VuldoDirectCinematicDecodeTaskV07>(task));
  return task;
}

std::shared_ptr<IVuldoDirectCinematicFamilyProductRuntimeV07>
VuldoDirectCinematicProviderLeaseAdapterV07::TakeCompletedProduct() {
  // The task is taken before its result is read, so a failed decode also uses up the one take. A
  // null result is refused by the product adapter's constructor.
  const std::shared_ptr<VuldoDirectCinematicDecodeTaskV07> pending = pending_.exchange(nullptr);
  RequireOperation(pending != nullptr, "DIRECT_CINEMATIC_RUNTIME_PRODUCT_NOT_PENDING");
  return std::make_shared<VuldoDirectCinematicFamilyProductAdapterV07>(pending->Get());
}

void VuldoDirectCinematicProviderLeaseAdapterV07::Dispose() {
  // A product not yet taken is not disposed here; it stays with whoever else holds the task.
  pending_.store(nullptr);
  if (const auto lease = lease_.exchange(nullptr)) lease->Dispose();
}

}  // namespace vuldo
