/*
 * Keeps one decoded film and its open source file behind two atomic shared pointers, beside
 * constant fields copied from the binding. Readers of film data go through `Decoded`, which hands
 * out a counted reference or throws, so the object behind a running call is not destroyed when
 * another thread disposes the product. The window arithmetic reads only constant fields and needs
 * no such check.
 */
#include "visuals/cinematic/family_product.h"

#include "base/error.h"
#include "base/numbers/checked.h"

namespace vuldo {

VuldoDirectCinematicFamilyProductV07::VuldoDirectCinematicFamilyProductV07(
    const DirectCinematicBindingV07& binding,
    std::unique_ptr<VuldoDirectCinematicDecodedRgbaFamilyV07> decoded,
    std::vector<VuldoDirectCinematicPhysicalFrameAuthorityV07> physical_frames,
    std::shared_ptr<std::FILE> selected_source)
    : FamilyId(binding.FamilyId),
      SelectedSourceMember(binding.SelectedSourceMember),
      SelectedSourceSha256(binding.SelectedSourceSha256),
      VisibleFirstPhysicalIndex(binding.VisibleFirstPhysicalIndex),
      VisibleFrameCount(binding.VisibleFrameCount),
      PhysicalFrames(std::move(physical_frames)),
      decoded_(std::shared_ptr<VuldoDirectCinematicDecodedRgbaFamilyV07>(std::move(decoded))),
      selected_source_handle_(std::move(selected_source)) {}

VuldoDirectCinematicFamilyProductV07::~VuldoDirectCinematicFamilyProductV07() { Dispose(); }

// Loads the pointer once and returns a reference of its own; a caller that needs several values
// from the same state should hold one result rather than call again.
std::shared_ptr<VuldoDirectCinematicDecodedRgbaFamilyV07> VuldoDirectCinematicFamilyProductV07::Decoded()
    const {
  auto decoded = decoded_.load();
  if (!decoded) Throw(ErrorKind::ObjectDisposed, "VuldoDirectCinematicFamilyProductV07");
  return decoded;
}

std::int32_t VuldoDirectCinematicFamilyProductV07::Width() const { return Decoded()->Width(); }
std::int32_t VuldoDirectCinematicFamilyProductV07::Height() const { return Decoded()->Height(); }
std::int32_t VuldoDirectCinematicFamilyProductV07::PhysicalFrameCount() const {
  return Decoded()->PhysicalFrameCount();
}
std::int32_t VuldoDirectCinematicFamilyProductV07::BytesPerFrame() const {
  return Decoded()->BytesPerFrame();
}
std::int64_t VuldoDirectCinematicFamilyProductV07::OwnedRgbaBytes() const {
  return Decoded()->OwnedRgbaBytes();
}
VuldoDirectCinematicPeakOwnedByteLedgerV07 VuldoDirectCinematicFamilyProductV07::PeakOwnedByteLedger() const {
  return Decoded()->PeakOwnedByteLedger();
}

std::int32_t VuldoDirectCinematicFamilyProductV07::ResolveVisiblePhysicalIndex(std::int32_t visible_index,
                                                                               bool reverse) const {
  RequireInRange(visible_index >= 0 && visible_index < VisibleFrameCount, "visibleIndex");
  // With a first index of 5 and a count of 10, visible 0 gives 5 forward and 14 in reverse. The
  // range check above keeps the offset between 0 and the count less one.
  return CheckedAdd(VisibleFirstPhysicalIndex,
                    reverse ? VisibleFrameCount - 1 - visible_index : visible_index);
}

void VuldoDirectCinematicFamilyProductV07::CopyPhysicalFrameRgba(std::int32_t physical_index,
                                                                 std::span<std::uint8_t> destination) const {
  // One reference serves the bounds, the length and the copy, so a disposal in between cannot turn
  // a later step into a null pointer.
  const auto decoded = Decoded();
  RequireInRange(physical_index >= 0 && physical_index < decoded->PhysicalFrameCount(), "physicalIndex");
  RequireArgument(static_cast<std::int64_t>(destination.size()) == decoded->BytesPerFrame(), "destination",
                  "DIRECT_CINEMATIC_FRAME_DESTINATION_LENGTH_INVALID");
  decoded->CopyPhysicalFrameRgba(physical_index, destination);
}

void VuldoDirectCinematicFamilyProductV07::Dispose() {
  // Only the caller that receives the non-null pointer disposes the film; later or racing calls
  // get null and skip it.
  if (auto decoded = decoded_.exchange(nullptr)) decoded->Dispose();
  selected_source_handle_.exchange(nullptr);
}

// `Dispose` clears this pointer first, so true may be seen shortly before the file reference is
// dropped.
bool VuldoDirectCinematicFamilyProductV07::IsDisposed() const { return decoded_.load() == nullptr; }

}  // namespace vuldo
