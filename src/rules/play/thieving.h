// The classic theft roll behind every lock pick, shop theft, inn room and pocket: a chance from class,
// level, Intelligence and Agility against a difficulty, an attempt roll, and on failure a roll whether
// someone noticed. Draws come from the character's own generator, so every roll replays from a save.
//
// And the player's steal-mode switch, which turns interactions into theft attempts. It is not saved: a
// loaded game starts in normal mode.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/containers/enum_names.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

enum class VuldoInteractionModeV01 : std::int32_t { Normal = 0, Steal = 1 };
VULDO_ENUM(VuldoInteractionModeV01, Normal, Steal)

struct VuldoInteractionModeStateV01 {
  VuldoInteractionModeV01 Mode = VuldoInteractionModeV01::Normal;
  // Raised on every change of mode.
  std::int64_t Version = 0;

  // Returns whether steal mode is now on.
  bool ToggleSteal();
  void Reset();

  bool operator==(const VuldoInteractionModeStateV01&) const = default;
};

struct VuldoThievingAttemptV01 {
  // 0..100.
  std::int32_t ChancePercent = 0;
  // 0..99.
  std::int32_t AttemptRoll = 0;
  // Only after a failed attempt.
  std::optional<std::int32_t> NoticeRoll;
  bool Success = false;
  bool Noticed = false;
  std::uint32_t RngPrestate = 0;
  std::uint32_t RngPoststate = 0;
  std::uint64_t RngConsumptionBefore = 0;
  std::uint64_t RngConsumptionAfter = 0;

  bool operator==(const VuldoThievingAttemptV01&) const = default;
};

namespace VuldoOriginalThievingRuntimeV01 {

// By class id; smaller is a better thief (the thief, class 10, has 3).
inline constexpr std::array<std::int32_t, 18> ClassDivisors = {8, 8, 8, 8, 8, 4, 4, 2, 4,
                                                               4, 3, 5, 8, 8, 8, 8, 8, 8};
inline constexpr std::string_view MagicallyHeldLock = "This is a magically held lock...";

// (((agility + intelligence) * 100 + 128) >> 8) / divisor * (level * 100 + 100) / (difficulty * 100),
// clamped to 0..100. A class outside 0..17 or a difficulty below 1 is an argument-out-of-range error; a
// difficulty whose hundredfold exceeds 32 bits an overflow.
std::int32_t Chance(std::uint8_t intelligence_encoded, std::uint8_t agility_encoded, std::int32_t class_id,
                    std::uint8_t stored_level, std::int32_t target_difficulty);
// One draw below 100 against the chance; a failure draws again for the notice roll, noticed below 100 -
// chance.
VuldoThievingAttemptV01 Attempt(VuldoGlobalRpgStateV01& character, std::int32_t target_difficulty);
// 1..10, one draw.
std::int32_t RollBuildingLockDifficulty(VuldoGlobalRpgStateV01& character);
std::string_view LockAppraisalMessage(const VuldoGlobalRpgStateV01& character, std::int32_t target_difficulty,
                                      bool magically_held);
// A chance outside 0..100 is an argument-out-of-range error ("chancePercent").
std::string_view LockAppraisalMessageForChance(std::int32_t chance_percent);

}  // namespace VuldoOriginalThievingRuntimeV01

}  // namespace vuldo
