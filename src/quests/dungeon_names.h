// Names of the procedural dungeons of the world map: from the dungeon's coordinates, or the name a quest's
// texts gave it. Every generator is a pure function of its seeds and the classic name chunks (lists 47, 48
// and 49 hold the person in a dungeon name) and returns at most 19 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "population/dialogue/citizen_names.h"
#include "quests/quest_runtime_state.h"
#include "source/world/world_locations.h"
#include "world/journal/journal_records.h"

namespace vuldo {

class VuldoQuestRegistryV01;

namespace VuldoQuestDungeonNameRuntimeV01 {

using NameChunks = VuldoCitizenNameRuntimeV01::NameChunks;

// An active hidden unnamed dungeon place of slot 34 to 47 that is not the starting dungeon.
bool IsProcedural(const VuldoWorldLocationDefinitionV02& location);
// Blank, or the placeholder "Dungeon {slot}" of the location.
bool IsMissing(std::string_view name, const VuldoWorldLocationDefinitionV02& location);

// "{kind} of {person}". Argument error "Original dungeon name chunks are required." ("chunks") for fewer
// than 50 lists or an empty list 47, 48 or 49.
std::string GenerateFromSeeds(std::uint32_t kind_seed, std::uint32_t person_seed, NameChunks chunks);
// The seed rotated left by 4 for the kind, right by 4 for the person.
std::string GenerateName(std::uint32_t seed, NameChunks chunks);
// The second dungeon of an artifact quest is named from identity + world minutes, the first from the
// identity.
std::string GenerateArtifactName(std::uint32_t informant_identity, bool second_stage,
                                 std::int64_t world_minutes, NameChunks chunks);
// A palace quest's local dungeon: a creature's lair (subtype 2) or a kind word with a person's first name.
// Invalid data "QUEST_LOCAL_NAME_CONTEXT_INVALID" for a value out of its range.
std::string GenerateLocalProposal(std::int32_t subtype, std::int32_t variant, std::int32_t province,
                                  std::uint32_t identity, std::uint32_t origin_name_seed,
                                  std::int64_t start_noon, std::int32_t relation, std::int32_t class_code,
                                  std::int32_t target_entity, NameChunks chunks);

void Clear(VuldoWorldLocationRegistryV02& world);
// Copies the quest state's names onto the procedural locations.
void ProjectAssignedNames(VuldoWorldLocationRegistryV02& world, const VuldoQuestRuntimeStateV01& state);

// Names every procedural dungeon of the world: the name the quest state keeps, else the one a quest's token
// gives, else one from its coordinates; then rewrites the quest tokens, journal entries and pending texts
// that still hold a placeholder, and keeps the names in use. Without a registry a token that has no value
// stays without one; with it, such a quest's journal entries are written again from its journal text.
void Bind(VuldoWorldLocationRegistryV02& world, VuldoQuestRuntimeStateV01& state,
          VuldoJournalStateV01& journal, NameChunks chunks, const VuldoQuestRegistryV01* registry);

// Every whole-word occurrence of `old_name` replaced by `new_name`, both taken literally.
std::string ReplaceNumberedName(std::string_view text, std::string_view old_name, std::string_view new_name);

}  // namespace VuldoQuestDungeonNameRuntimeV01
}  // namespace vuldo
