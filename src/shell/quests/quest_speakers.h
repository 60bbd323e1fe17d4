// The names the quests give: the quest id form of a name, the quest role of a person addressed, and the
// speakers named from the citizens' dialogue catalog of the world the game is played in.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vuldo {

struct QuestScene;
struct VuldoCitizenDialogueCatalogV01;
struct VuldoPalaceDefinitionV01;

// The quest id form of a name: upper case, every character but a letter or a digit an underscore, with
// nothing trimmed ("Harrow-ford 2" is "HARROW_FORD_2"). The campaign's giver check trims underscores from
// its slug; the two agree for any name that begins and ends with a letter or a digit, as place names do,
// and trimming here would rename the generated quest ids that saves hold.
std::string QuestSlug(std::string_view value);
// "MAGES_GUILD", "TEMPLE" or "RULER" for a semantic role, upper-cased with spaces as underscores; else
// empty.
std::string QuestRole(std::string_view semantic_role);

class QuestSpeakers {
 public:
  explicit QuestSpeakers(const QuestScene& scene) : scene_(scene) {}

  // The citizens' dialogue catalog of the world, for generated names and oaths; invalid operation
  // "GENERATED_QUEST_NAME_AUTHORITY_REQUIRED" without one.
  std::shared_ptr<const VuldoCitizenDialogueCatalogV01> LoadGeneratedQuestCitizenDialogueCatalog() const;
  // How a palace's ruler is named as a speaker: the title and the ruler's name, generated from the palace's
  // seed, or the fixed one of the central province.
  std::string ResolvePalaceRulerSpeaker(const VuldoPalaceDefinitionV01& palace) const;

 private:
  const QuestScene& scene_;
};

}  // namespace vuldo
