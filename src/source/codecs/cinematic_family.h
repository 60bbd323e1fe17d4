// A whole film decoded at once into RGBA, under a ceiling on the bytes it owns.
//
// Films are played from the player's FLIC files without indexed frames: a worker decodes every physical frame
// into one RGBA buffer, which the presentation copies frame by frame into a texture. Before anything is
// allocated the decoder works out what the decoding and its caller's validation will own at their peak (the
// ledger) and refuses a film that would pass the caller's limit, which is at most 32 MiB. The caller's frame
// authority and hashing buffers are only counted here, never read.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stop_token>
#include <string_view>
#include <vector>

namespace vuldo {

// What the caller's identity validation holds besides the frames. All byte counts; none may be negative.
struct VuldoDirectCinematicIdentityPhaseBudgetV07 {
  std::int64_t AuthorityHashBufferBytes = 0;
  std::int64_t AuthorityHashStreamBufferBytes = 0;
  std::int64_t AuthorityHashStateBytes = 0;
  std::int64_t SelectedSourceStreamBufferBytes = 0;
  std::int64_t IdentityStringBytes = 0;
  std::int64_t LeaseAndProductStructuralBytes = 0;

  static constexpr VuldoDirectCinematicIdentityPhaseBudgetV07 None() { return {}; }
  // The sum of the six fields; overflow raises.
  std::int64_t FixedBytes() const;

  bool operator==(const VuldoDirectCinematicIdentityPhaseBudgetV07&) const = default;
};

// Why a film fits its limit: the bytes of each phase, field by field.
struct VuldoDirectCinematicPeakOwnedByteLedgerV07 {
  std::int64_t SourceBytes = 0;
  std::int64_t RgbaBytes = 0;
  std::int64_t CanvasBytes = 0;
  std::int64_t PaletteBytes = 0;
  std::int64_t ValidationScratchBytes = 0;
  std::int64_t AuthorityPayloadBytes = 0;
  std::int64_t StructuralOverheadBytes = 0;
  std::int64_t DecodePhasePeakOwnedBytes = 0;
  std::int64_t AuthorityHashBufferBytes = 0;
  std::int64_t AuthorityHashStreamBufferBytes = 0;
  std::int64_t AuthorityHashStateBytes = 0;
  std::int64_t SelectedSourceStreamBufferBytes = 0;
  std::int64_t IdentityStringBytes = 0;
  std::int64_t LeaseAndProductStructuralBytes = 0;
  std::int64_t IdentityValidationPhasePeakOwnedBytes = 0;
  std::int64_t TotalPeakOwnedBytes = 0;
  std::int64_t LimitBytes = 0;

  bool operator==(const VuldoDirectCinematicPeakOwnedByteLedgerV07&) const = default;
};

// The decoded frames of one film, owned by the caller until `Dispose`. Frame k lies at k × `BytesPerFrame()`,
// four bytes a pixel (red, green, blue, alpha 255), rows from the top. Safe to hand to another thread:
// `Dispose` is an atomic exchange, and a copy under way finishes from the array it already holds.
class VuldoDirectCinematicDecodedRgbaFamilyV07 {
 public:
  VuldoDirectCinematicDecodedRgbaFamilyV07(
      std::int32_t width, std::int32_t height, std::int32_t physical_frame_count,
      std::shared_ptr<const std::vector<std::uint8_t>> rgba,
      const VuldoDirectCinematicPeakOwnedByteLedgerV07& peak_owned_byte_ledger);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::int32_t PhysicalFrameCount() const { return physical_frame_count_; }
  const VuldoDirectCinematicPeakOwnedByteLedgerV07& PeakOwnedByteLedger() const { return ledger_; }

  // Width × height × 4; an overflow of 32 bits raises.
  std::int32_t BytesPerFrame() const;
  // The length of the owned array; 0 after `Dispose`.
  std::int64_t OwnedRgbaBytes() const;
  // Copies one frame to the start of `destination`, which must be exactly `BytesPerFrame()` long.
  void CopyPhysicalFrameRgba(std::int32_t physical_index, std::span<std::uint8_t> destination) const;
  // Drops the frames. Safe to call again and from any thread.
  void Dispose();

 private:
  std::int32_t width_;
  std::int32_t height_;
  std::int32_t physical_frame_count_;
  std::atomic<std::shared_ptr<const std::vector<std::uint8_t>>> rgba_;
  VuldoDirectCinematicPeakOwnedByteLedgerV07 ledger_;
};

namespace VuldoRuntimeVisualCodecsV01 {

// The largest owned-byte limit that a caller may pass.
inline constexpr std::int64_t DirectCinematicOwnedBufferLimitV07 = 33554432;

// Decodes `expected_physical_frame_count` frames (the header's count, or one more for a ring frame) after
// checking that the decode phase and the caller's identity phase both stay within `maximum_owned_bytes`.
// `checkpoint`, when given, hears "FRAME_BEGIN:" and the frame number before each outer chunk.
std::unique_ptr<VuldoDirectCinematicDecodedRgbaFamilyV07> DecodeDirectFlicFamilyWithAuthorityV07(
    std::span<const std::uint8_t> source_bytes, std::int32_t expected_physical_frame_count,
    std::int64_t authority_payload_bytes,
    const VuldoDirectCinematicIdentityPhaseBudgetV07& identity_phase_budget, std::int64_t maximum_owned_bytes,
    const std::stop_token& token, const std::function<void(std::string_view)>& checkpoint = {});

// The same without an authority: no payload, the `None` budget and no checkpoint.
std::unique_ptr<VuldoDirectCinematicDecodedRgbaFamilyV07> DecodeDirectFlicFamilyV07(
    std::span<const std::uint8_t> source_bytes, std::int32_t expected_physical_frame_count,
    std::int64_t maximum_owned_bytes, const std::stop_token& token);

}  // namespace VuldoRuntimeVisualCodecsV01
}  // namespace vuldo
