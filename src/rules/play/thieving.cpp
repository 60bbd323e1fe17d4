/*
 * Turns a character's attributes, class and level into a percent chance against a difficulty, then
 * rolls it with the generator state kept in that character. A roll rebuilds the generator from the
 * character, draws, and stores state and count back, so consecutive rolls continue one sequence.
 * The lock messages use the same chance but draw nothing, so showing them leaves later rolls
 * unchanged. The steal-mode switch at the top is independent of the rolls and counts its own
 * changes in Version.
 */
#include "rules/play/thieving.h"

#include <algorithm>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/random/rpg_rng.h"
#include "rules/rpg/attributes.h"

namespace vuldo {

bool VuldoInteractionModeStateV01::ToggleSteal() {
  Mode = Mode == VuldoInteractionModeV01::Steal ? VuldoInteractionModeV01::Normal
                                                : VuldoInteractionModeV01::Steal;
  ++Version;
  return Mode == VuldoInteractionModeV01::Steal;
}

// Does nothing in normal mode, so Version moves only when the mode really changes.
void VuldoInteractionModeStateV01::Reset() {
  if (Mode != VuldoInteractionModeV01::Steal) return;
  Mode = VuldoInteractionModeV01::Normal;
  ++Version;
}

namespace VuldoOriginalThievingRuntimeV01 {
namespace {

std::uint8_t Attribute(const VuldoGlobalRpgStateV01& character, VuldoAttributeIdV01 id) {
  return static_cast<std::uint8_t>(EncodedAttributeOr(character.AttributesEncoded, AttributeKey(id)));
}

std::int32_t ChanceOf(const VuldoGlobalRpgStateV01& character, std::int32_t target_difficulty) {
  return Chance(Attribute(character, VuldoAttributeIdV01::Intelligence),
                Attribute(character, VuldoAttributeIdV01::Agility), character.ClassId, character.StoredLevel,
                target_difficulty);
}

// Gives a working copy: draws made on it reach the character only through Store, and without that
// the next roll would repeat them.
VuldoRpgRngV01 GeneratorOf(const VuldoGlobalRpgStateV01& character) {
  VuldoRpgRngV01 rng(character.RngState);
  rng.ConsumptionCount = character.RngConsumptionCount;
  return rng;
}

void Store(VuldoGlobalRpgStateV01& character, const VuldoRpgRngV01& rng) {
  character.RngState = rng.State;
  character.RngConsumptionCount = rng.ConsumptionCount;
}

}  // namespace

std::int32_t Chance(std::uint8_t intelligence_encoded, std::uint8_t agility_encoded, std::int32_t class_id,
                    std::uint8_t stored_level, std::int32_t target_difficulty) {
  // Must come before the table lookup below, which indexes ClassDivisors unchecked.
  RequireInRange(class_id >= 0 && class_id < static_cast<std::int32_t>(ClassDivisors.size()), "classId");
  RequireInRange(target_difficulty > 0, "targetDifficulty");
  const std::int64_t hundredfold = CheckedMultiply(target_difficulty, 100);
  // Scales the attribute sum to about a percentage, rounding to nearest: 128 + 128 gives 25728 >>
  // 8 = 100.
  const std::int64_t skill = ((std::int64_t{agility_encoded} + intelligence_encoded) * 100 + 128) >> 8;
  // Evaluated left to right with truncation at each division, so regrouping changes results. Skill
  // 100, class 10, level 1 and difficulty 5 give 100 / 3 = 33, 33 * 200 = 6600, 6600 / 500 = 13.
  const std::int64_t chance = skill / ClassDivisors[static_cast<std::size_t>(class_id)] *
                              (std::int64_t{stored_level} * 100 + 100) / hundredfold;
  // High levels at low difficulty go far beyond 100, so the clamp comes before the narrowing.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(chance, 0, 100));
}

VuldoThievingAttemptV01 Attempt(VuldoGlobalRpgStateV01& character, std::int32_t target_difficulty) {
  VuldoThievingAttemptV01 attempt;
  // Computed before any draw, so a rejected class or difficulty leaves the generator untouched.
  attempt.ChancePercent = ChanceOf(character, target_difficulty);
  auto rng = GeneratorOf(character);
  attempt.RngPrestate = rng.State;
  attempt.RngConsumptionBefore = rng.ConsumptionCount;
  attempt.AttemptRoll = rng.NextBelow(100);
  // Equality succeeds: chance 30 wins on rolls 0 to 30, chance 0 still wins on a 0, and 99 or more
  // cannot fail.
  attempt.Success = attempt.ChancePercent >= attempt.AttemptRoll;
  if (!attempt.Success) {
    attempt.NoticeRoll = rng.NextBelow(100);
    // The worse the chance, the likelier the notice: at 30, notice rolls 0 to 69 are noticed.
    attempt.Noticed = *attempt.NoticeRoll < 100 - attempt.ChancePercent;
  }
  Store(character, rng);
  attempt.RngPoststate = rng.State;
  attempt.RngConsumptionAfter = rng.ConsumptionCount;
  return attempt;
}

std::int32_t RollBuildingLockDifficulty(VuldoGlobalRpgStateV01& character) {
  auto rng = GeneratorOf(character);
  // The + 1 keeps the result above zero, as Chance requires.
  const std::int32_t difficulty = rng.NextBelow(10) + 1;
  Store(character, rng);
  return difficulty;
}

std::string_view LockAppraisalMessage(const VuldoGlobalRpgStateV01& character, std::int32_t target_difficulty,
                                      bool magically_held) {
  // Answers before the chance is computed, so the difficulty is not checked for a held lock.
  if (magically_held) return MagicallyHeldLock;
  return LockAppraisalMessageForChance(ChanceOf(character, target_difficulty));
}

std::string_view LockAppraisalMessageForChance(std::int32_t chance_percent) {
  RequireInRange(chance_percent >= 0 && chance_percent <= 100, "chancePercent");
  if (chance_percent < 30) return "This lock has nothing to fear from you...";
  if (chance_percent < 45) return "It'd be a miracle if you picked this lock...";
  static constexpr std::string_view kBands[] = {
      "This lock looks to be beyond your skills...",        // 45
      "You doubt your ability to open this lock...",        // 50
      "This lock looks difficult...",                       // 55
      "You would be challenged by this lock...",            // 60
      "This lock would prove a good challenge...",          // 65
      "You think you should be able to pick this lock...",  // 70
      "This lock seems relatively easy...",                 // 75
      "You are amused by this lock...",                     // 80
      "You laugh at the amateur quality of this lock...",   // 85
      "You see a pathetic excuse for a lock...",            // 90
      "This lock is an insult to your abilities...",        // 95 to 100
  };
  // Chances below 45 have returned already, so the index cannot be negative. 72 gives 27 / 5 = 5;
  // 100 gives 11, which the minimum brings back to the last entry, 10.
  return kBands[std::min<std::size_t>(static_cast<std::size_t>((chance_percent - 45) / 5),
                                      std::size(kBands) - 1)];
}

}  // namespace VuldoOriginalThievingRuntimeV01

}  // namespace vuldo
