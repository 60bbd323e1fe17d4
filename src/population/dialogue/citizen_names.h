// Classic names: of people by race and gender, of snakes and of quest creatures, built from the catalog's
// name-chunk lists; and the name seed and gender of a citizen that the map places itself.
//
// Every operation is a pure function of its arguments: the same seed and lists give the same name, and no
// generator state leaves the call. Each chunk takes one classic draw and the element at draw mod the list's
// length. Human names use lists 0 to 46, snake names 47 to 49, quest creatures 47 to 57.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "population/dialogue/dialogue_records.h"

namespace vuldo::VuldoCitizenNameRuntimeV01 {

enum class RuleType : std::int32_t { Chunk = 0, Literal = 1, Chance = 2 };

struct Rule {
  RuleType Type = RuleType::Chunk;
  std::int32_t Chunk = -1;  // the list; -1 for a literal
  std::string Literal;
  std::int32_t Chance = -1;  // the percent threshold of a chance rule

  static Rule ChunkOf(std::int32_t list) { return {RuleType::Chunk, list, {}, -1}; }
  static Rule LiteralOf(std::string text) { return {RuleType::Literal, -1, std::move(text), -1}; }
  static Rule ChanceOf(std::int32_t list, std::int32_t threshold) {
    return {RuleType::Chance, list, {}, threshold};
  }

  bool operator==(const Rule&) const = default;
};

using NameChunks = std::span<const std::vector<std::string>>;

// The rules of a race (0..7) and gender index (0 male, 1 every other gender).
std::span<const Rule> Rules(std::int32_t race_id, std::int32_t gender_index);

// Argument out of range ("raceId") outside 0..7; invalid operation "CITIZEN_NAME_CHUNK_REQUIRED:" + list for
// the first list a rule needs that is missing or empty. A chance rule rolls (draw mod 100) and passes when
// the threshold is at least the roll; only a pass draws the chunk.
std::string GenerateHumanName(std::int32_t race_id, VuldoCitizenDialogueGenderV01 gender, std::uint32_t seed,
                              NameChunks chunks);

// A chunk each of lists 47, 48 and 49; "CITIZEN_SNAKE_NAME_CHUNKS_REQUIRED" when one is missing or empty.
std::string GenerateSnakeName(std::uint32_t seed, NameChunks chunks);

// The name of a quest creature of classic name type 8..32 (argument out of range "sourceNameType" outside);
// "QUEST_NAME_CHUNK_REQUIRED:" + list for a missing or empty list.
std::string GenerateQuestCreatureName(std::int32_t source_name_type, std::uint32_t seed, NameChunks chunks);

// The 15-bit name seed (1..32767) of a citizen placed by the map: 32-bit FNV-1a over the little-endian UTF-16
// bytes of each upper-cased text followed by one 0xFF byte. Argument errors for a blank id or record.
std::uint16_t StableFixedPlacementSeed(std::string_view stable_instance_id,
                                       std::string_view source_record_id);

// Female when the record's part before its first '#' begins with "WOMAN" in any case, else male.
VuldoCitizenDialogueGenderV01 FixedPresentationGender(std::string_view source_record_id);

}  // namespace vuldo::VuldoCitizenNameRuntimeV01
