/*
 * Maps a door's classic map word to sound selectors and decides when a walker's next footstep is
 * due. The door functions are stateless: the word is parsed, its subtype extracted, and one of
 * three tables indexed for opening, closing or shut. The footstep object remembers its level and
 * the position of its last step, which Project compares with the current position on each call.
 */
#include "audio/registry/door_footsteps.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {
namespace VuldoOriginalDoorAudioAuthorityV01 {

std::int32_t ParseSourceWord(std::string_view original_source_word) {
  const std::string_view text = original_source_word;
  // The prefix must be the very first characters; white space is trimmed only from what follows
  // it.
  const bool prefixed = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string_view digits = prefixed ? Trim(text.substr(2)) : std::string_view{};
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // from_chars stops at the first character that is not a digit, so the end check is what rejects
  // "0x12G". The 0xFFFF limit rejects "0x10000", which still fits the 32-bit value.
  RequireOperation(prefixed && !digits.empty() && error == std::errc() &&
                       end == digits.data() + digits.size() && value <= 0xFFFF,
                   "ORIGINAL_DOOR_AUDIO_SOURCE_WORD_INVALID:{}", text);
  return static_cast<std::int32_t>(value);
}

// 0x0080 shifted right by 6 is 2, so that door has subtype 2 and opens with selector 15.
std::int32_t SourceSubtype(std::int32_t source_word) { return (source_word >> 6) & 3; }

std::optional<std::int32_t> Selector(const std::array<std::int32_t, 4>& selectors, std::int32_t subtype) {
  if (subtype < 0 || subtype > 3) return std::nullopt;
  const std::int32_t selector = selectors[static_cast<std::size_t>(subtype)];
  if (selector < 0) return std::nullopt;
  return selector;
}

std::optional<std::int32_t> OpenSelector(std::string_view original_source_word) {
  return Selector(OpenSelectors, SourceSubtype(ParseSourceWord(original_source_word)));
}

std::optional<std::int32_t> ClosingMotionSelector(std::string_view original_source_word) {
  return Selector(ClosingMotionSelectors, SourceSubtype(ParseSourceWord(original_source_word)));
}

std::optional<std::int32_t> ClosedTerminalSelector(std::string_view original_source_word) {
  return Selector(ClosedTerminalSelectors, SourceSubtype(ParseSourceWord(original_source_word)));
}

}  // namespace VuldoOriginalDoorAudioAuthorityV01

bool VuldoOriginalFootstepRuntimeV01::Project(std::string_view map_id, std::string_view level_id,
                                              VuldoPoint2 current, bool ordinary_ground_movement) {
  RequireArgument(!IsBlank(map_id) && !IsBlank(level_id), "mapId", "ORIGINAL_FOOTSTEP_MAP_LEVEL_REQUIRED");
  std::string identity = std::string(map_id) + "|" + std::string(level_id);
  // A new level only sets the starting point; the bob index and emission count carry on.
  if (!initialized_ || identity != map_level_identity_) {
    map_level_identity_ = std::move(identity);
    prior_ = current;
    initialized_ = true;
    return false;
  }
  // Widening to 64 bits keeps the difference of far apart coordinates from overflowing.
  const std::int64_t a = std::llabs(static_cast<std::int64_t>(current.X) - prior_.X);
  const std::int64_t b = std::llabs(static_cast<std::int64_t>(current.Y) - prior_.Y);
  const std::int64_t d = std::max(a, b) + std::min(a, b) / 4;
  // prior_ stays put on this return, so short moves add up until the threshold is passed.
  // Differences of 60 and 40 give 60 + 10 = 70, not yet a step; 60 and 44 give 71, a step.
  if (!ordinary_ground_movement || d <= SourceDistanceThresholdVuldoUnits) return false;
  // Distance beyond the threshold is dropped, so one long move yields a single step.
  prior_ = current;
  source_bob_index_ = (source_bob_index_ + 1) % 8;
  ++emission_count_;
  return true;
}

// The next Project call after this only records a position, as on a new object.
void VuldoOriginalFootstepRuntimeV01::Reset() { *this = VuldoOriginalFootstepRuntimeV01{}; }

}  // namespace vuldo
