/*
 * Collects the location ids that are already taken and draws a dungeon index outside a given list.
 * The first function deals in location ids and the second in indices, so turning one into the
 * other is left to callers.
 */
#include "quests/local_dungeon_allocation.h"

#include <algorithm>
#include <set>

#include "base/error.h"

namespace vuldo::VuldoQuestLocalDungeonAllocationV01 {

OrderedSet<std::string> ReservedLocationIds(const VuldoQuestRuntimeStateV01& state,
                                            const std::vector<std::string>& world_reveals) {
  OrderedSet<std::string> reserved;
  for (const auto& id : world_reveals) reserved.insert(id);
  for (const auto& id : state.RevealedLocationIds) reserved.insert(id);
  for (const auto& [id, quest] : state.QuestInstances) {
    // Artifact quests with a non-zero allocation version reserve nothing here.
    if (quest.Family != VuldoQuestFamilyV01::Artifact || quest.ArtifactDungeonAllocationVersion != 0)
      continue;
    if (!quest.DestinationLocationId.empty()) reserved.insert(quest.DestinationLocationId);
    if (!quest.SecondaryDestinationLocationId.empty()) reserved.insert(quest.SecondaryDestinationLocationId);
  }
  return reserved;
}

std::int32_t Select(VuldoQuestRngV01& rng, const std::vector<std::int32_t>& reserved_indices) {
  RequireData(std::ranges::all_of(reserved_indices, [](std::int32_t i) { return i >= 2 && i <= 15; }),
              "QUEST_LOCAL_DUNGEON_RESERVATIONS_INVALID");
  // A set counts duplicates once, which the comparison with fourteen below needs.
  const std::set<std::int32_t> reserved(reserved_indices.begin(), reserved_indices.end());
  for (int draw = 0; draw < 65536; ++draw) {
    // A value of 30 gives 30 mod 14 = 2, plus 2 = index 4.
    const std::int32_t candidate = rng.NextUInt16() % 14 + 2;
    // With all fourteen reserved no draw could pass the second test, so the first one is accepted.
    if (reserved.size() == 14 || !reserved.contains(candidate)) return candidate;
  }
  Throw(ErrorKind::InvalidData, "QUEST_LOCAL_DUNGEON_SELECTION_DID_NOT_TERMINATE");
}

}  // namespace vuldo::VuldoQuestLocalDungeonAllocationV01
