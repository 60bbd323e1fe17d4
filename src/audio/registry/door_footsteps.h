// Doors and footsteps. A door sounds by the subtype in its cell's classic map word: subtype 0 plays an
// open sound when opening and a close sound once shut, subtypes 1 and 2 one sound of their own both ways,
// and subtype 3 is silent. A footstep is due by distance walked, never by time or by frame.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry/point2.h"

namespace vuldo {

namespace VuldoOriginalDoorAudioAuthorityV01 {

// Indexed by subtype; a negative entry means no sound.
inline constexpr std::array<std::int32_t, 4> OpenSelectors{6, 14, 15, -1};
inline constexpr std::array<std::int32_t, 4> ClosingMotionSelectors{-1, 14, 15, -1};
inline constexpr std::array<std::int32_t, 4> ClosedTerminalSelectors{5, -1, -1, -1};

// "0x" (either case) and hexadecimal digits, white space around them allowed, 0 to 65535. Invalid operation
// "ORIGINAL_DOOR_AUDIO_SOURCE_WORD_INVALID:<text>" otherwise.
std::int32_t ParseSourceWord(std::string_view original_source_word);
// Bits 6 and 7 of the word.
std::int32_t SourceSubtype(std::int32_t source_word);
std::optional<std::int32_t> Selector(const std::array<std::int32_t, 4>& selectors, std::int32_t subtype);
std::optional<std::int32_t> OpenSelector(std::string_view original_source_word);
std::optional<std::int32_t> ClosingMotionSelector(std::string_view original_source_word);
std::optional<std::int32_t> ClosedTerminalSelector(std::string_view original_source_word);

}  // namespace VuldoOriginalDoorAudioAuthorityV01

// One emitter of steps: the player's footsteps, or the swimming strokes.
class VuldoOriginalFootstepRuntimeV01 {
 public:
  static constexpr std::int32_t SourceDistanceThresholdVuldoUnits = 70;
  // The sound table selector of a footstep.
  static constexpr std::int32_t OrdinaryGroundSourceSelector = 0;

  // True when a step is due: more than 70 units (the larger difference plus a quarter of the smaller) from
  // the last one while `ordinary_ground_movement`. Arriving on a level never sounds; distance covered while
  // movement did not count still counts afterwards. Argument "ORIGINAL_FOOTSTEP_MAP_LEVEL_REQUIRED" for a
  // blank map or level id.
  bool Project(std::string_view map_id, std::string_view level_id, VuldoPoint2 current,
               bool ordinary_ground_movement);
  void Reset();

  // 0 to 7, advanced at each step.
  std::int32_t SourceBobIndex() const { return source_bob_index_; }
  std::int32_t EmissionCount() const { return emission_count_; }

 private:
  std::string map_level_identity_;
  VuldoPoint2 prior_;
  bool initialized_ = false;
  std::int32_t source_bob_index_ = 0;
  std::int32_t emission_count_ = 0;
};

}  // namespace vuldo
