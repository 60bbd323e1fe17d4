/*
 * Builds names by drawing entries from numbered chunk lists and joining them, and derives a
 * repeatable seed and a gender for placed people from their ids. Human names follow a rule list
 * chosen by race and gender; the other names follow chunk sequences written into their functions.
 * Every name starts its own generator from the seed passed in, so the same seed and chunks give
 * the same name and no caller's generator moves. The order and number of draws therefore decide
 * the result: an added or dropped draw changes every chunk after it.
 */
#include "population/dialogue/citizen_names.h"

#include <array>

#include "base/error.h"
#include "base/random/rpg_rng.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "base/text/utf.h"

namespace vuldo::VuldoCitizenNameRuntimeV01 {
namespace {

using R = Rule;

// By race, then gender index.
const std::array<std::array<std::vector<Rule>, 2>, 8>& Table() {
  // Built on the first call and kept until the program ends, so the spans that `Rules` hands out
  // stay valid.
  static const std::array<std::array<std::vector<Rule>, 2>, 8> table = [] {
    const auto space = R::LiteralOf(" ");
    // Races with a given name of two chunks and a surname of two.
    const auto two_by_two = [&](std::int32_t male, std::int32_t female, std::int32_t surname) {
      // Each argument names the first of two neighbouring lists, and both genders share the
      // surname lists. The call (0, 2, 4) uses lists 0 and 1 for men, 2 and 3 for women, 4 and 5
      // for the surname.
      return std::array<std::vector<Rule>, 2>{
          std::vector<Rule>{R::ChunkOf(male), R::ChunkOf(male + 1), space, R::ChunkOf(surname),
                            R::ChunkOf(surname + 1)},
          std::vector<Rule>{R::ChunkOf(female), R::ChunkOf(female + 1), space, R::ChunkOf(surname),
                            R::ChunkOf(surname + 1)}};
    };
    std::array<std::array<std::vector<Rule>, 2>, 8> rules;
    rules[0] = two_by_two(0, 2, 4);
    rules[1] = {
        std::vector<Rule>{R::ChunkOf(6), R::ChunkOf(7), R::ChunkOf(8), R::ChanceOf(9, 75)},
        std::vector<Rule>{R::ChunkOf(6), R::ChunkOf(7), R::ChunkOf(8), R::ChanceOf(9, 75), R::ChunkOf(10)}};
    rules[2] = two_by_two(11, 13, 15);
    for (auto& gender : rules[2]) gender.push_back(R::LiteralOf("sen"));
    rules[3] = two_by_two(17, 19, 21);
    rules[4] = two_by_two(23, 25, 27);
    rules[5] = two_by_two(29, 31, 33);
    rules[6] = two_by_two(35, 37, 39);
    rules[7] = two_by_two(41, 43, 45);
    return rules;
  }();
  return table;
}

// Has to hold before `Pick` is called, which indexes without a check and would divide by zero on
// an empty list.
bool HasList(NameChunks chunks, std::int32_t list) {
  return list >= 0 && static_cast<std::size_t>(list) < chunks.size() &&
         !chunks[static_cast<std::size_t>(list)].empty();
}

const std::string& Pick(NameChunks chunks, std::int32_t list, std::uint16_t draw) {
  const auto& entries = chunks[static_cast<std::size_t>(list)];
  return entries[draw % entries.size()];
}

// One step of the classic generator on a bare state.
std::uint16_t Step(std::uint32_t& state) {
  // Unsigned overflow supplies the modulo 2^32. A state of 0 stays 0, so a seed of 0 makes every
  // draw 0 and picks the first entry of each list.
  state *= VuldoRpgRngV01::Multiplier;
  return static_cast<std::uint16_t>(state >> 16);
}

// Hashes each UTF-16 unit of the upper-cased text as two bytes, low then high, so ids differing
// only in letter case as `ToUpper` folds it hash alike.
void MixFnv(std::uint32_t& hash, std::string_view text) {
  constexpr std::uint32_t prime = 16777619u;
  for (const char16_t unit : ToUtf16(ToUpper(text))) {
    hash = (hash ^ (unit & 0xFFu)) * prime;
    hash = (hash ^ (static_cast<std::uint32_t>(unit) >> 8)) * prime;
  }
  // Closes each text with one extra round, so that "AB" then "C" is not mixed as the same sequence
  // as "A" then "BC".
  hash = (hash ^ 0xFFu) * prime;
}

}  // namespace

std::span<const Rule> Rules(std::int32_t race_id, std::int32_t gender_index) {
  RequireInRange(race_id >= 0 && race_id < 8, "raceId");
  RequireInRange(gender_index == 0 || gender_index == 1, "genderIndex");
  return Table()[static_cast<std::size_t>(race_id)][static_cast<std::size_t>(gender_index)];
}

std::string GenerateHumanName(std::int32_t race_id, VuldoCitizenDialogueGenderV01 gender, std::uint32_t seed,
                              NameChunks chunks) {
  const auto rules = Rules(race_id, gender == VuldoCitizenDialogueGenderV01::Male ? 0 : 1);
  std::uint32_t state = seed;
  std::string name;
  const auto append_chunk = [&](std::int32_t list) {
    // The list is checked before the draw, and only when a rule reaches it: a missing list behind
    // a chance rule goes unnoticed until the roll passes.
    RequireOperation(HasList(chunks, list), "CITIZEN_NAME_CHUNK_REQUIRED:{}", list);
    name += Pick(chunks, list, Step(state));
  };
  for (const Rule& rule : rules) {
    switch (rule.Type) {
      case RuleType::Chunk:
        append_chunk(rule.Chunk);
        break;
      case RuleType::Literal:
        name += rule.Literal;
        break;
      case RuleType::Chance: {
        const std::int32_t roll = Step(state) % 100;
        // The bound is inclusive, so a chance of 75 passes on rolls 0 to 75, 76 in 100. A failed
        // roll skips the chunk's draw too: for a woman of race 1, list 10 gets the sixth draw if
        // list 9 was used and the fifth if not.
        if (rule.Chance >= roll) append_chunk(rule.Chunk);
        break;
      }
    }
  }
  return name;
}

std::string GenerateSnakeName(std::uint32_t seed, NameChunks chunks) {
  // All three lists are checked before any is used, so one error stands for whichever is absent.
  RequireOperation(HasList(chunks, 47) && HasList(chunks, 48) && HasList(chunks, 49),
                   "CITIZEN_SNAKE_NAME_CHUNKS_REQUIRED");
  std::uint32_t state = seed;
  std::string name;
  for (const std::int32_t list : {47, 48, 49}) name += Pick(chunks, list, Step(state));
  return name;
}

std::string GenerateQuestCreatureName(std::int32_t source_name_type, std::uint32_t seed, NameChunks chunks) {
  RequireInRange(source_name_type >= 8 && source_name_type <= 32, "sourceNameType");
  VuldoRpgRngV01 rng(seed, 0);
  const auto pick = [&](std::int32_t list) -> const std::string& {
    RequireOperation(HasList(chunks, list), "QUEST_NAME_CHUNK_REQUIRED:{}", list);
    return Pick(chunks, list, rng.NextUInt16());
  };
  const auto roll = [&] { return rng.NextUInt16() % 100; };

  std::string name;
  const auto with_optional_middle = [&](std::int32_t first) {
    name += pick(first);
    // The roll is taken in either case, so a name costs three draws without the middle chunk and
    // four with it.
    if (roll() <= 75) name += pick(first + 1);
    name += pick(first + 2);
  };
  if (source_name_type <= 16) {
    with_optional_middle(47);
  } else if (source_name_type <= 20) {
    with_optional_middle(50);
  } else if (source_name_type == 21) {
    name += pick(50);
    name += pick(52);
    name += pick(53);
  } else {
    // The type is tested first, so types 23 to 32 take no roll and cost three draws. Type 22
    // always rolls and gets the prefix on 0 to 25, costing four draws without it and five with it.
    if (source_name_type == 22 && roll() < 26) {
      name += pick(54);
      name += ' ';
    }
    name += pick(55);
    name += pick(56);
    name += pick(57);
  }
  return name;
}

std::uint16_t StableFixedPlacementSeed(std::string_view stable_instance_id,
                                       std::string_view source_record_id) {
  RequireArgument(!IsBlank(stable_instance_id), "stableInstanceId",
                  "Stable fixed-placement identity is required.");
  RequireArgument(!IsBlank(source_record_id), "sourceRecordId", "Fixed-placement source record is required.");
  std::uint32_t hash = 2166136261u;
  MixFnv(hash, stable_instance_id);
  MixFnv(hash, source_record_id);
  // The mask ignores the lowest bit, so low bits of 0 and of 1 both give 1. Seeds thus run from 1
  // to 32,767 and never hit 0, on which the generator would stand still.
  if ((hash & 0x7FFEu) == 0) return 1;
  return static_cast<std::uint16_t>(hash & 0x7FFFu);
}

VuldoCitizenDialogueGenderV01 FixedPresentationGender(std::string_view source_record_id) {
  RequireArgument(!IsBlank(source_record_id), "sourceRecordId", "Fixed-placement source record is required.");
  const std::string_view head = source_record_id.substr(0, source_record_id.find('#'));
  // Male is the fallback for whatever lacks the prefix: "woman2#5" gives Female, "2WOMAN" gives
  // Male.
  return StartsWithIgnoreCase(head, "WOMAN") ? VuldoCitizenDialogueGenderV01::Female
                                             : VuldoCitizenDialogueGenderV01::Male;
}

}  // namespace vuldo::VuldoCitizenNameRuntimeV01
