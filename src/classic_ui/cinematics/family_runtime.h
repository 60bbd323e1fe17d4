// The main-thread owner of one classic cinematic at a time: "INTRO", "SCROLL" or "VISION".
//
// The shell asks for a family (`BeginFamily`), pumps the runtime once a frame, and once it is `Ready` names
// the visible frame to show (`UploadVisibleFrame`); the frame then is `Texture`, a 320×200-style picture of
// the family's size. The decode runs on a worker through a lease runtime that the factory makes afresh for
// every family. A decode that is given up (a newer family, or a cancel) is never adopted: it goes to a
// terminal clean-up, and the next family starts only on the first pump after every such clean-up is done.
//
// Errors of starting and adopting are never raised from the pump; they wait in `Failure` until the next
// `BeginFamily` or `CancelMainThread`, and an error of a superseded request is dropped. Every operation runs
// on the main thread; clean-ups finish on workers and only touch a shared counter.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/workers/cancellation.h"
#include "classic_ui/cinematics/runtime_interfaces.h"
#include "classic_ui/picture.h"

namespace vuldo {

enum class VuldoDirectCinematicAdoptionStageV07 : std::int32_t {
  ProductValidated = 0,
  UploadBufferFilled = 1,
  FrameZeroApplied = 2,
};
VULDO_ENUM(VuldoDirectCinematicAdoptionStageV07, ProductValidated, UploadBufferFilled, FrameZeroApplied)

enum class VuldoDirectCinematicConsumerV07 : std::int32_t {
  GameStartPrisonVision = 0,
  QuestVision = 1,
  DeathVision = 2,
  LegacyVision = 3,
};
VULDO_ENUM(VuldoDirectCinematicConsumerV07, GameStartPrisonVision, QuestVision, DeathVision, LegacyVision)

class VuldoDirectCinematicFamilyRuntimeV07 {
 public:
  using LeaseFactory = std::function<std::shared_ptr<IVuldoDirectCinematicProviderLeaseRuntimeV07>()>;
  // Called as adoption passes each stage; an error it raises fails the adoption.
  using AdoptionHook = std::function<void(VuldoDirectCinematicAdoptionStageV07)>;

  static constexpr std::string_view TextureName = "Vuldo Direct Cinematic V07";

  // Leases from the active visual provider.
  VuldoDirectCinematicFamilyRuntimeV07();
  // Argument error naming "providerLeaseFactory" without a factory.
  explicit VuldoDirectCinematicFamilyRuntimeV07(LeaseFactory provider_lease_factory,
                                                AdoptionHook adoption_fault_injector = nullptr);
  ~VuldoDirectCinematicFamilyRuntimeV07();
  VuldoDirectCinematicFamilyRuntimeV07(const VuldoDirectCinematicFamilyRuntimeV07&) = delete;
  VuldoDirectCinematicFamilyRuntimeV07& operator=(const VuldoDirectCinematicFamilyRuntimeV07&) = delete;

  // The id is trimmed and upper-cased; argument-out-of-range "DIRECT_CINEMATIC_FAMILY_UNSUPPORTED:" + id for
  // any other than the three, which changes nothing. Releases the family shown or decoding, and returns the
  // new request's generation.
  std::int64_t BeginFamily(std::string_view family_id);
  void PumpMainThread();
  // True when the frame is in the texture after the call; false before adoption. An index outside the
  // family raises the family's error. An upload is skipped when the frame is already shown.
  bool UploadVisibleFrame(std::int32_t visible_index, bool reverse);
  void CancelMainThread();
  void Dispose();

  const std::string& ActiveFamilyId() const { return active_family_id_; }
  const std::string& PendingFamilyId() const { return pending_family_id_; }
  // The frame now shown; null until a family is adopted.
  const VuldoClassicPicture& Texture() const { return texture_; }
  const std::exception_ptr& Failure() const { return failure_; }
  // The message of `Failure`, when there is one.
  std::optional<std::string> FailureMessage() const;
  std::int64_t Generation() const { return generation_.load(); }
  bool Ready() const;
  bool FrameZeroResident() const;
  std::int32_t TerminalCleanupInFlight() const;
  // Clean-ups in flight plus the lease runtime, task, family, frame buffer and texture held.
  std::int32_t OwnedResourceCount() const;

  // True exactly when the family is ready, frame 0 is shown and the narration was not scheduled yet.
  static bool ShouldScheduleIlvraVoiceV07(bool family_ready, bool frame_zero_resident,
                                          bool already_scheduled);
  static bool SupportsConsumerV07(VuldoDirectCinematicConsumerV07 consumer);
  // A picture of the frame `rgba`, rows from the top; invalid operation
  // "DIRECT_CINEMATIC_RGBA_UPLOAD_SHAPE_INVALID" unless it holds exactly width × height × 4 bytes.
  static VuldoClassicPicture CreateTexture(std::int32_t width, std::int32_t height,
                                           std::span<const std::uint8_t> rgba);

 private:
  std::int32_t OwnedActiveResourceCountV07() const;
  void ReleaseActiveForReplacementMainThread();
  void StartPendingMainThreadV07();
  void AdoptCompletedMainThreadV07();
  bool IsCurrent(std::int64_t generation) const;

  LeaseFactory provider_lease_factory_;
  AdoptionHook adoption_fault_injector_;
  std::atomic<std::int64_t> generation_{0};
  std::int64_t active_generation_ = 0;
  std::int64_t pending_generation_ = 0;
  std::string active_family_id_;
  std::string pending_family_id_;
  std::optional<CancellationSource> cancellation_;
  std::shared_ptr<IVuldoDirectCinematicProviderLeaseRuntimeV07> provider_lease_;
  std::optional<VuldoDirectCinematicDecodeTaskV07> decode_task_;
  std::shared_ptr<IVuldoDirectCinematicFamilyProductRuntimeV07> family_;
  std::optional<std::vector<std::uint8_t>> upload_bytes_;
  VuldoClassicPicture texture_;
  std::exception_ptr failure_;
  std::int32_t uploaded_physical_index_ = -1;
  // Shared with the clean-ups, which may finish after the runtime is gone.
  std::shared_ptr<std::atomic<std::int32_t>> terminal_cleanup_in_flight_ =
      std::make_shared<std::atomic<std::int32_t>>(0);
  bool disposed_ = false;
};

}  // namespace vuldo
