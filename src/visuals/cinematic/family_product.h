// One classic cinematic decoded whole: every physical frame as RGBA, each proved against the frame hash that
// its visual group signs, and the verified film still open for reading.
//
// Made on a worker, handed to the main thread and disposed once by its owner. `Dispose` takes each owned
// resource by an atomic exchange, so a disposal racing another releases each exactly once.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "source/codecs/cinematic_family.h"
#include "visuals/cinematic/bindings.h"

namespace vuldo {

class VuldoDirectCinematicFamilyProductV07 {
 public:
  VuldoDirectCinematicFamilyProductV07(
      const DirectCinematicBindingV07& binding,
      std::unique_ptr<VuldoDirectCinematicDecodedRgbaFamilyV07> decoded,
      std::vector<VuldoDirectCinematicPhysicalFrameAuthorityV07> physical_frames,
      std::shared_ptr<std::FILE> selected_source);
  ~VuldoDirectCinematicFamilyProductV07();
  VuldoDirectCinematicFamilyProductV07(const VuldoDirectCinematicFamilyProductV07&) = delete;
  VuldoDirectCinematicFamilyProductV07& operator=(const VuldoDirectCinematicFamilyProductV07&) = delete;

  const std::string FamilyId;
  const std::string SelectedSourceMember;
  const std::string SelectedSourceSha256;
  const std::int32_t VisibleFirstPhysicalIndex;
  const std::int32_t VisibleFrameCount;
  const std::vector<VuldoDirectCinematicPhysicalFrameAuthorityV07> PhysicalFrames;

  // Each an object-disposed error naming the product once it is disposed.
  std::int32_t Width() const;
  std::int32_t Height() const;
  std::int32_t PhysicalFrameCount() const;
  std::int32_t BytesPerFrame() const;
  std::int64_t OwnedRgbaBytes() const;
  VuldoDirectCinematicPeakOwnedByteLedgerV07 PeakOwnedByteLedger() const;

  // The physical frame of a visible one, counted from the window's end when `reverse`. Argument-out-of-range
  // ("visibleIndex") outside the window. Works after disposal.
  std::int32_t ResolveVisiblePhysicalIndex(std::int32_t visible_index, bool reverse) const;
  // Argument-out-of-range ("physicalIndex"); argument "DIRECT_CINEMATIC_FRAME_DESTINATION_LENGTH_INVALID"
  // unless `destination` is `BytesPerFrame` long.
  void CopyPhysicalFrameRgba(std::int32_t physical_index, std::span<std::uint8_t> destination) const;
  // Safe to call again and from any thread.
  void Dispose();
  bool IsDisposed() const;

 private:
  std::shared_ptr<VuldoDirectCinematicDecodedRgbaFamilyV07> Decoded() const;

  std::atomic<std::shared_ptr<VuldoDirectCinematicDecodedRgbaFamilyV07>> decoded_;
  std::atomic<std::shared_ptr<std::FILE>> selected_source_handle_;
};

}  // namespace vuldo
