// The three classic cinematics: which film is decoded for each family, which visual group signs its frames,
// and the window of frames that is shown.
//
// The table is fixed for the life of the game; the length and digest of each film come from the release
// profile. A decoded frame is proved against the hash that its group signs for the same position.
#pragma once

#include <cstdint>
#include <string>

namespace vuldo {

struct DirectCinematicBindingV07 {
  std::string FamilyId;
  // The visual group whose asset keys sign the frames, in frame order.
  std::string GroupId;
  // The member that the signed frame routes name.
  std::string SignedPresentationSource;
  // The loose file that is decoded, below the player's data folder ("VULDO/INTRO.FLC").
  std::string SelectedSourceMember;
  std::int64_t SelectedSourceLength = 0;
  // 64 lower-case hex digits.
  std::string SelectedSourceSha256;
  // Every one is decoded and proved; only the visible window is shown.
  std::int32_t PhysicalFrameCount = 0;
  std::int32_t VisibleFirstPhysicalIndex = 0;
  std::int32_t VisibleFrameCount = 0;

  bool operator==(const DirectCinematicBindingV07&) const = default;
};

struct VuldoDirectCinematicPhysicalFrameAuthorityV07 {
  std::int32_t PhysicalIndex = 0;
  // The signed asset key of that frame.
  std::string AssetKey;
  // Computed from the decoded frame; 64 lower-case hex digits.
  std::string NormalizedRgbaSha256;

  bool operator==(const VuldoDirectCinematicPhysicalFrameAuthorityV07&) const = default;
};

}  // namespace vuldo
