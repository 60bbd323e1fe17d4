// What a citizen can be asked about besides the classic topics: the current leads of the main campaign and
// the quests the player works on, and the answer to each.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "population/citizens/citizen_records.h"
#include "population/dialogue/dialogue_records.h"
#include "quests/quest_runtime_state.h"
#include "quests/registry/quest_registry.h"

namespace vuldo {

struct VuldoQuestCitizenTopicV01 {
  // A main stage id, a stage id with ":lead", or a quest instance id.
  std::string TopicId;
  std::string Label;

  bool operator==(const VuldoQuestCitizenTopicV01&) const = default;
};

namespace VuldoQuestTopicRuntimeV01 {

// The stages under way (and their leads while the lead is sought), then the offered, active and rumoured
// quests, in that order.
std::vector<VuldoQuestCitizenTopicV01> ActiveTopics(const VuldoQuestRegistryV01& registry,
                                                    const VuldoQuestRuntimeStateV01& state);

// The answer to an active topic, or nothing. A stage's clue line is drawn from the citizen's generator, which
// also draws for "%rcn" and for the resolver's own picks, in that order.
std::optional<std::string> Resolve(const VuldoQuestRegistryV01& registry,
                                   const VuldoQuestRuntimeStateV01& state, std::string_view topic_id,
                                   const VuldoCitizenDialogueRequestV01& request, VuldoCitizenRngV01& rng,
                                   std::string_view ruler_title,
                                   const std::vector<std::string>& province_cities);

// "1305" in another province, "1306" in another city, else 1306 + the stage number.
std::string ClueSection(const VuldoQuestStageDefinitionV01& stage, std::int32_t province_index,
                        std::string_view city_name);

}  // namespace VuldoQuestTopicRuntimeV01
}  // namespace vuldo
