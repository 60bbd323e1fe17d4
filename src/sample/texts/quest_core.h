// The quest core of the release description: the main campaign, the palace and tavern work families, the
// artifact quests, the cinematics and their sequences, and the token contracts, with every text a
// placeholder that names where it lies in the written files.
//
// The texts of the families and the artifacts are read from data/quest_families.txt and data/artifacts.txt,
// each kept once as a record with its role. The step writes them into TEMPLATE.DAT (as sections handed to
// the template step) and into ARTFACT1.DAT and ARTFACT2.DAT, and binds the same records in the blueprint, so
// that file and binding cannot drift apart. What the release builder measures (the sources, the stages'
// locations and maps, the anchors, the artifacts' names and the films' figures) is left out.
#pragma once

#include <string>
#include <vector>

#include "base/json/value.h"
#include "sample/sample_context.h"
#include "sample/sample_data.h"
#include "sample/texts/main_quest.h"

namespace vuldo {

// Palace and tavern work sections are numbered from here, ten a family; artifact sections ten an artifact.
inline constexpr int SampleFirstFamilySection = 2100;
inline constexpr int SampleFirstArtifactSection = 2300;
// Each artifact's entries in ARTFACT1.DAT and ARTFACT2.DAT.
inline constexpr int SampleArtifactOfferEntries = 15;
inline constexpr int SampleArtifactCount = 16;

// The blueprint's texts that live in files: the TEMPLATE.DAT sections and the two ARTFACT files' entries.
struct SampleQuestCore {
  json::Value Blueprint = json::Value::EmptyObject();
  std::vector<SampleTemplateSection> Sections;
  std::vector<std::string> Artfact1;
  std::vector<std::string> Artfact2;
};

// Invalid data "SAMPLE_DATA_INVALID:<file>: <record>: <rule>" for a missing branch or text or a wrong number
// of entries, and "SAMPLE_TEMPLATE_INVALID:<record> <role>:<entry>: <rule>" for a token that the game does
// not set for that text.
SampleQuestCore MakeSampleQuestCore(const SampleWorldLists& world, const SampleMainQuest& quest);
// The same from the blocks of the families' and the artifacts' files.
SampleQuestCore MakeSampleQuestCore(const SampleMainQuest& quest, const SampleBlocks& families,
                                    const SampleBlocks& artifacts);

}  // namespace vuldo
