/*
 * Turns requests for a cinematic into one adopted family, using a generation counter to tell a
 * current request from a stale one. BeginFamily and CancelMainThread raise the counter and release
 * what is held; PumpMainThread then starts the pending request and, on a later pump, adopts its
 * finished decode. A running decode cannot be released on the spot, so its task, lease and
 * cancellation source move to a terminal clean-up that lowers a shared counter when done. While
 * that counter or the count of held resources is above zero, a pending request waits.
 */
#include "classic_ui/cinematics/family_runtime.h"

#include <utility>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "classic_ui/cinematics/terminal_cleanup.h"
#include "visuals/cinematic/cinematic_source.h"

namespace vuldo {
namespace {

using Runtime = VuldoDirectCinematicFamilyRuntimeV07;

// The provider is acquired when the factory is called, not when it is built, so each family gets a
// lease of its own.
const Runtime::LeaseFactory& DefaultLeaseFactory() {
  static const Runtime::LeaseFactory factory = [] {
    return std::make_shared<VuldoDirectCinematicProviderLeaseAdapterV07>(
        VuldoDirectCinematicSourceV07::AcquireDirectCinematicProviderV07());
  };
  return factory;
}

void RequireUploadShape(std::span<const std::uint8_t> rgba, std::int32_t width, std::int32_t height) {
  // Computed in 64 bits because width × 4 leaves the 32-bit range from a width of 536870912. A
  // 320×200 frame gives rows of 1280 bytes and must hold exactly 256000.
  const std::int64_t row_bytes = CheckedMultiply<std::int64_t>(width, 4);
  const bool fits =
      width >= 1 && height >= 1 &&
      CheckedMultiply<std::int64_t>(row_bytes, height) == static_cast<std::int64_t>(rgba.size());
  RequireOperation(fits, "DIRECT_CINEMATIC_RGBA_UPLOAD_SHAPE_INVALID");
}

// For release paths, where one failing disposal must not keep the remaining resources from being
// released. A null item is accepted, so callers need no check.
template <typename T>
void DisposeQuietly(const std::shared_ptr<T>& item) {
  if (!item) return;
  try {
    item->Dispose();
  } catch (...) {
  }
}

}  // namespace

Runtime::VuldoDirectCinematicFamilyRuntimeV07()
    : VuldoDirectCinematicFamilyRuntimeV07(DefaultLeaseFactory()) {}

Runtime::VuldoDirectCinematicFamilyRuntimeV07(LeaseFactory provider_lease_factory,
                                              AdoptionHook adoption_fault_injector)
    : provider_lease_factory_(std::move(provider_lease_factory)),
      adoption_fault_injector_(std::move(adoption_fault_injector)) {
  RequireArgument(provider_lease_factory_ != nullptr, "providerLeaseFactory");
}

Runtime::~VuldoDirectCinematicFamilyRuntimeV07() {
  // An exception that leaves a destructor ends the process, so errors of the release stop here.
  try {
    Dispose();
  } catch (...) {
  }
}

std::int64_t Runtime::BeginFamily(std::string_view family_id) {
  Require(!disposed_, ErrorKind::ObjectDisposed, "VuldoDirectCinematicFamilyRuntimeV07");
  const std::string id = ToUpper(Trim(family_id));
  if (id != "INTRO" && id != "SCROLL" && id != "VISION")
    Throw(ErrorKind::ArgumentOutOfRange, "DIRECT_CINEMATIC_FAMILY_UNSUPPORTED:" + id, "familyId");
  // fetch_add returns the old value, hence the + 1: the first request gets 1, a cancel moves the
  // counter to 2, and the next request gets 3.
  const std::int64_t generation = generation_.fetch_add(1) + 1;
  pending_family_id_ = id;
  pending_generation_ = generation;
  failure_ = nullptr;
  ReleaseActiveForReplacementMainThread();
  return generation;
}

void Runtime::PumpMainThread() {
  if (disposed_) return;
  if (decode_task_ && decode_task_->IsDone()) AdoptCompletedMainThreadV07();
  if (pending_family_id_.empty()) return;
  // Both counts must be zero before a start. If VISION is requested while INTRO decodes, the
  // release leaves one clean-up in flight; pumps return here with the request still pending, and
  // the first pump after the count falls to 0 starts VISION.
  if (OwnedActiveResourceCountV07() != 0) return;
  if (terminal_cleanup_in_flight_->load(std::memory_order_seq_cst) != 0) return;
  StartPendingMainThreadV07();
}

bool Runtime::UploadVisibleFrame(std::int32_t visible_index, bool reverse) {
  if (!Ready() || !family_ || !upload_bytes_ || !texture_) return false;
  const std::int32_t physical = family_->ResolveVisiblePhysicalIndex(visible_index, reverse);
  if (physical == uploaded_physical_index_) return true;
  // The buffer is refilled in place. The index changes only after the new texture exists, so if
  // the copy or the upload raises, the index still names the frame in the old texture and the next
  // call tries again.
  family_->CopyPhysicalFrameRgba(physical, *upload_bytes_);
  texture_ = CreateTexture(family_->Width(), family_->Height(), *upload_bytes_);
  uploaded_physical_index_ = physical;
  return true;
}

void Runtime::CancelMainThread() {
  // Raising the counter without leaving a pending request makes the cancelled generation fail
  // IsCurrent, so a late error of it is not stored.
  generation_.fetch_add(1);
  pending_generation_ = 0;
  pending_family_id_.clear();
  failure_ = nullptr;
  ReleaseActiveForReplacementMainThread();
}

void Runtime::Dispose() {
  if (disposed_) return;
  // Runs before the flag is set, so an error here leaves the runtime undisposed and a second
  // Dispose repeats the release.
  CancelMainThread();
  disposed_ = true;
}

std::optional<std::string> Runtime::FailureMessage() const {
  if (!failure_) return std::nullopt;
  // An exception_ptr can only be read by rethrowing it; anything not derived from std::exception
  // gets the fixed text.
  try {
    std::rethrow_exception(failure_);
  } catch (const std::exception& error) {
    return std::string(error.what());
  } catch (...) {
    return std::string("DIRECT_CINEMATIC_FAILURE_UNKNOWN");
  }
}

bool Runtime::Ready() const { return family_ && texture_ && !failure_; }

bool Runtime::FrameZeroResident() const {
  // Ready comes first because family_ may be null. The result turns false again once another
  // physical frame is uploaded.
  return Ready() && uploaded_physical_index_ == family_->ResolveVisiblePhysicalIndex(0, false);
}

std::int32_t Runtime::TerminalCleanupInFlight() const { return terminal_cleanup_in_flight_->load(); }

std::int32_t Runtime::OwnedResourceCount() const {
  return TerminalCleanupInFlight() + OwnedActiveResourceCountV07();
}

bool Runtime::ShouldScheduleIlvraVoiceV07(bool family_ready, bool frame_zero_resident,
                                          bool already_scheduled) {
  return family_ready && frame_zero_resident && !already_scheduled;
}

bool Runtime::SupportsConsumerV07(VuldoDirectCinematicConsumerV07 consumer) {
  return consumer == VuldoDirectCinematicConsumerV07::GameStartPrisonVision;
}

VuldoClassicPicture Runtime::CreateTexture(std::int32_t width, std::int32_t height,
                                           std::span<const std::uint8_t> rgba) {
  RequireUploadShape(rgba, width, height);
  return VuldoClassicPictures::FromTopDownRgba(std::string(TextureName), width, height, rgba);
}

std::int32_t Runtime::OwnedActiveResourceCountV07() const {
  // A running decode counts 2 (lease and task); an adopted family counts 4 (lease, family, buffer
  // and texture).
  return (provider_lease_ ? 1 : 0) + (decode_task_ ? 1 : 0) + (family_ ? 1 : 0) + (upload_bytes_ ? 1 : 0) +
         (texture_ ? 1 : 0);
}

bool Runtime::IsCurrent(std::int64_t generation) const {
  return generation == generation_.load() && pending_family_id_.empty();
}

void Runtime::ReleaseActiveForReplacementMainThread() {
  // The members are emptied into locals first, so the runtime no longer refers to these resources
  // when the clean-up or a disposal runs.
  std::optional<CancellationSource> cancellation = std::exchange(cancellation_, std::nullopt);
  std::optional<VuldoDirectCinematicDecodeTaskV07> task = std::exchange(decode_task_, std::nullopt);
  std::shared_ptr<IVuldoDirectCinematicProviderLeaseRuntimeV07> lease =
      std::exchange(provider_lease_, nullptr);

  if (task) {
    if (cancellation) cancellation->Cancel();
    // The completion captures this shared counter and not the runtime, because it may run after
    // the runtime is destroyed.
    const std::shared_ptr<std::atomic<std::int32_t>> in_flight = terminal_cleanup_in_flight_;
    // Counted before arming, since the continuation may finish on a worker at once and its
    // decrement must not come first.
    in_flight->fetch_add(1);
    const auto cleanup = std::make_shared<VuldoDirectCinematicTerminalCleanupV07>(
        active_generation_, active_family_id_, *task, nullptr, nullptr, nullptr, lease, cancellation, nullptr,
        nullptr, [in_flight](const VuldoDirectCinematicCleanupReceipt&) { in_flight->fetch_sub(1); });
    try {
      cleanup->Arm();
    } catch (...) {
      // The pool no longer takes work (the process is ending): release everything here instead.
      cleanup->ObserveAndReleaseTerminalV07();
    }
  }

  std::shared_ptr<IVuldoDirectCinematicFamilyProductRuntimeV07> family = std::exchange(family_, nullptr);
  upload_bytes_.reset();
  uploaded_physical_index_ = -1;
  texture_ = nullptr;
  // An adopted family is disposed before the lease it came from. With a task, the lease already
  // belongs to the clean-up, which disposes it after the decode ends.
  DisposeQuietly(family);
  if (!task) DisposeQuietly(lease);
  active_family_id_.clear();
  active_generation_ = 0;
}

void Runtime::StartPendingMainThreadV07() {
  if (pending_generation_ != generation_.load()) {
    pending_family_id_.clear();
    pending_generation_ = 0;
    return;
  }
  // Taken out before the start is tried: IsCurrent needs an empty pending id to let the error
  // through, and a failed start is not repeated on every pump.
  const std::string id = std::exchange(pending_family_id_, std::string());
  const std::int64_t generation = std::exchange(pending_generation_, 0);

  std::shared_ptr<IVuldoDirectCinematicProviderLeaseRuntimeV07> lease;
  std::optional<CancellationSource> cancellation;
  try {
    lease = provider_lease_factory_();
    RequireOperation(lease != nullptr, "DIRECT_CINEMATIC_PROVIDER_LEASE_FACTORY_RETURNED_NULL");
    cancellation.emplace();
    VuldoDirectCinematicDecodeTaskV07 task = lease->BeginDecode(id, cancellation->Token());
    RequireOperation(task.IsValid(), "DIRECT_CINEMATIC_DECODE_TASK_REQUIRED");
    // The string copy can throw, so it precedes the move of the lease; the handler below then
    // still holds the lease and can dispose it.
    active_family_id_ = id;
    provider_lease_ = std::move(lease);
    active_generation_ = generation;
    cancellation_ = std::move(cancellation);
    decode_task_ = std::move(task);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    DisposeQuietly(lease);
    active_family_id_.clear();
    active_generation_ = 0;
    if (IsCurrent(generation)) failure_ = error;
  }
}

void Runtime::AdoptCompletedMainThreadV07() {
  RequireOperation(decode_task_.has_value(), "DIRECT_CINEMATIC_COMPLETED_TASK_REQUIRED");
  RequireOperation(provider_lease_ != nullptr, "DIRECT_CINEMATIC_COMPLETED_LEASE_REQUIRED");
  // Lease and task leave the members before anything can fail, so a failed adoption is not tried
  // again by the next pump and no longer counts as held.
  const std::shared_ptr<IVuldoDirectCinematicProviderLeaseRuntimeV07> lease =
      std::exchange(provider_lease_, nullptr);
  const VuldoDirectCinematicDecodeTaskV07 task = *std::exchange(decode_task_, std::nullopt);
  cancellation_.reset();
  const std::int64_t generation = active_generation_;
  const std::string family_id = active_family_id_;

  const auto hook = [this](VuldoDirectCinematicAdoptionStageV07 stage) {
    if (adoption_fault_injector_) adoption_fault_injector_(stage);
  };
  std::shared_ptr<IVuldoDirectCinematicFamilyProductRuntimeV07> product;
  try {
    // Raises the decode's own error first, so that one is stored and not a later mismatch.
    task.Get();
    product = lease->TakeCompletedProduct();
    RequireOperation(product != nullptr && product->FamilyId() == family_id &&
                         generation == generation_.load() && pending_family_id_.empty(),
                     "DIRECT_CINEMATIC_FAMILY_RESULT_IDENTITY_MISMATCH");
    hook(VuldoDirectCinematicAdoptionStageV07::ProductValidated);
    // Frame 0 is copied and uploaded through locals. The members are assigned only after the last
    // hook, so an error at any stage leaves no half-adopted family behind.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(product->BytesPerFrame()));
    const std::int32_t first = product->ResolveVisiblePhysicalIndex(0, false);
    product->CopyPhysicalFrameRgba(first, buffer);
    RequireUploadShape(buffer, product->Width(), product->Height());
    hook(VuldoDirectCinematicAdoptionStageV07::UploadBufferFilled);
    VuldoClassicPicture texture = CreateTexture(product->Width(), product->Height(), buffer);
    hook(VuldoDirectCinematicAdoptionStageV07::FrameZeroApplied);
    family_ = std::move(product);
    upload_bytes_ = std::move(buffer);
    texture_ = std::move(texture);
    // The lease is kept as long as the family and is disposed after it by the next release.
    provider_lease_ = lease;
    failure_ = nullptr;
    uploaded_physical_index_ = first;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    // The product goes before its lease, and is null here if the error came before it was taken.
    DisposeQuietly(product);
    DisposeQuietly(lease);
    active_family_id_.clear();
    active_generation_ = 0;
    uploaded_physical_index_ = -1;
    if (IsCurrent(generation)) failure_ = error;
  }
}

}  // namespace vuldo
